// Reading numbers by kind, the guess of "any" and the one-entry cache of number parts (see numkindRT.h).
//
// The guess looks at the characters only: each kind's test walks the text with the separators and the
// currency symbol that the kind's formatter uses in the locale, and the first kind whose test passes is
// the one the formatter reads the text with. The tests ask for their parts one after another, so the
// cache holds the last answer only; it is asked again whenever the style or the locale changes.
#include "runtime/functions/numkindRT.h"
#include "runtime/functions/functionsown.h"

#include "platform/foundation/NumberFormatter.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>

namespace {

constexpr int32_t kGuessBufferSize = 1024;

// The last question and answer of ns_get_number_parts, and the guess's copy of the text (guessbuffer of
// guesssize bytes, made on first use), are kept in the record (functionsown()).

bool twobytemode() {
    return mainglobals.valuecore.twobyte != 0 && mainglobals.valuecore.scriptcode != 0;
}

bool isdigitbyte(uint8_t c) {
    return c >= '0' && c <= '9';
}
bool isletterbyte(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool ispunctbyte(uint8_t c) {
    return c > 0x20 && c < 0x7F && !isdigitbyte(c) && !isletterbyte(c);
}
bool isblankbyte(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// The no-break space: its UTF-8 bytes in two-byte mode, MacRoman's 0xCA otherwise.
bool isnbsp(uint8_t c) {
    return twobytemode() ? (c == 0xC2 || c == 0xA0) : c == 0xCA;
}
// A separator byte of the parts (a part the formatter lacks is 0 and matches nothing).
bool is(uint8_t c, uint8_t separator) {
    return separator != 0 && c == separator;
}

// Ends the handle's text with a NUL; false when memory is short.
bool addnul(Handle h) {
    const Size n = GetHandleSize(h);
    if (DebugSetHandleSize(h, n + 1)) return false;
    HandlePtr(h)[n] = 0;
    return true;
}

// A copy of the bytes as a NUL-ended handle, converted to UTF-8 when `toutf8`; nil when memory is short
// or the conversion fails.
Handle nulended(const uint8_t* bytes, int32_t n, bool toutf8) {
    Handle h = DebugNewHandle(n);
    if (!HandleIsLive(h)) return nilhandle;
    if (n > 0) std::memcpy(HandlePtr(h), bytes, size_t(n));
    if ((toutf8 && twobyte2utfhand(h)) || !addnul(h)) {
        DebugDisposeHandle(h);
        return nilhandle;
    }
    return h;
}

NumberParts partsof(int16_t style, ConstStr255Param usingtext) {
    NumberParts p;
    ns_get_number_parts(style, usingtext, &p);
    return p;
}

// A digit, or the text's one decimal separator: true, noting which in *digits or *point; false for a
// second decimal separator and for any other byte.
bool digitorpoint(uint8_t c, const NumberParts& p, bool* digits, bool* point) {
    if (isdigitbyte(c)) return *digits = true;
    if (!is(c, p.decimalSeparator) || *point) return false;
    return *point = true;
}

// The currency symbol at t[i] (two-byte mode passes over no-break space bytes in the text): its length
// in the text, or 0 when the text does not go on with it.
int32_t symbolat(const uint8_t* t, int32_t n, int32_t i, const uint8_t* symbol, int32_t length) {
    if (length == 0) return 0;
    if (twobytemode()) {
        int32_t used = 0;
        return strncmp_2b(t + i, symbol, n - i, length, &used) == 0 ? used : 0;
    }
    return n - i >= length && std::memcmp(t + i, symbol, size_t(length)) == 0 ? length : 0;
}

// Currency: digits and the symbol; a sign first or right after the symbol, one decimal separator,
// grouping separators and no-break spaces anywhere, accounting parentheses around the whole.
bool currencyfits(const uint8_t* t, int32_t n, ConstStr255Param usingtext) {
    const NumberParts p = partsof(kFormatterCurrencyStyle, usingtext);
    const auto* symbol = reinterpret_cast<const uint8_t*>(p.currencySymbol);
    const int32_t length = int32_t(std::strlen(p.currencySymbol));
    // A symbol of letters or punctuation ("kr.", "Fr.") may stand more than once.
    const bool repeatable = length > 0 && (isletterbyte(symbol[0]) || ispunctbyte(symbol[0]));
    bool digits = false, seen = false, point = false;
    int32_t aftersymbol = -1;
    for (int32_t i = 0; i < n;) {
        const uint8_t c = t[i];
        if (c == '+' || c == '%') return false;
        if (c == '(') {
            if (i != 0 || n < length + 3 || t[n - 1] != ')') return false;
            i++;
            continue;
        }
        if (c == ')') {
            if (i != n - 1 || !seen) return false;
            i++;
            continue;
        }
        if (!seen || repeatable) {
            if (int32_t used = symbolat(t, n, i, symbol, length)) {
                seen = true;
                i += used;
                aftersymbol = i;
                continue;
            }
        }
        if (isdigitbyte(c)) {
            digits = true;
        } else if (c == '-') {
            if (i != 0 && i != aftersymbol) return false;
        } else if (is(c, p.decimalSeparator)) {
            if (point) return false;
            point = true;
        } else if (!is(c, p.groupingSeparator) && !isnbsp(c)) {
            return false;
        }
        i++;
    }
    return digits && seen;
}

// Percent: digits and one "%" as the first character (after an optional "-") or the last.
bool percentfits(const uint8_t* t, int32_t n, ConstStr255Param usingtext) {
    const NumberParts p = partsof(kFormatterPercentStyle, usingtext);
    const int32_t first = t[0] == '-' ? 1 : 0;
    if (t[first] != '%' && t[n - 1] != '%') return false;
    bool percent = false, digits = false, point = false;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t c = t[i];
        if (isnbsp(c)) continue;
        if (c == '%') {
            if (percent || (i != first && i != n - 1)) return false;
            percent = true;
        } else if (c == '-') {
            if (i != 0) return false;
        } else if (!is(c, p.groupingSeparator) && !digitorpoint(c, p, &digits, &point)) {
            return false;
        }
    }
    return percent && digits;
}

// Scientific: one exponent mark after a digit, followed by a digit or by a sign and a digit; signs only
// first or right after the mark; one decimal separator; no grouping.
bool scientificfits(const uint8_t* t, int32_t n, ConstStr255Param usingtext) {
    const NumberParts p = partsof(kFormatterScientificStyle, usingtext);
    bool exponent = false, digits = false, point = false;
    int32_t mark = -1;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t c = t[i];
        if (c == '+' || c == '-') {
            if (i != 0 && !(exponent && i == mark + 1)) return false;
        } else if (is(c, p.groupingSeparator)) {
            return false;
        } else if (c == 'e' || c == 'E') {
            if (exponent || !digits || i == n - 1) return false;
            const uint8_t next = t[i + 1];
            const bool signeddigit = (next == '+' || next == '-') && i + 2 < n && isdigitbyte(t[i + 2]);
            if (!isdigitbyte(next) && !signeddigit) return false;
            exponent = true;
            mark = i;
        } else if (!digitorpoint(c, p, &digits, &point)) {
            return false;
        }
    }
    return exponent;
}

// Decimal: digits; a sign first, one decimal separator, grouping and no-break spaces anywhere.
bool decimalfits(const uint8_t* t, int32_t n, ConstStr255Param usingtext) {
    const NumberParts p = partsof(kFormatterDecimalStyle, usingtext);
    bool digits = false, point = false;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t c = t[i];
        if (isnbsp(c) || is(c, p.groupingSeparator)) continue;
        if (c == '-') {
            if (i != 0) return false;
        } else if (!digitorpoint(c, p, &digits, &point)) {
            return false;
        }
    }
    return digits;
}

