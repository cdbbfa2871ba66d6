// libFuzzer target for the record walkers: on any bytes a walk either answers the damaged-record error
// and leaves them as they were, or converts them so that the walk in the other direction restores them;
// and it never reads or writes outside the bytes.
#include "runtime/recordstore/endianswap_fuzz_testkit.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"

namespace {

// The walks that also answer the size they took, or take a flag, in the one shape of a converter.
int16_t cardspots(uint8_t* p, uint32_t n, int16_t dir) {
    return endianswapackedspots(p, n, dir, 1);
}
int16_t backgroundspots(uint8_t* p, uint32_t n, int16_t dir) {
    return endianswapackedspots(p, n, dir, 0);
}
int16_t fieldata(uint8_t* p, uint32_t n, int16_t dir) {
    uint32_t taken;
    return endianswapfieldata(p, n, &taken, 1, dir);
}
template <int16_t (*walk)(uint8_t*, uint32_t, uint32_t*, int16_t)>
int16_t sized(uint8_t* p, uint32_t n, int16_t dir) {
    uint32_t taken;
    return walk(p, n, &taken, dir);
}

const swapfuzz::Converter<uint8_t> kConverters[] = {
    endianswapackedrecord,        cardspots,         backgroundspots,      sized<endianswapackeduprops>,
    sized<endianswapackedalts>,   fieldata,          endianswapwebacktext, endianswapwebacktextextras,
    endianswapunsharedhilites,    endianswapictrans, endianswapackediota,  endianswapackedlegacyiota,
    sized<endianswapackedscript>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return swapfuzz::convertboth<uint8_t>(data, size, kConverters,
                                          [](size_t, int16_t r) { return r == kErrDamagedRecord; });
}
