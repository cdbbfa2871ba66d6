// Drag and drop in this process: the drags and their items, the handlers, the tracking of a drag over
// the windows by the drag mouse, drops outside the windows, and the hilite of a drop target over saved
// pixels.
#include "platform/toolbox/Drag.h"
#include "platform/toolbox/LayerState.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using Flavour = PlatToolboxState::DragFlavour;
using Item = PlatToolboxState::DragItem;
using DragRec = PlatToolboxState::DragRec;
using Tracker = PlatToolboxState::Tracker;
using Receiver = PlatToolboxState::Receiver;
using SavedBits = PlatToolboxState::SavedBits;

}  // namespace

// Reports the mouse position and returns whether the button is still held. That is what a drag
// mouse source has to answer: TrackDrag and WaitMouseMoved stop asking at the first false, after
// using the point that came with it.
bool PlatToolboxState::dragplatformmouse(Point* global, void*) {
    GetMouse(global);
    return Button();
}

namespace {
// The source used when none is set: SetDragMouseSource falls back to it on null, and
// ResetDragForTesting puts it back.
constexpr DragMouseSource platformmouse = &PlatToolboxState::dragplatformmouse;

using DragState = PlatToolboxState::DragState;

DragState& state() {
    return plattoolbox.drag.get();
}

// The most points a headless drag follows before it counts as dropped where it is.
constexpr int32_t kMostDragSteps = 100000;
// Pixels the mouse moves before a press becomes a drag.
constexpr int16_t kDragSlop = 2;
// The width of the drop hilite ring.
constexpr int16_t kHiliteWidth = 3;

// The pointer is good until the drag is disposed. Handlers, send procedures and fetches can all do
// that, so callers here look the drag up again after running one.
DragRec* find(DragRef drag) {
    auto it = state().drags.find(drag);
    return it == state().drags.end() ? nullptr : &it->second;
}
// Points into the items vector, so adding an item to the drag can leave the pointer dangling. The
// same holds for findflavour and the item's flavours.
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
// The drag's item, or the error that says which of the two is missing.
OSErr lookitem(DragRef drag, DragItemRef item, Item** i) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    *i = finditem(d, item);
    return *i ? noErr : badDragItemErr;
}
// The flavour of the drag's item, or the error that says which of the three is missing.
OSErr lookflavour(DragRef drag, DragItemRef item, FlavorType type, Flavour** f) {
    // The error of the failed step is passed on unchanged, so a missing drag, a missing item and a
    // missing flavour give three different answers.
    Item* i = nullptr;
    if (OSErr err = lookitem(drag, item, &i)) return err;
    *f = findflavour(i, type);
    return *f ? noErr : badDragFlavorErr;
}

constexpr char kURIListTarget[] = "text/uri-list";
// The text targets a drag of ours offers, the first the one asked for first.
constexpr const char* kDragTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"};
constexpr char kDragPNGTarget[] = "image/png";
constexpr uint8_t kReturn = 13, kLineFeed = 10;
// The opacity of a drag image by its translucency (out of 255).
constexpr uint8_t kImageOpacity[] = {89, 128, 191, 255};

// Carries a fetch function and its own user pointer through the single user pointer that
// cappedfetch is given. It lives on the caller's stack for the length of the fetch.
struct Capped {
    DragFetch fetch;
    void* user;
};
// Another program's bytes, refused when there are too many.
bool cappedfetch(const std::string& target, std::string* bytes, void* user) {
    const Capped* c = static_cast<Capped*>(user);
    if (!c->fetch(target, bytes, c->user)) return false;
    // A size exactly at the limit still passes. Beyond it the bytes are cleared, so a caller never
    // sees a part of them together with a false answer.
    if (bytes->size() <= kMostForeignFlavorBytes) return true;
    bytes->clear();
    return false;
}

// A flavour of another program's drag read now from its targets.
OSErr fetchforeign(DragRef drag, DragItemRef item, FlavorType type) {
    DragRec* d = find(drag);
    if (!d || !d->fetch) return cantGetFlavorErr;
    Capped c{d->fetch, d->fetchuser};
    // Copied out of the record because the drag may be disposed while the fetch turns the main
    // loop, and d would then point at nothing.
    const std::vector<std::string> targets = d->targets;
    std::string bytes;
    const bool ok = ScrapImportFlavor(type, targets, cappedfetch, &c, &bytes);
    // Fetching turns the main loop: look the drag up again.
    Flavour* f = nullptr;
    // Both tests matter: the drag, item or flavour may have gone during the fetch, and the fetch
    // itself may have failed. A failed fetch leaves the flavour promised, so a later request tries
    // again.
    if (lookflavour(drag, item, type, &f) || !ok) return cantGetFlavorErr;
    f->data = std::move(bytes);
    f->promised = false;
    return noErr;
}

