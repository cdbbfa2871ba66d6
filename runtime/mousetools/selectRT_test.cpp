// The selection tools driven as a user drives them: clicks and drags of the simulated mouse (the click
// and drag commands' entry) and presses of the headless event queue, on a small project whose card
// notes every tool message it hears. Each step gives the select words and rects it must leave and the
// messages it must send; the moved and resized rects must survive saving and opening the project again.
#include "runtime/mousetools/selectRT.h"
#include "runtime/appshell/appshellown.h"

#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/dragspotRT.h"
#include "runtime/mousetools/marqueeRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/mousetools/resizeRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace playerkit;

// The card logs each tool message that reaches it.
std::string toollogger() {
    std::string s;
    for (const char* m : {"pointerDown", "cardClick", "dragButton", "dragField", "dragGraphic",
                          "resizeButton", "resizeField", "resizeGraphic", "doubleClickButton"})
        s += std::string("on ") + m + "\n  global log\n  put \"" + m + ",\" after log\nend " + m + "\n";
    return s;
}

// Two buttons, a field and a graphic on the card; the window at 100,100 global.
const char kManifest[] = "project\n"
                         "window \"Tools\" rect 100,100,600,700\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\" script card.script\n"
                         "button \"A\" rect 20,20,50,120\n"
                         "button \"Bee\" rect 100,20,130,120\n"
                         "field \"F\" rect 150,150,190,300\n"
                         "graphic rectangle G rect 200,200,240,280 fill on\n";

constexpr int16_t kSpots = 4;

struct Spots {
    int16_t select[kSpots];
    Rect bounds[kSpots];  // top, left, bottom, right
};

Spots spotsnow() {
    Spots out{};
    for (int16_t i = 0; i < kSpots; i++) {
        SpotRecord s;
        getspotat(mainglobals.appshell.currwind.cardspots, i, &s);
        out.select[i] = spotselect(&s);
        out.bounds[i] = spotbounds(&s);
    }
    return out;
}

std::string describe(const Spots& s) {
    std::string t;
    for (int16_t i = 0; i < kSpots; i++) {
        const Rect& r = s.bounds[i];
        t += std::to_string(s.select[i]) + ":" + std::to_string(r.top) + "," + std::to_string(r.left) + "," +
             std::to_string(r.bottom) + "," + std::to_string(r.right) + " ";
    }
    return t;
}

// No earlier click counts towards a double click.
void forgetclicks() {
    appshellown().lastclick = Point{-1000, -1000};
    mainglobals.appshell.lastclicktime = 0;
}

// The knobs of the card's spot `index` shown as the select word gives them, the log emptied, and the
// mouse pressed at `down`, moved through the moves and released at the last (card points).
void dragknob(int16_t index, int16_t select, Point down, const std::vector<Point>& moves,
              uint16_t modifiers = 0) {
    const Handle list = mainglobals.appshell.currwind.cardspots;
    SpotRecord s;
    getspotat(list, index, &s);
    setspotselect(&s, select);
    putspotat(list, index, &s);
    forgetclicks();
    typed("put empty into log");
    std::vector<Point> global;
    for (Point m : moves) global.push_back(mousekit::global(m));
    clickkit::press(mousekit::global(down), global, global.back(), modifiers);
}

// The geometry of the card's spot `index`: its bounds "top,left,bottom,right", and a line's ends, a
// polygon's points or an arc's angles.
std::string geometry(int16_t index) {
    SpotRecord s;
    getspotat(mainglobals.appshell.currwind.cardspots, index, &s);
    const Rect b = spotbounds(&s);
    std::string t = std::to_string(b.top) + "," + std::to_string(b.left) + "," + std::to_string(b.bottom) +
                    "," + std::to_string(b.right);
    if (spottype(&s) == spotline) {
        const Point a = spotlinestart(&s), z = spotlineend(&s);
        t += " from " + std::to_string(a.v) + "," + std::to_string(a.h) + " to " + std::to_string(z.v) + "," +
             std::to_string(z.h);
    }
    if (spottype(&s) == spotarc)
        t += " angles " + std::to_string(spotstartangle(&s)) + "," + std::to_string(spotarcangle(&s));
    return t;
}

struct Step {
    const char* what;
    int16_t tool;
    uint16_t modifiers;
    Point start, finish;  // card coordinates; the same point is a click, else a drag
    const char* log;
    const char* after;  // select:top,left,bottom,right of A, Bee, F and G
};

class SelectTools : public ::testing::Test {
  protected:
    TempProject project{"selecttools", kManifest, {{"card.script", toollogger()}}};
};

