// Hit testing of spots (see hittestRT.h).
#include "runtime/rendering/hittestRT.h"

#include "platform/quickdraw/Regions.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The room around a spot's bounds in which a click still counts.
constexpr int16_t kSlop = 2;
// Groups nested deeper than this are not looked into (a damaged record may nest without end).
constexpr int32_t kMaxGroupDepth = 64;
// The user property that holds a button's icon family data.
constexpr uint8_t kIconDataProperty[] = {8, 'i', 'c', 'o', 'n', 'D', 'a', 't', 'a'};

Rect grown(Rect r, int16_t by) {
    r.top = int16_t(r.top - by), r.left = int16_t(r.left - by);
    r.bottom = int16_t(r.bottom + by), r.right = int16_t(r.right + by);
    return r;
}

// The bounds shrunk by the pen and the slop: what an unfilled shape leaves out.
Rect inner(const SpotRecord* spot, Rect r) {
    const int16_t dh = int16_t(spotpenwidth(spot) + kSlop), dv = int16_t(spotpenheight(spot) + kSlop);
    r.left = int16_t(r.left + dh), r.right = int16_t(r.right - dh);
    r.top = int16_t(r.top + dv), r.bottom = int16_t(r.bottom - dv);
    return r;
}

int16_t pentolerance(const SpotRecord* spot) {
    return int16_t(((spotpenwidth(spot) + spotpenheight(spot)) >> 1) + kSlop);
}

// Inside the outer shape and, for an unfilled spot, not inside the inner one: a ring.
bool inring(bool filled, RgnHandle outer, RgnHandle hole, Point p) {
    const bool hit = PtInRgn(p, outer) && (filled || !PtInRgn(p, hole));
    DisposeRgn(outer);
    DisposeRgn(hole);
    return hit;
}

// How each style is hit.
enum class Hit : uint8_t {
    never,
    frame,
    roundring,
    ovalring,
    line,
    polyline,
    slop,
    arc,
    group,
    bounds,
    halfround,
    polygon,
    slopoval
};

struct StyleHit {
    int16_t first, last;  // a range of styles
    Hit hit;
};

constexpr StyleHit kHits[] = {
    {spotrectangle, spotrectangle, Hit::frame},
    {spotroundrect, spotroundrect, Hit::roundring},
    {spotoval, spotoval, Hit::ovalring},
    {spotline, spotline, Hit::line},
    {spotpolygon, spotpolygon, Hit::polyline},
    {spotbitmap, spottextgraphic, Hit::slop},
    {spotarc, spotarc, Hit::arc},
    {spotgroup, spotgroup, Hit::group},
    {spotrectbutton, spotrectbutton, Hit::bounds},
    {spotroundrectbutton, spotroundrectbutton, Hit::halfround},
    {spotpolygon2, spotpolygon2, Hit::polygon},
    {203, 206, Hit::bounds},    // radio button, check box, bevel, popup menu
    {207, 207, Hit::slopoval},  // round
    {209, 232, Hit::bounds},    // slider to search field
    {spotfield, spotscrollinglist, Hit::bounds},
};

Hit hitof(int16_t style) {
    for (const StyleHit& h : kHits)
        if (style >= h.first && style <= h.last) return h.hit;
    return Hit::never;
}

bool inregion(RgnHandle r, Point p) {
    const bool in = PtInRgn(p, r);
    DisposeRgn(r);
    return in;
}

// The region the polygon paints: the same rasterisation as PaintPoly.
RgnHandle paintedpolygon(Handle data) {
    RgnHandle r = NewRgn();
    if (HandleValid(data)) PolyRgn(r, PolyHandle(data));
    return r;
}

// The segments between consecutive points, without a closing one, within the pen's tolerance.
bool onsegments(const SpotRecord* spot, Point p) {
    const std::vector<Point> points = polygonpoints(spotdata(spot));
    for (size_t i = 1; i < points.size(); i++)
        if (ptinline(points[i - 1], points[i], p, pentolerance(spot))) return true;
    return false;
}

