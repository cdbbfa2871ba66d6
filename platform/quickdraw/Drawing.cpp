// Drawing: the shapes as pixman regions of local coordinates, the span loops of the transfer modes
// (patterns and pixel copies), CopyBits and CopyMask.
#include "platform/quickdraw/QDInternal.h"
#include "platform/quickdraw/LayerState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace qdi {

// ---- regions between the stored form and pixman: rgn2pix and pix2rgn are the region code's own codec
// (Regions.cpp) ----

void rowsregion(int32_t top, const std::vector<std::vector<int32_t>>& rows, pixman_region32_t* out) {
    std::vector<pixman_box32_t> boxes;
    for (size_t i = 0; i < rows.size(); i++)
        for (size_t k = 0; k + 1 < rows[i].size(); k += 2)
            if (rows[i][k] < rows[i][k + 1])
                boxes.push_back({rows[i][k], top + int32_t(i), rows[i][k + 1], top + int32_t(i) + 1});
    pixman_region32_fini(out);
    if (boxes.empty())
        pixman_region32_init(out);
    else
        pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
}

}  // namespace qdi

using namespace qdi;

namespace {

// ---- shapes ----

void rectshape(const Rect& r, pixman_region32_t* out) {
    pixman_region32_fini(out);
    if (EmptyRect(&r))
        pixman_region32_init(out);
    else
        pixman_region32_init_rect(out, r.left, r.top, uint32_t(r.right - r.left), uint32_t(r.bottom - r.top));
}

// The horizontal inset of row j (0 at the top) of an oval w wide and h high: the row covers
// [inset, w − inset), measured at the row's middle.
int32_t ovalinset(int32_t w, int32_t h, int32_t j) {
    double a = w / 2.0, b = h / 2.0;
    double dy = (j + 0.5 - b) / b;
    double s = 1.0 - dy * dy;
    if (s <= 0) return w;
    double half = a * std::sqrt(s);
    return int32_t(std::lround(a - half));
}

void rrectshape(const Rect& r, int32_t ow, int32_t oh, pixman_region32_t* out) {
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) {
        rectshape(Rect{}, out);
        return;
    }
    ow = std::clamp(ow, 0, w);
    oh = std::clamp(oh, 0, h);
    if (ow == 0 || oh == 0) {
        rectshape(r, out);
        return;
    }
    std::vector<std::vector<int32_t>> rows(static_cast<size_t>(h));
    for (int32_t y = 0; y < h; y++) {
        int32_t e = 0;
        if (y < oh / 2)
            e = ovalinset(ow, oh, y);
        else if (y >= h - oh / 2)
            e = ovalinset(ow, oh, oh - (h - y));
        if (2 * e < w) rows[size_t(y)] = {r.left + e, r.right - e};
    }
    rowsregion(r.top, rows, out);
}

void ovalshape(const Rect& r, pixman_region32_t* out) {
    rrectshape(r, r.right - r.left, r.bottom - r.top, out);
}

void subtract(pixman_region32_t* a, const pixman_region32_t* b) {
    pixman_region32_subtract(a, a, const_cast<pixman_region32_t*>(b));
}

// The frame: the shape less the shape of the rectangle inset by the pen.
void rrectframe(const Rect& r, int32_t ow, int32_t oh, Point pen, pixman_region32_t* out) {
    rrectshape(r, ow, oh, out);
    Rect in = r;
    in.left = int16_t(in.left + pen.h);
    in.right = int16_t(in.right - pen.h);
    in.top = int16_t(in.top + pen.v);
    in.bottom = int16_t(in.bottom - pen.v);
    if (EmptyRect(&in)) return;
    PixRegion inner;
    rrectshape(in, std::max(0, ow - 2 * pen.h), std::max(0, oh - 2 * pen.v), &inner.r);
    subtract(out, &inner.r);
}
void ovalframe(const Rect& r, Point pen, pixman_region32_t* out) {
    rrectshape(r, r.right - r.left, r.bottom - r.top, out);
    Rect in = r;
    InsetRect(&in, pen.h, pen.v);
    if (EmptyRect(&in)) return;
    PixRegion inner;
    ovalshape(in, &inner.r);
    subtract(out, &inner.r);
}

// Whether the point (dx, dy) from an arc's centre, scaled to the arc's box, lies in the wedge of `arc`
// degrees clockwise from `start` (0 is up): its angle, clockwise from up, taken `start` degrees on.
// This is the rule that decides every pixel; the cross products of `wedge` only answer it sooner.
bool inwedgebyangle(double dx, double dy, int32_t start, int32_t arc) {
    double deg = std::atan2(dx, -dy) * 180.0 / M_PI;
    if (deg < 0) deg += 360.0;
    double rel = deg - start;
    if (rel < 0) rel += 360.0;
    return rel < arc;
}

// Keeps the part of a region inside the wedge of an arc. A pixel's side of each of the wedge's two edges
// is the sign of a cross product of its centre with the edge's direction; only a pixel whose centre lies
// so near an edge (or the centre) that the sign could differ from the angle rule's answer is decided by
// the angle itself, so every pixel is kept exactly as the angle rule keeps it.
//
// Along a row each cross product is linear, so it changes sign once at most: the row is cut where each
// edge crosses it, the few pixels about each cut are decided one by one, and a stretch between cuts
// that lies wholly on one side of both edges, away from them, is decided by its first pixel.
void wedge(const Rect& r, int32_t start, int32_t arc, pixman_region32_t* inout) {
    if (arc >= 360 || arc <= -360) return;
    if (arc < 0) start += arc, arc = -arc;
    start = ((start % 360) + 360) % 360;
    if (arc == 0) {
        pixman_region32_fini(inout);
        pixman_region32_init(inout);
        return;
    }
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double w = std::max(1, r.right - r.left), h = std::max(1, r.bottom - r.top);
    // The edges' directions in (dx, -dy): up is (0, 1), right is (1, 0).
    const double ux[2] = {std::sin(start * M_PI / 180.0), std::sin((start + arc) * M_PI / 180.0)};
    const double uy[2] = {std::cos(start * M_PI / 180.0), std::cos((start + arc) * M_PI / 180.0)};
    // A cross product this small beside the point's size leaves the side to the angle rule: the products'
    // rounding is some 1e-16 of it, the angle rule's some 1e-14 degrees.
    constexpr double kNearEdge = 1e-9;
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(inout, &n);
    std::vector<pixman_box32_t> kept;
    for (int i = 0; i < n; i++)
        for (int32_t y = b[i].y1; y < b[i].y2; y++) {
            const double dy = (y + 0.5 - cy) / h, up = -dy;
            auto decide = [&](int32_t x) {
                const double dx = (x + 0.5 - cx) / w;
                // Positive: the point lies clockwise of the edge, less than half a turn on.
                const double fromstart = dx * uy[0] - up * ux[0], fromend = dx * uy[1] - up * ux[1];
                const double near = kNearEdge * (std::fabs(dx) + std::fabs(up));
                if (std::fabs(fromstart) <= near || std::fabs(fromend) <= near)
                    return inwedgebyangle(dx, dy, start, arc);
                if (arc < 180) return fromstart > 0 && fromend < 0;
                if (arc == 180) return fromstart > 0;
                return !(fromstart < 0 && fromend > 0);
            };
            // Whether the pixels from a to z lie on one side of each edge, away from it: both ends do, and
            // a product linear along the row keeps its side between them.
            auto oneside = [&](int32_t a, int32_t z) {
                const double da = (a + 0.5 - cx) / w, dz = (z + 0.5 - cx) / w;
                const double near = kNearEdge * (std::max(std::fabs(da), std::fabs(dz)) + std::fabs(up));
                for (int e = 0; e < 2; e++) {
                    const double fa = da * uy[e] - up * ux[e], fz = dz * uy[e] - up * ux[e];
                    if (!(fa > near && fz > near) && !(fa < -near && fz < -near)) return false;
                }
                return true;
            };
            // The run being kept; its start may be any coordinate, negative ones too.
            bool inrun = false;
            int32_t runstart = 0;
            auto put = [&](int32_t from, int32_t to, bool in) {
                if (from >= to) return;
                if (in && !inrun) {
                    inrun = true;
                    runstart = from;
                }
                if (!in && inrun) {
                    kept.push_back({runstart, y, from, y + 1});
                    inrun = false;
                }
            };
            auto pixels = [&](int32_t from, int32_t to) {
                for (int32_t x = from; x < to; x++) put(x, x + 1, decide(x));
            };
            auto stretch = [&](int32_t from, int32_t to) {
                if (to - from > 2 && oneside(from, to - 1))
                    put(from, to, decide(from));
                else
                    pixels(from, to);
            };
            // Where each edge's line crosses the row: dx · uy = up · ux.
            const int32_t x1 = b[i].x1, x2 = b[i].x2;
            int32_t cuts[2];
            int nc = 0;
            for (int e = 0; e < 2; e++) {
                if (std::fabs(uy[e]) < 1e-12) continue;  // an edge along the row: no crossing inside it
                const double at = cx - 0.5 + w * up * ux[e] / uy[e];
                if (at > x1 - 4 && at < x2 + 4) cuts[nc++] = int32_t(std::floor(at));
            }
            if (nc == 2 && cuts[1] < cuts[0]) std::swap(cuts[0], cuts[1]);
            int32_t x = x1;
            for (int k = 0; k < nc; k++) {
                const int32_t from = std::clamp(cuts[k] - 1, x, x2), to = std::clamp(cuts[k] + 3, x, x2);
                stretch(x, from);
                pixels(from, to);
                x = to;
            }
            stretch(x, x2);
            put(x2, x2 + 1, false);
        }
    pixman_region32_fini(inout);
    if (kept.empty())
        pixman_region32_init(inout);
    else
        pixman_region32_init_rects(inout, kept.data(), int(kept.size()));
}

