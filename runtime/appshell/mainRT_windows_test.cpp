// Tests of the window table, and of project windows in a started runtime: each of those runs the
// whole start-up on a project built from manifest folders and ends the runtime again (tvshutdown), so
// that the next one starts afresh in the same process; the ones about the end of the process run in a
// child process.
#include "platform/cf/CFBundle.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/text/DateText.h"
#include "platform/toolbox/NavServices.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_save.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/player/mainRT_terminal.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/appshellown.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/commands/goRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/layouts.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/manifest.h"
#include "testing/state/keepenv.h"
#include "testing/state/keepstate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

WindRecord record(WindowRef window, int32_t windflip) {
    WindRecord r{};
    r.window = window;
    r.windflip = r.cardflip = windflip;
    return r;
}

struct TableFixture : ::testing::Test {
    KeepState<Handle, int16_t> keep{mainglobals.appshell.windtable, mainglobals.appshell.windcount};
    void SetUp() override {
        mainglobals.appshell.windtable = NewHandle(0);
        mainglobals.appshell.windcount = 0;
    }
    void TearDown() override { DisposeHandle(mainglobals.appshell.windtable); }
};

TEST_F(TableFixture, LookupsTakeTheFirstMatchAndLeaveTheOutputAloneOnAMiss) {
    WindRecord out = record(77, 77);
    EXPECT_EQ(getwind(0, &out), 0);
    EXPECT_EQ(getwind(5, &out), 0);  // empty table
    EXPECT_EQ(out.window, 77u);
    for (const WindRecord& r : {record(5, 1), record(6, 2), record(5, 3)}) addwind(&r);
    ASSERT_EQ(getwind(5, &out), 1);
    EXPECT_EQ(out.windflip, 1);
    ASSERT_EQ(getflip(3, &out), 1);
    EXPECT_EQ(out.window, 5u);
    EXPECT_EQ(getflip(9, &out), 0);
    // putwind overwrites the first match only and adds nothing.
    WindRecord changed = record(5, 1);
    changed.cardnum = 4;
    EXPECT_EQ(putwind(5, &changed), 1);
    EXPECT_EQ(putwind(8, &changed), 0);
    EXPECT_EQ(mainglobals.appshell.windcount, 3);
    WindRecord third{};
    ASSERT_TRUE(windat(2, &third));
    EXPECT_EQ(third.cardnum, 0);
    EXPECT_EQ(putwindowref(6, 16), 1);
    EXPECT_EQ(getwind(6, &out), 0);
    EXPECT_EQ(getwind(16, &out), 1);
}

TEST_F(TableFixture, RemovingKeepsTheOrderAndAnEmptyTableGrowsAgain) {
    for (WindowRef w : {1u, 2u, 3u}) {
        WindRecord r = record(w, int32_t(w));
        addwind(&r);
    }
    EXPECT_EQ(dumpwind(2), 1);
    EXPECT_EQ(dumpwind(2), 0);
    WindRecord r{};
    ASSERT_TRUE(windat(0, &r));
    EXPECT_EQ(r.window, 1u);
    ASSERT_TRUE(windat(1, &r));
    EXPECT_EQ(r.window, 3u);
    EXPECT_FALSE(windat(2, &r));
    EXPECT_EQ(dumpwind(1), 1);
    EXPECT_EQ(dumpwind(3), 1);
    EXPECT_EQ(mainglobals.appshell.windcount, 0);
    EXPECT_EQ(GetHandleSize(mainglobals.appshell.windtable), 0);
    EXPECT_EQ(getflip(3, &r), 0);  // the stamp of a closed window finds nothing
    WindRecord again = record(4, 4);
    addwind(&again);
    EXPECT_EQ(GetHandleSize(mainglobals.appshell.windtable), Size(sizeof(WindRecord)));
}

TEST(HeadlessWindows, IdsOfDisposedWindowsStayInvalid) {
    const Rect bounds{10, 20, 110, 220};
    const WindowRef a = NewHeadlessWindow(&bounds, 114, "A");
    ASSERT_GE(a, 0x8000u);
    EXPECT_EQ(WindowSurface(a)->size(), 200u * 100u);
    EXPECT_FALSE(IsWindowShown(a));
    ShowWindow(a);
    EXPECT_TRUE(IsWindowShown(a));
    DisposeWindow(a);
    const WindowRef b = NewHeadlessWindow(&bounds, 114, "B");
    EXPECT_NE(a, b);  // the slot is reused under a new generation
    EXPECT_FALSE(IsValidWindowRef(a));
    EXPECT_EQ(WindowTitle(b), "B");
    DisposeWindow(b);
}

// ---- a started runtime ----

// A folder of manifest folders and the projects built from them.
struct Projects {
    fs::path root;
    Projects() {
        char tmpl[] = "/tmp/tvwindowsXXXXXX";
        root = mkdtemp(tmpl);
    }
    ~Projects() { fs::remove_all(root); }
    // Writes the files (name -> text) as the folder `name` and builds the project `name` beside it.
    std::string build(const std::string& name, const std::map<std::string, std::string>& files) {
        const fs::path folder = root / (name + ".src");
        fs::create_directories(folder);
        for (const auto& [file, text] : files) std::ofstream(folder / file) << text;
        std::string error;
        EXPECT_EQ(tvproject::buildmanifestproject(folder.string(), (root / name).string(), &error), 0)
            << error;
        return (root / name).string();
    }
};

using playerkit::PlayerRun;
using playerkit::printed;

// Starts the runtime on the project; false when start-up stopped. A PlayerRun made before ends it.
[[nodiscard]] bool start(const std::string& project) {
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    std::string a0 = "TolvanePlayer", a1 = "--headless", a2 = project;
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    return tvstartup(3, argv) == 0;
}

// What a quit catch saw when the program would have ended (the catches cannot capture).
std::string gQuitSeen;

