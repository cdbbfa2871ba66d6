// Spot layout on window resize, window zooming and window dragging.
//
// `resizespots` moves and sizes the spots of the window's background and card when the window's
// size differs from the size their layout was last made for (each list's "referenceSize" user
// property, "width,height"), by the anchors of each spot's "anchorData" user property: four codes
// for the left, top, right and bottom edge (L T R B C S P, "-" with min:max, "~" with a spot's id).
// Only a background with autoResize lays its spots (and its cards' spots) out.
//
// The zoom computes the user and standard states under the program's limits and "minimumSize" and
// "maximumSize", tells the card ("zoomWindow zoomin" or "zoomout", which -998 refuses), moves the
// window and lays its scroll bars out ("resizeWindow"). The drag moves the window with the platform,
// with "resizeWindow" for every position of a live drag, and "dragWindow" after a move. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// One edge's anchor: its code (upper case) and the numbers of "-" (min, max) and "~" (the spot id).
struct SpotAnchor {
    char code;
    int32_t first, second;
};
// Reads an "anchorData" value: true with the four edges' anchors when every code is usable for its
// edge; false leaves the spot where it is.
bool parseanchors(const uint8_t* text, size_t length, SpotAnchor out[4]);

// The layers of `resizespots`: both lists, the background's only, the card's only; and the force bits.
inline constexpr int16_t kLayoutBoth = 0, kLayoutBackground = 1, kLayoutCard = 2;
inline constexpr int16_t kForceBackground = 1, kForceCard = 2;
// Lays out the spots of the window's background and card for the window's stored size. With `keep`
// the reference sizes are only made sure of; `force` lays a list out even when its size is the same.
void resizespots(WindRecord* w, int16_t layers, int16_t keep, int16_t force);
// The autoSize command's layout of the window of the record now: the spots of the background
// (kObjectBackground), of the card (kObjectCard) or of both (kObjectWindow) laid out by their anchors
// even when the window kept its size, with the pen hidden, then the whole window redrawn.
void autosizespots(const WindRecord* w, int16_t kind);

// ---- zooming: the current card window's record is `currwind` ----
// The target rectangles (global content rectangles) of a zoom in and a zoom out; the zoom in target
// is written only for a window with a table record.
void CalculateZoomInRect(WindowRef window, Rect* out);
void CalculateZoomOutRect(WindowRef window, Rect* out);
// Limits a target to the growing limits, the background (a limited window) and the usable screen.
void ConstrainZoomRect(Rect* r);
// The two zoom steps: 0 (a refused zoom moves nothing).
int16_t myZoomIn(WindowRef window, Rect target);
int16_t myZoomOut(WindowRef window, Rect target);
// Lays the scroll bars out for the window's size and sends "resizeWindow".
void movebars(WindowRef window);

// ---- growing ----
// A size the window manager gave a card window brought within the limits a grow keeps (the size
// properties, the background): true when the window was sized again.
bool limitgrownwindow(WindowRef window);

// ---- collapsing ----
// The desktop collapsed (minimized) or expanded a window: a card window's card hears "collapseWindow" or
// "expandWindow" after the fact, and an expanded window's scroll bars are drawn again.
void PappRTExpandCollapseWindowProc(WindowRef window, bool collapsed);
void PeditRTRedrawScrollbarsAfterExpand(WindowRef window);

// ---- dragging ----
// The drag is not limited beyond what the platform itself imposes.
inline constexpr Rect kDragLimit{-32767, -32767, 32767, 32767};
// Drags the window from the point unless `locked`: true when its content rectangle changed. A card
// window with liveDragMsg hears "resizeWindow" at every position on the way.
bool lowdrag(WindowRef window, Point start, int16_t locked);
// lowdrag from the current event's point.
bool mydragwindow(WindowRef window, int16_t locked);
// A drag the window manager carries out is reported as one move after another. Each move of a card
// window is one position of a live drag: with liveDragMsg its card hears "resizeWindow" (the record has
// taken the new rectangle already); `previous` is where the window was before the move.
void windowmanagermove(WindowRef window, const Rect* previous);
// Ends the window manager's drag under way once the mouse is up and no move has come for
// kDragSettleTicks (at once headless, where a scripted move is whole): the card hears "dragWindow" once
// when the window ended elsewhere than it began. `force` ends it now (another window moved, or the
// window was sized).
void finishwindowmanagerdrag(int16_t force);
inline constexpr uint32_t kDragSettleTicks = 15;
// Each position of a live drag of the window: its card hears "resizeWindow" with the window's record
// current and its stored rectangle at the bounds; the current record is put back afterwards.
void PeditRTRedrawForDrag(WindowRef window, const Rect* bounds, void* context);
// Each size on the way of a live grow of the window: its stored rectangle takes the bounds, its spots
// are laid out again, its card hears "resizeWindow" with liveResizeMsg and it is drawn.
void PeditRTRedrawForLiveResize(WindowRef window, const Rect* bounds, void* context);
