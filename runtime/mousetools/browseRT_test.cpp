// Browse clicks on buttons through the headless event queue and the simulated mouse: the messages and
// the hilite each one sees for drawn buttons with autoHilite on and off, check boxes and radio buttons,
// classic pop-ups (the chosen item in "mouseUp"), live native controls, scripted clicks and drags,
// double clicks and context clicks.
#include "runtime/mousetools/browseRT.h"

#include "platform/toolbox/Menus.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "runtime/mousetools/toolsRT.h"
#include "runtime/objectrefs/spotpredRT.h"

#include <gtest/gtest.h>

namespace {

using namespace playerkit;
using namespace clickkit;

// The window is at 100,100 (global). P and Q on the card, a background button BR below them, and a
// second card.
const char kManifest[] = "project\n"
                         "window \"Clicks\" rect 100,100,300,400\n"
                         "background \"B\"\n"
                         "button \"BR\" rect 120,150,150,250 script p.script\n"
                         "card \"C\" background \"B\" script card.script\n"
                         "button \"P\" rect 20,20,50,120 script p.script\n"
                         "button \"Q\" rect 60,20,90,120 script q.script\n"
                         "card \"D\" background \"B\"\n";

// Global points: on P, elsewhere on P, on empty card space.
constexpr Point kOnP{135, 170}, kOnPToo{140, 180}, kOff{200, 150};
// The same in card coordinates.
constexpr Point kCardP{35, 70}, kCardOff{100, 50};

struct Clicks : ::testing::Test {
    TempProject project{
        "browsert",
        kManifest,
        {{"p.script", logger()}, {"card.script", logger(false, true)}, {"q.script", logger(true, true)}}};
    PlayerRun run;
    WindRecord w{};
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        w = mainglobals.appshell.currwind;
    }
    std::string log() { return typed("put log"); }
    void clearlog() { typed("put empty into log"); }
};

struct Drawn {
    const char* what;
    int16_t style;
    int32_t set, clear;
    std::vector<Point> moves;
    Point up;
    const char* log;
    bool hilite;  // after the click
};

TEST_F(Clicks, DrawnButtonsShowThePressWhileThePointerIsInside) {
    const int32_t autoh = spotflagautohilite;
    const Drawn rows[] = {
        {"push button, out and back in",
         spotrectbutton,
         autoh,
         0,
         {kOff, kOnPToo},
         kOnPToo,
         "mouseDown:true,mouseStillDown:false,mouseStillDown:true,mouseUp:false,",
         false},
        {"push button released outside",
         spotrectbutton,
         autoh,
         0,
         {kOff},
         kOff,
         "mouseDown:true,mouseStillDown:false,mouseRelease:false,",
         false},
        // Released outside before any pass: the clean-up takes the press hilite away.
        {"push button released outside at once",
         spotrectbutton,
         autoh,
         0,
         {},
         kOff,
         "mouseDown:true,mouseRelease:true,",
         false},
        {"without autoHilite",
         spotrectbutton,
         0,
         autoh,
         {kOff, kOnPToo},
         kOnPToo,
         "mouseDown:false,mouseStillDown:false,mouseStillDown:false,mouseUp:false,",
         false},
        {"roundRect", spotroundrectbutton, autoh, 0, {}, kOnP, "mouseDown:true,mouseUp:false,", false},
        {"check box, out and back in",
         buttoncheckbox,
         autoh,
         0,
         {kOff, kOnPToo},
         kOnPToo,
         "mouseDown:true,mouseStillDown:false,mouseStillDown:true,mouseUp:true,",
         true},
        {"check box released outside",
         buttoncheckbox,
         autoh,
         0,
         {kOff},
         kOff,
         "mouseDown:true,mouseStillDown:false,mouseRelease:false,",
         false},
        {"radio button", buttonradio, autoh, 0, {}, kOnP, "mouseDown:true,mouseUp:true,", true},
        {"disabled button", spotrectbutton, autoh | spotflagdisabled, 0, {}, kOnP, "", false},
    };
    for (const Drawn& r : rows) {
        SCOPED_TRACE(r.what);
        restyle(w.cardspots, 0, r.style, r.set, r.clear | spotflaghilite | spotflagversion4);
        clearlog();
        press(kOnP, r.moves, r.up);
        EXPECT_EQ(log(), r.log);
        const int32_t flags = flagsof(w.cardspots, 0);
        EXPECT_EQ((flags & spotflaghilite) != 0, r.hilite);
        EXPECT_EQ(flags & spotflagpressed, 0);
        restyle(w.cardspots, 0, r.style, 0, spotflagdisabled);
    }
}

