// The creation tools through scripted drags of the tool dispatcher: the spot each tool makes, the new
// message it gets, the shift rules, and the new spots kept by the project after it is closed.
#include "runtime/mousetools/createRT.h"

#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;

const char kLogger[] = "on newGraphic\n  global log\n  put \"newGraphic,\" after log\nend newGraphic\n"
                       "on newButton\n  global log\n  put \"newButton,\" after log\nend newButton\n"
                       "on newField\n  global log\n  put \"newField,\" after log\nend newField\n";

// A drag with the tool from `from` to `to` (card coordinates), the end reached at once.
int16_t drag(int16_t tool, Point from, Point to, uint16_t modifiers = 0) {
    mainglobals.appshell.dragSpeed = 0;
    mainglobals.appshell.currwind.thetool = tool;
    const int16_t result = simulateclick(from, to, from.v == to.v && from.h == to.h ? 1 : 2, modifiers);
    mainglobals.appshell.currwind.thetool = kToolBrowse;
    return result;
}

Handle cardspots() {
    return mainglobals.appshell.currwind.cardspots;
}

SpotRecord lastspot() {
    SpotRecord s;
    getspotat(cardspots(), int16_t(spotcount(cardspots()) - 1), &s);
    return s;
}

std::string rect(const Rect& r) {
    return printed("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
}

// The points of a polygon handle: "h,v h,v ...".
std::string points(Handle poly) {
    std::string out;
    const int16_t size = peek16(HandlePtr(poly), 0);
    for (int16_t at = 10; at + 4 <= size; at += 4)
        out += printed("%s%d,%d", out.empty() ? "" : " ", peek16(HandlePtr(poly), size_t(at) + 2),
                       peek16(HandlePtr(poly), size_t(at)));
    return out;
}

struct Started {
    TempProject project{"create", onecardmanifest("Create"), {{"card.script", kLogger}}};
    PlayerRun run;
    bool ok = project.built && startplayer(project.file);
};

TEST(CreationTools, EachGraphicToolMakesItsSpot) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    typed("put empty into log");
    // Rectangle, round rectangle and oval: the dragged rectangle, corners 15 by 15, selected.
    for (int16_t tool : {203, 204, 205}) {
        SCOPED_TRACE(tool);
        ASSERT_EQ(drag(tool, Point{10, 10}, Point{60, 110}), 0);
        const SpotRecord s = lastspot();
        EXPECT_EQ(spottype(&s), tool == 203 ? spotrectangle : tool == 204 ? spotroundrect : spotoval);
        EXPECT_EQ(rect(spotbounds(&s)), "10,10,110,60");
        EXPECT_EQ(spotkind(&s), spotgraphic);
        EXPECT_EQ(spotselect(&s), 1);
        EXPECT_EQ(spotflags(&s), 0x08000001);
        EXPECT_EQ(spotcornerwidth(&s), 15);
        EXPECT_EQ(spotcornerheight(&s), 15);
    }
    // The arc: the quarter of the oval whose centre is below the start.
    ASSERT_EQ(drag(207, Point{100, 100}, Point{140, 160}), 0);
    SpotRecord s = lastspot();
    EXPECT_EQ(spottype(&s), spotarc);
    EXPECT_EQ(spotstartangle(&s), 0);
    EXPECT_EQ(spotarcangle(&s), 90);
    EXPECT_EQ(rect(spotarcoval(&s)), "40,100,160,180");
    EXPECT_EQ(rect(spotbounds(&s)), "100,100,160,140");
    // The line keeps both ends and is selected by its ends.
    ASSERT_EQ(drag(202, Point{10, 10}, Point{30, 50}), 0);
    s = lastspot();
    EXPECT_EQ(spottype(&s), spotline);
    EXPECT_EQ(spotselect(&s), 3);
    EXPECT_EQ(rect(spotbounds(&s)), "10,10,50,30");
    EXPECT_EQ(spotlinestart(&s).h, 10);
    EXPECT_EQ(spotlineend(&s).h, 50);
    EXPECT_EQ(spotlineend(&s).v, 30);
    EXPECT_EQ(typed("put log"), "newGraphic,newGraphic,newGraphic,newGraphic,newGraphic,");
    EXPECT_EQ(typed("put the number of card graphics"), "5");
}

