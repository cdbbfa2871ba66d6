// PDF crutches; see crutchRT.h.
#include "runtime/rendering/crutchRT.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quartz/QDVector.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/pdfcacheRT.h"
#include "runtime/rendering/pdfspotRT.h"
#include "runtime/rendering/quartzRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// The page being recorded: its height (the flip) and the top-left of the extent it holds.
struct Page {
    // This port-like space has v growing downward while the PDF page has y growing upward, so y()
    // flips and x() only shifts. With top 40 and height 100, v 40 maps to y 100 (the page's top
    // edge) and v 50 maps to y 90.
    CGContextRef c;
    double height;
    int16_t top, left;
    double x(double h) const { return h - left; }
    double y(double v) const { return height - (v - top); }
};

// A pattern's colour: the share of its set bits of the foreground, the rest of the background.
void patterncolour(const Pattern& pat, uint8_t fore, uint8_t back, double rgb[3]) {
    // A pattern is 8 rows of 8 bits, so the set bits over 64 give the foreground's weight: a
    // half-set pattern has 32 bits, f is 0.5, and black on white comes out as mid grey. Table
    // colours are 16 bits a channel, hence the division by 65535 to reach Quartz's 0 to 1 range.
    int32_t bits = 0;
    for (uint8_t row : pat.pat) bits += std::popcount(row);
    const double f = bits / 64.0;
    const RGBColor a = tablecolour(fore), b = tablecolour(back);
    rgb[0] = (f * a.red + (1 - f) * b.red) / 65535.0;
    rgb[1] = (f * a.green + (1 - f) * b.green) / 65535.0;
    rgb[2] = (f * a.blue + (1 - f) * b.blue) / 65535.0;
}

void fillcolour(const Page& p, const SpotRecord* s) {
    double rgb[3];
    patterncolour(spotfillpat(s), spotfillfore(s), spotfillback(s), rgb);
    CGContextSetRGBFillColor(p.c, rgb[0], rgb[1], rgb[2], 1);
}
// Sets both colours because penpage fills the pen area for most styles but strokes it for arcs.
void pencolour(const Page& p, const SpotRecord* s) {
    double rgb[3];
    patterncolour(spotpenpat(s), spotpenfore(s), spotpenback(s), rgb);
    CGContextSetRGBFillColor(p.c, rgb[0], rgb[1], rgb[2], 1);
    CGContextSetRGBStrokeColor(p.c, rgb[0], rgb[1], rgb[2], 1);
}

// A QuickDraw rectangle as a Quartz one of the page.
CGRect qrect(const Page& p, const Rect& r) {
    // Quartz wants the lower left corner, so the origin comes from the rectangle's bottom, not its
    // top. On a page with top 10, left 20 and height 50, a rectangle of left 25, top 15, right 65,
    // bottom 35 lands at (5, 25) with size 40 by 20.
    return CGRectMake(p.x(r.left), p.y(r.bottom), r.right - r.left, r.bottom - r.top);
}

// The shape of a style over a rectangle, added to the path (the corners shrunk by `shrink` pixels of
// width and height for an inner round rectangle).
void addshape(const Page& p, const SpotRecord* s, const Rect& r, int16_t shrinkw, int16_t shrinkh) {
    // An empty rectangle adds nothing to the path. penpage relies on this: when the pen is thick
    // enough to use up the inner shape, only the outer one remains and the whole shape is filled.
    if (r.right <= r.left || r.bottom <= r.top) return;
    const CGRect q = qrect(p, r);
    switch (spottype(s)) {
    case spotoval:
        CGContextAddEllipseInRect(p.c, q);
        break;
    case spotroundrect: {
        // The corner sizes are full oval diameters, so they lose the pen on both sides and are
        // halved into radii only for the path call. A corner width of 16 with a pen of 3 gives 10,
        // a radius of 5; the clamp to 0 turns the corners square once the pen exceeds the
        // rounding.
        const float cw = float(std::max(0, spotcornerwidth(s) - 2 * shrinkw)),
                    ch = float(std::max(0, spotcornerheight(s) - 2 * shrinkh));
        CGContextAddRRect(p.c, float(q.origin.x), float(q.origin.y), float(q.size.width),
                          float(q.size.height), cw / 2, ch / 2);
        break;
    }
    default:
        CGContextAddRect(p.c, q);
        break;
    }
}

