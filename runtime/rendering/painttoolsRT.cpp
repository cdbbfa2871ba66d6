// The paint tools; see painttoolsRT.h.
#include "runtime/rendering/painttoolsRT.h"

#include "platform/quickdraw/Fill.h"
#include "platform/quickdraw/QDText.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

PaintState& ps() {
    return mainglobals.rendering.paint;
}
const AppShellState& props() {
    return mainglobals.appshell;
}

bool same(Point a, Point b) {
    return a.h == b.h && a.v == b.v;
}

// Whether b lies within `d` pixels of a: each coordinate differs by at least -d and less than d.
bool near(Point a, Point b, int16_t d) {
    const int32_t dh = b.h - a.h, dv = b.v - a.v;
    return dh >= -d && dh < d && dv >= -d && dv < d;
}

// With Shift, the point kept on the horizontal or the vertical through the anchor, whichever is nearer.
Point shifted(Point anchor, Point m) {
    if (!(paintmodifiers() & shiftKey)) return m;
    if (std::abs(m.h - anchor.h) >= std::abs(m.v - anchor.v)) return Point{anchor.v, m.h};
    return Point{m.v, anchor.h};
}

void savebits() {
    const PaintState& s = ps();
    std::memcpy(HandlePtr(s.workbits), HandlePtr(s.sourcebits), size_t(s.sourcesize));
}
void restorebits() {
    const PaintState& s = ps();
    std::memcpy(HandlePtr(s.sourcebits), HandlePtr(s.workbits), size_t(s.sourcesize));
}

// Opens the bitmap at the click for a stroke: marks it changed and points `src` at its source layer,
// then, when `keep`, copies the layer to the work bits that a rubber-band stroke is redrawn over.
// kErrNoMemory when the layer cannot be pointed at.
int16_t startstroke(Handle list, Point p, LayerPort* src, bool keep) {
    if (int16_t err = firstbits(list, p)) return err;
    PaintState& s = ps();
    s.bitsdirty = 1;
    if (!portup(s.sourcebits, src)) return kErrNoMemory;
    if (keep) savebits();
    return 0;
}

void blackonwhite() {
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
}

void solid(bool black) {
    penstandard(black ? GetQDGlobalsBlack : GetQDGlobalsWhite);
}

// The points from a towards b one pixel at a time, a included and b not.
std::vector<Point> steps(Point a, Point b) {
    std::vector<Point> out;
    const int32_t dh = std::abs(b.h - a.h), dv = -std::abs(b.v - a.v);
    const int32_t sh = a.h < b.h ? 1 : -1, sv = a.v < b.v ? 1 : -1;
    int32_t err = dh + dv, h = a.h, v = a.v;
    while (h != b.h || v != b.v) {
        out.push_back(Point{int16_t(v), int16_t(h)});
        const int32_t e2 = 2 * err;
        if (e2 >= dv) err += dv, h += sh;
        if (e2 <= dh) err += dh, v += sv;
    }
    return out;
}

// The dab shapes when the project has no brush of the index: a round brush 8 pixels across; and the
// spray's scattered dots.
constexpr uint8_t kRoundBrush[32] = {0x3C, 0, 0x7E, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0x7E, 0, 0x3C, 0,
                                     0,    0, 0,    0, 0,    0, 0,    0, 0,    0, 0,    0, 0,    0, 0,    0};
constexpr uint8_t kSprayDots[32] = {0x04, 0x10, 0x40, 0x02, 0x01, 0x20, 0x10, 0x84, 0x82, 0x01, 0x20,
                                    0x48, 0x04, 0x02, 0x40, 0x20, 0x10, 0x81, 0x01, 0x08, 0x48, 0x40,
                                    0x02, 0x04, 0x20, 0x12, 0x84, 0x00, 0x10, 0x40, 0x01, 0x08};

// A 16 × 16 square with its top-left corner at the point.
Rect square(Point p, int16_t side) {
    return Rect{p.v, p.h, int16_t(p.v + side), int16_t(p.h + side)};
}

