// The external host over a project holding the sample externals (built from testexternals/ by the
// tests' CMake): the table and its look-up, the classic call and its arguments, the callbacks, the
// consent before the first link, damaged images, and unloading deferred while external code runs.
#include "platform/cf/CFPreferences.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/externalhost/alert_testkit.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/hostRT.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/osservices/carbonprocsRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/errors.h"
#include "testing/project/resourceproject.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepenv.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tvproject::Bytes;
using tvproject::OpenResourceProject;
using tvproject::ProjectResource;

Bytes readfile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ConsentAnswer refuse(const char*, void*) {
    return kConsentDontRun;
}
ConsentAnswer allow(const char*, void*) {
    return kConsentRun;
}

// A project whose externals are the samples, and a few damaged ones, opened as the current card
// window's project, with the host installed and a preferences folder of the test's own.
class Externals : public ::testing::Test {
  protected:
    fs::path home = fs::path(::testing::TempDir()) / ("tvexternals" + std::to_string(getpid()));
    KeepEnv env;
    std::unique_ptr<OpenResourceProject> project;
    ScriptKit kit;

    static std::vector<ProjectResource> resources() {
        const Bytes command = readfile(TV_XCMD_SAMPLE);
        const Bytes function = readfile(TV_XFCN_SAMPLE);
        Bytes truncated(command.begin(), command.begin() + 200);
        Bytes othermachine = function;
        othermachine[18] ^= 0x01;  // e_machine
        return {
            {kXCmdType, 100, command, "xsample"},
            {kXFcnType, 101, function, "twice"},
            {kXCmdType, 102, truncated, "truncated"},
            {kXFcnType, 103, othermachine, "foreign"},
            {kXCmdType, 104, Bytes{'t', 'e', 'x', 't'}, "plaintext"},
            {kXCmdType, 105, function, "Twice"},  // a command of the function's name
            {kXFcnType, 106, command, "twice"},   // a second of that name and kind: never reached
            {kXCmdType, 107, readfile(TV_NO_ENTRY_SAMPLE), "noentry"},  // no "_main"
            {kXCmdType, 108, command, "beep"},  // a command word only the built-ins take
        };
    }

    void SetUp() override {
        fs::remove_all(home);
        fs::create_directories(home);
        env.set("XDG_CONFIG_HOME", home);
        SetTrustAllExternals(true);
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks", "externalsseam"});
        project = std::make_unique<OpenResourceProject>(resources(), "externals.tv");
        ASSERT_NE(project->ctx, nullptr);
        mainglobals.appshell.currwind.path = project->ctx;
    }
    void TearDown() override {
        mainglobals.appshell.currwind.path = nullptr;
        project.reset();
        externalhostown().consentasker = AskConsentInDialog;
        SetTrustAllExternals(false);
        mainglobals.seams.externals = nullptr;
        CFPreferencesResetForTests();
        env.restore();
        unsetenv("TV_XCMD_MARK");
        fs::remove_all(home);
    }
    std::string command(const std::string& line) {
        const int16_t err = kit.call(line);
        return err ? "error " + std::to_string(err) : kit.result();
    }
    std::string function(const std::string& call) {
        std::string value;
        const int16_t err = kit.callfunction(call, &value);
        return err ? "error " + std::to_string(err) : value;
    }
    ExternalEntry entry(int32_t i) {
        ExternalEntry e;
        std::memcpy(&e, HandlePtr(project->ctx->xtable) + size_t(i) * sizeof e, sizeof e);
        return e;
    }
};

TEST_F(Externals, TheTableListsTheExternalsUnlinked) {
    ASSERT_EQ(project->ctx->xcount, 9);
    const ExternalEntry command = entry(0), function = entry(1);
    EXPECT_EQ(command.kind, kExternalCommand);
    EXPECT_EQ(command.calltype, kCallCommand);
    EXPECT_EQ(function.kind, kExternalFunction);
    EXPECT_EQ(function.calltype, kCallFunction);
    for (int32_t i = 0; i < 9; i++) EXPECT_EQ(entry(i).code, nullptr) << "nothing is linked when opened";

    // A project with no externals has an empty table.
    OpenResourceProject empty({{FourCC("snd "), 1, Bytes{1, 2}, "beep"}}, "plain.tv");
    ASSERT_NE(empty.ctx, nullptr);
    EXPECT_EQ(empty.ctx->xcount, 0);
    EXPECT_TRUE(HandleIsLive(empty.ctx->xtable));
    ExternalEntry out{};
    EXPECT_EQ(lowfind(PName("beep"), 0, empty.ctx, kCallCommand, &out), 0);
}