// The polygon's points in the page.
std::vector<CGPoint> polypoints(const Page& p, Handle poly) {
    std::vector<CGPoint> pts;
    // A QuickDraw polygon starts with a 2-byte size and an 8-byte bounding rectangle, then holds 4
    // bytes a point, v before h. The check for 10 bytes also keeps the unsigned count below from
    // wrapping; a handle of 18 bytes yields 2 points.
    if (!HandleValid(poly) || GetHandleSize(poly) < 10) return pts;
    const size_t n = size_t(GetHandleSize(poly) - 10) / 4;
    const uint8_t* b = HandlePtr(poly);
    for (size_t i = 0; i < n; i++) {
        int16_t v, h;
        std::memcpy(&v, b + 10 + 4 * i, 2);
        std::memcpy(&h, b + 12 + 4 * i, 2);
        pts.push_back(CGPoint{p.x(h), p.y(v)});
    }
    return pts;
}

// Fills the convex hull of the points (the area a rectangular pen sweeps along a line).
void fillhull(const Page& p, std::vector<CGPoint> pts) {
    const std::vector<CGPoint> hull = ConvexHull(std::move(pts));
    // Fewer than three corners enclose no area, so there is nothing to fill.
    if (hull.size() < 3) return;
    CGContextBeginPath(p.c);
    CGContextMoveToPoint(p.c, hull[0].x, hull[0].y);
    for (size_t i = 1; i < hull.size(); i++) CGContextAddLineToPoint(p.c, hull[i].x, hull[i].y);
    CGContextClosePath(p.c);
    CGContextFillPath(p.c);
}

// A pen line from a to b: the hull of the pen rectangle at both ends.
void penline(const Page& p, Point a, Point b, int16_t pw, int16_t ph) {
    // The pen hangs to the right of and below each end point, giving eight corners in all. A line
    // from h 10 to h 50 at v 20 with a pen 2 wide and 3 high covers h 10 to 52 and v 20 to 23. A
    // slanted line gets the slanted sides from the hull.
    std::vector<CGPoint> pts;
    for (Point e : {a, b})
        for (int16_t dv : {int16_t(0), ph})
            for (int16_t dh : {int16_t(0), pw}) pts.push_back(CGPoint{p.x(e.h + dh), p.y(e.v + dv)});
    fillhull(p, pts);
}

// The fill area: the shape inset by the pen when the pen shows.
void fillpage(const Page& p, const SpotRecord* s) {
    if (!spotshowfill(s)) return;
    fillcolour(p, s);
    // With the pen hidden the inset is zero and the fill reaches the edge of the shape. The line,
    // text graphic and polygon cases below do not use these values.
    const int16_t pw = spotshowpen(s) ? spotpenwidth(s) : int16_t(0),
                  ph = spotshowpen(s) ? spotpenheight(s) : int16_t(0);
    CGContextBeginPath(p.c);
    switch (spottype(s)) {
    case spotline:
        return;
    case spottextgraphic: {
        addshape(p, s, spotbounds(s), 0, 0);  // the whole box: the text lies over it
        CGContextFillPath(p.c);
        return;
    }
    case spotpolygon: {
        const std::vector<CGPoint> pts = polypoints(p, spotdata(s));
        if (pts.size() < 3) return;
        // The outline is closed here even if the last point differs from the first, and the
        // even-odd rule leaves areas that the polygon crosses twice unfilled.
        CGContextMoveToPoint(p.c, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); i++) CGContextAddLineToPoint(p.c, pts[i].x, pts[i].y);
        CGContextClosePath(p.c);
        CGContextEOFillPath(p.c);
        return;
    }
    case spotarc: {
        Rect o = spotarcoval(s);
        InsetRect(&o, pw, ph);
        if (EmptyRect(&o)) return;
        const CGRect q = qrect(p, o);
        // Starting at the centre of the oval and closing the path back to it makes the fill a
        // wedge, not the segment cut off by the chord.
        CGContextMoveToPoint(p.c, q.origin.x + q.size.width / 2, q.origin.y + q.size.height / 2);
        addOvalArc(p.c, float(q.origin.x), float(q.origin.y), float(q.size.width), float(q.size.height),
                   spotstartangle(s), spotarcangle(s));
        CGContextClosePath(p.c);
        CGContextFillPath(p.c);
        return;
    }
    default: {
        Rect r = spotbounds(s);
        InsetRect(&r, pw, ph);
        addshape(p, s, r, pw, ph);
        CGContextFillPath(p.c);
        return;
    }
    }
}