TEST(CreationTools, ADragThatGoesNowhereMakesNothing) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    typed("put empty into log");
    for (int16_t tool : {201, 203, 204, 205, 207, 208, 400, 402, 500}) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(drag(tool, Point{50, 50}, Point{50, 50}), 0);
    }
    // A field needs 16 pixels one way or the other.
    EXPECT_EQ(drag(500, Point{50, 50}, Point{65, 65}), 0);
    EXPECT_EQ(spotcount(cardspots()), 0);
    EXPECT_EQ(typed("put log"), "");
    // A flat rectangle and a flat line stay.
    EXPECT_EQ(drag(203, Point{50, 50}, Point{50, 90}), 0);
    EXPECT_EQ(drag(202, Point{50, 50}, Point{80, 50}), 0);
    EXPECT_EQ(spotcount(cardspots()), 2);
}

TEST(CreationTools, ShiftSquaresAndStraightens) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    struct Row {
        const char* what;
        int16_t tool;
        Point from, to;
        uint16_t keys;
        const char* bounds;
    } rows[] = {
        {"a square toward the pointer", 203, Point{10, 10}, Point{40, 110}, shiftKey, "10,10,40,40"},
        {"up and left keeps the start as the bottom right", 205, Point{100, 100}, Point{40, 90}, shiftKey,
         "90,90,100,100"},
        {"no shift, no square", 203, Point{10, 10}, Point{40, 110}, 0, "10,10,110,40"},
        {"a flat line with shift", 202, Point{10, 10}, Point{30, 100}, shiftKey, "10,10,100,10"},
        {"45 degrees goes vertical", 202, Point{10, 10}, Point{50, 50}, shiftKey, "10,10,10,50"},
        {"the straight tool without shift", 201, Point{10, 10}, Point{100, 30}, 0, "10,10,10,100"},
        {"a circular arc", 207, Point{100, 100}, Point{140, 160}, shiftKey, "100,100,140,140"},
        {"a square field", 500, Point{10, 10}, Point{50, 150}, shiftKey, "10,10,50,50"},
        {"a button keeps its height, shift or not", 400, Point{10, 10}, Point{60, 110}, shiftKey,
         "10,10,110,30"},
        {"a separator is as dragged, squared", 427, Point{10, 10}, Point{60, 110}, shiftKey, "10,10,60,60"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(drag(r.tool, r.from, r.to, r.keys), 0);
        const SpotRecord s = lastspot();
        EXPECT_EQ(rect(spotbounds(&s)), r.bounds);
    }
    // The circular arc's oval is a circle of radius 40.
    SpotRecord s;
    getspotat(cardspots(), 6, &s);
    EXPECT_EQ(rect(spotarcoval(&s)), "60,100,140,180");
}

TEST(CreationTools, ModifierRules) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    mainglobals.appshell.theevent.modifiers = shiftKey;
    // The axis lock snaps to the anchor inside two pixels, then keeps the axis it chose.
    int16_t axis = kAxisFree;
    Point q{11, 11};
    constrain(Point{10, 10}, &q, &axis);
    EXPECT_EQ(axis, kAxisFree);
    EXPECT_EQ(q.v, 10);
    EXPECT_EQ(q.h, 10);
    q = Point{20, 12};
    constrain(Point{10, 10}, &q, &axis);
    EXPECT_EQ(axis, kAxisVertical);
    EXPECT_EQ(q.h, 10);
    mainglobals.appshell.theevent.modifiers = 0;
    q = Point{12, 40};
    constrain(Point{10, 10}, &q, &axis);
    EXPECT_EQ(q.h, 10);  // the axis stays after the key is let go
    // Proportional resizing of a 100 by 50 spot keeps the width twice the height.
    mainglobals.appshell.theevent.modifiers = int16_t(cmdKey | shiftKey);
    for (Point to : {Point{30, 200}, Point{90, 60}, Point{-40, -10}}) {
        Point pt = to;
        int16_t a = kAxisFree;
        procon(Point{0, 0}, Point{50, 100}, &pt, &a);
        EXPECT_EQ(pt.h, 2 * pt.v) << to.v << "," << to.h;
    }
    Point flat{30, 30};
    int16_t a = kAxisFree;
    procon(Point{0, 0}, Point{0, 100}, &flat, &a);  // no height: left as it is
    EXPECT_EQ(flat.v, 30);
    mainglobals.appshell.theevent.modifiers = 0;
}

