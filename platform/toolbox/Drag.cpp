// Drag and drop in this process: the drags and their items, the handlers, the tracking of a drag over
// the windows by the drag mouse, drops outside the windows, and the hilite of a drop target over saved
// pixels.
#include "platform/toolbox/Drag.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

struct Flavour {
    FlavorType type;
    FlavorFlags flags;
    bool promised;
    std::string data;
};
struct Item {
    DragItemRef ref;
    Rect bounds{};
    std::vector<Flavour> flavours;
};
struct DragRec {
    std::vector<Item> items;
    DragSendDataProc send = nullptr;
    void* refcon = nullptr;
    bool ours = true;  // made by this program (NewDrag), not arrived from another one
    WindowRef senderwindow = 0;
    DragAttributes attributes = 0;
    Point mouse{}, origin{};
    int16_t modifiers = 0, downmods = 0, upmods = 0;
    std::string dropfolder;
    Rect imagebounds{};
    DragImageFlags imageflags = 0;
    bool hasimage = false;
    uint32_t hilitebits = 0;
};
struct Tracker {
    DragTrackingHandler handler;
    WindowRef window;
    void* refcon;
};
struct Receiver {
    DragReceiveHandler handler;
    WindowRef window;
    void* refcon;
};
struct SavedBits {
    GrafPtr port;
    RgnHandle region;
    GWorldPtr world;
    Rect bounds;
};

bool platformmouse(Point* global, void*) {
    GetMouse(global);
    return Button();
}

struct DragState {
    std::map<DragRef, DragRec> drags;
    DragRef nextdrag = 1;
    std::vector<Tracker> trackers;
    std::vector<Receiver> receivers;
    DragMouseSource source = platformmouse;
    void* sourceuser = nullptr;
    std::string outsidefolder;
    std::vector<DragFakeItem> outside;
    std::map<uint32_t, SavedBits> bits;
    uint32_t nextbits = 1;
};

DragState& state() {
    static DragState s;
    return s;
}

// The most points a headless drag follows before it counts as dropped where it is.
constexpr int32_t kMostDragSteps = 100000;
// Pixels the mouse moves before a press becomes a drag.
constexpr int16_t kDragSlop = 2;
// The width of the drop hilite ring.
constexpr int16_t kHiliteWidth = 3;

DragRec* find(DragRef drag) {
    auto it = state().drags.find(drag);
    return it == state().drags.end() ? nullptr : &it->second;
}
Item* finditem(DragRec* d, DragItemRef item) {
    for (Item& i : d->items)
        if (i.ref == item) return &i;
    return nullptr;
}
Flavour* findflavour(Item* i, FlavorType type) {
    for (Flavour& f : i->flavours)
        if (f.type == type) return &f;
    return nullptr;
}

// The flavour with its bytes made (a promise kept by the send procedure).
OSErr realise(DragRef drag, DragRec* d, DragItemRef item, FlavorType type, Flavour** out) {
    Item* i = finditem(d, item);
    if (!i) return badDragItemErr;
    Flavour* f = findflavour(i, type);
    if (!f) return badDragFlavorErr;
    if (f->promised && d->send) {
        const OSErr err = d->send(type, d->refcon, item, drag);
        // The procedure may have changed the drag's tables: look again.
        d = find(drag);
        if (!d || !(i = finditem(d, item)) || !(f = findflavour(i, type))) return cantGetFlavorErr;
        if (err && f->promised) return err == badDragFlavorErr ? badDragFlavorErr : cantGetFlavorErr;
    }
    if (f->promised) return cantGetFlavorErr;
    *out = f;
    return noErr;
}

WindowRef windowunder(Point global) {
    WindowRef w = 0;
    const int16_t part = FindWindow(global, &w);
    return part == inDesk || part == inMenuBar ? 0 : w;
}

