// The user-property window on the screen or on the terminal: its drawing, its loop and the moves it
// takes (see upropMP.h). Main thread only.
#pragma once
#include "editor/core/hooksMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The rectangles of the window's buttons and check box for the window's port rectangle.
Rect propitemrect(int16_t item, const Rect& port);
// Runs the window's loop on the opened state: 1 after OK, 0 after Cancel.
int16_t runpropwindow(Handle list, const EditorObjectRequest* descriptor);
// A click at a point of the window as the user makes it: true with *ended when the window ends.
bool propclick(Point where, bool twice, Handle list, int16_t* ended);
// A key as the user types it (Command held): true with *ended when the window ends.
bool propkey(uint8_t c, bool command, bool option, Handle list, int16_t* ended);
// A terminal line as the window takes it: true with *ended when the window ends.
bool propline(const std::string& line, Handle list, int16_t* ended);
// The window's lines on the terminal: the rows (the selected one marked) and the pane's text.
void describeprop();

// ---- the window's Help menu ----
// The window is modal and the menu bar is off while it is up, so the window carries the editor's Help
// menu itself, as a menu title at the right of its top strip that pulls down the help items.
// The title's rectangle, and the rectangle of help item `item` (1-based) while the menu is down.
Rect prophelptitle(const Rect& port);
Rect prophelpitemrect(int16_t item, const Rect& port);
// The word the syntax help looks a property up by: the names the help describes one by one are their
// own word, every other name (and no name) "userProperties".
std::string prophelpterm(ConstStr255Param name);
// A help item chosen, counted from the last of the `count` items: the one four before the last looks
// the selected property up in the syntax help, in front unless the help is kept behind (Shift
// inverts that); the help pages (the last three) go to the menu bar's (openhelppage). 1 when a lookup
// ran.
int16_t prophelp(int16_t item, int16_t count, bool shift);

}  // namespace pellamy
