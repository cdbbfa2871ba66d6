// The file layer's state: one record, `platfiles`, valid when default-constructed. Every field is
// read and written under its lock.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/FirstUse.h"

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct PlatFilesState {
    std::mutex lock;
    std::vector<std::string> paths;  // interned paths, id = index + 1
    FirstUse<std::unordered_map<std::string, uint32_t>> pathids;

    struct Volume {
        dev_t device;
        std::string path;  // the volume's mount point, for statvfs
    };
    std::vector<Volume> volumes;  // vRefNum = -(index + 1)

    struct Fork {
        int fd = -1;
        bool writable = false;
        int64_t mark = 0;
        FSRef ref{};
        dev_t device = 0;  // the file, to find the other forks of it
        ino_t inode = 0;
        const uint8_t* map = nullptr;  // the read mapping, once made: maplen bytes reserved
        uint64_t maplen = 0;
        uint64_t known = 0;       // bytes [0, known) are known to lie inside the file
        bool nomap = false;       // the file cannot be mapped: every read is a pread
        uint32_t smallreads = 0;  // small reads made before the mapping
        int8_t share = fsShareNone;
        uint32_t busywait = 0;  // FSSetForkBusyWait: milliseconds a share waits, 0 for as long as it takes
        // Write-behind (FSSetForkWriteBehind): writes that continue one another wait in `pend`, up to
        // `behind` bytes, as one run at `pendpos`; `penderr` keeps the failure of a run written late.
        uint32_t behind = 0;
        std::vector<uint8_t> pend;
        uint64_t pendpos = 0;
        OSErr penderr = 0;
    };
    std::vector<Fork> forks;  // refnum = index + 1
    FSWriteProc writeproc = nullptr;
    FSReadProc readproc = nullptr;
    FSSyncProc syncproc = nullptr;
    std::optional<uint64_t> testfreebytes;  // FSTestFreeBytes: the free space every volume answers
};
extern constinit PlatFilesState platfiles;
