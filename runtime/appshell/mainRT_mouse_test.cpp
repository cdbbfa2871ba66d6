// The mouse over card windows through the player: the enter, within and leave messages of the cursor
// step, the cursor shapes by tool and spot, a spot's tooltip, and the wheel scrolling a field's text
// and the card.
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/appshell/appshellown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/setters/setresRT.h"
#include "runtime/types/atomids.h"

#include <cstring>

#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;

// The scroll of the field that is the first spot of the list.
int firstfieldscroll(Handle spots) {
    SpotRecord s;
    getspotat(spots, 0, &s);
    return int(getfieldscroll(spotbytes(&s)));
}

// A script whose handlers add "WHO:message," to the global log for each named message.
std::string recorder(const std::string& who, std::initializer_list<const char*> messages) {
    std::string s;
    for (const char* m : messages)
        s += std::string("on ") + m + "\n  global log\n  put \"" + who + ":" + m + ",\" after log\nend " + m +
             "\n";
    return s;
}

// The started project's card window, with mouse messages allowed.
WindowRef mousewindow() {
    mainglobals.appshell.allowMouseMessages = 1;
    return mainglobals.appshell.currwind.window;
}

int32_t packed(Point local) {
    return int32_t(uint32_t(uint16_t(local.v)) << 16 | uint16_t(local.h));
}

// Two buttons side by side, a text field, a locked one and a text graphic; the window at 100,100.
const char kManifest[] = "project\n"
                         "window \"Mouse\" rect 100,100,300,400\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "button \"A\" rect 20,20,50,120 script a.script\n"
                         "button \"Bee\" rect 20,120,50,220 script b.script\n"
                         "field \"Text\" rect 60,20,100,200 text \"words\"\n"
                         "field \"Locked\" rect 110,20,140,200 text \"words\"\n"
                         "graphic text Label rect 150,20,170,120 text \"label\"\n";

std::vector<std::pair<std::string, std::string>> scripts() {
    return {{"a.script", recorder("A", {"mouseEnter", "mouseWithin", "mouseLeave"})},
            {"b.script", recorder("B", {"mouseEnter", "mouseWithin", "mouseLeave"})}};
}

TEST(MouseTracking, EnterWithinAndLeaveFollowTheSpotUnderTheMouse) {
    const ProjectPlayer run("mousetracking", kManifest, scripts());
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mousewindow();
    mainglobals.appshell.allowMouseWithin = 1;
    struct Step {
        const char* what;
        Point local;
        const char* log;
    };
    const Step steps[] = {
        {"onto A", {30, 50}, "A:mouseEnter,"},
        {"resting on A", {31, 51}, "A:mouseWithin,"},
        {"resting again at once", {32, 52}, ""},
        {"straight onto B", {30, 150}, "A:mouseLeave,B:mouseEnter,"},
        {"off every spot", {180, 250}, "B:mouseLeave,"},
        {"still off", {181, 251}, ""},
        {"out of the interior", {30, 350}, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        typed("put empty into log");
        runedit(kStepCursor, packed(s.local), w);
        EXPECT_EQ(typed("put log"), s.log);
    }
    // Without mouse messages nothing is tracked; with the pointer tool the spot is forgotten.
    typed("put empty into log");
    mainglobals.appshell.allowMouseMessages = 0;
    runedit(kStepCursor, packed(Point{30, 50}), w);
    EXPECT_EQ(typed("put log"), "");
    mainglobals.appshell.allowMouseMessages = 1;
    runedit(kStepCursor, packed(Point{30, 50}), w);
    mainglobals.appshell.currwind.thetool = kToolPointer;
    EXPECT_EQ(sendmous(atom_mouseleave), 0);
    EXPECT_EQ(mainglobals.appshell.mousespot, -1);
    EXPECT_EQ(typed("put log"), "A:mouseEnter,");
}

TEST(MouseCursors, TheShapeFollowsTheToolAndTheSpot) {
    const ProjectPlayer run("mousecursors", kManifest, scripts());
    ASSERT_TRUE(run.started) << run.project.error;
    WindRecord& c = mainglobals.appshell.currwind;
    SpotRecord spot;
    ASSERT_TRUE(getspotat(c.cardspots, 3, &spot));
    setspotflags(&spot, spotflags(&spot) | spotflaglocktext);
    putspotat(c.cardspots, 3, &spot);
    struct Case {
        int16_t tool;
        Point local;
        int32_t cursor;
    };
    const Case cases[] = {
        {kToolBrowse, {180, 250}, kThemePointingHandCursor},  // empty card space
        {kToolBrowse, {30, 50}, kThemePointingHandCursor},    // a button
        {kToolBrowse, {70, 50}, kThemeIBeamCursor},           // an editable field
        {kToolBrowse, {95, 190}, kThemeIBeamCursor},          // its corner: it has no scroll bars
        {kToolBrowse, {120, 50}, kThemePointingHandCursor},   // a locked field
        {kToolText, {120, 50}, kThemeIBeamCursor},            // the text tool edits it
        {kToolText, {180, 250}, kThemeArrowCursor},
        {kToolDrawText, {160, 50}, kThemeIBeamCursor},  // a text graphic
        {kToolDrawText, {30, 50}, kThemeCrossCursor},
        {kToolUniversal, {30, 50}, kOwnCursorBase + 1504},
        {kToolPointer, {30, 50}, kThemeArrowCursor},
        {kToolBrowse, {30, 350}, kThemeArrowCursor},  // outside the interior
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << k.tool << " at " << k.local.v << "," << k.local.h);
        c.thetool = k.tool;
        SetThemeCursor(kThemeWatchCursor);
        curscase(k.local);
        EXPECT_EQ(CurrentCursor(), k.cursor);
    }
    c.thetool = kToolBrowse;
    // A cursor the scripts set for card windows shows over plain spots and card space.
    typed("set the defaultCursor to arrow");
    curscase(Point{180, 250});
    EXPECT_EQ(CurrentCursor(), kThemeArrowCursor);
    typed("set the defaultCursor to none");
}

