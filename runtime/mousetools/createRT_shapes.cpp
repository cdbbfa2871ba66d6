// The graphic tools (see createRT.h): rectangles, round rectangles, ovals, arcs, lines, freehand and
// polygon graphics.
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/createRT_track.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>
#include <vector>

namespace {

// What a creation may use before it starts: the rubber-band tools, the point-recording tools.
constexpr int32_t kCreationReserve = 1000, kPolygonReserve = 32767;
// The corner oval of a round rectangle, kept in every new rectangle, round rectangle and oval.
constexpr int16_t kRoundCorner = 15;
// The quarter ellipse of an arc.
constexpr int16_t kQuarter = 90;
// A freehand point closer than this to the last one kept (both ways) is skipped.
constexpr int16_t kFreeStep = 4;
// A polygon corner this close to the first one (both ways) closes the shape.
constexpr int16_t kCloseSlack = 6;
// A polygon's size field limits it to this many bytes: 10 of header, 4 a point.
constexpr int32_t kPolyLimit = 32767, kPolyHeader = 10, kPolyPoint = 4;
// The style of each shape code of createdrawrect.
constexpr int16_t kRectStyles[] = {spotrectangle, spotrectangle, spotroundrect, spotoval};

struct ArcShape {
    Rect oval;
    int16_t angle;
};
bool sameshape(const ArcShape& a, const ArcShape& b) {
    return EqualRect(&a.oval, &b.oval) && a.angle == b.angle;
}

bool near(Point a, Point b, int16_t slack) {
    return b.v > a.v - slack && b.v < a.v + slack && b.h > a.h - slack && b.h < a.h + slack;
}

// The arc from S to P: the oval that has the rectangle they span as one quarter, and its start angle.
ArcShape arcof(Point s, Point p) {
    Rect r = spanrect(s, p);
    const int16_t w = int16_t(r.right - r.left);
    ArcShape a{r, 0};
    const bool right = p.h >= s.h, below = p.v >= s.v;
    if (below)
        a.oval.bottom = int16_t(2 * r.bottom - r.top);
    else
        a.oval.top = int16_t(2 * r.top - r.bottom);
    if (right)
        a.oval.left = int16_t(r.left - w);
    else
        a.oval.right = int16_t(r.right + w);
    a.angle = right ? (below ? 0 : 90) : (below ? 270 : 180);
    if (creationshift()) {
        Rect b;
        arcbounds(&a.oval, a.angle, kQuarter, &b);
        Rect square = b;
        squarerect(&square, s, p);
        MapRect(&a.oval, &b, &square);
    }
    return a;
}

// The bounding rectangle a polygon keeps after its size.
Rect polybounds(PolyHandle poly) {
    Rect r;
    std::memcpy(&r, HandlePtr(poly) + 2, sizeof r);
    return r;
}

int16_t polygraphic(Handle list, PolyHandle poly) {
    Rect bounds = polybounds(poly);
    SpotRecord s;
    newcreation(list, &s, spotpolygon, spotgraphic, 1, &bounds);
    setspotdata(&s, poly);
    return lastcreate(list, &s);
}

}  // namespace

int16_t createdrawrect(Handle list, Point start, int16_t code) {
    if (const int16_t err = creationmemory(kCreationReserve)) return err;
    if (code < 1 || code > 3) code = 1;
    const Rect r = trackcreation(
        Rect{},
        [&](Point p) {
            Rect n = spanrect(start, p);
            shiftrect(&n, start, p);
            return n;
        },
        [&](const Rect& n) {
            if (code == 2)
                FrameRoundRect(&n, kRoundCorner, kRoundCorner);
            else if (code == 3)
                FrameOval(&n);
            else
                FrameRect(&n);
        });
    SpotRecord s;
    newcreation(list, &s, kRectStyles[code], spotgraphic, 1, &r);
    setspotcornerwidth(&s, kRoundCorner);
    setspotcornerheight(&s, kRoundCorner);
    return lastcreate(list, &s);
}

int16_t createdrawarc(Handle list, Point start, int16_t) {
    if (const int16_t err = creationmemory(kCreationReserve)) return err;
    const ArcShape a = trackcreation(
        ArcShape{Rect{}, 0}, [&](Point p) { return arcof(start, p); },
        [&](const ArcShape& n) { FrameArc(&n.oval, n.angle, kQuarter); });
    Rect bounds;
    arcbounds(&a.oval, a.angle, kQuarter, &bounds);
    SpotRecord s;
    newcreation(list, &s, spotarc, spotgraphic, 1, &bounds);
    setspotstartangle(&s, a.angle);
    setspotarcangle(&s, kQuarter);
    setspotarcoval(&s, a.oval);
    return lastcreate(list, &s);
}

