// Reading values out of cells.
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/types/errors.h"

#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/types/chartables.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_words.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// Error n for a value that is not text: a true/false or up/down value is named by its word (the cell
// itself is left as it is); any other names nothing.
int16_t flagvalueerror(int16_t n, const fred* cell) {
    Str255 word;
    if (cell->type == kFredBool) {
        booltostring(cell->flag, word);
    } else if (cell->type == kFredUpDown) {
        fooltostring(cell->flag, word);
    } else {
        return errornowords(n);
    }
    return errorvalue(n, word);
}

// At most the first 255 bytes of a handle text, trailing NULs dropped.
void handprefix(Handle h, StringPtr s) {
    Size n = validhandle(h) ? GetHandleSize(h) : 0;
    if (n > 255) n = 255;
    const uint8_t* p = n ? HandlePtr(h) : nullptr;
    while (n > 0 && p[n - 1] == 0) n--;
    if (n) std::memcpy(s + 1, p, size_t(n));
    s[0] = uint8_t(n);
}

// The text of a type 4 or 5 cell as the number readers see it; false for a text too long to be a
// number (more than 255 bytes once trailing NULs are dropped).
bool numbertext(const fred* cell, StringPtr s) {
    if (cell->type == kFredShortText) {
        int n = cell->text[0] > kFredInlineMax ? kFredInlineMax : cell->text[0];
        std::memcpy(s + 1, cell->text + 1, size_t(n));
        s[0] = uint8_t(n);
        return true;
    }
    Size n = validhandle(cell->texthand) ? GetHandleSize(cell->texthand) : 0;
    const uint8_t* p = n ? HandlePtr(cell->texthand) : nullptr;
    while (n > 0 && p[n - 1] == 0) n--;
    if (n > 255) return false;
    if (n) std::memcpy(s + 1, p, size_t(n));
    s[0] = uint8_t(n);
    return true;
}

bool istext(const fred* cell) {
    return cell->type == kFredHandText || cell->type == kFredShortText;
}

void setword(StringPtr s, const char* w) {
    cstrtopstr(w, s);
}

bool matchword(ConstStr255Param s, const char* w, int n) {
    if (s[0] != n) return false;
    for (int i = 0; i < n; i++)
        if (lowertable[s[1 + i]] != uint8_t(w[i])) return false;
    return true;
}
}  // namespace

void fredtotext(const fred* cell, StringPtr s) {
    s[0] = 0;
    switch (cell->type) {
    case kFredInteger:
        nsd2string(&cell->number, s, 0);
        break;
    case kFredFraction:
        nsd2string(&cell->number, s, 37);
        break;
    case kFredBool:
        setword(s, cell->flag ? "true" : "false");
        break;
    case kFredUpDown:
        setword(s, cell->flag ? "down" : "up");
        break;
    case kFredHandText:
        handprefix(cell->texthand, s);
        break;
    case kFredShortText: {
        int n = cell->text[0] > kFredInlineMax ? kFredInlineMax : cell->text[0];
        std::memcpy(s + 1, cell->text + 1, size_t(n));
        s[0] = uint8_t(n);
        break;
    }
    default:
        break;
    }
}

int16_t fredtostring(fred* cell, StringPtr s) {
    if (!cell || !s) return 1;
    int16_t r = formatfred(cell, kFredShortText);
    if (cell->type == kFredShortText) {
        int n = cell->text[0] > kFredInlineMax ? kFredInlineMax : cell->text[0];
        std::memcpy(s + 1, cell->text + 1, size_t(n));
        s[0] = uint8_t(n);
    } else if (cell->type == kFredHandText && validhandle(cell->texthand)) {
        handprefix(cell->texthand, s);
        return 0;
    }
    return r;
}

int16_t fredtohand(fred* cell, Handle h) {
    if (int16_t r = formatfred(cell, kFredHandText)) return r;
    return handtohand(cell->texthand, h);
}

int16_t fredtonewh(fred* cell, Handle* out) {
    *out = nilhandle;
    if (formatfred(cell, kFredHandText)) return kErrNoMemory;
    return handtonewh(cell->texthand, out);
}

