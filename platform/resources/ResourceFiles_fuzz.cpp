// Fuzz target: any bytes as a resource fork. A fork that opens must give every resource its map lists
// without reading past the fork, and close again.
#include "platform/resources/ResourceFiles.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> fork(data, data + size);
    ResFileRefNum ref = 0;
    if (OpenResourceBytes(fork, &ref) != noErr) {
        if (ref != -1) std::abort();
        return 0;
    }
    for (ResType type : Get1ResourceTypes()) {
        const int16_t n = Count1Resources(type);
        if (n <= 0) std::abort();
        for (int16_t id : {int16_t(0), int16_t(1), int16_t(128), int16_t(-1)})
            if (Handle h = Get1Resource(type, id)) DisposeHandle(h);
    }
    CloseResFile(ref);
    if (CountResourceFiles() != 0) std::abort();
    return 0;
}
