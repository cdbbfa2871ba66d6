// Fuzz target: any bytes as a "SOUP" of embedded objects put with inserted text into a field that
// allows objects. Elements whose data runs past the flavour must be refused with the text unchanged;
// objects land only on placeholders inside the inserted range.
#include "runtime/textengine/weRT_fuzz_testkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Handle soup = wefuzz::handof(data, size);
    wefuzz::put({{FourCC("SOUP"), soup}});
    DisposeHandle(soup);
    return 0;
}