// What the message box shows for a typed line.
std::string typed(const std::string& line) {
    bool shown = false;
    msgboxline(reinterpret_cast<const uint8_t*>(line.data()), int32_t(line.size()), &shown);
    const Handle h = mainglobals.appshell.msgboxtext;
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

// The current card's stored name, and a new one given to it (the record marked changed).
std::string cardname() {
    const Handle name =
        peekhandle(HandlePtr(mainglobals.appshell.currwind.cardata), offsetof(CardObject, name));
    return std::string(reinterpret_cast<const char*>(HandlePtr(name)), size_t(GetHandleSize(name)));
}
void renamecard(const std::string& text) {
    const Handle name =
        peekhandle(HandlePtr(mainglobals.appshell.currwind.cardata), offsetof(CardObject, name));
    SetHandleSize(name, Size(text.size()));
    std::memcpy(HandlePtr(name), text.data(), text.size());
    changevir(mainglobals.appshell.currwind.path, mainglobals.appshell.currwind.cardid);
}

const std::map<std::string, std::string> kOneWindow = {
    {"project.txt", "project\nwindow Main\nbackground P\ncard one background P\ncard two background P\n"}};

// The log of every message the project script hears.
const char* kLogger = "on openCard\n  global log\n  put \"openCard,\" after log\nend openCard\n"
                      "on closeCard\n  global log\n  put \"closeCard,\" after log\nend closeCard\n"
                      "on closeProject\n  global log\n  put \"closeProject,\" after log\nend closeProject\n"
                      "on quitTolvane\n  global log, stay\n  put \"quitTolvane,\" after log\n  if stay is "
                      "\"yes\" then exit to Tolvane\n"
                      "end quitTolvane\n";

TEST(ProjectWindowsDeathTest, WhatWasSavedSurvivesAKill) {
    // The children fork from here, so that they share the one project file built below.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    Projects p;
    const std::string project = p.build("Saved", kOneWindow);
    auto change = [&](bool save) {
        if (!start(project)) std::_Exit(3);
        renamecard(save ? "kept" : "lost");
        if (save) savewindows(savecard);
        std::raise(SIGKILL);
    };
    EXPECT_EXIT(change(true), ::testing::KilledBySignal(SIGKILL), "");
    auto show = [&] {
        if (!start(project)) std::_Exit(3);
        std::fprintf(stderr, "name <%s>\n", cardname().c_str());
        std::_Exit(0);
    };
    EXPECT_EXIT(show(), ::testing::ExitedWithCode(0), "name <kept>");
    // A change made after the save and never saved is gone after a kill.
    EXPECT_EXIT(change(false), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EXIT(show(), ::testing::ExitedWithCode(0), "name <kept>");
}

// Bringing the card-list entry up to date: nothing for clean records; the size and signature of a
// changed card; on a project that cannot be written, the pending changes are given up and the result
// says so.
TEST(ProjectWindows, TheCardListEntryFollowsAChangedCardUnlessTheProjectIsLocked) {
    Projects p;
    const std::string project = p.build("Entries", kOneWindow);
    auto run = [&](bool locked) {
        const PlayerRun running;
        if (!start(project)) return std::string("no start-up");
        WindRecord& c = mainglobals.appshell.currwind;
        CardListEntry before{}, after{};
        getword(c.path, c.windata, c.cardnum, &before);
        updateword(&c);
        getword(c.path, c.windata, c.cardnum, &after);
        const bool cleanstays = std::memcmp(&before, &after, sizeof before) == 0;
        renamecard("a much longer name than before");
        c.path->cantmodify = locked ? 1 : 0;
        updateword(&c);
        getword(c.path, c.windata, c.cardnum, &after);
        int16_t dirty = 0;
        testvir(c.path, c.cardid, &dirty);
        const Handle r = mainglobals.valuecore.resulttext;
        const std::string result = HandleIsLive(r) ? std::string(reinterpret_cast<const char*>(HandlePtr(r)),
                                                                 size_t(GetHandleSize(r)))
                                                   : "";
        return printed("clean stays %d size grew %d dirty %d result <%s>", int(cleanstays),
                       int(after.memsize > before.memsize), int(dirty), result.c_str());
    };
    EXPECT_EQ(run(false), "clean stays 1 size grew 1 dirty 1 result <>");
    EXPECT_EQ(run(true),
              "clean stays 1 size grew 0 dirty 0 result <The changes cannot be saved: the project cannot be "
              "written.>");
}

TEST(ProjectWindows, RevertThrowsAwayTheUnsavedChange) {
    Projects p;
    const std::string project = p.build("Reverted", kOneWindow);
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    renamecard("changed");
    const std::string before = cardname();
    revertcard();
    EXPECT_EQ(before + " then <" + cardname() + ">", "changed then <one>");
}

// A quitTolvane handler that exits to the program refuses the quit; otherwise every window closes with
// its messages and the program ends.
TEST(ProjectWindows, QuitSendsItsMessagesAndCanBeRefused) {
    Projects p;
    std::map<std::string, std::string> files = {
        {"project.txt", "project script project.script\nwindow Main\nbackground P\ncard one background P\n"},
        {"project.script", kLogger}};
    const std::string project = p.build("Quitting", files);
    // What the program showed last: the quit catch's line when it quit, else the line after quitall.
    auto run = [&](bool stay) {
        const PlayerRun running;
        if (!start(project)) return std::string("no start-up");
        typed(stay ? "put \"yes\" into stay" : "put \"no\" into stay");
        typed("put empty into log");
        gQuitSeen.clear();
        setquitcatch([] {
            gQuitSeen = printed("quit with %d windows, log <%s>", int(mainglobals.appshell.windcount),
                                typed("put log").c_str());
        });
        quitall();
        if (!gQuitSeen.empty()) return gQuitSeen;
        return printed("still running with %d window, log <%s>", int(mainglobals.appshell.windcount),
                       typed("put log").c_str());
    };
    EXPECT_EQ(run(true), "still running with 1 window, log <quitTolvane,>");
    EXPECT_EQ(run(false), "quit with 0 windows, log <quitTolvane,closeCard,closeProject,>");
}

// An openCard handler that goes to another project while the first project's window is opening: the
// first window closes inside the handler, and the opening stops without touching its released records.
TEST(ProjectWindows, AHandlerThatReplacesItsOwnWindowLeavesNoDanglingRecord) {
    Projects p;
    p.build("Other", {{"project.txt", "project\nwindow Far\nbackground B\ncard far background B\n"}});
    const std::string first = p.build(
        "First",
        {{"project.txt", "project\nwindow Main\nbackground P\ncard one background P script one.script\n"},
         {"one.script", "on openCard\n  go to project \"Other\"\nend openCard\n"}});
    const PlayerRun running;
    ASSERT_TRUE(start(first));
    WindRecord only{};
    const bool one = mainglobals.appshell.windcount == 1 && windat(0, &only);
    EXPECT_EQ(printed("windows %d current is the table's %d card <%s>", int(mainglobals.appshell.windcount),
                      int(one && only.windflip == mainglobals.appshell.currwind.windflip),
                      cardname().c_str()),
              "windows 1 current is the table's 1 card <far>");
}

// A chosen project opens at card 1 of window 1 beside the open one; a folder is no project to open.
TEST(ProjectWindows, TheOpenDialogOpensTheChosenProject) {
    Projects p;
    const std::string other =
        p.build("Other", {{"project.txt", "project\nwindow Far\nbackground B\ncard far background B\n"}});
    const std::string first = p.build("First", kOneWindow);
    auto run = [&](const std::string& answer) {
        const PlayerRun running;
        if (!start(first)) return std::string("no start-up");
        gQuitSeen.clear();
        setquitcatch(
            [] { gQuitSeen = printed("cancelled with %d window", int(mainglobals.appshell.windcount)); });
        NavScriptAnswer(answer);
        const int16_t err = openfile();
        if (!gQuitSeen.empty()) return gQuitSeen;
        return printed("opened %d: %d windows, card <%s>", int(err), int(mainglobals.appshell.windcount),
                       cardname().c_str());
    };
    EXPECT_THAT(run(other), ::testing::ContainsRegex("opened 0: 2 windows, card <far>"));
    EXPECT_THAT(run(p.root.string() + "/"), ::testing::ContainsRegex("opened 183: 1 windows"));
}

// A cancelled choice ends the program (here: the quit catch, after the open files were flushed and
// closed for the end), so it runs in a child process.
TEST(ProjectWindowsDeathTest, ACancelledOpenDialogEndsTheProgram) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    Projects p;
    const std::string first = p.build("First", kOneWindow);
    auto run = [&] {
        if (!start(first)) std::_Exit(3);
        setquitcatch([] {
            std::fprintf(stderr, "cancelled with %d window\n", int(mainglobals.appshell.windcount));
            std::_Exit(0);
        });
        NavScriptAnswer("");
        const int16_t err = openfile();
        std::fprintf(stderr, "opened %d: %d windows, card <%s>\n", int(err),
                     int(mainglobals.appshell.windcount), cardname().c_str());
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "cancelled with 1 window");
}

// The destination check: nothing there, a folder, or a project that is not open may be replaced; an
// open project and any other file are refused with their message.
TEST(ProjectWindows, ADestinationIsRefusedWhenItIsAnOpenProjectOrAnotherFile) {
    Projects p;
    const std::string open = p.build("Open.tv45", kOneWindow);
    p.build("Closed.tv45", kOneWindow);
    fs::create_directories(p.root / "Folder");
    std::ofstream(p.root / "notes.txt") << "text";
    const PlayerRun running;
    ASSERT_TRUE(start(open));
    struct Messages : fakes::BlankDialog {
        std::string shown;
        void domessage(int16_t list, int16_t item, ConstStr255Param param) override {
            shown += std::to_string(list) + "/" + std::to_string(item) +
                     (param ? " " + std::string(reinterpret_cast<const char*>(param + 1), param[0]) : "") +
                     ";";
        }
    } messages;
    KeepState keep(mainglobals.seams.dialog);
    mainglobals.seams.dialog = &messages;
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    FSFolderForPath(p.root.c_str(), &vrefnum, &dirid);
    std::string answers;
    for (const char* name : {"Missing", "Folder", "Closed.tv45", "Open.tv45", "notes.txt"}) {
        Str255 n;
        n[0] = uint8_t(std::strlen(name));
        std::memcpy(n + 1, name, n[0]);
        answers += std::to_string(fsdesterr(vrefnum, dirid, n));
    }
    EXPECT_EQ(printed("answers %s shown %s", answers.c_str(), messages.shown.c_str()),
              "answers 00011 shown 1001/10;1001/3 notes.txt;");
}

// "minimumSize" of a background grows a smaller window when the card changes to that background, not
// when only the card changes; a text without a comma changes nothing.
TEST(ProjectWindows, AMinimumSizeGrowsTheWindowOnArrivalAtItsBackground) {
    Projects p;
    const std::string project =
        p.build("Sizes", {{"project.txt",
                           "project\nwindow Main rect 40,40,190,240\nbackground Small cardsize 400,300\n"
                           "background Large cardsize 400,300\nbackground Odd cardsize 400,300\n"
                           "card one background Small\ncard two background Small\n"
                           "card three background Large\ncard four background Odd\n"}});
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    typed("define minimumSize of background \"Small\" as \"300,200\"");
    typed("define minimumSize of background \"Odd\" as \"300\"");
    typed("define minimumSize of background \"Large\" as \"320,210\"");
    auto size = [] {
        const Rect b = WindowBounds(mainglobals.appshell.currwind.window);
        const uint8_t* w = HandlePtr(mainglobals.appshell.currwind.windata);
        const size_t at = offsetof(WindObject, rect);
        return std::to_string(b.right - b.left) + "x" + std::to_string(b.bottom - b.top) + "/" +
               std::to_string(peek16(w, at + 6) - peek16(w, at + 2)) + "x" +
               std::to_string(peek16(w, at + 4) - peek16(w, at));
    };
    std::string seen;
    for (const char* go : {"go card 2", "go card 4", "go card 3", "go card 1"}) {
        typed(go);
        seen += size() + " ";
    }
    EXPECT_EQ(printed("sizes %s", seen.c_str()),
              "sizes 200x150/200x150 200x150/200x150 320x210/320x210 320x210/320x210 ");
}

// Going to another card shows it in the window, with no update event in between: a card of the same
// background and one of another background, as a read of the window's pixels finds them.
TEST(ProjectWindows, GoingToAnotherCardDrawsItInTheWindow) {
    Projects p;
    const std::string project = p.build(
        "Drawn", {{"project.txt", "project\nwindow Main rect 40,40,190,240\nbackground P\nbackground Q\n"
                                  "graphic rectangle Red rect 10,10,50,50 fill on fillfore 35\n"
                                  "card one background P\ncard two background P\n"
                                  "graphic rectangle Blue rect 10,10,50,50 fill on fillfore 210\n"
                                  "card three background Q\n"}});
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    std::string shown;
    for (const char* go : {"go card 2", "go card 1", "go card 3", "go card 2"}) {
        typed(go);
        const WindowRef w = playerkit::lookedat();
        const Rect b = WindowBounds(w);
        shown +=
            printed("%06x ", unsigned((*WindowSurface(w))[20 * size_t(b.right - b.left) + 20] & 0xFFFFFFu));
    }
    EXPECT_EQ(shown, "0000ff ffffff ff0000 0000ff ");
}

// Without a screen a change of card within its background, a put into a field and an update leave what
// they change due in the window, and so does a typed line: the commands that change containers (put,
// get, add …) and go leave it, any other command draws it before it runs, and so does a read of the
// window's pixels. Each time the window then holds the pixels of a whole redraw.
TEST(ProjectWindows, AChangeOfCardOrAFieldIsDrawnByTheNextCommandButPutOrGo) {
    Projects p;
    const std::string project =
        p.build("Due", {{"project.txt", "project\nwindow Main rect 40,40,190,240\nbackground P\n"
                                        "graphic rectangle Red rect 10,10,50,50 fill on fillfore 35\n"
                                        "card one background P\nfield F rect 60,10,90,140 text \"one\"\n"
                                        "card two background P\n"
                                        "graphic rectangle Blue rect 20,20,40,40 fill on fillfore 210\n"
                                        "field F rect 60,10,90,140 text \"two\"\n"}});
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    const WindowRef w = mainglobals.appshell.currwind.window;
    // Sends a line along the card's path as a handler's statements run, with no typed line's end.
    auto send = [&](const std::string& line) {
        Handle h = NewHandle(Size(line.size()));
        std::memcpy(HandlePtr(h), line.data(), line.size());
        ::msgboxline(h, w);
        DisposeHandle(h);
    };
    // Whether the window is left with nothing due and with the pixels a whole redraw gives it.
    auto settled = [&] {
        Rect due;
        const bool nothingdue = mainglobals.appshell.drawdue == 0 && !GetWindowUpdateRect(w, &due);
        const std::vector<uint32_t> drawn = *WindowSurface(w);
        drawedit(&mainglobals.appshell.currwind, nullptr);
        return printed("%d%d ", int(nothingdue), int(drawn == *WindowSurface(w)));
    };
    std::string seen;
    auto due = [&] { return printed("due %d ", int(mainglobals.appshell.drawdue == w)); };
    send("go card 2");
    seen += due();
    send("put \"seven\" into card field 1");
    seen += due();
    send("go card 1");
    send("put 3 into n");  // a put into a variable draws nothing
    send("get 1");
    send("add 1 to n");
    seen += due();
    send("wait 0");
    seen += settled();
    typed("put 8 into card field 1");
    seen += due();
    playerkit::lookedat();
    seen += settled();
    typed("go card 2");
    seen += due();
    playerkit::lookedat();
    seen += settled();
    EXPECT_EQ(seen, "due 1 due 1 due 1 11 due 1 11 due 1 11 ");
}

// A standalone opens "main.tv45" of its bundle's Resources folder as the shared project; with
// "CloneOnLaunch" it works on a copy in the temporary-items folder, whose name the bundle keeps (its
// UUID stays in the bundle's extended attribute) and which goes when the program quits.
TEST(ProjectWindows, AStandaloneOpensItsBundlesProjectOrACopyOfIt) {
    Projects p;
    const fs::path bundle = p.root / "App";
    fs::create_directories(bundle / "Resources");
    const std::string built = p.build("Main", kOneWindow);
    fs::copy_file(built, bundle / "Resources" / "main.tv45");
    fs::create_directories(p.root / "tmp");
    setenv("TMPDIR", (p.root / "tmp").c_str(), 1);
    // The program's own information list and temporary folder again, however the test ends.
    struct Restore {
        ~Restore() {
            CFBundleSetInfoPath("");
            unsetenv("TMPDIR");
        }
    } restore;
    auto plist = [&](bool clone) {
        std::ofstream(bundle / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>IsTolvaneStandalone</key><string>Yes</string>"
            << (clone ? "<key>CloneOnLaunch</key><true/>" : "") << "</dict></plist>\n";
    };
    auto run = [&](bool clone, const std::string& line = "") {
        plist(clone);
        CFBundleSetInfoPath((bundle / "Info.plist").string());
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        std::string a0 = "TolvanePlayer", a1 = "--headless";
        char* argv[] = {a0.data(), a1.data(), nullptr};
        const PlayerRun running;
        if (tvstartup(2, argv) != 0) return std::string("no start-up");
        const int alone = amialone() != 0;
        const ProjectContext* project = mainglobals.appshell.currwind.path;
        std::string path(reinterpret_cast<const char*>(HandlePtr(project->pathtext)),
                         size_t(GetHandleSize(project->pathtext)));
        path = path.substr(path.rfind(':') + 1);
        std::string proxy;
        const bool copied = getproxypath(&proxy) && proxy.substr(proxy.rfind(':') + 1) == path;
        const int shared = mainglobals.recordstore.sharedproject == project;
        const std::string said = line.empty() ? "" : playerkit::typed(line);
        setquitcatch([] {});
        quitall();
        fatalservices().dumpglobs(0);  // the clean-up that the end of the process runs
        const bool gone = !getproxypath(&proxy);
        // The shared project is closed at quit, as every other one.
        const bool closed = !mainglobals.recordstore.sharedproject && !mainglobals.recordstore.projects;
        return printed("alone %d shared %d windows %d file <%s> the copy %d gone at quit %d closed %d <%s>",
                       alone, shared, int(mainglobals.appshell.windcount), copied ? "copy" : path.c_str(),
                       int(copied), int(gone), int(closed), said.c_str());
    };
    EXPECT_THAT(run(false), ::testing::ContainsRegex(
                                "alone 1 shared 1 windows 0 file <main.tv45> the copy 0 .* closed 1"));
    // What a script changes in the shared project's own record is there the next time it opens.
    run(false, "set the script of this project to \"-- kept\"");
    EXPECT_THAT(run(false, "put the script of this project"), ::testing::ContainsRegex("<-- kept>"));
    EXPECT_THAT(run(true),
                ::testing::ContainsRegex("shared 1 windows 0 file <copy> the copy 1 gone at quit 1"));
    // The same bundle always reuses the same name.
    char first[64] = {}, again[64] = {};
    ASSERT_EQ(getxattr(bundle.c_str(), "user.com.apple.application-instance", first, sizeof first), 36);
    EXPECT_THAT(run(true), ::testing::ContainsRegex("file <copy>"));
    ASSERT_EQ(getxattr(bundle.c_str(), "user.com.apple.application-instance", again, sizeof again), 36);
    EXPECT_STREQ(first, again);
    // An attribute that is no UUID names no file: the bundle's own project opens.
    setxattr(bundle.c_str(), "user.com.apple.application-instance", "../../../../etc/passwd-0000000000000",
             36, 0);
    EXPECT_THAT(run(true), ::testing::ContainsRegex("file <main.tv45> the copy 0"));
}

// The hand-back to the editor: now, the window and card (or 0 and 0) and the project's file.
TEST(ProjectWindows, TheHandBackToTheEditorNamesTheProjectAndItsPlace) {
    Projects p;
    const std::string project = p.build("Handed", kOneWindow);
    // The user's own settings folder again, however the test ends.
    struct Restore {
        KeepEnv env{"XDG_CONFIG_HOME"};
        ~Restore() {
            env.restore();
            CFPreferencesResetForTests();
        }
    } restore;
    auto run = [&](int16_t withplace) {
        setenv("XDG_CONFIG_HOME", (p.root / "config").c_str(), 1);
        CFPreferencesResetForTests();
        const PlayerRun running;
        if (!start(project)) return std::string("no start-up");
        typed("go card 2");
        setuptran(withplace);
        CFPreferencesResetForTests();  // read back from the file
        CFStringRef domain = CFStringCreateWithCString(nullptr, kEditorPrefsDomain, kCFStringEncodingUTF8);
        auto number = [&](const char* name) {
            CFStringRef key = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
            CFTypeRef v = CFPreferencesCopyAppValue(key, domain);
            CFRelease(key);
            int64_t n = -1;
            if (v && CFGetTypeID(v) == CFNumberGetTypeID())
                CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberLongLongType, &n);
            if (v) CFRelease(v);
            return n;
        };
        CFStringRef key = CFStringCreateWithCString(nullptr, "tranfile", kCFStringEncodingUTF8);
        CFTypeRef file = CFPreferencesCopyAppValue(key, domain);
        std::string alias;
        if (file && CFGetTypeID(file) == CFDataGetTypeID())
            alias.assign(reinterpret_cast<const char*>(CFDataGetBytePtr(static_cast<CFDataRef>(file))),
                         size_t(CFDataGetLength(static_cast<CFDataRef>(file))));
        uint32_t now = 0;
        GetDateTime(&now);
        const int64_t age = int64_t(now) - number("trantime");
        const std::string line =
            printed("window %lld card %lld file <%s> recent %d", (long long)number("tranwind"),
                    (long long)number("trancard"), alias.c_str(), int(age >= 0 && age < 5));
        if (file) CFRelease(file);
        CFRelease(key);
        CFRelease(domain);
        return line;
    };
    const std::string whole = std::filesystem::canonical(project).string();
    EXPECT_EQ(run(1), "window 1 card 2 file <" + whole + "> recent 1");
    EXPECT_EQ(run(0), "window 0 card 0 file <" + whole + "> recent 1");
}

// The free address space less the reserve: capped at 2147483647 before it, negative when the limit
// leaves less than the reserve.
TEST(ShellHelpers, AvailableMemoryKeepsItsReserve) {
    KeepState keep(mainglobals.rendering.hascolor);
    mainglobals.rendering.hascolor = 1;
    EXPECT_EQ(availmem(), INT32_MAX - 120000);
    mainglobals.rendering.hascolor = 0;
    EXPECT_EQ(availmem(), INT32_MAX - 60000);
    // With the address space limited to 50000 bytes more than the process holds, only as long as the
    // one reading takes.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlimit lim{rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 50000, before.rlim_max};
    mainglobals.rendering.hascolor = 1;
    const int32_t left = setrlimit(RLIMIT_AS, &lim) == 0 ? availmem() : 0;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
    EXPECT_EQ(printed("negative %d", int(left < 0)), "negative 1");
}

TEST(ShellHelpers, UntitledNamesNewScriptsAndWindowTitles) {
    Str255 name = "\x04Main";
    checkname(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Main");
    name[0] = 0;
    checkname(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Untitled");

    const struct {
        int16_t kind;
        const char* text;
        int16_t insertion;
    } scripts[] = {{kNewScriptPlain, "", 0},
                   {kNewScriptButton, "on mouseUp\r  \rend mouseUp", 11},
                   {kNewScriptMenuItem, "on doMenu theItem\r  \rend doMenu", 14}};
    for (const auto& c : scripts) {
        SCOPED_TRACE(c.kind);
        Handle h = newscript(c.kind);
        ASSERT_TRUE(h);
        const size_t n = std::strlen(c.text);
        ASSERT_EQ(size_t(GetHandleSize(h)), n + sizeof(ScriptTail));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), n), c.text);
        ScriptTail t;
        std::memcpy(&t, HandlePtr(h) + n, sizeof t);
        EXPECT_EQ(t.words[0], 13);
        EXPECT_EQ(t.words[4], c.insertion);
        EXPECT_EQ(t.words[8], 60);
        EXPECT_EQ(t.words[11], 492);
        DisposeHandle(h);
    }

    const Rect bounds{0, 0, 10, 10};
    const struct {
        int16_t kind;
        const char* title;
        const char* shown;
    } windows[] = {{118, "", "-=[Message Box]=-"},
                   {132, "", "-=[About Box]=-"},
                   {114, "", "<Untitled>"},
                   {118, "Messages", "Messages"}};
    for (const auto& c : windows) {
        const WindowRef w = NewHeadlessWindow(&bounds, c.kind, c.title);
        Str255 title;
        getwtitle(w, title);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), c.shown);
        DisposeWindow(w);
    }
    EXPECT_STREQ(valid(1), "valid");
    EXPECT_STREQ(valid(0), "invalid");
}

