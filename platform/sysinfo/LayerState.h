// The system-information layer's state: one record, `platsysinfo`, valid when default-constructed. It
// holds only the test switch of the available memory (VMStats.h); every reading asks the kernel afresh.
#pragma once
#include <atomic>
#include <cstdint>

struct PlatSysInfoState {
    // While `availableset` is true TaskAvailableMemory answers `available` without asking the system.
    std::atomic<bool> availableset{false};
    std::atomic<uint64_t> available{0};
};
extern constinit PlatSysInfoState platsysinfo;