// The pen: the band between the shape and the shape inset by the pen size, as QuickDraw frames inside.
void penpage(const Page& p, const SpotRecord* s) {
    if (!spotshowpen(s)) return;
    pencolour(p, s);
    const int16_t pw = spotpenwidth(s), ph = spotpenheight(s);
    if (pw <= 0 || ph <= 0) return;
    switch (spottype(s)) {
    case spotline:
        penline(p, spotlinestart(s), spotlineend(s), pw, ph);
        return;
    case spotpolygon: {
        const Handle poly = spotdata(s);
        // 14 bytes is the header and one point. A single point passes but has no segment, so the
        // loop below draws nothing for it.
        if (!HandleValid(poly) || GetHandleSize(poly) < 14) return;
        const size_t n = size_t(GetHandleSize(poly) - 10) / 4;
        const uint8_t* b = HandlePtr(poly);
        std::vector<Point> pts(n);
        for (size_t i = 0; i < n; i++) {
            std::memcpy(&pts[i].v, b + 10 + 4 * i, 2);
            std::memcpy(&pts[i].h, b + 12 + 4 * i, 2);
        }
        // Each segment is filled as its own hull. Neighbours overlap at the shared point, which
        // does not show because the pen colour is opaque. No segment is added from the last point
        // back to the first, so a polygon whose data does not end where it began stays open.
        for (size_t i = 1; i < n; i++) penline(p, pts[i - 1], pts[i], pw, ph);
        return;
    }
    case spotarc: {
        Rect o = spotarcoval(s);
        const CGRect q = qrect(p, o);
        // A stroke has one width, so an arc takes the smaller of the two pen sizes. Quartz centres
        // a stroke on its path; moving the oval in by half the width keeps the band inside the
        // frame. With a width of 4 the oval moves in by 2 and shrinks by 4 each way.
        const double w = std::min<double>(pw, ph);
        CGContextSetLineWidth(p.c, w);
        strokeOval(p.c, float(q.origin.x + w / 2), float(q.origin.y + w / 2), float(q.size.width - w),
                   float(q.size.height - w), spotstartangle(s), spotarcangle(s));
        return;
    }
    default: {
        const Rect r = spotbounds(s);
        Rect inner = r;
        InsetRect(&inner, pw, ph);
        // Both shapes go into one path, and the even-odd rule leaves the inner one empty because
        // it is covered twice. A 100 by 60 rectangle with a pen 4 wide and 2 high keeps a hole of
        // 92 by 56. Filling them as separate paths would lose the band.
        CGContextBeginPath(p.c);
        addshape(p, s, r, 0, 0);
        addshape(p, s, inner, pw, ph);
        CGContextEOFillPath(p.c);
        return;
    }
    }
}

// The spot's opacity in percent (100 without its own transparency).
int32_t spotopacitypercent(const SpotRecord* s) {
    // The block holds a transparency as four bytes, high byte first, and the result is its
    // complement: 30 gives 70. A missing block or one of another size counts as fully opaque, and
    // the clamp holds other values to 0 to 100.
    const Handle block = getaltdata(spotaltdata(s), alttransparency);
    if (!HandleValid(block) || GetHandleSize(block) != 4) return 100;
    const uint8_t* b = HandlePtr(block);
    const int32_t t = int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    return std::clamp(100 - t, 0, 100);
}

// ---- the stamps of the recordings ----

