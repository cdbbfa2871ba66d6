// Window ports over the backing surfaces, their buffers and window properties (see WindowPorts.h).
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/LayerState.h"

#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using WindowPort = PlatToolboxState::WindowPort;
using Property = PlatToolboxState::Property;

// Entries are held by value, so a pointer or reference to one holds only until an entry is added
// or erased.
std::vector<WindowPort>& ports() {
    return plattoolbox.windowports;
}
std::vector<Property>& properties() {
    return plattoolbox.windowproperties;
}

CGrafPtr& wmgrport() {
    return plattoolbox.wmgrport;
}

// Port 0 and a port whose window is gone count as having no entry, so the buffer calls built on
// this leave them alone.
WindowPort* entryofport(CGrafPtr port) {
    for (WindowPort& e : ports())
        if (e.port == port && port) return IsValidWindowRef(e.window) ? &e : nullptr;
    return nullptr;
}

// Points the port at the window's surface again when the surface moved or changed size.
void follow(WindowPort& e) {
    // The address and the size are both compared: a vector can take a new size in the same
    // storage, so the address alone would miss a resize, and the size alone would miss a surface
    // that moved.
    std::vector<uint32_t>* s = WindowSurface(e.window);
    const Rect b = WindowBounds(e.window);
    const int16_t width = int16_t(b.right - b.left), height = int16_t(b.bottom - b.top);
    if (!s || (s->data() == e.pixels && width == e.width && height == e.height)) return;
    const bool resized = width != e.width || height != e.height;
    GrafPtr saved;
    GetPort(&saved);
    // SetPortPix and ClipRect work on the current port, so this port is made current for them and
    // the caller's is put back at the end.
    SetPort(e.port);
    Rect rect{0, 0, height, width};
    if (!resized) GetPortBounds(e.port, &rect);  // the surface only moved: keep the origin
    PixMap pm{};
    pm.baseAddr = reinterpret_cast<uint8_t*>(s->data());
    pm.rowBytesLong = int32_t(width) * 4;
    // A row length that does not fit the masked field is stored there as 0, and rowBytesLong alone
    // carries it. A width of 1024 gives 1024 * 4 = 4096 bytes.
    pm.rowBytes = int16_t(kPixMapFlag | (pm.rowBytesLong <= kRowBytesMask ? pm.rowBytesLong : 0));
    pm.bounds = rect;
    pm.pixelType = 16;  // direct RGB
    pm.pixelSize = 32;
    pm.cmpCount = 3;
    pm.cmpSize = 8;
    pm.hRes = pm.vRes = 72 << 16;
    SetPortPix(&pm);
    if (resized) {
        // A new size starts the port afresh with its origin at 0,0. The old dirty area goes too,
        // as it was measured in a surface of another size.
        SetPortBounds(e.port, &rect);
        RgnHandle r = NewRgn();
        RectRgn(r, &rect);
        SetPortVisibleRegion(e.port, r);
        DisposeRgn(r);
        ClipRect(&rect);
        SetEmptyRgn(e.dirty);
    }
    SetPort(saved);
    // Remembers what the port now points at, so that the next call returns early while nothing has
    // changed.
    e.pixels = s->data(), e.width = width, e.height = height;
}

// The offset from the port's local coordinates to the surface's pixels.
Point localorigin(CGrafPtr port) {
    // The port rectangle's top-left is the local point of the surface's first pixel. With a top of
    // 20 and a left of 10, local v 25, h 14 is pixel row 5, column 4; going from local to surface
    // therefore subtracts this point, and going back adds it.
    Rect r;
    GetPortBounds(port, &r);
    return Point{r.top, r.left};
}

// Sets the top byte of the pixels of r (surface coordinates, inside the surface). Done when pixels are
// shown, not when they are marked dirty: what is shown is the whole dirty area or more, so every pixel
// reaches the screen opaque, and marking stays the cost of a rectangle however often an area is redrawn.
void opaque(const WindowPort& e, const Rect& r) {
    std::vector<uint32_t>* s = WindowSurface(e.window);
    // Rows are addressed by the size the entry recorded, so a surface holding fewer pixels than
    // that is left alone.
    if (!s || s->size() < size_t(e.width) * size_t(e.height)) return;
    for (int32_t v = r.top; v < r.bottom; v++) {
        uint32_t* row = s->data() + size_t(v) * size_t(e.width);
        for (int32_t h = r.left; h < r.right; h++) row[h] |= 0xFF000000u;
    }
}

Property* findproperty(WindowRef window, OSType creator, OSType tag) {
    for (Property& p : properties())
        if (p.window == window && p.creator == creator && p.tag == tag) return &p;
    return nullptr;
}

}  // namespace

