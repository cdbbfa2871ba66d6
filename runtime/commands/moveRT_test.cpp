// The move command's path and drawing: the centre steps along the major axis (15 pixels a step by
// default, "jump n" about n steps a segment), relative points accumulate, and each step redraws only
// the union of the spot's old and new places.
#include "runtime/commands/moveRT.h"
#include "runtime/player/playerown.h"

#include "runtime/commands/drawcount_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StepPoint, TheMajorAxisStepsAndTheOtherFollowsTheLine) {
    const struct {
        Point start, target;
        int16_t step;
        Point after;
        bool ahead;
    } cases[] = {
        {{0, 0}, {0, 100}, 15, {0, 15}, true},     // horizontal
        {{0, 0}, {40, 100}, 50, {20, 50}, true},   // v interpolated from the start
        {{0, 0}, {-100, 10}, 30, {-30, 3}, true},  // vertical is the major axis, going up
        {{0, 0}, {0, 10}, 15, {0, 10}, false},     // never past the target
        {{5, 5}, {5, 5}, 15, {5, 5}, false},       // no way to go
    };
    for (const auto& c : cases) {
        Point p = c.start;
        EXPECT_EQ(stepoint(c.start, c.target, &p, c.step), c.ahead);
        EXPECT_EQ(p.v, c.after.v);
        EXPECT_EQ(p.h, c.after.h);
    }
}

// A player running a project of one card with the button "Go" at 10,10,30,50.
struct Move : ::testing::Test {
    playerkit::TempProject project{"move", "project\nwindow W rect 100,100,400,500\nbackground B\n"
                                           "card C background B\nbutton Go rect 10,10,30,50\n"};
    playerkit::PlayerRun run;
    void SetUp() override {
        ASSERT_TRUE(project.built) << project.error;
        ASSERT_TRUE(playerkit::startplayer(project.file));
    }
};

TEST_F(Move, EachStepRedrawsTheSpotsOldAndNewPlaceOnly) {
    CountingDraw counting(mainglobals.seams.draw);
    mainglobals.seams.draw = &counting;
    // The centre 30,20 to 60,20 in two steps of 15.
    playerkit::typed("move button 1 to 60,20");
    mainglobals.seams.draw = counting.inner;
    EXPECT_EQ(counting.whole, 0);
    ASSERT_EQ(counting.areas.size(), 2u);
    Rect drawn{};
    counting.inner->calcspot(mainglobals.appshell.currwind.cardspots, 0, &drawn);
    // The last redraw covers the place before it (15 pixels to the left) and the place now.
    const Rect last = *counting.areas[1];
    EXPECT_EQ(last.left, drawn.left - 15);
    EXPECT_EQ(last.right, drawn.right);
    EXPECT_EQ(last.top, drawn.top);
    EXPECT_EQ(last.bottom, drawn.bottom);
    playerown().terminalshown = 0;
    EXPECT_EQ(playerkit::typed("put the loc of button 1"), "60,20");
}

// "until click": a waiting click (in the background, always one) ends the move at its first step with
// success, and a move into a container leaves the container as it was; without "until" the click waits.
TEST_F(Move, UntilClickStopsAtTheFirstStepAndLeavesTheContainer) {
    playerown().terminalshown = 0;
    KeepState keep(mainglobals.appshell.inbackground);
    mainglobals.appshell.inbackground = 1;
    EXPECT_EQ(playerkit::typed("move button 1 to 90,20 until click"), "");
    EXPECT_EQ(playerkit::typed("put the loc of button 1"), "45,20") << "one step of 15, then the click";
    playerkit::typed("put \"old\" into x");
    EXPECT_EQ(playerkit::typed("move button 1 to 90,20 until mouse click into x"), "");
    EXPECT_EQ(playerkit::typed("put x"), "old");
    playerkit::typed("move button 1 to 90,20 into x");
    EXPECT_EQ(playerkit::typed("put x"), "60,20,75,20,90,20");
    playerkit::typed("move button 1 to 90,80");
    EXPECT_EQ(playerkit::typed("put the loc of button 1"), "90,80");
}

}  // namespace
