// Polygons entered with the mouse and traced from a card's artwork, and the regions of arcs.
#include "editor/paint/polyMP.h"

#include "editor/layout/layout_testkit.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pellamy {
namespace {

using namespace paint;

bool same(Point a, Point b) {
    return a.v == b.v && a.h == b.h;
}

// Reads the points back out of the polygon's bytes: two for the size word, eight for the bounding
// rectangle, then four per point. A five-point polygon is 30 bytes, read at offsets 10, 14, 18, 22
// and 26. A dead handle gives an empty list.
std::vector<Point> pointsof(PolyHandle poly) {
    std::vector<Point> out;
    if (!HandleIsLive(poly)) return out;
    int16_t size;
    std::memcpy(&size, HandlePtr(poly), sizeof size);
    // The size word has to agree with the handle's real length. EXPECT is used because ASSERT
    // cannot return from a function with a result.
    EXPECT_EQ(size, GetHandleSize(poly));
    for (int32_t at = 10; at + 4 <= GetHandleSize(poly); at += 4) {
        Point p;
        std::memcpy(&p, HandlePtr(poly) + at, sizeof p);
        out.push_back(p);
    }
    return out;
}

// The rectangle follows the two-byte size word. The handle is not checked here, so callers assert
// that it is live first.
Rect boxof(PolyHandle poly) {
    Rect r{};
    std::memcpy(&r, HandlePtr(poly) + 2, sizeof r);
    return r;
}

// A card with a framed rectangle, in a layout window whose port is current.
struct PolyFixture : LayoutFixture {
    // Tests write both of these globals: the colour cases set hascolor, and press replaces the
    // shell's event.
    KeepState<int16_t> keepcolour{::mainglobals.rendering.hascolor};
    KeepState<EventRecord> keepevent{editorglobals.shell.event};
    WindowRef w = 0;
    std::string manifest() const override {
        return "window main rect 40,40,340,480\n"
               "background back cardsize 400,260\n"
               "card first background back\n"
               "graphic rectangle Frame rect 150,150,200,250\n";
    }
    void SetUp() override {
        LayoutFixture::SetUp();
        w = openlayout(0);
        ASSERT_NE(w, 0u);
        // The entry code and the helpers below convert mouse positions through the current port,
        // so it has to be this window's before any event is posted.
        SetPort(GetWindowPort(w));
        // linepoly and freepoly run their own event loops, so the queue must hold just what a test
        // posts.
        FlushEvents(everyEvent);
    }
    Rect frame() {
        SpotRecord s{};
        getspotat(mirror().layerspots, 0, &s);
        return spotbounds(&s);
    }
    // Events carry global positions, while the tests and polygons use card points. This is the
    // inverse of the GlobalToLocal conversion made on the entry side.
    Point global(Point p) {
        GrafPtr port;
        GetPort(&port);
        LocalToGlobal(port, &p);
        return p;
    }
    // The press at the card point is taken, as the main loop takes it, with the modifiers.
    void press(Point card, uint16_t modifiers = 0) {
        EventRecord down{mouseDown, 0, TickCount(), global(card), modifiers};
        PostHeadlessEvent(&down);
        EventRecord taken;
        // The press is removed from the queue here, so the entry loop starts with whatever the
        // test posts next.
        WaitNextEvent(mDownMask, &taken, 0);
        editorglobals.shell.event = taken;
    }
    // Queues input before the entry call, since that call does not return until the entry ends. A
    // `when` of 0 means the current tick; an osEvt is posted as a mouse move.
    void post(uint16_t what, Point card, uint32_t when = 0) {
        EventRecord e{what, what == osEvt ? mouseMovedMessage : 0, when ? when : TickCount(), global(card),
                      0};
        PostHeadlessEvent(&e);
    }
};

// A 16 × 8 bitmap whose pixel (h, v) of each row string is set where it has an 'x'; its bounds start
// at (top 10, left 20).
struct Bits {
    uint8_t bytes[8 * 2]{};
    // The map points into this same object's bytes, so a Bits must be built in place: a copy's map
    // would still point at the source's bytes.
    BitMap map{bytes, 2, Rect{10, 20, 18, 36}};
    explicit Bits(std::initializer_list<const char*> rows) {
        int16_t v = 0;
        for (const char* row : rows) {
            // The leftmost pixel is the high bit: column 10 sets 0x20 in the row's second byte.
            // Rows may hold at most 16 characters, and there may be at most 8 of them.
            for (int16_t h = 0; row[h]; h++)
                if (row[h] == 'x') bytes[v * 2 + h / 8] |= uint8_t(0x80 >> (h % 8));
            v++;
        }
    }
};

TEST_F(PolyFixture, TracingFollowsTheOuterBoundaryThroughTheTopLeftCornersOfItsPixels) {
    struct Case {
        const char* what;
        Bits bits;
        Point start;
        std::vector<Point> want;
    };
    // Vertices are pixel positions, so a square three pixels wide has edges of length 2. In the
    // last shape the trace reaches (17, 33), finds nothing in slots 5 to 8, starts again at slot 1
    // and returns to the start by slot 2, up and right. The single pixel misses all eight slots
    // while still at its start.
    const Case cases[] = {
        {"a filled square: four edges",
         Bits{"", "", "  xxx", "  xxx", "  xxx"},
         {12, 22},
         {{12, 22}, {12, 24}, {14, 24}, {14, 22}, {12, 22}}},
        {"a hole inside does not appear",
         Bits{"", "xxxxx", "xxxxx", "xx xx", "xxxxx", "xxxxx"},
         {11, 20},
         {{11, 20}, {11, 24}, {15, 24}, {15, 20}, {11, 20}}},
        {"a single pixel: its point alone", Bits{"", "", "", "     x"}, {13, 25}, {{13, 25}}},
        {"a shape at the bitmap's far corner stays inside it",
         Bits{"", "", "", "", "", "", "              xx", "             xxx"},
         {16, 34},
         {{16, 34}, {16, 35}, {17, 35}, {17, 33}, {16, 34}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PolyHandle poly = tracebitmap(&c.bits.map, c.start);
        ASSERT_TRUE(HandleIsLive(poly));
        const std::vector<Point> got = pointsof(poly);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_TRUE(same(got[i], c.want[i])) << i << ": " << got[i].v << "," << got[i].h;
        KillPoly(poly);
    }
}

// arctorgn cuts the unwanted part out of the oval, and the hard cases begin and end in one
// quadrant. 30 over 30 ends at 60, past its start, so the cut goes round all four corners and back
// to the first. 60 over 330 ends at 30, so the cut takes one corner and removes just the sliver
// from 30 to 60.
TEST_F(PolyFixture, ArcRegionsAreTheWedgeFromTheStartClockwise) {
    const Rect oval{0, 0, 100, 100};
    struct Case {
        const char* what;
        int16_t start, arc;
        std::vector<Point> in, out;
    };
    // Points by their angle from the centre (50, 50): 45 degrees (20, 80), 135 (80, 80), 225 (80, 20),
    // 315 (20, 20), 10 degrees (12, 56), 90 (50, 90), 180 (90, 50).
    const Case cases[] = {
        {"90 from 0: the top-right quarter", 0, 90, {{20, 80}}, {{80, 80}, {80, 20}, {20, 20}}},
        {"180 from 90: the bottom half", 90, 180, {{80, 80}, {80, 20}, {90, 50}}, {{20, 80}, {20, 20}}},
        {"within one quadrant", 30, 30, {{20, 80}}, {{12, 56}, {80, 80}, {20, 20}}},
        {"round from one quadrant back into it",
         60,
         330,
         {{12, 56}, {80, 80}, {20, 20}, {90, 50}},
         {{20, 80}}},
        {"a negative start reads as its turn from 0", -90, 90, {{20, 20}}, {{20, 80}, {80, 80}, {80, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RgnHandle r = NewRgn();
        arctorgn(&oval, c.start, c.arc, r);
        for (Point p : c.in) EXPECT_TRUE(PtInRgn(p, r)) << p.v << "," << p.h;
        for (Point p : c.out) EXPECT_FALSE(PtInRgn(p, r)) << p.v << "," << p.h;
        DisposeRgn(r);
    }
}

TEST_F(PolyFixture, LowTraceFollowsTheArtworkWithinTheRegion) {
    const Rect f = frame();
    RgnHandle g = NewRgn();
    Rect around = f;
    // Ten pixels of margin on each side show that the outline closes on the artwork, not on the
    // region's rectangle.
    InsetRect(&around, -10, -10);
    RectRgn(g, &around);
    PolyHandle poly = lowtrace(g);
    ASSERT_TRUE(HandleIsLive(poly));
    const Rect box = boxof(poly);
    EXPECT_EQ(box.top, f.top);
    EXPECT_EQ(box.left, f.left);
    // A bottom of 200 means the last black row is 199, and the trace runs through that row's
    // pixels.
    EXPECT_EQ(box.bottom, f.bottom - 1);
    EXPECT_EQ(box.right, f.right - 1);
    // Four corners and the return to the start; each straight side is merged into one edge.
    EXPECT_EQ(pointsof(poly).size(), 5u);
    KillPoly(poly);
    // Nothing black there, and an empty region: none.
    const Rect blank{10, 10, 40, 40};
    // This rectangle gets as far as a drawn world with no set pixel, while the empty region below
    // is turned away before any world is made.
    RectRgn(g, &blank);
    EXPECT_FALSE(HandleIsLive(lowtrace(g)));
    SetEmptyRgn(g);
    EXPECT_FALSE(HandleIsLive(lowtrace(g)));
    DisposeRgn(g);
}

TEST_F(PolyFixture, TracingWithCommandGivesTheAreaOfTheClickedColour) {
    const Rect f = frame();
    struct Case {
        const char* what;
        int16_t colour;
        Point at;
        Rect want;
    };
    const Point inside{int16_t(f.top + 10), int16_t(f.left + 10)}, line{f.top, int16_t(f.left + 10)};
    // The white area starts one pixel inside the line and ends one pixel before it: for a frame
    // from 150 to 200, rows 151 to 198.
    const Rect white{int16_t(f.top + 1), int16_t(f.left + 1), int16_t(f.bottom - 2), int16_t(f.right - 2)};
    const Rect black{f.top, f.left, int16_t(f.bottom - 1), int16_t(f.right - 1)};
    // The two modes fill differently. Colour uses SeedCFill from the clicked point; black and
    // white uses SeedFill, which spreads through unset pixels, so a click on the line inverts the
    // picture first.
    const Case cases[] = {
        {"inside the frame, in colour", 1, inside, white},
        {"inside the frame, in black and white", 0, inside, white},
        {"on its line, in colour", 1, line, black},
        {"on its line, in black and white", 0, line, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::mainglobals.rendering.hascolor = c.colour;
        press(c.at, cmdKey);
        PolyHandle poly = makepoly(c.at, kPolyTraced, 1);
        ASSERT_TRUE(HandleIsLive(poly));
        const Rect box = boxof(poly);
        EXPECT_EQ(box.top, c.want.top);
        EXPECT_EQ(box.left, c.want.left);
        EXPECT_EQ(box.bottom, c.want.bottom);
        EXPECT_EQ(box.right, c.want.right);
        KillPoly(poly);
        FlushEvents(everyEvent);
    }
}

TEST_F(PolyFixture, AFreehandPolygonPassesOverMovesOfFewerThanFourPixels) {
    press({30, 30});
    // From (30, 30), the move to (31, 32) is within the slack of 4 and is dropped, as is (41, 42)
    // after (40, 40). The final (30, 30) in the result comes from `close`.
    for (Point p : std::vector<Point>{{31, 32}, {30, 40}, {40, 40}, {41, 42}, {40, 30}}) post(osEvt, p);
    post(mouseUp, {40, 30});
    PolyHandle poly = makepoly({30, 30}, kPolyFreehand, 1);
    ASSERT_TRUE(HandleIsLive(poly));
    const std::vector<Point> got = pointsof(poly);
    const std::vector<Point> want{{30, 30}, {30, 40}, {40, 40}, {40, 30}, {30, 30}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) EXPECT_TRUE(same(got[i], want[i])) << i;
    KillPoly(poly);
}

TEST_F(PolyFixture, ClickByClickClosesNearTheFirstPointEvenWhenNotAskedTo) {
    press({30, 30});
    post(mouseUp, {30, 30});
    // The explicit ticks are 100 apart because linepoly hands each press's tick to its
    // double-click check. A press counts only after the button has come up, hence the release
    // posted before it.
    post(mouseDown, {30, 60}, 100);
    post(mouseUp, {30, 60});
    post(mouseDown, {60, 60}, 200);
    post(mouseUp, {60, 60});
    post(mouseDown, {33, 34}, 300);  // within 6 pixels of the first point
    post(mouseUp, {33, 34});
    PolyHandle poly = paint::linepoly({30, 30}, 0);
    ASSERT_TRUE(HandleIsLive(poly));
    const std::vector<Point> got = pointsof(poly);
    // The closing click at (33, 34) is replaced by the exact first point, so the outline joins
    // although `close` is 0.
    const std::vector<Point> want{{30, 30}, {30, 60}, {60, 60}, {30, 30}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) EXPECT_TRUE(same(got[i], want[i])) << i;
    KillPoly(poly);
    // Points on one line span no area: none.
    press({30, 30});
    post(mouseUp, {30, 30});
    post(mouseDown, {30, 80}, 400);
    post(mouseUp, {30, 80});
    // No closing click is posted: the entry ends when the scripted events run out, leaving two
    // points with equal top and bottom.
    EXPECT_FALSE(HandleIsLive(paint::linepoly({30, 30}, 0)));
}

TEST_F(PolyFixture, AnUnknownEntryTypeGivesNone) {
    press({30, 30});
    EXPECT_FALSE(HandleIsLive(makepoly({30, 30}, 3, 1)));
}

}  // namespace
}  // namespace pellamy
