// LZSS with ordered binary trees as the match finder, and Adler-32.
//
// The stream depends on the shape of the trees (a search answers the first node of the longest match on
// its path), so every position goes into its tree, and the walks are what cost. Two facts let them run
// apart from the stream: which strings go in and out of the trees, and when, is fixed by the input alone
// (every position is inserted, and the one 4079 back deleted, whatever the matches were); and the 256
// trees, one per first byte, never touch each other. So the encoder first finds every position's match,
// then writes the stream from those answers in one pass.
//
// The trees are shared out in parts (up to one a core), each part walked on a thread of its own over a
// ring of its own (N bytes plus F - 1 mirrored bytes, so that an 18-byte compare never wraps), brought up
// to date as the part moves through the input: at each of the part's steps its ring holds what a single
// pass's would. A node is a position's slot in the ring (absolute position mod N); its number is what a
// reference carries.
#include "runtime/valuecore/compression_lzss.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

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

// One step of a walk: how a string (ahi and alo its bytes 1 to 16 as big-endian words) compares with
// the key (khi, klo). `len` counts the equal leading bytes (byte 0 is the tree's own, so at least 1; at
// most 16 unless `same`); `larger` is 1 when the key sorts after the string; `same` when bytes 1 to 16
// are all equal, and byte 17 must decide. The order is one subtraction over the 16 bytes taken as a single
// number, whose borrow is the answer: the walk's next node waits on that and nothing else. The count is
// arithmetic, not choices, so that the compiler makes no branch of it either (no predictor can guess
// which way a search turns).
struct Step {
    int32_t len;
    uint32_t larger;
    bool same;
};
[[gnu::always_inline]] inline Step compare(uint64_t khi, uint64_t klo, uint64_t ahi, uint64_t alo) {
    using u128 = unsigned __int128;
    const uint32_t larger = (u128(khi) << 64 | klo) > (u128(ahi) << 64 | alo);
    const uint64_t hi = khi ^ ahi, lo = klo ^ alo;
    // The first word that differs, and its leading zero bits.
    const uint64_t inlo = uint64_t(0) - uint64_t(hi == 0);
    const int32_t zeros = std::countl_zero(((hi & ~inlo) | (lo & inlo)) | 1) + int32_t(inlo & 64);
    return {1 + (zeros >> 3), larger, (hi | lo) == 0};
}

// ---- The trees over a ring. Node number N means none; the last 256 nodes' larger children are the
// roots of the trees.

// A node's two children side by side in one word, kid 0 (the smaller strings) in the low half and kid 1
// (the larger ones, and a root's tree) in the high. The word is only ever stored whole: a walk soon after
// an insertion or a deletion reads the links just stored, and a load of the word could not take them
// from two stores of its halves without waiting for both to land. The parents, which only insertion's
// end and deletion read, are kept apart so that what a walk touches stays small.
struct Node {
    uint32_t kids;
};
static_assert(sizeof(Node) == 4);

struct Ring {
    Node node[N + 257];
    int16_t dad[N + 257];
    uint8_t ring[N + F - 1 + 8];  // 8 more bytes than the mirror needs, never read
};
constexpr int32_t NIL = N;  // no node

int32_t kid(const Node& n, uint32_t side) {
    return int16_t(n.kids >> (16 * side));
}
void setkid(Node& n, uint32_t side, int32_t to) {
    const uint32_t shift = 16 * side;
    n.kids = (n.kids & ~(0xFFFFu << shift)) | (uint32_t(uint16_t(to)) << shift);
}
constexpr uint32_t kNoKids = uint32_t(NIL) << 16 | uint32_t(NIL);

// In p's parent, the link to p now leads to q.
void relink(Ring* e, int32_t p, int32_t q) {
    Node& up = e->node[e->dad[p]];
    setkid(up, kid(up, 1) == p, q);
}

// r takes p's place in its tree; p leaves the tree.
void replacenode(Ring* e, int32_t p, int32_t r) {
    Node* const node = e->node;
    int16_t* const dad = e->dad;
    node[r] = node[p];
    dad[r] = dad[p];
    dad[kid(node[p], 0)] = int16_t(r);
    dad[kid(node[p], 1)] = int16_t(r);
    relink(e, p, r);
    dad[p] = NIL;
}