// FNV-1a over the bytes.
uint64_t fnv(uint64_t h, const void* bytes, size_t n) {
    // The running hash is passed in and returned, so several pieces of data can be chained into
    // one stamp. The result depends on the order of the pieces, and the multiplication wraps in
    // unsigned 64-bit arithmetic.
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// What a crutch depends on: the spot's record less what is applied when it is drawn (its selection,
// hilite and disabled state, its text instance), its polygon's points and the colours of its indexes.
uint64_t crutchstamp(const SpotRecord* spot) {
    // Works on a copy, so clearing the fields leaves the spot alone. Without the clearing, merely
    // selecting or hiliting a spot would change its stamp and force a new recording. A new field
    // that affects only drawcrutch should be cleared here too; one that affects the recorded pages
    // must stay in.
    SpotRecord s = *spot;
    setspotselect(&s, 0);
    setspotflags(&s, spotflags(&s) & ~(spotflaghilite | spotflagdisabled));
    setspottextinstance(&s, 0);
    uint64_t h = fnv(0xCBF29CE484222325ull, &s, sizeof s);
    // The data a recording draws: a polygon's points, a bitmap's pixels, a text graphic's text, and
    // a button's name.
    for (Handle data : {spotdata(spot), spotkind(spot) == spotbutton ? spotname(spot) : Handle(nilhandle)})
        if (HandleValid(data) && spottype(spot) != spotgroup)
            h = fnv(h, HandlePtr(data), size_t(GetHandleSize(data)));
    // The record stores colour indexes, so a change in the colour table would not show in its
    // bytes. Hashing the colours themselves makes the stamp change with the table.
    for (uint8_t index : {spotfillfore(spot), spotfillback(spot), spotpenfore(spot), spotpenback(spot)}) {
        const RGBColor c = tablecolour(index);
        h = fnv(h, &c, sizeof c);
    }
    return h;
}

// Gives 0 for a document with no noted stamp, which drawquartzspot then takes as out of date
// unless the computed stamp happens to be 0 as well.
uint64_t stampof(CGPDFDocumentRef pdf) {
    for (const CrutchStamp& s : renderingown().crutchstamps)
        if (s.pdf == pdf) return s.stamp;
    return 0;
}

// Notes the stamp of a new crutch, dropping the stamps of crutches that are gone.
void keepstamp(CGPDFDocumentRef pdf, uint64_t stamp) {
    std::vector<CrutchStamp>& v = renderingown().crutchstamps;
    std::erase_if(v, [](const CrutchStamp& s) { return CGPDFDocumentGetNumberOfPages(s.pdf) == 0; });
    v.push_back(CrutchStamp{pdf, stamp});
}

}  // namespace

bool crutchable(const SpotRecord* spot) {
    // Theme fills and theme pens are excluded because fillpage and penpage know just a pattern
    // with two table colours.
    if (spotkind(spot) != spotgraphic || spotthemefill(spot) || spotthemepen(spot)) return false;
    return isshapestyle(spottype(spot)) || spottype(spot) == spottextgraphic;
}

// Gives the rectangle that the recorded pages cover. CreatePDFCrutch sizes the pages by it and
// drawcrutch places them by it again, so both must get the same answer for the same spot;
// otherwise the pages would be scaled or shifted.
Rect crutchframe(const SpotRecord* s) {
    Rect e = spotbounds(s);
    if (spotkind(s) == spotbutton) {
        // A button's frame leaves room for its shadow on all four sides. Bounds of left 10, top
        // 10, right 50, bottom 30 with a shadow of 3 become 7, 7, 53, 33. A negative shadow counts
        // as 0, so it cannot shrink the frame.
        const int16_t grow = std::max<int16_t>(spotshadow(s), 0);
        InsetRect(&e, int16_t(-grow), int16_t(-grow));
        return e;
    }
    if (spottype(s) == spotbitmap) return e;
    lowcalc(s, &e);
    if (EmptyRect(&e)) e = spotbounds(s);
    return e;
}