// The pen swept along a line: per row the span from the leftmost to the rightmost pen position. The
// line's own steps give each of its rows the least and the most x it visits; a row of the shape is
// covered by the pen at the steps of the pen's height of line rows above it, and since a line's x only
// ever moves one way as its y grows, their least and most x are those of the window's end rows. So the
// work goes with the line's rows, not with its rows times the pen's height.
void lineshape(Point a, Point b, Point pen, pixman_region32_t* out) {
    if (pen.h <= 0 || pen.v <= 0) {
        rectshape(Rect{}, out);
        return;
    }
    const int32_t top = std::min(a.v, b.v), last = std::max(a.v, b.v), bottom = last + pen.v;
    std::vector<int32_t> minx(size_t(last - top + 1), INT32_MAX), maxx(size_t(last - top + 1), INT32_MIN);
    int32_t x0 = a.h, y0 = a.v, x1 = b.h, y1 = b.v;
    int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
        const size_t row = size_t(y0 - top);
        minx[row] = std::min(minx[row], x0);
        maxx[row] = std::max(maxx[row], x0);
        if (x0 == x1 && y0 == y1) break;
        int32_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
    std::vector<std::vector<int32_t>> rows(size_t(bottom - top));
    for (int32_t r = top; r < bottom; r++) {
        const size_t from = size_t(std::max(top, r - pen.v + 1) - top), to = size_t(std::min(last, r) - top);
        const int32_t lo = std::min(minx[from], minx[to]), hi = std::max(maxx[from], maxx[to]) + pen.h;
        if (lo < hi) rows[size_t(r - top)] = {lo, hi};
    }
    rowsregion(top, rows, out);
}

// ---- polygons ----

bool polypoints(PolyHandle poly, std::vector<Point>* pts) {
    const uint8_t* p = HandlePtr(poly);
    Size size = GetHandleSize(poly);
    if (!p || size < 10) return false;
    int32_t n = (size - 10) / 4;
    pts->resize(size_t(n));
    if (n) std::memcpy(pts->data(), p + 10, size_t(n) * 4);
    return true;
}

// The even-odd fill of a polygon, each row's crossings taken at its middle.
void polyshape(const std::vector<Point>& pts, pixman_region32_t* out) {
    struct Edge {
        int32_t x0, y0, x1, y1;
    };
    std::vector<Edge> edges;
    size_t n = pts.size();
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (size_t i = 0; i < n; i++) {
        Point a = pts[i], b = pts[(i + 1) % n];
        top = std::min<int32_t>(top, a.v);
        bottom = std::max<int32_t>(bottom, a.v);
        if (a.v == b.v) continue;
        if (a.v < b.v)
            edges.push_back({a.h, a.v, b.h, b.v});
        else
            edges.push_back({b.h, b.v, a.h, a.v});
    }
    std::vector<std::vector<int32_t>> rows;
    if (edges.empty() || top >= bottom) {
        rowsregion(0, rows, out);
        return;
    }
    rows.resize(size_t(bottom - top));
    std::vector<int32_t> xs;
    for (int32_t y = top; y < bottom; y++) {
        xs.clear();
        for (const Edge& e : edges) {
            if (y < e.y0 || y >= e.y1) continue;
            int64_t dy = e.y1 - e.y0;
            int64_t num = 2 * int64_t(e.x0) * dy + (2 * int64_t(y) + 1 - 2 * int64_t(e.y0)) * (e.x1 - e.x0);
            int64_t den = 2 * dy;
            int64_t t = 2 * num + den, d = 2 * den;
            int64_t q = t / d;
            if ((t % d != 0) && ((t < 0) != (d < 0))) q--;
            xs.push_back(int32_t(q));
        }
        std::sort(xs.begin(), xs.end());
        rows[size_t(y - top)] = xs;
    }
    rowsregion(top, rows, out);
}

void polyframe(const std::vector<Point>& pts, Point pen, pixman_region32_t* out) {
    pixman_region32_fini(out);
    pixman_region32_init(out);
    for (size_t i = 0; i + 1 < pts.size(); i++) {
        PixRegion seg;
        lineshape(pts[i], pts[i + 1], pen, &seg.r);
        pixman_region32_union(out, out, &seg.r);
    }
}

// Shrinks a region by dh and dv on each side (grows it for negative values).
void erode(pixman_region32_t* r, int32_t dh, int32_t dv) {
    auto pass = [&](int32_t dx, int32_t dy, bool grow) {
        PixRegion moved;
        pixman_region32_copy(&moved.r, r);
        pixman_region32_translate(&moved.r, dx, dy);
        if (grow)
            pixman_region32_union(r, r, &moved.r);
        else
            pixman_region32_intersect(r, r, &moved.r);
    };
    bool growh = dh < 0, growv = dv < 0;
    for (int32_t k = 0; k < std::abs(dh); k++) {
        pass(1, 0, growh);
        pass(-1, 0, growh);
    }
    for (int32_t k = 0; k < std::abs(dv); k++) {
        pass(0, 1, growv);
        pass(0, -1, growv);
    }
}

void rgnframe(RgnHandle rgn, Point pen, pixman_region32_t* out) {
    rgn2pix(rgn, out);
    PixRegion inner;
    pixman_region32_copy(&inner.r, out);
    erode(&inner.r, pen.h, pen.v);
    subtract(out, &inner.r);
}