// Over the selected text of the open field the arrow shows when the selection can be dragged (drag and
// drop allowed and the field's allowDrag set), the I-beam elsewhere in it and whenever it cannot.
TEST(MouseCursors, TheOpenFieldsSelectionShowsTheArrowWhenItCanBeDragged) {
    const ProjectPlayer run("dragcursor", kManifest, scripts());
    ASSERT_TRUE(run.started) << run.project.error;
    WindRecord& c = mainglobals.appshell.currwind;
    KeepState keep(mainglobals.appshell.allowDragAndDrop);
    SpotRecord spot;
    ASSERT_TRUE(getspotat(c.cardspots, 2, &spot));
    setspotflags(&spot, spotflags(&spot) | spotflagallowdrag);
    putspotat(c.cardspots, 2, &spot);
    typed("select char 1 to 3 of card field 1");
    ASSERT_GE(mainglobals.appshell.openfield, 0);
    const Point onselection{70, 28}, pastit{90, 150};
    struct Case {
        int16_t dragging;
        Point local;
        int32_t cursor;
    };
    const Case cases[] = {
        {1, onselection, kThemeArrowCursor},
        {1, pastit, kThemeIBeamCursor},
        {0, onselection, kThemeIBeamCursor},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << k.dragging << " at " << k.local.v << "," << k.local.h);
        mainglobals.appshell.allowDragAndDrop = k.dragging;
        SetThemeCursor(kThemeWatchCursor);
        curscase(k.local);
        EXPECT_EQ(CurrentCursor(), k.cursor);
    }
}

// The card's object cursor shows over its spots once the mouse entered one, and goes when the mouse
// leaves the spot for empty card space.
TEST(MouseCursors, AnObjectCursorOfTheCardShowsOverItsSpotsUntilTheMouseLeaves) {
    const ProjectPlayer run("objectcursors", kManifest, scripts());
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mousewindow();
    typed("set the allowObjectCursors to true");
    typed("define objectcursor of this card as \"arrow\"");
    std::string seen;
    for (Point p : {Point{30, 50}, Point{31, 51}, Point{180, 250}, Point{181, 251}}) {
        runedit(kStepCursor, packed(p), w);
        seen += std::string(CurrentCursor() == kThemeArrowCursor ? "arrow" : "hand") + " ";
    }
    // Entering A finds the card's cursor after this turn's shape; leaving A releases it the same way.
    EXPECT_EQ(seen, "hand arrow arrow hand ");
    // Without object cursors the card's is not looked up.
    typed("set the allowObjectCursors to false");
    runedit(kStepCursor, packed(Point{30, 50}), w);
    runedit(kStepCursor, packed(Point{31, 51}), w);
    EXPECT_EQ(CurrentCursor(), kThemePointingHandCursor);
}

