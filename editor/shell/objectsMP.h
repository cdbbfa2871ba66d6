// Tests on the objects of a spot list that the editor's windows share: which objects are text fields
// with the engine's second wrapping, a ruler or a horizontal scroll bar. An object is a 98-byte
// SpotRecord in host order (runtime/types/layouts.h). Main thread only.
#pragma once
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy {

// The flags word's bit of a list field of several columns (a table; a scrolling one also shows a
// horizontal scroll bar).
inline constexpr int32_t kMulticolumnFlag = 1 << 30;
// The depth word's bit of a bitmap whose pixels are 8-bit colour indices.
inline constexpr uint16_t kColourBitmapFlag = 0x8000;

// True for a text field (style 300 rectangle or 301 scrolling); false for none.
bool useswarptwo(const SpotRecord* object);
// True for a text field whose flags bit 26 and second flags bit 1 are both set.
bool fieldhasruler(const SpotRecord* object);
// True for a scrolling list field (style 303) whose flags bit 30 is set.
bool fieldhashorizontalscrollbar(const SpotRecord* object);

}  // namespace pellamy