// Words: letters between hyphens, spaces and grouping separators. The style to read with (5, or 0 for
// a text of separators only), or -1 when a digit, punctuation or a control character rules words out.
int16_t wordsstyle(const uint8_t* t, int32_t n, ConstStr255Param usingtext) {
    const NumberParts p = partsof(kFormatterSpellOutStyle, usingtext);
    bool letters = false;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t c = t[i];
        if (c == '-' || c == 0xCA || c == ' ' || is(c, p.groupingSeparator)) continue;
        if (isdigitbyte(c) || ispunctbyte(c) || c < 0x20 || c == 0x7F) return -1;
        letters = true;
    }
    return letters ? kFormatterSpellOutStyle : kFormatterNoStyle;
}

// The cleaned copy in the buffer (NUL-ended at n) read by the formatter of the style: 0 read, 1 not.
int16_t readcopy(int32_t n, int16_t style, NSDecimal* out, ConstStr255Param usingtext) {
    uint8_t* copy = HandlePtr(functionsown().guessbuffer);
    copy[n] = 0;
    if (!twobytemode())
        return nsdInitWithFormattedStringUsingLocale(reinterpret_cast<const char*>(copy), out, style,
                                                     usingtext)
                   ? 1
                   : 0;
    // The formatter reads UTF-8 in two-byte mode.
    Handle hbuf = nulended(copy, n, true);
    if (!hbuf) return 1;
    const int16_t r = nsdInitWithFormattedStringUsingLocale(reinterpret_cast<const char*>(HandlePtr(hbuf)),
                                                            out, style, usingtext);
    DebugDisposeHandle(hbuf);
    return r ? 1 : 0;
}

