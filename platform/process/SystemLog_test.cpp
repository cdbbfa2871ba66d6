// The system log: a sink takes each line with its priority in place of syslog, until it is taken away.
#include "platform/process/SystemLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> taken;

TEST(SystemLog, ASinkTakesTheLinesUntilItIsRemoved) {
    taken.clear();
    SetSystemLogSink(
        [](int16_t priority, const char* line) { taken.push_back(std::to_string(priority) + " " + line); });
    WriteSystemLog(kSystemLogNotice, "first %s line");
    WriteSystemLog(kSystemLogDebug, "");
    SetSystemLogSink(nullptr);
    WriteSystemLog(kSystemLogDebug, "to syslog");
    EXPECT_EQ(taken, (std::vector<std::string>{"5 first %s line", "7 "}));
}

}  // namespace
