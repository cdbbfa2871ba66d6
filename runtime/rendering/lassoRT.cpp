// The paint selection and the lasso; see lassoRT.h.
#include "runtime/rendering/lassoRT.h"

#include "platform/quickdraw/Fill.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/painttoolsRT.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

PaintState& ps() {
    return mainglobals.rendering.paint;
}

bool isopen() {
    return ps().paintspot >= 0;
}

bool blanklayer(Handle h) {
    const Size n = GetHandleSize(h);
    const uint8_t* p = HandlePtr(h);
    for (Size i = 0; i < n; i++)
        if (p[i]) return false;
    return true;
}

BitMap maskmap() {
    const PaintState& s = ps();
    return BitMap{HandlePtr(s.maskbits), s.maskrowbytes, s.sourcerect};
}

// Copies the rectangle from one layer to another through the mask (all rectangles the same).
void throughmask(Handle from, Handle to, const Rect* r) {
    LayerPort src, dst;
    if (!portup(from, &src)) return;
    if (!portup(to, &dst)) {
        portdown(&src);
        return;
    }
    const BitMap mask = maskmap();
    CopyMask(GetPortBitMapForCopyBits(src.world), &mask, GetPortBitMapForCopyBits(dst.world), r, r, r);
    portdown(&dst);
    // src's saved port is the one before both.
    SetGWorld(src.savedport, src.saveddevice);
    DisposeGWorld(src.world);
}

void copylayer(Handle from, Handle to, const Rect* r) {
    LayerPort src, dst;
    if (!portup(from, &src)) return;
    if (!portup(to, &dst)) {
        portdown(&src);
        return;
    }
    CopyBits(GetPortBitMapForCopyBits(src.world), GetPortBitMapForCopyBits(dst.world), r, r, srcCopy,
             nilhandle);
    portdown(&dst);
    SetGWorld(src.savedport, src.saveddevice);
    DisposeGWorld(src.world);
}

void erasein(Handle layer, const Rect* r) {
    LayerPort port;
    if (!portup(layer, &port)) return;
    EraseRect(r);
    portdown(&port);
}

// The mask's black pixels taken out of the bitmap (made white).
void cutmask() {
    const PaintState& s = ps();
    LayerPort src;
    if (!portup(s.sourcebits, &src)) return;
    const BitMap mask = maskmap();
    CopyBits(&mask, GetPortBitMapForCopyBits(src.world), &s.sourcerect, &s.sourcerect, srcBic, nilhandle);
    portdown(&src);
}

void clearmask() {
    const PaintState& s = ps();
    std::memset(HandlePtr(s.maskbits), 0, size_t(GetHandleSize(s.maskbits)));
}

void clearlayer(Handle h) {
    std::memset(HandlePtr(h), 0, size_t(GetHandleSize(h)));
}

void paintmaskrect(const Rect* r) {
    LayerPort mask;
    if (!maskup(&mask)) return;
    PaintRect(r);
    portdown(&mask);
}

// The selection layer and the mask moved by (dh, dv) within the bitmap, uncovered pixels white.
void scrolllayers(int16_t dh, int16_t dv, bool withmask) {
    const PaintState& s = ps();
    if (!dh && !dv) return;
    LayerPort sel;
    if (portup(s.selectbits, &sel)) {
        ScrollRect(&s.sourcerect, dh, dv, nilhandle);
        portdown(&sel);
    }
    if (!withmask) return;
    LayerPort mask;
    if (maskup(&mask)) {
        ScrollRect(&s.sourcerect, dh, dv, nilhandle);
        portdown(&mask);
    }
}

// The rectangle moved back inside the bitmap, keeping its size.
void keepinside(Rect* r, const Rect& b) {
    auto move = [&](int16_t dh, int16_t dv) { OffsetRect(r, dh, dv); };
    if (r->top < b.top) move(0, int16_t(b.top - r->top));
    if (r->left < b.left) move(int16_t(b.left - r->left), 0);
    if (r->bottom > b.bottom) move(0, int16_t(b.bottom - r->bottom));
    if (r->right > b.right) move(int16_t(b.right - r->right), 0);
}

// The selection taken at `from` of the selection layer drawn into the layer at `to` (through the mask
// for a lasso).
void composeselection(Handle into, const Rect& from, const Rect& to, bool lasso) {
    const PaintState& s = ps();
    LayerPort src, dst;
    if (!portup(s.selectbits, &src)) return;
    if (portup(into, &dst)) {
        if (lasso) {
            const BitMap mask = maskmap();
            CopyMask(GetPortBitMapForCopyBits(src.world), &mask, GetPortBitMapForCopyBits(dst.world), &from,
                     &from, &to);
        } else {
            CopyBits(GetPortBitMapForCopyBits(src.world), GetPortBitMapForCopyBits(dst.world), &from, &to,
                     srcCopy, nilhandle);
        }
        portdown(&dst);
    }
    SetGWorld(src.savedport, src.saveddevice);
    DisposeGWorld(src.world);
}

