// Numbers and the number format: number classes, readers, writers and the five format settings.
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/types/errors.h"

#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/types/fred.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isdigitbyte(uint8_t c) {
    return c >= '0' && c <= '9';
}

// Sets a short string from bytes, cut at 255.
void setshort(StringPtr dst, const char* bytes, size_t n) {
    if (n > 255) n = 255;
    std::memcpy(dst + 1, bytes, n);
    dst[0] = uint8_t(n);
}

// A bridge string as a MacRoman short string (cut at 255 bytes); false when there is no string.
bool cftoshort(CFStringRef s, StringPtr dst) {
    if (!s) return false;
    uint8_t buf[255];
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, CFStringGetLength(s)), kCFStringEncodingMacRoman, '?', false, buf,
                     sizeof buf, &used);
    CFRelease(s);
    std::memcpy(dst + 1, buf, size_t(used));
    dst[0] = uint8_t(used);
    return true;
}

// The largest and smallest decimal numbers with exponent 0 (the mantissa's range), taken once into the
// record. When they are the full 128-bit mantissa, no value with an exponent of at most 0 lies beyond
// them.
void takebounds() {
    ValueCoreOwn& b = valuecoreown();
    if (b.boundsready) return;
    nsdMaximumDecimalNumber(&b.upperbound);
    NSDecimalSetExponent(&b.upperbound, 0);
    nsdMinimumDecimalNumber(&b.lowerbound);
    NSDecimalSetExponent(&b.lowerbound, 0);
    bool full = NSDecimalLength(&b.upperbound) == 8 && !NSDecimalNegative(&b.upperbound) &&
                NSDecimalLength(&b.lowerbound) == 8 && NSDecimalNegative(&b.lowerbound);
    for (int i = 0; i < 8; i++)
        full = full && b.upperbound.mantissa[i] == 0xFFFF && b.lowerbound.mantissa[i] == 0xFFFF;
    b.fullmantissa = full ? 1 : 0;
    b.boundsready = 1;
}

// A finite value within the bounds, so that plain text shows it. The value's own exponent and length
// settle the common cases: with the full mantissa as the bounds, any value of exponent at most 0 is
// within them, and so is one of at most four words (below 2^64) with an exponent of at most 19, since
// 2^64 x 10^19 is below 2^128 - 1. The platform's exact comparison (which orders finite values as the
// bridge does) settles the rest.
bool withinbounds(const NSDecimal* value) {
    const ValueCoreOwn& b = valuecoreown();
    const int exponent = NSDecimalExponent(value), length = NSDecimalLength(value);
    if (b.fullmantissa && ((exponent <= 0 && length <= 8) || (exponent <= 19 && length <= 4))) return true;
    return NSDecimalCompare(value, &b.upperbound) <= 0 && NSDecimalCompare(value, &b.lowerbound) >= 0;
}

// The decimal places and the count of integer digits of a double's text: the first from its mantissa's
// precision, the second (0 below 1) from its decimal exponent.
int intdigits(double x) {
    if (x == 0 || !std::isfinite(x)) return 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.16e", std::fabs(x));
    const char* e = std::strchr(buf, 'e');
    int e10 = e ? std::atoi(e + 1) : 0;
    return e10 >= 0 ? e10 + 1 : 0;
}

// Reads a format text by the decoding rules into counts; false at the first offending character, the
// counts then holding what was gathered before it.
struct FormatCounts {
    int16_t lead = 0, deci = 0, trail = 0, pound = 0, sci = 0;
};

bool readformat(Handle h, FormatCounts* c) {
    *c = FormatCounts{};
    Size n = validhandle(h) ? GetHandleSize(h) : 0;
    if (n > 255) n = 255;
    const uint8_t* p = n ? HandlePtr(h) : nullptr;
    while (n > 0 && p[n - 1] == 0) n--;
    if (n == 0) return false;
    for (Size i = 0; i < n; i++) {
        switch (p[i]) {
        case '0':
            if (!c->deci) {
                c->lead++;
            } else {
                if (c->pound > 0) return false;  // a required digit after an optional one
                c->trail++;
            }
            break;
        case '#':
            if (c->deci) c->pound++;
            break;
        case '.':
            if (c->deci) return false;
            c->deci = 1;
            break;
        case 'E':
        case 'e':
            if (i != n - 1) return false;
            c->sci = 1;
            break;
        default:
            return false;
        }
    }
    return true;
}

