// libFuzzer target for the LZSS codec: the expander on arbitrary input must stay inside its buffers, and
// compressing any input then expanding it must give the input back.
#include "runtime/valuecore/compression_lzss.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the output room (0 to 65535 bytes); the rest is the stream.
    const uint32_t room = uint32_t(data[0]) << 8 | data[1];
    std::vector<uint8_t> out(room);
    const uint32_t n = decompress_lzss(out.data(), room, data + 2, uint32_t(size - 2));
    if (n > room) std::abort();

    std::vector<uint8_t> packed(size + size / 8 + 16);
    uint8_t* end = compress_lzss(packed.data(), uint32_t(packed.size()), data, uint32_t(size));
    if (!end) std::abort();
    std::vector<uint8_t> back(size);
    const uint32_t m =
        decompress_lzss(back.data(), uint32_t(size), packed.data(), uint32_t(end - packed.data()));
    if (m != size || std::memcmp(back.data(), data, size) != 0) std::abort();
    return 0;
}
