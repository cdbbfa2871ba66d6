// The headless window registry (see Windows.h).
#include "platform/toolbox/Windows.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <algorithm>

#include <memory>

namespace {

constexpr uint32_t kIdBase = 0x8000;  // every live id is at least this
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct HeadlessWindow {
    Rect bounds{};
    int16_t kind = 0;
    bool shown = false;
    std::string title;
    std::vector<uint32_t> surface;
    int16_t windowclass = kDocumentWindowClass, procid = 1024, brush = 0;
    uint32_t attributes = 0, refcon = 0;
    float alpha = 1.0f;
    bool appmodal = false;
    Rect update{};  // bounding box of the update area, local; empty when none
};

struct Slot {
    uint16_t generation = 0;
    std::unique_ptr<HeadlessWindow> window;
};

std::vector<Slot>& registry() {
    static std::vector<Slot> slots;
    return slots;
}

// The windows front to back (shown or not).
std::vector<WindowRef>& zorder() {
    static std::vector<WindowRef> order;
    return order;
}

void unionrect(Rect* into, const Rect& r) {
    if (r.bottom <= r.top || r.right <= r.left) return;
    if (into->bottom <= into->top || into->right <= into->left) {
        *into = r;
        return;
    }
    into->top = std::min(into->top, r.top);
    into->left = std::min(into->left, r.left);
    into->bottom = std::max(into->bottom, r.bottom);
    into->right = std::max(into->right, r.right);
}

// Ids: (generation << 16 | index) + kIdBase, so index and generation are recovered exactly.
HeadlessWindow* lookup(WindowRef ref) {
    if (ref < kIdBase) return nullptr;
    const uint32_t raw = ref - kIdBase;
    const size_t index = raw & 0xFFFF;
    const uint16_t generation = uint16_t(raw >> 16);
    std::vector<Slot>& slots = registry();
    if (index >= slots.size() || slots[index].generation != generation) return nullptr;
    return slots[index].window.get();
}

void resize(HeadlessWindow* w) {
    const int32_t width = w->bounds.right > w->bounds.left ? w->bounds.right - w->bounds.left : 0;
    const int32_t height = w->bounds.bottom > w->bounds.top ? w->bounds.bottom - w->bounds.top : 0;
    w->surface.assign(size_t(width) * size_t(height), kWhite);
}

}  // namespace

WindowRef NewHeadlessWindow(const Rect* bounds, int16_t kind, const std::string& title) {
    std::vector<Slot>& slots = registry();
    size_t index = 0;
    while (index < slots.size() && slots[index].window) index++;
    if (index > 0x7FFF) return 0;
    if (index == slots.size()) slots.emplace_back();
    Slot& s = slots[index];
    if (s.generation == 0x7FFF) return 0;  // keeps ids away from all bits set
    s.window = std::make_unique<HeadlessWindow>();
    s.window->bounds = *bounds;
    s.window->kind = kind;
    s.window->title = title;
    resize(s.window.get());
    const WindowRef ref = WindowRef((uint32_t(s.generation) << 16 | uint32_t(index)) + kIdBase);
    zorder().insert(zorder().begin(), ref);
    toolbox().windowcreated(ref);
    return ref;
}

void DisposeWindow(WindowRef ref) {
    if (!lookup(ref)) return;
    toolbox().windowdisposed(ref);
    std::vector<WindowRef>& z = zorder();
    z.erase(std::remove(z.begin(), z.end(), ref), z.end());
    Slot& s = registry()[(ref - kIdBase) & 0xFFFF];
    s.window.reset();
    s.generation++;
}

bool IsValidWindowRef(WindowRef ref) {
    return lookup(ref) != nullptr;
}

void ShowWindow(WindowRef ref) {
    HeadlessWindow* w = lookup(ref);
    if (!w || w->shown) return;
    w->shown = true;
    w->update =
        Rect{0, 0, int16_t(w->bounds.bottom - w->bounds.top), int16_t(w->bounds.right - w->bounds.left)};
    toolbox().windowshown(ref, true);
}
void HideWindow(WindowRef ref) {
    HeadlessWindow* w = lookup(ref);
    if (!w || !w->shown) return;
    w->shown = false;
    w->update = Rect{};
    toolbox().windowshown(ref, false);
}
bool IsWindowShown(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w && w->shown;
}
void SetWindowBounds(WindowRef ref, const Rect* bounds) {
    if (HeadlessWindow* w = lookup(ref)) {
        const bool sized = w->bounds.bottom - w->bounds.top != bounds->bottom - bounds->top ||
                           w->bounds.right - w->bounds.left != bounds->right - bounds->left;
        w->bounds = *bounds;
        if (sized) {
            resize(w);
            if (w->shown)
                w->update =
                    Rect{0, 0, int16_t(bounds->bottom - bounds->top), int16_t(bounds->right - bounds->left)};
        }
        toolbox().windowmoved(ref);
    }
}
Rect WindowBounds(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->bounds : Rect{};
}
void SetWindowTitle(WindowRef ref, const std::string& title) {
    if (HeadlessWindow* w = lookup(ref)) {
        w->title = title;
        toolbox().windowtitled(ref);
    }
}
std::string WindowTitle(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->title : std::string();
}
int16_t WindowKind(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->kind : int16_t(0);
}
std::vector<uint32_t>* WindowSurface(WindowRef ref) {
    HeadlessWindow* w = lookup(ref);
    return w ? &w->surface : nullptr;
}
std::vector<WindowRef> ListWindows() {
    std::vector<WindowRef> out;
    const std::vector<Slot>& slots = registry();
    for (size_t i = 0; i < slots.size(); i++)
        if (slots[i].window)
            out.push_back(WindowRef((uint32_t(slots[i].generation) << 16 | uint32_t(i)) + kIdBase));
    return out;
}

