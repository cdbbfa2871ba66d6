// LZSS with ordered binary trees as the match finder, and Adler-32.
//
// The stream depends on the shape of the trees (a search answers the first node of the longest match on
// its path), so every position goes into its tree, and the walks are what cost. Two facts let them run
// apart from the stream: which strings go in and out of the trees, and when, is fixed by the input alone
// (every position is inserted, and the one 4079 back deleted, whatever the matches were); and the 256
// trees, one per first byte, never touch each other. So the encoder first finds every position's match,
// then writes the stream from those answers in one pass.
//
// Short inputs run the trees over the ring itself (N bytes plus F - 1 mirrored bytes, so that an 18-byte
// compare never wraps). Longer ones run them over a straight copy of what the ring would hold, in which
// positions are absolute: a position's string never changes while it is in a tree, and nothing ties the
// trees to one another, so disjoint sets of trees can be walked by several threads at once, each with its
// own nodes. A node is a position's slot in the ring (absolute position mod N); its number is what a
// reference carries.
#include "runtime/valuecore/compression_lzss.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace {
constexpr int32_t N = 4096;       // ring size
constexpr int32_t F = 18;         // longest match
constexpr int32_t THRESHOLD = 2;  // matches this short or shorter go out as literals
constexpr int32_t START = N - F;  // the ring's first write position, where the input begins

// One position's answer: the length of its longest match (0 to F) in the high half, the ring position of
// the match in the low.
uint32_t answer(int32_t len, int32_t pos) {
    return uint32_t(len) << 16 | uint32_t(pos & (N - 1));
}