TEST_F(SelectTools, ClicksDragsAndMarqueesGiveTheRectsOfTheTable) {
    {
        const PlayerRun run;
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        const Step steps[] = {
            {"a click selects the button alone",
             kToolPointer,
             0,
             {35, 70},
             {35, 70},
             "pointerDown,cardClick,",
             "1:20,20,50,120 0:100,20,130,120 0:150,150,190,300 0:200,200,240,280 "},
            {"a drag moves it",
             kToolPointer,
             0,
             {35, 70},
             {45, 90},
             "pointerDown,dragButton,",
             "1:30,40,60,140 0:100,20,130,120 0:150,150,190,300 0:200,200,240,280 "},
            {"shift adds the second button",
             kToolPointer,
             shiftKey,
             {115, 70},
             {115, 70},
             "pointerDown,cardClick,",
             "1:30,40,60,140 1:100,20,130,120 0:150,150,190,300 0:200,200,240,280 "},
            {"a drag of one moves the whole selection",
             kToolPointer,
             0,
             {115, 70},
             {125, 60},
             "pointerDown,dragButton,",
             "1:40,30,70,130 1:110,10,140,110 0:150,150,190,300 0:200,200,240,280 "},
            {"a shift click on a selected spot deselects just it",
             kToolPointer,
             shiftKey,
             {55, 80},
             {55, 80},
             "pointerDown,cardClick,",
             "0:40,30,70,130 1:110,10,140,110 0:150,150,190,300 0:200,200,240,280 "},
            {"a click on empty space deselects all",
             kToolPointer,
             0,
             {280, 380},
             {280, 380},
             "pointerDown,cardClick,",
             "0:40,30,70,130 0:110,10,140,110 0:150,150,190,300 0:200,200,240,280 "},
            {"a marquee selects the spots wholly inside",
             kToolPointer,
             0,
             {140, 140},
             {250, 310},
             "pointerDown,cardClick,",
             "0:40,30,70,130 0:110,10,140,110 1:150,150,190,300 1:200,200,240,280 "},
            {"a marquee touching an edge leaves the spot out",
             kToolPointer,
             0,
             {140, 150},
             {250, 310},
             "pointerDown,cardClick,",
             "0:40,30,70,130 0:110,10,140,110 0:150,150,190,300 1:200,200,240,280 "},
            {"a shift marquee turns over the selection inside",
             kToolPointer,
             shiftKey,
             {190, 190},
             {250, 310},
             "pointerDown,cardClick,",
             "0:40,30,70,130 0:110,10,140,110 0:150,150,190,300 0:200,200,240,280 "},
            {"a shift drag keeps to the row",
             kToolPointer,
             shiftKey,
             {50, 60},
             {53, 90},
             "pointerDown,dragButton,",
             "1:40,60,70,160 0:110,10,140,110 0:150,150,190,300 0:200,200,240,280 "},
            {"the button tool passes over a field",
             kToolButton,
             0,
             {170, 200},
             {170, 200},
             "cardClick,",
             "0:40,60,70,160 0:110,10,140,110 0:150,150,190,300 0:200,200,240,280 "},
            {"the field tool selects and drags the field",
             kToolField,
             0,
             {170, 200},
             {180, 190},
             "pointerDown,dragField,",
             "0:40,60,70,160 0:110,10,140,110 1:160,140,200,290 0:200,200,240,280 "},
            {"the universal tool takes any kind",
             kToolUniversal,
             0,
             {220, 240},
             {230, 250},
             "pointerDown,dragGraphic,",
             "0:40,60,70,160 0:110,10,140,110 0:160,140,200,290 1:210,210,250,290 "},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            forgetclicks();
            typed("put empty into log");
            mainglobals.appshell.currwind.thetool = step.tool;
            const bool click = step.start.h == step.finish.h && step.start.v == step.finish.v;
            EXPECT_EQ(simulateclick(step.start, step.finish, click ? 1 : 2, step.modifiers), 0);
            EXPECT_EQ(typed("put log"), step.log);
            EXPECT_EQ(describe(spotsnow()), step.after);
        }
        // A double click sends only the double-click message.
        forgetclicks();
        typed("put empty into log");
        mainglobals.appshell.currwind.thetool = kToolPointer;
        simulateclick(Point{120, 50}, Point{120, 50}, 1, 0);
        typed("put empty into log");
        mainglobals.appshell.currwind.thetool = kToolPointer;
        simulateclick(Point{120, 50}, Point{120, 50}, 1, 0);
        EXPECT_EQ(typed("put log"), "doubleClickButton,");
        typed("save project");
    }
    const PlayerRun again;
    ASSERT_TRUE(startplayer(project.file));
    // The moved rects were stored (the select words are not compared: the last clicks changed them).
    const std::string stored = describe(spotsnow());
    for (const char* rect : {"40,60,70,160", "110,10,140,110", "160,140,200,290", "210,210,250,290"})
        EXPECT_NE(stored.find(rect), std::string::npos) << rect << " in " << stored;
}