// The rectangle tool's shape of the kind (rectangle, round rectangle, oval) in r, painted or framed.
void drawshape(int16_t kind, const Rect* r, bool paint) {
    if (kind == kShapeRect)
        paint ? PaintRect(r) : FrameRect(r);
    else if (kind == kShapeRoundRect)
        paint ? PaintRoundRect(r, kRoundCorner, kRoundCorner) : FrameRoundRect(r, kRoundCorner, kRoundCorner);
    else
        paint ? PaintOval(r) : FrameOval(r);
}

}  // namespace

void dabshape(int16_t kind, uint8_t* out) {
    std::memcpy(out, kind == kBrushSpray ? kSprayDots : kRoundBrush, 32);
    if (kind != kBrushBrush) return;
    const Handle list = ps().brushes;
    const Size at = 32 * Size(props().brush);
    if (HandleValid(list) && props().brush >= 0 && GetHandleSize(list) >= at + 32)
        std::memcpy(out, HandlePtr(list) + at, 32);
}

int16_t genericpen(Handle list, Point p, int16_t kind) {
    LayerPort src;
    if (int16_t err = startstroke(list, p, &src, false)) return err;
    bool erasing = kind == kPenEraser;
    if (kind == kPenPencil) {
        RGBColor under;
        GetCPixel(p.h, p.v, &under);
        const RGBColor ink = paintcolor(props().fillfore);
        erasing = under.red == ink.red && under.green == ink.green && under.blue == ink.blue;
    }
    auto stroke = [&](Point a, Point b) {
        if (kind == kPenEraser) {
            blackonwhite();
            PenSize(kEraserSide, kEraserSide);
            solid(false);
        } else if (erasing) {
            blackonwhite();
            PenSize(1, 1);
            solid(false);
        } else {
            fillcolorup();
            PenSize(1, 1);
            solid(true);
        }
        MoveTo(a.h, a.v);
        LineTo(b.h, b.v);
        blackonwhite();
    };
    stroke(p, p);
    Point last = p;
    Rect at{p.v, p.h, p.v, p.h};
    mainglobals.hooks.tools.painttrack(&at);
    while (paintstilldown()) {
        const Point m = shifted(p, paintmouse());
        if (same(m, last)) continue;
        stroke(last, m);
        const int16_t side = kind == kPenEraser ? kEraserSide : int16_t(1);
        const Rect shown = strokerect(last, m, side, side);
        showbits(&shown);
        at = Rect{m.v, m.h, m.v, m.h};
        mainglobals.hooks.tools.painttrack(&at);
        last = m;
    }
    portdown(&src);
    redrawbmap();
    return 0;
}

int16_t genericbrush(Handle list, Point p, int16_t kind) {
    if (!props().filled) return 0;
    if (int16_t err = firstbits(list, p)) return err;
    PaintState& s = ps();
    s.bitsdirty = 1;
    uint8_t shape[32];
    dabshape(kind, shape);
    const int16_t step = kind == kBrushBrush ? int16_t(1) : std::max<int16_t>(props().penwidth, 1);
    // The fill, made once over the whole bitmap, is copied through the dab's shape.
    CGrafPtr savedport;
    GDHandle saveddevice;
    GetGWorld(&savedport, &saveddevice);
    GWorldPtr fill = 0;
    if (NewGWorld(&fill, kPaintDepth, &s.sourcerect, CTabHandle(s.paintclut), 0, 0) != noErr) {
        SysBeep();
        return kErrNoMemory;
    }
    SetGWorld(fill, 0);
    fillcolorup();
    PaintRect(&s.sourcerect);
    SetGWorld(savedport, saveddevice);
    LayerPort src;
    if (!portup(s.sourcebits, &src)) {
        DisposeGWorld(fill);
        return kErrNoMemory;
    }
    auto dab = [&](Point at) {
        const Rect sq = square(at, kDabSide);
        Rect clipped;
        if (!SectRect(&sq, &s.sourcerect, &clipped)) return;
        const BitMap mask{shape, 2, sq};
        blackonwhite();
        CopyMask(GetPortBitMapForCopyBits(fill), &mask, GetPortBitMapForCopyBits(src.world), &clipped,
                 &clipped, &clipped);
    };
    Point previous = p;
    bool first = true;
    do {
        const Point m = first ? p : shifted(p, paintmouse());
        if (!first && near(previous, m, step)) continue;
        if (kind == kBrushBrush) {
            dab(previous);
            for (const Point q : steps(previous, m))
                if (!same(q, previous)) dab(q);
        } else {
            dab(previous);
        }
        const Rect shown = strokerect(previous, m, kDabSide, kDabSide);
        showbits(&shown);
        previous = m;
        first = false;
    } while (paintstilldown());
    portdown(&src);
    DisposeGWorld(fill);
    redrawbmap();
    return 0;
}

