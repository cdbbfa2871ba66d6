// Hit testing: whether a point of the card window lies on a spot, by the spot's style and drawing
// settings, with a tolerance around thin shapes so that a frame or a line can be clicked: the slop
// rectangle (the bounds grown by 2 pixels), the pen band of unfilled shapes (2 pixels outside the edge
// to 2 pixels inside the pen) and the pen tolerance of lines and polygon frames ((pen width + pen
// height) / 2 + 2 pixels). So that a point is hit wherever the spot alone paints, the pen that hangs
// below and to the right of a line's or polygon's points counts into the slop rectangle, a filled
// polygon's shown pen is hit as its frame, the inner outline of a round rectangle's band has its
// corners shrunk with it, and an arc's angles are those of the pixels' centres.
//
// Under the browse tool a transparent rectangle button (no name shown, no fill, no pen) whose icon is
// an icon family is hit only on the icon's shape, and a graphic holding a picture misses in the slop
// around its bounds unless it shows its pen; whether the picture's transparent pixels let a click
// through comes with the cached renderings of pictures (until then a point on the picture hits).
// Points are in the card window's content coordinates. Reads the current card window record for its
// showInvisibles flag and its tool. Main thread only; no state.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <vector>

// 1 when the point hits the spot, else 0, with the window's settings given: whether a hidden spot can
// be hit, and whether the browse tool's rules for transparent buttons and pictures apply. The card
// window's hit test and the editor's layout window's share it.
int16_t spothit(const SpotRecord* spot, Point p, bool showinvisibles, bool browsing);
// spothit with the current card window's settings.
int16_t lowinspot(const SpotRecord* spot, Point p);
// lowinspot of entry `index` (from 0) of the list; 0 for an entry the list does not hold.
int16_t ptinspot(Handle list, int16_t index, Point p);
// The points of a polygon's data: a 16-bit size, the bounding rectangle, then (size - 10) / 4 points,
// as many of them as the data holds. None for a handle that is not valid or holds less than 10 bytes.
std::vector<Point> polygonpoints(Handle data);
// The angle of the point seen from the centre of the rectangle, 0 to 359 degrees clockwise from twelve
// o'clock, the rectangle taken as a square (so its corners lie at 45, 135, 225 and 315).
int16_t PtToAngle(const Rect* r, Point p);
