// The runtime's decimal layer: every number of the language is an NSDecimal, and every computation on
// numbers goes through the first bridge bundle's `nsd` table. This layer adds what the platform's type
// lacks: the two infinities (marks in the reserved bits of the not-a-number form), the range limit
// (10^38 - 1) x 10^90, the rules for infinite operands, the reporting of calculation errors to scripts
// (through the `nsdresult` hook), plain and scientific text, and machine-integer conversions.
//
// Routines take operands by address and write a caller-supplied value; they answer the calculation
// error: 0 none, 1 loss of precision, 2 underflow, 3 overflow, 4 division by zero. Rounding modes:
// 0 plain, 1 down, 2 up, 3 bankers' (all on the magnitude). Main thread only; the `nsd` table must be
// bound (InitCocoaBundles) before the first call.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/MacTypes.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/cocoabridge/bridgetables.h"

#include <cstdint>
#include <cstring>

// ---- forms (the header constants and tests are the platform's, NSDecimal.h) ----
// The not-a-number form: NaN and both infinities.
inline bool nsdisnanform(const NSDecimal* d) {
    return NSDecimalIsNotANumber(d);
}
inline bool nsdisplusinf(const NSDecimal* d) {
    return NSDecimalIsPlusInfinity(d);
}
inline bool nsdisminusinf(const NSDecimal* d) {
    return NSDecimalIsMinusInfinity(d);
}
inline bool nsdisinfinite(const NSDecimal* d) {
    return NSDecimalIsInfinity(d);
}
// A not-a-number form that is not exactly one infinity.
inline bool nsdisnan(const NSDecimal* d) {
    return nsdisnanform(d) && !nsdisinfinite(d);
}
// Fresh values: kNSDecimalPlusInfHeader, kNSDecimalMinusInfHeader, kNSDecimalNaNHeader, exponent 0,
// zero mantissa.
void nsdsetplusinf(NSDecimal* out);
void nsdsetminusinf(NSDecimal* out);
void nsdsetnan(NSDecimal* out);
// Marks out as an infinity the way the result check does: clears the length, sets the negative bit and
// one infinity bit, clears the reserved bits above it; leaves the rest of the header and the mantissa.
void nsdmakeplusinf(NSDecimal* out);
void nsdmakeminusinf(NSDecimal* out);
// The sign as the result check uses it (non-zero counts as negative): for the not-a-number form the
// header shifted right by 14, minus 1 (+INF 0, -INF 1, a NaN -1); otherwise the negative bit.
int8_t nsdsign(const NSDecimal* d);

// ---- the result check and reporting ----
// Reports a calculation error through mainglobals.hooks.bridge.nsdresult, which turns it into the
// result text (the value layer's `nsdresult`).
void nsdreport(int16_t error);
// The common result check: clamps to the range, turns overflow and division by zero into the
// infinity of `sign`, reports as it goes, writes out; answers the error (3 for a clamped result).
int16_t checknsderr(NSDecimal* out, const NSDecimal* computed, int16_t error, int8_t sign);
// The range limits (10^38 - 1) x 10^90 and its negative.
void nsdmaxval(NSDecimal* out);

// ---- arithmetic (out may not be an operand) ----
int16_t nsdAdd(NSDecimal* out, const NSDecimal* left, const NSDecimal* right, int16_t mode);
int16_t nsdSubtract(NSDecimal* out, const NSDecimal* left, const NSDecimal* right, int16_t mode);
int16_t nsdMultiply(NSDecimal* out, const NSDecimal* left, const NSDecimal* right, int16_t mode);
int16_t nsdDivide(NSDecimal* out, const NSDecimal* left, const NSDecimal* right, int16_t mode);
// Integer division, the quotient rounded toward negative infinity (-7 div 2 = -4).
int16_t nsdDiv(NSDecimal* out, const NSDecimal* dividend, const NSDecimal* divisor);
// Remainder with the sign of the divisor: dividend - floor(dividend / divisor) x divisor.
int16_t nsdMod(NSDecimal* out, const NSDecimal* dividend, const NSDecimal* divisor);
// Rounds to `scale` digits after the point; in mode 3 the magnitude is rounded and the sign put back on
// a non-zero result. out may be the value itself.
int16_t nsdRound(NSDecimal* out, const NSDecimal* value, int16_t scale, int16_t mode);

