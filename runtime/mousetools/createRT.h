// Creating spots with the drawing, button and field tools. Every creation tracks the mouse (getmouse
// and stilldown, so real presses and scripted drags alike) while the button is down, shows the shape
// as a grey rubber band drawn in exclusive-or mode and erased by drawing it again, then fills a new
// spot record (graphics from the global drawing settings) and appends it as the frontmost spot with
// `lastcreate`. The answer is 0, kErrNoMemory, kToolMadeNothing (toolmsgRT.h) when the spot came out
// empty, or kErrEmptyRect when the clicks of a polygon tool made no polygon; the dispatcher hands it
// to `newmessage`, which marks the record changed and sends "newGraphic", "newButton" or "newField".
//
// The modifier rules: the shift key squares rectangles and makes lines horizontal or vertical
// (`shiftrect`, `shiftpoint`), a two-pixel axis lock (`constrain`) and proportional resizing
// (`procon`). A scripted click or drag reads the modifiers it was given (the current event's), the real
// mouse the live keyboard. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// ---- the tools (ToolOperation of the tool table: list, start point, the row's code) ----
// Rectangle (code 1), round rectangle (2) and oval (3) graphics from a dragged rectangle.
int16_t createdrawrect(Handle list, Point start, int16_t code);
// A quarter-ellipse arc whose two ends are the start and the end of the drag.
int16_t createdrawarc(Handle list, Point start, int16_t code);
// A line graphic; `force` 1 keeps it horizontal or vertical without the shift key.
int16_t createdrawline(Handle list, Point start, int16_t force);
// A polygon graphic recorded from a freehand drag.
int16_t createdrawfree(Handle list, Point start, int16_t code);
// A polygon graphic whose corners are set one click after another with the real mouse.
int16_t createdrawpoly(Handle list, Point start, int16_t code);
// The corners of a polygon set by clicks of the real mouse from the start point: a click near the
// first corner closes it, a double click ends it (closed when `close` is set). None when fewer than two
// points came of it or they lie on one horizontal or vertical line.
Handle linepoly(Point start, int16_t close);
// A button of the style of the code (the tool number less 400, see the table in createRT_buttons.cpp).
int16_t createbutrect(Handle list, Point start, int16_t code);
// A polygon button, its corners set as with createdrawpoly and always closed by a double click.
int16_t createbutpoly(Handle list, Point start, int16_t code);
// A field: 501 scrolling, 502 list, 503 scrolling list, any other code a plain field.
int16_t createfieldrect(Handle list, Point start, int16_t code);

// ---- what the tools share ----
// Whether the shift (option) key is down: the scripted click's modifiers, else the live keyboard.
bool creationshift();
bool creationoption();
// With the shift key down the rectangle (spanned by start and pointer) becomes a square that keeps the
// corner at the start point and grows toward the pointer (`squarerect`).
void shiftrect(Rect* r, Point start, Point pointer);
// With the shift key down or `force` set, the pointer is moved so that the line from the anchor is
// horizontal (the spanned rectangle wider than high) or else vertical.
void shiftpoint(Point anchor, Point* pointer, int16_t force);
// The axis lock: *axis 0 undecided, 1 vertical movement only, 2 horizontal only. Decided while the
// shift key of the current event is down and the pointer has left the 2-pixel neighbourhood of the
// anchor (inside it the pointer snaps to the anchor); kept for the rest of the drag.
inline constexpr int16_t kAxisFree = 0, kAxisVertical = 1, kAxisHorizontal = 2;
void constrain(Point anchor, Point* pointer, int16_t* axis);
// Resize tracking from the fixed corner: with command and shift down the pointer is moved so that the
// rectangle keeps the proportions of the one spanned by `fixed` and `grabbed` (left unchanged when that
// has no width or height); else the axis lock measured from the grabbed corner.
void procon(Point fixed, Point grabbed, Point* pointer, int16_t* axis);
// procon with the keys' meaning given: whether the proportions are kept, whether shift locks an axis
// (the editor's layout window keeps them with shift and option).
void proconwith(Point fixed, Point grabbed, Point* pointer, int16_t* axis, bool proportional, bool shift);
// Advances the marquee's dash phase by one when a new tick has begun.
void bumpdashphase();
// The rectangle spanned by two points.
Rect spanrect(Point a, Point b);
// Appends the record as the frontmost spot of the list: a native control gets its first values, the
// version-4 flag and autoBackground inside a container; the spot is drawn. A spot empty in both
// directions is removed again and kToolMadeNothing answered; else 0.
int16_t lastcreate(Handle list, const SpotRecord* spot);
// A new record for the list: the defaults, the style, kind, select word, the next id of the list and
// the bounds; graphics (kind 0) also get flags 0x08000001 and the global drawing settings.
void newcreation(Handle list, SpotRecord* spot, int16_t style, int16_t kind, int16_t select,
                 const Rect* bounds);
// The memory check before a creation: 0, or kErrNoMemory when `reserve` bytes cannot be had.
int16_t creationmemory(int32_t reserve);
