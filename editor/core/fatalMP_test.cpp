// The editor's fatal path: the message a result chooses, the alert's buttons, the crash log in the
// state folder, the guards against a second fatal error, and the names the log gives.
#include "editor/core/fatalMP.h"
#include "editor/core/fatalMP_testkit.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "runtime/valuecore/utilRT_new.h"
#include "testing/state/keepenv.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pellamy {
namespace {

struct Alert {
    std::string text, explanation;
    int16_t buttons;
};
std::vector<Alert> alerts;
std::vector<int> quits;
int16_t answer = 1;
bool nested = false;
bool bundles = true;

std::string str(const uint8_t* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

int16_t recordalert(int16_t, const uint8_t* text, const uint8_t* explanation, int16_t buttons, const uint8_t*,
                    const uint8_t*) {
    alerts.push_back({str(text), str(explanation), buttons});
    // A fatal error met while the alert is up.
    if (nested) checkerr(-43, "utilMP", "inner", 1);
    return answer;
}

// What the fatal path released and when it quit, in order.
std::vector<std::string> ending;
void recordquit(int status) {
    quits.push_back(status);
    ending.push_back("quit");
}

std::vector<std::string> hooked;
void recordfatal(int16_t err, const char* module, const char* function, int) {
    hooked.push_back(std::to_string(err) + " " + module + " " + function);
}

struct EditorFatal : ::testing::Test {
    KeepState<EditorHooks, EditorCoreOwn, EditorCoreState> keep{editorglobals.hooks, coreown(),
                                                                editorglobals.core};
    std::string state;
    KeepEnv env;
    void SetUp() override {
        char templ[] = "/tmp/edfatalXXXXXX";
        state = mkdtemp(templ);
        env.set("XDG_STATE_HOME", state);
        editorglobals.hooks.core.alert = recordalert;
        setquitcatch(recordquit);
        editorglobals.hooks.core.bothbundles = [] { return bundles; };
        editorglobals.hooks.core.crashprojects = [](Handle text) {
            buildfilename("/home/ann/Caf\xC3\xA9.tv45", kFullPathName, text);
        };
        editorglobals.hooks.core.crashwindowproject = [](WindowRef, std::string*) { return false; };
        editorglobals.hooks.core.abortglobs = [] {
            ending.push_back("abortglobs");
            return int16_t(0);
        };
        editorglobals.hooks.core.dumpglobs = [] {
            ending.push_back("dumpglobs");
            return int16_t(0);
        };
        ending.clear();
        bundles = true;
        alerts.clear();
        quits.clear();
        hooked.clear();
        answer = 1;
        nested = false;
    }
    void TearDown() override {
        env.restore();
        std::filesystem::remove_all(state);
    }
    std::vector<std::filesystem::path> logs() {
        std::vector<std::filesystem::path> found;
        const std::filesystem::path folder = state + "/pellamy/logs";
        if (std::filesystem::exists(folder))
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().extension() == ".crash" && e.path().filename().string().rfind("._", 0) != 0)
                    found.push_back(e.path());
        return found;
    }
};

TEST_F(EditorFatal, ResultsChooseTheirMessages) {
    struct Case {
        int16_t err, message;
    } cases[] = {{100, 20}, {105, 25}, {106, 39}, {211, 88}, {1006, 41}, {-192, 27}, {-108, 26}, {-41, 26},
                 {-49, 51}, {-48, 50}, {-43, 31}, {-39, 30}, {-36, 29},  {-33, 28},  {7, 32}};
    for (const Case& c : cases) EXPECT_EQ(fatalmessage(c.err), c.message) << c.err;
    EXPECT_EQ(checkerr(0, "mainMP", "nothing", 1), 0);
    EXPECT_TRUE(alerts.empty());
    // The fatal hook takes the whole road.
    setfatalhook(recordfatal);
    EXPECT_EQ(checkerr(-36, "fileMP", "save", 2), -36);
    EXPECT_EQ(hooked, std::vector<std::string>{"-36 fileMP save"});
    EXPECT_TRUE(alerts.empty() && quits.empty());
}

TEST_F(EditorFatal, TheSecondButtonWritesTheCrashLogAndQuits) {
    // The project on the disk is left as it was.
    const std::string project = state + "/Demo.tv45";
    std::ofstream(project) << "project bytes";
    const auto before = std::filesystem::last_write_time(project);
    answer = 2;
    EXPECT_EQ(checkerr(7, "fileMP", "writestar", 42), 7);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].buttons, 2);
    EXPECT_EQ(quits, std::vector<int>{1});
    // The work file and the shared project go before the quit.
    EXPECT_EQ(ending, (std::vector<std::string>{"abortglobs", "quit"}));
    EXPECT_EQ(coreown().fatalErrorCode, 7);
    EXPECT_EQ(editorglobals.core.nocancelkey, 1);
    // Message 32 shows the number where its "^" stands.
    Str255 raw;
    editorstring(kEditorErrors, 32, raw);
    std::string want = str(raw);
    if (const size_t at = want.find('^'); at != std::string::npos)
        want.replace(at, std::min<size_t>(2, want.size() - at), "7");
    EXPECT_EQ(alerts[0].explanation, want);

    const auto found = logs();
    ASSERT_EQ(found.size(), 1u);
    const std::string name = found[0].filename().string();
    EXPECT_EQ(name.rfind(std::string("Pellamy ") + kEditorVersion + "_", 0), 0u) << name;
    std::ifstream in(found[0], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    // The module, the function and the line the caller named, then the explanation.
    EXPECT_NE(log.find("\r*** Fatal Error #7 fileMP writestar:42\r" + want + " ***\r\r"), std::string::npos);
    EXPECT_NE(log.find("Load Address = 0x"), std::string::npos);
    EXPECT_NE(log.find("Pellamy " + std::string(kEditorVersion) + " compiled "), std::string::npos);
    EXPECT_EQ(log.find('\n'), std::string::npos);  // lines end with returns only
    // The projects in HFS form, then a blank line.
    EXPECT_NE(log.find("\rproject \"home:ann:Caf\xC3\xA9.tv45\"\r\r"), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(project), before);
}

