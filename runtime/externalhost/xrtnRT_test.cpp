// Native externals over a project holding the sample XRtn (testexternals/xrtnsample.c): the call with
// the native block and its callbacks, event registrations and deliveries, posted events, and the
// unloading an external asks for.
#include "platform/cf/CFPreferences.h"
#include "runtime/core/mainglobals.h"
#include "runtime/externalhost/alert_testkit.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/hostRT.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/externalhost/xrtnRT.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/WindowKinds.h"
#include "testing/project/resourceproject.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepenv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using tvproject::Bytes;
using tvproject::OpenResourceProject;

// Each test gets its own project whose one external, the sample, has resource ID 100 and the name
// "native". Scripts run through `kit`, so a call takes the same path as one written in a card's
// script.
class Native : public ::testing::Test {
  protected:
    // The process id in the name keeps test programs running at the same time out of each other's
    // directory.
    fs::path home = fs::path(::testing::TempDir()) / ("tvnative" + std::to_string(getpid()));
    std::unique_ptr<OpenResourceProject> project;
    ScriptKit kit;
    KeepEnv env;

    // The order matters: the environment is set before the project opens, and the project's
    // context becomes the current window's path last, because calls look for the external there.
    void SetUp() override {
        fs::create_directories(home);
        env.set("XDG_CONFIG_HOME", home);
        SetTrustAllExternals(true);
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks", "externalsseam"});
        std::ifstream in(TV_XRTN_SAMPLE, std::ios::binary);
        Bytes code{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        project = std::make_unique<OpenResourceProject>(
            std::vector<tvproject::ProjectResource>{{kXRtnType, 100, code, "native"}}, "native.tv");
        ASSERT_NE(project->ctx, nullptr);
        mainglobals.appshell.currwind.path = project->ctx;
    }
    // The window's path points into the project, so it is cleared before the project is destroyed.
    // The directory goes last, after the environment no longer names it.
    void TearDown() override {
        mainglobals.appshell.currwind.path = nullptr;
        project.reset();
        SetTrustAllExternals(false);
        mainglobals.seams.externals = nullptr;
        CFPreferencesResetForTests();
        env.restore();
        fs::remove_all(home);
    }
    // The arguments are pasted into the script text as they stand, so string arguments must bring
    // their own quotes. A failed call comes back as "error " and its number, which lets one
    // comparison cover both outcomes.
    std::string call(const std::string& args) {
        std::string value;
        const int16_t err = kit.callfunction("native(" + args + ")", &value);
        return err ? "error " + std::to_string(err) : value;
    }
    // The list is one handle of equal records without a header, so its size divided by the record
    // size is the count.
    int32_t registrations() {
        return int32_t(GetHandleSize(externalhostown().eventlist) / Size(sizeof(XRtnRegistration)));
    }
};

TEST_F(Native, CallsPassArgumentsAndTheCallbacksAnswer) {
    EXPECT_EQ(call(""), "") << "no arguments, no value";
    // The count of 3 includes the selector "params" itself. The other two follow as text and
    // length, so 12 arrives as the two characters "12".
    EXPECT_EQ(call("\"params\", 12, \"abc\""), "3|12:2|abc:3|0,0") << "out of range: 0 and an empty handle";
    EXPECT_EQ(call("\"eval\", \"6*7\""), "0:42:42");
    EXPECT_NE(call("\"eval\", \"1 +\"").substr(0, 2), "0:");
    EXPECT_EQ(call("\"decode\", \"b\", \"a\" & return & \"B\" & return & \"d\""), "1,1");
    EXPECT_EQ(call("\"decode\", \"ab\", \"abc\""), "-1,-1");
    EXPECT_EQ(call("\"decode\", \"\", return & \"x\""), "0,0");
    EXPECT_EQ(call("\"globals\""), "1:42");
    EXPECT_EQ(kit.global("gxr"), "42");
    EXPECT_EQ(call("\"gaddr\""), "2,1,1,0");
    EXPECT_EQ(call("\"params\" 1").substr(0, 6), "error ") << "two arguments without a comma";
}

// The format callback: integer and character conversions take the words in turn; the others, which
// would read an address out of a 32-bit word, stand as written; the answer is a short string.
TEST(NativeFormat, WordsFillTheIntegerConversionsOnly) {
    // This test has no fixture and calls no external, so it must fill the callback table itself
    // before it reads a slot.
    initxrtns();
    const auto format = reinterpret_cast<PFormatStringProc>(externalhostown().nativeprocs[xprocFormatString]);
    ASSERT_NE(format, nullptr);
    struct Case {
        const char* format;
        std::string want;
    };
    // The words are -5, 255 and 'A'. In the first case %d takes -5, %04x takes 255 as 00ff, %c
    // takes 'A', and %% takes none. In the third, the four conversions left as written use up no
    // word, so %d still gets the first one, -5.
    for (const Case& c : {Case{"%d-%04x|%c %%", "-5-00ff|A %"}, Case{"%ld and %u", "-5 and 255"},
                          Case{"%s %n %p %f %d", "%s %n %p %f -5"}, Case{"%*d", "%*d"},
                          Case{"end %", "end %"}, Case{"", ""}}) {
        unsigned char out[256];
        // The filler is not zero, so the empty format passes only if the callback really writes a
        // length of 0.
        std::memset(out, 0xEE, sizeof out);
        format(out, c.format, -5, 255, 'A', 0, 0, 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.want) << c.format;
    }
    unsigned char out[256];
    // The full text would be 299 zeros and a 7. A short string holds its length in one byte, so
    // 255 characters remain and the last of them is still a zero.
    format(out, "%0300d", 7, 0, 0, 0, 0, 0);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[255], '0') << "cut at 255 characters, as snprintf cuts";
}