// Turns QuickDraw drawing, which has no alpha, into an image with transparency: it draws once over
// white and once over black and works out the coverage from the difference. The callback therefore
// runs twice and must draw the same thing each time. Returns 0 on an empty or oversized frame, an
// empty callback or a failed world; otherwise the caller releases the image.
CGImageRef recordpicture(const Rect& frame, const CrutchPicture& draw) {
    const int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
    if (w <= 0 || h <= 0 || !draw) return 0;
    // No more pixels than a picture may hold: a larger frame leaves its page empty.
    if (int64_t(w) * h > kPictMaxPixels) return 0;
    const size_t n = size_t(w) * size_t(h);
    std::vector<uint32_t> onwhite(n), onblack(n);
    CGrafPtr oldport;
    GDHandle olddevice;
    GetGWorld(&oldport, &olddevice);
    bool drawn = true;
    for (std::vector<uint32_t>* pixels : {&onwhite, &onblack}) {
        GWorldPtr world = 0;
        // The world draws straight into the vector's memory, so the pixels remain after the world
        // is disposed. Its bounds are the frame itself, which lets the callback draw in the
        // frame's own coordinates.
        if (NewGWorldFromPtr(&world, 32, &frame, nilhandle, 0, 0, reinterpret_cast<uint8_t*>(pixels->data()),
                             w * 4) != noErr) {
            drawn = false;
            break;
        }
        SetGWorld(world, 0);
        ClipRect(&frame);
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
        // The erase paints with the background colour, so it is set to the test colour just for
        // that. Both passes then start the drawing with the same white background, black
        // foreground and normal pen; anything else would look like a difference in coverage.
        RGBBackColor(pixels == &onwhite ? &white : &black);
        EraseRect(&frame);
        RGBBackColor(&white);
        RGBForeColor(&black);
        PenNormal();
        draw();
        // The earlier port comes back before the world goes, so the current port never points at a
        // disposed one.
        SetGWorld(oldport, olddevice);
        DisposeGWorld(world);
    }
    SetGWorld(oldport, olddevice);
    if (!drawn) return 0;
    // A pixel the drawing covered is the same over white and black; one it left alone differs by the
    // whole range; a partly covered one (an antialiased glyph's edge) by the share it was left.
    std::vector<uint32_t> argb(n);
    for (size_t i = 0; i < n; i++) {
        int32_t left = 0;
        int32_t b[3];
        for (int k = 0; k < 3; k++) {
            const int32_t on1 = int32_t(onwhite[i] >> (8 * k) & 0xFF),
                          on0 = int32_t(onblack[i] >> (8 * k) & 0xFF);
            // Drawing that reacts to what lies beneath can come out darker over white than over
            // black; the clamp counts such a channel as fully covered.
            left += std::clamp(on1 - on0, 0, 255);
            b[k] = on0;
        }
        // Averages the three channel differences. A covered pixel has left 0 and gets alpha 255;
        // an untouched one has 765, and 766 / 3 is 255, giving alpha 0; differences of 128 a
        // channel sum to 384 and give 255 - 128 = 127.
        const int32_t alpha = 255 - (left + 1) / 3;
        uint32_t v = uint32_t(alpha) << 24;
        // The value over black is already the colour multiplied by its coverage, so it serves as a
        // premultiplied channel. Such a channel may not exceed its alpha, and rounding could push
        // it over, hence the minimum.
        for (int k = 0; k < 3; k++) v |= uint32_t(std::min(b[k], alpha)) << (8 * k);
        argb[i] = v;
    }
    return CGImageCreateWithPixels(argb.data(), size_t(w), size_t(h), size_t(w) * 4, true);
}

