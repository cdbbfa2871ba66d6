// The record unpackers' fuzz targets' common part: the spot hooks filled with stand-ins (the target's
// own two for the pictures subsystem; there is no live list or control to give up) and a handle that
// holds the input's bytes.
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace unpackfuzz {

inline void livespots(int16_t (*pictinfo)(uint8_t* spot),
                      int16_t (*setpicture)(uint8_t* spot, Handle, int16_t)) {
    SpotLiveHooks& live = mainglobals.hooks.spotlive;
    live.newpictinfo = pictinfo;
    live.setpictinfo = setpicture;
    live.listmodeoff = [](uint8_t*) {};
    live.disposecontrol = [](uint8_t*) {};
}

// A new handle of the input's size holding its bytes.
inline Handle inputhandle(const uint8_t* data, size_t size) {
    Handle h = DebugNewHandle(Size(size));
    if (size) std::memcpy(HandlePtr(h), data, size);
    return h;
}

}  // namespace unpackfuzz