int16_t fredtonewcstrh(fred* cell, Handle* out) {
    if (int16_t r = fredtonewh(cell, out)) return r;
    Size n = GetHandleSize(*out);
    if (n > 0 && HandlePtr(*out)[n - 1] == 0) return 0;
    static const uint8_t nul = 0;
    OSErr err = PtrAndHand(&nul, *out, 1);
    if (err == memFullErr && nomemory(1) == 0) err = PtrAndHand(&nul, *out, 1);
    if (err != noErr) {
        DebugDisposeHandle(*out);
        *out = nilhandle;
        return kErrNoMemory;
    }
    return 0;
}

int16_t fredswipeh(fred* cell, Handle* out) {
    if (int16_t r = formatfred(cell, kFredHandText)) return r;
    switch (cell->kind) {
    case kFredOwner:
        *out = cell->texthand;
        cell->texthand = nilhandle;
        return 0;
    case kFredBound:
    case kFredConstant: {
        *out = cell->texthand;
        fred* t = handfred(cell->target);
        if (t && validhandle(t->texthand) && (t->texthand == cell->texthand || cell->kind == kFredConstant))
            return DebugHandToHand(out);
        cell->texthand = nilhandle;
        return 0;
    }
    default:
        return 0;
    }
}

int32_t getfredsize(fred* cell) {
    if (cell->type <= kFredUpDown) formatfred(cell, kFredShortText);
    if (cell->type == kFredShortText) return cell->text[0] > kFredInlineMax ? kFredInlineMax : cell->text[0];
    if (cell->type == kFredHandText) return validhandle(cell->texthand) ? GetHandleSize(cell->texthand) : 0;
    return 0;
}

namespace {
int16_t newcfstring(fred* cell, CFStringRef* out, CFStringEncoding encoding) {
    *out = nullptr;
    if (formatfred(cell, kFredHandText) && cell->type != kFredShortText) formatfred(cell, kFredShortText);
    const uint8_t* bytes = nullptr;
    CFIndex n = 0;
    if (cell->type == kFredHandText && validhandle(cell->texthand)) {
        bytes = HandlePtr(cell->texthand);
        n = GetHandleSize(cell->texthand);
    } else if (cell->type == kFredShortText) {
        bytes = cell->text + 1;
        n = cell->text[0] > kFredInlineMax ? kFredInlineMax : cell->text[0];
    }
    static const uint8_t none = 0;
    *out = CFStringCreateWithBytes(kCFAllocatorDefault, n ? bytes : &none, n, encoding, false);
    return *out ? 0 : kErrNoMemory;
}
}  // namespace

int16_t fredtonewcfstring(fred* cell, CFStringRef* out) {
    return newcfstring(cell, out, systemencoding());
}

int16_t utf8fredtonewcfstring(fred* cell, CFStringRef* out) {
    return newcfstring(cell, out, kCFStringEncodingUTF8);
}

int16_t cfstringtostring(CFStringRef string, StringPtr s) {
    fred temp{};
    if (int16_t err = CFStringtonewfred(string, &temp)) return err;
    int16_t r = s ? fredtostring(&temp, s) : 1;
    disposfred(&temp);
    return r;
}

int16_t fredtolong(fred* cell, int32_t* value) {
    // A whole number of 32 bits, the commonest count, is read from its words: what the decimal's
    // conversion (and a fraction's rounding, which leaves it as it is) answers for it.
    if (cellsmallwhole(cell, value)) {
        cell->type = kFredInteger;
        return 0;
    }
    switch (cell->type) {
    case kFredInteger:
        *value = NSDecimalToLong(&cell->number);
        return 0;
    case kFredFraction:
        // A whole number kept as a fraction (what add and the arithmetic leave) has nothing to round.
        if (NSDecimalLength(&cell->number) == 0 || NSDecimalExponent(&cell->number) < 0)
            nsdRound(&cell->number, &cell->number, 0, NSRoundBankers);
        *value = NSDecimalToLong(&cell->number);
        cell->type = kFredInteger;
        return 0;
    case kFredHandText:
    case kFredShortText: {
        Str255 s;
        int32_t v = 0;
        if (!numbertext(cell, s)) return errornowords(kErrNotInteger);
        if (int16_t err = stringtolong(s, &v)) return err;
        NSDecimalFromLong(v, &cell->number);
        cell->type = kFredInteger;
        *value = v;
        return 0;
    }
    default:
        return flagvalueerror(kErrNotInteger, cell);
    }
}