void framespot(const SpotRecord* spot, CGContextRef c, float x, float y, float width, float height) {
    if (!c) return;
    // The dash, width and colour set below must not leak into whatever is drawn next in the same
    // context.
    CGContextSaveGState(c);
    CGContextSetLineWidth(c, 1);
    const CGFloat dash[2] = {1, 2};
    CGContextSetLineDash(c, 0, dash, 2);
    CGContextSetRGBStrokeColor(c, 0.25, 0.25, 0.25, 0.75);
    CGContextBeginPath(c);
    const Rect b = spotbounds(spot);
    switch (spottype(spot)) {
    case spotoval:
        // A line one unit wide is centred on its path, so the half-unit offset and the size less 1
        // keep it within the frame's outermost pixels.
        CGContextAddEllipseInRect(c, CGRectMake(x + 0.5, y + 0.5, width - 1, height - 1));
        break;
    case spotline: {
        const Point a = spotlinestart(spot), e = spotlineend(spot);
        // The end points are in card coordinates; taking them relative to the bounds and flipping
        // them within the height makes the outline follow the x and y passed in.
        CGContextMoveToPoint(c, x + (a.h - b.left), y + height - (a.v - b.top));
        CGContextAddLineToPoint(c, x + (e.h - b.left), y + height - (e.v - b.top));
        break;
    }
    case spotroundrect:
        CGContextAddRRect(c, x, y, width, height, spotcornerwidth(spot) / 2.0f,
                          spotcornerheight(spot) / 2.0f);
        break;
    case spotarc: {
        Rect o = spotarcoval(spot);
        OffsetRect(&o, int16_t(-b.left), int16_t(-b.top));
        addOvalArc(c, x + o.left, y + height - o.bottom, float(o.right - o.left), float(o.bottom - o.top),
                   spotstartangle(spot), spotarcangle(spot));
        break;
    }
    case spotpolygon:
    case spotpolygon2: {
        const Handle poly = spotdata(spot);
        if (HandleValid(poly) && GetHandleSize(poly) >= 18) {
            Rect box;
            std::memcpy(&box, HandlePtr(poly) + 2, sizeof box);
            const size_t n = size_t(GetHandleSize(poly) - 10) / 4;
            const uint8_t* p = HandlePtr(poly);
            const int16_t bh = int16_t(box.bottom - box.top);
            for (size_t i = 0; i < n; i++) {
                int16_t v, h;
                std::memcpy(&v, p + 10 + 4 * i, 2);
                std::memcpy(&h, p + 12 + 4 * i, 2);
                const double px = x + h - box.left + 2 * spotpenwidth(spot),
                             py = y + bh - (v - box.top - 2 * spotpenheight(spot));
                if (i == 0)
                    CGContextMoveToPoint(c, px, py);
                else
                    CGContextAddLineToPoint(c, px, py);
            }
        }
        break;
    }
    case spottextgraphic:
        CGContextAddRect(c, CGRectMake(x - 0.5, y + 0.5, width + 1, height));
        break;
    default:
        CGContextAddRect(c, CGRectMake(x + 0.5, y + 0.5, width - 1, height - 1));
        break;
    }
    CGContextStrokePath(c);
    CGContextRestoreGState(c);
}

namespace {

// Records the picture over the frame into the page being drawn.
void picturepage(const Page& p, const Rect& frame, std::span<const CrutchPicture> pictures, size_t n) {
    // Leaves the page blank when there is no such picture. The caller has begun the page already
    // and still ends it, so the later pages keep their numbers.
    if (n >= pictures.size() || !pictures[n]) return;
    const CGImageRef image = recordpicture(frame, pictures[n]);
    if (!image) return;
    CGContextDrawImage(p.c, qrect(p, frame), image);
    CGImageRelease(image);
}

// The picture information of a graphic, recorded as its page 2.
void pictureinfopage(const Page& p, const SpotRecord* spot, const Rect& frame) {
    if (!HandleValid(spotpictalt(spot))) return;
    // The callback works on a copy of the record, since the spot itself is const. The copy
    // outlives both runs of the callback because picturepage finishes before this method returns.
    SpotRecord copy = *spot;
    const CrutchPicture info = [&copy]() { mainglobals.hooks.spotpicture.drawpictureinfo(spotbytes(&copy)); };
    picturepage(p, frame, std::span<const CrutchPicture>(&info, 1), 0);
}

}  // namespace

