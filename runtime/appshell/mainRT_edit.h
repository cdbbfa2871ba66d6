// The card window's run routine, its drawing and its scrolling.
//
// `runedit` takes one step of a card window (kStep...): redraw, click, resize, idle, key, cursor. Every
// step first loads the window's table record into `currwind` (it stays the current card window).
//
// A card window's port has two coordinate modes. Card coordinates (`clipup`): the origin is the scroll
// position (the values of the record's `horcontrol` and `vercontrol`) and the clip is the interior,
// the port less the scroll bars in a scrolling window; cards, spots and hit tests work in them. Window
// coordinates (`clipdown`): origin 0, 0 and in effect no clip; the scroll bars and the frame are drawn
// in them. Every routine that goes down to window coordinates comes back up before it ends.
//
// Card windows draw into their own backing surface (the window port, platform/toolbox WindowPorts.h),
// with screen updates locked, and the drawn area is flushed at a limited rate (`EconomyFlush`: at once
// while the mouse is down, else by the main loop's timed flush). The shared offscreen buffer is not
// used for redraws. The card itself is drawn by the rendering's `backspot`. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

inline constexpr int16_t kStepRedraw = 0, kStepClick = 1, kStepResize = 2, kStepIdle = 3, kStepKey = 4,
                         kStepCursor = 5;

// The card window's run routine: the result of the message or action the step ends with (0 when
// none, and for a window without a table record).
int16_t runedit(int16_t step, int32_t value, WindowRef window);

// Sends a message text (cut to 255 bytes) to the current card of the window, mode 0: the handler's
// result.
int16_t sendtocard(const char* text, WindowRef window);
// Loads the window's table record into currwind; false, currwind untouched, when it has none.
bool makewindowcurrent(WindowRef window);

// ---- the two coordinate modes of the current card window: clipup, clipdown, getinterior (cardwindRT.h) ----
// Card or window coordinates for a given window (from its own table record).
void modeup(WindowRef window);
void modedown(WindowRef window);

// ---- the scroll bars of the current card window ----
// Places both bars by the port bounds and resets a value whose axis the card fits.
void lowrectbar();
// Sets both bars' maxima and view sizes from the card and interior sizes.
void lowfixbar();
// The bars' action procedure: scrolls the card by an arrow step, a page or to the thumb.
void PeditRTscrollcard(ControlRef control, int16_t part);
// Draws the record's scroll bars (styles 0, 1, 6 and metal windows).
void drawgrow(const WindRecord* record);

// ---- drawing ----
// Redraws the record's window, whole (nullptr) or the local rectangle of it grown by 4 pixels, within
// the interior, and flushes what it drew.
// What was left due in the window (drawdue) is drawn with the rectangle, in one pass.
void drawedit(const WindRecord* record, const Rect* area);
// Draws what was left due in its window (drawdue), when a window has any.
void drawleftdue();
// Leaves the local rectangle of the window due (drawdue), drawing first what another window has due.
// Nothing is drawn for it (no update is asked for) until drawleftdue, drawedit or drawfordisplay.
void leavedue(WindowRef window, const Rect& area);
// What is left due in the window, in window coordinates: false when nothing is.
bool duearea(WindowRef window, Rect* area);
// Draws what the window has to draw before its pixels are read (a card shot, a capture): what is left
// due in it and its update area.
void drawfordisplay(WindowRef window);
// drawedit of every window of the table, from the last record to the first.
void draweditall();
// Starts or stops the idle animation of the live controls of every window of the table, from the last
// record to the first: on while idleControls is set and the window's dontIdleControls is clear; the
// card's controls, then the background's.
void setcontrolidleall();
// After a change of the window's frame: the bars placed and sized, the card and the bars drawn.
void drawframe(WindowRef window);
// Draws the invalid part of the current card window.
void drawinval();
// Draws the current card window's content: the margins beside and below the card, the erase of the
// card area and the card. With `flag` nothing is drawn while the window's pen is hidden, and pending
// drawing is flushed first.
void drawcase(int16_t flag);
// For externals: draws the current card window's card into the shared offscreen buffer within the
// window's interior (as far as it is visible) and answers the buffer's world and that region (a new
// region the caller disposes). 0; the world and the region stay none without a current card window.
int16_t imagedit(GWorldPtr* world, RgnHandle* region);
// Draws the movies of the window and their controllers over its card.
void drawmovies(WindowRef window);
// Marks the compiled scripts of every spot of a card (kind 4) or background (kind 5) changed, after a
// revert: 0, or 1 for any other kind.
int16_t markspotscripts(const ObjectDescriptor* desc);
// The front-most spot of the list that the point (card coordinates) hits, or -1: the entries are tried
// from the last to the first.
int16_t testspot(Handle spots, Point where);
// The spot of the current card window under the point (card coordinates): the card's spots unless the
// background is being edited, then the background's. Its index, with its list in *list; -1 and null
// when none is hit.
int16_t spotunder(Point where, Handle* list);
// The same by another hit test of a list (the tools' rule).
int16_t spotunderby(Point where, Handle* list, int16_t (*hit)(Handle spots, Point where));

// ---- the timed flush of buffered windows ----
// Flushes every card window (and the message box) whose oldest unflushed drawing, stamped by
// `EconomyFlush` in its 'DAVA'/'FTIM' property, is older than the flush interval (1/30 second), so a
// window reaches the screen at most that often; windows that keep a picture ('Keep') are skipped.
// `ticks` 0 means now; a call for the same tick as the last does nothing. The pending-flush flags stay
// set while some window's drawing is too young to flush.
void checkflush(uint32_t ticks);
// The window's keep-picture mark ('DAVA'/'Keep'): what the picture, film and movie commands drew on it
// stays there, and the timed flush passes it by. Clearing it with `redraw` draws the window's card again.
void SetKeepPicture(WindowRef window, int16_t keep, int16_t redraw);
int16_t GetKeepPicture(WindowRef window);
inline constexpr uint64_t kFlushIntervalNanoseconds = 33333333;

// How many card redraws (drawcase calls that drew) have run, and the last area drawn (window
// coordinates): for tests.
int32_t drawcount();
Rect lastdrawnarea();