TEST_F(Externals, CommandsAndFunctionsFindTheirOwnKindIgnoringCase) {
    EXPECT_EQ(command("xsample echo a, b c"), "a|b|c#4")
        << "a command takes arguments with or without commas";
    EXPECT_TRUE(entry(0).code) << "linked on first use and kept";
    EXPECT_EQ(command("XSAMPLE"), "none") << "no arguments: paramCount 0";
    EXPECT_EQ(function("twice(21)"), "42");
    EXPECT_EQ(function("TWICE(2 + 3)"), "10") << "arguments are evaluated";
    EXPECT_EQ(function("twice(\"seven\")"), "7") << "the value ends at its first NUL";
    EXPECT_EQ(function("twice()"), "") << "no value is empty";
    // The command of the same name is the XCmd (the function's code), found as a command only.
    EXPECT_EQ(command("twice 4"), "8");
    EXPECT_FALSE(entry(6).code) << "a second external of one name and kind is never reached";
    // Two function arguments need a comma.
    EXPECT_EQ(function("twice(1 2)").substr(0, 6), "error ") << "and the built-ins answer";
}

TEST_F(Externals, SeventeenArgumentsPassSixteen) {
    std::string line = "xsample echo";
    for (int i = 1; i <= 16; i++) line += " " + std::to_string(i);
    EXPECT_EQ(command(line), "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15#16");
}

TEST_F(Externals, ByReferenceArgumentsAreTheVariablesOwnText) {
    for (const char* nul : {"plain", "nul"}) {
        kit.setvar("v", "12345");
        EXPECT_EQ(command(std::string("xsample byref, @v, ") + nul), "010");
        EXPECT_EQ(kit.var("v"), "abc") << nul;
    }
    EXPECT_EQ(command("xsample byref, @nosuchvar").substr(0, 6), "error ");
}

// The handshake's two tables: every slot of the procedure table holds the callback table's routine or
// the routine that answers the external an error (a slot the table does not cover, one whose routine
// this system has not), and so does every slot of the table for another entry point; each of the
// latter, called, answers that error.
TEST(ExternalsProcedureTable, NoSlotIsNullAndTheMissingOnesAnswerAnError) {
    KeepState<void (*const*)()> table{mainglobals.appshell.carbonproctable};
    ASSERT_EQ(initcarbonprocs(), 0);
    ExternalHostOwn& own = externalhostown();
    own.procsfilled = false;
    fillcarbonprocs();
    const auto missing = reinterpret_cast<void (*)()>(&noroutine);
    int routines = 0;
    for (int k = 0; k < xcarbonprocsCount; k++) {
        ASSERT_NE(own.carbonprocs[k], nullptr) << k;
        EXPECT_EQ(own.cfmprocs[k], missing) << k;
        if (own.carbonprocs[k] == missing)
            EXPECT_EQ(reinterpret_cast<int16_t (*)()>(own.carbonprocs[k])(), kErrNoSuchRoutine) << k;
        else
            routines++;
    }
    EXPECT_EQ(own.carbonprocs[11], reinterpret_cast<void (*)()>(&xtv4indent));
    EXPECT_EQ(own.carbonprocs[1], reinterpret_cast<void (*)()>(&addvir));
    for (int k : {9, 98}) EXPECT_EQ(own.carbonprocs[k], missing) << k;
    EXPECT_GT(routines, xcarbonprocsCount / 2);
}

TEST_F(Externals, CallbacksAnswerAsTheirTables) {
    EXPECT_EQ(command("xsample eval, \"1+1\""), "0:2");
    EXPECT_EQ(command("xsample eval, \"frobnicate\""), "1:") << "a bare word names nothing";
    EXPECT_EQ(command("xsample evallong, \"2*3\""), "0:6:2") << "a handle of 6 and a NUL";
    EXPECT_EQ(command("xsample getglobal, nosuchglobal"), "0:");
    EXPECT_EQ(command("xsample setglobal, gnew, hello"), "0");
    EXPECT_EQ(kit.global("gnew"), "hello");
    EXPECT_EQ(command("xsample getglobal, gnew"), "0:hello");
    EXPECT_EQ(command("xsample handshake"), "1,1,3");
    EXPECT_EQ(command("xsample convert, 4294967295"),
              "FF 000000FF 0:4294967295 -1 2/12345 2/12345 2/12345 2/12345");
    for (const char* text : {"-1", "4294967296", "9999999999"})
        EXPECT_EQ(command(std::string("xsample convert, ") + text).substr(12, 3), "13:") << text;
    EXPECT_EQ(command("xsample convert, \"12  \"").substr(12, 4), "0:12");
}

TEST_F(Externals, AnExternalCommandComesBeforeTheBuiltInOfItsName) {
    // A statement of a handler, whose command word no script takes, as a person's script sends it.
    kit.load("function attempt\r  beep echo, x\r  return the result\rend attempt\r");
    EXPECT_EQ(function("attempt()"), "x#2");
    EXPECT_EQ(command("beep echo, y"), "y#2") << "and a message";
}

