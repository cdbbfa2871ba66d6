// Time as the runtime counts it: ticks (sixtieths of a second) and microseconds since the process
// started, from the monotonic clock, and sleeping.
#pragma once
#include <cstdint>

// Ticks since the process started; wraps after about 2.2 years.
uint32_t TickCount();
// Microseconds since the process started.
uint64_t Microseconds();
// Sleeps at least that many microseconds (0: yields once).
void usleepfor(uint64_t microseconds);

inline constexpr uint64_t kMicrosecondsPerTick = 16667;
