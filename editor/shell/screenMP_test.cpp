// The screen lock, the update switch and the menu bar around a modal dialog.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "platform/toolbox/Menus.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

TEST(EditorScreen, TheLockNestsAndUnlockAnswersWhatRemains) {
    KeepState keep(mainglobals.shell.screenlock, mainglobals.shell.updatesoff);
    mainglobals.shell.screenlock = 0;
    EXPECT_EQ(lockscreen(), 1);
    EXPECT_EQ(lockscreen(), 2);
    EXPECT_EQ(unlockscreen(), 1);
    EXPECT_TRUE(screenupdatesoff());
    EXPECT_EQ(unlockscreen(), 0);
    EXPECT_FALSE(screenislocked());
    EXPECT_EQ(unlockscreen(), 0);
    mainglobals.shell.screenlock = -3;
    EXPECT_EQ(unlockscreen(), 0);
    EXPECT_EQ(mainglobals.shell.screenlock, 0);
    // The switch does not nest: one enable undoes two disables.
    disableupdates();
    disableupdates();
    EXPECT_TRUE(screenupdatesoff());
    enableupdates();
    EXPECT_FALSE(screenupdatesoff());
}

TEST(EditorScreen, TheMenuBarComesBackAsItWas) {
    ASSERT_EQ(initmenus(), 0);
    // Menus 5 and 6 of a front window beside the bar's 1 to 4; menu 4 disabled.
    for (const int16_t id : {int16_t(5), int16_t(6)}) {
        const MenuRef m = NewMenu(id, reinterpret_cast<ConstStr255Param>("\x01M"));
        AppendMenu(m, reinterpret_cast<ConstStr255Param>("\x01x"));
        InsertMenu(m, 0);
    }
    DisableMenuItem(GetMenuHandle(kWindowMenu), 0);
    const uint32_t mask = DisableMenuBar();
    EXPECT_EQ(mask, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 6));
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kApplicationMenu), 0)) << "menu 1 stays";
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kApplicationMenu), kQuitItem));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kApplicationMenu), kPreferencesItem));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kFileMenu), 0));
    ReEnableMenuBar(mask);
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kFileMenu), 0));
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(6), 0));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kWindowMenu), 0)) << "disabled before, disabled after";
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kApplicationMenu), kQuitItem));
    ClearMenuBar();
}

}  // namespace
}  // namespace pellamy