TEST_F(Externals, ACommandLoadedFromDiskComesBeforeTheBuiltInOfItsName) {
    // The current project's own table is empty: the external lies in the debug table alone.
    OpenResourceProject plain({{FourCC("snd "), 1, Bytes{1, 2}, "beep"}}, "plain.tv");
    ASSERT_NE(plain.ctx, nullptr);
    struct Current {
        explicit Current(ProjectContext* ctx) : was(mainglobals.appshell.currwind.path) {
            mainglobals.appshell.currwind.path = ctx;
        }
        ~Current() { mainglobals.appshell.currwind.path = was; }
        ProjectContext* was;
    } current(plain.ctx);
    const fs::path copy = home / "beep.so";
    fs::copy_file(TV_XCMD_SAMPLE, copy);
    EXPECT_EQ(command("load xcmd \"" + copy.string() + "\""), "beep\rXCmd");
    ASSERT_EQ(plain.ctx->xcount, 0);
    ASSERT_EQ(plain.ctx->debugxcount, 1);
    kit.load("function attempt\r  beep echo, x\r  return the result\rend attempt\r");
    EXPECT_EQ(function("attempt()"), "x#2");
}

TEST_F(Externals, AnUnsupportedHandshakeShowsTheIncompatibleAlert) {
    expectincompatiblealert([&] { return command("xsample handshake"); }, "1,1,3",
                            "the third, version 7, answers 3", "XCMD xsample is not compatible");
}

TEST_F(Externals, BadCallbackArgumentsAnswerFailure) {
    EXPECT_EQ(command("xsample badargs"), "1,1,0,(nil)");
}

TEST_F(Externals, ErrorNumbersAndPassingReachTheSender) {
    EXPECT_EQ(command("xsample error, 17"), "error 17");
    // A passed message reaches the built-ins, which know no such command.
    EXPECT_EQ(command("xsample pass").substr(0, 6), "error ");
}

TEST_F(Externals, DamagedImagesAreAbsentEveryTime) {
    const auto descriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto before = descriptors();
    const std::pair<const char*, int32_t> damaged[] = {{"truncated", 2}, {"plaintext", 4}, {"noentry", 7}};
    for (const auto& [name, index] : damaged) {
        for (int twice = 0; twice < 2; twice++) {
            EXPECT_NE(kit.call(name), 0) << name;
            EXPECT_FALSE(entry(index).code) << name;
        }
    }
    EXPECT_NE(function("foreign(1)"), "2");
    EXPECT_FALSE(entry(3).code);
    EXPECT_EQ(descriptors(), before) << "a failed link keeps no anonymous file open";
}

TEST_F(Externals, RefusedCodeNeverRuns) {
    const fs::path mark = home / "ran";
    setenv("TV_XCMD_MARK", mark.c_str(), 1);
    SetTrustAllExternals(false);
    externalhostown().consentasker = refuse;
    // The message answers the refusal, not a word nothing knows; so does a file's code loaded.
    const std::string refused = "error " + std::to_string(kErrExternalRefused);
    EXPECT_EQ(command("xsample echo"), refused);
    EXPECT_FALSE(fs::exists(mark)) << "the code was never linked";
    EXPECT_FALSE(entry(0).code);
    const fs::path copy = home / "refused.so";
    fs::copy_file(TV_XCMD_SAMPLE, copy);
    EXPECT_EQ(command("load xcmd \"" + copy.string() + "\""), refused);
    // The answer is remembered for this project: a later asker is not asked.
    externalhostown().consentasker = allow;
    EXPECT_EQ(command("xsample echo"), refused);
    EXPECT_FALSE(fs::exists(mark));
    ForgetExternalsConsent(std::string(reinterpret_cast<const char*>(HandlePtr(project->ctx->pathtext)),
                                       size_t(GetHandleSize(project->ctx->pathtext)))
                               .c_str());
    EXPECT_EQ(command("xsample echo"), "#1");
    EXPECT_TRUE(fs::exists(mark));
}

