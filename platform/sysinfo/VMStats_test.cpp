// The memory statistics: the estimate's arithmetic, the gap walk, this process's own regions, and the
// memory the system still has for it.
#include "platform/sysinfo/VMStats.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cinttypes>
#include <cstdio>
#include <vector>

TEST(VMStats, TheFreeEstimateIsTheCeilingLessTheSizeAtMostTwoGigabytes) {
    struct Case {
        uint64_t size;
        uint32_t free;
    };
    const Case cases[] = {
        {0x40000000u, kVMMostFree},  // 1 GiB used: 0xBFE00000 left, 2 GiB or more
        {0xC0000000u, 0x3FE00000u},  // 3 GiB used
        {0xFFE00000u, 0},            // the ceiling reached
        {0x1FFFFFFFFull, 0},         // beyond it: nothing, not a wrapped count
    };
    for (const Case& c : cases) EXPECT_EQ(VMFreeEstimate(kVMCeiling32, c.size), c.free) << std::hex << c.size;
}

TEST(VMStats, TheLargestGapCountsTheSpaceBelowTheFirstRegionButNotAboveTheLast) {
    EXPECT_EQ(VMLargestGap({{0x1000, 0x1000}, {0x5000, 0x1000}}), 0x3000u);
    EXPECT_EQ(VMLargestGap({{0x8000, 0x1000}, {0x9000, 0x1000}}), 0x8000u);  // below the first
    EXPECT_EQ(VMLargestGap({}), 0u);
    EXPECT_EQ(VMLargestGap({{0x1000, 0x1000}, {0x1000000000000ull, 0x1000}}), UINT32_MAX);
}

TEST(VMStats, ThisProcessHasRegionsAndTheBlockAtAnAddressIsTheOneHoldingIt) {
    const int local = 0;
    uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(&local));
    uint64_t size = 0;
    ASSERT_EQ(VMAddressBlock(&address, &size), 0);
    EXPECT_LE(address, uint64_t(reinterpret_cast<uintptr_t>(&local)));
    EXPECT_GT(address + size, uint64_t(reinterpret_cast<uintptr_t>(&local)));
    uint64_t top = UINT64_MAX;
    EXPECT_EQ(VMAddressBlock(&top, &size), -1);
    EXPECT_EQ(size, 0u);
    EXPECT_GT(TaskMaxVBlock(), 0u);
}

// The system's figure, within the address-space limit when one is set; the test switch's figure (0
// too) while it is on.
TEST(VMStats, TheAvailableMemoryIsTheSystemsWithinTheLimitOrTheTestSwitchs) {
    EXPECT_GT(TaskAvailableMemory(), 0u);
    VMTestAvailableMemory(12345);
    EXPECT_EQ(TaskAvailableMemory(), 12345u);
    VMTestAvailableMemory(0);
    EXPECT_EQ(TaskAvailableMemory(), 0u);
    VMTestAvailableMemory(std::nullopt);
    EXPECT_GT(TaskAvailableMemory(), 0u);

    uint64_t kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmSize: %" SCNu64 " kB", &kb) == 1) break;
        std::fclose(f);
    }
    ASSERT_GT(kb, 0u);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    constexpr uint64_t kRoom = 64u << 20;
    rlimit lim = before;
    lim.rlim_cur = rlim_t(kb * 1024 + kRoom);
    if (before.rlim_max != RLIM_INFINITY && lim.rlim_cur > before.rlim_max) GTEST_SKIP() << "hard limit";
    ASSERT_EQ(setrlimit(RLIMIT_AS, &lim), 0);
    const uint64_t limited = TaskAvailableMemory();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
    EXPECT_LE(limited, kRoom);
}