// ---- the drawing context ----

// The area a port may draw in: visible region ∩ clip region ∩ pixel bounds.
void cliparea(Port* p, pixman_region32_t* out) {
    rectshape(p->pm.bounds, out);
    PixRegion vis, clip;
    rgn2pix(p->visRgn, &vis.r);
    rgn2pix(p->clipRgn, &clip.r);
    pixman_region32_intersect(out, out, &vis.r);
    pixman_region32_intersect(out, out, &clip.r);
}

struct Colors {
    uint32_t fg, bg, hl, mask;
    RGBColor fgc, bgc, opc, hlc;
    bool direct;
};

Colors colorsof(const Port* p, const PixMap* pm) {
    Colors c;
    c.fgc = p->fg;
    c.bgc = p->bg;
    c.opc = p->op;
    c.hlc = p->hilite;
    c.fg = rgb2pixel(pm, p->fg);
    c.bg = rgb2pixel(pm, p->bg);
    c.hl = rgb2pixel(pm, p->hilite);
    c.mask = pixelmask(pm->pixelSize);
    c.direct = pm->pixelSize > 8;
    return c;
}

// One component of an arithmetic mode, at the destination's component precision (8 bits for 32-bit
// pixels, 5 for 16-bit, 16 through the colour table of indexed pixels), so the wrapping modes wrap as the
// stored components do.
uint16_t arith(int16_t mode, uint32_t s, uint32_t d, uint32_t o, int bits) {
    int sh = 16 - bits;
    uint32_t max = (1u << bits) - 1;
    s >>= sh, d >>= sh, o >>= sh;
    uint32_t r;
    switch (mode) {
    case blend:
        r = (s * o + d * (max - o)) / max;
        break;
    case addPin:
        r = std::min(s + d, o);
        break;
    case addOver:
        r = (s + d) & max;
        break;
    case subPin:
        r = uint32_t(std::max<int32_t>(int32_t(d) - int32_t(s), int32_t(o)));
        break;
    case addMax:
        r = std::max(s, d);
        break;
    case subOver:
        r = (d - s) & max;
        break;
    case adMin:
        r = std::min(s, d);
        break;
    default:
        r = s;
        break;
    }
    return uint16_t(r * 65535 / max);
}

uint32_t arithpixel(const PixMap* pm, const Colors& c, int16_t mode, const RGBColor& s, uint32_t dpix) {
    RGBColor d = pixel2rgb(pm, dpix);
    int bits = pm->pixelSize == 32 ? 8 : pm->pixelSize == 16 ? 5 : 16;
    RGBColor r{arith(mode, s.red, d.red, c.opc.red, bits), arith(mode, s.green, d.green, c.opc.green, bits),
               arith(mode, s.blue, d.blue, c.opc.blue, bits)};
    return rgb2pixel(pm, r);
}

// One pixel of a one-bit source (pattern or bitmap) in a mode: bit set or clear.
inline uint32_t bitpixel(const PixMap* pm, const Colors& c, int16_t mode, uint32_t bit, uint32_t d) {
    if (mode < 16) {
        bit ^= (mode >> 2) & 1;
        switch (mode & 3) {
        case 0:
            return bit ? c.fg : c.bg;
        case 1:
            return bit ? c.fg : d;
        case 2:
            return bit ? (d ^ c.mask) : d;
        default:
            return bit ? c.bg : d;
        }
    }
    if (mode == hilite) {
        if (!bit) return d;
        if (pm->pixelSize == 1) return d ^ 1;
        return d == c.bg ? c.hl : d == c.hl ? c.bg : d;
    }
    if (mode == transparent) return bit && c.fg != c.bg ? c.fg : d;
    if (mode >= blend && mode <= adMin) return arithpixel(pm, c, mode, bit ? c.fgc : c.bgc, d);
    return bit ? c.fg : c.bg;  // ditherCopy and unknown modes copy
}

inline uint32_t ink(uint32_t v, const Colors& c) {
    return c.direct ? (~v & c.mask) : v;
}

// The four source modes on inked pixels (the low two bits of a mode): copy, or, xor, bic.
inline uint32_t srcop(int16_t mode, uint32_t is, uint32_t id) {
    switch (mode & 3) {
    case 0:
        return is;
    case 1:
        return id | is;
    case 2:
        return id ^ is;
    default:
        return id & ~is;
    }
}

// One pixel of a deep source already in the destination's pixel form.
inline uint32_t deeppixel(const PixMap* pm, const Colors& c, int16_t mode, uint32_t s, const RGBColor& srgb,
                          uint32_t d) {
    if (mode < 16) {
        uint32_t is = ink(s, c), id = ink(d, c);
        if (mode & 4) is = ~is & c.mask;
        return ink(srcop(mode, is, id) & c.mask, c);
    }
    if (mode == hilite) {
        if (s == c.bg) return d;
        if (pm->pixelSize == 1) return d ^ 1;
        return d == c.bg ? c.hl : d == c.hl ? c.bg : d;
    }
    if (mode == transparent) return s == c.bg ? d : s;
    if (mode >= blend && mode <= adMin) return arithpixel(pm, c, mode, srgb, d);
    return s;
}

// ---- direct 32-bit pixels without conversion ----

inline uint32_t arith8(int16_t mode, uint32_t s, uint32_t d, uint32_t o) {
    switch (mode) {
    case blend:
        return (s * o + d * (255 - o)) / 255;
    case addPin:
        return std::min(s + d, o);
    case addOver:
        return (s + d) & 255;
    case subPin:
        return uint32_t(std::max<int32_t>(int32_t(d) - int32_t(s), int32_t(o)));
    case addMax:
        return std::max(s, d);
    case subOver:
        return (d - s) & 255;
    case adMin:
        return std::min(s, d);
    default:
        return s;
    }
}
inline uint32_t arith32(int16_t mode, uint32_t s, uint32_t d, uint32_t o) {
    return arith8(mode, (s >> 16) & 255, (d >> 16) & 255, (o >> 16) & 255) << 16 |
           arith8(mode, (s >> 8) & 255, (d >> 8) & 255, (o >> 8) & 255) << 8 |
           arith8(mode, s & 255, d & 255, o & 255);
}
// The modes whose 32-bit results depend on the two pixels alone.
inline bool direct32mode(int16_t mode) {
    return mode < 16 || (mode >= blend && mode <= adMin && mode != transparent);
}
// A deep-source pixel on a 32-bit destination (both already 0x00RRGGBB).
inline uint32_t deep32(int16_t mode, uint32_t s, uint32_t d, uint32_t o) {
    if (mode >= 16) return arith32(mode, s, d, o);
    constexpr uint32_t m = 0xFFFFFF;
    uint32_t is = ~s & m, id = ~d & m;
    if (mode & 4) is = ~is & m;
    return ~srcop(mode, is, id) & m;
}
// A pattern pixel on a 32-bit destination.
inline uint32_t bit32(int16_t mode, uint32_t bit, uint32_t d, const Colors& c, uint32_t op) {
    if (mode >= 16) return arith32(mode, bit ? c.fg : c.bg, d, op);
    bit ^= (uint32_t(mode) >> 2) & 1;
    switch (mode & 3) {
    case 0:
        return bit ? c.fg : c.bg;
    case 1:
        return bit ? c.fg : d;
    case 2:
        return bit ? d ^ 0xFFFFFF : d;
    default:
        return bit ? c.bg : d;
    }
}
// Calls f with the mode as a compile-time constant, so the per-pixel switch folds away in the loops.
template <int16_t M> using Mode = std::integral_constant<int16_t, M>;
template <class F> void withmode(int16_t mode, F&& f) {
    switch (mode) {
#define TV_MODE(m)                                                                                           \
    case m:                                                                                                  \
        f(Mode<m>{});                                                                                        \
        break;
        // clang-format off
        TV_MODE(0)
        TV_MODE(1)
        TV_MODE(2)
        TV_MODE(3)
        TV_MODE(4)
        TV_MODE(5)
        TV_MODE(6)
        TV_MODE(7)
        TV_MODE(8)
        TV_MODE(9)
        TV_MODE(10)
        TV_MODE(11)
        TV_MODE(12)
        TV_MODE(13)
        TV_MODE(14)
        TV_MODE(15)
        TV_MODE(32)
        TV_MODE(33)
        TV_MODE(34)
        TV_MODE(35)
        TV_MODE(37)
        TV_MODE(38)
        TV_MODE(39)
        // clang-format on
#undef TV_MODE
    default:
        break;
    }
}