// A port that exists is brought up to date with its surface on each call, so code that asks for
// the port before drawing draws into the present pixels.
CGrafPtr GetWindowPort(WindowRef window) {
    if (!IsValidWindowRef(window)) return 0;
    for (WindowPort& e : ports())
        if (e.window == window) {
            follow(e);
            return e.port;
        }
    // Saved so that making a port does not change which port is current for the caller.
    GrafPtr saved;
    GetPort(&saved);
    WindowPort e;
    e.window = window;
    e.port = CreateNewPort();
    e.dirty = NewRgn();
    SetPort(saved);
    if (!e.port) return 0;
    ports().push_back(e);
    // Follows the stored entry and not the local copy, because the pixel address and size it
    // records must stay in the table.
    follow(ports().back());
    return e.port;
}

void DisposeWindowPort(WindowRef window) {
    std::vector<WindowPort>& t = ports();
    const auto it =
        std::find_if(t.begin(), t.end(), [window](const WindowPort& e) { return e.window == window; });
    if (it != t.end()) {
        // The entry is copied out before the erase, as its handles are still needed to dispose of
        // what they name.
        const WindowPort gone = *it;
        t.erase(it);
        GrafPtr now;
        GetPort(&now);
        // The current port is switched before its disposal, so that QuickDraw is not left with a
        // disposed port as the current one.
        if (now == gone.port) SetPort(GetWindowManagerPort());
        DisposePort(gone.port);
        DisposeRgn(gone.dirty);
        if (gone.savedvis) DisposeRgn(gone.savedvis);
    }
    std::vector<Property>& p = properties();
    // Runs even for a window that never had a port, since properties can be set without one.
    p.erase(std::remove_if(p.begin(), p.end(), [window](const Property& e) { return e.window == window; }),
            p.end());
}

CGrafPtr GetWindowManagerPort() {
    CGrafPtr& port = wmgrport();
    // Made on first use, and again if the stored port is no longer valid.
    if (!IsValidPort(port)) {
        const GDHandle device = GetGDevice();
        SetGDevice(GetMainDevice());  // the port covers the main screen whatever device is current
        port = CreateNewPort();
        SetGDevice(device);
    }
    return port;
}

WindowRef GetWindowFromPort(CGrafPtr port) {
    const WindowPort* e = entryofport(port);
    return e ? e->window : 0;
}

Rect* GetWindowPortBounds(WindowRef window, Rect* bounds) {
    *bounds = Rect{};
    if (CGrafPtr port = GetWindowPort(window)) GetPortBounds(port, bounds);
    return bounds;
}

bool QDIsPortBuffered(CGrafPtr port) {
    return entryofport(port) != nullptr;
}

bool QDIsPortBufferDirty(CGrafPtr port) {
    const WindowPort* e = entryofport(port);
    return e && !EmptyRgn(e->dirty);
}

void QDGetDirtyRegion(CGrafPtr port, RgnHandle region) {
    const WindowPort* e = entryofport(port);
    if (!e) {
        SetEmptyRgn(region);
        return;
    }
    // The dirty region is kept in surface coordinates, so a later change of the port's origin does
    // not shift it. It is converted on the way out, and the caller's region is emptied for a port
    // that has no buffer.
    CopyRgn(e->dirty, region);
    const Point o = localorigin(port);
    OffsetRgn(region, o.h, o.v);
}

void QDSetDirtyRegion(CGrafPtr port, RgnHandle region) {
    WindowPort* e = entryofport(port);
    if (!e) return;
    CopyRgn(region, e->dirty);
    const Point o = localorigin(port);
    OffsetRgn(e->dirty, int16_t(-o.h), int16_t(-o.v));
}

void QDAddRectToDirtyRegion(CGrafPtr port, const Rect* local) {
    WindowPort* e = entryofport(port);
    if (!e || !local) return;
    const Point o = localorigin(port);
    Rect r = *local;
    OffsetRect(&r, int16_t(-o.h), int16_t(-o.v));
    // Clips to the surface, so a rectangle partly outside marks just its inner part and one wholly
    // outside comes out empty or inverted and is dropped below.
    r.top = std::max<int16_t>(r.top, 0), r.left = std::max<int16_t>(r.left, 0);
    r.bottom = std::min(r.bottom, e->height), r.right = std::min(r.right, e->width);
    if (r.bottom <= r.top || r.right <= r.left) return;
    RgnHandle add = NewRgn();
    RectRgn(add, &r);
    UnionRgn(e->dirty, add, e->dirty);
    DisposeRgn(add);
}

