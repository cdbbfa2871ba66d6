// Comparisons and searches under the case rule (only A to Z fold), the colon test and the hint test.
#include "runtime/valuecore/utilRT_compare.h"

#include "platform/text/ScriptManager.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/chartables.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
inline bool sameletter(uint8_t a, uint8_t b) {
    return a == b || lowertable[a] == lowertable[b];
}

// Byte-by-byte equality under the case rule, taking identical 8-byte words at a time first.
bool equalfolded(const uint8_t* a, const uint8_t* b, int32_t n) {
    int32_t i = 0;
    while (i < n) {
        if (n - i >= 8) {
            uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x == y) {
                i += 8;
                continue;
            }
            for (int k = 0; k < 8; k++, i++)
                if (!sameletter(a[i], b[i])) return false;
            continue;
        }
        if (!sameletter(a[i], b[i])) return false;
        i++;
    }
    return true;
}
}  // namespace

bool isleadbyte(uint8_t byte) {
    return CharacterByteType(&byte, 0, mainglobals.valuecore.scriptcode) != smSingleByte;
}

bool equalchars(const void* a, const void* b, int32_t n) {
    if (n <= 0) return true;
    return equalfolded(static_cast<const uint8_t*>(a), static_cast<const uint8_t*>(b), n);
}

bool equalintlchars(const void* a, const void* b, int32_t n) {
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    int32_t i = 0;
    while (i < n) {
        if (isleadbyte(x[i])) {
            if (i >= n - 1) return false;
            if (x[i] != y[i] || x[i + 1] != y[i + 1]) return false;
            i += 2;
        } else {
            if (!sameletter(x[i], y[i])) return false;
            i++;
        }
    }
    return true;
}

bool myequalstring(ConstStr255Param a, ConstStr255Param b) {
    if (!a || !b || a[0] != b[0]) return false;
    return equalfolded(a + 1, b + 1, a[0]);
}

bool equalhand(Handle h, ConstStr255Param s) {
    if (!validhandle(h) || !s) return false;
    if (GetHandleSize(h) != s[0]) return false;
    return equalfolded(HandlePtr(h), s + 1, s[0]);
}

bool equalhands(Handle a, Handle b) {
    bool na = !validhandle(a), nb = !validhandle(b);
    if (na && nb) return true;
    if (na || nb) return false;
    Size n = GetHandleSize(a);
    if (n != GetHandleSize(b)) return false;
    return equalfolded(HandlePtr(a), HandlePtr(b), n);
}

int32_t fast_compare(const void* a, const void* b, int32_t n) {
    if (n <= 0 || !validpointer(a) || !validpointer(b)) return 0;
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    for (int32_t i = 0; i < n; i++)
        if (x[i] != y[i]) return int32_t(x[i]) - int32_t(y[i]);
    return 0;
}

int16_t diffdata(const void* a, const void* b, int32_t n) {
    if (n <= 0) return 0;
    return std::memcmp(a, b, size_t(n)) != 0 ? 1 : 0;
}

namespace {

// The bytes that fold to each lowered byte, found once when the program is built rather than by a walk
// over every byte on each search; a count of kFoldSetMany stands for more than four.
constexpr int kFoldSetMax = 4;
constexpr uint8_t kFoldSetMany = 0xFF;
struct FoldSet {
    uint8_t count;
    uint8_t bytes[kFoldSetMax];
};
constexpr std::array<FoldSet, 256> foldsets = [] {
    std::array<FoldSet, 256> sets{};
    for (int b = 0; b < 256; b++) {
        FoldSet& set = sets[lowertable[size_t(b)]];
        if (set.count == kFoldSetMany) continue;
        if (set.count == kFoldSetMax)
            set.count = kFoldSetMany;
        else
            set.bytes[set.count++] = uint8_t(b);
    }
    return sets;
}();

// The leftmost match of the pattern whose first byte is one of N bytes, each spread over a word
// (`spread`), starting before `head`: its offset from 1, 0 for none. The text is read eight bytes a
// step for all N at once, where a match near the start costs less than a call of memchr for each byte.
// A byte of the word equal to one of them is a zero byte of the word xor its spread; the lowest bit the
// zero-byte test sets is the first such byte's, but a borrow may set bits above it, so each candidate's
// own byte is tested again.
template <int N>
int32_t wordsearch(const uint8_t* text, int32_t head, const uint8_t* pat, int32_t p, const uint64_t* spread) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const uint8_t low = lowertable[pat[0]];
    auto tried = [&](int32_t s) {
        return lowertable[text[s]] == low && equalfolded(text + s + 1, pat + 1, p - 1);
    };
    int32_t s = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; s + 8 <= head; s += 8) {
            uint64_t word;
            std::memcpy(&word, text + s, 8);
            uint64_t hits = 0;
            for (int k = 0; k < N; k++) {
                const uint64_t x = word ^ spread[k];
                hits |= (x - kOnes) & ~x & kHighs;
            }
            // Each candidate of the word in turn, its bit cleared when it fails.
            for (; hits; hits &= hits - 1) {
                const int32_t at = s + std::countr_zero(hits) / 8;
                if (tried(at)) return at + 1;
            }
        }
    }
    for (; s < head; s++)
        for (int k = 0; k < N; k++)
            if (text[s] == uint8_t(spread[k]) && tried(s)) return s + 1;
    return 0;
}