// Records the layers of a spot as separate pages that drawcrutch picks by number. A button gets
// three pictures and then a page with the outline and a fourth picture; anything else gets fill,
// picture information, pen and outline, plus a text page for a text graphic. Pages with nothing to
// show are still made, because a skipped one would shift the numbers. The caller owns the
// document.
CGPDFDocumentRef CreatePDFCrutch(const SpotRecord* spot, std::span<const CrutchPicture> pictures) {
    const Rect e = crutchframe(spot);
    const CGRect box = CGRectMake(0, 0, e.right - e.left, e.bottom - e.top);
    CGContextRef c = CGPDFContextCreate(&box);
    if (!c) return 0;
    const Page p{c, box.size.height, e.top, e.left};
    const Rect b = spotbounds(spot);
    // A button is outlined over its whole frame, including the shadow margin. Other spots are
    // outlined over their bounds, which may sit anywhere inside the larger frame.
    auto outline = [&]() {
        if (spotkind(spot) == spotbutton)
            framespot(spot, c, 0, 0, float(box.size.width), float(box.size.height));
        else
            framespot(spot, c, float(p.x(b.left)), float(p.y(b.bottom)), float(b.right - b.left),
                      float(b.bottom - b.top));
    };
    if (spotkind(spot) == spotbutton) {
        CGContextSetShouldSmoothFonts(c, true);
        for (size_t n = 0; n < 3; n++) {
            CGPDFContextBeginPage(c);
            picturepage(p, e, pictures, n);
            CGPDFContextEndPage(c);
        }
        CGPDFContextBeginPage(c);
        outline();
        picturepage(p, e, pictures, 3);
        CGPDFContextEndPage(c);
    } else {
        CGContextSetShouldSmoothFonts(c, false);
        const bool bitmap = spottype(spot) == spotbitmap;
        CGPDFContextBeginPage(c);
        // A bitmap's pixels take the place of the fill, so it has no fill or pen of its own and
        // its third page stays blank.
        if (bitmap)
            picturepage(p, e, pictures, 0);
        else
            fillpage(p, spot);
        CGPDFContextEndPage(c);
        CGPDFContextBeginPage(c);
        pictureinfopage(p, spot, e);
        CGPDFContextEndPage(c);
        CGPDFContextBeginPage(c);
        if (!bitmap) penpage(p, spot);
        CGPDFContextEndPage(c);
        CGPDFContextBeginPage(c);
        outline();
        CGPDFContextEndPage(c);
        if (spottype(spot) == spottextgraphic && !pictures.empty()) {
            CGPDFContextBeginPage(c);
            picturepage(p, e, pictures, 0);
            CGPDFContextEndPage(c);
        }
    }
    const CGPDFDocumentRef doc = CGPDFContextCreateDocument(c);
    CGContextRelease(c);
    if (doc) renderingown().crutchesmade++;
    return doc;
}

CGPDFDocumentRef drawcrutch(const SpotRecord* spot, CGPDFDocumentRef pdf, int16_t framed) {
    if (!spot || !pdf) return pdf;
    const DrawPass& pass = drawpass();
    bool shadow;
    // When the pass has blurred window shadows on, a graphic casts one if its own shadow is 0. In
    // the other cases, buttons included, the spot's own nonzero shadow decides.
    if (pass.gWindowHasShadows && pass.gWindowBlur != 0 && spotkind(spot) == spotgraphic)
        shadow = spotshadow(spot) == 0;
    else
        shadow = spotshadow(spot) != 0;
    GrafPtr port;
    GetPort(&port);
    int16_t flip = 0;
    // A card drawn into a PDF page takes the crutch's pages into the page as they were recorded.
    const bool topdf = pdfexportingto(port);
    CGContextRef c = topdf ? QDVectorBeginCGContext(&flip) : QDBeginCGContext(port, &flip);
    if (!c) return pdf;
    // The pages hold the frame the crutch was made for, at (0, 0): place it at the frame again.
    const Rect e = crutchframe(spot);
    // Turns the frame's bottom edge into a Quartz origin: with flip 300 and a bottom of 120 the
    // pages start at y 180.
    const CGRect where = CGRectMake(e.left, flip - e.bottom, e.right - e.left, e.bottom - e.top);
    CGContextSaveGState(c);
    if (shadow) {
        CGContextSetShadow(c, CGSize{pass.gWindowShadowOffset[0], pass.gWindowShadowOffset[1]},
                           pass.gWindowBlur);
        // The layer gathers the pages first and casts one shadow from the result. Without it each
        // page would cast its own shadow onto those below it.
        CGContextBeginTransparencyLayerWithRect(c, where);
    }
    CGContextSaveGState(c);
    const int32_t opacity = spotopacitypercent(spot);
    if (opacity != 0) CGContextSetAlpha(c, opacity / 100.0);
    const size_t pages = CGPDFDocumentGetNumberOfPages(pdf);
    if (spotkind(spot) == spotbutton) {
        // The states exclude one another, and the order of the tests ranks them: framed wins over
        // disabled, and disabled over hilite.
        size_t page = kCrutchNormalPage;
        if (framed)
            page = kCrutchFramePage;
        else if (spothasflag(spot, spotflagdisabled))
            page = kCrutchDisabledPage;
        else if (spothasflag(spot, spotflaghilite))
            page = kCrutchHilitePage;
        CGContextDrawPDFPage(c, pdf, page, where);
    } else {
        // The fifth page exists only if a picture was passed when the crutch was made, so the page
        // count is checked as well as the style.
        const bool text = spottype(spot) == spottextgraphic && pages > kCrutchFramePage;
        const bool bitmap = spottype(spot) == spotbitmap;
        // The pages are laid from back to front: fill, picture information, pen or frame, and text
        // on top. A bitmap draws this page even with its fill turned off, since its pixels are
        // there.
        if (!framed && (spotshowfill(spot) || bitmap)) CGContextDrawPDFPage(c, pdf, kCrutchFillPage, where);
        CGContextDrawPDFPage(c, pdf, kCrutchPicturePage, where);
        if (!framed && spotshowpen(spot)) CGContextDrawPDFPage(c, pdf, kCrutchPenPage, where);
        if (framed) CGContextDrawPDFPage(c, pdf, kCrutchFramePage, where);
        if (text) CGContextDrawPDFPage(c, pdf, kCrutchTextPage, where);
    }
    // The inner state was saved inside the layer, so it must be restored before the layer ends;
    // the outer restore then removes the shadow.
    CGContextRestoreGState(c);
    if (shadow) CGContextEndTransparencyLayer(c);
    CGContextRestoreGState(c);
    if (topdf) {
        QDVectorEndCGContext(c);
        return pdf;
    }
    CGContextSynchronize(c);
    CGContextRelease(c);
    return pdf;
}

