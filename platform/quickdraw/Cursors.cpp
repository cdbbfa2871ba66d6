// The mouse cursor's shape and its hidden-until-moved state, kept for the windowing layer.
#include "platform/quickdraw/Cursors.h"

namespace {

struct CursorState {
    ThemeCursor shape = kThemeArrowCursor;
    bool obscured = false;
};

CursorState& state() {
    static CursorState s;
    return s;
}

}  // namespace

void SetThemeCursor(ThemeCursor cursor) {
    state().shape = cursor;
}

ThemeCursor GetThemeCursor() {
    return state().shape;
}

void ObscureCursor() {
    state().obscured = true;
}

void ShowMovedCursor() {
    state().obscured = false;
}

bool IsCursorObscured() {
    return state().obscured;
}