TEST_F(Native, EventsReachTheirRegistrations) {
    // The arguments are the event code, the target (0 for any) and the answer the callback will
    // give, which is what the deliveries below return.
    EXPECT_EQ(call("\"register\", 2013, 0, 0"), "registered");      // a key, any target
    EXPECT_EQ(call("\"register\", 2000, 40000, 1"), "registered");  // a click in one window, taken
    EXPECT_EQ(registrations(), 2);
    EXPECT_EQ(externalhost().sendxrtnevent(0, xevKeyDown, nullptr), 0);
    EXPECT_EQ(kit.global("gevents"), "1");
    EXPECT_EQ(kit.global("geventcode"), "2013");
    // The target 40001 matches neither registration's window and the code is not the key's, so no
    // callback runs; the count read below therefore rises only once, to 2.
    EXPECT_EQ(externalhost().sendxrtnevent(40001, xevMouseDown, nullptr), 0) << "another window";
    EXPECT_EQ(externalhost().sendxrtnevent(40000, xevMouseDown, nullptr), 1);
    EXPECT_EQ(kit.global("gevents"), "2");

    // Posted events wait for the next pass; the twentieth is dropped.
    for (int i = 0; i < 20; i++) call("\"post\", 2013, 0");
    EXPECT_EQ(kit.global("gevents"), "2");
    // Nineteen of the twenty posts were kept, so the count goes from 2 to 2 + 19 = 21 in this one
    // delivery.
    externalhost().sendxrtnposted();
    EXPECT_EQ(kit.global("gevents"), "21");

    EXPECT_EQ(call("\"unregister\", 2013, 0"), "1");
    EXPECT_EQ(call("\"unregister\", 2013, 0"), "0");
    // An unhandled close-box click forgets every registration of the window.
    EXPECT_EQ(call("\"register\", 2004, 40000, 0"), "registered");
    EXPECT_EQ(externalhost().sendxrtnevent(40000, xevGoAway, nullptr), 0);
    // Two registrations were left for window 40000, the click from the start of the test and the
    // close box just added. Both go, although the event carried only the close-box code.
    EXPECT_EQ(registrations(), 0);
}

