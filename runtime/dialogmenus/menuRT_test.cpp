// Tests of the menu sets, the menu commands and the menu bar, each in a started headless player on a
// project of three menus (with a submenu, a separator, checked and disabled items and command keys) and
// a Help menu: the bar's model is what the platform's menu layer holds (MenuBarLayout).
#include "runtime/dialogmenus/menuRT.h"

#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_menus.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using playerkit::typed;

// File's fourth item, Recent, is an ordinary item until setUp hangs the Recent menu on it. File's
// Quit has both a command key and the disabled state, so one item can show that a disabled item's
// key is dead. Tools is left out of setUp, and the tests insert it themselves.
const char* kManifest = R"(project
window Menus
background Plain
card One background Plain script card.script
menu File
item New key N script pick.script
item "Open..." key O mods shift script pick.script
item -
item Recent script pick.script
item Quit key Q disabled on script pick.script
menu Edit
item Copy key C script pick.script
item Wrap checked on script pick.script
item Paste key V mods option+control script pick.script
menu Recent
item First script pick.script
item Second script pick.script
menu Help
item Guide script pick.script
menu Tools
item Hammer script pick.script
)";

// A choice appends the item's short name and a comma to the global, so picked records which
// scripts ran and in what order: choosing Copy and then Wrap leaves "Copy,Wrap,".
const char* kPick =
    "on itemSelect\r  global picked\r  put the short name of me & \",\" after picked\rend itemSelect";
// The order of insertion is not the order of the lines: Recent goes in before Help, yet the set
// ends as File 1, Edit 2, Help 3, Recent 4, because the submenu's line stands behind the help
// line. The IDs expected in the tests follow from that.
const char* kCard =
    "on setUp\r  insert menu \"File\"\r  insert menu \"Edit\"\r"
    "  insert menu \"Recent\" into item 4 of menu \"File\"\r  insert menu \"Help\" as help\rend setUp";

struct MenuFixture : ::testing::Test {
    playerkit::TempProject project{"menus", kManifest, {{"pick.script", kPick}, {"card.script", kCard}}};
    // Declared after project, so it is constructed later and destroyed first: the run ends while
    // its project still exists. The menu set stays empty until a test types setUp or inserts a
    // menu.
    playerkit::PlayerRun run;
    // A fatal failure inside startbuilt would only leave that function. The macro carries it over
    // to SetUp, and GoogleTest then skips the test body instead of running it without a player.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(playerkit::startbuilt(project)); }
};

// The bar's menus and submenus by ID and title, in order.
std::string titles() {
    // After setUp the result is "1:File 2:Edit -16490:Help sub 3:Help sub 4:Recent". Help stands
    // there twice because the platform's Help menu holds copies of the items, while the project's
    // own menu is kept among the hierarchical ones.
    std::string out;
    auto add = [&](MenuRef m, const char* prefix) {
        Str255 t;
        GetMenuTitle(m, t);
        // t[0] is the length of the Pascal string and its text begins at t + 1.
        out += std::string(out.empty() ? "" : " ") + prefix + std::to_string(GetMenuID(m)) + ":" +
               std::string(reinterpret_cast<const char*>(t + 1), t[0]);
    };
    // The application menu is skipped because the build makes one whatever the set holds; an empty
    // set thus gives an empty string.
    for (MenuRef m : MenuBarMenus())
        if (GetMenuID(m) != kAppleMenuID) add(m, "");
    for (MenuRef m : HierarchicalMenus()) add(m, "sub ");
    return out;
}