// The bitmap as it shows while a selection is dragged: its pixels in the work layer with the selection
// taken at `from` drawn over them at `to`, and the union of `from`, `to` and `shown` (where it was shown
// last) put on the screen. (A drawing of the whole bitmap meanwhile shows the selection at `from`, where
// its pixels still lie.)
void showdragged(const Rect& from, const Rect& to, const Rect& shown, bool lasso) {
    const PaintState& s = ps();
    if (GetHandleSize(s.workbits) < s.sourcesize || GetHandleSize(s.sourcebits) < s.sourcesize) return;
    std::memcpy(HandlePtr(s.workbits), HandlePtr(s.sourcebits), size_t(s.sourcesize));
    composeselection(s.workbits, from, to, lasso);
    Rect all;
    UnionRect(&to, &shown, &all);
    UnionRect(&all, &from, &all);
    showwork(&all);
}

// The bitmap as it shows while a marquee is drawn: its pixels in the work layer with the outline `now`
// framed over them in the ants' next phase, and the places of the old outline and the new one put on the
// screen.
void showmarquee(const Rect& shown, const Rect& now) {
    const PaintState& s = ps();
    if (GetHandleSize(s.workbits) < s.sourcesize || GetHandleSize(s.sourcebits) < s.sourcesize) return;
    std::memcpy(HandlePtr(s.workbits), HandlePtr(s.sourcebits), size_t(s.sourcesize));
    advanceglide();
    LayerPort work;
    if (portup(s.workbits, &work)) {
        PenNormal();
        PenMode(patXor);
        Pattern glide;
        std::memcpy(glide.pat, s.lastglide, 8);
        PenPat(&glide);
        FrameRect(&now);
        PenNormal();
        portdown(&work);
    }
    Rect all;
    UnionRect(&shown, &now, &all);
    showwork(&all);
}

// Drags the selection from the click: lifts it out of the bitmap first when it still lies there (with
// Option a copy stays behind), then follows the mouse and moves the layer (and mask) to the new place.
int16_t drag(Point p0, bool lasso) {
    PaintState& s = ps();
    const Rect s0 = s.selectrect;
    const bool option = (paintmodifiers() & optionKey) != 0;
    if (s.newselect) {
        s.newselect = 0;
        if (!option) {
            if (lasso)
                cutmask();
            else
                erasein(s.sourcebits, &s0);
        }
    } else if (option) {
        if (lasso)
            throughmask(s.selectbits, s.sourcebits, &s0);
        else
            copylayer(s.selectbits, s.sourcebits, &s0);
    }
    Rect r = s0, shown = s0;
    Point last = p0;
    bool movedbefore = false, decided = false, horizontal = false;
    mainglobals.hooks.tools.painttrack(&s0);
    while (paintstilldown()) {
        const Point m = paintmouse();
        int16_t dh = int16_t(m.h - p0.h), dv = int16_t(m.v - p0.v);
        if (paintmodifiers() & shiftKey) {
            if (!decided && (std::abs(dh) >= 2 || std::abs(dv) >= 2)) {
                decided = true;
                horizontal = std::abs(dh) >= std::abs(dv);
            }
            if (decided) (horizontal ? dv : dh) = 0;
        }
        r = s0;
        OffsetRect(&r, dh, dv);
        keepinside(&r, s.sourcerect);
        // The selection is seen where it goes. A pointer that moved shows it again, and once more at
        // the next ask, for a window whose program draws the bitmap as the pointer is asked for.
        const bool moved = m.h != last.h || m.v != last.v;
        if (!EqualRect(&r, &shown)) mainglobals.hooks.tools.painttrack(&r);
        // With Option and Command held the selection is stamped into the bitmap at each new place: a
        // trail of copies.
        const uint16_t both = optionKey | cmdKey;
        if (!EqualRect(&r, &shown) && (paintmodifiers() & both) == both)
            composeselection(s.sourcebits, s0, r, lasso);
        if (!EqualRect(&r, &shown) || moved || movedbefore) {
            showdragged(s0, r, shown, lasso);
            shown = r;
        }
        movedbefore = moved;
        last = m;
    }
    scrolllayers(int16_t(r.left - s0.left), int16_t(r.top - s0.top), lasso);
    s.selectrect = r;
    s.bitsdirty = 1;
    redrawbmap();
    return 0;
}

}  // namespace

bool PpaintRTmatchproc(const RGBColor* rgb, int32_t* position) {
    *position = rgb->red == 0xFFFF && rgb->green == 0xFFFF && rgb->blue == 0xFFFF ? 0 : 1;
    return true;
}