// The flavour with its bytes made (a promise kept by the send procedure, or another program's bytes
// fetched).
OSErr realise(DragRef drag, DragRec* d, DragItemRef item, FlavorType type, Flavour** out) {
    Flavour* f = nullptr;
    if (OSErr err = lookflavour(drag, item, type, &f)) return err;
    // A promise of another program's drag is kept by fetching. Success clears the promised mark,
    // so the send procedure below is then not asked as well.
    if (f->promised && !d->ours && d->fetch) {
        if (OSErr err = fetchforeign(drag, item, type)) return err;
        if (!(d = find(drag)) || lookflavour(drag, item, type, &f)) return cantGetFlavorErr;
    }
    // The send procedure delivers by calling SetDragItemFlavorData, which stores the bytes and
    // clears the promised mark. That mark, and not the returned error alone, tells whether bytes
    // came.
    if (f->promised && d->send) {
        const OSErr err = d->send(type, d->refcon, item, drag);
        // The procedure may have changed the drag's tables: look again.
        if (!(d = find(drag)) || lookflavour(drag, item, type, &f)) return cantGetFlavorErr;
        // An error counts only when the flavour is still a promise: bytes that were delivered are
        // used even if the procedure then returned an error.
        if (err && f->promised) return err == badDragFlavorErr ? badDragFlavorErr : cantGetFlavorErr;
    }
    // Reached when there is no send procedure, or when it returned noErr without delivering
    // anything.
    if (f->promised) return cantGetFlavorErr;
    *out = f;
    return noErr;
}

// Answers 0 over the desktop and the menu bar, which the drag code treats alike as being outside
// the windows.
WindowRef windowunder(Point global) {
    WindowRef w = 0;
    const int16_t part = FindWindow(global, &w);
    return part == inDesk || part == inMenuBar ? 0 : w;
}

void track(DragTrackingMessage message, WindowRef window, DragRef drag) {
    // A copy: a handler may install or remove handlers.
    const std::vector<Tracker> trackers = state().trackers;
    // A handler installed for window 0 hears the messages of every window. One installed both for
    // 0 and for this window is called twice, as the two are separate entries.
    for (const Tracker& t : trackers)
        if (t.window == 0 || t.window == window) t.handler(message, window, t.refcon, drag);
}

// Offers the drop to the matching handlers in the order they were installed and stops at the first
// that returns noErr. Any other answer passes the drop on, and if none accepts, the handlers' own
// errors are replaced by dragNotAcceptedErr.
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

