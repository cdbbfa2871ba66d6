// The decimal layer's small-number forms, shared by its arithmetic, its machine integers and its plain
// text: the magnitude of a mantissa of at most four words as one 64-bit integer, the removal of its
// trailing decimal zeros, and the compact value the bundle writes for an exact result of that size.
#pragma once
#include "platform/foundation/NSDecimal.h"

#include <bit>
#include <cstdint>
#include <cstring>

// The powers of ten a 64-bit integer holds: 10^0 to 10^19.
inline constexpr uint64_t kNSDPowersOfTen[20] = {1ull,
                                                 10ull,
                                                 100ull,
                                                 1000ull,
                                                 10000ull,
                                                 100000ull,
                                                 1000000ull,
                                                 10000000ull,
                                                 100000000ull,
                                                 1000000000ull,
                                                 10000000000ull,
                                                 100000000000ull,
                                                 1000000000000ull,
                                                 10000000000000ull,
                                                 100000000000000ull,
                                                 1000000000000000ull,
                                                 10000000000000000ull,
                                                 100000000000000000ull,
                                                 1000000000000000000ull,
                                                 10000000000000000000ull};

// The first four mantissa words, least significant first, are the magnitude's 64 low bits; the words
// beyond the length in use are left out.
inline uint64_t nsdlowmagnitude(const NSDecimal* d) {
    static constexpr uint64_t kWordMasks[16] = {0,     0xFFFFull, 0xFFFFFFFFull, 0xFFFFFFFFFFFFull,
                                                ~0ull, ~0ull,     ~0ull,         ~0ull,
                                                ~0ull, ~0ull,     ~0ull,         ~0ull,
                                                ~0ull, ~0ull,     ~0ull,         ~0ull};
    uint64_t m;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&m, d->mantissa, sizeof m);
    } else {
        m = uint64_t(d->mantissa[0]) | uint64_t(d->mantissa[1]) << 16 | uint64_t(d->mantissa[2]) << 32 |
            uint64_t(d->mantissa[3]) << 48;
    }
    return m & kWordMasks[NSDecimalLength(d)];
}

// x / 10 when x is a multiple of 10 (x not zero), else false: x times the inverse of 5 modulo 2^64 is
// x / 5 exactly when 5 divides x, and rotated right by one it is x / 10, no larger than 2^64 / 10, when
// x is also even; any other x lands above that.
inline bool nsdtenth(uint64_t x, uint64_t* q) {
    constexpr uint64_t kInverseOfFive = 0xCCCCCCCCCCCCCCCDull;
    const uint64_t r = std::rotr(x * kInverseOfFive, 1);
    if (r > UINT64_MAX / 10) return false;
    *q = r;
    return true;
}

// Whether 5 divides x: x times the inverse of 5 modulo 2^64 is x / 5, no larger than 2^64 / 5, exactly
// then; any other x lands above that.
inline bool nsdfivedivides(uint64_t x) {
    constexpr uint64_t kInverseOfFive = 0xCCCCCCCCCCCCCCCDull;
    return x * kInverseOfFive <= UINT64_MAX / 5;
}

