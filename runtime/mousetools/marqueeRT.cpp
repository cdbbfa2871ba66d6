// The marquee selection (see marqueeRT.h).
#include "runtime/mousetools/marqueeRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/hooks_language.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/dragspotRT.h"
#include "runtime/objectrefs/convertRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Whether the spot's bounds lie strictly inside the marquee: touching an edge is not inside.
bool wholly(const Rect& marquee, const Rect& b) {
    return marquee.top < b.top && marquee.left < b.left && b.bottom < marquee.bottom &&
           b.right < marquee.right;
}

// The polygon record of a spot's data: a 16-bit size, the bounding box (kPolyHeader, convertRT.h),
// then the points.
constexpr Size kPolyPoint = sizeof(Point);
// The square about a pivot against which a rotation's angles are measured: true angles, not the
// angles of a stretched oval.
constexpr int16_t kAngleSquare = 2000;
constexpr int16_t kFullTurn = 360, kFlipLimit = 90;

// Gives 0 for an unusable handle or one shorter than the header, so callers use it as the validity
// test before they touch the bytes. The division drops a trailing part of a point.
int32_t pointsof(Handle poly) {
    if (!validhandle(poly) || GetHandleSize(poly) < kPolyHeader) return 0;
    return int32_t((GetHandleSize(poly) - kPolyHeader) / kPolyPoint);
}

// The caller keeps i within 0 to pointsof - 1; nothing is checked here.
Point pointat(Handle poly, int32_t i) {
    Point p;
    std::memcpy(&p, HandlePtr(poly) + kPolyHeader + i * kPolyPoint, sizeof p);
    return p;
}

// Reads the box stored in the record and computes nothing, so after a point has changed
// `reboxpoly` must run first. A record without points gives an empty rectangle.
Rect polybox(Handle poly) {
    Rect r{};
    if (pointsof(poly)) std::memcpy(&r, HandlePtr(poly) + sizeof(int16_t), sizeof r);
    return r;
}

// The bounding box of the points written into the record again.
void reboxpoly(Handle poly) {
    const int32_t n = pointsof(poly);
    if (!n) return;
    // The sides start at the opposite extremes, so the first point replaces all four; the return
    // above keeps these extremes out of a record with no points.
    Rect r{32767, 32767, -32768, -32768};
    for (int32_t i = 0; i < n; i++) {
        const Point p = pointat(poly, i);
        r.top = std::min(r.top, p.v);
        r.left = std::min(r.left, p.h);
        r.bottom = std::max(r.bottom, p.v);
        r.right = std::max(r.right, p.h);
    }
    std::memcpy(HandlePtr(poly) + sizeof(int16_t), &r, sizeof r);
}

// The spot's area redrawn around a change of its geometry written by `change`.
template <typename Change> void reshape(Handle list, int16_t index, Change change) {
    invalspot(list, index);
    // The record is read again here, not taken from the caller's copy, which dates from before the
    // tracking.
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    Rect area = spotbounds(&s);
    change(&s);
    putspotat(list, index, &s);
    const Rect after = spotbounds(&s);
    // Old and new bounds are redrawn together, so nothing of the former shape stays behind where
    // the spot has shrunk or moved.
    UnionRect(&area, &after, &area);
    invalspot(list, index);
    redrawspots(list, &area);
}

bool samepoint(Point a, Point b) {
    return a.h == b.h && a.v == b.v;
}

// Waits, while the button stays down, for the mouse to move away from *at, and moves *at to it; false
// once the button is released.
bool mousemoves(Point* at) {
    while (stilldown()) {
        Point p;
        getmouse(&p);
        if (samepoint(p, *at)) continue;
        *at = p;
        return true;
    }
    return false;
}

// The remainder keeps the sign of a, hence the correction: -30 gives 330, 725 gives 5.
int16_t turn(int32_t a) {
    a %= kFullTurn;
    return int16_t(a < 0 ? a + kFullTurn : a);
}

}  // namespace

void gatherspot(Handle list, Point start) {
    xorpen();
    Rect marquee;
    // A press that never moves leaves this empty rectangle, which encloses no spot; without shift
    // such a click just deselects.
    Pt2Rect(start, start, &marquee);
    bool drawn = false;
    Point p = start;
    while (mousemoves(&p)) {
        // The old frame is removed before `marquee` changes, since only the same rectangle drawn
        // again cancels it.
        if (drawn) FrameRect(&marquee);
        Pt2Rect(start, p, &marquee);
        FrameRect(&marquee);
        drawn = true;
    }
    if (drawn) FrameRect(&marquee);
    const bool shift = (mainglobals.appshell.theevent.modifiers & shiftKey) != 0;
    // Must come before the loop, or it would undo the selections made there.
    if (!shift) hilitespot(list, kHiliteDeselect, 1);
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        if (!getspotat(list, i, &s) || !wholly(marquee, spotbounds(&s))) continue;
        if (shift && spotselect(&s)) {
            // The knobs are drawn before the selection is cleared here, but after `selone` in the
            // other branch.
            drawhand(list, i);
            setspotselect(&s, 0);
            putspotat(list, i, &s);
        } else {
            selone(list, i);
            drawhand(list, i);
        }
    }
}

