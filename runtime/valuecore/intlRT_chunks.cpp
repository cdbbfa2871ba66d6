// Chunk scanning. Lines and items are found by one forward pass over bytes: for a one-byte delimiter
// with 16-byte vector compares (counting a block's delimiters at once), for a two-byte delimiter with
// memchr for its first byte. Words are found by the word scan; characters walk the text by character
// only in two-byte mode.
#include "runtime/valuecore/intlRT_chunks.h"

#include "platform/text/ScriptManager.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr uint8_t kQuote = 34;

// A delimiter: one byte, or the two bytes of a two-byte character (high byte first).
struct Delim {
    uint8_t b0, b1;
    bool two;
};
inline Delim delimof(uint16_t v) {
    if (v > 255) return {uint8_t(v >> 8), uint8_t(v & 0xFF), true};
    return {uint8_t(v), 0, false};
}
// The length of the delimiter's match at p (0 when it does not stand there); never reads at or past end.
inline int32_t matchat(const uint8_t* t, int32_t p, int32_t end, Delim d) {
    if (t[p] != d.b0) return 0;
    if (!d.two) return 1;
    return p + 1 < end && t[p + 1] == d.b1 ? 2 : 0;
}

// ---- byte kernels ----

// The number of bytes equal to c in p[0, n).
int64_t countbyte(const uint8_t* p, int64_t n, uint8_t c) {
    int64_t total = 0, i = 0;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(char(c));
    const __m128i zero = _mm_setzero_si128();
    while (n - i >= 64) {
        // Each lane counts at most 4 per step: 63 steps stay below 256.
        __m128i acc = zero;
        int64_t steps = std::min<int64_t>((n - i) / 64, 63);
        for (int64_t s = 0; s < steps; s++, i += 64) {
            const __m128i* q = reinterpret_cast<const __m128i*>(p + i);
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(q), needle));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(q + 1), needle));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(q + 2), needle));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(q + 3), needle));
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        total += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; i < n; i++) total += p[i] == c;
    return total;
}

// Searches p[*i, limit) for the *left-th byte equal to c in whole 64-byte blocks, from *i on: the offset
// of the match, or -1 with *i past the blocks passed and *left less their matches.
int64_t findinblocks(const uint8_t* p, int64_t* i, int64_t limit, uint8_t c, int64_t* left) {
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(char(c));
    for (; limit - *i >= 64; *i += 64) {
        const __m128i* q = reinterpret_cast<const __m128i*>(p + *i);
        const uint64_t m =
            uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(q), needle)))) |
            uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(q + 1), needle)))) << 16 |
            uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(q + 2), needle)))) << 32 |
            uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(q + 3), needle)))) << 48;
        const int64_t here = __builtin_popcountll(m);
        if (here < *left) {
            *left -= here;
            continue;
        }
        uint64_t bits = m;
        for (int64_t j = 1; j < *left; j++) bits &= bits - 1;
        return *i + __builtin_ctzll(bits);
    }
#else
    (void)p, (void)i, (void)limit, (void)c, (void)left;
#endif
    return -1;
}

// The offset of the k-th byte equal to c in p[0, n) (k >= 1), or -1 with *seen the number there is.
int64_t findnth(const uint8_t* p, int64_t n, uint8_t c, int64_t k, int64_t* seen) {
    int64_t i = 0, left = k;
    // The first span is searched 16 bytes at a time, so that a match near the start (the next line of a
    // walk through the lines, the next item of a short line) is found at once, each match passed by
    // clearing its bit. Whole spans after it whose count falls short are passed with the counting
    // kernel; the span that holds the match is searched block by block. The spans double, so that a
    // match a little further on is not found only after a long span was counted in full.
    constexpr int64_t kFirstSpan = 256, kSpan = 4096;
#if defined(__SSE2__)
    constexpr int64_t kStep = sizeof(__m128i);
    const __m128i needle = _mm_set1_epi8(char(c));
    for (const int64_t head = std::min(n, kFirstSpan); head - i >= kStep; i += kStep) {
        uint32_t m = uint32_t(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), needle)));
        for (; m != 0; m &= m - 1)
            if (--left == 0) return i + __builtin_ctz(m);
    }
