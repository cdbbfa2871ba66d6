// Screen, menu-bar and window helpers the editor's windows share: the nested screen lock and the
// non-nested update switch, disabling the menu bar around a modal dialog, rectangle conversions and
// the window-kind test of the layout editor. The state is the shell's (mainglobals.shell). Main thread
// only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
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

// Converts both corners between the current port's coordinates and global ones, in place; answers r.
Rect* LocalRectToGlobalRect(Rect* r);
Rect* GlobalRectToLocalRect(Rect* r);
// Whether right minus left is the same.
bool LongRectsAreSameWidth(const LongRect* a, const LongRect* b);
// Whether the window's list entry is a card layout editor's.
bool iscardwd(WindowRef window);

}  // namespace pellamy
