// The window list, the message dispatcher and the main loop's turning of events into messages, with a
// test window kind that records what it receives.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/shell_testkit.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/starMP.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pellamy {
namespace {

// The test kind (it stands in the card browser's slot): message 0 makes a window and its entry,
// message 1 takes both away; every message is recorded.
int32_t recordingkind(int16_t message, intptr_t parameter, WindowRef window) {
    recordmessage(message, parameter, window);
    if (message == kMsgOpen) {
        const Rect bounds{100, 100, 300, 400};
        DeskEntry e;
        e.kind = kCardBrowser;
        e.window = NewHeadlessWindow(&bounds, 0, "Test window");
        e.privatedata = NewHandleClear(16);
        ShowWindow(e.window);
        BringToFront(e.window);
        return addwind(&e) == 0 ? 0 : 1;
    }
    if (message == kMsgClose) {
        DeskEntry e;
        if (getwind(window, &e)) DisposeHandle(e.privatedata);
        dumpwind(window);
        DisposeWindow(window);
    }
    return 0;
}

class EditorWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        editorglobals.shell = EditorShellState{};
        for (const char* row : {"editorresources", "windowhooks", "clipboardhooks", "loophooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0);
        editorglobals.hooks.windows.runcard = recordingkind;
        ASSERT_EQ(initmenus(), 0);
        received().clear();
    }
    void TearDown() override {
        quitall();
        clearwindlist();
        ClearMenuBar();
    }
    WindowRef open() {
        // The openers send message 0 to the handler of the kind straight: the window is not listed yet.
        EXPECT_EQ(editorglobals.hooks.windows.runcard(kMsgOpen, 0, 0), 0);
        DeskEntry e;
        EXPECT_TRUE(windat(int16_t(editorglobals.shell.windcount - 1), &e));
        return e.window;
    }
    static EventRecord event(uint16_t what, uint32_t message, Point where = {}, uint16_t modifiers = 0) {
        return EventRecord{what, message, 0, where, modifiers};
    }
    KeepState<EditorShellState, EditorHooks> keep_{editorglobals.shell, editorglobals.hooks};
};

TEST_F(EditorWindows, TheTestKindReceivesItsMessagesInOrder) {
    const WindowRef w = open();
    const Rect b = WindowBounds(w);
    const EventRecord events[] = {
        event(activateEvt, w, {}, activeFlag),
        event(updateEvt, w),
        event(keyDown, 'k' | 0x2800),
        event(mouseDown, 0, Point{int16_t(b.top + 10), int16_t(b.left + 20)}),
        event(keyDown, 'w', {}, cmdKey),  // File menu Close
    };
    for (const EventRecord& e : events) dispatchevent(&e);
    const int16_t expected[] = {kMsgOpen, kMsgActivate, kMsgUpdate, kMsgKey, kMsgClick, kMsgClose};
    ASSERT_EQ(received().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); i++) EXPECT_EQ(received()[i].message, expected[i]) << i;
    EXPECT_EQ(received()[3].parameter, intptr_t('k' | 0x2800));
    EXPECT_EQ(received()[4].parameter, intptr_t(10 << 16 | 20)) << "the point in local coordinates";
    EXPECT_EQ(editorglobals.shell.windcount, 0);
}

// A wheel turn goes to the wheel handler the window under it keeps; a window without one takes none.
std::vector<uint32_t>& wheeled() {
    static std::vector<uint32_t> list;
    return list;
}
int32_t recordingwheel(const EventRecord* e) {
    wheeled().push_back(e->message);
    return 0;
}

TEST_F(EditorWindows, AWheelTurnGoesToTheHandlerTheWindowKeeps) {
    const WindowRef w = open();
    const WheelProc wheel = recordingwheel;
    SetWindowProperty(w, kRedrawCreator, kWheelTag, sizeof wheel, &wheel);
    const Rect elsewhere{10, 10, 50, 50};
    const WindowRef dialog = NewHeadlessWindow(&elsewhere, 0, "A dialog");
    wheeled().clear();
    for (const WindowRef over : {w, dialog}) {
        EventRecord e = event(kPostedWheelEvent, 1u << 16 | uint16_t(-3));
        e.when = uint32_t(over);
        dispatchevent(&e);
    }
    DisposeWindow(dialog);
    EXPECT_EQ(wheeled(), std::vector<uint32_t>{1u << 16 | uint16_t(-3)});
}