TEST_F(MenuFixture, TheBarHoldsTheMenusWithTheirItemsAndChoicesRunTheItemScripts) {
    EXPECT_EQ(typed("setUp"), "");
    // Comparing the whole layout also catches what must not be there: the application menu's Quit
    // has no key while File's disabled Quit keeps its Q, and item 4 of File shows the submenu's
    // ID.
    EXPECT_EQ(MenuBarLayout(), "menu 10000 \"\\x14\"\n"
                               "  1 \"About Tolvane\"\n"
                               "  2 -\n"
                               "  3 \"Quit\"\n"
                               "menu 1 \"File\"\n"
                               "  1 \"New\" key N\n"
                               "  2 \"Open...\" key O shift\n"
                               "  3 -\n"
                               "  4 \"Recent\" sub 4\n"
                               "  5 \"Quit\" key Q disabled\n"
                               "menu 2 \"Edit\"\n"
                               "  1 \"Copy\" key C\n"
                               "  2 \"Wrap\" checked\n"
                               "  3 \"Paste\" key V option control\n"
                               "menu -16490 \"Help\"\n"
                               "  1 \"Guide\"\n"
                               "submenu 3 \"Help\"\n"
                               "  1 \"Guide\"\n"
                               "submenu 4 \"Recent\"\n"
                               "  1 \"First\"\n"
                               "  2 \"Second\"\n");
    // A choice by value, by doMenu (case-insensitively, submenus and the Help menu too) and by command key.
    EXPECT_EQ(docommand(1 << 16 | 2), 0);
    EXPECT_EQ(typed("doMenu \"copy\""), "");
    EXPECT_EQ(typed("doMenu \"Second\""), "");
    EXPECT_EQ(typed("doMenu \"guide\""), "");
    // The result has the menu ID in its high word and the item in its low word, so 1 << 16 | 1 is
    // item 1 of File. MenuKey only looks the key up and runs no script, which is why picked holds
    // none of these matches below.
    EXPECT_EQ(MenuKey('n', cmdKey), 1 << 16 | 1);
    EXPECT_EQ(MenuKey('o', cmdKey), 0) << "Open needs the shift key";
    EXPECT_EQ(MenuKey('O', cmdKey | shiftKey), 1 << 16 | 2);
    EXPECT_EQ(MenuKey('q', cmdKey), 0) << "a disabled item takes no key";
    EXPECT_EQ(MenuKey('v', cmdKey | optionKey | controlKey), 2 << 16 | 3);
    // Posted as an event, the same key goes the whole way: a pass of the loop takes it, finds New
    // and runs its script.
    const EventRecord key{keyDown, 'n', 0, Point{0, 0}, cmdKey};
    PostHeadlessEvent(&key);
    looppass();
    // The choice names the platform's Help menu and not the project's ID 3, and must still reach
    // Guide's script. The ID is negative and is widened to 32 bits before the shift.
    PostMenuChoice(int32_t(kHMHelpMenuID) << 16 | 1);
    looppass();
    // Six choices ran a script, in this order: Open... by docommand, three by doMenu, New by the
    // key event and Guide by the posted menu choice.
    EXPECT_EQ(typed("put picked"), "Open...,Copy,Second,Guide,New,Guide,");
    EXPECT_EQ(typed("doMenu \"nothing\""), "");
    // The set has four lines, so ID 9 belongs to none of them.
    EXPECT_EQ(docommand(9 << 16 | 1), 63) << "no such menu";
    // The application menu's separator does nothing; its About item is not among doMenu's menus.
    EXPECT_EQ(docommand(int32_t(kAppleMenuID) << 16 | 2), 0);
    // The error text goes to standard error, so the capture has to start before the line is typed.
    testing::internal::CaptureStderr();
    typed("doMenu \"About Tolvane\"");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vedudaz Error Number 64: No such menu item.\n");
}