void sizeline(Handle list, int16_t index, int16_t end) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    Point moving = end == 2 ? spotlineend(&s) : spotlinestart(&s);
    const Point anchor = end == 2 ? spotlinestart(&s) : spotlineend(&s);
    drawhand(list, index);
    xorpen();
    auto frame = [&](Point p) {
        MoveTo(anchor.h, anchor.v);
        LineTo(p.h, p.v);
    };
    frame(moving);
    while (stilldown()) {
        Point p;
        getmouse(&p);
        // The point is constrained before it is compared, so a mouse move that leads to the same
        // constrained end draws nothing. `mousemoves` compares the raw mouse position and would
        // not do here.
        shiftpoint(anchor, &p, 0);
        if (samepoint(p, moving)) continue;
        frame(moving);
        frame(p);
        moving = p;
    }
    frame(moving);
    reshape(list, index, [&](SpotRecord* r) {
        // The ends trade places when end 2 was dragged: a line from (0,0) to (10,10) whose end
        // goes to (20,10) is stored as starting at (20,10) and ending at (0,0).
        setspotlinestart(r, moving);
        setspotlineend(r, anchor);
        Rect b;
        Pt2Rect(moving, anchor, &b);
        setspotbounds(r, b);
    });
}

void sizepoly(Handle list, int16_t index, Point start, int16_t point) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    const Handle poly = spotdata(&s);
    // Points count from 0; a polygon without usable data fails here too, as its count is 0.
    if (point < 0 || point >= pointsof(poly)) return;
    drawhand(list, index);
    xorpen();
    FramePoly(poly);
    Point p = start;
    while (mousemoves(&p)) {
        // The outline goes before the point is overwritten in the spot's own data; afterwards the
        // old shape could no longer be drawn to cancel it.
        FramePoly(poly);
        std::memcpy(HandlePtr(poly) + kPolyHeader + point * kPolyPoint, &p, sizeof p);
        FramePoly(poly);
    }
    FramePoly(poly);
    reboxpoly(poly);
    reshape(list, index, [&](SpotRecord* r) { setspotbounds(r, polybox(poly)); });
}

void rotspot(Handle list, int16_t index, Point start) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    const Handle original = spotdata(&s);
    if (!pointsof(original)) return;
    const Rect box = polybox(original);
    // The pivot comes from the untouched polygon and stays fixed for the whole drag.
    const Point pivot{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
    const Rect square{int16_t(pivot.v - kAngleSquare), int16_t(pivot.h - kAngleSquare),
                      int16_t(pivot.v + kAngleSquare), int16_t(pivot.h + kAngleSquare)};
    // Turns are measured from the angle of the press, so the polygon does not jump at first:
    // pressed at 40 and dragged to 100, it turns by 60.
    const int16_t a0 = PtToAngle(&square, start);
    Handle copy = original;
    if (HandToHand(&copy) != 0) return;
    drawhand(list, index);
    xorpen();
    FramePoly(copy);
    Point p = start;
    while (mousemoves(&p)) {
        // Each step turns the original by the whole angle, not the last copy by a little more, so
        // rounding of the points does not build up.
        const Handle turned = rotatepoly(original, int16_t(PtToAngle(&square, p) - a0));
        if (!turned) continue;
        FramePoly(copy);
        DisposeHandle(copy);
        copy = turned;
        FramePoly(copy);
    }
    FramePoly(copy);
    DisposeHandle(original);
    reshape(list, index, [&](SpotRecord* r) {
        // The spot takes over `copy`, so it is not disposed of here.
        setspotdata(r, copy);
        setspotbounds(r, polybox(copy));
    });
}

int16_t arcutil(const Rect* oval, int16_t s, int16_t e, int16_t reset) {
    MouseToolsOwn& own = mousetoolsown();
    int16_t& dir = own.arcdir;
    int16_t& len = own.arclen;
    // Degrees from s to e, clockwise for 0 and counterclockwise for 1: from 350 to 10 they are 20
    // and 340. Equal angles give 360 clockwise and 0 counterclockwise.
    auto extent = [&](int16_t d) {
        if (d == 0) return int16_t(s < e ? e - s : e - s + kFullTurn);
        return int16_t(e <= s ? s - e : s - e + kFullTurn);
    };
    if (reset) {
        dir = 0;
        len = extent(0);
    }
    int16_t f = extent(dir);
    // A small drag past the start makes the extent leap, which shows that the direction has
    // turned. With s 0 and e going from 10 to 350, the clockwise extent leaps from 10 to 350; the
    // flip gives 10 counterclockwise, returned as -10.
    if (std::abs(f - len) > kFlipLimit) {
        dir = dir ? 0 : 1;
        f = extent(dir);
    }
    len = f;
    const int16_t g = dir ? int16_t(-f) : f;
    FrameArc(oval, s, g);
    return g;
}

void shapearc(Handle list, int16_t index, Point start, int16_t handle) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    const Rect oval = spotarcoval(&s);
    // A full circle ends where it starts, and `arcutil` reads equal angles clockwise as 360, so it
    // stays full.
    int16_t a = turn(spotstartangle(&s)), e = turn(int32_t(a) + spotarcangle(&s));
    drawhand(list, index);
    xorpen();
    int16_t g = arcutil(&oval, a, e, 1);
    Point p = start;
    while (mousemoves(&p)) {
        // Uses the angles of the last drawing, so it must precede the change of a or e and the new
        // g.
        FrameArc(&oval, a, g);  // the last outline removed
        (handle == 1 ? a : e) = PtToAngle(&oval, p);
        g = arcutil(&oval, a, e, 0);
    }
    FrameArc(&oval, a, g);
    // The stored arc runs clockwise: start 30 with extent -50 becomes start 340 with extent 50,
    // the same piece of the oval.
    if (g < 0) {
        a = turn(int32_t(a) + g);
        g = int16_t(-g);
    }
    g = std::min<int16_t>(g, kFullTurn);
    reshape(list, index, [&](SpotRecord* r) {
        setspotstartangle(r, a);
        setspotarcangle(r, g);
        Rect b;
        arcbounds(&oval, a, g, &b);
        setspotbounds(r, b);
    });
}
