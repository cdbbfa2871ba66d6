// The running programs include this test program itself, each name once.
#include "platform/process/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

TEST(Programs, ListsThisProgramOnce) {
    const std::vector<std::string> names = RunningProgramNames();
    std::ifstream comm("/proc/self/comm");
    std::string self;
    std::getline(comm, self);
    EXPECT_EQ(std::count(names.begin(), names.end(), self), 1) << self;
    for (const std::string& name : names) EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(RunningProgramNames().empty(), names.empty());
}
