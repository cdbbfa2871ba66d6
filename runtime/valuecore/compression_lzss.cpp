// LZSS with ordered binary trees as the match finder, and Adler-32.
//
// The encoder keeps, per call, the ring (N bytes plus F - 1 mirrored bytes so that an 18-byte compare
// never wraps), one array of nodes (each its two children; the last 256 nodes' larger children are the
// roots of the trees, one per first byte) and one of parents. Node number N means none.
//
// The stream depends on the shape of the trees (a search answers the first node of the longest match
// on its path), so every position goes into its tree and the walk is what costs: each step is one
// load of the node's children and of its string, a 16-byte compare and a select, with no branch but
// the walk's end.
#include "runtime/valuecore/compression_lzss.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int N = 4096;       // ring size
constexpr int F = 18;         // longest match
constexpr int THRESHOLD = 2;  // matches this short or shorter go out as literals
constexpr int NIL = N;        // no node

// A node's two children side by side: one load brings both to a step of the walk. The parents, which
// only insertion's end and deletion read, are kept apart so that what a walk touches stays small (the
// children 17 KB, the ring 4 KB) and in the first-level cache.
struct Node {
    int16_t kid[2];  // [0] the smaller strings, [1] the larger ones (and a root's tree)
};
static_assert(sizeof(Node) == 4);

struct Encoder {
    Node node[N + 257];
    int16_t dad[N + 257];
    uint8_t ring[N + F - 1 + 8];  // 8 more bytes than the mirror needs, never read
    int32_t matchpos;
    int32_t matchlen;
};

using u128 = unsigned __int128;

uint64_t load64be(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// Bytes 1 to 16 of the string at p as one big-endian number: comparing two such numbers orders the
// strings, and the leading zero bits of their difference count the equal bytes.
u128 middle(const uint8_t* p) {
    return u128(load64be(p + 1)) << 64 | load64be(p + 9);
}

// r takes p's place in its tree; p leaves the tree.
void replacenode(Encoder* e, int32_t p, int32_t r) {
    Node* const node = e->node;
    int16_t* const dad = e->dad;
    node[r] = node[p];
    dad[r] = dad[p];
    dad[node[p].kid[0]] = int16_t(r);
    dad[node[p].kid[1]] = int16_t(r);
    Node& up = node[dad[p]];
    up.kid[up.kid[1] == p ? 1 : 0] = int16_t(r);
    dad[p] = NIL;
}

// Inserts the 18-byte string at r into its tree and records the longest match with an earlier string
// (the first one found of that length). A string equal over all 18 bytes replaces the older node.
// Byte 0 is the tree's own, so a step compares bytes 1 to 17: the first 16 at once, the last when they
// are equal. The side to go on and the match are chosen without a branch (no predictor can guess which
// way a search turns). Invariant: p and every child followed are below N, so the string reads end at
// ring[N + 16], inside the mirror.
void insertnode(Encoder* e, int32_t r) {
    const uint8_t* const ring = e->ring;
    Node* const node = e->node;
    const uint8_t* const key = &ring[r];
    const u128 k = middle(key);
    const uint8_t k17 = key[17];
    node[r].kid[0] = node[r].kid[1] = NIL;
    int32_t matchlen = 0, matchpos = e->matchpos;
    int32_t p = N + 1 + key[0];
    int32_t side = 1;
    for (int32_t c = node[p].kid[1]; c != NIL;) {
        p = c;
        const uint8_t* const s = &ring[p];
        uint32_t kids;
        std::memcpy(&kids, &node[p], sizeof kids);
        const u128 a = middle(s);
        const u128 x = k ^ a;
        const uint64_t hi = uint64_t(x >> 64), lo = uint64_t(x) | 1;
        const int32_t zeros = hi ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
        const bool same16 = x == 0;
        const int32_t i = same16 ? 17 + (k17 == s[17]) : 1 + (zeros >> 3);
        side = same16 ? k17 > s[17] : k > a;
        if (i >= F) [[unlikely]] {
            e->matchpos = p;
            e->matchlen = i;
            replacenode(e, p, r);
            return;
        }
        matchpos = i > matchlen ? p : matchpos;
        matchlen = i > matchlen ? i : matchlen;
        static_assert(std::endian::native == std::endian::little);  // kid[1] in the high half
        c = int16_t(kids >> (16 * side));                           // a shift, not a branch
    }
    node[p].kid[side] = int16_t(r);
    e->dad[r] = int16_t(p);
    e->matchlen = matchlen;
    e->matchpos = matchpos;
}

void deletenode(Encoder* e, int32_t p) {
    Node* const node = e->node;
    int16_t* const dad = e->dad;
    if (dad[p] == NIL) return;  // not in a tree
    int16_t q;
    if (node[p].kid[1] == NIL) {
        q = node[p].kid[0];
    } else if (node[p].kid[0] == NIL) {
        q = node[p].kid[1];
    } else {
        q = node[p].kid[0];
        if (node[q].kid[1] != NIL) {
            do q = node[q].kid[1];
            while (node[q].kid[1] != NIL);
            node[dad[q]].kid[1] = node[q].kid[0];
            dad[node[q].kid[0]] = dad[q];
            node[q].kid[0] = node[p].kid[0];
            dad[node[p].kid[0]] = q;
        }
        node[q].kid[1] = node[p].kid[1];
        dad[node[p].kid[1]] = q;
    }
    dad[q] = dad[p];
    Node& up = node[dad[p]];
    up.kid[up.kid[1] == p ? 1 : 0] = q;
    dad[p] = NIL;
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

    for (int32_t i = N + 1; i <= N + 256; i++) e->node[i].kid[1] = NIL;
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
