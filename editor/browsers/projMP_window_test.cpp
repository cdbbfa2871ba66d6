// The project browser window: opened through its handler on a project of the editor's store, with a
// headless window; its module state, clicks, keys, reveal rule, resize, find and print.
#include "editor/browsers/cardMP_commands.h"
#include "editor/browsers/cardMP_find.h"
#include "editor/browsers/projMP_list.h"
#include "editor/browsers/projMP_testkit.h"
#include "editor/browsers/projMP_window.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/shell/printMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pellamy {
namespace {

// What the browser asked of the operations beside it.
struct Asked {
    std::vector<std::string> calls;
} asked;

void record(const std::string& what) {
    asked.calls.push_back(what);
}

// The project: 30 windows named "w1" … "w30" (ids 101 …), w7 and w20 with "go" in their scripts and
// the others with empty scripts; two menus; three resources (ICON 128, CURS 200, ICON 300).
struct ProjectWindowFixture : ProjectBrowserFixture {
    static constexpr int32_t kWindows = 30;
    std::unique_ptr<ProjectContext> big;
    WindowRef window = 0;

    static tvproject::Project bigproject() {
        using namespace tvproject;
        Project p;
        Record head = headrecord();
        head.set16(2, 80).set16(4, 120).set16(6, 480).set16(8, 520);  // the browser's frame
        p.records = {tvproject::stored(head), {}, {}, {}, {}, {}, {}};
        std::vector<std::vector<int32_t>> books;
        for (int32_t k = 1; k <= kWindows; k++) {
            Record w = windrecord({});
            w.blocks[offsetof(WindObject, name)] = bytes("w" + std::to_string(k));
            w.blocks[offsetof(WindObject, script)] = script(k == 7 || k == 20 ? "on go\rend go" : "");
            books.push_back({int32_t(p.records.size()), 100 + k, namekey("w"), 0});
            p.records.push_back(tvproject::stored(w));
        }
        std::vector<std::vector<int32_t>> menus;
        for (const char* n : {"File", "Edit"}) {
            Record m = menurecord();
            m.blocks[offsetof(MenuObject, name)] = bytes(n);
            menus.push_back({int32_t(p.records.size()), int32_t(menus.size() + 1), 0, 0});
            p.records.push_back(tvproject::stored(m));
        }
        std::vector<std::vector<int32_t>> xres;
        const std::pair<const char*, std::pair<uint32_t, int32_t>> kinds[] = {
            {"Logo", {0x49434F4E, 128}}, {"Hand", {0x43555253, 200}}, {"Arrow", {0x49434F4E, 300}}};
        for (const auto& [name, tid] : kinds) {
            xres.push_back({int32_t(p.records.size()), tid.second, 0, int32_t(tid.first)});
            p.records.push_back(tvproject::stored(xresrecord(name, Bytes(4, 0))));
        }
        p.records[1] = librecord(kWindows, 100 + kWindows + 1, {{int16_t(kWindows), 4}});
        p.records[2] = librecord(2, 3, {{2, 5}});
        p.records[3] = librecord(3, 301, {{3, 6}});
        p.records[4] = rackrecord(books);
        p.records[5] = rackrecord(menus);
        p.records[6] = rackrecord(xres);
        return p;
    }
    static tvproject::Bytes bytes(const std::string& s) { return tvproject::Bytes(s.begin(), s.end()); }