int16_t genericline(Handle list, Point p) {
    if (!props().showpen) return 0;
    LayerPort src;
    if (int16_t err = startstroke(list, p, &src, true)) return err;
    Point last = p;
    while (paintstilldown()) {
        const Point m = shifted(p, paintmouse());
        if (same(m, last)) continue;
        restorebits();
        pencolorup();
        MoveTo(p.h, p.v);
        LineTo(m.h, m.v);
        blackonwhite();
        Rect shown = strokerect(p, m, props().penwidth, props().penheight);
        const Rect before = strokerect(p, last, props().penwidth, props().penheight);
        UnionRect(&shown, &before, &shown);
        showbits(&shown);
        last = m;
    }
    portdown(&src);
    redrawbmap();
    return 0;
}

int16_t genericrect(Handle list, Point p, int16_t kind) {
    LayerPort src;
    if (int16_t err = startstroke(list, p, &src, true)) return err;
    Rect previous{p.v, p.h, p.v, p.h};
    while (paintstilldown()) {
        const Point m = paintmouse();
        const Rect r = paintdragrect(p, m);
        if (EqualRect(&r, &previous)) continue;
        restorebits();
        if (props().filled) {
            fillcolorup();
            drawshape(kind, &r, true);
        }
        if (props().showpen) {
            pencolorup();
            drawshape(kind, &r, false);
        }
        PenNormal();
        blackonwhite();
        Rect shown;
        UnionRect(&r, &previous, &shown);
        InsetRect(&shown, -1, -1);
        showbits(&shown);
        previous = r;
        mainglobals.hooks.tools.painttrack(&r);
    }
    portdown(&src);
    redrawbmap();
    return 0;
}

namespace {

// The next vertex click of the polygon: the track's next sample, or the platform's next press after a
// release. False when there is none (the track is used up).
// The segment from the last vertex to the mouse, drawn over the bitmap as it was when the vertex was
// taken; `before` is where the mouse was at the previous pass (srcport is current).
void rubberband(Point last, Point before, Point m) {
    restorebits();
    pencolorup();
    MoveTo(last.h, last.v);
    LineTo(m.h, m.v);
    blackonwhite();
    Rect shown, previous;
    Pt2Rect(last, m, &shown);
    Pt2Rect(last, before, &previous);
    UnionRect(&shown, &previous, &shown);
    shown.bottom = int16_t(shown.bottom + props().penwidth);
    shown.right = int16_t(shown.right + props().penwidth);
    showbits(&shown);
    if (const WindowRef w = mainglobals.appshell.currwind.window; w && windowseam().IsValidWindowPtr(w))
        EconomyFlush(windowseam().GetWindowPort(w), nilhandle);
}

// The press that gives the polygon's next vertex, its point and its time: false when none comes. While
// the polygon waits for it the segment from the last vertex follows the mouse, the button held or
// released; a press counts only once the button was released after the one before.
bool nextvertex(Point last, Point* out, uint32_t* when) {
    const PaintState& s = ps();
    if (s.trackcount > 0) {
        if (s.tracknext >= s.trackcount) return false;
        *out = paintmouse();
        *when = TickCount();
        return true;
    }
    // A scripted click or drag gives its one point; without a display the scripted events are all
    // there is.
    if (mainglobals.mousetools.sender != 0) return false;
    bool released = false;
    Point shown = last;
    for (;;) {
        const Point m = shifted(last, paintmouse());
        if (!same(m, shown)) {
            rubberband(last, shown, m);
            shown = m;
        }
        if (!released) released = !paintstilldown();
        EventRecord e;
        if (released && WaitNextEvent(uint16_t(1u << mouseDown), &e, 2)) {
            *out = paintmouse();
            *when = e.when;
            return true;
        }
        if (!released) usleepfor(2 * kMicrosecondsPerTick);
        if (toolbox().headless() && HeadlessEventCount() == 0) return false;
    }
}

}  // namespace

