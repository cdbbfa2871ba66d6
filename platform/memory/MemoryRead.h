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

// HandleValidTouches and HandleReadPtr in one look-up, with the block's size: the address for reading
// only, its size and touch count, for a handle HandleValid accepts; nullptr (nothing written) otherwise.
inline const uint8_t* HandleReadSpan(Handle h, uint32_t* size, uint32_t* touches) {
    if (!PointerPasses32(h.id)) return nullptr;
    memtable::Entry* e = memtable::lookup(h);
    if (!e || !e->data) return nullptr;
    *size = e->size;
    *touches = e->touches;
    return e->data;
}

// One look-up of a handle for reading: whether it lives, its block's address (nullptr once emptied),
// size and touch count, none of them counted as a touch and MemError left as it was; all zero for a
// dead id.
struct HandleView {
    bool live = false;
    const uint8_t* data = nullptr;
    Size size = 0;
    uint32_t touches = 0;
};
inline HandleView HandleReadView(Handle h) {
    const memtable::Entry* e = memtable::lookup(h);
    return e ? HandleView{true, e->data, Size(e->size), e->touches} : HandleView{};
}
