// The headless window registry (see Windows.h).
#include "platform/toolbox/Windows.h"
#include "platform/toolbox/LayerState.h"

#include "platform/toolbox/ToolboxBackend.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/time/Timing.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace {

constexpr uint32_t kIdBase = 0x8000;  // every live id is at least this
constexpr uint32_t kWhite = 0xFFFFFFFFu;

using HeadlessWindow = PlatToolboxState::HeadlessWindow;
using BoundsChange = PlatToolboxState::BoundsChange;

// Filled by NoteWindowBoundsChanged and emptied from the front by TakeWindowBoundsChange, so
// changes are handed out in the order they came.
std::deque<BoundsChange>& boundschanges() {
    return plattoolbox.boundschanges.get();
}

bool& menubarshown() {
    return plattoolbox.menubarshown;
}

using Slot = PlatToolboxState::WindowSlot;

// A slot stays in the vector when its window is disposed: it is emptied and its generation goes
// up, which makes old refs to it fail in lookup. NewHeadlessWindow then reuses it.
std::vector<Slot>& registry() {
    return plattoolbox.windows;
}

// The windows front to back (shown or not).
std::vector<WindowRef>& zorder() {
    // Holds one entry for each live window, the front one first: creation inserts, DisposeWindow
    // erases, and reordering erases before it inserts.
    return plattoolbox.zorder;
}

// Grows *into to the box around both. An empty r adds nothing, and an empty *into is replaced:
// joining {0, 0, 0, 0} with {10, 10, 20, 20} by minimum and maximum alone would wrongly give {0,
// 0, 20, 20}.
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
    // For example, 0x18002 less kIdBase is 0x10002: index 2, generation 1. An older generation or
    // an emptied slot gives null. The windows are allocated one by one, so a pointer from here
    // survives growth of the registry but not the disposal of its window.
    if (ref < kIdBase) return nullptr;
    const uint32_t raw = ref - kIdBase;
    const size_t index = raw & 0xFFFF;
    const uint16_t generation = uint16_t(raw >> 16);
    std::vector<Slot>& slots = registry();
    if (index >= slots.size() || slots[index].generation != generation) return nullptr;
    return slots[index].window.get();
}

// Refills the surface with white, so the old pixels are gone and its storage may have moved. Empty
// or inverted bounds give an empty surface and not a negative size.
void resize(HeadlessWindow* w) {
    const int32_t width = w->bounds.right > w->bounds.left ? w->bounds.right - w->bounds.left : 0;
    const int32_t height = w->bounds.bottom > w->bounds.top ? w->bounds.bottom - w->bounds.top : 0;
    w->surface.assign(size_t(width) * size_t(height), kWhite);
}

// The new bounds; a new size clears the surface and, for a shown window, asks for it all to be drawn.
void setbounds(HeadlessWindow* w, const Rect* bounds) {
    // Only the size is compared. A move from {0, 0, 50, 50} to {10, 10, 60, 60} keeps the pixels
    // and the update area.
    const bool sized = w->bounds.bottom - w->bounds.top != bounds->bottom - bounds->top ||
                       w->bounds.right - w->bounds.left != bounds->right - bounds->left;
    w->bounds = *bounds;
    if (!sized) return;
    resize(w);
    if (w->shown)
        w->update = Rect{0, 0, int16_t(bounds->bottom - bounds->top), int16_t(bounds->right - bounds->left)};
}

bool samerect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The main screen less the menu bar and a title bar: a new window's standard state.
Rect standardfor() {
    // Stands in when there is no main device.
    Rect screen{0, 0, 768, 1024};
    if (GDHandle main = GetMainDevice()) GetDeviceRect(main, &screen);
    // Window bounds are those of the content, with the title bar above them, so the top leaves
    // room for both bars.
    return Rect{int16_t(screen.top + kMenuBarHeight + kTitleBarHeight), screen.left, screen.bottom,
                screen.right};
}

// Waits for the mouse-up that ends a tracking in the frame: true with it; false when the button is
// already up or (headless) no scripted mouse-up waits.
bool waitmouseup(EventRecord* up) {
    // Waits a tick at a time, so the button's state is looked at again between waits. Without the
    // headless test a script that presses and does not release would loop here for ever.
    while (Button()) {
        if (WaitNextEvent(uint16_t(1u << mouseUp), up, 1)) return true;
        if (toolbox().headless() && HeadlessEventCount() == 0) return false;
    }
    return false;
}

// Tells the desktop the window's shape (below, beside the shape's rows).
void tellshape(WindowRef ref, const HeadlessWindow* w);

}  // namespace

