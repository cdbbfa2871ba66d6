// Save and revert through the headless player: both end the painting of a bitmap first, so that what
// was painted is saved with the card, or thrown away with the card's other changes.
#include "runtime/appshell/mainRT_save.h"

#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;

TEST(SaveRevert, BothEndThePaintingInProgress) {
    const ProjectPlayer run = whitebitmapplayer("savepaint", "100,100,400,500", Rect{20, 20, 60, 100});
    ASSERT_TRUE(run.started) << run.project.error;
    KeepState keep(mainglobals.appshell.fillfore);
    mainglobals.appshell.fillfore = 255;  // black: a bitmap left all white would go
    for (const char* command : {"revert", "save", "save project"}) {
        typed("choose pencil tool");
        ASSERT_EQ(simulateclick(Point{40, 30}, Point{40, 70}, 2, 0), 0) << command;
        ASSERT_GE(mainglobals.rendering.paint.paintspot, 0) << command;
        EXPECT_EQ(typed(command), "") << command;
        EXPECT_EQ(mainglobals.rendering.paint.paintspot, -1) << command;
        typed("choose browse tool");
    }
}

// A revert reads the card's spots again: the spot under the mouse is then in the new list.
TEST(SaveRevert, TheSpotUnderTheMouseIsInTheRevertedList) {
    const ProjectPlayer run("revertmouse",
                            "project\nwindow \"Mouse\" rect 100,100,300,400\nbackground \"B\"\n"
                            "card \"C\" background \"B\"\nbutton \"A\" rect 20,20,50,120\n",
                            {});
    ASSERT_TRUE(run.started) << run.project.error;
    typed("set the name of button 1 to \"Changed\"");
    AppShellState& a = mainglobals.appshell;
    const Handle before = a.currwind.cardspots;
    a.mouselist = before;
    a.mousespot = 0;
    EXPECT_EQ(typed("revert"), "");
    ASSERT_NE(a.currwind.cardspots, before);
    EXPECT_EQ(a.mouselist, a.currwind.cardspots);
    EXPECT_EQ(typed("put the short name of button 1"), "A");
    a.mousespot = -1;
}

}  // namespace