    void SetUp() override {
        ProjectBrowserFixture::SetUp();
        for (const char* row : {"windowhooks", "projectbrowserhooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0);
        asked = {};
        ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
        h.doedit = [](int16_t item) { record("edit " + std::to_string(item)); };
        h.openwind = [](int32_t r) { return record("openwind " + std::to_string(r)), int16_t(0); };
        h.lowind = [](int32_t r) { return record("lowind " + std::to_string(r)), int16_t(0); };
        h.codewind = [](int32_t r) { return record("codewind " + std::to_string(r)), int16_t(0); };
        h.openxres = [](int32_t r) { return record("openxres " + std::to_string(r)), int16_t(0); };
        h.lowxres = [](int32_t r) { return record("lowxres " + std::to_string(r)), int16_t(0); };
        h.windowsize = [](int32_t r) { return record("windowsize " + std::to_string(r)), int16_t(0); };
        h.upropfile = [] { record("upropfile"); };
        h.babymenu = [](int32_t id, int16_t s) {
            record("babymenu " + std::to_string(id) + " " + std::to_string(s));
        };
        ASSERT_EQ(tvproject::writeproject(bigproject(), folder.vrefnum, folder.dirid, PName("big.tv")), 0);
        big = open("big.tv");
        runlist(kMsgOpen, reinterpret_cast<intptr_t>(big.get()), 0);
        window = haswind(kProjectBrowser, big.get(), 0, 0, 0);
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        if (window && loadbrowser(window)) runlist(kMsgClose, 0, window);
        editorglobals.browsers.four = ProjectBrowserData{};
        closevir(big.get());
        pellamy::closestar(big.get());
        clearwindlist();
        ProjectBrowserFixture::TearDown();
    }
    ProjectBrowserData& b() { return editorglobals.browsers.four; }
    // The browser's state as its private data holds it between messages.
    ProjectBrowserData kept() {
        DeskEntry e;
        EXPECT_TRUE(getwind(window, &e));
        ProjectBrowserData d;
        std::memcpy(static_cast<void*>(&d), HandlePtr(e.privatedata), sizeof d);
        return d;
    }
    static intptr_t at(int16_t v, int16_t h) { return intptr_t(uint32_t(uint16_t(v)) << 16 | uint16_t(h)); }
    // A click at the point with the modifiers, a second after the last (no double click).
    void click(int16_t v, int16_t h, uint16_t modifiers = 0, uint32_t tick = 0) {
        static uint32_t clock = 1000;
        clock += 100;
        editorglobals.shell.event = EventRecord{};
        editorglobals.shell.event.what = mouseDown;
        editorglobals.shell.event.modifiers = modifiers;
        editorglobals.shell.event.when = tick ? tick : clock;
        runlist(kMsgClick, at(v, h), window);
    }
    static int16_t rowv(int32_t screenrow) { return int16_t(kBrowserHeaderHeight + 16 * screenrow + 4); }
    std::vector<int32_t> chosen() {
        std::vector<int32_t> rows;
        const std::vector<uint8_t> s = selection();
        for (size_t k = 0; k < s.size(); k++)
            if (s[k]) rows.push_back(int32_t(k));
        return rows;
    }
    void key(int16_t c) { runlist(kMsgKey, c, window); }
};

TEST_F(ProjectWindowFixture, OpensAtTheProjectsFrameWithTheWindowsListed) {
    DeskEntry e;
    ASSERT_TRUE(getwind(window, &e));
    EXPECT_EQ(e.kind, kProjectBrowser);
    EXPECT_EQ(e.project, big.get());
    EXPECT_EQ(uint32_t(e.own1), kept().scrollbar);
    const ProjectBrowserData d = kept();
    EXPECT_EQ(d.listmode, kListWindows);
    EXPECT_EQ(d.insertrow, kWindows);
    EXPECT_EQ(d.toprow, 0);
    const Rect port = WindowBounds(window);
    EXPECT_EQ(port.bottom - port.top, 400);
    EXPECT_EQ(d.visrows, (400 - 15 - 58) / 16);
    EXPECT_EQ(GetHandleSize(d.selflags), kWindows);
    // In front with more windows than rows: the bar is live.
    EXPECT_TRUE(IsControlActive(d.scrollbar));
    EXPECT_EQ(GetControl32BitMaximum(d.scrollbar), kBrowserScrollScale);
    EXPECT_NE(WindowTitle(window).find("big.tv"), std::string::npos);
    EXPECT_EQ(GetWindowProxyPath(window), folder.file("big.tv"));
}

// The zoom box fits a project browser to its windows' names: at least 240 wide, 16 pixels a window (at
// least 7) and 79 more high, no more than the screen holds, at the window's corner; the zoom box again
// gives the user's size back, and Zoom All leaves a window at its fitted size as it is.
TEST_F(ProjectWindowFixture, TheZoomBoxFitsTheWindowToItsList) {
    const Rect before = WindowBounds(window);
    EXPECT_FALSE(doZoomWindow(window, true, true));
    const Rect zoomed = WindowBounds(window);
    const Rect screen = availablebounds(GetMainDevice());
    const int32_t room = (screen.bottom - 1) - (screen.top + titleheight(window) + 1);
    EXPECT_EQ(zoomed.right - zoomed.left, 240);
    EXPECT_EQ(zoomed.bottom - zoomed.top, std::min<int32_t>(16 * kWindows + 79, room));
    EXPECT_EQ(zoomed.top, before.top);
    EXPECT_EQ(zoomed.left, before.left);
    EXPECT_TRUE(doZoomWindow(window, true, false));  // Zoom All: already fitted
    Rect now = WindowBounds(window);
    EXPECT_EQ(std::memcmp(&zoomed, &now, sizeof zoomed), 0);
    EXPECT_TRUE(doZoomWindow(window, true, true));
    now = WindowBounds(window);
    EXPECT_EQ(std::memcmp(&before, &now, sizeof before), 0);
}

TEST_F(ProjectWindowFixture, EachMessageWorksOnItsOwnWindowsState) {
    // A second browser on another project: each message loads its window's copy and stores it back.
    auto other = open("q.tv", true);
    runlist(kMsgOpen, reinterpret_cast<intptr_t>(other.get()), 0);
    const WindowRef second = haswind(kProjectBrowser, other.get(), 0, 0, 0);
    ASSERT_NE(second, 0u);
    key(31);  // down: w1 selected in the big project
    EXPECT_EQ(b().project, big.get());
    runlist(kMsgKey, 31, second);
    EXPECT_EQ(b().project, other.get());
    runlist(kMsgKey, 31, second);
    EXPECT_EQ(b().insertrow, 2);
    EXPECT_EQ(kept().insertrow, 1);  // the first browser's copy is its own
    key(31);
    EXPECT_EQ(chosen(), std::vector<int32_t>{1});
    runlist(kMsgClose, 0, second);
    EXPECT_FALSE(haswind(kProjectBrowser, other.get(), 0, 0, 0));
    shut(other);
}

TEST_F(ProjectWindowFixture, ArrowKeysMoveTheSingleSelection) {
    struct Case {
        std::initializer_list<int32_t> before;
        int16_t key;
        int32_t after;
    };
    const Case cases[] = {
        {{}, 30, kWindows - 1},  // up with nothing selected: the last
        {{}, 31, 0},             // down with nothing selected: the first
        {{0}, 30, 0},            // up from the first stays
        {{kWindows - 1}, 31, kWindows - 1},
        {{3, 8}, 30, 2},  // from the topmost
        {{3, 8}, 31, 9},  // from the bottommost
    };
    for (const Case& c : cases) {
        select(c.before);
        key(c.key);
        EXPECT_EQ(chosen(), std::vector<int32_t>{c.after}) << c.key;
        EXPECT_EQ(b().insertrow, c.after + 1);
        // The reveal rule keeps the entry on screen.
        EXPECT_LE(b().toprow, c.after);
        EXPECT_GT(b().toprow + b().visrows, c.after);
    }
}

TEST_F(ProjectWindowFixture, ReturnOpensTheSelectionAndDeleteAsksForClear) {
    select({2, 5});
    key(13);
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"openwind 2", "openwind 5"}));
    asked = {};
    key(8);
    EXPECT_EQ(asked.calls, std::vector<std::string>{"edit 7"});
}

