// The layout window's drawing aids: rulers along the top and left of the card view, the crosshair
// through the pointer or a rectangle being dragged, and the guides that light up where an object's
// edges, centre or text baseline meet those of the card's and background's other objects. All of it is
// drawn on an overlay window above the card view, never into the card, and only while the crosshair
// is on; the guides move and snap nothing, they answer the mask of what matched. Rectangles are in card
// coordinates (the origin moved to the card, peditMP_view.h). Main thread only.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy::pedit {

// The guide match mask: what lines up exactly with another object.
inline constexpr int16_t kGuideLeft = 1, kGuideCentreH = 2, kGuideRight = 4, kGuideTop = 8,
                         kGuideCentreV = 16, kGuideBottom = 32, kGuideBaseline = 64, kGuideAll = 127;
// The overlay's left edge lies this far right of the layout window's (the palette strip).
inline constexpr int16_t kOverlayInset = 21;

// The overlay's bounds (global) for the loaded layout window: 0, or 1 when no rectangle is given or
// the loaded window is no layout window.
int16_t ovlcalcbounds(Rect* bounds);
// The overlay window and its context made for the loaded layout window (at open), moved to its new
// bounds (after a resize) and disposed of (at close). Without an overlay everything here does nothing.
void ovlopen();
void ovlmove();
void ovlclose();
// Shows the overlay while the crosshair is on and hides it while it is off: the desktop's windows have
// no see-through pixels, so an overlay on screen would hide the card where it draws nothing.
void ovlshow(bool shown);
// Clears the whole overlay.
void ovlerase();
// With the crosshair on: the overlay cleared and both rulers drawn.
void ovldrawrulers();
// The crosshair of the rectangle (with lines along its edges when `edges`), the rulers first when
// `rulers`; 0.
int16_t ovlshowcrosshair(const Rect& r, bool edges, bool rulers);
int16_t ovlcrosshair(const Rect& r, bool rulers);
// The guides of the rectangle: with a spot list, `indexorstyle` is the index (from 0) of the object
// being moved or resized; without one, the style of the object being created (0 a bare point). The
// mask of what matched (kGuideBaseline only for objects with text).
int16_t ovlshowguides(Handle list, int16_t indexorstyle, const Rect& r, bool edges);
int16_t ovlguides(Handle list, int16_t indexorstyle, const Rect& r);
// With the crosshair on: the point guides at the pointer, or only the rulers when it is outside.
void ovlreset();

// What ovlshowguides matches, without drawing.
int16_t guidemask(Handle list, int16_t indexorstyle, const Rect& r, bool edges);
// The text baseline's offset below the object's top (the list's object at the index, or an object of
// the style being created in the rectangle): 0 with *offset set, or 1 for an object without text.
int16_t baselineoffset(Handle list, int16_t indexorstyle, int16_t* offset, const Rect& r);

}  // namespace pellamy::pedit
