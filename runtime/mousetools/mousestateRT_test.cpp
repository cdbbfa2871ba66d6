// The simulated mouse (the reads a scripted click and drag give, the point stepping) and the tracking
// action of live controls (the still-down messages and values by button style).
#include "runtime/mousetools/mousestateRT.h"

#include "runtime/commands/moveRT.h"
#include "runtime/mousetools/controlclickRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "runtime/objectrefs/spotpredRT.h"

#include <gtest/gtest.h>

namespace {

using namespace playerkit;
using namespace clickkit;

struct Read {
    int16_t v, h;
    bool down;  // the button after the read
};

// What the tools see when they read the pointer and test the button until it goes up.
std::vector<Read> reads(int16_t sender, Point start, Point finish, int16_t speed) {
    MouseToolsOwn& t = mousetoolsown();
    mainglobals.mousetools.sender = sender;
    t.startpt = start;
    t.finishpt = finish;
    t.butdown = 1;
    t.sendfirst = 1;
    mainglobals.appshell.dragSpeed = speed;
    std::vector<Read> out;
    for (int k = 0; k < 20; k++) {
        Point p;
        getmouse(&p);
        out.push_back({p.v, p.h, stilldown()});
        if (!out.back().down) break;
    }
    mainglobals.appshell.dragSpeed = 0;
    t = MouseToolsOwn{};
    mainglobals.mousetools = MouseToolsState{};
    return out;
}

TEST(SimulatedMouse, ScriptedClicksAndDragsReadAsAPersonWouldPress) {
    const Point a{10, 10};
    struct Row {
        const char* what;
        int16_t sender;
        Point finish;
        int16_t speed;
        std::vector<Read> expected;
    } rows[] = {
        {"a click: one read, the button already up", 1, a, 0, {{10, 10, false}}},
        {"a drag at speed 0: the start held, then the end released",
         2,
         Point{40, 20},
         0,
         {{10, 10, true}, {40, 20, false}}},
        {"a drag at speed 5 over 23 pixels",
         2,
         Point{33, 10},
         5,
         {{10, 10, true}, {15, 10, true}, {20, 10, true}, {25, 10, true}, {30, 10, true}, {33, 10, false}}},
        // The other coordinate follows the straight line; a negative speed steps as its size.
        {"a slanted drag, speed -4",
         2,
         Point{13, 20},
         -4,
         {{10, 10, true}, {11, 14, true}, {12, 18, true}, {13, 20, false}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<Read> got = reads(r.sender, a, r.finish, r.speed);
        ASSERT_EQ(got.size(), r.expected.size());
        for (size_t k = 0; k < got.size(); k++) {
            EXPECT_EQ(got[k].v, r.expected[k].v) << k;
            EXPECT_EQ(got[k].h, r.expected[k].h) << k;
            EXPECT_EQ(got[k].down, r.expected[k].down) << k;
        }
    }
}

TEST(SimulatedMouse, StepsWalkTheLongerAxis) {
    // (0, 0) to (10, 3) in horizontal, vertical pairs, step 4: (4, 1), (8, 2), (10, 3).
    const Point start{0, 0}, end{3, 10};
    Point p = start;
    const int16_t expected[3][3] = {{1, 4, 1}, {2, 8, 1}, {3, 10, 0}};
    for (const auto& e : expected) {
        const bool ahead = stepoint(start, end, &p, 4);
        EXPECT_EQ(p.v, e[0]);
        EXPECT_EQ(p.h, e[1]);
        EXPECT_EQ(ahead, e[2] != 0);
    }
    EXPECT_FALSE(stepoint(end, end, &p, 4));  // nowhere to go
}

// The tracking action on a button of the project's card, the click record naming it.
struct Tracking : ::testing::Test {
    TempProject project{"trackbtn",
                        onecardmanifest("Track") + "button \"T\" rect 20,20,60,200 script t.script\n",
                        {{"card.script", ""}, {"t.script", logger(false)}}};
    PlayerRun run;
    WindRecord w{};
    ControlRef control = 0;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        w = mainglobals.appshell.currwind;
        NoteMousePosition(Point{0, 0});  // the real mouse away from the button
    }
    // The button made the style with the value and range, its control up, the click record on it.
    void button(int16_t style, int16_t value, int16_t low, int16_t high, int16_t view = 0) {
        restyle(w.cardspots, 0, style, spotflagversion4 | spotflagautohilite);
        SpotRecord s;
        getspotat(w.cardspots, 0, &s);
        poke16(&s, spotcontrolvalueoff, value);
        poke16(&s, spotcontrolminoff, low);
        poke16(&s, spotcontrolmaxoff, high);
        poke16(&s, spotviewsizeoff, view);
        docontrolup(&s, 0);
        putspotat(w.cardspots, 0, &s);
        control = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
        ObjectDescriptor& t = mainglobals.mousetools.trackread;
        t = ObjectDescriptor{};
        t.kind = kObjectSpot;
        t.wind = w;
        t.spotlist = w.cardspots;
        t.spotindex = 0;
        t.spotowner = w.cardid;
        mousetoolsown().prevCtl = 0;
        mousetoolsown().prevCode = 0;
        typed("put empty into log");
    }
    int16_t value() {
        SpotRecord s;
        getspotat(w.cardspots, 0, &s);
        return peek16(&s, spotcontrolvalueoff);
    }
    void TearDown() override { mainglobals.mousetools.trackread = ObjectDescriptor{}; }
};

TEST_F(Tracking, TheActionSendsTheStillDownMessageOfTheStyle) {
    struct Row {
        const char* what;
        int16_t style, value, low, high, view;
        std::vector<int16_t> parts;  // the parts of successive calls
        const char* log;
        int16_t after;
    } rows[] = {
        // Held without moving: "in" once, not on every call; leaving: "out" once.
        {"check box held, then left",
         buttoncheckbox,
         0,
         0,
         1,
         0,
         {11, 11, 11, 0, 0},
         "mouseStillDown in,mouseStillDown out,",
         0},
        {"scroll bar page down at its maximum", buttonscrollbar, 50, 0, 50, 5, {23, 23}, "", 50},
        // The part names pageDown and pageUp are the constants of those keys where the handler's
        // parameter is evaluated.
        {"scroll bar page down one step short",
         buttonscrollbar,
         49,
         0,
         50,
         5,
         {23, 23},
         "mouseStillDown \f,",
         50},
        {"scroll bar without a view size pages by 10",
         buttonscrollbar,
         20,
         0,
         100,
         0,
         {22},
         "mouseStillDown \v,",
         10},
        {"scroll bar arrows",
         buttonscrollbar,
         20,
         0,
         100,
         0,
         {20, 21, 21},
         "mouseStillDown up,mouseStillDown down,"
         "mouseStillDown down,",
         21},
        {"little arrows at the maximum", 217, 10, 0, 10, 0, {20}, "", 10},
        {"little arrows down", 217, 10, 0, 10, 0, {21}, "mouseStillDown 9,", 9},
        {"a progress bar", buttonprogressbar, 0, 0, 100, 0, {0, 0}, "mouseStillDown out,", 0},
        {"a bevel button", buttonbevel, 0, 0, 0, 0, {10, 10}, "mouseStillDown,mouseStillDown,", 0},
        {"a pop-up menu", buttonpopupmenu, 1, 1, 3, 0, {10}, "", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        button(r.style, r.value, r.low, r.high, r.view);
        for (int16_t part : r.parts) PtoolRTtrackbtn(control, part);
        EXPECT_EQ(typed("put log"), r.log);
        EXPECT_EQ(value(), r.after);
        EXPECT_EQ(mousetoolsown().trackerror, 0);
    }
}

TEST_F(Tracking, AHandlerThatTakesTheScrollBarDownGetsItBack) {
    typed("put empty into log");
    button(buttonscrollbar, 20, 0, 100, 10);
    SpotRecord s;
    getspotat(w.cardspots, 0, &s);
    docontroldown(&s);  // as a mouseStillDown handler hiding the button would
    PtoolRTtrackbtn(control, kControlDownButtonPart);
    Rect b;
    GetControlBounds(control, &b);
    EXPECT_FALSE(EqualRect(&b, &kEmptyControlRect));
    EXPECT_TRUE(IsControlVisible(control));
    EXPECT_EQ(value(), 21);
}

TEST_F(Tracking, AMessageErrorIsKeptForAfterTheTracking) {
    typed("set the script of button \"T\" to \"on mouseStillDown\" & return & \"  xyzzy plugh\" & return & "
          "\"end mouseStillDown\"");
    button(buttonbevel, 0, 0, 0);
    PtoolRTtrackbtn(control, 10);
    EXPECT_GT(mousetoolsown().trackerror, 0);
    mousetoolsown().trackerror = 0;
}

}  // namespace
