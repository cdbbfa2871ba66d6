// The functions without an argument, the hardware profiler, doAsMsg, bundleInfo, version and diskSpace.
#include "platform/cf/CFBundle.h"
#include "platform/sysinfo/SystemProfiler.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT_testkit.h"
#include "runtime/functions/profilerRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/usingRT.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Expressions are evaluated through one script kit per test, and their text, the result and the
// global variables are compared with what is expected. Values that vary by machine are checked for
// stability or for how they relate to each other. The profiler tests feed made-up reports through
// a replaceable source, and the window and project lists come from a fake table and hand-linked
// projects. Setup installs the tables and hooks that evaluation needs, and teardown clears what a
// test may have left in the globals.
class FunzeroTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
    }
    // Runs after the test body's local objects are gone, so a window seam that pointed to one of
    // them is cleared here before the next test. Resetting the profiler keeps one test's report
    // from answering another's questions.
    void TearDown() override {
        mainglobals.hooks.interp = InterpHooks{};
        SetSystemProfilerProc(nullptr);
        resetprofiler();
        mainglobals.seams.window = nullptr;
    }
    // All calls share the one kit, so variables and the result carry over from one evaluation to
    // the next within a test.
    std::string eval(const std::string& expr) { return funkit::evalput(kit, expr); }
    ScriptKit kit;
};

}  // namespace

TEST_F(FunzeroTest, CallFormsAndTheirErrors) {
    // The expected screen is a single monitor of 1024 by 768, and screenLoc is its centre: 1024 /
    // 2 = 512 and 768 / 2 = 384. Monitor 0 is accepted for the rectangle but is error 209 for the
    // centre, and so is a second monitor for the rectangle.
    struct Case {
        const char* expr;
        const char* value;  // nullptr: compare with "the" form's value
    } cases[] = {
        {"ticks(5)", "error 88"},
        {"the platform", "Macintosh"},
        {"platform()", "Macintosh"},
        {"platform(long)", "error 88"},
        {"machine(short)", nullptr},
        {"machine(fast)", "error 88"},
        {"screenRect(0)", "0,0,1024,768"},
        {"screenRect(1)", "0,0,1024,768"},
        {"screenRect(main)", "0,0,1024,768"},
        {"the screenRect", "0,0,1024,768"},
        {"the screenLoc", "512,384"},
        {"the screenRect of main monitor", "0,0,1024,768"},
        {"screenLoc(0)", "error 209"},
        {"screenRect(2)", "error 209"},
        {"the screenRect of monitor 2", "error 209"},
        {"address(0)", "error 209"},
        {"the mouse", "up"},
        {"the mouseLoc", "0,0"},
        {"the shiftKey", "up"},
        {"the audioStatus", "error 124"},
        {"the projectFileExtension", ".tp45"},
        {"the clipBoard", "empty"},
        {"clipBoard(text)", ""},
        {"clipBoard(object)", "error 39"},
        {"clipBoard(objects, number)", "0"},
        {"clipBoard(objects, number", "error 8"},
        {"clipBoard(\"blue\")", "error 2"},
        {"the selectedText", ""},
        {"the mouseClick", "false"},
    };
    const std::string machine = eval("the machine");
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value ? c.value : machine) << c.expr;
    EXPECT_FALSE(eval("the ticks").empty());
}

TEST_F(FunzeroTest, ParamsInEveryCallForm) {
    kit.load("function f a, b\r  return the params & \"|\" & params() & \"|\" & paramCount()\rend f\r"
             "function none\r  return the params & \"|\" & the paramCount\rend none\r");
    std::string value;
    // The params are the handler's name, a space, and the arguments in quotes with bare commas
    // between them; the number 1 is quoted too.
    ASSERT_EQ(kit.callfunction("f(1, \"two\")", &value), 0);
    EXPECT_EQ(value, "f \"1\",\"two\"|f \"1\",\"two\"|2");
    ASSERT_EQ(kit.callfunction("none()", &value), 0);
    // Without arguments the space after the name remains.
    EXPECT_EQ(value, "none |0");
}

