// Byte order of the project header, record headers and id-table pages.
#include "runtime/recordstore/endianswapMP_store.h"

#include <cstring>

void endianswaplongs(void* p, int32_t count) {
    auto* b = static_cast<uint8_t*>(p);
    // A zero or negative count converts nothing.
    for (int32_t i = 0; i < count; i++, b += 4) {
        uint32_t v;
        // Copying through memcpy allows any alignment of the block.
        std::memcpy(&v, b, 4);
        v = __builtin_bswap32(v);
        std::memcpy(b, &v, 4);
    }
}

void endianswapstarhead(void* header) {
    auto* b = static_cast<uint8_t*>(header);
    // Words 0 to 15 include the twelve that dresswords scrambles, and it expects them in host
    // order.
    endianswaplongs(b, 16);
    endianswaplongs(b + 512, 128);
}

void endianswapstardir(void* entry) {
    endianswaplongs(entry, 3);
}