TEST(MouseToolTips, ASpotsToolTipShowsHalfASecondAfterEnteringAndGoesSevenSecondsLater) {
    const ProjectPlayer run("mousetooltips", kManifest, scripts());
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mousewindow();
    mainglobals.appshell.allowToolTips = 1;
    typed("define ToolTip of button \"A\" as \"A rather long tooltip text for its button\"");
    // The mouse rests on A, at global 130,150.
    NoteMousePosition(Point{130, 150});
    runedit(kStepCursor, packed(Point{30, 50}), w);
    const uint32_t due = appshellown().tooltick;
    checktooltip(due - 1);
    EXPECT_FALSE(ToolTipShown());
    checktooltip(due);
    ASSERT_TRUE(ToolTipShown());
    const Rect b = ToolTipBounds();
    EXPECT_EQ(printed("%s %d,%d %d", ToolTipText().c_str(), b.top, b.left, b.bottom - b.top),
              "A rather long tooltip text for its button 146,160 18");
    checktooltip(due + 420);
    EXPECT_TRUE(ToolTipShown());
    checktooltip(due + 421);
    EXPECT_FALSE(ToolTipShown());
    // Leaving the spot before it shows: nothing shows.
    runedit(kStepCursor, packed(Point{180, 250}), w);
    runedit(kStepCursor, packed(Point{30, 50}), w);
    runedit(kStepCursor, packed(Point{180, 250}), w);
    checktooltip(appshellown().tooltick);
    EXPECT_FALSE(ToolTipShown());
    // Near the screen's bottom right the box moves up and left to stay on it.
    const Rect small{0, 0, 160, 250};
    QDConfigureScreens(&small, 1, 32);
    runedit(kStepCursor, packed(Point{30, 50}), w);
    checktooltip(appshellown().tooltick);
    const Rect moved = ToolTipBounds();
    EXPECT_EQ(printed("%d %d", moved.bottom, moved.right), "136 246");
    const Rect screen{0, 0, 768, 1024};
    QDConfigureScreens(&screen, 1, 32);
    // Setting allowToolTips removes it, as a click does.
    typed("set the allowToolTips to true");
    EXPECT_FALSE(ToolTipShown());
    runedit(kStepCursor, packed(Point{180, 250}), w);
    runedit(kStepCursor, packed(Point{30, 50}), w);
    checktooltip(appshellown().tooltick);
    ASSERT_TRUE(ToolTipShown());
    runedit(kStepClick, packed(Point{180, 250}), w);
    EXPECT_FALSE(ToolTipShown());
    // So does any press of the mouse, on the desk too.
    runedit(kStepCursor, packed(Point{180, 250}), w);
    runedit(kStepCursor, packed(Point{30, 50}), w);
    checktooltip(appshellown().tooltick);
    ASSERT_TRUE(ToolTipShown());
    KeepState keepevent(mainglobals.appshell.theevent);
    mainglobals.appshell.theevent.what = mouseDown;
    mainglobals.appshell.theevent.where = Point{700, 1000};
    HandleEvent(1, 0);
    EXPECT_FALSE(ToolTipShown());
    // And a go, to this very card too.
    runedit(kStepCursor, packed(Point{180, 250}), w);
    runedit(kStepCursor, packed(Point{30, 50}), w);
    checktooltip(appshellown().tooltick);
    ASSERT_TRUE(ToolTipShown());
    typed("go to this card");
    EXPECT_FALSE(ToolTipShown());
}

// A wheel record as the desktop's scroll events post it: the axis, the delta, the window and the
// global point.
EventRecord wheel(WindowRef w, int16_t axis, int16_t delta, Point global, uint16_t modifiers = 0) {
    return EventRecord{kMouseWheelEvent, uint32_t(axis) << 16 | uint16_t(delta), uint32_t(w), global,
                       modifiers};
}

