// The mouse cursor: which shape is shown (the arrow, the text I-beam) and whether it is hidden until
// the mouse next moves. The windowing layer reads the shape when it draws the pointer; headless, the
// choice is only kept. Main thread only.
#pragma once

#include <cstdint>

enum ThemeCursor : int16_t { kThemeArrowCursor = 0, kThemeIBeamCursor = 1, kThemeCopyArrowCursor = 2 };

void SetThemeCursor(ThemeCursor cursor);
ThemeCursor GetThemeCursor();
// Hides the cursor until the mouse moves; ShowMovedCursor is the windowing layer's call when it does.
void ObscureCursor();
void ShowMovedCursor();
bool IsCursorObscured();
