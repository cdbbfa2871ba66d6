// Memory statistics of this process's address space, read from /proc: an estimate of the address space
// not yet in use, the largest gap between the mapped regions, the region at or above an address, and
// the memory the system still has for the process. Every call asks the kernel afresh; nothing is kept
// (but the test switch of the available memory, LayerState.h).
//
// On a 64-bit process the address space is limited by the address-space resource limit when one is set,
// and is otherwise far larger than a 32-bit count holds: the estimates then answer their largest value.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// The top of the address space a 32-bit process could use (4 GiB less 2 MiB), the ceiling of the
// estimate when no other is given, and the most either estimate answers.
inline constexpr uint64_t kVMCeiling32 = 0xFFE00000u;
inline constexpr uint32_t kVMMostFree = 0x7FFFFFFFu;

struct VMRegion {
    uint64_t start, size;
};

// The free estimate for a ceiling and the virtual size in use: ceiling less size, 0 when the size
// reaches the ceiling, kVMMostFree for 2 GiB or more.
uint32_t VMFreeEstimate(uint64_t ceiling, uint64_t virtualsize);
// The largest gap between regions sorted by address, the space below the first region counting as one
// and the space above the last not; at most 0xFFFFFFFF.
uint32_t VMLargestGap(const std::vector<VMRegion>& regions);

// The estimate for this process: its address-space limit (none: the 64-bit space, kVMMostFree) less its
// virtual size; 0 when the size cannot be read.
uint32_t TaskFreeVMem();
// The largest gap between this process's mapped regions; 0 when they cannot be read.
uint32_t TaskMaxVBlock();
// The first region of this process at or above *address: 0 with *address its start and *size its
// length, or -1 (with *size 0) when no region lies there.
int32_t VMAddressBlock(uint64_t* address, uint64_t* size);

// The memory this process can still take, in bytes: the memory the system reports available
// (MemAvailable of /proc/meminfo), within what the address-space limit leaves when one is set; 0 when
// the system's figure cannot be read.
uint64_t TaskAvailableMemory();
// Test switch: makes TaskAvailableMemory answer `bytes` without asking the system; std::nullopt
// switches it off.
void VMTestAvailableMemory(std::optional<uint64_t> bytes);