namespace {

// Handlers that add "message name," to the global log for each of the messages, with the short name
// of `whose` ("this card", "the target").
std::string namelogger(std::initializer_list<const char*> messages, const std::string& whose) {
    std::string logger;
    for (const char* m : messages)
        logger += std::string("on ") + m + "\n  global log\n  put \"" + m + " \" & the short name of " +
                  whose + " & \",\" after log\nend " + m + "\n";
    return logger;
}

// The pixels of a white 80 by 40 bitmap of depth 8, as hex rows.
std::string whitepixels() {
    std::string pixels;
    for (int y = 0; y < 40; y++) pixels += std::string(80 * 2, '0') + "\n";
    return pixels;
}

// Builds the projects "Other" (window Far, card "far") and "First" (window Main, card "one"), each with
// project handlers that add "message card," to the global log for the messages: First's path, and
// Other's in *other.
std::string twoprojects(Projects* p, std::initializer_list<const char*> messages, std::string* other) {
    const std::string logger = namelogger(messages, "this card");
    *other = p->build(
        "Other",
        {{"project.txt", "project script p.script\nwindow Far\nbackground B\ncard far background B\n"},
         {"p.script", logger}});
    return p->build("First", {{"project.txt",
                               "project script p.script\nwindow Main\nbackground P\ncard one background P\n"},
                              {"p.script", logger}});
}

}  // namespace

