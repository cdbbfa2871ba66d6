// Fuzz target: any bytes as a "styl" style scrap with a "FISH" font table (the first byte of the input
// splits it between the two): the table mapped, the scrap rewritten through it and put over inserted
// text. A damaged scrap or table must be refused, the text unchanged.
#include "runtime/textengine/weRT_fuzz_testkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    Handle styl = wefuzz::handof(data + 1, split), fish = wefuzz::handof(data + 1 + split, size - 1 - split);
    bool changed = false;
    if (WEUpdateFontTable(fish, nullptr, &changed) == noErr && changed) WEUpdateStyleScrap(styl, fish);
    wefuzz::check(GetHandleSize(fish) == Size(size - 1 - split));
    wefuzz::put({{FourCC("styl"), styl}, {FourCC("FISH"), fish}});
    DisposeHandle(styl);
    DisposeHandle(fish);
    return 0;
}
