// Fuzz target: the icon family reader and the AIFF chunk walk on damaged files. The first byte chooses
// the reader (even: icon family, odd: sound); the rest is the file. Nothing may crash or read out of
// bounds; a sound's data place, when one is answered, is only checked against the file, as the import
// checks it.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/importMP_files.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

int16_t silent(int16_t, const uint8_t*, const uint8_t*, int16_t, const uint8_t*, const uint8_t*) {
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    pellamy::editorglobals.hooks.core.alert = silent;
    const std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] % 2 == 0) {
        pellamy::ReadIconFile(file);
    } else {
        pellamy::SoundDescription d;
        uint32_t offset = 0, length = 0;
        pellamy::ASoundGetAIFFHeader(file, &d, &offset, &length);
    }
    return 0;
}
