// The menu bar from the editor's menu resources, its enabling, the dispatcher, and the Window menu
// with Tile, rotation and Zoom All, on the headless screen with windows of every kind.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/proxyMP.h"
#include "editor/shell/shell_testkit.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellamy {
namespace {

// Stands in for the handlers of all five window hooks, so a test can read back from received()
// which message and parameter reached which window.
int32_t recording(int16_t message, intptr_t parameter, WindowRef window) {
    recordmessage(message, parameter, window);
    return 0;
}

// The item text comes back as a Pascal string: s[0] holds the length and the characters start at
// s[1], so the length is passed on rather than a terminating zero looked for.
std::string text(MenuRef menu, int16_t item) {
    Str255 s;
    GetMenuItemText(menu, item, s);
    return std::string(reinterpret_cast<char*>(s + 1), s[0]);
}

class EditorMenus : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order matters: the shell state starts empty, the resources are installed before
        // initmenus needs them, and the recording hooks are in place before a test opens its first
        // window.
        editorglobals.shell = EditorShellState{};
        // The span covers one entry, so this install runs alone, without the rest of the start-up
        // sequence.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
        editorglobals.hooks.windows = WindowHooks{recording, recording, recording, recording, recording};
        ASSERT_EQ(initmenus(), 0);
        // Drops whatever set-up itself sent, so that a test counts only its own messages.
        received().clear();
    }
    void TearDown() override {
        DeskEntry e;
        // Reads entry 0 on each pass, because dumpwind takes the window off the desk and another
        // moves into its place; the loop ends only if the desk shrinks. The window leaves the desk
        // before it is disposed of.
        while (windat(0, &e)) {
            dumpwind(e.window);
            DisposeWindow(e.window);
        }
        ClearMenuBar();
        DisposeHandle(editorglobals.shell.wmenhand);
    }
    // Each new window goes in front of the earlier ones, so the last one opened is the front
    // window. The addwind entry carries the kind, by which the Window menu, tiling and rotation
    // order their windows.
    WindowRef open(int16_t kind, const std::string& title, Rect bounds = {100, 100, 300, 400}) {
        DeskEntry e;
        e.kind = kind;
        e.window = NewHeadlessWindow(&bounds, 0, title);
        ShowWindow(e.window);
        BringToFront(e.window);
        EXPECT_EQ(addwind(&e), 0);
        return e.window;
    }
    // As a member it is built before SetUp overwrites these two and destroyed after TearDown, so
    // TearDown still sees the test's own state.
    KeepState<EditorShellState, EditorHooks> keep_{editorglobals.shell, editorglobals.hooks};
};

TEST_F(EditorMenus, TheBarComesFromTheMenuResources) {
    const MenuRef file = GetMenuHandle(kFileMenu);
    ASSERT_TRUE(file);
    // The path item is the last in the File menu, so its number equals the count.
    EXPECT_EQ(CountMenuItems(file), kPathItem);
    // 0xC9 is the one-byte Mac Roman ellipsis; the menu texts are not UTF-8.
    EXPECT_EQ(text(file, kFileOpen), "Open\xC9");
    EXPECT_EQ(GetItemCmd(file, kFileOpen), 'O');
    EXPECT_EQ(GetMenuItemHierarchicalID(file, kFileRecent), kRecentMenu);
    EXPECT_TRUE(IsMenuItemSeparator(file, 11));
    EXPECT_EQ(GetMenuItemModifiers(file, kFileSaveAs), kMenuOptionModifier);
    EXPECT_EQ(GetMenuItemModifiers(file, kFileCloseOthers), kMenuShiftModifier);
    // The bar's order, and the submenus beside it.
    std::vector<int16_t> ids;
    for (MenuRef m : MenuBarMenus()) ids.push_back(GetMenuID(m));
    EXPECT_EQ(ids,
              (std::vector<int16_t>{kApplicationMenu, kFileMenu, kEditMenu, kWindowMenu, kHMHelpMenuID}));
    // Submenus are not among MenuBarMenus, but GetMenuHandle must still find them by their ID.
    EXPECT_TRUE(GetMenuHandle(kRecentMenu));
    EXPECT_EQ(CountMenuItems(GetMenuHandle(kArrowMenu)), 4);
    // Control-O is Open, Control-Option-I the import of a resource file; Save is off with no window.
    EXPECT_EQ(menukey('o', cmdKey), (kFileMenu << 16) | kFileOpen);
    EXPECT_EQ(menukey('i', cmdKey | optionKey), (kFileMenu << 16) | kFileImportResources);
    EXPECT_EQ(menukey('s', cmdKey), 0);
    // No window: the Window menu's one disabled item.
    const MenuRef window = GetMenuHandle(kWindowMenu);
    ASSERT_EQ(CountMenuItems(window), 1);
    EXPECT_EQ(text(window, 1), "No Windows");
    EXPECT_FALSE(IsMenuItemEnabled(window, 1));
}