// Gives the buffer room for n bytes and a NUL; false when memory is short.
bool bufferfor(int32_t n) {
    FunctionsOwn& st = functionsown();
    if (!validhandle(st.guessbuffer)) {
        st.guessbuffer = DebugNewHandle(kGuessBufferSize);
        if (!validhandle(st.guessbuffer)) return false;
        st.guesssize = kGuessBufferSize;
    }
    if (n + 1 > st.guesssize) {
        if (DebugSetHandleSize(st.guessbuffer, n + 16)) return false;
        st.guesssize = n + 16;
    }
    return true;
}

void shrinkbuffer() {
    FunctionsOwn& st = functionsown();
    if (st.guesssize > kGuessBufferSize && DebugSetHandleSize(st.guessbuffer, kGuessBufferSize) == 0)
        st.guesssize = kGuessBufferSize;
}

int16_t guess(const uint8_t* text, int32_t length, NSDecimal* out, ConstStr255Param usingtext) {
    int32_t b = 0, e = length;
    while (b < e && isblankbyte(text[b])) b++;
    while (e > b && (isblankbyte(text[e - 1]) || text[e - 1] == 0)) e--;
    const int32_t n = e - b;
    if (n == 0) return -1;
    if (!bufferfor(n)) return -1;
    const Handle buffer = functionsown().guessbuffer;
    std::memcpy(HandlePtr(buffer), text + b, size_t(n));
    const uint8_t* t = HandlePtr(buffer);
    int16_t style = -1;
    if (n > 1 && currencyfits(t, n, usingtext))
        style = kFormatterCurrencyStyle;
    else if (n > 1 && percentfits(t, n, usingtext))
        style = kFormatterPercentStyle;
    else if (n >= 3 && scientificfits(t, n, usingtext))
        style = kFormatterScientificStyle;
    else if (decimalfits(t, n, usingtext))
        style = kFormatterDecimalStyle;
    else
        style = wordsstyle(t, n, usingtext);
    if (style < 0) return -1;
    return readcopy(n, style, out, usingtext);
}

// The NUL-ended text (`length` bytes before the NUL) read by the kind: 0 read, 1 not, -1 no kind fits
// (the guess), kNotANumberKind a code that is no kind.
int16_t readbykind(const uint8_t* text, int32_t length, int16_t kind, NSDecimal* out,
                   ConstStr255Param usingtext) {
    if (kind == kNumberKindAny) return GuessFormattedStringToNSDecimal(text, length, out, usingtext);
    const int16_t style = numberkindstyle(kind);
    if (style < 0) return kNotANumberKind;
    return nsdInitWithFormattedStringUsingLocale(reinterpret_cast<const char*>(text), out, style, usingtext)
               ? 1
               : 0;
}

}  // namespace

int16_t strncmp_2b(const uint8_t* left, const uint8_t* right, int32_t leftlength, int32_t count,
                   int32_t* stop) {
    int32_t i = 0;
    int16_t answer = 0;
    for (int32_t j = 0; j < count; j++) {
        while (i < leftlength && (left[i] == 0xC2 || left[i] == 0xA0)) i++;
        const int8_t l = i < leftlength ? int8_t(left[i]) : 0;
        const int8_t r = int8_t(right[j]);
        if (l != r) {
            answer = l < r ? -1 : 1;
            break;
        }
        if (r == 0) break;
        i++;
    }
    if (stop) *stop = i;
    return answer;
}

