// Counting and locating the chunks of a text (lines, items, words, characters) in both text modes,
// character positions of two-byte text, and the keystroke message texts.
//
// Text mode: the two-byte rules apply when the two-byte flag and the system script code of mainglobals
// are both non-zero. A byte starts a two-byte character when the system script's lead-byte test says
// so; the character is that byte and the next. Lines, items and words never consult character
// boundaries: they compare each byte position with the delimiter, so a one-byte delimiter equal to the
// second byte of a two-byte character splits it.
//
// Delimiters are the 16-bit values of mainglobals. A value above 255 is a two-byte character whose first
// byte is the high byte and second byte the low byte; it matches where both stand in that order and the
// match takes two bytes.
//
// Ranges are byte offsets into a text: start inclusive, end exclusive. The cell entry points read the
// cell's text in place and clamp the range to it. Locating sets mainglobals.valuecore.delcount (0 on every
// call; lines and items: 1 when the chunk ends at its delimiter, -1 when it runs to the range's end; words:
// the number of word delimiters that follow directly) and, for a line or item beyond the range, addcount (the
// number of delimiters missing before it). Main thread only.
#pragma once
#include "runtime/core/hooks_lower.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Chunk types are the atom ids atom_line, atom_item, atom_word and atom_char.

// True when the two-byte rules apply.
bool twobytemode();
// True when the byte starts a two-byte character of the system script (false in one-byte mode).
bool intlleadbyte(uint8_t byte);

// ---- over bytes ----
// The number of chunks of the type in text[start, end); `twobyte` chooses the character rule.
int32_t scancountchar(const uint8_t* text, int32_t start, int32_t end, int16_t type, bool twobyte);
// Narrows [*start, *end) of text to chunks first to last and sets delcount and addcount. first 0 (or
// below) gives the empty chunk at the start. A word, line or item range whose last is below its first
// runs from the first chunk to the range's end; a character range of that kind is the first character.
// Lines and items by a one-byte delimiter are located here in line (locatebyte), the rest by scanchunk.
// `limit`, when given, is how far the text may be read (text[0, limit), a range within a longer text):
// the locator then reads a short range's bytes 16 at a time too.
inline void scanchunkchar(const uint8_t* text, int32_t first, int32_t last, int32_t* start, int32_t* end,
                          int16_t type, bool twobyte, int32_t limit = 0);
void scanchunk(const uint8_t* text, int32_t first, int32_t last, int32_t* start, int32_t* end, int16_t type,
               bool twobyte);
// The first word of text[0, len): *start and *end bound it (the closing quote of a quoted word is part
// of it); answers 1 when a word was found, else 0 with *end = len.
int16_t scanoneword(const uint8_t* text, int32_t len, int32_t* end, int32_t* start);

// Delimiter walks shared with the searches. The number of matches of the delimiter that start in
// text[start, end); and the offset just after its n-th match in text[0, len) (0 for n = 0), or -1 when
// the text holds fewer.
int32_t countdelimiters(const uint8_t* text, int32_t start, int32_t end, uint16_t delimiter);
int32_t afterdelimiters(const uint8_t* text, int32_t len, uint16_t delimiter, int32_t n);
// The byte length of the character at text[p] (two-byte mode and a lead byte: 2, else 1).
int32_t intlcharsize(const uint8_t* text, int32_t p);

// ---- over cells ----
int32_t countchar(fred* cell, int32_t start, int32_t end, int16_t type);
int32_t intlcountchar(fred* cell, int32_t start, int32_t end, int16_t type);
void chunkchar(fred* cell, int32_t first, int32_t last, int32_t* start, int32_t* end, int16_t type);
void intlchunkchar(fred* cell, int32_t first, int32_t last, int32_t* start, int32_t* end, int16_t type);
int16_t oneword(const uint8_t* text, int32_t len, int32_t* end, int32_t* start);

// In one-byte mode the counter, locator and word finder are the chunk evaluator's
// (mainglobals.hooks.chunk); the word finder serves two-byte mode too while both delimiters are one
// byte.

// ---- character positions ----
// The number of characters of the handle's text; a handle of size 0 or less (or none) answers its size.
int32_t getglyphcount(Handle h);
// A new handle of the 32-bit byte offsets (host order) at which each character starts; nil when memory
// runs out (then the result text holds the no-memory message).
Handle getglyphoffsets(const uint8_t* text, int32_t len);
// The cell's length in characters; in two-byte mode the cell is first made handle text.
int32_t readlength(fred* cell);
// Two-byte mode: byte offsets into the handle's text become character offsets.
void adjustclickchunk(int32_t* start, int32_t* end, Handle text);

// ---- the open field's selection ----
// What the text engine of the open field tells about its selection, through the field layer's getter
// and setter (mainglobals.hooks.chunk.getselection and .setselection).
struct OpenFieldSelection {
    int32_t start, end;   // byte offsets
    const uint8_t* text;  // the field's text, valid until the next call that may allocate
    int32_t length;
};
// Writes "char %ld to %ld of " for the open field's selection into buf (256 bytes) and answers its
// length; with no open field the text is empty.
int32_t selectedchunkstr(char* buf);
// Sets the open field's selection to a..b; placement 10001 (after) makes both ends b, 10003 (before) a.
void selectext(int32_t a, int32_t b, int16_t placement);