void shrinkwrap() {
    const PaintState& s = ps();
    LayerPort sel;
    if (!portup(s.selectbits, &sel)) return;
    const BitMap mask = maskmap();
    const RGBColor black{0, 0, 0};
    CalcCMask(GetPortBitMapForCopyBits(sel.world), &mask, &s.sourcerect, &s.sourcerect, &black,
              PpaintRTmatchproc, 0);
    portdown(&sel);
}

int16_t bounder(Handle layer, const Rect* r, Rect* out) {
    const PaintState& s = ps();
    Rect in;
    if (!HandleValid(layer) || !SectRect(r, &s.sourcerect, &in)) return 0;
    const uint8_t* p = HandlePtr(layer);
    int16_t top = INT16_MAX, left = INT16_MAX, bottom = INT16_MIN, right = INT16_MIN;
    for (int16_t v = in.top; v < in.bottom; v++) {
        const uint8_t* row = p + size_t(v - s.sourcerect.top) * size_t(s.rowbytes) - s.sourcerect.left;
        for (int16_t h = in.left; h < in.right; h++)
            if (row[h]) {
                top = std::min(top, v), bottom = std::max<int16_t>(bottom, int16_t(v + 1));
                left = std::min(left, h), right = std::max<int16_t>(right, int16_t(h + 1));
            }
    }
    if (top == INT16_MAX) return 0;
    *out = Rect{top, left, bottom, right};
    return 1;
}

void killselect() {
    PaintState& s = ps();
    if (!isopen() || !s.selecting) return;
    copylayer(s.selectbits, s.sourcebits, &s.selectrect);
    s.selecting = 0;
    redrawbmap();
}

void killasso() {
    PaintState& s = ps();
    if (!isopen() || !s.lassoing) return;
    throughmask(s.selectbits, s.sourcebits, &s.selectrect);
    s.lassoing = 0;
    redrawbmap();
}

int16_t doselect(Handle list, Point p) {
    PaintState& s = ps();
    // A click inside the selection drags it; any other click commits it first (firstbits).
    if (isopen() && list == s.paintlist && s.selecting && PtInRect(p, &s.selectrect)) return drag(p, false);
    if (int16_t err = firstbits(list, p)) return err;
    s.bitsdirty = 1;
    // The marquee runs from the press to the pointer (a square with Shift), within the bitmap; its outline
    // marches while the button is down.
    auto marquee = [&](Point m) {
        Rect r;
        Pt2Rect(p, m, &r);
        if (paintmodifiers() & shiftKey) squarerect(&r, p, m);
        return r;
    };
    Point m = p;
    Rect band{p.v, p.h, p.v, p.h};
    mainglobals.hooks.tools.painttrack(&band);
    uint32_t stepped = TickCount();
    while (paintstilldown()) {
        m = paintmouse();
        Rect now = marquee(m);
        now = Rect{std::max(now.top, s.sourcerect.top), std::max(now.left, s.sourcerect.left),
                   std::min(now.bottom, s.sourcerect.bottom), std::min(now.right, s.sourcerect.right)};
        const bool moved = !EqualRect(&now, &band);
        if (!moved && TickCount() - stepped < kMarqueeTicks) continue;
        showmarquee(band, now);
        stepped = TickCount();
        if (!moved) continue;
        band = now;
        mainglobals.hooks.tools.painttrack(&band);
    }
    Rect r = marquee(m);
    if (!SectRect(&r, &s.sourcerect, &r)) {
        redrawbmap();
        return 0;
    }
    killasso();
    killselect();
    s.selectrect = r;
    clearmask();
    paintmaskrect(&r);
    clearlayer(s.selectbits);
    copylayer(s.sourcebits, s.selectbits, &r);
    const uint16_t mods = paintmodifiers();
    if ((mods & (cmdKey | optionKey)) && blanklayer(s.selectbits)) {
        redrawbmap();
        return 0;
    }
    Rect box = r;
    if (mods & optionKey) {
        shrinkwrap();
        if (bounder(s.selectbits, &s.sourcerect, &box)) s.selectrect = box;
        s.newselect = 1;
        s.lassoing = 1;
    } else {
        if ((mods & cmdKey) && bounder(s.selectbits, &s.sourcerect, &box)) s.selectrect = box;
        s.newselect = 1;
        s.selecting = 1;
    }
    redrawbmap();
    return 0;
}

