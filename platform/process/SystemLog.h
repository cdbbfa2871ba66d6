// The system log: the lines the program leaves for whoever looks after the machine, through syslog
// (which journald takes on a systemd host), each at a priority. Tests may take the lines in its place.
// Any thread.
#pragma once
#include <cstdint>

// The priorities the program writes at: syslog's own numbers.
inline constexpr int16_t kSystemLogNotice = 5, kSystemLogDebug = 7;

// Writes one line to the system log at the priority (or hands it to the tests' sink).
void WriteSystemLog(int16_t priority, const char* line);

// A sink that takes every line in place of the system log; nullptr gives the lines to the system log
// again. For tests.
using SystemLogSink = void (*)(int16_t priority, const char* line);
void SetSystemLogSink(SystemLogSink sink);
