// Browse clicks through the headless event queue: the player started on a small project whose spots
// and card note each message they get, the mouse pressed, moved and released by scripted events.
#include "runtime/mousetools/toolsRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_keys.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace playerkit;

// A script whose handlers add "WHO:message," to the global log for each click message.
std::string recorder(const std::string& who) {
    std::string s;
    for (const char* m : {"mouseDown", "mouseStillDown", "mouseUp", "mouseRelease"})
        s += std::string("on ") + m + "\n  global log\n  put \"" + who + ":" + m + ",\" after log\nend " + m +
             "\n";
    return s;
}

// The window is at 100,100 (global); the card's spots and a background button beside them.
const char kManifest[] = "project\n"
                         "window \"Clicks\" rect 100,100,300,400\n"
                         "background \"B\" script back.script\n"
                         "button \"Behind\" rect 20,250,50,350 script behind.script\n"
                         "card \"C\" background \"B\" script card.script\n"
                         "button \"Go\" rect 20,20,50,120 script go.script\n"
                         "field \"Locked\" rect 60,20,100,200 text \"words\" script locked.script\n"
                         "field \"Open\" rect 110,20,150,200 text \"words\" script open.script\n"
                         "button \"Over\" rect 60,150,90,240 script over.script\n";

struct Press {
    const char* what;
    Point down;                // global
    std::vector<Point> moves;  // global, while the button is held
    Point up;                  // global
    const char* log;
};

