// Reading a handle's block without counting it as a touch, for the few readers whose caches rely on
// the touch count (HandleTouches) of the block they read.
#pragma once
#include "platform/memory/Memory.h"

// The block's address for reading only (nullptr as HandlePtr answers it), not counted as a touch: a
// reader that writes nothing through it leaves the block's bytes as they were, so a cache derived from
// them stays valid. Taken again after any call that may allocate, as HandlePtr is.
inline const uint8_t* HandleReadPtr(Handle h) {
    memtable::Entry* e = memtable::lookup(h);
    return e ? e->data : nullptr;
}
