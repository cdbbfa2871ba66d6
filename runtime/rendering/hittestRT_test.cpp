// Hit testing against what the card drawing paints: each spot style is drawn alone and every point
// around it is asked, so that a painted pixel is always hit and a hit point is never farther from a
// painted one than the click tolerance; and the fixed cases of the tolerance rules.
#include "runtime/rendering/hittestRT.h"

#include "runtime/functions/funRT.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using cardkit::Card;
using cardkit::graphic;

SpotRecord button(int16_t style, int32_t id, Rect r) {
    SpotRecord s = graphic(style, id, r);
    setspotkind(&s, spotbutton);
    return s;
}

struct Sample {
    const char* what;
    SpotRecord spot;
    int16_t tolerance;  // how far from a painted pixel a hit may lie
};

// Draws the spot alone, then compares every point of its bounds grown by 10 with the hit test.
void compare(const Sample& s) {
    Card card(200, 200, 32);
    cardkit::append(card.card(), s.spot);
    card.draw();
    const Rect b = spotbounds(&s.spot);
    const int16_t top = int16_t(b.top - 10), left = int16_t(b.left - 10);
    const int16_t rows = int16_t(b.bottom - b.top + 20), cols = int16_t(b.right - b.left + 20);
    // The ink, and the ink grown by the tolerance.
    std::vector<uint8_t> ink(size_t(rows * cols)), near(size_t(rows * cols));
    for (int16_t y = 0; y < rows; y++)
        for (int16_t x = 0; x < cols; x++)
            ink[size_t(y * cols + x)] = !card.white(int16_t(left + x), int16_t(top + y));
    for (int16_t y = 0; y < rows; y++)
        for (int16_t x = 0; x < cols; x++) {
            if (!ink[size_t(y * cols + x)]) continue;
            for (int16_t dy = int16_t(-s.tolerance); dy <= s.tolerance; dy++)
                for (int16_t dx = int16_t(-s.tolerance); dx <= s.tolerance; dx++) {
                    const int32_t ny = y + dy, nx = x + dx;
                    if (ny >= 0 && ny < rows && nx >= 0 && nx < cols) near[size_t(ny * cols + nx)] = 1;
                }
        }
    int32_t missed = 0, far = 0, painted = 0;
    std::string first;
    for (int16_t y = 0; y < rows; y++)
        for (int16_t x = 0; x < cols; x++) {
            const int16_t h = int16_t(left + x), v = int16_t(top + y);
            const bool hit = ptinspot(card.card(), 0, Point{v, h}) != 0;
            const bool painthere = ink[size_t(y * cols + x)];
            painted += painthere;
            if (painthere && !hit && !missed++)
                first += " painted but missed at " + std::to_string(h) + "," + std::to_string(v);
            if (hit && !near[size_t(y * cols + x)] && !far++)
                first += " hit far from ink at " + std::to_string(h) + "," + std::to_string(v);
        }
    EXPECT_GT(painted, 0) << s.what << " paints nothing";
    EXPECT_EQ(missed, 0) << s.what << ":" << first;
    EXPECT_EQ(far, 0) << s.what << ":" << first;
}