void applycounts(const FormatCounts& c) {
    ValueCoreOwn& fmt = valuecoreown();
    fmt.formlead = c.lead;
    fmt.formdeci = c.deci;
    fmt.formtrail = c.trail;
    fmt.formpound = c.pound;
    fmt.formsci = c.sci;
}

void setbuiltindefault() {
    Handle h = mainglobals.valuecore.defaultnumberformat;
    const Size len = Size(sizeof kDefaultNumberFormat - 1);
    if (validhandle(h) && nomemory(len) == 0 && DebugSetHandleSize(h, len) == noErr)
        std::memcpy(HandlePtr(h), kDefaultNumberFormat, size_t(len));
}

}  // namespace

void formatdigits(int16_t* lead, int16_t* trail, int16_t* pound) {
    const ValueCoreOwn& fmt = valuecoreown();
    *lead = fmt.formlead;
    *trail = fmt.formtrail;
    *pound = fmt.formpound;
}

// ---- recognising and reading numbers ----

int16_t stringisnumber(ConstStr255Param s) {
    int n = s[0];
    if (n == 0) return 0;
    int end = n;
    while (end > 0 && s[end] == ' ') end--;
    if (end == 0) return 0;
    int i = 1;
    while (s[i] == ' ') i++;
    if (s[i] == '-') {
        i++;
        if (i > end) return 0;
    }
    if (i == end && s[i] == '.') return 0;
    int points = 0, exps = 0;
    while (i <= end) {
        uint8_t c = s[i];
        if (isdigitbyte(c)) {
            i++;
        } else if (c == '.') {
            points++;
            i++;
        } else if (c == 'E' || c == 'e') {
            if (i == end) return 0;
            if (isdigitbyte(s[i + 1])) {
                exps++;
                i += 2;
            } else if (s[i + 1] == '-' && i + 1 < end && isdigitbyte(s[i + 2])) {
                exps++;
                i += 3;
            } else {
                i++;
            }
        } else {
            return 0;
        }
    }
    return (points <= 1 && exps <= 1) ? int16_t(1 + points + exps) : 0;
}

void numberbody(ConstStr255Param s, char* out) {
    int n = s[0], start = 1;
    while (n > 0 && s[n] == ' ') n--;
    while (start <= n && s[start] == ' ') start++;
    int len = n >= start ? n - start + 1 : 0;
    std::memcpy(out, s + start, size_t(len));
    out[len] = 0;
}

int16_t stringtonsdecimal(ConstStr255Param s, NSDecimal* out, int16_t* hasfraction) {
    if (hasfraction) *hasfraction = 0;
    if (s[0] == 0) {
        nsdZero(out);
        return 0;
    }
    int16_t cls = stringisnumber(s);
    if (cls == 0) return errorvalue(kErrNotDecimal, s);
    // The decimal reader takes the text after its leading spaces: a trailing space makes it no number.
    char body[256];
    int start = 1;
    while (start <= s[0] && s[start] == ' ') start++;
    const int len = s[0] - start + 1;
    std::memcpy(body, s + start, size_t(len));
    body[len] = 0;
    NSDecimal d{};
    if (nsdInitWithString(body, &d) != 0) return errorvalue(kErrNotDecimal, s);
    *out = d;
    if (hasfraction) *hasfraction = cls != 1;
    return 0;
}

int16_t stringtodouble(ConstStr255Param s, double* out) {
    *out = 0.0;
    if (s[0] == 0) return 0;
    if (stringisnumber(s) == 0) return errorvalue(kErrNotNumber, s);
    char text[256];
    std::memcpy(text, s + 1, s[0]);
    text[s[0]] = 0;
    char* end = nullptr;
    errno = 0;
    *out = std::strtod(text, &end);
    return (errno == ERANGE || *end != 0) ? 1 : 0;
}

int16_t stringtolong(ConstStr255Param s, int32_t* out) {
    if (s[0] == 0) {
        *out = 0;
        return 0;
    }
    if (stringisnumber(s) != 1) return errorvalue(kErrNotInteger, s);
    bool neg = false;
    int64_t v = 0;
    for (int i = 1; i <= s[0]; i++) {
        uint8_t c = s[i];
        if (c == ' ') continue;
        if (c == '-') {
            neg = true;
            continue;
        }
        if (v > 214748364) return errorvalue(kErrNotInteger, s);
        v = v * 10 + (c & 0x0F);
        if (v > INT32_MAX) return errorvalue(kErrNotInteger, s);
    }
    *out = int32_t(neg ? -v : v);
    return 0;
}