int16_t createdrawline(Handle list, Point start, int16_t force) {
    if (const int16_t err = creationmemory(kCreationReserve)) return err;
    const Point end = trackcreation(
        start,
        [&](Point p) {
            shiftpoint(start, &p, force);
            return p;
        },
        [&](Point e) {
            MoveTo(start.h, start.v);
            LineTo(e.h, e.v);
        });
    const Rect bounds = spanrect(start, end);
    SpotRecord s;
    newcreation(list, &s, spotline, spotgraphic, 3, &bounds);
    setspotlinestart(&s, start);
    setspotlineend(&s, end);
    return lastcreate(list, &s);
}

int16_t createdrawfree(Handle list, Point start, int16_t) {
    if (const int16_t err = creationmemory(kPolygonReserve)) return err;
    const bool filled = mainglobals.appshell.filled != 0;
    PenMode(patCopy);
    std::vector<Point> points{start};
    MoveTo(start.h, start.v);
    while (stilldown()) {
        Point p;
        getmouse(&p);
        if (near(points.back(), p, kFreeStep)) continue;
        const int32_t size = kPolyHeader + kPolyPoint * int32_t(points.size() + 1 + (filled ? 1 : 0));
        if (size > kPolyLimit) break;
        LineTo(p.h, p.v);
        GrafPtr port = 0;
        GetPort(&port);
        QDFlushPortBuffer(port, nilhandle);
        points.push_back(p);
    }
    if (filled && points.size() > 1) {
        LineTo(start.h, start.v);
        points.push_back(start);
    }
    PolyHandle poly = NewPolyFromPoints(points.data(), int32_t(points.size()));
    if (!validhandle(poly)) return kErrNoMemory;
    return polygraphic(list, poly);
}

PolyHandle linepoly(Point start, int16_t close) {
    std::vector<Point> points{start};
    Point anchor = start, last = start;
    const auto rubber = [&](Point to) {
        MoveTo(anchor.h, anchor.v);
        LineTo(to.h, to.v);
    };
    const auto maxpoints = size_t((kPolyLimit - kPolyHeader) / kPolyPoint);
    bool done = false;
    while (!done) {
        // One segment: the button held since the press, then up until the next press.
        bool up = false, drawn = false;
        EventRecord press{};
        for (;;) {
            // Every event is taken while the corners are set: the release, the next press, and the
            // moves that place the pointer.
            EventRecord e{};
            const bool got = WaitNextEvent(everyEvent, &e, 0);
            const bool pressed = got && up && e.what == mouseDown;
            if (got && e.what == mouseUp) up = true;
            if (pressed) press = e;
            Point p = realmouse();
            shiftpoint(anchor, &p, 0);
            if (!drawn || !sameshape(p, last)) {
                if (drawn) rubber(last);
                last = p;
                rubber(last);
                drawn = true;
                GrafPtr port = 0;
                GetPort(&port);
                QDFlushPortBuffer(port, nilhandle);
            }
            if (pressed) break;
            // Without a display the scripted events are all there is: none left ends the polygon.
            if (!got && toolbox().headless() && HeadlessEventCount() == 0) {
                done = true;
                break;
            }
        }
        if (drawn) rubber(last);
        if (done) break;
        if (near(start, last, kCloseSlack)) {
            points.push_back(start);
            break;
        }
        if (dclick(last, press.when)) {
            if (close) points.push_back(start);
            break;
        }
        rubber(last);  // the segment drawn for good
        points.push_back(last);
        anchor = last;
        if (points.size() >= maxpoints) break;
    }
    FlushEvents(everyEvent);
    if (points.size() < 2) return Handle{};
    PolyHandle poly = NewPolyFromPoints(points.data(), int32_t(points.size()));
    if (!validhandle(poly)) return Handle{};
    const Rect b = polybounds(poly);
    if (b.right <= b.left || b.bottom <= b.top) {
        KillPoly(poly);
        return Handle{};
    }
    InvalWindowRect(mainglobals.appshell.currwind.window, &b);
    return poly;
}

int16_t createdrawpoly(Handle list, Point start, int16_t) {
    if (const int16_t err = creationmemory(kPolygonReserve)) return err;
    PolyHandle poly = linepoly(start, mainglobals.appshell.filled);
    if (!validhandle(poly)) return kErrEmptyRect;
    return polygraphic(list, poly);
}
