// Fuzz target: any bytes as a "WEru" paragraph-format stream, parsed and put with paragraph runs over
// inserted text. A damaged stream must be refused with the text unchanged.
#include "runtime/textengine/weRT_fuzz_testkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Handle stream = wefuzz::handof(data, size);
    Handle rulers = nilhandle;
    if (_WEParseRulerScrap(stream, &rulers) == noErr) DisposeHandle(rulers);
    const int32_t runs[] = {0, 0, 13, 1};
    Handle pararuns = wefuzz::handof(reinterpret_cast<const uint8_t*>(runs), sizeof runs);
    wefuzz::put({{FourCC("WEpf"), pararuns}, {FourCC("WEru"), stream}});
    DisposeHandle(pararuns);
    DisposeHandle(stream);
    return 0;
}