int16_t stringtolonglong(ConstStr255Param s, int64_t* out) {
    if (s[0] == 0) {
        *out = 0;
        return 0;
    }
    if (stringisnumber(s) != 1) return errorvalue(kErrNotInteger, s);
    char body[256];
    numberbody(s, body);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(body, &end, 10);
    if (end == body || errno == ERANGE) return errorvalue(kErrNotInteger, s);
    *out = int64_t(v);
    return 0;
}

int64_t octoi(const char* text) {
    size_t n = std::strlen(text);
    if (n == 0 || n > 12) return 0;
    int64_t v = 0;
    for (size_t i = 0; i < n; i++) {
        if (text[i] < '0' || text[i] > '7') return 0;
        v = v * 8 + (text[i] - '0');
    }
    return v;
}

int16_t Sscanf(const char* input, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int16_t count = 0;
    const char* p = input;
    for (const char* f = format;; f++) {
        if (*f == 0) break;
        if (*f == '%') {
            f++;
            if (*f == 'l') f++;
            if (*f != 'd') {
                count = -1;
                break;
            }
            char* end = nullptr;
            long v = std::strtol(p, &end, 10);
            if (end == p) break;
            if (v > INT32_MAX) v = INT32_MAX;
            if (v < INT32_MIN) v = INT32_MIN;
            *va_arg(ap, int32_t*) = int32_t(v);
            count++;
            p = end;
        } else if (uint8_t(*f) <= 32) {
            bool ended = false;
            while (int8_t(*p) <= 32) {
                if (*p == 0) {
                    ended = true;
                    break;
                }
                p++;
            }
            if (ended) break;
        } else {
            if (*p != *f) break;
            p++;
        }
    }
    va_end(ap);
    return count;
}

// ---- writing numbers ----

int16_t longtostring(int32_t n, StringPtr dst) {
    char buf[16];
    int len = std::snprintf(buf, sizeof buf, "%d", n);
    setshort(dst, buf, size_t(len));
    return int16_t(len);
}

int16_t longlongtostring(int64_t n, StringPtr dst) {
    char buf[24];
    int len = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
    setshort(dst, buf, size_t(len));
    return int16_t(len);
}
int16_t long_t_tostring(int64_t n, StringPtr dst) {
    return longlongtostring(n, dst);
}

int16_t nsd2string(const NSDecimal* value, StringPtr dst, int16_t maxplaces) {
    const ValueCoreOwn& fmt = valuecoreown();  // the number format's counts
    if (nsdplainwhole(value, maxplaces)) {
        nsdplainshort(value, dst);
        return 0;
    }
    if (nsdisminusinf(value)) {
        setshort(dst, "-INF", 4);
        return 1;
    }
    if (nsdisplusinf(value)) {
        setshort(dst, "INF", 3);
        return 1;
    }
    if (nsdisnanform(value)) {
        setshort(dst, "NaN", 3);
        return 1;
    }
    takebounds();
    if (fmt.formsci || !withinbounds(value)) {
        cftoshort(nsdCreateScientificString(value, fmt.formtrail, fmt.formpound), dst);
        return 1;
    }
    int16_t places = int16_t(fmt.formtrail + fmt.formpound);
    if (maxplaces < places) places = maxplaces;
    if (places < 0) places = 0;
    // A value with no more decimals than the places is its own rounding (a zero's sign never shows).
    // Otherwise the magnitude is rounded half to even and a result that is not zero takes the sign
    // back, as nsdRound does it in that mode; within the bounds the result is never beyond the range,
    // so its check has nothing to do.
    NSDecimal r = *value;
    if (NSDecimalExponent(value) < -places) {
        NSDecimal magnitude = *value;
        magnitude.header &= ~kNSDecimalNegative;
        NSDecimalRound(&r, &magnitude, places, NSRoundBankers);
        if (NSDecimalNegative(value) && NSDecimalLength(&r) != 0 && !NSDecimalIsNotANumber(&r))
            r.header |= kNSDecimalNegative;
    }
    if (nsdisnanform(&r)) return 1;
    if (maxplaces == 0) {
        nsdplainshort(&r, dst);
        return 0;
    }
    // Plain text has a digit before its point, so with at most one leading digit and no fixed decimals
    // asked for there is nothing to pad.
    if (fmt.formlead <= 1 && fmt.formtrail <= 0) {
        nsdplainshort(&r, dst);
        return 1;
    }
    Str255 s;
    nsdplainshort(&r, s);
    // Leading zeros up to formlead digits before the point, then fixed decimals up to formtrail; padding
    // that would pass 255 bytes is left out.
    int len = s[0];
    int sign = (len > 0 && s[1] == '-') ? 1 : 0;
    int before = 0;
    while (1 + sign + before <= len && s[1 + sign + before] != '.') before++;
    bool haspoint = 1 + sign + before <= len;
    uint8_t out[256];
    int o = 0;
    if (sign) out[o++] = '-';
    for (int i = before; i < fmt.formlead && o < 255 - len + sign; i++) out[o++] = '0';
    std::memcpy(out + o, s + 1 + sign, size_t(len - sign));
    o += len - sign;
    if (fmt.formtrail > 0) {
        int after = haspoint ? len - sign - before - 1 : 0;
        if (!haspoint && o < 255) out[o++] = '.';
        for (; after < fmt.formtrail && o < 255; after++) out[o++] = '0';
    }
    std::memcpy(dst + 1, out, size_t(o));
    dst[0] = uint8_t(o);
    return 1;
}

