// The screen lock nests: the card window is drawn once, at the unlock that takes the last level, and
// not at the unlocks before it.
#include "runtime/commands/lockRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/commands/drawcount_testkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LockScreen, NestedLocksDrawOnceAtTheLastUnlock) {
    playerkit::TempProject project("lockscreen", playerkit::onecardmanifest("Locks"), {{"card.script", ""}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    CountingDraw counting(mainglobals.seams.draw);
    mainglobals.seams.draw = &counting;
    const struct {
        const char* line;
        int draws;  // whole redraws so far
    } steps[] = {{"lock screen", 0},   {"lock screen", 0},   {"lock screen", 0},  {"unlock screen", 0},
                 {"unlock screen", 0}, {"unlock screen", 1}, {"unlock screen", 1}};
    for (const auto& s : steps) {
        playerkit::typed(s.line);
        EXPECT_EQ(counting.whole, s.draws) << s.line;
    }
    mainglobals.seams.draw = counting.inner;
}

}  // namespace
