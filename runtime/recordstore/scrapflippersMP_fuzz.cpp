// libFuzzer target for the flavour converters: object streams (which may hold embedded objects and so
// reach the record walkers), font tables, object records and 'styl' scraps. A refused conversion leaves
// the bytes alone, an accepted one is undone by the other direction, and nothing is touched outside.
#include "runtime/recordstore/scrapflippersMP.h"
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"

#include <cstdlib>
#include <cstring>

namespace {

int16_t walk(int which, uint8_t* p, uint32_t n, int16_t dir) {
    switch (which) {
    case 0:
        return endianswapwestreamscrap(p, n, dir);
    case 1:
        return endianswapwefontable(p, n, dir);
    case 2:
        return endianswapsoupscrap(p, n, dir);
    default:
        return endianswaptestylscrap(p, n, dir);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int which = data[0] % 4;
    const int16_t dir = (data[0] / 4) & 1;
    const uint32_t n = uint32_t(size - 1);
    uint8_t* p = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    std::memcpy(p, data + 1, n);
    int16_t r = walk(which, p, n, dir);
    if (r != 0) {
        if ((r != kErrDamagedRecord && !(which == 0 && r == 1)) || std::memcmp(p, data + 1, n) != 0)
            std::abort();
    } else if (walk(which, p, n, int16_t(1 - dir)) != 0 || std::memcmp(p, data + 1, n) != 0) {
        std::abort();
    }
    std::free(p);
    return 0;
}
