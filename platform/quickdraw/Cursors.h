// Whether the mouse cursor is hidden until the mouse next moves (while typing). The cursor's shape is
// the windowing layer's (SetThemeCursor in platform/toolbox/Feedback.h), the one state its backends
// show. Main thread only.
#pragma once

// Hides the cursor until the mouse moves; ShowMovedCursor is the windowing layer's call when it does.
void ObscureCursor();
void ShowMovedCursor();
bool IsCursorObscured();