void num2dec(const decform* f, double x, decimal* d) {
    std::memset(d, 0, sizeof *d);
    d->sgn = std::signbit(x) ? 1 : 0;
    if (std::isinf(x)) {
        d->sig.length = 1;
        d->sig.text[0] = 'I';
        return;
    }
    if (std::isnan(x)) {
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        char buf[8];
        std::snprintf(buf, sizeof buf, "N%04X", unsigned((bits >> 36) & 0xFFFF));
        d->sig.length = 5;
        std::memcpy(d->sig.text, buf, 5);
        return;
    }
    double a = std::fabs(x);
    if (a == 0) {
        d->sig.length = 1;
        d->sig.text[0] = '0';
        return;
    }
    int digits = f->digits;
    if (f->style == 1) {
        // Digits after the point: the significant digits are those plus the integer digits.
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.16e", a);
        int e10 = std::atoi(std::strchr(buf, 'e') + 1);
        digits = e10 + 1 + (digits < 0 ? 0 : digits);
        if (digits < 1) {
            // Rounds to nothing, or to one unit of the last place.
            double unit = std::pow(10.0, -double(f->digits));
            d->sig.length = 1;
            d->sig.text[0] = a >= unit / 2 ? '1' : '0';
            d->exp = a >= unit / 2 ? int16_t(-f->digits) : 0;
            return;
        }
    }
    if (digits < 1) digits = 1;
    if (digits > kSigDigLen) digits = kSigDigLen;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, a);
    int n = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; p++)
        if (isdigitbyte(uint8_t(*p))) d->sig.text[n++] = uint8_t(*p);
    d->sig.length = uint8_t(n);
    d->exp = int16_t(std::atoi(p + 1) - (n - 1));
}

void mydec2str(const decimal* d, StringPtr dst) {
    int n = d->sig.length > kSigDigLen ? kSigDigLen : d->sig.length;
    const uint8_t* t = d->sig.text;
    if (n > 0 && t[0] == 'I') {
        if (d->sgn)
            setshort(dst, "-INF", 4);
        else
            setshort(dst, "INF", 3);
        return;
    }
    if (n > 0 && t[0] == 'N') {
        char buf[8] = {'N', 'A', 'N', '(', char(t[2]), char(t[3]), char(t[4]), ')'};
        setshort(dst, buf, 8);
        return;
    }
    if (n == 0) {
        setshort(dst, "0", 1);
        return;
    }
    int k = n + d->exp;
    // The whole text must fit a short string; what would not is refused, as the range test does.
    int need = (d->sgn ? 1 : 0) + (k < 1 ? 2 - k + n : (k < n ? n + 1 : k));
    if (k < -253 || k > 255 || need > 255) {
        setshort(dst, "Overflow", 8);
        return;
    }
    uint8_t out[256];
    int o = 0;
    if (d->sgn) out[o++] = '-';
    if (k < 1) {
        out[o++] = '0';
        out[o++] = '.';
        for (int i = 0; i < -k; i++) out[o++] = '0';
        std::memcpy(out + o, t, size_t(n));
        o += n;
        while (out[o - 1] == '0') o--;
        if (out[o - 1] == '.') o--;
    } else if (k < n) {
        std::memcpy(out + o, t, size_t(k));
        o += k;
        out[o++] = '.';
        std::memcpy(out + o, t + k, size_t(n - k));
        o += n - k;
        while (out[o - 1] == '0') o--;
        if (out[o - 1] == '.') o--;
    } else {
        std::memcpy(out + o, t, size_t(n));
        o += n;
        for (int i = n; i < k; i++) out[o++] = '0';
    }
    std::memcpy(dst + 1, out, size_t(o));
    dst[0] = uint8_t(o);
}

