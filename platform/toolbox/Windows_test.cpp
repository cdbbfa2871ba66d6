// The update area of a window: what is made valid leaves it, and nothing that still needs drawing does.
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

namespace {

bool same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

TEST(WindowUpdateArea, AValidRectangleLeavesTheBoundingBoxOfWhatStillNeedsDrawing) {
    struct Case {
        const char* what;
        Rect valid;
        bool left;  // some area is left
        Rect expected;
    };
    // The area is (20, 30, 60, 90) in every case.
    const Case cases[] = {
        {"covering it whole", {10, 20, 70, 100}, false, {}},
        {"exactly it", {20, 30, 60, 90}, false, {}},
        {"a band over its top", {0, 0, 40, 200}, true, {40, 30, 60, 90}},
        {"a band over its bottom", {50, 0, 200, 200}, true, {20, 30, 50, 90}},
        {"a band over its left", {0, 0, 200, 50}, true, {20, 50, 60, 90}},
        {"a band over its right", {0, 70, 200, 200}, true, {20, 30, 60, 70}},
        {"a hole in the middle", {30, 40, 50, 80}, true, {20, 30, 60, 90}},
        {"a corner only", {0, 0, 30, 40}, true, {20, 30, 60, 90}},
        {"beside it", {100, 100, 120, 120}, true, {20, 30, 60, 90}},
        {"empty", {40, 40, 40, 80}, true, {20, 30, 60, 90}},
    };
    const Rect bounds{100, 100, 300, 400};
    const WindowRef w = NewHeadlessWindow(&bounds, 114, "update");
    ShowWindow(w);
    const Rect area{20, 30, 60, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValidWindow(w);
        InvalWindowRect(w, &area);
        ValidWindowRect(w, &c.valid);
        Rect now;
        EXPECT_EQ(GetWindowUpdateRect(w, &now), c.left);
        if (c.left) {
            EXPECT_TRUE(same(now, c.expected));
        }
    }
    DisposeWindow(w);
}
