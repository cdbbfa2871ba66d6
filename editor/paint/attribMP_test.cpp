// The text attributes dialog over the layout state's text attributes, run on the dialogs' terminal.
#include "editor/paint/attribMP.h"

#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_textattr.h"
#include "editor/shell/dialogMP_items_testkit.h"

#include <gtest/gtest.h>

#include <string>

namespace pellamy {
namespace {

using namespace paint;
using pedit::kAttrAlign;
using pedit::kAttrFont;
using pedit::kAttrLineHeight;
using pedit::kAttrSize;

// Drives editattrib with scripted input and checks the text attributes it leaves behind. A run
// stores a starting record in the layout state and hands the dialog its lines; the tests then read
// mask and values back from the same state. In the lines a bare number hits the item of that
// number: 1 confirms, 2 cancels and 3 is the first face.
struct AttribFixture : LayoutFixture {
    TextAttributeState& t() { return pedit::layoutstate().textattrs; }
    // The dialog run on the lines over the state; its answer.
    int16_t run(TextAttributeState start, const std::string& lines) {
        t() = start;
        // Has to exist before the dialog opens and last until editattrib returns.
        DialogLines input(lines);
        return editattrib();
    }
};

TEST_F(AttribFixture, AMixedFaceCyclesThroughOffAndOnBackToMixedAndADeterminedOneBetweenOffAndOn) {
    struct Case {
        const char* what;
        int16_t mask, style, clicks;
        bool determined, on;
    };
    const Case cases[] = {
        {"mixed, left alone", 0, 0, 0, false, false},
        {"mixed, clicked once: off", 0, 0, 1, true, false},
        {"mixed, clicked twice: on", 0, 0, 2, true, true},
        {"mixed, clicked three times: mixed again", 0, 0, 3, false, false},
        {"on, clicked once: off", 1, 1, 1, true, false},
        {"on, clicked twice: on", 1, 1, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string lines;
        // Item 3 is face 0, so its clicks show in bit 0 of mask and style.
        for (int16_t k = 0; k < c.clicks; k++) lines += "3\n";
        ASSERT_EQ(run(TextAttributeState{.mask = c.mask, .style = c.style}, lines + "1\n"), 1);
        EXPECT_EQ((t().mask & 1) != 0, c.determined);
        EXPECT_EQ((t().style & 1) != 0, c.on);
        // The other faces stay as they were: mixed ones undetermined.
        EXPECT_EQ(t().mask & 0x00FE, 0);
    }
}

TEST_F(AttribFixture, SizesTypedAndChosenAndLineHeights) {
    struct Case {
        const char* what;
        std::string lines;
        int16_t size;        // 0: undetermined
        int16_t lineheight;  // 0: undetermined
    };
    // Rows start at size 9, so row 4 is 12. Ten wheel steps bring 19 to the top row. At the list's
    // end the nine rows 64 to 72 show, so the top one is 64. The focus starts in the size field,
    // and tab leads to the line height.
    const Case cases[] = {
        {"a row of the list", "18 4\n1\n", 12, 0},
        {"a row of the list turned down by the wheel", "wheel -10 at 360,120\nclick 360,93\n1\n", 19, 0},
        {"the wheel stops at the list's end", "wheel -100 at 360,120\nclick 360,93\n1\n", 9 + 64 - 9, 0},
        {"a typed size wins over the row", "18 4\ntype 14\n1\n", 14, 0},
        {"a typed size out of range leaves the list's", "18 4\ntype 1\n1\n", 12, 0},
        {"the automatic text in any case", "tab\ntype aUTo\n1\n", 0, -1},
        {"a line height in range", "tab\ntype 30\n1\n", 0, 30},
        {"a line height below 5 is not taken", "tab\ntype 4\n1\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(TextAttributeState{}, c.lines), 1);
        EXPECT_EQ((t().mask & kAttrSize) != 0, c.size != 0);
        if (c.size) {
            EXPECT_EQ(t().size, c.size);
        }
        EXPECT_EQ((t().mask & kAttrLineHeight) != 0, c.lineheight != 0);
        if (c.lineheight) {
            EXPECT_EQ(t().lineheight, c.lineheight);
        }
        // The font is determined after OK, whatever it was.
        EXPECT_NE(t().mask & kAttrFont, 0);
    }
}

TEST_F(AttribFixture, AnAlignmentAfterMixedAndCancelLeavesTheState) {
    ASSERT_EQ(run(TextAttributeState{}, "12\n1\n"), 1);
    EXPECT_NE(t().mask & kAttrAlign, 0);
    EXPECT_EQ(t().align, pedit::kAlignCentre);
    // Left mixed, the alignment stays undetermined.
    ASSERT_EQ(run(TextAttributeState{}, "1\n"), 1);
    EXPECT_EQ(t().mask & kAttrAlign, 0);
    // A determined one shows as its radio button.
    ASSERT_EQ(run(TextAttributeState{.mask = kAttrAlign, .align = pedit::kAlignRight}, "1\n"), 1);
    // Confirming without a click must give the same alignment back, which takes kAlignOf through
    // both directions.
    EXPECT_EQ(t().align, pedit::kAlignRight);
    const TextAttributeState before{.mask = kAttrSize, .size = 18, .style = 3};
    // A face and an alignment are changed before the cancel, so a write to the state before
    // confirmation would show below.
    EXPECT_EQ(run(before, "3\n12\n2\n"), 0);
    EXPECT_EQ(t().mask, before.mask);
    EXPECT_EQ(t().size, 18);
    EXPECT_EQ(t().style, 3);
}

}  // namespace
}  // namespace pellamy