// Going to another project closes the current window and its project with their messages, then opens
// the other project's window with "openProject" first; going back reopens the first.
TEST(ProjectWindows, GoingToAnotherProjectSendsTheClosingThenTheOpeningMessages) {
    Projects p;
    std::string other;
    const std::string first = twoprojects(&p,
                                          {"openProject", "openWindow", "openBackground", "openCard",
                                           "closeCard", "closeBackground", "closeWindow", "closeProject"},
                                          &other);
    const PlayerRun running;
    ASSERT_TRUE(start(first));
    typed("put empty into log");
    typed("go to project \"Other\"");
    const std::string there = typed("put log");
    typed("put empty into log");
    typed("go to project \"First\"");
    EXPECT_EQ(
        printed("there <%s> back <%s> windows %d", there.c_str(), typed("put log").c_str(),
                int(mainglobals.appshell.windcount)),
        "there <closeCard one,closeBackground one,closeWindow one,closeProject one,openProject far,"
        "openWindow far,openBackground far,openCard far,> back <closeCard far,closeBackground far,"
        "closeWindow far,closeProject far,openProject one,openWindow one,openBackground one,openCard one,> "
        "windows 1");
}

// The codes offered to the native externals without their events.
struct ExternalsWatch : PendingExternals {
    std::vector<int32_t> codes;
    int16_t sendxrtnevent(uint32_t, int32_t code, void*) override {
        codes.push_back(code);
        return 0;
    }
};