void track(DragTrackingMessage message, WindowRef window, DragRef drag) {
    // A copy: a handler may install or remove handlers.
    const std::vector<Tracker> trackers = state().trackers;
    for (const Tracker& t : trackers)
        if (t.window == 0 || t.window == window) t.handler(message, window, t.refcon, drag);
}

OSErr receive(WindowRef window, DragRef drag) {
    const std::vector<Receiver> receivers = state().receivers;
    OSErr answer = dragNotAcceptedErr;
    for (const Receiver& r : receivers) {
        if (r.window != 0 && r.window != window) continue;
        answer = r.handler(window, r.refcon, drag);
        if (answer == noErr) return noErr;
    }
    return answer == noErr ? noErr : dragNotAcceptedErr;
}

void setattributes(DragRec* d, WindowRef over) {
    if (over != d->senderwindow) d->attributes |= kDragHasLeftSenderWindow;
    d->attributes &= ~(kDragInsideSenderApplication | kDragInsideSenderWindow);
    if (d->ours && over) d->attributes |= kDragInsideSenderApplication;
    if (d->ours && over && over == d->senderwindow) d->attributes |= kDragInsideSenderWindow;
}

// One position of the drag: the window messages for a change of window, then the in-window one.
void moveto(DragRef drag, Point global, WindowRef* current) {
    DragRec* d = find(drag);
    if (!d) return;
    d->mouse = global;
    const WindowRef over = windowunder(global);
    if (over != *current) {
        if (*current) {
            track(kDragTrackingLeaveWindow, *current, drag);
            if (!over) track(kDragTrackingLeaveHandler, *current, drag);
        }
        if ((d = find(drag)) == nullptr) return;
        setattributes(d, over);
        if (over) {
            if (!*current) track(kDragTrackingEnterHandler, over, drag);
            track(kDragTrackingEnterWindow, over, drag);
        }
        *current = over;
    }
    if ((d = find(drag)) == nullptr) return;
    setattributes(d, over);
    if (over) track(kDragTrackingInWindow, over, drag);
}

// The end of the drag at its last position: the drop, then the leaving messages.
OSErr dropat(DragRef drag, WindowRef current) {
    OSErr result = dragNotAcceptedErr;
    if (current) {
        result = receive(current, drag);
        track(kDragTrackingLeaveWindow, current, drag);
        track(kDragTrackingLeaveHandler, current, drag);
        return result;
    }
    DragRec* d = find(drag);
    if (!d || !d->ours) return dragNotAcceptedErr;
    // Outside the windows: another program (or a folder) takes what is not the sender's alone.
    d->dropfolder = state().outsidefolder;
    std::vector<DragFakeItem> delivered;
    const std::vector<Item> items = d->items;
    for (const Item& i : items) {
        DragFakeItem out;
        for (const Flavour& f : i.flavours) {
            if (f.flags & flavorSenderOnly) continue;
            DragRec* dd = find(drag);
            Flavour* made = nullptr;
            if (!dd || realise(drag, dd, i.ref, f.type, &made) != noErr) continue;
            out.flavors.push_back({f.type, made->data, f.flags});
        }
        delivered.push_back(std::move(out));
    }
    state().outside = std::move(delivered);
    return noErr;
}

}  // namespace

bool DragManagerPresent() {
    return true;
}

OSErr NewDrag(DragRef* drag) {
    DragState& s = state();
    if (s.nextdrag == 0) s.nextdrag = 1;
    *drag = s.nextdrag++;
    s.drags[*drag] = DragRec{};
    return noErr;
}

OSErr DisposeDrag(DragRef drag) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (d->hilitebits) DiscardRegionBits(d->hilitebits);
    state().drags.erase(drag);
    return noErr;
}

OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                        FlavorFlags flags) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (size < 0) return paramErr;
    Item* i = finditem(d, item);
    if (!i) {
        d->items.push_back(Item{item, {}, {}});
        i = &d->items.back();
    }
    if (findflavour(i, type)) return duplicateFlavorErr;
    Flavour f{type, flags, data == nullptr, {}};
    if (data) f.data.assign(static_cast<const char*>(data), size_t(size));
    i->flavours.push_back(std::move(f));
    return noErr;
}

OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                            uint32_t offset) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    Item* i = finditem(d, item);
    if (!i) return badDragItemErr;
    Flavour* f = findflavour(i, type);
    if (!f) return badDragFlavorErr;
    if (size < 0 || (size > 0 && !data)) return paramErr;
    if (f->data.size() < offset) f->data.resize(offset);
    f->data.replace(offset, std::string::npos, static_cast<const char*>(data ? data : ""), size_t(size));
    f->promised = false;
    return noErr;
}

OSErr SetDragSendProc(DragRef drag, DragSendDataProc proc, void* refCon) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    d->send = proc;
    d->refcon = refCon;
    return noErr;
}

OSErr SetDragItemBounds(DragRef drag, DragItemRef item, const Rect* bounds) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    Item* i = finditem(d, item);
    if (!i) return badDragItemErr;
    i->bounds = *bounds;
    return noErr;
}

OSErr GetDragItemBounds(DragRef drag, DragItemRef item, Rect* bounds) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    Item* i = finditem(d, item);
    if (!i) return badDragItemErr;
    *bounds = i->bounds;
    return noErr;
}

OSErr SetDragImage(DragRef drag, GWorldPtr image, RgnHandle imageRgn, Point imageOffset,
                   DragImageFlags flags) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (!image || !imageRgn) return paramErr;
    GetRegionBounds(imageRgn, &d->imagebounds);
    OffsetRect(&d->imagebounds, imageOffset.h, imageOffset.v);
    d->imageflags = flags;
    d->hasimage = true;
    return noErr;
}

OSErr TrackDrag(DragRef drag, const EventRecord* event, RgnHandle) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (d->items.empty()) return badDragItemErr;
    d->origin = event->where;
    d->mouse = event->where;
    d->downmods = int16_t(event->modifiers);
    d->modifiers = d->downmods;
    d->senderwindow = windowunder(event->where);
    d->attributes = 0;
    DragState& s = state();
    WindowRef current = 0;
    moveto(drag, event->where, &current);
    Point at = event->where;
    for (int32_t step = 0; step < kMostDragSteps; step++) {
        const bool down = s.source(&at, s.sourceuser);
        moveto(drag, at, &current);
        if (!down) break;
    }
    if ((d = find(drag)) == nullptr) return badDragRefErr;
    d->upmods = int16_t(GetCurrentKeyModifiers());
    d->modifiers = d->upmods;
    return dropat(drag, current);
}

OSErr CountDragItems(DragRef drag, uint16_t* count) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    *count = uint16_t(d->items.size());
    return noErr;
}

OSErr GetDragItemReferenceNumber(DragRef drag, uint16_t index, DragItemRef* item) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (index < 1 || index > d->items.size()) return badDragItemErr;
    *item = d->items[index - 1].ref;
    return noErr;
}

OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, uint16_t* count) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    Item* i = finditem(d, item);
    if (!i) return badDragItemErr;
    *count = uint16_t(i->flavours.size());
    return noErr;
}

OSErr GetFlavorType(DragRef drag, DragItemRef item, uint16_t index, FlavorType* type) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    Item* i = finditem(d, item);
    if (!i) return badDragItemErr;
    if (index < 1 || index > i->flavours.size()) return badDragFlavorErr;
    *type = i->flavours[index - 1].type;
    return noErr;
}

OSErr GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    Item* i = finditem(d, item);
    if (!i) return badDragItemErr;
    Flavour* f = findflavour(i, type);
    if (!f) return badDragFlavorErr;
    *flags = f->flags;
    return noErr;
}