// Having left the sender's window is remembered for the rest of the drag, even if the mouse comes
// back. The two inside marks are worked out afresh at each position and are set only for drags of
// ours.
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
    // Going from window A straight to window B sends leave window to A, then enter window and in
    // window to B. The enter handler message is sent only when coming from no window, and the
    // leave handler message only when going to none.
    if (over != *current) {
        if (*current) {
            track(kDragTrackingLeaveWindow, *current, drag);
            if (!over) track(kDragTrackingLeaveHandler, *current, drag);
        }
        // A tracking handler may have disposed the drag. Returning here leaves *current at the old
        // window, as the change was not completed.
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
    // The leaving messages follow the receive handlers whatever these answered, so tracking
    // handlers can tidy up after a refused drop too. They go out through the drag reference, which
    // track does not look up.
    if (current) {
        result = receive(current, drag);
        track(kDragTrackingLeaveWindow, current, drag);
        track(kDragTrackingLeaveHandler, current, drag);
        return result;
    }
    DragRec* d = find(drag);
    // A drag from another program that ends outside our windows has nothing to deliver here.
    if (!d || !d->ours) return dragNotAcceptedErr;
    // Outside the windows: another program (or a folder) takes what is not the sender's alone.
    d->dropfolder = state().outsidefolder;
    std::vector<DragFakeItem> delivered;
    // A copy, because realise may run the send procedure, and that can add items or flavours or
    // dispose the drag while the loop runs. The folder is recorded before this, so the procedure
    // can ask GetDropLocation where the drop went.
    const std::vector<Item> items = d->items;
    for (const Item& i : items) {
        DragFakeItem out;
        for (const Flavour& f : i.flavours) {
            if (f.flags & flavorSenderOnly) continue;
            DragRec* dd = find(drag);
            Flavour* made = nullptr;
            // A flavour that cannot be made is left out and the rest still go. An item may so end
            // up with no flavours at all, but it is still delivered and keeps its place.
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
    // Zero is never handed out, so it can stand for no drag.
    if (s.nextdrag == 0) s.nextdrag = 1;
    *drag = s.nextdrag++;
    s.drags[*drag] = DragRec{};
    return noErr;
}

OSErr DisposeDrag(DragRef drag) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    // The saved pixels are freed but not put back: a hilite still showing stays on the screen.
    // HideDragHilite has to be called before this to remove it.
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
    // An item comes into being with its first flavour. The order in which items are added is the
    // order of their index numbers, and the first one is the one whose flavours are offered to the
    // desktop.
    if (!i) {
        d->items.push_back(Item{item, {}, {}});
        i = &d->items.back();
    }
    if (findflavour(i, type)) return duplicateFlavorErr;
    // Null data makes a promise, whatever the size, to be kept later by the send procedure. Data
    // that is not null with size 0 is a real flavour that happens to be empty.
    Flavour f{type, flags, data == nullptr, {}};
    if (data) f.data.assign(static_cast<const char*>(data), size_t(size));
    i->flavours.push_back(std::move(f));
    return noErr;
}

OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size,
                            uint32_t offset) {
    Flavour* f = nullptr;
    if (OSErr err = lookflavour(drag, item, type, &f)) return err;
    if (size < 0 || (size > 0 && !data)) return paramErr;
    // A gap before the offset is filled with zero bytes: writing at offset 8 into 3 bytes first
    // makes them 8.
    if (f->data.size() < offset) f->data.resize(offset);
    // The new bytes replace everything from the offset to the end, not just their own length. With
    // 10 bytes held, writing 2 at offset 4 leaves 6, so data sent in pieces has to come in rising
    // order.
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
    Item* i = nullptr;
    if (OSErr err = lookitem(drag, item, &i)) return err;
    i->bounds = *bounds;
    return noErr;
}

OSErr GetDragItemBounds(DragRef drag, DragItemRef item, Rect* bounds) {
    Item* i = nullptr;
    if (OSErr err = lookitem(drag, item, &i)) return err;
    *bounds = i->bounds;
    return noErr;
}

OSErr SetDragImage(DragRef drag, GWorldPtr image, RgnHandle imageRgn, Point imageOffset,
                   DragImageFlags flags) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    if (!image || !imageRgn) return paramErr;
    // The image's own rectangle (src) and the region's bounds (rb) may have different origins. The
    // loops below count from 0 and add the region's origin only for the region test.
    Rect rb, src;
    GetRegionBounds(imageRgn, &rb);
    GetPortBounds(image, &src);
    const int32_t width = src.right - src.left, height = src.bottom - src.top;
    if (width <= 0 || height <= 0) return paramErr;
    // The pixels as 32-bit ones whatever the world's depth.
    GWorldPtr copy = 0;
    if (NewGWorld(&copy, 32, &src, nilhandle, 0, 0) != noErr || !copy) return memFullErr;
    CopyBits(GetPortBitMapForCopyBits(image), GetPortBitMapForCopyBits(copy), &src, &src, srcCopy, nilhandle);
    PixMapHandle pm = GetGWorldPixMap(copy);
    const uint8_t* base = GetPixBaseAddr(pm);
    const int32_t rowbytes = PixRowBytes(pm);
    // The flags index the opacity table. A value past its end falls back to the first entry, 89.
    const uint32_t alpha = kImageOpacity[flags < std::size(kImageOpacity) ? flags : 0];
    // Pixels outside the region keep this 0, which is fully transparent.
    d->image.assign(size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < height; y++) {
        // Rows are found by the row bytes, which may be more than width times 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(rowbytes));
        for (int32_t x = 0; x < width; x++) {
            // The region's top left lies on the image's top left.
            if (!PtInRgn(Point{int16_t(rb.top + y), int16_t(rb.left + x)}, imageRgn)) continue;
            const uint32_t p = row[x];
            // The colours are multiplied by the opacity, as premultiplied ARGB needs. White at
            // opacity 128 gives 255 * 128 / 255 = 128 for each colour, so the stored pixel is
            // 0x80808080.
            const uint32_t r = ((p >> 16) & 0xFF) * alpha / 255, g = ((p >> 8) & 0xFF) * alpha / 255,
                           b = (p & 0xFF) * alpha / 255;
            d->image[size_t(y) * size_t(width) + size_t(x)] = (alpha << 24) | (r << 16) | (g << 8) | b;
        }
    }
    DisposeGWorld(copy);
    d->imagewidth = width;
    d->imageheight = height;
    // The place of the image is the region's top left moved by the offset: a region starting at
    // 100, 50 with an offset of -8, -8 puts it at 92, 42.
    d->imagetopleft = Point{int16_t(rb.top + imageOffset.v), int16_t(rb.left + imageOffset.h)};
    d->imagebounds = rb;
    OffsetRect(&d->imagebounds, imageOffset.h, imageOffset.v);
    d->imageflags = flags;
    d->hasimage = true;
    return noErr;
}

