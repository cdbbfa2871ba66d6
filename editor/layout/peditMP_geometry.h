// Small helpers the layout editor's object tools share with the paint tools, the polygon capture, the
// card browser and the script editor: the box of an arc's wedge, the shift key's squaring of a
// rectangle being dragged, the strict emptiness test, the memory check with its alert and the zoom
// with which a window opens out of (or closes into) another. Main thread only.
#pragma once
#include "editor/core/layoutdataMP.h"
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy::pedit {

// The bounds of the wedge of the oval from the start angle over the arc angle (degrees, 0 at twelve
// o'clock, clockwise): the arc and the oval's centre.
void arcbounds(const Rect& oval, int16_t start, int16_t arc, Rect* out);
// While the shift key is held: the rectangle made a square of its smaller side that keeps the corner
// where the drag began (start) and grows toward the current point.
void shiftrect(Rect* r, Point start, Point current);
// True when the rectangle has zero width and zero height.
bool ReallyEmptyRect(const Rect& r);
// True (after message 5 of list 1004) when the bytes cannot be had.
bool hitmemory(int32_t bytes);
// The window zoomed out of (action kTransitionShow, placed first as an alert over the other) or back
// into (kTransitionHide) the centre of the other window.
inline constexpr int16_t kTransitionShow = 1, kTransitionHide = 2;
void doWindowTransition(WindowRef window, WindowRef other, int16_t action);
// Where a window of the bounds is placed over the other's (global): centred across, a third of the
// free height down.
Rect alertplace(const Rect& window, const Rect& over);

// The pen of rubber bands and outlines while the mouse is followed: normal, gray, in exclusive-or.
void xorgraypen();

// A new object's empty text, its style trailer in the font, size, face and alignment of the text
// settings; null when there is no memory for it.
Handle settingstext(const TextAttributeState& settings);

}  // namespace pellamy::pedit
