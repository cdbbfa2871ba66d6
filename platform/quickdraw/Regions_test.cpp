#include "platform/quickdraw/Regions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Rgn {
    RgnHandle h = NewRgn();
    ~Rgn() { DisposeRgn(h); }
};

using Pixels = std::set<std::pair<int, int>>;  // (v, h) of every inside pixel

Pixels pixelsof(RgnHandle r) {
    Pixels p;
    ForEachRgnSpan(
        r,
        [](void* c, int32_t v, int32_t l, int32_t rt) {
            for (int32_t h = l; h < rt; h++) static_cast<Pixels*>(c)->insert({v, h});
            return true;
        },
        &p);
    return p;
}

void polygon(RgnHandle r, const std::vector<Point>& pts) {
    OpenRgn();
    MoveTo(pts[0].h, pts[0].v);
    for (size_t i = 1; i < pts.size(); i++) LineTo(pts[i].h, pts[i].v);
    LineTo(pts[0].h, pts[0].v);
    CloseRgn(r);
}

// Even-odd reference: a ray from each pixel's centre to the left counts the edges it crosses.
Pixels evenodd(const std::vector<Point>& pts, int size) {
    Pixels p;
    for (int v = 0; v < size; v++)
        for (int h = 0; h < size; h++) {
            double cx = h + 0.5, cy = v + 0.5;
            int crossings = 0;
            for (size_t i = 0; i < pts.size(); i++) {
                Point a = pts[i], b = pts[(i + 1) % pts.size()];
                if ((a.v < cy) == (b.v < cy)) continue;
                double x = a.h + (cy - a.v) * (b.h - a.h) / double(b.v - a.v);
                if (x < cx) crossings++;
            }
            if (crossings % 2) p.insert({v, h});
        }
    return p;
}