#else
    if (const int64_t at = findinblocks(p, &i, std::min(n, kFirstSpan), c, &left); at >= 0) return at;
#endif
    if (i == kFirstSpan) {
        for (int64_t span = kFirstSpan; n - i > span; span = span < kSpan ? span * 2 : kSpan) {
            const int64_t here = countbyte(p + i, span, c);
            if (here >= left) break;
            left -= here;
            i += span;
        }
        if (const int64_t at = findinblocks(p, &i, n, c, &left); at >= 0) return at;
    }
    for (; i < n; i++)
        if (p[i] == c && --left == 0) return i;
    *seen = k - left;
    return -1;
}

// The position of the next match of d at or after p before end, or -1; *len gets the match's length.
inline int32_t nextmatch(const uint8_t* t, int32_t p, int32_t end, Delim d) {
    while (p < end) {
        const void* f = std::memchr(t + p, d.b0, size_t(end - p));
        if (!f) return -1;
        const int32_t q = int32_t(static_cast<const uint8_t*>(f) - t);
        if (!d.two || (q + 1 < end && t[q + 1] == d.b1)) return q;
        p = q + 1;
    }
    return -1;
}

// The position of the k-th match of d in [p, end) (k >= 1), or -1 with *seen the number of matches.
int32_t findnthmatch(const uint8_t* t, int32_t p, int32_t end, Delim d, int64_t k, int64_t* seen) {
    if (!d.two) {
        int64_t at = findnth(t + p, end - p, d.b0, k, seen);
        return at < 0 ? -1 : p + int32_t(at);
    }
    int64_t found = 0;
    while (p < end) {
        int32_t q = nextmatch(t, p, end, d);
        if (q < 0) break;
        if (++found == k) return q;
        p = q + 2;
    }
    *seen = found;
    return -1;
}

int64_t countmatches(const uint8_t* t, int32_t p, int32_t end, Delim d) {
    if (!d.two) return countbyte(t + p, end - p, d.b0);
    int64_t found = 0;
    for (int32_t q; p < end && (q = nextmatch(t, p, end, d)) >= 0; p = q + 2) found++;
    return found;
}

// The start of the last match of d in [p, end), or -1.
int32_t lastmatch(const uint8_t* t, int32_t p, int32_t end, Delim d) {
    if (!d.two) {
        const void* f = memrchr(t + p, d.b0, size_t(end - p));
        return f ? int32_t(static_cast<const uint8_t*>(f) - t) : -1;
    }
    int32_t last = -1;
    for (int32_t q; p < end && (q = nextmatch(t, p, end, d)) >= 0; p = q + 2) last = q;
    return last;
}

// True when [p, end) holds nothing but word and line delimiters.
bool onlyblanks(const uint8_t* t, int32_t p, int32_t end, Delim word, Delim line) {
    while (p < end) {
        int32_t m = matchat(t, p, end, word);
        if (!m) m = matchat(t, p, end, line);
        if (!m) return false;
        p += m;
    }
    return true;
}

// ---- the text's characters ----

// The lead-byte test of the system script, asked only where two-byte rules were chosen.
inline bool lead(uint8_t b) {
    return ScriptIsLeadByte(mainglobals.valuecore.scriptcode, b);
}

// The system script's lead bytes as a table, for walks long enough to repay asking about all 256.
struct LeadTable {
    bool lead[256];
    LeadTable() {
        for (int b = 0; b < 256; b++)
            lead[b] = ScriptIsLeadByte(mainglobals.valuecore.scriptcode, uint8_t(b));
    }
};

// The number of characters of t[p, end) in two-byte mode: a lead byte in the last position counts as
// a two-byte character.
int32_t countcharacters(const uint8_t* t, int32_t p, int32_t end) {
    const int32_t n = end - p;
    int32_t doubles = 0;
    if (n >= 256) {
        // The byte after a byte that is no lead byte always starts a character (that byte was a character
        // of its own or the end of one), so each run of L lead bytes holds ceil(L / 2) two-byte
        // characters: its first, third, ... bytes start them. Counting so needs no walk from character to
        // character, whose every step waits for the one before.
        const LeadTable table;
        uint32_t odd = 0;
        for (; p < end; p++) {
            odd = uint32_t(table.lead[t[p]]) & (odd ^ 1u);
            doubles += int32_t(odd);
        }
        return n - doubles;
    }
    while (p < end) {
        if (lead(t[p])) {
            doubles++;
            p += 2;
        } else {
            p++;
        }
    }
    return n - doubles;
}