void GlobalToLocal(CGrafPtr port, Point* where) {
    // The point goes through surface coordinates: less the content's corner, plus the port's
    // origin. With the content's top at 100 and an origin of 20, global v 130 becomes 130 - 100 +
    // 20 = 50; LocalToGlobal takes the same steps backwards.
    const Rect content = WindowBounds(GetWindowFromPort(port));
    const Point o = localorigin(port);
    where->v = int16_t(where->v - content.top + o.v);
    where->h = int16_t(where->h - content.left + o.h);
}

void LocalToGlobal(CGrafPtr port, Point* where) {
    const Rect content = WindowBounds(GetWindowFromPort(port));
    const Point o = localorigin(port);
    where->v = int16_t(where->v + content.top - o.v);
    where->h = int16_t(where->h + content.left - o.h);
}

void BeginUpdate(WindowRef window) {
    const CGrafPtr port = GetWindowPort(window);
    WindowPort* e = entryofport(port);
    if (!e) return;
    // Saved at the first BeginUpdate only. A second one before EndUpdate would otherwise save the
    // limited region, and the full one would be lost.
    if (!e->savedvis) {
        e->savedvis = NewRgn();
        GetPortVisibleRegion(port, e->savedvis);
    }
    Rect area{};
    GetWindowUpdateRect(window, &area);
    const Point o = localorigin(port);
    OffsetRect(&area, o.h, o.v);
    RgnHandle r = NewRgn();
    RectRgn(r, &area);
    // The update area is cut with the saved region, so an update cannot make visible what was not
    // visible before it.
    SectRgn(r, e->savedvis, r);
    SetPortVisibleRegion(port, r);
    DisposeRgn(r);
}

void EndUpdate(WindowRef window) {
    const CGrafPtr port = GetWindowPort(window);
    WindowPort* e = entryofport(port);
    if (!e) return;
    if (e->savedvis) {
        SetPortVisibleRegion(port, e->savedvis);
        DisposeRgn(e->savedvis);
        e->savedvis = RgnHandle{};
    }
    ValidWindow(window);
    QDFlushPortBuffer(port, RgnHandle{});  // the end of an update shows what it drew
}

void QDFlushPortBuffer(CGrafPtr port, RgnHandle region) {
    WindowPort* e = entryofport(port);
    if (!e) return;
    // Comes first because a resize empties the dirty region and changes the size the clipping
    // below relies on.
    follow(*e);
    RgnHandle shown = NewRgn();
    if (region) {
        CopyRgn(region, shown);
        const Point o = localorigin(port);
        OffsetRgn(shown, int16_t(-o.h), int16_t(-o.v));
    } else {
        CopyRgn(e->dirty, shown);
    }
    Rect r;
    // What is shown is the bounding box of the region. Two dirty squares in opposite corners of a
    // 100 by 100 surface send the whole 100 by 100 to the screen, but count as one flush.
    GetRegionBounds(shown, &r);
    r.top = std::max<int16_t>(r.top, 0), r.left = std::max<int16_t>(r.left, 0);
    r.bottom = std::min(r.bottom, e->height), r.right = std::min(r.right, e->width);
    if (r.bottom > r.top && r.right > r.left) {
        opaque(*e, r);
        FlushWindowRect(e->window, &r);
        plattoolbox.flushes++;
    }
    // A flush of a given region leaves the rest of the dirty area waiting for a later one.
    DiffRgn(e->dirty, shown, e->dirty);
    if (!region) SetEmptyRgn(e->dirty);
    DisposeRgn(shown);
}

int32_t QDFlushCount() {
    return plattoolbox.flushes;
}

OSStatus GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size, void* buffer) {
    if (!IsValidWindowRef(window)) return paramErr;
    const Property* p = findproperty(window, creator, tag);
    if (!p) return errWindowPropertyNotFound;
    // The size must match exactly; neither a shorter nor a longer read is answered, and the buffer
    // is untouched on an error.
    if (p->value.size() != size) return paramErr;
    if (size) std::memcpy(buffer, p->value.data(), size);
    return 0;
}

OSStatus SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size, const void* buffer) {
    if (!IsValidWindowRef(window)) return paramErr;
    Property* p = findproperty(window, creator, tag);
    if (!p) {
        properties().push_back(Property{window, creator, tag, {}});
        p = &properties().back();
    }
    const uint8_t* b = static_cast<const uint8_t*>(buffer);
    // Replaces the old value together with its size, so a property may be set again with a
    // different length.
    p->value.assign(b, b + size);
    return 0;
}

// Properties are matched by the ref alone, so an id that is no window's gets the not-found answer
// and not paramErr.
OSStatus RemoveWindowProperty(WindowRef window, OSType creator, OSType tag) {
    std::vector<Property>& t = properties();
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it->window == window && it->creator == creator && it->tag == tag) {
            t.erase(it);
            return 0;
        }
    return errWindowPropertyNotFound;
}