TEST_F(EditorMenus, FlagsWordsEnableItemsModuloThirtyTwo) {
    const MenuRef m = NewMenu(40, reinterpret_cast<ConstStr255Param>("\x01M"));
    // Forty items run past the 32 bits of a flags word, so the later ones must share bits with the
    // earlier.
    for (int i = 0; i < 40; i++) AppendMenu(m, reinterpret_cast<ConstStr255Param>("\x01x"));
    applymenuflags(m, 0x3);  // the menu and item 1, so items 32 and 33 too
    EXPECT_TRUE(IsMenuItemEnabled(m, 0));
    // Item i follows bit i % 32. With 0x3, item 32 takes bit 0 and item 33 bit 1, both set, while
    // item 34 takes bit 2 and stays off like item 2.
    for (const auto& [item, on] :
         {std::pair{1, true}, {2, false}, {31, false}, {32, true}, {33, true}, {34, false}})
        EXPECT_EQ(IsMenuItemEnabled(m, int16_t(item)), on) << item;
    applymenuflags(m, 0);
    EXPECT_FALSE(IsMenuItemEnabled(m, 0));
    DisposeMenu(m);
}

TEST_F(EditorMenus, MenuStateWithoutAnEditorWindowInFront) {
    menustate();
    const MenuRef file = GetMenuHandle(kFileMenu);
    MenuRef edit = GetMenuHandle(kEditMenu);
    // Bit i of the flags word belongs to item i; bit 0 is the menu itself, so the loop starts at
    // 1.
    for (int16_t i = 1; i <= kFileQuit; i++) {
        const bool on = (kFileFlagsNoWindow >> i) & 1;
        EXPECT_EQ(IsMenuItemEnabled(file, i), on && i != kFileRun) << i;  // no window: no Run
    }
    EXPECT_TRUE(IsMenuItemEnabled(edit, 0));
    // The Edit menu stays enabled as a whole while each of its items is off.
    for (int16_t i = 1; i <= CountMenuItems(edit); i++) EXPECT_FALSE(IsMenuItemEnabled(edit, i)) << i;
    // A dialog in front while an editor window is open: Run is off by the flags.
    open(kCardBrowser, "Cards");
    const Rect b{50, 50, 150, 250};
    // The dialog is never passed to addwind, so it is in front without being an editor window,
    // which is the case tested here.
    const WindowRef dialog = NewHeadlessWindow(&b, 0, "Dialog");
    ShowWindow(dialog);
    BringToFront(dialog);
    menustate();
    EXPECT_FALSE(IsMenuItemEnabled(file, kFileRun));
    EXPECT_TRUE(IsMenuItemEnabled(file, kFileOpen));
    DisposeWindow(dialog);
    // The Edit flags of a window's handler (menustate loaded the Edit menu anew).
    comeditmenu(0, 1, 0, 1);
    edit = GetMenuHandle(kEditMenu);
    for (const auto& [item, on] :
         {std::pair{1, true}, {2, false}, {4, false}, {5, false}, {6, true}, {7, false}, {8, false}})
        EXPECT_EQ(IsMenuItemEnabled(edit, int16_t(item)), on) << item;
}