// ---- counting ----

int32_t countlines(const uint8_t* t, int32_t s, int32_t e) {
    const Delim d = delimof(mainglobals.valuecore.linedelimiter);
    const int64_t n = countmatches(t, s, e, d);
    // The range ends with a delimiter when its last match runs to the end.
    const int32_t tail = d.two ? 2 : 1;
    bool endsdelim = false;
    if (e - s >= tail) {
        if (!d.two)
            endsdelim = t[e - 1] == d.b0;
        else
            endsdelim = lastmatch(t, s, e, d) == e - 2;
    }
    return int32_t(std::min<int64_t>(n + (endsdelim ? 0 : 1), INT32_MAX));
}

int32_t countitems(const uint8_t* t, int32_t s, int32_t e) {
    const Delim d = delimof(mainglobals.valuecore.itemdelimiter);
    const int64_t n = countmatches(t, s, e, d);
    const int32_t last = n ? lastmatch(t, s, e, d) : -1;
    const int32_t after = last < 0 ? s : last + (d.two ? 2 : 1);
    const bool blanktail = onlyblanks(t, after, e, delimof(mainglobals.valuecore.worddelimiter),
                                      delimof(mainglobals.valuecore.linedelimiter));
    return int32_t(std::min<int64_t>(n + (blanktail ? 0 : 1), INT32_MAX));
}

int32_t countwords(const uint8_t* t, int32_t s, int32_t e) {
    int32_t count = 0;
    while (s < e) {
        int32_t we = 0, ws = 0;
        if (scanoneword(t + s, e - s, &we, &ws)) count++;
        s += we;
    }
    return count;
}

// ---- locating ----

// Lines and items: D is the line or the item delimiter.
void locatedelimited(const uint8_t* t, int32_t first, int32_t last, int32_t* start, int32_t* end, Delim d) {
    if (*start >= *end) {
        *start = *end;
        mainglobals.valuecore.addcount = first - 1;
        return;
    }
    const int32_t len = d.two ? 2 : 1;
    int32_t p = *start;
    if (first != 1) {
        int64_t seen = 0;
        const int32_t q = findnthmatch(t, p, *end, d, int64_t(first) - 1, &seen);
        if (q < 0) {
            // The walk met the end with 1 + seen chunks.
            *start = *end;
            mainglobals.valuecore.addcount = int32_t(int64_t(first) - 1 - seen);
            return;
        }
        p = q + len;
        if (p >= *end) {
            *start = *end;
            mainglobals.valuecore.addcount = 0;
            return;
        }
    }
    *start = p;
    mainglobals.valuecore.delcount = -1;
    if (last < first) return;  // runs to the end of the range
    int64_t seen = 0;
    const int32_t q = findnthmatch(t, p, *end, d, int64_t(last) - first + 1, &seen);
    if (q >= 0) {
        *end = q;
        mainglobals.valuecore.delcount = 1;
    }
}

void locatewords(const uint8_t* t, int32_t first, int32_t last, int32_t* start, int32_t* end) {
    const int32_t e = *end;
    if (*start >= e) {
        *start = e;
        return;
    }
    int32_t p = *start, count = 0, we = 0, ws = 0;
    for (;;) {
        if (scanoneword(t + p, e - p, &we, &ws)) count++;
        if (count == first) break;
        p += we;
        if (p >= e) {
            *start = e;
            return;
        }
    }
    *start = p + ws;
    int32_t r = p + we;
    if (r >= e) return;
    if (last != first) {
        while (count != last) {
            if (scanoneword(t + r, e - r, &we, &ws)) count++;
            r += we;
            if (count == last) break;
            if (r >= e) return;
        }
        if (r >= e) return;
    }
    const Delim word = delimof(mainglobals.valuecore.worddelimiter);
    int32_t q = r, m;
    int32_t trailing = 0;
    while (q < e && (m = matchat(t, q, e, word)) != 0) {
        trailing++;
        q += m;
    }
    mainglobals.valuecore.delcount = trailing;
    *end = r;
}