TEST_F(ProjectWindowFixture, TheRevealRuleScrollsWithOneRowOfContext) {
    const int32_t rows = b().visrows;
    struct Case {
        int32_t top, insertion, newtop;
    };
    const Case cases[] = {
        {10, 10, 8},                                   // at the top row: one row above it shows
        {5, 5 + rows, 6},                              // past the bottom: its row becomes the last
        {10, 12, 10},                                  // on screen: no scroll
        {0, 1, 0},                                     // never above the first
        {kWindows - rows, kWindows, kWindows - rows},  // never past the end
    };
    for (const Case& c : cases) {
        b().toprow = c.top;
        b().insertrow = c.insertion;
        revealinsertion();
        EXPECT_EQ(b().toprow, c.newtop) << c.top << " " << c.insertion;
        EXPECT_EQ(GetControl32BitValue(b().scrollbar), c.newtop * kBrowserScrollScale / (kWindows - rows));
    }
}

TEST_F(ProjectWindowFixture, ClicksSelectAndExtend) {
    click(rowv(3), 200);
    EXPECT_EQ(chosen(), std::vector<int32_t>{3});
    click(rowv(5), 200, kCommandKey);
    EXPECT_EQ(chosen(), (std::vector<int32_t>{3, 5}));
    click(rowv(5), 200, kCommandKey);
    EXPECT_EQ(chosen(), std::vector<int32_t>{3});
    // Shift below the selection extends from the topmost selected row above the click.
    select({1, 4});
    click(rowv(8), 200, kShiftKey);
    EXPECT_EQ(chosen(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // With none above, from the bottommost below.
    select({6, 9});
    click(rowv(2), 200, kShiftKey);
    EXPECT_EQ(chosen(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9}));
    // Below the last entry: nothing stays selected.
    b().toprow = kWindows - 3;
    storebrowser();
    click(rowv(5), 200);
    EXPECT_TRUE(chosen().empty());
}

TEST_F(ProjectWindowFixture, APressEndsWhenItsReleaseComes) {
    // The button goes down as the platform reports it; the release waits in the queue behind it, and
    // following the mouse must take it, not wait for the button's state to change by itself.
    const EventRecord down{mouseDown, 0, TickCount(), Point{100, 100}, 0};
    PostHeadlessEvent(&down);
    EventRecord taken;
    ASSERT_TRUE(WaitNextEvent(mDownMask, &taken, 0));
    ASSERT_TRUE(Button());
    const EventRecord up{mouseUp, 0, TickCount(), Point{100, 100}, 0};
    PostHeadlessEvent(&up);
    click(rowv(3), 200);
    EXPECT_EQ(chosen(), std::vector<int32_t>{3});
    EXPECT_FALSE(Button());
    EXPECT_EQ(HeadlessEventCount(), 0);
}

TEST_F(ProjectWindowFixture, DoubleClicksOpenByListAndModifier) {
    click(rowv(2), 200, 0, 5000);
    click(rowv(2), 200, 0, 5010);
    click(rowv(4), 200, kOptionKey, 6000);
    click(rowv(4), 200, kOptionKey, 6010);
    click(rowv(1), 200, kShiftKey | kOptionKey, 7000);
    click(rowv(1), 200, kShiftKey | kOptionKey, 7010);
    click(rowv(3), 200, kShiftKey, 8000);
    click(rowv(3), 200, kShiftKey, 8010);
    // The resources list: shift opens the resource as a plain double click does.
    click(rowv(0) + 134 - 58, 10);
    ASSERT_EQ(b().listmode, kListResources);
    click(rowv(1), 200, kShiftKey, 9000);
    click(rowv(1), 200, kShiftKey, 9010);
    click(rowv(2), 200, kOptionKey, 9500);
    click(rowv(2), 200, kOptionKey, 9510);
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"openwind 2", "lowind 4", "lowind 1", "codewind 3",
                                                     "openxres 1", "lowxres 2"}));
    // A double click in the header is New.
    asked = {};
    click(20, 200, 0, 12000);
    click(20, 200, 0, 12010);
    EXPECT_EQ(asked.calls, std::vector<std::string>{"edit 11"});
}

