// The shell and unixTask functions: modes, input, timeouts, the child's environment, and that every
// child is reaped and every descriptor closed.
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/types/errors.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

int openfds() {
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{}));
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
        mainglobals.appshell.allowUnixCallbacks = 1;
        mainglobals.appshell.appleEventTimeout = -1;
    }
    void TearDown() override {
        FlushInternalQueue();
        mainglobals.appshell.allowUnixCallbacks = 1;
        mainglobals.appshell.appleEventTimeout = -1;
    }
    // The value of the call, or "error N".
    std::string eval(const std::string& expr) {
        const int16_t err = kit.call("put " + expr + " into r");
        return err ? "error " + std::to_string(err) : kit.var("r");
    }
    ScriptKit kit;
};

TEST_F(ShellTest, ValuesResultsAndErrors) {
    struct Case {
        const char* expr;
        const char* value;
        const char* result;
    } cases[] = {
        {"shell(\"echo a b\")", "a b\r", ""},
        {"shell(\"echo a b\", raw)", "a b\n", ""},
        {"shell(\"echo a b\", text, 0)", "a b\r", ""},
        {"shell(\"echo oops >&2\")", "", "oops\r"},
        {"shell(\"echo oops >&2\", raw)", "", "oops\n"},
        {"shell(\"cat\", 0, text, twolines)", "x\ry", ""},
        {"shell(\"od -An -c\", 0, raw, twolines)", "   x  \\r   y\n", ""},
        {"shell(\"cat\", raw, 0, text, empty)", "", ""},
        // MacRoman e-acute (0x8E) reaches bash as UTF-8 and comes back in the system encoding.
        {"shell(\"printf '\x8E' | od -An -tx1\")", " c3 a9\r", ""},
        {"shell(\"printf '\x8E'\")", "\x8E", ""},
        {"shell(\"exit 3\")", "", ""},
        {"unixTask(\"\", \"/bin/echo\", \"a\", \"b\")", "a b\r", ""},
        {"unixTask(raw, \"\", \"/bin/echo\", 12)", "12\n", ""},
        {"unixTask(text, twolines, \"/bin/cat\")", "x\ry", ""},
        {"unixTask(text, twolines, \"/usr/bin/od\", \"-An\", \"-c\")", "   x  \\n   y\r", ""},
        {"unixTask(raw, twolines, \"/bin/cat\")", "x\ry", ""},
        {"unixTask(\"\", \"/usr/bin/printf\", \"%s|\", \"a b\", quoted, \"$HOME `id`\")",
         "a b|\"q'\"|$HOME `id`|", ""},
        {"unixTask(\"\", \"ls\")", "", ""},  // no search path: the exec fails in the child
        {"unixTask(\"\", \"/bin/sh\", \"-c\", \"echo $0\")", "sh\r", ""},
        {"the shell", "error 49", ""},
        {"shell(\"true\" 5)", "error 88", ""},
        {"shell(\"true\", 5, 6)", "error 2", ""},
        {"shell(\"true\", \"x\")", "error 13", ""},
        {"the unixTask", "error 49", ""},
        {"unixTask(raw \"\", \"/bin/true\")", "error 39", ""},
        {"unixTask(\"\" \"/bin/true\")", "error 39", ""},
        {"unixTask(\"\", \"\")", "error 2", ""},
        {"unixTask(\"\", \"/bin/true\", 1 2)", "error 39", ""},
    };
    kit.setvar("twolines", "x\ry");
    kit.setvar("quoted", "\"q'\"");
    const int before = openfds();
    for (const Case& c : cases) {
        kit.call("put \"unchanged\" into r");
        EXPECT_EQ(eval(c.expr), c.value) << c.expr;
        if (std::string(c.value).rfind("error", 0) != 0) {
            EXPECT_EQ(kit.result(), c.result) << c.expr;
        }
    }
    EXPECT_EQ(openfds(), before);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // every child reaped
    EXPECT_EQ(errno, ECHILD);
}