// A "mouseUp" handler that hilites the clicked button keeps that hilite: the press ended with the
// release, and the clean-up takes away only a press hilite still shown.
TEST_F(Clicks, AHiliteTheMouseUpHandlerSetsStays) {
    typed("set the script of button \"P\" to \"on mouseUp\" & return & \"set the hilite of me to true\" & "
          "return & \"end mouseUp\"");
    restyle(w.cardspots, 0, spotrectbutton, spotflagautohilite, spotflaghilite | spotflagversion4);
    press(kOnP, {}, kOnP);
    EXPECT_EQ(flagsof(w.cardspots, 0) & (spotflaghilite | spotflagpressed), spotflaghilite);
}

// Radio families of the background: a radio button that shares its hilite (sharedHilite true) shows
// the hilite a click gave it on every card; one whose hilite is each card's own keeps it with the card
// it was clicked on while another card changes its own.
TEST_F(Clicks, ABackgroundRadioButtonSharesItsHiliteOrKeepsItPerCard) {
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        typed("go to card \"C\"");
        restyle(w.backspots, 0, buttonradio, spotflagautohilite | (shared ? 0 : spotflagpercardhilite),
                spotflaghilite | spotflagversion4 | (shared ? spotflagpercardhilite : 0));
        press(Point{235, 300}, {}, Point{235, 300});
        EXPECT_EQ(typed("put the hilite of bkgnd button \"BR\""), "true");
        typed("go next card");
        if (shared) {
            EXPECT_EQ(typed("put the hilite of bkgnd button \"BR\""), "true");
        }
        typed("set the hilite of bkgnd button \"BR\" to false");
        typed("go prev card");
        EXPECT_EQ(typed("put the hilite of bkgnd button \"BR\" & the short name of this card"),
                  shared ? "falseC" : "trueC");
    }
}

