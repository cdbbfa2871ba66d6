// The cursor state and the desktop names the gtk backend gives its windows for it.
#include "platform/toolbox/Feedback.h"

#include <gtest/gtest.h>

#include <string>

TEST(Feedback, CursorsByTheDesktopsNames) {
    struct Case {
        int16_t cursor;
        const char* name;
    };
    const Case cases[] = {{kThemeArrowCursor, "default"},
                          {kThemePointingHandCursor, "pointer"},
                          {kThemeIBeamCursor, "text"},
                          {kThemeResizeLeftCursor, "w-resize"},
                          {kThemeResizeUpDownCursor, "ns-resize"},
                          {kThemeNotAllowedCursor, "not-allowed"}};
    for (const Case& c : cases) {
        SetThemeCursor(c.cursor);
        EXPECT_EQ(CurrentCursor(), c.cursor);
        EXPECT_EQ(std::string(CurrentCursorName()), c.name);
    }
    // Hidden, the cursor is "none" whatever it is; shown again it is the one set.
    HideCursor();
    SetThemeCursor(kThemeCrossCursor);
    EXPECT_TRUE(CursorHidden());
    EXPECT_EQ(std::string(CurrentCursorName()), "none");
    ShowCursor();
    EXPECT_EQ(std::string(CurrentCursorName()), "crosshair");
    SetAnimatedThemeCursor(kThemeSpinningCursor, 3);
    EXPECT_EQ(std::string(CurrentCursorName()), "progress");
    SetOwnCursor(1503);
    EXPECT_EQ(CurrentCursor(), kOwnCursorBase + 1503);
    SetThemeCursor(kThemeArrowCursor);
}