WindowRef NewHeadlessWindow(const Rect* bounds, int16_t kind, const std::string& title) {
    std::vector<Slot>& slots = registry();
    // The lowest empty slot is taken, and the registry grows only when there is none.
    size_t index = 0;
    while (index < slots.size() && slots[index].window) index++;
    // An index of at most 0x7FFF plus kIdBase is at most 0xFFFF, so the sum does not carry into
    // the generation's bits.
    if (index > 0x7FFF) return 0;
    if (index == slots.size()) slots.emplace_back();
    Slot& s = slots[index];
    if (s.generation == 0x7FFF) return 0;  // keeps ids away from all bits set
    s.window = std::make_unique<HeadlessWindow>();
    s.window->bounds = *bounds;
    s.window->kind = kind;
    s.window->title = title;
    s.window->userstate = *bounds;
    s.window->standardstate = standardfor();
    resize(s.window.get());
    const WindowRef ref = WindowRef((uint32_t(s.generation) << 16 | uint32_t(index)) + kIdBase);
    // A new window goes in front of the others, and is in both tables before the backend hears of
    // it, so that the backend can look the ref up.
    zorder().insert(zorder().begin(), ref);
    toolbox().windowcreated(ref);
    return ref;
}

void DisposeWindow(WindowRef ref) {
    if (!lookup(ref)) return;
    // The backend is told first, while the ref still finds its window, bounds and surface.
    toolbox().windowdisposed(ref);
    DisposeWindowPort(ref);  // nothing may draw through the port once the surface is gone
    std::vector<WindowRef>& z = zorder();
    z.erase(std::remove(z.begin(), z.end(), ref), z.end());
    // The index is used directly because the lookup above has already checked it.
    Slot& s = registry()[(ref - kIdBase) & 0xFFFF];
    // The shape is a region handle that the window owns, so it has to be disposed of before the
    // record holding it goes.
    if (s.window->shape) DisposeRgn(s.window->shape);
    s.window.reset();
    // Makes remaining copies of the ref stale. If slot 0 held 0x8000, its next window gets
    // 0x18000, and a caller still holding 0x8000 finds nothing.
    s.generation++;
}

bool IsValidWindowRef(WindowRef ref) {
    return lookup(ref) != nullptr;
}

