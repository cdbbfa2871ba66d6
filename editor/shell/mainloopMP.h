// The editor's main loop: one pass takes one event and turns it into a numbered message to the right
// editor window (windowsMP.h); the idle and cursor messages go to the front window at every pass. The
// loop runs from the end of start-up until the quit flag of editorglobals.shell is set. Main thread only.
#pragma once
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

namespace pellamy {

// The loop's sleep between events, in ticks.
inline constexpr uint32_t kMainLoopSleep = 3;

// One pass of the loop (see above).
void mainpass();
// Passes until the quit flag is set.
void mainloop();
// Handles one event as a pass does after its wait (tests hand events to it straight).
void dispatchevent(const EventRecord* event);
// Brings the window to the front: the old front window is sent deactivate, the window activate.
void selectwind(WindowRef window);
// A listed window just made, shown and brought in front: `before` (the front window before it was
// shown) is sent deactivate and the window activate, as selectwind does, since the desktop sends
// neither for a new window.
void showinfront(WindowRef window, WindowRef before);
// Closes every editor window (message 1, the last opened first) and sets the quit flag.
void quitall();
// On the desktop every editor window shows the menu bar as its own: while none is open (at start-up
// without a project, after the last window closed) a window of the editor's name shows the menus, with
// nothing in it; the first editor window to open takes its place. Closing it quits. Each pass of the
// loop keeps it so; without a display there is none.
void keepbarwindow();
// Empties the editor's private clipboards (the windows', cards', menus' and objects'), deleting their
// records from the work file.
void killall();

}  // namespace pellamy
