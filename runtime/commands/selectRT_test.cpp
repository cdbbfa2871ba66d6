// select: whatever becomes selected, painting and the editing of a text graphic end first.
#include "runtime/commands/selectRT.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/seams/seams_pending.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

using comkit::CommandTest;

namespace {

TEST_F(CommandTest, SelectEmptyPutsDownThePaintingAndTheTextGraphic) {
    struct Modes : PendingFields {
        int16_t answer = 0;
        int32_t putdowns = 0;
        int16_t putdownmodes() override {
            putdowns++;
            return answer;
        }
    } modes;
    KeepState keep(mainglobals.seams.field);
    mainglobals.seams.field = &modes;
    EXPECT_EQ(kit.call("select empty"), 0);
    EXPECT_EQ(modes.putdowns, 1);
    EXPECT_EQ(kit.call("select empty now"), kErrExpectedEndOfLine);
    EXPECT_EQ(modes.putdowns, 1);
    // The painting's error is the command's.
    modes.answer = kErrNoMemory;
    EXPECT_EQ(kit.call("select empty"), kErrNoMemory);
}

}  // namespace