void ShowWindow(WindowRef ref) {
    HeadlessWindow* w = lookup(ref);
    // Showing a shown window does nothing; in particular it does not ask for the content to be
    // drawn again.
    if (!w || w->shown) return;
    w->shown = true;
    w->update =
        Rect{0, 0, int16_t(w->bounds.bottom - w->bounds.top), int16_t(w->bounds.right - w->bounds.left)};
    toolbox().windowshown(ref, true);
    // A desktop window made by this first showing takes the shape given before it existed.
    if (w->shape) tellshape(ref, w);
}
void HideWindow(WindowRef ref) {
    HeadlessWindow* w = lookup(ref);
    if (!w || !w->shown) return;
    // The window keeps its surface and its place in the layering, so ShowWindow brings it back
    // where it was.
    w->shown = false;
    w->update = Rect{};
    toolbox().windowshown(ref, false);
}
bool IsWindowShown(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w && w->shown;
}
// For the program's own changes: the bounds are stored first, then the backend is told.
// NoteWindowBoundsChanged is the other direction.
void SetWindowBounds(WindowRef ref, const Rect* bounds) {
    if (HeadlessWindow* w = lookup(ref)) {
        setbounds(w, bounds);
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
void SetWindowModified(WindowRef ref, bool modified) {
    // The backend gets the modified mark through the same call as the title, and only when the
    // mark really changes.
    if (HeadlessWindow* w = lookup(ref); w && w->modified != modified) {
        w->modified = modified;
        toolbox().windowtitled(ref);
    }
}
bool IsWindowModified(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w && w->modified;
}
void SetWindowProxyPath(WindowRef ref, const std::string& path) {
    if (HeadlessWindow* w = lookup(ref)) w->proxypath = path;
}
std::string GetWindowProxyPath(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->proxypath : std::string();
}
int16_t WindowKind(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->kind : int16_t(0);
}
// The vector belongs to the window. A change of size refills it and may move its storage, so its
// data pointer must be fetched again after one.
std::vector<uint32_t>* WindowSurface(WindowRef ref) {
    HeadlessWindow* w = lookup(ref);
    return w ? &w->surface : nullptr;
}
std::vector<WindowRef> ListWindows() {
    std::vector<WindowRef> out;
    const std::vector<Slot>& slots = registry();
    // Goes in slot order, not in layering order, and builds each ref again from its index and
    // generation.
    for (size_t i = 0; i < slots.size(); i++)
        if (slots[i].window)
            out.push_back(WindowRef((uint32_t(slots[i].generation) << 16 | uint32_t(i)) + kIdBase));
    return out;
}

// The backend hears of the window inside NewHeadlessWindow, before the class, attributes and
// procid are stored. When none could be made the ref is 0, which lookup rejects, and 0 is
// returned.
WindowRef CreateNewWindow(int16_t windowclass, uint32_t attributes, int16_t procid, const Rect* bounds) {
    const WindowRef ref = NewHeadlessWindow(bounds, 0, std::string());
    if (HeadlessWindow* w = lookup(ref)) {
        w->windowclass = windowclass;
        w->attributes = attributes;
        w->procid = procid;
    }
    return ref;
}
// Here and in the accessors down to GetWRefCon, a ref that is no window's reads as zero or false,
// and setting a value on it does nothing.
uint32_t GetWindowAttributes(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->attributes : 0;
}
void ChangeWindowAttributes(WindowRef ref, uint32_t set, uint32_t clear) {
    // A bit given in both set and clear ends up cleared.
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

// A window that ignores clicks is passed over even when it lies on top, so it does not count as
// the front window; 0 means that no window qualifies.
WindowRef FrontWindow() {
    for (WindowRef ref : zorder())
        if (IsWindowShown(ref) && !(GetWindowAttributes(ref) & kWindowIgnoreClicksAttribute)) return ref;
    return 0;
}
void BringToFront(WindowRef ref) {
    std::vector<WindowRef>& z = zorder();
    auto at = std::find(z.begin(), z.end(), ref);
    // A ref without a window leaves the noted focus and the time of ordering as they were.
    if (at == z.end()) return;
    z.erase(at);
    z.insert(z.begin(), ref);
    // The program's own choice of the front window goes before a focus the desktop gave earlier and
    // has not caught up with yet.
    plattoolbox.focused = 0;
    // TakeWindowFocused counts its waiting time from this tick.
    plattoolbox.orderedat = TickCount();
    plattoolbox.caughtup = toolbox().hasfocus(ref);  // a window the desktop focused already
    toolbox().windowordered(ref);
}
// Puts ref directly behind the other window: with the order a, b, c, sending a behind b gives b,
// a, c. A `behind` that is not in the list sends ref to the very back.
void SendBehind(WindowRef ref, WindowRef behind) {
    std::vector<WindowRef>& z = zorder();
    auto at = std::find(z.begin(), z.end(), ref);
    // Equal refs must stop here. Once ref is erased it could not be found as `behind`, and it
    // would drop to the back.
    if (at == z.end() || ref == behind) return;
    z.erase(at);
    // Searched only after the erase, which shifts the entries and invalidates iterators.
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

std::vector<WindowRef> WindowLayering() {
    return zorder();
}

void ShowMenuBar(bool shown) {
    menubarshown() = shown;
}
bool IsMenuBarVisible() {
    return menubarshown();
}

int16_t FindWindow(Point where, WindowRef* window) {
    *window = 0;
    // The menu bar is tested before the windows, so it wins over a window lying under it.
    if (menubarshown()) {
        Rect screen{0, 0, 768, 1024};
        if (GDHandle main = GetMainDevice()) GetDeviceRect(main, &screen);
        if (where.v >= screen.top && where.v < screen.top + kMenuBarHeight && where.h >= screen.left &&
            where.h < screen.right)
            return inMenuBar;
    }
    // Goes front to back and the first window that claims the point answers, so overlapped windows
    // behind it are not asked.
    for (WindowRef ref : zorder()) {
        const HeadlessWindow* w = lookup(ref);
        if (!w || !w->shown || (w->attributes & kWindowIgnoreClicksAttribute)) continue;
        const Rect& b = w->bounds;
        // The title bar has the width of the content, so one horizontal test serves both. The
        // right edge is outside.
        if (where.h < b.left || where.h >= b.right) continue;
        if (w->defproc) {
            // The definition knows its shape: a point outside it falls through to what lies behind.
            if (where.v < b.top || where.v >= b.bottom) continue;
            // The vertical part is in the upper 16 bits and the horizontal in the lower: v 100, h
            // 20 packs to 0x00640014. The narrowing casts keep a negative h from spreading its
            // sign bits over v.
            const intptr_t packed = intptr_t(uint32_t(uint16_t(where.v)) << 16 | uint16_t(where.h));
            const int32_t hit = w->defproc(0, ref, kWindowMsgHitTest, packed);
            if (hit == wNoHit) continue;
            *window = ref;
            // Hits other than the go-away box and the drag area are reported as content.
            return hit == wInGoAway ? inGoAway : hit == wInDrag ? inDrag : inContent;
        }
        const bool titled = !(w->attributes & kWindowNoTitleBarAttribute);
        if (titled && where.v >= b.top - kTitleBarHeight && where.v < b.top) {
            *window = ref;
            // The boxes from the left, each where its attribute puts it.
            struct Box {
                uint32_t attribute;
                int16_t part;
            };
            // A window already at its standard state offers to zoom back in; at any other bounds
            // it offers to zoom out.
            const int16_t zoompart = samerect(w->bounds, w->standardstate) ? inZoomIn : inZoomOut;
            const Box boxes[] = {{kWindowCloseBoxAttribute, inGoAway},
                                 {kWindowFullZoomAttribute, zoompart},
                                 {kWindowCollapseBoxAttribute, inCollapseBox}};
            // Moves on only past boxes the window has, so a window without a close box has its
            // zoom box at the left edge. The point is known to be right of b.left, so each box
            // needs only its right edge tested.
            int32_t left = b.left;
            for (const Box& box : boxes) {
                if (!(w->attributes & box.attribute)) continue;
                if (where.h < left + kCloseBoxWidth) return box.part;
                left += kCloseBoxWidth;
            }
            return inDrag;
        }
        if (where.v >= b.top && where.v < b.bottom) {
            *window = ref;
            // The grow area is the 15 by 15 corner inside the content: with a bottom of 200 and a
            // right of 300, v 185 to 199 and h 285 to 299.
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
    // A hidden window gathers no update area; ShowWindow marks its whole content anyway.
    if (!w || !w->shown) return;
    const Rect whole{0, 0, int16_t(w->bounds.bottom - w->bounds.top),
                     int16_t(w->bounds.right - w->bounds.left)};
    // Clips to the content. A rectangle wholly outside turns out inverted, such as top 60 and
    // bottom 50 in a window 50 high, and unionrect drops it.
    Rect r{std::max(local->top, whole.top), std::max(local->left, whole.left),
           std::min(local->bottom, whole.bottom), std::min(local->right, whole.right)};
    // The update area is a single rectangle, so two distant pieces become the box around both and
    // the part between them is drawn again too.
    unionrect(&w->update, r);
}
void ValidWindow(WindowRef ref) {
    if (HeadlessWindow* w = lookup(ref)) w->update = Rect{};
}
// The area can shrink only where what is left is still one rectangle. From {0, 0, 100, 100},
// validating {0, 0, 30, 100} leaves {30, 0, 100, 100}, while {40, 0, 60, 100} in the middle
// changes nothing. Leaving too much costs a redraw; removing too much would lose one.
void ValidWindowRect(WindowRef ref, const Rect* local) {
    HeadlessWindow* w = lookup(ref);
    if (!w || !local) return;
    Rect& u = w->update;
    const Rect& v = *local;
    if (u.bottom <= u.top || u.right <= u.left || v.bottom <= v.top || v.right <= v.left) return;
    const bool acrosswidth = v.left <= u.left && v.right >= u.right;
    const bool acrossheight = v.top <= u.top && v.bottom >= u.bottom;
    if (acrosswidth && acrossheight) {
        u = Rect{};
        return;
    }
    if (acrosswidth) {  // a band across the area's whole width trims its top or its bottom
        // The second half of each test skips a band lying wholly outside the area, which would
        // otherwise stretch the area up to that band.
        if (v.top <= u.top && v.bottom > u.top)
            u.top = v.bottom;
        else if (v.bottom >= u.bottom && v.top < u.bottom)
            u.bottom = v.top;
    } else if (acrossheight) {
        if (v.left <= u.left && v.right > u.left)
            u.left = v.right;
        else if (v.right >= u.right && v.left < u.right)
            u.right = v.left;
    }
}
bool GetWindowUpdateRect(WindowRef ref, Rect* local) {
    const HeadlessWindow* w = lookup(ref);
    *local = w ? w->update : Rect{};
    // The rectangle is written in either case; the answer says whether there is anything in it.
    return local->bottom > local->top && local->right > local->left;
}
WindowRef NextUpdateWindow() {
    // Updates are offered from the front, so the topmost window that needs drawing comes first.
    for (WindowRef ref : zorder()) {
        Rect r;
        if (IsWindowShown(ref) && GetWindowUpdateRect(ref, &r)) return ref;
    }
    return 0;
}
void FlushWindowRect(WindowRef ref, const Rect* local) {
    HeadlessWindow* w = lookup(ref);
    if (!w) return;
    // The shape is asked for again before the pixels are shown, so a definition whose shape
    // changes with its drawing has both reach the desktop at the same flush.
    if (w->defproc) UpdateWindowShape(ref);
    toolbox().surfacechanged(ref, local);
}

void SetWindowDefProc(WindowRef ref, WindowDefProc proc) {
    HeadlessWindow* w = lookup(ref);
    if (!w) return;
    // Stored before the shape is computed, because UpdateWindowShape does nothing for a window
    // without a definition.
    w->defproc = proc;
    if (proc) {
        UpdateWindowShape(ref);
    } else if (w->shape) {
        DisposeRgn(w->shape);
        w->shape = RgnHandle{};
    }
}

WindowDefProc GetWindowDefProc(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->defproc : nullptr;
}

OSStatus GetWindowRegion(WindowRef ref, int16_t code, RgnHandle region) {
    const HeadlessWindow* w = lookup(ref);
    if (!w || !region) return paramErr;
    // The global port region is answered from the bounds even when there is a definition; a window
    // without one answers its bounds for each code.
    if (w->defproc && code != kWindowGlobalPortRgn) {
        // The request lives on this stack, so the definition may use it only during the call.
        WindowRegionRequest request{region, code};
        return OSStatus(w->defproc(0, ref, kWindowMsgGetRegion, reinterpret_cast<intptr_t>(&request)));
    }
    RectRgn(region, &w->bounds);
    return noErr;
}

namespace {

// The rows of a region as rectangles moved by (dh, dv).
struct ShapeRows {
    // Points at tellshape's own vector, which outlives the walk over the region.
    std::vector<Rect>* rects;
    int16_t dh, dv;
};
// Receives one horizontal run of the region at a time. A plain block of 10 rows ends as one
// rectangle, but rows with two runs each stay one row high, because only the last rectangle is
// compared and that is the other run.
bool shaperow(void* context, int32_t v, int32_t left, int32_t right) {
    auto* s = static_cast<ShapeRows*>(context);
    const Rect r{int16_t(v + s->dv), int16_t(left + s->dh), int16_t(v + 1 + s->dv), int16_t(right + s->dh)};
    // A row that repeats the one above it widens that rectangle downwards.
    if (!s->rects->empty()) {
        Rect& last = s->rects->back();
        if (last.left == r.left && last.right == r.right && last.bottom == r.top) {
            last.bottom = r.bottom;
            return true;
        }
    }
    s->rects->push_back(r);
    return true;
}

// Tells the desktop the window's shape, in its own coordinates.
void tellshape(WindowRef ref, const HeadlessWindow* w) {
    std::vector<Rect> rects;
    // The region is in global coordinates; taking off the bounds' corner makes the content's
    // top-left 0,0. With a left of 100, global column 100 becomes 0.
    ShapeRows rows{&rects, int16_t(-w->bounds.left), int16_t(-w->bounds.top)};
    ForEachRgnSpan(w->shape, shaperow, &rows);
    toolbox().windowshaped(ref, rects);
}

}  // namespace

void UpdateWindowShape(WindowRef ref) {
    HeadlessWindow* w = lookup(ref);
    if (!w || !w->defproc) return;
    RgnHandle now = NewRgn();
    if (!now) return;
    // A definition that fails to answer gives a window shaped like its bounds.
    if (GetWindowRegion(ref, kWindowStructureRgn, now) != noErr) RectRgn(now, &w->bounds);
    // The desktop is told only of a shape that changed.
    if (w->shape && EqualRgn(now, w->shape)) {
        DisposeRgn(now);
        return;
    }
    if (w->shape) DisposeRgn(w->shape);
    // The window takes over the new region here; on the unchanged path above it is disposed of at
    // once.
    w->shape = now;
    tellshape(ref, w);
}

void GetWindowShape(WindowRef ref, RgnHandle region) {
    const HeadlessWindow* w = lookup(ref);
    if (!region) return;
    if (w && w->shape)
        CopyRgn(w->shape, region);
    else
        SetEmptyRgn(region);
}

void MoveWindow(WindowRef ref, int16_t h, int16_t v, bool front) {
    const Rect b = WindowBounds(ref);
    if (!IsValidWindowRef(ref)) return;
    // The parameters come as h, v while a Rect starts with top, left. The size is carried over, so
    // setbounds keeps the surface and its pixels.
    const Rect to{v, h, int16_t(v + (b.bottom - b.top)), int16_t(h + (b.right - b.left))};
    SetWindowBounds(ref, &to);
    if (front) BringToFront(ref);
}
OSStatus RepositionWindow(WindowRef ref, WindowRef parent, int16_t method, const Rect* area) {
    if (!IsValidWindowRef(ref) || !area) return paramErr;
    const Rect b = WindowBounds(ref);
    const int32_t w = b.right - b.left, h = b.bottom - b.top;
    // Works in 32 bits, so a place near the edge of the 16-bit range does not wrap and seem to
    // fit.
    auto fits = [&](int32_t left, int32_t top) {
        return left >= area->left && top >= area->top && left + w <= area->right && top + h <= area->bottom;
    };
    const int32_t firstleft = area->left + kWindowCascadeStep, firsttop = area->top + kWindowCascadeStep;
    int32_t left = firstleft, top = firsttop;
    if (method == kWindowCascadeOnParentWindow) {
        if (!IsValidWindowRef(parent)) return paramErr;
        const Rect p = WindowBounds(parent);
        // One step right of and below the parent; if the window would leave the area there, it
        // starts at the area's first place.
        left = p.left + kWindowCascadeStep, top = p.top + kWindowCascadeStep;
        if (!fits(left, top)) left = firstleft, top = firsttop;
    } else if (method == kWindowCascadeOnMainScreen || method == kWindowCascadeOnParentWindowScreen) {
        const std::vector<WindowRef> all = ListWindows();
        auto taken = [&](int32_t l, int32_t t) {
            for (WindowRef o : all) {
                // A place is taken only when a shown window has exactly this top-left; overlapping
                // does not count, and the window being placed is ignored.
                if (o == ref || !IsWindowShown(o)) continue;
                const Rect r = WindowBounds(o);
                if (r.left == l && r.top == t) return true;
            }
            return false;
        };
        // Steps down the diagonal until a place is free or the next step would not fit. If it
        // stops on a taken place or one that does not fit, the first place is used, even if
        // another window is there.
        while (taken(left, top) && fits(left + kWindowCascadeStep, top + kWindowCascadeStep))
            left += kWindowCascadeStep, top += kWindowCascadeStep;
        if (taken(left, top) || !fits(left, top)) left = firstleft, top = firsttop;
    } else {
        return paramErr;
    }
    MoveWindow(ref, int16_t(left), int16_t(top), false);
    return noErr;
}

void SizeWindow(WindowRef ref, int16_t width, int16_t height, bool update) {
    HeadlessWindow* w = lookup(ref);
    if (!w) return;
    const Rect to{w->bounds.top, w->bounds.left, int16_t(w->bounds.top + height),
                  int16_t(w->bounds.left + width)};
    SetWindowBounds(ref, &to);
    // Without `update` nothing is left to update, not even an area that was waiting before the
    // call, so the caller draws the content itself.
    if (!update) w->update = Rect{};
}
Rect GetWindowUserState(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->userstate : Rect{};
}
void SetWindowUserState(WindowRef ref, const Rect* state) {
    if (HeadlessWindow* w = lookup(ref)) w->userstate = *state;
}
Rect GetWindowStandardState(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w ? w->standardstate : Rect{};
}
void SetWindowStandardState(WindowRef ref, const Rect* state) {
    if (HeadlessWindow* w = lookup(ref)) w->standardstate = *state;
}
bool IsWindowInStandardState(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w && samerect(w->bounds, w->standardstate);
}
void ZoomWindow(WindowRef ref, int16_t part, bool front) {
    HeadlessWindow* w = lookup(ref);
    if (!w) return;
    // Any part other than inZoomOut goes to the user state. The present bounds are not saved here:
    // the way back leads to whatever SetWindowUserState last stored, or to the bounds the window
    // was made with.
    const Rect to = part == inZoomOut ? w->standardstate : w->userstate;
    if (to.bottom <= to.top || to.right <= to.left) return;
    SetWindowBounds(ref, &to);
    if (front) BringToFront(ref);
}
void CollapseWindow(WindowRef ref, bool collapse) {
    HeadlessWindow* w = lookup(ref);
    // An unchanged state stops here, so the backend is told only of real changes.
    if (!w || w->collapsed == collapse) return;
    w->collapsed = collapse;
    toolbox().windowcollapsed(ref, collapse);
}
bool IsWindowCollapsed(WindowRef ref) {
    const HeadlessWindow* w = lookup(ref);
    return w && w->collapsed;
}

bool DragWindow(WindowRef ref, Point start, const Rect* limit) {
    return DragWindowLive(ref, start, limit, nullptr, nullptr);
}

bool DragWindowLive(WindowRef ref, Point start, const Rect* limit, WindowMovedProc moved, void* info) {
    HeadlessWindow* w = lookup(ref);
    // When the backend takes the drag over, this answers false at once and does not follow the
    // mouse.
    if (!w || toolbox().beginmovedrag(ref, start)) return false;
    const Rect first = w->bounds;
    // The content's top-left for the mouse at `where`, inside the limit.
    auto place = [&](Point where, int32_t* v, int32_t* h) {
        *v = first.top + (where.v - start.v), *h = first.left + (where.h - start.h);
        // The limit holds the content's top-left corner, not the whole window. With a first top of
        // 40, a press at v 30 and the mouse at 50, v is 60, or 55 if the limit's bottom is 55. The
        // inner maximum keeps the upper bound from falling below the lower, which std::clamp does
        // not allow.
        if (limit) {
            *v = std::clamp<int32_t>(*v, limit->top, std::max(limit->top, limit->bottom));
            *h = std::clamp<int32_t>(*h, limit->left, std::max(limit->left, limit->right));
        }
    };
    EventRecord e{};
    int32_t v = first.top, h = first.left;
    for (;;) {
        if (!moved) {
            // Without a callback the window stays put until the release and then moves once.
            if (!waitmouseup(&e) || !lookup(ref)) return false;
            break;
        }
        // Answers for a drag that ends without a mouse-up event: the window stays where the last
        // step put it, and that is compared with where it began.
        auto changed = [&] {
            const HeadlessWindow* now = lookup(ref);
            return now && (now->bounds.top != first.top || now->bounds.left != first.left);
        };
        if (!Button()) return changed();
        if (WaitNextEvent(uint16_t(1u << mouseUp | osMask), &e, 1)) {
            // The window is looked up again after each wait and each callback, since either may
            // run code that disposes of it; the pointer from the start is not used past this
            // point.
            if (!lookup(ref)) return false;
            if (e.what == mouseUp) break;
            if (e.what == osEvt && (e.message & 0xFF000000u) == mouseMovedMessage) {
                place(e.where, &v, &h);
                const Rect b = lookup(ref)->bounds;
                // A mouse move that leaves the window in place, as at the limit, neither moves it
                // nor calls `moved`.
                if (v != b.top || h != b.left) {
                    MoveWindow(ref, int16_t(h), int16_t(v), false);
                    const Rect now = lookup(ref)->bounds;
                    moved(ref, &now, info);
                    if (!lookup(ref)) return false;
                }
            }
            continue;
        }
        if (toolbox().headless() && HeadlessEventCount() == 0) return changed();
    }
    // The loop is left by a break only with the mouse-up in e, so its position decides the final
    // place. This last step does not call `moved`.
    place(e.where, &v, &h);
    const Rect b = lookup(ref)->bounds;
    if (v != b.top || h != b.left) MoveWindow(ref, int16_t(h), int16_t(v), false);
    const Rect last = lookup(ref)->bounds;
    return last.top != first.top || last.left != first.left;
}

int32_t GrowWindow(WindowRef ref, Point start, const Rect* sizes) {
    return GrowWindowLive(ref, start, sizes, nullptr, nullptr);
}

int32_t GrowWindowLive(WindowRef ref, Point start, const Rect* sizes, WindowMovedProc sized, void* info) {
    HeadlessWindow* w = lookup(ref);
    if (!w || toolbox().beginresizedrag(ref, start)) return 0;
    const Rect first = w->bounds;
    // The size for the mouse at `where`, within the limits.
    auto size = [&](Point where, int32_t* width, int32_t* height) {
        *width = first.right - first.left + (where.h - start.h);
        *height = first.bottom - first.top + (where.v - start.v);
        // The rectangle holds limits, not a place: left and right are the least and greatest
        // width, top and bottom the least and greatest height.
        if (sizes) {
            *width = std::clamp<int32_t>(*width, sizes->left, std::max(sizes->left, sizes->right));
            *height = std::clamp<int32_t>(*height, sizes->top, std::max(sizes->top, sizes->bottom));
        }
    };
    EventRecord up{};
    if (!sized) {
        if (!waitmouseup(&up) || !lookup(ref)) return 0;
    } else {
        for (;;) {
            if (!Button()) return 0;
            if (WaitNextEvent(uint16_t(1u << mouseUp | osMask), &up, 1)) {
                if (!lookup(ref)) return 0;
                if (up.what == mouseUp) break;
                if (up.what == osEvt && (up.message & 0xFF000000u) == mouseMovedMessage) {
                    int32_t width, height;
                    size(up.where, &width, &height);
                    const Rect b = lookup(ref)->bounds;
                    if (width != b.right - b.left || height != b.bottom - b.top) {
                        // The sized surface is white and has no update area, so drawing the new
                        // content falls to `sized`.
                        SizeWindow(ref, int16_t(width), int16_t(height), false);
                        const Rect now = lookup(ref)->bounds;
                        sized(ref, &now, info);
                        if (!lookup(ref)) return 0;
                    }
                }
                continue;
            }
            if (toolbox().headless() && HeadlessEventCount() == 0) return 0;
        }
    }
    int32_t width, height;
    size(up.where, &width, &height);
    // A live drag leaves the window at the size it ends at; the answer is measured from the size the
    // drag began with, as the caller sizes the window itself.
    if (const Rect b = lookup(ref)->bounds;
        sized && (width != b.right - b.left || height != b.bottom - b.top))
        SizeWindow(ref, int16_t(width), int16_t(height), false);
    if (width == first.right - first.left && height == first.bottom - first.top) return 0;
    // Height in the upper 16 bits, width in the lower: 200 high and 300 wide gives 0x00C8012C. The
    // 0 above means that the size did not change.
    return int32_t(uint32_t(height) << 16 | uint32_t(width));
}

bool TrackBox(WindowRef ref, Point start, int16_t part) {
    if (!lookup(ref)) return false;
    EventRecord up{};
    if (!waitmouseup(&up)) return true;  // released where it went down
    WindowRef hit = 0;
    const int16_t at = FindWindow(up.where, &hit);
    const bool zoom = part == inZoomIn || part == inZoomOut;
    // The release counts only over the same window and part. The two zoom parts count as one,
    // because FindWindow picks between them by the window's bounds at that moment.
    return hit == ref && (at == part || (zoom && (at == inZoomIn || at == inZoomOut)));
}

void NoteWindowBoundsChanged(WindowRef ref, const Rect* bounds) {
    HeadlessWindow* w = lookup(ref);
    if (!w || samerect(w->bounds, *bounds)) return;
    // Queued before setbounds overwrites the old bounds. The backend is not told, unlike in
    // SetWindowBounds; the program learns of the change through TakeWindowBoundsChange.
    boundschanges().push_back(BoundsChange{ref, w->bounds});
    setbounds(w, bounds);
}

// How long after the program's own BringToFront a focus the desktop gives another window may be the
// desktop catching up (half a second, in ticks).
constexpr uint32_t kOwnOrderTicks = 30;

void NoteWindowFocused(WindowRef ref) {
    if (!lookup(ref)) return;
    // Focus on the front window shows that the desktop has caught up with the last BringToFront.
    if (ref == FrontWindow()) plattoolbox.caughtup = true;
    // There is one note, not a queue: a later focus replaces an earlier one that was not taken.
    plattoolbox.focused = ref;
    plattoolbox.focusedat = TickCount();
}

bool TakeWindowFocused(WindowRef* window, bool (*whose)(WindowRef)) {
    const WindowRef ref = plattoolbox.focused;
    if (!ref) return false;
    // A note that no longer holds is dropped for good: its window was disposed of or hidden, or
    // has lost the focus since.
    if (!lookup(ref) || !IsWindowShown(ref) || !toolbox().hasfocus(ref)) {
        plattoolbox.focused = 0;
        return false;
    }
    // The desktop catches up with the program's own choice of the front window late: a focus it gives
    // another window within half a second of that choice (the windows the program opened one after the
    // other being mapped) waits out the half second. Has the desktop caught up meanwhile, the focus has
    // left that window and the note is dropped above; does the window keep it, the user chose it (a
    // click on its frame just after a window opened), and it is taken. Once the desktop has given the
    // front window the focus, it has caught up: what it focuses after that is the user's at once.
    const uint32_t now = TickCount();
    // With the ordering at tick 100 and the focus at 110, a call at 120 answers false and keeps
    // the note, and a call at 130 goes on. A focus that came at 130 or later does not wait.
    if (ref != FrontWindow() && !plattoolbox.caughtup &&
        plattoolbox.focusedat - plattoolbox.orderedat < kOwnOrderTicks &&
        now - plattoolbox.orderedat < kOwnOrderTicks)
        return false;
    // The note is kept, so a caller whose `whose` accepts the window can still take it.
    if (whose && !whose(ref)) return false;  // another's to take
    plattoolbox.focused = 0;
    *window = ref;
    return true;
}

bool ToolboxBackend::hasfocus(WindowRef window) const {
    // Answers from the layering alone, so the front window counts as focused.
    return window == FrontWindow();
}

void NoteWindowCollapsed(WindowRef ref, bool collapsed) {
    HeadlessWindow* w = lookup(ref);
    // A state the window already has is not queued, so a collapse that CollapseWindow stored first
    // does not come back as a change when it is reported here.
    if (!w || w->collapsed == collapsed) return;
    w->collapsed = collapsed;
    plattoolbox.collapsechanges.get().push_back(PlatToolboxState::CollapseChange{ref, collapsed});
}

bool TakeWindowCollapse(WindowRef* window, bool* collapsed) {
    auto& changes = plattoolbox.collapsechanges.get();
    while (!changes.empty()) {
        const PlatToolboxState::CollapseChange c = changes.front();
        changes.pop_front();
        // A window disposed of after its change was queued is skipped, and the next record is
        // tried.
        if (!lookup(c.window)) continue;
        *window = c.window;
        *collapsed = c.collapsed;
        return true;
    }
    return false;
}

bool TakeWindowBoundsChange(WindowRef* window, Rect* previous) {
    std::deque<BoundsChange>& changes = boundschanges();
    while (!changes.empty()) {
        // Holds the bounds before this one change. Where several are queued, WindowBounds already
        // gives the latest, not the bounds that followed this record.
        const BoundsChange c = changes.front();
        changes.pop_front();
        if (!lookup(c.window)) continue;
        *window = c.window;
        *previous = c.previous;
        return true;
    }
    return false;
}
