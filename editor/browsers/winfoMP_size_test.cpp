// The window size dialog on the dialogs' terminal, on copies of a window record's fixed part.
#include "editor/browsers/winfoMP_size.h"

#include "editor/shell/dialogMP_items_testkit.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/pellamy/startupMP.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/types/layouts.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

// Runs the window size dialog on a bare byte image of a window record's fixed part, so no project
// or record cache is needed. SetUp installs the callback table first, because the dialog finds its
// filter there, and then stores a 400 by 300 window at left 100, top 60. A test feeds typed lines
// to the dialog through DialogLines and then reads the rectangle back with rect(), in the record's
// order of top, left, bottom, right. The remembered monitor size lives in the editor's globals,
// which the keep member covers.
struct WindowSize : ::testing::Test {
    uint8_t fixed[sizeof(WindObject)] = {};
    KeepState<EditorGlobals> keep{editorglobals};
    void setrect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
        const size_t r = offsetof(WindObject, rect);
        poke16(fixed, r, top), poke16(fixed, r + 2, left), poke16(fixed, r + 4, bottom),
            poke16(fixed, r + 6, right);
    }
    std::vector<int16_t> rect() const {
        const size_t r = offsetof(WindObject, rect);
        return {peek16(fixed, r), peek16(fixed, r + 2), peek16(fixed, r + 4), peek16(fixed, r + 6)};
    }
    void SetUp() override {
        // The dialog's filter is the callback table's.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("initprocs"), 1)), 0);
        setrect(60, 100, 360, 500);
    }
};

TEST_F(WindowSize, TheMonitorStartsAsTheScreenAndIsRememberedAfterCancel) {
    {
        DialogLines lines("15 4\n2\n");  // 800 by 600, then Cancel
        EXPECT_EQ(windowinfosize(fixed, 0), 0);
        EXPECT_NE(lines.written().find("\"1024\""), std::string::npos);
        // The pop-up's items count from 1 and the preset entries from 0, so value 2 is entry 1,
        // the main screen's size.
        EXPECT_NE(lines.written().find("15 control 10,70,26,160 value 2"), std::string::npos);
    }
    // Cancel drops the window's rectangle but not the monitor chosen before it: the 800 is already
    // in the globals and fills field 3 of the next dialog.
    EXPECT_EQ(rect(), (std::vector<int16_t>{60, 100, 360, 500}));
    EXPECT_EQ(editorglobals.browsers.lastwidth, 800);
    DialogLines lines("2\n");
    windowinfosize(fixed, 0);
    EXPECT_NE(lines.written().find("3 edit 30,110,46,160 \"800\""), std::string::npos);
}

TEST_F(WindowSize, TypedSizesFindTheirPresetAndAZeroWidthIsIgnored) {
    // The focus starts in the monitor's width and goes round the fields: 4, 5 (width), 6, 7 (left), 8, 3, ...
    DialogLines lines(
        "tab\ntab\ntype 420\ntab\ntype 280\nshow\ntab\ntype 7\ntab\ntab\ntab\ntab\ntype 0\ntab\ntype 0\n1\n");
    windowinfosize(fixed, 0);
    // The window pop-up had item 1 (no preset is 400 by 300) and shows item 4 (420 by 280) after.
    const std::string said = lines.written();
    EXPECT_NE(said.find("16 control 90,70,106,160 value 1"), std::string::npos);
    EXPECT_NE(said.find("16 control 90,70,106,160 value 4"), std::string::npos);
    // The width typed as 0 is dropped and 420 stays, so right is 7 + 420 = 427. The height typed
    // as 0 is taken, so bottom equals top at 60.
    EXPECT_EQ(rect(), (std::vector<int16_t>{60, 7, 60, 427}));  // left 7, height 0, width kept
}

TEST_F(WindowSize, ANumberFieldRefusesOtherKeysWithABeep) {
    DialogLines lines("tab\ntab\ntype 4x2.\n1\n");
    const uint32_t before = BeepCount();
    windowinfosize(fixed, 0);
    // The x and the full stop beep once apiece and never reach the field, which leaves 42 and puts
    // the right edge at 100 + 42 = 142.
    EXPECT_EQ(BeepCount() - before, 2u);
    EXPECT_EQ(rect(), (std::vector<int16_t>{60, 100, 360, 142}));
}

TEST_F(WindowSize, AClickOnTheMonitorCentresAWindowOutsideIt) {
    setrect(100, 2000, 401, 2500);  // 500 by 301, off the 1024 by 768 monitor
    DialogLines lines("click 200,100\n1\n");
    windowinfosize(fixed, 0);
    // Centred on the whole monitor, with nothing taken off for the menu bar: left (1024 - 500) / 2
    // = 262, top (768 - 301) / 2 = 233 with the half dropped.
    EXPECT_EQ(rect(), (std::vector<int16_t>{233, 262, 534, 762}));
}

TEST_F(WindowSize, DraggingACornerKeepsTheOppositeOneAndDraggingMoves) {
    WindowSizeState s;
    s.box = Rect{10, 180, 250, 400};
    s.mon[2] = 1024, s.mon[3] = 768;
    // The state holds top, left, width, height, unlike the record's rectangle, which ends in
    // bottom and right.
    s.win[0] = 60, s.win[1] = 100, s.win[2] = 400, s.win[3] = 300;
    setgraphic(&s);
    const Rect before = mappedwindow(s);
    EXPECT_TRUE(previewclick(&s, Point{before.bottom, before.right},
                             Point{int16_t(before.bottom + 20), int16_t(before.right + 20)}));
    EXPECT_EQ(s.win[0], 60);
    EXPECT_EQ(s.win[1], 100);
    EXPECT_GT(s.win[2], 400);
    EXPECT_GT(s.win[3], 300);
    const int16_t width = s.win[2];
    // The resize moved the window's edges, so the rectangle is mapped again before the next press.
    // Ten pixels in from the corner is beyond the handles' reach of 2, which makes this press a
    // move.
    const Rect now = mappedwindow(s);
    EXPECT_TRUE(previewclick(&s, Point{int16_t(now.top + 10), int16_t(now.left + 10)},
                             Point{int16_t(now.top + 30), int16_t(now.left + 10)}));
    EXPECT_GT(s.win[0], 60);
    EXPECT_EQ(s.win[2], width);
    EXPECT_FALSE(previewclick(&s, Point{0, 0}, Point{0, 0}));  // outside the monitor
}

}  // namespace
}  // namespace pellamy
