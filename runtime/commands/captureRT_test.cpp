// clampRect: a rectangle moved inside bounds without changing its size, its left and top edges winning.
#include "runtime/commands/captureRT.h"

#include <gtest/gtest.h>

namespace {

TEST(ClampRect, MovesInsideTheBoundsLeftAndTopFirst) {
    const Rect bounds{0, 0, 100, 200};  // top, left, bottom, right
    struct Case {
        Rect in, out;
    } const cases[] = {
        {{10, 10, 20, 30}, {10, 10, 20, 30}},        // inside: unchanged
        {{-5, -20, 15, 10}, {0, 0, 20, 30}},         // above and left of the bounds
        {{90, 190, 120, 230}, {70, 160, 100, 200}},  // below and right
        {{-10, -10, 150, 250}, {0, 0, 160, 260}},    // larger: the left and top edges win
        {{50, 180, 60, 260}, {50, 120, 60, 200}},    // only too far right
    };
    for (const Case& c : cases) {
        Rect r = c.in;
        clampRect(&r, &bounds);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.bottom, c.out.bottom);
        EXPECT_EQ(r.right, c.out.right) << c.in.left << "," << c.in.top;
    }
}

}  // namespace
