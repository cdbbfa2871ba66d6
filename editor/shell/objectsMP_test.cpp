// The object tests, as a table of styles and flag bits.
#include "editor/shell/objectsMP.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pellamy {
namespace {

TEST(EditorObjects, TheFieldTestsReadTheirStylesAndBits) {
    struct Case {
        int16_t style;
        int32_t flags;
        uint8_t flags2;
        bool warp, ruler, hbar;
    };
    // The last row sets every flag bit on a button, so only the style test can turn the three
    // answers false. The other rows take away one flag or change the style.
    const Case cases[] = {
        {spotfield, 0, 0, true, false, false},
        {spotscrollingfield, 1 << 26, 0x02, true, true, false},
        {spotscrollingfield, 0, 0x02, true, false, false},  // the second flag alone is no ruler
        {spotfield, 1 << 26, 0, true, false, false},
        {spotlistfield, 1 << 26, 0x02, false, false, false},
        {spotscrollinglist, 1 << 30, 0, false, false, true},
        {spotscrollinglist, 0, 0, false, false, false},
        {spotlistfield, 1 << 30, 0, false, false, false},
        {spotrectbutton, -1, 0xFF, false, false, false},
    };
    for (const Case& c : cases) {
        SpotRecord s{};
        s.style = c.style;
        s.flags = c.flags;
        // The second flags byte is written by its offset, the same way flags2of reads it; 0x02 is
        // the ruler's bit 1.
        reinterpret_cast<uint8_t*>(&s)[spotflags2off] = c.flags2;
        EXPECT_EQ(useswarptwo(&s), c.warp) << c.style;
        EXPECT_EQ(fieldhasruler(&s), c.ruler) << c.style << " " << c.flags;
        EXPECT_EQ(fieldhashorizontalscrollbar(&s), c.hbar) << c.style << " " << c.flags;
    }
    // fieldhasruler is covered too, since it asks useswarptwo before it reads a flag.
    EXPECT_FALSE(useswarptwo(nullptr));
    EXPECT_FALSE(fieldhashorizontalscrollbar(nullptr));
}

}  // namespace
}  // namespace pellamy