OSErr GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* size) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    Flavour* f = nullptr;
    if (OSErr err = realise(drag, d, item, type, &f)) return err;
    *size = Size(f->data.size());
    return noErr;
}

OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* buffer, Size* size,
                    uint32_t offset) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (*size < 0) return paramErr;
    Flavour* f = nullptr;
    if (OSErr err = realise(drag, d, item, type, &f)) return err;
    const size_t have = offset < f->data.size() ? f->data.size() - offset : 0;
    const size_t n = std::min(have, size_t(*size));
    if (n) std::memcpy(buffer, f->data.data() + offset, n);
    *size = Size(n);
    return noErr;
}

OSErr GetDragAttributes(DragRef drag, DragAttributes* attributes) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    *attributes = d->attributes;
    return noErr;
}

OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (mouse) *mouse = d->mouse;
    if (globalPinnedMouse) *globalPinnedMouse = d->mouse;
    return noErr;
}

OSErr GetDragOrigin(DragRef drag, Point* origin) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    *origin = d->origin;
    return noErr;
}

OSErr GetDragModifiers(DragRef drag, int16_t* modifiers, int16_t* mouseDownModifiers,
                       int16_t* mouseUpModifiers) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (modifiers) *modifiers = d->modifiers;
    if (mouseDownModifiers) *mouseDownModifiers = d->downmods;
    if (mouseUpModifiers) *mouseUpModifiers = d->upmods;
    return noErr;
}

OSErr GetDropLocation(DragRef drag, std::string* folder) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    *folder = d->dropfolder;
    return noErr;
}

std::string DragTrashFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Trash";
}

bool DropLocationIsTrash(DragRef drag) {
    DragRec* d = find(drag);
    if (!d || d->dropfolder.empty()) return false;
    std::string folder = d->dropfolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string trash = DragTrashFolder();
    return folder == trash || folder == trash + "/files";
}

// ---- saved pixels and the hilite ----

uint32_t SaveRegionBits(RgnHandle region) {
    if (!region) return 0;
    GrafPtr port = 0;
    GetPort(&port);
    if (!port) return 0;
    Rect r;
    GetRegionBounds(region, &r);
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    GWorldPtr world = 0;
    if (NewGWorld(&world, 32, &r, nilhandle, 0, 0) != noErr || !world) return 0;
    CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(world), &r, &r, srcCopy, nilhandle);
    RgnHandle copy = NewRgn();
    CopyRgn(region, copy);
    DragState& s = state();
    if (s.nextbits == 0) s.nextbits = 1;
    const uint32_t id = s.nextbits++;
    s.bits[id] = SavedBits{port, copy, world, r};
    return id;
}

void DiscardRegionBits(uint32_t bits) {
    auto it = state().bits.find(bits);
    if (it == state().bits.end()) return;
    DisposeGWorld(it->second.world);
    DisposeRgn(it->second.region);
    state().bits.erase(it);
}

void RestoreRegionBits(uint32_t bits) {
    auto it = state().bits.find(bits);
    if (it == state().bits.end()) return;
    const SavedBits& b = it->second;
    if (IsValidPort(b.port))
        CopyBits(GetPortBitMapForCopyBits(b.world), GetPortBitMapForCopyBits(b.port), &b.bounds, &b.bounds,
                 srcCopy, b.region);
    DiscardRegionBits(bits);
}

OSErr ShowDragHilite(DragRef drag, RgnHandle region, bool inside) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (d->hilitebits) RestoreRegionBits(d->hilitebits);
    d->hilitebits = 0;
    RgnHandle ring = NewRgn(), edge = NewRgn();
    CopyRgn(region, edge);
    if (inside) {
        InsetRgn(edge, kHiliteWidth, kHiliteWidth);
        DiffRgn(region, edge, ring);
    } else {
        InsetRgn(edge, -kHiliteWidth, -kHiliteWidth);
        DiffRgn(edge, region, ring);
    }
    d->hilitebits = SaveRegionBits(ring);
    PenState pen;
    GetPenState(&pen);
    RGBColor fore;
    GetForeColor(&fore);
    SetThemePen(kThemeBrushDragHilite, 32, true);
    PaintRgn(ring);
    RGBForeColor(&fore);
    SetPenState(&pen);
    DisposeRgn(edge);
    DisposeRgn(ring);
    return noErr;
}