int16_t genericpoly(Handle list, Point p) {
    if (!props().showpen) return 0;
    LayerPort src;
    if (int16_t err = startstroke(list, p, &src, true)) return err;
    PaintState& s = ps();
    std::vector<Point> points{p};
    bool closed = false;
    Point click{};
    uint32_t when = 0, previoustime = TickCount();
    const uint32_t doubletime = windowseam().GetDblTime();
    while (int32_t(points.size()) <= kPolyMaxSegments && nextvertex(points.back(), &click, &when)) {
        click = shifted(points.back(), click);
        if (near(p, click, kPolyClose)) {
            closed = true;
            break;
        }
        // A second press near the last one within the double-click time ends the polygon.
        if (near(points.back(), click, kPolyDouble) && when - previoustime <= doubletime) {
            closed = props().filled != 0;
            break;
        }
        // The segment stays drawn: the bitmap is kept with it for the next rubber band.
        restorebits();
        pencolorup();
        MoveTo(points.back().h, points.back().v);
        LineTo(click.h, click.v);
        blackonwhite();
        savebits();
        points.push_back(click);
        previoustime = when;
    }
    // The last rubber band goes; the polygon is drawn whole over the bitmap.
    restorebits();
    if (closed) points.push_back(p);
    if (points.size() >= 2) {
        PolyHandle poly = NewPolyFromPoints(points.data(), int32_t(points.size()));
        if (poly) {
            if (props().filled) {
                fillcolorup();
                PaintPoly(poly);
            }
            pencolorup();
            FramePoly(poly);
            KillPoly(poly);
        }
    }
    PenNormal();
    blackonwhite();
    portdown(&src);
    redrawbmap();
    if (s.trackcount == 0) FlushEvents(everyEvent);
    return 0;
}

int16_t dobucket(Handle list, Point p) {
    if (!props().filled) return 0;
    LayerPort src, mask;
    if (int16_t err = startstroke(list, p, &src, false)) return err;
    PaintState& s = ps();
    const BitMap* srcbits = GetPortBitMapForCopyBits(src.world);
    if (!maskup(&mask)) {
        portdown(&src);
        return kErrNoMemory;
    }
    const BitMap* maskbits = GetPortBitMapForCopyBits(mask.world);
    // The area: the pixels connected to the click of exactly its colour.
    SeedCFill(srcbits, maskbits, &s.sourcerect, &s.sourcerect, p.h, p.v, nullptr, 0);
    // The area takes fillBack, then the pattern's black pixels of it fillFore.
    SetGWorld(src.world, 0);
    const RGBColor back = paintcolor(props().fillback);
    RGBForeColor(&back);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    CopyBits(maskbits, srcbits, &s.sourcerect, &s.sourcerect, srcOr, nilhandle);
    SetGWorld(mask.world, 0);
    Pattern pat;
    paintpattern(props().fillpat, &pat);
    PenPat(&pat);
    PenMode(notPatBic);
    PaintRect(&s.sourcerect);
    PenNormal();
    SetGWorld(src.world, 0);
    fillcolorup();
    RGBBackColor(&white);
    CopyBits(maskbits, srcbits, &s.sourcerect, &s.sourcerect, srcOr, nilhandle);
    blackonwhite();
    SetGWorld(mask.savedport, mask.saveddevice);
    DisposeGWorld(mask.world);
    portdown(&src);
    redrawbmap();
    return 0;
}

