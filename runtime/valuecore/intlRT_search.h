// Searching text in text under the two-byte rules (a two-byte character is never matched from its
// second byte, and two-byte characters compare exactly; other bytes compare under the case rule), and
// the offset and lineOffset functions.
//
// Candidates are only the positions at which the whole pattern lies inside the text; in two-byte mode
// they advance by whole characters. A word boundary stands before position i when i is 0 or when the
// byte before i and the pattern's first byte differ in class (`wordchar`). The searches allocate
// nothing except the backward two-byte offset, which lists the haystack's character starts.
#pragma once
#include "runtime/core/hooks_lower.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"

#include <array>
#include <cstdint>

struct Atom;
struct ScriptContext;

// The find command's table of word bytes: the digits, A to Z, a to z and the MacRoman bytes 0x80 to
// 0x9F, 0xAE, 0xAF, 0xBB, 0xBC, 0xBE, 0xBF and 0xCB to 0xCF.
inline constexpr std::array<uint8_t, 256> wordchar = [] {
    std::array<uint8_t, 256> t{};
    auto mark = [&t](int a, int b) {
        for (int i = a; i <= b; i++) t[size_t(i)] = 1;
    };
    mark('0', '9');
    mark('A', 'Z');
    mark('a', 'z');
    mark(0x80, 0x9F);
    mark(0xAE, 0xAF);
    mark(0xBB, 0xBC);
    mark(0xBE, 0xBF);
    mark(0xCB, 0xCF);
    return t;
}();

// Search forms of `stringinstring`.
inline constexpr int16_t kFindPlain = 0;  // at a word start; the found range runs over the run of
                                          // bytes of the class the match begins with
// atom_word and atom_whole: a whole word; atom_chars and atom_string: anywhere.

// 1 when the pattern occurs in the text by the form, with mainglobals.valuecore.tempbeg the match's byte
// offset and tempend the offset after the found range; else 0 (tempbeg is set to 0 first; tempend is
// unchanged).
int16_t stringinstring(const uint8_t* text, int32_t textlen, const uint8_t* pat, int32_t patlen,
                       int16_t form);
// 1 when the short string pattern occurs at a word boundary of the short string text, else 0.
int16_t strinstr(ConstStr255Param text, ConstStr255Param pat);
// The 1-based character position of the pattern's first occurrence, 0 when absent (1 for an empty
// pattern in a non-empty text); in one-byte mode the one-byte search answers.
int32_t stringoff(const uint8_t* text, int32_t textlen, const uint8_t* pat, int32_t patlen);

// The answer of offset (lineoffset false) or lineOffset: the needle's position in the haystack. With
// `backward` (a minus before the start) `start` counts the characters (lines for lineOffset) left out at
// the haystack's end and offset answers the distance from the match's start to that point; otherwise
// `start` characters (lines) are skipped first and the answer counts from there. lineOffset answers line
// numbers. A count below 0 after a minus answers 0; backward lineOffset answers the line, counted from
// the haystack's start, of the last occurrence that lies before the lines left out.
//
// `mark`, for a forward search that skips lines (lineOffset) or two-byte characters (offset in two-byte
// mode), is a point of the same haystack: on entry the byte after its first `count` units, where the skip
// starts (the top when null or when it lies past the units skipped); on return, when the skipped units
// exist, the byte the search starts at.
struct TextMark {
    int32_t count = 0;
    int32_t at = 0;
};
int32_t offsetanswer(const uint8_t* needle, int32_t needlelen, const uint8_t* hay, int32_t haylen,
                     bool lineoffset, bool backward, int32_t start, TextMark* mark = nullptr);

// The operands are evaluated with the interpreter's evaluator, mainglobals.hooks.expression.offset.
//
// The handler of offset and lineOffset: `atoms` points at the function's name atom (3157 offset, 3113
// lineOffset); the syntax after it is ( needle , haystack [, [-] start] ). *used gets the atoms used,
// the name and the closing parenthesis included. Errors: 49 no opening parenthesis, 39 no comma after the
// needle, 88 no closing parenthesis; expression and number errors are passed on. The result cell gets the
// answer as a new integer cell.
int16_t funoffs(ScriptContext* ctx, const Atom* atoms, const uint8_t* script, fred* target, int32_t* used,
                fred* result);
