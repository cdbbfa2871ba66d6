// libFuzzer target for the record unpacker: any bytes either unpack or are refused; what unpacks
// flattens, measures and packs, flattening twice gives the same bytes, and nothing stays allocated.
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/spotlive_fuzz_testkit.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdlib>
#include <cstring>

namespace {

// The run-time objects of spots without the pictures subsystem, the lists and the controls: an older
// rectangle graphic's picture moves into a zeroed picture record's list, and there is no live list or
// control to give up.
int16_t fakepictinfo(uint8_t* spot) {
    Handle list = peekhandle(spot, offsetof(SpotRecord, altdata2));
    bool made = false;
    if (!validhandle(list)) {
        list = DebugNewHandle(0);
        if (!list) return 0;
        made = true;
    }
    if (!getaltdata(list, altpictinfo)) {
        Handle info = DebugNewHandleClear(kPictInfoSize);
        if (!info || setaltdata(list, info, altpictinfo) != noErr) {
            DebugDisposeHandle(info);
            if (made) DebugDisposeHandle(list);
            return 0;
        }
    }
    if (!getaltdata(list, altpicture)) {
        Handle empty = DebugNewHandle(0);
        if (!empty || setaltdata(list, empty, altpicture) != noErr) {
            DebugDisposeHandle(empty);
            if (made) dumpalt(list);
            return 0;
        }
    }
    pokehandle(spot, offsetof(SpotRecord, altdata2), list);
    return 1;
}

int16_t fakesetpicture(uint8_t* spot, Handle picture, int16_t) {
    Handle list = peekhandle(spot, offsetof(SpotRecord, altdata2));
    if (!validhandle(list)) return nilHandleErr;
    return setaltdata(list, picture, altpicture);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    unpackfuzz::livespots(fakepictinfo, fakesetpicture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t live = GetMemStats().liveHandles;
    Handle h = unpackfuzz::inputhandle(data, size);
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
