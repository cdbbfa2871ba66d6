// The window list: shown windows from the front, then hidden ones in the order they were made.
#include "platform/toolbox/WindowList.h"

#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

TEST(WindowList, ShownFromTheFrontThenHidden) {
    const Rect r{0, 0, 50, 50};
    WindowRef a = NewHeadlessWindow(&r, 114, "a"), b = NewHeadlessWindow(&r, 114, "b"),
              c = NewHeadlessWindow(&r, 114, "c"), d = NewHeadlessWindow(&r, 114, "d");
    for (WindowRef w : {c, a}) {
        ShowWindow(w);
        BringToFront(w);
    }
    std::vector<WindowRef> mine;
    for (WindowRef w : WindowListFrontToBack())
        if (w == a || w == b || w == c || w == d) mine.push_back(w);
    EXPECT_EQ(mine, (std::vector<WindowRef>{a, c, b, d}));
    for (WindowRef w : {a, b, c, d}) DisposeWindow(w);
}
