#include "Loomwork/LoomworkExports.h"
#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Starts `program` with `args` as a background task; its process id, or 0.
int32_t start(const char* program, const std::vector<const char*>& args) {
    CFStringRef path = CFStringCreateWithCString(nullptr, program, kCFStringEncodingUTF8);
    std::vector<CFStringRef> argv;
    for (const char* a : args) argv.push_back(CFStringCreateWithCString(nullptr, a, kCFStringEncodingUTF8));
    int32_t pid = 0;
    char* error = nullptr;
    const int32_t started =
        bkgndTask(path, argv.empty() ? nullptr : argv.data(), int32_t(argv.size()), nullptr, 0, &pid, &error);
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

// A task keeps the first kTaskOutputKept bytes of its output. One that writes without end runs on with
// no more kept; one that writes past the limit and then ends is drained to its end, not held up.
TEST(BackgroundTasks, OutputIsKeptUpToItsLimit) {
    const int32_t endless = start("/usr/bin/yes", {});
    ASSERT_NE(endless, 0);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (output(endless).size() < kTaskOutputKept && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string kept = output(endless);
    EXPECT_EQ(kept.size(), kTaskOutputKept);
    EXPECT_EQ(kept.compare(0, 6, "y\ny\ny\n"), 0);
    EXPECT_TRUE(running(endless));
    kill(endless, SIGKILL);

    const std::string count = std::to_string(kTaskOutputKept + 5 * kChildReadBlock + 3);
    const int32_t ends = start("/usr/bin/head", {"-c", count.c_str(), "/dev/zero"});
    ASSERT_NE(ends, 0);
    // The task thread reaps the child once its output is drained, and the process id is gone then.
    while (running(ends) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(running(ends));
    const std::string drained = output(ends);
    EXPECT_EQ(drained.size(), kTaskOutputKept);
    EXPECT_EQ(drained.find_first_not_of('\0'), std::string::npos);
}

}  // namespace
