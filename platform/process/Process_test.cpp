// Child processes: argv entries reach the program as they are, output is read to end of file, and a
// child that overstays the deadline or whose output is refused is killed and reaped.
#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <string>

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
