// Mouse clicks: single, double and triple clicks and their timing, shift-clicks from the fixed end,
// and tracking that extends by words backwards after a double click, through a scripted mouse.
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/textengine/textengineown.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace wetest;

// The mouse: positions given pass by pass, the button down until the last has been tracked.
class ScriptedMouse : public fakes::BlankWindow {
  public:
    std::vector<Point> path;
    size_t at = 0;
    bool StillDown() override { return at <= path.size(); }
    void GetMouse(Point* where) override {
        *where = path.empty() ? Point{} : path[std::min(at, path.size() - 1)];
        at++;
    }
    uint32_t GetDblTime() override { return 30; }
};

struct Click : EngineFixture {
    Standin<ScriptedMouse, WindowSeam> mouse{mainglobals.seams.window};
    void TearDown() override {
        _WEForgetRgn(&textengineown().hiliteRgn);
        EngineFixture::TearDown();
    }
    Point at(int32_t offset, WEReference we) {
        LongPt p{};
        WEGetPoint(offset, 0, &p, nullptr, we);
        return Point{int16_t(p.v + 2), int16_t(p.h + 1)};
    }
};

TEST_F(Click, ClicksGiveTheSelectionsOfTheTable) {
    // "one two three\rfour five" : words at 0..3, 4..7, 8..13; paragraphs 0..14, 14..23.
    const std::string text = "one two three\rfour five";
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, uint32_t>> clicks;  // offset, time
        uint16_t lastmods;
        int32_t from, to;
        uint16_t count;
    } cases[] = {
        {"single", {{5, 100}}, 0, 5, 5, 0},
        {"double", {{5, 100}, {5, 110}}, 0, 4, 7, 1},
        {"double too late", {{5, 100}, {5, 131}}, 0, 5, 5, 0},
        {"double elsewhere", {{5, 100}, {6, 110}}, 0, 6, 6, 0},
        {"triple", {{5, 100}, {5, 110}, {5, 120}}, 0, 0, 14, 2},
        {"fourth", {{16, 100}, {16, 110}, {16, 120}, {16, 125}}, 0, 14, 23, 3},
        {"shift forward", {{5, 100}, {10, 200}}, 0x200, 5, 10, 0},
        {"shift backward", {{10, 100}, {2, 200}}, 0x200, 2, 10, 0},
    };
    for (const auto& c : cases) {
        WEReference we = make(text, 1000);
        for (size_t i = 0; i < c.clicks.size(); i++) {
            const uint16_t mods = i + 1 == c.clicks.size() ? c.lastmods : 0;
            WEClick(at(c.clicks[i].first, we), mods, c.clicks[i].second, we);
        }
        WERec* r = rec(we);
        EXPECT_EQ(r->selFrom, c.from) << c.what;
        EXPECT_EQ(r->selTo, c.to) << c.what;
        EXPECT_EQ(WEGetClickCount(we), c.count) << c.what;
        EXPECT_FALSE(r->statusWord & statusMouseTracking) << c.what;
    }
}

TEST_F(Click, AShiftClickAfterABackwardSelectionKeepsItsFirstEnd) {
    WEReference we = make("one two three four", 1000);
    WESetSelection(12, 6, we);  // made backwards: anchored at 12
    WEClick(at(2, we), 0x200, 100, we);
    EXPECT_EQ(rec(we)->selFrom, 2);
    EXPECT_EQ(rec(we)->selTo, 12);
}

TEST_F(Click, DraggingBackAfterADoubleClickKeepsTheFirstWord) {
    WEReference we = make("one two three four", 1000);
    WEClick(at(9, we), 0, 100, we);
    mouse.path = {at(6, we), at(1, we)};
    WEClick(at(9, we), 0, 110, we);
    EXPECT_EQ(rec(we)->selFrom, 0);  // the start of the word under the mouse
    EXPECT_EQ(rec(we)->selTo, 13);   // the end of the first word, "three"
}

TEST_F(Click, AClickLoopThatAnswersFalseMakesOnePass) {
    WEReference we = make("one two three four", 1000);
    mouse.path = {at(15, we), at(16, we)};
    rec(we)->clickLoopHook = [](WEReference) { return false; };
    WEClick(at(2, we), 0, 100, we);
    EXPECT_EQ(mouse.at, size_t(0));
    EXPECT_EQ(rec(we)->selFrom, 2);
    EXPECT_EQ(rec(we)->selTo, 2);
}

TEST_F(Click, TrackingFollowsTheMouse) {
    WEReference we = make("one two three four", 1000);
    mouse.path = {at(6, we), at(11, we)};
    WEClick(at(2, we), 0, 100, we);
    EXPECT_EQ(rec(we)->selFrom, 2);
    EXPECT_EQ(rec(we)->selTo, 11);
}

// A handler whose middle line is two levels in, four spaces a level six pixels wide: its indentation
// is 48 pixels.
WEReference indented(Click& t) {
    const WEReference we = t.make("on x\rbeep\rend x", 1000);
    t.rec(we)->refValue |= kRefAutoIndent;
    EXPECT_EQ(WESetUserInfo(kWETagIndentSize, 4, we), noErr);
    EXPECT_EQ(WESetUserInfo(kWETagSpaceWidth, 6, we), noErr);
    _WELine(t.rec(we), 1)->lineIndentCount = 2;
    return we;
}

TEST_F(Click, AClickInAScriptLinesIndentationLandsOnItsFirstCharacter) {
    WEReference we = indented(*this);
    LongPt line{};
    WEGetPoint(5, 0, &line, nullptr, we);
    ASSERT_EQ(line.h, 48);
    // The click is taken 49 pixels in: on the line's first character, not after the return before it.
    const Point inside{int16_t(line.v + 2), 10};
    WEClick(inside, 0, 100, we);
    EXPECT_EQ(rec(we)->selFrom, 5);
    EXPECT_EQ(rec(we)->clickSide, uint8_t(kEdgeAt));
}

// In the script click mode the selection is stored in order as it is, the anchor bit left alone.
TEST_F(Click, TheScriptClickModeStoresTheSelectionInOrder) {
    for (uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        WEReference we = make("one two three four", 1000);
        ASSERT_EQ(WESetUserInfo(kWETagScriptClick, mode, we), noErr);
        mouse = ScriptedMouse{};
        mouse.path = {at(6, we), at(2, we)};
        WEClick(at(9, we), 0, 100, we);
        EXPECT_EQ(rec(we)->selFrom, 2);
        EXPECT_EQ(rec(we)->selTo, 9);
        EXPECT_EQ((rec(we)->statusWord & statusAnchorAtEnd) != 0, mode == 0);
    }
}

}  // namespace