int16_t fredtolonglong(fred* cell, int64_t* value) {
    switch (cell->type) {
    case kFredInteger:
        *value = NSDecimalToLongLong(&cell->number);
        return 0;
    case kFredFraction: {
        NSDecimal copy = cell->number;
        nsdRound(&cell->number, &copy, 0, NSRoundBankers);
        *value = NSDecimalToLongLong(&cell->number);
        cell->type = kFredInteger;
        return 0;
    }
    case kFredHandText:
    case kFredShortText: {
        Str255 s;
        int64_t v = 0;
        if (!numbertext(cell, s)) return errornowords(kErrNotInteger);
        if (int16_t err = stringtolonglong(s, &v)) return err;
        NSDecimalFromLongLong(v, &cell->number);
        cell->type = kFredInteger;
        *value = v;
        return 0;
    }
    default:
        return flagvalueerror(kErrNotInteger, cell);
    }
}

int16_t fredtolong_t(fred* cell, int64_t* value) {
    return fredtolonglong(cell, value);
}

int16_t fredtonsdecimal(fred* cell, NSDecimal* value) {
    if (cell->type == kFredInteger || cell->type == kFredFraction) {
        nsdCopy(value, &cell->number);
        return 0;
    }
    if (!istext(cell)) return flagvalueerror(kErrNotInteger, cell);
    std::memset(value, 0, sizeof *value);
    Str255 s;
    if (!numbertext(cell, s)) return errorvalue(kErrNotDecimal, nullptr);
    NSDecimal d{};
    int16_t fraction = 0;
    if (stringtonsdecimal(s, &d, &fraction) != 0) return errorvalue(kErrNotDecimal, s);
    nsdCopy(value, &d);
    nsdCopy(&cell->number, &d);
    cell->type = fraction ? kFredFraction : kFredInteger;
    return 0;
}

namespace {
constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The nearest double to a number body the syntax check passed (digits, a sign, a point, an exponent),
// whose decimal reading is `number`. With at most 19 digits in the text the decimal holds the text's
// value exactly; when its mantissa is below 2^53 and the power of ten at most 10^22, both are exact
// doubles and one division or multiplication rounds as strtod does. Otherwise std::from_chars (which
// rounds the same) reads the text, and beyond a double's range, where it leaves the value, strtod's own
// answer (an infinity or zero) is taken.
double textdouble(const char* body, const NSDecimal* number) {
    int digits = 0;
    const char* end = body;
    for (; *end; end++) digits += *end >= '0' && *end <= '9';
    const int words = NSDecimalLength(number);
    const int exponent = NSDecimalExponent(number);
    if (digits <= 19 && words <= 4 && !NSDecimalIsNotANumber(number) && exponent >= -22 && exponent <= 22) {
        uint64_t m = 0;
        for (int i = words - 1; i >= 0; i--) m = (m << 16) | number->mantissa[i];
        if (m != 0 && m < (uint64_t(1) << 53)) {  // zero keeps the text's sign through the reader below
            const double x = exponent < 0 ? double(m) / kExactPowersOf10[-exponent]
                                          : double(m) * kExactPowersOf10[exponent];
            return NSDecimalNegative(number) ? -x : x;
        }
    }
    double x = 0;
    const auto r = std::from_chars(body, end, x);
    if (r.ec != std::errc() || r.ptr != end) return std::strtod(body, nullptr);
    return x;
}
}  // namespace

int16_t textnumber(ConstStr255Param s, NSDecimal* number, double* value) {
    *value = 0.0;
    NSDecimal d{};
    if (s[0] == 0) {
        nsdZero(&d);
    } else {
        char body[256];
        if (stringisnumber(s) == 0) return errorvalue(kErrNotNumber, s);
        numberbody(s, body);
        if (nsdInitWithString(body, &d) != 0) return errorvalue(kErrNotNumber, s);
        *value = textdouble(body, &d);
    }
    nsdCopy(number, &d);
    return 0;
}

