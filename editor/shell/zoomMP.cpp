// Window zoom, placement and cycling (see zoomMP.h).
#include "editor/shell/zoomMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstring>

namespace pellamy {

namespace {

// The fitted widths and least rows of the kinds that list names: project browser, card browser, menu
// editor.
struct FitKind {
    int16_t kind, extrawidth, leastwidth, leastrows;
};
constexpr FitKind kFitKinds[] = {
    {kProjectBrowser, 181, 240, 7},
    {kCardBrowser, 186, 0, 3},
    {kMenuEditor, 137, 0, 3},
};
// The layout editor's frame around the card.
constexpr int16_t kLayoutExtraWidth = 62, kLayoutExtraHeight = 41;
// The width of "Untitled" in the application font at 9 points, which stands for an empty list.
constexpr int16_t kFitFontSize = 9;
// The top strip of a screen the title bar must stay out of: the main screen's menu bar and 4 pixels.
constexpr int16_t kTopStrip = 4;
// The title band of a rectangle: from 20 to 10 pixels above its top.
constexpr int16_t kTitleBandTop = 20, kTitleBandBottom = 10;
constexpr int16_t kMostCoordinate = 32767;

int32_t area(const Rect& a, const Rect& b) {
    const int32_t h = std::max(0, std::min<int32_t>(a.right, b.right) - std::max<int32_t>(a.left, b.left));
    const int32_t v = std::max(0, std::min<int32_t>(a.bottom, b.bottom) - std::max<int32_t>(a.top, b.top));
    return h * v;
}

bool contains(const Rect& outer, const Rect& inner) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}

Rect devicerect(GDHandle d) {
    Rect r{};
    GetDeviceRect(d, &r);
    return r;
}

Rect structureof(WindowRef w) {
    Rect r = WindowBounds(w);
    r.top = int16_t(r.top - titleheight(w));
    return r;
}

int16_t untitledwidth() {
    TextFont(1);
    TextSize(kFitFontSize);
    return StringWidth(reinterpret_cast<ConstStr255Param>("\x08Untitled"));
}

}  // namespace

int16_t titleheight(WindowRef window) {
    return (GetWindowAttributes(window) & kWindowNoTitleBarAttribute) ? int16_t(0) : kTitleBarHeight;
}

Rect availablebounds(GDHandle device) {
    Rect r = devicerect(device);
    if (device == GetMainDevice() && IsMenuBarVisible()) r.top = int16_t(r.top + kMenuBarHeight);
    return r;
}

bool fittedsize(int16_t kind, int32_t rows, int16_t widest, Point card, int16_t* width, int16_t* height) {
    if (kind == kLayoutEditor) {
        *width = int16_t(card.h + kLayoutExtraWidth);
        *height = int16_t(card.v + kLayoutExtraHeight);
        return true;
    }
    for (const FitKind& f : kFitKinds) {
        if (f.kind != kind) continue;
        const int16_t w = widest ? widest : untitledwidth();
        *width = int16_t(std::max<int32_t>(w + f.extrawidth, f.leastwidth));
        *height = int16_t(std::min<int32_t>(
            kFitRowHeight * std::max<int32_t>(rows, f.leastrows) + kFitExtraHeight, kMostCoordinate));
        return true;
    }
    return false;
}

GDHandle GetRectGreatestAreaDevice(const Rect* r) {
    GDHandle best = 0;
    int32_t most = -1;
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        const Rect s = devicerect(d);
        const int32_t a = area(s, *r);
        if (a >= most) most = a, best = d;
        if (contains(s, *r)) break;
    }
    return best;
}

void limitrect(Rect* r) {
    const GDHandle d = GetRectGreatestAreaDevice(r);
    if (!d) return;
    const Rect s = devicerect(d);
    r->bottom = int16_t(r->top + std::min<int32_t>(r->bottom - r->top, s.bottom - s.top));
    r->right = int16_t(r->left + std::min<int32_t>(r->right - r->left, s.right - s.left));
}

void rectowind(const Rect* saved, WindowRef window) {
    const GDHandle d = GetRectGreatestAreaDevice(saved);
    if (!d) return;
    Rect r = *saved;
    limitrect(&r);
    // The title bar must be reachable: its band must meet a screen below that screen's top strip.
    const Rect band{int16_t(r.top - kTitleBandTop), r.left, int16_t(r.top - kTitleBandBottom), r.right};
    bool reachable = false;
    for (GDHandle s = GetDeviceList(); s && !reachable; s = GetNextDevice(s)) {
        Rect usable = devicerect(s);
        usable.top = int16_t(usable.top + (s == GetMainDevice() ? kMenuBarHeight + kTopStrip : kTopStrip));
        reachable = area(usable, band) > 0;
    }
    if (!reachable) return;
    const Rect now = WindowBounds(window);
    if (now.top != r.top || now.left != r.left) MoveWindow(window, r.left, r.top, false);
    if (now.right - now.left != r.right - r.left || now.bottom - now.top != r.bottom - r.top)
        SizeWindow(window, int16_t(r.right - r.left), int16_t(r.bottom - r.top), true);
}

