// Name keys and the search hint.
#include "runtime/objectrefs/namekeyRT.h"

#include <cstring>

namespace {
constexpr std::array<uint8_t, 256> maketransform() {
    std::array<uint8_t, 256> t{};
    // In ASCII a small letter lies 32 above its capital, so both are set in one step: B and b give
    // 2.
    for (int c = 'A'; c <= 'Z'; c++) t[size_t(c)] = t[size_t(c + 32)] = uint8_t(c - 'A' + 1);
    const uint8_t digits[10] = {27, 28, 29, 30, 31, 17, 24, 26, 10, 22};
    for (int d = 0; d < 10; d++) t[size_t('0' + d)] = digits[d];
    struct Accents {
        uint8_t code;
        const char* bytes;
    };
    const Accents accents[] = {
        {1, "\x80\x81\x87\x88\x89\x8A\x8B\x8C\xAE\xBB\xBE\xCB\xCC"},  // A
        {3, "\x82\x8D"},                                              // C
        {5, "\x83\x8E\x8F\x90\x91"},                                  // E
        {9, "\x92\x93\x94\x95"},                                      // I
        {14, "\x84\x96"},                                             // N
        {15, "\x85\x97\x98\x99\x9A\x9B\xAF\xBC\xBF\xCD\xCE\xCF"},     // O
        {21, "\x86\x9C\x9D\x9E\x9F"},                                 // U
    };
    // The closing zero of each string ends its loop. The cast to uint8_t matters because char may
    // be signed, and 0x80 would then index before the table.
    for (const Accents& a : accents)
        for (const char* p = a.bytes; *p; p++) t[uint8_t(*p)] = a.code;
    return t;
}
}  // namespace

// Computed at compile time, so the table is ready even for code that runs during static
// initialisation.
constinit const std::array<uint8_t, 256> transformtable = maketransform();

void getkey(ConstStr255Param name, uint32_t* key) {
    if (!key) return;
    if (!name) {
        *key = 0;
        return;
    }
    uint32_t k = uint32_t(name[0]) << 7;
    // The int counter can pass 255, so the loop also ends for the longest name.
    for (int i = 1; i <= name[0]; i++) {
        // For "a" the start value 128 becomes 129 here, and the rotation makes it 4128.
        k ^= transformtable[name[i]];
        k = (k << 5) | (k >> 27);
    }
    *key = k;
}

void hash(uint32_t hint[8]) {
    if (hint) std::memset(hint, 0, 8 * sizeof(uint32_t));
}
