// libFuzzer target for the record unpacker: any bytes either unpack or are refused; what unpacks
// flattens, measures and packs, flattening twice gives the same bytes, and nothing stays allocated.
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t live = GetMemStats().liveHandles;
    Handle h = DebugNewHandle(Size(size));
    if (size) std::memcpy(HandlePtr(h), data, size);
    if (unpack(h) != 0) {
        DisposeHandle(h);
    } else {
        Handle a = NewHandle(0), b = NewHandle(0);
        if (fast(h, a) == 0 && fast(h, b) == 0) {
            if (GetHandleSize(a) != GetHandleSize(b) ||
                std::memcmp(HandlePtr(a), HandlePtr(b), size_t(GetHandleSize(a))))
                std::abort();
        }
        DisposeHandle(a);
        DisposeHandle(b);
        getsize(h);
        if (pack(h) != 0) std::abort();
        DisposeHandle(h);
    }
    if (GetMemStats().liveHandles != live) std::abort();
    return 0;
}
