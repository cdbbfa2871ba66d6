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
// ring of its own (N bytes plus F - 1 mirrored bytes, so that an 18-byte compare never wraps). A part's
// ring holds its own strings where a single pass's ring would hold them, and what that ring would hold
// past the input's end; the bytes between are never read. A tree too large for one part's share is cut into
// ranges by second byte, each range on a part of its own; the ranges keep to the shape the whole tree would
// have by what they tell one another at their ends (below). A node is a position's slot in the ring (absolute
// position mod N); its number is what a reference carries.
#include "runtime/valuecore/compression_lzss.h"

#if !defined(TV_LZSS_PORTABLE)
#include "runtime/core/mainglobals.h"
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unistd.h>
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
    int32_t ts[N + 257];          // each node's standing, kept for the trees that are cut into ranges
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

// A walk down a tree from node c (not none) for the key (khi, klo its bytes 1 to 16 as big-endian
// words), as far as it goes: to the node whose child on the key's side is none, or to a node whose bytes
// 1 to 16 equal the key's (`same`: byte 17 must decide). `best` is the match so far, carried in and
// out: the length less one in the high half, the node in the low, -1 for none; only a longer match
// displaces it, so it is the first found of its length. The node a walk stops at is not counted in it
// when `same`.
//
// A step compares with the node the step before chose, while it loads both of that node's children:
// their strings and links are ready by the time its own choice is made, so the walk waits on the
// compares and not on the loads. The node numbered N (none) has a string (the mirror) and links of no
// tree, so loading it as a child is harmless. Invariant: every node loaded is N or below, so the string
// reads end at ring[N + 16], inside the mirror and its spare bytes.
struct Walked {
    int32_t best;
    int32_t p;  // where the walk stopped
    bool same;
};

// best after a node p whose match is `len` bytes long: only a longer match displaces the first found.
inline int32_t keepfirst(int32_t best, int32_t len, int32_t p) {
    const int32_t cand = (len - 1) << 16 | p;
    return cand > (best | 0xFFFF) ? cand : best;
}

#if defined(__x86_64__) && !defined(TV_LZSS_PORTABLE)
// The walk written out for x86-64, which has too few registers for a compiler to keep all of a
// step in them: it spills some of them to the stack and reloads them within the step's own chain of
// waits (load, compare, choice), and its steps took about a sixth longer. Here every value of a step
// stays in a register, the key's words on the stack beside them. Called as
//     uint64_t tv_lzss_walk(const Ring* e, const uint64_t key[2], int32_t c, int32_t best)
// it answers best in the low 32 bits, where the walk stopped in bits 32 to 47, and 1 in bit 48 when
// `same`. A step's length: the highest bit in which string and key differ (bsr of the first word that
// differs, counted over 128), as a byte count.
extern "C" uint64_t tv_lzss_walk(const Ring* e, const uint64_t key[2], int32_t c, int32_t best);
asm(R"(
	.pushsection .text
	.p2align 5
	.type tv_lzss_walk, @function
tv_lzss_walk:
	push %rbx
	push %rbp
	push %r12
	push %r13
	push %r14
	push %r15
	sub $24, %rsp
	mov (%rsi), %rax
	mov %rax, (%rsp)          # khi
	mov 8(%rsi), %rax
	mov %rax, 8(%rsp)         # klo
	mov %edx, %edx            # c
	mov %ecx, %r13d           # best
	mov 26119(%rdi,%rdx), %rax
	bswap %rax                # chi: c's bytes 1 to 8
	mov 26127(%rdi,%rdx), %rbx
	bswap %rbx                # clo: its bytes 9 to 16
	mov (%rdi,%rdx,4), %ecx   # c's children
	.p2align 5
1:
	mov %rax, %r14
	xor (%rsp), %r14
	mov %rbx, %r15
	xor 8(%rsp), %r15
	or $1, %r15
	bsr %r15, %r15
	bsr %r14, %r14
	lea 64(%r14), %r14
	cmovz %r15, %r14          # the highest bit that differs, of 128
	test %r14, %r14
	jz 3f                     # none, or only the last
2:
	shr $3, %r14d
	xor $15, %r14d
	shl $16, %r14d
	or %edx, %r14d            # (length - 1) << 16 | c
	mov %r13d, %r15d
	or $0xFFFF, %r15d
	cmp %r15d, %r14d
	cmovg %r14d, %r13d        # only a longer match displaces the first found
	movzwl %cx, %esi          # the smaller child
	shr $16, %ecx             # the larger
	mov 26119(%rdi,%rsi), %rbp
	mov 26127(%rdi,%rsi), %r8
	mov 26119(%rdi,%rcx), %r9
	mov 26127(%rdi,%rcx), %r10
	mov (%rdi,%rsi,4), %r11d
	mov (%rdi,%rcx,4), %r12d
	bswap %rbp
	bswap %r8
	bswap %r9
	bswap %r10
	cmp 8(%rsp), %rbx
	mov %rax, %r14
	sbb (%rsp), %r14          # borrow: the key is the larger
	cmovc %ecx, %esi
	cmovc %r9, %rbp
	cmovc %r10, %r8
	cmovc %r12d, %r11d
	mov %edx, %r15d
	mov %esi, %edx
	mov %rbp, %rax
	mov %r8, %rbx
	mov %r11d, %ecx
	cmp $4096, %edx
	jne 1b
	mov %r15d, %edx           # stopped at the node before none
	jmp 4f
3:
	mov %rbx, %r15
	xor 8(%rsp), %r15
	jnz 2b                    # they differ in the last bit (and %r14 is 0)
	or $0x10000, %edx         # same
4:
	shl $32, %rdx
	mov %r13d, %eax
	or %rdx, %rax
	add $24, %rsp
	pop %r15
	pop %r14
	pop %r13
	pop %r12
	pop %rbp
	pop %rbx
	ret
	.size tv_lzss_walk, .-tv_lzss_walk
	.popsection
)");
// The offsets the walk is written with.
static_assert(offsetof(Ring, node) == 0 && offsetof(Ring, ring) == 26118 && NIL == 4096);

