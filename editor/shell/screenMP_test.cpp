// The screen lock, the update switch and the menu bar around a modal dialog.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/proxyMP.h"
#include "editor/shell/screenMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

// Walks the count up to 2 and down to 0, then releases once more at 0 and once from a negative
// count; both must end at 0.
TEST(EditorScreen, TheLockNestsAndUnlockAnswersWhatRemains) {
    KeepState keep(editorglobals.shell.screenlock, editorglobals.shell.updatesoff);
    editorglobals.shell.screenlock = 0;
    EXPECT_EQ(lockscreen(), 1);
    EXPECT_EQ(lockscreen(), 2);
    EXPECT_EQ(unlockscreen(), 1);
    EXPECT_TRUE(screenupdatesoff());
    EXPECT_EQ(unlockscreen(), 0);
    EXPECT_FALSE(screenislocked());
    EXPECT_EQ(unlockscreen(), 0);
    // Set by hand, since the lock functions themselves do not bring the count below 0.
    editorglobals.shell.screenlock = -3;
    EXPECT_EQ(unlockscreen(), 0);
    EXPECT_EQ(editorglobals.shell.screenlock, 0);
    // The switch does not nest: one enable undoes two disables.
    disableupdates();
    disableupdates();
    EXPECT_TRUE(screenupdatesoff());
    enableupdates();
    EXPECT_FALSE(screenupdatesoff());
}

// Checks the round trip: what DisableMenuBar records in its mask is what ReEnableMenuBar turns on
// again, and a menu disabled beforehand is not turned on by it.
TEST(EditorScreen, TheMenuBarComesBackAsItWas) {
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
    ASSERT_EQ(initmenus(), 0);
    // Menus 5 and 6 of a front window beside the bar's 1 to 4; menu 4 disabled.
    for (const int16_t id : {int16_t(5), int16_t(6)}) {
        // The names are Pascal strings, whose first byte is the length, here 1.
        const MenuRef m = NewMenu(id, reinterpret_cast<ConstStr255Param>("\x01M"));
        AppendMenu(m, reinterpret_cast<ConstStr255Param>("\x01x"));
        InsertMenu(m, 0);
    }
    // Disabled before the mask is taken, so its bit must be missing below.
    DisableMenuItem(GetMenuHandle(kWindowMenu), 0);
    const uint32_t mask = DisableMenuBar();
    // The submenus (the arrow keys, Open Recent, the window's path) are menus of the bar's list too.
    EXPECT_EQ(mask, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 6) | (1u << kArrowMenu) |
                        (1u << kRecentMenu) | (1u << kPathMenu));
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kApplicationMenu), 0)) << "menu 1 stays";
    // Quit is tested as an item of its own, apart from item 0, which stands for the whole File
    // menu.
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kFileMenu), kFileQuit));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kApplicationMenu), kPreferencesItem));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kFileMenu), 0));
    ReEnableMenuBar(mask);
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kFileMenu), 0));
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(6), 0));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kWindowMenu), 0)) << "disabled before, disabled after";
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kFileMenu), kFileQuit));
    ClearMenuBar();
}

}  // namespace
}  // namespace pellamy

