// The ticks and microseconds count from the system's start (the monotonic clock), not the process's.
#include "platform/time/Timing.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(Timing, TheCountersStartWithTheSystemNotTheProcess) {
    timespec now{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &now), 0);
    const uint64_t micros = Microseconds();
    const uint64_t system = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
    EXPECT_LT(micros - system, uint64_t(1000000));  // read within a second of each other
    const uint32_t ticks = TickCount();
    EXPECT_LT(uint32_t(ticks - uint32_t(system * 60 / 1000000)), uint32_t(60));
}

// A clock a test stands in answers both counters until it is taken back.
TEST(Timing, AStandInClockAnswersBothCounters) {
    SetMicrosecondsClock([] { return uint64_t(10) * 1000000; });
    EXPECT_EQ(Microseconds(), uint64_t(10) * 1000000);
    EXPECT_EQ(TickCount(), 600u);
    SetMicrosecondsClock(nullptr);
    timespec now{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &now), 0);
    EXPECT_GT(Microseconds(), uint64_t(now.tv_sec) * 1000000);
}