// Runs the whole drag and returns only when it is over. The start is recorded first, then the drag
// goes either to the desktop, if the backend takes it, or to the mouse source loop below. Handlers
// run in both cases, so the record is looked up again after each stage.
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
    // On a display the desktop carries the drag: over our windows, to other programs and back.
    DragDesktopMove(drag, event->where);
    int16_t answer = noErr;
    // True means the backend carried the drag to its end and left the result in answer. False
    // sends the drag on to the loop below.
    if (toolbox().desktopdrag(drag, event->where, &answer)) {
        if ((d = find(drag)) == nullptr) return badDragRefErr;
        // A window still marked as current has not had its leaving messages. After DragDesktopDrop
        // or DragDesktopLeave the mark is already 0, so they are not sent twice.
        if (d->current) {
            const WindowRef was = d->current;
            d->current = 0;
            track(kDragTrackingLeaveWindow, was, drag);
            track(kDragTrackingLeaveHandler, was, drag);
        }
        if ((d = find(drag)) == nullptr) return badDragRefErr;
        d->upmods = int16_t(GetCurrentKeyModifiers());
        d->modifiers = d->upmods;
        return answer;
    }
    if ((d = find(drag)) == nullptr) return badDragRefErr;
    // Takes over the window that the first move above has already entered. Starting from 0 instead
    // would send its enter messages a second time.
    WindowRef current = d->current;
    d->current = 0;
    DragState& s = state();
    Point at = event->where;
    for (int32_t step = 0; step < kMostDragSteps; step++) {
        const bool down = s.source(&at, s.sourceuser);
        // The move comes before the test of the button, so the point of release is tracked too and
        // decides where the drop lands.
        moveto(drag, at, &current);
        if (!down) break;
    }
    if ((d = find(drag)) == nullptr) return badDragRefErr;
    // Read before the drop, so a receive handler that calls GetDragModifiers already gets the keys
    // held at the release.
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
    // Indexes count from 1, here and in GetFlavorType, so 0 is refused and the last valid index
    // equals the count.
    if (index < 1 || index > d->items.size()) return badDragItemErr;
    *item = d->items[index - 1].ref;
    return noErr;
}

OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, uint16_t* count) {
    Item* i = nullptr;
    if (OSErr err = lookitem(drag, item, &i)) return err;
    *count = uint16_t(i->flavours.size());
    return noErr;
}

OSErr GetFlavorType(DragRef drag, DragItemRef item, uint16_t index, FlavorType* type) {
    Item* i = nullptr;
    if (OSErr err = lookitem(drag, item, &i)) return err;
    if (index < 1 || index > i->flavours.size()) return badDragFlavorErr;
    *type = i->flavours[index - 1].type;
    return noErr;
}

OSErr GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags) {
    Flavour* f = nullptr;
    if (OSErr err = lookflavour(drag, item, type, &f)) return err;
    *flags = f->flags;
    return noErr;
}

// Asking for the size makes the bytes: a promised flavour is fetched or sent here and kept, so
// GetFlavorData after it does not ask again.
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
    // On entry *size is the room in the buffer, on return the bytes copied. With 10 bytes held,
    // offset 8 and room for 5, 2 are copied. An offset at or past the end copies none and is still
    // noErr.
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
    // Either pointer may be null. The pinned position is the same point as the mouse.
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

// The folder is set by dropat when a drag of ours ends outside the windows, so it means something
// only after such a drop.
OSErr GetDropLocation(DragRef drag, std::string* folder) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    *folder = d->dropfolder;
    return noErr;
}

