// The bitmap being painted and one-bit bitmaps; see spotimageRT.h.
#include "runtime/rendering/spotimageRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quickdraw/Fill.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/shadowRT.h"
#include "runtime/seams/WindowSeam.h"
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
    grayoutline(extent);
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
    restcolorpat();
    StdBits(GetPortBitMapForCopyBits(world), &r, &r, srcCopy, nilhandle);
    DisposeGWorld(world);
    // The bitmap being painted shows its selection over its pixels.
    if (data == mainglobals.rendering.paint.sourcebits) drawselection(1);
}

namespace {

constexpr int16_t kCaptureMargin = 5, kStandardBrush = 15;

// A button drawn as a theme control (every style but the rectangle and polygon buttons).
bool nativecontrol(const SpotRecord* spot) {
    return spotkind(spot) == spotbutton && spottype(spot) != spotrectbutton && spottype(spot) != spotpolygon2;
}

// Whether the spot is drawn into an image after (or in place of) its direct drawing.
bool needsimage(const SpotRecord* spot) {
    const bool focus = spothasflag(spot, spotflagfocushilite);
    switch (spotkind(spot)) {
    case spotfieldkind:
        return true;
    case spotbutton:
        return nativecontrol(spot) || focus;
    default:
        return focus || (spotthemefill(spot) && !HandleValid(spotpictalt(spot)));
    }
}

// The drawing procedures of a port while capturing: malformed rectangles are not drawn.
void sanityprocs(CGrafPtr port) {
    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.rectProc = PdrawRTsanitycheckedrectproc;
    SetPortGrafProcs(port, &procs);
}

// The colour table of the layer being drawn: the background's while the background is edited or when
// its palette mode is lower than the card's, else the card's.
CTabHandle layerclut() {
    const WindRecord& w = mainglobals.appshell.currwind;
    return w.theback ? w.backclut : mainglobals.rendering.curclut;
}

// The region the focus ring of an image goes round: the spot's outline, a graphic's grown by its pen;
// null when the spot has no ring (the caller disposes of it).
RgnHandle focusregion(const SpotRecord* spot) {
    if (!spothasflag(spot, spotflagfocushilite) || nativecontrol(spot)) return nilhandle;
    RgnHandle outline = focusoutline(spot);
    if (outline && spotkind(spot) == spotgraphic)
        InsetRgn(outline, int16_t(-spotpenwidth(spot)), int16_t(-spotpenheight(spot)));
    return outline;
}

// The image of the spot over the extent, drawn into the current port (the offscreen world).
void drawimage(int16_t mode, Handle spots, int16_t index, const SpotRecord* spot, RgnHandle update,
               CGrafPtr target, RgnHandle focus) {
    if (spotkind(spot) == spotfieldkind || (spotkind(spot) == spotgraphic && spotthemefill(spot))) {
        CGrafPtr world;
        GDHandle device;
        GetGWorld(&world, &device);
        lowdrawspots(mode, spots, index, nilhandle, 1, world);
    } else if (nativecontrol(spot)) {
        if (!captureYeti(spot, spots, index, update, target)) {
            CGrafPtr world;
            GDHandle device;
            GetGWorld(&world, &device);
            lowdrawspots(mode, spots, index, nilhandle, 1, world);
        }
    }
    // An image for a PDF page leaves out a ring stroked into the page already (pdfspotRT.h).
    if (focus && !renderingown().pdfringstroked) DrawThemeFocusRegion(focus, true);
}

}  // namespace