TEST_F(EditorMenus, ChoicesBecomeTheFrontWindowsMessages) {
    const WindowRef w = open(kLayoutEditor, "Card");
    docommand((kEditMenu << 16) | 4);
    docommand((6 << 16) | 2);
    // The arrow menu has four items and the loop chooses five. Items 1 to 4 must send the keys 30,
    // 31, 28 and 29 in that order, and the fifth choice must send nothing, or the size check below
    // fails.
    for (int16_t item = 1; item <= 5; item++) docommand((kArrowMenu << 16) | item);
    const std::vector<std::pair<int16_t, intptr_t>> want = {{kMsgEditMenu, 4}, {kMsgMenu6, 2}, {kMsgKey, 30},
                                                            {kMsgKey, 31},     {kMsgKey, 28},  {kMsgKey, 29}};
    // A fatal check, since the loop below indexes received() by the length of want.
    ASSERT_EQ(received().size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(received()[i].message, want[i].first) << i;
        EXPECT_EQ(received()[i].parameter, want[i].second) << i;
        EXPECT_EQ(received()[i].window, w);
    }
}

TEST_F(EditorMenus, TheWindowMenuGroupsTheWindowsByKind) {
    // The kinds are opened in mixed order, so the grouping seen below can only come from
    // buildwindmenu.
    const WindowRef s = open(kScriptEditor, "Script");
    const WindowRef c1 = open(kCardBrowser, "Cards 1");
    const WindowRef p = open(kProjectBrowser, "Project");
    const WindowRef c2 = open(kCardBrowser, "Cards 2");
    buildwindmenu();
    const MenuRef m = GetMenuHandle(kWindowMenu);
    std::vector<std::string> items;
    for (int16_t i = 1; i <= CountMenuItems(m); i++)
        items.push_back(IsMenuItemSeparator(m, i) ? "-" : text(m, i));
    EXPECT_EQ(items, (std::vector<std::string>{"Project", "-", "Cards 1", "Cards 2", "-", "Script", "-",
                                               "Tile Windows", "Minimize", "Zoom", "Zoom All"}));
    EXPECT_EQ(windmenuwindow(1), p);
    // Item 2 is the separator before the card browsers; it has an entry of 0, which keeps the item
    // numbers and the window entries in step.
    EXPECT_EQ(windmenuwindow(2), 0u);
    EXPECT_EQ(windmenuwindow(4), c2);
    EXPECT_EQ(windmenuwindow(6), s);
    EXPECT_EQ(GetItemCmd(m, 11), kZoomAllKey);
    checkwindow(c1);
    // Item 3 is "Cards 1". The loop stops at 9 because checkwindow leaves the last two of the 11
    // items alone.
    for (int16_t i = 1; i <= 9; i++) EXPECT_EQ(IsMenuItemChecked(m, i), i == 3) << i;
    docommand((kWindowMenu << 16) | 6);
    EXPECT_EQ(FrontWindow(), s);
}