// ---- keystroke message texts ----
// The "keyStroke" / "keyInField" message text for a typed byte into buf (256 bytes); answers its length.
// In two-byte mode a lead byte is held and gives the empty text; the next byte that can follow it
// completes the two-byte form; any other byte drops the held one.
int32_t keystrokestr(char* buf, uint8_t typed);
int32_t keyinfieldstr(char* buf, uint8_t typed);

// ---- locating lines and items by a one-byte delimiter ----

// The k-th (k >= 1) byte equal to c in t[p, end) when it lies beyond the first 16 bytes from p: its
// offset, or -1 with *seen the number of them there is (the counting kernels of the long walks).
int32_t farbyte(const uint8_t* t, int32_t p, int32_t end, uint8_t c, int64_t k, int64_t* seen);

#if defined(__SSE2__)
// The bytes equal to c among the 16 at t (which may be read), one bit each.
[[gnu::always_inline]] inline uint32_t bytemask16(const uint8_t* t, uint32_t c) {
    return uint32_t(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)),
                                         _mm_shuffle_epi32(_mm_cvtsi32_si128(int32_t(c * 0x01010101u)), 0))));
}
#endif

// The k-th (k >= 1) byte equal to c in t[p, end), or -1 with *seen the number of them there is. The
// first 16 bytes are looked at in line, where the next line of a walk through the lines and the items of
// a short line lie: a range of fewer is read 16 bytes at once too where t may be read that far (t[0,
// limit)), the bytes from end on left out.
// The byte is passed in a whole word, so that a caller that keeps it in memory reads it back whole, as it
// was written (a wider read of a byte just written waits for the write).
[[gnu::always_inline]] inline int32_t nthbyte(const uint8_t* t, int32_t p, int32_t end, int32_t limit,
                                              uint32_t c, int64_t k, int64_t* seen) {
    int64_t left = k;
#if defined(__SSE2__)
    if (end - p >= 16) {
        for (uint32_t m = bytemask16(t + p, c); m != 0; m &= m - 1)
            if (--left == 0) return p + __builtin_ctz(m);
        p += 16;
    } else if (limit - p >= 16 && p < end) {
        for (uint32_t m = bytemask16(t + p, c) & ((1u << (end - p)) - 1); m != 0; m &= m - 1)
            if (--left == 0) return p + __builtin_ctz(m);
        *seen = k - left;
        return -1;
    } else
#endif
    {
        for (; p < end; p++)
            if (t[p] == c && --left == 0) return p;
    }
    if (p < end) {
        int64_t more = 0;
        if (const int32_t q = farbyte(t, p, end, uint8_t(c), left, &more); q >= 0) return q;
        left -= more;
    }
    *seen = k - left;
    return -1;
}

// Lines or items first to last (first >= 1) of t[*start, *end) by the one-byte delimiter c (below 256), as
// scanchunkchar narrows them, with its delcount (0 before) and addcount; t[0, limit) may be read.
[[gnu::always_inline]] inline void locatebyte(const uint8_t* t, int32_t first, int32_t last, int32_t* start,
                                              int32_t* end, uint32_t c, int32_t limit) {
    ValueCoreState& v = mainglobals.valuecore;
    if (*start >= *end) {
        *start = *end;
        v.addcount = first - 1;
        return;
    }
    int32_t p = *start;
    if (first != 1) {
        int64_t seen = 0;
        const int32_t q = nthbyte(t, p, *end, limit, c, int64_t(first) - 1, &seen);
        if (q < 0) {
            // The walk met the end with 1 + seen chunks.
            *start = *end;
            v.addcount = int32_t(int64_t(first) - 1 - seen);
            return;
        }
        p = q + 1;
        if (p >= *end) {
            *start = *end;
            v.addcount = 0;
            return;
        }
    }
    *start = p;
    v.delcount = -1;
    if (last < first) return;  // runs to the end of the range
    int64_t seen = 0;
    if (const int32_t q = nthbyte(t, p, *end, limit, c, int64_t(last) - first + 1, &seen); q >= 0) {
        *end = q;
        v.delcount = 1;
    }
}

inline void scanchunkchar(const uint8_t* text, int32_t first, int32_t last, int32_t* start, int32_t* end,
                          int16_t type, bool twobyte, int32_t limit) {
    if ((type == atom_line || type == atom_item) && first > 0 && text) {
        const uint16_t d =
            type == atom_line ? mainglobals.valuecore.linedelimiter : mainglobals.valuecore.itemdelimiter;
        if (d <= 255) {
            mainglobals.valuecore.delcount = 0;
            locatebyte(text, first, last, start, end, d, limit);
            return;
        }
    }
    scanchunk(text, first, last, start, end, type, twobyte);
}
