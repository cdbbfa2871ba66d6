// The byte-order fuzz targets' common part: the input's first byte chooses a converter of a table and
// the direction, the rest is the bytes. On any bytes a conversion either refuses them and leaves them as
// they were, or converts them so that the conversion in the other direction restores them; and it never
// reads or writes outside the bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace swapfuzz {

// A converter of n bytes at p, taken as `Bytes` (uint8_t or void).
template <class Bytes> using Converter = int16_t (*)(Bytes* p, uint32_t n, int16_t dir);

// `refused(which, r)`: whether r is an answer the converter of that index may refuse bytes with.
template <class Bytes>
int convertboth(const uint8_t* data, size_t size, std::span<const Converter<Bytes>> converters,
                bool (*refused)(size_t which, int16_t r)) {
    if (size < 1) return 0;
    const size_t which = data[0] % converters.size();
    const int16_t dir = (data[0] / converters.size()) & 1;
    const Converter<Bytes> convert = converters[which];
    const uint32_t n = uint32_t(size - 1);
    // A block of exactly the input's size, so that the sanitizer sees an access past its end.
    uint8_t* p = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    std::memcpy(p, data + 1, n);
    const int16_t r = convert(p, n, dir);
    if (r != 0) {
        if (!refused(which, r) || std::memcmp(p, data + 1, n) != 0) std::abort();
    } else if (convert(p, n, int16_t(1 - dir)) != 0 || std::memcmp(p, data + 1, n) != 0) {
        std::abort();
    }
    std::free(p);
    return 0;
}

}  // namespace swapfuzz