TEST_F(EditorMenus, TileFillsTheScreenAndTilesBack) {
    const Rect screen = availablebounds(GetMainDevice());
    const Rect was{100, 100, 300, 400};
    const WindowRef w = open(kProjectBrowser, "Project", was);
    tilewindows();
    // A single window gives one row and one column, so its cell is the whole available screen less
    // one pixel on each side. The cell includes the title bar, hence the height taken off the
    // content's top.
    Rect b = WindowBounds(w);
    EXPECT_EQ(b.left, screen.left + 1);
    EXPECT_EQ(b.top - kTitleBarHeight, screen.top + 1);
    EXPECT_EQ(b.right, screen.right - 1);
    EXPECT_EQ(b.bottom, screen.bottom - 1);
    // The window now stands at its cell, so this second call restores the saved rectangle instead
    // of tiling.
    tilewindows();
    b = WindowBounds(w);
    EXPECT_EQ(std::memcmp(&b, &was, sizeof b), 0);
    // Moved after a tiling: the next Tile tiles again, and keeps the first saved rectangle.
    tilewindows();
    // The move takes the window more than the two pixels of slack from its cell, so the next call
    // does not count it as tiled.
    MoveWindow(w, 200, 200, false);
    tilewindows();
    EXPECT_EQ(WindowBounds(w).left, screen.left + 1);
    Rect saved{};
    ASSERT_EQ(GetWindowProperty(w, kZoomCreator, kTileTag, sizeof saved, &saved), noErr);
    EXPECT_EQ(std::memcmp(&saved, &was, sizeof saved), 0);
}

TEST_F(EditorMenus, TileGrids) {
    const Rect screen = availablebounds(GetMainDevice());
    const int16_t width = int16_t(screen.right - screen.left), height = int16_t(screen.bottom - screen.top);
    // The counts sit around the steps in the number of rows: 3 is the last with one row, 4 the
    // first with two, and 8 the first with three.
    const struct { int count, rows, columns; } cases[] = {{3, 1, 3}, {4, 2, 2}, {8, 3, 3}};
    for (const auto& c : cases) {
        std::vector<WindowRef> ws;
        for (int i = 0; i < c.count; i++) ws.push_back(open(kCardBrowser, "W" + std::to_string(i)));
        tilewindows();
        const int16_t cw = int16_t(width / c.columns), ch = int16_t(height / c.rows);
        const Rect last = WindowBounds(ws.back());
        // The last window opened is expected in the last cell used. For eight windows i is 7,
        // which gives column 7 % 3 = 1 and row 7 / 3 = 2, both counted from 0.
        const int i = c.count - 1;
        EXPECT_EQ(last.left, screen.left + (i % c.columns) * cw + 1) << c.count;
        EXPECT_EQ(last.top - kTitleBarHeight, screen.top + (i / c.columns) * ch + 1) << c.count;
        // The cell is inset by one pixel on the left and one on the right, so the window is two
        // narrower than its column.
        EXPECT_EQ(last.right - last.left, cw - 2) << c.count;
        TearDown();
    }
}

