// Tests of the start-up steps, the fatal path and the crash log, and of the terminal's message box
// beside the windows. What the message box does with a line is tested through the built player
// (testing/scripts).
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/player/playerown.h"
#include "runtime/player/mainRT_crashlog.h"
#include "platform/events/Events.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/player/mainRT_terminal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/project/manifest.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepenv.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <pthread.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

Handle texthandle(const std::string& s) {
    Handle h = NewHandle(Size(s.size()));
    if (!s.empty()) std::memcpy(HandlePtr(h), s.data(), s.size());
    return h;
}

void pstr(const std::string& s, Str255 out) {
    out[0] = uint8_t(s.size());
    std::memcpy(out + 1, s.data(), s.size());
}

// A scratch folder under the system's temporary folder, removed at the end.
struct TempFolder {
    fs::path path;
    TempFolder() {
        char tmpl[] = "/tmp/tvshellXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder() { fs::remove_all(path); }
};

TEST(MarkErr, MarksTheEndOfTheLineOrCountsTheLines) {
    struct Case {
        const char* text;
        int32_t line;
        int16_t answer;
        const char* after;
    } cases[] = {
        {"one\rtwo\rthree", 2, 0, "one\rtwo   <-- *** Error #7 bad ***\rthree"},
        {"one\rtwo\rthree", 3, 0, "one\rtwo\rthree   <-- *** Error #7 bad ***"},
        {"one\rtwo\rthree", 5, 3, "one\rtwo\rthree"},
        {"", 1, 0, "   <-- *** Error #7 bad ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Handle h = texthandle(c.text);
        Str255 msg;
        pstr("bad", msg);
        EXPECT_EQ(markerr(h, c.line, 7, msg), c.answer);
        EXPECT_EQ(handletext(h), c.after);
        DisposeHandle(h);
    }
}

TEST(CheckErr, ZeroDoesNothingAndEachNumberChoosesItsMessage) {
    FatalHook old = setfatalhook(throwingfatalhook);
    EXPECT_EQ(checkerr(0, "m", "f", 1), 0);
    EXPECT_EQ(fatalmessageitem(-108), fatalmessageitem(-41));
    EXPECT_EQ(fatalmessageitem(-108), 7);
    try {
        checkerr(9999, "source/c/mainRT", "f", 12);
        ADD_FAILURE() << "checkerr returned";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.err, 9999);
        EXPECT_EQ(mainglobals.core.fatalerror, 9999);
        EXPECT_THAT(e.what(), ::testing::HasSubstr("9999"));
    }
    setfatalhook(old);
}

// The fatal path always ends the process: headless the alert goes to standard error and its default
// button keeps the crash log; a second entry goes straight to the end.
TEST(FatalDeathTest, DofatalEndsTheProcessAndWritesTheLogOnce) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto run = [](bool reentered) {
        setfatalhook(nullptr);
        FatalServices s;
        s.writerrlog = [](const void*, ConstStr255Param m) {
            std::fprintf(stderr, "LOG<%.*s>\n", int(m[0]), reinterpret_cast<const char*>(m + 1));
            return int16_t(0);
        };
        mainglobals.hooks.fatal = s;
        mainglobals.core.infatal = reentered ? 1 : 0;
        dofatal(44, 211, "source/c/mainRT", "DoInitialize", 1030);
    };
    EXPECT_EXIT(run(false), ::testing::ExitedWithCode(1),
                "fatal error 44 \\(code 211\\)(.|\n)*\\(error 211\\)(.|\n)*LOG<mainRT DoInitialize:1030");
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(1), ::testing::Not(::testing::HasSubstr("LOG<")));
}

TEST(FatalDeathTest, ABridgeExceptionEndsWithItsOwnCode) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto run = [] {
        FatalServices s;
        s.writerrlog = [](const void*, ConstStr255Param m) {
            std::fprintf(stderr, "LOG<%.*s> %d\n", int(m[0]), reinterpret_cast<const char*>(m + 1),
                         int(mainglobals.core.fatalerror));
            return int16_t(0);
        };
        mainglobals.hooks.fatal = s;
        doCocoaException(nullptr, "NSRangeException", "index 3 beyond bounds", "src/Loom.m", "spell", 40);
    };
    EXPECT_EXIT(
        run(), ::testing::ExitedWithCode(1),
        "NSRangeException Error(.|\n)*LOG<NSRangeException Loom.m spell:40\rindex 3 beyond bounds> -9958");
}

// A display for the fatal alert: each button dialog is kept and answered with the scripted item.
struct AlertDisplay : ToolboxBackend {
    int16_t answer = 0;
    std::vector<ButtonDialog> shown;
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
    bool headless() const override { return false; }
    int16_t buttondialog(const ButtonDialog& d) override {
        shown.push_back(d);
        return answer;
    }
};

