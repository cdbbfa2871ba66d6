// libFuzzer target for the flavour converters: object streams (which may hold embedded objects and so
// reach the record walkers), font tables, object records and 'styl' scraps. A refused conversion leaves
// the bytes alone, an accepted one is undone by the other direction, and nothing is touched outside.
#include "runtime/recordstore/endianswap_fuzz_testkit.h"
#include "runtime/recordstore/scrapflippersMP.h"
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"

namespace {

const swapfuzz::Converter<void> kConverters[] = {endianswapwestreamscrap, endianswapwefontable,
                                                 endianswapsoupscrap, endianswaptestylscrap};

}  // namespace

// The stream converter also answers 1 for bytes that are not of the stream form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return swapfuzz::convertboth<void>(data, size, kConverters, [](size_t which, int16_t r) {
        return r == kErrDamagedRecord || (which == 0 && r == 1);
    });
}