bool shorttextnumber(const uint8_t* p, int n, NSDecimal* number, double* value) {
    while (n > 0 && p[n - 1] == ' ') n--;
    int i = 0;
    while (i < n && p[i] == ' ') i++;
    const int start = i;
    const bool negative = i < n && p[i] == '-';
    i += negative;
    // The digits before and after the point. Leading zeros add nothing to the mantissa; every digit
    // after the point lowers the exponent by one, as the decimal reader counts them.
    auto digit = [](uint8_t c) { return unsigned(c) - '0' <= 9; };
    uint64_t m = 0;
    const int first = i;
    for (; i < n && digit(p[i]); i++) m = m * 10 + unsigned(p[i] - '0');
    const int whole = i - first;
    int fraction = 0;
    if (i < n && p[i] == '.') {
        const int after = ++i;
        for (; i < n && digit(p[i]); i++) m = m * 10 + unsigned(p[i] - '0');
        fraction = i - after;
    }
    if (whole + fraction > 19) {  // at most 19 significant digits: the mantissa is then exact
        int zeros = 0;
        for (int k = first; k < i && (p[k] == '0' || p[k] == '.'); k++) zeros += p[k] == '0';
        if (whole + fraction - zeros > 19) return false;
    }
    if (whole + fraction == 0 || m == 0) return false;  // zeros keep the text's sign: the general reader
    const int scale = -fraction;
    int exponent = 0;
    if (i < n) {
        if (p[i] != 'e' && p[i] != 'E') return false;
        i++;
        const bool down = i < n && p[i] == '-';
        i += down;
        int digits = 0;
        for (; i < n && digit(p[i]); i++) {
            if (++digits > 3) return false;
            exponent = exponent * 10 + int(p[i] - '0');
        }
        if (digits == 0 || i != n) return false;
        if (down) exponent = -exponent;
    }
    const int e = exponent + scale;
    if (e < kNSDecimalMinExponent || e > kNSDecimalMaxExponent) return false;
    // The decimal holds the text's value exactly, so the nearest double to the text is the one wanted.
    if (m < (uint64_t(1) << 53) && e >= -22 && e <= 22) {
        const double x = e < 0 ? double(m) / kExactPowersOf10[-e] : double(m) * kExactPowersOf10[e];
        *value = negative ? -x : x;
    } else {
        const char* from = reinterpret_cast<const char*>(p + start);
        const char* last = reinterpret_cast<const char*>(p + n);
        const auto r = std::from_chars(from, last, *value);
        if (r.ec != std::errc() || r.ptr != last) return false;
    }
    NSDecimalFromParts(number, negative, e, m);
    return true;
}