// Closing one of two windows sends its closing messages (closeProject when the other window is another
// project's) but no quitTolvane; closing the last one asks quitTolvane first and then quits. The
// externals hear of each project's last window and then of the quit.
TEST(ProjectWindows, ClosingAWindowSendsItsMessagesAndTheLastOneQuits) {
    Projects p;
    std::string other;
    const std::string first = twoprojects(
        &p, {"closeCard", "closeBackground", "closeWindow", "closeProject", "quitTolvane"}, &other);
    const PlayerRun running;
    ASSERT_TRUE(start(first));
    openpath(other.c_str(), 0);
    WindRecord w{};
    windat(0, &w);
    mainglobals.appshell.currwind = w;  // the first project's window
    typed("put empty into log");
    KeepState<ExternalsSeam*> keepx{mainglobals.seams.externals};
    ExternalsWatch externals;
    mainglobals.seams.externals = &externals;
    closewindow();
    EXPECT_EQ(externals.codes, std::vector<int32_t>{kXWindowClosing});
    const std::string one = typed("put log");
    typed("put empty into log");
    gQuitSeen.clear();
    setquitcatch([] {
        gQuitSeen =
            printed("quit <%s> windows %d", typed("put log").c_str(), int(mainglobals.appshell.windcount));
    });
    const std::string firstline =
        printed("first <%s> windows %d", one.c_str(), int(mainglobals.appshell.windcount));
    closewindow();
    EXPECT_EQ(firstline + "\n" + gQuitSeen,
              "first <closeCard one,closeBackground one,closeWindow one,closeProject one,> windows 1\n"
              "quit <quitTolvane far,closeCard far,closeBackground far,closeWindow far,closeProject far,> "
              "windows 0");
    EXPECT_EQ(externals.codes, (std::vector<int32_t>{kXWindowClosing, kXWindowClosing, kXQuitting}));
}