// Inserts the 18-byte string at r (`key`, the same bytes) into its tree and answers the longest match
// with an earlier string (the first one found of that length). A string equal over all 18 bytes replaces
// the older node.
//
// A step compares with the node the step before chose, while it loads both of that node's children:
// their strings and links are ready by the time its own choice is made, so the walk waits on the
// compares and not on the loads. The node numbered N (none) has a string (the mirror) and links of no
// tree, so loading it as a child is harmless. Invariant: every node loaded is N or below, so the string
// reads end at ring[N + 16], inside the mirror and its spare bytes.
uint32_t insertnode(Ring* e, int32_t r, const uint8_t* key) {
    const uint8_t* const ring = e->ring;
    Node* const node = e->node;
    const uint64_t khi = load64be(key + 1), klo = load64be(key + 9);
    const uint32_t k17 = key[17];
    node[r].kids = kNoKids;
    int32_t matchlen = 0, matchpos = 0;
    int32_t p = N + 1 + key[0];
    uint32_t side = 1;
    int32_t c = kid(node[p], 1);
    uint64_t chi = load64be(&ring[c + 1]), clo = load64be(&ring[c + 9]);
    uint32_t ckids = node[c].kids;
    while (c != NIL) {
        p = c;
        const int32_t c0 = int16_t(ckids), c1 = int16_t(ckids >> 16);
        const uint64_t hi0 = load64be(&ring[c0 + 1]), lo0 = load64be(&ring[c0 + 9]);
        const uint64_t hi1 = load64be(&ring[c1 + 1]), lo1 = load64be(&ring[c1 + 9]);
        const uint32_t kids0 = node[c0].kids, kids1 = node[c1].kids;
        Step st = compare(khi, klo, chi, clo);
        if (st.same) [[unlikely]] {  // bytes 1 to 16 equal: byte 17 decides, or the strings are one
            const uint32_t a17 = ring[p + 17];
            if (a17 == k17) {
                replacenode(e, p, r);
                return answer(F, p);
            }
            st.len = 17;
            st.larger = k17 > a17;
        }
        side = st.larger;
        matchpos = st.len > matchlen ? p : matchpos;
        matchlen = st.len > matchlen ? st.len : matchlen;
        // The child turned to, chosen with masks: a compiler may make a branch of a choice.
        const uint64_t m = uint64_t(0) - side;
        c = int32_t((uint32_t(c1) & uint32_t(m)) | (uint32_t(c0) & ~uint32_t(m)));
        chi = (hi1 & m) | (hi0 & ~m);
        clo = (lo1 & m) | (lo0 & ~m);
        ckids = (kids1 & uint32_t(m)) | (kids0 & ~uint32_t(m));
    }
    setkid(node[p], side, r);
    e->dad[r] = int16_t(p);
    return answer(matchlen, matchpos);
}

void deletenode(Ring* e, int32_t p) {
    Node* const node = e->node;
    int16_t* const dad = e->dad;
    if (dad[p] == NIL) return;  // not in a tree
    int32_t q;
    const int32_t small = kid(node[p], 0), large = kid(node[p], 1);
    if (large == NIL) {
        q = small;
    } else if (small == NIL) {
        q = large;
    } else {
        q = small;
        if (kid(node[q], 1) != NIL) {
            do q = kid(node[q], 1);
            while (kid(node[q], 1) != NIL);
            setkid(node[dad[q]], 1, kid(node[q], 0));
            dad[kid(node[q], 0)] = dad[q];
            setkid(node[q], 0, small);
            dad[small] = int16_t(q);
        }
        setkid(node[q], 1, large);
        dad[large] = int16_t(q);
    }
    dad[q] = dad[p];
    relink(e, p, q);
    dad[p] = NIL;
}

// The first position that goes into a tree: the 18 before the input.
constexpr int32_t FIRST = START - F;

// Positions are matched a span at a time, so that what the work takes stays bounded however long the
// input: four bytes of answer for each position of the span, and for each part its positions of the span
// and of the 4079 before it.
constexpr uint32_t kSpan = 1u << 20;

struct FreeRing {
    void operator()(Ring* e) const { std::free(e); }
};

