// Screen, menu-bar and window helpers the editor's windows share: the nested screen lock and the
// non-nested update switch, disabling the menu bar around a modal dialog, rectangle conversions and
// the window-kind test of the layout editor. The state is the shell's (editorglobals.shell). Main thread
// only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

namespace pellamy {

// One level of the lock; the first switches screen updates off. Answers the new count.
int16_t lockscreen();
// Releases one level and answers the count that remains (the main loop calls it until it answers 0);
// the last level switches updates on. A count of 0 or less is set to 0 and answered as 0.
int16_t unlockscreen();
bool screenislocked();
// Switch screen updates off and on once, guarded by the update switch (a second call does nothing).
void disableupdates();
void enableupdates();
// Whether screen updates are off now (the lock or the switch).
bool screenupdatesoff();

// Disables the menus 0 to 31 for a modal dialog, except menu 1 and the system's menus (ids -16000 and
// below), removes the highlight, disables Quit and items 1 and 3 of menu 1, redraws the bar; answers
// a mask whose bit n says that menu n was enabled before.
uint32_t DisableMenuBar();
// Enables again every menu whose bit is set, removes the highlight, enables Quit and items 1 and 3 of
// menu 1, and redraws the bar.
void ReEnableMenuBar(uint32_t mask);

// For the menu items whose command ids are 'rotw' and 'rotb': the first call with the flag set
// remembers the command key of the first of them that exists; while that key is the back-quote (96),
// a set flag removes the key from both items and a clear flag puts 96 back.
void MakeAppleLeaveCmdTildeAlone(bool flag);

// Converts both corners between the current port's coordinates and global ones, in place; answers r.
Rect* LocalRectToGlobalRect(Rect* r);
Rect* GlobalRectToLocalRect(Rect* r);
// Whether right minus left is the same.
bool LongRectsAreSameWidth(const LongRect* a, const LongRect* b);
// Starts the drag state of a drop into a card window: the drag and the window, no hilite region, no
// saved bits; disposedragvars ends it, freeing the region and the bits.
void initdragvars(uint32_t drag, WindowRef window);
void disposedragvars();
// Whether the window's list entry is a card layout editor's.
bool iscardwd(WindowRef window);

// The least time between two flushes of a buffered window's port: one sixtieth of a second.
inline constexpr uint64_t kEconomyFlushNanoseconds = 16666666;
// Flushes a buffered window's port at most once a frame: at once without a window or while the mouse
// button is down; for a buffered port with unflushed drawing when its last flush (the window property
// 'DAVA'/'FTIM') is missing or a frame old, else the flush-pending flag is set; for another port the
// region joins the port's dirty region and the flag is set.
void EconomyFlush(WindowRef window, RgnHandle region);
// The main loop's timed flush: while the flush-pending flag is set, flushes each shown window's
// buffered port that holds unflushed drawing and whose last flush is a frame old (or missing); the
// flag is cleared once no such port is left waiting.
void checkflush();
// Shows or hides the window (the platform has no transition effects: both preference settings show
// and hide at once); `show` false hides.
void myTransitionWindow(WindowRef window, bool show);
// Moves the content rectangle (global) inside the usable area of the screen that holds most of the
// window, less the window's frame and 1 pixel, and applies it to the window; answers the rectangle.
Rect clampWindowToAvailablePositioningBounds(WindowRef window, Rect content);
// Moves a window that opens where another listed editor window stands (their top-left corners less
// than kStaggerNear pixels apart) kStaggerStep pixels down and right, as often as it takes to stand
// clear, kept inside the screen's usable area; answers its content rectangle.
inline constexpr int16_t kStaggerStep = 20, kStaggerNear = 6;
Rect staggerwindow(WindowRef window);
// Widens a window narrower than its menu bar to the bar's width (kept inside the screen's usable area),
// so that every menu of the bar is in reach and the window's drawing fills it; answers whether the
// window's size changed. The caller lays out its contents anew: the width is the bar's, not the user's,
// so it is no change of the project.
bool widentomenubar(WindowRef window);
// The opacity an editor window takes when activated (1) or deactivated: the inactive-window
// preference over 100.
void setwindowalpha(WindowRef window, bool hilited);

// Redraws the window of an update event behind a dialog: 0 when the event is the dialog's own, else 1
// after the window's redraw procedure (the window property 'ZIRI'/'draw' of a dialog) or its message 2.
int16_t updateBehind(WindowRef dialog, const EventRecord* event);
// The window property of a dialog's redraw procedure, which updateBehind calls with the dialog.
using RedrawProc = void (*)(WindowRef dialog);
inline constexpr OSType kRedrawCreator = FourCC("ZIRI"), kRedrawTag = FourCC("draw");
// The window property of a window's wheel handler, which the main loop calls with the wheel events over
// the window (the posted wheel record): 0 when it scrolled, else eventNotHandledErr.
using WheelProc = int32_t (*)(const EventRecord* wheel);
inline constexpr OSType kWheelTag = FourCC("whee");
// The window property of a window's swipe handler, which the main loop calls with the posted swipe
// record over the window (kPostedSwipeEvent), its direction as amounts across (x) and along (y).
using SwipeProc = OSStatus (*)(WindowRef window, float x, float y);
inline constexpr OSType kSwipeTag = FourCC("swip");
// The live-resize handler of the callback table (procsMP.h's kLiveResizeSlot): the window redrawn at
// the size the window manager gave it while its frame is dragged.
using LiveResizeProc = OSStatus (*)(WindowRef window);
// The window properties of the other handlers an editor window keeps (inactive transparency, zoom).
inline constexpr OSType kAlphaTag = FourCC("alph"), kZoomTag = FourCC("zoom");

}  // namespace pellamy