TEST_F(SelectTools, LockedSpotsStayWhileTheRestOfTheSelectionMoves) {
    const PlayerRun run;
    ASSERT_NO_FATAL_FAILURE(startbuilt(project));
    SpotRecord bee;
    getspotat(mainglobals.appshell.currwind.cardspots, 1, &bee);
    setspotflags(&bee, spotflags(&bee) | spotflaglocked);
    putspotat(mainglobals.appshell.currwind.cardspots, 1, &bee);
    typed("choose pointer tool");
    forgetclicks();
    simulateclick(Point{35, 70}, Point{35, 70}, 1, 0);
    simulateclick(Point{115, 70}, Point{115, 70}, 1, shiftKey);
    forgetclicks();
    // A drag ending outside the window still moves by the whole offset.
    EXPECT_EQ(simulateclick(Point{35, 70}, Point{35, 670}, 2, 0), 0);
    EXPECT_EQ(describe(spotsnow()), "1:20,620,50,720 1:100,20,130,120 0:150,150,190,300 0:200,200,240,280 ");
}

struct Resize {
    const char* what;
    uint16_t modifiers;
    Point down;  // on a corner knob of the field, card coordinates
    std::vector<Point> moves;
    const char* after;  // the field's select:top,left,bottom,right
};

// Native controls keep their natural sizes while their bottom-right knob is dragged from 130,120.
TEST_F(SelectTools, NativeControlsKeepTheirNaturalSizesWhileResized) {
    const PlayerRun run;
    ASSERT_NO_FATAL_FAILURE(startbuilt(project));
    struct Row {
        const char* style;
        Point to;
        const char* after;
    } rows[] = {
        {"scrollBar", {200, 300}, "100,20,115,300"},    // wide: its height at most the bar's thickness
        {"scrollBar", {300, 60}, "100,20,300,35"},      // turned tall: its width
        {"disclosure", {200, 300}, "100,20,123,43"},    // at most its size
        {"chasingArrows", {110, 30}, "100,20,110,30"},  // smaller is allowed
        {"progressBar", {200, 300}, "100,20,115,300"},  // the bar's height, the width followed
        // The theme's own measures: a relevance bar's height, a triangle's and the arrows' size.
        {"relevanceBar", {200, 300}, "100,20,112,300"},
        {"disclosureTriangle", {200, 300}, "100,20,112,32"},
        {"littleArrows", {200, 300}, "100,20,124,35"},
        // A pop-up is its control's height and 2 (a pixel up from the bottom knob first), at its own
        // width without autoWidth.
        {"popupMenu", {200, 300}, "99,20,121,300"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.style) + " to " + std::to_string(r.to.v) + "," + std::to_string(r.to.h));
        typed("choose browse tool");
        typed(std::string("set the style of button \"Bee\" to ") + r.style);
        typed("set the rect of button \"Bee\" to 20,100,120,130");
        typed("choose pointer tool");
        dragknob(1, kSelectCorners, Point{130, 120}, {r.to});
        EXPECT_EQ(geometry(1), r.after);
        EXPECT_EQ(typed("put log"), "pointerDown,resizeButton,");
    }
}