std::string DragTrashFolder() {
    // An empty variable counts as unset. With XDG_DATA_HOME as /data the answer is /data/Trash,
    // otherwise it is .local/share/Trash under the home folder.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Trash";
}

bool DropLocationIsTrash(DragRef drag) {
    DragRec* d = find(drag);
    if (!d || d->dropfolder.empty()) return false;
    // Trailing slashes are taken off before comparing, except from a lone "/". The trash folder
    // itself and its "files" folder, where the desktop's trash keeps the items, both count.
    std::string folder = d->dropfolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string trash = DragTrashFolder();
    return folder == trash || folder == trash + "/files";
}

// ---- saved pixels and the hilite ----

uint32_t SaveRegionBits(RgnHandle region) {
    // Every failure answers 0, which is never a valid number, so callers can keep the result and
    // test it later.
    if (!region) return 0;
    GrafPtr port = 0;
    GetPort(&port);
    if (!port) return 0;
    Rect r;
    GetRegionBounds(region, &r);
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    GWorldPtr world = 0;
    // The world gets the region's own bounds, so the same rectangle serves as source and
    // destination both when saving and when restoring.
    if (NewGWorld(&world, 32, &r, nilhandle, 0, 0) != noErr || !world) return 0;
    CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(world), &r, &r, srcCopy, nilhandle);
    // The entry keeps its own copy of the region, so the caller may dispose the one it passed, as
    // ShowDragHilite does with its ring.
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
    // An unknown number, or one already used, is ignored. The entry owns its world and its region,
    // and both go with it.
    if (it == state().bits.end()) return;
    DisposeGWorld(it->second.world);
    DisposeRgn(it->second.region);
    state().bits.erase(it);
}

void RestoreRegionBits(uint32_t bits) {
    auto it = state().bits.find(bits);
    if (it == state().bits.end()) return;
    const SavedBits& b = it->second;
    // The port may have been disposed since the pixels were saved. They are then dropped without
    // being drawn.
    if (IsValidPort(b.port))
        CopyBits(GetPortBitMapForCopyBits(b.world), GetPortBitMapForCopyBits(b.port), &b.bounds, &b.bounds,
                 srcCopy, b.region);
    // The pixels can be put back once: the number is void after this, and so is the reference b.
    DiscardRegionBits(bits);
}

OSErr ShowDragHilite(DragRef drag, RgnHandle region, bool inside) {
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    // The old hilite comes off before the new pixels are saved. Otherwise the saved pixels could
    // contain parts of the old ring, and hiding the new one would draw them again.
    if (d->hilitebits) RestoreRegionBits(d->hilitebits);
    d->hilitebits = 0;
    RgnHandle ring = NewDragHiliteRing(region, kHiliteWidth, inside);
    // Has to come before the painting, as these are the pixels HideDragHilite puts back.
    d->hilitebits = SaveRegionBits(ring);
    // The pen and the fore colour are the port's own, so they are kept and put back around the
    // painting.
    PenState pen;
    GetPenState(&pen);
    RGBColor fore;
    GetForeColor(&fore);
    SetThemePen(kThemeBrushDragHilite, 32, true);
    PaintRgn(ring);
    RGBForeColor(&fore);
    SetPenState(&pen);
    DisposeRgn(ring);
    return noErr;
}

// The caller owns the region returned and has to dispose it. For a square from 0 to 100 and width
// 3, an inside ring lies between that square and the one from 3 to 97, an outside ring between it
// and the one from -3 to 103.
RgnHandle NewDragHiliteRing(RgnHandle region, int16_t width, bool inside) {
    RgnHandle ring = NewRgn(), edge = NewRgn();
    CopyRgn(region, edge);
    if (inside) {
        InsetRgn(edge, width, width);
        DiffRgn(region, edge, ring);
    } else {
        InsetRgn(edge, int16_t(-width), int16_t(-width));
        DiffRgn(edge, region, ring);
    }
    DisposeRgn(edge);
    return ring;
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
    // The handler and the window together make an entry, and the refCon does not count: the same
    // pair with another refCon is a duplicate and leaves the first one in place.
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

namespace {

// Takes the handler installed for the window out of the list, trackers or receivers alike.
template <typename List, typename Handler> OSErr removehandler(List& v, Handler handler, WindowRef window) {
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->handler == handler && it->window == window) {
            // Erasing makes the iterator invalid, so the search ends here. The install functions
            // refuse duplicates, so there is no second match to look for.
            v.erase(it);
            return noErr;
        }
    return handlerNotFoundErr;
}

}  // namespace

