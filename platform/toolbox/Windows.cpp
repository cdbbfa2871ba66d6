// The headless window registry (see Windows.h).
#include "platform/toolbox/Windows.h"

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
};

struct Slot {
    uint16_t generation = 0;
    std::unique_ptr<HeadlessWindow> window;
};

std::vector<Slot>& registry() {
    static std::vector<Slot> slots;
    return slots;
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
    return WindowRef((uint32_t(s.generation) << 16 | uint32_t(index)) + kIdBase);
}

void DisposeWindow(WindowRef ref) {
    if (!lookup(ref)) return;
    Slot& s = registry()[(ref - kIdBase) & 0xFFFF];
    s.window.reset();
    s.generation++;
}

bool IsValidWindowRef(WindowRef ref) {
    return lookup(ref) != nullptr;
}

void ShowWindow(WindowRef ref) {
    if (HeadlessWindow* w = lookup(ref)) w->shown = true;
}
void HideWindow(WindowRef ref) {
    if (HeadlessWindow* w = lookup(ref)) w->shown = false;
}
bool IsWindowShown(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w && w->shown;
}
void SetWindowBounds(WindowRef ref, const Rect* bounds) {
    if (HeadlessWindow* w = lookup(ref)) {
        w->bounds = *bounds;
        resize(w);
    }
}
Rect WindowBounds(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->bounds : Rect{};
}
void SetWindowTitle(WindowRef ref, const std::string& title) {
    if (HeadlessWindow* w = lookup(ref)) w->title = title;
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
