// Polygons for the layout editor's polygon graphics and polygon buttons: entered with the mouse click
// by click or freehand, or traced round the black artwork already on the card; and the region of an
// arc graphic.
//
// Every point is a card point of the layout window (its port's coordinates). A polygon is the
// platform's: a 16-bit byte size (10 + 4 per point, at most 32,767), its bounding rectangle, then the
// points. Tracing draws the card into a 1-bit offscreen world, the edited layer last, and follows the
// outer boundary of the first black pixel found, row by row, clockwise through the top-left corners of
// its pixels, straight stretches merged into single edges. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

namespace pellamy::paint {

// The entry types of makepoly: click by click, freehand, or an outline traced.
inline constexpr int16_t kPolyClicks = 0, kPolyFreehand = 1, kPolyTraced = 2;
// A click-by-click polygon closes when a click falls this near its first point; a freehand one takes
// the pointer once it leaves the square this far round the last point.
inline constexpr int16_t kPolyCloseSlack = 6, kPolyFreeSlack = 4;
// A polygon's byte size: its header (the size and the rectangle) with the first point, each further
// point, the most a size word holds, and where click-by-click entry stops taking points.
inline constexpr int32_t kPolyFirstBytes = 14, kPolyPointBytes = 4, kPolyMaxBytes = 32767,
                         kPolyEntryBytes = 32766;

// A polygon from a click at p: by the entry type and the modifier keys of the click (command before
// option). Type kPolyClicks: command the outline of the shape entered by clicks, option freehand, else
// by clicks; kPolyFreehand: command the outline of the freehand shape, else freehand; kPolyTraced:
// command the area round p, option the artwork within a dragged rectangle, else the outline of the
// freehand shape. `close` joins an entered polygon back to its first point. None for another type.
PolyHandle makepoly(Point p, int16_t type, int16_t close);
// Click by click from p: a rubber line follows the mouse from the last vertex (shift keeps it
// horizontal or vertical); a press within kPolyCloseSlack of p closes the polygon, a double click ends
// it (closed when `close` is set). None when its points span no area.
PolyHandle linepoly(Point p, int16_t close);
// Freehand while the button is down, the mouse taken once it is kPolyFreeSlack from the last point.
PolyHandle freepoly(Point p, int16_t close);
// The outline of the artwork inside a closed shape entered from p (by clicks, else freehand).
PolyHandle freexterior(Point p, int16_t byclicks);
// The outline of the artwork within the region's bounding rectangle; none for an empty region, when
// the offscreen world cannot be made or nothing there is black.
PolyHandle lowtrace(RgnHandle region);
// The outer boundary of the set pixels of a 1-bit bitmap from s, its first set pixel in row order.
// A pixel without set neighbours gives a polygon of that point only; none when the trace is lost.
PolyHandle tracebitmap(const BitMap* map, Point s);
// The region of the wedge of the oval in r from `start` clockwise over `arc` degrees (clockwise from
// 12 o'clock), put into `out`.
void arctorgn(const Rect* r, int16_t start, int16_t arc, RgnHandle out);

}  // namespace pellamy::paint
