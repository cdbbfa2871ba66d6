// The scrambling of a project header's twelve words 4 to 48, shared by every program that reads or
// writes project files (the runtime's store, the editor's store and the thumbnailer).
//
// The key word starts as the header's stamp (word 52) and, before each of the twelve words, is rotated
// left by kDressRotateOdd (before the first, third, fifth ... word) or kDressRotateEven (before the second,
// fourth ...); each word is XORed with the key word. The key sequence depends only on the stamp, so the
// same call scrambles and unscrambles. These two amounts are part of the file format: files scrambled
// with other amounts cannot be read.
#pragma once
#include <cstdint>

inline constexpr int kDressRotateOdd = 7;
inline constexpr int kDressRotateEven = 19;
inline constexpr int kDressWords = 12;  // header words at byte offsets 4 to 48

constexpr uint32_t dressrotate(uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

// Scrambles or unscrambles twelve host-order words with the stamp as key.
constexpr void dresswords(uint32_t* words, uint32_t stamp) {
    uint32_t key = stamp;
    for (int i = 0; i < kDressWords; i++) {
        key = dressrotate(key, (i % 2 == 0) ? kDressRotateOdd : kDressRotateEven);
        words[i] ^= key;
    }
}

static_assert(kDressRotateOdd != kDressRotateEven && kDressRotateOdd > 0 && kDressRotateOdd < 32 &&
              kDressRotateEven > 0 && kDressRotateEven < 32);