// A shift-choice with editMenus and editScripts both true edits the item's script instead of choosing
// the item (the player has no editor, so nothing happens); with either false the item is chosen.
TEST_F(MenuFixture, AShiftChoiceEditsTheScriptOnlyWhileBothEditPropertiesAreTrue) {
    EXPECT_EQ(typed("setUp"), "");
    // The loop writes these globals directly, not through script properties, so they are handed to
    // KeepState before the first write.
    KeepState keep(mainglobals.appshell.editMenus, mainglobals.appshell.editScripts,
                   mainglobals.appshell.theevent);
    // mods are the modifiers of the event, and picked is what the item's script must have left
    // behind: an empty string means that it did not run.
    struct Case {
        int16_t menus, scripts;
        uint16_t mods;
        const char* picked;
    };
    // Only the first row edits the script: both properties on and shift alone. Adding the command
    // key, or switching one property off, gives an ordinary choice of New.
    const Case cases[] = {{1, 1, shiftKey, ""},
                          {1, 1, shiftKey | cmdKey, "New,"},
                          {0, 1, shiftKey, "New,"},
                          {1, 0, shiftKey, "New,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.menus) + std::to_string(c.scripts) + " " + std::to_string(c.mods));
        // picked accumulates, so a name left by an earlier case would pass for this one's. The
        // assertion ends the test if the clearing fails.
        typed("put empty into picked");
        ASSERT_EQ(typed("put picked"), "");
        mainglobals.appshell.editMenus = c.menus;
        mainglobals.appshell.editScripts = c.scripts;
        // Set just before the choice and cleared just after it, so that the typed lines around it
        // run without a shift key in the event.
        mainglobals.appshell.theevent.modifiers = int16_t(c.mods);
        NoteKeyModifiers(0);  // no key held now beyond the event's
        // docommand returns 0 whether it edits or chooses, so only picked tells the two apart.
        EXPECT_EQ(docommand(1 << 16 | 1), 0);
        mainglobals.appshell.theevent.modifiers = 0;
        EXPECT_EQ(typed("put picked"), c.picked);
    }
}

TEST_F(MenuFixture, InsertAndRemoveChangeTheBarStepByStep) {
    struct Step {
        const char* line;
        const char* bar;
    };
    // Each step starts from the bar the last one left, so the order matters. IDs are positions in
    // the set: putting Edit before File makes File menu 2. Inserting File again moves it, as a
    // menu is not listed twice. "Into" a menu replaces it, as Help does Tools, but a protected
    // menu stays and the new one goes in front, as Recent does before Edit. Removing File takes
    // its submenu Recent along.
    const Step steps[] = {
        {"insert menu \"File\"", "1:File"},
        {"insert menu \"Edit\" before menu \"File\"", "1:Edit 2:File"},
        {"insert menu \"Tools\" after menu \"Edit\"", "1:Edit 2:Tools 3:File"},
        {"insert menu \"File\" before menu \"Edit\"", "1:File 2:Edit 3:Tools"},
        {"insert menu \"Recent\" into item 4 of menu \"File\"", "1:File 2:Edit 3:Tools sub 4:Recent"},
        {"insert menu \"Help\" into menu \"Tools\"", "1:File 2:Edit 3:Help sub 4:Recent"},
        {"insert menu \"Tools\" as help", "1:File 2:Edit 3:Help -16490:Help sub 4:Tools sub 5:Recent"},
        {"remove menu \"File\"", "1:Edit 2:Help -16490:Help sub 3:Tools"},
        {"remove menu \"File\"", "1:Edit 2:Help -16490:Help sub 3:Tools"},
        {"insert menu \"File\" into menu \"Help\"", "1:Edit 2:File -16490:Help sub 3:Tools"},
        {"protect the inserted menus", "1:Edit 2:File -16490:Help sub 3:Tools"},
        {"remove all menus", "1:Edit 2:File -16490:Help sub 3:Tools"},
        {"insert menu \"Recent\" into menu \"Edit\"", "1:Recent 2:Edit 3:File -16490:Help sub 4:Tools"},
        {"unprotect all inserted menus", "1:Recent 2:Edit 3:File -16490:Help sub 4:Tools"},
        {"remove all menus", ""},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(typed(s.line), "") << s.line;
        EXPECT_EQ(titles(), s.bar) << "after " << s.line;
        // Refusing to remove a protected menu is no script error: the line returns nothing and the
        // reason is in the result. The check belongs here because a later step lifts the
        // protection.
        if (std::string(s.line) == "protect the inserted menus") {
            EXPECT_EQ(typed("remove menu \"Edit\""), "");
            EXPECT_EQ(typed("put the result"), "A protected menu stays in the menu bar.");
        }
    }
}

TEST_F(MenuFixture, ItemsAreInsertedAndRemovedAndSubmenusStayOnTheirItems) {
    EXPECT_EQ(typed("setUp"), "");
    // File's items from Open... on move down by one, so Recent goes from 4 to 5. If the submenu
    // did not follow, it would open from the separator, which is now item 4.
    EXPECT_EQ(typed("insert item before item 2 of menu \"File\""), "");
    EXPECT_EQ(GetMenuItemHierarchicalID(GetMenuHandle(1), 5), 4) << "the submenu moved to item 5";
    EXPECT_EQ(typed("insert item into menu \"Edit\""), "");
    EXPECT_EQ(typed("insert item after menu \"Edit\""), "");
    EXPECT_EQ(CountMenuItems(GetMenuHandle(2)), 5);
    // "Into" a menu puts the new item at the front and "after" puts it at the end. The IDs show
    // it, as they count up in the order of creation: 103 was made first, 104 second.
    EXPECT_EQ(typed("put the id of item 1 of menu \"Edit\" & \",\" & the id of item 5 of menu \"Edit\""),
              "item ID 103,item ID 104");
    EXPECT_EQ(typed("remove item 1 of menu \"File\""), "");
    // With New gone, Recent is item 4 again, so the next removal hits the very item that carries
    // the submenu.
    EXPECT_EQ(GetMenuItemHierarchicalID(GetMenuHandle(1), 4), 4);
    EXPECT_EQ(typed("remove item 4 of menu \"File\""), "");
    EXPECT_EQ(titles(), "1:File 2:Edit -16490:Help sub 3:Help") << "the submenu's line went with its item";
    EXPECT_EQ(typed("disable menu \"Edit\""), "");
    // Item 0 stands for the menu as a whole. Disabling a menu changes that state, while disabling
    // all its items leaves the menu enabled and greys out the items themselves.
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(2), 0));
    EXPECT_EQ(typed("disable all items of menu \"File\""), "");
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(1), 0));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(1), 1));
    EXPECT_EQ(typed("enable item 1 of menu \"File\""), "");
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(1), 1));
    // A changed property of an item shows in the bar at once.
    EXPECT_EQ(typed("set the name of item 1 of menu \"Edit\" to \"Renamed\""), "");
    Str255 t;
    GetMenuItemText(GetMenuHandle(2), 1, t);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 1), t[0]), "Renamed");
    EXPECT_EQ(typed("set the cmdChar of item 1 of menu \"Edit\" to \"R\""), "");
    EXPECT_EQ(GetItemCmd(GetMenuHandle(2), 1), 'R');
}

