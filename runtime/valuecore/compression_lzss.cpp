// LZSS with ordered binary trees as the match finder, and Adler-32.
//
// The encoder keeps, per call, the ring (N bytes plus F - 1 mirrored bytes so that an 18-byte compare
// never wraps) and three arrays of node numbers: left child, right child (whose last 256 entries are the
// roots of the trees, one per first byte) and parent. Node number N means none.
#include "runtime/valuecore/compression_lzss.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int N = 4096;       // ring size
constexpr int F = 18;         // longest match
constexpr int THRESHOLD = 2;  // matches this short or shorter go out as literals
constexpr int NIL = N;        // no node

// Node numbers fit 16 bits; the arrays stay small enough to live in the first-level cache.
struct Encoder {
    uint8_t ring[N + F - 1 + 8];  // 8 more bytes so that a word load at the mirror's end stays inside
    int16_t lson[N + 1];
    int16_t rson[N + 257];
    int16_t dad[N + 1];
    int32_t matchpos;
    int32_t matchlen;
};

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The number of equal bytes at the start of a and b, at most 17, eight at a time: the first differing
// byte is the lowest set byte of the difference of two little-endian words.
int32_t sameprefix(const uint8_t* a, const uint8_t* b) {
    static_assert(std::endian::native == std::endian::little);
    uint64_t x = load64(a) ^ load64(b);
    if (x) return std::countr_zero(x) >> 3;
    x = load64(a + 8) ^ load64(b + 8);
    if (x) return 8 + (std::countr_zero(x) >> 3);
    return a[16] == b[16] ? 17 : 16;
}

// Inserts the 18-byte string at r into its tree and records the longest match with an earlier string
// (the first one found of that length). A string equal over all 18 bytes replaces the older node.
void insertnode(Encoder* e, int32_t r) {
    const uint8_t* key = &e->ring[r];
    int32_t p = N + 1 + key[0];
    int cmp = 1;
    e->rson[r] = e->lson[r] = NIL;
    e->matchlen = 0;
    for (;;) {
        // The side is chosen without a branch: which way a search turns is what no predictor can guess.
        int16_t* side = cmp >= 0 ? &e->rson[p] : &e->lson[p];
        if (*side == NIL) {
            *side = int16_t(r);
            e->dad[r] = int16_t(p);
            return;
        }
        p = *side;
        int32_t i = 1 + sameprefix(key + 1, &e->ring[p + 1]);
        if (i < F) cmp = int(key[i]) - int(e->ring[p + i]);
        if (i > e->matchlen) {
            e->matchpos = p;
            e->matchlen = i;
            if (i >= F) break;
        }
    }
    // r takes p's place; p leaves the tree.
    e->dad[r] = e->dad[p];
    e->lson[r] = e->lson[p];
    e->rson[r] = e->rson[p];
    e->dad[e->lson[p]] = int16_t(r);
    e->dad[e->rson[p]] = int16_t(r);
    if (e->rson[e->dad[p]] == p)
        e->rson[e->dad[p]] = int16_t(r);
    else
        e->lson[e->dad[p]] = int16_t(r);
    e->dad[p] = NIL;
}

void deletenode(Encoder* e, int32_t p) {
    if (e->dad[p] == NIL) return;  // not in a tree
    int16_t q;
    if (e->rson[p] == NIL) {
        q = e->lson[p];
    } else if (e->lson[p] == NIL) {
        q = e->rson[p];
    } else {
        q = e->lson[p];
        if (e->rson[q] != NIL) {
            do q = e->rson[q];
            while (e->rson[q] != NIL);
            e->rson[e->dad[q]] = e->lson[q];
            e->dad[e->lson[q]] = e->dad[q];
            e->lson[q] = e->lson[p];
            e->dad[e->lson[p]] = q;
        }
        e->rson[q] = e->rson[p];
        e->dad[e->rson[p]] = q;
    }
    e->dad[q] = e->dad[p];
    if (e->rson[e->dad[p]] == p)
        e->rson[e->dad[p]] = q;
    else
        e->lson[e->dad[p]] = q;
    e->dad[p] = NIL;
}

}  // namespace