void CalculateZoomInRect(WindowRef window, Rect* r) {
    *r = GetWindowUserState(window);
}

void ConstrainZoomRect(Rect* r) {
    const Rect& limits = mainglobals.shell.growlimits;
    r->bottom = int16_t(r->top + std::min<int32_t>(r->bottom - r->top, limits.bottom));
    r->right = int16_t(r->left + std::min<int32_t>(r->right - r->left, limits.right));
}

bool doZoomWindow(WindowRef window, bool fit, bool toggle) {
    if (!window || !IsValidWindowRef(window)) {
        PYBeep(0);
        return false;
    }
    const Rect structure = structureof(window);
    GDHandle d = GetRectGreatestAreaDevice(&structure);
    if (!d) d = GetMainDevice();
    Rect full = availablebounds(d);
    full.top = int16_t(full.top + titleheight(window) + 1);
    full.left = int16_t(full.left + 1);
    full.bottom = int16_t(full.bottom - 1);
    full.right = int16_t(full.right - 1);
    Rect standard = full;
    if (fit) {
        // What a kind's window lists (its windows, cards or items, the card's size) is read by the
        // window's module; until the modules measure it, a window zooms to the whole screen as one whose
        // private data can't be read (fittedsize gives the sizes).
        Rect current = WindowBounds(window);
        Rect kept{};
        if (GetWindowProperty(window, kZoomCreator, kUnzoomedTag, sizeof kept, &kept) != noErr)
            SetWindowProperty(window, kZoomCreator, kUnzoomedTag, sizeof current, &current);
    }
    disableupdates();
    const Rect now = WindowBounds(window);
    bool already = false;
    if (std::memcmp(&now, &standard, sizeof now) == 0) {
        already = true;
        if (toggle || !fit) ZoomWindow(window, inZoomIn, false);
    } else {
        SetWindowStandardState(window, &standard);
        SetWindowUserState(window, &now);
        ZoomWindow(window, inZoomOut, false);
    }
    runmain(kMsgResized, 0, window);
    runmain(kMsgUpdate, 0, window);
    enableupdates();
    return already;
}

int windcomp(const RotationEntry* a, const RotationEntry* b) {
    return a->kind - b->kind;
}

std::vector<RotationEntry> rotationlist() {
    std::vector<RotationEntry> list;
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++)
        if (!IsWindowCollapsed(e.window)) list.push_back({e.kind, e.window});
    std::stable_sort(list.begin(), list.end(),
                     [](const RotationEntry& a, const RotationEntry& b) { return windcomp(&a, &b) < 0; });
    return list;
}

void rotatewindows(bool forward) {
    const WindowRef front = FrontWindow();
    const std::vector<RotationEntry> list = rotationlist();
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const RotationEntry& r) { return r.window == front; });
    if (at == list.end()) return;
    const size_t i = size_t(at - list.begin()), n = list.size();
    const WindowRef chosen = list[forward ? (i + 1) % n : (i + n - 1) % n].window;
    if (chosen != front) selectwind(chosen);
}

int16_t nextWindow(uint32_t command) {
    if (command == kRotateForward || command == kRotateBackward) {
        rotatewindows(command == kRotateForward);
        return 0;
    }
    return kEventNotHandled;
}

void getinterior(Rect* r) {
    GrafPtr port = 0;
    GetPort(&port);
    GetPortBounds(port, r);
    r->left = int16_t(r->left + kPaletteWidth - 1);
    r->bottom = int16_t(r->bottom - kScrollBarWidth);
    r->right = int16_t(r->right - kScrollBarWidth);
}

void getpaletterect(Rect* r) {
    GrafPtr port = 0;
    GetPort(&port);
    GetPortBounds(port, r);
    r->bottom = int16_t(r->bottom - kScrollBarWidth);
    r->right = int16_t(r->left + kPaletteWidth);
}

void invalbars() {
    GrafPtr port = 0;
    GetPort(&port);
    Rect b{};
    GetPortBounds(port, &b);
    const WindowRef w = GetWindowFromPort(port);
    const Rect right{b.top, int16_t(b.right - kScrollBarWidth), b.bottom, b.right};
    const Rect bottom{int16_t(b.bottom - kScrollBarWidth), 0, b.bottom, b.right};
    InvalWindowRect(w, &right);
    InvalWindowRect(w, &bottom);
}

}  // namespace pellamy