TEST(HitTest, AgreesWithThePaintedPixelsOfEveryStyle) {
    std::vector<Sample> samples;
    const Rect r{40, 40, 100, 120};
    auto framed = [&](int16_t style, const char* what) {
        samples.push_back({what, graphic(style, 1, r), 2});
    };
    framed(spotrectangle, "framed rectangle");
    framed(spotoval, "framed oval");
    SpotRecord round = graphic(spotroundrect, 1, r);
    setspotcornerwidth(&round, 24);
    setspotcornerheight(&round, 16);
    samples.push_back({"framed round rectangle", round, 2});
    SpotRecord thick = graphic(spotrectangle, 1, r);
    setspotpenwidth(&thick, 4);
    setspotpenheight(&thick, 3);
    samples.push_back({"thick frame", thick, 2});
    SpotRecord filled = graphic(spotoval, 1, r);
    setspotshowfill(&filled, 1);
    samples.push_back({"filled oval", filled, 2});
    SpotRecord line = graphic(spotline, 1, r);
    samples.push_back({"line", line, 3});
    SpotRecord wide = graphic(spotline, 1, r);
    setspotpenwidth(&wide, 4);
    setspotpenheight(&wide, 6);
    samples.push_back({"wide line", wide, 7});
    SpotRecord poly = graphic(spotpolygon, 1, r);
    setspotdata(&poly, cardkit::polygondata({{40, 40}, {99, 119}, {99, 40}}));
    // The tolerance of a polygon's sloping edges is measured to the foot point of the edge in whole
    // pixels, which may put a hit one pixel past the pen tolerance.
    samples.push_back({"open polygon", poly, 4});
    SpotRecord solid = graphic(spotpolygon, 1, r);
    setspotshowfill(&solid, 1);
    setspotdata(&solid, cardkit::polygondata({{40, 40}, {99, 119}, {99, 40}, {40, 40}}));
    samples.push_back({"filled polygon", solid, 4});
    SpotRecord arc = graphic(spotarc, 1, r);
    setspotstartangle(&arc, 0);
    setspotarcangle(&arc, 90);
    samples.push_back({"framed arc", arc, 2});
    SpotRecord wedge = graphic(spotarc, 1, r);
    setspotshowfill(&wedge, 1);
    setspotstartangle(&wedge, 45);
    setspotarcangle(&wedge, 200);
    samples.push_back({"filled arc", wedge, 2});
    for (const Sample& s : samples) compare(s);
}

// The hits of the points (h, v) on the spot, joined with spaces.
std::string printed(const SpotRecord& spot, std::initializer_list<std::pair<int16_t, int16_t>> points) {
    std::string s;
    for (const auto& [h, v] : points)
        s += (s.empty() ? "" : " ") + std::to_string(lowinspot(&spot, Point{v, h}));
    return s;
}

TEST(HitTest, TheToleranceRules) {
    Card card(200, 200, 32);
    // A framed rectangle with a pen of 1 by 1: the band runs from 2 outside to 2 inside the pen.
    SpotRecord frame = graphic(spotrectangle, 1, Rect{10, 10, 110, 110});
    struct Case {
        int16_t h, v;
        int16_t hit;
    } cases[] = {{60, 60, 0}, {13, 60, 0}, {12, 60, 1}, {8, 60, 1}, {7, 60, 0}};
    for (const Case& c : cases) EXPECT_EQ(lowinspot(&frame, Point{c.v, c.h}), c.hit) << c.h;
    // Without its pen a rectangle counts as filled, its fill shown or not.
    setspotshowpen(&frame, 0);
    EXPECT_EQ(lowinspot(&frame, Point{60, 60}), 1);
    // A line's tolerance is half its pen's width and height, and 2.
    SpotRecord line = graphic(spotline, 1, Rect{10, 10, 110, 110});
    setspotlinestart(&line, Point{10, 10});
    setspotlineend(&line, Point{10, 110});
    EXPECT_EQ(lowinspot(&line, Point{12, 60}), 1);
    EXPECT_EQ(lowinspot(&line, Point{14, 60}), 0);
    setspotpenwidth(&line, 4);
    setspotpenheight(&line, 6);
    EXPECT_EQ(lowinspot(&line, Point{16, 60}), 1);
    // An invisible spot is hit only while the window shows invisible objects.
    SpotRecord hidden = button(spotrectbutton, 2, Rect{10, 10, 30, 90});
    setspotflags(&hidden, 0);
    EXPECT_EQ(lowinspot(&hidden, Point{20, 20}), 0);
    card.setwindowflags(windshowinvisibles);
    EXPECT_EQ(lowinspot(&hidden, Point{20, 20}), 1);
    // Buttons are hit inside their bounds only; the round button on its slop oval.
    SpotRecord rect = button(spotrectbutton, 3, Rect{10, 10, 30, 90});
    EXPECT_EQ(lowinspot(&rect, Point{29, 89}), 1);
    EXPECT_EQ(lowinspot(&rect, Point{30, 89}), 0);
    SpotRecord dial = button(207, 4, Rect{10, 10, 50, 50});
    EXPECT_EQ(lowinspot(&dial, Point{30, 9}), 1);
    EXPECT_EQ(lowinspot(&dial, Point{9, 9}), 0);
    // Under the browse tool a graphic holding a picture is not hit in the slop around it unless its pen
    // shows; under other tools it is.
    SpotRecord picture = graphic(spotrectangle, 6, Rect{10, 10, 50, 50});
    setspotshowpen(&picture, 0);
    setspotpictalt(&picture, NewHandleClear(8));
    {
        KeepState keep(mainglobals.appshell.currwind.thetool);
        mainglobals.appshell.currwind.thetool = kToolPointer;
        EXPECT_EQ(printed(picture, {{9, 30}, {30, 30}}), "1 1");
        mainglobals.appshell.currwind.thetool = kToolBrowse;
        EXPECT_EQ(printed(picture, {{9, 30}, {30, 30}}), "0 1");
        setspotshowpen(&picture, 1);
        setspotshowfill(&picture, 1);
        EXPECT_EQ(printed(picture, {{9, 30}, {30, 30}}), "1 1");
    }
    DisposeHandle(spotpictalt(&picture));
    // A style no test knows is never hit.
    SpotRecord other = button(208, 5, Rect{10, 10, 50, 50});
    EXPECT_EQ(lowinspot(&other, Point{30, 30}), 0);
}

