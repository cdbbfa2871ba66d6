// The paint tools: pencil and eraser, brush and spray, line, rectangle, roundRect and oval, polygon
// (also the curve and regular polygon tools), bucket and text. Each is called with the spot list and
// the mouse-down point in card coordinates, opens or creates the bitmap it paints into (`firstbits`,
// paintRT.h), tracks the mouse until the button is released and answers a result code of paintRT.h.
//
// The paint properties switch tools off: with showPen false the line and polygon draw nothing and the
// shapes no outline; with filled false the brush, spray and bucket draw nothing and the shapes, polygon
// and text no fill. Shapes that follow the mouse restore the bitmap from the scratch layer before each
// redraw, so they rubber-band. The bitmap is redrawn in its window when a tool ends.
//
// Polygon vertices are the clicks that follow the first: a click within 6 pixels of the start closes
// the polygon; a second click on the same place (a double-click) ends it, closed only when filled. A
// test's track (PaintState::track) lists those clicks in order. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// The kinds of the shared tools.
inline constexpr int16_t kPenEraser = 1, kPenPencil = 2;
inline constexpr int16_t kBrushBrush = 1, kBrushSpray = 2;
inline constexpr int16_t kShapeRect = 1, kShapeRoundRect = 2, kShapeOval = 3;
// The corner of the roundRect tool, the eraser's square, the side of a dab, the polygon's closing
// distance, the double-click distance, and the most segments of a polygon.
inline constexpr int16_t kRoundCorner = 15, kEraserSide = 16, kDabSide = 16, kPolyClose = 6, kPolyDouble = 2;
inline constexpr int32_t kPolyMaxSegments = 8188;
// Typed text sits this far below the click.
inline constexpr int16_t kTextDrop = 8;

// The 32 bytes (16 rows of 16 pixels) of a dab: the project's current brush for the brush (a round
// one when the project has none of that index), the scattered dots for the spray.
void dabshape(int16_t kind, uint8_t* out);
int16_t genericpen(Handle list, Point p, int16_t kind);
int16_t genericbrush(Handle list, Point p, int16_t kind);
int16_t genericline(Handle list, Point p);
int16_t genericrect(Handle list, Point p, int16_t kind);
int16_t genericpoly(Handle list, Point p);
int16_t dobucket(Handle list, Point p);
int16_t dotext(Handle list, Point p);
// Draws the typed text into the current port; the text's rectangle and the caret's come back (either
// may be null). With the caret flag the caret is drawn, toggling each call.
void lowtext(int16_t caret, Rect* textrect, Rect* caretrect);
// A key for the typed text (backspace takes the last character away).
void textkey(int16_t key);
// Commits the typed text into the bitmap (nothing when no text is being typed).
void killtext();
