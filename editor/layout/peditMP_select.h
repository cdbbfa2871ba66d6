// Clicks of the selection arrow on the layer being edited: the hit test of one object and of the
// handles of a selected one, what a click means (a handle grab starts a resize or reshape, a click on
// an object selects, adds or removes it and moves the selection, a double click opens its info or
// script, a click on empty card drags a marquee), moving the selection with its XOR outlines and the
// guides, fitting one object to a new rectangle with everything that hangs on its bounds, the context
// menu on an object, and dropping the wheel and swipe events a click left queued.
//
// Points and rectangles are card coordinates: the caller has moved the origin to the card (clipup,
// peditMP_view.h). The tracking feedback uses the port's pen as the caller set it (one pixel, gray,
// XOR), so drawing a figure twice removes it. The selection lives only in the select word of each
// object of the spot list. Works on the loaded layout window (peditMP.h). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy::pedit {

// The select word of an object in the editor: which handles it shows and which can be grabbed.
enum SelectionMode : int16_t {
    kSelectNone = 0,      // not selected
    kSelectCorners = 1,   // selected: the four corner handles of the bounds
    kSelectPoints = 2,    // a knob on every point of the polygon
    kSelectLine = 3,      // a selected line: a knob on each end point
    kSelectRotation = 4,  // one knob on the polygon's first point
    kSelectArcEnds = 5,   // a knob at the start angle and one at the end angle of the arc
};

// ---- the selection (the count of objects is the runtime's spotcount) ----
// The select word of object `index` (kSelectNone outside the list), and setting it without drawing.
int16_t spotselected(Handle list, int32_t index);
void setspotselected(Handle list, int32_t index, int16_t mode);
// The first selected object after `after` (-1 to start), -1 when there is none: the loop over the
// selection is `for (i = nextselected(l, -1); i >= 0; i = nextselected(l, i))`.
int32_t nextselected(Handle list, int32_t after);
// Whether object `index` has the locked flag.
bool spotlocked(Handle list, int32_t index);

// ---- tracking the mouse while its button is down ----
// The reports of the tracking: the mouse moved, a modifier key went down or up, the button went up.
enum TrackReport : int16_t { kTrackDrag = 1, kTrackModifiers = 2, kTrackUp = 3 };
struct MouseTracker {
    Point last{};
    uint16_t modifiers = 0;
};
// A tracker from the mouse-down at the card point.
MouseTracker starttracking(Point start);
// The next report, with the mouse in card coordinates of the loaded layout window.
TrackReport nexttrack(MouseTracker* tracker, Point* where);
// The modifiers of the mouse-down event the editor's event loop keeps.
uint16_t clickmodifiers();

// ---- hit testing ----
// Whether the point hits object `index`, by its style and its pen and fill; a hidden object misses
// while the window does not show hidden objects. (The index is 32 bits: a 16-bit one would reach the
// card window's ptinspot of the runtime, which reads the card window's settings.)
bool ptinspot(Handle list, int32_t index, Point p);
// The topmost object the point hits, -1 none.
int32_t topspot(Handle list, Point p);
// The topmost object the point hits among those `takes` accepts, -1 none.
int32_t topspotof(Handle list, Point p, bool (*takes)(const SpotRecord* spot));
// Whether the point is on one of the four corner handles of the rectangle: 1 top-left, 2 top-right,
// 3 bottom-right, 4 bottom-left in *handle (the first hit in that order).
bool ptinhandles(const Rect& r, Point p, int16_t* handle);
// The grabbable handle of object `index` under the point by its select word (corners 1 to 4, polygon
// points from 0, line ends and arc angles 1 or 2, the rotation knob 1): true with *handle. A locked
// object's handles are never grabbed.
bool ptinknobs(Handle list, int32_t index, Point p, int16_t* handle);

// ---- clicks and moving ----
// A click of the selection arrow at the point: the result of the branch taken (callers ignore it).
int16_t selectspot(Handle list, Point p);
// The marquee from the start point: the objects strictly inside it selected (with shift at the
// mouse-down, toggled; without, the others deselected first).
void gatherspot(Handle list, Point start);
// Moves the selection with the mouse from the start point: 1 when it was moved, 0 when not.
int16_t dragspot(Handle list, Point start);
// The outlines of every selected, unlocked object offset by current - start; with guides, the guides
// of each drawn as well: the combined guide mask.
int16_t dragutil(Handle list, Point start, Point current, bool guides);
// The outline object `index` would have with bounds r; with guides, the guide mask, else 0.
int16_t displayspot(Handle list, int32_t index, const Rect& r, bool guides);
// Gives object `index` the new bounds and carries its geometry along (line ends, polygon points, an
// arc's oval, a group's members, a field's text, a bitmap's pixels: stretched with a non-zero scale,
// else kept at their size and place).
void mapspot(Handle list, int32_t index, const Rect& r, int16_t scale);
// The context menu on the topmost object under the point: the chosen command's result, 0 for none
// (and for a point on empty card, where nothing is shown).
int16_t contextspot(Handle list, Point p);
// Removes the queued wheel (class 'mous' kind 10) and swipe (class 'gest' kind 5) events.
void flushMouseWheelEvents();
void flushMouseGestureEvents();

}  // namespace pellamy::pedit