inline uint32_t oppixel(const Colors& c) {
    return uint32_t(c.opc.red >> 8) << 16 | uint32_t(c.opc.green >> 8) << 8 | uint32_t(c.opc.blue >> 8);
}

// Fills an area (local coordinates, already clipped) with a pattern in a mode.
void patfill(Port* p, pixman_region32_t* area, const Pattern& pat, int16_t mode) {
    const PixMap* pm = &p->pm;
    Colors c = colorsof(p, pm);
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(area, &n);
    int32_t ox = pm->bounds.left, oy = pm->bounds.top;
    int32_t rb = PixRowBytes(pm);
    bool solidcopy32 = pm->pixelSize == 32 && mode < 16 && (mode & 3) == 0;
    bool fast32 = pm->pixelSize == 32 && direct32mode(mode);
    uint32_t op = oppixel(c);
    for (int i = 0; i < n; i++) {
        for (int32_t y = b[i].y1; y < b[i].y2; y++) {
            uint8_t bits = pat.pat[y & 7];
            int32_t py = y - oy;
            if (solidcopy32) {
                // Copy modes on direct pixels: one value per pattern column.
                uint32_t vals[8];
                for (int k = 0; k < 8; k++) {
                    uint32_t bit = ((bits >> (7 - k)) & 1) ^ ((uint32_t(mode) >> 2) & 1);
                    vals[k] = bit ? c.fg : c.bg;
                }
                uint32_t* row = reinterpret_cast<uint32_t*>(pm->baseAddr + int64_t(py) * rb);
                int32_t x0 = b[i].x1 - ox, x1 = b[i].x2 - ox;
                if (bits == 0 || bits == 0xFF) {
                    std::fill(row + x0, row + x1, vals[0]);
                } else {
                    for (int32_t x = b[i].x1; x < b[i].x2; x++) row[x - ox] = vals[x & 7];
                }
                continue;
            }
            if (fast32) {
                uint32_t* row = reinterpret_cast<uint32_t*>(pm->baseAddr + int64_t(py) * rb);
                int32_t x0 = b[i].x1, x1 = b[i].x2;
                withmode(mode, [&](auto m) {
                    for (int32_t x = x0; x < x1; x++) {
                        uint32_t& d = row[x - ox];
                        d = bit32(m.value, (bits >> (7 - (x & 7))) & 1, d & 0xFFFFFF, c, op);
                    }
                });
                continue;
            }
            for (int32_t x = b[i].x1; x < b[i].x2; x++) {
                uint32_t bit = (bits >> (7 - (x & 7))) & 1;
                int32_t px = x - ox;
                uint32_t d = getpixel(pm, px, py);
                uint32_t v = bitpixel(pm, c, mode, bit, d);
                if (v != d) setpixel(pm, px, py, v);
            }
        }
    }
}

// Draws a shape region of the current port with a pattern and mode.
void drawshape(pixman_region32_t* shape, const Pattern& pat, int16_t mode, bool pen) {
    Port* p = current();
    if (!p->pm.baseAddr) return;
    if (pen && p->pnVis < 0) return;
    PixRegion clip;
    cliparea(p, &clip.r);
    pixman_region32_intersect(shape, shape, &clip.r);
    if (!pixman_region32_not_empty(shape)) return;
    patfill(p, shape, pat, mode);
}

// The five verbs of a shape.
enum Verb { kFrame, kPaint, kErase, kInvert, kFill };

void verb(Verb v, pixman_region32_t* shape, const Pattern* fill) {
    Port* p = current();
    switch (v) {
    case kFrame:
    case kPaint:
        drawshape(shape, p->pnPat, p->pnMode, true);
        break;
    case kErase:
        drawshape(shape, p->bkPat, patCopy, false);
        break;
    case kInvert: {
        Pattern black;
        GetQDGlobalsBlack(&black);
        // Inversion flips the pixel bits whatever the colours.
        drawshape(shape, black, patXor, false);
        break;
    }
    case kFill:
        drawshape(shape, *fill, patCopy, false);
        break;
    }
}

Point pensize() {
    return current()->pnSize;
}

// Framing a shape adds its outline to an open region recording, whatever the pen: the recorder's
// RecordLineTo keeps lines only while a recording is open. The pen stays where it was.
void recordboxes(const pixman_region32_t* shape) {
    Point pen;
    GetPen(&pen);
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(const_cast<pixman_region32_t*>(shape), &n);
    for (int i = 0; i < n; i++) {
        int16_t l = int16_t(b[i].x1), t = int16_t(b[i].y1), r = int16_t(b[i].x2), bt = int16_t(b[i].y2);
        MoveTo(l, t);
        RecordLineTo(r, t);
        RecordLineTo(r, bt);
        RecordLineTo(l, bt);
        RecordLineTo(l, t);
    }
    MoveTo(pen.h, pen.v);
}
void recordpoly(const std::vector<Point>& pts) {
    Point pen;
    GetPen(&pen);
    MoveTo(pts[0].h, pts[0].v);
    for (size_t i = 1; i < pts.size(); i++) RecordLineTo(pts[i].h, pts[i].v);
    RecordLineTo(pts[0].h, pts[0].v);
    MoveTo(pen.h, pen.v);
}

// A verb on a closed shape: framing records the whole shape's outline, then draws the frame the pen
// makes (nothing with an empty pen); the other verbs draw the whole shape.
template <class Shape, class Frame> void closedverb(Verb v, const Pattern* fill, Shape shape, Frame frame) {
    PixRegion s;
    if (v == kFrame) {
        PixRegion whole;
        shape(&whole.r);
        recordboxes(&whole.r);
        Point pen = pensize();
        if (pen.h <= 0 || pen.v <= 0) return;
        frame(pen, &s.r);
    } else {
        shape(&s.r);
    }
    verb(v, &s.r, fill);
}

