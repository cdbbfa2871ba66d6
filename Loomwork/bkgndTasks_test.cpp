#include "Loomwork/LoomworkExports.h"
#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Starts `program` with `args` (and the input) as a background task; its process id, or 0.
int32_t start(const char* program, const std::vector<const char*>& args, const std::string& input = "") {
    CFStringRef path = CFStringCreateWithCString(nullptr, program, kCFStringEncodingUTF8);
    std::vector<CFStringRef> argv;
    for (const char* a : args) argv.push_back(CFStringCreateWithCString(nullptr, a, kCFStringEncodingUTF8));
    int32_t pid = 0;
    char* error = nullptr;
    const int32_t started =
        bkgndTask(path, argv.empty() ? nullptr : argv.data(), int32_t(argv.size()),
                  input.empty() ? nullptr : reinterpret_cast<const uint8_t*>(input.data()),
                  int32_t(input.size()), &pid, &error);
    EXPECT_EQ(started, 0) << (error ? error : "");
    std::free(error);
    CFRelease(path);
    for (CFStringRef a : argv) CFRelease(a);
    return started == 0 ? pid : 0;
}

// What the task has written to standard output so far.
std::string output(int32_t pid) {
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    EXPECT_EQ(task_standard_out(pid, &bytes, &length), 1);
    std::string text(reinterpret_cast<const char*>(bytes), size_t(length));
    std::free(bytes);
    return text;
}

bool running(int32_t pid) {
    return kill(pid, 0) == 0;
}

// Waits (up to a minute) until the task has ended and been reaped by its thread; false when it has not.
bool ended(int32_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    while (Clock::now() < deadline) {
        const uint8_t answer = task_standard_out(pid, &bytes, &length);
        std::free(bytes);
        bytes = nullptr;
        if (answer != kTaskStillRunning) return answer == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Takes every task the earlier tests left off the queue.
void emptyqueue() {
    for (;;) {
        CFStringRef list = nullptr;
        const int32_t n = list_tasks(&list);
        char text[4096] = {};
        if (list) CFStringGetCString(list, text, sizeof text, kCFStringEncodingUTF8), CFRelease(list);
        if (n == 0) return;
        deque_task_by_pid(int32_t(std::atoi(text)));
    }
}

std::string listing() {
    CFStringRef list = nullptr;
    list_tasks(&list);
    char text[4096] = {};
    if (list) CFStringGetCString(list, text, sizeof text, kCFStringEncodingUTF8), CFRelease(list);
    return text;
}

// The children of this process that have ended and not been reaped.
int zombies() {
    int n = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        n += state == "Z" && ppid == self ? 1 : 0;
    }
    return n;
}

// A task keeps the first kTaskOutputKept bytes of its output. One that writes without end runs on, what
// it has written so far to be read while it runs; one that writes past the limit and then ends is
// drained to its end, not held up.
TEST(BackgroundTasks, OutputIsKeptUpToItsLimit) {
    emptyqueue();
    const int32_t endless = start("/usr/bin/yes", {});
    ASSERT_NE(endless, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(running(endless));
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    EXPECT_EQ(task_standard_out(endless, &bytes, &length), kTaskStillRunning);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 6), "y\ny\ny\n");
    std::free(bytes);
    bytes = nullptr;
    kill(endless, SIGKILL);
    ASSERT_TRUE(ended(endless));
    const std::string kept = output(endless);
    EXPECT_LE(kept.size(), kTaskOutputKept);
    EXPECT_EQ(kept.compare(0, 6, "y\ny\ny\n"), 0);
    deque_task_by_pid(endless);

    const std::string count = std::to_string(kTaskOutputKept + 5 * kChildReadBlock + 3);
    const int32_t ends = start("/usr/bin/head", {"-c", count.c_str(), "/dev/zero"});
    ASSERT_NE(ends, 0);
    // The task thread reaps the child once its output is drained, and the process id is gone then.
    ASSERT_TRUE(ended(ends));
    EXPECT_FALSE(running(ends));
    const std::string drained = output(ends);
    EXPECT_EQ(drained.size(), kTaskOutputKept);
    EXPECT_EQ(drained.find_first_not_of('\0'), std::string::npos);
    deque_task_by_pid(ends);
}

