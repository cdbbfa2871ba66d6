// The paint tools' cursors and the open bitmap's idle animations (see paintidleRT.h).
#include "runtime/rendering/paintidleRT.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/painttoolsRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

PaintState& ps() {
    return mainglobals.rendering.paint;
}

// The ants' eight phases: the rows of phase k are the bytes of glidehi[k] then those of glidelo[k],
// each word low byte first; phase 0 is five black and three white pixels on a diagonal.
constexpr uint32_t kGlideHi[8] = {0xF8F1E3C7, 0xF1E3C78F, 0xE3C78F1F, 0xC78F1F3E,
                                  0x8F1F3E7C, 0x1F3E7CF8, 0x3E7CF8F1, 0x7CF8F1E3};
constexpr uint32_t kGlideLo[8] = {0x8F1F3E7C, 0x1F3E7CF8, 0x3E7CF8F1, 0x7CF8F1E3,
                                  0xF8F1E3C7, 0xF1E3C78F, 0xE3C78F1F, 0xC78F1F3E};

// The open bitmap's window can be drawn in now: the current card window, or a window whose program
// keeps it in card coordinates itself (ownview).
bool windowshown() {
    const PaintState& s = ps();
    if (s.paintspot < 0) return false;
    if (s.ownview) return IsValidWindowRef(s.paintwind) && GetWindowPort(s.paintwind) != 0;
    return mainglobals.appshell.currwind.window == s.paintwind && windowport() != 0;
}

// Where a rectangle of the bitmap lies in card coordinates shown `scale` times: in place for 1, else
// magnified about the card's origin.
Rect scaledrect(const Rect& r, int16_t scale) {
    const PaintState& s = ps();
    if (scale <= 1) return r;
    const int32_t k = scale;
    return Rect{int16_t((r.top - s.sourcerect.top) * k), int16_t((r.left - s.sourcerect.left) * k),
                int16_t((r.bottom - s.sourcerect.top) * k), int16_t((r.right - s.sourcerect.left) * k)};
}
Rect viewrect(const Rect& r) {
    return scaledrect(r, ps().viewscale);
}

// Copies the rectangle of a layer's world into the paint window (card coordinates), through the mask
// when one is given, black on white, and flushes it.
void towindow(GWorldPtr from, const Rect* r, const BitMap* mask) {
    if (!windowshown() || EmptyRect(r)) return;
    const PaintState& s = ps();
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    const CGrafPtr port = s.ownview ? GetWindowPort(s.paintwind) : windowport();
    SetPort(port);
    if (!s.ownview) clipup();
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    const Rect to = viewrect(*r);
    if (mask)
        CopyMask(GetPortBitMapForCopyBits(from), mask, GetPortBitMapForCopyBits(port), r, r, &to);
    else
        CopyBits(GetPortBitMapForCopyBits(from), GetPortBitMapForCopyBits(port), r, &to, srcCopy, nilhandle);
    // The window shows only what is marked changed when its buffer is flushed.
    QDAddRectToDirtyRegion(port, &to);
    if (!s.ownview) clipdown();
    QDFlushPortBuffer(port, nilhandle);
    SetGWorld(saved, device);
}

// The work layer holding a copy of the selection layer (the whole of it).
bool workcopy(LayerPort* work) {
    PaintState& s = ps();
    if (!HandleValid(s.selectbits) || !HandleValid(s.workbits) ||
        GetHandleSize(s.selectbits) < s.sourcesize || GetHandleSize(s.workbits) < s.sourcesize)
        return false;
    std::memcpy(HandlePtr(s.workbits), HandlePtr(s.selectbits), size_t(s.sourcesize));
    return portup(s.workbits, work);
}

Pattern glide() {
    Pattern p;
    std::memcpy(p.pat, ps().lastglide, 8);
    return p;
}

