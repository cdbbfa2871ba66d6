// The spot a descriptor names (see spotreadRT.h).
#include "runtime/getters/spotreadRT.h"

#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

// Copies spot records out of and into a spot list, and looks up numbers and patterns in the list
// and the project's pattern table. Both are reached through handles, so an entry's end is worked
// out and compared with the handle's size before the entry is touched. Callers keep a SpotBytes
// copy, not a pointer into the list.
constexpr size_t kSpotSize = sizeof(SpotRecord);
constexpr size_t kPatternSize = 8;
constexpr size_t kPatternHeader = 2;

uint8_t* entry(Handle list, int16_t index) {
    if (!validhandle(list) || index < 0) return nullptr;
    // The whole record must fit: with 98-byte records, index 2 covers bytes 196 to 293, so the
    // list needs at least 294 bytes.
    const size_t at = size_t(index) * kSpotSize;
    if (at + kSpotSize > size_t(GetHandleSize(list))) return nullptr;
    return HandlePtr(list) + at;
}

// The head record's pattern table, or nil.
Handle patterns(Handle headata) {
    if (!validhandle(headata) || GetHandleSize(headata) < Size(sizeof(HeadObject))) return nilhandle;
    const Handle table = peekhandle(HandlePtr(headata), offsetof(HeadObject, patterns));
    return validhandle(table) ? table : nilhandle;
}

}  // namespace

Rect SpotBytes::bounds() const {
    Rect r;
    std::memcpy(&r, b + spotboundsoff, sizeof r);
    return r;
}

void SpotBytes::setbounds(const Rect& r) {
    std::memcpy(b + spotboundsoff, &r, sizeof r);
}

bool readspot(const ObjectDescriptor* desc, SpotBytes* out) {
    const uint8_t* at = entry(desc->spotlist, desc->spotindex);
    if (!at) {
        *out = SpotBytes{};
        return false;
    }
    std::memcpy(out->b, at, kSpotSize);
    return true;
}

bool writespot(const ObjectDescriptor* desc, const SpotBytes& in) {
    uint8_t* at = entry(desc->spotlist, desc->spotindex);
    if (!at) return false;
    std::memcpy(at, in.b, kSpotSize);
    return true;
}

int16_t spotnumber(Handle list, const SpotBytes& spot, int32_t* number) {
    int32_t n = 0;
    // A null entry past the last record ends the loop. The count rises before the id is compared,
    // so the spot counts itself: in a list of button, field, button, the last has number 2.
    for (int16_t i = 0; const uint8_t* at = entry(list, i); i++) {
        if (peek16(at, spotkindoff) == spot.kind()) n++;
        if (peek32(at, spotidoff) == spot.w32(spotidoff)) {
            *number = n;
            return 0;
        }
    }
    return kErrNotASpot;
}

int16_t patonum(Handle headata, const uint8_t* pattern) {
    const Handle table = patterns(headata);
    if (!table) return 0;
    const size_t size = size_t(GetHandleSize(table));
    for (int16_t n = 1; n <= kPatternCount; n++) {
        // Pattern 1 starts at byte 2 and pattern 3 at 2 + 2 * 8 = 18. A shorter table ends the
        // search early.
        const size_t at = kPatternHeader + size_t(n - 1) * kPatternSize;
        if (at + kPatternSize > size) break;
        if (std::memcmp(HandlePtr(table) + at, pattern, kPatternSize) == 0) return n;
    }
    return 0;
}

bool getpattern(Handle headata, int16_t n, uint8_t* pattern) {
    const Handle table = patterns(headata);
    if (!table || n < 1) return false;
    const size_t at = kPatternHeader + size_t(n - 1) * kPatternSize;
    if (at + kPatternSize > size_t(GetHandleSize(table))) return false;
    std::memcpy(pattern, HandlePtr(table) + at, kPatternSize);
    return true;
}