void ns_get_number_parts(int16_t style, ConstStr255Param usingtext, NumberParts* parts) {
    Str255 id = {0};
    if (usingtext && usingtext[0]) {
        std::memcpy(id, usingtext, size_t(usingtext[0]) + 1);
        RomanizeUsingStringAsNeeded(id);
    }
    const int16_t twobyte = twobytemode() ? 1 : 0;
    FunctionsOwn& st = functionsown();
    if (style != st.partsstyle || std::memcmp(id, st.partsusing, size_t(id[0]) + 1) != 0 ||
        lcache().builds != st.partsbuild || twobyte != st.partstwobyte) {
        st.partsdecimal = st.partsgrouping = 0;
        std::memset(st.partscurrency, 0, sizeof st.partscurrency);
        std::memset(st.partslocale, 0, sizeof st.partslocale);
        nsdGetNumberParts(style, id, &st.partsdecimal, &st.partsgrouping, st.partscurrency, st.partslocale,
                          twobyte ? mainglobals.valuecore.scriptencoding : 0);
        st.partscurrency[31] = st.partslocale[31] = 0;
        st.partsstyle = style;
        std::memcpy(st.partsusing, id, size_t(id[0]) + 1);
        st.partsbuild = lcache().builds;
        st.partstwobyte = twobyte;
    }
    parts->decimalSeparator = st.partsdecimal;
    parts->groupingSeparator = st.partsgrouping;
    std::memset(parts->currencySymbol, 0, sizeof parts->currencySymbol);
    std::memset(parts->localeIdentifier, 0, sizeof parts->localeIdentifier);
    std::memcpy(parts->currencySymbol, st.partscurrency, sizeof st.partscurrency);
    std::memcpy(parts->localeIdentifier, st.partslocale, sizeof st.partslocale);
}

int32_t guessbuffersize() {
    return functionsown().guesssize;
}

int16_t GuessFormattedStringToNSDecimal(const uint8_t* text, int32_t length, NSDecimal* out,
                                        ConstStr255Param usingtext) {
    if (!text || !out) return paramErr;
    std::memset(out, 0, sizeof *out);
    if (length <= 0) return -1;
    NSDecimal d;
    std::memset(&d, 0, sizeof d);
    const int16_t r = guess(text, length, &d, usingtext);
    shrinkbuffer();
    if (r == 0) *out = d;
    return r;
}

int16_t FormattedStringToNSDecimal(const uint8_t* text, int32_t length, int16_t kind, NSDecimal* out,
                                   ConstStr255Param usingtext) {
    if (!text || !out) return paramErr;
    if (!isnumberkind(kind)) return kNotANumberKind;
    if (length < 0) length = 0;
    // The text ends at its length or at a NUL within it.
    const auto* nul = static_cast<const uint8_t*>(std::memchr(text, 0, size_t(length)));
    if (nul) length = int32_t(nul - text);
    // As in dounformatnumber, the guess converts its own copy.
    Handle h = nulended(text, length, twobytemode() && length > 0 && kind != kNumberKindAny);
    if (!h) return 1;
    const int16_t r = readbykind(HandlePtr(h), int32_t(GetHandleSize(h)) - 1, kind, out, usingtext);
    DebugDisposeHandle(h);
    return r;
}

int16_t dounformatnumber(fred* source, fred* result, int16_t kind, ConstStr255Param usingtext) {
    if (!isnumberkind(kind)) return 0;
    Handle h = nilhandle;
    // The guess converts its own cleaned copy, so only the other kinds are made UTF-8 here.
    if (fredtonewh(source, &h) || !validhandle(h) ||
        (twobytemode() && kind != kNumberKindAny && twobyte2utfhand(h)) || !addnul(h)) {
        DebugDisposeHandle(h);
        return 0;
    }
    NSDecimal d;
    std::memset(&d, 0, sizeof d);
    const int16_t r = readbykind(HandlePtr(h), int32_t(GetHandleSize(h)) - 1, kind, &d, usingtext);
    DebugDisposeHandle(h);
    if (r != 0) return 0;
    return nsdecimaltofred(&d, result) == 0 ? 1 : 0;
}

int16_t unformatnumber(Handle h, ConstStr255Param kindname, ConstStr255Param usingtext) {
    return convertnumberhandle(h, numberkindtoform(kindname), usingtext, dounformatnumber);
}
