// Spot geometry: the drawn extent of a spot (its bounds plus the room its shadow, its pen below and to
// the right of lines and polygons, a focus ring, a native control's margins and the window's Quartz
// shadow take), of a list of spots and for invalidation; the re-fit of a spot into a new rectangle with
// everything that hangs on its rectangle (polygon points, line ends, an arc's oval, a bitmap's pixels,
// a group's members, a field's text rectangles and scroll); and the two arc helpers that turn an angle
// into a point of an oval and an arc into its bounding box.
//
// Rectangles are (top, left, bottom, right), points (v, h), angles whole degrees clockwise from twelve
// o'clock. The extent routines read the current card window record (`mainglobals.appshell.currwind`) for the
// window's shadows. Main thread only; no state.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The inverted rectangle that any union replaces: calcbounds of nothing.
inline constexpr Rect kInvertedRect{32767, 32767, -32768, -32768};

// The drawn extent of one spot; the zero rectangle for none.
void lowcalc(const SpotRecord* spot, Rect* out);
// The zero rectangle for an absent list or an index outside it, else lowcalc of the entry.
void calcspot(Handle list, int16_t index, Rect* out);
// Adds the entry's drawn extent, grown by 4 pixels on every side, to the update region of the window
// that owns the current port. Nothing for an absent list or entry.
void invalspot(Handle list, int16_t index);
// The union of the drawn extents of the entries chosen by which: 0 those not selected, 1 those
// selected, 2 every entry. kInvertedRect when nothing is chosen.
void calcbounds(Handle list, Rect* out, int16_t which);
// Re-fits the entry to the new rectangle and writes it back. scale matters for bitmaps only: 1 stretches
// the pixels into the new rectangle, 0 keeps them at their size and place. A polygon's zero-width or
// zero-height rectangle is widened to one pixel in place (the caller's rectangle changes too).
void mapspot(Handle list, int16_t index, Rect* newrect, int16_t scale);
// mapspot with the colour table 8-bit bitmaps are redrawn through given (mapspot takes the current
// card window's): the editor's layout window passes the one of the layer it edits.
void mapspotwith(Handle list, int16_t index, Rect* newrect, int16_t scale, Handle clut);
// The point of the oval's outline at the angle.
void arcpoint(const Rect* oval, int16_t angle, Point* out);
// The bounding box of the wedge of the oval from start over arc degrees.
void arcbounds(const Rect* oval, int16_t start, int16_t arc, Rect* out);
