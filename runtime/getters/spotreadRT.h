// The spot a descriptor names, as the property getters and setters read and write it: a copy of its
// 98-byte record in and out of its spot list, its number among the spots of its kind, and the position
// of one of its patterns in the project's pattern table.
//
// A spot list is a handle of consecutive records in host order; every access checks the handle and the
// index against the list's size. Main thread only; no state.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// A copy of one spot record.
struct SpotBytes {
    uint8_t b[sizeof(SpotRecord)];
    int16_t w16(size_t off) const { return peek16(b, off); }
    int32_t w32(size_t off) const { return peek32(b, off); }
    void set16(size_t off, int16_t v) { poke16(b, off, v); }
    void set32(size_t off, int32_t v) { poke32(b, off, v); }
    int16_t style() const { return w16(spottypeoff); }
    int16_t kind() const { return w16(spotkindoff); }
    int32_t flags() const { return w32(spotflagsoff); }
    Rect bounds() const;
    void setbounds(const Rect& r);
};

// The record at the descriptor's spot index: false (the copy zeroed) when the list or index is not valid.
bool readspot(const ObjectDescriptor* desc, SpotBytes* out);
// Writes the copy back over the record; false when the list or index is no longer valid.
bool writespot(const ObjectDescriptor* desc, const SpotBytes& in);

// The spot's number among the spots of its kind in its list, counted from the first entry up to the entry
// with the spot's id: 0 with *number, or 11 when no entry has the id.
int16_t spotnumber(Handle list, const SpotBytes& spot, int32_t* number);

// The patterns the project's head record keeps (a 2-byte header, then 8-byte patterns): the position
// (1 to 63) of the first of them equal to the 8 bytes, 0 when none is; and a copy of pattern n (false
// when the table has no pattern n).
int16_t patonum(Handle headata, const uint8_t* pattern);
bool getpattern(Handle headata, int16_t n, uint8_t* pattern);
inline constexpr int16_t kPatternCount = 63;