int16_t dotext(Handle list, Point p) {
    if (int16_t err = firstbits(list, p)) return err;
    PaintState& s = ps();
    s.textpoint = Point{int16_t(p.v + kTextDrop), p.h};
    s.bitsdirty = 1;
    if (HandleValid(s.textbits)) SetHandleSize(s.textbits, 0);
    s.texting = 1;
    // Typing goes to the bitmap now, not to the message box.
    mainglobals.appshell.msgtextinactive = 1;
    return 0;
}

void lowtext(int16_t caret, Rect* textrect, Rect* caretrect) {
    PaintState& s = ps();
    const FontInfo fi = usetoolfont();
    const int16_t lineheight = int16_t(fi.ascent + fi.descent + 1);
    int16_t b = s.textpoint.v;
    const int16_t h = s.textpoint.h;
    Rect all{s.textpoint.v, s.textpoint.h, s.textpoint.v, s.textpoint.h};
    const uint8_t* text = HandleValid(s.textbits) ? HandlePtr(s.textbits) : nullptr;
    const int32_t length = text ? GetHandleSize(s.textbits) : 0;
    int16_t w = 0, left = 0, right = 0;
    const int16_t align = mainglobals.appshell.textalign;
    for (int32_t start = 0; start < length;) {
        int32_t end = start;
        while (end < length && text[end] != '\r') end++;
        if (end < length) end++;  // the line includes its return
        const int16_t count = int16_t(end - start);
        w = TextWidth(text, int16_t(start), count);
        if (align == -1)
            left = int16_t(h - w), right = h;
        else if (align == 1)
            left = int16_t(h - w / 2), right = int16_t(left + w);
        else if (align == -2)
            left = h, right = int16_t(h + w);
        Rect box{int16_t(b - fi.ascent), left, int16_t(b + fi.descent), right};
        InsetRect(&box, -1, -1);
        if (props().filled) {
            fillcolorup();
            PaintRect(&box);
        }
        UnionRect(&all, &box, &all);
        MoveTo(int16_t(box.left + 1), b);
        pencolorup();
        DrawText(text, int16_t(start), count);
        b = int16_t(b + lineheight);
        start = end;
    }
    if (length > 0 && text[length - 1] != '\r')
        b = int16_t(b - lineheight);
    else
        w = 0;
    int16_t cl = int16_t(h + w);
    if (align == -1)
        cl = h;
    else if (align == 1)
        cl = int16_t(h - w / 2 + w);
    Rect c{int16_t(b - fi.ascent), cl, int16_t(b + fi.descent), int16_t(cl + 1)};
    if (caret) {
        solid((s.textcount++ % 2) == 0);
        PaintRect(&c);
    }
    SectRect(&all, &s.sourcerect, &all);
    SectRect(&c, &s.sourcerect, &c);
    if (textrect) *textrect = all;
    if (caretrect) *caretrect = c;
    blackonwhite();
    PenNormal();
}

void textkey(int16_t key) {
    PaintState& s = ps();
    if (!HandleValid(s.textbits)) return;
    constexpr int16_t kBackspace = 8;
    const Size n = GetHandleSize(s.textbits);
    if (key == kBackspace) {
        if (n > 0) SetHandleSize(s.textbits, n - 1);
        return;
    }
    const uint8_t c = uint8_t(key);
    PtrAndHand(&c, s.textbits, 1);
}

void killtext() {
    PaintState& s = ps();
    if (s.paintspot < 0 || !s.texting) return;
    LayerPort src;
    if (portup(s.sourcebits, &src)) {
        lowtext(0, nullptr, nullptr);
        portdown(&src);
    }
    s.texting = 0;
    redrawbmap();
}
