// The bitmap being painted and one-bit bitmaps; see spotimageRT.h.
#include "runtime/rendering/spotimageRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/errors.h"

#include <cstring>

int16_t NewBitMap(BitMap* map, const Rect* r) {
    const int32_t width = r->right - r->left, height = r->bottom - r->top;
    const int16_t rowbytes = int16_t(((std::max(width, int32_t(0)) + 15) / 16) * 2);
    map->baseAddr = nullptr;
    map->rowBytes = rowbytes;
    map->bounds = *r;
    const Size size = Size(rowbytes) * std::max(height, int32_t(0));
    Ptr bits = NewPtrClear(size > 0 ? size : 1);
    if (!bits) return kErrNoMemory;
    map->baseAddr = reinterpret_cast<uint8_t*>(bits);
    return 0;
}

void drawbmap() {
    const LiveObject& b = liveobjects().bitmap;
    if (b.index < 0) return;
    SpotRecord spot{};
    Rect extent{};
    const bool have = getspotat(b.list, b.index, &spot);
    if (have) lowcalc(&spot, &extent);
    GrafPtr port;
    GetPort(&port);
    if (!drawpass().capturing) {
        RgnHandle vis = NewRgn();
        if (vis) {
            GetPortVisibleRegion(port, vis);
            Rect box, common;
            GetRegionBounds(vis, &box);
            const bool meets = SectRect(&extent, &box, &common);
            DisposeRgn(vis);
            if (!meets) return;
        }
    }
    PenNormal();
    Pattern grey;
    std::memcpy(grey.pat, mainglobals.appshell.graypattern, 8);
    PenPat(&grey);
    Rect frame = extent;
    InsetRect(&frame, -1, -1);
    FrameRect(&frame);
    PenNormal();
    if (!have) return;
    // Painting works on eight-bit pixels (colorbits set); a one-bit bitmap is drawn at its own depth.
    const int16_t depth = spotcolorbits(&spot) ? 8 : 1;
    const Rect r = spotbounds(&spot);
    int32_t size = 0;
    int16_t rowbytes = 0;
    calcsizewidth(&r, &size, &rowbytes, depth);
    const Handle data = spotdata(&spot);
    if (EmptyRect(&r) || !HandleValid(data) || GetHandleSize(data) < size) return;
    GWorldPtr world = 0;
    if (NewGWorldFromPtr(&world, depth, &r, depth == 8 ? mainglobals.rendering.curclut : nilhandle, 0, 0,
                         HandlePtr(data), rowbytes) != noErr)
        return;
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
    const RGBColor black{0, 0, 0}, whitecolour{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&whitecolour);
    StdBits(GetPortBitMapForCopyBits(world), &r, &r, srcCopy, nilhandle);
    DisposeGWorld(world);
}