int16_t dSignificantDecimalPlaces(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int b = int((bits >> 52) & 0x7FF);
    if (b > 1072) return 0;
    double u = std::ldexp(1.0, b - 1075);
    double scaled = u;
    for (int k = 0; k <= 15; k++) {
        if (scaled >= 0.1) return int16_t(k);
        scaled *= 10;
    }
    return 16;
}

int16_t getDoublExponent(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return int16_t(int((bits >> 52) & 0x7FF) - 1023);
}

void dbl2string(StringPtr dst, int16_t style, int16_t digits, double x) {
    int n = digits;
    if (mainglobals.valuecore.smartprecision) {
        // The places the mantissa supports; for significant digits the integer digits come on top, up
        // to the 16 significant digits a 52-bit mantissa carries.
        int places = dSignificantDecimalPlaces(x);
        int limit = places;
        if (style == 0) {
            limit = places + intdigits(x);
            if (limit > 16) limit = 16;
            if (limit < 1) limit = 1;
        }
        if (limit < n) n = limit;
    }
    if (x == 0 || std::isnan(x)) {
        setshort(dst, "0", 1);
        return;
    }
    decform f{int8_t(style), 0, int16_t(n)};
    decimal d;
    num2dec(&f, x, &d);
    mydec2str(&d, dst);
}

void doubletostring(double x, StringPtr dst) {
    dbl2string(dst, 0, 37, x);
}

// ---- numbers into existing cells ----

int16_t doubletofred(double x, fred* cell) {
    if (cell->kind == kFredConstant) return kErrReadOnly;
    cell->type = kFredFraction;
    NSDecimal d{};
    doubleToNSD(x, &d);
    nsdRound(&cell->number, &d, dSignificantDecimalPlaces(x), NSRoundBankers);
    return 0;
}

int16_t nsdecimaltofred(const NSDecimal* value, fred* cell) {
    if (cell->kind == kFredConstant) return kErrReadOnly;
    if (!value) return 1;
    nsdCopy(&cell->number, value);
    NSDecimal rounded{}, copy = *value;
    nsdRound(&rounded, value, 0, NSRoundBankers);
    cell->type = nsdCompare(&rounded, &copy) == 0 ? kFredInteger : kFredFraction;
    return 0;
}

// ---- the number format ----

int16_t numlead() {
    return valuecoreown().formlead;
}
int16_t isformsci() {
    return valuecoreown().formsci;
}
int16_t numtrail() {
    return valuecoreown().formtrail;
}
int16_t numpound() {
    return valuecoreown().formpound;
}

void initnumberformats() {
    if (!validhandle(mainglobals.valuecore.numberformat))
        mainglobals.valuecore.numberformat = DebugNewHandle(0);
    if (!validhandle(mainglobals.valuecore.defaultnumberformat))
        mainglobals.valuecore.defaultnumberformat = DebugNewHandle(0);
    initformat();
    initdefaultformat();
}

void resetnumberformat() {
    initformat();
    decodeformat();
}

void initdefaultformat() {
    setbuiltindefault();
    ValueCoreOwn& fmt = valuecoreown();
    fmt.formlead = 1;
    fmt.formdeci = 1;
    fmt.formtrail = 0;
    fmt.formpound = 6;
}

OSErr initformat() {
    return handtohand(mainglobals.valuecore.defaultnumberformat, mainglobals.valuecore.numberformat);
}

int16_t decodeformat() {
    FormatCounts c;
    bool ok = readformat(mainglobals.valuecore.numberformat, &c);
    applycounts(c);
    if (ok) return 0;
    handtohand(mainglobals.valuecore.defaultnumberformat, mainglobals.valuecore.numberformat);
    return 1;
}

int16_t decodedefaultformat() {
    FormatCounts c;
    if (readformat(mainglobals.valuecore.defaultnumberformat, &c)) return 0;
    initdefaultformat();
    return 1;
}
