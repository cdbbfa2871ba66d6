// Arrow keys: each step from a table of starting selections, keys and modifiers, over text ends, line
// ends, words with punctuation, two-byte characters and pages.
#include "runtime/textengine/weRT_testkit.h"

#include <string>

namespace {

using namespace wetest;
using Arrows = EngineFixture;

constexpr uint16_t kCmd = 0x100, kShift = 0x200, kOpt = 0x800;

TEST_F(Arrows, StepsGiveTheSelectionsOfTheTable) {
    const int32_t w = cw('a');
    // Lines: "aaaa bbbb " (0..10), "cccc\r" (10..15), "dd" (15..17).
    const std::string text = "aaaa bbbb cccc\rdd";
    const struct {
        int32_t from, to;
        bool anchorAtEnd;
        uint16_t key, mods;
        int32_t wantFrom, wantTo;
    } cases[] = {
        {0, 0, false, kWEKeyLeft, 0, 0, 0},  // nowhere before the text
        {17, 17, false, kWEKeyRight, 0, 17, 17},
        {3, 3, false, kWEKeyUp, kCmd, 0, 0},
        {3, 3, false, kWEKeyDown, kCmd, 17, 17},
        {5, 9, false, kWEKeyLeft, 0, 5, 5},  // a range collapses, whatever the modifiers
        {5, 9, false, kWEKeyDown, kOpt | kCmd, 9, 9},
        {5, 5, false, kWEKeyRight, kShift, 5, 6},
        {5, 9, false, kWEKeyLeft, kShift, 5, 8},  // made forwards: its end moves
        {5, 9, true, kWEKeyLeft, kShift, 4, 9},   // made backwards: its start moves
        {2, 2, false, kWEKeyUp, 0, 0, 0},         // up on the first line
        {16, 16, false, kWEKeyDown, 0, 17, 17},   // down on the last line
        {2, 2, false, kWEKeyDown, 0, 12, 12},     // the same column one line down
        {12, 12, false, kWEKeyUp, 0, 2, 2},
        {2, 2, false, kWEKeyRight, kCmd, 9, 9},  // a line ending in a blank: before the blank
        {11, 11, false, kWEKeyRight, kCmd, 14, 14},
        {16, 16, false, kWEKeyRight, kCmd, 17, 17},
        {12, 12, false, kWEKeyLeft, kCmd, 10, 10},
        {7, 7, false, kWEKeyLeft, kOpt, 5, 5},
        {7, 7, false, kWEKeyRight, kOpt, 9, 9},
        {9, 9, false, kWEKeyRight, kOpt, 14, 14},
    };
    for (const auto& c : cases) {
        WEReference we = make(text, 10 * w + w / 2);
        WERec* r = rec(we);
        ASSERT_EQ(linestarts(we), (std::vector<int32_t>{0, 10, 15, 17}));
        r->selFrom = c.from;
        r->selTo = c.to;
        if (c.anchorAtEnd) r->statusWord |= statusAnchorAtEnd;
        _WEDoArrowKey(c.key, c.mods, we);
        EXPECT_EQ(r->selFrom, c.wantFrom) << c.from << ".." << c.to << " key " << c.key << " mods " << c.mods;
        EXPECT_EQ(r->selTo, c.wantTo) << c.from << ".." << c.to << " key " << c.key << " mods " << c.mods;
    }
}

TEST_F(Arrows, ShiftRightThenShiftLeftGivesTheInsertionPointBack) {
    WEReference we = make("abcdefgh", 200);
    WERec* r = rec(we);
    r->selFrom = r->selTo = 5;
    _WEDoArrowKey(kWEKeyRight, kShift, we);
    EXPECT_EQ(r->selTo, 6);
    _WEDoArrowKey(kWEKeyLeft, kShift, we);
    EXPECT_EQ(r->selFrom, 5);
    EXPECT_EQ(r->selTo, 5);
}

TEST_F(Arrows, AWordStepPassesPunctuation) {
    WEReference we = make("ab, cd", 200);
    EXPECT_EQ(_WEArrowOffset(_WEArrowAction(kWEKeyRight, kOpt), 0, we), 2);
    EXPECT_EQ(_WEArrowOffset(_WEArrowAction(kWEKeyRight, kOpt), 2, we), 6);
    EXPECT_EQ(_WEArrowOffset(_WEArrowAction(kWEKeyLeft, kOpt), 6, we), 4);
    EXPECT_EQ(_WEArrowOffset(_WEArrowAction(kWEKeyLeft, kOpt), 4, we), 0);
}

TEST_F(Arrows, TwoByteCharactersAreSteppedWhole) {
    SetSystemScript(smJapanese);
    WEReference we = make("a\x82\xA0"
                          "b\r\x82\xA0",
                          200);
    RunStyle osaka = style(kOsaka, 12);
    ASSERT_EQ(_WESetStyleRange(0, 7, weDoFontFamily, &osaka, we), noErr);
    WERec* r = rec(we);
    r->statusWord |= statusTwoByteScript;
    EXPECT_EQ(_WEArrowOffset(1, 1, we), 3);
    EXPECT_EQ(_WEArrowOffset(0, 3, we), 1);
    EXPECT_EQ(_WEArrowOffset(0, 7, we), 5);
}

TEST_F(Arrows, PageDownGoesToTheLastWholeLineThenAViewFurther) {
    std::string text;
    for (int i = 0; i < 30; i++) text += "l\r";
    WEReference we = make(text, 200);
    WERec* r = rec(we);
    const int32_t lh = _WELine(r, 1)->lineTop;
    const LongRect view{0, 0, 5 * lh + lh / 2, 200};  // five whole lines and half of one
    WESetViewRect(&view, we);
    const int32_t down = _WEArrowAction(kWEKeyDown, kOpt);
    const int32_t last = _WEArrowOffset(int16_t(down), 0, we);
    EXPECT_EQ(last, _WELine(r, 4)->lineStart);
    const int32_t further = _WEArrowOffset(int16_t(down), last, we);
    // A view's height less one line further on, to the last line whole above that depth.
    EXPECT_EQ(further, _WELine(r, 9)->lineStart);
}

// With a bidirectional script, left and right first cross the direction boundary at the insertion
// point and move the other way inside right-to-left text; without one they step by characters.
TEST_F(Arrows, LeftAndRightCrossADirectionBoundaryFirst) {
    WEReference we = make("abcDEF gh", 400);
    RunStyle other = style(kCourier, 13);
    ASSERT_EQ(_WESetStyleRange(3, 6, weDoPointSize, &other, we), noErr);
    WERec* r = rec(we);
    _WEStyleEntry(r, _WEStyleRun(r, _WEOffsetToRun(r, 4))->index)->style.ts.runFlags |= kRunRightToLeft;
    ASSERT_EQ(WEGetRunDirection(4, we), 1);
    const struct {
        uint16_t key;
        int32_t from;
        bool bidi;
        int32_t want;
    } cases[] = {
        {kWEKeyRight, 3, true, 5},   // across to the run's far end, then one back inside it
        {kWEKeyLeft, 6, true, 4},    // back to where it starts, then one on
        {kWEKeyRight, 1, true, 2},   // no boundary: a plain step
        {kWEKeyRight, 3, false, 4},  // no bidirectional script: plain steps
        {kWEKeyLeft, 6, false, 5},
    };
    for (const auto& c : cases) {
        if (c.bidi)
            r->statusWord |= statusBidiScript;
        else
            r->statusWord &= ~statusBidiScript;
        EXPECT_EQ(_WEArrowOffset(_WEArrowAction(c.key, 0), c.from, we), c.want)
            << c.key << " from " << c.from << (c.bidi ? " bidi" : "");
    }
    r->statusWord &= ~statusBidiScript;
    // The walk itself: forward from a segment's end to the end of the segment after it, back to the
    // end of the segment before it, or the line's start.
    EXPECT_EQ(_WECrossDirectionBoundary(3, true, we), 6);
    EXPECT_EQ(_WECrossDirectionBoundary(6, false, we), 3);
    EXPECT_EQ(_WECrossDirectionBoundary(3, false, we), 0);
}

}  // namespace