TEST_F(FunzeroTest, ClocksAndMachineFactsAreStable) {
    // The two values are read in the order written, so the second can only be equal or later.
    const int64_t t1 = std::stoll(eval("the ticks")), t2 = std::stoll(eval("ticks()"));
    EXPECT_LE(t1, t2);
    // Milliseconds are read first, so the microseconds divided by 1000 cannot be smaller as long
    // as both clocks count from the same start.
    const int64_t ms1 = std::stoll(eval("the milliseconds")), us = std::stoll(eval("the microseconds"));
    EXPECT_GE(us / 1000, ms1);
    // The seconds count past 2040 without wrapping: well above 2^31 today, and as a 64-bit count.
    EXPECT_GT(std::stoll(eval("the seconds")), int64_t(3'700'000'000));
    for (const char* fact : {"the machine", "machine(long)", "the processor", "the processorCount",
                             "the physicalMemory", "the systemVersion", "systemVersion(long)", "the host",
                             "the application", "the machinePlatformUUID"}) {
        const std::string a = eval(fact);
        EXPECT_FALSE(a.empty()) << fact;
        EXPECT_NE(a.rfind("error", 0), 0u) << fact << ": " << a;
        // A second evaluation must give the same text, whether the fact is looked up again or
        // remembered.
        EXPECT_EQ(eval(fact), a) << fact;
    }
    EXPECT_GE(std::stoll(eval("the processorCount")), 1);
    // The long system version is the same in both of its forms, and has one more number.
    EXPECT_EQ(eval("the long systemVersion"), eval("systemVersion(long)"));
    // The dot is part of the prefix, so the long form has to go on with a further number and may
    // not merely repeat the short one.
    EXPECT_EQ(eval("the long systemVersion").rfind(eval("the systemVersion") + ".", 0), 0u);
    // Shows that the form with "long" in front stops at the end of its own name and leaves the &
    // operator to the expression around it.
    EXPECT_EQ(eval("the long systemVersion & \"|\""), eval("systemVersion(long)") + "|");
    const std::string uuid = eval("the createUUID");
    // A UUID in its usual text form has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_NE(eval("the createUUID"), uuid);
    EXPECT_GE(std::stoll(eval("the stackSpace")), 0);
}

namespace {
// The source is handed over as a plain function, which can carry no state of its own, so its
// report, its success and its call count live in these globals. Each test has to set them before
// use.
std::string gReport;
bool gRuns = true;
int gCalls = 0;
// Ignores what it is asked for and fills in the report even when it returns false, so the caller
// has to go by the return value.
bool fakesource(const std::string&, bool, std::string* out) {
    gCalls++;
    *out = gReport;
    return gRuns;
}
// The hardware entry comes second, so a reader has to look for it by its data type. The padding
// follows the items, so a report that was cut short would lack its closing tags and not parse.
std::string xmlreport(const std::string& items, size_t padding = 0) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
           "<dict><key>_dataType</key><string>other</string></dict>"
           "<dict><key>_dataType</key><string>hardware</string><key>_items</key><array><dict>" +
           items + "</dict></array><key>pad</key><string>" + std::string(padding, 'x') +
           "</string></dict></array></plist>\n";
}
}  // namespace

TEST_F(FunzeroTest, ProfilerReadsTheWholeReportOnce) {
    SetSystemProfilerProc(fakesource);
    gCalls = 0;
    gRuns = true;
    // Longer than 16 KB: read whole, so the facts after the cut are still found.
    gReport = xmlreport("<key>cpu_type</key><string>Test CPU</string>"
                        "<key>number_processors</key><integer>12</integer>",
                        40000);
    EXPECT_EQ(eval("the processor"), "Test CPU");
    EXPECT_EQ(eval("the processorCount"), "12");
    EXPECT_EQ(eval("the machineSerialNumber"), "Unknown");  // a key the report lacks
    // Three facts were asked for but the source ran once: the report is kept after the first
    // question.
    EXPECT_EQ(gCalls, 1);
    // Forgets the kept report; without this the changed source would not be asked again.
    resetprofiler();
    gRuns = false;  // the profiler cannot be run: the defaults stay
    // Differs from the "Unknown" above: that one stands for a report without the key, this one for
    // no report at all.
    EXPECT_EQ(eval("the machineSerialNumber"), "N/A");
    EXPECT_EQ(eval("machine(long)"), "Unknown");
    EXPECT_EQ(eval("the processor"), "Unknown");  // the XML report: no error
    resetprofiler();
    gRuns = true;
    gReport = "<plist><array>";  // no property list: the default stays, the result says why
    EXPECT_EQ(eval("the processorCount"), "1");
    EXPECT_EQ(kit.result(), "The hardware report is not a property list.");
    resetprofiler();
    // A plain text report this time. The tab and space after the label must not become part of the
    // value, and the last line is longer than the 255 characters a Pascal string can hold.
    gReport = "Hardware:\n  Model Name:\t Test Machine 9\n  Other: " + std::string(300, 'y') + "\n";
    EXPECT_EQ(eval("machine(long)"), "Test Machine 9");
    // The answer goes in holding a default of length 3, and the call must succeed and leave that
    // length as it was.
    Str255 answer = {3, 'd', 'e', 'f'};
    EXPECT_EQ(hardware_profiler(5, answer), 0);
    EXPECT_EQ(answer[0], 3);
}

TEST_F(FunzeroTest, DoAsMsgEvaluatesOrSends) {
    // The handler leaves a mark in a global variable, because a message that is sent gives back no
    // value of its own.
    kit.load("on beep\r  global beeped\r  put 1 into beeped\rend beep\r");
    kit.setvar("x", "1 + 2");
    // Text that is an expression is evaluated and its value returned. Text that is a command, as
    // below, is carried out and gives an empty value.
    EXPECT_EQ(eval("doAsMsg(x)"), "3");
    EXPECT_EQ(kit.result(), "");
    kit.setvar("x", "beep");
    EXPECT_EQ(eval("doAsMsg(x)"), "");
    EXPECT_EQ(kit.global("beeped"), "1");
    kit.setvar("x", "put 5 into madehere");
    EXPECT_EQ(eval("the doAsMsg of x"), "");
    // A variable first used inside the evaluated text ends up as a global, which is why it can be
    // read here.
    EXPECT_EQ(kit.global("madehere"), "5");
    kit.setvar("x", "nosuchcommand 1");
    EXPECT_EQ(eval("doAsMsg(x)"), "");
    // A command that fails still gives an empty value, not an error; only the result tells of it.
    EXPECT_NE(kit.result(), "");
    EXPECT_EQ(eval("the doAsMsg"), "error 5");
    EXPECT_EQ(eval("doAsMsg(x"), "error 8");
}

TEST_F(FunzeroTest, BundleInfoVersionAndDiskSpace) {
    const std::string path = (std::filesystem::temp_directory_path() / "tv_funzero_Info.plist").string();
    {
        // The inner block closes the stream, so the whole text is on disk before the path is
        // handed over.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Name</key><string>Tolvane</string><key>Count</key><integer>42</integer>"
               "<key>Both</key><array><string>one</string><string>two</string></array>"
               "<key>Empty</key><array/><key>Flag</key><true/>"
               "<key>Doc</key><dict><key>C</key><string>x</string><key>b</key><string>y</string></dict>"
               "</dict></plist>\n";
    }
    CFBundleSetInfoPath(path);
    // The top-level keys come in the order of the file, not sorted.
    EXPECT_EQ(eval("bundleInfo()"), "Name\rCount\rBoth\rEmpty\rFlag\rDoc");
    // The entries of an inner dictionary are sorted without regard to case: the file has C before
    // b, and byte order would keep it so, but b comes first here.
    EXPECT_EQ(eval("bundleInfo(\"Doc\")"), "b:y\tC:x");
    EXPECT_EQ(eval("bundleInfo(\"Count\")"), "42");
    // An array gives its count in brackets, then one item per line.
    EXPECT_EQ(eval("bundleInfo(\"Both\")"), "[2]:\rone\rtwo");
    EXPECT_EQ(eval("bundleInfo(\"Flag\")"), "true");
    EXPECT_EQ(eval("bundleInfo(\"\")"), "error 2");
    CFBundleSetInfoPath("");
    std::filesystem::remove(path);

    EXPECT_EQ(eval("the version"), "Tolvane 1.0d1 Player");
    EXPECT_EQ(eval("version()"), "Tolvane 1.0d1 Player");
    EXPECT_EQ(eval("the version("), "error 8");
    // The date changes, so only the colon is looked for.
    EXPECT_NE(eval("version(date)").find(':'), std::string::npos);
    const std::string free = eval("the diskSpace");
    EXPECT_GT(std::stoll(free), 0) << free;
}

namespace {
// A window table of card windows over projects known only by their paths.
class TableSeam : public fakes::BlankWindow {
  public:
    // The first record stands for the frontmost window, and an empty table has none.
    const WindRecord* topwindowrecord() override { return records.empty() ? nullptr : &records[0]; }
    // Answers null outside 0 to count - 1. The pointer leads into the vector, so the table has to
    // be filled before anyone holds on to a record.
    const WindRecord* windowrecord(int16_t i) override {
        return i >= 0 && size_t(i) < records.size() ? &records[size_t(i)] : nullptr;
    }
    int16_t windowcount() override { return int16_t(records.size()); }
    std::vector<WindRecord> records;
};

// Owns the path handle and frees it at the end, so it must not be copied: both copies would
// dispose of the same handle.
struct PathProject {
    explicit PathProject(const std::string& path) {
        PtrToHand(path.data(), &project.pathtext, Size(path.size()));
    }
    ~PathProject() { DisposeHandle(project.pathtext); }
    // Zeroed, so next is null and a project ends the list until another is linked behind it.
    ProjectContext project{};
};
}  // namespace

TEST_F(FunzeroTest, WindowAndProjectLists) {
    // The third path lies in the shared project's folder but is written in lower case, so leaving
    // its window out only works if case is ignored.
    PathProject shared("HD:Tolvane:Home"), mine("HD:Work:Demo"), own("hd:tolvane:Tools");
    TableSeam seam;
    for (auto [project, id] : {std::pair{&mine.project, 7}, {&own.project, 8}, {&mine.project, 9}}) {
        WindRecord r{};
        r.path = project;
        r.winduser = id;
        seam.records.push_back(r);
    }
    struct Case {
        const char* expr;
        const char* value;
    };
    const Case none[] = {
        {"the topWindow", ""}, {"the userWindows", ""}, {"the sharedFile", ""}, {"the projects", ""}};
    // Evaluated before the seam and the projects are set, so with nothing behind them the lists
    // must be empty, not errors.
    for (const Case& c : none) EXPECT_EQ(eval(c.expr), c.value) << c.expr;

    mainglobals.seams.window = &seam;
    mainglobals.recordstore.sharedproject = &shared.project;
    mainglobals.recordstore.projects = &mine.project;
    // Links the list in order: mine, then own, whose next is null. The project in the shared
    // folder still counts here; only its window is left out of the userWindows.
    mine.project.next = &own.project;
    const Case listed[] = {
        {"the topWindow", "window ID 7 of project \"HD:Work:Demo\""},
        {"topWindow()", "window ID 7 of project \"HD:Work:Demo\""},
        // The window over the shared project's folder (matched without regard to case) is left out.
        {"the userWindows",
         "window ID 7 of project \"HD:Work:Demo\"\rwindow ID 9 of project \"HD:Work:Demo\""},
        {"the sharedFile", "HD:Tolvane:Home"},
        {"the projects", "project \"HD:Work:Demo\"\rproject \"hd:tolvane:Tools\""},
    };
    for (const Case& c : listed) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    // The projects are local objects, so the globals must let go of them before the test returns.
    // The window seam is cleared in teardown.
    mainglobals.recordstore.sharedproject = nullptr;
    mainglobals.recordstore.projects = nullptr;
}

TEST_F(FunzeroTest, ProgramFacts) {
    const std::string application = eval("the application");
    const std::string bundle = eval("the bundlePath");
    ASSERT_FALSE(bundle.empty());
    // The slash is part of the prefix, so the program has to lie inside the bundle and not in a
    // neighbour whose name merely begins the same.
    EXPECT_EQ(application.rfind(bundle + "/", 0), 0u) << application;
    EXPECT_EQ(eval("bundlePath()"), bundle);
    KeepState keep(mainglobals.appshell.appsignature);
    // The last signature is neither of the two known ones and shows the name used for everything
    // else.
    const std::pair<uint32_t, const char*> kinds[] = {{FourCC("DAVa"), "Tolvane"},
                                                      {FourCC("tvPx"), "Tolvane Player"},
                                                      {FourCC("abcd"), "Standalone Application"}};
    for (auto [signature, name] : kinds) {
        mainglobals.appshell.appsignature = signature;
        EXPECT_EQ(eval("the environment"), name);
    }
}

TEST_F(FunzeroTest, FrontAndBackScriptsInUse) {
    EXPECT_EQ(eval("the frontScripts"), "");
    EXPECT_EQ(eval("backScripts()"), "");
    // Taken before the hooks are installed on the next line, so it holds the earlier ones.
    KeepState keep(mainglobals.hooks.interpreter);
    ASSERT_EQ(startupkit::install({"interpreterhooks"}), 0);
    reftest::World world;
    world.write(reftest::fixture(), "Demo");
    ProjectContext* project = world.open("Demo");
    world.openwindow(project, 1, 2);
    const WindRecord w = world.windows.current;
    Handle script = peekhandle(HandlePtr(w.cardata), offsetof(CardObject, script));
    Handle fresh = ScriptKit::makescript("on mouseUp\rend mouseUp\r");
    // The card's own script handle is resized and overwritten in place, so the card's record stays
    // as it is and still leads to the new text. The bytes are copied, which is why the fresh
    // handle can be freed afterwards.
    DebugSetHandleSize(script, GetHandleSize(fresh));
    std::memcpy(HandlePtr(script), HandlePtr(fresh), size_t(GetHandleSize(fresh)));
    DebugDisposeHandle(fresh);
    ObjectDescriptor card{};
    card.kind = kObjectCard;
    card.wind = w;
    // Puts the card's script among the back scripts only; the front list has to stay empty.
    usingscript(kUsingBack, nullptr, &card, 1);
    const std::string back = eval("the backScripts");
    EXPECT_NE(back.find("card ID "), std::string::npos) << back;
    EXPECT_EQ(eval("the frontScripts"), "");
    // Takes the script out of use before the world it belongs to goes away.
    killusings(kUsingBack, nullptr);
    EXPECT_EQ(eval("the backScripts"), "");
}

TEST_F(FunzeroTest, SpeechBusyCountsTheQueueWhenThereIsSpeech) {
    KeepState keep(mainglobals.appshell.hasTextToSpeechMgr);
    mainglobals.functions.speechcount = 2;
    mainglobals.appshell.hasTextToSpeechMgr = 0;
    // Two items are queued, yet the answer is 0, so the availability flag is looked at before the
    // count.
    EXPECT_EQ(eval("the speechBusy"), "0");  // no speech: nothing counts
    mainglobals.appshell.hasTextToSpeechMgr = 1;
    mainglobals.functions.speechcount = 5;
    EXPECT_EQ(eval("speechBusy()"), "5");
    // The keeper above covers only the flag, so the count is reset by hand.
    mainglobals.functions.speechcount = 0;
}
