// The cursor's hidden-until-moved state, kept for the windowing layer.
#include "platform/quickdraw/Cursors.h"
#include "platform/quickdraw/LayerState.h"

namespace {

bool& obscured() {
    return platquickdraw.cursorobscured;
}

}  // namespace

void ObscureCursor() {
    obscured() = true;
}

void ShowMovedCursor() {
    obscured() = false;
}

bool IsCursorObscured() {
    return obscured();
}
