// The time layer's state: one record, `plattime`, valid when default-constructed.
#pragma once
#include "platform/time/Timing.h"

#include <atomic>

struct PlatTimeState {
    // The clock SetMicrosecondsClock set (Timing.cpp); null: the system's monotonic clock.
    std::atomic<MicrosecondsClockProc> clock{nullptr};
};
extern constinit PlatTimeState plattime;