TEST(BrowseClicks, MessagesGoToTheSpotHitInTheirOrder) {
    const ProjectPlayer run("browseclicks", kManifest,
                            {{"back.script", recorder("back")},
                             {"behind.script", recorder("behind")},
                             {"card.script", recorder("card")},
                             {"go.script", recorder("go")},
                             {"locked.script", recorder("locked")},
                             {"open.script", recorder("open")},
                             {"over.script", recorder("over")}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindRecord w = mainglobals.appshell.currwind;
    // The first field's text is locked: a click sends it the messages instead of opening it.
    SpotRecord spot;
    ASSERT_TRUE(getspotat(w.cardspots, 1, &spot));
    setspotflags(&spot, spotflags(&spot) | spotflaglocktext);
    putspotat(w.cardspots, 1, &spot);
    const Press presses[] = {
        {"a click on a button", {130, 150}, {}, {130, 150}, "go:mouseDown,go:mouseUp,"},
        {"held over the button",
         {130, 150},
         {{131, 151}, {132, 152}},
         {132, 152},
         "go:mouseDown,go:mouseStillDown,go:mouseStillDown,go:mouseUp,"},
        {"released off the button",
         {130, 150},
         {{130, 260}},
         {130, 260},
         "go:mouseDown,go:mouseStillDown,go:mouseRelease,"},
        {"a locked field", {170, 130}, {}, {170, 130}, "locked:mouseDown,locked:mouseUp,"},
        // The button lies over the locked field and comes later in the list: it is in front.
        {"a button over a field", {170, 270}, {}, {170, 270}, "over:mouseDown,over:mouseUp,"},
        {"a background button", {130, 380}, {}, {130, 380}, "behind:mouseDown,behind:mouseUp,"},
        {"empty card space", {280, 380}, {}, {280, 380}, "card:mouseDown,card:mouseUp,"},
        {"the card, released outside the window",
         {280, 380},
         {{280, 420}},
         {280, 420},
         "card:mouseDown,card:mouseStillDown,card:mouseRelease,"},
        // An unlocked text field is opened for typing: no mouse message.
        {"an unlocked field", {220, 130}, {}, {220, 130}, ""},
    };
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        typed("put empty into log");
        const EventRecord down{mouseDown, 0, TickCount(), p.down, 0};
        PostHeadlessEvent(&down);
        for (Point m : p.moves) {
            const EventRecord move{osEvt, mouseMovedMessage, TickCount(), m, btnState};
            PostHeadlessEvent(&move);
        }
        const EventRecord up{mouseUp, 0, TickCount(), p.up, 0};
        PostHeadlessEvent(&up);
        looppass();
        while (HeadlessEventCount()) looppass();  // the field's own click leaves the release to the loop
        EXPECT_EQ(typed("put log"), p.log);
    }
}

// A mouseDown handler that goes to another card ends the click: no further message goes to the spot.
TEST(BrowseClicks, AHandlerThatLeavesTheCardEndsTheClick) {
    const std::string go =
        "on mouseDown\n  global log\n  put \"down,\" after log\n  go next card\nend mouseDown\n"
        "on mouseStillDown\n  global log\n  put \"still,\" after log\nend mouseStillDown\n"
        "on mouseUp\n  global log\n  put \"up,\" after log\nend mouseUp\n";
    const ProjectPlayer run("clickleaves",
                            "project\nwindow \"Leaves\" rect 100,100,300,400\nbackground \"B\"\n"
                            "card \"C\" background \"B\"\nbutton \"Go\" rect 20,20,50,120 script go.script\n"
                            "card \"D\" background \"B\"\n",
                            {{"go.script", go}});
    ASSERT_TRUE(run.started) << run.project.error;
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    const EventRecord down{mouseDown, 0, TickCount(), Point{130, 150}, 0};
    const EventRecord move{osEvt, mouseMovedMessage, TickCount(), Point{131, 150}, btnState};
    const EventRecord up{mouseUp, 0, TickCount(), Point{131, 150}, 0};
    for (const EventRecord* e : {&down, &move, &up}) PostHeadlessEvent(e);
    looppass();
    while (HeadlessEventCount()) looppass();  // what the click left goes to the card D shows
    EXPECT_EQ(typed("put log & the short name of this card"), "down,D");
}

// What the dispatcher answers: a handler that goes to another card or deletes the clicked spot ends the
// click quietly, with no "mouseUp" (-991 from a spot's click, 0 from the card's); a script error is
// answered; a tool without an action yet does nothing.
TEST(ToolDispatcher, AnswersTheResultThatEndedTheClick) {
    const std::string up = "on mouseUp\n  global log\n  put \"up,\" after log\nend mouseUp\n";
    const ProjectPlayer run(
        "dispatch",
        "project\nwindow \"Dispatch\" rect 100,100,300,400\nbackground \"B\"\n"
        "card \"C\" background \"B\" script card.script\n"
        "button \"Go\" rect 20,20,50,120 script go.script\n"
        "button \"Gone\" rect 60,20,90,120 script gone.script\n"
        "button \"Bad\" rect 100,20,130,120 script bad.script\n"
        "button \"Back\" rect 140,20,170,120 script back.script\n"
        "card \"D\" background \"B\"\n",
        {{"card.script", "on mouseDown\n  global leave\n  if leave then go next card\nend mouseDown\n"
                         "on contextClick\n  go next card\n  pass contextClick\nend contextClick\n" +
                             up},
         {"go.script", "on mouseDown\n  go next card\nend mouseDown\n" + up},
         {"gone.script", "on mouseDown\n  delete button \"Gone\"\nend mouseDown\n" + up},
         {"bad.script", "on mouseDown\n  xyzzy plugh\nend mouseDown\n" + up},
         {"back.script", "on mouseDown\n  go next card\n  go prev card\nend mouseDown\n" + up}});
    ASSERT_TRUE(run.started) << run.project.error;
    struct Row {
        const char* what;
        Point where;  // card coordinates
        int16_t tool;
        const char* before;  // a line typed first
        bool context;
        int16_t result;    // 1: any script error
        const char* card;  // the card afterwards
    } rows[] = {
        {"a button's mouseDown goes to another card", Point{30, 50}, kToolBrowse, "", false, -991, "D"},
        {"a button's mouseDown deletes it", Point{70, 50}, kToolBrowse, "", false, -991, "C"},
        {"a button's mouseDown fails", Point{110, 50}, kToolBrowse, "", false, 1, "C"},
        {"a button's mouseDown goes to another card and back", Point{150, 50}, kToolBrowse, "", false, -991,
         "C"},
        {"the card's mouseDown goes to another card", Point{150, 250}, kToolBrowse, "put true into leave",
         false, 0, "D"},
        {"a context click whose handler passes and leaves", Point{150, 250}, kToolBrowse,
         "put false into leave", true, -991, "D"},
        {"no action for tool 409", Point{30, 50}, 409, "", false, 0, "C"},
        {"no action for tool 700", Point{30, 50}, 700, "", false, 0, "C"},
        {"the paint tool name has no action", Point{30, 50}, kToolPaint, "", false, 0, "C"},
        {"a creation tool before its operation", Point{30, 50}, 203, "", false, 0, "C"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        typed("go to card \"C\"");
        typed("put empty into log");
        if (*r.before) typed(r.before);
        mainglobals.appshell.currwind.thetool = r.tool;
        mainglobals.appshell.contextclick = r.context ? 1 : 0;
        const int16_t result = simulateclick(r.where, r.where, 1, 0);
        mainglobals.appshell.currwind.thetool = kToolBrowse;
        mainglobals.appshell.contextclick = 0;
        if (r.result == 1) {
            EXPECT_GT(result, 0);
        } else {
            EXPECT_EQ(result, r.result);
        }
        EXPECT_EQ(typed("put log"), "");  // no click went on to its "mouseUp"
        EXPECT_EQ(typed("put the short name of this card"), r.card);
    }
    EXPECT_EQ(typed("put the number of card buttons of card \"C\""), "3");
    // The click record of a click already being tracked (this one nested in it) comes back whole.
    typed("go to card \"C\"");
    ObjectDescriptor outer{};
    outer.kind = kObjectSpot;
    outer.spotindex = 7;
    outer.spotowner = 1234;
    mainglobals.mousetools.trackread = outer;
    EXPECT_GT(simulateclick(Point{110, 50}, Point{110, 50}, 1, 0), 0);
    EXPECT_EQ(mainglobals.mousetools.trackread.spotindex, 7);
    EXPECT_EQ(mainglobals.mousetools.trackread.spotowner, 1234);
    mainglobals.mousetools.trackread = ObjectDescriptor{};
}

// A bitmap graphic without a script lets the click through to what lies behind it; with one it takes
// the click.
TEST(ToolDispatcher, ABitmapWithoutAScriptLetsTheClickThrough) {
    std::string pixels;
    for (int row = 0; row < 30; row++) pixels += std::string(25, 'F') + "\n";
    const ProjectPlayer run("bitmapthrough",
                            onecardmanifest("Through") +
                                "button \"Under\" rect 20,20,50,120\n"
                                "graphic bitmap \"Pic\" rect 20,20,50,120 pixels pic.txt\n",
                            {{"card.script", ""}, {"pic.txt", pixels}});
    ASSERT_TRUE(run.started) << run.project.error;
    const Handle spots = mainglobals.appshell.currwind.cardspots;
    EXPECT_EQ(hittool(spots, Point{30, 50}), 0);
    typed("set the script of graphic \"Pic\" to \"on mouseUp\" & return & \"end mouseUp\"");
    EXPECT_EQ(hittool(spots, Point{30, 50}), 1);
    typed("set the script of graphic \"Pic\" to empty");
    EXPECT_EQ(hittool(spots, Point{30, 50}), 0);
}

// An image graphic whose picture lets clicks through, in the transparent ink, is hit only where its
// picture is not the op colour: its clear left half (white over the card) lets the click through.
TEST(ToolDispatcher, AClickThroughPictureIsHitOnlyWhereItIsNotClear) {
    // An 8 by 4 PNG: its left half clear, its right half opaque blue.
    const char* script = "function pngdata\n"
                         "  put \"PNG\" into codes\n"
                         "  put \"\" into bytes\n"
                         "  repeat for each item c in codes\n"
                         "    put numToChar(c) after bytes\n"
                         "  end repeat\n"
                         "  return bytes\n"
                         "end pngdata\n";
    std::string text = script;
    text.replace(text.find("PNG"), 3,
                 "137,80,78,71,13,10,26,10,0,0,0,13,73,72,68,82,0,0,0,8,0,0,0,4,8,6,0,0,0,179,205,126,240,0,"
                 "0,0,21,73,68,65,84,120,156,99,248,207,192,192,128,140,129,228,127,20,76,123,5,0,205,81,47,"
                 "209,230,90,180,56,0,0,0,0,73,69,78,68,174,66,96,130");
    const ProjectPlayer run("clickthrough",
                            "project script project.vdz\nwindow W rect 40,40,240,340\nbackground B\n"
                            "card C background B\ngraphic rectangle Photo rect 20,20,60,100 pen off\n",
                            {{"project.vdz", text}});
    ASSERT_TRUE(run.started) << run.project.error;
    typed("set the pictureData of graphic \"Photo\" to display pngdata() as png");
    typed("set the rect of graphic \"Photo\" to 20,20,28,24");
    typed("set the ink of graphic \"Photo\" to transparent");
    const Handle spots = mainglobals.appshell.currwind.cardspots;
    auto hits = [&](Point p) {
        SpotRecord s;
        return getspotat(spots, 0, &s) ? lowinspot(&s, p) : int16_t(-1);
    };
    const Point clear{22, 21}, opaque{22, 26};
    EXPECT_EQ(hits(clear), 1);  // click-through is off
    typed("set the clickThrough of graphic \"Photo\" to true");
    EXPECT_EQ(hits(clear), 0);
    EXPECT_EQ(hits(opaque), 1);
    typed("choose pointer tool");  // only the browse tool looks at the picture
    EXPECT_EQ(hits(clear), 1);
    typed("choose browse tool");
}

// The paint tools are run by the dispatcher: a scripted drag with the pencil paints the bitmap under it
// and the card hears "cardPaint"; the paint text tool takes the card window's keys.
TEST(PaintToolClicks, TheDispatcherRunsThePaintTools) {
    std::string pixels;
    for (int y = 0; y < 40; y++) pixels += std::string(80 * 2, '0') + "\n";
    const ProjectPlayer run(
        "painttools",
        "project\nwindow \"Paint\" rect 100,100,300,400\nbackground \"B\"\n"
        "card \"C\" background \"B\" script card.script\n"
        "graphic bitmap white rect 20,20,60,100 pixels white.hex depth 8\n",
        {{"card.script", "on cardPaint\n  global log\n  put \"cardPaint,\" after log\nend cardPaint\n"},
         {"white.hex", pixels}});
    ASSERT_TRUE(run.started) << run.project.error;
    typed("put empty into log");
    typed("choose pencil tool");
    mainglobals.appshell.fillfore = 255;  // black
    ASSERT_EQ(simulateclick(Point{40, 30}, Point{40, 70}, 2, 0), 0);
    EXPECT_EQ(typed("put log"), "cardPaint,");
    const PaintState& s = mainglobals.rendering.paint;
    ASSERT_GE(s.paintspot, 0);
    const uint8_t* p = HandlePtr(s.sourcebits);
    int painted = 0;
    for (int32_t i = 0; i < s.sourcesize; i++) painted += p[i] != 0;
    EXPECT_GE(painted, 30);  // the stroke from 30 to 70 along row 40
    typed("choose paint text tool");
    ASSERT_EQ(simulateclick(Point{30, 30}, Point{30, 30}, 1, 0), 0);
    ASSERT_EQ(s.texting, 1);
    EXPECT_EQ(charcase(int16_t('A')), 0);
    EXPECT_EQ(GetHandleSize(s.textbits), 1);
    typed("choose browse tool");
    EXPECT_EQ(s.paintspot, -1);  // leaving the paint tools put the bitmap down
}

// A scripted drag with each drawing tool, chosen by name as a script chooses it, leaves its pixels in
// the open bitmap (the golden image, through the standard colour table), and the bitmap stays when the
// browse tool puts it down: the pencil, brush and spray ink in the fill colour, the line and the shapes'
// frames in the pen colour.
TEST(PaintToolClicks, EachToolsDragLeavesItsPixels) {
    const ProjectPlayer run = whitebitmapplayer("paintdrags", "100,100,300,480", Rect{10, 10, 110, 370});
    ASSERT_TRUE(run.started) << run.project.error;
    typed("set the fillFore to 256");
    typed("set the lineSize to 2");
    // The shapes fill white again (the start fill colour) inside their frames.
    const struct {
        const char* tool;
        Point from, to;
        const char* before;
    } drags[] = {
        {"pencil", {20, 20}, {100, 60}, ""},
        {"brush", {20, 70}, {90, 120}, ""},
        {"spray", {30, 130}, {80, 170}, ""},
        {"line", {20, 180}, {100, 230}, ""},
        {"rectangle", {20, 240}, {60, 290}, "set the fillFore to 1"},
        {"oval", {60, 300}, {100, 360}, ""},
    };
    const PaintState& s = mainglobals.rendering.paint;
    for (const auto& d : drags) {
        if (*d.before) typed(d.before);
        typed(std::string("choose ") + d.tool + " tool");
        ASSERT_EQ(simulateclick(d.from, d.to, 2, 0), 0) << d.tool;
        ASSERT_GE(s.paintspot, 0) << d.tool;
    }
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    GWorldPtr world = 0;
    ASSERT_EQ(
        NewGWorldFromPtr(&world, 8, &s.sourcerect, nilhandle, 0, 0, HandlePtr(s.sourcebits), s.rowbytes), 0);
    SetGWorld(world, 0);
    EXPECT_EQ(golden::compare("painttooldrags"), "");
    SetGWorld(saved, device);
    DisposeGWorld(world);
    typed("choose browse tool");
    EXPECT_EQ(s.paintspot, -1);
    EXPECT_EQ(typed("put the number of card graphics"), "1");
}

}  // namespace