void locatecharacters(const uint8_t* t, int32_t first, int32_t last, int32_t* start, int32_t* end,
                      bool twobyte) {
    const int32_t s = *start, e = *end, n = e - s;
    if (first > n) {
        *start = e;
        return;
    }
    if (last < first) last = first;
    if (!twobyte) {
        *start = s + first - 1;
        *end = s + std::min(n, last);
        return;
    }
    int32_t chunkstart = e, chunkend = e;
    for (int32_t k = 0, p = s;; k++) {
        if (k == first - 1) chunkstart = p;
        if (k == last) {
            chunkend = p;
            break;
        }
        if (p >= e) break;
        p += lead(t[p]) ? 2 : 1;
    }
    *start = std::min(chunkstart, e);
    *end = std::max(*start, std::min(chunkend, e));
}

// The cell's text as fredaddr reads it, with its length.
const uint8_t* celltext(const fred* c, int32_t* len) {
    if (c->type == kFredHandText) {
        if (!validhandle(c->texthand)) {
            *len = 0;
            return nullptr;
        }
        *len = GetHandleSize(c->texthand);
        return HandlePtr(c->texthand);
    }
    *len = std::min<int32_t>(c->text[0], kFredInlineMax);
    return c->text + 1;
}

inline void clamprange(int32_t len, int32_t* s, int32_t* e) {
    *s = std::clamp<int32_t>(*s, 0, len);
    *e = std::clamp<int32_t>(*e, *s, len);
}

// Trail bytes that can complete a held lead byte, by script.
bool trailbyte(uint8_t b) {
    switch (mainglobals.valuecore.scriptcode) {
    case smJapanese:
        return b >= 0x40 && b <= 0xFC;
    case smTradChinese:
        return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    case smKorean:
    case smSimpChinese:
        return b >= 0xA1 && b <= 0xFE;
    default:
        return false;
    }
}

int32_t keytext(char* buf, uint8_t typed, uint8_t* held, const char* one, const char* two) {
    int n;
    if (twobytemode()) {
        if (*held && trailbyte(typed)) {
            n = std::snprintf(buf, 256, two, *held, typed);
            *held = 0;
            return n;
        }
        if (intlleadbyte(typed)) {
            *held = typed;
            buf[0] = 0;
            return 0;
        }
        *held = 0;
    }
    n = std::snprintf(buf, 256, one, typed);
    return n;
}
}  // namespace

bool twobytemode() {
    return mainglobals.valuecore.twobyte != 0 && mainglobals.valuecore.scriptcode != 0;
}

bool intlleadbyte(uint8_t byte) {
    return twobytemode() && ScriptIsLeadByte(mainglobals.valuecore.scriptcode, byte);
}

int32_t scancountchar(const uint8_t* text, int32_t start, int32_t end, int16_t type, bool twobyte) {
    if (!text || start >= end) return 0;
    switch (type) {
    case atom_line:
        return countlines(text, start, end);
    case atom_item:
        return countitems(text, start, end);
    case atom_word:
        return countwords(text, start, end);
    case atom_char:
        return twobyte ? countcharacters(text, start, end) : end - start;
    default:
        return 0;
    }
}

int32_t farbyte(const uint8_t* t, int32_t p, int32_t end, uint8_t c, int64_t k, int64_t* seen) {
    const int64_t at = findnth(t + p, end - p, c, k, seen);
    return at < 0 ? -1 : p + int32_t(at);
}

