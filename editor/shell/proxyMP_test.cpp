// The window path menu: the chain of editor windows up to the project browser, then the folders, and
// what choosing a window reveals in the project browser.
#include "editor/shell/proxyMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/starMP.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pellamy {
namespace {

std::vector<RevealRecord>& reveals() {
    static std::vector<RevealRecord> v;
    return v;
}
std::vector<WindowRef>& revealedin() {
    static std::vector<WindowRef> v;
    return v;
}
int32_t handler(int16_t message, intptr_t parameter, WindowRef window) {
    if (message == kMsgReveal) {
        reveals().push_back(*reinterpret_cast<const RevealRecord*>(parameter));
        revealedin().push_back(window);
    }
    return 0;
}

struct EditorProxy : ::testing::Test {
    void SetUp() override {
        editorglobals.shell = EditorShellState{};
        editorglobals.hooks.windows = WindowHooks{handler, handler, handler, handler, handler};
        reveals().clear();
        revealedin().clear();
    }
    void TearDown() override {
        DeskEntry e;
        while (windat(0, &e)) {
            DisposeHandle(e.privatedata);
            dumpwind(e.window);
            DisposeWindow(e.window);
        }
        DeleteMenu(kPathMenu);
        DisposeHandle(editorglobals.shell.proxywindows);
    }
    // A window of the kind whose private data holds the fields at their offsets.
    WindowRef open(int16_t kind, const char* title, ProjectContext* p,
                   std::vector<std::pair<int32_t, int32_t>> fields, int16_t ownerkind = 0) {
        const Rect b{60, 60, 200, 300};
        DeskEntry e;
        e.kind = kind;
        e.project = p;
        e.window = NewHeadlessWindow(&b, 0, title);
        e.privatedata = NewHandleClear(64);
        uint8_t* d = HandlePtr(e.privatedata);
        if (kind == kScriptEditor) std::memcpy(d + kScriptKindOffset, &ownerkind, 2);
        for (const auto& [at, v] : fields) std::memcpy(d + at, &v, 4);
        ShowWindow(e.window);
        EXPECT_EQ(addwind(&e), 0);
        return e.window;
    }
    // The project browser p came in front and showed the card browser's window (2001) there.
    static void expectcardsshownin(WindowRef p) {
        EXPECT_EQ(FrontWindow(), p);
        ASSERT_EQ(reveals().size(), 1u);
        EXPECT_EQ(reveals()[0].target, 1);
        EXPECT_EQ(reveals()[0].secondid, 2001);
    }
    ProjectContext one{}, two{};
    KeepState<EditorShellState, EditorHooks> keep_{editorglobals.shell, editorglobals.hooks};
};

TEST_F(EditorProxy, ABrowsersPathIsItselfAndTheFolders) {
    const WindowRef p = open(kProjectBrowser, "Project", &one, {});
    SetWindowProxyPath(p, "/home/ann/Projects/Game.tv45");
    proxymenu(p);
    const MenuRef m = GetMenuHandle(kPathMenu);
    std::vector<std::string> items;
    for (int16_t i = 1; i <= CountMenuItems(m); i++) {
        Str255 s;
        GetMenuItemText(m, i, s);
        items.push_back(std::string(reinterpret_cast<char*>(s + 1), s[0]));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Project", "Projects", "ann", "home", "/"}));
    // Each item has its icon: the project file's for the window, a folder's, the disk's for the root.
    EXPECT_EQ(GetMenuItemIconName(m, 1), "x-office-document");
    EXPECT_EQ(GetMenuItemIconName(m, 2), "folder");
    EXPECT_EQ(GetMenuItemIconName(m, 5), "drive-harddisk");
    EXPECT_EQ(proxyfolders("/a\"b/c.tv45"), (std::vector<std::string>{"/a\"b", "/"}));
}

TEST_F(EditorProxy, AButtonScriptsChainLeadsThroughItsCardToTheProject) {
    const WindowRef p = open(kProjectBrowser, "Project", &one, {});
    open(kProjectBrowser, "Other project", &two, {});
    const WindowRef c = open(kCardBrowser, "Cards", &one, {{kBrowserWindowIdOffset, 2001}});
    const WindowRef l =
        open(kLayoutEditor, "Card", &one, {{kLayoutWindowIdOffset, 2001}, {kLayoutCardIdOffset, 3001}});
    const WindowRef s =
        open(kScriptEditor, "Script", &one, {{kScriptIdOffset, 3001}, {kScriptSecondIdOffset, 7}}, 12);
    EXPECT_EQ(proxychain(s), (std::vector<WindowRef>{s, l, c, p}));
    EXPECT_EQ(proxychain(l), (std::vector<WindowRef>{l, c, p}));
    // A card script whose card browser was closed: the script editor and the project browser.
    const WindowRef cs = open(kScriptEditor, "Card script", &one,
                              {{kScriptIdOffset, 3001}, {kScriptSecondIdOffset, 9999}}, 11);
    EXPECT_EQ(proxychain(cs), (std::vector<WindowRef>{cs, p}));
    // Choosing the project browser from a card browser's path shows its window there.
    proxymenu(c);
    proxychoice(2);
    expectcardsshownin(p);
}

// Command-Option-grave accent shows the front window's path at the mouse: choosing the project browser
// brings it in front and shows the card browser's window there.
TEST_F(EditorProxy, CommandOptionGraveShowsTheFrontWindowsPath) {
    const WindowRef p = open(kProjectBrowser, "Project", &one, {});
    const WindowRef c = open(kCardBrowser, "Cards", &one, {{kBrowserWindowIdOffset, 2001}});
    BringToFront(c);
    SetPopUpChoice(2);
    const EventRecord key{keyDown, 0x60, 0, {}, uint16_t(cmdKey | optionKey)};
    dispatchevent(&key);
    expectcardsshownin(p);
}

// What choosing a window of the path shows, by the clicked window: a layout window's card goes to its
// layout window (which hands it to its card browser) and its window to the project browser; a button
// script's card, chosen by its card browser, goes to that browser and the project browser. A folder shows
// the item above it: the project file, or the folder below.
TEST_F(EditorProxy, ChoosingAWindowShowsTheObjectAndAFolderTheItemAbove) {
    const WindowRef p = open(kProjectBrowser, "Project", &one, {});
    const WindowRef c = open(kCardBrowser, "Cards", &one, {{kBrowserWindowIdOffset, 2001}});
    const WindowRef l =
        open(kLayoutEditor, "Card", &one, {{kLayoutWindowIdOffset, 2001}, {kLayoutCardIdOffset, 3001}});
    const WindowRef s =
        open(kScriptEditor, "Script", &one, {{kScriptIdOffset, 3001}, {kScriptSecondIdOffset, 7}}, 12);
    SetWindowProxyPath(p, "/home/ann/Game.tv45");
    proxymenu(l);
    proxychoice(3);  // the project browser
    EXPECT_EQ(FrontWindow(), p);
    ASSERT_EQ(reveals().size(), 2u);
    EXPECT_EQ(revealedin(), (std::vector<WindowRef>{l, p}));
    EXPECT_EQ(reveals()[0].firstid, 3001);
    EXPECT_EQ(reveals()[0].secondid, 2001);
    reveals().clear(), revealedin().clear();
    proxymenu(s);
    proxychoice(3);  // the card browser: the project browser after it
    EXPECT_EQ(FrontWindow(), c);
    EXPECT_EQ(revealedin(), (std::vector<WindowRef>{c, p}));
    ASSERT_EQ(reveals().size(), 2u);
    EXPECT_EQ(reveals()[0].target, 1);
    EXPECT_EQ(reveals()[0].firstid, 3001);
    EXPECT_EQ(reveals()[0].secondid, 2001);
    // Items 5, 6, 7 are /home/ann, /home and /: each shows the item above it.
    EXPECT_EQ(proxyrevealed(5), "/home/ann/Game.tv45");
    EXPECT_EQ(proxyrevealed(6), "/home/ann");
    EXPECT_EQ(proxyrevealed(7), "/home");
    EXPECT_EQ(proxyrevealed(8), "");
    EXPECT_EQ(proxyrevealed(2), "");
}

}  // namespace
}  // namespace pellamy
