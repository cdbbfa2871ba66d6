// The card window's run routine and its drawing (see mainRT_edit.h).
#include "runtime/appshell/mainRT_edit.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int32_t gDrawCount = 0;
Rect gLastDrawn{};

constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;

// Sends a message text to the current card of the window, mode 0.
int16_t send(const char* text, WindowRef window) {
    Str255 m;
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    m[0] = uint8_t(n);
    std::memcpy(m + 1, text, n);
    return cardsend(m, 0, window);
}

// Loads the window's record into currwind; false when it has none.
bool makecurrent(WindowRef window) {
    WindRecord r;
    if (!window || !getwind(window, &r)) return false;
    mainglobals.currwind = r;
    return true;
}

// The click step: "mouseDown", then the mouse is tracked until it goes up: "mouseUp" when it goes up
// inside the window, else "mouseRelease".
int16_t clickstep(WindowRef window) {
    if (int16_t err = send("mouseDown", window)) return err;
    EventRecord e{};
    bool inside = true;
    while (Button()) {
        if (!WaitNextEvent(uint16_t(1u << mouseUp), &e, 1)) {
            if (!HeadlessEventCount() && toolbox().headless()) break;
            continue;
        }
        const Rect b = WindowBounds(window);
        inside = e.where.v >= b.top && e.where.v < b.bottom && e.where.h >= b.left && e.where.h < b.right;
    }
    if (!IsValidWindowRef(window)) return 0;
    return send(inside ? "mouseUp" : "mouseRelease", window);
}

int16_t keystep(WindowRef window, int32_t value) {
    const uint8_t c = uint8_t(value & 0xFF);
    char text[32];
    if (c == '"' || c < 32)
        std::snprintf(text, sizeof text, "keyDown numToChar(%d)", c);
    else
        std::snprintf(text, sizeof text, "keyDown \"%c\"", char(c));
    return send(text, window);
}

int16_t idlestep(WindowRef window) {
    const int32_t now = int32_t(TickCount());
    if (now < mainglobals.nextidle) return 0;
    mainglobals.nextidle = now + mainglobals.idleTicks;
    return send("idle", window);
}

}  // namespace

int16_t runedit(int16_t step, int32_t value, WindowRef window) {
    if (!makecurrent(window)) return 0;
    switch (step) {
    case kStepRedraw:
        drawedit(&mainglobals.currwind, nullptr);
        return 0;
    case kStepClick:
        mainglobals.clickloc = Point{int16_t(value >> 16), int16_t(value & 0xFFFF)};
        return clickstep(window);
    case kStepIdle:
        return idlestep(window);
    case kStepKey:
        return keystep(window, value);
    default:
        return 0;
    }
}

void drawedit(const WindRecord* record, const Rect* area) {
    if (!record || !IsValidWindowRef(record->window)) return;
    const Rect b = WindowBounds(record->window);
    const int16_t width = int16_t(b.right - b.left), height = int16_t(b.bottom - b.top);
    Rect r = area ? *area : Rect{0, 0, height, width};
    r.top = std::max<int16_t>(r.top, 0), r.left = std::max<int16_t>(r.left, 0);
    r.bottom = std::min(r.bottom, height), r.right = std::min(r.right, width);
    gDrawCount++;
    gLastDrawn = r;
    std::vector<uint32_t>* s = WindowSurface(record->window);
    if (!s || r.bottom <= r.top || r.right <= r.left) return;
    // The card's own drawing comes with the rendering of spots; the card erases to white first.
    for (int32_t v = r.top; v < r.bottom; v++)
        std::fill_n(s->begin() + ptrdiff_t(v) * width + r.left, r.right - r.left, kWhitePixel);
    FlushWindowRect(record->window, &r);
}

int32_t drawcount() {
    return gDrawCount;
}
Rect lastdrawnarea() {
    return gLastDrawn;
}