void stdrect(Verb v, const Rect* r, const Pattern* fill) {
    picrect(GrafVerb(v), r, fill);
    closedverb(
        v, fill, [&](pixman_region32_t* out) { rectshape(*r, out); },
        [&](Point pen, pixman_region32_t* out) { rrectframe(*r, 0, 0, pen, out); });
}
// A shape verb goes through the port's procedure for the shape when it has one, the fill pattern set
// in the port first so that the procedure (and the standard one it may call) can read it.
template <class Proc> bool viaproc(const Pattern* fill, Proc proc) {
    Port* p = current();
    if (!proc(p)) return false;
    if (fill) p->fillPat = *fill;
    return true;
}
void stdoval(Verb v, const Rect* r, const Pattern* fill) {
    picoval(GrafVerb(v), r, fill);
    closedverb(
        v, fill, [&](pixman_region32_t* out) { ovalshape(*r, out); },
        [&](Point pen, pixman_region32_t* out) { ovalframe(*r, pen, out); });
}
void stdrrect(Verb v, const Rect* r, int16_t ow, int16_t oh, const Pattern* fill) {
    picrrect(GrafVerb(v), r, ow, oh, fill);
    closedverb(
        v, fill, [&](pixman_region32_t* out) { rrectshape(*r, ow, oh, out); },
        [&](Point pen, pixman_region32_t* out) { rrectframe(*r, ow, oh, pen, out); });
}
void stdarc(Verb v, const Rect* r, int16_t start, int16_t arc, const Pattern* fill) {
    picarc(GrafVerb(v), r, start, arc, fill);
    PixRegion s;
    if (v == kFrame) {
        Point pen = pensize();
        if (pen.h <= 0 || pen.v <= 0) return;
        ovalframe(*r, pen, &s.r);
    } else {
        ovalshape(*r, &s.r);
    }
    wedge(*r, start, arc, &s.r);
    verb(v, &s.r, fill);
}
void stdpoly(Verb v, PolyHandle poly, const Pattern* fill) {
    std::vector<Point> pts;
    if (!polypoints(poly, &pts) || pts.empty()) return;
    picpoly(GrafVerb(v), pts, fill);
    PixRegion s;
    if (v == kFrame) recordpoly(pts);
    if (v == kFrame)
        polyframe(pts, pensize(), &s.r);
    else
        polyshape(pts, &s.r);
    verb(v, &s.r, fill);
}
void stdrgn(Verb v, RgnHandle rgn, const Pattern* fill) {
    picrgn(GrafVerb(v), rgn, fill);
    PixRegion s;
    if (v == kFrame) {
        PixRegion whole;
        rgn2pix(rgn, &whole.r);
        recordboxes(&whole.r);
        Point pen = pensize();
        if (pen.h <= 0 || pen.v <= 0) return;
        rgnframe(rgn, pen, &s.r);
    } else {
        rgn2pix(rgn, &s.r);
    }
    verb(v, &s.r, fill);
}

void drawline(Point from, Point to) {
    PixRegion s;
    lineshape(from, to, pensize(), &s.r);
    Port* p = current();
    drawshape(&s.r, p->pnPat, p->pnMode, true);
}

}  // namespace

// Every rectangle verb goes through the port's rectangle procedure when it has one.
void qdi::rectverb(GrafVerb v, const Rect* r, const Pattern* fill) {
    Port* p = current();
    if (p->procs.rectProc) {
        if (fill) p->fillPat = *fill;
        p->procs.rectProc(v, r);
        return;
    }
    stdrect(Verb(v), r, fill);
}
void qdi::ovalverb(GrafVerb v, const Rect* r, const Pattern* fill) {
    if (viaproc(fill, [](Port* p) { return p->procs.ovalProc != nullptr; }))
        return current()->procs.ovalProc(v, r);
    stdoval(Verb(v), r, fill);
}
void qdi::rrectverb(GrafVerb v, const Rect* r, int16_t ow, int16_t oh, const Pattern* fill) {
    if (viaproc(fill, [](Port* p) { return p->procs.rRectProc != nullptr; }))
        return current()->procs.rRectProc(v, r, ow, oh);
    stdrrect(Verb(v), r, ow, oh, fill);
}
void qdi::arcverb(GrafVerb v, const Rect* r, int16_t start, int16_t arc, const Pattern* fill) {
    if (viaproc(fill, [](Port* p) { return p->procs.arcProc != nullptr; }))
        return current()->procs.arcProc(v, r, start, arc);
    stdarc(Verb(v), r, start, arc, fill);
}
void qdi::polyverb(GrafVerb v, PolyHandle poly, const Pattern* fill) {
    if (viaproc(fill, [](Port* p) { return p->procs.polyProc != nullptr; }))
        return current()->procs.polyProc(v, poly);
    stdpoly(Verb(v), poly, fill);
}
void qdi::rgnverb(GrafVerb v, RgnHandle rgn, const Pattern* fill) {
    if (viaproc(fill, [](Port* p) { return p->procs.rgnProc != nullptr; }))
        return current()->procs.rgnProc(v, rgn);
    stdrgn(Verb(v), rgn, fill);
}

void qdi::coverageblit(const uint8_t* cov, int32_t w, int32_t h, int32_t left, int32_t top, bool smooth,
                       int16_t mode) {
    Port* p = current();
    const PixMap* pm = &p->pm;
    if (!pm->baseAddr || w <= 0 || h <= 0) return;
    PixRegion area;
    pixman_region32_fini(&area.r);
    pixman_region32_init_rect(&area.r, left, top, uint32_t(w), uint32_t(h));
    PixRegion clip;
    cliparea(p, &clip.r);
    pixman_region32_intersect(&area.r, &area.r, &clip.r);
    Colors c = colorsof(p, pm);
    smooth = smooth && pm->pixelSize >= 16;
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(&area.r, &n);
    for (int i = 0; i < n; i++)
        for (int32_t y = b[i].y1; y < b[i].y2; y++)
            for (int32_t x = b[i].x1; x < b[i].x2; x++) {
                uint32_t a = cov[size_t(y - top) * size_t(w) + size_t(x - left)];
                if (!a) continue;
                int32_t px = x - pm->bounds.left, py = y - pm->bounds.top;
                uint32_t d = getpixel(pm, px, py);
                uint32_t v;
                if (smooth) {
                    RGBColor dc = pixel2rgb(pm, d);
                    auto mix = [a](uint32_t f, uint32_t g) {
                        return uint16_t((f * a + g * (255 - a)) / 255);
                    };
                    v = rgb2pixel(pm, RGBColor{mix(c.fgc.red, dc.red), mix(c.fgc.green, dc.green),
                                               mix(c.fgc.blue, dc.blue)});
                } else {
                    if (a < 128) continue;
                    v = bitpixel(pm, c, mode, 1, d);
                }
                if (v != d) setpixel(pm, px, py, v);
            }
}

pixman_box32_t qdi::clipextents() {
    PixRegion clip;
    cliparea(current(), &clip.r);
    if (!pixman_region32_not_empty(&clip.r)) return pixman_box32_t{0, 0, 0, 0};
    return *pixman_region32_extents(&clip.r);
}

void qdi::eraseclipped(const Rect& r) {
    PixRegion s;
    rectshape(r, &s.r);
    Pattern white;
    GetQDGlobalsWhite(&white);
    drawshape(&s.r, white, patCopy, false);
}

void qdi::polypoint(Point p) {
    if (platquickdraw.poly.open) platquickdraw.poly.points.push_back(p);
}

// ---- lines ----

void Move(int16_t dh, int16_t dv) {
    Point pen;
    GetPen(&pen);
    MoveTo(int16_t(pen.h + dh), int16_t(pen.v + dv));
}

void StdLine(Point to) {
    Point pen;
    GetPen(&pen);
    if (platquickdraw.poly.open && platquickdraw.poly.points.empty())
        platquickdraw.poly.points.push_back(pen);
    picline(pen, to);
    drawline(pen, to);
    polypoint(to);
}

void DrawLineTo(int16_t h, int16_t v) {
    if (Port* p = current(); p->procs.lineProc)
        p->procs.lineProc(Point{v, h});
    else
        StdLine(Point{v, h});
    RecordLineTo(h, v);  // moves the pen and adds the line to an open region recording
}