// Before its closing messages a window's spot under the mouse hears "mouseLeave", and the painting of a
// bitmap in it ends.
TEST(ProjectWindows, ClosingAWindowLeavesTheSpotUnderTheMouseAndEndsThePainting) {
    Projects p;
    const std::string logger = namelogger({"mouseLeave", "closeCard"}, "the target");
    const std::string pixels = whitepixels();
    const std::string other =
        p.build("Other", {{"project.txt", "project\nwindow Far\nbackground B\ncard far background B\n"}});
    const std::string paint = p.build(
        "Paint", {{"project.txt", "project\nwindow Paint rect 100,100,400,500\nbackground B\n"
                                  "card \"C\" background \"B\"\n"
                                  "graphic bitmap white rect 20,20,60,100 pixels white.hex depth 8\n"},
                  {"white.hex", pixels}});
    const std::string first =
        p.build("First", {{"project.txt", "project script p.script\nwindow Main\nbackground P\n"
                                          "card one background P\nbutton \"Under\" rect 20,20,50,120\n"},
                          {"p.script", logger}});
    const PlayerRun running;
    ASSERT_TRUE(start(first));
    openpath(paint.c_str(), 0);
    openpath(other.c_str(), 0);
    AppShellState& a = mainglobals.appshell;
    WindRecord w{};
    windat(0, &w);
    a.currwind = w;  // the first project's window, its button under the mouse
    a.mousespot = 0, a.mouselist = w.cardspots, a.mousewind = w.window;
    appshellown().mousbail = a.changestamp;
    typed("put empty into log");
    closewindow();
    EXPECT_EQ(typed("put log"), "mouseLeave Under,closeCard one,");
    EXPECT_EQ(a.mousespot, -1);

    windat(0, &w);
    a.currwind = w;  // the painting's window
    KeepState keep(a.fillfore);
    a.fillfore = 255;
    typed("choose pencil tool");
    ASSERT_EQ(simulateclick(Point{40, 30}, Point{40, 70}, 2, 0), 0);
    ASSERT_GE(mainglobals.rendering.paint.paintspot, 0);
    closewindow();
    EXPECT_EQ(mainglobals.rendering.paint.paintspot, -1);
    EXPECT_EQ(a.windcount, 1);
}

