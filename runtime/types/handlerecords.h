// Tables of fixed-size records kept in a handle (an entry table, a run table, a property list ...):
// how many whole records the handle holds, and a copy of one of them.
#pragma once
#include "platform/memory/Memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The number of whole records in the handle (0 for none).
template <class Record> int32_t handlecount(Handle h) {
    return HandleIsLive(h) ? int32_t(GetHandleSize(h) / Size(sizeof(Record))) : 0;
}

// A copy of record i of the handle (i below handlecount).
template <class Record> Record handlerecord(Handle h, int32_t i) {
    Record r;
    std::memcpy(&r, HandlePtr(h) + size_t(i) * sizeof r, sizeof r);
    return r;
}