TEST_F(MenuFixture, ErrorsOfTheMenuCommands) {
    struct Case {
        const char* line;
        int16_t error;
    };
    // setUp is not run here, so the set is empty: placing File before Edit fails with 63 because
    // Edit is not in the bar, although the project has it.
    const Case cases[] = {
        {"insert menu \"File\" beside menu \"Edit\"", 2},
        {"insert menu \"File\" before menu \"Edit\"", 63},
        {"insert menu \"File\" before item 1 of menu \"Edit\"", 114},
        {"insert menu \"File\" as menu", 2},
        {"insert item beside menu \"File\"", 2},
        {"remove all things", 2},
        {"protect the menus", 2},
        {"doMenu \"nothing\"", 64},
        {"popUp menu \"File\" to 10,10", 76},
        {"send \"x\" to menu \"Edit\"", 79},
    };
    for (const Case& c : cases) {
        std::string expected = "Vedudaz Error Number " + std::to_string(c.error);
        testing::internal::CaptureStderr();
        typed(c.line);
        const std::string err = testing::internal::GetCapturedStderr();
        // Only the start of the output is compared, up to the number, so the wording of the
        // messages is left open.
        EXPECT_EQ(err.substr(0, expected.size()), expected) << c.line;
    }
    EXPECT_EQ(typed("insert menu \"File\""), "");
    // A menu may be named as the owner of its own submenu: the command raises no error.
    EXPECT_EQ(typed("insert menu \"File\" into item 1 of menu \"File\""), "");
}