TEST_F(ProjectWindowFixture, TheMarginSetsTheInsertionRowAndTheButtonsTheList) {
    click(rowv(4) - 4, 50);  // at the top edge of screen row 4: the boundary above it
    EXPECT_EQ(b().insertrow, 4);
    click(rowv(0) + 96 - 58, 10);
    EXPECT_EQ(b().listmode, kListMenus);
    EXPECT_EQ(b().insertrow, 2);
    EXPECT_EQ(GetHandleSize(b().selflags), 2);
    runlist(kMsgMenu5, 3, window);
    EXPECT_EQ(kept().listmode, kListResources);
}

TEST_F(ProjectWindowFixture, ResizingStoresTheFrameOnlyWhenItChanged) {
    runlist(kMsgResized, 0, window);
    EXPECT_EQ(big->changed, 0);
    SizeWindow(window, 300, 200, true);
    runlist(kMsgResized, 0, window);
    HeadObject h{};
    std::memcpy(&h, HandlePtr(b().header), sizeof h);
    EXPECT_EQ(h.rect.bottom - h.rect.top, 200);
    EXPECT_EQ(h.rect.right - h.rect.left, 300);
    EXPECT_EQ(b().visrows, (200 - 15 - 58) / 16);
    // A bar at the end stays at the end.
    b().toprow = kWindows - 1;
    storebrowser();
    runlist(kMsgResized, 0, window);
    EXPECT_EQ(b().toprow, kWindows - b().visrows);
}