TEST(CreationTools, ButtonsAndFields) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    typed("put empty into log");
    ASSERT_EQ(drag(400, Point{10, 10}, Point{60, 110}), 0);
    SpotRecord s = lastspot();
    EXPECT_EQ(spottype(&s), spotrectbutton);
    EXPECT_EQ(spotkind(&s), spotbutton);
    EXPECT_EQ(spotselect(&s), 1);
    EXPECT_EQ(spotflags(&s), 0x08000007);
    EXPECT_EQ(spottextsize(&s), 12);
    EXPECT_EQ(spottextalign(&s), 1);
    EXPECT_TRUE(validhandle(spotscript(&s)));
    // A slider: a native control with its first values.
    ASSERT_EQ(drag(410, Point{100, 10}, Point{110, 150}), 0);
    s = lastspot();
    EXPECT_EQ(spottype(&s), buttonslider);
    EXPECT_TRUE(spothasflag(&s, spotflagversion4));
    EXPECT_EQ(spottextsize(&s), 0);
    EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 50);
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 100);
    EXPECT_EQ(spotbytes(&s)[spottickmarksoff], 5);
    // Option centres the natural size on the pointer.
    ASSERT_EQ(drag(404, Point{150, 150}, Point{150, 200}, optionKey), 0);
    s = lastspot();
    EXPECT_EQ(spottype(&s), buttoncheckbox);
    EXPECT_EQ(spotbounds(&s).right - spotbounds(&s).left, 100);
    EXPECT_EQ(spotbounds(&s).left, 150);
    // A popup menu carries an empty popupData.
    ASSERT_EQ(drag(406, Point{150, 10}, Point{160, 100}), 0);
    EXPECT_EQ(typed("put the popupData of last button is empty"), "true");
    // Fields: not selected, empty text, a list field's style.
    ASSERT_EQ(drag(500, Point{10, 200}, Point{40, 216}), 0);
    s = lastspot();
    EXPECT_EQ(spottype(&s), spotfield);
    EXPECT_EQ(spotselect(&s), 0);
    EXPECT_EQ(rect(spotbounds(&s)), "200,10,216,40");
    EXPECT_TRUE(spothasflag(&s, spotflagshowframe));
    EXPECT_TRUE(spothasflag(&s, spotflagnewtext));
    ASSERT_EQ(drag(502, Point{50, 200}, Point{120, 280}), 0);
    s = lastspot();
    EXPECT_EQ(spottype(&s), spotlistfield);
    EXPECT_EQ(typed("put card field 2 is empty"), "true");
    EXPECT_EQ(typed("put log"), "newButton,newButton,newButton,newButton,newField,newField,");
}

// A native control drawn inside a filled graphic or a tabs button takes autoBackground; on the bare
// card or inside an unfilled graphic it does not.
TEST(CreationTools, ANativeControlInsideAContainerTakesAutoBackground) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    mainglobals.appshell.filled = 1;
    ASSERT_EQ(drag(203, Point{10, 10}, Point{90, 190}), 0);  // a filled rectangle
    mainglobals.appshell.filled = 0;
    ASSERT_EQ(drag(203, Point{100, 10}, Point{190, 190}), 0);  // an unfilled one
    ASSERT_EQ(drag(411, Point{10, 200}, Point{110, 290}), 0);  // a tabs button, 100 high
    struct Row {
        const char* what;
        Point from, to;
        bool inside;
    } rows[] = {
        {"in the filled rectangle", Point{20, 20}, Point{30, 120}, true},
        {"in the unfilled rectangle", Point{120, 20}, Point{130, 120}, false},
        {"in the tabs button", Point{20, 210}, Point{30, 280}, true},
        {"across the filled rectangle's edge", Point{20, 150}, Point{30, 250}, false},
        {"on the bare card", Point{150, 200}, Point{160, 280}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(drag(414, r.from, r.to), 0);  // a scroll bar
        const SpotRecord s = lastspot();
        EXPECT_EQ(spottype(&s), buttonscrollbar);
        EXPECT_EQ(spothasflag(&s, spotflagautobackground), r.inside);
    }
}

