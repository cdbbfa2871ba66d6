// Numbers written and read by kind: decimal, currency, percent, spelled-out words and scientific, in the
// user's locale or in one a script names, through the bridge's number formatters; and "any", which
// reads a text by guessing its kind from its characters and the locale's separators.
//
// The convert command writes with `doformatnumber` and reads with `dounformatnumber`; the list control
// and externals use the handle, buffer and text forms. The handle and buffer forms answer -50 (paramErr)
// for a null pointer, an invalid handle or a kind name that is not in the table, and raise no script
// error. A "using" text is a short string holding a locale identifier ("fr_FR"); null or empty means the
// current locale. Main thread only.
#pragma once
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"
#include "runtime/types/fred.h"

#include <cstdint>

// Number kinds: also the convert command's phrase codes.
inline constexpr int16_t kNumberKindAny = -1;
inline constexpr int16_t kNumberKindDecimal = 12009;
inline constexpr int16_t kNumberKindCurrency = 12010;
inline constexpr int16_t kNumberKindPercent = 12011;
inline constexpr int16_t kNumberKindWords = 12012;
inline constexpr int16_t kNumberKindScientific = 12013;

// What reading by kind answers for a code that is no kind.
inline constexpr int16_t kNotANumberKind = 2;

// True for -1 and 12009 to 12013.
bool isnumberkind(int16_t code);
// The formatter style of a kind (1 decimal, 2 currency, 3 percent, 5 words, 4 scientific); -1 for "any"
// and every other code.
int16_t numberkindstyle(int16_t kind);
// The code of a kind name ("decimal", "currency", "percent", "words", "scientific", "any"; any case of
// letters), 0 for every other name.
int16_t numberkindtoform(ConstStr255Param name);

// ---- writing ----
// The source's number written by the kind into the result cell (its text replaced). The decimal and
// currency kinds follow the number format's digit counts; the infinities and NaN give "INF", "-INF" and
// "NaN". 1 when text was made; 0 for a source that is no number, "any" or another code.
int16_t doformatnumber(fred* source, fred* result, int16_t kind, ConstStr255Param usingtext);
// The number text of the handle written by the named kind, in place. The percent, words and scientific
// kinds always use the current locale. paramErr for a text that is no number or when nothing can be
// written (the handle is then unchanged), else the error of writing the handle.
int16_t formatnumber(Handle h, ConstStr255Param kindname, ConstStr255Param usingtext);
// The handle's text converted in place by `convert` (doformatnumber or dounformatnumber) with the kind:
// what formatnumber and unformatnumber answer, for a kind already looked up (0 for none).
using NumberConvert = int16_t (*)(fred* source, fred* result, int16_t kind, ConstStr255Param usingtext);
int16_t convertnumberhandle(Handle h, int16_t kind, ConstStr255Param usingtext, NumberConvert convert);
// The decimal in a formatter style (0 to 5) as a short string in the runtime's encoding, cut at 255
// bytes. The scientific style takes the number format's trailing and optional digit counts. 0, 1 when
// no text was made or the style is outside 0 to 5 (the result text then says so), paramErr for a null
// decimal or output.
int16_t NSDecimalToFormattedString(const NSDecimal* value, int16_t style, ConstStr255Param usingtext,
                                   StringPtr out);
// The same through a formatter behaviour: 1000 writes with the format text (positive, zero and negative
// patterns separated by ";", in the locale's symbols), 1040 or 0 with the style and the rounding mode.
int16_t NSDecimalToStringWithFormat(const NSDecimal* value, int16_t style, int16_t mode, int16_t behaviour,
                                    ConstStr255Param usingtext, ConstStr255Param format, StringPtr out);

// ---- reading ----
// The source's text read as a number of the kind ("any" guesses it) into the result cell. 1 on
// success, 0 otherwise.
int16_t dounformatnumber(fred* source, fred* result, int16_t kind, ConstStr255Param usingtext);
// The handle's text read by the named kind and replaced by the number's text. paramErr for an invalid
// handle, a kind name not in the table, or a text the kind does not read (the handle is then
// unchanged), else the error of writing the handle.
int16_t unformatnumber(Handle h, ConstStr255Param kindname, ConstStr255Param usingtext);
// `length` bytes of text (read up to a NUL within them) read by the kind into *out. 0 on success,
// kNotANumberKind for a code that is no kind, paramErr for a null text or decimal; else 1 (the kind's
// formatter did not read it) or -1 (no kind fits the text, for "any").
int16_t FormattedStringToNSDecimal(const uint8_t* text, int32_t length, int16_t kind, NSDecimal* out,
                                   ConstStr255Param usingtext);
// The guess of "any": the text, blanks and NULs around it dropped, is tried as currency, percent,
// scientific, decimal and words in that order, and the first kind whose characters fit is read by its
// formatter. 0 read, 1 a kind fitted but its formatter did not read the text, -1 no kind fits (or the
// text is empty). *out is zero unless read.
int16_t GuessFormattedStringToNSDecimal(const uint8_t* text, int32_t length, NSDecimal* out,
                                        ConstStr255Param usingtext);
// Compares `count` bytes of `right` with `left` (of `leftlength` bytes) as signed characters, passing
// over every 0xC2 and 0xA0 byte of the left text (the bytes of a UTF-8 no-break space) without using a
// byte of the right one: -1, 0 or 1 as a string comparison; *stop (when given) gets how many bytes of the
// left text were used.
int16_t strncmp_2b(const uint8_t* left, const uint8_t* right, int32_t leftlength, int32_t count,
                   int32_t* stop);

// The separators, currency symbol and locale identifier of a formatter style and locale, as the bridge
// gives them: the symbol in the script's encoding in two-byte mode, else in MacRoman; 0 bytes for a part
// the formatter lacks.
struct NumberParts {
    uint8_t decimalSeparator;
    uint8_t groupingSeparator;
    char currencySymbol[64];
    char localeIdentifier[64];
};
// The parts, from the last answer when the style, the using text, the locale cache's build and the
// two-byte mode are those of the last question, else asked again.
void ns_get_number_parts(int16_t style, ConstStr255Param usingtext, NumberParts* parts);
// The guess's work buffer size now: 1024 between guesses.
int32_t guessbuffersize();