// A rectangle button under the browse tool: one that shows neither its name, a fill nor its pen is hit
// only on its icon's shape when its icon comes from an icon family (its own id, or the family data of
// its "iconData" user property); any other is hit in its bounds.
bool transparentbutton(const SpotRecord* spot, Point p) {
    const Rect bounds = spotbounds(spot);
    const bool named = spothasflag(spot, spotflagshowname) && spotname(spot);
    if (named || spotshowfill(spot) || spotshowpen(spot)) return PtInRect(p, &bounds);
    IconFamilyRef icon{};
    if (spoticonid(spot) && (spotflags2(spot) & spotflag2iconfamily) && geticns(spoticonid(spot), &icon)) {
        const bool on = testicnsbtn(p, spot, icon) != 0;
        DisposeHandle(icon);
        return on;
    }
    Handle data{};
    if (prophandutil(spotuserprops(spot), kIconDataProperty, &data) == 0 && HandleValid(data) &&
        GetHandleSize(data) > 0 && icnsfromdata(data, &icon)) {
        const bool on = testicnsbtn(p, spot, icon) != 0;
        DisposeHandle(icon);
        return on;
    }
    return PtInRect(p, &bounds);
}

// After a hit under the browse tool, a graphic that holds a picture: inside its bounds less a shown pen
// the picture decides (where its own pixels let the click through, read by the pictures subsystem from
// its cached rendering), and in the slop around the bounds a point misses unless the pen is shown (the
// pen band is solid).
bool picturehit(const SpotRecord* spot, Point p) {
    Rect r = spotbounds(spot);
    if (spotshowpen(spot)) {
        r.left = int16_t(r.left + spotpenwidth(spot)), r.right = int16_t(r.right - spotpenwidth(spot));
        r.top = int16_t(r.top + spotpenheight(spot)), r.bottom = int16_t(r.bottom - spotpenheight(spot));
    }
    if (!PtInRect(p, &r)) return spotshowpen(spot) != 0;
    return mainglobals.hooks.spotpicture.pictureclickhit(spotbytes(spot), p) != 0;
}

int16_t hit(const SpotRecord* spot, Point p, int32_t depth, bool showinvisibles, bool browse) {
    const Rect bounds = spotbounds(spot);
    Rect slop = grown(bounds, kSlop);
    // The pen of a line or a polygon hangs below and to the right of the points: what it paints there
    // is hit too.
    const int16_t style = spottype(spot);
    if ((style == spotline || style == spotpolygon) && spotshowpen(spot)) {
        slop.right = int16_t(slop.right + std::max<int16_t>(0, int16_t(spotpenwidth(spot) - 1)));
        slop.bottom = int16_t(slop.bottom + std::max<int16_t>(0, int16_t(spotpenheight(spot) - 1)));
    }
    if (!PtInRect(p, &slop)) return 0;
    const bool filled = !spotshowpen(spot) || spotshowfill(spot);
    bool in = false;
    switch (hitof(spottype(spot))) {
    case Hit::never:
        break;
    case Hit::frame: {
        const Rect hole = inner(spot, bounds);
        in = filled || !PtInRect(p, &hole);
        break;
    }
    case Hit::roundring:
    case Hit::ovalring: {
        const int16_t w = spotcornerwidth(spot), h = spotcornerheight(spot);
        RgnHandle outer = NewRgn(), hole = NewRgn();
        const Rect within = inner(spot, bounds);
        if (hitof(spottype(spot)) == Hit::roundring) {
            // The inner outline follows the frame's inner edge: its corners shrink with the rectangle.
            const int16_t dw = int16_t(2 * (spotpenwidth(spot) + kSlop)),
                          dh = int16_t(2 * (spotpenheight(spot) + kSlop));
            RoundRectRgn(outer, &slop, w, h);
            RoundRectRgn(hole, &within, std::max<int16_t>(0, int16_t(w - dw)),
                         std::max<int16_t>(0, int16_t(h - dh)));
        } else {
            OvalRgn(outer, &slop);
            OvalRgn(hole, &within);
        }
        in = inring(filled, outer, hole, p);
        break;
    }
    case Hit::line:
        in = ptinline(spotlinestart(spot), spotlineend(spot), p, pentolerance(spot)) != 0;
        break;
    case Hit::polyline:
        // A filled polygon is hit inside its region and, with its pen shown, on the frame around it as
        // an open one is.
        in = (filled && inregion(paintedpolygon(spotdata(spot)), p)) ||
             ((!filled || spotshowpen(spot)) && onsegments(spot, p));
        break;
    case Hit::slop:
        in = true;
        break;
    case Hit::arc: {
        const Rect oval = spotarcoval(spot);
        const Rect outerrect = grown(oval, kSlop), innerrect = inner(spot, oval);
        RgnHandle outer = NewRgn(), hole = NewRgn();
        OvalRgn(outer, &outerrect);
        OvalRgn(hole, &innerrect);
        if (!inring(filled, outer, hole, p)) break;
        const int16_t angle = PtToAngle(&oval, p);
        const int32_t start = spotstartangle(spot), end = start + spotarcangle(spot);
        in = end < 360 ? angle >= start && angle <= end : !(angle > end - 360 && angle < start);
        break;
    }
    case Hit::group: {
        if (depth >= kMaxGroupDepth) break;
        const Handle members = spotdata(spot);
        const int16_t n = spotcount(members);
        for (int16_t i = 0; i < n && !in; i++) {
            SpotRecord m;
            // A member is tried as a spot of its own: a hidden one only while invisible spots show.
            in = getspotat(members, i, &m) && (spothasflag(&m, spotflagvisible) || showinvisibles) &&
                 hit(&m, p, depth + 1, showinvisibles, browse);
        }
        break;
    }
    case Hit::bounds:
        in = style == spotrectbutton && browse ? transparentbutton(spot, p) : PtInRect(p, &bounds);
        break;
    case Hit::halfround: {
        const int16_t corner = int16_t((bounds.bottom - bounds.top) / 2);
        RgnHandle r = NewRgn();
        RoundRectRgn(r, &bounds, corner, corner);
        in = inregion(r, p);
        break;
    }
    case Hit::polygon:
        in = inregion(paintedpolygon(spotdata(spot)), p);
        break;
    case Hit::slopoval: {
        RgnHandle r = NewRgn();
        OvalRgn(r, &slop);
        in = inregion(r, p);
        break;
    }
    }
    if (in && spotkind(spot) == spotgraphic && HandleValid(spotpictalt(spot)) && browse)
        in = picturehit(spot, p);
    return in ? 1 : 0;
}

}  // namespace

