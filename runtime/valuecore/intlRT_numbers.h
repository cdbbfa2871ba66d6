// Numbers and the number format: when a text is a number, reading numbers out of short strings,
// writing decimals and doubles as text, storing doubles and decimals into cells, and the five settings
// decoded from the numberFormat text that every number written as text obeys.
//
// The settings live for the whole run. Start-up calls `initnumberformats` (the format handles, then
// `initformat` and `initdefaultformat`); every pass of the main loop calls `resetnumberformat`
// (`initformat`, then `decodeformat`), so each pass begins with the default format in force.
// Main thread only.
#pragma once
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/MacTypes.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/types/errors.h"

struct fred;

// ---- recognising and reading numbers (short strings) ----
// The number class: 0 no number, 1 integer, 2 with a point or an exponent, 3 with both. Spaces (32
// only) may stand before and after the number; one leading "-"; an exponent is "E" or "e", an optional
// "-" and a digit.
int16_t stringisnumber(ConstStr255Param s);
// The number between the spaces of a text that `stringisnumber` accepts, NUL-ended in `out` (256
// bytes): what the integer and double readers read.
void numberbody(ConstStr255Param s, char* out);
// "" gives zero (flag 0) and 0; no number gives 9; else the decimal (flag set when not class 1). The
// decimal parser is given the text after its leading spaces, so a trailing space gives 9.
int16_t stringtonsdecimal(ConstStr255Param s, NSDecimal* out, int16_t* hasfraction = nullptr);
// "" gives 0.0 and 0; no number gives 0.0 and 12; else strtod's value, answering 1 when strtod reported
// a range error or left characters unread (trailing spaces included), else 0.
int16_t stringtodouble(ConstStr255Param s, double* out);
// "" gives 0 and 0; not class 1 or beyond 2147483647 in magnitude gives 13 (out unchanged).
int16_t stringtolong(ConstStr255Param s, int32_t* out);
// "" gives 0 and 0; not class 1 or beyond the 64-bit range gives 13 (out unchanged).
int16_t stringtolonglong(ConstStr255Param s, int64_t* out);
// The value of a NUL-ended text of octal digits; 0 when empty, longer than 12 or not octal.
int64_t octoi(const char* text);
// A small scanner of "%d"/"%ld" conversions (stored through int32_t* arguments), blanks and literal
// characters; answers the count of numbers stored, or -1 for an unsupported conversion.
int16_t Sscanf(const char* input, const char* format, ...);

// ---- writing numbers ----
int16_t longtostring(int32_t n, StringPtr dst);  // "%ld"; answers the length
// A 64-bit integer in decimal; answers the length. The two are one operation under two names.
int16_t longlongtostring(int64_t n, StringPtr dst);
int16_t long_t_tostring(int64_t n, StringPtr dst);
// The decimal under the number format, at most `maxplaces` decimal places (0 for an integral cell,
// 37 for a fractional one). Answers 1 when the text is finished (fraction laid out, INF, NaN or the
// scientific form), 0 for a maximum of 0 (the plain rounded integer, laid out by the caller). When the
// bridge gives no text the destination is left unchanged. Never writes past 255 bytes: padding zeros
// that do not fit are left out.
int16_t nsd2string(const NSDecimal* value, StringPtr dst, int16_t maxplaces);
// True for the commonest text nsd2string writes, a whole number of at most four words asked for
// without places outside the scientific form: within the bounds (see withinbounds) and nothing to
// round, so that its text is the plain one (nsdplainwords) and nsd2string answers 0.
inline bool nsdplainwhole(const NSDecimal* value, int16_t maxplaces) {
    const ValueCoreOwn& fmt = valuecoreown();
    const uint32_t length = uint32_t(NSDecimalLength(value)), exponent = uint32_t(NSDecimalExponent(value));
    return maxplaces == 0 && !fmt.formsci && length - 1 < 4 && exponent <= 19 && fmt.boundsready &&
           fmt.fullmantissa;
}

// The platform's decimal record of a double and the style of its conversion.
struct decform {
    int8_t style;  // 0: digits counts significant digits; 1: digits after the point
    int8_t unused;
    int16_t digits;
};
inline constexpr int kSigDigLen = 36;
struct decimal {
    int8_t sgn;  // 1 negative
    int8_t unused;
    int16_t exp;  // the power of ten of the last digit
    struct {
        uint8_t length;
        uint8_t text[kSigDigLen];  // digits; "I" infinity, "N..." not a number
        uint8_t unused;
    } sig;
};
// Converts a double into a decimal record (digits clamped to 1..36 significant digits).
void num2dec(const decform* f, double x, decimal* d);
// A decimal record as text: "INF"/"-INF", "NAN(xxx)", the digits with the point placed, or "Overflow"
// when the text would not fit a short string.
void mydec2str(const decimal* d, StringPtr dst);
// The double in decimal; with smartPrecision only the digits its mantissa supports.
void dbl2string(StringPtr dst, int16_t style, int16_t digits, double x);
void doubletostring(double x, StringPtr dst);
// The decimal places the double's 52-bit mantissa supports, 0 to 16.
int16_t dSignificantDecimalPlaces(double x);
// The power-of-two exponent: the 11-bit exponent field minus 1023.
int16_t getDoublExponent(double x);

// ---- numbers into existing cells ----
// 270 for a constant; else fractional, the double converted and rounded to its significant places.
int16_t doubletofred(double x, fred* cell);
// 270 for a constant, 1 for nil; else the number copied, integral when it has no fraction.
int16_t nsdecimaltofred(const NSDecimal* value, fred* cell);

// ---- the number format ----
// The five settings are valuecoreown().formlead, formdeci, formtrail, formpound and formsci
// (read through the accessors by the formatters elsewhere).

int16_t numlead();
int16_t numtrail();
int16_t numpound();
int16_t isformsci();

// The built-in default format text: "0." and 14 "#".
inline constexpr char kDefaultNumberFormat[] = "0.##############";

// Start-up: makes the two format handles of the global record when missing, calls `initformat` and
// `initdefaultformat`.
void initnumberformats();
// The settings' digit counts (leading, trailing, optional), which the bridge's formatter asks for
// through mainglobals.hooks.bridge.formatdigits.
void formatdigits(int16_t* lead, int16_t* trail, int16_t* pound);
// The main loop's reset on every pass: `initformat`, then `decodeformat`.
void resetnumberformat();
// Sets the default format text to the built-in one (when the handle exists and the purge hook agrees to
// 16 bytes) and the settings to lead 1, point 1, trailing 0, optional 6 (scientific unchanged).
void initdefaultformat();
// The current format text becomes a copy of the default one; answers the copy's error.
OSErr initformat();
// Decodes the current format text into the settings. An invalid text leaves the counts gathered up to
// the offending character and puts a copy of the default text into the current one; answers 1 then,
// else 0.
int16_t decodeformat();
// Checks the default format text; an empty or invalid one is replaced by the built-in default and the
// settings become 1, 1, 0, 6. Answers 1 when it was replaced, else 0.
int16_t decodedefaultformat();