void scanchunk(const uint8_t* text, int32_t first, int32_t last, int32_t* start, int32_t* end, int16_t type,
               bool twobyte) {
    mainglobals.valuecore.delcount = 0;
    if (first <= 0) {
        *end = *start;
        return;
    }
    if (!text) {
        // No text is an empty range: a line or item n lies n - 1 delimiters beyond it, as it does for
        // an empty range of a text, so that putting into it pads the container.
        *start = *end;
        if (type == atom_line || type == atom_item) mainglobals.valuecore.addcount = first - 1;
        return;
    }
    switch (type) {
    case atom_line:
        locatedelimited(text, first, last, start, end, delimof(mainglobals.valuecore.linedelimiter));
        break;
    case atom_item:
        locatedelimited(text, first, last, start, end, delimof(mainglobals.valuecore.itemdelimiter));
        break;
    case atom_word:
        locatewords(text, first, last, start, end);
        break;
    case atom_char:
        locatecharacters(text, first, last, start, end, twobyte);
        break;
    default:
        break;
    }
}

int16_t scanoneword(const uint8_t* t, int32_t n, int32_t* end, int32_t* start) {
    const Delim line = delimof(mainglobals.valuecore.linedelimiter);
    Delim term = delimof(mainglobals.valuecore.worddelimiter);
    bool quoted = false, started = false;
    *start = 0;
    // With one-byte delimiters a word that opens with no quote ends at the first delimiter byte after
    // it: the blanks before it and its bytes are passed two compares a byte. A quoted word, or a
    // delimiter of two bytes, takes the walk below.
    if (!term.two && !line.two) {
        int32_t p = 0;
        while (p < n && (t[p] == term.b0 || t[p] == line.b0)) p++;
        if (p >= n) {
            *end = n;
            return 0;
        }
        if (t[p] != kQuote) {
            *start = p;
            for (p++; p < n && t[p] != term.b0 && t[p] != line.b0;) p++;
            *end = p;
            return 1;
        }
    }
    for (int32_t p = 0; p < n;) {
        int32_t m = matchat(t, p, n, term);
        const bool atterm = m != 0;
        if (!m) m = matchat(t, p, n, line);
        if (m) {
            if (started) {
                *end = p + (atterm && quoted && t[p] == kQuote ? 1 : 0);
                return 1;
            }
            p += m;
            continue;
        }
        if (!started) {
            started = true;
            *start = p;
            if (t[p] == kQuote) {
                term = {kQuote, 0, false};
                quoted = true;
            }
        }
        p++;
    }
    *end = n;
    return started ? 1 : 0;
}

int32_t countdelimiters(const uint8_t* text, int32_t start, int32_t end, uint16_t delimiter) {
    if (!text || start >= end) return 0;
    return int32_t(countmatches(text, start, end, delimof(delimiter)));
}

int32_t afterdelimiters(const uint8_t* text, int32_t len, uint16_t delimiter, int32_t n) {
    if (n <= 0) return 0;
    if (!text || len <= 0) return -1;
    const Delim d = delimof(delimiter);
    int64_t seen = 0;
    const int32_t q = findnthmatch(text, 0, len, d, n, &seen);
    return q < 0 ? -1 : q + (d.two ? 2 : 1);
}

int32_t intlcharsize(const uint8_t* text, int32_t p) {
    return twobytemode() && lead(text[p]) ? 2 : 1;
}

int32_t intlcountchar(fred* cell, int32_t start, int32_t end, int16_t type) {
    if (!cell) return 0;
    int32_t len;
    const uint8_t* t = celltext(cell, &len);
    clamprange(len, &start, &end);
    return scancountchar(t, start, end, type, true);
}

int32_t countchar(fred* cell, int32_t start, int32_t end, int16_t type) {
    if (twobytemode()) return intlcountchar(cell, start, end, type);
    return mainglobals.hooks.chunk.counter(cell, start, end, type);
}

void intlchunkchar(fred* cell, int32_t first, int32_t last, int32_t* start, int32_t* end, int16_t type) {
    if (!cell || !start || !end) return;
    int32_t len;
    const uint8_t* t = celltext(cell, &len);
    clamprange(len, start, end);
    scanchunkchar(t, first, last, start, end, type, true);
}

void chunkchar(fred* cell, int32_t first, int32_t last, int32_t* start, int32_t* end, int16_t type) {
    if (twobytemode()) return intlchunkchar(cell, first, last, start, end, type);
    mainglobals.hooks.chunk.locator(cell, first, last, start, end, type);
}