TEST_F(Native, NativeWindowsAreTheirOwnKindAndGetTheirEvents) {
    const std::string id = call("\"window\", \"Tool Window\"");
    // The external answers with the window number as decimal text. If the call failed, the text
    // would start with "error" and stoul would throw, which ends the test here.
    const WindowRef w = WindowRef(std::stoul(id));
    ASSERT_TRUE(IsValidWindowRef(w));
    EXPECT_EQ(WindowKind(w), 116);
    EXPECT_TRUE(windowkind(w, kClassXWindows));
    EXPECT_FALSE(windowkind(w, kClassCardOrMessage));
    EXPECT_EQ(WindowTitle(w), "Tool Window");
    EXPECT_EQ(call("\"find\", \"tool window\""), id) << "found by title in any case";
    // No "register" call came before this one: the sample registers for its window's events while
    // creating it.
    EXPECT_EQ(externalhost().sendxrtnevent(w, xevMouseDown, nullptr), 1) << "the click is the external's";
    EXPECT_EQ(call("\"close\", " + id), "closed");
    EXPECT_FALSE(IsValidWindowRef(w));
    EXPECT_EQ(registrations(), 0) << "the window's registrations go with it";
    EXPECT_EQ(call("\"find\", \"tool window\""), "0");
}

TEST_F(Native, ANativeWindowDrawsOnItsUpdate) {
    const WindowRef w = WindowRef(std::stoul(call("\"sketch\", \"Sketch\"")));
    ASSERT_TRUE(IsValidWindowRef(w));
    Rect due{};
    ASSERT_TRUE(GetWindowUpdateRect(w, &due)) << "shown, it waits for its first update";
    EXPECT_EQ(externalhost().sendxrtnevent(w, xevUpdate, nullptr), 1) << "the external drew it";
    EXPECT_EQ(kit.global("gupdates"), "1");
    EXPECT_FALSE(GetWindowUpdateRect(w, &due)) << "the update ended";
    const std::vector<uint32_t>& pixels = *WindowSurface(w);
    // The surface is one array of rows 200 pixels wide, so (40, 40) is at 40 * 200 + 40 = 8040.
    // The mask drops the top byte, which is checked on its own below.
    const auto at = [&](int h, int v) { return pixels[size_t(v) * 200 + size_t(h)] & 0xFFFFFFu; };
    EXPECT_EQ(at(40, 40), 0xFF0000u) << "the red square";
    EXPECT_EQ(at(130, 50), 0x0000FFu) << "the blue disc";
    EXPECT_EQ(at(100, 0), 0x000000u) << "the frame";
    EXPECT_EQ(at(80, 90), 0xFFFFFFu) << "the erased rest";
    EXPECT_EQ(pixels[size_t(40) * 200 + 40] >> 24, 0xFFu) << "what the update drew was shown";
    EXPECT_EQ(externalhost().sendxrtnevent(w + 1, xevUpdate, nullptr), 0) << "another window's update";
    call("\"close\", " + std::to_string(w));
}

TEST_F(Native, DialogsAnswerFromTheTerminal) {
    struct Case {
        const char* args;
        const char* typed;  // the terminal's line
        const char* answer;
        const char* shown;  // on the terminal's output
    };
    // The star marks the default button, which an empty line chooses and which answers 1; naming
    // the other button answers 2. For "ask", the number before the colon is 1 for an entered text
    // and 2 for a cancel, which keeps the proposed text.
    const Case cases[] = {
        {"\"ask\", \"Name?\", \"Ann\"", "Bob\n", "1:Bob", "Name?"},
        {"\"ask\", \"Name?\", \"Ann\"", "", "2:Ann", "Name?"},  // the end of input cancels
        {"\"answer\", \"Go?\", \"No\", \"Yes\", \"\"", "\n", "1", "[No/*Yes]"},
        {"\"answer\", \"Go?\", \"No\", \"Yes\", \"\"", "No\n", "2", "[No/*Yes]"},
        {"\"answer\", \"Go?\", \"\", \"Yes\", \"\"", "\n", "1", "[*OK]"},  // none named: one button
    };
    for (const Case& c : cases) {
        FILE* in = tmpfile();
        FILE* out = tmpfile();
        std::fputs(c.typed, in);
        // Writing left the position at the end of the file; without the rewind the dialog would
        // read end of input and cancel.
        std::rewind(in);
        FILE *oldin = nullptr, *oldout = nullptr;
        SetDialogTerminal(in, out, &oldin, &oldout);
        EXPECT_EQ(call(c.args), c.answer) << c.args << " " << c.typed;
        // The old streams go back before these two are closed, so no later dialog can use a closed
        // file.
        SetDialogTerminal(oldin, oldout);
        std::rewind(out);
        char text[512] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, out);
        EXPECT_NE(std::string(text, n).find(c.shown), std::string::npos) << std::string(text, n);
        std::fclose(in);
        std::fclose(out);
    }
}

