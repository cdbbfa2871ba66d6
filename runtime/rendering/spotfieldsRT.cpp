// Entries of a spot list, copied in and out with their bounds checked.
#include "runtime/rendering/spotfieldsRT.h"

#include "runtime/recordstore/transMP_pack.h"

namespace {

// Copies whole records between a spot list's block and a caller's buffer, each index first passing
// the same test against the list's present length.
constexpr Size kSpotSize = sizeof(SpotRecord);

bool inlist(Handle list, int16_t index) {
    return index >= 0 && index < spotcount(list);
}

}  // namespace

int16_t spotcount(Handle list) {
    if (!HandleValid(list)) return 0;
    const Size n = GetHandleSize(list) / kSpotSize;
    // The count stops at the largest int16_t index type value: a block of 40000 records reports
    // 32767, so index 32766 is the last one reachable.
    return n > 32767 ? int16_t(32767) : int16_t(n);
}

bool getspotat(Handle list, int16_t index, SpotRecord* out) {
    if (!inlist(list, index)) {
        std::memset(out, 0, sizeof *out);
        return false;
    }
    std::memcpy(out, HandlePtr(list) + size_t(index) * kSpotSize, kSpotSize);
    return true;
}

bool putspotat(Handle list, int16_t index, const SpotRecord* in) {
    if (!inlist(list, index)) return false;
    std::memcpy(HandlePtr(list) + size_t(index) * kSpotSize, in, kSpotSize);
    return true;
}

void startspot(SpotRecord* spot, int16_t style, int16_t kind, int16_t select) {
    std::memset(spot, 0, sizeof *spot);
    // The setters below run after defaultspot, so the arguments replace whatever it put in those
    // fields.
    defaultspot(spotbytes(spot));
    setspottype(spot, style);
    setspotkind(spot, kind);
    setspotselect(spot, select);
}
