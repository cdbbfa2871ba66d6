// Polygon entry, outline tracing and arc regions for the layout editor; see polyMP.h.
#include "editor/paint/polyMP.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_draw.h"
#include "editor/layout/peditMP_geometry.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/drawMP.h"
#include "editor/shell/screenMP.h"
#include "platform/quickdraw/Fill.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <cstring>
#include <vector>

namespace pellamy::paint {

namespace {

// The ticks a rubber line waits for an event after each move.
constexpr uint32_t kRubberWait = 2;

Rect polybox(PolyHandle poly) {
    Rect box{};
    if (HandleIsLive(poly) && GetHandleSize(poly) >= 10) std::memcpy(&box, HandlePtr(poly) + 2, sizeof box);
    return box;
}

bool noarea(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

Point pointer() {
    GrafPtr port;
    GetPort(&port);
    Point p;
    GetMouse(&p);
    GlobalToLocal(port, &p);
    return p;
}

// The bounding rectangle of the points.
Rect spanof(const std::vector<Point>& points) {
    Rect r{points.front().v, points.front().h, points.front().v, points.front().h};
    for (const Point& p : points) {
        r.top = std::min(r.top, p.v);
        r.left = std::min(r.left, p.h);
        r.bottom = std::max(r.bottom, p.v);
        r.right = std::max(r.right, p.h);
    }
    return r;
}

// The crosshair overlay's guides round the rectangle, while the overlay is on.
void guides(const Rect& r) {
    if (pedit::mirror().crosshair != kCrosshairOn) return;
    lockscreen();
    pedit::ovlguides(nilhandle, spotpolygon, r);
    unlockscreen();
}
void guidesdone() {
    if (pedit::mirror().crosshair == kCrosshairOn) pedit::ovlreset();
}

// A card-rectangle invalidated in the window of the current port.
void invalcard(Rect r) {
    GrafPtr port;
    GetPort(&port);
    const WindowRef window = GetWindowFromPort(port);
    if (!window) return;
    Rect bounds;
    GetPortBounds(port, &bounds);
    OffsetRect(&r, int16_t(-bounds.left), int16_t(-bounds.top));
    InvalWindowRect(window, &r);
}

// The card drawn into the current port, the edited layer last and each layer with its own colour
// table; with `monochrome` colour drawing is off meanwhile.
void drawcard(bool monochrome) {
    auto& rendering = ::mainglobals.rendering;
    const Handle clut = rendering.curclut;
    const int16_t colour = rendering.hascolor;
    if (monochrome) rendering.hascolor = 0;
    const LayoutEditorData& d = pedit::mirror();
    const bool back = d.layer == kLayerBackground;
    const auto layer = [&](Handle spots, Handle table) {
        if (!HandleIsLive(spots)) return;
        rendering.curclut = table;
        backspot(spots);
    };
    if (d.otherview != kOtherHidden) {
        if (back)
            layer(d.cardspots, d.cardclut);
        else
            layer(d.backspots, d.backclut);
    }
    if (back)
        layer(d.backspots, d.backclut);
    else
        layer(d.cardspots, d.cardclut);
    rendering.curclut = clut;
    rendering.hascolor = colour;
}

// A 1-bit offscreen world over the bounds, locked and erased to white: none when it cannot be made.
struct OneBitWorld {
    GWorldPtr world = 0;
    PixMapHandle pixels{};
    explicit OneBitWorld(const Rect& bounds) {
        if (NewGWorld(&world, 1, &bounds, nilhandle, 0, 0) != noErr || !world) {
            world = 0;
            return;
        }
        pixels = GetGWorldPixMap(world);
        LockPixels(pixels);
        draw([&] {
            RGBForeColor(&kBlackRGB);
            RGBBackColor(&kWhiteRGB);
            EraseRect(&bounds);
        });
    }
    ~OneBitWorld() {
        if (!world) return;
        UnlockPixels(pixels);
        DisposeGWorld(world);
    }
    OneBitWorld(const OneBitWorld&) = delete;
    OneBitWorld& operator=(const OneBitWorld&) = delete;
    template <typename Draw> void draw(Draw d) {
        CGrafPtr port;
        GDHandle device;
        GetGWorld(&port, &device);
        SetGWorld(world, 0);
        d();
        SetGWorld(port, device);
    }
    const BitMap* bits() const { return GetPortBitMapForCopyBits(world); }
    static constexpr RGBColor kBlackRGB{0, 0, 0}, kWhiteRGB{0xFFFF, 0xFFFF, 0xFFFF};
};

// The first set pixel of the bitmap in row order: rows of all-zero bytes passed over at once.
bool firstset(const BitMap* map, Point* out) {
    const Rect& b = map->bounds;
    const int32_t rowbytes = map->rowBytes & kRowBytesMask;
    for (int16_t v = b.top; v < b.bottom; v++) {
        const uint8_t* row = map->baseAddr + rowbytes * (v - b.top);
        bool blank = true;
        for (int32_t i = 0; i < rowbytes && blank; i++) blank = row[i] == 0;
        if (blank) continue;
        for (int16_t h = b.left; h < b.right; h++)
            if (getpixel(h, v, map)) {
                *out = Point{v, h};
                return true;
            }
    }
    return false;
}

// The traced outline of a 1-bit bitmap from its first set pixel; none when nothing is set.
PolyHandle tracefirst(const BitMap* map) {
    Point s;
    if (!firstset(map, &s)) return nilhandle;
    return tracebitmap(map, s);
}

// The area of p's colour connected to p, on the card as the window's port places it.
PolyHandle tracearound(Point p) {
    GrafPtr port;
    GetPort(&port);
    Rect portrect, screen;
    GetPortBounds(port, &portrect);
    GetDeviceRect(GetMainDevice(), &screen);
    const Rect area{portrect.top, portrect.left, int16_t(portrect.top + (screen.bottom - screen.top)),
                    int16_t(portrect.left + (screen.right - screen.left))};
    if (!PtInRect(p, &area)) return nilhandle;
    OneBitWorld picture(area), fill(area);
    if (!picture.world || !fill.world) return nilhandle;
    picture.draw([] { drawcard(false); });
    const BitMap* w = picture.bits();
    const BitMap* f = fill.bits();
    if (::mainglobals.rendering.hascolor) {
        SeedCFill(w, f, &area, &area, p.h, p.v, nullptr, 0);
    } else {
        if (getpixel(p.h, p.v, w)) picture.draw([&] { InvertRect(&area); });
        SeedFill(w->baseAddr, f->baseAddr, int16_t(w->rowBytes & kRowBytesMask),
                 int16_t(f->rowBytes & kRowBytesMask), int16_t(area.bottom - area.top),
                 int16_t((w->rowBytes & kRowBytesMask) / 2), int16_t(p.h - area.left),
                 int16_t(p.v - area.top));
    }
    return tracefirst(f);
}

// A rectangle dragged from p (shift squares it), then the outline of the artwork within it.
PolyHandle tracerect(Point p) {
    const Rect r = pedit::trackband(
        p, spotpolygon, Rect{p.v, p.h, p.v, p.h},
        [&](Point now) {
            Rect n = ::spanrect(p, now);
            pedit::shiftrect(&n, p, now);
            return n;
        },
        [](const Rect& n) { FrameRect(&n); });
    if (noarea(r)) return nilhandle;
    RgnHandle region = NewRgn();
    if (!region) return nilhandle;
    RectRgn(region, &r);
    PolyHandle poly = lowtrace(region);
    DisposeRgn(region);
    return poly;
}

}  // namespace

PolyHandle makepoly(Point p, int16_t type, int16_t close) {
    const uint16_t keys = pedit::clickmodifiers();
    const bool command = keys & cmdKey, option = keys & optionKey;
    switch (type) {
    case kPolyClicks:
        if (command) return freexterior(p, 1);
        return option ? paint::freepoly(p, close) : paint::linepoly(p, close);
    case kPolyFreehand:
        if (command) return freexterior(p, 0);
        return freepoly(p, close);
    case kPolyTraced:
        if (command) return tracearound(p);
        if (option) return tracerect(p);
        return freexterior(p, 0);
    default:
        return nilhandle;
    }
}

PolyHandle linepoly(Point p, int16_t close) {
    GrafPtr port;
    GetPort(&port);
    std::vector<Point> points{p};
    ShowPen();
    MoveTo(p.h, p.v);
    Point anchor = p;
    const auto rubber = [&](Point to) {
        MoveTo(anchor.h, anchor.v);
        LineTo(to.h, to.v);
    };
    for (bool done = false; !done;) {
        // One edge: the button held since the last press, then up until the next press.
        bool up = false, drawn = false, pressed = false;
        Point last = anchor;
        EventRecord press{};
        while (!pressed) {
            EventRecord e{};
            const bool got = WaitNextEvent(everyEvent, &e, kRubberWait);
            if (got && e.what == mouseUp) up = true;
            if (got && up && e.what == mouseDown) pressed = true, press = e;
            Point now = pointer();
            ::shiftpoint(anchor, &now, 0);
            if (!drawn || now.h != last.h || now.v != last.v) {
                if (drawn) rubber(last);
                last = now;
                rubber(last);
                drawn = true;
                guides(spanof(points));
                QDFlushPortBuffer(port, nilhandle);
            }
            // Without a display the scripted events are all there is: none left ends the entry (what
            // else comes, the window's updates, brings no press).
            if (!pressed && toolbox().headless() && HeadlessEventCount() == 0) {
                done = true;
                break;
            }
        }
        if (drawn) rubber(last);
        if (done) break;
        if (localpt(p, last, kPolyCloseSlack)) {
            rubber(p);
            points.push_back(p);
            break;
        }
        if (dclick(last, press.when)) {
            if (close) {
                rubber(p);
                points.push_back(p);
            }
            break;
        }
        rubber(last);
        points.push_back(last);
        anchor = last;
        if (kPolyFirstBytes + kPolyPointBytes * int32_t(points.size() - 1) >= kPolyEntryBytes) break;
    }
    FlushEvents(everyEvent);
    HidePen();
    guidesdone();
    const Rect box = spanof(points);
    if (noarea(box)) return nilhandle;
    PolyHandle poly = NewPolyFromPoints(points.data(), int32_t(points.size()));
    if (!HandleIsLive(poly)) return nilhandle;
    invalcard(box);
    return poly;
}

PolyHandle freepoly(Point p, int16_t close) {
    PenMode(patCopy);
    PolyHandle poly = OpenPoly();
    if (!poly) return nilhandle;
    ShowPen();
    MoveTo(p.h, p.v);
    Point last = p;
    Rect tracked{p.v, p.h, p.v, p.h};
    while (WaitMouseUp()) {
        const Point now = pointer();
        if (localpt(last, now, kPolyFreeSlack)) continue;
        LineTo(now.h, now.v);
        last = now;
        tracked.top = std::min(tracked.top, now.v);
        tracked.left = std::min(tracked.left, now.h);
        tracked.bottom = std::max(tracked.bottom, now.v);
        tracked.right = std::max(tracked.right, now.h);
        guides(tracked);
    }
    if (!noarea(tracked) && close) LineTo(p.h, p.v);
    HidePen();
    ClosePoly();
    guidesdone();
    if (noarea(polybox(poly))) {
        KillPoly(poly);
        return nilhandle;
    }
    return poly;
}

PolyHandle freexterior(Point p, int16_t byclicks) {
    PolyHandle shape = byclicks ? paint::linepoly(p, 1) : paint::freepoly(p, 1);
    if (!HandleIsLive(shape)) return nilhandle;
    Rect box = polybox(shape);
    InsetRect(&box, -2, -2);
    invalcard(box);
    RgnHandle region = polytorgn(shape);
    KillPoly(shape);
    if (!region) return nilhandle;
    PolyHandle poly = lowtrace(region);
    DisposeRgn(region);
    return poly;
}

PolyHandle lowtrace(RgnHandle region) {
    if (!region || EmptyRgn(region)) return nilhandle;
    Rect bounds;
    GetRegionBounds(region, &bounds);
    OneBitWorld world(bounds);
    if (!world.world) return nilhandle;
    world.draw([] { drawcard(true); });
    return tracefirst(world.bits());
}

PolyHandle tracebitmap(const BitMap* map, Point s) {
    // The eight neighbours, clockwise from the one above (slots 1 to 8).
    static constexpr int16_t kDh[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int16_t kDv[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
    const Rect& b = map->bounds;
    const auto allowed = [&](Point at, int16_t slot) {
        const int16_t dh = kDh[slot], dv = kDv[slot];
        return (dv >= 0 || at.v > b.top) && (dv <= 0 || at.v < b.bottom - 1) && (dh >= 0 || at.h > b.left) &&
               (dh <= 0 || at.h < b.right - 1);
    };
    HidePen();
    PolyHandle poly = OpenPoly();
    if (!poly) {
        ShowPen();
        return nilhandle;
    }
    MoveTo(s.h, s.v);
    Point at = s;
    int16_t first = 1, run = 0, length = 0, failed = 0;
    int32_t size = kPolyFirstBytes;
    const auto emit = [&] {
        if (run == 0) return;
        Line(int16_t(kDh[run] * length), int16_t(kDv[run] * length));
        size += kPolyPointBytes;
        run = 0;
        length = 0;
    };
    for (;;) {
        int16_t taken = 0;
        for (int16_t slot = first; slot <= 8 && !taken; slot++) {
            if (allowed(at, slot) && getpixel(int16_t(at.h + kDh[slot]), int16_t(at.v + kDv[slot]), map))
                taken = slot;
            else
                failed++;
        }
        if (taken) {
            failed = 0;
            at = Point{int16_t(at.v + kDv[taken]), int16_t(at.h + kDh[taken])};
            first = int16_t((taken + 8 - 3) % 8 + 1);
            if (taken != run) emit();
            run = taken;
            length++;
        } else {
            first = 1;
            if (failed > 8 && !(at.h == s.h && at.v == s.v)) {
                ClosePoly();
                ShowPen();
                KillPoly(poly);
                return nilhandle;
            }
        }
        // The pending run and the closing need room in the size word: the trace stops before it fills.
        if ((at.h == s.h && at.v == s.v) || size + 2 * kPolyPointBytes > kPolyMaxBytes) {
            emit();
            ClosePoly();
            ShowPen();
            if (size > kPolyFirstBytes) return poly;
            // Nothing was emitted: the polygon is the start point alone.
            KillPoly(poly);
            return NewPolyFromPoints(&s, 1);
        }
    }
}

void arctorgn(const Rect* r, int16_t start, int16_t arc, RgnHandle out) {
    // Negative angles are taken round to the same direction from 0 to 359.
    const auto reduce = [](int32_t a) { return int16_t(((a % 360) + 360) % 360); };
    const int16_t s = reduce(start), e = reduce(int32_t(start) + arc);
    Point p, q;
    arcpoint(r, s, &p);
    arcpoint(r, e, &q);
    const Point m{int16_t(r->top + (r->bottom - r->top) / 2), int16_t(r->left + (r->right - r->left) / 2)};
    // The corner of each quadrant: 0 to 89 degrees the top-right, then clockwise.
    const Point corners[4] = {
        {r->top, r->right}, {r->bottom, r->right}, {r->bottom, r->left}, {r->top, r->left}};
    const int16_t qs = int16_t(s / 90), qe = int16_t(e / 90);
    RgnHandle cut = NewRgn();
    if (!cut) {
        SetEmptyRgn(out);
        return;
    }
    OpenRgn();
    MoveTo(q.h, q.v);
    LineTo(m.h, m.v);
    LineTo(p.h, p.v);
    // Counter-clockwise from S's corner to E's: one corner when S lies past E in one quadrant, all
    // four and back when it does not.
    int16_t count = int16_t((qs - qe + 4) % 4 + 1);
    if (qs == qe) count = s <= e ? 5 : 1;
    for (int16_t i = 0; i < count; i++) {
        const Point& c = corners[(qs - i + 8) % 4];
        LineTo(c.h, c.v);
    }
    LineTo(q.h, q.v);
    CloseRgn(cut);
    OvalRgn(out, r);
    DiffRgn(out, cut, out);
    DisposeRgn(cut);
}

}  // namespace pellamy::paint