TEST_F(Externals, ResourcesOfTheCurrentProject) {
    EXPECT_EQ(command("xsample res, count"), "0:9");
    const std::string added = command("xsample res, add, TEXT, notes, hello");
    ASSERT_EQ(added.substr(0, 2), "0:");
    const std::string id = added.substr(2);
    EXPECT_EQ(command("xsample res, add, TEXT, notes, second").substr(0, 2), "0:") << "two of one name";
    EXPECT_EQ(command("xsample res, count"), "0:11");
    EXPECT_EQ(command("xsample res, get, TEXT, NOTES"), "0:hello") << "the first of the name, in any case";
    EXPECT_EQ(command("xsample res, getid, TEXT, " + id), "0:hello");
    EXPECT_EQ(command("xsample res, replace, TEXT, notes, changed"), "0");
    EXPECT_EQ(command("xsample res, get, TEXT, notes"), "0:changed");
    EXPECT_EQ(command("xsample res, describe, TEXT, 0"), "0:" + id + " 10 notes");
    EXPECT_EQ(command("xsample res, describe, none, 1"), "1");
    EXPECT_EQ(command("xsample res, describe, any, 99"), "1");
    EXPECT_EQ(command("xsample res, renumber, TEXT, " + id + ", " + id), "1") << "its own id";
    EXPECT_EQ(command("xsample res, renumber, TEXT, " + id + ", 5000"), "0");
    EXPECT_EQ(command("xsample res, add, TEXT, third, x"), "0:5001");
    EXPECT_EQ(command("xsample res, delete, TEXT, notes"), "0");
    EXPECT_EQ(command("xsample res, get, TEXT, notes"), "0:second");
    EXPECT_EQ(command("xsample res, get, TEXT, nothing"), "1:");
    EXPECT_EQ(command("xsample res, delete, TEXT, nothing"), "1");
}

TEST_F(Externals, RenamingAnExternalMovesItsName) {
    EXPECT_EQ(command("xsample res, rename, XCmd, 100, renamed"), "0");
    EXPECT_EQ(command("renamed"), "none");
    EXPECT_NE(command("xsample"), "none");
}

TEST_F(Externals, DeletingALinkedExternalCondemnsIt) {
    EXPECT_EQ(function("twice(1)"), "2");
    const int fd = ObjectFileImageDescriptor(entry(1).image);
    EXPECT_EQ(command("xsample res, deleteid, XFcn, 101"), "0");
    EXPECT_EQ(project->ctx->xcount, 8);
    ASSERT_TRUE(externalhostown().condemnedaways);
    externalhost().idle();
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(function("twice(1)"), "unknown") << "the next external of the name is reached now";
}

TEST_F(Externals, ExternalsLoadFromDiskIntoTheDebugTable) {
    const std::string path = TV_XFCN_SAMPLE;
    EXPECT_EQ(command("load xfcn \"" + path + "\""), "xfcnsample\rXFcn");
    ASSERT_EQ(project->ctx->debugxcount, 1);
    EXPECT_EQ(function("XFCNSAMPLE(5)"), "10");
    EXPECT_EQ(command("load xfcn \"" + path + "\""),
              "That external is already loaded! You must quit TV first before you can debug a new version.");
    EXPECT_EQ(project->ctx->debugxcount, 1);
    EXPECT_EQ(command("debug xfcn \"" + path + "\" more"), "error " + std::to_string(kErrExpectedEndOfLine));
    EXPECT_EQ(command("load external \"" + path + "\""), "error " + std::to_string(kErrExternalType));
    EXPECT_EQ(command("load xcmd \"/no/such/file.so\""), "error " + std::to_string(kErrNoMemory));
}

// The command handler that closes the test's project from inside an external's callback.
ProjectContext* gClosing = nullptr;
CommandRowHandler gSyscom = nullptr;
int16_t closingsyscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (atom->length == 12 && std::memcmp(text + atom->offset, "closeproject", 12) == 0) {
        closevir(gClosing);
        mainglobals.appshell.currwind.path = nullptr;
        return 0;
    }
    return gSyscom(context, atom, text, vars);
}

TEST_F(Externals, ClosingTheProjectFromACallbackDefersTheUnloading) {
    EXPECT_EQ(command("xsample"), "none");
    const ExternalEntry linked = entry(0);
    const int fd = ObjectFileImageDescriptor(linked.image);
    ASSERT_GE(fd, 0);

    gClosing = project->ctx;
    project->ctx = nullptr;  // closed by the callback
    gSyscom = mainglobals.hooks.interp.syscom;
    mainglobals.hooks.interp.syscom = closingsyscom;
    EXPECT_EQ(command("xsample program, closeproject"), "0:");
    mainglobals.hooks.interp.syscom = gSyscom;
    EXPECT_EQ(ObjectFileImageDescriptor(linked.image), fd) << "kept while the external ran";
    ASSERT_TRUE(externalhostown().condemnedaways);
    EXPECT_EQ(GetHandleSize(externalhostown().condemnedaways), Size(sizeof(ExternalEntry)));

    externalhost().idle();
    EXPECT_EQ(ObjectFileImageDescriptor(linked.image), -1);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the memfd is closed";
    EXPECT_FALSE(externalhostown().condemnedaways);
}

TEST_F(Externals, ClosingTheProjectUnloadsAtOnce) {
    EXPECT_EQ(function("twice(1)"), "2");
    const int fd = ObjectFileImageDescriptor(entry(1).image);
    ASSERT_GE(fd, 0);
    project.reset();
    mainglobals.appshell.currwind.path = nullptr;
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_FALSE(externalhostown().condemnedaways);
}

}  // namespace
