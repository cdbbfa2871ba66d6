// Resizing an object by a corner handle and reshaping one by a knob (a polygon point, a line end, the
// rotation knob, an arc angle), each from the mouse-down on the handle to the mouse-up: the undo copy
// saved first, the changing shape drawn in XOR, the new geometry written into the record at the end.
// The minimum-size rule of resizing is offered to the creation tools and the rectangle dialog. Card
// coordinates and the XOR pen, as in peditMP_select.h. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy::pedit {

// The corner handles: the grabbed corner follows the mouse, the opposite one is the anchor.
inline constexpr int16_t kHandleTopLeft = 1, kHandleTopRight = 2, kHandleBottomRight = 3,
                         kHandleBottomLeft = 4;

// Resizes object `index` from the click on corner `handle` (1 to 4).
int16_t resizespot(Handle list, int32_t index, Point click, int16_t handle);
// Enlarges the rectangle in place to the minimum size of the style, keeping the edges it shares with
// the reference (a line has no minimum).
void limitsize(Rect* r, const Rect& reference, int16_t style);
// The reshaping drags: a polygon point (its index from 0), a line end (1 the first, 2 the second), the
// rotation of a polygon about its centre, an arc's start (1) or end (2) angle.
int16_t sizepoly(Handle list, int32_t index, Point click, int16_t point);
int16_t sizeline(Handle list, int32_t index, Point click, int16_t end);
int16_t rotspot(Handle list, int32_t index, Point click);
int16_t shapearc(Handle list, int32_t index, Point click, int16_t knob);

}  // namespace pellamy::pedit