[[gnu::always_inline]] inline Walked walk(const Ring* e, uint64_t khi, uint64_t klo, int32_t c,
                                          int32_t best) {
    const uint64_t key[2] = {khi, klo};
    const uint64_t w = tv_lzss_walk(e, key, c, best);
    return {int32_t(uint32_t(w)), int32_t((w >> 32) & 0xFFFF), (w >> 48) != 0};
}
#else
// The child a step turns to: with the key larger than the node's string over bytes 1 to 16 (hi, lo), the
// larger child (c1 and its string and links), else the smaller, left in c, hi, lo and kids. On x86-64 the
// borrow of string - key drives four conditional moves from the flags, so that the next step waits on
// a subtraction and a move; elsewhere masks do it (a compiler may make a branch of a plain choice).
[[gnu::always_inline]] inline void choose(uint64_t khi, uint64_t klo, uint64_t shi, uint64_t slo, int32_t& c,
                                          uint64_t& hi, uint64_t& lo, uint32_t& kids, int32_t c1,
                                          uint64_t hi1, uint64_t lo1, uint32_t kids1) {
#if defined(__x86_64__)
    uint64_t t;
    asm("cmp %[klo], %[slo]\n\t"
        "mov %[shi], %[t]\n\t"
        "sbb %[khi], %[t]\n\t"
        "cmovc %k[c1], %k[c]\n\t"
        "cmovc %[hi1], %[hi]\n\t"
        "cmovc %[lo1], %[lo]\n\t"
        "cmovc %k[kids1], %k[kids]"
        : [t] "=&r"(t), [c] "+r"(c), [hi] "+r"(hi), [lo] "+r"(lo), [kids] "+r"(kids)
        : [klo] "r"(klo), [slo] "r"(slo), [shi] "r"(shi), [khi] "r"(khi), [c1] "r"(c1), [hi1] "r"(hi1),
          [lo1] "r"(lo1), [kids1] "r"(kids1)
        : "cc");
#else
    using u128 = unsigned __int128;
    const uint64_t m = uint64_t(0) - uint64_t((u128(khi) << 64 | klo) > (u128(shi) << 64 | slo));
    c = int32_t((uint32_t(c1) & uint32_t(m)) | (uint32_t(c) & ~uint32_t(m)));
    hi = (hi1 & m) | (hi & ~m);
    lo = (lo1 & m) | (lo & ~m);
    kids = (kids1 & uint32_t(m)) | (kids & ~uint32_t(m));
#endif
}

[[gnu::always_inline]] inline Walked walk(const Ring* e, uint64_t khi, uint64_t klo, int32_t c,
                                          int32_t best) {
    uint64_t chi = load64be(&e->ring[c + 1]), clo = load64be(&e->ring[c + 9]);
    uint32_t ckids = e->node[c].kids;
    for (;;) {
        const int32_t p = c;
        int32_t next = int16_t(ckids);
        const int32_t c1 = int16_t(ckids >> 16);
        uint64_t hi = load64be(&e->ring[next + 1]), lo = load64be(&e->ring[next + 9]);
        const uint64_t hi1 = load64be(&e->ring[c1 + 1]), lo1 = load64be(&e->ring[c1 + 9]);
        uint32_t kids = e->node[next].kids;
        const uint32_t kids1 = e->node[c1].kids;
        const Step st = compare(khi, klo, chi, clo);
        if (st.same) [[unlikely]]
            return {best, p, true};
        choose(khi, klo, chi, clo, next, hi, lo, kids, c1, hi1, lo1, kids1);
        best = keepfirst(best, st.len, p);
        if (next == NIL) return {best, p, false};
        c = next;
        chi = hi;
        clo = lo;
        ckids = kids;
    }
}
#endif

// Inserts the 18-byte string at r (`key`, the same bytes) into its tree and answers the longest match
// with an earlier string (the first one found of that length). A string equal over all 18 bytes replaces
// the older node.
uint32_t insertnode(Ring* e, int32_t r, const uint8_t* key) {
    const uint64_t khi = load64be(key + 1), klo = load64be(key + 9);
    e->node[r].kids = kNoKids;
    int32_t best = -1;
    int32_t p = N + 1 + key[0];
    int32_t c = kid(e->node[p], 1);
    uint32_t side = 1;  // a root's tree hangs on its larger side
    while (c != NIL) {
        const Walked w = walk(e, khi, klo, c, best);
        best = w.best;
        p = w.p;
        if (!w.same) {
            // The side r goes on, found again from p: the walk keeps only what its next step needs.
            side = compare(khi, klo, load64be(&e->ring[p + 1]), load64be(&e->ring[p + 9])).larger;
            break;
        }
        // Bytes 1 to 16 equal: byte 17 decides, or the strings are one.
        const uint32_t a17 = e->ring[p + 17], k17 = key[17];
        if (a17 == k17) {
            replacenode(e, p, r);
            return answer(F, p);
        }
        best = keepfirst(best, 17, p);
        side = k17 > a17;
        c = kid(e->node[p], side);
    }
    setkid(e->node[p], side, r);
    e->dad[r] = int16_t(p);
    return best < 0 ? 0 : uint32_t(best) + (1u << 16);
}

