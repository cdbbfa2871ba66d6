// The file system's own state between calls: what only this library's code reads and writes, reached
// through filesystemown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>
#include <vector>

// The files scripts open with the file commands: at most this many at once.
inline constexpr int32_t kUserFileSlots = 64;
// One file a script opened: the path text exactly as the script gave it (nil marks a free slot), the
// open data fork and the offsets at which the next plain write and read start.
struct UserFileEntry {
    Handle path{};
    int16_t fork = 0;
    uint64_t writepos = 0;
    uint64_t readpos = 0;
};

struct FileSystemOwn {
    UserFileEntry files[kUserFileSlots] = {};
    int16_t lastsyserr = 0;        // the platform's code behind the last file error 227
    uint32_t tempcount = 0;        // names the temporary files of whole-file replacements apart
    std::vector<OSType> navtypes;  // the file types the open dialog offers while it is up
    Handle films{};                // the film table: FilmEntry records in the order they were opened
};

// The record, made on first use.
inline FileSystemOwn& filesystemown() {
    return mainglobals.own.filesystem.made();
}
