// Link objects in field text: text, image and alias links. A link enters a field as a 20-byte link
// record of type 'TLnk', 'ILnk' or 'ALnk' and becomes an `Iota` of kind 'HLnk' at once (iotaRT.h),
// keeping its address, its type and its image type in the record's alternate data (300, 301, 302).
//
// A click released over a link with an address sends "clickFieldObject" (or "doubleClickFieldObject")
// to the open field with the object's index, id and kind, the address and, for a text link, its text:
// each a value of the message, so an address that holds quotes, returns or script reaches the handler
// exactly as it is. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// A link record: five 32-bit fields, the type (four characters in reading order), then the handles of
// the content, the address, the image type and the name.
inline constexpr Size kLinkRecordSize = 20;
inline constexpr size_t kLinkContent = 4, kLinkAddress = 8, kLinkImageType = 12, kLinkName = 16;
// The colours of link text: as drawn, while pressed, and the background while tracking.
inline constexpr RGBColor kLinkNormalColor{0, 0, 0xFFFF};
inline constexpr RGBColor kLinkPressedColor{0xFFFF, 0, 0};
inline constexpr RGBColor kLinkTrackBackColor{0xFFFF, 0xFFFF, 0xFFFF};

// Registers the 'Iota' handlers new, free, draw and clik for the three link types, stopping at and
// answering the first error; no stream handler, since a link is an 'Iota' as soon as it exists.
int16_t InstallHyperlinkObjects(WEReference we);

// The link type of a link record (alternate data 301), 0 when it has none; the image type (302),
// 'PICT' when it has none.
OSType GetLinkType(const IotaHeader& rec);
OSType GetLinkImageType(const IotaHeader& rec);
// GetLinkType of an 'Iota' data handle holding its record; 0 for a handle of another size.
OSType GetLinkTypeOfData(Handle iotadata);

// Follows the mouse while the button is down over a text link (redrawn in the pressed colour inside,
// the normal colour outside, left in the normal colour) or an image link (nothing drawn): true when it
// was released over the link.
bool TrackTextLink(const IotaHeader& rec, WEObjectReference object);
bool TrackImageLink(const IotaHeader& rec, WEObjectReference object);
// Draws link text at the pen in the port's font, size and face (the group bit left out), leaving the
// pen at the end of the text.
void DrawLinkText(const uint8_t* text, int32_t length, Fixed slop, int16_t position,
                  const WEExtRunInfo* info);

// ---- the link side of the 'Iota' handlers ----

bool islinktype(OSType type);
// Fills a new record from a link record of the type: content, name, the alternate data and the kind
// 'HLnk'; the link record is released, its handles now the record's. kErrWENoSuchHandler, nothing
// taken, for a record that is not 20 bytes long or does not begin with its type.
OSErr linkintoiota(OSType type, Handle linkrecord, IotaHeader* rec);
// The size of a link object by its type: a text link its text in the run's font, an image link its
// image, an alias link 1 × 1; anything else keeps the size it has.
void sizelink(const IotaHeader& rec, WEObjectReference object, Point* size);
// Draws a link object into the rectangle (inside the object clip); kErrWENoSuchHandler for a text link
// without text, kErrWENoSuchRun when the run at its offset does not carry it.
OSErr drawlink(const Rect* dest, WEObjectReference object, const IotaHeader& rec);
// Follows a press on a link object, clipped to its owner's view, as its link type tracks it: true when it
// was released over a text or image link. Other links are never pressed.
bool TrackLink(const IotaHeader& rec, WEObjectReference object);
// The texts a released link's click message gives after the object's number: its id, its kind, its
// address and, for a text link, its text. Answers how many were made, 0 for a link without an address;
// the caller disposes of them.
int32_t LinkClickTexts(const IotaHeader& rec, Handle texts[4]);
// A click on a link object: true when it was taken (and its message sent).
bool clicklink(Point hit, uint16_t modifiers, uint32_t when, WEObjectReference object, const IotaHeader& rec);
// Releases a link record's content: an image link's picture or image bytes, other links' content.
void releaselinkcontent(const IotaHeader& rec);