TEST_F(EditorWindows, KeysGoToTheWindowOrTheMenusAsTheModifiersSay) {
    const WindowRef w = open();
    struct Case {
        uint32_t message;
        uint16_t modifiers;
        int16_t sent;  // -1: nothing reaches the window
        intptr_t parameter;
    };
    const Case cases[] = {
        {kEscapeCharacter | 0x3500, 0, kMsgKey, kBackspaceCharacter},  // Escape arrives as 8, no key code
        {'K', cmdKey | shiftKey, kMsgCommandKey, 'k'},                // no menu: message 26, the key's letter
        {'R', cmdKey | shiftKey, -1, 0},                              // a shifted R is the menus' R
        {'r', cmdKey | shiftKey, -1, 0},                              // R goes to the menus
        {'j', cmdKey, -1, 0},                                         // no menu takes it: a beep
        {kLeftArrowCharacter, cmdKey, kMsgKey, kLeftArrowCharacter},  // an arrow still reaches it
    };
    for (const Case& c : cases) {
        received().clear();
        const uint32_t beeps = BeepCount();
        const EventRecord e = event(keyDown, c.message, {}, c.modifiers);
        dispatchevent(&e);
        if (c.sent < 0) {
            EXPECT_TRUE(received().empty()) << c.message;
        } else {
            ASSERT_EQ(received().size(), 1u) << c.message;
            EXPECT_EQ(received()[0].message, c.sent);
            EXPECT_EQ(received()[0].parameter, c.parameter);
        }
        if (c.message == 'j') {
            EXPECT_EQ(BeepCount(), beeps + 1);
        }
    }
    // A key a menu takes that is also a window key: '=' of an item reaches the window too.
    SetItemCmd(GetMenuHandle(kEditMenu), 6, '=');
    received().clear();
    const EventRecord eq = event(keyDown, '=', {}, cmdKey);
    dispatchevent(&eq);
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[0].message, kMsgEditMenu);
    EXPECT_EQ(received()[0].parameter, 6);
    EXPECT_EQ(received()[1].message, kMsgKey);
    EXPECT_TRUE(IsValidWindowRef(w));
}

// The menu editor's preview of a project's menu carries that menu's command keys: they are the project's,
// so a key they share with the editor's own menus goes to the editor's (Command-W closes the window).
TEST_F(EditorWindows, ThePreviewMenuTakesNoCommandKey) {
    open();
    const MenuRef preview = NewMenu(kPreviewMenu, reinterpret_cast<ConstStr255Param>("\x05Mine"));
    AppendMenu(preview, reinterpret_cast<ConstStr255Param>("\x04Shut"));
    SetItemCmd(preview, 1, 'W');
    InsertMenu(preview, 0);
    received().clear();
    const EventRecord key = event(keyDown, 'w', {}, cmdKey);
    dispatchevent(&key);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].message, kMsgClose);
    EXPECT_TRUE(IsMenuItemEnabled(preview, 0));
    DeleteMenu(kPreviewMenu);
    DisposeMenu(preview);
}

TEST_F(EditorWindows, DraggingAWindowByAPixelChangesItsProject) {
    const WindowRef w = open();
    ProjectContext project{};
    DeskEntry e;
    ASSERT_TRUE(getwind(w, &e));
    e.project = &project;
    ASSERT_EQ(putwind(&e), 1);
    const Rect b = WindowBounds(w);
    const Point title{int16_t(b.top - kTitleBarHeight / 2), int16_t(b.left + 60)};
    WindowRef hit = 0;
    ASSERT_EQ(FindWindow(title, &hit), inDrag);
    editorglobals.shell.dragbounds = Rect{0, 0, 2000, 2000};
    // The press and the release as the loop takes them from the platform's queue.
    auto drag = [&](int16_t dh) {
        const EventRecord down = event(mouseDown, 0, title, btnState);
        const EventRecord up{mouseUp, 0, 0, Point{title.v, int16_t(title.h + dh)}, 0};
        PostHeadlessEvent(&down);
        PostHeadlessEvent(&up);
        mainpass();
    };
    // The window came in front without an activate event (the desktop sends none for a new window):
    // the next pass activates it, once.
    received().clear();
    mainpass();
    mainpass();
    EXPECT_EQ(std::count_if(received().begin(), received().end(),
                            [](const Received& r) { return r.message == kMsgActivate; }),
              1);
    received().clear();
    drag(0);
    EXPECT_EQ(project.changed, 0) << "a click on the title without moving";
    EXPECT_TRUE(received().empty());
    received().clear();
    drag(1);
    EXPECT_EQ(project.changed, 1);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].message, kMsgResized);
    ASSERT_TRUE(getwind(w, &e));
    e.project = nullptr;
    putwind(&e);
}