// ---- mathematical functions ----
int16_t nsdSqrt(NSDecimal* out, const NSDecimal* x);
int16_t nsdExp(NSDecimal* out, const NSDecimal* x);
int16_t nsdExp1(NSDecimal* out, const NSDecimal* x);  // e^x - 1
int16_t nsdExp2(NSDecimal* out, const NSDecimal* x);
int16_t nsdFactorial(NSDecimal* out, const NSDecimal* x);
int16_t nsdSin(NSDecimal* out, const NSDecimal* x);
int16_t nsdCos(NSDecimal* out, const NSDecimal* x);
int16_t nsdTan(NSDecimal* out, const NSDecimal* x);
int16_t nsdAtan(NSDecimal* out, const NSDecimal* x);
int16_t nsdLog(NSDecimal* out, const NSDecimal* x);  // base 2
int16_t nsdLn(NSDecimal* out, const NSDecimal* x);
int16_t nsdLn1(NSDecimal* out, const NSDecimal* x);  // ln(1 + x)
int16_t nsdRadians(NSDecimal* out, const NSDecimal* x);
int16_t nsdDegrees(NSDecimal* out, const NSDecimal* x);
int16_t nsdPower(NSDecimal* out, const NSDecimal* base, const NSDecimal* exponent);
int16_t nsdNthRoot(NSDecimal* out, const NSDecimal* value, const NSDecimal* root);
int16_t nsdAnnuity(NSDecimal* out, const NSDecimal* rate, const NSDecimal* periods);
int16_t nsdCompound(NSDecimal* out, const NSDecimal* rate, const NSDecimal* periods);
int16_t nsdHypotenuse(NSDecimal* out, const NSDecimal* a, const NSDecimal* b);

// ---- text ----
// NUL-ended text in the runtime's encoding to a decimal: 0 when out holds a number (an infinity
// included), 1 when the text is no number (out unchanged). "" gives zero; an exponent too large for the
// type gives an infinity, error 3 reported, and 0.
int16_t nsdInitWithString(const char* text, NSDecimal* out);
// Through the bundle's formatter for the style and locale (a short string; empty: the current locale).
int16_t nsdInitWithFormattedStringUsingLocale(const char* text, NSDecimal* out, int16_t style,
                                              ConstStr255Param locale);
// Through a formatter with an explicit format string (short string; empty: none).
int16_t nsdLegacyInitWithStringAndFormat(const char* text, NSDecimal* out, int16_t style,
                                         ConstStr255Param format);
// New strings the caller releases (the three special texts are constants): "INF", "-INF", "NaN".
// Scientific: significand rounded (mode 3) to forced + optional decimals, then "e%d"; "0.0" for zero.
CFStringRef nsdCreateScientificString(const NSDecimal* value, int16_t forced, int16_t optional);
// Styles 0 none, 1 decimal, 2 currency, 3 percent, 4 scientific, 5 spelled out. Styles 1 and 2 take
// the digit counts of the current number format, from mainglobals.hooks.bridge.formatdigits (the value
// layer's `formatdigits`).
CFStringRef nsdCreateFormattedString(const NSDecimal* value, int16_t style, ConstStr255Param locale);
CFStringRef nsdLegacyCreateStringWithFormat(const NSDecimal* value, int16_t style, int16_t mode,
                                            int16_t behaviour, ConstStr255Param locale,
                                            ConstStr255Param format);
// The plain text of a finite value (bundle slot 3): "-", digits, ".", no exponent; nullptr for the
// not-a-number form.
CFStringRef nsdCreateString(const NSDecimal* value);
// The same text written straight into out (kNSDPlainCharsMax bytes; no string object, no allocation)
// and NUL-ended; answers its length, 0 (out empty) for the not-a-number form.
inline constexpr size_t kNSDPlainCharsMax = 320;
size_t nsdplainchars(const NSDecimal* value, char* out);
// The same text as a short string (cut at 255 bytes), written in place; answers its length.
size_t nsdplainshort(const NSDecimal* value, StringPtr dst);
// The same text of a value of at most four mantissa words (below 2^64, every number a script writes by
// hand), digit pair by digit pair and in place: "0" for zero, else the sign, the digits with the
// fraction's trailing zeros left out and "0." before a value below 1, the exponent's zeros after an
// integer. At most 152 bytes, no NUL; answers the length.
size_t nsdplainwords(const NSDecimal* value, char* out);