uint8_t* compress_lzss(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen) {
    if (!dst || !src || srclen == 0) return nullptr;
    Encoder* e = static_cast<Encoder*>(std::calloc(1, sizeof(Encoder)));
    if (!e) return nullptr;
    const uint8_t* in = src;
    const uint8_t* const inend = src + srclen;
    uint8_t* out = dst;
    uint8_t* const outend = dst + dstlen;

    for (int32_t i = N + 1; i <= N + 256; i++) e->rson[i] = NIL;
    for (int32_t i = 0; i < N; i++) e->dad[i] = NIL;
    std::memset(e->ring, ' ', N - F);

    uint8_t group[17];  // flag byte and up to eight items of at most two bytes
    group[0] = 0;
    int32_t gp = 1;
    uint8_t mask = 1;
    int32_t s = 0, r = N - F;

    int32_t len = 0;
    while (len < F && in < inend) e->ring[r + len++] = *in++;
    for (int32_t i = 1; i <= F; i++) insertnode(e, r - i);
    insertnode(e, r);

    auto flushgroup = [&]() -> bool {
        if (outend - out < gp) return false;
        std::memcpy(out, group, size_t(gp));
        out += gp;
        group[0] = 0;
        gp = 1;
        mask = 1;
        return true;
    };

    while (len > 0) {
        if (e->matchlen > len) e->matchlen = len;
        if (e->matchlen <= THRESHOLD) {
            e->matchlen = 1;
            group[0] |= mask;
            group[gp++] = e->ring[r];
        } else {
            group[gp++] = uint8_t(e->matchpos & 0xFF);
            group[gp++] = uint8_t(((e->matchpos >> 4) & 0xF0) | (e->matchlen - (THRESHOLD + 1)));
        }
        mask = uint8_t(mask << 1);
        if (mask == 0 && !flushgroup()) {
            std::free(e);
            return nullptr;
        }
        const int32_t last = e->matchlen;
        int32_t i = 0;
        for (; i < last && in < inend; i++) {
            deletenode(e, s);
            const uint8_t c = *in++;
            e->ring[s] = c;
            if (s < F - 1) e->ring[s + N] = c;
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            insertnode(e, r);
        }
        for (; i < last; i++) {
            deletenode(e, s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len) insertnode(e, r);
        }
    }
    if (gp > 1 && !flushgroup()) {
        std::free(e);
        return nullptr;
    }
    std::free(e);
    return out;
}

uint32_t decompress_lzss(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen) {
    if (!dst || !src) return 0;
    uint8_t ring[N];
    // Positions the compressor writes before it reads them get a fixed content too.
    std::memset(ring, ' ', sizeof ring);
    uint32_t w = N - F;
    uint32_t out = 0, in = 0;
    uint32_t flags = 0;
    for (;;) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (in >= srclen) break;
            flags = uint32_t(src[in++]) | 0xFF00u;
        }
        if (flags & 1) {
            if (in >= srclen) break;
            const uint8_t c = src[in++];
            if (out >= dstlen) break;
            dst[out++] = c;
            ring[w] = c;
            w = (w + 1) & (N - 1);
        } else {
            if (srclen - in < 2) break;
            const uint32_t b0 = src[in++];
            const uint32_t b1 = src[in++];
            const uint32_t pos = b0 | ((b1 & 0xF0) << 4);
            const uint32_t n = (b1 & 0x0F) + THRESHOLD + 1;
            for (uint32_t k = 0; k < n; k++) {
                const uint8_t c = ring[(pos + k) & (N - 1)];
                if (out >= dstlen) return out;
                dst[out++] = c;
                ring[w] = c;
                w = (w + 1) & (N - 1);
            }
        }
    }
    return out;
}

uint32_t local_adler32(const uint8_t* bytes, int32_t count) {
    if (!bytes || count <= 0) return 1;
    constexpr uint32_t BASE = 65521;
    uint32_t a = 1, b = 0;
    for (int32_t i = 0; i < count; i++) {
        if (i % 5000 == 0) {
            a %= BASE;
            b %= BASE;
        }
        a += bytes[i];
        b += a;
    }
    a %= BASE;
    b %= BASE;
    return (b << 16) | a;
}
