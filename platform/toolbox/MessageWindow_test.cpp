// Where the message box goes when it is shown: shrunk to the work area less its frame, and kept inside.
#include "platform/toolbox/MessageWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageWindowPlace, ShrinksToTheWorkAreaAndKeepsInside) {
    struct Case {
        const char* what;
        MessageWindowRect window, frame, area, want;
    } cases[] = {
        {"fits: left where it is", {100, 500, 620, 540}, {}, {0, 0, 1024, 768}, {100, 500, 620, 540}},
        {"wider than the screen: shrunk from both sides and moved in",
         {0, 100, 520, 140},
         {},
         {0, 0, 400, 300},
         {0, 100, 400, 140}},
        // A frame 20 wide on the left and 4 on the other sides: frame and content together fill the
        // screen's width.
        {"wider with a frame: the frame fits too",
         {10, 100, 530, 140},
         {.left = 20, .top = 4, .right = 4, .bottom = 4},
         {0, 0, 400, 300},
         {20, 100, 396, 140}},
        {"below the work area: moved up; its top is not checked",
         {50, 900, 570, 940},
         {},
         {0, 24, 1024, 768},
         {50, 728, 570, 768}},
        {"beyond the right edge, then before the left",
         {800, 10, 1320, 50},
         {},
         {0, 0, 1024, 768},
         {504, 10, 1024, 50}},
        {"before the left edge", {-30, 10, 490, 50}, {}, {0, 0, 1024, 768}, {0, 10, 520, 50}},
        {"taller than the work area: shrunk evenly, then moved up",
         {0, 0, 300, 500},
         {},
         {0, 0, 400, 300},
         {0, 0, 300, 300}},
    };
    for (const Case& c : cases) {
        const MessageWindowRect got = FitMessageWindow(c.window, c.frame, c.area);
        EXPECT_EQ(got.left, c.want.left) << c.what;
        EXPECT_EQ(got.top, c.want.top) << c.what;
        EXPECT_EQ(got.right, c.want.right) << c.what;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.what;
    }
}

}  // namespace