std::vector<Point> polygonpoints(Handle data) {
    std::vector<Point> points;
    if (!HandleValid(data) || GetHandleSize(data) < 10) return points;
    int16_t size;
    std::memcpy(&size, HandlePtr(data), 2);
    int32_t n = (int32_t(size) - 10) / 4;
    if (n > (GetHandleSize(data) - 10) / 4) n = int32_t((GetHandleSize(data) - 10) / 4);
    for (int32_t i = 0; i < n; i++) {
        Point p;
        std::memcpy(&p, HandlePtr(data) + 10 + size_t(i) * 4, 4);
        points.push_back(p);
    }
    return points;
}

int16_t PtToAngle(const Rect* r, Point p) {
    const double width = r->right - r->left, height = r->bottom - r->top;
    const double ch = r->left + width / 2, cv = r->top + height / 2;
    // The angle of the pixel's centre, where the drawing samples it.
    double dh = p.h + 0.5 - ch, dv = p.v + 0.5 - cv;
    // The rectangle is taken as a square: the horizontal distance is scaled to its height.
    if (width > 0 && height > 0) dh = dh * height / width;
    if (dh == 0 && dv == 0) return 0;
    double degrees = std::atan2(dh, -dv) * 180.0 / M_PI;
    if (degrees < 0) degrees += 360;
    const int16_t a = int16_t(degrees);
    return a >= 360 ? 0 : a;
}

int16_t spothit(const SpotRecord* spot, Point p, bool showinvisibles, bool browsing) {
    if (!spothasflag(spot, spotflagvisible) && !showinvisibles) return 0;
    return hit(spot, p, 0, showinvisibles, browsing);
}

int16_t lowinspot(const SpotRecord* spot, Point p) {
    const WindRecord& w = mainglobals.appshell.currwind;
    return spothit(spot, p, (windowflags(w) & windshowinvisibles) != 0, w.thetool == kToolBrowse);
}

int16_t ptinspot(Handle list, int16_t index, Point p) {
    SpotRecord spot;
    if (!getspotat(list, index, &spot)) return 0;
    return lowinspot(&spot, p);
}
