// select: whatever becomes selected, painting and the editing of a text graphic end first.
#include "runtime/commands/selectRT.h"
#include "runtime/commands/comRT_testkit.h"

#include <gtest/gtest.h>

using comkit::CommandTest;

namespace {

int32_t modesputdown = 0;
TEST_F(CommandTest, SelectEmptyPutsDownThePaintingAndTheTextGraphic) {
    modesputdown = 0;
    mainglobals.hooks.command.putdownmodes = []() -> int16_t {
        modesputdown++;
        return 0;
    };
    EXPECT_EQ(kit.call("select empty"), 0);
    EXPECT_EQ(modesputdown, 1);
    EXPECT_EQ(kit.call("select empty now"), kErrExpectedEndOfLine);
    EXPECT_EQ(modesputdown, 1);
    // The painting's error is the command's.
    mainglobals.hooks.command.putdownmodes = []() -> int16_t { return kErrNoMemory; };
    EXPECT_EQ(kit.call("select empty"), kErrNoMemory);
}

}  // namespace