TEST(MouseWheel, TheWheelScrollsAFieldsTextThenTheCard) {
    std::string lines;
    for (int i = 1; i <= 40; i++) lines += (i > 1 ? "|" : "") + std::string("line ") + std::to_string(i);
    const ProjectPlayer run(
        "mousewheel",
        "project\nwindow \"Wheel\" rect 100,100,300,400\n"
        "background \"B\" cardsize 300,400\ncard \"C\" background \"B\" script card.script\n"
        "field \"Long\" rect 20,20,120,200 text \"" +
            lines + "\" script long.script\n",
        {{"card.script", "on mouseWheel axis, delta\n  global log, block\n"
                         "  put \"wheel \" & axis & \" \" & delta & \",\" after log\n"
                         "  if block is true then exit mouseWheel\n  pass mouseWheel\n"
                         "end mouseWheel\n" +
                             recorder("card", {"scrollWindow"})},
         {"long.script", recorder("field", {"scrollField"})}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindRecord w = mainglobals.appshell.currwind;
    makescrolling(w);
    runedit(kStepResize, 0, w.window);
    SpotRecord spot;
    ASSERT_TRUE(getspotat(w.cardspots, 0, &spot));
    setspottype(&spot, spotscrollingfield);
    putspotat(w.cardspots, 0, &spot);
    auto scroll = [&] { return firstfieldscroll(w.cardspots); };
    struct Turn {
        const char* what;
        EventRecord event;
        const char* log;
        int fieldscroll, cardscroll;
    };
    const Turn turns[] = {
        {"down over the field", wheel(w.window, 1, -3, Point{150, 150}),
         "wheel vertical -3,field:scrollField,", 12, 0},
        {"down with command", wheel(w.window, 1, -1, Point{150, 150}, cmdKey),
         "wheel vertical -1,field:scrollField,", 32, 0},
        {"up to the top", wheel(w.window, 1, 20, Point{150, 150}), "wheel vertical 20,field:scrollField,", 0,
         0},
        // At the top the field cannot move: the card scrolls instead, one step whatever the delta.
        {"down over the card", wheel(w.window, 1, -3, Point{250, 350}),
         "wheel vertical -3,card:scrollWindow,", 0, 20},
        {"up at the field's top", wheel(w.window, 1, 1, Point{150, 150}),
         "wheel vertical 1,card:scrollWindow,", 0, 0},
        {"up at the card's top", wheel(w.window, 1, 1, Point{250, 350}), "wheel vertical 1,", 0, 0},
        {"a zero delta", wheel(w.window, 1, 0, Point{250, 350}), "", 0, 0},
        {"over the title bar", wheel(w.window, 1, -1, Point{90, 150}), "", 0, 0},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        typed("put empty into log");
        EXPECT_EQ(HandleFakeMouseWheelEvent(&t.event), 0);
        EXPECT_EQ(
            printed("%s %d %d", typed("put log").c_str(), scroll(), int(GetControl32BitValue(w.vercontrol))),
            printed("%s %d %d", t.log, t.fieldscroll, t.cardscroll));
    }
    // A handler that does not pass the message keeps everything where it is.
    typed("put true into block");
    typed("put empty into log");
    const EventRecord down = wheel(w.window, 1, -3, Point{150, 150});
    HandleFakeMouseWheelEvent(&down);
    EXPECT_EQ(printed("%s %d", typed("put log").c_str(), scroll()), "wheel vertical -3, 0");
}

// The card scrolled by the wheel moves what the find frame was round: the frame goes.
TEST(MouseWheel, ScrollingTheCardEndsTheFindFrame) {
    const ProjectPlayer run("wheelfind",
                            "project\nwindow \"Wheel\" rect 100,100,300,400\n"
                            "background \"B\" cardsize 300,400\ncard \"C\" background \"B\"\n"
                            "field \"Short\" rect 20,20,60,200 text \"one zebra\"\n",
                            {});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindRecord w = mainglobals.appshell.currwind;
    makescrolling(w);
    runedit(kStepResize, 0, w.window);
    EXPECT_EQ(typed("find \"zebra\""), "");
    ASSERT_EQ(mainglobals.appshell.findwindow, w.window);
    const EventRecord down = wheel(w.window, 1, -3, Point{250, 350});
    EXPECT_EQ(HandleFakeMouseWheelEvent(&down), 0);
    ASSERT_EQ(GetControl32BitValue(w.vercontrol), 20);
    EXPECT_EQ(mainglobals.appshell.findwindow, WindowRef(0));
}

// Over a scrolling list the wheel moves the rows: one a wheel event, ten with command, and no further
// than the last row; at the top the card's turn comes (a window that does not scroll: nothing).
TEST(MouseWheel, TheWheelScrollsAListByRows) {
    std::string lines;
    for (int i = 1; i <= 40; i++) lines += (i > 1 ? "|" : "") + std::string("row ") + std::to_string(i);
    const ProjectPlayer run("wheellist",
                            "project\nwindow \"Wheel\" rect 100,100,300,400\n"
                            "background \"B\"\ncard \"C\" background \"B\" script card.script\n"
                            "field \"Rows\" rect 20,20,120,200 style 303 text \"" +
                                lines + "\" script rows.script\n",
                            {{"card.script", ""}, {"rows.script", recorder("field", {"scrollField"})}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindRecord w = mainglobals.appshell.currwind;
    drawedit(&w, nullptr);  // the list is made as the card is drawn
    auto first = [&] { return firstfieldscroll(w.cardspots); };
    struct Turn {
        const char* what;
        EventRecord event;
        const char* log;
        int row;
    };
    const Turn turns[] = {
        {"down", wheel(w.window, 1, -3, Point{150, 150}), "field:scrollField,", 1},
        {"down with command", wheel(w.window, 1, -1, Point{150, 150}, cmdKey), "field:scrollField,", 11},
        {"up with option", wheel(w.window, 1, 1, Point{150, 150}, optionKey), "field:scrollField,", 6},
        {"up to the top", wheel(w.window, 1, 1, Point{150, 150}, uint16_t(cmdKey | optionKey)),
         "field:scrollField,", 0},
        {"up at the top", wheel(w.window, 1, 1, Point{150, 150}), "", 0},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        typed("put empty into log");
        HandleFakeMouseWheelEvent(&t.event);
        EXPECT_EQ(printed("%s %d", typed("put log").c_str(), first()), printed("%s %d", t.log, t.row));
    }
    SpotRecord rows;
    ASSERT_TRUE(getspotat(w.cardspots, 0, &rows));
    EXPECT_EQ(wheelist(-5, spotlist(spotbytes(&rows))), 0);   // already at the top
    EXPECT_EQ(wheelist(500, spotlist(spotbytes(&rows))), 1);  // as far as the last rows
    EXPECT_EQ(wheelist(1, spotlist(spotbytes(&rows))), 0);
}

TEST(MouseGestures, GesturesSendTheirMessagesToTheSpotOrTheCard) {
    const ProjectPlayer run(
        "mousegestures", onecardmanifest("Gestures"),
        {{"card.script", "on mouseGesture what, amount\n  global log\n"
                         "  put what & \" \" & amount & \",\" after log\nend mouseGesture\n"}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    auto gesture = [&](uint16_t what, uint32_t message) {
        const EventRecord e{what, message, uint32_t(w), Point{50, 50}, 0};
        HandleFakeMouseGestureEvent(&e);
    };
    const float magnify = -0.25f, rotate = 1.5f;
    uint32_t m, r;
    std::memcpy(&m, &magnify, 4);
    std::memcpy(&r, &rotate, 4);
    typed("put empty into log");
    gesture(kGestureFirstEvent, m);
    gesture(kGestureFirstEvent + 1, r);
    for (uint32_t code : {28u, 29u, 30u, 31u, 32u}) gesture(kGestureLastEvent, code);
    EXPECT_EQ(typed("put log"), "magnify -0.25,rotate 1.5,swipe left,swipe right,swipe up,swipe down,");
    // A dialog in front of the window: its gestures send nothing.
    KeepState<int16_t> keepmodal{mainglobals.appshell.allowModal};
    mainglobals.appshell.allowModal = 1;
    const Rect bounds{100, 100, 200, 300};
    const WindowRef dialog = CreateNewWindow(kModalWindowClass, 0, 1042, &bounds);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog);
    BringToFront(dialog);
    typed("put empty into log");
    gesture(kGestureLastEvent, 28u);
    EXPECT_EQ(typed("put log"), "");
    DisposeWindow(dialog);
    gesture(kGestureLastEvent, 28u);
    EXPECT_EQ(typed("put log"), "swipe left,");
}

// An error in a handler of the wheel is reported once, and ends the wheel's work.
TEST(MouseWheel, AnErrorInTheHandlerIsReportedOnce) {
    const ProjectPlayer run(
        "wheelerror", onecardmanifest("Wheel"),
        {{"card.script", "on mouseWheel\n  put nosuchfunction(1) into x\nend mouseWheel\n"}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    const EventRecord e = wheel(w, 1, -1, Point{150, 150});
    testing::internal::CaptureStderr();
    EXPECT_GT(HandleFakeMouseWheelEvent(&e), 0);
    const std::string reported = testing::internal::GetCapturedStderr();
    size_t reports = 0;
    for (size_t at = reported.find("Vedudaz Error"); at != std::string::npos;
         at = reported.find("Vedudaz Error", at + 1))
        reports++;
    EXPECT_EQ(reports, 1u) << reported;
}

}  // namespace
