// Tests of the shell's showing of a found match in a started headless player: the frame drawn round
// the match in the window's pixels and taken off again by the next find, and a scrolling field
// scrolled so that a match far down its text shows.
#include "runtime/appshell/findRT_show.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace playerkit;

std::string manifest() {
    std::string lines;
    for (int i = 1; i <= 40; i++) lines += "line " + std::to_string(i) + "|";
    return onecardmanifest("Frames", "100,100,400,500") +
           "field \"Short\" rect 20,20,60,300 text \"one zebra\"\n" +
           "field \"Long\" rect 100,20,160,300 text \"" + lines + "zebra at the end\"\n";
}

// The window's pixel at (v, h), without its alpha.
uint32_t pixel(int16_t v, int16_t h) {
    const WindowRef w = mainglobals.appshell.currwind.window;
    const Rect b = WindowBounds(w);
    return (*WindowSurface(w))[size_t(v) * size_t(b.right - b.left) + size_t(h)] & 0xFFFFFFu;
}

// Whether the top edge of the rectangle is drawn black along its whole width.
bool topedgeblack(const Rect& r) {
    for (int16_t h = r.left; h < r.right; h++)
        if (pixel(r.top, h) != 0) return false;
    return true;
}

// Each test's project, of its manifest and an empty card script, and the player started on it; the
// player ends before the project goes.
class FindShow : public ::testing::Test {
  protected:
    void start(const std::string& name, const std::string& text) {
        project.emplace(name, text, std::vector<std::pair<std::string, std::string>>{{"card.script", ""}});
        ASSERT_TRUE(project->built) << project->error;
        ASSERT_TRUE(startplayer(project->file));
    }
    std::optional<TempProject> project;
    PlayerRun run;
};

TEST_F(FindShow, FramesTheMatchAndTheNextFindTakesTheFrameOff) {
    ASSERT_NO_FATAL_FAILURE(start("findframe", manifest()));
    EXPECT_EQ(typed("find \"zebra\""), "");
    const Rect first = mainglobals.appshell.findrect;
    ASSERT_LT(first.top, first.bottom);
    EXPECT_EQ(mainglobals.appshell.findwindow, mainglobals.appshell.currwind.window);
    // Inside the short field, round the text of "zebra" (its 5th to 9th characters).
    EXPECT_GE(first.top, 20);
    EXPECT_LE(first.bottom, 60);
    EXPECT_GT(first.left, 20 + 10);
    EXPECT_TRUE(topedgeblack(first));

    // The long field is set to scroll: the next match, far down its text, is scrolled into view and
    // framed there, and the first frame is gone.
    EXPECT_EQ(typed("set the style of card field \"Long\" to scrolling"), "");
    EXPECT_EQ(typed("find \"zebra\""), "");
    EXPECT_EQ(typed("put the foundField && (the scroll of card field \"Long\" > 0)"), "card field 2 true");
    const Rect second = mainglobals.appshell.findrect;
    EXPECT_GE(second.top, 100);
    EXPECT_LE(second.bottom, 160);
    EXPECT_TRUE(topedgeblack(second));
    EXPECT_FALSE(topedgeblack(first));
}

TEST_F(FindShow, AClickInTheCardTakesTheFrameOffAndTheNextFindStartsAfresh) {
    ASSERT_NO_FATAL_FAILURE(start("findclick", manifest()));
    EXPECT_EQ(typed("find \"zebra\""), "");
    const Rect framed = mainglobals.appshell.findrect;
    ASSERT_TRUE(topedgeblack(framed));
    // A press and release on an empty part of the card (window point 250, 350).
    const EventRecord down{mouseDown, 0, TickCount(), Point{350, 450}, 0};
    const EventRecord up{mouseUp, 0, TickCount(), Point{350, 450}, 0};
    PostHeadlessEvent(&down);
    PostHeadlessEvent(&up);
    while (HeadlessEventCount() > 0) looppass();
    EXPECT_EQ(mainglobals.appshell.findwindow, WindowRef(0));
    EXPECT_FALSE(topedgeblack(framed));
    // Not the second zebra of the card: the first again.
    EXPECT_EQ(typed("find \"zebra\""), "");
    EXPECT_EQ(typed("put the foundChunk"), "char 5 to 9 of card field 1");
}

// A redraw of the window for an update frames the match again over the card it draws.
TEST_F(FindShow, AnUpdateOfTheWindowKeepsTheFrame) {
    ASSERT_NO_FATAL_FAILURE(start("findupdate", manifest()));
    EXPECT_EQ(typed("find \"zebra\""), "");
    const Rect framed = mainglobals.appshell.findrect;
    ASSERT_TRUE(topedgeblack(framed));
    const WindowRef w = mainglobals.appshell.currwind.window;
    const Rect b = WindowBounds(w);
    const Rect whole{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    InvalWindowRect(w, &whole);
    updatewindow(w, 0);
    EXPECT_TRUE(topedgeblack(framed));
}

// A typed key other than return or enter takes the frame off as a click does; return and enter keep it.
TEST_F(FindShow, ATypedKeyTakesTheFrameOffUnlessItIsReturnOrEnter) {
    ASSERT_NO_FATAL_FAILURE(start("findkey", manifest()));
    struct Case {
        uint16_t what;
        uint32_t character;
        bool kept;
    };
    const Case cases[] = {{keyDown, 13, true},
                          {keyDown, 3, true},
                          {autoKey, 13, true},
                          {keyDown, 'q', false},
                          {autoKey, 'q', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "what " << c.what << " character " << c.character);
        // A click on an empty part of the card first, so that the find starts afresh.
        const EventRecord down{mouseDown, 0, TickCount(), Point{350, 450}, 0};
        const EventRecord up{mouseUp, 0, TickCount(), Point{350, 450}, 0};
        PostHeadlessEvent(&down);
        PostHeadlessEvent(&up);
        while (HeadlessEventCount() > 0) looppass();
        EXPECT_EQ(typed("find \"zebra\""), "");
        ASSERT_EQ(mainglobals.appshell.findwindow, mainglobals.appshell.currwind.window);
        const EventRecord key{c.what, c.character, TickCount(), Point{0, 0}, 0};
        PostHeadlessEvent(&key);
        while (HeadlessEventCount() > 0) looppass();
        EXPECT_EQ(mainglobals.appshell.findwindow != WindowRef(0), c.kept);
    }
}

// A match that wraps onto a second line is framed along the outline of its highlight, not round its
// bounds: the top edge is black only above the first line's part.
TEST_F(FindShow, AMatchOverTwoLinesIsFramedAlongItsOutline) {
    const std::string lines = onecardmanifest("Wrapped", "100,100,400,500") +
                              "field \"Narrow\" rect 20,20,80,140 text \"some words zebra crossing here\"\n";
    ASSERT_NO_FATAL_FAILURE(start("findoutline", lines));
    EXPECT_EQ(typed("find string \"zebra crossing\""), "");
    const Rect r = mainglobals.appshell.findrect;
    ASSERT_LT(r.top, r.bottom);
    ASSERT_GT(r.bottom - r.top, 20) << "the match should take two lines";
    EXPECT_NE(pixel(r.top, r.left), 0u);
    EXPECT_EQ(pixel(r.top, int16_t(r.right - 2)), 0u);
    EXPECT_EQ(pixel(int16_t(r.bottom - 1), int16_t(r.left + 1)), 0u);
}

}  // namespace
