// The alert sound, the attention request and the cursor state (see Feedback.h).
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/LayerState.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

using FeedbackState = PlatToolboxState::FeedbackState;

// The one record that all the functions here read and write. The setters store into it first and
// then notify the backend, so what the getters answer is already up to date when the backend is
// called.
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

// Carries no details of the change, so the new cursor, frame or hidden flag has to be stored
// before this is called.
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

void BeginThemeDragSound(OSType kind) {
    state().dragsound = kind;
    state().dragsounds++;
}

void EndThemeDragSound() {
    state().dragsound = 0;
}

OSType ThemeDragSoundPlaying() {
    return state().dragsound;
}

uint32_t ThemeDragSoundCount() {
    return state().dragsounds;
}

// A negative length counts as 0, which ends the request. The backend is told only on or off; the
// length itself stays in the state.
void RequestAttention(int32_t ticks) {
    state().attention = ticks > 0 ? ticks : 0;
    toolbox().attention(ticks > 0);
}

int32_t AttentionTicks() {
    return state().attention;
}

void SetThemeCursor(int16_t cursor) {
    state().cursor = cursor;
    // Frame -1 marks a still cursor. It also makes a later SetAnimatedThemeCursor with the same
    // number take effect, since no step gives -1.
    state().frame = -1;
    changed();
}

void SetAnimatedThemeCursor(int16_t cursor, int32_t step) {
    FeedbackState& s = state();
    // The unsigned cast keeps the frame in 0 to 7 for negative steps too: step 11 gives 3, and
    // step -1 becomes 4294967295 and gives 7.
    const int32_t frame = int32_t(uint32_t(step) % kAnimatedCursorFrames);
    // A step that lands on the frame already shown does not bother the backend.
    if (s.cursor == cursor && s.frame == frame) return;
    s.cursor = cursor;
    s.frame = frame;
    changed();
}

int32_t CurrentCursorFrame() {
    return state().frame;
}

void SetOwnCursor(int16_t id) {
    state().cursor = kOwnCursorBase + id;
    state().frame = -1;
    changed();
}

void SetCursorImage(const uint8_t image[32], const uint8_t mask[32], Point hot) {
    FeedbackState& s = state();
    std::memcpy(s.image, image, sizeof s.image);
    std::memcpy(s.mask, mask, sizeof s.mask);
    s.hot = hot;
    s.cursor = kImageCursor;
    s.frame = -1;
    changed();
}

bool CursorImage(uint8_t image[32], uint8_t mask[32], Point* hot) {
    const FeedbackState& s = state();
    // When no image cursor is in force the caller's buffers and hot spot are left untouched.
    if (s.cursor != kImageCursor) return false;
    std::memcpy(image, s.image, sizeof s.image);
    std::memcpy(mask, s.mask, sizeof s.mask);
    *hot = s.hot;
    return true;
}

// A single flag, not a count: one ShowCursor undoes any number of calls. The cursor number stays,
// and may be changed while hidden.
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
    // Without a controlling terminal the open fails and the alert is silent, though SysBeep has
    // counted it. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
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

// Only the flag is cleared: ToolTipText then answers an empty string, while ToolTipBounds still
// gives the last rectangle.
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

// ---- animation effects ----

namespace {

// One puff of a frame: its centre as a share of the side (in 1/16ths from the middle) and radius.
struct Puff {
    // The shares hold for the last frame; the first frame has half of them, as DrawPoofFrame
    // scales by 4 to 8 over 128.
    int16_t dx, dy, radius;
};
constexpr Puff kPuffs[] = {{0, 0, 5}, {-4, -2, 4}, {4, -3, 4}, {-3, 4, 4}, {4, 3, 3}, {0, -5, 3}};

}  // namespace