// Writes the exact value (-1)^negative x m x 10^e as the bundle writes an exact result: zero as all
// zero bytes, else the trailing decimal zeros moved into the exponent and the compact bit set. The
// exponent stays within the type's range for every e from -128 to 108 (m has at most 19 such zeros).
// Always in line: a counting loop's every pass and every whole sum write through it, and its call would
// cost as much as its body.
[[gnu::always_inline]] inline void nsdpacksmall(NSDecimal* out, bool negative, uint64_t m, int e) {
    static_assert(kNSDecimalNegative == 1u << 12, "the sign is bit 12 of the header");
    // Only a mantissa that 2 and 5 both divide is zero or has a trailing zero: an odd one is passed by
    // one test of its low bit, an even one by one multiply, and only one that 10 divides is asked both
    // questions.
    if (!(m & 1) && nsdfivedivides(m)) [[unlikely]] {
        if (m == 0) {
            // All zero bytes, in the pieces every other value is written in: a clear of the whole
            // record here is made a string store, which costs more than the rest of the pack to start
            // and which a read of the number right after must wait for.
            constexpr uint64_t kZero = 0;
            out->header = 0;
            std::memcpy(out->mantissa, &kZero, sizeof kZero);
            std::memcpy(out->mantissa + 4, &kZero, sizeof kZero);
            return;
        }
        for (uint64_t q; nsdtenth(m, &q); e++) m = q;
    }
    // The words in use, one more than the 16-bit steps below the mantissa's highest bit (m is not zero):
    // the one added with the compact bit.
    const uint32_t above = uint32_t(63 - __builtin_clzll(m)) >> 4;
    out->header = ((above << 8) + (1u << 8 | kNSDecimalCompact)) | uint32_t(uint8_t(int8_t(e))) |
                  uint32_t(negative) << 12;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out->mantissa, &m, sizeof m);
        std::memset(out->mantissa + 4, 0, sizeof out->mantissa - sizeof m);
    } else {
        for (int i = 0; i < 8; i++) out->mantissa[i] = i < 4 ? uint16_t(m >> (16 * i)) : 0;
    }
}

// Whole numbers below 2^62 in magnitude: the values the layer's short paths add, subtract and multiply
// exactly.
inline constexpr uint64_t kNSDSmallWhole = uint64_t(1) << 62;
inline constexpr int kNSDShortScale = 18;  // the largest exponent of such a number, and the deepest scale

// nsdsmallwhole's tests of any decimal `d`, the magnitude its words give `m`.
inline bool nsdsmallwholeform(const NSDecimal* d, uint64_t m, int64_t* out) {
    // The exponent's byte: 0 to kNSDShortScale when the exponent is; no more than four words (the
    // length's field compared in place), and not the not-a-number form.
    const uint32_t h = d->header;
    const uint32_t e = h & 0xFF;
    if (e > uint32_t(kNSDShortScale) || (h & kNSDecimalLengthMask) > (4u << 8) || NSDecimalIsNotANumber(d))
        return false;
    if (e > 0 && __builtin_mul_overflow(m, kNSDPowersOfTen[e], &m)) return false;
    if (m >= kNSDSmallWhole) return false;
    *out = (h & kNSDecimalNegative) ? -int64_t(m) : int64_t(m);
    return true;
}

// A finite decimal of exponent 0 to 18 and at most four mantissa words whose value is such a number gives
// it (signed) and true; any other form gives false.
inline bool nsdsmallwhole(const NSDecimal* d, int64_t* out) {
    const uint32_t h = d->header;
    const uint64_t m = nsdlowmagnitude(d);
    // A positive number of exponent 0 and no more than three words (below 2^48), the form nsdpacksmall
    // writes for most counts and sums, is such a number as it is: one test of the header, the exponent's
    // byte, the sign and the length's high bits all clear, before the general ones.
    constexpr uint32_t kPastThreeWords = kNSDecimalLengthMask & ~(3u << 8);  // set only for four or more
    constexpr uint32_t kOtherForm = kPastThreeWords | kNSDecimalNegative | 0xFF;
    if ((h & kOtherForm) == 0) {
        *out = int64_t(m);
        return true;
    }
    // The same with an exponent of 1 to 3, the form it writes for one with trailing zeros (a tenth of
    // them): below 2^48 x 10^3, far inside the range, its value is the words times the power of ten.
    constexpr uint32_t kScaledForm = kPastThreeWords | kNSDecimalNegative | 0xFC;
    if ((h & kScaledForm) == 0) {
        *out = int64_t(m * kNSDPowersOfTen[h & 3]);
        return true;
    }
    return nsdsmallwholeform(d, m, out);
}