int16_t oneword(const uint8_t* text, int32_t len, int32_t* end, int32_t* start) {
    const bool onebytedelims =
        mainglobals.valuecore.worddelimiter <= 255 && mainglobals.valuecore.linedelimiter <= 255;
    if (!twobytemode() || onebytedelims) return mainglobals.hooks.chunk.wordfinder(text, len, end, start);
    return scanoneword(text, len, end, start);
}

int32_t getglyphcount(Handle h) {
    const Size n = GetHandleSize(h);
    if (n <= 0 || !validhandle(h)) return n;
    return twobytemode() ? countcharacters(HandlePtr(h), 0, n) : n;
}

Handle getglyphoffsets(const uint8_t* text, int32_t len) {
    Handle h = DebugNewHandle(32768);
    if (!validhandle(h)) return nilhandle;
    SetHandleSize(h, 0);
    if (!text || len <= 0) return h;
    const bool two = twobytemode();
    // One offset per step of the walk: a lone lead byte at the end starts a character of its own here.
    int32_t count = len;
    if (two) {
        count = 0;
        for (int32_t p = 0; p < len; count++) p += lead(text[p]) ? 2 : 1;
    }
    const int64_t bytes = int64_t(count) * 4;
    if (bytes > INT32_MAX || (bytes > HandleCapacity(h) && nomemory(int32_t(bytes)) != 0) ||
        (SetHandleSize(h, Size(bytes)), MemError() != noErr)) {
        if (validhandle(mainglobals.valuecore.resulttext))
            stringtohand(resultstr(kResultTooLong), mainglobals.valuecore.resulttext);
        DebugDisposeHandle(h);
        return nilhandle;
    }
    uint8_t* out = HandlePtr(h);
    for (int32_t p = 0, k = 0; p < len; k++) {
        std::memcpy(out + 4 * k, &p, 4);
        p += two && lead(text[p]) ? 2 : 1;
    }
    return h;
}

int32_t readlength(fred* cell) {
    if (!cell) return 0;
    if (!twobytemode()) return getfredsize(cell);
    formatfred(cell, kFredHandText);
    if (cell->type != kFredHandText) return getfredsize(cell);
    const Size n = GetHandleSize(cell->texthand);
    return n > 0 && validhandle(cell->texthand) ? countcharacters(HandlePtr(cell->texthand), 0, n) : 0;
}

void adjustclickchunk(int32_t* start, int32_t* end, Handle text) {
    if (!start || !end || !twobytemode() || !validhandle(text)) return;
    const Size n = GetHandleSize(text);
    const uint8_t* t = HandlePtr(text);
    *start = countcharacters(t, 0, std::clamp<int32_t>(*start, 0, n));
    *end = countcharacters(t, 0, std::clamp<int32_t>(*end, 0, n));
}

int32_t selectedchunkstr(char* buf) {
    if (!buf) return 0;
    buf[0] = 0;
    OpenFieldSelection sel{};
    if (!mainglobals.hooks.chunk.getselection(&sel)) return 0;
    const int32_t n = sel.text ? std::max<int32_t>(sel.length, 0) : 0;
    int32_t s = std::clamp<int32_t>(sel.start, 0, n), e = std::clamp<int32_t>(sel.end, s, n);
    long a = s + 1, b = e;
    if (twobytemode()) {
        a = 1 + countcharacters(sel.text, 0, s);
        b = countcharacters(sel.text, 0, e);
    }
    return std::snprintf(buf, 256, "char %ld to %ld of ", a, b);
}

void selectext(int32_t a, int32_t b, int16_t placement) {
    if (placement == atom_after) a = b;
    if (placement == atom_before) b = a;
    mainglobals.hooks.chunk.setselection(a, b);
}

int32_t keystrokestr(char* buf, uint8_t typed) {
    return keytext(buf, typed, &valuecoreown().firstchar, "keyStroke \"%c\"", "keyStroke \"%c%c\"");
}

int32_t keyinfieldstr(char* buf, uint8_t typed) {
    return keytext(buf, typed, &valuecoreown().firstcharf, "keyInField \"%c\"", "keyInField \"%c%c\"");
}
