// Fuzz target: any bytes as the "WEcf" and "WEpf" run flavours beside the real style and ruler streams
// of a range (the first byte of the input splits it between the two), with the text as 8-bit text and as
// Unicode. Runs out of order, beyond the streams' records or of broken entries must be refused with the
// text unchanged.
#include "runtime/textengine/weRT_fuzz_testkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const WEReference from = wefuzz::source();
    const std::string styles =
        wefuzz::stream(from, FourCC("WEst"), kWEStreamObjects | uint32_t(kObjectDestCopy));
    const std::string rulers = wefuzz::stream(from, FourCC("WEru"));
    WEDispose(from);
    Handle st = wefuzz::handof(reinterpret_cast<const uint8_t*>(styles.data()), styles.size());
    Handle ru = wefuzz::handof(reinterpret_cast<const uint8_t*>(rulers.data()), rulers.size());
    Handle cf = wefuzz::handof(data + 1, split), pf = wefuzz::handof(data + 1 + split, size - 1 - split);
    wefuzz::put({{FourCC("WEcf"), cf}, {FourCC("WEst"), st}, {FourCC("WEpf"), pf}, {FourCC("WEru"), ru}});
    // As Unicode, whose runs count the bytes of its UTF-16.
    wefuzz::put({{FourCC("WEcf"), cf}, {FourCC("WEst"), st}, {FourCC("WEpf"), pf}, {FourCC("WEru"), ru}},
                true);
    for (Handle h : {st, ru, cf, pf}) DisposeHandle(h);
    return 0;
}
