// Child processes: argv entries reach the program as they are, output is read to end of file, and a
// child that overstays the deadline or whose output is refused is killed and reaped.
#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

namespace {

bool collect(void* context, const uint8_t* bytes, size_t count) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
    return true;
}

bool refuse(void*, const uint8_t*, size_t) {
    return false;
}

TEST(ChildTool, ArgumentsAreNeverInterpretedByAShell) {
    std::string out;
    const std::vector<std::string> args = {"%s|",        "a b", "it's \"quoted\"", "$HOME `id` $(id)",
                                           "; rm -rf x", ""};
    ChildRunResult r = RunChildTool("/usr/bin/printf", args, 10000, collect, &out);
    EXPECT_EQ(r.status, childExited);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(out, "a b|it's \"quoted\"|$HOME `id` $(id)|; rm -rf x||");
}

TEST(ChildTool, OutputLargerThanOneReadArrivesWhole) {
    std::string out;
    ChildRunResult r = RunChildTool("/usr/bin/head", {"-c", "100000", "/dev/zero"}, 10000, collect, &out);
    EXPECT_EQ(r.status, childExited);
    EXPECT_EQ(out.size(), 100000u);
}

TEST(ChildTool, FailuresAreReportedAndChildrenReaped) {
    std::string out;
    EXPECT_EQ(RunChildTool("/nonexistent/tool", {}, 1000, collect, &out).status, childNotStarted);
    EXPECT_EQ(RunChildTool("", {}, 1000, collect, &out).status, childNotStarted);
    ChildRunResult r = RunChildTool("/bin/false", {}, 10000, collect, &out);
    EXPECT_EQ(r.status, childExited);
    EXPECT_EQ(r.exitStatus, 1);
    // Silent past the deadline: killed, not taken for an empty success.
    r = RunChildTool("/bin/sleep", {"30"}, 200, collect, &out);
    EXPECT_EQ(r.status, childTimedOut);
    EXPECT_EQ(r.exitStatus, -1);
    r = RunChildTool("/usr/bin/yes", {}, 10000, refuse, nullptr);
    EXPECT_EQ(r.status, childStopped);
    EXPECT_TRUE(out.empty());
}

}  // namespace

// ---- children with three pipes ----

namespace {

int openfds() {
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{}));
}

struct Ran {
    bool started = false;
    std::string out, err;
    int status = -1;
};

// Runs the child to its end: input written while output drains, as the runtime's wait loop does.
Ran run(std::vector<std::string> args, const std::string& input = "", char* const* envp = nullptr) {
    Ran ran;
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    ChildProcess child;
    ran.started = StartChild(argv[0], argv.data(), envp, &child) == childStarted;
    if (!ran.started) return ran;
    ChildStreams streams;
    streams.input = reinterpret_cast<const uint8_t*>(input.data());
    streams.inputleft = input.size();
    std::vector<uint8_t> ob(kChildReadBlock), eb(kChildReadBlock);
    for (;;) {
        size_t on = 0, en = 0;
        ChildRound(&child, &streams, 16, ob.data(), &on, eb.data(), &en);
        ran.out.append(reinterpret_cast<char*>(ob.data()), on);
        ran.err.append(reinterpret_cast<char*>(eb.data()), en);
        if (streams.outputended && streams.errorended && ChildHasEnded(&child)) break;
    }
    EndChild(&child);
    ran.status = WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1;
    return ran;
}

}  // namespace

TEST(ChildPipes, StreamsInputAndEnvironment) {
    const int before = openfds();
    Ran r = run({"/bin/sh", "-c", "cat; echo oops >&2; exit 3"}, "in\nput");
    EXPECT_EQ(r.out, "in\nput");
    EXPECT_EQ(r.err, "oops\n");
    EXPECT_EQ(r.status, 3);

    // More input than a pipe holds, to a child that writes as much back: neither side stalls.
    const std::string big(1 << 20, 'x');
    r = run({"/bin/cat"}, big);
    EXPECT_EQ(r.out.size(), big.size());

    // A child that closes its input at once: the writer gets EPIPE, not a signal.
    r = run({"/bin/sh", "-c", "exec 0<&-; echo done"}, big);
    EXPECT_EQ(r.out, "done\n");

    // No environment unless one is given.
    r = run({"/usr/bin/env"});
    EXPECT_EQ(r.out, "");
    char a[] = "A=1", b[] = "B=two words";
    char* const envp[] = {a, b, nullptr};
    r = run({"/usr/bin/env"}, "", envp);
    EXPECT_EQ(r.out, "A=1\nB=two words\n");

    EXPECT_FALSE(run({"/nonexistent/tool"}).started);
    ChildProcess none;
    char* noargs[] = {nullptr};
    EXPECT_EQ(StartChild("/etc/passwd", noargs, nullptr, &none), childExecFailed);
    EXPECT_EQ(openfds(), before);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // no child left unreaped
    EXPECT_EQ(errno, ECHILD);
}

TEST(ChildPipes, EndingAChildReachesWhatItStarted) {
    const int before = openfds();
    std::string cmd = "sleep 30 & sleep 30; echo never";
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), cmd.data(), nullptr};
    ChildProcess child;
    ASSERT_EQ(StartChild(argv[0], argv, nullptr, &child), childStarted);
    EXPECT_FALSE(ChildHasEnded(&child));
    const pid_t group = child.pid;
    SignalChild(&child, SIGTERM);
    EndChild(&child);
    EXPECT_TRUE(child.reaped);
    EndChild(&child);  // a second call does nothing
    // The background sleep went with it (once the system has reaped it, which may take a moment).
    int alive = 0;
    for (int i = 0; i < 500 && (alive = kill(-group, 0)) == 0; i++) usleep(10000);
    EXPECT_EQ(alive, -1);
    EXPECT_EQ(openfds(), before);
}
