// Window zoom, placement and cycling (see zoomMP.h).
#include "editor/shell/zoomMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/core/layoutdataMP.h"
#include "editor/core/memoryMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_convert.h"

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

// A text's width in the application font at 9 points, whatever the current port draws in.
int16_t fitwidth(ConstStr255Param text) {
    int32_t w = 0;
    for (int i = 1; i <= text[0]; i++) w += CharWidthIn(text[i], GetAppFont(), kFitFontSize, 0);
    return int16_t(std::min<int32_t>(w, kMostCoordinate));
}

int16_t untitledwidth() {
    return fitwidth(reinterpret_cast<ConstStr255Param>("\x08Untitled"));
}

// What a window lists, measured for its fitted size: the names' count and the widest one's width.
struct Measured {
    int32_t rows = 0;
    int16_t widest = 0;
    Point card{};
    void name(Str255 text, bool asian) {
        if (asian && needAsianEllipses()) ::asianizeStringEllipses(text, 1);
        widest = std::max(widest, fitwidth(text));
    }
};

// The names of a directory's or a window's entries: each part record (count at `countoff` of the held
// record, then 6-byte page references) lists 16-bit-kind-prefixed entries of `entrysize` bytes whose
// record id is at `idoff`. False when a record does not read.
bool measureparts(ProjectContext* project, Handle holder, size_t countoff, size_t entrysize, size_t idoff,
                  bool asian, Measured* m) {
    constexpr size_t kPageRef = 6, kKind = 2;
    const int16_t parts = peek16(HandlePtr(holder), countoff);
    for (int16_t k = 0; k < parts; k++) {
        if (GetHandleSize(holder) < Size(countoff + 2 + kPageRef * size_t(k + 1))) return false;
        const int32_t id = peek32(HandlePtr(holder), countoff + 2 + kPageRef * size_t(k) + 2);
        Handle part{};
        if (getvir(project, id, &part)) return false;
        const int32_t n = int32_t((GetHandleSize(part) - Size(kKind)) / Size(entrysize));
        std::vector<int32_t> records;
        for (int32_t j = 0; j < n; j++)
            records.push_back(peek32(HandlePtr(part), kKind + entrysize * size_t(j) + idoff));
        putvir(project, id);
        for (int32_t record : records) {
            Str255 text{};
            if (namevir(project, record, text)) return false;
            m->name(text, asian);
            m->rows++;
        }
    }
    return true;
}

// The same over the record `holderid`, held while it is read.
bool measureheld(ProjectContext* project, int32_t holderid, size_t countoff, size_t entrysize, size_t idoff,
                 bool asian, Measured* m) {
    Handle holder{};
    if (getvir(project, holderid, &holder)) return false;
    const bool read = measureparts(project, holder, countoff, entrysize, idoff, asian, m);
    putvir(project, holderid);
    return read;
}

// The window's fitted measures from its entry and private data; false when its data is not its kind's
// (or its records do not read): the window then zooms to the whole screen.
bool measure(WindowRef window, Measured* m) {
    DeskEntry e;
    if (!getwind(window, &e) || !ishandlevalid(e.privatedata)) return false;
    const Size size = GetHandleSize(e.privatedata);
    switch (e.kind) {
    case kProjectBrowser: {
        if (size != Size(sizeof(ProjectBrowserData)) || !e.project) return false;
        return measureheld(e.project, kListWindows, offsetof(LibRecord, racks), sizeof(BookEntry),
                           offsetof(BookEntry, recordid), false, m);
    }
    case kCardBrowser: {
        if (size != kCardBrowserDataSize || !e.project) return false;
        const int32_t windrecord = peek32(HandlePtr(e.privatedata), kBrowserWindowIdOffset);
        return measureheld(e.project, windrecord, offsetof(WindObject, pages), sizeof(CardListEntry),
                           offsetof(CardListEntry, cardrecord), true, m);
    }
    case kMenuEditor: {
        if (size != Size(sizeof(MenuEditorData))) return false;
        MenuEditorData d;
        std::memcpy(&d, HandlePtr(e.privatedata), sizeof d);
        if (!ishandlevalid(d.items)) return true;
        const int32_t n = GetHandleSize(d.items) / Size(sizeof(MenuItemEntry));
        for (int32_t i = 0; i < n; i++) {
            const Handle name = peekhandle(HandlePtr(d.items) + sizeof(MenuItemEntry) * size_t(i),
                                           offsetof(MenuItemEntry, name));
            Str255 text{};
            if (ishandlevalid(name)) {
                text[0] = uint8_t(std::min<Size>(GetHandleSize(name), 255));
                std::memcpy(text + 1, HandlePtr(name), text[0]);
            }
            m->name(text, true);
            m->rows++;
        }
        return true;
    }
    case kLayoutEditor: {
        if (size != Size(sizeof(LayoutEditorData))) return false;
        LayoutEditorData d;
        std::memcpy(static_cast<void*>(&d), HandlePtr(e.privatedata), sizeof d);
        m->card = Point{d.cardheight, d.cardwidth};
        return true;
    }
    default:
        return false;
    }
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
    const Rect& limits = editorglobals.shell.growlimits;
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
        Measured m;
        DeskEntry e;
        int16_t width = 0, height = 0;
        const bool fitted = measure(window, &m) && getwind(window, &e) &&
                            fittedsize(e.kind, m.rows, m.widest, m.card, &width, &height);
        Rect current = WindowBounds(window);
        Rect kept{};
        if (GetWindowProperty(window, kZoomCreator, kUnzoomedTag, sizeof kept, &kept) != noErr)
            SetWindowProperty(window, kZoomCreator, kUnzoomedTag, sizeof current, &current);
        if (fitted) {
            // At the window's corner, no larger than the screen allows.
            const int32_t right = e.kind == kLayoutEditor
                                      ? std::min<int32_t>(full.left + width, kMostCoordinate)
                                      : full.left + width;
            const int32_t bottom = std::min<int32_t>(full.top + height, kMostCoordinate);
            const int16_t w = int16_t(std::max<int32_t>(0, std::min<int32_t>(right, full.right) - full.left)),
                          h = int16_t(
                              std::max<int32_t>(0, std::min<int32_t>(bottom, full.bottom) - full.top));
            standard = Rect{current.top, current.left, int16_t(current.top + h), int16_t(current.left + w)};
        }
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