namespace {
// The common short number in one pass with no calls: spaces, a minus, digits with at most one point
// (the mantissa not zero, at most 2^53, and written in the first 19 bytes), an exponent of 1 to 3
// digits, the value within 10^+-22 of the mantissa. It takes a subset of what `shorttextnumber` takes
// and answers the same decimal and double (the mantissa and the power of ten are exact doubles, so one
// multiply or divide rounds once); false leaves everything untouched. Reads p[0..n], and takes what it
// answers from p[0..n) alone.
inline bool quicktextnumber(const uint8_t* p, int n, NSDecimal* number, double* value) {
    const uint8_t* q = p;
    const uint8_t* end = p + n;
    if (n == 0) return false;
    while (end[-1] == ' ')
        if (--end == q) return false;
    while (*q == ' ') q++;  // stops before end: end[-1] is no space
    const bool negative = *q == '-';
    q += negative;
    // The digits and the point in one loop: a text has few other bytes, and only they pay for the test.
    const uint8_t* point = nullptr;
    uint64_t m = 0;
    for (; q < end; q++) {
        const unsigned d = unsigned(*q) - '0';
        if (d <= 9)
            m = m * 10 + d;
        else if (d == unsigned('.' - '0') && !point)
            point = q;
        else
            break;
    }
    // The first 19 bytes hold at most 19 digits, so the mantissa is exact; it must also be exact as a
    // double (at most 2^53) and not zero (zero keeps its sign through the short reader).
    if (q - p > 19 || (m - 1) >> 53) return false;
    int e = point ? int(point + 1 - q) : 0;
    if (q < end) {
        if ((*q | 0x20) != 'e') return false;
        q++;
        const bool down = *q == '-';  // p[n] is readable; a minus there leaves q past the end
        q += down;
        // One to three digits, each looked at once.
        const unsigned len = unsigned(end - q);
        if (len - 1 > 2) return false;
        unsigned x = unsigned(q[0]) - '0';
        if (x > 9) return false;
        for (unsigned k = 1; k < len; k++) {
            const unsigned d = unsigned(q[k]) - '0';
            if (d > 9) return false;
            x = x * 10 + d;
        }
        e += down ? -int(x) : int(x);
    }
    if (unsigned(e + 22) > 44) return false;
    // Rounding to nearest is symmetric, so the signed mantissa gives the signed result.
    const double signedm = double(negative ? -int64_t(m) : int64_t(m));
    *value = e < 0 ? signedm / kExactPowersOf10[-e] : signedm * kExactPowersOf10[e];
    if (m & 1)  // no trailing zeros to fold
        NSDecimalFromFoldedParts(number, negative, e, m);
    else
        NSDecimalFromParts(number, negative, e, m);
    return true;
}

// Every text but the ones `quicktextnumber` takes, and the other types; kept out of line so that the
// quick path needs no stack frame.
[[gnu::noinline]] int16_t slowtodouble(fred* cell, double* value) {
    switch (cell->type) {
    case kFredInteger:
    case kFredFraction:
        *value = nsdToDouble(&cell->number);
        cell->type = kFredFraction;
        return 0;
    case kFredHandText:
    case kFredShortText: {
        // The short reader writes the decimal only when it takes the text.
        const bool inline_ = cell->type == kFredShortText;
        if (inline_ || validhandle(cell->texthand)) {
            const uint8_t* p = inline_ ? cell->text + 1 : HandlePtr(cell->texthand);
            const int n = inline_
                              ? (cell->text[0] > kFredInlineMax ? kFredInlineMax : cell->text[0])
                              : int(GetHandleSize(cell->texthand) > 40 ? 0 : GetHandleSize(cell->texthand));
            if (shorttextnumber(p, n, &cell->number, value)) {
                cell->type = kFredFraction;
                return 0;
            }
        }
        NSDecimal d;
        Str255 s;
        *value = 0.0;
        if (!numbertext(cell, s)) return errorvalue(kErrNotNumber, nullptr);
        if (int16_t err = textnumber(s, &d, value)) return err;
        nsdCopy(&cell->number, &d);
        cell->type = kFredFraction;
        return 0;
    }
    default:
        *value = 0.0;
        return errorvalue(kErrNotNumber, nullptr);
    }
}
}  // namespace

int16_t fredtodouble(fred* cell, double* value) {
    // Shorter than the inline text's room, so that the byte after the text is the cell's too.
    if (cell->type == kFredShortText && cell->text[0] < kFredInlineMax &&
        quicktextnumber(cell->text + 1, cell->text[0], &cell->number, value)) {
        cell->type = kFredFraction;
        return 0;
    }
    return slowtodouble(cell, value);
}

int16_t fredtobool(fred* cell, int16_t* flag) {
    if (cell->type == kFredBool) {
        *flag = cell->flag ? 1 : 0;
        return 0;
    }
    Str255 s;
    s[0] = 0;
    fredtostring(cell, s);
    *flag = 0;
    if (matchword(s, "true", 4)) {
        *flag = 1;
        return 0;
    }
    return matchword(s, "false", 5) ? 0 : errorvalue(kErrNotTrueOrFalse, s);
}

int16_t fredtobool8(fred* cell, uint8_t* flag) {
    int16_t f = 0;
    int16_t r = fredtobool(cell, &f);
    *flag = uint8_t(f);
    return r;
}