// The events that come while a child runs are taken and wait in the internal queue for the main loop.
TEST_F(ShellTest, TimeoutsEndTheChildAndEventsWaitForTheMainLoop) {
    FlushInternalQueue();
    const EventRecord key{keyDown, 'k', TickCount(), Point{0, 0}, 0};
    PostHeadlessEvent(&key);
    // Silent past the timeout: the note and the command in the result; the child is ended.
    EXPECT_EQ(eval("shell(\"sleep 30\", 12)"), "");
    EXPECT_EQ(kit.result(), "The command timed out: sleep 30");
    EXPECT_EQ(HeadlessEventCount(), 0);
    EventRecord queued{};
    ASSERT_TRUE(FetchEventFromInternalQueue(&queued));
    EXPECT_EQ(queued.what, keyDown);
    EXPECT_EQ(queued.message, uint32_t('k'));
    EXPECT_FALSE(FetchEventFromInternalQueue(&queued));
    // Once output has begun the timeout counts silence, and ends the call without a note.
    EXPECT_EQ(eval("shell(\"echo a; exec sleep 30\", raw, 12)"), "a\n");
    EXPECT_EQ(kit.result(), "");
    // A child that ignores SIGTERM is killed after the grace period.
    EXPECT_EQ(eval("shell(\"trap '' TERM; echo b; while :; do sleep 0.05; done\", 6)"), "b\r");
    // appleEventTimeout is the default timeout.
    mainglobals.appshell.appleEventTimeout = 12;
    EXPECT_EQ(eval("unixTask(\"\", \"/bin/sleep\", 30)"), "");
    EXPECT_EQ(kit.result(), "The command timed out: /bin/sleep");
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// A script run while the wait takes events (as an Apple event processed at once will run one) makes a
// call of its own; the outer call goes on writing to a child that has closed its input, which must fail
// with EPIPE, not end the runtime. The platform's backend runs the script when it is asked for events.
TEST_F(ShellTest, ACallNestedInsideTheWait) {
    struct NestingBackend : ToolboxBackend {
        ScriptKit* kit = nullptr;
        int depth = 0;
        bool waitevent(uint16_t, EventRecord*, uint32_t) override {
            if (depth++ == 0) kit->call("put shell(\"echo inner\") into inner");
            return false;
        }
    } backend;
    backend.kit = &kit;
    ToolboxBackend* const previous = settoolboxbackend(&backend);
    kit.setvar("big", std::string(1 << 20, 'x'));
    EXPECT_EQ(eval("shell(\"exec 0<&-; sleep 0.2; echo outer\", 0, text, big)"), "outer\r");
    EXPECT_EQ(kit.var("inner"), "inner\r");
    settoolboxbackend(previous);
}

TEST_F(ShellTest, LargeOutputAndEarlyClosedInput) {
    EXPECT_EQ(eval("shell(\"head -c 52428800 /dev/zero\", raw)").size(), 52428800u);
    // Output of many blocks, read in pieces of every size, comes back whole and in order.
    std::string lines;
    for (int i = 1; i <= 400000; i++) lines += std::to_string(i) + "\n";
    EXPECT_TRUE(eval("shell(\"seq 1 400000\", raw)") == lines);
    kit.setvar("big", std::string(1 << 20, 'x'));
    EXPECT_EQ(eval("shell(\"exec 0<&-; echo done\", 0, text, big)"), "done\r");
    EXPECT_EQ(eval("unixTask(big, \"/usr/bin/wc\", \"-c\")"), "1048576\r") << kit.result();
}

// What a child wrote becomes a value that owns it: disposing of the value frees it, call after call, in
// either mode and through both functions. A long text output in UTF-8 comes back converted whole.
TEST_F(ShellTest, OutputsBelongToTheirValues) {
    const char* calls[] = {"shell(\"printf %064d 0\", raw)", "shell(\"printf %064d 0\")",
                           "unixTask(\"\", \"/usr/bin/printf\", \"%064d\", \"0\")"};
    for (const char* call : calls) {
        ASSERT_EQ(eval(call), std::string(64, '0')) << call;
        const uint64_t live = GetMemStats().liveHandles;
        for (int i = 0; i < 3; i++) EXPECT_EQ(eval(call), std::string(64, '0')) << call;
        EXPECT_EQ(GetMemStats().liveHandles, live) << call;
    }
    std::string accents;
    for (int i = 0; i < 60000; i++) accents += "\x8E\r";
    EXPECT_EQ(eval("shell(\"yes \x8E | head -c 180000\")"), accents);
}

TEST_F(ShellTest, TheChildsEnvironment) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    char psn[32];
    std::snprintf(psn, sizeof psn, "TVPSN=0:%X", unsigned(getpid()));
    setenv("TVPSN", "stale", 1);
    // Every entry of the runtime's environment in order, PATH extended, this runtime's TVPSN last.
    std::string expected;
    for (char** e = environ; *e; e++) {
        const std::string entry(*e);
        if (entry.rfind("TVPSN=", 0) == 0) continue;
        expected += entry.rfind("PATH=", 0) == 0 ? entry + ":/usr/local/bin:" + exe : entry;
        expected += "\n";
    }
    EXPECT_EQ(eval("unixTask(raw, \"\", \"/usr/bin/env\")"), expected + psn + "\n");
    EXPECT_EQ(eval("shell(\"env | grep -c TVPSN\")"), "1\r");
    unsetenv("TVPSN");

    // A PATH far longer than any fixed buffer is copied whole.
    const std::string longpath = std::string(20000, 'p') + ":" + path;
    setenv("PATH", longpath.c_str(), 1);
    EXPECT_EQ(eval("shell(\"echo $PATH\", raw)"), longpath + ":/usr/local/bin:" + exe + "\n");
    setenv("PATH", path.c_str(), 1);

    mainglobals.appshell.allowUnixCallbacks = 0;
    EXPECT_EQ(eval("unixTask(\"\", \"/usr/bin/env\")"), "");
    EXPECT_EQ(eval("shell(\"echo ${HOME-none} ${TVPSN-none}\")"), "none none\r");
}

}  // namespace
