// Memory statistics of the address space from /proc (see VMStats.h).
#include "platform/sysinfo/VMStats.h"

#include "platform/sysinfo/LayerState.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

constinit PlatSysInfoState platsysinfo;

namespace {

// The mapped regions of this process in address order (/proc/self/maps lists them so).
bool readregions(std::vector<VMRegion>* out) {
    out->clear();
    std::FILE* f = std::fopen("/proc/self/maps", "re");
    if (!f) return false;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        uint64_t start = 0, end = 0;
        if (std::sscanf(line, "%" SCNx64 "-%" SCNx64, &start, &end) == 2 && end > start)
            out->push_back(VMRegion{start, end - start});
    }
    std::fclose(f);
    return !out->empty();
}

// The virtual size of this process in bytes (VmSize of /proc/self/status).
bool readvirtualsize(uint64_t* size) {
    std::FILE* f = std::fopen("/proc/self/status", "re");
    if (!f) return false;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) {
        uint64_t kb = 0;
        if (std::sscanf(line, "VmSize: %" SCNu64 " kB", &kb) == 1) *size = kb * 1024, found = true;
    }
    std::fclose(f);
    return found;
}

// The system's available memory in bytes (MemAvailable of /proc/meminfo). Read with one read into a
// buffer on the stack: the purge asks for it during a script's first large run of allocations, where
// opening a stream and scanning it line by line cost several times the kernel's work.
bool readavailable(uint64_t* bytes) {
    const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[2048];  // MemAvailable is the third line
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    static constexpr char kField[] = "\nMemAvailable:";
    const char* at = std::strstr(text, kField);
    if (!at) return false;
    at += sizeof kField - 1;
    while (*at == ' ') at++;
    if (*at < '0' || *at > '9') return false;
    uint64_t kb = 0;
    for (; *at >= '0' && *at <= '9'; at++) kb = kb * 10 + uint64_t(*at - '0');
    *bytes = kb * 1024;
    return true;
}

}  // namespace

uint32_t VMFreeEstimate(uint64_t ceiling, uint64_t virtualsize) {
    if (virtualsize >= ceiling) return 0;
    return uint32_t(std::min<uint64_t>(ceiling - virtualsize, kVMMostFree));
}

uint32_t VMLargestGap(const std::vector<VMRegion>& regions) {
    uint64_t previousend = 0, largest = 0;
    for (const VMRegion& r : regions) {
        if (r.start > previousend) largest = std::max(largest, r.start - previousend);
        previousend = std::max(previousend, r.start + r.size);
    }
    return uint32_t(std::min<uint64_t>(largest, UINT32_MAX));
}

uint32_t TaskFreeVMem() {
    uint64_t size = 0;
    if (!readvirtualsize(&size)) return 0;
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return kVMMostFree;
    return VMFreeEstimate(uint64_t(lim.rlim_cur), size);
}

uint32_t TaskMaxVBlock() {
    std::vector<VMRegion> regions;
    return readregions(&regions) ? VMLargestGap(regions) : 0;
}

int32_t VMAddressBlock(uint64_t* address, uint64_t* size) {
    *size = 0;
    std::vector<VMRegion> regions;
    if (!readregions(&regions)) return -1;
    for (const VMRegion& r : regions)
        if (r.start + r.size > *address) {
            *address = r.start;
            *size = r.size;
            return 0;
        }
    return -1;
}

uint64_t TaskAvailableMemory() {
    if (platsysinfo.availableset.load()) return platsysinfo.available.load();
    uint64_t avail = 0;
    if (!readavailable(&avail)) return 0;
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
        uint64_t size = 0;  // unread: none of the limit counted as used
        readvirtualsize(&size);
        const uint64_t left = uint64_t(lim.rlim_cur) > size ? uint64_t(lim.rlim_cur) - size : 0;
        avail = std::min(avail, left);
    }
    return avail;
}

void VMTestAvailableMemory(std::optional<uint64_t> bytes) {
    platsysinfo.available = bytes.value_or(0);
    platsysinfo.availableset = bytes.has_value();
}