namespace pellamy {
namespace {

// A shown document window on the headless screen, disposed of at the end.
struct TestWindow {
    WindowRef w;
    explicit TestWindow(Rect bounds, int16_t windowclass = kDocumentWindowClass)
        : w(CreateNewWindow(windowclass, 0, -1, &bounds)) {
        ShowWindow(w);
    }
    ~TestWindow() { DisposeWindow(w); }
};

// Time is simulated by writing the flush property rather than by waiting. The flush count runs on
// across tests, so it is compared with its value at the start.
TEST(EditorScreen, EconomyFlushFlushesABufferedWindowOnceAFrame) {
    KeepState keep(editorglobals.shell.flushpending);
    TestWindow t({100, 100, 200, 300});
    const CGrafPtr port = GetWindowPort(t.w);
    const Rect r{0, 0, 10, 10};
    // The last flush as the window's property, so many nanoseconds ago.
    auto flushedago = [&](uint64_t ns) {
        const uint64_t when = Microseconds() * 1000 - ns;
        SetWindowProperty(t.w, FourCC("DAVA"), FourCC("FTIM"), sizeof when, &when);
    };
    editorglobals.shell.flushpending = 0;
    const int32_t before = QDFlushCount();
    QDAddRectToDirtyRegion(port, &r);
    // The new window has no flush property yet, which EconomyFlush treats as a frame long past.
    EconomyFlush(t.w, nilhandle);
    EXPECT_EQ(QDFlushCount(), before + 1) << "never flushed: at once";
    EXPECT_EQ(editorglobals.shell.flushpending, 0);
    // 5 ms of the frame are used up, which leaves 16666666 - 5000000 = 11666666 ns for both calls
    // below to run while the frame still lasts.
    flushedago(5000000);
    QDAddRectToDirtyRegion(port, &r);
    EconomyFlush(t.w, nilhandle);
    EXPECT_EQ(QDFlushCount(), before + 1) << "5 ms after the last: no second flush";
    EXPECT_EQ(editorglobals.shell.flushpending, 1);
    checkflush();
    EXPECT_EQ(QDFlushCount(), before + 1) << "the timed flush waits out the frame too";
    EXPECT_EQ(editorglobals.shell.flushpending, 1) << "and keeps the flag for the next pass";
    // 1 ms beyond the frame, as the age must be greater than the limit and not just equal to it.
    flushedago(kEconomyFlushNanoseconds + 1000000);
    // No new drawing is needed: neither call above flushed, so the rectangle added before them is
    // still unflushed.
    EconomyFlush(t.w, nilhandle);
    EXPECT_EQ(QDFlushCount(), before + 2) << "a frame after the last it flushes";
}

// Calls checkflush alone, first with the flag clear and then set, with one window due and one that
// has nothing to show.
TEST(EditorScreen, TheTimedFlushShowsHeldBackDrawingOnceItsFrameIsPast) {
    KeepState keep(editorglobals.shell.flushpending);
    TestWindow held({100, 100, 200, 300}), clean({100, 400, 200, 600});
    const Rect r{0, 0, 10, 10};
    const uint64_t ago = Microseconds() * 1000 - kEconomyFlushNanoseconds - 1000000;
    SetWindowProperty(held.w, FourCC("DAVA"), FourCC("FTIM"), sizeof ago, &ago);
    // Flushed before the count is read, so that drawing left from opening this window cannot add
    // to it.
    QDFlushPortBuffer(GetWindowPort(clean.w), nilhandle);
    QDAddRectToDirtyRegion(GetWindowPort(held.w), &r);
    editorglobals.shell.flushpending = 0;
    const int32_t before = QDFlushCount();
    checkflush();
    EXPECT_EQ(QDFlushCount(), before) << "nothing without the flag";
    editorglobals.shell.flushpending = 1;
    checkflush();
    EXPECT_EQ(QDFlushCount(), before + 1) << "the dirty port only";
    EXPECT_FALSE(QDIsPortBufferDirty(GetWindowPort(held.w)));
    // No window was left waiting inside its frame, so the pass clears the flag.
    EXPECT_EQ(editorglobals.shell.flushpending, 0);
}

// The first rectangle is 100 high and 200 wide and starts at 10, above the usable area; only its
// vertical place may change. The bar is shown for the test, because its height counts only while
// visible, and put back at the end.
TEST(EditorScreen, ARectangleUnderTheMenuBarMovesBelowIt) {
    const bool shown = IsMenuBarVisible();
    ShowMenuBar(true);
    TestWindow t({100, 100, 200, 300});
    const Rect moved = clampWindowToAvailablePositioningBounds(t.w, Rect{10, 50, 110, 250});
    EXPECT_EQ(moved.top, kMenuBarHeight + kTitleBarHeight + 1);
    EXPECT_EQ(moved.bottom - moved.top, 100);
    EXPECT_EQ(moved.left, 50);
    // The rectangle must be applied to the window as well as answered.
    EXPECT_EQ(WindowBounds(t.w).top, moved.top);
    // Larger than the screen: the bottom and right win.
    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    const Rect big =
        clampWindowToAvailablePositioningBounds(t.w, Rect{0, 0, int16_t(screen.bottom + 100), 50});
    // The height is screen.bottom + 100, so with the bottom at screen.bottom - 1 the top lands at
    // -101: the title bar is off the screen, but the size is kept.
    EXPECT_EQ(big.bottom, screen.bottom - 1);
    ShowMenuBar(shown);
}

// One counter for both ways of redrawing: a redraw procedure adds 100 and an update message adds
// 1, so the sum tells which way was taken and how often.
int32_t updates = 0;
void countredraw(WindowRef) {
    updates += 100;
}
int32_t countupdates(int16_t message, intptr_t, WindowRef) {
    if (message == kMsgUpdate) updates++;
    return 0;
}

// Sends three update events: for the dialog itself, for a listed card window and for another
// dialog that has a redraw procedure.
TEST(EditorScreen, UpdateBehindRedrawsTheWindowsBehindADialog) {
    KeepState keep(editorglobals.shell, editorglobals.hooks.windows);
    // A fresh state starts the lock at 0, so the check at the end shows that updateBehind released
    // what it took.
    editorglobals.shell = EditorShellState{};
    editorglobals.hooks.windows.runcard = countupdates;
    TestWindow dialog({100, 100, 200, 300}, kMovableModalWindowClass), card({50, 50, 250, 350}),
        behind({60, 60, 160, 160}, kModalWindowClass);
    DeskEntry e;
    e.kind = kCardBrowser;
    e.window = card.w;
    // The card window gets its message only through this list entry; the other dialog is not
    // listed and relies on its property.
    ASSERT_EQ(addwind(&e), 0);
    const RedrawProc redraw = countredraw;
    // The property holds the pointer itself, in the size and type updateBehind reads back.
    SetWindowProperty(behind.w, kRedrawCreator, kRedrawTag, sizeof redraw, &redraw);
    updates = 0;
    EventRecord ev{updateEvt, dialog.w, 0, {}, 0};
    EXPECT_EQ(updateBehind(dialog.w, &ev), 0) << "the dialog draws itself";
    ev.message = card.w;
    EXPECT_EQ(updateBehind(dialog.w, &ev), 1);
    EXPECT_EQ(updates, 1);
    ev.message = behind.w;
    EXPECT_EQ(updateBehind(dialog.w, &ev), 1);
    // 1 from the card window before plus 100 from the procedure; 102 would mean that the dialog
    // had been sent the message too.
    EXPECT_EQ(updates, 101);
    EXPECT_EQ(editorglobals.shell.screenlock, 0);
    // The list is emptied while the windows still exist; they are disposed of when the test's
    // scope ends, after this line.
    clearwindlist();
}

TEST(EditorScreen, TheBackQuoteKeyLeavesTheCycleItemsWhileTheFlagIsSet) {
    KeepState keep(editorglobals.shell.tildekey);
    // Negative stands for not looked up, so the first call below reads the key from the menu.
    editorglobals.shell.tildekey = -1;
    const MenuRef m = NewMenu(20, reinterpret_cast<ConstStr255Param>("\x01W"));
    // Each length byte is a literal of its own because a hex escape takes in every hex digit that
    // follows: joined to "Back" it would swallow the B, a and c.
    for (const char* text : {"\x04"
                             "Next",
                             "\x04"
                             "Back"})
        AppendMenu(m, reinterpret_cast<ConstStr255Param>(text));
    SetMenuItemCommandID(m, 1, FourCC("rotw"));
    SetMenuItemCommandID(m, 2, FourCC("rotb"));
    SetItemCmd(m, 1, '`');
    SetItemCmd(m, 2, '`');
    // The items are searched for by command id in the installed menus, so the menu goes in before
    // the first call.
    InsertMenu(m, 0);
    MakeAppleLeaveCmdTildeAlone(true);
    EXPECT_EQ(GetItemCmd(m, 1), 0);
    EXPECT_EQ(GetItemCmd(m, 2), 0);
    // The items hold 0 by now, so the key that comes back is the remembered one, 96.
    MakeAppleLeaveCmdTildeAlone(false);
    EXPECT_EQ(GetItemCmd(m, 1), '`');
    EXPECT_EQ(GetItemCmd(m, 2), '`');
    // Another remembered key leaves the items alone.
    editorglobals.shell.tildekey = 'k';
    // The key is no longer negative, so it is not read anew, and as it is not 96 the call returns
    // before touching the items.
    MakeAppleLeaveCmdTildeAlone(true);
    EXPECT_EQ(GetItemCmd(m, 1), '`');
    // Taken out of the menu list before it is disposed of, so that the list does not keep a dead
    // menu.
    DeleteMenu(20);
    DisposeMenu(m);
}

// The preference is a percentage: 40 gives 0.4 for an inactive window, while an active one gets 1
// whatever the preference says.
TEST(EditorScreen, InactiveWindowsTakeTheOpacityPreference) {
    KeepState keep(editorglobals.shell.prefs.inactiveopacity);
    editorglobals.shell.prefs.inactiveopacity = 40;
    TestWindow t({100, 100, 200, 300});
    setwindowalpha(t.w, false);
    EXPECT_FLOAT_EQ(GetWindowAlpha(t.w), 0.4f);
    setwindowalpha(t.w, true);
    EXPECT_FLOAT_EQ(GetWindowAlpha(t.w), 1.0f);
}

}  // namespace
}  // namespace pellamy