TEST(Regions, RectanglePolygonIsTheRectangle) {
    Rgn poly, rect;
    polygon(poly.h, {{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    SetRectRgn(rect.h, 10, 10, 20, 20);
    EXPECT_TRUE(EqualRgn(poly.h, rect.h));
    EXPECT_TRUE(IsRegionRectangular(poly.h));
    EXPECT_EQ(GetHandleSize(poly.h), 10);
    EXPECT_TRUE(PtInRgn(Point{10, 10}, poly.h));
    EXPECT_FALSE(PtInRgn(Point{20, 19}, poly.h));
}

TEST(Regions, PolygonsFollowTheEvenOddRule) {
    const std::vector<std::vector<Point>> shapes = {
        {{2, 2}, {30, 2}, {2, 30}},                      // triangle
        {{2, 2}, {30, 30}, {30, 2}, {2, 30}},            // bow tie (crosses itself)
        {{1, 16}, {30, 24}, {5, 3}, {12, 30}, {22, 2}},  // five-pointed star: hole in the middle
        {{4, 4}, {28, 4}, {28, 28}, {4, 28}, {4, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 4}},  // overlapping
                                                                                               // loop
    };
    for (const auto& s : shapes) {
        Rgn r;
        polygon(r.h, s);
        EXPECT_EQ(QDError(), noErr);
        EXPECT_EQ(pixelsof(r.h), evenodd(s, 32));
    }
    // The star's centre is covered twice, so it is outside.
    Rgn star;
    polygon(star.h, shapes[2]);
    EXPECT_FALSE(PtInRgn(Point{16, 16}, star.h));
    EXPECT_TRUE(PtInRgn(Point{4, 16}, star.h));  // the top point (v, h)
}

TEST(Regions, DegenerateOutlinesGiveEmptyRegions) {
    Rgn r;
    SetRectRgn(r.h, 0, 0, 5, 5);
    polygon(r.h, {{7, 7}});
    EXPECT_TRUE(EmptyRgn(r.h));
    Rect b;
    GetRegionBounds(r.h, &b);
    EXPECT_EQ(b.top | b.left | b.bottom | b.right, 0);
    CloseRgn(r.h);  // no recording open
    EXPECT_TRUE(EmptyRgn(r.h));
}

// Outlines that touch the coordinate limits are clipped to what the stored form can hold (its end mark
// is 32767), as rectangles are, instead of reading back as no region.
TEST(Regions, RecordedOutlinesAtTheCoordinateLimits) {
    struct Case {
        std::vector<Point> outline;
        Rect bounds;  // top, left, bottom, right
        Point inside;
    } cases[] = {
        {{{0, 0}, {0, 32767}, {32767, 32767}, {32767, 0}}, {0, 0, 32766, 32766}, {32765, 32765}},
        {{{-32768, -32768}, {-32768, 10}, {10, 10}, {10, -32768}},
         {-32767, -32767, 10, 10},
         {-32767, -32767}},
        {{{0, 0}, {32767, 32767}, {0, 32767}}, {0, 1, 32765, 32766}, {100, 30000}},  // a triangle
    };
    for (const Case& c : cases) {
        Rgn r, rect;
        polygon(r.h, c.outline);
        EXPECT_EQ(QDError(), noErr);
        EXPECT_FALSE(EmptyRgn(r.h));
        Rect b;
        GetRegionBounds(r.h, &b);
        EXPECT_EQ(b.top, c.bounds.top);
        EXPECT_EQ(b.left, c.bounds.left);
        EXPECT_EQ(b.bottom, c.bounds.bottom);
        EXPECT_EQ(b.right, c.bounds.right);
        EXPECT_TRUE(PtInRgn(c.inside, r.h));
        if (c.outline.size() == 4) {
            RectRgn(rect.h, &c.bounds);
            EXPECT_TRUE(EqualRgn(r.h, rect.h));
        }
    }
}

TEST(Regions, StoredFormRoundTripsThroughSetOperations) {
    Rgn a, b, u, back;
    SetRectRgn(a.h, 0, 0, 10, 10);
    SetRectRgn(b.h, 5, 5, 15, 15);
    UnionRgn(a.h, b.h, u.h);
    // Header, then rows 0, 5, 10 and 15 with their flip points, then the end mark.
    const uint8_t expected[] = {0, 44, 0, 0,  0, 0,  0,    15,   0,    15,  //
                                0, 0,  0, 0,  0, 10, 0x7F, 0xFF,            // v 0: 0 10
                                0, 5,  0, 10, 0, 15, 0x7F, 0xFF,            // v 5: 10 15
                                0, 10, 0, 0,  0, 5,  0x7F, 0xFF,            // v 10: 0 5
                                0, 15, 0, 5,  0, 15, 0x7F, 0xFF, 0x7F, 0xFF};
    ASSERT_EQ(GetHandleSize(u.h), Size(sizeof expected));
    EXPECT_EQ(std::memcmp(HandlePtr(u.h), expected, sizeof expected), 0);
    EXPECT_EQ(pixelsof(u.h).size(), 100u + 100u - 25u);
    DiffRgn(u.h, b.h, back.h);
    SetRectRgn(b.h, 5, 5, 10, 10);
    XorRgn(a.h, b.h, b.h);  // destination is a source
    EXPECT_TRUE(EqualRgn(back.h, b.h));
    SectRgn(a.h, back.h, back.h);
    EXPECT_EQ(pixelsof(back.h).size(), 75u);
    OffsetRgn(u.h, 100, -5);
    Rect bounds;
    GetRegionBounds(u.h, &bounds);
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.top, -5);
    EXPECT_EQ(bounds.right, 115);
}

TEST(Regions, DamagedHandlesReadAsEmpty) {
    Rgn r, rect, out;
    SetRectRgn(rect.h, 0, 0, 4, 4);
    const uint8_t cut[] = {0, 18, 0, 0, 0, 0, 0, 4, 0, 4, 0, 0, 0, 1, 0, 3};  // row without its end mark
    SetHandleSize(r.h, sizeof cut);
    std::memcpy(HandlePtr(r.h), cut, sizeof cut);
    EXPECT_TRUE(EmptyRgn(r.h));
    EXPECT_FALSE(PtInRgn(Point{0, 1}, r.h));
    UnionRgn(r.h, rect.h, out.h);
    EXPECT_TRUE(EqualRgn(out.h, rect.h));
    EXPECT_TRUE(EmptyRgn(nilhandle));
    // A point listed twice in a row cancels out: row 0 flips at 1 and 3 only.
    const uint8_t twice[] = {0, 28, 0, 0, 0,    1,    0, 2, 0, 3, 0, 0, 0,    1,    0,    2,
                             0, 2,  0, 3, 0x7F, 0xFF, 0, 2, 0, 1, 0, 3, 0x7F, 0xFF, 0x7F, 0xFF};
    SetHandleSize(r.h, sizeof twice);
    std::memcpy(HandlePtr(r.h), twice, sizeof twice);
    SetRectRgn(rect.h, 1, 0, 3, 2);
    EXPECT_TRUE(EqualRgn(r.h, rect.h));
}

}  // namespace
