// The cursor's hidden-until-moved state, kept for the windowing layer.
#include "platform/quickdraw/Cursors.h"

namespace {

bool& obscured() {
    static bool o = false;
    return o;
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