// ---- locales ----
// In two-byte mode replaces a locale identifier (short string, in place) of a non-Latin language by
// "en" and its region part; answers 1 when it did.
int16_t RomanizeUsingStringAsNeeded(StringPtr identifier);
int16_t nsdIsLatinLanguage(const char* identifier);
// The locale's separators (one byte each), currency symbol and identifier (at most 31 bytes each, in
// 32-byte buffers); locale as a short string, empty for the current locale.
void nsdGetNumberParts(int16_t style, ConstStr255Param locale, uint8_t* decimalSeparator,
                       uint8_t* groupingSeparator, char* currencySymbol, char* localeIdentifier,
                       uint32_t encoding);

// ---- machine integers ----
void NSDecimalFromLong(int32_t n, NSDecimal* out);
void NSDecimalFromUnsignedLong(uint32_t n, NSDecimal* out);
void NSDecimalFromLongLong(int64_t n, NSDecimal* out);
// Compact the value in place when needed (its form, not its worth, changes). Infinities saturate, NaN
// gives 0; other magnitudes beyond the type are not clamped.
int32_t NSDecimalToLong(NSDecimal* value);
int64_t NSDecimalToLongLong(NSDecimal* value);

// ---- table functions the runtime calls directly (forwarders to `nsd`) ----
inline void nsdZero(NSDecimal* out) {
    nsd()->nsdZero(out);
}
inline void nsdOne(NSDecimal* out) {
    nsd()->nsdOne(out);
}
// Every bundle's copy moves the 20 bytes as they are; done here, it costs no call through the table.
inline void nsdCopy(NSDecimal* destination, const NSDecimal* source) {
    std::memmove(destination, source, sizeof *source);
}
// -1, 0, 1; infinities beyond every number. May compact both operands in place.
inline int nsdCompare(NSDecimal* a, NSDecimal* b) {
    return nsd()->nsdCompare(a, b);
}
inline void nsdCompact(NSDecimal* value) {
    nsd()->nsdCompact(value);
}
inline int nsdNormalize(NSDecimal* a, NSDecimal* b, int mode) {
    return nsd()->nsdNormalize(a, b, mode);
}
inline int nsdMultiplyByPowerOf10(NSDecimal* out, const NSDecimal* v, int16_t power, int mode) {
    return nsd()->nsdMultiplyByPowerOf10(out, v, power, mode);
}
inline void nsdFloor(NSDecimal* out, const NSDecimal* v) {
    nsd()->nsdFloor(out, v);
}
inline void nsdCeiling(NSDecimal* out, const NSDecimal* v) {
    nsd()->nsdCeiling(out, v);
}
inline int nsdIsNaN(const NSDecimal* v) {
    return nsd()->nsdIsNaN(v);
}
inline int nsdIsInteger(const NSDecimal* v) {
    return nsd()->nsdIsInteger(v);
}
inline int nsdIsOdd(const NSDecimal* v) {
    return nsd()->nsdIsOdd(v);
}
inline void nsdMinimumDecimalNumber(NSDecimal* out) {
    nsd()->nsdMinimumDecimalNumber(out);
}
inline void nsdMaximumDecimalNumber(NSDecimal* out) {
    nsd()->nsdMaximumDecimalNumber(out);
}
inline double nsdToDouble(const NSDecimal* v) {
    return nsd()->nsdToDouble(v);
}
inline void doubleToNSD(double d, NSDecimal* out) {
    nsd()->doubleToNSD(d, out);
}
inline int32_t nsdToInt(const NSDecimal* v) {
    return nsd()->nsdToInt(v);
}
inline int16_t nsdToShort(const NSDecimal* v) {
    return nsd()->nsdToShort(v);
}
inline void uintToNSD(uint32_t n, NSDecimal* out) {
    nsd()->uintToNSD(n, out);
}
inline void intToNSD(int32_t n, NSDecimal* out) {
    nsd()->intToNSD(n, out);
}