// One step of the selection's animation on a copy of the work layer: the selection's rectangle framed
// (or painted) in the phase's stripes in the pen mode, and shown in the window, through the lasso's
// mask when `masked`.
void stripestep(int16_t mode, bool paint, bool masked) {
    PaintState& s = ps();
    LayerPort work;
    if (!workcopy(&work)) return;
    PenNormal();
    PenMode(mode);
    const Pattern p = glide();
    PenPat(&p);
    if (paint)
        PaintRect(&s.selectrect);
    else
        FrameRect(&s.selectrect);
    PenNormal();
    const BitMap mask{masked ? HandlePtr(s.maskbits) : nullptr, s.maskrowbytes, s.sourcerect};
    towindow(work.world, &s.selectrect, masked ? &mask : nullptr);
    portdown(&work);
}

// The marching ants: a one-pixel frame just inside the selection, xor-ed in the phase's stripes.
void antsstep() {
    stripestep(patXor, false, false);
}

// The lasso selection striped by the phase's pattern (white where the pattern is white), copied
// through the mask.
void lassostep() {
    if (!HandleValid(ps().maskbits)) return;
    stripestep(notPatBic, true, true);
}

// The part of the layer (the bitmap's source layer or the work layer) within the rectangle and the
// bitmap, shown in the window when it is shown.
void showlayer(Handle bits, const Rect* r) {
    const PaintState& s = ps();
    Rect shown;
    if (!windowshown() || !SectRect(r, &s.sourcerect, &shown)) return;
    LayerPort layer;
    if (!portup(bits, &layer)) return;
    towindow(layer.world, &shown, nullptr);
    portdown(&layer);
}

}  // namespace

void showbits(const Rect* r) {
    showlayer(ps().sourcebits, r);
}

void drawselection(int16_t scale) {
    const PaintState& s = ps();
    if (s.paintspot < 0 || !(s.selecting || s.lassoing)) return;
    Rect at;
    if (!SectRect(&s.selectrect, &s.sourcerect, &at) || !HandleValid(s.selectbits) ||
        GetHandleSize(s.selectbits) < s.sourcesize)
        return;
    if (s.lassoing &&
        (!HandleValid(s.maskbits) ||
         GetHandleSize(s.maskbits) < Size(s.maskrowbytes) * (s.sourcerect.bottom - s.sourcerect.top)))
        return;
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    GWorldPtr selection = 0;
    if (NewGWorldFromPtr(&selection, kPaintDepth, &s.sourcerect, CTabHandle(mainglobals.rendering.curclut), 0,
                         0, HandlePtr(s.selectbits), s.rowbytes) != noErr)
        return;
    SetGWorld(port, device);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    const Rect to = scaledrect(at, scale);
    if (s.lassoing) {
        const BitMap mask{HandlePtr(s.maskbits), s.maskrowbytes, s.sourcerect};
        CopyMask(GetPortBitMapForCopyBits(selection), &mask, GetPortBitMapForCopyBits(port), &at, &at, &to);
    } else {
        CopyBits(GetPortBitMapForCopyBits(selection), GetPortBitMapForCopyBits(port), &at, &to, srcCopy,
                 nilhandle);
    }
    DisposeGWorld(selection);
}

void showwork(const Rect* r) {
    showlayer(ps().workbits, r);
}

Rect strokerect(Point a, Point b, int16_t penwidth, int16_t penheight) {
    Rect r;
    Pt2Rect(a, b, &r);
    r.right = int16_t(r.right + penwidth);
    r.bottom = int16_t(r.bottom + penheight);
    InsetRect(&r, -1, -1);
    return r;
}

void squarerect(Rect* r, Point start, Point pointer) {
    const int16_t side = int16_t(std::min(r->bottom - r->top, r->right - r->left));
    sizetoward(r, start, pointer, side, side);
}

void sizetoward(Rect* r, Point anchor, Point toward, int16_t width, int16_t height) {
    if (anchor.h < toward.h)
        r->right = int16_t(r->left + width);
    else
        r->left = int16_t(r->right - width);
    if (anchor.v < toward.v)
        r->bottom = int16_t(r->top + height);
    else
        r->top = int16_t(r->bottom - height);
}