TEST_F(ProjectWindowFixture, FindSelectsEveryMatchAndGoesToTheLast) {
    struct Case {
        int16_t radio;
        const char* text;
        std::vector<int32_t> selected;
        int32_t insertion;
    };
    const Case cases[] = {
        {kFindName, "w2", {1, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}, 28},  // w2, w20 … w29
        {kFindNumber, "0", {0}, 0},
        {kFindNumber, "-4", {0}, 0},
        {kFindNumber, "99", {kWindows - 1}, kWindows - 1},
        {kFindId, "105", {4}, 4},
        {kFindScript, "go", {6, 19}, 19},
        {kFindScript, "", {6, 19}, 19},
    };
    for (const Case& c : cases) {
        Str255 text;
        text[0] = uint8_t(std::strlen(c.text));
        std::memcpy(text + 1, c.text, text[0]);
        EXPECT_EQ(findentries(c.radio, text), 1) << c.text;
        EXPECT_EQ(chosen(), c.selected) << c.text;
        EXPECT_EQ(b().insertrow, c.insertion) << c.text;
    }
    EXPECT_EQ(findentries(kFindName, PName("zz")), 0);
    EXPECT_TRUE(chosen().empty());
    EXPECT_EQ(findentries(kFindNoScript, PName("")), 1);
    EXPECT_EQ(chosen().size(), size_t(kWindows - 2));
}

TEST_F(ProjectWindowFixture, FindResourcesByNameTypeAndId) {
    runlist(kMsgMenu5, 3, window);
    EXPECT_EQ(findresources(kFindResType, PName("ICON")), 1);
    EXPECT_EQ(chosen(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(b().insertrow, 2);
    EXPECT_EQ(findresources(kFindResId, PName("200")), 1);
    EXPECT_EQ(chosen(), std::vector<int32_t>{1});
    EXPECT_EQ(findresources(kFindResName, PName("Ar")), 1);
    EXPECT_EQ(chosen(), std::vector<int32_t>{2});
    EXPECT_EQ(findresources(kFindResType, PName("ICO")), 0);
}

TEST_F(ProjectWindowFixture, TheFindDialogAsksTheKindThenTheText) {
    // A search that fails beeps and asks again: a name, then the number 0, the first window.
    answer("1\nzz\n2\n0");
    runlist(kMsgMenu5, 5, window);
    EXPECT_EQ(chosen(), std::vector<int32_t>{0});
    EXPECT_EQ(editorglobals.browsers.projfindradio, kFindNumber) << shown();
    answer("5");  // Empty script: no text asked
    runlist(kMsgMenu5, 5, window);
    EXPECT_EQ(chosen().size(), size_t(kWindows - 2));
    EXPECT_NE(shown().find("Empty script"), std::string::npos);
    EXPECT_NE(shown().find("Name contains:"), std::string::npos);
}

TEST_F(ProjectWindowFixture, ShowObjectSelectsTheRecordsEntry) {
    BookEntry e{};
    ASSERT_EQ(getbook(12, &e), 0);
    RevealRecord r{kListWindows, 0, e.recordid};
    runlist(kMsgReveal, intptr_t(&r), window);
    EXPECT_EQ(chosen(), std::vector<int32_t>{12});
    EXPECT_EQ(b().insertrow, 13);
    RevealRecord none{kListMenus, 0, 9999};
    runlist(kMsgReveal, intptr_t(&none), window);
    EXPECT_EQ(b().listmode, kListMenus);
    EXPECT_TRUE(chosen().empty());
    runlist(kMsgOpenInfo, 77, window);
    runlist(kMsgOpenScript, 78, window);
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"babymenu 77 0", "babymenu 78 1"}));
}

// The text with every run of spaces made one.
std::string squeezed(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

TEST_F(ProjectWindowFixture, PrintsTheSelectedEntriesWithTheirPositions) {
    const std::string pdf = folder.path + "/list.pdf";
    ASSERT_EQ(beginprintjob(pdf), 0);
    select({4, 9});
    runlist(kMsgPrint, 0, window);
    ASSERT_EQ(endprintjob(), 0);
    const std::string txt = folder.path + "/list.txt";
    ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
    std::ifstream in(txt);
    std::stringstream all;
    all << in.rdbuf();
    for (const char* line : {"5 105 w5", "10 110 w10"})
        EXPECT_NE(squeezed(all.str()).find(line), std::string::npos) << all.str();
    EXPECT_EQ(all.str().find("101"), std::string::npos);
}

TEST_F(ProjectWindowFixture, ContextualMenusOfRowsAndOfTheProject) {
    constexpr uint16_t kControl = 0x1000;
    // A window's row: selected alone, and its fourth item is the window size dialog.
    select({1, 2});
    SetPopUpChoice(4);
    click(rowv(6), 200, kControl);
    EXPECT_EQ(chosen(), std::vector<int32_t>{6});
    // The header's: the project's user properties.
    SetPopUpChoice(3);
    click(20, 200, kControl);
    // A resource's leaves the selection as it was.
    runlist(kMsgMenu5, 3, window);
    select({0});
    SetPopUpChoice(1);
    click(rowv(2), 200, kControl);
    EXPECT_EQ(chosen(), std::vector<int32_t>{0});
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"windowsize 6", "upropfile", "lowxres 2"}));
}

