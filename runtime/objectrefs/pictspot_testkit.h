// A picture spot of the picture cache tests: its picture list holds a picture information record whose
// first word is the storage mode (0 embedded data, 1 a path) and the picture data (or the path). The
// spot owns the list and both blocks.
#pragma once
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"

#include <cstdint>
#include <string>

namespace reftest {

struct PictSpot {
    SpotRecord spot{};
    Handle list{};
    PictSpot(int32_t id, int32_t mode, Handle data) {
        spot.id = id;
        list = DebugNewHandle(0);
        Handle info = DebugNewHandleClear(kPictInfoSize);
        poke32(HandlePtr(info), 0, mode);
        setaltdata(list, info, altpictinfo);
        setaltdata(list, data, altpicture);
        spot.altdata2 = list.id;
    }
    static PictSpot path(const std::string& p) { return PictSpot(1, 1, tvhandles::hand(p)); }
    ~PictSpot() {
        Handle info = getaltdata(list, altpictinfo), data = getaltdata(list, altpicture);
        DebugDisposeHandle(info);
        DebugDisposeHandle(data);
        DebugDisposeHandle(list);
    }
};

}  // namespace reftest