void LineTo(int16_t h, int16_t v) {
    if (RgnRecording())
        RecordLineTo(h, v);  // the pen is hidden while a region is recorded
    else
        DrawLineTo(h, v);
}

void Line(int16_t dh, int16_t dv) {
    Point pen;
    GetPen(&pen);
    DrawLineTo(int16_t(pen.h + dh), int16_t(pen.v + dv));
}

// ---- shapes ----

void FrameRect(const Rect* r) {
    rectverb(kFrame, r);
}
void PaintRect(const Rect* r) {
    rectverb(kPaint, r);
}
void EraseRect(const Rect* r) {
    rectverb(kErase, r);
}
void InvertRect(const Rect* r) {
    rectverb(kInvert, r);
}
void FillRect(const Rect* r, const Pattern* pat) {
    rectverb(kFill, r, pat);
}
void FrameOval(const Rect* r) {
    ovalverb(kFrame, r);
}
void PaintOval(const Rect* r) {
    ovalverb(kPaint, r);
}
void EraseOval(const Rect* r) {
    ovalverb(kErase, r);
}
void InvertOval(const Rect* r) {
    ovalverb(kInvert, r);
}
void FillOval(const Rect* r, const Pattern* pat) {
    ovalverb(kFill, r, pat);
}
void FrameRoundRect(const Rect* r, int16_t ow, int16_t oh) {
    rrectverb(kFrame, r, ow, oh);
}
void PaintRoundRect(const Rect* r, int16_t ow, int16_t oh) {
    rrectverb(kPaint, r, ow, oh);
}
void EraseRoundRect(const Rect* r, int16_t ow, int16_t oh) {
    rrectverb(kErase, r, ow, oh);
}
void InvertRoundRect(const Rect* r, int16_t ow, int16_t oh) {
    rrectverb(kInvert, r, ow, oh);
}
void FillRoundRect(const Rect* r, int16_t ow, int16_t oh, const Pattern* pat) {
    rrectverb(kFill, r, ow, oh, pat);
}
void FrameArc(const Rect* r, int16_t s, int16_t a) {
    arcverb(kFrame, r, s, a);
}
void PaintArc(const Rect* r, int16_t s, int16_t a) {
    arcverb(kPaint, r, s, a);
}
void EraseArc(const Rect* r, int16_t s, int16_t a) {
    arcverb(kErase, r, s, a);
}
void InvertArc(const Rect* r, int16_t s, int16_t a) {
    arcverb(kInvert, r, s, a);
}
void FillArc(const Rect* r, int16_t s, int16_t a, const Pattern* pat) {
    arcverb(kFill, r, s, a, pat);
}

PolyHandle NewPolyFromPoints(const Point* points, int32_t count) {
    if (count < 0) return nilhandle;
    Handle h = NewHandleClear(10 + 4 * count);
    if (!h) return h;
    uint8_t* p = HandlePtr(h);
    int16_t size = int16_t(std::min<int32_t>(10 + 4 * count, 0x7FFF));
    Rect box{};
    if (count > 0) {
        box = Rect{points[0].v, points[0].h, points[0].v, points[0].h};
        for (int32_t i = 1; i < count; i++) {
            box.top = std::min(box.top, points[i].v);
            box.left = std::min(box.left, points[i].h);
            box.bottom = std::max(box.bottom, points[i].v);
            box.right = std::max(box.right, points[i].h);
        }
    }
    std::memcpy(p, &size, 2);
    std::memcpy(p + 2, &box, 8);
    if (count) std::memcpy(p + 10, points, size_t(count) * 4);
    return h;
}
PolyHandle OpenPoly() {
    platquickdraw.poly.points.clear();
    platquickdraw.poly.open = NewHandleClear(10);
    return platquickdraw.poly.open;
}
void ClosePoly() {
    if (!platquickdraw.poly.open) return;
    PolyHandle made =
        NewPolyFromPoints(platquickdraw.poly.points.data(), int32_t(platquickdraw.poly.points.size()));
    if (made) {
        Size total = GetHandleSize(made);
        SetHandleSize(platquickdraw.poly.open, total);
        if (!MemError()) std::memcpy(HandlePtr(platquickdraw.poly.open), HandlePtr(made), size_t(total));
        DisposeHandle(made);
    }
    platquickdraw.poly.open = nilhandle;
    platquickdraw.poly.points.clear();
}
void KillPoly(PolyHandle poly) {
    if (HandleIsLive(poly)) DisposeHandle(poly);
}
void FramePoly(PolyHandle poly) {
    polyverb(kFrame, poly);
}
void PaintPoly(PolyHandle poly) {
    polyverb(kPaint, poly);
}
void ErasePoly(PolyHandle poly) {
    polyverb(kErase, poly);
}
void InvertPoly(PolyHandle poly) {
    polyverb(kInvert, poly);
}
void FillPoly(PolyHandle poly, const Pattern* pat) {
    polyverb(kFill, poly, pat);
}
void FrameRgn(RgnHandle rgn) {
    rgnverb(kFrame, rgn);
}
void PaintRgn(RgnHandle rgn) {
    rgnverb(kPaint, rgn);
}
void EraseRgn(RgnHandle rgn) {
    rgnverb(kErase, rgn);
}
void InvertRgn(RgnHandle rgn) {
    rgnverb(kInvert, rgn);
}
void FillRgn(RgnHandle rgn, const Pattern* pat) {
    rgnverb(kFill, rgn, pat);
}

void OvalRgn(RgnHandle rgn, const Rect* r) {
    PixRegion s;
    ovalshape(*r, &s.r);
    pix2rgn(&s.r, rgn);
}
void RoundRectRgn(RgnHandle rgn, const Rect* r, int16_t ow, int16_t oh) {
    PixRegion s;
    rrectshape(*r, ow, oh, &s.r);
    pix2rgn(&s.r, rgn);
}
void ArcRgn(RgnHandle rgn, const Rect* r, int16_t start, int16_t arc) {
    PixRegion s;
    ovalshape(*r, &s.r);
    wedge(*r, start, arc, &s.r);
    pix2rgn(&s.r, rgn);
}
void PolyRgn(RgnHandle rgn, PolyHandle poly) {
    std::vector<Point> pts;
    PixRegion s;
    if (polypoints(poly, &pts)) polyshape(pts, &s.r);
    pix2rgn(&s.r, rgn);
}
void InsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
    PixRegion s;
    rgn2pix(rgn, &s.r);
    erode(&s.r, dh, dv);
    pix2rgn(&s.r, rgn);
}