// Going to another card first ends the painting and forgets the spot under the mouse: the go has
// changed the stamp, so that no "mouseLeave" goes to it.
TEST(ProjectWindows, GoingToAnotherCardLeavesTheSpotUnderTheMouseAndEndsThePainting) {
    Projects p;
    const std::string logger = namelogger({"mouseLeave", "closeCard"}, "the target");
    const std::string pixels = whitepixels();
    const std::string project = p.build(
        "Two", {{"project.txt", "project script p.script\nwindow Main rect 100,100,400,500\nbackground P\n"
                                "card one background P\nbutton \"Under\" rect 100,20,130,120\n"
                                "graphic bitmap white rect 20,20,60,100 pixels white.hex depth 8\n"
                                "card two background P\n"},
                {"p.script", logger},
                {"white.hex", pixels}});
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    AppShellState& a = mainglobals.appshell;
    a.mousespot = 0, a.mouselist = a.currwind.cardspots, a.mousewind = a.currwind.window;
    appshellown().mousbail = a.changestamp;
    typed("put empty into log");
    typed("go to card two");
    EXPECT_EQ(typed("put log"), "closeCard one,");
    EXPECT_EQ(a.mousespot, -1);

    typed("go to card one");
    KeepState keep(a.fillfore);
    a.fillfore = 255;
    typed("choose pencil tool");
    ASSERT_EQ(simulateclick(Point{40, 30}, Point{40, 70}, 2, 0), 0);
    ASSERT_GE(mainglobals.rendering.paint.paintspot, 0);
    typed("go to card two");
    EXPECT_EQ(mainglobals.rendering.paint.paintspot, -1);
    EXPECT_EQ(typed("put the short name of this card"), "two");
}

// The windows whose movies were closed.
struct MovieCloseWatch : fakes::BlankMedia {
    std::vector<WindowRef> closed;
    void dumpmoovs(WindowRef window, int16_t) override { closed.push_back(window); }
};

// Going to another window of the project replaces the platform window: the movies of the one left are
// closed before it goes.
TEST(ProjectWindows, GoingToAnotherWindowClosesTheMoviesOfTheWindowLeft) {
    Projects p;
    const std::string project =
        p.build("Movies", {{"project.txt", "project\nwindow Main rect 40,40,440,540\nbackground P\n"
                                           "card one background P\nwindow Side rect 60,60,360,460\n"
                                           "background Q\ncard far background Q\n"}});
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    const WindowRef left = mainglobals.appshell.currwind.window;
    KeepState<MediaSeam*> keepm{mainglobals.seams.media};
    MovieCloseWatch media;
    mainglobals.seams.media = &media;
    typed("go to card \"far\" of window \"Side\"");
    mainglobals.seams.media = std::get<0>(keepm.saved());
    EXPECT_EQ(typed("put the short name of this card"), "far");
    EXPECT_NE(std::find(media.closed.begin(), media.closed.end(), left), media.closed.end());
}

// With colour a window keeps private copies of its card's and background's colour tables: a new card
// gets a new copy and the old one goes.
TEST(ProjectWindows, AWindowKeepsItsCardsColourTables) {
    Projects p;
    const std::string project = p.build("Colours", kOneWindow);
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    const Handle card = mainglobals.appshell.currwind.cardclut, back = mainglobals.appshell.currwind.backclut;
    const bool had = mainglobals.rendering.hascolor && HandleIsLive(card) && HandleIsLive(back);
    typed("go card 2");
    EXPECT_EQ(printed("had %d new card copy %d old gone %d background kept %d", int(had),
                      int(HandleIsLive(mainglobals.appshell.currwind.cardclut) &&
                          mainglobals.appshell.currwind.cardclut != card),
                      int(!HandleIsLive(card)), int(mainglobals.appshell.currwind.backclut == back)),
              "had 1 new card copy 1 old gone 1 background kept 1");
}

