// What several commands share about the objects they act on: a card's or background's spot list read
// record by record, and a reference that must name a spot.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdint>

// The spot list readers are in a namespace of their own: other libraries have global routines of these
// names with other answers.
namespace spotlist {

// The number of spot records in a list (0 for none).
inline int32_t count(Handle list) {
    return validhandle(list) ? int32_t(GetHandleSize(list) / Size(sizeof(SpotRecord))) : 0;
}

// The bytes of record i of the list (i below count).
inline uint8_t* at(Handle list, int32_t i) {
    return HandlePtr(list) + size_t(i) * sizeof(SpotRecord);
}

// Whether record i of the list is selected.
inline bool selected(Handle list, int32_t i) {
    return peek16(at(list, i), spotselectoff) != 0;
}

}  // namespace spotlist

// The reference at the atom resolved into the descriptor when it names a spot: 0 with the spot held and
// *used covering the reference; the resolver's error, or 2 naming the reference's first word (nothing
// held) when it names another object.
int16_t scanspot(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                 ObjectDescriptor* desc);
