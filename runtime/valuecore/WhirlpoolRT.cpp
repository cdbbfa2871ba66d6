// Whirlpool. The S-box and the eight column tables are computed at compile time from the algorithm's
// definition: S from the mini-boxes E, E^-1 and R; table j holds S[x] times the circulant row, rotated
// by j bytes, so that a round is 64 table look-ups and XORs.
#include "runtime/valuecore/WhirlpoolRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/digestRT.h"

#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_store.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kRounds = 10;

constexpr std::array<uint8_t, 256> makesbox() {
    constexpr uint8_t E[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3,
                               0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
    constexpr uint8_t R[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF,
                               0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
    uint8_t Einv[16] = {};
    for (int i = 0; i < 16; i++) Einv[E[i]] = uint8_t(i);
    std::array<uint8_t, 256> s{};
    for (int x = 0; x < 256; x++) {
        const uint8_t u = E[x >> 4], l = Einv[x & 15];
        const uint8_t r = R[u ^ l];
        s[size_t(x)] = uint8_t(E[u ^ r] << 4 | Einv[l ^ r]);
    }
    return s;
}
constexpr std::array<uint8_t, 256> S = makesbox();

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1.
constexpr uint8_t gfmul(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    while (b) {
        if (b & 1) p ^= a;
        a = uint8_t((a << 1) ^ ((a & 0x80) ? 0x1D : 0));
        b >>= 1;
    }
    return p;
}

using Table = std::array<std::array<uint64_t, 256>, 8>;
constexpr Table maketables() {
    constexpr uint8_t row[8] = {1, 1, 4, 1, 8, 5, 2, 9};
    Table t{};
    for (int x = 0; x < 256; x++) {
        uint64_t w = 0;
        for (int k = 0; k < 8; k++) w = (w << 8) | gfmul(S[size_t(x)], row[k]);
        for (int j = 0; j < 8; j++) t[size_t(j)][size_t(x)] = j ? (w >> (8 * j)) | (w << (64 - 8 * j)) : w;
    }
    return t;
}
constexpr Table C = maketables();

constexpr std::array<uint64_t, kRounds> makeconstants() {
    std::array<uint64_t, kRounds> rc{};
    for (int r = 0; r < kRounds; r++) {
        uint64_t w = 0;
        for (int j = 0; j < 8; j++) w = (w << 8) | S[size_t(8 * r + j)];
        rc[size_t(r)] = w;
    }
    return rc;
}
constexpr std::array<uint64_t, kRounds> RC = makeconstants();

inline uint64_t loadbe64(const uint8_t* p) {
    uint64_t w = 0;
    for (int k = 0; k < 8; k++) w = (w << 8) | p[k];
    return w;
}

// One round function over a state of eight row words: substitution, column shift, row mixing.
inline void roundfn(const uint64_t in[8], uint64_t out[8]) {
    for (int i = 0; i < 8; i++) {
        uint64_t v = 0;
        for (int j = 0; j < 8; j++) v ^= C[size_t(j)][(in[(i - j) & 7] >> (56 - 8 * j)) & 0xFF];
        out[i] = v;
    }
}

void absorb(WhirlpoolState* st, const uint8_t* data, uint32_t len) {
    if (len == 0) return;
    uint32_t used = st->count[0] & 63;
    const uint32_t low = st->count[0];
    st->count[0] += len;
    if (st->count[0] < low) st->count[1]++;
    if (used) {
        used = fillblock(st->buffer, used, &data, &len);
        if (used < 64) return;
        whirlpool_process_block(st, st->buffer);
    }
    // Whole blocks straight from the data: the words are assembled byte by byte, so alignment does not
    // matter and nothing is copied.
    while (len >= 64) {
        whirlpool_process_block(st, data);
        data += 64;
        len -= 64;
    }
    if (len) std::memcpy(st->buffer, data, len);
}

void finish(WhirlpoolState* st) {
    uint32_t used = st->count[0] & 63;
    st->buffer[used++] = 0x80;
    if (used > 32) {
        // The 256-bit length field no longer fits: pad this block out and use a fresh one.
        std::memset(st->buffer + used, 0, 64 - used);
        whirlpool_process_block(st, st->buffer);
        used = 0;
    }
    std::memset(st->buffer + used, 0, 56 - used);
    const uint64_t bits = ((uint64_t(st->count[1]) << 32) | st->count[0]) << 3;
    for (int k = 0; k < 8; k++) st->buffer[56 + k] = uint8_t(bits >> (56 - 8 * k));
    whirlpool_process_block(st, st->buffer);
}

void hexwords(const WhirlpoolState* st, char* out) {
    for (int i = 0; i < 8; i++)
        std::snprintf(out + 16 * i, 17, "%016llx", static_cast<unsigned long long>(st->hash[i]));
}
}  // namespace

void whirlpool_process_block(WhirlpoolState* st, const uint8_t* block) {
    uint64_t k[8], state[8], m[8], l[8];
    for (int i = 0; i < 8; i++) {
        m[i] = loadbe64(block + 8 * i);
        k[i] = st->hash[i];
        state[i] = m[i] ^ k[i];
    }
    for (int r = 0; r < kRounds; r++) {
        roundfn(k, l);
        l[0] ^= RC[size_t(r)];
        std::memcpy(k, l, sizeof k);
        roundfn(state, l);
        for (int i = 0; i < 8; i++) state[i] = l[i] ^ k[i];
    }
    for (int i = 0; i < 8; i++) st->hash[i] ^= state[i] ^ m[i];
}

void whirlpoolhex(const uint8_t* bytes, uint32_t len, char out[129]) {
    WhirlpoolState st{};
    absorb(&st, bytes, len);
    finish(&st);
    hexwords(&st, out);
    out[128] = 0;
}

Handle whirlpool_hash(Handle h) {
    WhirlpoolState st{};
    if (validhandle(h)) absorb(&st, HandlePtr(h), uint32_t(GetHandleSize(h)));
    finish(&st);
    Handle out = DebugNewHandle(130);
    if (!validhandle(out)) return out;
    DebugSetHandleSize(out, 0);
    char digits[129];
    hexwords(&st, digits);
    for (int i = 0; i < 8; i++) DebugPtrAndHand(digits + 16 * i, out, 16);
    return out;
}

int16_t funwhirlpool(fred* argument, fred* result) {
    if (!argument || !result) return kErrNoMemory;
    fred copy;
    if (int16_t err = digesttext(argument, &copy)) return err;
    Handle digest = whirlpool_hash(copy.texthand);
    disposfred(&copy);
    if (!validhandle(digest)) return kErrNoMemory;
    return givehandtonewfred(digest, result);
}
