// Decimal numbers and text: plain parsing with the runtime's own syntax check, parsing and formatting
// through the bundle's formatters, scientific text, the locale helpers and the machine integers.
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/cocoabridgeown.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

NSDecimal zerofilled() {
    NSDecimal d;
    std::memset(&d, 0, sizeof d);
    return d;
}

bool twobytemode() {
    return mainglobals.valuecore.twobyte != 0 && mainglobals.valuecore.scriptcode != 0;
}

// A Core Foundation string from a short string (nullptr for an empty one).
CFStringRef cfpstring(ConstStr255Param s, CFStringEncoding enc) {
    if (!s || s[0] == 0) return nullptr;
    return CFStringCreateWithBytes(nullptr, s + 1, s[0], enc, false);
}

// The runtime's number syntax: a sign only first, one point, "e"/"E" after a digit followed by a digit
// or by "-" and a digit; at least one digit.
bool plainsyntax(const char* t) {
    bool digit = false, exponent = false;
    int points = 0;
    for (size_t i = 0; t[i]; i++) {
        char c = t[i];
        if (c == '-' || c == '+') {
            if (i != 0) return false;
        } else if (c == '.') {
            // No point after the exponent ("1e5." is no number).
            if (exponent || ++points > 1) return false;
        } else if ((c == 'e' || c == 'E') && digit && !exponent) {
            exponent = true;
            char n = t[i + 1];
            if (n >= '0' && n <= '9') continue;
            if (n == '-' && t[i + 2] >= '0' && t[i + 2] <= '9') {
                i++;
                continue;
            }
            return false;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

// A number in the form [sign] digits [. digits] e [sign] digits whose exponent is above 127: too large
// for the platform. The exponent is read with saturation, so an exponent beyond any integer type still
// counts; the sign is the text's own (so -0.5e200 is negative).
bool toolarge(const char* t, bool* negative) {
    size_t i = 0;
    while (t[i] == ' ' || t[i] == '\t') i++;
    *negative = t[i] == '-';
    if (t[i] == '-' || t[i] == '+') i++;
    size_t d = i;
    while (t[i] >= '0' && t[i] <= '9') i++;
    if (i == d) return false;
    if (t[i] == '.') {
        size_t f = ++i;
        while (t[i] >= '0' && t[i] <= '9') i++;
        if (i == f) return false;
    }
    if (t[i] != 'e' && t[i] != 'E') return false;
    i++;
    bool eneg = t[i] == '-';
    if (t[i] == '-' || t[i] == '+') i++;
    size_t e = i;
    long ex = 0;
    while (t[i] >= '0' && t[i] <= '9') {
        if (ex < 100000) ex = ex * 10 + (t[i] - '0');
        i++;
    }
    if (i == e || t[i]) return false;
    return !eneg && ex > 127;
}

int16_t infinity(NSDecimal* out, bool negative) {
    nsdreport(NSCalculationOverflow);
    if (negative)
        nsdsetminusinf(out);
    else
        nsdsetplusinf(out);
    return 0;
}

// After a parser gave no number: a number too large for the type becomes an infinity.
int16_t retry(const char* text, NSDecimal* out) {
    bool neg = false;
    if (toolarge(text, &neg)) return infinity(out, neg);
    return 1;
}

CFStringRef special(const NSDecimal* v) {
    if (nsdisplusinf(v)) return CFSTR("INF");
    if (nsdisminusinf(v)) return CFSTR("-INF");
    if (nsdisnanform(v)) return CFSTR("NaN");
    return nullptr;
}

// The value's magnitude and sign.
uint64_t lowwords(const NSDecimal* v, int words) {
    uint64_t m = 0;
    int n = NSDecimalLength(v) < words ? NSDecimalLength(v) : words;
    for (int i = n - 1; i >= 0; i--) m = (m << 16) | v->mantissa[i];
    return m;
}

// integer x 10^exponent truncated toward zero, exactly; false beyond [lo, hi].
bool scaled(__int128 integer, int exponent, __int128 lo, __int128 hi, __int128* out) {
    __int128 v = integer;
    if (exponent > 0) {
        for (int i = 0; i < exponent; i++) {
            v *= 10;
            if (v > hi || v < lo) return false;
        }
    } else {
        for (int i = 0; i < -exponent && v != 0; i++) v /= 10;
    }
    if (v > hi || v < lo) return false;
    *out = v;
    return true;
}
}  // namespace

CFStringRef nsdCreateString(const NSDecimal* value) {
    return nsd()->nsdCreateString(value);
}

namespace {
constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of x written backward ending at end; answers where they start. Four digits a step while
// more than four are left, their two pairs had side by side from the step's remainder, so that each
// step waits on one division of x instead of two; then the last pairs.
char* digitsback(uint64_t x, char* end) {
    while (x >= 10000) {
        const uint64_t q = x / 10000;
        const unsigned r = unsigned(x - q * 10000);
        end -= 4;
        std::memcpy(end, kTwoDigits + r / 100 * 2, 2);
        std::memcpy(end + 2, kTwoDigits + r % 100 * 2, 2);
        x = q;
    }
    if (x >= 100) {
        const unsigned i = unsigned(x % 100) * 2;
        x /= 100;
        *--end = kTwoDigits[i + 1];
        *--end = kTwoDigits[i];
    }
    if (x >= 10) {
        *--end = kTwoDigits[x * 2 + 1];
        *--end = kTwoDigits[x * 2];
    } else {
        *--end = char('0' + x);
    }
    return end;
}

// The decimal digits of x (not zero), counted up through the powers of ten. The comparisons are
// branches, which a run of numbers of one length predicts, so that the digits' places are known
// before x itself is: counted from the bit width, the count waited on the bit scan, a multiply and a
// load, and every digit's store waited on the count.
inline int decimaldigits(uint64_t x) {
    // Up to nine digits by one comparison each with the power of ten in the instruction, without the
    // count's bound; more through the table.
    if (x < 10) return 1;
    if (x < 100) return 2;
    if (x < 1000) return 3;
    if (x < 10000) return 4;
    if (x < 100000) return 5;
    if (x < 1000000) return 6;
    if (x < 10000000) return 7;
    if (x < 100000000) return 8;
    if (x < 1000000000) return 9;
    int n = 10;
    while (n < 20 && x >= kNSDPowersOfTen[n]) n++;
    return n;
}

}  // namespace

size_t nsdplainwords(const NSDecimal* value, char* out) {
    uint64_t m = nsdlowmagnitude(value);
    size_t n = 0;
    if (m == 0) {
        out[n++] = '0';
        return n;
    }
    int e = NSDecimalExponent(value);
    for (uint64_t q; e < 0 && nsdtenth(m, &q); e++) m = q;
    const int nd = decimaldigits(m);
    if (NSDecimalNegative(value)) out[n++] = '-';
    // The digits are written from the last one back.
    if (e >= 0) {
        digitsback(m, out + n + nd);
        n += size_t(nd);
        if (e > 0) {
            std::memset(out + n, '0', size_t(e));
            n += size_t(e);
        }
    } else if (nd + e <= 0) {  // below 1: "0." and the zeros after the point
        out[n++] = '0';
        out[n++] = '.';
        for (int i = nd + e; i < 0; i++) out[n++] = '0';
        digitsback(m, out + n + nd);
        n += size_t(nd);
    } else {
        char* p = out + n + nd + 1;
        for (int i = e; i < 0; i++) {
            *--p = char('0' + m % 10);
            m /= 10;
        }
        *--p = '.';
        digitsback(m, p);
        n += size_t(nd) + 1;
    }
    return n;
}

// The bundle's plain text is the platform's, one byte per character: small mantissas are written here,
// larger ones by the platform's own writer.
size_t nsdplainchars(const NSDecimal* value, char* out) {
    static_assert(kNSDPlainCharsMax >= 300, "the platform's plain text fits 300 bytes");
    out[0] = 0;
    if (nsdisnanform(value)) return 0;
    if (NSDecimalLength(value) > 4) return NSDecimalToChars(value, out, kNSDPlainCharsMax, '.');
    const size_t n = nsdplainwords(value, out);
    out[n] = 0;
    return n;
}

size_t nsdplainshort(const NSDecimal* value, StringPtr dst) {
    dst[0] = 0;
    if (nsdisnanform(value)) return 0;
    if (NSDecimalLength(value) <= 4) {  // straight into the string: 152 bytes at most
        const size_t n = nsdplainwords(value, reinterpret_cast<char*>(dst + 1));
        dst[0] = uint8_t(n);
        return n;
    }
    char plain[kNSDPlainCharsMax];
    size_t n = NSDecimalToChars(value, plain, sizeof plain, '.');
    if (n > 255) n = 255;
    std::memcpy(dst + 1, plain, n);
    dst[0] = uint8_t(n);
    return n;
}

int16_t nsdInitWithString(const char* text, NSDecimal* out) {
    if (!text[0]) {
        nsd()->nsdZero(out);
        return 0;
    }
    if (!plainsyntax(text)) return 1;
    // The bundle's plain reading (slot 2) is the platform's reader over ASCII text, and text that passed
    // the syntax check is ASCII; read here, it costs no string object.
    NSDecimal local = zerofilled();
    int ok = NSDecimalFromChars(text, std::strlen(text), &local, '.') && !NSDecimalIsNotANumber(&local);
    if (ok) {
        nsdCopy(out, &local);
        return 0;
    }
    // The syntax was right, so a value that is no number is one beyond the platform's range.
    if (nsdisnanform(&local)) return infinity(out, text[0] == '-');
    return 1;
}

namespace {
// The text as the string `s` read by a bundle reader with its locale or format `with` (both released
// here): 1 when there is no string, 0 with *out when it reads, else the retry of the text. The bundle
// answers from the value it leaves in the local when the text does not parse, so the local starts as
// NaN: an unparsed text must not read as the zero a zero-filled value is.
template <class Read>
int16_t readformatted(const char* text, CFStringRef s, CFStringRef with, NSDecimal* out, Read read) {
    if (!s) {
        CFRelease(with);
        return 1;
    }
    NSDecimal local;
    nsdsetnan(&local);
    const int ok = read(&local);
    CFRelease(s);
    CFRelease(with);
    if (ok) {
        nsd()->nsdCopy(out, &local);
        return 0;
    }
    return retry(text, out);
}
}  // namespace

int16_t nsdInitWithFormattedStringUsingLocale(const char* text, NSDecimal* out, int16_t style,
                                              ConstStr255Param locale) {
    Str255 id;
    CFStringRef loc = nullptr;
    if (locale && locale[0]) {
        std::memcpy(id, locale, size_t(locale[0]) + 1);
        RomanizeUsingStringAsNeeded(id);
        loc = cfpstring(id, kCFStringEncodingMacRoman);
    }
    CFStringRef s = CFStringCreateWithCString(
        nullptr, text, twobytemode() ? kCFStringEncodingUTF8 : kCFStringEncodingMacRoman);
    return readformatted(text, s, loc, out, [&](NSDecimal* local) {
        return nsd()->nsdInitWithFormattedStringUsingLocale(s, local, style, loc);
    });
}

int16_t nsdLegacyInitWithStringAndFormat(const char* text, NSDecimal* out, int16_t style,
                                         ConstStr255Param format) {
    CFStringRef fmt = cfpstring(format, twobytemode() ? kCFStringEncodingUTF8 : kCFStringEncodingMacRoman);
    CFStringRef s = CFStringCreateWithCString(
        nullptr, text,
        twobytemode() ? CFStringEncoding(mainglobals.valuecore.scriptcode) : kCFStringEncodingMacRoman);
    return readformatted(text, s, fmt, out, [&](NSDecimal* local) {
        return nsd()->nsdLegacyInitWithStringAndFormat(s, local, style, fmt);
    });
}

CFStringRef nsdCreateScientificString(const NSDecimal* value, int16_t forced, int16_t optional) {
    if (CFStringRef s = special(value)) return s;
    NSDecimal v = *value, zero = zerofilled();
    if (nsd()->nsdCompare(&v, &zero) == 0) return CFSTR("0.0");
    // The significand between 1 and 10: the exponent that leaves one digit before the point.
    NSDecimal c = *value;
    c.header &= ~kNSDecimalNegative;
    int digits = 0;
    {
        unsigned __int128 m = 0;
        for (int i = NSDecimalLength(&c) - 1; i >= 0; i--) m = (m << 16) | c.mantissa[i];
        for (; m; m /= 10) digits++;
    }
    int sciexp = NSDecimalExponent(value) + digits - 1;
    NSDecimalSetExponent(&c, 1 - digits);
    NSDecimal r = zerofilled();
    nsdRound(&r, &c, int16_t(forced + optional), NSRoundBankers);
    NSDecimal ten;
    nsd()->nsdOne(&ten);
    NSDecimalSetExponent(&ten, NSDecimalExponent(&ten) + 1);
    if (nsd()->nsdCompare(&r, &ten) >= 0) {  // 9.999 rounded to 10.00: 1.000 and one more in the exponent
        if (sciexp == 127) {
            // The value lies within the range; only its rounding would leave it. Its digits are cut
            // instead, so that the text stays the number it is (9.99e127 to one decimal: 9.9e127).
            nsdRound(&r, &c, int16_t(forced + optional), NSRoundDown);
        } else {
            NSDecimalSetExponent(&r, NSDecimalExponent(&r) - 1);
            sciexp++;
        }
    }
    if (sciexp > 127)
        return CFStringCreateWithCString(nullptr, NSDecimalNegative(value) ? "-INF" : "INF",
                                         kCFStringEncodingMacRoman);
    if (NSDecimalNegative(value)) r.header |= kNSDecimalNegative;
    CFStringRef plain = nsd()->nsdCreateString(&r);
    if (!plain) return nullptr;
    CFMutableStringRef s = CFStringCreateMutableCopy(nullptr, 0, plain);
    CFRelease(plain);
    char e[16];
    std::snprintf(e, sizeof e, "e%d", sciexp);
    CFStringAppendCString(s, e, kCFStringEncodingASCII);
    return s;
}

namespace {
// The locale string of the last formatted number, kept in the record: scripts format many numbers in
// one locale. A new string the caller releases.
CFStringRef localestring(ConstStr255Param id) {
    CocoaBridgeOwn& own = cocoabridgeown();
    uint8_t* key = own.localekey;
    CFStringRef& kept = own.localestring;
    if (!kept || std::memcmp(key, id, size_t(id[0]) + 1) != 0) {
        CFStringRef s = cfpstring(id, kCFStringEncodingMacRoman);
        if (!s) return nullptr;
        if (kept) CFRelease(kept);
        kept = s;
        std::memcpy(key, id, size_t(id[0]) + 1);
    }
    CFRetain(kept);
    return kept;
}
}  // namespace

CFStringRef nsdCreateFormattedString(const NSDecimal* value, int16_t style, ConstStr255Param locale) {
    if (CFStringRef s = special(value)) return s;
    CFStringRef loc = nullptr;
    if (locale && locale[0]) {
        Str255 id;
        std::memcpy(id, locale, size_t(locale[0]) + 1);
        RomanizeUsingStringAsNeeded(id);
        loc = localestring(id);
    }
    int16_t lead = -1, trail = -1, pound = -1;
    if (style == 1 || style == 2) mainglobals.hooks.bridge.formatdigits(&lead, &trail, &pound);
    CFStringRef s = nsd()->nsdCreateFormattedString(value, style, loc, lead, trail, pound);
    CFRelease(loc);
    return s;
}

CFStringRef nsdLegacyCreateStringWithFormat(const NSDecimal* value, int16_t style, int16_t mode,
                                            int16_t behaviour, ConstStr255Param locale,
                                            ConstStr255Param format) {
    if (CFStringRef s = special(value)) return s;
    CFStringRef loc = cfpstring(locale, kCFStringEncodingMacRoman);
    CFStringRef fmt = cfpstring(format, kCFStringEncodingMacRoman);
    CFStringRef s = nsd()->nsdLegacyCreateStringWithFormat(value, style, mode, behaviour, loc, fmt);
    CFRelease(loc);
    CFRelease(fmt);
    return s;
}

int16_t RomanizeUsingStringAsNeeded(StringPtr identifier) {
    if (!identifier[0] || mainglobals.valuecore.scriptcode == 0 || mainglobals.valuecore.twobyte != 0)
        return 0;
    char id[256];
    std::memcpy(id, identifier + 1, identifier[0]);
    id[identifier[0]] = 0;
    if (nsdIsLatinLanguage(id)) return 0;
    const char* region = std::strchr(id, '_');
    char rebuilt[256];
    std::snprintf(rebuilt, sizeof rebuilt, "en%s", region ? region : "");
    size_t n = std::strlen(rebuilt);
    identifier[0] = uint8_t(n);
    std::memcpy(identifier + 1, rebuilt, n);
    return 1;
}

int16_t nsdIsLatinLanguage(const char* identifier) {
    return (nsd()->isLatinLanguage(identifier) & 0xFF) != 0;
}

void nsdGetNumberParts(int16_t style, ConstStr255Param locale, uint8_t* decimalSeparator,
                       uint8_t* groupingSeparator, char* currencySymbol, char* localeIdentifier,
                       uint32_t encoding) {
    nsd()->nsdGetNumberParts(style, locale, decimalSeparator, groupingSeparator, currencySymbol,
                             localeIdentifier, encoding);
}

// ---- machine integers ----
namespace {
// Writes the magnitude in the bundle's compact form (a zero as all zero bytes, trailing decimal zeros as
// the exponent), as compacting the plain words would; done here, a loop counter costs no bundle call.
void fromunsigned(uint64_t mag, bool negative, int maxwords, NSDecimal* out) {
    if (maxwords < 4) mag &= (uint64_t(1) << (16 * maxwords)) - 1;
    nsdpacksmall(out, negative, mag, 0);
}
}  // namespace

void NSDecimalFromLong(int32_t n, NSDecimal* out) {
    fromunsigned(n < 0 ? 0u - uint32_t(n) : uint32_t(n), n < 0, 2, out);
}

void NSDecimalFromUnsignedLong(uint32_t n, NSDecimal* out) {
    fromunsigned(n, false, 2, out);
}

void NSDecimalFromLongLong(int64_t n, NSDecimal* out) {
    fromunsigned(n < 0 ? 0ull - uint64_t(n) : uint64_t(n), n < 0, 4, out);
}

int32_t NSDecimalToLong(NSDecimal* value) {
    if (nsdisminusinf(value)) return INT32_MIN;
    if (nsdisplusinf(value)) return INT32_MAX;
    if (nsdisnanform(value)) return 0;
    if (!NSDecimalIsCompactForm(value)) nsd()->nsdCompact(value);
    // The low 32 bits of the mantissa, taken as a signed number.
    int32_t integer = int32_t(uint32_t(lowwords(value, 2)));
    __int128 r = integer;
    if (NSDecimalExponent(value) != 0 && !scaled(integer, NSDecimalExponent(value), INT32_MIN, INT32_MAX, &r))
        return INT32_MIN;
    if (NSDecimalNegative(value)) r = -r;
    return int32_t(uint32_t(uint64_t(r)));
}

int64_t NSDecimalToLongLong(NSDecimal* value) {
    if (nsdisminusinf(value)) return INT64_MIN;
    if (nsdisplusinf(value)) return INT64_MAX;
    if (nsdisnanform(value)) return 0;
    if (!NSDecimalIsCompactForm(value)) nsd()->nsdCompact(value);
    int64_t integer = int64_t(lowwords(value, 4));
    __int128 r = integer;
    if (NSDecimalExponent(value) != 0 && !scaled(integer, NSDecimalExponent(value), INT64_MIN, INT64_MAX, &r))
        return INT64_MIN;
    if (NSDecimalNegative(value)) r = -r;
    return int64_t(uint64_t(r));
}
