// libFuzzer target for the editor's record unpacker on damaged records: any bytes either unpack or are
// refused; what unpacks measures, copies, flattens twice to the same bytes and packs; what is packed
// unpacks and packs again to the same bytes; and nothing stays allocated.
#include "editor/core/mainglobalsMP.h"
#include "editor/store/dupMP.h"
#include "editor/store/flattenMP.h"
#include "editor/store/transMP.h"
#include "editor/store/userpropsMP.h"

#include "runtime/recordstore/spotlive_fuzz_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdlib>
#include <cstring>

namespace {

// An older rectangle graphic's picture moves into picture information without the pictures subsystem:
// a zeroed record and the picture in the spot's alternate data.
int16_t fakepictinfo(uint8_t* spot) {
    Handle list = peekhandle(spot, spotpictaltoff);
    if (!validhandle(list)) {
        list = DebugNewHandle(0);
        if (!list) return 0;
        pokehandle(spot, spotpictaltoff, list);
    }
    if (!pellamy::getaltdata(list, altpictinfo))
        pellamy::setaltdata(list, DebugNewHandleClear(kPictInfoSize), altpictinfo);
    return 1;
}

int16_t fakesetpicture(uint8_t* spot, Handle picture, int16_t) {
    pellamy::setaltdata(peekhandle(spot, spotpictaltoff), picture, altpicture);
    return 0;
}

bool same(Handle a, Handle b) {
    return GetHandleSize(a) == GetHandleSize(b) &&
           std::memcmp(HandlePtr(a), HandlePtr(b), size_t(GetHandleSize(a))) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    unpackfuzz::livespots(fakepictinfo, fakesetpicture);
    // A damaged list's warnings go to the editor's console log, which here writes nowhere.
    pellamy::editorglobals.hooks.core.log = [](const char*) { return int16_t(0); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t live = GetMemStats().liveHandles;
    Handle h = unpackfuzz::inputhandle(data, size);
    if (pellamy::unpack(h) != 0) {
        if (pellamy::dump(h) != 0) DisposeHandle(h);
    } else {
        pellamy::getsize(h);
        Handle copy = h;
        if (pellamy::dupe(&copy) == 0 && copy != h) pellamy::dump(copy);
        Handle a = NewHandle(0), b = NewHandle(0);
        if (pellamy::fast(h, a) == 0 && pellamy::fast(h, b) == 0 && !same(a, b)) std::abort();
        DisposeHandle(a);
        DisposeHandle(b);
        if (pellamy::pack(h) != 0) std::abort();
        // The packed form is the editor's own: it reads back and packs to the same bytes.
        Handle again = h;
        if (HandToHand(&again) != noErr) std::abort();
        if (pellamy::unpack(again) != 0 || pellamy::pack(again) != 0 || !same(h, again)) std::abort();
        DisposeHandle(again);
        DisposeHandle(h);
    }
    // The lists alone, as the record cache and the imports meet them.
    for (int16_t (*unpacklist)(Handle) : {pellamy::unpackalt, pellamy::unpackprop, pellamy::unpackspot}) {
        Handle list = unpackfuzz::inputhandle(data, size);
        unpacklist(list);
        Handle tmp = list;
        if (unpacklist == pellamy::unpackalt) {
            pellamy::dumpalt(tmp);
        } else if (unpacklist == pellamy::unpackprop) {
            pellamy::dumprop(tmp);
        } else {
            pellamy::dumpspot(tmp);
        }
    }
    if (GetMemStats().liveHandles != live) std::abort();
    return 0;
}