OSErr RemoveTrackingHandler(DragTrackingHandler handler, WindowRef window) {
    return removehandler(state().trackers, handler, window);
}

OSErr RemoveReceiveHandler(DragReceiveHandler handler, WindowRef window) {
    return removehandler(state().receivers, handler, window);
}

// Tells a drag from a click: true once the mouse has moved far enough, false if the button comes
// up first or the step limit is reached.
bool WaitMouseMoved(Point initial) {
    DragState& s = state();
    Point at = initial;
    for (int32_t step = 0; step < kMostDragSteps; step++) {
        const bool down = s.source(&at, s.sourceuser);
        // The distance has to exceed the slop in one direction: from 100, a move to 102 is still a
        // click and 103 is a drag. It is tested before the button, so a release that is already
        // far away counts as a drag.
        if (std::abs(at.h - initial.h) > kDragSlop || std::abs(at.v - initial.v) > kDragSlop) return true;
        if (!down) return false;
    }
    return false;
}

void SetDragMouseSource(DragMouseSource source, void* user) {
    state().source = source ? source : platformmouse;
    // The user pointer belongs to the given source, so it is dropped when the platform mouse takes
    // over.
    state().sourceuser = source ? user : nullptr;
}

// Plays a whole drag from another program in one call: it builds the drag with its bytes already
// present, moves it along the path, drops it at the last point and disposes it. The drag reference
// is void once this returns.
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
        // AddDragItemFlavor makes an item only along with a flavour, so an item without any is
        // added by hand to keep the count and the numbering.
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
    // The worlds and regions are handles that clearing the map would not release. The number
    // counters are left running, so a number from before the reset does not match a new drag or
    // new saved pixels.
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

// ---- the exchange with the desktop ----

namespace {

// A flavour's bytes of a drag of ours, promises kept; false when it has none or is the sender's alone.
bool ownflavour(DragRef drag, DragItemRef item, FlavorType type, std::string* bytes) {
    DragRec* d = find(drag);
    Flavour* f = nullptr;
    // The bytes are copied out, so the caller does not hold a pointer into the drag's tables.
    if (!d || realise(drag, d, item, type, &f) != noErr || (f->flags & flavorSenderOnly)) return false;
    *bytes = f->data;
    return true;
}

// Looks only at the type and flags, so a promised flavour counts and the sender is not asked for
// its bytes.
bool hasflavour(const Item& i, FlavorType type) {
    for (const Flavour& f : i.flavours)
        if (f.type == type && !(f.flags & flavorSenderOnly)) return true;
    return false;
}

// The first item's text as UTF-8 with line feeds, from its UTF-8, UTF-16 or MacRoman flavour.
bool owntext(DragRef drag, DragItemRef item, std::string* utf8) {
    std::string bytes;
    std::u16string u;
    // A function and not a pointer, because bytes is filled only later and its storage may move
    // when it is.
    const auto raw = [&] { return reinterpret_cast<const uint8_t*>(bytes.data()); };
    if (ownflavour(drag, item, kScrapFlavorTypeUTF8, &bytes)) {
        if (!TextDecodeToUTF16(kTextEncodingUTF8, raw(), bytes.size(), &u)) return false;
    } else if (ownflavour(drag, item, kScrapFlavorTypeUnicode, &bytes)) {
        // The bytes are taken as UTF-16 units in this machine's order. An odd last byte is
        // dropped: 5 bytes give 2 units.
        u.assign(bytes.size() / 2, u'\0');
        std::memcpy(u.data(), bytes.data(), u.size() * 2);
    } else if (ownflavour(drag, item, kScrapFlavorTypeText, &bytes)) {
        if (!TextDecodeToUTF16(kTextEncodingMacRoman, raw(), bytes.size(), &u)) return false;
    } else {
        return false;
    }
    for (char16_t& c : u)
        if (c == kReturn) c = kLineFeed;
    // The first call has no buffer and only measures. The second writes into a string of exactly
    // that size.
    const TextEncodeResult m =
        TextEncodeFromUTF16(kTextEncodingUTF8, u.data(), u.size(), '?', false, nullptr, 0);
    utf8->assign(m.bytesWritten, '\0');
    TextEncodeFromUTF16(kTextEncodingUTF8, u.data(), u.size(), '?', false,
                        reinterpret_cast<uint8_t*>(utf8->data()), utf8->size());
    return true;
}

bool istarget(const std::string& target, const char* const* list, size_t n) {
    for (size_t k = 0; k < n; k++)
        if (target == list[k]) return true;
    return false;
}

}  // namespace

