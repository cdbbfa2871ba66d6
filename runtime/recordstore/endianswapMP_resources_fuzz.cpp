// libFuzzer target for the resource converters: colour tables, polygons, colour icons and sounds. A
// refused conversion leaves the bytes alone, an accepted one is undone by the other direction, and
// nothing is touched outside the bytes.
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"

#include <cstdlib>
#include <cstring>

namespace {

int16_t walk(int which, uint8_t* p, uint32_t n, int16_t dir) {
    switch (which) {
    case 0:
        return endianswapclut(p, n, dir);
    case 1:
        return endianswapolygon(p, n, dir);
    case 2:
        return endianswapciconbytes(p, n, dir);
    case 3:
        return endianswapsnd2bytes(p, n, dir);
    default:
        return endianswapimportedxresbytes(p, n, FourCC("CURS"), dir);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int which = data[0] % 5;
    const int16_t dir = (data[0] / 5) & 1;
    const uint32_t n = uint32_t(size - 1);
    uint8_t* p = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    std::memcpy(p, data + 1, n);
    int16_t r = walk(which, p, n, dir);
    if (r != 0) {
        if ((r != kErrDamagedRecord && r != sndformaterr) || std::memcmp(p, data + 1, n) != 0) std::abort();
    } else if (walk(which, p, n, int16_t(1 - dir)) != 0 || std::memcmp(p, data + 1, n) != 0) {
        std::abort();
    }
    std::free(p);
    return 0;
}
