// The system information layer's state: one record, `platsysinfo`, valid when default-constructed.
#pragma once
#include "platform/sysinfo/SystemProfiler.h"

#include <atomic>

struct PlatSysinfoState {
    // The report maker SetSystemProfilerProc set (SystemProfiler.cpp); null: the machine's own.
    std::atomic<SystemProfilerProc> profiler{nullptr};
};
extern constinit PlatSysinfoState platsysinfo;