TEST_F(SelectTools, CornerKnobsResizeAgainstTheOppositeCorner) {
    {
        const PlayerRun run;
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("choose pointer tool");
        const Resize resizes[] = {
            {"the bottom right corner follows the pointer",
             0,
             {190, 300},
             {{200, 320}, {210, 340}},
             "150,150,210,340"},
            {"the top left corner keeps its distance to the pointer",
             0,
             {151, 151},
             {{141, 131}},
             "140,130,210,340"},
            {"past the fixed corner the rectangle flips", 0, {140, 130}, {{260, 400}}, "210,340,260,400"},
            {"command and shift keep the proportions",
             cmdKey | shiftKey,
             {260, 400},
             {{310, 500}},
             "210,340,310,460"},
            {"shift alone keeps to the first axis moved",
             shiftKey,
             {310, 460},
             {{330, 462}, {340, 500}},
             "210,340,340,460"},
        };
        for (const Resize& r : resizes) {
            SCOPED_TRACE(r.what);
            dragknob(2, kSelectCorners, r.down, r.moves, r.modifiers);
            EXPECT_EQ(geometry(2), r.after);
            EXPECT_EQ(typed("put log"), "pointerDown,resizeField,");
        }
        // A scripted click on a knob ends after "pointerDown": the button is not really down.
        forgetclicks();
        typed("put empty into log");
        mainglobals.appshell.currwind.thetool = kToolPointer;
        EXPECT_EQ(simulateclick(Point{340, 460}, Point{340, 460}, 1, 0), 0);
        EXPECT_EQ(typed("put log"), "pointerDown,");
        typed("save project");
    }
    const PlayerRun again;
    ASSERT_TRUE(startplayer(project.file));
    SpotRecord s;
    getspotat(mainglobals.appshell.currwind.cardspots, 2, &s);
    const Rect b = spotbounds(&s);
    EXPECT_EQ(b.bottom - b.top, 130);
    EXPECT_EQ(b.right - b.left, 120);
}

// A line, a polygon and an arc, each reshaped by its knobs.
const char kShapes[] = "project\n"
                       "window \"Shapes\" rect 100,100,600,700\n"
                       "background \"B\"\n"
                       "card \"C\" background \"B\" script card.script\n"
                       "graphic line L rect 300,20,300,120 from 300,20,300,120\n"
                       "graphic polygon P rect 100,400,200,500 points 100,400/100,500/200,450\n"
                       "graphic arc A rect 300,250,350,300 oval 300,200,400,300 angles 0,90\n";

struct Reshape {
    const char* what;
    int16_t spot, select;
    Point down;
    std::vector<Point> moves;
    const char* after;  // the spot's geometry after the release
};

TEST(ReshapeTools, KnobsMoveLineEndsPolygonPointsAndArcAngles) {
    const TempProject project("reshapetools", kShapes, {{"card.script", toollogger()}});
    {
        const PlayerRun run;
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("choose pointer tool");
        const Handle list = mainglobals.appshell.currwind.cardspots;
        const Reshape reshapes[] = {
            {"a line's end moves and is stored first",
             0,
             kSelectLine,
             {300, 120},
             {{270, 140}, {250, 150}},
             "250,20,300,150 from 250,150 to 300,20"},
            {"a polygon's point moves and the bounds follow",
             1,
             kSelectPoints,
             {200, 450},
             {{220, 460}},
             "100,400,220,500"},
            {"an arc's end angle follows the pointer round",
             2,
             kSelectArcEnds,
             {350, 300},
             {{450, 249}},
             "300,250,400,300 angles 0,180"},
            {"dragged back past its start the arc turns over",
             2,
             kSelectArcEnds,
             {400, 250},
             {{350, 350}, {300, 300}, {300, 200}},
             "300,214,350,250 angles 315,45"},
        };
        for (const Reshape& r : reshapes) {
            SCOPED_TRACE(r.what);
            dragknob(r.spot, r.select, r.down, r.moves);
            EXPECT_EQ(geometry(r.spot), r.after);
            EXPECT_EQ(typed("put log"), "pointerDown,resizeGraphic,");
        }
        // The rotation knob on the polygon's first point, turned a quarter clockwise about the middle of
        // its bounds (160,450): the polygon, 120 tall and 100 wide, lies on its side.
        dragknob(1, kSelectFirstPoint, Point{100, 400}, {Point{110, 510}});
        SpotRecord p;
        getspotat(list, 1, &p);
        const Rect turned = spotbounds(&p);
        EXPECT_NEAR(turned.bottom - turned.top, 100, 2);
        EXPECT_NEAR(turned.right - turned.left, 120, 2);
        EXPECT_NEAR((turned.top + turned.bottom) / 2, 160, 2);
        EXPECT_NEAR((turned.left + turned.right) / 2, 450, 2);
        EXPECT_EQ(typed("put log"), "pointerDown,resizeGraphic,");
        typed("save project");
    }
    const PlayerRun again;
    ASSERT_TRUE(startplayer(project.file));
    EXPECT_EQ(geometry(0), "250,20,300,150 from 250,150 to 300,20");
    SpotRecord p;
    getspotat(mainglobals.appshell.currwind.cardspots, 1, &p);
    EXPECT_NEAR(spotbounds(&p).right - spotbounds(&p).left, 120, 2);
}

}  // namespace