// The fatal alert the player installs: on a display the runtime's stop alert with the buttons named
// from left to right, its default the second button; an alert that cannot be shown leaves the
// terminal's, which answers the default.
TEST(FatalAlert, OnADisplayTheRuntimesAlertAnswersTheButtonChosen) {
    KeepState keep(mainglobals.hooks.fatal);
    ASSERT_EQ(startupkit::install({"installfatalservices"}), 0);
    Str255 prompt, explanation, quit, log, none;
    pstr("The program must quit.", prompt);
    pstr("Out of memory \xA5 -108.", explanation);  // a MacRoman bullet
    pstr("Quit", quit);
    pstr("Write the Log", log);
    none[0] = 0;
    struct Case {
        bool two;
        int16_t item;    // what the user pressed (0: the alert could not be shown)
        int16_t answer;  // the fatal path's button
    };
    const Case cases[] = {{true, kDialogItemDefault, 2},
                          {true, kDialogItemCancel, 1},
                          {false, kDialogItemDefault, 1},
                          {true, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "two " << c.two << " item " << c.item);
        AlertDisplay display;
        display.answer = c.item;
        ToolboxBackend* saved = settoolboxbackend(&display);
        testing::internal::CaptureStderr();
        const int16_t answer = fatalservices().alert(prompt, explanation, quit, c.two ? log : none);
        const std::string terminal = testing::internal::GetCapturedStderr();
        settoolboxbackend(saved);
        EXPECT_EQ(answer, c.answer);
        ASSERT_EQ(display.shown.size(), 1u);
        const ButtonDialog& d = display.shown[0];
        EXPECT_EQ(playerkit::printed("icon %d count %d <%s> <%s> <%s|%s>", int(d.icon), int(d.count),
                                     d.prompt.c_str(), d.explanation.c_str(), d.buttons[0].c_str(),
                                     d.count > 1 ? d.buttons[1].c_str() : ""),
                  playerkit::printed(
                      "icon %d count %d <The program must quit.> <Out of memory \u2022 -108.> <Quit|%s>",
                      int(kDialogIconStop), c.two ? 2 : 1, c.two ? "Write the Log" : ""));
        // Only an alert that was not shown goes to the terminal.
        EXPECT_EQ(terminal.find("The program must quit.") != std::string::npos, c.item == 0) << terminal;
    }
}

// Without a display the installed alert is the terminal's: its texts on standard error and the default
// button at once, reading nothing of the input, which is the message box's.
TEST(FatalAlert, WithoutADisplayTheTerminalShowsItAndReadsNoInput) {
    KeepState keep(mainglobals.hooks.fatal);
    ASSERT_EQ(startupkit::install({"installfatalservices"}), 0);
    ASSERT_TRUE(toolbox().headless());
    char typed[] = "1\n";
    FILE* in = fmemopen(typed, std::strlen(typed), "r");
    FILE* out = std::tmpfile();
    FILE *oldin = nullptr, *oldout = nullptr;
    SetDialogTerminal(in, out, &oldin, &oldout);
    Str255 prompt, explanation, quit, log, none;
    pstr("The program must quit.", prompt);
    pstr("Disk full.", explanation);
    pstr("Quit", quit);
    pstr("Write the Log", log);
    none[0] = 0;
    testing::internal::CaptureStderr();
    const int16_t two = fatalservices().alert(prompt, explanation, quit, log);
    const int16_t one = fatalservices().alert(prompt, explanation, quit, none);
    const std::string terminal = testing::internal::GetCapturedStderr();
    const long unread = std::ftell(in);
    SetDialogTerminal(oldin, oldout);
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(playerkit::printed("answers %d %d input read %ld", int(two), int(one), unread),
              "answers 2 1 input read 0");
    EXPECT_EQ(terminal, "The program must quit.\nDisk full.\n[Write the Log]\n"
                        "The program must quit.\nDisk full.\n[Quit]\n");
}

// The script error dialog the player installs: on a display the runtime's caution alert, its buttons
// named from left to right, Quit and Cancel, the default; Cancel goes on and Quit quits. Without a
// display, for a line typed on the terminal, or when the alert cannot be shown, the terminal's line.
TEST(ErrorAlert, OnADisplayTheCautionAlertGoesOnOrQuits) {
    KeepState keep(mainglobals.hooks.error, playerown().terminalrunning);
    ASSERT_EQ(startupkit::install({"errorhooks"}), 0);
    Str255 title, message;
    pstr("Vedudaz Error Number 2:", title);
    pstr("Can't understand \"banana\" \xA5.", message);  // a MacRoman bullet
    struct Case {
        bool display;
        bool terminalline;
        int16_t item;    // what the user pressed (0: the alert could not be shown)
        int16_t answer;  // the error dialog's answer
    };
    const Case cases[] = {{true, false, kDialogItemDefault, kDialogGoOn},
                          {true, false, kDialogItemCancel, kDialogQuit},
                          {true, false, 0, kDialogGoOn},
                          {true, true, kDialogItemCancel, kDialogGoOn},
                          {false, false, kDialogItemCancel, kDialogGoOn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "display " << c.display << " terminal " << c.terminalline << " item " << c.item);
        AlertDisplay display;
        display.answer = c.item;
        ToolboxBackend* saved = c.display ? settoolboxbackend(&display) : nullptr;
        playerown().terminalrunning = c.terminalline;
        testing::internal::CaptureStderr();
        const int16_t answer = mainglobals.hooks.error.alert(title, message);
        const std::string terminal = testing::internal::GetCapturedStderr();
        if (c.display) settoolboxbackend(saved);
        EXPECT_EQ(answer, c.answer);
        const bool shown = c.display && !c.terminalline;
        ASSERT_EQ(display.shown.size(), shown ? 1u : 0u);
        if (shown) {
            const ButtonDialog& d = display.shown[0];
            EXPECT_EQ(playerkit::printed("icon %d count %d cancel %d <%s> <%s> <%s|%s>", int(d.icon),
                                         int(d.count), int(d.cancel), d.prompt.c_str(), d.explanation.c_str(),
                                         d.buttons[0].c_str(), d.buttons[1].c_str()),
                      playerkit::printed("icon %d count 2 cancel 1 <Vedudaz Error Number 2:> "
                                         "<Can't understand \"banana\" \u2022.> <Quit|Cancel>",
                                         int(kDialogIconCaution)));
        }
        // Only an error the alert did not show goes to the terminal.
        EXPECT_EQ(terminal, shown && c.item != 0
                                ? ""
                                : "Vedudaz Error Number 2: Can't understand \"banana\" \u2022.\n");
    }
}