// The queue in launch order: a running task listed with 9999, one that ended at once with its status and
// its output kept; the ended one reported first although it was launched second; no child left unreaped.
TEST(BackgroundTasks, TheQueueReportsEndedTasksInLaunchOrder) {
    emptyqueue();
    EXPECT_EQ(listing(), "");
    const int32_t sleeper = start("/bin/sleep", {"30"});
    const int32_t quick = start("/bin/sh", {"-c", "echo at once; exit 3"});
    const int32_t quiet = start("/bin/true", {});
    const int32_t mask = start("/bin/grep", {"SigBlk", "/proc/self/status"});
    ASSERT_TRUE(sleeper && quick && quiet && mask);
    // Hang-up (bit 0 of the mask) is blocked in the child.
    ASSERT_TRUE(ended(mask));
    const std::string blocked = output(mask);
    ASSERT_GE(blocked.size(), 2u);
    EXPECT_EQ((std::stoul(blocked.substr(blocked.find_first_of("0123456789abcdef", 7)), nullptr, 16) & 1), 1u)
        << blocked;
    deque_task_by_pid(mask);
    ASSERT_TRUE(ended(quick));
    ASSERT_TRUE(ended(quiet));
    EXPECT_EQ(completed_task_count(), 2);
    EXPECT_EQ(listing(), std::to_string(sleeper) + "\t9999\t/bin/sleep\r" + std::to_string(quick) +
                             "\t3\t/bin/sh\r" + std::to_string(quiet) + "\t0\t/bin/true");
    int32_t pid = 0, status = -1;
    CFStringRef path = nullptr;
    ASSERT_EQ(next_completed_task(&pid, &status, &path), 1);
    EXPECT_EQ(pid, quick);
    EXPECT_EQ(status, 3);
    char text[64] = {};
    CFStringGetCString(path, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(path);
    EXPECT_STREQ(text, "/bin/sh");
    EXPECT_EQ(output(quick), "at once\n");
    EXPECT_EQ(output(quick), "at once\n") << "read twice, the same";
    EXPECT_EQ(zombies(), 0);

    deque_task_by_pid(quick);
    EXPECT_EQ(completed_task_count(), 1);
    ASSERT_EQ(next_completed_task(&pid, nullptr, nullptr), 1);
    EXPECT_EQ(pid, quiet);
    deque_task_by_pid(quiet);
    EXPECT_EQ(next_completed_task(&pid, &status, &path), 0);
    EXPECT_EQ(path, nullptr);
    // A task taken off the queue while it runs is ended, and the count stays.
    deque_task_by_pid(sleeper);
    EXPECT_EQ(completed_task_count(), 0);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (running(sleeper) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(running(sleeper));
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(zombies(), 0);
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    EXPECT_EQ(task_standard_out(quick, &bytes, &length), 0) << "no longer queued";
}

// A task that writes 100 MB while it reads 10 MB of input ends, its output whole.
TEST(BackgroundTasks, LargeOutputWhileReadingInput) {
    emptyqueue();
    const size_t out = size_t(100) << 20;
    const std::string input(size_t(10) << 20, 'i');
    const std::string script = "head -c " + std::to_string(out) + " /dev/zero & cat > /dev/null; wait";
    const int32_t pid = start("/bin/sh", {"-c", script.c_str()}, input);
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(ended(pid));
    const std::string written = output(pid);
    EXPECT_EQ(written.size(), out);
    EXPECT_EQ(written.find_first_not_of('\0'), std::string::npos);
    int32_t status = -1;
    ASSERT_EQ(next_completed_task(nullptr, &status, nullptr), 1);
    EXPECT_EQ(status, 0);
    deque_task_by_pid(pid);
    EXPECT_EQ(zombies(), 0);
}

// A task run to its end: its status, what it wrote to each stream, and whether each came back.
struct RunResult {
    int32_t status = 0;
    std::string out, err;
    bool hasout = false, haserr = false;
};

RunResult run(const char* program, const std::vector<const char*>& args, const std::string& input = "") {
    CFStringRef path = CFStringCreateWithCString(nullptr, program, kCFStringEncodingUTF8);
    std::vector<CFStringRef> argv;
    for (const char* a : args) argv.push_back(CFStringCreateWithCString(nullptr, a, kCFStringEncodingUTF8));
    uint8_t *out = nullptr, *err = nullptr;
    int32_t outlength = 0, errlength = 0;
    RunResult r;
    r.status = unixTask(path, argv.empty() ? nullptr : argv.data(), int32_t(argv.size()),
                        input.empty() ? nullptr : reinterpret_cast<const uint8_t*>(input.data()),
                        int32_t(input.size()), &out, &outlength, &err, &errlength);
    r.hasout = out != nullptr, r.haserr = err != nullptr;
    if (out) r.out.assign(reinterpret_cast<const char*>(out), size_t(outlength));
    if (err) r.err.assign(reinterpret_cast<const char*>(err), size_t(errlength));
    std::free(out);
    std::free(err);
    CFRelease(path);
    for (CFStringRef a : argv) CFRelease(a);
    return r;
}

TEST(UnixTask, NoExecutableAtThePathRunsNothing) {
    const std::string script = std::filesystem::temp_directory_path() / "tvunixtask-plain.txt";
    std::ofstream(script) << "echo hi\n";
    for (const char* path : {"/tmp", script.c_str(), "/no/such/program", ""}) {
        const RunResult r = run(path, {});
        EXPECT_EQ(r.status, -1) << path;
        EXPECT_EQ(r.err, "No executable found at specified path!") << path;
        EXPECT_FALSE(r.hasout) << path;
    }
    std::filesystem::remove(script);
}

// The child's status, its environment (the process serial number, PATH with the executable's folder
// and /usr/local/bin after it) and its two streams: output byte for byte, errors from UTF-8 to
// MacRoman; nothing handed out for a stream it left empty.
TEST(UnixTask, StatusEnvironmentAndStreams) {
    RunResult r =
        run("/bin/sh", {"-c", "printf '%s|%s' \"$TVPSN\" \"$PATH\"; printf 'caf\\303\\251' >&2; exit 3"});
    EXPECT_EQ(r.status, 3);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const size_t bar = r.out.find('|');
    ASSERT_NE(bar, std::string::npos) << r.out;
    char psn[32];
    std::snprintf(psn, sizeof psn, "%X:%X", 0u, unsigned(getpid()));
    EXPECT_EQ(r.out.substr(0, bar), psn);
    const std::string path = r.out.substr(bar + 1);
    EXPECT_EQ(path, std::string(std::getenv("PATH")) + ":" + exe + ":/usr/local/bin");
    EXPECT_EQ(path.find("::"), std::string::npos);
    EXPECT_EQ(r.err, "caf\x8e");
    r = run("/bin/true", {});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.hasout);
    EXPECT_FALSE(r.haserr);
}

// More output than a pipe holds comes back whole; a child that leaves most of a large input unread
// ends with its own status; the input reaches a child that reads it.
TEST(UnixTask, LargeOutputAndUnreadInput) {
    RunResult r = run("/bin/sh", {"-c", "head -c 300000 /dev/zero"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), 300000u);
    const std::string big(1 << 20, 'x');
    r = run("/bin/sh", {"-c", "exit 7"}, big);
    EXPECT_EQ(r.status, 7);
    r = run("/usr/bin/wc", {"-c"}, big);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::stol(r.out), long(big.size()));
}

TEST(UnixTask, RelaunchAlwaysAnswersMinusOne) {
    CFStringRef path = CFStringCreateWithCString(nullptr, "/tmp", kCFStringEncodingUTF8);
    EXPECT_EQ(relaunch(path, nullptr, 0), -1);
    CFRelease(path);
}

}  // namespace