// The leftmost match of the pattern by the bytes that fold to its first byte: each such byte is found
// with memchr, which reads many bytes a step, and the earliest is tried. The text is taken in blocks so
// that a byte that is rare or absent is not looked for over the whole text on each call; the first block
// is short and each next one twice as long, so that a match near the start (a search stepping from one
// match to the next) costs what its distance costs, not a whole block for the absent byte. The first
// block is read a word at a time for all the bytes at once instead (wordsearch): over so few bytes a
// call of memchr for each byte costs more than the walk. Answers as domeststringoff, or -1 when more
// than four bytes fold to the first (the caller searches its own way).
int32_t firstbytesearch(const uint8_t* text, int32_t t, const uint8_t* pat, int32_t p) {
    constexpr int32_t kFirstBlock = 64, kLongestBlock = 65536;
    const FoldSet& set = foldsets[lowertable[pat[0]]];
    if (set.count == kFoldSetMany) return -1;
    const uint8_t* bytes = set.bytes;
    const int n = set.count;
    const int32_t starts = t - p + 1;  // a match starts before this
    const int32_t head = std::min(starts, kFirstBlock);
    uint64_t spread[kFoldSetMax];
    for (int k = 0; k < n; k++) spread[k] = bytes[k] * 0x0101010101010101ull;
    const int32_t first = n == 1   ? wordsearch<1>(text, head, pat, p, spread)
                          : n == 2 ? wordsearch<2>(text, head, pat, p, spread)
                          : n == 3 ? wordsearch<3>(text, head, pat, p, spread)
                                   : wordsearch<4>(text, head, pat, p, spread);
    if (first) return first;
    // The next place of each byte in [from, end) of the block (end: none left there).
    int32_t next[4];
    auto find = [&](int k, int32_t from, int32_t end) {
        const void* at = from < end ? std::memchr(text + from, bytes[k], size_t(end - from)) : nullptr;
        next[k] = at ? int32_t(static_cast<const uint8_t*>(at) - text) : end;
    };
    int32_t length = 2 * kFirstBlock;
    for (int32_t block = head; block < starts;
         block += length, length = std::min(2 * length, kLongestBlock)) {
        const int32_t end = block + std::min(starts - block, length);
        for (int k = 0; k < n; k++) find(k, block, end);
        for (;;) {
            int32_t s = end;
            for (int k = 0; k < n; k++) s = std::min(s, next[k]);
            if (s >= end) break;
            if (equalfolded(text + s + 1, pat + 1, p - 1)) return s + 1;
            for (int k = 0; k < n; k++)
                if (next[k] == s) find(k, s + 1, end);
        }
    }
    return 0;
}

}  // namespace

int32_t domeststringoff(const uint8_t* text, int32_t t, const uint8_t* pat, int32_t p) {
    if (p <= 0) return 1;
    if (t < p) return 0;
    if (int32_t at = firstbytesearch(text, t, pat, p); at >= 0) return at;
    if (t / 3 >= p && p <= 256) {
        // Boyer-Moore-Horspool over the lowered bytes.
        uint8_t lowpat[256];
        for (int32_t i = 0; i < p; i++) lowpat[i] = lowertable[pat[i]];
        int32_t shift[256];
        for (int& s : shift) s = p;
        for (int32_t i = 0; i < p - 1; i++) shift[lowpat[i]] = p - 1 - i;
        const uint8_t last = lowpat[p - 1];
        int32_t end = p - 1;
        while (end < t) {
            uint8_t c = lowertable[text[end]];
            if (c == last) {
                int32_t k = p - 2, j = end - 1;
                while (k >= 0 && lowertable[text[j]] == lowpat[k]) {
                    k--;
                    j--;
                }
                if (k < 0) return end - p + 2;  // (window start) + 1
            }
            end += shift[c];
        }
        return 0;
    }
    // The straight search, first byte tested before the rest.
    uint8_t first = lowertable[pat[0]];
    for (int32_t s = 0; s <= t - p; s++)
        if (lowertable[text[s]] == first && equalfolded(text + s + 1, pat + 1, p - 1)) return s + 1;
    return 0;
}

int32_t domestreversestringoff(const uint8_t* text, int32_t t, const uint8_t* pat, int32_t p, int32_t k) {
    if (p <= 0) return 1;
    if (t - p - k < 0 || t == k) return 0;
    for (int32_t s = t - k - p; s >= 0; s--)
        if (equalfolded(text + s, pat, p)) return t - k - s;
    return 0;
}

bool textispath(const uint8_t* text, int32_t len) {
    return len > 0 && std::memchr(text, ':', size_t(len)) != nullptr;
}

bool cstringispath(const char* text) {
    return text && std::strchr(text, ':') != nullptr;
}

bool goodhint(const uint32_t* wanted, const uint32_t* card) {
    for (int i = 0; i < 8; i++)
        if ((wanted[i] & card[i]) != wanted[i]) return false;
    return true;
}