TEST(CrashLog, DecontrolEscapesControlCharactersAndCuts) {
    Str255 s;
    pstr(std::string("a\rb\nc\td\be\ff\vg"), s);
    decontrolstring(s);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "a\\rb\\nc\\td\\be\\ff\\vg");
    pstr(std::string(200, '\r'), s);
    decontrolstring(s);
    EXPECT_EQ(s[0], 255);
}

TEST(CrashLog, NameAndBuildLine) {
    const char* tz = std::getenv("TZ");
    const std::string saved = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(crashlogname(0, "box.example.org"),
              "Tolvane 4.82b4 Player_1970-01-01 00-00-00 +0000_box.crash");
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    const std::string b = buildline();
    EXPECT_EQ(b.rfind("Tolvane 4.82b4 Player compiled ", 0), 0u);
    EXPECT_EQ(b.find("  "), std::string::npos);
}

TEST(CrashLog, LogsFolder) {
    TempFolder t;
    std::string folder;
    // A library folder of the user is the state folder here, made with its parents.
    KeepEnv env;
    env.set("XDG_STATE_HOME", t.path / "state");
    EXPECT_EQ(createlogsdir("~/Library/Logs/Tolvane", &folder), 0);
    EXPECT_EQ(folder, (t.path / "state/tolvane/logs").string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(fscreatelogsdir(&folder), 0);
    // Any other path: its last folder is made in its parent.
    EXPECT_EQ(createlogsdir((t.path / "logs").string(), &folder), 0);
    EXPECT_TRUE(fs::is_directory(t.path / "logs"));
    EXPECT_EQ(createlogsdir((t.path / "missing/logs").string(), &folder), kErrNoFolderName);
    EXPECT_EQ(createlogsdir("relative/logs", &folder), kErrNoFolderName);
    std::ofstream(t.path / "afile") << "x";
    EXPECT_EQ(createlogsdir((t.path / "afile").string(), &folder), kErrNoSuchPath);
    EXPECT_EQ(folder, (t.path / "afile").string());
}

// The running level's variables: globals marked G, numbers B, values made printable and cut to 150.
TEST(CrashLog, VariablesOfTheRunningLevel) {
    ASSERT_EQ(bindbridgefortests(), 0);
    ASSERT_EQ(startupkit::install({"variablehooks", "hashtokens", "lexhooks"}), 0);
    EXPECT_EQ(logvariables(), "");
    Handle table = NewHandle(0);
    auto add = [&](const char* name, const std::string& value, int16_t flag, bool number) {
        Str255 n;
        pstr(name, n);
        VarRecord rec{};
        ASSERT_EQ(lowcreate(n, &rec, 0), 0);
        rec.flag = flag;
        Handle v = texthandle(value);
        handtofred(v, handfred(rec.cell));
        DisposeHandle(v);
        if (number) handfred(rec.cell)->type = 0;
        addvars(table, &rec);
    };
    add("total", "", -1, true);
    add("shared", "a\rb", -2, false);
    add("big", std::string(400, 'x'), -1, false);
    LevelRecord level{};
    level.variables = table;
    Handle levels = NewHandle(Size(sizeof level));
    std::memcpy(HandlePtr(levels), &level, sizeof level);
    KeepState keep(mainglobals.interpreter.levels, mainglobals.interpreter.leveldepth);
    mainglobals.interpreter.levels = levels;
    mainglobals.interpreter.leveldepth = 0;
    const std::string s = logvariables();
    char want[256];
    std::snprintf(want, sizeof want, "%-32s LB  0\r%-32s GT  a\\rb\r%-32s LT  ", "total", "shared", "big");
    EXPECT_EQ(s, std::string(want) + std::string(150, 'x') + "\r\r");
    dumpvars(table);
    DisposeHandle(levels);
}

TEST(CrashLog, SpotAndWindowRecordDumps) {
    Handle text = NewHandle(0);
    EXPECT_EQ(logspot(nullptr, text), 0);
    EXPECT_EQ(handletext(text), "Spot pointer (0x00000000) is invalid!\r\r");
    SpotRecord spot{};
    spot.kind = 2;
    spot.id = 7;
    spot.bounds = RectBE{10, 20, 30, 40};
    Handle name = texthandle("Title");
    std::memcpy(&spot.name, &name, sizeof name);
    SetHandleSize(text, 0);
    EXPECT_EQ(logspot(&spot, text), 0);
    std::string s = handletext(text);
    EXPECT_EQ(s.find("does not point"), std::string::npos);
    EXPECT_NE(s.find("\rid\t7\rflags\t0x00000000\rbounds\t20,10,40,30\r"), std::string::npos) << s;
    EXPECT_NE(s.find(" (valid) Title\rdata\t0x00000000 (invalid)\rt\r"), std::string::npos) << s;
    spot.kind = 1;
    spot.name = 0;
    SetHandleSize(text, 0);
    logspot(&spot, text);
    s = handletext(text);
    EXPECT_EQ(s.rfind("Spot pointer (0x", 0), 0u) << s;
    EXPECT_NE(s.find(") does not point to a field!\r\rtype\t0\r"), std::string::npos) << s;
    EXPECT_NE(s.find("name\t0x00000000 (invalid) <Untitled>\r"), std::string::npos) << s;
    WindRecord w{};
    w.windnum = 2;
    w.cardspots = name;
    w.thetool = 100;
    SetHandleSize(text, 0);
    EXPECT_EQ(logdesk(&w, text), 0);
    s = handletext(text);
    EXPECT_EQ(s.rfind("path\t0x00000000 (invalid)\rheadata\t0x00000000 (invalid)\r", 0), 0u) << s;
    EXPECT_NE(s.find("\rwindnum\t2\r"), std::string::npos);
    EXPECT_NE(s.find("cardspots\t" +
                     [&] {
                         char b[16];
                         std::snprintf(b, sizeof b, "0x%08X", name.id);
                         return std::string(b);
                     }() +
                     " (valid)\r"),
              std::string::npos);
    EXPECT_NE(s.find("\rthetool\t100\r"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 2), "\r\r");
    // The record's own queue, flags and highlight colour, and the title of a window that still exists.
    const Rect bounds{40, 40, 140, 240};
    w.window = NewHeadlessWindow(&bounds, 0, "Dumped");
    w.pdfque = name;
    w.flags = 0x1;
    w.hilitecolor = 12;
    SetHandleSize(text, 0);
    logdesk(&w, text);
    s = handletext(text);
    EXPECT_NE(s.find(" (valid) Dumped\rhorcontrol\t"), std::string::npos) << s;
    EXPECT_NE(s.find("\rflags\t0001\rhilitecolor\t12\r\r"), std::string::npos) << s;
    char queue[32];
    std::snprintf(queue, sizeof queue, "pdfque\t0x%08X (", name.id);
    EXPECT_NE(s.find(queue), std::string::npos) << s;
    DisposeWindow(w.window);
    DisposeHandle(name);
    DisposeHandle(text);
}

TEST(CrashLog, WritesTheSectionsOnceAndOverwritesALogOfTheSameName) {
    TempFolder t;
    KeepEnv env;
    env.set("XDG_STATE_HOME", t.path);
    mainglobals.core.fatalerror = 105;
    const Rect bounds{40, 40, 140, 240};
    WindowRef scratch = NewHeadlessWindow(&bounds, 0, "Scratch");
    ShowWindow(scratch);
    Str255 msg;
    pstr("mainRT f:3\rA record of the project is damaged.", msg);
    mainglobals.core.inwritelog = 1;
    EXPECT_EQ(writerrlog(nullptr, msg), 1);  // inside the log: nothing is written
    EXPECT_FALSE(fs::exists(t.path / "tolvane/logs"));
    mainglobals.core.inwritelog = 0;
    EXPECT_EQ(writerrlog(nullptr, msg), 0);
    mainglobals.core.inwritelog = 0;
    EXPECT_EQ(writerrlog(nullptr, msg), 0);
    mainglobals.core.inwritelog = 0;
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(t.path / "tolvane/logs")) logs.push_back(e.path());
    // Two logs in one second share their name; a later second writes a second file.
    ASSERT_GE(logs.size(), 1u);
    ASSERT_LE(logs.size(), 2u);
    std::ifstream in(logs[0], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // A shown window that is no card window is listed by number and title after the variables.
    EXPECT_NE(text.find("\r1 Scratch\r\r"), std::string::npos);
    for (const char* want : {"  Linux ", "Tolvane 4.82b4 Player compiled",
                             "\r*** Fatal Error #105 mainRT f:3\rA record of the project is damaged. ***\r\r",
                             "\rLoad Address = 0x", "PID", "Filesystem"})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    DisposeWindow(scratch);
    env.restore();
    mainglobals.core.fatalerror = 0;
}

TEST(PlayerStartup, LaunchArgumentsThatAreSent) {
    struct Case {
        int index;
        const char* arg;
        bool sent;
    } cases[] = {
        {1, "-psn_0_12345", false},
        {2, "-psn_0_12345", true},
        {1, "YES", false},
        {3, "YES", false},
        {2, "-NSDocumentRevisionsDebugMode", false},
        {1, "", false},
        {1, "openCard", true},
        {2, "yes", true},
    };
    for (const Case& c : cases) EXPECT_EQ(islaunchmessage(c.index, c.arg), c.sent) << c.index << " " << c.arg;
    char p[] = "TolvanePlayer", h[] = "--headless", f[] = "examples/", x[] = "--frob";
    char* argv1[] = {p, h, f};
    const PlayerArgs a = parseplayerargs(3, argv1);
    EXPECT_TRUE(a.headless);
    EXPECT_EQ(a.project, "examples/");
    EXPECT_FALSE(a.bad);
    char* argv2[] = {p, x};
    EXPECT_TRUE(parseplayerargs(2, argv2).bad);
    // The message of --send is no project, before the project or after it; a --send without a value
    // is an unknown option.
    char s[] = "--send", m[] = "go card 2";
    char* argv3[] = {p, s, m, f};
    const PlayerArgs before = parseplayerargs(4, argv3);
    EXPECT_EQ(before.send, "go card 2");
    EXPECT_EQ(before.project, "examples/");
    EXPECT_EQ(before.projectindex, 3);
    char* argv4[] = {p, f, s, m};
    EXPECT_EQ(parseplayerargs(4, argv4).send, "go card 2");
    EXPECT_EQ(parseplayerargs(4, argv4).project, "examples/");
    char* argv5[] = {p, f, s};
    EXPECT_TRUE(parseplayerargs(3, argv5).bad);
    // Trusting externals is an option, not the project.
    char t[] = "--trust-externals";
    char* argv6[] = {p, t, f};
    const PlayerArgs trusting = parseplayerargs(3, argv6);
    EXPECT_TRUE(trusting.trustexternals);
    EXPECT_FALSE(trusting.bad);
    EXPECT_EQ(trusting.project, "examples/");
    EXPECT_FALSE(a.trustexternals);
}

TEST(PlayerStartup, SettingsRecordSizesAndTheTracerSizeClamp) {
    uint8_t stored[36];
    for (int i = 0; i < 18; i++) stored[2 * i] = 0, stored[2 * i + 1] = uint8_t(100 + i);
    stored[31] = 12;  // word 15
    struct Case {
        Size length;
        bool read[18];  // each word read from the record, else its default
    } cases[] = {
        {36, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {22, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {30, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        int16_t words[18];
        readsettings(c.length ? stored : nullptr, c.length, words);
        for (int w = 0; w < 18; w++) {
            const int16_t fromrecord = w == 15 ? 12 : int16_t(100 + w);
            EXPECT_EQ(words[w], c.read[w] ? fromrecord : kSettingsDefaults[w]) << c.length << " word " << w;
        }
    }
    for (auto [size, clamped] : {std::pair{20, 16}, {5, 9}, {9, 9}, {16, 16}}) {
        stored[31] = uint8_t(size);
        int16_t words[18];
        readsettings(stored, 36, words);
        EXPECT_EQ(words[15], clamped) << size;
    }
}

TEST(PlayerStartup, SettingsDefaultsAndStartValues) {
    KeepState keep(mainglobals.recordstore.settings);
    mainglobals.recordstore.settings = nilhandle;
    loadprefs();
    for (int16_t w = 0; w < kSettingsWords; w++) EXPECT_EQ(settingsword(w), kSettingsDefaults[w]) << w;
    EXPECT_EQ(amialone(), 0);
    EXPECT_EQ(mainglobals.appshell.tabSize, 36);
    initparameters();
    EXPECT_EQ(mainglobals.rendering.textfont, 3);  // settings word 6
    EXPECT_EQ(mainglobals.appshell.textheight, -1);
    EXPECT_EQ(mainglobals.appshell.penpat, 11);
    EXPECT_EQ(mainglobals.appshell.userLevel, 5);
    EXPECT_EQ(mainglobals.appshell.serialControl, 0x14C01);
    EXPECT_EQ(mainglobals.appshell.appleEventTimeout, -1);
    EXPECT_EQ(mainglobals.appshell.findrect.top, 32767);
    EXPECT_EQ(mainglobals.appshell.findrect.bottom, -32768);
    EXPECT_EQ(mainglobals.appshell.allowLaunchArgs, 1);
    DisposeHandle(mainglobals.recordstore.settings);
}

// The global properties as start-up leaves them, read through the global getter.
TEST(PlayerStartup, GlobalPropertiesStartValues) {
    KeepState keep(mainglobals.hooks.clipboards);
    ASSERT_EQ(startupkit::install({"clipboardhooks"}), 0);  // shutdown empties the clipboards
    tvshutdown();
    mainglobals.appshell.fileType = NewHandle(0);
    loadprefs();
    initnumberformats();  // as the start-up table does before the parameters are set
    initparameters();
    const std::pair<int16_t, const char*> values[] = {
        {atom_allowobjectcursors, "false"},
        {atom_allowdeletecardmessages, "false"},
        {atom_allowdoubleclick, "false"},
        {atom_allowdraganddrop, "false"},
        {atom_allowemptypaint, "false"},
        {atom_allowfavoriteflavors, "false"},
        {atom_allowfieldredraw, "false"},
        {atom_allowkeyinfield, "false"},
        {atom_allowmathresults, "false"},
        {atom_allowrecog, "false"},
        {atom_allowtooltips, "false"},
        {atom_allowtransitions, "false"},
        {atom_autodimtext, "false"},
        {atom_blindtyping, "false"},
        {atom_coalesceputs, "false"},
        {atom_donthidepalettes, "false"},
        {atom_explicitvars, "false"},
        {atom_intlcompare, "false"},
        {atom_lockcursor, "false"},
        {atom_lockerrordialogs, "false"},
        {atom_lockmessages, "false"},
        {atom_movieidle, "false"},
        {atom_multieffect, "false"},
        {atom_powerkeys, "false"},
        {atom_quartzpicts, "false"},
        {atom_refreshinsertedscripts, "false"},
        {atom_showallfonts, "false"},
        {atom_showgroups, "false"},
        {atom_singlewindowlayer, "false"},
        {atom_streammode, "false"},
        {atom_strictvariablenames, "false"},
        {atom_textarrows, "false"},
        {atom_usermodify, "false"},
        {atom_validateuserprops, "false"},
        {atom_wysiwygfontmenu, "false"},
        {atom_centered, "false"},
        {atom_grid, "false"},
        {atom_multiple, "false"},
        {atom_appleeventtimeout, "default"},
        {atom_backgroundscripttime, "5"},
        {atom_backgroundsleeptime, "50"},
        {atom_fgscripttime, "90"},
        {atom_fgsleeptime, "2"},
        {atom_cardscrollstep, "20"},
        {atom_fieldscrollstep, "10"},
        {atom_dialingtime, "400"},
        {atom_dragspeed, "0"},
        {atom_idleticks, "0"},
        {atom_progressticks, "3"},
        {atom_objectcache, "254"},
        {atom_pictcache, "20"},
        {atom_scriptcache, "31"},
        {atom_streambuffer, "8192"},
        {atom_streamrate, "0"},
        {atom_trandelay, "0"},
        {atom_transtep, "6"},
        {atom_translucentdraglimit, "1048576"},
        {atom_userlevel, "5"},
        {atom_tabsize, "36"},
        {atom_paletteopacity, "100"},
        {atom_interpolation, "default"},
        {atom_pictcompression, "lossless"},
        {atom_translucentdragopacity, "normal"},
        {atom_language, "English"},
        {atom_itemdel, ","},
        {atom_linedel, "\r"},
        {atom_worddel, " "},
        {atom_lossyconversionchar, "\xC0"},
        {atom_numberformat, "0.##############"},
        {atom_defaultnumberformat, "0.##############"},
        {atom_filetype, "ttxtTEXT"},
        {atom_printlabel, ""},
        {atom_brush, "1"},
        {atom_fillpat, "12"},
        {atom_penpat, "12"},
        {atom_fillfore, "1"},
        {atom_fillback, "256"},
        {atom_penfore, "256"},
        {atom_penback, "1"},
        {atom_penwidth, "1"},
        {atom_penheight, "1"},
        {atom_linesize, "1"},
        {atom_polysides, "4"},
        {atom_multispace, "1"},
        {atom_textalign, "left"},
        {atom_textheight, "auto"},
        {atom_textsize, "12"},
        {atom_textstyle, "plain"},
    };
    auto read = [](int32_t id) {
        fred v{};
        EXPECT_EQ(lowglobal(id, &v), 0) << id;
        Str255 s;
        s[0] = 0;
        fredtostring(&v, s);
        disposfred(&v);
        return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
    };
    for (auto [id, text] : values) EXPECT_EQ(read(id), text) << id;
    for (int16_t id : {atom_allowautomaticflavors,
                       atom_allowdragexport,
                       atom_allowinterrupts,
                       atom_allowlauncharguments,
                       atom_allowlistenmodes,
                       atom_allowlossyconversion,
                       atom_allowmodal,
                       atom_allowmousemessages,
                       atom_allowmousewithin,
                       atom_allowpalettes,
                       atom_allowunixcallbacks,
                       atom_createpaint,
                       atom_editmenus,
                       atom_editscripts,
                       atom_idlecontrols,
                       atom_localdelimiters,
                       atom_lockmenus,
                       atom_modernlook,
                       atom_pastepicturedata,
                       atom_proportionalscrolling,
                       atom_remapcolor,
                       atom_showfocusrects,
                       atom_smartprecision,
                       atom_filled,
                       atom_showpen})
        EXPECT_EQ(read(id), "true") << id;
    // The tracer's text size is the settings record's word, as clamped when it was read.
    EXPECT_EQ(read(atom_tracertextsize), std::to_string(settingsword(15)));
}

// The floor lies the usable stack below the top of the thread's stack: the soft limit less 64 KB, and
// at least 256 KB; never below the stack's mapped bottom.
TEST(PlayerStartup, StackFloorFromTheRealStack) {
    rlimit lim{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &lim), 0);
    int64_t want = int64_t(uint64_t(lim.rlim_cur) & ~(uint64_t(1) << 63)) - 65536;
    if (want < 262144) want = 262144;
    EXPECT_EQ(usablestack(), want);
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    void* base = nullptr;
    size_t size = 0;
    ASSERT_EQ(pthread_attr_getstack(&attr, &base, &size), 0);
    pthread_attr_destroy(&attr);
    const uintptr_t bottom = reinterpret_cast<uintptr_t>(base), top = bottom + size;
    KeepState keep(mainglobals.interpreter.stackfloor);
    initstackfloor();
    const uintptr_t expect = top - uintptr_t(want) < bottom ? bottom : top - uintptr_t(want);
    EXPECT_EQ(mainglobals.interpreter.stackfloor, expect);
    EXPECT_EQ(nostack(kStackReserve), 0);
}

// Builds the project `name` in the folder from the manifest and script files given (name and text,
// "project.txt" the manifest), in a source folder of its own there: 0 and *path, the project's, or the
// build's error with *error telling why.
int16_t buildin(const fs::path& folder, const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& files, std::string* path,
                std::string* error) {
    const fs::path source = folder / (name + ".src");
    fs::create_directories(source);
    for (const auto& [file, text] : files) std::ofstream(source / file) << text;
    *path = (folder / name).string();
    return tvproject::buildmanifestproject(source.string(), *path, error);
}

// Starts the player on the arguments (the program's name first) with what it writes on standard error
// caught in *err: tvstartup's answer. The arguments and *argv, their pointers, must outlive the run, as
// a program's own do.
int16_t startcapturing(std::vector<std::string>& args, std::vector<char*>* argv, std::string* err) {
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    for (std::string& a : args) argv->push_back(a.data());
    argv->push_back(nullptr);
    ::testing::internal::CaptureStderr();
    const int16_t started = tvstartup(int(args.size()), argv->data());
    *err = ::testing::internal::GetCapturedStderr();
    return started;
}

// The whole start-up without a screen: one virtual screen of 1024 × 768 at 32 bits and an offscreen
// buffer of that size; the arguments after the project are sent as messages to its card until one
// fails. A folder given as the project is refused as a FIFO is.
// It runs in a child process: start-up installs the keyword hook, whose slot is not yet a field of the
// global record, so tvshutdown cannot take it back, and the crash log's test names a variable "long".
TEST(PlayerStartup, StartsHeadlessAndSendsTheLaunchArguments) {
    // What the run writes on standard error, then its buffer depth, its size and the message box.
    auto run = [](std::vector<std::string> args) {
        std::vector<char*> argv;
        std::string out;
        const int16_t started = startcapturing(args, &argv, &out);
        if (started != 0) out += "start-up ended";
        const Rect r = GetOffScreenBounds();
        char line[200];
        std::snprintf(line, sizeof line, "depth %d size %dx%d box <%s>\n",
                      int(mainglobals.appshell.bufferMode), int(r.right - r.left), int(r.bottom - r.top),
                      handletext(mainglobals.appshell.msgboxtext).c_str());
        // The desktop's pop-up menus give contextual menus everywhere.
        EXPECT_EQ(mainglobals.appshell.hasContextualMenus, 1);
        tvshutdown();
        return out + line;
    };
    TempFolder scratch;
    std::string project, error;
    ASSERT_EQ(buildin(scratch.path, "One",
                      {{"project.txt",
                        "project\nwindow Main rect 40,40,340,440\nbackground B\ncard one background B\n"}},
                      &project, &error),
              0)
        << error;
    EXPECT_THAT(run({"TolvanePlayer", "--headless", project, "YES", "put 5", "put 6 into x"}),
                ::testing::ContainsRegex("depth 32 size 1024x768 box <5>"));
    // A line that begins with a statement word runs as a handler of its own; its error ends the list.
    EXPECT_THAT(run({"TolvanePlayer", project, "if true then frobnicate", "put 7"}),
                ::testing::ContainsRegex("Vedudaz Error Number 1: Can't understand \"if\": no handler or "
                                         "built-in command has that name.\ndepth 32 size 1024x768 box <>"));
    std::string a0 = "TolvanePlayer", a1 = "--headless", a2 = scratch.path.string(), a3 = "put 8";
    char* folder[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    EXPECT_EXIT(
        {
            setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
            tvstartup(4, folder);
        },
        ::testing::ExitedWithCode(1), "not a project");
}

// Documents given after the project, as a path or as a file URL (the forms a desktop's "open with"
// gives), reach the project's openUserProject handler with their full HFS path; a name with a quote in
// it arrives whole and is never run. An argument that names no file stays a message.
TEST(PlayerStartup, DocumentArgumentsOpenThroughOpenUserProject) {
    auto box = [](std::vector<std::string> args) {
        std::vector<char*> argv;
        std::string err;
        startcapturing(args, &argv, &err);
        const std::string shown = handletext(mainglobals.appshell.msgboxtext);
        tvshutdown();
        return err + shown;
    };
    TempFolder scratch;
    std::string project, error;
    ASSERT_EQ(
        buildin(scratch.path, "Docs",
                {{"project.txt", "project\nwindow Main rect 40,40,340,440\nbackground B\n"
                                 "card one background B script card.script\n"},
                 {"card.script", "on openUserProject p\n  put \"<\" & p & \">\"\nend openUserProject\n"}},
                &project, &error),
        0)
        << error;
    const fs::path doc = scratch.path / "say \"hi\" & beep.txt";
    std::ofstream(doc) << "x";
    std::string hfs = doc.string().substr(1);
    for (char& c : hfs)
        if (c == '/') c = ':';
    EXPECT_EQ(box({"TolvanePlayer", "--headless", project, doc.string()}), "<" + hfs + ">");
    const fs::path plain = scratch.path / "a b.txt";
    std::ofstream(plain) << "x";
    std::string url = "file://" + scratch.path.string() + "/a%20b.txt";
    std::string plainhfs = plain.string().substr(1);
    for (char& c : plainhfs)
        if (c == '/') c = ':';
    EXPECT_EQ(box({"TolvanePlayer", "--headless", project, url}), "<" + plainhfs + ">");
    EXPECT_EQ(box({"TolvanePlayer", "--headless", project, "put 9"}), "9");
}

TEST(Terminal, ErrorLinesAndTextConversion) {
    // The error's words are the script's MacRoman, the line UTF-8.
    errortexts(kErrUnknownCommand, "\"caf\x8E\"", nullptr);
    EXPECT_EQ(scripterrorline(kErrUnknownCommand),
              "Vedudaz Error Number 1: Can't understand \"caf\xC3\xA9\": no handler or built-in command has "
              "that name.");
    clearerrorwords();
    EXPECT_EQ(scripterrorline(30000).rfind("Vedudaz Error Number 30000: ", 0), 0u);
    const std::string e = utf8tomacroman("caf\xC3\xA9", 5);
    EXPECT_EQ(e, "caf\x8E");
    EXPECT_EQ(macromantoutf8(reinterpret_cast<const uint8_t*>(e.data()), e.size()), "caf\xC3\xA9");
}

// The arguments the player started with are still its own after start-up has returned: the launch
// arguments read the project's path from them.
TEST(PlayerStartup, TheLaunchArgumentsOutliveStartUp) {
    const playerkit::TempProject project("args", playerkit::onecardmanifest("Args"), {{"card.script", ""}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    // Calls of their own reuse the stack start-up ran on.
    volatile char scratch[4096];
    for (size_t i = 0; i < sizeof scratch; i++) scratch[i] = char(i);
    fred value{};
    int32_t used = 0;
    ASSERT_EQ(proplaunchargs(nullptr, nullptr, nullptr, Handle{}, &used, &value), 0);
    Handle text{};
    ASSERT_EQ(fredtonewh(&value, &text), 0);
    disposfred(&value);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text))),
              "--headless\r" + project.file);
    DisposeHandle(text);
}

// Shut-down takes down the menu bar start-up showed, with the menus it closes.
TEST(PlayerStartup, ShutDownHidesTheMenuBar) {
    const playerkit::TempProject project("menubar", playerkit::onecardmanifest("Bar"), {{"card.script", ""}});
    ASSERT_TRUE(project.built) << project.error;
    {
        playerkit::PlayerRun run;
        ASSERT_TRUE(playerkit::startplayer(project.file));
        looppass();
        ASSERT_TRUE(IsMenuBarVisible());
    }
    EXPECT_FALSE(IsMenuBarVisible());
}

// Beside the windows the box reads its descriptor without waiting: the main loop's pass enters one
// whole line as its event, a part of a line waits for the rest, what a click's handler put into the box
// is printed too, the last line needs no line feed, and the end of input ends the box alone. Only a
// terminal or a pipe is read.
TEST(TerminalBox, ReadsWholeLinesBesideTheWindowsUntilTheEndOfInput) {
    const playerkit::TempProject project("box", playerkit::onecardmanifest("Box"),
                                         {{"card.script", "on mouseUp\n  put \"clicked\"\nend mouseUp\n"}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    TempFolder folder;
    const std::string plain = (folder.path / "lines").string();
    std::ofstream(plain) << "put 1\n";
    const int file = open(plain.c_str(), O_RDONLY);
    EXPECT_FALSE(openterminalbox(file, stdout));
    close(file);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    ASSERT_TRUE(openterminalbox(fds[0], out));
    std::string log;
    auto pass = [&](const char* bytes) {
        if (*bytes) {
            EXPECT_EQ(write(fds[1], bytes, std::strlen(bytes)), ssize_t(std::strlen(bytes)));
        }
        looppass();
        std::fflush(out);
        log += "[" + std::string(buffer, size) + "]";
        std::fclose(out);
        std::free(buffer);
        buffer = nullptr;
        out = open_memstream(&buffer, &size);
        playerown().terminalout = out;
    };
    pass("put 3 + 4\n1 +");
    pass("");
    pass(" 1\nput 9");
    const EventRecord down{mouseDown, 0, TickCount(), Point{150, 150}, 0},
        up{mouseUp, 0, TickCount(), Point{150, 150}, 0};
    PostHeadlessEvent(&down);
    PostHeadlessEvent(&up);
    pass("");  // the click, whose tracking takes the release too
    pass("");
    close(fds[1]);
    pass("");
    pass("");
    EXPECT_EQ(log, "[7\n][][2\n][][clicked\n][9\n][]");
    EXPECT_EQ(playerown().terminalfd, -1);
    EXPECT_EQ(mainglobals.appshell.windcount, 1);
    std::fclose(out);
    std::free(buffer);
    close(fds[0]);
}

int gTypist = -1;  // the write end of the test terminal's pipe

// While the terminal waits for a line the Time Manager tasks fire as they fall due: here a task that
// types the last line itself, so that the run can end only once it has fired.
TEST(TerminalBox, TimeTasksFireWhileTheTerminalWaitsForALine) {
    const playerkit::TempProject project("wait", playerkit::onecardmanifest("Wait"), {{"card.script", ""}});
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    gTypist = fds[1];
    ASSERT_EQ(write(gTypist, "put 6 * 7\n", 10), 10);
    TMTask typist;
    typist.tmAddr = [](TMTask*) {
        EXPECT_EQ(write(gTypist, "put 8\n", 6), 6);
        close(gTypist);
    };
    InsTime(&typist);
    PrimeTime(&typist, 100);
    FILE* in = fdopen(fds[0], "r");
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    EXPECT_EQ(runterminal(in, out), 0);
    RmvTime(&typist);
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, size), "42\n8\n");
    std::free(buffer);
    std::fclose(in);
}

}  // namespace