void lowimagespots(int16_t mode, Handle spots, int16_t index, RgnHandle update, CGrafPtr target) {
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) return;
    WindRecord& w = mainglobals.appshell.currwind;
    if (!spothasflag(&spot, spotflagvisible) && !(windowflags(w) & windshowinvisibles)) return;
    Rect e;
    lowcalc(&spot, &e);
    DrawPass& pass = drawpass();
    if (!pass.capturing && update && !RectInRgn(&e, update)) return;
    ThemeDrawingState theme = 0;
    GetThemeDrawingState(&theme);
    if (pass.capturing) sanityprocs(target);
    setdrawpassquartz(&w);
    // What can be drawn directly is drawn so: fields, graphics and the classic buttons.
    if (!nativecontrol(&spot)) lowdrawspots(mode, spots, index, update, 0, target);
    if (needsimage(&spot) && !EmptyRect(&e)) {
        const GWorldPtr buffer = mainglobals.rendering.offscreen.gOffWorld;
        const int16_t depth = buffer ? GetPixDepth(GetGWorldPixMap(buffer)) : int16_t(32);
        GWorldPtr world = 0;
        CGrafPtr oldport;
        GDHandle olddevice;
        GetGWorld(&oldport, &olddevice);
        RgnHandle focus = focusregion(&spot);
        if (NewGWorld(&world, depth, &e, layerclut(), 0, 0) == noErr && LockPixels(GetGWorldPixMap(world))) {
            SetGWorld(world, 0);
            ClipRect(&e);
            if (pass.capturing) sanityprocs(world);
            const int16_t brush = windowbrush(&w);
            SetThemeBackground(brush, depth, mainglobals.rendering.hascolor != 0);
            if (w.window) SetThemeWindowBackground(w.window, brush);
            NormalizeThemeDrawingState();
            EraseRect(&e);
            const int16_t tool = w.thetool;
            w.thetool = kToolBrowse;
            drawimage(mode, spots, index, &spot, update, target, focus);
            w.thetool = tool;
            if (pass.capturing) SetPortGrafProcs(world, nullptr);
            SetGWorld(oldport, olddevice);
            SetThemeBackground(kStandardBrush, depth, mainglobals.rendering.hascolor != 0);
            if (w.window) SetThemeWindowBackground(w.window, kStandardBrush);
            NormalizeThemeDrawingState();
            restcolorpat();
            // The mask: every pixel of the image that is not white, and what those pixels enclose.
            RgnHandle mask = nilhandle;
            BitMap bits{};
            if (NewBitMap(&bits, &e) == 0) {
                const RGBColor seed{0, 0, 0};
                CalcCMask(GetPortBitMapForCopyBits(world), &bits, &e, &e, &seed, bwmatchproc, 0);
                mask = NewRgn();
                if (mask && (BitMapToRegion(mask, &bits) != noErr || EmptyRgn(mask))) {
                    DisposeRgn(mask);
                    mask = nilhandle;
                }
                DisposePtr(reinterpret_cast<Ptr>(bits.baseAddr));
            }
            // Over a graphic or a classic button drawn directly, only the focus ring is copied: the
            // region it goes round, shrunk by a pixel, is taken out of the mask.
            const int16_t type = spottype(&spot);
            const bool ringonly =
                spotkind(&spot) == spotgraphic ||
                (spotkind(&spot) == spotbutton && type >= spotrectbutton && type <= spotrectbutton + 2);
            if (mask && focus && ringonly) {
                if (RgnHandle in = NewRgn()) {
                    CopyRgn(focus, in);
                    InsetRgn(in, 1, 1);
                    DiffRgn(mask, in, mask);
                    DisposeRgn(in);
                }
            }
            const bool copy = spotkind(&spot) == spotgraphic ||
                              (nativecontrol(&spot) && spottype(&spot) != buttonprimarygroup);
            StdBits(GetPortBitMapForCopyBits(world), &e, &e, copy ? srcCopy : int16_t(transparent), mask);
            if (mask) DisposeRgn(mask);
            UnlockPixels(GetGWorldPixMap(world));
        }
        SetGWorld(oldport, olddevice);
        if (world) DisposeGWorld(world);
        if (focus) DisposeRgn(focus);
    }
    if (pass.capturing) SetPortGrafProcs(target, nullptr);
    cleardrawpassquartz();
    SetThemeDrawingState(theme, true);
}

int16_t captureYeti(const SpotRecord* spot, Handle spots, int16_t index, RgnHandle update, CGrafPtr target) {
    (void)update;
    (void)target;
    if (spottype(spot) != buttoncombobox && spottype(spot) != buttonsearchfield) return 0;
    // The control is drawn as its theme draws it, not as the live widget of the window: the window's
    // platform window is set aside for the drawing and given back afterwards.
    WindRecord& w = mainglobals.appshell.currwind;
    const WindowRef window = w.window;
    Rect r = spotbounds(spot);
    InsetRect(&r, int16_t(-kCaptureMargin), int16_t(-kCaptureMargin));
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    NormalizeThemeDrawingState();
    SetThemeBackground(windowbrush(&w), GetPixDepth(GetPortPixMap(port)),
                       mainglobals.rendering.hascolor != 0);
    EraseRect(&r);
    w.window = 0;
    lowdrawspots(0, spots, index, nilhandle, 1, port);
    w.window = window;
    return 1;
}
