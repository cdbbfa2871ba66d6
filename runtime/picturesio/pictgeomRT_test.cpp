/*
 * Checks the destination rectangle computed for a spot, the rules for storing source and
 * destination rectangles, and the test for an unset quad. Most checks build a Spot, which pairs
 * the raw bytes of a spot record with a picture list holding one PictInfo, and run calcdestrect on
 * the bytes. The bytes and the `list` member hold the same handle, so a change made through the
 * member shows in the next dest(). Rectangles are written top, left, bottom, right, but picture
 * sizes width first.
 */
#include "runtime/picturesio/pictgeomRT.h"

#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A spot of a style and rectangle whose picture list holds a record with a source of w x h.
struct Spot {
    // Zeroed, so the fields the constructor does not set read as 0.
    uint8_t bytes[sizeof(SpotRecord)] = {};
    Handle list = nilhandle;
    Spot(int16_t style, Rect r, int16_t aspect, int16_t w, int16_t h) {
        std::memcpy(bytes + spottypeoff, &style, sizeof style);
        std::memcpy(bytes + spotboundsoff, &r, sizeof r);
        list = NewHandle(0);
        Handle rec = NewHandle(Size(kPictInfoSize));
        PictInfo* p = reinterpret_cast<PictInfo*>(HandlePtr(rec));
        PictInfoNew(p);
        p->aspect = aspect;
        p->imageRect = p->sourceRect = Rect{0, 0, h, w};
        // From here the list owns the record, and the destructor frees both through dumpalt. A
        // copied Spot would free them twice, so each is built in place.
        EXPECT_EQ(setaltdata(list, rec, altpictinfo), 0);
        std::memcpy(bytes + spotpictaltoff, &list, sizeof list);
    }
    ~Spot() { dumpalt(list); }
    Rect dest() {
        Rect r;
        calcdestrect(bytes, &r);
        return r;
    }
};

bool same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(PictGeometry, DestinationForEachAspectMode) {
    // In "fit up" a 10 x 10 picture meets a spot 100 wide and 50 high: the height allows a factor
    // of 5, the width 10, so the smaller wins and gives 50 x 50.
    struct Case {
        const char* name;
        int16_t style;
        Rect spot;
        int16_t aspect, w, h;
        Rect want;
    } cases[] = {
        {"clip", spotrectangle, {10, 20, 210, 220}, kAspectClip, 100, 50, {10, 20, 60, 120}},
        {"fit down", spotrectangle, {0, 0, 100, 100}, kAspectFit, 400, 200, {0, 0, 50, 100}},
        {"center", spotrectangle, {0, 0, 100, 100}, kAspectCenter, 400, 200, {25, 0, 75, 100}},
        {"fit up", spotrectangle, {0, 0, 50, 100}, kAspectFit, 10, 10, {0, 0, 50, 50}},
        {"fit truncated", spotrectangle, {0, 0, 10, 10}, kAspectFit, 3, 7, {0, 0, 10, 4}},
        {"fill image well", kImageWellStyle, {0, 0, 108, 108}, kAspectFill, 10, 10, {4, 4, 104, 104}},
        {"repeat", spotrectangle, {1, 2, 3, 4}, kAspectRepeat, 10, 10, {1, 2, 3, 4}},
        {"unknown 7", spotrectangle, {1, 2, 30, 40}, 7, 10, 10, {0, 0, 0, 0}},
        {"unknown -1", spotrectangle, {1, 2, 30, 40}, -1, 10, 10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spot s(c.style, c.spot, c.aspect, c.w, c.h);
        // Must run before the stored rectangle is read: calcdestrect is what resets it.
        Rect got = s.dest();
        EXPECT_TRUE(same(got, c.want)) << got.top << "," << got.left << "," << got.bottom << "," << got.right;
        // The stored destination is reset to the picture's size at the spot's corner.
        Rect stored = GetDestRect(s.list);
        EXPECT_TRUE(same(
            stored, Rect{c.spot.top, c.spot.left, int16_t(c.spot.top + c.h), int16_t(c.spot.left + c.w)}));
    }
}

TEST(PictGeometry, ListsWithoutARecordAndSourceChecks) {
    Spot s(spotrectangle, {10, 20, 30, 40}, kAspectFill, 5, 5);
    // Reaches beyond the 5 x 5 image, so the source set by the constructor must remain.
    SetSourceRect(s.list, 0, 0, 10, 10);
    EXPECT_TRUE(same(GetSourceRect(s.list), Rect{0, 0, 5, 5}));
    SetSourceRect(s.list, 1, 1, 4, 4);
    EXPECT_TRUE(same(GetSourceRect(s.list), Rect{1, 1, 4, 4}));
    // Far outside both image and spot, yet kept, since destinations are not checked.
    SetDestRect(s.list, -5, -5, 500, 500);
    EXPECT_TRUE(same(GetDestRect(s.list), Rect{-5, -5, 500, 500}));
    // Without a record the defaults are read: aspect clip with an empty source at the corner.
    deletealt(s.list, altpictinfo);
    EXPECT_TRUE(same(s.dest(), Rect{10, 20, 10, 20}));
    // Without a list the spot's own rectangle.
    uint8_t bare[sizeof(SpotRecord)] = {};
    Rect r{1, 2, 3, 4};
    std::memcpy(bare + spotboundsoff, &r, sizeof r);
    Rect got;
    calcdestrect(bare, &got);
    EXPECT_TRUE(same(got, r));
}

TEST(PictGeometry, EmptyQuad) {
    Point quad[4] = {};
    EXPECT_TRUE(EmptyQuad(quad));
    // The last point is the one changed, so the loop has to reach the end of the quad to notice
    // it.
    quad[3].h = 1;
    EXPECT_FALSE(EmptyQuad(quad));
}

}  // namespace