TEST_F(MenuFixture, PopUpChoosesAndLeavesTheSetAsItWas) {
    // No user picks an item in the headless player, so the answer is set beforehand: 2 is Wrap. It
    // serves one pop-up; the second popUp finds no answer and counts as dismissed.
    SetPopUpChoice(2);
    EXPECT_EQ(typed("popUp menu \"Edit\" at 10,10"), "");
    EXPECT_EQ(typed("put the result & \"/\" & picked"), "Wrap/Wrap,");
    // The set was empty before the pop-up, which must not leave a line of its own behind.
    EXPECT_EQ(menulinecount(), 0);
    EXPECT_EQ(typed("popUp menu \"Edit\" at 10,10"), "");
    EXPECT_EQ(typed("put the result"), "") << "dismissed";
}

TEST_F(MenuFixture, TheFontMenuListsTheInstalledFamiliesBeforeItsOwnItems) {
    // These cover the kinds of match: a listed prefix, a listed word at the start of a word inside
    // the name, and two question marks in a row.
    for (const char* name : {"Telugu Sangam", "source han sans", "Old Trattatello", "A??B"})
        EXPECT_TRUE(extraneousfont(name)) << name;
    // In MyTrattatello a letter stands right before the listed word, so the font is kept.
    for (const char* name : {"DejaVu Sans", "MyTrattatello"}) EXPECT_FALSE(extraneousfont(name)) << name;
    const std::vector<std::string> families = InstalledFontFamilies();
    // The literal is split because F is a hexadecimal digit and would otherwise be read as part of
    // the escape \x04.
    const MenuRef m = NewMenu(1, reinterpret_cast<ConstStr255Param>("\x04"
                                                                    "Font"));
    AppendFontMenu(m);
    // AppendFontMenu does no filtering itself, so there is one item for each installed family.
    EXPECT_EQ(size_t(CountMenuItems(m)), families.size());
    DisposeMenu(m);
}

}  // namespace

