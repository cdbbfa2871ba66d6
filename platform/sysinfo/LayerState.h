// The system-information layer's state: one record, `platsysinfo`, valid when default-constructed. It
// holds only test switches (VMStats.h, SystemProfiler.h); every reading asks the system afresh.
#pragma once
#include "platform/sysinfo/SystemProfiler.h"

#include <atomic>
#include <cstdint>

struct PlatSysInfoState {
    // While `availableset` is true TaskAvailableMemory answers `available` without asking the system.
    std::atomic<bool> availableset{false};
    std::atomic<uint64_t> available{0};
    // The report maker SetSystemProfilerProc set (SystemProfiler.cpp); null: the machine's own.
    std::atomic<SystemProfilerProc> profiler{nullptr};
};
extern constinit PlatSysInfoState platsysinfo;
