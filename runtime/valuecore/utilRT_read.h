// Reading values out of cells: as a short string, a handle, a 32-bit or 64-bit integer, a decimal, a
// double or a truth value.
//
// Most readers convert the cell in place on the way: a cell read as a number becomes a number cell, a
// cell read as text becomes a text cell, a fractional number read as a whole number is rounded (half to
// even) and becomes integral. A kind 7 copy writes back what it became, so the conversion reaches the
// variable too. A reader that fails leaves the cell as it was (`fredtobool` has made it text already).
//
// What is a number: a text that `stringisnumber` accepts (spaces may stand around it) and whose body,
// the text between those spaces, the decimal parser accepts. Every reader applies that one rule and
// answers one error number for a text that is no number: 9 the decimal reader, 12 the double reader, 13
// the integer readers. Texts longer than 255 bytes are no number. Main thread only.
#pragma once
#include "platform/foundation/CFCore.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/types/fred.h"

// The cell's text, not changing the cell: numbers written plainly (no number-format padding), truth
// values as words, at most the first 255 bytes of a handle text without its trailing NULs.
void fredtotext(const fred* cell, StringPtr s);
// Makes the cell text (inline when it fits) and copies it, cut at 255 bytes. 1 for a nil cell or string.
int16_t fredtostring(fred* cell, StringPtr s);
// Makes the cell handle text and copies it into the existing handle; the copy's error.
int16_t fredtohand(fred* cell, Handle h);
// Makes the cell handle text and answers a new handle with a copy (the NUL-ended form for the second);
// 0 or 37, *out nil on failure.
int16_t fredtonewh(fred* cell, Handle* out);
int16_t fredtonewcstrh(fred* cell, Handle* out);
// Makes the cell handle text and hands its handle out: an owning cell gives it up; a copy bound to a
// variable that holds the same handle (or a constant's copy) hands out a copy instead.
int16_t fredswipeh(fred* cell, Handle* out);
// The text length; numbers and truth values are made inline text first.
int32_t getfredsize(fred* cell);
// Makes the cell handle text and answers a new string of it in the script's encoding (the second: in
// UTF-8); 0, or 37 when no string could be made (*out nil).
int16_t fredtonewcfstring(fred* cell, CFStringRef* out);
int16_t utf8fredtonewcfstring(fred* cell, CFStringRef* out);
// The string's text in the script's encoding as a short string (cut at 255 bytes); the conversion's
// error, or 1 for a nil short string.
int16_t cfstringtostring(CFStringRef string, StringPtr s);

// 0 or 13. Texts must be integers within +-2147483647; a fraction is rounded half to even.
int16_t fredtolong(fred* cell, int32_t* value);
// fredtolong's first step, the cell left as it is: true with *value when the cell is a number cell whose
// words hold a whole number of 32 bits (what fredtolong answers for it), else false.
inline bool cellsmallwhole(const fred* cell, int32_t* value) {
    int64_t w = 0;
    if ((cell->type != kFredInteger && cell->type != kFredFraction) || !nsdsmallwhole(&cell->number, &w) ||
        w < INT32_MIN || w > INT32_MAX)
        return false;
    *value = int32_t(w);
    return true;
}
// 0 or 13. Texts must be integers within the 64-bit range.
int16_t fredtolonglong(fred* cell, int64_t* value);
int16_t fredtolong_t(fred* cell, int64_t* value);
// 0, 9 (a text that is no number) or 13 (a truth value).
int16_t fredtonsdecimal(fred* cell, NSDecimal* value);
// 0 or 12 (a text that is no number, or a truth value: the double is then 0).
int16_t fredtodouble(fred* cell, double* value);
// The two readers of a text as a double behind `fredtodouble`, each giving the decimal the cell keeps
// and the nearest double. The general one: 0 or 12, for any text of at most 255 bytes (*value 0 on
// failure). The short one takes only texts whose digits the decimal holds exactly (spaces, a minus, at
// most 19 significant digits not all zero, one point, an exponent of at most 3 digits with no plus, the
// value within the decimal's range) and answers false for any other text, which goes to the general one;
// *number is then untouched. Exposed so that tests compare them. Before both, `fredtodouble` reads an
// inline text of the commonest form (a mantissa of at most 2^53 written in the first 19 bytes, a power
// of ten within 10^+-22) in one pass of its own: a subset of the short reader's texts, the same answers.
int16_t textnumber(ConstStr255Param s, NSDecimal* number, double* value);
bool shorttextnumber(const uint8_t* p, int n, NSDecimal* number, double* value);
// 0, or 15 when the cell is neither true nor false ("true" and "false" in any case of letters).
int16_t fredtobool(fred* cell, int16_t* flag);
int16_t fredtobool8(fred* cell, uint8_t* flag);
