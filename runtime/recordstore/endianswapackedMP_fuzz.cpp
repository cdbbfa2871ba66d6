// libFuzzer target for the record walkers: on any bytes a walk either answers the damaged-record error
// and leaves them as they were, or converts them so that the walk in the other direction restores them;
// and it never reads or writes outside the bytes.
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int16_t walk(int which, uint8_t* p, uint32_t n, int16_t dir) {
    uint32_t taken;
    switch (which) {
    case 0:
        return endianswapackedrecord(p, n, dir);
    case 1:
        return endianswapackedspots(p, n, dir, 1);
    case 2:
        return endianswapackedspots(p, n, dir, 0);
    case 3:
        return endianswapackeduprops(p, n, &taken, dir);
    case 4:
        return endianswapackedalts(p, n, &taken, dir);
    case 5:
        return endianswapfieldata(p, n, &taken, 1, dir);
    case 6:
        return endianswapwebacktext(p, n, dir);
    case 7:
        return endianswapwebacktextextras(p, n, dir);
    case 8:
        return endianswapunsharedhilites(p, n, dir);
    case 9:
        return endianswapictrans(p, n, dir);
    case 10:
        return endianswapackediota(p, n, dir);
    case 11:
        return endianswapackedlegacyiota(p, n, dir);
    default:
        return endianswapackedscript(p, n, &taken, dir);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int which = data[0] % 13;
    const int16_t dir = (data[0] / 13) & 1;
    const uint32_t n = uint32_t(size - 1);
    // A block of exactly the input's size, so that the sanitizer sees an access past its end.
    uint8_t* p = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    std::memcpy(p, data + 1, n);
    int16_t r = walk(which, p, n, dir);
    if (r != 0) {
        if (r != kErrDamagedRecord || std::memcmp(p, data + 1, n) != 0) std::abort();
    } else if (walk(which, p, n, int16_t(1 - dir)) != 0 || std::memcmp(p, data + 1, n) != 0) {
        std::abort();
    }
    std::free(p);
    return 0;
}