// A palette window opened while another program is in front stays hidden; other windows show.
TEST(ProjectWindows, APaletteOpenedInTheBackgroundStaysHidden) {
    Projects p;
    const std::string project = p.build(
        "Palettes",
        {{"project.txt", "project\nwindow Main\nbackground P\ncard one background P\n"
                         "window Tools\ncard tool background P\nwindow Plain\ncard plain background P\n"}});
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    mainglobals.appshell.inbackground = 1;
    ProjectContext* path = mainglobals.appshell.currwind.path;
    // Window 2 becomes a palette.
    BookEntry book{};
    getbook(path, mainglobals.appshell.currwind.windlib, 2, &book);
    Handle windata{};
    getvir(path, book.recordid, &windata);
    poke16(HandlePtr(windata), offsetof(WindObject, style), 6);
    std::string shown;
    for (int32_t n : {2, 3}) {
        CardForm form{};
        form.card.how = hownumber, form.card.value = 1;
        form.wind.how = hownumber, form.wind.value = n;
        const int16_t err = openwindow(&form, 0, 0);
        shown += std::to_string(err) + ":" +
                 std::to_string(int(IsWindowShown(mainglobals.appshell.currwind.window))) + " ";
    }
    putvir(path, book.recordid);
    EXPECT_EQ(printed("shown %s", shown.c_str()), "shown 0:0 0:1 ");
}

// A dialog window opening takes the editing from the window behind: its open field is put down with
// its message before the dialog's opening messages; a plain window leaves it open. The externals hear
// of a project's first window only.
TEST(ProjectWindows, ADialogWindowPutsDownTheOpenFieldAndTheExternalsHearOfTheFirstWindow) {
    Projects p;
    std::string logger;
    for (const char* m : {"leaveField", "closeField", "openWindow"})
        logger += std::string("on ") + m + "\n  global log\n  put \"" + m +
                  " \" & the short name of the target & \",\" after log\nend " + m + "\n";
    const std::string other = p.build(
        "Other", {{"project.txt", "project script p.script\nwindow Far\nbackground B\ncard far background B\n"
                                  "window Near\ncard near background B\n"},
                  {"p.script", logger}});
    const std::string project =
        p.build("Dialogs", {{"project.txt", "project script p.script\nwindow Main\nbackground P\n"
                                            "card one background P\nfield Words rect 10,10,40,200\n"
                                            "window Ask\ncard ask background P\nwindow Plain\n"
                                            "card plain background P\n"},
                            {"p.script", logger}});
    const PlayerRun running;
    ASSERT_TRUE(start(project));
    ProjectContext* path = mainglobals.appshell.currwind.path;
    BookEntry book{};
    getbook(path, mainglobals.appshell.currwind.windlib, 2, &book);
    Handle windata{};
    getvir(path, book.recordid, &windata);
    poke16(HandlePtr(windata), offsetof(WindObject, style), kStyleDialog);
    const WindRecord main = mainglobals.appshell.currwind;
    ASSERT_EQ(putupfield(main.window, main.cardspots, 0), 0);
    typed("put empty into log");
    std::string opened;
    for (int32_t n : {3, 2}) {
        CardForm form{};
        form.card.how = hownumber, form.card.value = 1;
        form.wind.how = hownumber, form.wind.value = n;
        EXPECT_EQ(openwindow(&form, 0, 0), 0);
        opened += std::to_string(n) + (mainglobals.appshell.openfield >= 0 ? " open," : " closed,");
    }
    putvir(path, book.recordid);
    EXPECT_EQ(printed("%s %s", opened.c_str(), typed("put log").c_str()),
              "3 open,2 closed, openWindow plain,leaveField Words,openWindow ask,");
    KeepState<ExternalsSeam*> keepx{mainglobals.seams.externals};
    ExternalsWatch externals;
    mainglobals.seams.externals = &externals;
    openpath(other.c_str(), 0);
    CardForm form{};
    form.card.how = hownumber, form.card.value = 1;
    form.wind.how = hownumber, form.wind.value = 2;
    EXPECT_EQ(openwindow(&form, 0, 0), 0);
    EXPECT_EQ(externals.codes, std::vector<int32_t>{kXWindowOpened});
}

// The manifest reader names the file and line of what is wrong.
TEST(Manifest, ABadManifestIsReportedWithItsFileAndLine) {
    Projects p;
    struct Case {
        const char* manifest;
        const char* error;
    } cases[] = {
        {"window W\ncard c background Nope\n", "project.txt:2: no background named \"Nope\""},
        {"background B\ncard c background B\n", "project.txt:2: a card needs a window before it"},
        {"window W rect 1,2,3\n", "project.txt:1: bad rectangle \"1,2,3\""},
        {"window W\nbackground B\ncard c background B script missing.script\n",
         "project.txt:3: cannot read script file missing.script"},
        {"window \"W\n", "project.txt:1: a name in quotes has no closing quote"},
        {"window W\nbackground B\nbutton b\n", "project.txt:3: a button needs a rect"},
        {"window W\n", "window \"W\" has no card"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        const fs::path folder = p.root / ("m" + std::to_string(n++));
        fs::create_directories(folder);
        std::ofstream(folder / "project.txt") << c.manifest;
        tvproject::Project project;
        std::string error;
        EXPECT_FALSE(tvproject::readmanifest(folder.string(), &project, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace

// The shell's window seam reads the platform's mouse and button, in the current port's coordinates:
// what the mouse functions and the click tracking see.
TEST(HeadlessWindows, TheSeamReadsTheMouseInTheCurrentPortsCoordinates) {
    KeepState keep(mainglobals.seams.window);
    mainglobals.seams.window = &shellwindows();
    WindowSeam& ws = windowseam();
    const Rect bounds{100, 200, 300, 500};
    const WindowRef w = NewHeadlessWindow(&bounds, 114, "M");
    NoteMousePosition(Point{150, 260});
    Point p;
    ws.SetPort(0);
    ws.GetMouse(&p);
    EXPECT_EQ(p.v, 150);
    EXPECT_EQ(p.h, 260);
    ws.SetPort(ws.GetWindowPort(w));
    ws.GetMouse(&p);
    EXPECT_EQ(p.v, 50);
    EXPECT_EQ(p.h, 60);
    Point g{120, 210};
    ws.GlobalToLocal(ws.GetWindowPort(w), &g);
    EXPECT_EQ(g.v, 20);
    EXPECT_EQ(g.h, 10);
    EXPECT_FALSE(ws.Button());
    ws.SetPort(0);
    DisposeWindow(w);
}