void advanceglide() {
    PaintState& s = ps();
    s.patcount++;
    const int32_t k = s.patcount & 7;
    for (int32_t i = 0; i < 4; i++) {
        s.lastglide[i] = uint8_t(kGlideHi[k] >> (8 * i));
        s.lastglide[4 + i] = uint8_t(kGlideLo[k] >> (8 * i));
    }
}

void showpainttext(int16_t caret, bool whole) {
    PaintState& s = ps();
    if (s.paintspot < 0 || !s.texting) return;
    // The bitmap and the text over it are composed in the work layer, which typing leaves unused.
    if (!HandleValid(s.workbits) || GetHandleSize(s.workbits) < s.sourcesize ||
        GetHandleSize(s.sourcebits) < s.sourcesize)
        return;
    std::memcpy(HandlePtr(s.workbits), HandlePtr(s.sourcebits), size_t(s.sourcesize));
    LayerPort work;
    if (!portup(s.workbits, &work)) return;
    Rect text{}, caretrect{};
    lowtext(caret, &text, &caretrect);
    const RenderingState& r = mainglobals.rendering;
    if (r.textsize != s.oldsize || r.textfont != s.oldfont || r.textstyle != s.oldstyle) whole = true;
    s.oldsize = r.textsize, s.oldfont = r.textfont, s.oldstyle = r.textstyle;
    if (whole) text = s.sourcerect;
    towindow(work.world, &text, nullptr);
    towindow(work.world, &caretrect, nullptr);
    portdown(&work);
}

void bmapidle() {
    PaintState& s = ps();
    if (s.paintspot < 0) return;
    const uint32_t now = TickCount();
    if (now < s.nextime) return;
    if (s.selecting) {
        antsstep();
        s.nextime = now + kAntsTicks;
        advanceglide();
    }
    if (s.lassoing) {
        lassostep();
        s.nextime = now + kAntsTicks;
        advanceglide();
    }
    if (s.texting) {
        showpainttext(1, false);
        s.nextime = now + kWECaretTicks;
    }
}

void paintables(const WindRecord& window) {
    PaintState& s = ps();
    s.patterns = s.brushes = nilhandle;
    if (!HandleValid(window.headata) || GetHandleSize(window.headata) < Size(sizeof(HeadObject))) return;
    s.patterns = peekhandle(HandlePtr(window.headata), offsetof(HeadObject, patterns));
    s.brushes = peekhandle(HandlePtr(window.headata), offsetof(HeadObject, brushes));
}

void paintcurs(int16_t tool, Point p) {
    const AppShellState& a = mainglobals.appshell;
    if (a.lockCursor) return;
    const PaintState& s = ps();
    if (!a.createPaint && s.paintspot >= 0 && !PtInRect(p, &s.sourcerect)) {
        SetThemeCursor(kThemeArrowCursor);
        ShowCursor();
        return;
    }
    switch (tool) {
    case kToolBrush: {
        uint8_t image[32], mask[32] = {};
        dabshape(kBrushBrush, image);
        SetCursorImage(image, mask, Point{0, 0});
        break;
    }
    case kToolBucket:
        SetOwnCursor(kCursBucket);
        break;
    case kToolEraser:
        SetOwnCursor(kCursEraser);
        break;
    case kToolLasso:
        if (ptinlasso(s.paintlist, p))
            SetThemeCursor(kThemeArrowCursor);
        else
            SetOwnCursor(kCursLasso);
        break;
    case kToolPencil:
        SetOwnCursor(kCursPencil);
        break;
    case kToolSelect:
        if (s.paintspot >= 0 && s.selecting && PtInRect(p, &s.selectrect))
            SetThemeCursor(kThemeArrowCursor);
        else
            SetOwnCursor(kCursSelect);
        break;
    case kToolSpray:
        SetOwnCursor(kCursSpray);
        break;
    case kToolPaintText:
        SetThemeCursor(kThemeIBeamCursor);
        break;
    default:
        SetThemeCursor(tool > kToolLasso ? kThemeCrossCursor : kThemeArrowCursor);
        break;
    }
    ShowCursor();
}