// Draws from the cached crutch while its stamp still matches the spot, and otherwise records a new
// one. The stamp is taken before recording and noted for the new document, so the next call with
// an unchanged spot can reuse it if the list kept it.
void drawquartzspot(const SpotRecord* spot, Handle list, int16_t framed,
                    std::span<const CrutchPicture> pictures) {
    const uint64_t stamp = crutchstamp(spot);
    CGPDFDocumentRef pdf = pdqgetbyid(list, spotid(spot));
    if (pdf && stampof(pdf) == stamp) {
        drawcrutch(spot, pdf, framed);
        return;
    }
    if (pdf) pdqcut(list, spotid(spot));  // recorded from a spot that has changed since
    pdf = CreatePDFCrutch(spot, pictures);
    if (!pdf) return;
    keepstamp(pdf, stamp);
    pdqput(list, spot, pdf);  // a list the cache does not keep draws from a crutch made each time
    drawcrutch(spot, pdf, framed);
    // Gives up the reference from CreatePDFCrutch only after drawing, so the document lives
    // through the draw even if the list did not keep it. The reused document above is not
    // released, as no reference was taken there.
    CGPDFDocumentRelease(pdf);
}

// Returns 0 when the picture was handed to a drawing call and -1 when nothing was drawn. Without
// the setting, or with an offscreen buffer that is absent or shallower than 16 bits, plain
// DrawPicture does the work.
int16_t quartzdrawpict(PicHandle pic, const Rect* dst) {
    const GWorldPtr buffer = mainglobals.rendering.offscreen.gOffWorld;
    const bool deep = buffer && GetPixDepth(GetGWorldPixMap(buffer)) >= 16;
    if (!mainglobals.appshell.quartzPicts || !deep) {
        DrawPicture(pic, dst);
        return 0;
    }
    // The picture is played at its own size, then scaled smoothly into the destination.
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    if (EmptyRect(&frame) || EmptyRect(dst)) return -1;
    // Moves the frame to (0, 0) but keeps its size, so that the recording is made at the picture's
    // natural scale and the later image draw does all the scaling.
    OffsetRect(&frame, int16_t(-frame.left), int16_t(-frame.top));
    GrafPtr port;
    GetPort(&port);
    int16_t flip = 0;
    CGContextRef c = QDBeginCGContext(port, &flip);
    if (!c) {
        DrawPicture(pic, dst);
        return 0;
    }
    bool damaged = false;
    const CGImageRef image =
        recordpicture(frame, [&]() { damaged = DrawPictureChecked(pic, &frame) != noErr; });
    int16_t result = -1;
    // A picture that failed to play may have left partial pixels, so its image is discarded and
    // the destination stays as it was.
    if (image && !damaged) {
        CGContextDrawImage(
            c, CGRectMake(dst->left, flip - dst->bottom, dst->right - dst->left, dst->bottom - dst->top),
            image);
        result = 0;
    }
    CGImageRelease(image);
    CGContextSynchronize(c);
    CGContextRelease(c);
    return result;
}
