// The drawing tools of the layout window's graphics mode: rectangles, rounded rectangles, ovals, lines,
// arcs and polygons made by dragging a grey rubber band drawn in exclusive-or mode, and text graphics,
// made by a drag one line tall and typed into in place (peditMP_inplace.h). A new object takes the
// pen, fill and text settings of the loaded layout window (EditorLayoutState's pen and textattrs),
// is appended at the end of the spot list (the topmost object of the layer) and drawn; the undo copy
// is taken before it is added, so one undo removes it. Points are card coordinates, with the origin
// at the card (clipup). Works on the loaded layout window (peditMP.h). Main thread only.
#pragma once
#include "editor/core/layoutdataMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy::pedit {

// The graphics tools (LayoutTool) and what they make.
inline constexpr LayoutTool kToolText = 2, kToolLineStraight = 3, kToolLine = 4, kToolRectangle = 5,
                            kToolRoundRect = 6, kToolOval = 7, kToolArc = 8, kToolPolygon = 9,
                            kToolFreePolygon = 10, kToolTracePolygon = 11;
// The shapes of createrect.
inline constexpr int16_t kShapeRectangle = 1, kShapeRoundRect = 2, kShapeOval = 3;
// The corner of a new rounded rectangle, rectangle and oval.
inline constexpr int16_t kNewCorner = 15;
// The memory asked for before a new object, and before a polygon is captured.
inline constexpr int32_t kCreateMemory = 64000, kPolygonMemory = 32768;
// The distance within which a text graphic's drag makes nothing.
inline constexpr int16_t kTextSlack = 10;
// The application's cursor of the tracing tools.
inline constexpr int16_t kTraceCursor = 1007;

// A mouse-down at the card point in graphics mode with the tool.
void handledraw(Handle spots, Point pt, LayoutTool tool);
// A rectangle (kShapeRectangle), rounded rectangle or oval from a drag.
void createrect(Handle spots, Point pt, int16_t shape);
// A line from a drag; non-zero `constrained` keeps it horizontal or vertical without the shift key.
void createline(Handle spots, Point pt, int16_t constrained);
// A polygon captured from the point: mode 0 corner by corner, 1 freehand, 2 traced.
void createpoly(Handle spots, Point pt, int16_t polymode);
// The cursor over the card for a graphics tool.
void drawcurs(LayoutTool tool);

// ---- what the creation tools share (the button and field tools too) ----
// A new object of the list: the record initialiser's defaults, the style, kind, select word, bounds
// and the next id of the list (uniqueid).
void newspot(Handle spots, SpotRecord* spot, int16_t style, int16_t kind, int16_t select, const Rect* bounds);
// A new graphic's pen and fill from the loaded window's pen settings: no pen (fill) for the pattern
// kNoPattern, else the table's pattern; the four colours; the pen size both ways.
void penfromsettings(SpotRecord* spot);
// The outline of a creation drag from the start to the pointer: the rectangle they span, made a
// square while the shift key is held (shiftrect).
Rect spanoutline(Point start, Point now);
// The state of a rubber band between its steps (trackband).
struct BandTracking {
    BandTracking(Point start, int16_t style, Rect first);
    bool held();         // the button is still down
    Point pointer();     // the pointer in card coordinates
    void scroll();       // the window auto-scrolled toward it
    void shown(Rect r);  // r drawn: the guides follow it
    void end();          // the overlay reset
    Point start, last;
    int16_t style;
    Rect outline;
    bool drawn, crosshair;
};
// Appends the record at the end of the list and invalidates its area: the index, -1 when the list
// could not grow.
int32_t addspot(Handle spots, const SpotRecord* spot);
// The rubber band of a creation drag from the start: `shape(now)` gives the outline for the pointer
// (the modifiers of the drag read where it needs them), `draw(outline)` draws or erases it in
// exclusive-or. The outline is redrawn only when it changes, the window auto-scrolling toward the
// pointer; with the crosshair on, the crosshair shows at the start and the guides of `style` follow the
// outline. `first` is the outline shown at the start (an empty rectangle shows nothing). Answers the
// last outline drawn (`first` when none was), erased again.
template <typename Shape, typename Draw>
Rect trackband(Point start, int16_t style, Rect first, Shape shape, Draw draw) {
    BandTracking t(start, style, first);
    if (t.drawn) draw(first);
    while (t.held()) {
        const Rect next = shape(t.pointer());
        if (t.drawn && EqualRect(&next, &t.outline)) continue;
        if (t.drawn) draw(t.outline);
        t.scroll();
        draw(next);
        t.shown(next);
    }
    if (t.drawn) draw(t.outline);
    t.end();
    return t.outline;
}

}  // namespace pellamy::pedit
