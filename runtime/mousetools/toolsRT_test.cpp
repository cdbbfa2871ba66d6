// Browse clicks through the headless event queue: the player started on a small project whose spots
// and card note each message they get, the mouse pressed, moved and released by scripted events.
#include "runtime/mousetools/toolsRT.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/player/mainRT_player_testkit.h"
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
    const TempProject project("browseclicks", kManifest,
                              {{"back.script", recorder("back")},
                               {"behind.script", recorder("behind")},
                               {"card.script", recorder("card")},
                               {"go.script", recorder("go")},
                               {"locked.script", recorder("locked")},
                               {"open.script", recorder("open")},
                               {"over.script", recorder("over")}});
    ASSERT_TRUE(project.built) << project.error;
    const PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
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
    const TempProject project(
        "clickleaves",
        "project\nwindow \"Leaves\" rect 100,100,300,400\nbackground \"B\"\n"
        "card \"C\" background \"B\"\nbutton \"Go\" rect 20,20,50,120 script go.script\n"
        "card \"D\" background \"B\"\n",
        {{"go.script", go}});
    ASSERT_TRUE(project.built) << project.error;
    const PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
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

}  // namespace
