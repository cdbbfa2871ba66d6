// Paint graphics: the pixels of a bitmap spot copied onto the current port.
#include "runtime/rendering/paintRT.h"

#include "platform/quickdraw/PaintCoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/dimRT.h"
#include "runtime/rendering/crutchdrawRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/spotfieldsRT.h"

namespace {

constexpr int16_t kTransparentMode = -1;

// The pixel rows of the spot when its data holds a whole bitmap of its bounds at the depth, with the
// geometry the record store's paint coder decodes them in; null (and nothing drawn) for an empty
// rectangle, bounds too large to code or data too short for them (a stored bitmap that was damaged).
uint8_t* pixelrows(const SpotRecord* spot, int16_t depth, int16_t* rowbytes) {
    const Rect r = spotbounds(spot);
    PaintGeometry g;
    if (EmptyRect(&r) || !PaintGeometryOf(&r, depth == 8 ? kPaintColour : kPaintOneBit, &g)) return nullptr;
    *rowbytes = g.rowbytes;
    Handle data = spotdata(spot);
    if (!HandleValid(data) || GetHandleSize(data) < int32_t(g.rows) * g.rowbytes) return nullptr;
    return HandlePtr(data);
}

void blackonwhite() {
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
}

// The copy of the world's pixels onto the port in the copy mode (which also sets the op colour of the
// arithmetic modes through the pen mode).
void copypixels(GWorldPtr world, const Rect& r, int16_t copymode) {
    penmode(copymode);
    StdBits(GetPortBitMapForCopyBits(world), &r, &r, copymode, nilhandle);
}

// Clears the shape the one-bit mask covers to the background colour.
void clearmask(uint8_t* mask, int16_t rowbytes, const Rect& r) {
    const BitMap bits{mask, rowbytes, r};
    StdBits(&bits, &r, &r, srcBic, nilhandle);
}

// A spot with autoDim in an inactive window is dimmed after its pixels are drawn.
void dimifinactive(const SpotRecord* spot) {
    if (bgShouldBeGrayed(spot)) {
        const Rect r = spotbounds(spot);
        GrayOutBox(&r);
    }
}

// The transparent mode's masks of the bitmap's pixels: clears to the background colour the shape of
// what is not white, in a colour world (the colour table's white) and in a one-bit one.
void clearcolourmask(GWorldPtr world, const Rect& r) {
    int32_t masksize;
    int16_t maskrow;
    calcsizewidth(&r, &masksize, &maskrow, 1);
    if (Ptr mask = NewPtrClear(masksize)) {
        const BitMap maskbits{reinterpret_cast<uint8_t*>(mask), maskrow, r};
        const RGBColor seed{0, 0, 0};
        CalcCMask(GetPortBitMapForCopyBits(world), &maskbits, &r, &r, &seed, PdrawRTmatchproc, 0);
        clearmask(reinterpret_cast<uint8_t*>(mask), maskrow, r);
        DisposePtr(mask);
    }
}

void clearonebitmask(const uint8_t* rows, int16_t rowbytes, const Rect& r) {
    const int32_t size = int32_t(rowbytes) * (r.bottom - r.top);
    if (Ptr mask = NewPtrClear(size)) {
        CalcMask(rows, mask, rowbytes, rowbytes, int16_t(r.bottom - r.top), int16_t(rowbytes / 2));
        clearmask(reinterpret_cast<uint8_t*>(mask), rowbytes, r);
        DisposePtr(mask);
    }
}

// Draws the bitmap spot's pixel rows, of 8 bits in the current colour table (colour) or of one bit, in
// its mode (the transparent mode through the mask of its pixels), then dims it in an inactive window.
void drawpixelrows(SpotRecord* spot, bool colour) {
    const int16_t depth = colour ? 8 : 1;
    int16_t rowbytes;
    uint8_t* rows = pixelrows(spot, depth, &rowbytes);
    if (!rows) return;
    const Rect r = spotbounds(spot);
    GWorldPtr world;
    const Handle clut = colour ? mainglobals.rendering.curclut : nilhandle;
    if (NewGWorldFromPtr(&world, depth, &r, clut, 0, 0, rows, rowbytes) != noErr) return;
    PixMapHandle pm = GetGWorldPixMap(world);
    if (LockPixels(pm)) {
        if (colour) {
            PenNormal();
            Pattern white;
            GetQDGlobalsWhite(&white);
            BackPat(&white);
        }
        blackonwhite();
        int16_t copymode = spotmode(spot);
        if (copymode == kTransparentMode) {
            copymode = srcOr;
            if (colour)
                clearcolourmask(world, r);
            else
                clearonebitmask(rows, rowbytes, r);
        }
        copypixels(world, r, copymode);
        UnlockPixels(pm);
    }
    DisposeGWorld(world);
    dimifinactive(spot);
}

}  // namespace

void LowDrawPaintGrc(SpotRecord* spot, int16_t mode, int16_t depth) {
    capturestate().capturing = 0;
    if (spotcolorbits(spot))
        LowDrawColorPaintGrc(spot);
    else
        LowDrawBWPaintGrc(spot);
    // A window that draws through Quartz goes on to draw the bitmap's crutch from the rendered-graphic
    // cache: the copy above recorded once over the bounds, outlined in drawing modes 0 and 4 when it
    // shows neither pen nor fill.
    if (!drawpass().gWindowUsesQuartz) return;
    const int16_t outline = !spotshowpen(spot) && !spotshowfill(spot) && (mode == 0 || mode == 4) ? 1 : 0;
    SpotRecord copy = *spot;
    const CrutchPicture bits = [&copy]() {
        if (spotcolorbits(&copy))
            LowDrawColorPaintGrc(&copy);
        else
            LowDrawBWPaintGrc(&copy);
    };
    drawquartzspot(spot, drawpass().drawlist, outline, std::span<const CrutchPicture>(&bits, 1));
}

void LowDrawColorPaintGrc(SpotRecord* spot) {
    drawpixelrows(spot, true);
}

void LowDrawBWPaintGrc(SpotRecord* spot) {
    if (spotcolorbits(spot)) return;
    drawpixelrows(spot, false);
}