WindowRef CreateNewWindow(int16_t windowclass, uint32_t attributes, int16_t procid, const Rect* bounds) {
    const WindowRef ref = NewHeadlessWindow(bounds, 0, std::string());
    if (HeadlessWindow* w = lookup(ref)) {
        w->windowclass = windowclass;
        w->attributes = attributes;
        w->procid = procid;
    }
    return ref;
}
uint32_t GetWindowAttributes(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->attributes : 0;
}
void ChangeWindowAttributes(WindowRef ref, uint32_t set, uint32_t clear) {
    if (HeadlessWindow* w = lookup(ref)) w->attributes = (w->attributes | set) & ~clear;
}
int16_t GetWindowClass(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->windowclass : int16_t(0);
}
void SetWindowClass(WindowRef ref, int16_t windowclass) {
    if (HeadlessWindow* w = lookup(ref)) w->windowclass = windowclass;
}
int16_t GetWindowProcID(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->procid : int16_t(0);
}
void SetWindowKind(WindowRef ref, int16_t kind) {
    if (HeadlessWindow* w = lookup(ref)) w->kind = kind;
}
void SetWindowAlpha(WindowRef ref, float alpha) {
    if (HeadlessWindow* w = lookup(ref)) w->alpha = alpha;
}
float GetWindowAlpha(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->alpha : 0.0f;
}
void SetThemeWindowBackground(WindowRef ref, int16_t brush) {
    if (HeadlessWindow* w = lookup(ref)) w->brush = brush;
}
int16_t GetThemeWindowBackground(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->brush : int16_t(0);
}
void SetWindowModality(WindowRef ref, bool appmodal) {
    if (HeadlessWindow* w = lookup(ref)) w->appmodal = appmodal;
}
bool GetWindowModality(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w && w->appmodal;
}
void SetWRefCon(WindowRef ref, uint32_t value) {
    if (HeadlessWindow* w = lookup(ref)) w->refcon = value;
}
uint32_t GetWRefCon(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->refcon : 0;
}

WindowRef FrontWindow() {
    for (WindowRef ref : zorder())
        if (IsWindowShown(ref)) return ref;
    return 0;
}
void BringToFront(WindowRef ref) {
    std::vector<WindowRef>& z = zorder();
    auto at = std::find(z.begin(), z.end(), ref);
    if (at == z.end()) return;
    z.erase(at);
    z.insert(z.begin(), ref);
    toolbox().windowordered(ref);
}
void SendBehind(WindowRef ref, WindowRef behind) {
    std::vector<WindowRef>& z = zorder();
    auto at = std::find(z.begin(), z.end(), ref);
    if (at == z.end() || ref == behind) return;
    z.erase(at);
    auto other = std::find(z.begin(), z.end(), behind);
    z.insert(other == z.end() ? z.end() : other + 1, ref);
    toolbox().windowordered(ref);
}
std::vector<WindowRef> WindowsFrontToBack() {
    std::vector<WindowRef> out;
    for (WindowRef ref : zorder())
        if (IsWindowShown(ref)) out.push_back(ref);
    return out;
}

int16_t FindWindow(Point where, WindowRef* window) {
    *window = 0;
    for (WindowRef ref : zorder()) {
        const HeadlessWindow* w = lookup(ref);
        if (!w || !w->shown) continue;
        const Rect& b = w->bounds;
        if (where.h < b.left || where.h >= b.right) continue;
        const bool titled = !(w->attributes & kWindowNoTitleBarAttribute);
        if (titled && where.v >= b.top - kTitleBarHeight && where.v < b.top) {
            *window = ref;
            if ((w->attributes & kWindowCloseBoxAttribute) && where.h < b.left + kCloseBoxWidth)
                return inGoAway;
            return inDrag;
        }
        if (where.v >= b.top && where.v < b.bottom) {
            *window = ref;
            if ((w->attributes & kWindowResizableAttribute) && where.v >= b.bottom - 15 &&
                where.h >= b.right - 15)
                return inGrow;
            return inContent;
        }
    }
    return inDesk;
}

void InvalWindowRect(WindowRef ref, const Rect* local) {
    HeadlessWindow* w = lookup(ref);
    if (!w || !w->shown) return;
    const Rect whole{0, 0, int16_t(w->bounds.bottom - w->bounds.top),
                     int16_t(w->bounds.right - w->bounds.left)};
    Rect r{std::max(local->top, whole.top), std::max(local->left, whole.left),
           std::min(local->bottom, whole.bottom), std::min(local->right, whole.right)};
    unionrect(&w->update, r);
}
void ValidWindow(WindowRef ref) {
    if (HeadlessWindow* w = lookup(ref)) w->update = Rect{};
}
bool GetWindowUpdateRect(WindowRef ref, Rect* local) {
    const HeadlessWindow* w = lookup(ref);
    *local = w ? w->update : Rect{};
    return local->bottom > local->top && local->right > local->left;
}
WindowRef NextUpdateWindow() {
    for (WindowRef ref : zorder()) {
        Rect r;
        if (IsWindowShown(ref) && GetWindowUpdateRect(ref, &r)) return ref;
    }
    return 0;
}
void FlushWindowRect(WindowRef ref, const Rect* local) {
    if (lookup(ref)) toolbox().surfacechanged(ref, local);
}
