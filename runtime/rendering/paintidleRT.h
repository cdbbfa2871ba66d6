// The open bitmap between tool calls: the cursor of each paint tool (`paintcurs`) and the idle step
// (`bmapidle`) that animates what the card drawing does not show, the marching ants of a rectangular
// selection, the striped lasso selection and the blinking caret of typed text, straight into the
// paint window (the paint state's ownview and viewscale say how that window shows the bitmap). Typed
// text is shown the same way as each key is typed (`showpainttext`). Main thread only; all state is
// the paint state's (mainglobals.rendering.paint).
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The program's own cursors of the paint tools ('CURS' resource ids).
inline constexpr int16_t kCursSelect = 1000, kCursBucket = 1002, kCursPencil = 1003, kCursEraser = 1004,
                         kCursLasso = 1005, kCursSpray = 1006;
// Ticks between two steps of the selection animations.
inline constexpr uint32_t kAntsTicks = 8;
// The ticks between two steps of a marquee's outline while it is drawn.
inline constexpr uint32_t kMarqueeTicks = 2;

// Shows the rectangle of the open bitmap's pixels in the paint window at once (what a tool painted
// while the mouse moves), clipped to the bitmap.
void showbits(const Rect* r);
// Draws the open bitmap's selection over its pixels on the current port, in card coordinates shown
// `scale` times (1 in place; more magnified with the bitmap's top-left pixel at the card's origin).
// What the bitmap holds under a floating selection (lifted, moved or pasted) is not what shows, nor is
// it under a flipped or inverted one until that is committed; a rectangle selection is copied whole, a
// lasso through its mask. Nothing without a selection.
void drawselection(int16_t scale);
// The same for the work layer (what a tool composed there over the bitmap).
void showwork(const Rect* r);
// The rectangle from a to b (either order), grown by the pen's size and one pixel on every side.
Rect strokerect(Point a, Point b, int16_t penwidth, int16_t penheight);
// The rectangle spanned by start and pointer made a square of its shorter side: the corner at the start
// point stays and the square grows toward the pointer (the tools' rule for Shift).
void squarerect(Rect* r, Point start, Point pointer);
// Gives the rectangle the width and height, keeping its edges on the side of the anchor: it grows from
// the anchor toward the other point.
void sizetoward(Rect* r, Point anchor, Point toward, int16_t width, int16_t height);
// Makes the window's project's pattern and brush tables (from its head record) the ones painting uses.
void paintables(const WindRecord& window);
// Sets the cursor for paint tool `tool` at the card point (nothing while lockCursor is true).
void paintcurs(int16_t tool, Point p);
// One step of the selection and caret animations once `nextime` has come; nothing while no bitmap is
// open.
void bmapidle();
// Advances the ants' phase: the next of the eight diagonal stripe patterns into `lastglide`.
void advanceglide();
// Shows the typed text over the bitmap in the paint window, with the caret toggled when `caret` is set;
// `whole` copies the whole bitmap instead of the text's rectangle (after a backspace or a change of the
// text settings).
void showpainttext(int16_t caret, bool whole);