namespace {

TEST_F(MenuFixture, MenuSetsKeepTheirLinesAndTheDockMenuIsKept) {
    EXPECT_EQ(typed("setUp"), "");
    // Set 2 starts empty, while the lines setUp put in set 1 are kept: switching back later finds
    // them all, the submenu included.
    EXPECT_EQ(typed("set menuSet to 2"), "");
    EXPECT_EQ(titles(), "");
    EXPECT_EQ(typed("insert menu \"Tools\""), "");
    EXPECT_EQ(titles(), "1:Tools");
    EXPECT_EQ(typed("set menuSet to editor3"), "");
    // The editor's sets share the numbering of the others: editor3 is held as 12.
    EXPECT_EQ(mainglobals.appshell.menuSet, 12);
    EXPECT_EQ(typed("set menuSet to 0"), "");
    EXPECT_EQ(titles(), "1:File 2:Edit -16490:Help sub 3:Help sub 4:Recent") << "set 0 is menuSet 1";
    // Locked menus are built again on the next pass in front (each typed line is one).
    EXPECT_EQ(typed("set lockMenus to true"), "");
    EXPECT_EQ(mainglobals.appshell.lockMenus, 0);
    // Both lines go in one script so that the set changes while the lock still holds. Typed one by
    // one, the pass between them would release it first.
    EXPECT_EQ(typed("do \"set lockMenus to true\" & return & \"set menuSet to 2\""), "");
    EXPECT_EQ(titles(), "1:Tools");

    // Linux has no Dock: the menu is made, kept and answered, and its items take messages.
    EXPECT_EQ(typed("set dockMenu to menu \"Edit\""), "");
    const MenuRef dock = GetApplicationDockTileMenu();
    ASSERT_NE(dock, 0u);
    EXPECT_EQ(GetMenuID(dock), kDockMenuID);
    EXPECT_EQ(CountMenuItems(dock), 3);
    // The command ID of a Dock item ends in its item number: item 3 is DM03.
    EXPECT_EQ(GetMenuItemCommandID(dock, 3), FourCC("DM03"));
    EXPECT_EQ(typed("put word 1 to 2 of the dockMenu"), "menu ID");
    EXPECT_EQ(typed("put word 4 to 5 of the dockMenu"), "of project");
    EXPECT_EQ(typed("set dockMenu to the dockMenu"), "") << "the value names the menu again";
    EXPECT_EQ(CountMenuItems(GetApplicationDockTileMenu()), 3);
    // Set 2 holds only Tools, so Edit is not in the bar now and is reached as the Dock menu.
    EXPECT_EQ(typed("send \"itemSelect\" to item 2 of menu \"Edit\""), "") << "the Dock menu's item";
    EXPECT_EQ(typed("put picked"), "Wrap,");
    EXPECT_EQ(typed("insert item after menu \"Edit\""), "");
    EXPECT_EQ(CountMenuItems(GetApplicationDockTileMenu()), 4) << "rebuilt with its menu";
    EXPECT_EQ(typed("set dockMenu to none"), "");
    EXPECT_EQ(GetApplicationDockTileMenu(), 0u);
    EXPECT_EQ(typed("set dockMenu to none"), "");
    EXPECT_EQ(typed("put the dockMenu"), "menu ID 0 of ");
}

}  // namespace

