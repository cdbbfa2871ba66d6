// Ordering of texts: the relative string comparison of MacRoman text and the locale's collation.
//
// `RelString` orders by a weight table of our own over the 256 MacRoman bytes. A letter weighs as its
// base letter, then its accent, then its case: case counts only when asked (capitals first), and an
// accented letter sorts right after its base letter (e-acute after e, before f) and differs from it
// unless diacritics are ignored. Every other byte weighs as itself, so digits sort before letters.
//
// `CompareString` converts both MacRoman texts to UTF-16 and compares them with the ICU collator of
// the current locale (LC_COLLATE / LANG, else the root order), at its default strength.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <string_view>

// -1, 0 or 1 as a sorts before, the same as, or after b. caseSens: letters of different case differ;
// diacSens: accented letters differ from their base letter.
int16_t RelString(ConstStr255Param a, ConstStr255Param b, bool caseSens, bool diacSens);
// The same over bytes of any length.
int16_t RelText(const uint8_t* a, int32_t alen, const uint8_t* b, int32_t blen, bool caseSens, bool diacSens);
// -1, 0 or 1 by the current locale's collation of the two MacRoman texts.
int16_t CompareString(ConstStr255Param a, ConstStr255Param b);
// Whether the two texts have the same length and the same bytes once each is folded by the C library's
// tolower (the letters A to Z in the C locale); a zero byte is a byte like any other.
bool SameIgnoringCase(std::string_view a, std::string_view b);
