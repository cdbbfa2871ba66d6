// The multi-column list dialog's narrowing of columns wider than the room.
#include "runtime/dialogmenus/listcolumnsRT.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnListDialog, ColumnsWiderThanTheRoomAreNarrowed) {
    struct Case {
        std::vector<int32_t> widths;
        int32_t room;
        std::vector<int32_t> narrowed;
    } cases[] = {
        {{100, 50}, 200, {100, 50}},            // fits: unchanged
        {{300, 50, 40}, 300, {210, 50, 40}},    // the widest alone gives up the excess
        {{120, 100, 40}, 200, {80, 80, 40}},    // down to the second-widest, then a pixel a round
        {{120, 100, 40}, 231, {95, 96, 40}},    // the rounds stop as soon as it fits
        {{120, 100, 40}, 259, {119, 100, 40}},  // an excess below the lead: the widest alone
        {{90}, 60, {60}},                       // one column
    };
    for (Case& c : cases) {
        narrowcolumns(&c.widths, c.room);
        EXPECT_EQ(c.widths, c.narrowed) << c.room;
    }
}

}  // namespace
