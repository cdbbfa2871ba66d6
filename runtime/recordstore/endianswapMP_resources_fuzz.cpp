// libFuzzer target for the resource converters: colour tables, polygons, colour icons, sounds and
// imported cursors. A refused conversion leaves the bytes alone, an accepted one is undone by the other
// direction, and nothing is touched outside the bytes.
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/endianswap_fuzz_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"

namespace {

int16_t importedcursor(void* p, uint32_t n, int16_t dir) {
    return endianswapimportedxresbytes(p, n, FourCC("CURS"), dir);
}

const swapfuzz::Converter<void> kConverters[] = {endianswapclut, endianswapolygon, endianswapciconbytes,
                                                 endianswapsnd2bytes, importedcursor};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return swapfuzz::convertboth<void>(data, size, kConverters, [](size_t, int16_t r) {
        return r == kErrDamagedRecord || r == sndformaterr;
    });
}
