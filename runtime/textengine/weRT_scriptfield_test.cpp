// A script field's own layout and drags: every line laid out as one run of the first style (its
// breaks, its heights, the run table put back), unless the field holds two-byte text; and the text a
// drag takes out of the window with its on-screen indentation as spaces.
#include "platform/quickdraw/Regions.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/dragtext_testkit.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"
#include "testing/state/keepstate.h"

#include <string>
#include <vector>

namespace {

using namespace wetest;

constexpr uint16_t kBackspace = 8;

struct ScriptField : EngineFixture {
    // "aaaa " at 12 points, then "bbbb" at 24: the second run is wider and taller than the first.
    WEReference twosizes(int32_t width, uint32_t status) {
        const WEReference we = make("aaaa bbbb", width);
        const RunStyle big = style(kCourier, 24);
        EXPECT_EQ(_WESetStyleRange(5, 9, weDoPointSize, &big, we), noErr);
        rec(we)->statusWord |= status;
        EXPECT_EQ(WECalText(we), noErr);
        return we;
    }
};

TEST_F(ScriptField, LinesAreLaidOutAsOneRunOfTheFirstStyleUnlessTheTextIsTwoByte) {
    // Wide enough for the line at 12 points, not with its last word at 24.
    const int32_t width = 9 * cw('a') + 2;
    struct Case {
        const char* what;
        uint32_t status;
        bool single;
    };
    const Case cases[] = {
        {"a plain field", 0, false},
        {"a script field", statusScriptEditor, true},
        {"a script field of two-byte text", statusScriptEditor | statusManyScripts, false},
    };
    const int16_t small = _WEStyleEntry(rec(make("")), 0)->style.runAscent;
    for (const Case& c : cases) {
        const WEReference we = twosizes(width, c.status);
        const WERec* r = rec(we);
        EXPECT_EQ(r->lineTotal, c.single ? 1 : 2) << c.what;
        const int16_t ascent = int16_t(_WELine(r, r->lineTotal - 1)->lineAscentBits & kLineAscentMask);
        if (c.single)
            EXPECT_EQ(ascent, small) << c.what;
        else
            EXPECT_GT(ascent, small) << c.what;
        // The runs are the field's own again after the layout.
        ASSERT_EQ(r->styleRunTotal, 2) << c.what;
        EXPECT_EQ(_WEStyleRun(r, 1)->runStart, 5) << c.what;
        WERunInfo info{};
        WEGetRunInfo(6, &info, we);
        EXPECT_EQ(info.pointSize, 24) << c.what;
    }
    // After the whole text took another size the first style entry is a free one of the old size: the
    // lines take the size the text has.
    {
        const WEReference we = make("aaaa", width);
        rec(we)->statusWord |= statusScriptEditor;
        const RunStyle big = style(kCourier, 24);
        ASSERT_EQ(_WESetStyleRange(0, 4, weDoPointSize, &big, we), noErr);
        ASSERT_EQ(WECalText(we), noErr);
        const WERec* r = rec(we);
        ASSERT_NE(_WEStyleRun(r, 0)->index, 0);
        EXPECT_EQ(_WELine(r, 0)->lineAscentBits & kLineAscentMask,
                  _WEStyleEntry(r, _WEStyleRun(r, 0)->index)->style.runAscent);
        EXPECT_GT(_WELine(r, 0)->lineAscentBits & kLineAscentMask, small);
    }
    // A re-break after an edit keeps the script field's one-run layout too.
    for (uint32_t status : {uint32_t(0), statusScriptEditor}) {
        const WEReference we = twosizes(width, status);
        WESetSelection(1, 1, we);
        WEKey(kBackspace, 0, we);
        EXPECT_EQ(rec(we)->lineTotal, status ? 1 : 2);
        EXPECT_EQ(rec(we)->styleRunTotal, 2);
    }
}

// A selection that begins or ends at the start of an indented line covers the indentation.
TEST_F(ScriptField, ASelectionFromALineStartCoversItsIndentation) {
    const WEReference we = make("on x\rbeep\rend x");
    rec(we)->refValue |= kRefAutoIndent;
    ASSERT_EQ(WESetUserInfo(kWETagIndentSize, 4, we), noErr);
    ASSERT_EQ(WESetUserInfo(kWETagSpaceWidth, 6, we), noErr);
    _WELine(rec(we), 1)->lineIndentCount = 2;
    const struct {
        int32_t from, to;
        int16_t left, right;
    } cases[] = {{5, 7, 0, int16_t(48 + 2 * cw('b'))},
                 {6, 7, int16_t(48 + cw('b')), int16_t(48 + 2 * cw('b'))},
                 {6, 6, 0, 0}};
    for (const auto& c : cases) {
        RgnHandle rgn = WEGetHiliteRgn(c.from, c.to, we);
        ASSERT_TRUE(rgn);
        Rect box{};
        GetRegionBounds(rgn, &box);
        EXPECT_EQ(box.left, c.left) << c.from << "-" << c.to;
        EXPECT_EQ(box.right, c.right) << c.from << "-" << c.to;
        DisposeRgn(rgn);
    }
}

TEST_F(ScriptField, AnArrowFromASelectionRedrawsTheViewWithTheCaretOn) {
    for (uint32_t status : {uint32_t(0), statusScriptEditor}) {
        const WEReference we = make("on mouseUp\rbeep\rend mouseUp");
        rec(we)->statusWord |= status;
        WEActivate(we);
        WESetSelection(3, 8, we);
        WEKey(kWEKeyRight, 0, we);
        int32_t a = 0, b = 0;
        WEGetSelection(&a, &b, we);
        EXPECT_EQ(std::make_pair(a, b), std::make_pair(8, 8)) << status;
        EXPECT_NE(rec(we)->statusWord & statusCaretShown, 0u) << status;
        EXPECT_EQ(rec(we)->featureWord & (1u << featureNoRedraw), 0u) << status;
    }
}

TEST_F(ScriptField, AStyleOverTheWholeScriptLeavesOneRunOfIt) {
    // "on mouseUp" coloured red then blue, the way the colouring paints a script; a new size over it.
    struct Case {
        const char* what;
        uint32_t status;
        int32_t from, to;
        int32_t runs;
    };
    const Case cases[] = {
        {"the whole of a script", statusScriptEditor, 0, 10, 1},
        {"part of a script", statusScriptEditor, 0, 5, 3},
        {"the whole of a plain field", 0, 0, 10, 2},
        {"the whole of a two-byte script", statusScriptEditor | statusManyScripts, 0, 10, 2},
    };
    for (const Case& c : cases) {
        const WEReference we = make("on mouseUp");
        RunStyle red = style(kCourier, 12), blue = style(kCourier, 12);
        red.textColor = RGBColor{0xFFFF, 0, 0};
        blue.textColor = RGBColor{0, 0, 0xFFFF};
        ASSERT_EQ(_WESetStyleRange(0, 3, weDoTextColor, &red, we), noErr);
        ASSERT_EQ(_WESetStyleRange(3, 10, weDoTextColor, &blue, we), noErr);
        rec(we)->statusWord |= c.status;
        WESetSelection(c.from, c.to, we);
        const RunStyle big = style(kCourier, 18);
        ASSERT_EQ(WESetStyle(weDoPointSize, &big, we), noErr) << c.what;
        EXPECT_EQ(rec(we)->styleRunTotal, c.runs) << c.what;
        WERunInfo info{};
        WEGetRunInfo(0, &info, we);
        EXPECT_EQ(info.pointSize, 18) << c.what;
        WEGetRunInfo(9, &info, we);
        // The collapsed script is black until the colouring paints it again.
        EXPECT_EQ(info.textColor.blue, c.runs == 1 ? 0 : 0xFFFF) << c.what;
    }
}

struct ScriptDrag : EngineFixture {
    Standin<dragtest::MemoryDrags, DragSeam> drags{mainglobals.seams.drag};
    // A handler whose middle line is one level in, three spaces a level.
    WEReference handler(uint32_t status) {
        const WEReference we = make("on mouseUp\rbeep\rend mouseUp");
        rec(we)->statusWord |= status;
        rec(we)->refValue |= kRefAutoIndent;
        EXPECT_EQ(WESetUserInfo(kWETagIndentSize, 3, we), noErr);
        _WELine(rec(we), 1)->lineIndentCount = 1;
        return we;
    }
    std::string sent(WEReference we, int32_t from, int32_t to, uint32_t attributes) {
        drags.attributes = attributes;
        WESetSelection(from, to, we);
        Handle out = NewHandle(0);
        EXPECT_EQ(_WESendFlavor(FourCC("TEXT"), we, 1, out), noErr);
        std::string s = tvhandles::text(out);
        DisposeHandle(out);
        return s;
    }
};

TEST_F(ScriptDrag, TextLeavingTheWindowTakesItsIndentationAsSpaces) {
    const WEReference script = handler(statusScriptEditor), plain = handler(0);
    struct Case {
        const char* what;
        WEReference we;
        int32_t from, to;
        uint32_t attributes;
        std::string text;
    };
    const Case cases[] = {
        {"the whole handler, out of the window", script, 0, 28, kDragHasLeftSenderWindow,
         "on mouseUp\r   beep\rend mouseUp"},
        {"from the start of the indented line", script, 11, 16, kDragHasLeftSenderWindow, "   beep\r"},
        {"from inside the indented line", script, 12, 16, kDragHasLeftSenderWindow, "eep\r"},
        {"up to the start of the indented line", script, 0, 11, kDragHasLeftSenderWindow, "on mouseUp\r"},
        {"within the window", script, 0, 28, kDragInsideSenderWindow | kDragHasLeftSenderWindow,
         "on mouseUp\rbeep\rend mouseUp"},
        {"a plain field", plain, 0, 28, kDragHasLeftSenderWindow, "on mouseUp\rbeep\rend mouseUp"},
    };
    for (const Case& c : cases) EXPECT_EQ(sent(c.we, c.from, c.to, c.attributes), c.text) << c.what;
}

}  // namespace