void ShowAnimationEffect(int32_t effect, Point centre, Point size) {
    FeedbackState& s = state();
    s.effect = effect;
    s.effectcentre = centre;
    s.effectsize = size;
    s.effects++;
    // Effects of other numbers are recorded and counted above, but never reach the backend.
    if (effect != kAnimationEffectPoof) return;
    // Only the width decides the side; the height is kept in the state alone.
    const int16_t side = size.h > 0 ? size.h : kPoofDefaultSide;
    // The screen's own coordinates: v counted down from the main screen's top again.
    Rect screen;
    GetPortBounds(GetWindowManagerPort(), &screen);
    // Point takes v first. On a screen 1080 high, a centre 200 up from the bottom becomes v 880.
    toolbox().animationeffect(effect, Point{int16_t(screen.bottom - screen.top - centre.v), centre.h}, side);
}

uint32_t AnimationEffectCount(int32_t* effect, Point* centre, Point* size) {
    const FeedbackState& s = state();
    if (effect) *effect = s.effect;
    if (centre) *centre = s.effectcentre;
    if (size) *size = s.effectsize;
    return s.effects;
}

void DrawPoofFrame(int16_t frame, const Rect* r) {
    EraseRect(r);
    // Frames out of range show the nearest end: -3 draws frame 0 and 9 draws frame 4.
    frame = int16_t(frame < 0 ? 0 : frame >= kPoofFrames ? kPoofFrames - 1 : frame);
    const int32_t w = r->right - r->left, h = r->bottom - r->top;
    const int32_t cx = r->left + w / 2, cy = r->top + h / 2;
    // Each frame the puffs grow by a quarter and spread out; their grey goes from dark to pale.
    const int32_t grow = 4 + frame, spread = 4 + frame;
    // Runs from 0x6000 at frame 0 to 0xE000 at frame 4, so it stays within 16 bits.
    const uint16_t grey = uint16_t(0x6000 + frame * 0x2000);
    RGBColor saved;
    GetForeColor(&saved);
    const RGBColor colour{grey, grey, grey};
    RGBForeColor(&colour);
    for (const Puff& p : kPuffs) {
        // With a side of 64, the puff {-4, -2, 4} lies 8 pixels left of the middle with radius 8
        // in frame 0, and 16 left with radius 16 in frame 4, where it just touches the edge.
        const int32_t x = cx + p.dx * spread * w / 128, y = cy + p.dy * spread * h / 128;
        const int32_t rx = p.radius * grow * w / 128, ry = p.radius * grow * h / 128;
        Rect oval{int16_t(y - ry), int16_t(x - rx), int16_t(y + ry), int16_t(x + rx)};
        // Keeps the puff inside the rectangle, so nothing around it is painted over.
        SectRect(&oval, r, &oval);
        PaintOval(&oval);
    }
    RGBForeColor(&saved);
}

bool PoofFramePixels(int16_t frame, int16_t side, std::vector<uint32_t>* pixels) {
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    const Rect r{0, 0, side, side};
    GWorldPtr world = 0;
    // The side is tested first, so no world is asked for with an empty square. On failure the
    // current port and the caller's pixels are unchanged.
    if (side <= 0 || NewGWorld(&world, 32, &r, nilhandle, 0, 0) != noErr || !world) return false;
    SetGWorld(world, 0);
    DrawPoofFrame(frame, &r);
    PixMapHandle pm = GetGWorldPixMap(world);
    pixels->assign(size_t(side) * size_t(side), 0);
    // Copied row by row because a row of the pixmap may be longer than side × 4 bytes.
    for (int16_t y = 0; y < side; y++)
        std::memcpy(pixels->data() + size_t(y) * size_t(side), GetPixBaseAddr(pm) + y * PixRowBytes(pm),
                    size_t(side) * 4);
    // Clears the top byte, which leaves 0x00RRGGBB.
    for (uint32_t& p : *pixels) p &= 0xFFFFFF;
    // The caller's port is made current again before the world goes, so the current port is never
    // a disposed one.
    SetGWorld(saved, device);
    DisposeGWorld(world);
    return true;
}
