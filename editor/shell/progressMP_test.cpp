// The progress window: its pie, its one-at-a-time opening and its Cancel button.
#include "editor/shell/progressMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/pellamy/startupMP.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <span>

namespace pellamy {
namespace {

struct Progress : ::testing::Test {
    KeepState<EditorGlobals> keep{editorglobals};
    void SetUp() override { ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0); }
    void TearDown() override { dumprogress(); }
    static uint32_t pixel(int16_t v, int16_t h) {
        const WindowRef w = editorglobals.shell.progwind;
        const Rect b = WindowBounds(w);
        return (*WindowSurface(w))[size_t(v) * size_t(b.right - b.left) + size_t(h)] & 0xFFFFFF;
    }
    static void click(int16_t v, int16_t h) {
        EventRecord down{mouseDown, 0, TickCount(), Point{v, h}, 0};
        EventRecord up{mouseUp, 0, TickCount(), Point{v, h}, 0};
        PostHeadlessEvent(&down);
        PostHeadlessEvent(&up);
    }
};

// The window opens at its place once; a second opening while it is up changes nothing. A step outside
// the range draws nothing; step 2 of 0 to 4 paints the pie's right half.
TEST_F(Progress, ThePieFillsWithTheStepsAndASecondOpenKeepsTheFirst) {
    initprogress(0, 4, reinterpret_cast<ConstStr255Param>("\x08%d of %d"));
    const WindowRef w = editorglobals.shell.progwind;
    ASSERT_NE(w, 0u);
    const Rect b = WindowBounds(w);
    EXPECT_EQ(b.top, 100);
    EXPECT_EQ(b.left, 100);
    EXPECT_EQ(b.bottom, 210);
    EXPECT_EQ(b.right, 375);
    initprogress(1, 9, reinterpret_cast<ConstStr255Param>("\x01x"));
    EXPECT_EQ(editorglobals.shell.progwind, w);
    EXPECT_EQ(editorglobals.shell.proghigh, 4);
    EXPECT_STREQ(editorglobals.shell.progstring, "%d of %d");
    const uint32_t right = pixel(40, 80), left = pixel(55, 30);
    EXPECT_EQ(kickprogress(5), 0);
    EXPECT_EQ(pixel(40, 80), right);
    EXPECT_EQ(kickprogress(2), 0);
    EXPECT_EQ(pixel(40, 80), 0u);
    EXPECT_EQ(pixel(70, 80), 0u);
    EXPECT_EQ(pixel(55, 30), left);
    EXPECT_NE(left, 0u);
    dumprogress();
    EXPECT_EQ(editorglobals.shell.progwind, 0u);
}

// A click released on Cancel makes the next step answer 1, and only that one; a click elsewhere in the
// window cancels nothing.
TEST_F(Progress, AClickOnCancelCancelsTheNextStep) {
    initprogress(0, 4, reinterpret_cast<ConstStr255Param>("\x08%d of %d"));
    ASSERT_NE(editorglobals.shell.progwind, 0u);
    click(100 + 55, 100 + 55);  // on the pie
    EXPECT_EQ(kickprogress(1), 0);
    click(100 + 90, 100 + 145);  // on Cancel
    EXPECT_EQ(kickprogress(2), 1);
    EXPECT_EQ(kickprogress(3), 0);
}

}  // namespace
}  // namespace pellamy
