// The styled-text engine as the value layer and the record store call it: the engine's own calls on an
// instance, the embedded-object and hook installers of the field extensions, and the shell's small
// helpers that configure an instance for a field.
//
// Instances are run-time objects kept in the 32-bit run-time slot of a field's spot record, so they
// travel as 32-bit ids (0 is none). Every call is the engine's to give; the player installs the text
// engine of runtime/textengine. With none installed the not-available engine (seams_pending.h) answers:
// no instance can be made and the calls on one answer kErrTextEngineNotAvailable or nothing. Feature
// numbers, stream options, attribute and property tags are the engine's own; callers only pass them on.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

using WEReference = uint32_t;

struct LongRect {
    int32_t top, left, bottom, right;
};

// A point of the engine's 32-bit coordinates.
struct LongPt {
    int32_t v, h;
};

// A text style: font, face, size and colour (the engine's TextStyle).
struct WETextStyle {
    int16_t tsFont;
    uint8_t tsFace;
    uint8_t filler;
    int16_t tsSize;
    RGBColor tsColor;
};

// The parts of a style that WESetStyle and WEContinuousStyle work on.
inline constexpr int16_t weDoFont = 1, weDoFace = 2, weDoSize = 4, weDoColor = 8;
inline constexpr int16_t weDoAll = weDoFont | weDoFace | weDoSize | weDoColor;  // 15

// Actions of WEFeatureFlag.
inline constexpr int16_t weBitClear = 0, weBitSet = 1, weBitTest = -1;

inline constexpr OSErr weNoInstanceErr = -50;
// The user information of a field's instance that holds its tab size, which the field text extensions'
// tab stops and their RTF reader and writer keep.
inline constexpr OSType kTagTabSize = FourCC("tbsz");

// Features of WEFeatureFlag the drawing code switches: 12 holds redrawing back while set.
inline constexpr int16_t weFInhibitRedraw = 12;
// The automatic scrolling that keeps the caret in view as the selection changes.
inline constexpr int16_t weFAutoScroll = 0;
// Edits are kept for undo while set.
inline constexpr int16_t weFUndo = 6;
// Features of a field's instance: 5 read-only text, 13 one style for the whole text.
inline constexpr int16_t weFReadOnly = 5;
inline constexpr int16_t weFMonoStyled = 13;

class TextEngineSeam {
  public:
    virtual ~TextEngineSeam() = default;

