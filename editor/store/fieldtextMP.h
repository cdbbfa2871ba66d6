// Field text packing in the editor: moving a field's text between its stored forms (the `PackedText` in
// the spot's data slot, and for plain and scrolling fields the text engine's streams in its alternate
// data) and a live text-engine instance, and the user-info tags the canvas and the card layout editor
// keep in an instance.
//
// The stored forms are the player's, so the editor packs and unpacks them with the player's field text
// code (runtime/recordstore/transMP_text.h), through the text engine, window and field services the
// editor's start-up installs; a text the editor packs is read by the player as it was written.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/toolbox/TextEdit.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

namespace pellamy {

inline constexpr OSType tagCWTH = FourCC("CWTH");  // column width
inline constexpr OSType tagFIXD = FourCC("FIXD");  // fixed column width flag
inline constexpr OSType tagTABL = FourCC("TABL");  // table flag

// A new instance for a field (a 98-byte spot record) over the destination and view rectangles the card
// layout editor gives it, filled with the field's text; 0 when the engine cannot make one.
WEReference createwerec(uint8_t* spot, const LongRect* dest, const LongRect* view);
// A `PackedText` into an empty instance: one style from the trailer (its font by the name in
// "__textFont" when the trailer's font is neither the system nor the application font), or the style
// elements with their fonts renumbered through "__fontTable". Line recalculation is allowed again after.
void weunpacktext(Handle packed, Handle* userprops, WEReference we);
// A field's streams (or its `PackedText` alone) into an empty instance: for a field that allows embedded
// objects the blocks of alternate data 104 'WEcf', 105 'WEst', 101 'SOUP', 102 'WEpf', 103 'WEru', 100
// 'FISH' (left out once 'WEcf' and 'WEst' are found), 106 'WEft', 107 'PREC', 108 'WEpg' and 109 'MARG',
// for any other 104, 105 and 100.
void wenewunpacktext(uint8_t* spot, WEReference we);
// The instance's text as a `PackedText` into `dest`; with `fontnames` "__textFont" and "__fontTable"
// are kept in the user properties. Nothing for a missing destination or instance.
int16_t wepacktext(Handle dest, Handle* userprops, WEReference we, int16_t fontnames);
// The same `PackedText` form for styled text-edit records: packtext is the player's
// (runtime/recordstore/transMP_text.h); unpacktext is its inverse: the record's text replaced by the
// characters in the style elements, or without elements in the trailer's style (fonts 0 and 1 the
// system and application fonts), its justification and line height those of the trailer. 0, or
// kErrDamagedRecord for a block that cannot hold what its count claims, paramErr without a record.
int16_t unpacktext(Handle packed, TEHandle te);
// The instance into the spot's `PackedText` and, except for list fields (styles 302, 303), its four
// streams (alternate data 104 'WEcf', 105 'WEst', 102 'WEpf', 103 'WEru').
void wenewpacktext(uint8_t* spot, WEReference we);

// The instance's user-info tags. Each does nothing for a missing instance; the getters then answer 0.
void SetWERecColumnWidth(WEReference we, int32_t width);
void RemoveWERecColumnWidth(WEReference we);
int32_t GetWERecColumnWidth(WEReference we);
void SetWEFixedColumnWidthFlag(WEReference we, bool fixed);
void RemoveWEFixedColumnWidthFlag(WEReference we);
bool GetWEFixedColumnWidthFlag(WEReference we);
void SetWEIsTable(WEReference we, bool table);
bool GetWEIsTable(WEReference we);
// Copies the 'RECT' value (the text's top and left offset from the spot's rectangle): true when found,
// or for a missing instance (the value 0); false when the tag is absent.
bool GetWERecSpotMargin(WEReference we, int32_t* margin);

}  // namespace pellamy