namespace {

// A bar menu titled with the Apple menu's title (item 3 of list 1005, compared without regard to case)
// is the application menu: no other is made, and its items keep their numbers for the scripts.
TEST(MenuBar, AMenuTitledAppleIsTheApplicationMenu) {
    playerkit::TempProject project{"applemenu",
                                   "project\nwindow W\nbackground B\ncard C background B script card.script\n"
                                   "menu apple script pick.script\nitem Hello script pick.script\n",
                                   {{"pick.script", kPick}, {"card.script", ""}}};
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    EXPECT_EQ(typed("insert menu 1"), "");
    // The menu keeps its ID 1 from the set instead of 10000, and Hello lands at item 3, behind
    // About and a separator.
    EXPECT_EQ(MenuBarLayout(), "menu 1 \"\\x14\"\n"
                               "  1 \"About Tolvane\"\n"
                               "  2 -\n"
                               "  3 \"Hello\"\n"
                               "  4 -\n"
                               "  5 \"Quit\"\n");
    // Item 3 of the shown menu is item 1 of the project's, so the two items in front have to be
    // taken off for Hello's script to run.
    EXPECT_EQ(docommand(1 << 16 | 3), 0);
    EXPECT_EQ(typed("put picked"), "Hello,");
}

// Around a modal dialog every menu is greyed out and comes back as it was: a menu disabled before stays
// so, the Help menu is never disabled and has every item back, and the Quit command goes and returns.
TEST_F(MenuFixture, TheBarIsDisabledAroundADialogAndComesBackAsItWas) {
    EXPECT_EQ(typed("setUp"), "");
    EXPECT_EQ(typed("disable menu \"Edit\""), "");
    const MenuRef app = GetMenuHandle(kAppleMenuID), file = GetMenuHandle(1), edit = GetMenuHandle(2);
    const MenuRef help = GetMenuHandle(kHMHelpMenuID);
    // Bringing the bar back enables the Help menu's items whatever their state was, so this one
    // must come back enabled, unlike the Edit menu.
    DisableMenuItem(help, 1);
    const int32_t draws = MenuBarDrawCount();
    const MenuEnabledMask mask = DisableMenuBar();
    EXPECT_EQ(MenuBarDrawCount(), draws + 1) << "the shown bar is redrawn";
    EXPECT_FALSE(IsMenuItemEnabled(file, 0));
    EXPECT_FALSE(IsMenuItemEnabled(edit, 0));
    EXPECT_TRUE(IsMenuItemEnabled(app, 0)) << "the Apple menu stays, its items go";
    for (int16_t i = 1; i <= CountMenuItems(app); i++) EXPECT_FALSE(IsMenuItemEnabled(app, i)) << i;
    EXPECT_TRUE(IsMenuItemEnabled(help, 0));
    EXPECT_EQ(MenuKey('n', cmdKey), 0) << "a disabled menu takes no key";

    ReEnableMenuBar(mask);
    EXPECT_TRUE(IsMenuItemEnabled(file, 0));
    EXPECT_FALSE(IsMenuItemEnabled(edit, 0)) << "disabled before, disabled after";
    for (int16_t i = 1; i <= CountMenuItems(app); i++) EXPECT_TRUE(IsMenuItemEnabled(app, i)) << i;
    EXPECT_TRUE(IsMenuItemEnabled(help, 1));
    EXPECT_NE(MenuKey('n', cmdKey), 0);

    // A hidden bar is not redrawn.
    hidemenu();
    const int32_t hidden = MenuBarDrawCount();
    ReEnableMenuBar(DisableMenuBar());
    EXPECT_EQ(MenuBarDrawCount(), hidden);
    showmenu();
}

// Showing the bar in the background only notes it (the bar shows when the program comes to the front);
// a second hide changes nothing.
TEST_F(MenuFixture, TheBarShowsInFrontOnlyAndHidesOnce) {
    EXPECT_EQ(typed("setUp"), "");
    KeepState keep(mainglobals.appshell.inbackground);
    hidemenu();
    hidemenu();
    EXPECT_EQ(mainglobals.appshell.menubarshown, 0);
    EXPECT_FALSE(IsMenuBarVisible());
    mainglobals.appshell.inbackground = 1;
    showmenu();
    EXPECT_EQ(mainglobals.appshell.menubarshown, 1);
    EXPECT_FALSE(IsMenuBarVisible());
    mainglobals.appshell.inbackground = 0;
    showmenu();
    EXPECT_TRUE(IsMenuBarVisible());
}

TEST(MenuKeyCache, TheFirstItemKeepsItsKeyOrItsLackOfOne) {
    const MenuRef none = NewMenu(300, reinterpret_cast<ConstStr255Param>("\x01"
                                                                         "E"));
    // An empty menu has no first item to work on, so the call must return without adding one.
    FlushBuggyOSXMenuKeyCache(none);
    EXPECT_EQ(CountMenuItems(none), 0);
    const MenuRef keys = NewMenu(301, reinterpret_cast<ConstStr255Param>("\x01"
                                                                         "K"));
    AppendMenu(keys, reinterpret_cast<ConstStr255Param>("\x01"
                                                        "A"));
    AppendMenu(keys, reinterpret_cast<ConstStr255Param>("\x01"
                                                        "B"));
    // Only the second item has a key. The flush overwrites the first item's key for a moment, so
    // both a missing key (0) and a real one (Z) have to be put back, and B on item 2 must stay.
    SetItemCmd(keys, 2, 'B');
    FlushBuggyOSXMenuKeyCache(keys);
    EXPECT_EQ(GetItemCmd(keys, 1), 0);
    SetItemCmd(keys, 1, 'Z');
    FlushBuggyOSXMenuKeyCache(keys);
    EXPECT_EQ(GetItemCmd(keys, 1), 'Z');
    EXPECT_EQ(GetItemCmd(keys, 2), 'B');
    DisposeMenu(none);
    DisposeMenu(keys);
}

}  // namespace