// Lists what can be offered without keeping any promise: the first item's private targets, then
// text, PNG and the file list. Only the file list looks at the other items, as it can carry
// several files.
std::vector<std::string> DragExportTargets(DragRef drag) {
    std::vector<std::string> out;
    DragRec* d = find(drag);
    if (!d || d->items.empty()) return out;
    const Item& first = d->items.front();
    for (const Flavour& f : first.flavours)
        if (!(f.flags & flavorSenderOnly)) out.push_back(ScrapPrivateTarget(f.type));
    if (hasflavour(first, kScrapFlavorTypeUTF8) || hasflavour(first, kScrapFlavorTypeUnicode) ||
        hasflavour(first, kScrapFlavorTypeText))
        out.insert(out.end(), std::begin(kDragTextTargets), std::end(kDragTextTargets));
    if (hasflavour(first, kScrapFlavorTypePNG)) out.push_back(kDragPNGTarget);
    for (const Item& i : d->items)
        if (hasflavour(i, kDragFlavorTypeHFS)) {
            out.push_back(kURIListTarget);
            break;
        }
    return out;
}

bool DragExportTarget(DragRef drag, const std::string& target, std::string* bytes) {
    bytes->clear();
    DragRec* d = find(drag);
    if (!d || d->items.empty()) return false;
    const DragItemRef first = d->items.front().ref;
    // The return ends the walk at the first match, which it must: ownflavour may run the send
    // procedure, and that can change the vector being walked.
    for (const Flavour& f : d->items.front().flavours)
        if (target == ScrapPrivateTarget(f.type)) return ownflavour(drag, first, f.type, bytes);
    if (istarget(target, kDragTextTargets, std::size(kDragTextTargets))) return owntext(drag, first, bytes);
    if (target == kDragPNGTarget) return ownflavour(drag, first, kScrapFlavorTypePNG, bytes);
    if (target != kURIListTarget) return false;
    // The item numbers are copied first, as making each path may run the send procedure and change
    // the drag's items.
    std::vector<DragItemRef> refs;
    for (const Item& i : d->items) refs.push_back(i.ref);
    for (DragItemRef ref : refs) {
        std::string path;
        // An item without a file flavour, or whose path is not absolute, is passed over, and the
        // other files still go.
        if (!ownflavour(drag, ref, kDragFlavorTypeHFS, &path) || path.empty() || path[0] != '/') continue;
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (!uri) continue;
        *bytes += uri;
        *bytes += "\r\n";
        g_free(uri);
    }
    // A list with no usable file counts as a failure, not as an empty answer.
    return !bytes->empty();
}

std::vector<std::string> DragPathsFromURIList(const std::string& list) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        // The last line may come without a line feed.
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Lines starting with # are comments in this format. A line with a zero byte is refused
        // because the C string passed on below would end there.
        if (line.empty() || line[0] == '#' || line.find('\0') != std::string::npos) continue;
        gchar* host = nullptr;
        gchar* path = g_filename_from_uri(line.c_str(), &host, nullptr);
        // Only this machine's files: a path named by another host is not one here.
        const bool local = !host || !*host || std::strcmp(host, "localhost") == 0 ||
                           std::strcmp(host, g_get_host_name()) == 0;
        if (path && local) out.push_back(path);
        g_free(path);
        g_free(host);
    }
    return out;
}

// Starts a drag from another program with a single item whose flavours are all promises, so no
// bytes are fetched until someone asks for them. The caller keeps the reference and has to dispose
// the drag.
DragRef DragForeignBegin(const std::vector<std::string>& targets, DragFetch fetch, void* user,
                         uint16_t modifiers) {
    DragRef drag = 0;
    NewDrag(&drag);
    DragRec* d = find(drag);
    d->ours = false;
    d->fetch = fetch;
    d->fetchuser = user;
    d->targets = targets;
    d->downmods = d->upmods = d->modifiers = int16_t(modifiers);
    constexpr DragItemRef kFirst = 1;
    Item item{kFirst, {}, {}};
    for (ScrapFlavorType type : ScrapImportFlavors(targets)) {
        // A type offered under its private target comes as it is and gets no flags. One that has
        // to be converted from another target is marked as translated by the system.
        const bool own = std::find(targets.begin(), targets.end(), ScrapPrivateTarget(type)) != targets.end();
        item.flavours.push_back(Flavour{type, own ? 0u : flavorSystemTranslated, true, {}});
    }
    // However many files there are, they stand as one promised flavour during the drag.
    // readfilelist splits them into items later.
    if (std::find(targets.begin(), targets.end(), kURIListTarget) != targets.end())
        item.flavours.push_back(Flavour{kDragFlavorTypeHFS, flavorSystemTranslated, true, {}});
    d->items.push_back(std::move(item));
    return drag;
}

