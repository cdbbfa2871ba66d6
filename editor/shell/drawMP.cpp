// Drawing and file helpers (see drawMP.h).
#include "editor/shell/drawMP.h"

#include "platform/quickdraw/Regions.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/files/Files.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace pellamy {

namespace {

// The stride is masked first, so a pixel map's row bytes of 0x8008 count as 8. With left 20, top
// 10 and 4 row bytes, the 1-bit pixel h 29, v 11 has dh 9 and lands in byte 4 * 1 + 9 / 8 = 5.
// Nothing is checked against the bounds.
uint8_t* byteat(int16_t h, int16_t v, const BitMap* map, bool onebit) {
    const int32_t dh = h - map->bounds.left;
    return map->baseAddr + int32_t(map->rowBytes & kRowBytesMask) * (v - map->bounds.top) +
           (onebit ? dh / 8 : dh);
}

// The same pixel, 9 from the left edge, gives 0x80 >> 1 = 0x40.
uint8_t bitof(int16_t h, const BitMap* map) {
    return uint8_t(0x80 >> ((h - map->bounds.left) % 8));
}

}  // namespace

void setportbits(const BitMap* bits, int16_t colour) {
    GrafPtr port = 0;
    GetPort(&port);
    if (!port || !bits) return;
    PixMap pm{};
    if (colour) {
        pm = *GetPortPixMap(port);
        // The stride is kept and the flag added, which marks the record as a pixel map and not a
        // plain bitmap.
        pm.rowBytes = int16_t((bits->rowBytes & kRowBytesMask) | kPixMapFlag);
        pm.rowBytesLong = 0;
        pm.pixelType = 0;
        pm.pixelSize = 8;
        pm.cmpCount = 1;
        pm.cmpSize = 8;
        pm.pixelFormat = 8;
    } else {
        pm.rowBytes = int16_t(bits->rowBytes & kRowBytesMask);
        pm.pixelSize = 1;
    }
    pm.baseAddr = bits->baseAddr;
    pm.bounds = bits->bounds;
    SetPortPix(&pm);
    SetPortBounds(port, &bits->bounds);
    RgnHandle visible = NewRgn();
    RectRgn(visible, &bits->bounds);
    SetPortVisibleRegion(port, visible);
    DisposeRgn(visible);
}

bool getpixel(int16_t h, int16_t v, const BitMap* map) {
    return (*byteat(h, v, map, true) & bitof(h, map)) != 0;
}

void setpixel(int16_t h, int16_t v, const BitMap* map) {
    *byteat(h, v, map, true) |= bitof(h, map);
}

uint8_t getcpixel(int16_t h, int16_t v, const BitMap* map) {
    return *byteat(h, v, map, false);
}

uint8_t setcpixel(int16_t h, int16_t v, const BitMap* map, uint8_t value) {
    *byteat(h, v, map, false) = value;
    return value;
}

// Takes the offset from the centre and swaps its axes, negating one. In a box from 0 to 100, the
// point v 50, h 80 has dh 30: it goes to v 20, h 50 when the direction is set, else to v 80, h 50.
void rotpoint(const Rect* r, Point* p) {
    const int32_t cv = (r->top + r->bottom) / 2, ch = (r->left + r->right) / 2;
    const int32_t dv = p->v - cv, dh = p->h - ch;
    if (editorglobals.shell.rotatedirection) {
        p->v = int16_t(cv - dh);
        p->h = int16_t(ch + dv);
    } else {
        p->v = int16_t(cv + dh);
        p->h = int16_t(ch - dv);
    }
}

void rotrect(Rect* r) {
    const int32_t cv = (r->top + r->bottom) / 2, ch = (r->left + r->right) / 2;
    const Rect o = *r;
    if (editorglobals.shell.rotatedirection)
        *r = Rect{int16_t(cv - (o.right - ch)), int16_t(ch - (cv - o.top)), int16_t(cv + (ch - o.left)),
                  int16_t(ch + (o.bottom - cv))};
    else
        *r = Rect{int16_t(cv - (ch - o.left)), int16_t(ch - (o.bottom - cv)), int16_t(cv + (o.right - ch)),
                  int16_t(ch + (cv - o.top))};
}

int16_t GetDirectoryID(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int32_t* id, bool* isfolder) {
    if (!name || !name[0]) {
        std::string path;
        if (const OSErr err = FSFolderPath(vrefnum, dirid, &path)) return err;
        *id = dirid;
        *isfolder = true;
        return 0;
    }
    FSRef ref;
    // A Pascal string has a length byte and no terminator, so the length is passed explicitly.
    const std::string leaf(reinterpret_cast<const char*>(name + 1), name[0]);
    if (const OSErr err = FSMakeFSRef(vrefnum, dirid, leaf.c_str(), &ref)) return err;
    std::string path;
    Boolean folder = false;
    if (const OSErr err = FSRefMakePath(&ref, &path)) return err;
    // The reference is made again from its path because this call also tells whether the item is a
    // folder.
    if (const OSErr err = FSPathMakeRef(path.c_str(), &ref, &folder)) return err;
    *isfolder = folder;
    if (!folder) {
        *id = dirid;
        return 0;
    }
    int16_t v = 0;
    return FSFolderForPath(path.c_str(), &v, id);
}

void myExitToShell() {
    // _exit skips the flushing of stdio buffers, so pending output would be lost without these
    // calls.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

bool tracktouch(Point start, const Rect* r) {
    if (!PtInRect(start, r)) return false;
    GrafPtr port = 0;
    GetPort(&port);
    InvertRect(r);
    bool inside = true;
    // Each mouse event moves the mouse; the loop ends with the button's release (or, without a
    // display, when no scripted event is left to release it).
    for (;;) {
        EventRecord e{};
        // Only mouse-up events are asked for, with a wait of at most one tick, so the highlight
        // keeps following the mouse.
        const bool up = WaitNextEvent(mUpMask, &e, 1) && e.what == mouseUp;
        Point at{};
        GetMouse(&at);
        if (port) GlobalToLocal(port, &at);
        // Inverting twice restores the pixels, so the rectangle is inverted only when the mouse
        // crosses its edge. This runs before the exit test, so the last position read decides the
        // answer.
        if (PtInRect(at, r) != inside) {
            InvertRect(r);
            inside = !inside;
        }
        if (up || !Button() || (toolbox().headless() && HeadlessEventCount() == 0)) break;
    }
    if (inside) InvertRect(r);
    return inside;
}

}  // namespace pellamy