TEST(HitTest, AnglesOfARectangle) {
    // The angle of the pixel's centre: (199, 0) is the top-right corner pixel.
    const Rect r{0, 0, 100, 200};
    struct Case {
        int16_t h, v, angle;
    } cases[] = {{100, 0, 0}, {199, 0, 45}, {199, 50, 90}, {99, 99, 180}, {0, 49, 270}};
    for (const Case& c : cases) EXPECT_EQ(PtToAngle(&r, Point{c.v, c.h}), c.angle) << c.h << "," << c.v;
}

}  // namespace

namespace {

// The outline regions of intersect are the filled shapes as painted: a spot of each outline style,
// filled and without its pen, paints exactly its region.
TEST(HitTest, OutlineRegionsAreThePaintedFills) {
    const Rect r{40, 40, 100, 120};
    std::vector<std::pair<const char*, SpotRecord>> spots;
    for (int16_t style : {int16_t(spotrectangle), int16_t(spotoval), int16_t(spotroundrect), int16_t(spotarc),
                          int16_t(spotpolygon)}) {
        SpotRecord s = graphic(style, 1, r);
        setspotshowpen(&s, 0);
        setspotshowfill(&s, 1);
        setspotcornerwidth(&s, 24);
        setspotcornerheight(&s, 16);
        setspotstartangle(&s, 45);
        setspotarcangle(&s, 200);
        if (style == spotpolygon)
            setspotdata(&s, cardkit::polygondata({{40, 40}, {99, 119}, {99, 40}, {40, 40}}));
        spots.push_back({style == spotpolygon ? "polygon" : "shape", s});
    }
    for (auto& [what, s] : spots) {
        Card card(200, 200, 32);
        cardkit::append(card.card(), s);
        card.draw();
        RgnHandle rgn = getrgnfromspot(spotbytes(&s));
        int32_t differ = 0;
        std::string first;
        for (int16_t v = 30; v < 110; v++)
            for (int16_t h = 30; h < 130; h++)
                if (PtInRgn(Point{v, h}, rgn) != !card.white(h, v) && !differ++)
                    first = std::to_string(h) + "," + std::to_string(v);
        DisposeRgn(rgn);
        EXPECT_EQ(differ, 0) << what << " style " << spottype(&s) << " first at " << first;
    }
}

}  // namespace