void DragDesktopMove(DragRef drag, Point global) {
    DragRec* d = find(drag);
    if (!d) return;
    // moveto gets a local copy and not the record's own field, since a handler may dispose the
    // drag and moveto would then write into freed memory. Between calls the record remembers the
    // window.
    WindowRef current = d->current;
    moveto(drag, global, &current);
    if ((d = find(drag)) != nullptr) d->current = current;
}

namespace {

// Another program's file list read at its drop: one item per local file, its path the 'hfs ' flavour
// (the first item keeps the other flavours); no file flavour when the list gives none.
void readfilelist(DragRef drag) {
    DragRec* d = find(drag);
    if (!d || d->ours || !d->fetch || d->items.empty()) return;
    Item& first = d->items.front();
    Flavour* f = findflavour(&first, kDragFlavorTypeHFS);
    // Once the list has been read the flavour is no longer a promise, so a second call does
    // nothing. DragForeignReadFiles may so be followed by DragDesktopDrop.
    if (!f || !f->promised) return;
    std::string list;
    Capped c{d->fetch, d->fetchuser};
    const bool ok = cappedfetch(kURIListTarget, &list, &c);
    // The fetch may turn the main loop, so the drag, its first item and the file flavour are all
    // found again from here on.
    if (!(d = find(drag)) || d->items.empty()) return;
    std::vector<std::string> paths;
    if (ok) paths = DragPathsFromURIList(list);
    Item& i = d->items.front();
    std::vector<Flavour>& v = i.flavours;
    auto it = std::find_if(v.begin(), v.end(), [](const Flavour& x) { return x.type == kDragFlavorTypeHFS; });
    if (it == v.end()) return;
    if (paths.empty()) {
        v.erase(it);
        return;
    }
    // The first item is finished before others are added, because push_back may move the items and
    // leave i, v and it dangling.
    it->data = paths[0];
    it->promised = false;
    // The numbers go on from the first item's 1: three paths give items 1, 2 and 3.
    for (size_t k = 1; k < paths.size(); k++)
        d->items.push_back(Item{
            DragItemRef(k + 1), {}, {Flavour{kDragFlavorTypeHFS, flavorSystemTranslated, false, paths[k]}}});
}

}  // namespace

void DragForeignReadFiles(DragRef drag) {
    readfilelist(drag);
}

OSErr DragDesktopDrop(DragRef drag) {
    // Comes before the receive handlers, so they count one item for each file.
    readfilelist(drag);
    DragRec* d = find(drag);
    if (!d) return badDragRefErr;
    const WindowRef current = d->current;
    // Cleared before dropping, because dropat sends the leaving messages itself and TrackDrag
    // would otherwise send them again.
    d->current = 0;
    if (!current) return dragNotAcceptedErr;
    return dropat(drag, current);
}

// Sends the leaving messages once: a second call, or one while the drag is over no window, does
// nothing. The mark is cleared first, as a handler may dispose the drag.
void DragDesktopLeave(DragRef drag) {
    DragRec* d = find(drag);
    if (!d || !d->current) return;
    const WindowRef was = d->current;
    d->current = 0;
    track(kDragTrackingLeaveWindow, was, drag);
    track(kDragTrackingLeaveHandler, was, drag);
}

WindowRef DragDesktopWindow(DragRef drag) {
    DragRec* d = find(drag);
    return d ? d->current : 0;
}

bool DragImagePixels(DragRef drag, std::vector<uint32_t>* argb, int32_t* width, int32_t* height,
                     Point* topleft) {
    DragRec* d = find(drag);
    // The outputs are left untouched when there is no image, so the caller has to test the answer
    // before using them.
    if (!d || !d->hasimage || d->image.empty()) return false;
    *argb = d->image;
    *width = d->imagewidth;
    *height = d->imageheight;
    *topleft = d->imagetopleft;
    return true;
}