TEST_F(EditorFatal, WithoutBothBundlesOnlyQuitIsOffered) {
    bundles = false;
    answer = 1;
    checkerr(-36, "fileMP", "save", 3);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].buttons, 1);
    EXPECT_EQ(ending, (std::vector<std::string>{"abortglobs", "quit"}));
    EXPECT_TRUE(logs().empty());
}

TEST_F(EditorFatal, ASecondFatalErrorQuitsAtOnce) {
    nested = true;
    answer = 2;
    checkerr(-36, "fileMP", "save", 4);
    // The inner error showed nothing and quit; then the outer went on with its log.
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(ending, (std::vector<std::string>{"abortglobs", "quit", "abortglobs", "quit"}));
    EXPECT_EQ(logs().size(), 1u);
    // The log is written once: a second writer is turned away.
    const uint8_t message[] = {3, 'a', 'g', 'n'};
    EXPECT_EQ(writerrlog(message), 1);
}

TEST_F(EditorFatal, BridgeExceptionsTakeTheSameRoad) {
    answer = 2;
    doCocoaException("", "NSRangeException", "index 5 beyond bounds", "/src/bridge.m", "fetch", 9);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "NSRangeException Error");
    EXPECT_EQ(alerts[0].explanation, "index 5 beyond bounds");
    EXPECT_EQ(coreown().fatalErrorCode, kCocoaExceptionCode);
    EXPECT_EQ(ending, (std::vector<std::string>{"dumpglobs", "quit"}));
    ASSERT_EQ(logs().size(), 1u);
    std::ifstream in(logs()[0], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("NSRangeException bridge.m fetch:9\rindex 5 beyond bounds"), std::string::npos);
}

// The log's call stack is the one the second bundle answers; a bundle that could make none leaves no
// log, and without the bundle the log has no stack.
TEST_F(EditorFatal, TheCrashLogTakesTheBundlesCallStack) {
    const uint8_t message[] = {4, 'o', 'o', 'p', 's'};
    editorglobals.hooks.core.callstack = [] { return Handle{}; };
    EXPECT_EQ(writerrlog(message), 0);
    EXPECT_TRUE(logs().empty());
    coreown().dejavulog = false;
    editorglobals.hooks.core.callstack = [] {
        Handle h;
        const char text[] = "1 Pellamy writerrlog\r2 Pellamy dofatal\r";
        EXPECT_EQ(ptrtonewh(text, int32_t(sizeof text - 1), &h), 0);
        return h;
    };
    EXPECT_EQ(writerrlog(message), 0);
    ASSERT_EQ(logs().size(), 1u);
    std::ifstream in(logs()[0], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("oops ***\r\r1 Pellamy writerrlog\r2 Pellamy dofatal\r\rLoad Address = 0x"),
              std::string::npos)
        << text.str();
}

TEST(EditorCrashLog, NamesItsFileAndItsUntitledWindows) {
    const std::string name = crashlogname(0, "mac.local");
    EXPECT_EQ(name.rfind(std::string("Pellamy ") + kEditorVersion + "_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 10), "_mac.crash");
    EXPECT_EQ(untitledname(FourCC("sfin"), 7), "-=[Script Editor Find]=-");
    EXPECT_EQ(untitledname(FourCC("popu"), 7), "-=[Colors Popup]=-");
    EXPECT_EQ(untitledname(FourCC("zzzz"), 0x1234), "<Untitled 0x00001234>");
    Handle h = NewHandle(0);
    buildfilename("/home/ann/Stack.tv45", kFullPathName, h);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandlePtr(h)), size_t(GetHandleSize(h))),
              "project \"home:ann:Stack.tv45\"");
    DisposeHandle(h);
}

}  // namespace
}  // namespace pellamy