TEST(CreationTools, FreehandAndPolygonShapes) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    // A freehand drag: a scripted drag steps its points, each 5 pixels apart at dragSpeed 5.
    mainglobals.appshell.filled = 1;
    mainglobals.appshell.dragSpeed = 5;
    mainglobals.appshell.currwind.thetool = 208;
    ASSERT_EQ(simulateclick(Point{10, 10}, Point{10, 30}, 2, 0), 0);
    mainglobals.appshell.currwind.thetool = kToolBrowse;
    SpotRecord s = lastspot();
    EXPECT_EQ(spottype(&s), spotpolygon);
    EXPECT_EQ(points(spotdata(&s)), "10,10 15,10 20,10 25,10 30,10 10,10");
    EXPECT_EQ(rect(spotbounds(&s)), "10,10,30,10");
    // The polygon tool takes no scripted corners: nothing comes of it.
    mainglobals.mousetools.polygonlatch = 0;
    EXPECT_EQ(drag(206, Point{10, 10}, Point{50, 50}), kErrEmptyRect);
    mainglobals.appshell.filled = 0;
}

// Presses of the real mouse at each point (card coordinates), each released where it was, run through
// the main loop.
void clicks(std::initializer_list<Point> at) {
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    for (Point p : at) {
        const EventRecord move{osEvt, mouseMovedMessage, TickCount(), mousekit::global(p), 0};
        const EventRecord down{mouseDown, 0, TickCount(), mousekit::global(p), 0};
        const EventRecord up{mouseUp, 0, TickCount(), mousekit::global(p), 0};
        PostHeadlessEvent(&move);
        PostHeadlessEvent(&down);
        PostHeadlessEvent(&up);
    }
    looppass();
    while (HeadlessEventCount()) looppass();
}

TEST(CreationTools, PolygonCornersComeFromClicks) {
    Started p;
    ASSERT_TRUE(p.ok) << p.project.error;
    typed("put empty into log");
    struct Row {
        const char* what;
        int16_t tool, filled;
        std::initializer_list<Point> at;
        const char* points;  // empty: nothing made
    } rows[] = {
        {"a double click ends it open",
         206,
         0,
         {{10, 10}, {10, 60}, {60, 60}, {60, 60}},
         "10,10 60,10 60,60"},
        {"filled closes it on a double click",
         206,
         1,
         {{10, 10}, {10, 60}, {60, 60}, {60, 60}},
         "10,10 60,10 60,60 10,10"},
        {"a click near the first corner closes it",
         206,
         0,
         {{10, 10}, {10, 60}, {60, 60}, {14, 14}},
         "10,10 60,10 60,60 10,10"},
        {"the button tool always closes",
         401,
         0,
         {{10, 10}, {10, 60}, {60, 60}, {60, 60}},
         "10,10 60,10 60,60 10,10"},
        {"corners on one line make nothing", 206, 0, {{10, 10}, {10, 60}, {10, 60}}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const int16_t before = spotcount(cardspots());
        mainglobals.appshell.filled = r.filled;
        typed(r.tool == 206 ? "choose draw polygon tool" : "choose button polygon tool");
        clicks(r.at);
        typed("choose browse tool");
        if (!*r.points) {
            EXPECT_EQ(spotcount(cardspots()), before);
            continue;
        }
        ASSERT_EQ(spotcount(cardspots()), before + 1);
        const SpotRecord s = lastspot();
        EXPECT_EQ(spottype(&s), r.tool == 206 ? spotpolygon : spotpolygon2);
        EXPECT_EQ(points(spotdata(&s)), r.points);
        EXPECT_EQ(rect(spotbounds(&s)), "10,10,60,60");
    }
    mainglobals.appshell.filled = 0;
    EXPECT_EQ(typed("put log"), "newGraphic,newGraphic,newGraphic,newButton,");
}

TEST(CreationTools, NewSpotsAreKept) {
    TempProject project("createkept", onecardmanifest("Kept"), {{"card.script", kLogger}});
    ASSERT_TRUE(project.built) << project.error;
    {
        const PlayerRun run;
        ASSERT_TRUE(startplayer(project.file));
        ASSERT_EQ(drag(205, Point{10, 10}, Point{60, 110}), 0);
        ASSERT_EQ(drag(202, Point{70, 10}, Point{90, 60}), 0);
        ASSERT_EQ(drag(400, Point{100, 10}, Point{130, 110}), 0);
        ASSERT_EQ(drag(501, Point{140, 10}, Point{190, 110}), 0);
    }
    const PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    EXPECT_EQ(
        typed("put the number of card graphics && the number of card buttons && the number of card fields"),
        "2 1 1");
    EXPECT_EQ(typed("put the rect of card graphic 1"), "10,10,110,60");
    EXPECT_EQ(typed("put the points of card graphic 2"), "10,70,60,90");
    EXPECT_EQ(typed("put the style of card field 1"), "scrolling");
}

}  // namespace
