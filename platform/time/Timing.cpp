#include "platform/time/Timing.h"

#include <chrono>
#include <thread>

namespace {

const std::chrono::steady_clock::time_point& origin() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

}  // namespace

uint64_t Microseconds() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - origin())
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