OSErr HideDragHilite(DragRef drag) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (d->hilitebits) RestoreRegionBits(d->hilitebits);
    d->hilitebits = 0;
    return noErr;
}

// ---- handlers ----

OSErr InstallTrackingHandler(DragTrackingHandler handler, WindowRef window, void* refCon) {
    for (const Tracker& t : state().trackers)
        if (t.handler == handler && t.window == window) return duplicateHandlerErr;
    state().trackers.push_back({handler, window, refCon});
    return noErr;
}

OSErr InstallReceiveHandler(DragReceiveHandler handler, WindowRef window, void* refCon) {
    for (const Receiver& r : state().receivers)
        if (r.handler == handler && r.window == window) return duplicateHandlerErr;
    state().receivers.push_back({handler, window, refCon});
    return noErr;
}

OSErr RemoveTrackingHandler(DragTrackingHandler handler, WindowRef window) {
    auto& v = state().trackers;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->handler == handler && it->window == window) {
            v.erase(it);
            return noErr;
        }
    return handlerNotFoundErr;
}

OSErr RemoveReceiveHandler(DragReceiveHandler handler, WindowRef window) {
    auto& v = state().receivers;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->handler == handler && it->window == window) {
            v.erase(it);
            return noErr;
        }
    return handlerNotFoundErr;
}

bool WaitMouseMoved(Point initial) {
    DragState& s = state();
    Point at = initial;
    for (int32_t step = 0; step < kMostDragSteps; step++) {
        const bool down = s.source(&at, s.sourceuser);
        if (std::abs(at.h - initial.h) > kDragSlop || std::abs(at.v - initial.v) > kDragSlop) return true;
        if (!down) return false;
    }
    return false;
}

void SetDragMouseSource(DragMouseSource source, void* user) {
    state().source = source ? source : platformmouse;
    state().sourceuser = source ? user : nullptr;
}

OSErr DragFakeArrive(const std::vector<DragFakeItem>& items, const std::vector<Point>& path,
                     uint16_t modifiers) {
    if (items.empty() || path.empty()) return paramErr;
    DragRef drag = 0;
    NewDrag(&drag);
    DragRec* d = find(drag);
    d->ours = false;
    d->downmods = d->upmods = d->modifiers = int16_t(modifiers);
    d->origin = path.front();
    DragItemRef ref = 1;
    for (const DragFakeItem& item : items) {
        for (const DragFakeFlavor& f : item.flavors)
            AddDragItemFlavor(drag, ref, f.type, f.data.data(), Size(f.data.size()), f.flags);
        if (item.flavors.empty()) find(drag)->items.push_back(Item{ref, {}, {}});
        ref++;
    }
    WindowRef current = 0;
    for (const Point& p : path) moveto(drag, p, &current);
    const OSErr result = dropat(drag, current);
    DisposeDrag(drag);
    return result;
}

void DragFakeSetOutsideFolder(const std::string& folder) {
    state().outsidefolder = folder;
}

std::vector<DragFakeItem> DragFakeOutsideItems() {
    return state().outside;
}

void ResetDragForTesting() {
    DragState& s = state();
    for (auto& [id, b] : s.bits) {
        DisposeGWorld(b.world);
        DisposeRgn(b.region);
    }
    s.bits.clear();
    s.drags.clear();
    s.trackers.clear();
    s.receivers.clear();
    s.source = platformmouse;
    s.sourceuser = nullptr;
    s.outsidefolder.clear();
    s.outside.clear();
}