uint64_t load64be(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// One step of a walk: how the string at s compares with the key (khi and klo its bytes 1 to 16 as
// big-endian words, k17 its byte 17). `len` counts the equal leading bytes (byte 0 is the tree's own,
// so at least 1; F when all are equal); `larger` is 1 when the key sorts after s. The order is one
// subtraction over bytes 1 to 17 taken as a single number, whose borrow is the answer: the walk's next
// node waits on that and on the string's load, nothing else. The count is arithmetic, not choices, so
// that the compiler makes no branch of it either (no predictor can guess which way a search turns).
struct Step {
    int32_t len;
    uint32_t larger;
};
[[gnu::always_inline]] inline Step compare(uint64_t khi, uint64_t klo, uint32_t k17, const uint8_t* s) {
    const uint64_t ahi = load64be(s + 1), alo = load64be(s + 9);
    const uint32_t a17 = s[17];
#if defined(__x86_64__)
    unsigned long long t;
    unsigned char borrow = _subborrow_u64(0, a17, k17, &t);
    borrow = _subborrow_u64(borrow, alo, klo, &t);
    borrow = _subborrow_u64(borrow, ahi, khi, &t);
    const uint32_t larger = borrow;
#else
    const uint32_t larger = khi != ahi ? khi > ahi : klo != alo ? klo > alo : k17 > a17;
#endif
    const uint64_t hi = khi ^ ahi, lo = klo ^ alo;
    // The first word that differs, and its leading zero bits; byte 17 counts only when all 16 are equal.
    const uint64_t inlo = uint64_t(0) - uint64_t(hi == 0);
    const int32_t zeros = std::countl_zero(((hi & ~inlo) | (lo & inlo)) | 1) + int32_t(inlo & 64);
    const uint32_t same16 = (hi | lo) == 0;
    const uint32_t eq17 = (k17 ^ a17) == 0 ? 1u : 0u;
    return {1 + (zeros >> 3) + int32_t(same16 + (same16 & eq17)), larger};
}

// ---- Short inputs: the trees over the ring. Node number N means none; the last 256 nodes' larger
// children are the roots of the trees.

// A node's two children side by side. The parents, which only insertion's end and deletion read, are
// kept apart so that what a walk touches stays small.
struct Node {
    int16_t kid[2];  // [0] the smaller strings, [1] the larger ones (and a root's tree)
};
static_assert(sizeof(Node) == 4);

struct Ring {
    Node node[N + 257];
    int16_t dad[N + 257];
    uint8_t ring[N + F - 1 + 8];  // 8 more bytes than the mirror needs, never read
};
constexpr int32_t NIL = N;  // no node

// r takes p's place in its tree; p leaves the tree.
void replacenode(Ring* e, int32_t p, int32_t r) {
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

// Inserts the 18-byte string at r (`key`, the same bytes) into its tree and answers the longest match with an earlier string
// (the first one found of that length). A string equal over all 18 bytes replaces the older node.
// Invariant: p and every child followed are below N, so the string reads end at ring[N + 16], inside
// the mirror.
uint32_t insertnode(Ring* e, int32_t r, const uint8_t* key) {
    const uint8_t* const ring = e->ring;
    Node* const node = e->node;
    const uint64_t khi = load64be(key + 1), klo = load64be(key + 9);
    const uint32_t k17 = key[17];
    node[r].kid[0] = node[r].kid[1] = NIL;
    int32_t matchlen = 0, matchpos = 0;
    int32_t p = N + 1 + key[0];
    uint32_t side = 1;
    for (int32_t c = node[p].kid[1]; c != NIL;) {
        p = c;
        const Step st = compare(khi, klo, k17, &ring[p]);
        side = st.larger;
        if (st.len >= F) [[unlikely]] {
            replacenode(e, p, r);
            return answer(F, p);
        }
        matchpos = st.len > matchlen ? p : matchpos;
        matchlen = st.len > matchlen ? st.len : matchlen;
        // The children are read one by one: a walk soon after a deletion or an insertion meets the
        // links it just stored, and one load across two such stores would wait for both to land.
        const int32_t small = node[p].kid[0], large = node[p].kid[1];
        c = side ? large : small;
    }
    node[p].kid[side] = int16_t(r);
    e->dad[r] = int16_t(p);
    return answer(matchlen, matchpos);
}

void deletenode(Ring* e, int32_t p) {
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

// The first position that goes into a tree: the 18 before the input.
constexpr int32_t FIRST = START - F;

// One part's work: the trees whose first byte `owner` gives to `part` (`count` positions), over a ring
// of the part's own.
// Positions are absolute (the input's byte j at START + j); the part goes through its own in order, and
// before each one deletes its strings that are 4079 or more behind, then brings its ring up to the 18
// bytes the new string needs. So at each of its steps the ring holds what a single pass's would, and
// each tree sees the same insertions and deletions in the same order.
bool matchpart(const uint8_t* src, uint32_t srclen, const uint8_t* owner, uint8_t part, uint32_t count, uint32_t* res) {
    Ring* e = static_cast<Ring*>(std::calloc(1, sizeof(Ring)));
    const int32_t end = START + int32_t(srclen);
    // `count` of them, and one more for the gathering's last store.
    int32_t* mine = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (size_t(count) + 1)));
    if (!e || !mine) {
        std::free(e);
        std::free(mine);
        return false;
    }
    for (int32_t i = N + 1; i <= N + 256; i++) e->node[i].kid[1] = NIL;
    for (int32_t i = 0; i < N; i++) e->dad[i] = NIL;
    std::memset(e->ring, ' ', START);
    // This part's positions, gathered without a branch; the 18 before the input are spaces.
    int32_t n = 0;
    for (int32_t a = FIRST; a < START; a++) {
        mine[n] = a;
        n += owner[' '] == part;
    }
    for (int32_t a = START; a < end; a++) {
        mine[n] = a;
        n += owner[src[a - START]] == part;
    }
    int32_t written = START;  // the ring holds the input up to here
    auto fill = [&](int32_t upto) {
        for (; written < upto; written++) {
            const int32_t at = written & (N - 1);
            const uint8_t c = src[written - START];
            e->ring[at] = c;
            e->ring[at + (N & -int32_t(at < F - 1))] = c;  // and its mirror, if it has one
        }
    };
    fill(std::min(START + F, end));
    int32_t i = 0;
    if (owner[' '] == part) {  // nearest first, as a single pass has always put them in
        for (int32_t a = START - 1; a >= FIRST; a--) insertnode(e, a, &e->ring[a]);
        i = F;
    }
    int32_t gone = 0;
    for (; i < n; i++) {
        const int32_t a = mine[i];
        for (; mine[gone] <= a - (N - F + 1); gone++) deletenode(e, mine[gone] & (N - 1));
        fill(std::min(a + F, end));
        // The new string read from the input while it lasts, not from the bytes just stored.
        const uint8_t* const key = a + F <= end ? src + (a - START) : &e->ring[a & (N - 1)];
        res[a - START] = insertnode(e, a & (N - 1), key);
    }
    std::free(mine);
    std::free(e);
    return true;
}

// The trees given out to `parts` parts by the count of their positions, largest first, each to the part
// with the least so far; answers the parts used, and in `load` each one's count.
int32_t shareout(const uint8_t* src, uint32_t srclen, int32_t parts, uint8_t* owner, uint32_t* load) {
    uint32_t count[4][256] = {};
    uint32_t j = 0;
    for (; j + 4 <= srclen; j += 4) {
        count[0][src[j]]++;
        count[1][src[j + 1]]++;
        count[2][src[j + 2]]++;
        count[3][src[j + 3]]++;
    }
    for (; j < srclen; j++) count[0][src[j]]++;
    uint32_t total[256];
    uint8_t order[256];
    for (int32_t c = 0; c < 256; c++) {
        total[c] = count[0][c] + count[1][c] + count[2][c] + count[3][c];
        order[c] = uint8_t(c);
    }
    total[' '] += F;
    std::stable_sort(order, order + 256, [&](uint8_t x, uint8_t y) { return total[x] > total[y]; });
    std::fill(load, load + parts, 0u);
    int32_t used = 0;
    for (uint8_t c : order) {
        int32_t least = 0;
        for (int32_t w = 1; w < parts; w++)
            if (load[w] < load[least]) least = w;
        owner[c] = uint8_t(least);
        load[least] += total[c];
        if (total[c] && least + 1 > used) used = least + 1;
    }
    return used ? used : 1;
}

// Every position's answer: the parts on threads of their own, the first on this one.
bool matchall(const uint8_t* src, uint32_t srclen, int32_t parts, uint32_t* res) {
    uint8_t owner[256] = {};
    uint32_t count[kLzssMostParts] = {srclen + F};
    parts = parts > 1 ? shareout(src, srclen, parts, owner, count) : 1;
    std::vector<std::thread> helpers;
    std::vector<char> done(size_t(parts), 0);
    for (int32_t w = 1; w < parts; w++) {
        try {
            helpers.emplace_back([&, w] { done[size_t(w)] = matchpart(src, srclen, owner, uint8_t(w), count[w], res); });
        } catch (const std::system_error&) {
            done[size_t(w)] = matchpart(src, srclen, owner, uint8_t(w), count[w], res);  // no thread: here
        }
    }
    done[0] = matchpart(src, srclen, owner, 0, count[0], res);
    for (std::thread& h : helpers) h.join();
    bool ok = true;
    for (char d : done) ok = ok && d;
    return ok;
}

// The stream from the answers: at each item's position a literal when the match (cut to what is left)
// is THRESHOLD or shorter, else a reference; then on by its length.
uint8_t* writestream(const uint32_t* res, const uint8_t* src, uint32_t srclen, uint8_t* dst, uint32_t dstlen) {
    uint8_t* out = dst;
    uint8_t* const outend = dst + dstlen;
    uint8_t group[17];  // flag byte and up to eight items of at most two bytes
    group[0] = 0;
    int32_t gp = 1;
    int32_t bit = 0;
    for (uint32_t j = 0; j < srclen;) {
        const uint32_t v = res[j];
        const uint32_t left = srclen - j;
        const uint32_t len = std::min(v >> 16, left);
        const uint32_t pos = v & (N - 1);
        const bool literal = len <= THRESHOLD;
        group[gp] = literal ? src[j] : uint8_t(pos);
        group[gp + 1] = uint8_t(((pos >> 4) & 0xF0) | ((len - (THRESHOLD + 1)) & 0x0F));
        gp += literal ? 1 : 2;
        group[0] = uint8_t(group[0] | uint32_t(literal) << bit);
        j += literal ? 1 : len;
        if (++bit == 8) {
            if (outend - out < gp) return nullptr;
            std::memcpy(out, group, size_t(gp));
            out += gp;
            group[0] = 0;
            gp = 1;
            bit = 0;
        }
    }
    if (gp > 1) {
        if (outend - out < gp) return nullptr;
        std::memcpy(out, group, size_t(gp));
        out += gp;
    }
    return out;
}

// Each part of the trees is worth a thread from this many bytes of input. More than eight parts gain
// nothing on text: its largest tree, the one of strings that start with a space, holds about a fifth of
// the positions, and no part can go faster than its largest tree.
constexpr uint32_t kBytesPerPart = 32768;
constexpr uint32_t kUsefulParts = 8;

uint8_t* compresswith(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen, int32_t parts) {
    if (!dst || !src || srclen == 0) return nullptr;
    uint32_t* res = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * size_t(srclen)));
    if (!res) return nullptr;
    uint8_t* end = matchall(src, srclen, parts, res) ? writestream(res, src, srclen, dst, dstlen) : nullptr;
    std::free(res);
    return end;
}
}  // namespace

uint8_t* compress_lzss(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen) {
    const uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
    const uint32_t parts = std::min({cores, kUsefulParts, std::max(1u, srclen / kBytesPerPart)});
    return compresswith(dst, dstlen, src, srclen, int32_t(parts));
}

uint8_t* compress_lzss_parts(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen, int32_t parts) {
    return compresswith(dst, dstlen, src, srclen, std::clamp(parts, 1, kLzssMostParts));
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