    // ---- instances ----
    virtual OSErr WENew(const LongRect* dest, const LongRect* view, uint32_t options, WEReference* out) = 0;
    virtual void WEDispose(WEReference we) = 0;
    virtual int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) = 0;
    // Points the instance at a graphics port.
    virtual void WESetPort(GrafPtr port, WEReference we) = 0;
    // Draws the instance's text into its port, within the region (nil: the whole view), unless
    // redrawing is held back.
    virtual void WEUpdate(RgnHandle region, WEReference we) = 0;
    // Whether the instance erases its view before drawing (off: the text draws over what is there).
    virtual void WESetErase(bool erase, WEReference we) = 0;

    // ---- text and selection ----
    virtual int32_t WEGetTextLength(WEReference we) = 0;
    // The instance's own text handle (the engine keeps it; nil when there is no instance).
    virtual Handle WEGetText(WEReference we) = 0;
    virtual void WEGetSelection(int32_t* start, int32_t* end, WEReference we) = 0;
    virtual void WESetSelection(int32_t start, int32_t end, WEReference we) = 0;
    virtual OSErr WEDelete(WEReference we) = 0;
    // Inserts at the selection in the current (null) style.
    virtual OSErr WEInsert(const void* text, int32_t length, WEReference we) = 0;
    // The instance takes the handle as its text.
    virtual OSErr WEUseText(Handle text, WEReference we) = 0;
    // Replaces [start, end) with the text and the formatting the flavours carry.
    virtual OSErr WEPut(int32_t start, int32_t end, const void* text, int32_t length, uint32_t encoding,
                        uint32_t options, int32_t flavourcount, const OSType* flavours, const Handle* data,
                        WEReference we) = 0;
    virtual void WECalText(WEReference we) = 0;
    virtual void WEResetModCount(WEReference we) = 0;
    // Changes since the last reset.
    virtual int32_t WEGetModCount(WEReference we) = 0;
    // The instance's 32-bit extra flag word (the script editor's auto-indent bit 0x00100000 among them).
    virtual uint32_t WEGetExtraFlags(WEReference we) = 0;

    // ---- styles, streams and attributes ----
    // The style scrap of the range (16-bit run count, 20-byte elements) into `styles`; the text and the
    // third handle when not nil.
    virtual OSErr WECopyRange(int32_t start, int32_t end, Handle text, Handle styles, Handle other,
                              WEReference we) = 0;
    virtual OSErr WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t options, Handle dest,
                                WEReference we) = 0;
    // The style common to the selection in the parts *mode asks for; *mode answers the parts that are.
    virtual bool WEContinuousStyle(int16_t* mode, WETextStyle* style, WEReference we) = 0;
    virtual OSErr WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) = 0;
    virtual OSErr WEUseStyleScrap(Handle styles, WEReference we) = 0;
    virtual void WESetAlignment(int8_t alignment, WEReference we) = 0;
    virtual OSErr WEGetOneAttribute(int32_t start, int32_t end, OSType tag, void* value, int32_t size,
                                    WEReference we) = 0;
    // Whether one attribute of `size` bytes has one value over [start, end) (-1, -1: the selection; an
    // empty selection its typing style) in *continuous, and which of the `count` values of that size at
    // `values` it takes somewhere in the range in matches; 0 or the engine's error for a tag it does not
    // keep.
    virtual OSErr WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                                    const void* values, bool* matches, bool* continuous, WEReference we) = 0;
    virtual OSErr WESetProperty(OSType creator, OSType tag, int32_t size, const void* value,
                                WEReference we) = 0;
    // Gives [start, end) (-1, -1: the selection) one attribute of `size` bytes under its tag ('strk',
    // 'pjst', 'pbcl', 'pptm', 'unds', 'xshf'); 0 or the engine's error for a tag it does not keep.
    virtual OSErr WESetOneAttribute(int32_t start, int32_t end, OSType tag, const void* value, int32_t size,
                                    WEReference we) = 0;
    // The null style an empty instance types in; false when it holds none.
    virtual bool WEGetNullStyle(WETextStyle* style, WEReference we) = 0;
    // The field-flags word (upper half: don't wrap 0x10000, scroll bar 0x20000, allow objects 0x40000,
    // horizontal scroll bar 0x200000).
    virtual uint32_t WEGetFieldFlags(WEReference we) = 0;

    // ---- font tables ----
    virtual OSErr WEBuildFontTable(Handle dest, WEReference we) = 0;
    // Maps the table's font names to the ids of this machine; *changed when any id changed.
    virtual OSErr WEUpdateFontTable(Handle table, bool* changed) = 0;
    virtual OSErr WEUpdateStyleScrap(Handle styles, Handle table) = 0;
    // The ascent, descent, widest character and leading of a font.
    virtual void myFetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info) = 0;

    // ---- rectangles ----
    virtual void WEGetDestRect(LongRect* r, WEReference we) = 0;
    virtual void WESetDestRect(const LongRect* r, WEReference we) = 0;
    virtual void WEGetViewRect(LongRect* r, WEReference we) = 0;
    virtual void WESetViewRect(const LongRect* r, WEReference we) = 0;
    // The region the instance draws in, from the view rectangle.
    virtual void WESetViewRgn(const Rect* r, WEReference we) = 0;
    virtual GrafPtr WEGetPort(WEReference we) = 0;

    // ---- user info ----
    virtual OSErr WESetUserInfo(OSType tag, int32_t value, WEReference we) = 0;
    // A missing tag answers an error and leaves the value.
    virtual OSErr WEGetUserInfo(OSType tag, int32_t* value, WEReference we) = 0;

    // ---- hooks and embedded objects of the field extensions ----
    virtual void WEInstallCrOnlyHook(WEReference we) = 0;
    virtual void WEInstallTabHooks(WEReference we, int16_t tabwidth) = 0;
    virtual void WEInstallScrollCallbackHook(WEReference we) = 0;
    virtual void InstallPictureObject(WEReference we) = 0;
    virtual void InstallTIFFObject(WEReference we) = 0;
    virtual void InstallHyperlinkObjects(WEReference we) = 0;
    virtual void InstallIotaObject(WEReference we) = 0;

    // The embedded object at a position of the instance's chain of objects (0 the first): its type, its
    // data (for 'Iota' and 'iota' an embedded-object header) and the offset of its character in the
    // text. False past the last object: the entry that closes the chain is no object.
    virtual bool WEGetObjectAt(int32_t position, OSType* type, Handle* data, int32_t* offset,
                               WEReference we) = 0;

    // ---- the shell's instance helpers ----
    // Inserts at the selection with the read-only feature lifted and feature 7 off during it; marks the
    // instance changed.
    virtual OSErr weinsert(const void* text, int32_t length, WEReference we) = 0;
    virtual void weconfigure(bool dontwrap, bool scroll, bool allowobjects, bool readonly, bool monostyle,
                             WEReference we) = 0;
    virtual void SetDontWrapFlag(WEReference we, bool flag) = 0;
    virtual void SetScrollBarFlag(WEReference we, bool flag) = 0;
    virtual void SetAllowObjectsFlag(WEReference we, bool flag) = 0;
    // Pushes the field's margins into the instance.
    virtual void SetFieldMargins(const uint8_t* spot, WEReference we) = 0;

    // ---- script auto-indentation ----
    // The line table: its number of lines and each line's block level, which the engine draws as
    // indentation (level x the auto-indent size in spaces).
    virtual int32_t WECountLines(WEReference we) = 0;
    virtual int16_t WEGetLineLevel(int32_t line, WEReference we) = 0;
    virtual void WESetLineLevel(int32_t line, int16_t level, WEReference we) = 0;
    // The instance's auto-indent size as stored (callers cap it).
    virtual int16_t WEGetAutoIndentSize(WEReference we) = 0;
    // True when the instance treats its text as two-byte script text.
    virtual bool WEIsTwoByte(WEReference we) = 0;
    // Marks the instance's view region for redrawing in its window.
    virtual void WEInvalidateView(WEReference we) = 0;

    // ---- positions and undo ----
    // The position of the text offset in the instance's port, and the height of its line.
    virtual void WEGetPoint(int32_t offset, int16_t direction, LongPt* where, int16_t* lineheight,
                            WEReference we) = 0;
    // The character offset nearest the point of the instance's port, and the edge of the character it
    // lies on (1 the leading edge).
    virtual int32_t WEGetOffset(const LongPt* where, int8_t* edge, WEReference we) = 0;
    // The first offset and the end of a line of the line table (lines from 0).
    virtual void WEGetLineRange(int32_t line, int32_t* start, int32_t* end, WEReference we) = 0;
    // The action that undo would take back (0 none), and whether undoing it would redo.
    virtual int16_t WEGetUndoInfo(bool* redo, WEReference we) = 0;
    // Forgets every action undo and redo would take.
    virtual void WEClearUndo(WEReference we) = 0;

    // ---- the field text under the mouse ----
    // The chunk of field text under the mouse in form 0 (the character), 1 (the word), 2 (the field's
    // reference) or 3 ("char N to M of " and the field's reference): *text a new handle (the caller
    // disposes it), nil when the mouse is over no field text; 0 or an error.
    virtual int16_t mousechunk(int16_t form, Handle* text) = 0;

    // ---- the user's editing of an open field ----
    // Types one key (character code in the low byte, key code in the high byte) with the modifiers:
    // characters, backspace, forward delete and the arrows.
    virtual void WEKey(uint16_t key, uint16_t modifiers, WEReference we) = 0;
    // A mouse-down at a point of the instance's port: the caret, or the selection while the button is
    // held.
    virtual void WEClick(Point where, uint16_t modifiers, uint32_t clicktime, WEReference we) = 0;
    // The instance shows (active) or hides (inactive) its caret and selection.
    virtual void WEActivate(WEReference we) = 0;
    virtual void WEDeactivate(WEReference we) = 0;
    virtual bool WEIsActive(WEReference we) = 0;
    // The caret's blink turn.
    virtual void WEIdle(WEReference we) = 0;

    // ---- inline input ----
    // The engine's handlers of inline input (the input method's text being composed) removed, and
    // installed again, as a change of locale to a language of two-byte script or from one asks.
    virtual void removeinputhandlers() = 0;
    virtual void installinputhandlers() = 0;
};

// The installed engine (mainglobals.seams.textengine), else the not-available one.
TextEngineSeam& textengine();
