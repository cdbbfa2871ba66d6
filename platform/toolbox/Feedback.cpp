// The alert sound, the attention request and the cursor state (see Feedback.h).
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/LayerState.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

using FeedbackState = PlatToolboxState::FeedbackState;

FeedbackState& state() {
    return plattoolbox.feedback.get();
}

struct CursorName {
    int16_t cursor;
    const char* name;
};
// The desktop's cursor names (the CSS cursor names GDK takes) of the theme cursors.
constexpr CursorName kCursorNames[] = {
    {kThemeArrowCursor, "default"},
    {kThemeCopyArrowCursor, "copy"},
    {kThemeAliasArrowCursor, "alias"},
    {kThemeContextualMenuArrowCursor, "context-menu"},
    {kThemeIBeamCursor, "text"},
    {kThemeCrossCursor, "crosshair"},
    {kThemePlusCursor, "cell"},
    {kThemeWatchCursor, "wait"},
    {kThemeClosedHandCursor, "grabbing"},
    {kThemeOpenHandCursor, "grab"},
    {kThemePointingHandCursor, "pointer"},
    {kThemeSpinningCursor, "progress"},
    {kThemeBallCursor, "progress"},
    {kThemeResizeLeftCursor, "w-resize"},
    {kThemeResizeRightCursor, "e-resize"},
    {kThemeResizeLeftRightCursor, "ew-resize"},
    {kThemeNotAllowedCursor, "not-allowed"},
    {kThemeResizeUpCursor, "n-resize"},
    {kThemeResizeDownCursor, "s-resize"},
    {kThemeResizeUpDownCursor, "ns-resize"},
};

void changed() {
    toolbox().cursorchanged();
}

}  // namespace

void SysBeep() {
    state().beeps++;
    toolbox().beep();
}

uint32_t BeepCount() {
    return state().beeps;
}

void RequestAttention(int32_t ticks) {
    state().attention = ticks > 0 ? ticks : 0;
    toolbox().attention(ticks > 0);
}

int32_t AttentionTicks() {
    return state().attention;
}

void SetThemeCursor(int16_t cursor) {
    state().cursor = cursor;
    changed();
}

void SetAnimatedThemeCursor(int16_t cursor, int32_t) {
    if (state().cursor == cursor) return;
    state().cursor = cursor;
    changed();
}

void SetOwnCursor(int16_t id) {
    state().cursor = kOwnCursorBase + id;
    changed();
}

void SetCursorImage(const uint8_t image[32], const uint8_t mask[32], Point hot) {
    FeedbackState& s = state();
    std::memcpy(s.image, image, sizeof s.image);
    std::memcpy(s.mask, mask, sizeof s.mask);
    s.hot = hot;
    s.cursor = kImageCursor;
    changed();
}

bool CursorImage(uint8_t image[32], uint8_t mask[32], Point* hot) {
    const FeedbackState& s = state();
    if (s.cursor != kImageCursor) return false;
    std::memcpy(image, s.image, sizeof s.image);
    std::memcpy(mask, s.mask, sizeof s.mask);
    *hot = s.hot;
    return true;
}

void HideCursor() {
    state().hidden = true;
    changed();
}

void ShowCursor() {
    if (!state().hidden) return;
    state().hidden = false;
    changed();
}

int32_t CurrentCursor() {
    return state().cursor;
}

bool CursorHidden() {
    return state().hidden;
}

const char* CurrentCursorName() {
    if (state().hidden) return "none";
    for (const CursorName& n : kCursorNames)
        if (n.cursor == state().cursor) return n.name;
    // A cursor of the program's own, or one made from an image, is shown as the arrow until cursor
    // images are drawn.
    return "default";
}

// The headless alert sound: the bell of the terminal the program runs in, when it has one.
void ToolboxBackend::beep() {
    const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t written = write(fd, "\a", 1);
    (void)written;
    close(fd);
}

void ShowToolTip(const std::string& text, Rect global) {
    FeedbackState& s = state();
    s.tooltip = true;
    s.tooltext = text;
    s.tooltipbounds = global;
    toolbox().tooltipchanged();
}

void HideToolTip() {
    if (!state().tooltip) return;
    state().tooltip = false;
    toolbox().tooltipchanged();
}

bool ToolTipShown() {
    return state().tooltip;
}

std::string ToolTipText() {
    return state().tooltip ? state().tooltext : std::string();
}

Rect ToolTipBounds() {
    return state().tooltipbounds;
}
