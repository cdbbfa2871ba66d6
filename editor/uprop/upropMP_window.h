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

}  // namespace pellamy