// One part of the trees: those whose first byte `owner` gives to it, over a ring of its own. Positions
// are absolute (the input's byte j at START + j). The part goes through its own positions in order, and
// before each one deletes its strings that are 4079 or more behind, then brings its ring up to the 18
// bytes the new string needs. So at each of its steps the ring holds what a single pass's would, and
// each tree sees the same insertions and deletions in the same order.
// A part's own line of memory, so that threads never share one.
struct alignas(64) Part {
    std::unique_ptr<Ring, FreeRing> e;
    int32_t written = START;   // the ring holds the input up to here
    std::vector<int32_t> mine;  // its positions, in order, from the first not yet deleted
    size_t next = 0;            // the first in `mine` not yet inserted
    size_t gone = 0;            // the first in `mine` not yet deleted
};

// Part `part`'s positions from lo up to hi, with the answers of those of the input into res (the one of
// position a at res[a - base]). Answers false when its memory cannot be had.
bool matchspan(Part& pt, const uint8_t* src, int32_t end, const uint8_t* owner, uint8_t part, int32_t lo, int32_t hi,
               int32_t base, uint32_t* res) {
    try {
        const bool first = !pt.e;
        if (first) {
            pt.e.reset(static_cast<Ring*>(std::calloc(1, sizeof(Ring))));
            if (!pt.e) return false;
            Ring* const e = pt.e.get();
            for (int32_t i = N + 1; i <= N + 256; i++) setkid(e->node[i], 1, NIL);
            for (int32_t i = 0; i < N; i++) e->dad[i] = NIL;
            std::memset(e->ring, ' ', START);
            lo = FIRST;  // the 18 before the input are spaces, and go in first
        }
        Ring* const e = pt.e.get();
        // Keep what is still in the trees, and gather this span's positions without a branch.
        pt.mine.erase(pt.mine.begin(), pt.mine.begin() + std::ptrdiff_t(pt.gone));
        pt.next -= pt.gone;
        pt.gone = 0;
        int32_t block[4097];  // a block's positions, and room for the gathering's last store
        for (int32_t from = lo; from < hi;) {
            const int32_t to = std::min(hi, from + 4096);
            int32_t k = 0;
            for (int32_t a = from; a < to; a++) {
                block[k] = a;
                k += owner[a < START ? ' ' : src[a - START]] == part;
            }
            pt.mine.insert(pt.mine.end(), block, block + k);
            from = to;
        }
        const size_t n = pt.mine.size();
        const int32_t* const mine = pt.mine.data();
        // Where the part is, in locals for the walk (a store into the ring may alias any field).
        int32_t written = pt.written;
        size_t next = pt.next, gone = pt.gone;
        auto fill = [&](int32_t upto) {
            for (; written < upto; written++) {
                const int32_t at = written & (N - 1);
                const uint8_t c = src[written - START];
                e->ring[at] = c;
                e->ring[at + (N & -int32_t(at < F - 1))] = c;  // and its mirror, if it has one
            }
        };
        if (first) {
            fill(std::min(START + F, end));
            if (owner[' '] == part) {  // nearest first, as a single pass has always put them in
                for (int32_t a = START - 1; a >= FIRST; a--) insertnode(e, a, &e->ring[a]);
                next = F;
            }
        }
        for (; next < n; next++) {
            const int32_t a = mine[next];
            for (; mine[gone] <= a - (N - F + 1); gone++) deletenode(e, mine[gone] & (N - 1));
            fill(std::min(a + F, end));
            // The new string read from the input while it lasts, not from the bytes just stored.
            const uint8_t* const key = a + F <= end ? src + (a - START) : &e->ring[a & (N - 1)];
            res[a - base] = insertnode(e, a & (N - 1), key);
        }
        pt.written = written;
        pt.next = next;
        pt.gone = gone;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The trees given out to `parts` parts by the count of their positions, largest first, each to the part
// with the least so far; answers the parts used.
int32_t shareout(const uint8_t* src, uint32_t srclen, int32_t parts, uint8_t* owner) {
    uint32_t count[4][256] = {};
    uint32_t j = 0;
    for (; j + 4 <= srclen; j += 4) {
        count[0][src[j]]++;
        count[1][src[j + 1]]++;
        count[2][src[j + 2]]++;
        count[3][src[j + 3]]++;
    }
    for (; j < srclen; j++) count[0][src[j]]++;
    uint64_t total[256];
    uint8_t order[256];
    for (int32_t c = 0; c < 256; c++) {
        total[c] = uint64_t(count[0][c]) + count[1][c] + count[2][c] + count[3][c];
        order[c] = uint8_t(c);
    }
    total[' '] += F;
    std::stable_sort(order, order + 256, [&](uint8_t x, uint8_t y) { return total[x] > total[y]; });
    uint64_t load[kLzssMostParts] = {};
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

// The answers of the positions from lo up to hi: the parts on threads of their own, the largest started
// first, and the last on this thread once the others are under way.
bool matchspans(std::vector<Part>& parts, const uint8_t* src, int32_t end, const uint8_t* owner, int32_t lo,
                int32_t hi, uint32_t* res) {
    const int32_t count = int32_t(parts.size());
    std::vector<std::thread> helpers;
    std::vector<char> done(size_t(count), 0);
    auto run = [&](int32_t w) {
        done[size_t(w)] = matchspan(parts[size_t(w)], src, end, owner, uint8_t(w), lo, hi, lo, res);
    };
    for (int32_t w = 0; w + 1 < count; w++) {
        try {
            helpers.emplace_back(run, w);
        } catch (const std::system_error&) {
            run(w);  // no thread to be had: here instead
        }
    }
    run(count - 1);
    for (std::thread& h : helpers) h.join();
    bool ok = true;
    for (char d : done) ok = ok && d;
    return ok;
}

// The stream from the answers, a span at a time: at each item's position a literal when the match (cut
// to what is left) is THRESHOLD or shorter, else a reference; then on by its length.
struct Writer {
    uint8_t* out;
    uint8_t* const outend;
    uint8_t group[17] = {};  // flag byte and up to eight items of at most two bytes
    int32_t gp = 1;
    int32_t bit = 0;
    uint32_t j = 0;  // the next item's place in the input

    bool flush() {
        if (outend - out < gp) return false;
        std::memcpy(out, group, size_t(gp));
        out += gp;
        group[0] = 0;
        gp = 1;
        bit = 0;
        return true;
    }
    // The items that start before `hi`, with the answers of the positions from `lo` at res[0].
    bool write(const uint32_t* res, const uint8_t* src, uint32_t srclen, uint32_t lo, uint32_t hi) {
        while (j < hi) {
            const uint32_t v = res[j - lo];
            const uint32_t len = std::min(v >> 16, srclen - j);
            const uint32_t pos = v & (N - 1);
            const bool literal = len <= THRESHOLD;
            group[gp] = literal ? src[j] : uint8_t(pos);
            group[gp + 1] = uint8_t(((pos >> 4) & 0xF0) | ((len - (THRESHOLD + 1)) & 0x0F));
            gp += literal ? 1 : 2;
            group[0] = uint8_t(group[0] | uint32_t(literal) << bit);
            j += literal ? 1 : len;
            if (++bit == 8 && !flush()) return false;
        }
        return true;
    }
};

// Each part of the trees is worth a thread from this many bytes of input. More than eight parts gain
// nothing on text: its largest tree, the one of strings that start with a space, holds about a fifth of
// the positions, and no part can go faster than its largest tree.
constexpr uint32_t kBytesPerPart = 32768;
constexpr uint32_t kUsefulParts = 8;

uint8_t* compresswith(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen, int32_t parts) {
    if (!dst || !src || srclen == 0) return nullptr;
    try {
        uint8_t owner[256] = {};
        parts = parts > 1 ? shareout(src, srclen, parts, owner) : 1;
        std::vector<Part> part(static_cast<size_t>(parts));
        std::vector<uint32_t> res(std::min(srclen, kSpan));
        Writer w{dst, dst + dstlen};
        const int32_t end = START + int32_t(srclen);
        for (uint32_t lo = 0; lo < srclen; lo += kSpan) {
            const uint32_t hi = lo + std::min(kSpan, srclen - lo);
            if (!matchspans(part, src, end, owner, START + int32_t(lo), START + int32_t(hi), res.data())) return nullptr;
            if (!w.write(res.data(), src, srclen, lo, hi)) return nullptr;
        }
        return w.gp > 1 && !w.flush() ? nullptr : w.out;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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