TEST_F(EditorMenus, MoreThan120WindowsBeepAndStay) {
    std::vector<WindowRef> ws;
    // One window more than the limit of 120, none of them collapsed.
    for (int i = 0; i < 121; i++) ws.push_back(open(kScriptEditor, "S"));
    // The count runs on from earlier beeps, so only the difference tells.
    const uint32_t beeps = BeepCount();
    const Rect before = WindowBounds(ws[0]);
    tilewindows();
    EXPECT_EQ(BeepCount(), beeps + 1);
    const Rect after = WindowBounds(ws[0]);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(EditorMenus, RotationGoesByKindAndSkipsCollapsedWindows) {
    const WindowRef s1 = open(kScriptEditor, "S1");
    const WindowRef c1 = open(kCardBrowser, "C1");
    const WindowRef c2 = open(kCardBrowser, "C2");
    const WindowRef s2 = open(kScriptEditor, "S2");
    const WindowRef c3 = open(kCardBrowser, "C3");
    // Rotation runs C1, C2, C3, S1, S2, with the kinds in the menu's order and not in the order of
    // opening. From C2 it therefore goes to C3, and then on to the first script.
    selectwind(c2);
    rotatewindows(true);
    EXPECT_EQ(FrontWindow(), c3);
    rotatewindows(true);
    EXPECT_EQ(FrontWindow(), s1);
    selectwind(c1);
    // Going backward from C1, the first in the order, wraps round to S2, the last.
    EXPECT_EQ(nextWindow(kRotateBackward), 0);
    EXPECT_EQ(FrontWindow(), s2);
    // A command that is not one of the rotations must be reported as not handled.
    EXPECT_EQ(nextWindow(FourCC("quit")), kEventNotHandled);
    // With C3 collapsed, the step from C2 must pass over it and land on S1.
    CollapseWindow(c3, true);
    selectwind(c2);
    rotatewindows(true);
    EXPECT_EQ(FrontWindow(), s1);
}

// What the Help menu's Syntax Lookup reached: "script" with its window or "lookup" with its term, and
// whether the help comes to the front.
struct HelpCall {
    std::string routine;
    WindowRef window;
    std::string term;
    bool tofront;
};
// The hook lambdas capture nothing, so they record into this list. It outlives a single call and
// must be cleared before each case.
std::vector<HelpCall>& helpcalls() {
    static std::vector<HelpCall> list;
    return list;
}

TEST_F(EditorMenus, HelpItemsReachTheScriptHelpTheLookupOrABeep) {
    editorglobals.hooks.shell.scripthelp = [](WindowRef w, bool tofront) {
        helpcalls().push_back({"script", w, "", tofront});
        return int16_t(1);
    };
    editorglobals.hooks.shell.syntaxlookup = [](const std::string& term, bool tofront) {
        helpcalls().push_back({"lookup", 0, term, tofront});
        return int16_t(1);
    };
    const MenuRef help = editorglobals.shell.helpitems;
    ASSERT_TRUE(help);
    const int16_t count = CountMenuItems(help);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(text(help, int16_t(count + kHelpLookup)), "Syntax Lookup");
    const auto choose = [&](int16_t n) {
        // Help items are counted back from the end: with five items, n = -3 is item 2. The casts
        // go through unsigned types so that the sign of a negative menu ID or item cannot spill
        // into the other half of the word.
        docommand(int32_t(uint32_t(uint16_t(kHMHelpMenuID)) << 16 | uint16_t(count + n)));
    };

    // The three pages beep and reach neither routine; the separator does nothing.
    for (const auto& [n, beeps] :
         {std::pair{kHelpRequestPage, 1}, {kHelpProblemPage, 1}, {kHelpPage, 1}, {-3, 0}}) {
        const uint32_t before = BeepCount();
        choose(int16_t(n));
        EXPECT_EQ(BeepCount() - before, uint32_t(beeps)) << n;
    }
    EXPECT_TRUE(helpcalls().empty());

    // Syntax Lookup: the front script editor's own help, else an empty term; in front unless the
    // preference keeps the help behind.
    struct Case {
        int16_t front;  // the kind of the window in front, -1 for none
        int16_t background;
        const char* routine;
        bool tofront;
    };
    const Case cases[] = {{-1, 0, "lookup", true},
                          {kScriptEditor, 0, "script", true},
                          {kScriptEditor, 1, "script", false},
                          {kLayoutEditor, 1, "lookup", false},
                          {kProjectBrowser, 0, "lookup", true}};
    // Windows opened by earlier cases stay open, so each case relies on its new window being in
    // front. The case with no window works only as the first row of the table.
    for (const Case& c : cases) {
        helpcalls().clear();
        const WindowRef w = c.front < 0 ? WindowRef(0) : open(c.front, "W");
        editorglobals.shell.prefs.helpinbackground = c.background;
        choose(kHelpLookup);
        // Exactly one routine may be called for a choice; the check is fatal because the next line
        // reads entry 0.
        ASSERT_EQ(helpcalls().size(), 1u) << c.front;
        const HelpCall& got = helpcalls()[0];
        EXPECT_EQ(got.routine, c.routine) << c.front;
        EXPECT_EQ(got.tofront, c.tofront) << c.front;
        EXPECT_EQ(got.window, got.routine == "script" ? w : WindowRef(0)) << c.front;
        EXPECT_EQ(got.term, "") << c.front;
    }
}

}  // namespace
}  // namespace pellamy