void SetStdCProcs(CQDProcs* procs) {
    procs->rectProc = StdRect;
    procs->textProc = StdText;
    procs->commentProc = StdComment;
    procs->lineProc = StdLine;
    procs->rRectProc = StdRRect;
    procs->ovalProc = StdOval;
    procs->arcProc = StdArc;
    procs->polyProc = StdPoly;
    procs->rgnProc = StdRgn;
    procs->bitsProc = StdBits;
}
// A port keeps only the procedures that are not the standard ones (null standing for them).
void SetPortGrafProcs(CGrafPtr id, const CQDProcs* procs) {
    Port* p = port(id);
    if (!p) return;
    p->procs = CQDProcs{};
    if (!procs) return;
    if (procs->rectProc != StdRect) p->procs.rectProc = procs->rectProc;
    if (procs->textProc != StdText) p->procs.textProc = procs->textProc;
    if (procs->commentProc != StdComment) p->procs.commentProc = procs->commentProc;
    if (procs->lineProc != StdLine) p->procs.lineProc = procs->lineProc;
    if (procs->rRectProc != StdRRect) p->procs.rRectProc = procs->rRectProc;
    if (procs->ovalProc != StdOval) p->procs.ovalProc = procs->ovalProc;
    if (procs->arcProc != StdArc) p->procs.arcProc = procs->arcProc;
    if (procs->polyProc != StdPoly) p->procs.polyProc = procs->polyProc;
    if (procs->rgnProc != StdRgn) p->procs.rgnProc = procs->rgnProc;
    if (procs->bitsProc != StdBits) p->procs.bitsProc = procs->bitsProc;
}
void GetPortGrafProcs(CGrafPtr id, CQDProcs* procs) {
    Port* p = port(id);
    SetStdCProcs(procs);
    if (p && p->procs.rectProc) procs->rectProc = p->procs.rectProc;
    if (p && p->procs.textProc) procs->textProc = p->procs.textProc;
    if (p && p->procs.commentProc) procs->commentProc = p->procs.commentProc;
    if (!p) return;
    if (p->procs.lineProc) procs->lineProc = p->procs.lineProc;
    if (p->procs.rRectProc) procs->rRectProc = p->procs.rRectProc;
    if (p->procs.ovalProc) procs->ovalProc = p->procs.ovalProc;
    if (p->procs.arcProc) procs->arcProc = p->procs.arcProc;
    if (p->procs.polyProc) procs->polyProc = p->procs.polyProc;
    if (p->procs.rgnProc) procs->rgnProc = p->procs.rgnProc;
    if (p->procs.bitsProc) procs->bitsProc = p->procs.bitsProc;
}
void StdComment(int16_t kind, int16_t dataSize, Handle dataHandle) {
    piccomment(kind, dataSize, dataHandle);
}
void PicComment(int16_t kind, int16_t dataSize, Handle dataHandle) {
    const Port* p = current();
    if (p && p->procs.commentProc)
        p->procs.commentProc(kind, dataSize, dataHandle);
    else
        StdComment(kind, dataSize, dataHandle);
}
void StdRect(GrafVerb verb, const Rect* r) {
    if (verb < kQDGrafVerbFrame || verb > kQDGrafVerbFill) return;
    stdrect(Verb(verb), r, &current()->fillPat);
}
void StdRRect(GrafVerb verb, const Rect* r, int16_t ow, int16_t oh) {
    if (verb < kQDGrafVerbFrame || verb > kQDGrafVerbFill) return;
    stdrrect(Verb(verb), r, ow, oh, &current()->fillPat);
}
void StdOval(GrafVerb verb, const Rect* r) {
    if (verb < kQDGrafVerbFrame || verb > kQDGrafVerbFill) return;
    stdoval(Verb(verb), r, &current()->fillPat);
}
void StdArc(GrafVerb verb, const Rect* r, int16_t start, int16_t arc) {
    if (verb < kQDGrafVerbFrame || verb > kQDGrafVerbFill) return;
    stdarc(Verb(verb), r, start, arc, &current()->fillPat);
}
void StdPoly(GrafVerb verb, PolyHandle poly) {
    if (verb < kQDGrafVerbFrame || verb > kQDGrafVerbFill) return;
    stdpoly(Verb(verb), poly, &current()->fillPat);
}
void StdRgn(GrafVerb verb, RgnHandle rgn) {
    if (verb < kQDGrafVerbFrame || verb > kQDGrafVerbFill) return;
    stdrgn(Verb(verb), rgn, &current()->fillPat);
}
void GetPortBackPat(CGrafPtr id, Pattern* pat) {
    Port* p = port(id);
    *pat = p ? p->bkPat : Pattern{};
}
void GetPortFillPat(CGrafPtr id, Pattern* pat) {
    Port* p = port(id);
    *pat = p ? p->fillPat : Pattern{};
}
bool IsPortColor(CGrafPtr id) {
    Port* p = port(id);
    return p && p->pm.pixelSize > 1;
}

// ---- copying pixels ----

