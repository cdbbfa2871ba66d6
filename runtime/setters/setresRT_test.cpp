// Tools by their words: one, two or three words a tool, the words that stand alone when the next one
// does not combine, and the words that name no tool.
#include "runtime/setters/setresRT.h"

#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/types/errors.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolWords, EveryFormOfTheTable) {
    ASSERT_EQ(startupkit::install({"hashtokens", "lexhooks"}), 0);
    struct Case {
        const char* words;
        int16_t err, tool;
        int32_t count;
    };
    const Case cases[] = {
        {"browse tool", 0, 100, 1},
        {"draw straight line tool", 0, 201, 3},
        {"draw oval", 0, 205, 2},
        {"paint spray can tool", 0, 313, 3},
        {"spray tool", 0, 313, 1},
        {"paint reg poly", 0, 310, 3},
        {"regular polygon", 0, 310, 2},
        {"paint text", 0, 314, 2},
        {"paint tool", 0, 606, 1},
        {"button slider tool", 0, 410, 2},
        {"btn chasingArrows", 0, 419, 2},
        {"button tool", 0, 603, 1},
        {"button field", 0, 603, 1},
        {"field scrollingList", 0, 503, 2},
        {"fld tool", 0, 602, 1},
        {"text tool", 0, 605, 1},
        {"text rect", 0, 0, 2},
        {"graphic tool", 0, 604, 1},
        {"universal tool", 0, 600, 1},
        {"pointer", 0, 601, 1},
        {"button oval tool", kErrBadParameter, 0, 0},
        {"text text", kErrBadParameter, 0, 0},
        {"draw", kErrBadParameter, 0, 0},
        {"draw tool", kErrBadParameter, 0, 0},
        {"reg tool", kErrBadParameter, 0, 0},
        {"straight line", kErrBadParameter, 0, 0},
        {"hammer tool", kErrBadParameter, 0, 0},
    };
    for (const Case& c : cases) {
        reftest::Lexed l(c.words);
        int32_t count = -1;
        int16_t tool = -1;
        EXPECT_EQ(textotool(l.atoms(), &count, &tool), c.err) << c.words;
        if (c.err) continue;
        EXPECT_EQ(tool, c.tool) << c.words;
        EXPECT_EQ(count, c.count) << c.words;
    }
}

}  // namespace