TEST_F(ProjectWindowFixture, TheWheelScrollsTheBrowserUnderIt) {
    const Rect frame = WindowBounds(window);
    auto wheel = [&](int16_t delta, uint16_t modifiers) {
        EventRecord e{kPostedWheelEvent, uint32_t(1) << 16 | uint16_t(delta), window,
                      Point{int16_t(frame.top + 100), int16_t(frame.left + 100)}, modifiers};
        return PfourRThandlemousewheelproc(&e);
    };
    // Another browser's state is in the module while the wheel turns over this one.
    auto other = open("q.tv", true);
    runlist(kMsgOpen, reinterpret_cast<intptr_t>(other.get()), 0);
    const WindowRef second = haswind(kProjectBrowser, other.get(), 0, 0, 0);
    EXPECT_EQ(wheel(-1, kOptionKey | kCommandKey), 0);
    EXPECT_EQ(b().project, other.get());
    EXPECT_EQ(kept().toprow, 8);
    EXPECT_EQ(wheel(3, 0), 0);
    EXPECT_EQ(kept().toprow, 5);
    EXPECT_EQ(wheel(-1, kCommandKey), 0);
    EXPECT_EQ(kept().toprow, 9);
    EXPECT_EQ(wheel(-100, 0), 0);
    EXPECT_EQ(kept().toprow, kWindows - kept().visrows);
    // A list that fits is not scrolled.
    runlist(kMsgMenu5, 2, window);
    EXPECT_EQ(wheel(-1, 0), eventNotHandledErr);
    runlist(kMsgClose, 0, second);
    shut(other);
}

TEST_F(ProjectWindowFixture, TheProjectsUserPropertiesAreMadeOnlyWhenGiven) {
    // The editor first accepts without adding anything, then adds one property.
    static int16_t adds = 0;
    editorglobals.hooks.editors.dlogprop = [](Handle list, EditorTarget* target) {
        EXPECT_EQ(target->kind, kObjectProject);
        if (!adds) return int16_t(1);
        Handle name = myNewHandle(1), value = myNewHandle(1);
        HandlePtr(name)[0] = 'k';
        HandlePtr(value)[0] = 'v';
        const UserPropEntry e{7, name, value};
        mySetHandleSize(list, Size(sizeof e));
        std::memcpy(HandlePtr(list), &e, sizeof e);
        return int16_t(1);
    };
    auto headprops = [&] {
        Handle head{};
        EXPECT_EQ(getvir(big.get(), 0, &head), 0);
        const Handle props = peekhandle(HandlePtr(head), offsetof(HeadObject, userprops));
        EXPECT_EQ(putvir(big.get(), 0), 0);
        return props;
    };
    adds = 0;
    upropfile();
    EXPECT_FALSE(ishandlevalid(headprops()));
    adds = 1;
    upropfile();
    ASSERT_TRUE(ishandlevalid(headprops()));
    EXPECT_EQ(GetHandleSize(headprops()), Size(sizeof(UserPropEntry)));
    EXPECT_EQ(big->changed, 1);
}

TEST_F(ProjectWindowFixture, CloseReleasesTheRecordsAndTheWindow) {
    runlist(kMsgClose, 1, window);  // 1 keeps the browser
    EXPECT_EQ(haswind(kProjectBrowser, big.get(), 0, 0, 0), window);
    runlist(kMsgClose, 0, window);
    EXPECT_FALSE(haswind(kProjectBrowser, big.get(), 0, 0, 0));
    EXPECT_FALSE(IsValidWindowRef(window));
    window = 0;
}

}  // namespace
}  // namespace pellamy