TEST_F(EditorWindows, APassShowsTheDrawingTheEconomyFlushHeldBack) {
    const WindowRef w = open();
    mainpass();
    const CGrafPtr port = GetWindowPort(w);
    // A key's drawing outside an update, a moment after the last flush: held back, flag set.
    const Rect r{0, 0, 10, 10};
    const uint64_t now = Microseconds() * 1000;
    SetWindowProperty(w, FourCC("DAVA"), FourCC("FTIM"), sizeof now, &now);
    QDAddRectToDirtyRegion(port, &r);
    EconomyFlush(w, nilhandle);
    ASSERT_TRUE(QDIsPortBufferDirty(port));
    ASSERT_EQ(editorglobals.shell.flushpending, 1);
    // No further event comes: the passes show it without one once the frame is past (passes for a
    // few frames' time at most).
    const uint64_t until = now + 10 * kEconomyFlushNanoseconds;
    while (QDIsPortBufferDirty(port) && Microseconds() * 1000 < until) mainpass();
    EXPECT_FALSE(QDIsPortBufferDirty(port));
    EXPECT_EQ(editorglobals.shell.flushpending, 0);
}

TEST_F(EditorWindows, TheListDropsWhatItDoesNotHold) {
    // With no window, the desk click, idle and cursor messages go nowhere.
    EXPECT_EQ(runmain(kMsgIdle, 0, 0), 0);
    const EventRecord desk = event(mouseDown, 0, Point{600, 5});
    dispatchevent(&desk);
    mainpass();
    EXPECT_TRUE(received().empty());

    const WindowRef a = open(), b = open(), c = open();
    DeskEntry e;
    EXPECT_EQ(getwind(b, nullptr), 0);
    EXPECT_EQ(getwind(0x7FFF, &e), 0);
    EXPECT_EQ(runmain(kMsgUpdate, 0, 0x7FFF), 0);
    EXPECT_EQ(dumpwind(0x7FFF), 0);
    // Removing the middle entry moves the last one up.
    ASSERT_EQ(dumpwind(b), 1);
    EXPECT_EQ(editorglobals.shell.windcount, 2);
    ASSERT_TRUE(windat(1, &e));
    EXPECT_EQ(e.window, c);
    EXPECT_EQ(dumpwind(b), 0);
    // A kind above 4 has no handler.
    ASSERT_TRUE(getwind(a, &e));
    e.kind = 7;
    ASSERT_EQ(putwind(&e), 1);
    received().clear();
    EXPECT_EQ(runmain(kMsgUpdate, 0, a), 0);
    EXPECT_TRUE(received().empty());
    DisposeWindow(b);
    DisposeWindow(a);
    dumpwind(a);
}

TEST_F(EditorWindows, HaswindMatchesEachKindByItsOwnFields) {
    ProjectContext* const p = reinterpret_cast<ProjectContext*>(0x1000);
    ProjectContext* const q = reinterpret_cast<ProjectContext*>(0x2000);
    auto add = [](int16_t kind, ProjectContext* project, WindowRef window, std::vector<uint8_t> data) {
        DeskEntry e;
        e.kind = kind;
        e.window = window;
        e.project = project;
        e.privatedata = NewHandle(Size(data.size()));
        if (!data.empty()) std::memcpy(HandlePtr(e.privatedata), data.data(), data.size());
        addwind(&e);
    };
    auto le32 = [](int32_t v) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    std::vector<uint8_t> browser(16, 0), script(10, 0);
    const auto id = le32(77);
    std::copy(id.begin(), id.end(), browser.begin() + kBrowserWindowIdOffset);
    const int16_t objectkind = 11;
    std::memcpy(script.data() + kScriptKindOffset, &objectkind, 2);
    std::copy(id.begin(), id.end(), script.begin() + kScriptIdOffset);
    const auto second = le32(5);
    std::copy(second.begin(), second.end(), script.begin() + kScriptSecondIdOffset);
    add(kProjectBrowser, p, 0x9001, {});
    add(kCardBrowser, p, 0x9002, browser);
    add(kScriptEditor, p, 0x9003, script);

    EXPECT_EQ(haswind(kProjectBrowser, p, 0, 0, 0), 0x9001u);
    EXPECT_EQ(haswind(kProjectBrowser, q, 0, 0, 0), 0u);
    EXPECT_EQ(haswind(kCardBrowser, p, 77, 0, 0), 0x9002u);
    EXPECT_EQ(haswind(kCardBrowser, p, 78, 0, 0), 0u);
    EXPECT_EQ(haswind(kScriptEditor, p, 77, 0, 0), 0x9003u);
    EXPECT_EQ(haswind(kScriptEditor, p, 77, 5, 11), 0x9003u);
    EXPECT_EQ(haswind(kScriptEditor, p, 77, 6, 0), 0u);
    EXPECT_EQ(haswind(kScriptEditor, p, 77, 0, 12), 0u);
    EXPECT_EQ(haswind(9, p, 0, 0, 0), 0u);
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++) DisposeHandle(e.privatedata);
    clearwindlist();
}

}  // namespace
}  // namespace pellamy
