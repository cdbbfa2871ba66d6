// Time as the runtime counts it: ticks (sixtieths of a second) and microseconds since the system
// started, from the monotonic clock, and sleeping.
#pragma once
#include <cstdint>

// Ticks since the system started; wraps after about 2.2 years.
uint32_t TickCount();
// Microseconds since the system started (the monotonic clock).
uint64_t Microseconds();
// Sleeps at least that many microseconds (0: yields once).
void usleepfor(uint64_t microseconds);

inline constexpr uint64_t kMicrosecondsPerTick = 16667;

// Waits until the tick count has grown by `ticks` from now, without looking at any event, and answers
// the tick count at the end (in *finalTicks too, when given). The clock is read between short sleeps,
// so a test's clock is followed as it advances.
uint32_t Delay(uint32_t ticks, uint32_t* finalTicks = nullptr);

// Tests may stand a clock of their own in for the monotonic one (nullptr: the system's again): it
// answers the microseconds Microseconds reports, from which TickCount counts too. Sleeping stays real.
using MicrosecondsClockProc = uint64_t (*)();
void SetMicrosecondsClock(MicrosecondsClockProc proc);
