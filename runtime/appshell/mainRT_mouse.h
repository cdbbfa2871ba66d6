// The mouse in card windows between and around clicks: the spot under the mouse and its "mouseEnter",
// "mouseWithin" and "mouseLeave" messages (`sendmous`, `trackmouse`), the cursor shapes (`checkcursor`,
// `curscase`, `lowcursor`, `objectcursor`), the tooltip of a spot's "ToolTip" user property, the mouse
// wheel and trackpad gestures posted by the platform (`HandleFakeMouseWheelEvent`,
// `HandleFakeMouseGestureEvent`) and the redraw of a window through its record (`minidrawedit`).
//
// The spot under the mouse is `mousespot` of `mouselist` in `mousewind` (mainglobals.appshell), -1 when
// none; `mousbail` keeps the `changestamp` of the moment the mouse entered it, so that a spot whose card
// changed since gets no further message. Main thread only.
#pragma once
#include "platform/toolbox/Lists.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// ---- tracking ----
// Sends the message of the atom (mouseEnter, mouseWithin, mouseLeave, or any other by its text) to the
// spot under the mouse: the send's result, 0 when nothing was sent. A refused send (no spot, another
// tool, a changed card, the program in the background) forgets the spot and closes the tooltip.
int16_t sendmous(int16_t atom);
// The cursor step's decision for the spot found under the mouse (index -1 for none): mouseLeave,
// mouseEnter, mouseWithin at most every half second, or a leave and an enter when the spot changed.
int16_t trackmouse(Handle list, int16_t index);

// ---- cursors ----
// The cursor update of the idle path: the cursor step of the card window under the mouse, the arrow
// elsewhere, and a mouseLeave for a spot the mouse left with its window.
void checkcursor();
// Sets the cursor for the point (window coordinates) of the current card window.
int16_t curscase(Point local);
// 1 when a spot of the list is under the point (card coordinates) and the cursor was set for it.
int16_t lowcursor(Handle list, Point where);
// The object cursor on mouseEnter, mouseLeave and set (atoms): from the "objectcursor" user property
// of the spot under the mouse, then the card, background, window and project.
void objectcursor(int16_t atom);

// ---- tooltips ----
// Prepares the tooltip of the spot under the mouse from its "ToolTip" user property (shown later).
void preparetooltip();
// The main loop's poll: shows a prepared tooltip half a second after it was prepared while the mouse
// is still over its spot, and removes it seven seconds later.
void checktooltip(uint32_t now);
// Shows the tooltip window.
// Kept for the card layout window, which calls it.
void updatetooltip();
// Removes the tooltip, if any.
void cleartooltip();

// Scrolls a list by up to `rows` rows (negative: up), within its scroll bar's range (or, without a bar,
// the rows below its view): 1 when it moved, 0 when it was already at that end. `wheeltable` scrolls
// by columns when `horizontal` is set.
int16_t wheelist(int16_t rows, ListHandle list);
int16_t wheeltable(int16_t horizontal, int16_t rows, ListHandle list);

// ---- wheel and gestures ----
// Pixels a field's text moves per wheel unit with the modifier keys: 4, 10 with option, 20 with
// command, 40 with both.
int16_t wheelfieldstep(uint16_t modifiers);
// The posted wheel record (what 127): "mouseWheel" to the spot under the pointer or the card, then,
// unless a handler took it, the field's text or the card scrolled. 0, or the error of a message (the
// sends report their own errors).
int16_t HandleFakeMouseWheelEvent(const EventRecord* event);
// A posted gesture record (what 124 magnify, 125 rotate, 126 swipe): "mouseGesture" to the spot under
// the pointer or the card.
int16_t HandleFakeMouseGestureEvent(const EventRecord* event);
