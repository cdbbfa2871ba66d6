// Scripted embedded objects ('Iota', and the older layout 'iota'): the handler sets that turn pictures
// and link records put into field text into `Iota` records with an id, a kind, a name, a script,
// alternate data and user properties; tell scripts about new objects ("newFieldObject") and double
// clicks ("doubleClickFieldObject"); draw and release picture content; and stream objects to the
// clipboard, drags and the engine's private object stream.
//
// An `Iota` is the data handle of its object descriptor: the 32-byte `IotaHeader` (layouts.h), which
// owns its five handles. Its id is unique among the objects of its text when it is made: 100 for the
// first, else one more than the largest id present. Packing it into bytes is the record store's
// (packiota, unpackiota, dupeiota).
//
// Messages go to fields through the interpreter's spot sender, their texts and names as values of the
// message, never spliced into its text. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>

// The kinds of an `Iota`: its content is a picture, or it is a link (linkRT.h).
inline constexpr OSType kIotaKindPicture = FourCC("PICT");
inline constexpr OSType kIotaKindLink = FourCC("HLnk");
// The id of the first object of a text.
inline constexpr int32_t kFirstIotaId = 100;
// The name messages give an object without one.
inline constexpr const char* kUntitledObjectName = "<Untitled>";

// Registers the 'Iota' handlers (new, free, draw, clik, strm) and then the 'iota' ones with the
// instance, stopping at and answering the first error.
int16_t InstallIotaObject(WEReference we);

// The 'Iota' handlers, in the engine's shapes.
OSErr HandleNewIota(Point* size, WEObjectReference object);
OSErr HandleDisposeIota(WEObjectReference object);
OSErr HandleDrawIota(const Rect* dest, WEObjectReference object);
bool HandleClickIota(Point hit, uint16_t modifiers, uint32_t when, WEObjectReference object);
OSErr HandleStreamIota(int16_t destKind, OSType* flavour, Handle data, WEObjectReference object);
// The 'iota' handlers: the same record in its older packing.
OSErr HandleNewLegacyIota(Point* size, WEObjectReference object);
OSErr HandleDisposeLegacyIota(WEObjectReference object);
OSErr HandleDrawLegacyIota(const Rect* dest, WEObjectReference object);
bool HandleClickLegacyIota(Point hit, uint16_t modifiers, uint32_t when, WEObjectReference object);
OSErr HandleStreamLegacyIota(int16_t destKind, OSType* flavour, Handle data, WEObjectReference object);

// The object index helpers: the 1-based position of the object with that data handle in the
// instance's list (0 when none); the object at a 1-based position (false for 0 or past the end marker,
// which counts as an entry); the position of the first object at or after a text offset.
int32_t WEGetObjectIndex(Handle data, WEReference we);
bool WEGetObjectByIndex(WEReference we, int32_t index, WEObjectReference* object);
int32_t WECountObjectUpToOffset(WEReference we, int32_t offset);

// ---- shared with the picture and link handlers ----

// Whether field text is drawn dimmed now: autoDimText is on, no field is being printed, the spot being
// drawn (when there is one) has autoDim, and the card window's root control is inactive (the program
// is behind another when the window has none).
bool textShouldBeGrayed();
// The text engine's dimming of field text: the colour becomes its dimmed grey when textShouldBeGrayed.
void dimfieldtextcolour(RGBColor* colour);
// The clip of an object's drawing: the current clip intersected with the rectangle and, when there is
// a card window, its interior. Answers false, changing nothing, when the regions cannot be had.
struct ObjectClip {
    RgnHandle saved = nilhandle, work = nilhandle;
    bool begin(const Rect* within);
    void end();
};
// The view rectangle of the object's owner instance, as a QuickDraw rectangle.
Rect ownerview(WEObjectReference object);
// Sends the click message "NAME index[, more…]" of an object to the open field, `more` being texts
// (the id, the kind, a link's address and text), each a value of the message. Raises the object click
// count and keeps the message's result as the object message result.
void sendobjectclick(const char* message, WEObjectReference object, const Handle* more, int16_t morecount);
