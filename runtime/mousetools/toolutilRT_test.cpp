// The tool utilities: which handle of a selected spot a point hits (corner boxes to the pixel, the
// later of overlapping handles, locked spots), removing a spot from its list, and the paint
// selection's limit.
#include "runtime/mousetools/toolutilRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

SpotRecord spotwith(int16_t select, Rect bounds, int32_t flags = 0) {
    SpotRecord s{};
    setspotselect(&s, select);
    setspotbounds(&s, bounds);
    setspotflags(&s, flags);
    return s;
}

// A polygon record of the points: its size, its bounding box, then the points.
Handle polygon(const std::vector<Point>& points) {
    const int16_t size = int16_t(10 + 4 * points.size());
    Handle h = NewHandleClear(size);
    std::memcpy(HandlePtr(h), &size, 2);
    for (size_t i = 0; i < points.size(); i++) std::memcpy(HandlePtr(h) + 10 + 4 * i, &points[i], 4);
    return h;
}

struct HandleCase {
    const char* what;
    SpotRecord spot;
    Point p;
    int16_t answer, handle;
};

TEST(ToolUtilities, HandleHits) {
    const Rect b{100, 200, 150, 300};
    SpotRecord line = spotwith(kHandlesLineEnds, b);
    setspotlinestart(&line, Point{100, 100});
    setspotlineend(&line, Point{102, 102});
    SpotRecord arc = spotwith(kHandlesArcEnds, b);
    setspotarcoval(&arc, Rect{0, 0, 100, 100});
    setspotstartangle(&arc, 360 + 90);  // a turn more than a right angle: the right edge's middle
    setspotarcangle(&arc, 90);          // to the bottom's middle
    Point start, end;
    const Rect oval{0, 0, 100, 100};
    arcpoint(&oval, 90, &start);
    arcpoint(&oval, 180, &end);
    const HandleCase cases[] = {
        {"top-left corner, its box's last pixel", spotwith(kHandlesCorners, b), {102, 202}, 1, 1},
        {"one pixel right of the top-left box", spotwith(kHandlesCorners, b), {102, 203}, 0, -1},
        {"one pixel above the top-left box", spotwith(kHandlesCorners, b), {95, 200}, 0, -1},
        {"top-right corner", spotwith(kHandlesCorners, b), {96, 303}, 1, 2},
        {"bottom-right corner", spotwith(kHandlesCorners, b), {153, 303}, 1, 3},
        {"bottom-left corner", spotwith(kHandlesCorners, b), {147, 196}, 1, 4},
        {"inside, away from the corners", spotwith(kHandlesCorners, b), {125, 250}, 0, -1},
        // A spot so small its boxes overlap: the first corner in order wins.
        {"a tiny spot", spotwith(kHandlesCorners, Rect{10, 10, 12, 12}), {11, 11}, 1, 1},
        {"a locked spot", spotwith(kHandlesCorners, b, spotflaglocked), {100, 200}, 0, -1},
        {"line ends close together: the end", line, {101, 101}, kHandlesLineEnds, 2},
        {"the line's start alone", line, {97, 97}, kHandlesLineEnds, 1},
        {"an arc's start, its angle folded", arc, start, kHandlesArcEnds, 1},
        {"an arc's end", arc, end, kHandlesArcEnds, 2},
        {"no handles shown", spotwith(0, b), {100, 200}, 0, -1},
        {"an unknown select word", spotwith(7, b), {100, 200}, 0, -1},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Handle list = nilhandle;
        PtrToHand(&c.spot, &list, sizeof c.spot);
        int16_t handle = -1;
        EXPECT_EQ(ptinhand(list, 0, c.p, &handle), c.answer);
        EXPECT_EQ(handle, c.handle);
        DisposeHandle(list);
    }
}

