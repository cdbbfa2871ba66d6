// Tests of the ellipsis helpers of East Asian systems and of the Font menu cache.
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"
#include "testing/state/keepstate.h"

#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST(Ellipses, AFinalEllipsisTakesTheAsianFormAndBack) {
    Str255 s = "\x05Open\xC9";
    EXPECT_EQ(asianizeStringEllipses(s, 1), 1);
    EXPECT_EQ(text(s), "Open\xFF");
    EXPECT_EQ(asianizeStringEllipses(s, 1), 0);
    EXPECT_EQ(asianizeStringEllipses(s, 0), 1);
    EXPECT_EQ(text(s), "Open\xC9");
    Str255 empty = "";
    EXPECT_EQ(asianizeStringEllipses(empty, 1), 0);

    Str255 p = "\x05Save\xC9";
    asianizeStringEllipsesWithPeriods(p);
    EXPECT_EQ(text(p), "Save...");
    // A 255-byte string is cut to 253 bytes first: only a 253rd byte that is the ellipsis is replaced.
    Str255 full;
    full[0] = 255;
    std::memset(full + 1, 'a', 255);
    full[255] = 0xC9;
    asianizeStringEllipsesWithPeriods(full);
    EXPECT_EQ(full[0], 253);
    EXPECT_EQ(full[253], 'a');
    full[0] = 255;
    full[253] = 0xC9;
    asianizeStringEllipsesWithPeriods(full);
    EXPECT_EQ(full[0], 255);
    EXPECT_EQ(text(full).substr(250), "aa...");
}

// Building the bar sets the Asian-ellipsis flag from the bar's language (here not an East Asian one);
// while lockMenus is set nothing is built and the flag stays.
TEST(Ellipses, BuildingTheBarSetsTheFlagFromItsLanguage) {
    KeepState keep(mainglobals.appshell.needAsianEllipses, mainglobals.appshell.lockMenus);
    mainglobals.appshell.needAsianEllipses = 1;
    mainglobals.appshell.lockMenus = 1;
    buildmenubar();
    EXPECT_EQ(mainglobals.appshell.needAsianEllipses, 1);
    mainglobals.appshell.lockMenus = 0;
    buildmenubar();
    EXPECT_EQ(mainglobals.appshell.needAsianEllipses, 0);
}

TEST(FontMenus, TheFirstRebuildMakesANewMenuAndTheSecondFindsTheStoredOne) {
    KeepState keep(mainglobals.dialogmenus, dialogmenusown().fontmenus);
    const MenuRef original = NewMenu(20000, reinterpret_cast<ConstStr255Param>("\x00"));
    mainglobals.dialogmenus.fontmenu = original;
    dialogmenusown().fontmenus = nilhandle;
    rebuildfontmenu("NONE", "NONE");
    const MenuRef made = mainglobals.dialogmenus.fontmenu;
    EXPECT_NE(made, original) << "the entry stored by the call is no candidate";
    rebuildfontmenu("NONE", "NONE");
    EXPECT_EQ(mainglobals.dialogmenus.fontmenu, made) << "found again by its key's text, and kept";
    // A locale's menu is stored under its key and fetched again when the locale comes back.
    rebuildfontmenu("en_US", "de_DE");
    const MenuRef german = mainglobals.dialogmenus.fontmenu;
    EXPECT_NE(german, made);
    rebuildfontmenu("de_DE", "en_US");
    EXPECT_EQ(mainglobals.dialogmenus.fontmenu, made);
    DisposeMenu(original);
    DisposeMenu(made);
    DisposeMenu(german);
    DisposeHandle(dialogmenusown().fontmenus);
}

// A Font menu left from before (a family since removed, none of those installed now) is made again
// from the installed families, filtered whether or not showAllFonts is set, its items in the system
// font with the own-face flag clear.
TEST(FontMenus, AnUpdateMakesTheItemsAgainFromTheInstalledFonts) {
    KeepState keep(mainglobals.dialogmenus, mainglobals.appshell.showAllFonts, dialogmenusown().fontsownface);
    updatefontmenu();  // no Font menu: nothing
    const MenuRef menu = NewMenu(20000, reinterpret_cast<ConstStr255Param>("\x00"));
    mainglobals.dialogmenus.fontmenu = menu;
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x0dGone Typeface"));
    for (int16_t showall : {0, 1}) {
        SCOPED_TRACE(showall);
        mainglobals.appshell.showAllFonts = showall;
        WysiwygFontMenu(1);
        updatefontmenu();
        EXPECT_EQ(dialogmenusown().fontsownface, 0);
        const MenuRef stripped = NewMenu(20002, reinterpret_cast<ConstStr255Param>("\x00"));
        AppendFontMenu(stripped);
        StripExtraneousFonts(stripped);
        ASSERT_EQ(CountMenuItems(menu), CountMenuItems(stripped));
        for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
            Str255 a{}, b{};
            GetMenuItemText(menu, i, a);
            GetMenuItemText(stripped, i, b);
            EXPECT_EQ(text(a), text(b));
            EXPECT_NE(text(a), "Gone Typeface");
            EXPECT_EQ(GetMenuItemFontID(menu, i), 0) << text(a);
        }
        DisposeMenu(stripped);
    }
    DisposeMenu(menu);
}

}  // namespace
