// Placing dialogs and windows: the largest rectangle on the window's screen, whether it is on any, and
// the list font of the system's script.
#include "runtime/dialogmenus/placeRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct TwoScreens {
    TwoScreens() {
        const Rect screens[2] = {{0, 0, 768, 1024}, {0, 1024, 600, 1824}};
        QDConfigureScreens(screens, 2, 32);
    }
    ~TwoScreens() {
        const Rect one{0, 0, 768, 1024};
        QDConfigureScreens(&one, 1, 32);
        ShowMenuBar(false);
    }
};

TEST(WindowPlace, TheLargestRectangleIsOnTheScreenThatHoldsMostOfTheWindow) {
    TwoScreens screens;
    KeepState<Rect> limit{mainglobals.rendering.offscreen.gLimitBounds};
    mainglobals.rendering.offscreen.gLimitBounds = Rect{};
    ShowMenuBar(true);
    const Rect onmain{100, 900, 300, 1100};     // mostly on the main screen
    const Rect onsecond{100, 1000, 300, 1300};  // mostly on the second
    struct Case {
        Rect bounds, want;
    } cases[] = {
        {onmain, {kMenuBarHeight, 0, 768, 1024}},
        {onsecond, {0, 1024, 600, 1824}},
    };
    for (const Case& c : cases) {
        const WindowRef w = NewHeadlessWindow(&c.bounds, 0, "placed");
        Rect r;
        GetMaxRect(w, &r);
        EXPECT_TRUE(EqualRect(&r, &c.want)) << r.top << "," << r.left << "," << r.bottom << "," << r.right;
        EXPECT_TRUE(isonscreen(w));
        DisposeWindow(w);
    }
    // The offscreen buffer's size limits it.
    mainglobals.rendering.offscreen.gLimitBounds = Rect{0, 0, 400, 500};
    const WindowRef w = NewHeadlessWindow(&onsecond, 0, "limited");
    Rect r;
    GetMaxRect(w, &r);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 400);
    DisposeWindow(w);
    // Off every screen, and no window at all.
    const Rect away{2000, 3000, 2100, 3100};
    const WindowRef off = NewHeadlessWindow(&away, 0, "away");
    EXPECT_FALSE(isonscreen(off));
    DisposeWindow(off);
    EXPECT_FALSE(isonscreen(0));
}

TEST(WindowPlace, TheListFontFollowsTheTwoByteScript) {
    KeepState<int16_t> script{mainglobals.appshell.twobytescriptcode};
    mainglobals.appshell.twobytescriptcode = 0;
    Str255 roman;
    roman[0] = uint8_t(std::strlen("Lucida Grande"));
    std::memcpy(roman + 1, "Lucida Grande", roman[0]);
    int16_t family = -1;
    GetFNum(roman, &family);
    EXPECT_EQ(localizedListFont(), family);
    mainglobals.appshell.twobytescriptcode = 3;  // Korean, none of whose fonts is installed
    EXPECT_EQ(localizedListFont(), 0);
}

}  // namespace
