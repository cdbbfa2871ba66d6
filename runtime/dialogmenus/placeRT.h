// Placing dialogs and windows: the largest content rectangle a window may take on its screen, whether
// a window lies on any screen at all, and the font the runtime's lists show their text in. Main thread
// only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// The largest content rectangle (global) the window may take: the screen that holds the largest part
// of its frame, less the menu bar on the main screen, limited to the offscreen buffer's size, less the
// frame's width on each side.
void GetMaxRect(WindowRef window, Rect* out);
// Whether any part of the window's content lies on a screen; false for no window.
bool isonscreen(WindowRef window);
// The font family for list text in the two-byte system's script (the first of that script's fonts the
// system knows), 0 when it knows none.
int16_t localizedListFont();