// Takes p out of its tree and answers the node that takes its place: with `two` (p has two children, in
// its tree or, for a range, in the whole tree beyond it), its predecessor; else its one child, if any.
[[gnu::always_inline]] inline int32_t unlinknode(Ring* e, int32_t p, bool two) {
    Node* const node = e->node;
    int16_t* const dad = e->dad;
    const int32_t small = kid(node[p], 0), large = kid(node[p], 1);
    int32_t q;
    if (!two) {
        q = large == NIL ? small : large;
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
    return q;
}

[[gnu::always_inline]] inline void deletenode(Ring* e, int32_t p) {
    if (e->dad[p] == NIL) return;  // not in a tree
    unlinknode(e, p, kid(e->node[p], 0) != NIL && kid(e->node[p], 1) != NIL);
}

// The first position that goes into a tree: the 18 before the input.
constexpr int32_t FIRST = START - F;
// A string leaves its tree when the string this many positions after it goes in.
constexpr int32_t GONE = N - F + 1;

// ---- Trees cut into ranges.
//
// A tree's shape is fixed by its strings and by one number for each node, its standing: a node stands
// above every node of later standing. An insertion stands last; a string that replaces an equal one takes
// its standing; deleting a node with two children gives its standing to its predecessor, which takes its
// place. A walk meets the nodes that share its longest match at the one of earliest standing first, and
// that node is its answer. So a tree can be cut by its strings' second byte into ranges, each kept as a
// tree of its own in which its nodes stand as they do in the whole: a match of three bytes or more lies
// inside one range, and one of two or fewer is a literal whatever it found.
//
// The ranges meet only at their ends, at the deletions of a range's least and greatest nodes:
// - the greatest node with a smaller child has two children in the whole tree when the least node of
//   the nearest range above that holds strings stands later; then its predecessor takes its place;
// - a least node that had two children in the whole tree gives its standing to the greatest node of the
//   nearest range below that holds strings (a gift), which rises to where that standing puts it.
// So a range reports each change of its least node's standing, and the gifts it gives, as marks in
// feeds the ranges below read. The moment of an event orders everything: a position's insertion is at
// 2a + 1 (the 18 before the input in the order they go in, first of all), the deletion of position p at
// 2(p + GONE). A range's ranges above are on parts of lower numbers, so parts wait only on lower ones,
// and each part reports, every slice of moments, the moment before which all its events are done.
// Whether a range holds strings at a moment is fixed by the input: it does when one of its positions
// lies after the deleted one and inside the window.
constexpr int32_t kSlice = 2048;         // moments between a part's reports: 1024 positions
constexpr int32_t kNone = INT32_MIN;     // the standing of an empty range's least node
constexpr uint32_t kMostCut = 1u << 29;  // longer inputs are not cut: their moments would not fit
constexpr double kRangeCost = 1.4;       // a range's walks, as the share of work they are, against a tree's

int32_t inserted(int32_t a) {
    return a < START ? 2 * (FIRST + START - 1 - a) + 1 : 2 * a + 1;
}
int32_t deleted(int32_t p) {
    return 2 * (p + GONE);
}

// The first two bytes of position a's string, as the work is shared out by them. The last position's
// second byte lies past the input and is taken as 0: nothing follows that position's insertion.
uint32_t lead(const uint8_t* src, int32_t end, int32_t a) {
    if (a < START) return uint32_t(' ') << 8 | (a + 1 < START ? uint32_t(' ') : src[0]);
    return uint32_t(src[a - START]) << 8 | (a + 1 < end ? src[a + 1 - START] : 0u);
}

struct Mark {
    int32_t moment;
    int32_t standing;
};

// Marks one part writes and others read: appended in order of moment, never moved, read only below the
// count, which is released after the marks it covers. Room for a span's marks is set at the span's start.
struct alignas(64) Feed {
    static constexpr uint32_t kBlock = 1024;
    std::vector<std::unique_ptr<Mark[]>> blocks;
    std::atomic<uint32_t> count{0};

    const Mark& at(uint32_t k) const { return blocks[k / kBlock][k % kBlock]; }
    // A span's start: room for `most` marks, and the last mark kept when `keep`.
    void begin(uint32_t most, bool keep) {
        const uint32_t n = count.load(std::memory_order_relaxed);
        const Mark last = n ? at(n - 1) : Mark{kNone, kNone};
        blocks.reserve(most / kBlock + 2);
        count.store(0, std::memory_order_relaxed);
        if (keep) push(last);
    }
    void push(Mark m) {
        const uint32_t n = count.load(std::memory_order_relaxed);
        if (n / kBlock == blocks.capacity()) throw std::bad_alloc();  // more than the span's most: never
        if (n / kBlock == blocks.size()) blocks.push_back(std::make_unique_for_overwrite<Mark[]>(kBlock));
        blocks[n / kBlock][n % kBlock] = m;
        count.store(n + 1, std::memory_order_release);
    }
};

// Where a range next has a position, looked for forwards only: `at` is one found, `upto` the end of what
// has been looked at.
struct Seek {
    int32_t at = -1;
    int32_t upto = INT32_MIN;
};

struct Range {
    uint8_t tree = 0;
    int32_t index = 0;                // its place among its tree's ranges, the least strings first
    int32_t count = 1;                // its tree's ranges
    int32_t least = NIL, most = NIL;  // its least and greatest nodes
    Feed leastlog;                    // the standing of its least node, at each change
    Feed gifts[kLzssMostParts];       // standings given to range k below it
    // Its reading of the ranges above it (j): gifts taken and seen, the leastlog's mark in force and the
    // marks seen, as of the slice's start.
    uint32_t taken[kLzssMostParts] = {}, seen[kLzssMostParts] = {};
    uint32_t logat[kLzssMostParts] = {}, logseen[kLzssMostParts] = {};
    int32_t due = INT32_MAX;  // the moment of the first gift not yet taken
    Seek seek[kLzssMostParts];
};

// How the work is shared out, by the first two bytes of the strings.
struct Plan {
    std::vector<uint8_t> owner = std::vector<uint8_t>(65536);  // the part that walks them
    std::vector<uint8_t> range = std::vector<uint8_t>(65536);  // their range within their tree
    int32_t ranges[256] = {};                                  // each tree's ranges (1: it is not cut)
    int32_t parts = 1;
};

constexpr size_t kAhead = 16;  // positions of its own a part looks ahead

// Positions are matched a span at a time, so that what the work takes stays bounded however long the
// input: four bytes of answer for each position of the span, and for each part its positions of the span
// and of the 4079 before it.
constexpr uint32_t kSpan = 1u << 20;

struct FreeRing {
    void operator()(Ring* e) const { std::free(e); }
};

// One part of the trees: those whose first two bytes `owner` gives to it, over a ring of its own.
// Positions are absolute (the input's byte j at START + j). The part goes through its own positions in
// order, and before each one deletes its strings that are 4079 or more behind, then puts the new string
// in its ring. So each tree sees the same insertions and deletions in the same order, over the same
// bytes, as in a single pass.
// A part's own line of memory, so that threads never share one.
struct alignas(64) Part {
    std::unique_ptr<Ring, FreeRing> e;
    bool tail = false;          // its ring holds what lies past the input's end
    std::vector<int32_t> mine;  // its positions, in order, from the first not yet deleted
    size_t next = 0;            // the first in `mine` not yet inserted
    size_t gone = 0;            // the first in `mine` not yet deleted
    std::vector<Range*> held;   // its ranges of the trees that are cut
    Range* rangeof[256] = {};   // its range of each of those trees
    uint32_t above = 0;         // the parts it waits on, one bit each
    alignas(64) std::atomic<int32_t> moment{kNone};  // every event of its ranges before this is done
    std::atomic<int32_t> passed{0};                  // its answers for the positions before this are in
};

// A span's positions sorted out by part, a piece of the span at a time: the parts take the pieces
// between them as they start, and then each gathers its own from every piece in order.
struct Sorting {
    int32_t lo = 0, hi = 0;  // the positions sorted
    int32_t pieces = 0;
    std::atomic<int32_t> claimed{0};
    std::unique_ptr<std::atomic<int32_t>[]> ready;  // a piece's lists are complete
    std::vector<std::vector<int32_t>> lists;        // piece k's positions of part w at [k * parts + w]
};

struct Shared {
    const uint8_t* src;
    int32_t end;
    const Plan& plan;
    std::vector<Range*> trees[256];  // the ranges of each cut tree, the least strings first
    std::vector<Part>& parts;
    Sorting sorting;
};

// Sorts piece k of the span's positions out by part: counted first, then put in place.
void sortpiece(Shared& sh, int32_t k) {
    Sorting& so = sh.sorting;
    const int32_t parts = int32_t(sh.parts.size());
    const int32_t len = (so.hi - so.lo + so.pieces - 1) / so.pieces;
    const int32_t from = so.lo + k * len, to = std::min(so.hi, from + len);
    if (parts == 1) {  // every position is the one part's
        std::vector<int32_t>& list = so.lists[size_t(k)];
        list.resize(size_t(std::max(0, to - from)));
        for (size_t i = 0; i < list.size(); i++) list[i] = from + int32_t(i);
        so.ready[size_t(k)].store(1, std::memory_order_release);
        return;
    }
    const uint8_t* const src = sh.src;
    const uint8_t* const owner = sh.plan.owner.data();
    std::vector<uint8_t> whose(size_t(std::max(0, to - from)));
    uint32_t count[kLzssMostParts] = {};
    for (int32_t a = from; a < to; a++) {
        const uint8_t w = a >= START && a + 1 < sh.end
                              ? owner[uint32_t(src[a - START]) << 8 | src[a + 1 - START]]
                              : owner[lead(src, sh.end, a)];
        whose[size_t(a - from)] = w;
        count[w]++;
    }
    int32_t* at[kLzssMostParts];
    for (int32_t w = 0; w < parts; w++) {
        std::vector<int32_t>& list = so.lists[size_t(k * parts + w)];
        list.resize(count[w]);
        at[w] = list.data();
    }
    for (int32_t a = from; a < to; a++) *at[whose[size_t(a - from)]]++ = a;
    so.ready[size_t(k)].store(1, std::memory_order_release);
}

// The shares of work, weighed by what their walks cost. Trees much larger than a part's share are cut
// into ranges by their second byte, largest first, and the ranges given to the parts with the least so
// far, the greatest strings to the lowest number of those (so that a part waits only on lower ones);
// then the other trees, largest first, each to the part with the least so far. A long input is counted
// in 32 runs of 512 positions spread over it: every count waits on the one before it of the same pair,
// and the plan comes before any part can start, so it counts few, and reads them in order. Answers the
// parts used.
int32_t planparts(const uint8_t* src, uint32_t srclen, int32_t parts, Plan& plan) {
    for (int32_t& r : plan.ranges) r = 1;
    if (parts <= 1) return plan.parts = 1;
    std::vector<uint32_t> pairs(65536);
    constexpr uint32_t kRun = 512, kRuns = 32;
    const bool some = srclen >= (1u << 18);
    const uint32_t run = some ? kRun : srclen, gap = some ? srclen / kRuns / kRun * kRun : srclen;
    uint64_t total[256] = {}, all = 0;
    for (uint64_t at = 0; at + 1 < srclen; at += gap)
        for (uint64_t j = at, to = std::min<uint64_t>(at + run, srclen - 1); j < to; j++) {
            pairs[uint32_t(src[j]) << 8 | src[j + 1]]++;
            total[src[j]]++;
        }
    pairs[uint32_t(' ') << 8 | ' '] += F * run / gap;  // the 18 before the input
    total[uint8_t(' ')] += F * run / gap;
    for (uint64_t t : total) all += t;
    // What a tree or range of `count` positions costs: a walk's steps grow with the log of the strings
    // it holds at once, and deleting and the rest cost about six steps more.
    auto cost = [&](uint64_t count) {
        return double(count) *
               (6.0 + 2.0 * std::log1p(double(N - F) * double(count) / double(std::max<uint64_t>(all, 1))));
    };
    double sum = 0;
    for (uint64_t t : total) sum += cost(t);
    const double share = sum / parts;
    double load[kLzssMostParts] = {};
    bool placed[256] = {};
    uint8_t order[256];
    for (int32_t c = 0; c < 256; c++) order[c] = uint8_t(c);
    std::stable_sort(order, order + 256, [&](uint8_t x, uint8_t y) { return total[x] > total[y]; });
    for (uint8_t b : order) {
        if (srclen > kMostCut || cost(total[b]) <= share * 1.25) break;
        const uint64_t want =
            std::min<uint64_t>(uint64_t(parts), uint64_t(std::ceil(cost(total[b]) / share)));
        uint8_t cut[256];
        uint64_t run = 0;
        int32_t r = 0;
        for (int32_t c = 0; c < 256; c++) {
            cut[c] = uint8_t(r);
            run += pairs[uint32_t(b) << 8 | uint32_t(c)];
            if (uint64_t(r + 1) < want && run * want >= total[b] * uint64_t(r + 1) && run < total[b]) r++;
        }
        if (r == 0) continue;
        plan.ranges[b] = r + 1;
        placed[b] = true;
        uint64_t inrange[kLzssMostParts] = {};
        for (int32_t c = 0; c < 256; c++) inrange[cut[c]] += pairs[uint32_t(b) << 8 | uint32_t(c)];
        // The ranges to the parts with the least so far, the greatest strings to the lowest number.
        uint8_t to[kLzssMostParts];
        for (int32_t w = 0; w < parts; w++) to[w] = uint8_t(w);
        std::stable_sort(to, to + parts, [&](uint8_t x, uint8_t y) { return load[x] < load[y]; });
        std::sort(to, to + r + 1);
        for (int32_t c = 0; c < 256; c++) {
            const uint32_t k = uint32_t(b) << 8 | uint32_t(c);
            plan.range[k] = cut[c];
            plan.owner[k] = to[r - cut[c]];
        }
        // A range's part also keeps its nodes' standings and waits on the ranges above: it counts more.
        for (int32_t i = 0; i <= r; i++) load[to[r - i]] += kRangeCost * cost(inrange[i]);
    }
    for (uint8_t b : order) {
        if (placed[b]) continue;
        int32_t least = 0;
        for (int32_t w = 1; w < parts && total[b]; w++)
            if (load[w] < load[least]) least = w;
        load[least] += cost(total[b]);
        for (int32_t c = 0; c < 256; c++) plan.owner[uint32_t(b) << 8 | uint32_t(c)] = uint8_t(least);
    }
    int32_t used = 1;
    for (int32_t w = 0; w < parts; w++)
        if (load[w] > 0) used = w + 1;
    return plan.parts = used;
}

// A wait on another thread: a few pauses, then the processor given up.
void pause(uint32_t spins) {
#if defined(__x86_64__) || defined(__i386__)
    if (spins < 64) {
        __builtin_ia32_pause();
        return;
    }
#endif
    (void)spins;
    std::this_thread::yield();
}

// One part's walk through a span: its positions, the events of its ranges in order of moment, and its
// reports and waits.
struct Walk {
    Shared& sh;
    Part& pt;
    Ring* const e;
    const uint8_t* const src;
    const int32_t end;
    int32_t slice = 0;    // the end of the slice the part is in
    int32_t spanend = 0;  // the moment the span ends

    // Whether range k of R's tree has a position after p and inside the window (so strings, at p's deletion).
    bool holds(Range& R, int32_t k, int32_t p) {
        Seek& s = R.seek[k];
        const int32_t from = p + 1, lim = std::min(p + GONE, end);
        if (s.at >= from) return s.at < lim;
        for (int32_t y = std::max(s.upto, from); y < lim; y++) {
            const uint32_t k2 = lead(src, end, y);
            if ((k2 >> 8) == R.tree && sh.plan.range[k2] == k) {
                s.at = y;
                s.upto = y + 1;
                return true;
            }
        }
        s.upto = std::max(s.upto, lim);
        return false;
    }
    int32_t above(Range& R, int32_t p) {
        for (int32_t j = R.index + 1; j < R.count; j++)
            if (holds(R, j, p)) return j;
        return -1;
    }
    int32_t below(Range& R, int32_t p) {
        for (int32_t k = R.index - 1; k >= 0; k--)
            if (holds(R, k, p)) return k;
        return -1;
    }
    // The standing of range j's least node just before moment t.
    int32_t leastof(Range& R, int32_t j, int32_t t) {
        const Feed& f = sh.trees[R.tree][size_t(j)]->leastlog;
        uint32_t& k = R.logat[j];
        if (R.logseen[j] == 0) return kNone;  // (a feed always holds the mark carried into its span)
        while (k + 1 < R.logseen[j] && f.at(k + 1).moment < t) k++;
        return f.at(k).moment < t ? f.at(k).standing : kNone;
    }
    void logleast(Range& R, int32_t t) {
        if (R.index > 0) R.leastlog.push({t, R.least == NIL ? kNone : e->ts[R.least]});
    }
    int32_t end_of(Range& R, uint32_t side) {
        int32_t r = kid(e->node[N + 1 + R.tree], 1);
        if (r == NIL) return NIL;
        for (int32_t c = kid(e->node[r], side); c != NIL; c = kid(e->node[r], side)) r = c;
        return r;
    }

    // Node m (a range's greatest) takes an earlier standing: it rises along the range's right edge
    // until its parent stands earlier still.
    void raise(int32_t m) {
        Node* const node = e->node;
        int16_t* const dad = e->dad;
        for (;;) {
            const int32_t a = dad[m];
            if (a > N || e->ts[a] < e->ts[m]) return;  // the root, or under an earlier node
            const int32_t inner = kid(node[m], 0);
            setkid(node[a], 1, inner);
            dad[inner] = int16_t(a);
            relink(e, a, m);
            dad[m] = dad[a];
            setkid(node[m], 0, a);
            dad[a] = int16_t(m);
        }
    }
    void take(Range& R, const Mark& g) {
        const int32_t m = R.most;
        if (m == NIL || e->ts[m] <= g.standing) return;
        e->ts[m] = g.standing;
        raise(m);
        if (m == R.least) logleast(R, g.moment);
    }
    void findnextdue(Range& R) {
        R.due = INT32_MAX;
        for (int32_t j = R.index + 1; j < R.count; j++)
            if (R.taken[j] < R.seen[j])
                R.due = std::min(R.due, sh.trees[R.tree][size_t(j)]->gifts[R.index].at(R.taken[j]).moment);
    }
    // The gifts to R before moment t, in order of moment.
    void drain(Range& R, int32_t t) {
        while (R.due < t) {
            int32_t best = -1;
            for (int32_t j = R.index + 1; j < R.count; j++)
                if (R.taken[j] < R.seen[j] &&
                    sh.trees[R.tree][size_t(j)]->gifts[R.index].at(R.taken[j]).moment == R.due)
                    best = j;
            take(R, sh.trees[R.tree][size_t(best)]->gifts[R.index].at(R.taken[best]++));
            findnextdue(R);
        }
    }
    void await(int32_t t) {
        for (uint32_t bits = pt.above; bits; bits &= bits - 1) {
            const std::atomic<int32_t>& m = sh.parts[size_t(std::countr_zero(bits))].moment;
            for (uint32_t spins = 0; m.load(std::memory_order_acquire) < t; spins++) pause(spins);
        }
        for (Range* R : pt.held) {
            for (int32_t j = R->index + 1; j < R->count; j++) {
                const Range& up = *sh.trees[R->tree][size_t(j)];
                R->seen[j] = up.gifts[R->index].count.load(std::memory_order_acquire);
                R->logseen[j] = up.leastlog.count.load(std::memory_order_acquire);
            }
            findnextdue(*R);
        }
    }
    // Ends the slice: every gift before its end taken, then the report.
    void endslice() {
        for (Range* R : pt.held) drain(*R, slice);
        pt.moment.store(slice, std::memory_order_release);
    }
    // Before an event at moment t.
    void advance(int32_t t) {
        while (t >= slice) {
            endslice();
            slice = std::min(slice + kSlice, spanend);
            await(slice);
        }
    }
    void finish() {
        for (;;) {
            endslice();
            if (slice >= spanend) return;
            slice = std::min(slice + kSlice, spanend);
            await(slice);
        }
    }

    void insert(int32_t a, const uint8_t* key, uint32_t* res) {
        const int32_t r = a & (N - 1);
        Range* const R = pt.rangeof[key[0]];
        if (!R) {
            const uint32_t v = insertnode(e, r, key);
            if (res) *res = v;
            return;
        }
        const int32_t t = inserted(a);
        advance(t);
        drain(*R, t);
        const uint32_t v = insertnode(e, r, key);
        if (res) *res = v;
        if ((v >> 16) == uint32_t(F)) {  // r took the place of an equal string, and its standing
            const int32_t p = int32_t(v & (N - 1));
            e->ts[r] = e->ts[p];
            if (R->least == p) R->least = r;
            if (R->most == p) R->most = r;
            return;
        }
        e->ts[r] = t;
        const int32_t d = e->dad[r];
        if (d > N) {  // the range's only node
            R->least = R->most = r;
            logleast(*R, t);
        } else if (d == R->least && kid(e->node[d], 0) == r) {
            R->least = r;
            logleast(*R, t);
        } else if (d == R->most && kid(e->node[d], 1) == r) {
            R->most = r;
        }
    }

    void remove(int32_t p) {
        const int32_t s = p & (N - 1);
        Range* const R = pt.rangeof[lead(src, end, p) >> 8];
        if (!R) {
            deletenode(e, s);
            return;
        }
        const int32_t t = deleted(p);
        advance(t);
        drain(*R, t);
        Node* const node = e->node;
        int16_t* const dad = e->dad;
        if (dad[s] == NIL) return;  // replaced by an equal string
        const int32_t standing = e->ts[s];
        const bool isleast = s == R->least, ismost = s == R->most;
        const int32_t small = kid(node[s], 0), large = kid(node[s], 1);
        bool two = small != NIL && large != NIL;
        if (ismost && small != NIL) {
            const int32_t j = above(*R, p);
            two = j >= 0 && leastof(*R, j, t) > standing;
        } else if (isleast) {
            bool later = large != NIL;  // the next string in the whole tree stands later
            if (ismost) {
                const int32_t j = above(*R, p);
                later = j >= 0 && leastof(*R, j, t) > standing;
            }
            if (later) {
                const int32_t k = below(*R, p);
                if (k >= 0) R->gifts[k].push({t, standing});
            }
        }
        const int32_t q = unlinknode(e, s, two);
        if (two) e->ts[q] = standing;  // the predecessor takes its place, and its standing
        if (isleast) {
            R->least = end_of(*R, 0);
            logleast(*R, t);
        } else if (two && q == R->least) {
            logleast(*R, t);
        }
        if (ismost) R->most = end_of(*R, 1);
    }
};

// Part `me`'s positions from lo up to hi, with the answers of those of the input into res (the one of
// position a at res[a - base]). Answers false when its memory cannot be had.
bool matchspan(Shared& sh, int32_t me, int32_t lo, int32_t hi, int32_t base, uint32_t* res) {
    Part& pt = sh.parts[size_t(me)];
    const uint8_t* const src = sh.src;
    const int32_t end = sh.end;
    try {
        const bool first = !pt.e;
        if (first) {
            pt.e.reset(static_cast<Ring*>(std::calloc(1, sizeof(Ring))));
            if (!pt.e) throw std::bad_alloc();
            Ring* const e = pt.e.get();
            for (int32_t i = N + 1; i <= N + 256; i++) setkid(e->node[i], 1, NIL);
            for (int32_t i = 0; i < N; i++) e->dad[i] = NIL;
            std::memset(e->ring, ' ', START);
            lo = FIRST;  // the 18 before the input are spaces, and go in first
        }
        Ring* const e = pt.e.get();
        const uint8_t* const owner = sh.plan.owner.data();
        // Keep what is still in the trees, and sort out the pieces of this span still to be sorted out; its
        // own positions are gathered from them below.
        pt.mine.erase(pt.mine.begin(), pt.mine.begin() + std::ptrdiff_t(pt.gone));
        pt.next -= pt.gone;
        pt.gone = 0;
        Sorting& so = sh.sorting;
        for (int32_t k; (k = so.claimed.fetch_add(1, std::memory_order_relaxed)) < so.pieces;)
            sortpiece(sh, k);
        // Whether there is a position at `at`, gathering pieces as they are needed: a part reaches the last
        // pieces last, by when the parts that started last have sorted them out.
        int32_t taken = 0;
        auto ensure = [&](size_t at) {
            while (at >= pt.mine.size()) {
                if (taken == so.pieces) return false;
                for (uint32_t spins = 0; !so.ready[size_t(taken)].load(std::memory_order_acquire); spins++)
                    pause(spins);
                std::vector<int32_t>& list = so.lists[size_t(taken * int32_t(sh.parts.size()) + me)];
                if (pt.mine.empty())
                    pt.mine.swap(list);  // the piece's list is this part's alone
                else
                    pt.mine.insert(pt.mine.end(), list.begin(), list.end());
                taken++;
            }
            return true;
        };
        Walk w{sh, pt, e, src, end};
        const bool clocked = !pt.held.empty();
        if (clocked) {
            w.spanend = 2 * hi;
            w.slice = std::min(2 * lo + kSlice, w.spanend);
            const uint32_t most = 3 * uint32_t(hi - lo) + 2 * N + 64;
            for (Range* R : pt.held) {
                if (R->index > 0) R->leastlog.begin(most, true);
                for (int32_t k = 0; k < R->index; k++) R->gifts[k].begin(most, false);
                for (int32_t j = R->index + 1; j < R->count; j++) R->taken[j] = R->logat[j] = 0;
            }
            w.await(w.slice);
        }
        // Where the part is, in locals for the walk (a store into the ring may alias any field).
        size_t next = pt.next, gone = pt.gone;
        bool tail = pt.tail;
        // Position a's 18 bytes put in its slot, running on into the mirror from the ring's last 17 slots
        // (a compare reads them there). They overwrite no byte of a string still in a tree: those lie
        // within the 4096 positions up to a + 17, so a slot they share holds the same byte. The bytes
        // between a part's strings are never read, and are left as they are. A string that runs past the
        // input's end reads what a single pass's ring holds there, put in once: the byte of N positions
        // before, else what the ring held at the start (spaces below START, zeros above it and in the
        // mirror).
        auto place = [&](int32_t a) __attribute__((always_inline)) {
            uint8_t* const to = &e->ring[a & (N - 1)];
            const uint8_t* const from = src + (a - START);
            if (a + F <= end) {
                uint8_t head[16], rest[16];
                std::memcpy(head, from, 16);
                std::memcpy(rest, from + 2, 16);
                std::memcpy(to, head, 16);
                std::memcpy(to + 2, rest, 16);
                return;
            }
            if (!tail) {
                for (int32_t x = end; x < end + F - 1; x++) {
                    const int32_t at = x & (N - 1), y = x - N;
                    e->ring[at] = y >= START ? src[y - START] : x < N ? 0 : ' ';
                    if (at < F - 1) e->ring[at + N] = y >= START ? src[y - START] : 0;
                }
                tail = true;
            }
            std::memcpy(to, from, size_t(end - a));
        };
        if (first) {
            std::memcpy(&e->ring[START], src, size_t(std::min(F, end - START)));
            // The 18 before the input, nearest first, as a single pass has always put them in.
            for (int32_t a = START - 1; a >= FIRST; a--)
                if (owner[lead(src, end, a)] == me) {
                    if (clocked)
                        w.insert(a, &e->ring[a], nullptr);
                    else
                        insertnode(e, a, &e->ring[a]);
                    next++;
                }
        }
        // A part's positions lie scattered over the input and the answers: the lines of one a few
        // positions on are asked for ahead of their use, its string's to read and its answer's to write.
        auto ahead = [&](int32_t a) __attribute__((always_inline)) {
            __builtin_prefetch(src + (a - START));
            __builtin_prefetch(&res[a - base], 1);
        };
        // The new string read from the input while it lasts, not from the bytes just stored.
        auto keyof = [&](int32_t a) { return a + F <= end ? src + (a - START) : &e->ring[a & (N - 1)]; };
        while (!clocked && ensure(next)) {
            const int32_t* const mine = pt.mine.data();
            for (const size_t n = pt.mine.size(); next < n; next++) {
                const int32_t a = mine[next];
                if (next + kAhead < n) ahead(mine[next + kAhead]);
                for (; mine[gone] <= a - GONE; gone++) deletenode(e, mine[gone] & (N - 1));
                place(a);
                res[a - base] = insertnode(e, a & (N - 1), keyof(a));
                if ((next & 1023) == 0) pt.passed.store(a + 1, std::memory_order_release);
            }
        }
        while (clocked && ensure(next)) {
            const int32_t* const mine = pt.mine.data();
            for (const size_t n = pt.mine.size(); next < n; next++) {
                const int32_t a = mine[next];
                if (next + kAhead < n) ahead(mine[next + kAhead]);
                for (; mine[gone] <= a - GONE; gone++) w.remove(mine[gone]);
                place(a);
                w.insert(a, keyof(a), &res[a - base]);
                if ((next & 1023) == 0) pt.passed.store(a + 1, std::memory_order_release);
            }
        }
        if (clocked) {
            const size_t n = pt.mine.size();
            const int32_t* const mine = pt.mine.data();
            // The deletions before the span's end, so that the report at its end holds for them too.
            for (; gone < n && mine[gone] + GONE < hi; gone++) w.remove(mine[gone]);
            w.finish();
        }
        pt.tail = tail;
        pt.next = next;
        pt.gone = gone;
        pt.passed.store(hi, std::memory_order_release);
        return true;
    } catch (const std::bad_alloc&) {
        pt.moment.store(INT32_MAX, std::memory_order_release);  // nothing waits on this part any longer
        pt.passed.store(INT32_MAX, std::memory_order_release);
        return false;
    }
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
    // The items that start before `hi`, with the answers of the positions from `lo` at res[0]. With `sh`,
    // while the parts still match: each answer is waited for until its part has passed it.
    bool write(const uint32_t* res, const uint8_t* src, uint32_t srclen, uint32_t lo, uint32_t hi,
               const Shared* sh) {
        int32_t passed[kLzssMostParts] = {};  // each part's progress, as last seen
        while (j < hi) {
            if (sh) {
                const int32_t a = START + int32_t(j);
                const uint8_t w = sh->plan.owner[lead(src, sh->end, a)];
                for (uint32_t spins = 0; a >= passed[w]; spins++) {
                    passed[w] = sh->parts[w].passed.load(std::memory_order_acquire);
                    if (passed[w] == INT32_MAX) return false;  // the part failed: no stream
                    if (a >= passed[w]) pause(spins);
                }
            }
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

// Starts entry(arg) on a new thread with a stack of 1 MiB, joinable or detached, on the processors `cpus`
// where they can be set (else anywhere); answers 0 or the error number.
constexpr size_t kThreadStack = size_t(1) << 20;
int newthread(pthread_t* id, void* (*entry)(void*), void* arg, const cpu_set_t* cpus, bool detached) {
    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    if (rc != 0) return rc;
    rc = pthread_attr_setstacksize(&attr, kThreadStack);
    if (rc == 0 && cpus) (void)pthread_attr_setaffinity_np(&attr, sizeof *cpus, cpus);
    if (rc == 0 && detached) rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (rc == 0) rc = pthread_create(id, &attr, entry, arg);
    pthread_attr_destroy(&attr);
    return rc;
}

// A thread on a stack of 1 MiB, joined when it goes. The parts need little stack, and glibc keeps a
// thread's stack for the next one only while the stacks it keeps stay under 40 MiB: with the 8 MiB a
// std::thread gets, every call would map most of its stacks afresh and unmap them again at the end.
class Thread {
  public:
    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread() { join(); }
    // Runs f on a thread of its own; throws std::system_error when no thread can be had. With `elsewhere`
    // the thread starts on a processor other than this thread's, then may run wherever this one may: a
    // new thread is often put on the processor of the thread that starts it, and waits there for as long
    // as that one keeps working.
    template <typename F> void start(F f, bool elsewhere = false) {
        cpu_set_t all{}, away{};
        bool move = false;
        if (elsewhere && pthread_getaffinity_np(pthread_self(), sizeof all, &all) == 0) {
            const int here = sched_getcpu();
            away = all;
            if (here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &away) && CPU_COUNT(&away) > 1) {
                CPU_CLR(here, &away);
                move = true;
            }
        }
        launch(
            [f = std::move(f), all, move]() mutable {
                if (move) pthread_setaffinity_np(pthread_self(), sizeof all, &all);
                f();
            },
            move ? &away : nullptr);
    }
    bool joinable() const { return live_; }
    void join() {
        if (live_) pthread_join(id_, nullptr);
        live_ = false;
    }

  private:
    template <typename F> void launch(F f, const cpu_set_t* cpus) {
        F* const body = new (std::nothrow) F(std::move(f));
        if (!body) throw std::system_error(ENOMEM, std::generic_category());
        const int rc = newthread(&id_, &Thread::enter<F>, body, cpus, false);
        if (rc != 0) {
            delete body;
            throw std::system_error(rc, std::generic_category());
        }
        live_ = true;
    }
    template <typename F> static void* enter(void* body) {
        const std::unique_ptr<F> f(static_cast<F*>(body));
        (*f)();
        return nullptr;
    }
    pthread_t id_{};
    bool live_ = false;
};

}  // namespace

// Threads kept from call to call for the parts and the writer, asleep while no call runs: a call that
// starts fifteen threads of its own has its last part walking a tenth of the call late. One call at a
// time has them; another starts threads of its own, as a call does where they cannot be had. A process
// forked from this one has none of them, and starts its own. The crew is made on first use and kept in
// the record (mainglobals.valuecore.lzsscrew), never freed: its threads sleep in it.
class LzssCrew {
  public:
    // Runs work(k) for k from 1 to n on the crew, and `here` on this thread, and answers once all of them
    // are done; answers false, having run nothing, when the crew is another call's or cannot be had.
    template <typename W, typename H> static bool run(int32_t n, W& work, H&& here) {
        LzssCrew& c = get();
        const std::unique_lock<std::mutex> lock(c.busy_, std::try_to_lock);
        if (!lock.owns_lock() || !c.grow(n)) return false;
        c.fn_ = [](void* w, int32_t k) { (*static_cast<W*>(w))(k); };
        c.work_ = &work;
        c.count_ = n;
        c.pending_.store(c.threads_, std::memory_order_relaxed);
        c.round_.fetch_add(1, std::memory_order_release);
        c.round_.notify_all();
        here();
        for (int32_t left; (left = c.pending_.load(std::memory_order_acquire)) != 0;)
            c.pending_.wait(left, std::memory_order_acquire);
        return true;
    }

  private:
    // The record's crew, made here when there is none. Calls on other threads may come to make it at
    // the same time: the first to store its crew wins, the others drop theirs before any thread started
    // in them.
    static LzssCrew& get() {
#if defined(TV_LZSS_PORTABLE)
        // The second copy of the encoder that a test compiles keeps a crew of its own.
        static LzssCrew* const own = new LzssCrew;
        return *own;
#else
        std::atomic_ref<LzssCrew*> slot(mainglobals.valuecore.lzsscrew);
        LzssCrew* crew = slot.load(std::memory_order_acquire);
        if (crew) return *crew;
        LzssCrew* const made = new LzssCrew;
        if (slot.compare_exchange_strong(crew, made, std::memory_order_acq_rel, std::memory_order_acquire))
            return *made;
        delete made;
        return *crew;
#endif
    }
    struct Start {
        LzssCrew* crew;
        int32_t me;
        uint32_t round;
    };
    // At least n threads; false when no more can be had.
    bool grow(int32_t n) {
        if (getpid() != pid_) {  // a forked process: the threads are its parent's
            pid_ = getpid();
            threads_ = 0;
        }
        while (threads_ < n) {
            Start* const start =
                new (std::nothrow) Start{this, threads_ + 1, round_.load(std::memory_order_relaxed)};
            if (!start) return false;
            pthread_t id;
            if (newthread(&id, &LzssCrew::enter, start, nullptr, true) != 0) {
                delete start;
                return false;
            }
            threads_++;
        }
        return true;
    }
    // A thread of the crew: each round, its work if the round has any for it, and then its report.
    static void* enter(void* arg) {
        const Start start = *static_cast<Start*>(arg);
        delete static_cast<Start*>(arg);
        LzssCrew& c = *start.crew;
        for (uint32_t seen = start.round;;) {
            c.round_.wait(seen, std::memory_order_acquire);
            seen = c.round_.load(std::memory_order_acquire);
            if (start.me <= c.count_) c.fn_(c.work_, start.me);
            if (c.pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) c.pending_.notify_one();
        }
        return nullptr;
    }
    std::mutex busy_;  // held by the call the crew works for
    pid_t pid_ = -1;
    int32_t threads_ = 0;
    // The round's work; written before the round is counted, read after.
    void (*fn_)(void*, int32_t) = nullptr;
    void* work_ = nullptr;
    int32_t count_ = 0;
    std::atomic<uint32_t> round_{0};
    std::atomic<int32_t> pending_{0};  // threads still in the round
};

namespace {

// The stream of the positions from lo up to hi: part 0 on this thread, and the other parts and the writer
// behind them on the crew, or where it is not to be had, on threads of their own, started in order.
bool matchspans(Shared& sh, int32_t lo, int32_t hi, uint32_t* res, Writer& out, uint32_t srclen) {
    const int32_t count = int32_t(sh.parts.size());
    Sorting& so = sh.sorting;
    so.lo = lo == START ? FIRST : lo;  // the first span starts with the 18 before the input
    so.hi = hi;
    so.pieces = count;
    so.claimed.store(0, std::memory_order_relaxed);
    so.ready = std::make_unique<std::atomic<int32_t>[]>(size_t(count));
    so.lists.resize(size_t(count * count));
    std::vector<char> done(size_t(count), 0);
    auto run = [&](int32_t w) { done[size_t(w)] = matchspan(sh, w, lo, hi, lo, res); };
    const uint32_t from = uint32_t(lo - START), to = uint32_t(hi - START);
    bool written = false, wrote = false;
    // On the crew: parts 1 to count - 1 and the writer, and part 0 here.
    auto work = [&](int32_t k) {
        if (k < count)
            run(k);
        else
            written = out.write(res, sh.src, srclen, from, to, &sh);
    };
    auto allok = [&] { return std::all_of(done.begin(), done.end(), [](char d) { return d != 0; }); };
    if (count > 1 && LzssCrew::run(count, work, [&] { run(0); })) return allok() && written;
    std::vector<Thread> helpers(static_cast<size_t>(count));
    Thread writer;
    // Parts `first` up to `last` on threads of their own, in order, and then the writer; a part whose
    // thread cannot be had runs here instead (it waits only on parts already under way).
    auto start = [&](int32_t first, int32_t last) {
        for (int32_t w = first; w <= last; w++) {
            try {
                helpers[size_t(w)].start([&run, w] { run(w); });
            } catch (const std::system_error&) {
                run(w);
            }
        }
        if (count == 1) return;
        try {
            writer.start([&] { written = out.write(res, sh.src, srclen, from, to, &sh); });
            wrote = true;
        } catch (const std::system_error&) {
        }
    };
    // Part 0, on which the most parts wait, starts at once on this thread, while a thread of its own, on
    // another processor, starts the others. Without that thread, this one starts them all and then takes
    // the last part.
    Thread starter;
    if (count > 1) {
        try {
            starter.start([&start, count] { start(1, count - 1); }, true);
        } catch (const std::system_error&) {
        }
    }
    if (starter.joinable()) {
        run(0);
        starter.join();
    } else {
        start(0, count - 2);
        run(count - 1);
    }
    for (Thread& h : helpers)
        if (h.joinable()) h.join();
    if (wrote) writer.join();
    const bool ok = allok();
    if (!wrote) written = ok && out.write(res, sh.src, srclen, from, to, nullptr);
    return ok && written;
}

// Each part of the work is worth a thread from this many bytes of input, up to one a core: with the
// largest trees cut into ranges, every part added gains while there are cores for it.
constexpr uint32_t kBytesPerPart = 32768;
constexpr uint32_t kUsefulParts = kLzssMostParts;

uint8_t* compresswith(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen, int32_t parts) {
    if (!dst || !src || srclen == 0) return nullptr;
    try {
        auto plan = std::make_unique<Plan>();
        parts = planparts(src, srclen, parts, *plan);
        std::vector<Part> part(static_cast<size_t>(parts));
        auto sh = std::unique_ptr<Shared>(new Shared{src, START + int32_t(srclen), *plan, {}, part, {}});
        std::vector<std::unique_ptr<Range>> ranges;
        for (int32_t b = 0; b < 256; b++) {
            const int32_t count = plan->ranges[b];
            for (int32_t r = 0; count > 1 && r < count; r++) {
                ranges.push_back(std::make_unique<Range>());
                Range* const R = ranges.back().get();
                R->tree = uint8_t(b);
                R->index = r;
                R->count = count;
                sh->trees[b].push_back(R);
            }
            for (int32_t c = 0; c < 256; c++) {  // each range's part, and the parts of the ranges above it
                const uint32_t k = uint32_t(b) << 8 | uint32_t(c);
                Range* const R = count > 1 ? sh->trees[b][plan->range[k]] : nullptr;
                if (!R || part[plan->owner[k]].rangeof[b]) continue;
                Part& pt = part[plan->owner[k]];
                pt.held.push_back(R);
                pt.rangeof[b] = R;
                for (int32_t c2 = 0; c2 < 256; c2++) {
                    const uint32_t k2 = uint32_t(b) << 8 | uint32_t(c2);
                    if (plan->range[k2] > R->index) pt.above |= 1u << plan->owner[k2];
                }
            }
        }
        // Every answer is written by its part before it is read, so the room for them is left as it is
        // (the pages come in on the parts' threads as they write).
        const std::unique_ptr<uint32_t[]> res =
            std::make_unique_for_overwrite<uint32_t[]>(std::min(srclen, kSpan));
        Writer w{dst, dst + dstlen};
        for (uint32_t lo = 0; lo < srclen; lo += kSpan) {
            const uint32_t hi = lo + std::min(kSpan, srclen - lo);
            if (!matchspans(*sh, START + int32_t(lo), START + int32_t(hi), res.get(), w, srclen))
                return nullptr;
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

uint8_t* compress_lzss_parts(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen,
                             int32_t parts) {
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
