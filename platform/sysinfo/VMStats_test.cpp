// The memory statistics: the estimate's arithmetic, the gap walk, and this process's own regions.
#include "platform/sysinfo/VMStats.h"

#include <gtest/gtest.h>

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