namespace {

const PixMap* asmap(const BitMap* bm, PixMap* scratch) {
    if (bm->rowBytes & kPixMapFlag) return reinterpret_cast<const PixMap*>(bm);
    *scratch = PixMap{};
    scratch->baseAddr = bm->baseAddr;
    scratch->rowBytes = bm->rowBytes;
    scratch->rowBytesLong = bm->rowBytes & kRowBytesMask;
    scratch->bounds = bm->bounds;
    scratch->pixelSize = 1;
    return scratch;
}

bool sametable(const PixMap* a, const PixMap* b) {
    if (a->pixelSize != b->pixelSize) return false;
    if (a->pixelSize > 8) return true;
    CTabHandle ta = tableof(a), tb = tableof(b);
    if (ta == tb) return true;
    int16_t n = CTabCount(ta);
    if (n != CTabCount(tb)) return false;
    return std::memcmp(HandlePtr(ta) + kCTabHeader, HandlePtr(tb) + kCTabHeader, size_t(n) * 8) == 0;
}

struct Copy {
    const PixMap* src;
    const PixMap* dst;
    const PixMap* mask = nullptr;  // CopyMask's mask map
    Rect sr, dr, mr;
    int16_t mode;
};

void copyarea(const Copy& k, pixman_region32_t* area) {
    Port* p = current();
    const PixMap* dpm = k.dst;
    const PixMap* spm = k.src;
    Colors c = colorsof(p, dpm);
    int32_t sw = k.sr.right - k.sr.left, sh = k.sr.bottom - k.sr.top;
    int32_t dw = k.dr.right - k.dr.left, dh = k.dr.bottom - k.dr.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    int32_t mw = k.mr.right - k.mr.left, mh = k.mr.bottom - k.mr.top;
    bool raw = sametable(spm, dpm);
    bool onebit = spm->pixelSize == 1;
    int16_t mode = k.mode;
    bool straight = sw == dw && sh == dh;
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(area, &n);
    int32_t srb = PixRowBytes(spm), drb = PixRowBytes(dpm);
    for (int i = 0; i < n; i++) {
        for (int32_t y = b[i].y1; y < b[i].y2; y++) {
            int32_t sy = k.sr.top + int32_t(int64_t(y - k.dr.top) * sh / dh) - spm->bounds.top;
            int32_t py = y - dpm->bounds.top;
            int32_t x0 = b[i].x1, x1 = b[i].x2;
            if (straight && raw && !k.mask && (mode == srcCopy || mode == ditherCopy) &&
                dpm->pixelSize >= 8) {
                // The copy of whole pixels: one block move per row.
                int32_t bpp = dpm->pixelSize / 8;
                int32_t sx = k.sr.left + (x0 - k.dr.left) - spm->bounds.left;
                std::memmove(dpm->baseAddr + int64_t(py) * drb + int64_t(x0 - dpm->bounds.left) * bpp,
                             spm->baseAddr + int64_t(sy) * srb + int64_t(sx) * bpp, size_t(x1 - x0) * bpp);
                continue;
            }
            if (straight && raw && !k.mask && dpm->pixelSize == 32 && direct32mode(mode)) {
                // Same-size copies of direct pixels: the mode on whole words.
                int32_t sx = k.sr.left + (x0 - k.dr.left) - spm->bounds.left;
                const uint32_t* from =
                    reinterpret_cast<const uint32_t*>(spm->baseAddr + int64_t(sy) * srb) + sx;
                uint32_t* to =
                    reinterpret_cast<uint32_t*>(dpm->baseAddr + int64_t(py) * drb) + (x0 - dpm->bounds.left);
                uint32_t op = oppixel(c);
                withmode(mode, [&](auto m) {
                    const uint32_t* __restrict s = from;
                    uint32_t* __restrict d = to;
                    for (int32_t x = 0, n = x1 - x0; x < n; x++)
                        d[x] = deep32(m.value, s[x] & 0xFFFFFF, d[x] & 0xFFFFFF, op);
                });
                continue;
            }
            for (int32_t x = x0; x < x1; x++) {
                int32_t sx = k.sr.left + int32_t(int64_t(x - k.dr.left) * sw / dw) - spm->bounds.left;
                if (k.mask) {
                    int32_t mx = k.mr.left + int32_t(int64_t(x - k.dr.left) * mw / dw) - k.mask->bounds.left;
                    int32_t my = k.mr.top + int32_t(int64_t(y - k.dr.top) * mh / dh) - k.mask->bounds.top;
                    // Mask pixels outside the mask's bounds count as clear.
                    if (mx < 0 || my < 0 || mx >= k.mask->bounds.right - k.mask->bounds.left ||
                        my >= k.mask->bounds.bottom - k.mask->bounds.top)
                        continue;
                    uint32_t m = getpixel(k.mask, mx, my);
                    bool on = k.mask->pixelSize == 1 ? m != 0
                                                     : m != rgb2pixel(k.mask, RGBColor{65535, 65535, 65535});
                    if (!on) continue;
                }
                int32_t px = x - dpm->bounds.left;
                uint32_t s = getpixel(spm, sx, sy);
                uint32_t d = getpixel(dpm, px, py);
                uint32_t v;
                if (onebit) {
                    v = bitpixel(dpm, c, mode, s, d);
                } else {
                    RGBColor srgb = pixel2rgb(spm, s);
                    uint32_t sv = raw ? s : rgb2pixel(dpm, srgb);
                    v = deeppixel(dpm, c, mode, sv, srgb, d);
                }
                if (v != d) setpixel(dpm, px, py, v);
            }
        }
    }
}

void copyinto(Copy& k, RgnHandle maskrgn) {
    if (!k.src->baseAddr || !k.dst->baseAddr) return;
    // The destination part that the source rectangle, clipped to the source bounds, maps onto.
    Rect sclip;
    if (!SectRect(&k.sr, &k.src->bounds, &sclip)) return;
    PixRegion area;
    rectshape(k.dr, &area.r);
    PixRegion bounds;
    rectshape(k.dst->bounds, &bounds.r);
    pixman_region32_intersect(&area.r, &area.r, &bounds.r);
    if (!EqualRect(&sclip, &k.sr)) {
        int32_t sw = k.sr.right - k.sr.left, sh = k.sr.bottom - k.sr.top;
        int32_t dw = k.dr.right - k.dr.left, dh = k.dr.bottom - k.dr.top;
        auto mapx = [&](int32_t x) {
            return k.dr.left + int32_t((int64_t(x - k.sr.left) * dw + sw - 1) / sw);
        };
        auto mapy = [&](int32_t y) { return k.dr.top + int32_t((int64_t(y - k.sr.top) * dh + sh - 1) / sh); };
        Rect ok{int16_t(mapy(sclip.top)), int16_t(mapx(sclip.left)), int16_t(mapy(sclip.bottom)),
                int16_t(mapx(sclip.right))};
        PixRegion okr;
        rectshape(ok, &okr.r);
        pixman_region32_intersect(&area.r, &area.r, &okr.r);
    }
    if (maskrgn) {
        PixRegion m;
        rgn2pix(maskrgn, &m.r);
        pixman_region32_intersect(&area.r, &area.r, &m.r);
    }
    Port* p = current();
    if (p->pm.baseAddr == k.dst->baseAddr) {
        PixRegion clip;
        cliparea(p, &clip.r);
        pixman_region32_intersect(&area.r, &area.r, &clip.r);
    }
    if (pixman_region32_not_empty(&area.r)) copyarea(k, &area.r);
}

}  // namespace

namespace {

void copybits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle mask) {
    PixMap s1, d1;
    Copy k{asmap(src, &s1), asmap(dst, &d1), nullptr, *srcRect, *dstRect, Rect{}, mode};
    // Copying onto the same pixels with overlap goes through a copy of the source.
    if (k.src->baseAddr == k.dst->baseAddr) {
        int32_t rows = k.src->bounds.bottom - k.src->bounds.top;
        std::vector<uint8_t> held(size_t(int64_t(PixRowBytes(k.src)) * std::max(rows, 0)));
        if (!held.empty()) std::memcpy(held.data(), k.src->baseAddr, held.size());
        PixMap copy = *k.src;
        copy.baseAddr = held.data();
        k.src = &copy;
        copyinto(k, mask);
        return;
    }
    copyinto(k, mask);
}

}  // namespace

// Copying onto the current port's own pixels goes through the port's bits procedure when it has one.
void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle mask) {
    if (!src || !dst) return;
    Port* p = current();
    if (p->procs.bitsProc && dst->baseAddr == p->pm.baseAddr) {
        p->procs.bitsProc(src, srcRect, dstRect, mode, mask);
        return;
    }
    if (dst->baseAddr == p->pm.baseAddr) {
        PixMap scratch;
        picbits(asmap(src, &scratch), srcRect, dstRect, mode, mask);
    }
    copybits(src, dst, srcRect, dstRect, mode, mask);
}

void CopyMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
              const Rect* maskRect, const Rect* dstRect) {
    if (!src || !dst || !mask) return;
    PixMap s1, m1, d1;
    Copy k{asmap(src, &s1), asmap(dst, &d1), asmap(mask, &m1), *srcRect, *dstRect, *maskRect, srcCopy};
    if (!k.mask->baseAddr) return;
    copyinto(k, nilhandle);
}

void StdBits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask) {
    if (!src) return;
    Port* p = current();
    PixMap scratch;
    picbits(asmap(src, &scratch), srcRect, dstRect, mode, mask);
    copybits(src, reinterpret_cast<const BitMap*>(&p->pm), srcRect, dstRect, mode, mask);
}

void CompositeAlphaBits(const PixMap* src, const Rect* srcRect, const Rect* dstRect) {
    Port* p = current();
    const PixMap* dpm = &p->pm;
    if (!src || src->pixelSize != 32 || dpm->pixelSize != 32 || !src->baseAddr || !dpm->baseAddr) return;
    int32_t sw = src->bounds.right - src->bounds.left, sh = src->bounds.bottom - src->bounds.top;
    int32_t dw = dpm->bounds.right - dpm->bounds.left, dh = dpm->bounds.bottom - dpm->bounds.top;
    pixman_image_t* si = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, sw, sh, reinterpret_cast<uint32_t*>(src->baseAddr), PixRowBytes(src));
    pixman_image_t* di = pixman_image_create_bits(
        PIXMAN_x8r8g8b8, dw, dh, reinterpret_cast<uint32_t*>(dpm->baseAddr), PixRowBytes(dpm));
    PixRegion clip;
    cliparea(p, &clip.r);
    PixRegion target;
    rectshape(*dstRect, &target.r);
    pixman_region32_intersect(&clip.r, &clip.r, &target.r);
    pixman_region32_translate(&clip.r, -dpm->bounds.left, -dpm->bounds.top);
    pixman_image_set_clip_region32(di, &clip.r);
    pixman_image_composite32(PIXMAN_OP_OVER, si, nullptr, di, srcRect->left - src->bounds.left,
                             srcRect->top - src->bounds.top, 0, 0, dstRect->left - dpm->bounds.left,
                             dstRect->top - dpm->bounds.top, srcRect->right - srcRect->left,
                             srcRect->bottom - srcRect->top);
    pixman_image_unref(si);
    pixman_image_unref(di);
}