TEST(ToolUtilities, PolygonPointsAndTheRotationHandle) {
    // Two points within 3 pixels of each other: the later one in the list is reported.
    SpotRecord s = spotwith(kHandlesPoints, Rect{0, 0, 100, 100});
    setspotdata(&s, polygon({{10, 10}, {50, 50}, {52, 52}}));
    Handle list = nilhandle;
    PtrToHand(&s, &list, sizeof s);
    int16_t handle = -1;
    EXPECT_EQ(ptinhand(list, 0, Point{51, 51}, &handle), kHandlesPoints);
    EXPECT_EQ(handle, 2);
    EXPECT_EQ(ptinhand(list, 0, Point{8, 12}, &handle), kHandlesPoints);
    EXPECT_EQ(handle, 0);
    // The rotation handle is the first point; the handle number is left as it was.
    handle = 9;
    setspotselect(&s, kHandlesRotation);
    putspotat(list, 0, &s);
    EXPECT_EQ(ptinhand(list, 0, Point{10, 10}, &handle), kHandlesRotation);
    EXPECT_EQ(ptinhand(list, 0, Point{50, 50}, &handle), 0);
    EXPECT_EQ(handle, 9);
    // A record whose size leaves no point.
    DisposeHandle(spotdata(&s));
    setspotdata(&s, polygon({}));
    setspotselect(&s, kHandlesPoints);
    putspotat(list, 0, &s);
    EXPECT_EQ(ptinhand(list, 0, Point{10, 10}, &handle), 0);
    DisposeHandle(spotdata(&s));
    DisposeHandle(list);
}

TEST(ToolUtilities, SquashRemovesOneSpotAndMovesTheRestDown) {
    Handle list = NewHandle(0);
    for (int32_t id = 1; id <= 3; id++) {
        SpotRecord s = spotwith(0, Rect{0, 0, 10, 10});
        setspotid(&s, id);
        setspotname(&s, NewHandle(4));  // owned blocks go with the spot
        PtrAndHand(&s, list, sizeof s);
    }
    const int16_t stamp = mainglobals.appshell.changestamp;
    EXPECT_EQ(squashutil(list, 0), 0);
    ASSERT_EQ(spotcount(list), 2);
    SpotRecord s;
    getspotat(list, 0, &s);
    EXPECT_EQ(spotid(&s), 2);
    // The last spot: nothing moves.
    EXPECT_EQ(squashutil(list, 1), 0);
    ASSERT_EQ(spotcount(list), 1);
    getspotat(list, 0, &s);
    EXPECT_EQ(spotid(&s), 2);
    EXPECT_EQ(int16_t(mainglobals.appshell.changestamp - stamp), 2);
    EXPECT_EQ(squashutil(list, 0), 0);
    EXPECT_EQ(spotcount(list), 0);
    DisposeHandle(list);
}

std::string str(const Rect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

TEST(ToolUtilities, LimitBitsShrinksByOnePercentStepsFromTheAnchor) {
    struct Case {
        const char* what;
        Point anchor, current;
        int32_t limit;
        const char* rect;
    } const cases[] = {
        // A large limit still takes one step: 100 by 100 becomes 99 by 99, from the top left.
        {"dragged down and right", {0, 0}, {100, 100}, 1 << 30, "0,0,99,99"},
        {"dragged up and left: the bottom right stays", {100, 100}, {0, 0}, 1 << 30, "1,1,100,100"},
        // (99 + 15) / 16 * 2 * 99 * 8 = 11088 bytes is too many for 10000, so are 98 by 98 (10976)
        // and 97 by 97 (10864); 96 by 96 takes 6 words a row: 9216.
        {"until it fits", {0, 0}, {100, 100}, 10000, "0,0,96,96"},
        {"a limit below any bitmap shrinks it away", {0, 0}, {100, 100}, 0, "0,0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rect r{0, 0, 100, 100};
        limitbits(&r, c.anchor, c.current, c.limit, 0, 1);
        EXPECT_EQ(str(r), c.rect);
    }
}

}  // namespace