TEST_F(Clicks, AClassicPopUpTakesTheChosenItemAsItsName) {
    typed("define popupData of button 1");
    typed("set the name of button 1 to \"Two\"");
    struct Row {
        const char* what;
        const char* data;
        int16_t choice;
        const char* log;
        const char* name;
    } rows[] = {
        {"an item chosen", "One|Two|Three", 3, "mouseDown:false,mouseUp 3:false,", "Three"},
        {"the menu dismissed", "One|Two|Three", 0, "mouseDown:false,mouseRelease:false,", "Two"},
        {"no items: a plain button", "", 0, "mouseDown:false,mouseUp:false,", "Two"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        typed("set the name of button 1 to \"Two\"");
        typed("set the popupData of button 1 to \"" + std::string(r.data) + "\"");
        typed("set the popupData of button 1 to replace(the popupData of button 1, \"|\", return)");
        restyle(w.cardspots, 0, spotrectbutton, spotflagpoparrow | spotflagshowname,
                spotflagautohilite | spotflagversion4);
        const std::string before = typed("put the width of button 1");
        clearlog();
        SetPopUpChoice(r.choice);
        press(kOnP, {}, kOnP);
        SetPopUpChoice(0);
        EXPECT_EQ(log(), r.log);
        EXPECT_EQ(typed("put the short name of button 1"), r.name);
        // The button grows by the width the longer name takes.
        if (r.choice) {
            EXPECT_GT(std::stoi(typed("put the width of button 1")), std::stoi(before));
        }
    }
    // A scripted click without a choice never ends in "mouseRelease": "mouseUp" with item 0.
    typed("set the popupData of button 1 to \"One\" & return & \"Two\"");
    clearlog();
    EXPECT_EQ(simulateclick(kCardP, kCardP, 1, 0), 0);
    EXPECT_EQ(log(), "mouseDown:false,mouseUp 0:false,");
}

TEST_F(Clicks, ScriptedClicksAndDragsPlayThePressBack) {
    restyle(w.cardspots, 0, spotrectbutton, spotflagautohilite, spotflaghilite | spotflagversion4);
    struct Row {
        const char* what;
        Point from, to;
        int16_t sender, speed;
        const char* log;
    } rows[] = {
        {"a click on the button", kCardP, kCardP, 1, 0, "mouseDown:true,mouseUp:false,"},
        // dragSpeed 0: the first read is the start, the second the end, which lets the button go.
        {"a drag on the button", kCardP, Point{40, 80}, 2, 0,
         "mouseDown:true,mouseStillDown:true,mouseStillDown:true,mouseUp:false,"},
        // A scripted drag that ends outside the button still ends in "mouseUp".
        {"a drag off the button", kCardP, kCardOff, 2, 0,
         "mouseDown:true,mouseStillDown:true,mouseStillDown:false,mouseUp:false,"},
        {"a click on the card", kCardOff, kCardOff, 1, 0, "mouseDown,mouseUp,"},
        // 23 pixels at 5 a read: the start, then 5, 10, 15, 20 and 23 pixels along.
        {"a drag over the card at speed 5", kCardOff, Point{100, 73}, 2, 5,
         "mouseDown,mouseStillDown,mouseStillDown,mouseStillDown,mouseStillDown,mouseStillDown,"
         "mouseStillDown,mouseUp,"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        mainglobals.appshell.dragSpeed = r.speed;
        clearlog();
        EXPECT_EQ(simulateclick(r.from, r.to, r.sender, 0), 0);
        EXPECT_EQ(log(), r.log);
        EXPECT_EQ(mousetoolsown().scriptclick, 0);
        EXPECT_EQ(flagsof(w.cardspots, 0) & (spotflaghilite | spotflagpressed), 0);
    }
    mainglobals.appshell.dragSpeed = 0;
}

TEST_F(Clicks, LiveControlsTrackThePressAndReadTheirValueBack) {
    const int32_t live = spotflagversion4 | spotflagautohilite;
    struct Row {
        const char* what;
        int16_t style;
        int32_t set, clear;
        int16_t value, low, high;
        Point down;
        std::vector<Point> moves;
        Point up;
        const char* log;
        bool hilite;
        int16_t after;  // the value afterwards
    } rows[] = {
        {"push button",
         spotroundrectbutton,
         live,
         0,
         0,
         0,
         0,
         kOnP,
         {kOnPToo},
         kOnPToo,
         "mouseDown:false,mouseStillDown in:false,mouseUp:false,",
         false,
         0},
        {"push button released outside",
         spotroundrectbutton,
         live,
         0,
         0,
         0,
         0,
         kOnP,
         {kOff},
         kOff,
         "mouseDown:false,mouseStillDown in:false,mouseStillDown out:false,mouseRelease:false,",
         false,
         0},
        {"check box",
         buttoncheckbox,
         live,
         0,
         0,
         0,
         1,
         kOnP,
         {},
         kOnP,
         "mouseDown:false,mouseStillDown in:false,mouseUp:true,",
         true,
         1},
        {"little arrows, the upper one",
         217,
         live,
         0,
         5,
         0,
         10,
         Point{125, 170},
         {},
         Point{125, 170},
         "mouseDown up:false,mouseStillDown 6:false,mouseUp:false,",
         false,
         6},
        {"little arrows, the lower one",
         217,
         live,
         0,
         5,
         0,
         10,
         Point{145, 170},
         {},
         Point{145, 170},
         "mouseDown down:false,mouseStillDown 4:false,mouseUp:false,",
         false,
         4},
        // An image well the theme draws white inside is not tracked by its control.
        {"image well",
         211,
         live,
         0,
         0,
         0,
         0,
         kOnP,
         {kOnPToo},
         kOnPToo,
         "mouseDown:false,mouseStillDown:false,mouseUp:false,",
         false,
         0},
        // Without autoHilite the click runs its own still-down loop.
        {"untracked push button",
         spotroundrectbutton,
         spotflagversion4,
         spotflagautohilite,
         0,
         0,
         0,
         kOnP,
         {kOnPToo},
         kOnPToo,
         "mouseDown:false,mouseStillDown:false,mouseUp:false,",
         false,
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        restyle(w.cardspots, 0, r.style, r.set, r.clear | spotflaghilite);
        SpotRecord s;
        getspotat(w.cardspots, 0, &s);
        poke16(&s, spotcontrolvalueoff, r.value);
        poke16(&s, spotcontrolminoff, r.low);
        poke16(&s, spotcontrolmaxoff, r.high);
        putspotat(w.cardspots, 0, &s);
        clearlog();
        press(r.down, r.moves, r.up);
        EXPECT_EQ(log(), r.log);
        getspotat(w.cardspots, 0, &s);
        EXPECT_EQ(spothasflag(&s, spotflaghilite), r.hilite);
        EXPECT_EQ(peek16(&s, spotcontrolvalueoff), r.after);
        // The live control is taken down again: the program draws the button.
        const ControlRef control = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
        if (control) {
            EXPECT_FALSE(IsControlVisible(control));
        }
        restyle(w.cardspots, 0, r.style, 0, r.set);
    }
}

// A group box whose title is a check box toggles its value on a press of the title; one whose title
// is a pop-up takes the item chosen there as its value and its name. A press elsewhere in the box
// changes neither; every press inside ends in "mouseUp" (the box's body and its check box hear
// "mouseStillDown" while held, the pop-up shows its menu instead).
TEST_F(Clicks, GroupBoxTitlesToggleOrChooseAndTheValueIsReadBack) {
    const int32_t live = spotflagversion4 | spotflagautohilite;
    // P's title band is its top 18 (check box) or 20 (pop-up) rows, from 8 pixels in.
    constexpr Point kOnTitle{129, 133}, kOnBody{145, 170};
    typed("define checkbox of button 1");
    restyle(w.cardspots, 0, buttonprimarygroup, live | spotflagshowname, spotflaghilite);
    struct Row {
        const char* what;
        Point at;
        int16_t after;
    } checks[] = {{"the title's check box", kOnTitle, 1},
                  {"the box's body", kOnBody, 1},
                  {"the check box again", kOnTitle, 0}};
    for (const Row& r : checks) {
        SCOPED_TRACE(r.what);
        clearlog();
        press(r.at, {}, r.at);
        EXPECT_EQ(log(), "mouseDown:false,mouseStillDown:false,mouseUp:false,");
        SpotRecord s;
        getspotat(w.cardspots, 0, &s);
        EXPECT_EQ(peek16(&s, spotcontrolvalueoff), r.after);
        EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 3);
    }
    typed("undefine checkbox of button 1");
    typed("define popupData of button 1 as \"One\" & return & \"Two\" & return & \"Three\"");
    typed("set the name of button 1 to \"Two\"");
    restyle(w.cardspots, 0, buttonsecondarygroup, live | spotflagshowname, spotflaghilite);
    SetPopUpChoice(3);
    clearlog();
    press(kOnBody, {}, kOnBody);
    EXPECT_EQ(log(), "mouseDown:false,mouseStillDown:false,mouseUp:false,");
    EXPECT_EQ(typed("put the short name of button 1 & the currentValue of button 1"), "Two2")
        << "no menu on the box's body";
    clearlog();
    press(kOnTitle, {}, kOnTitle);
    SetPopUpChoice(0);
    EXPECT_EQ(log(), "mouseDown:false,mouseUp:false,");
    EXPECT_EQ(typed("put the short name of button 1 & the currentValue of button 1"), "Three3");
}

// A search field keeps the keyboard focus after its click, with its control up for typing and no
// "mouseUp"; a click elsewhere takes the focus away and the control down.
TEST_F(Clicks, ASearchFieldKeepsTheFocusUntilAClickElsewhere) {
    restyle(w.cardspots, 0, buttonsearchfield, spotflagversion4 | spotflagautohilite, spotflaghilite);
    clearlog();
    press(kOnP, {}, kOnP);
    EXPECT_EQ(log(), "mouseDown:false,");
    ControlRef focused = 0;
    GetKeyboardFocus(w.window, &focused);
    SpotRecord s;
    getspotat(w.cardspots, 0, &s);
    ASSERT_NE(focused, 0u);
    EXPECT_EQ(focused, ControlRef(uint32_t(peek32(&s, spotcontroloff))));
    EXPECT_TRUE(IsControlVisible(focused));
    press(kOff, {}, kOff);
    GetKeyboardFocus(w.window, &focused);
    EXPECT_EQ(focused, 0u);
    EXPECT_FALSE(IsControlVisible(ControlRef(uint32_t(peek32(&s, spotcontroloff)))));
}

TEST_F(Clicks, ADoubleClickSendsOnlyItsOwnMessage) {
    restyle(w.cardspots, 0, spotrectbutton, 0, spotflagautohilite | spotflagversion4);
    for (int16_t allow : {1, 0}) {
        SCOPED_TRACE(allow);
        mainglobals.appshell.allowDoubleClick = allow;
        press(kOnP, {}, kOnP);
        clearlog();
        press(kOnP, {}, kOnP);
        EXPECT_EQ(log(), allow ? "mouseDoubleClick:false," : "mouseDown:false,mouseUp:false,");
        mainglobals.appshell.lastclicktime -= 1000;  // the next pair starts afresh
    }
    mainglobals.appshell.allowDoubleClick = 0;
}

TEST_F(Clicks, AContextClickIsOfferedFirst) {
    restyle(w.cardspots, 0, spotrectbutton, 0, spotflagautohilite | spotflagversion4);
    restyle(w.cardspots, 1, spotrectbutton, 0, spotflagautohilite | spotflagversion4);
    struct Row {
        const char* what;
        Point where;
        const char* log;
    } rows[] = {
        // P's handler takes the message: nothing else is sent.
        {"taken by the button", kCardP, "contextClick:false,"},
        // Q's handler passes it, on to the card's, which passes it too: the built-in ends the context
        // click and the browse click runs.
        {"passed by the button", Point{75, 70}, "contextClick,contextClick,mouseDown:false,mouseUp:false,"},
        {"on the card", kCardOff, "contextClick,mouseDown,mouseUp,"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        clearlog();
        mainglobals.appshell.contextclick = 1;
        EXPECT_EQ(simulateclick(r.where, r.where, 1, 0), 0);
        EXPECT_EQ(log(), r.log);
    }
    mainglobals.appshell.contextclick = 0;
}

}  // namespace