TEST_F(Native, AnUnknownAddressSelectorShowsTheIncompatibleAlert) {
    expectincompatiblealert([&] { return call("\"badgaddr\""); }, "9", "the out-parameters are left alone",
                            "XRTN native is not compatible");
}

TEST_F(Native, NoCardWindowNoFrontInfo) {
    EXPECT_EQ(call("\"front\", 1"), "none");
    const std::string id = call("\"sketch\", \"Sketch\"");
    EXPECT_EQ(call("\"front\", 1"), "none") << "a native window is no card window";
    // The error stands before the colon and no id text follows it, since the window is not among
    // the open card windows.
    EXPECT_EQ(call("\"windowid\", " + id), "-9996:");
    call("\"close\", " + id);
}

TEST_F(Native, AnExternalAskingToBeUnloadedGoes) {
    EXPECT_EQ(call("\"register\", 2001, 0, 0"), "registered");
    // The call still delivers its value although the external asked to go during it; the
    // registration and the table entry are gone once it returns.
    EXPECT_EQ(call("\"unload\""), "bye");
    EXPECT_EQ(registrations(), 0);
    EXPECT_EQ(project->ctx->xcount, 0);
    EXPECT_NE(call("\"params\""), "1") << "no native external of that name any more";
}

// Positions in a layer count every window of the list, shown or hidden: a hidden card window between
// two shown ones keeps its number, and moving forward steps over it.
TEST(NativeWindowPositions, AHiddenWindowStillCounts) {
    // Only the window slots get filled, so a local table will do and the runtime's own stays
    // untouched.
    void (*procs[xrtnProcsCount])() = {};
    initxrtnwindows(procs);
    // The table holds every function under one general type, so each must be cast back to its
    // exact signature before it is called.
    const auto get = reinterpret_cast<void (*)(WindowRef, int16_t*, int16_t*)>(procs[xprocGetWinPosition]);
    const auto set = reinterpret_cast<void (*)(WindowRef, int16_t)>(procs[xprocSetWinPosition]);
    const Rect r{40, 40, 140, 240};
    // Made back to front: c at the back, then b, then a at the front.
    const WindowRef c = NewHeadlessWindow(&r, 114, "c"), b = NewHeadlessWindow(&r, 114, "b"),
                    a = NewHeadlessWindow(&r, 114, "a");
    for (WindowRef w : {a, b, c}) ShowWindow(w);
    HideWindow(b);
    // Starting from -1 shows that the callback really wrote both values.
    int16_t position = -1, floating = -1;
    get(c, &position, &floating);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(floating, 0);
    get(a, &position, &floating);
    EXPECT_EQ(position, 0);
    // Forward by one from number 2 goes behind number 0, over the hidden window; forward by five is
    // past the front, so c is selected.
    set(c, 1);
    // c is number 2, so the place to go behind is 2 - 1 - 1 = 0, which is a. The hidden b ends up
    // last without having counted as a step of its own.
    EXPECT_EQ(WindowLayering(), (std::vector<WindowRef>{a, c, b}));
    get(c, &position, &floating);
    EXPECT_EQ(position, 1);
    set(c, 5);
    EXPECT_EQ(WindowsFrontToBack().front(), c);
    // The window list is shared by the whole process, so windows left here would shift the
    // positions seen by later tests.
    for (WindowRef w : {a, b, c}) DisposeWindow(w);
}

}  // namespace
