#include "platform/time/Timing.h"
#include "platform/time/LayerState.h"

#include <chrono>
#include <thread>

constinit PlatTimeState plattime;

void SetMicrosecondsClock(MicrosecondsClockProc proc) {
    plattime.clock.store(proc, std::memory_order_relaxed);
}

uint64_t Microseconds() {
    if (const MicrosecondsClockProc clock = plattime.clock.load(std::memory_order_relaxed)) return clock();
    // The monotonic clock counts from the system's start (the kernel's boot), as the ticks do.
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

uint32_t TickCount() {
    return uint32_t(Microseconds() * 60 / 1000000);
}

void usleepfor(uint64_t microseconds) {
    if (microseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

uint32_t Delay(uint32_t ticks, uint32_t* finalTicks) {
    // The longest single sleep: a clock that tests advance by hand is read again at least this often.
    constexpr uint64_t kDelaySlice = 1000;
    const uint32_t start = TickCount();
    uint32_t now = start;
    while (now - start < ticks) {
        const uint64_t left = uint64_t(ticks - (now - start)) * kMicrosecondsPerTick;
        usleepfor(left < kDelaySlice ? left : kDelaySlice);
        now = TickCount();
    }
    if (finalTicks) *finalTicks = now;
    return now;
}