int16_t dolasso(Handle list, Point p) {
    PaintState& s = ps();
    if (ptinlasso(list, p)) return drag(p, true);
    if (int16_t err = firstbits(list, p)) return err;
    s.bitsdirty = 1;
    // The path's bounds go to the window's program as it grows.
    std::vector<Point> path{p};
    Rect traced{p.v, p.h, p.v, p.h};
    mainglobals.hooks.tools.painttrack(&traced);
    while (paintstilldown()) {
        const Point m = paintmouse();
        if (m.h == path.back().h && m.v == path.back().v) continue;
        path.push_back(m);
        traced = Rect{std::min(traced.top, m.v), std::min(traced.left, m.h), std::max(traced.bottom, m.v),
                      std::max(traced.right, m.h)};
        mainglobals.hooks.tools.painttrack(&traced);
    }
    path.push_back(p);
    PolyHandle poly = NewPolyFromPoints(path.data(), int32_t(path.size()));
    if (!poly) return kErrNoMemory;
    Rect box{p.v, p.h, p.v, p.h};
    for (const Point q : path) {
        const Rect one{q.v, q.h, int16_t(q.v + 1), int16_t(q.h + 1)};
        UnionRect(&box, &one, &box);
    }
    if (!SectRect(&box, &s.sourcerect, &box)) {
        KillPoly(poly);
        redrawbmap();
        return 0;
    }
    killselect();
    killasso();
    s.selectrect = box;
    clearmask();
    LayerPort mask;
    if (maskup(&mask)) {
        PaintPoly(poly);
        FramePoly(poly);
        portdown(&mask);
    }
    KillPoly(poly);
    clearlayer(s.selectbits);
    throughmask(s.sourcebits, s.selectbits, &s.sourcerect);
    if (blanklayer(s.selectbits)) {
        clearmask();
        redrawbmap();
        return 0;
    }
    const uint16_t mods = paintmodifiers();
    if (!(mods & optionKey)) {
        if (mods & cmdKey) {
            clearmask();
            LayerPort sel;
            if (portup(s.selectbits, &sel)) {
                const BitMap m = maskmap();
                CopyBits(GetPortBitMapForCopyBits(sel.world), &m, &s.sourcerect, &s.sourcerect, srcCopy,
                         nilhandle);
                portdown(&sel);
            }
        } else {
            shrinkwrap();
        }
        Rect tight;
        if (bounder(s.selectbits, &s.sourcerect, &tight)) s.selectrect = tight;
    }
    s.newselect = 1;
    s.lassoing = 1;
    redrawbmap();
    return 0;
}

void selallbits() {
    if (!isopen()) return;
    PaintState& s = ps();
    s.bitsdirty = 1;
    killtext();
    killasso();
    killselect();
    s.selectrect = s.sourcerect;
    std::memcpy(HandlePtr(s.selectbits), HandlePtr(s.sourcebits), size_t(s.sourcesize));
    clearmask();
    paintmaskrect(&s.sourcerect);
    s.newselect = 1;
    s.selecting = 1;
    redrawbmap();
}

void clearbits() {
    if (!isopen()) return;
    PaintState& s = ps();
    s.bitsdirty = 1;
    if (s.newselect) {
        if (s.selecting) {
            killselect();
            erasein(s.sourcebits, &s.selectrect);
        } else if (s.lassoing) {
            killasso();
            cutmask();
        }
    } else {
        s.lassoing = 0;
        s.selecting = 0;
    }
    redrawbmap();
}

int16_t nudgebits(int16_t dh, int16_t dv) {
    PaintState& s = ps();
    if (!isopen() || (!s.selecting && !s.lassoing)) return 0;
    Rect r = s.selectrect;
    OffsetRect(&r, dh, dv);
    if (r.top < s.sourcerect.top || r.left < s.sourcerect.left || r.bottom > s.sourcerect.bottom ||
        r.right > s.sourcerect.right)
        return 0;
    const bool lasso = s.lassoing != 0;
    if (s.newselect) {
        s.newselect = 0;
        if (lasso)
            cutmask();
        else
            erasein(s.sourcebits, &s.selectrect);
    }
    scrolllayers(dh, dv, lasso);
    s.selectrect = r;
    s.bitsdirty = 1;
    redrawbmap();
    return 1;
}

int16_t ptinlasso(Handle list, Point p) {
    const PaintState& s = ps();
    if (!isopen() || list != s.paintlist || !s.lassoing) return 0;
    const Rect sq{int16_t(p.v - 2), int16_t(p.h - 2), int16_t(p.v + 2), int16_t(p.h + 2)};
    Rect in;
    if (!SectRect(&sq, &s.sourcerect, &in)) return 0;
    const uint8_t* m = HandlePtr(s.maskbits);
    for (int16_t v = in.top; v < in.bottom; v++)
        for (int16_t h = in.left; h < in.right; h++) {
            const int32_t x = h - s.sourcerect.left, y = v - s.sourcerect.top;
            if ((m[size_t(y) * size_t(s.maskrowbytes) + size_t(x >> 3)] >> (7 - (x & 7))) & 1) return 1;
        }
    return 0;
}

OSErr lassoregion(RgnHandle out) {
    if (!isopen()) {
        SetEmptyRgn(out);
        return noErr;
    }
    const BitMap m = maskmap();
    return BitMapToRegion(out, &m);
}
