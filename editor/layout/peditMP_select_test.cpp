// The selection arrow in a layout window: hit tests, clicks, the marquee, moving, fitting objects to
// rectangles, resizing and reshaping, and the shared geometry helpers.
#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_events.h"
#include "editor/layout/peditMP_geometry.h"
#include "editor/layout/peditMP_objects.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_resize.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_textattr.h"
#include "editor/layout/peditMP_view.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "platform/time/Timing.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include <ostream>

namespace pellamy {
namespace {

uint64_t pressclock = 0;  // the stopped clock of a press

// ---- the geometry helpers, on their own ----

TEST(LayoutGeometry, ArcBoundsIsTheWedgesBox) {
    const Rect oval{0, 0, 100, 100};
    struct Case {
        int16_t start, arc;
        Rect box;
    } cases[] = {
        {0, 90, {0, 50, 50, 100}},
        {0, 360, {0, 0, 100, 100}},
        {90, 90, {50, 50, 100, 100}},
        {270, 180, {0, 0, 50, 100}},  // past twelve o'clock
    };
    for (const Case& c : cases) {
        Rect r;
        pedit::arcbounds(oval, c.start, c.arc, &r);
        EXPECT_EQ(r, c.box) << c.start << " over " << c.arc;
    }
}

TEST(LayoutGeometry, ShiftSquaresOnTheCornerTheDragBeganAt) {
    auto withkeys = [](uint16_t keys) {  // the keys of the last input event are the ones held
        const EventRecord key{keyDown, 'a', TickCount(), Point{0, 0}, keys};
        PostHeadlessEvent(&key);
        EventRecord taken;
        WaitNextEvent(everyEvent, &taken, 0);
    };
    withkeys(shiftKey);
    Rect r{0, 0, 10, 30};
    shiftrect(&r, Point{10, 30}, Point{0, 0});  // dragged up and to the left from the bottom-right
    EXPECT_EQ(r, (Rect{0, 20, 10, 30}));
    r = Rect{0, 0, 10, 30};
    shiftrect(&r, Point{0, 0}, Point{10, 30});
    EXPECT_EQ(r, (Rect{0, 0, 10, 10}));
    withkeys(0);
    r = Rect{0, 0, 10, 30};
    shiftrect(&r, Point{0, 0}, Point{10, 30});
    EXPECT_EQ(r, (Rect{0, 0, 10, 30})) << "without shift the rectangle stays";
}

TEST(LayoutGeometry, EmptyOnlyWhenBothSidesAreZero) {
    EXPECT_TRUE(ReallyEmptyRect(Rect{5, 5, 5, 5}));
    EXPECT_FALSE(ReallyEmptyRect(Rect{0, 0, 5, 0}));
    EXPECT_FALSE(ReallyEmptyRect(Rect{0, 0, 0, 5}));
}

TEST(LayoutGeometry, MinimumSizesKeepTheUnmovedEdge) {
    struct Case {
        Rect r, reference;
        int16_t style;
        Rect out;
    } cases[] = {
        {{10, 10, 15, 15}, {10, 10, 40, 40}, 300, {10, 10, 22, 22}},  // top-left kept
        {{30, 30, 40, 40}, {0, 0, 40, 40}, 300, {28, 28, 40, 40}},    // bottom-right kept
        {{10, 10, 20, 20}, {0, 0, 40, 40}, 301, {-9, 7, 39, 23}},     // neither edge kept: centred
        {{10, 10, 10, 10}, {10, 10, 40, 40}, 103, {10, 10, 10, 10}},  // a line has no minimum
        {{10, 10, 11, 11}, {10, 10, 40, 40}, 100, {10, 10, 12, 12}},  // anything else 2 by 2
        {{10, 10, 60, 60}, {10, 10, 40, 40}, 303, {10, 10, 60, 60}},  // large enough already
    };
    for (const Case& c : cases) {
        Rect r = c.r;
        limitsize(&r, c.reference, c.style);
        EXPECT_EQ(r, c.out) << c.style << " " << c.r;
    }
}

TEST(LayoutGeometry, CornerHandlesAreFivePixelsAndTestedInOrder) {
    const Rect r{10, 10, 40, 60};
    struct Case {
        Point p;
        int16_t handle;  // 0 none
    } cases[] = {
        {{7, 7}, 1},   {{11, 11}, 1}, {{12, 12}, 0}, {{7, 62}, 2}, {{11, 58}, 2},
        {{42, 62}, 3}, {{38, 58}, 3}, {{43, 63}, 0}, {{42, 7}, 4}, {{25, 35}, 0},
    };
    for (const Case& c : cases) {
        int16_t h = 0;
        const bool hit = ptinhandles(r, c.p, &h);
        EXPECT_EQ(hit ? h : 0, c.handle) << c.p.v << "," << c.p.h;
    }
    // Where two overlap (a 2-pixel-wide rectangle), the first in order wins.
    int16_t h = 0;
    EXPECT_TRUE(ptinhandles(Rect{10, 10, 12, 12}, Point{10, 10}, &h));
    EXPECT_EQ(h, 1);
}

TEST(LayoutGeometry, TransitionsPlaceAWindowAsAnAlertOverTheOther) {
    EXPECT_EQ(alertplace(Rect{0, 0, 100, 200}, Rect{50, 100, 450, 700}), (Rect{150, 300, 250, 500}));
    // A window taller than the other starts at its top.
    EXPECT_EQ(alertplace(Rect{0, 0, 500, 200}, Rect{50, 100, 450, 700}), (Rect{50, 300, 550, 500}));
}

// ---- in a layout window ----

// A card with objects of the shapes the hit test tells apart, and a group of two.
constexpr const char* kShapesManifest =
    "window main rect 20,20,720,820\n"
    "background back cardsize 760,660\n"
    "card first background back\n"
    "graphic rectangle Filled rect 20,20,120,180 fill on pen on\n"
    "graphic rectangle Frame rect 150,20,250,180 fill off pen on\n"
    "graphic rectangle Bare rect 280,20,380,180 fill off pen off\n"
    "graphic line Level from 30,300,30,400\n"
    "button OK rect 200,300,230,400\n"
    "field Notes rect 300,300,340,500 text \"x\"\n"
    "graphic polygon Open points 450,200/450,300/550,300 fill off pen on\n";

struct SelectFixture : LayoutFixture {
    WindowRef w = 0;
    Handle spots{};
    std::string manifest() const override { return kShapesManifest; }
    void SetUp() override {
        LayoutFixture::SetUp();
        // The name key by which a pop-up's font property is found.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("variablehooks"), 1)), 0);
        w = openlayout();
        ASSERT_NE(w, WindowRef(0));
        loadlayoutwindow(w);
        // Large enough to show the whole card, so that no drag scrolls it.
        const Rect big{40, 40, 760, 880};
        SetWindowBounds(w, &big);
        resizecase();
        storelayoutwindow();  // as the window's message handler does after a resize
        spots = mirror().layerspots;
        ASSERT_EQ(::spotcount(spots), 7);
        clipup();
    }
    void TearDown() override {
        clipdown();
        while (HeadlessEventCount()) {
            EventRecord e;
            WaitNextEvent(everyEvent, &e, 0);
        }
        // The tests work on the window's state in place: the window closes on what they left.
        storelayoutwindow();
        LayoutFixture::TearDown();
    }
    Point global(Point card) const {
        LocalToGlobal(GetWindowPort(w), &card);
        return card;
    }
    // The arrow pressed at `down` (card coordinates) with the keys, moved through `moves` and released
    // at the last of them: what selectspot answers.
    int16_t press(Point down, const std::vector<Point>& moves = {}, uint16_t keys = 0) {
        // The clock stands still while the press is tracked, so that its release is as quick however
        // slowly a loaded machine runs the tracking.
        pressclock = Microseconds();
        SetMicrosecondsClock([] { return pressclock; });
        const EventRecord d{mouseDown, 0, TickCount(), global(down), keys};
        PostHeadlessEvent(&d);
        Point last = down;
        for (Point m : moves) {
            const EventRecord e{osEvt, mouseMovedMessage, TickCount(), global(m), uint16_t(btnState | keys)};
            PostHeadlessEvent(&e);
            last = m;
        }
        const EventRecord u{mouseUp, 0, TickCount(), global(last), keys};
        PostHeadlessEvent(&u);
        EventRecord taken;
        EXPECT_TRUE(WaitNextEvent(mDownMask, &taken, 0));
        editorglobals.shell.event = taken;
        // Every press is a first click: the double-click test sees no click before it.
        layoutstate().lastclicktime = TickCount() - 1000;
        const int16_t answer = selectspot(spots, down);
        SetMicrosecondsClock(nullptr);
        return answer;
    }
    Rect bounds(int32_t i) const {
        SpotRecord s;
        getspotat(spots, int16_t(i), &s);
        return spotbounds(&s);
    }
    std::vector<int16_t> selection() const {
        std::vector<int16_t> v;
        for (int16_t i = 0; i < ::spotcount(spots); i++) v.push_back(spotselected(spots, i));
        return v;
    }
    void restyle(int32_t i, int16_t style, int32_t flags, uint8_t fill, uint8_t pen) {
        SpotRecord s;
        getspotat(spots, int16_t(i), &s);
        if (style) setspottype(&s, style);
        setspotflags(&s, flags);
        setspotshowfill(&s, fill);
        setspotshowpen(&s, pen);
        putspotat(spots, int16_t(i), &s);
    }
};

// The context menu's size item.
constexpr int16_t kContextSizeItem = 4, kContextTextItem = 5;
constexpr int32_t kFilled = 0, kFrame = 1, kBare = 2, kLine = 3, kButton = 4, kField = 5, kPolygon = 6;

TEST_F(SelectFixture, HitTestsFollowTheShapeAndItsPen) {
    struct Case {
        int32_t index;
        Point p;
        bool hit;
    } cases[] = {
        {kFilled, {18, 100}, true},   // 2 pixels above the edge
        {kFilled, {17, 100}, false},  // 3 pixels above
        {kFilled, {70, 100}, true},   // filled: the middle
        {kFrame, {152, 100}, true},   // the frame band reaches 2 + pen inside
        {kFrame, {153, 100}, false},  // ... and no further
        {kFrame, {200, 100}, false},  // not filled: the middle misses
        {kBare, {330, 100}, true},    // no pen shown: filled whatever its fill
        {kLine, {31, 350}, true},     // within the grown bounds and the pen's tolerance
        {kLine, {32, 350}, false},   {kButton, {199, 350}, false},  // buttons: their bounds, not grown
        {kButton, {200, 350}, true}, {kField, {339, 499}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ptinspot(spots, c.index, c.p), c.hit) << c.index << " " << c.p.v;
    EXPECT_EQ(topspot(spots, Point{70, 100}), kFilled);
    EXPECT_EQ(topspot(spots, Point{500, 500}), -1);

    // A hidden object misses until hidden objects are shown; a style without a shape never hits.
    restyle(kFilled, 0, 0, 1, 1);
    EXPECT_FALSE(ptinspot(spots, kFilled, Point{70, 100}));
    mirror().showhidden = kShowHidden;
    EXPECT_TRUE(ptinspot(spots, kFilled, Point{70, 100}));
    restyle(kButton, 208, 1, 1, 1);
    EXPECT_FALSE(ptinspot(spots, kButton, Point{210, 350}));
}

TEST_F(SelectFixture, AnOpenPolygonMissesNearItsMissingSide) {
    // (450,200) (450,300) (550,300), unfilled, open from the last point back to the first.
    EXPECT_TRUE(ptinspot(spots, kPolygon, Point{451, 250}));   // on the first side
    EXPECT_TRUE(ptinspot(spots, kPolygon, Point{500, 299}));   // on the second
    EXPECT_FALSE(ptinspot(spots, kPolygon, Point{500, 250}));  // on the diagonal that would close it
}

TEST_F(SelectFixture, ClickShiftClickAndQuickReleases) {
    // A plain click selects the object alone; the quick release moves nothing.
    setspotselected(spots, kButton, kSelectCorners);
    EXPECT_EQ(press(Point{70, 100}), 0);
    EXPECT_EQ(selection(), (std::vector<int16_t>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bounds(kFilled), (Rect{20, 20, 120, 180}));
    // Shift adds; shift on a selected one without moving removes only it.
    press(Point{31, 350}, {}, shiftKey);
    EXPECT_EQ(selection(), (std::vector<int16_t>{1, 0, 0, 3, 0, 0, 0}));
    press(Point{70, 100}, {}, shiftKey);
    EXPECT_EQ(selection(), (std::vector<int16_t>{0, 0, 0, 3, 0, 0, 0}));
    // Without shift on the selected one: it stays the only one selected.
    setspotselected(spots, kButton, kSelectCorners);
    press(Point{31, 350});
    EXPECT_EQ(selection(), (std::vector<int16_t>{0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(layoutstate().dupvalid, 0);
}

TEST_F(SelectFixture, MarqueeSelectsWhatLiesStrictlyInside) {
    setspotselected(spots, kField, kSelectCorners);
    // Around the filled rectangle, one pixel off each edge.
    press(Point{19, 10}, {Point{121, 181}});
    EXPECT_EQ(selection(), (std::vector<int16_t>{1, 0, 0, 0, 0, 0, 0}));
    press(Point{500, 10}, {Point{20, 181}});  // touches the filled one's top edge
    EXPECT_EQ(selection(), (std::vector<int16_t>{0, 1, 1, 0, 0, 0, 0}));
    // With shift the enclosed objects toggle, the others stay.
    setspotselected(spots, kButton, kSelectCorners);
    press(Point{140, 10}, {Point{260, 190}}, shiftKey);
    EXPECT_EQ(selection(), (std::vector<int16_t>{0, 0, 1, 0, 1, 0, 0}));
}

TEST_F(SelectFixture, DraggingMovesTheUnlockedSelectionWithUndo) {
    setspotselected(spots, kFilled, kSelectCorners);
    setspotselected(spots, kFrame, kSelectCorners);
    restyle(kFrame, 0, 1 | 0x1000, 0, 1);  // locked: it stays where it is
    layoutstate().undostate = kUndoNone;
    // A release this soon takes the outline before the last one: (70,100) → (80,110).
    EXPECT_EQ(press(Point{70, 100}, {Point{75, 105}, Point{80, 110}, Point{81, 110}}), 1);
    EXPECT_EQ(bounds(kFilled), (Rect{30, 30, 130, 190}));
    EXPECT_EQ(bounds(kFrame), (Rect{150, 20, 250, 180}));
    EXPECT_EQ(layoutstate().undostate, kUndoSaved);
    // One drag step: the objects keep their places, though the move is carried out.
    layoutstate().undostate = kUndoNone;
    EXPECT_EQ(press(Point{80, 110}, {Point{90, 120}}), 1);
    EXPECT_EQ(bounds(kFilled), (Rect{30, 30, 130, 190}));
    EXPECT_EQ(layoutstate().undostate, kUndoSaved);
}

TEST_F(SelectFixture, MovedOutlinesAnswerTheGuidesTheyMeet) {
    mirror().crosshair = kCrosshairOn;
    ovlshow(true);
    setspotselected(spots, kButton, kSelectCorners);
    // The button (left 300) moved 280 left lines up with the rectangles' left edges (20).
    EXPECT_TRUE(dragutil(spots, Point{0, 300}, Point{0, 20}, true) & kGuideLeft);
    EXPECT_FALSE(dragutil(spots, Point{0, 300}, Point{0, 21}, true) & kGuideLeft);
    // Without guides nothing is answered.
    EXPECT_EQ(dragutil(spots, Point{0, 300}, Point{0, 20}, false), 0);
    // A drag with the crosshair on moves as without it, and leaves the screen unlocked.
    press(Point{215, 350}, {Point{215, 300}, Point{215, 250}, Point{215, 251}});
    EXPECT_EQ(bounds(kButton), (Rect{200, 200, 230, 300}));
    EXPECT_EQ(editorglobals.shell.screenlock, 0);
    mirror().crosshair = kFlagOff;
    ovlshow(false);
}

TEST_F(SelectFixture, APolygonsPointFollowsTheMouseAndTheWholeTurnsAboutItsCentre) {
    auto point = [&](int32_t i) {
        SpotRecord s;
        getspotat(spots, int16_t(kPolygon), &s);
        Point p;
        std::memcpy(&p, HandlePtr(spotdata(&s)) + 10 + size_t(i) * 4, 4);
        return p;
    };
    // A press at `down` through `moves`, released at the last, taken as the knob's tracking sees it.
    auto post = [&](Point down, const std::vector<Point>& moves) {
        const EventRecord d{mouseDown, 0, TickCount(), global(down), 0};
        PostHeadlessEvent(&d);
        for (Point m : moves) {
            const EventRecord e{osEvt, mouseMovedMessage, TickCount(), global(m), btnState};
            PostHeadlessEvent(&e);
        }
        const EventRecord u{mouseUp, 0, TickCount(), global(moves.back()), 0};
        PostHeadlessEvent(&u);
        EventRecord taken;
        ASSERT_TRUE(WaitNextEvent(mDownMask, &taken, 0));
    };
    const Point a = point(0), b = point(1), c = point(2);
    post(a, {Point{int16_t(a.v + 5), int16_t(a.h + 5)}, Point{int16_t(a.v + 10), int16_t(a.h + 20)}});
    sizepoly(spots, kPolygon, a, 0);
    auto at = [&](int32_t i) { return std::pair{point(i).v, point(i).h}; };
    EXPECT_EQ(at(0), (std::pair<int16_t, int16_t>{int16_t(a.v + 10), int16_t(a.h + 20)}));
    EXPECT_EQ(at(1), (std::pair{b.v, b.h}));
    EXPECT_EQ(at(2), (std::pair{c.v, c.h}));
    EXPECT_EQ(bounds(kPolygon), (Rect{450, 220, 550, 300}));  // the box of the points as they are now

    // A quarter turn clockwise, from above the centre to its right: each point turns about it.
    const Rect box = bounds(kPolygon);
    const Point centre{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
    const Point before[3] = {point(0), point(1), point(2)};
    post(Point{int16_t(centre.v - 60), centre.h},
         {Point{int16_t(centre.v - 40), int16_t(centre.h + 40)}, Point{centre.v, int16_t(centre.h + 60)}});
    rotspot(spots, kPolygon, Point{int16_t(centre.v - 60), centre.h});
    for (int32_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const Point now = point(i);
        EXPECT_NEAR(now.v - centre.v, before[i].h - centre.h, 1);
        EXPECT_NEAR(now.h - centre.h, -(before[i].v - centre.v), 1);
    }
}

TEST_F(SelectFixture, ShiftKeepsADragOnItsDominantAxis) {
    press(Point{70, 100}, {Point{73, 130}, Point{74, 140}, Point{75, 141}}, shiftKey);
    EXPECT_EQ(bounds(kFilled), (Rect{20, 60, 120, 220}));
}

TEST_F(SelectFixture, AHandleUnderAnotherObjectIsGrabbed) {
    // The frame's bottom-right handle lies under the button moved over it.
    SpotRecord b;
    getspotat(spots, kButton, &b);
    setspotbounds(&b, Rect{240, 170, 270, 260});
    putspotat(spots, kButton, &b);
    setspotselected(spots, kFrame, kSelectCorners);
    press(Point{250, 180}, {Point{260, 200}, Point{270, 220}});
    EXPECT_EQ(bounds(kFrame), (Rect{150, 20, 270, 220}));
    EXPECT_EQ(spotselected(spots, kButton), kSelectNone);
}

TEST_F(SelectFixture, ResizingFlipsPastTheAnchorAndKeepsMinimumSizes) {
    setspotselected(spots, kFilled, kSelectCorners);
    press(Point{20, 20}, {Point{200, 300}});  // the top-left handle dragged past the bottom-right
    EXPECT_EQ(bounds(kFilled), (Rect{120, 180, 200, 300}));
    // A field shrunk below 12 keeps 12, anchored at its unmoved top-left.
    setspotselected(spots, kField, kSelectCorners);
    press(Point{340, 500}, {Point{302, 302}});
    EXPECT_EQ(bounds(kField), (Rect{300, 300, 312, 312}));
    // A locked object's handles cannot be grabbed.
    setspotselected(spots, kButton, kSelectCorners);
    restyle(kButton, 0, 1 | 0x1000, 1, 1);
    int16_t h = 0;
    EXPECT_FALSE(ptinknobs(spots, kButton, Point{200, 300}, &h));
}

TEST_F(SelectFixture, ShiftResizesAlongOneAxisAfterTwoPixels) {
    setspotselected(spots, kFilled, kSelectCorners);
    press(Point{120, 180}, {Point{121, 181}}, shiftKey);  // within 2 pixels: the corner stays
    EXPECT_EQ(bounds(kFilled), (Rect{20, 20, 120, 180}));
    press(Point{120, 180}, {Point{125, 200}, Point{140, 205}}, shiftKey);  // horizontal decided first
    EXPECT_EQ(bounds(kFilled), (Rect{20, 20, 120, 205}));
}

TEST_F(SelectFixture, PopUpsKeepTheirNaturalHeight) {
    restyle(kButton, 206, 1, 1, 1);
    setspotselected(spots, kButton, kSelectCorners);
    press(Point{230, 400}, {Point{280, 450}});
    const Rect plain = bounds(kButton);
    EXPECT_EQ(plain.right, 450) << "without autoWidth the width follows the drag";
    EXPECT_LT(plain.bottom - plain.top, 50) << "the height stays the control's";
    restyle(kButton, 206, 1 | 0x400, 1, 1);  // autoWidth
    press(Point{plain.bottom, plain.right}, {Point{300, 600}});
    const Rect fitted = bounds(kButton);
    EXPECT_EQ(fitted.bottom - fitted.top, plain.bottom - plain.top);
    EXPECT_GE(fitted.right - fitted.left, 24);
    EXPECT_LT(fitted.right, 600) << "autoWidth keeps the natural width";
}

TEST_F(SelectFixture, LineEndsFollowTheirKnobs) {
    setspotselected(spots, kLine, kSelectLine);
    press(Point{30, 400}, {Point{60, 420}});
    SpotRecord s;
    getspotat(spots, kLine, &s);
    EXPECT_EQ(spotlinestart(&s).h, 300);
    EXPECT_EQ(spotlineend(&s).v, 60);
    EXPECT_EQ(spotlineend(&s).h, 420);
    EXPECT_EQ(bounds(kLine), (Rect{30, 300, 60, 420}));
    // With shift the end stays on the horizontal or vertical through the fixed end.
    press(Point{60, 420}, {Point{70, 450}}, shiftKey);
    getspotat(spots, kLine, &s);
    EXPECT_EQ(spotlineend(&s).v, 30);
    EXPECT_EQ(spotlineend(&s).h, 450);
}

// The points of object `index`'s polygon.
std::vector<std::pair<int16_t, int16_t>> polygon(Handle spots, int32_t index) {
    SpotRecord s;
    getspotat(spots, int16_t(index), &s);
    const Handle data = spotdata(&s);
    int16_t size;
    std::memcpy(&size, HandlePtr(data), 2);
    std::vector<std::pair<int16_t, int16_t>> points;
    for (int32_t i = 0; i < (size - 10) / 4; i++) {
        Point p;
        std::memcpy(&p, HandlePtr(data) + 10 + i * 4, 4);
        points.emplace_back(p.v, p.h);
    }
    return points;
}

// Whether the points lie within the pixels of the truncation (angles are whole degrees of pixel
// centres, the rotated coordinates truncated) of the expected ones.
bool near(const std::vector<std::pair<int16_t, int16_t>>& got,
          const std::vector<std::pair<int16_t, int16_t>>& want) {
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); i++)
        if (std::abs(got[i].first - want[i].first) > 2 || std::abs(got[i].second - want[i].second) > 2)
            return false;
    return true;
}

TEST_F(SelectFixture, PolygonsRotateAboutTheirCentreAndMovePoints) {
    using Points = std::vector<std::pair<int16_t, int16_t>>;
    setspotselected(spots, kPolygon, kSelectRotation);
    // Turned a quarter and back to the angle it started from: the points come back.
    press(Point{450, 200}, {Point{450, 300}, Point{450, 200}});
    EXPECT_EQ(polygon(spots, kPolygon), (Points{{450, 200}, {450, 300}, {550, 300}}));
    // From the first point's knob a quarter turn clockwise about the centre (500, 250).
    press(Point{450, 200}, {Point{470, 280}, Point{450, 300}});
    EXPECT_TRUE(near(polygon(spots, kPolygon), Points{{450, 300}, {550, 300}, {550, 200}}));
    // A point's knob moves that point alone; the bounds follow.
    setspotselected(spots, kPolygon, kSelectPoints);
    const auto before = polygon(spots, kPolygon);
    press(Point{before[2].first, before[2].second}, {Point{600, 350}});
    const auto after = polygon(spots, kPolygon);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], (std::pair<int16_t, int16_t>{600, 350}));
    EXPECT_EQ(bounds(kPolygon).bottom, 600);
    EXPECT_EQ(bounds(kPolygon).right, 350);
}

TEST_F(SelectFixture, AnArcsEndDraggedAcrossItsStartTurnsBack) {
    SpotRecord s;
    getspotat(spots, kBare, &s);
    setspottype(&s, 107);
    setspotarcoval(&s, Rect{400, 400, 500, 500});
    setspotstartangle(&s, 0);
    setspotarcangle(&s, 90);
    setspotbounds(&s, Rect{400, 450, 450, 500});
    setspotselect(&s, kSelectArcEnds);
    putspotat(spots, kBare, &s);
    // The end knob (at 90) back over 45 and the start (0) to 330.
    press(Point{450, 500}, {Point{415, 485}, Point{400, 450}, Point{407, 425}});
    getspotat(spots, kBare, &s);
    EXPECT_EQ(spotstartangle(&s), 330);
    EXPECT_EQ(spotarcangle(&s), 30);
    EXPECT_EQ(bounds(kBare), (Rect{400, 425, 450, 450}));
}

// The size dialog's new rectangle carries the object's geometry: a line's ends and a polygon's points
// go with it (they used to keep their old places under the new bounds).
TEST_F(SelectFixture, TheSizeDialogCarriesLineEndsAndPolygonPoints) {
    editorglobals.hooks.layout.dlogrect = [](uint8_t* spot, int16_t) {
        RectBE r;
        std::memcpy(&r, spot + spotboundsoff, sizeof r);
        r = RectBE{int16_t(r.top + 100), int16_t(r.left + 50), int16_t(r.bottom + 100),
                   int16_t(r.right + 50)};
        std::memcpy(spot + spotboundsoff, &r, sizeof r);
    };
    SpotRecord s;
    getspotat(spots, kLine, &s);
    const Point start = spotlinestart(&s), end = spotlineend(&s);
    EXPECT_EQ(pedit::size_spot(spots, kLine), 0);
    getspotat(spots, kLine, &s);
    EXPECT_EQ(spotlinestart(&s).v, start.v + 100);
    EXPECT_EQ(spotlinestart(&s).h, start.h + 50);
    EXPECT_EQ(spotlineend(&s).v, end.v + 100);
    EXPECT_EQ(spotlineend(&s).h, end.h + 50);
    const Rect before = bounds(kPolygon);
    EXPECT_EQ(pedit::size_spot(spots, kPolygon), 0);
    getspotat(spots, kPolygon, &s);
    Rect frame{};  // the points' box, after the polygon's size word
    std::memcpy(&frame, HandlePtr(spotdata(&s)) + 2, sizeof frame);
    EXPECT_EQ(frame, (Rect{int16_t(before.top + 100), int16_t(before.left + 50), int16_t(before.bottom + 100),
                           int16_t(before.right + 50)}));
}

TEST_F(SelectFixture, MappingCarriesLineEndsAndGroupMembers) {
    // Both ends of a level line stay on the new top.
    pedit::mapspot(spots, kLine, Rect{50, 100, 50, 250}, 0);
    SpotRecord s;
    getspotat(spots, kLine, &s);
    EXPECT_EQ(spotlinestart(&s).v, 50);
    EXPECT_EQ(spotlineend(&s).v, 50);
    EXPECT_EQ(spotlineend(&s).h, 250);
    // A group of the two first rectangles (no pens) doubled: its members are mapped proportionally.
    Handle members = NewHandle(0);
    for (int32_t i : {kFilled, kBare}) {
        restyle(i, 0, 1, 1, 0);
        SpotRecord m;
        getspotat(spots, int16_t(i), &m);
        PtrAndHand(&m, members, sizeof m);
    }
    getspotat(spots, kFrame, &s);
    setspottype(&s, 108);
    setspotdata(&s, members);
    setspotbounds(&s, Rect{20, 20, 380, 180});
    putspotat(spots, kFrame, &s);
    pedit::mapspot(spots, kFrame, Rect{20, 20, 740, 340}, 0);
    SpotRecord m;
    getspotat(members, 1, &m);
    EXPECT_EQ(spotbounds(&m), (Rect{540, 20, 740, 340}));
    EXPECT_EQ(bounds(kFrame), (Rect{20, 20, 740, 340}));
    // The group is hit where a member is, a hidden member only while hidden objects are shown.
    EXPECT_TRUE(ptinspot(spots, kFrame, Point{600, 100}));
    EXPECT_FALSE(ptinspot(spots, kFrame, Point{400, 100})) << "between the members";
    setspotflags(&m, 0);
    putspotat(members, 1, &m);
    EXPECT_FALSE(ptinspot(spots, kFrame, Point{600, 100}));
    mirror().showhidden = kShowHidden;
    EXPECT_TRUE(ptinspot(spots, kFrame, Point{600, 100}));
}

TEST_F(SelectFixture, BitmapsMoveStretchOrKeepTheirPixels) {
    // A 16 by 8 one-bit bitmap whose rows are F0 0F.
    auto bitmap = [&] {
        SpotRecord s;
        getspotat(spots, kBare, &s);
        if (spottype(&s) == 105) DisposeHandle(spotdata(&s));
        setspottype(&s, 105);
        setspotcolorbits(&s, 0);
        setspotbounds(&s, Rect{0, 0, 8, 16});
        Handle pixels = NewHandleClear(2 * 8);
        for (int row = 0; row < 8; row++)
            HandlePtr(pixels)[2 * row] = 0xF0, HandlePtr(pixels)[2 * row + 1] = 0x0F;
        setspotdata(&s, pixels);
        putspotat(spots, kBare, &s);
    };
    auto rows = [&] {
        SpotRecord s;
        getspotat(spots, kBare, &s);
        const Handle data = spotdata(&s);
        return std::vector<uint8_t>(HandlePtr(data), HandlePtr(data) + GetHandleSize(data));
    };
    bitmap();
    const std::vector<uint8_t> before = rows();
    pedit::mapspot(spots, kBare, Rect{10, 10, 18, 26}, 1);  // the same size: only moved
    EXPECT_EQ(bounds(kBare), (Rect{10, 10, 18, 26}));
    EXPECT_EQ(rows(), before);
    bitmap();
    pedit::mapspot(spots, kBare, Rect{0, 0, 16, 32}, 1);  // stretched: every pixel doubled
    std::vector<uint8_t> want;
    for (int row = 0; row < 16; row++) want.insert(want.end(), {0xFF, 0x00, 0x00, 0xFF});
    EXPECT_EQ(rows(), want);
    bitmap();
    pedit::mapspot(spots, kBare, Rect{0, 0, 16, 32}, 0);  // kept at its size, padded with white
    want.clear();
    for (int row = 0; row < 16; row++)
        want.insert(want.end(), {uint8_t(row < 8 ? 0xF0 : 0), uint8_t(row < 8 ? 0x0F : 0), 0, 0});
    EXPECT_EQ(rows(), want);
    EXPECT_EQ(bounds(kBare), (Rect{0, 0, 16, 32}));
}

TEST_F(SelectFixture, TheContextMenuActsOnTheObjectUnderTheClick) {
    // On empty card nothing is shown and nothing chosen.
    setspotselected(spots, kFilled, kSelectCorners);
    SetPopUpChoice(kContextSizeItem);
    EXPECT_EQ(contextspot(spots, Point{600, 700}), 0);
    EXPECT_EQ(selection(), (std::vector<int16_t>{1, 0, 0, 0, 0, 0, 0}));
    // On the button: it alone is selected, and its rectangle dialog's answer is given to it.
    SetPopUpChoice(0);
    editorglobals.hooks.layout.dlogrect = [](uint8_t* spot, int16_t) {
        const Rect r{210, 300, 250, 420};
        std::memcpy(spot + spotboundsoff, &r, sizeof r);
    };
    SetPopUpChoice(kContextSizeItem);
    contextspot(spots, Point{215, 350});
    EXPECT_EQ(selection(), (std::vector<int16_t>{0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(bounds(kButton), (Rect{210, 300, 250, 420}));
    EXPECT_EQ(GetMenuHandle(8000), MenuRef(0)) << "the menu is deleted";
    // Text attributes: the button's own are loaded, and what the dialog sets on OK is applied.
    uint8_t* b = HandlePtr(spots) + kButton * int32_t(sizeof(SpotRecord));
    poke16(b, spottextsizeoff, 12);
    editorglobals.hooks.paint.editattrib = [] {
        TextAttributeState& t = layoutstate().textattrs;
        EXPECT_EQ(t.size, 12);
        t.size = 18;
        t.mask = kAttrSize;
        return int16_t(1);
    };
    SetPopUpChoice(kContextTextItem);
    contextspot(spots, Point{215, 350});
    b = HandlePtr(spots) + kButton * int32_t(sizeof(SpotRecord));
    EXPECT_EQ(peek16(b, spottextsizeoff), 18);
    // Cancelled, nothing is applied.
    editorglobals.hooks.paint.editattrib = [] {
        layoutstate().textattrs.size = 30;
        return int16_t(0);
    };
    contextspot(spots, Point{215, 350});
    EXPECT_EQ(peek16(HandlePtr(spots) + kButton * int32_t(sizeof(SpotRecord)), spottextsizeoff), 18);
}

TEST_F(SelectFixture, LeftoverWheelEventsAreDropped) {
    const EventRecord wheel{kPostedWheelEvent, 1 << 16 | 3, 0, Point{0, 0}, 0};
    const EventRecord other{kPostedWheelEvent + 1, 0, 0, Point{0, 0}, 0};
    PostEventToInternalQueue(&wheel);
    PostEventToInternalQueue(&other);
    PostEventToInternalQueue(&wheel);
    flushMouseWheelEvents();
    EventRecord e;
    ASSERT_TRUE(FetchEventFromInternalQueue(&e));
    EXPECT_EQ(e.what, kPostedWheelEvent + 1);
    EXPECT_FALSE(FetchEventFromInternalQueue(&e));
}

}  // namespace
}  // namespace pellamy
