// Setters between value cells, plain numbers and text handles.
#include "runtime/objectrefs/cellsRT.h"

#include "platform/text/LongDate.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstdio>
#include <cstring>

namespace {
// Moves values between `fred` cells, NSDecimal numbers, absolute times and the text of handles.
// The integer setters first build an NSDecimal and pass it to one helper, which refuses constant
// cells before it writes the number and its type. The handle setters build a length-prefixed
// string and share another helper, which resizes the handle and copies the characters. Results are
// error codes, with 0 for success, except in the small queries and parsers.
constexpr int16_t kRoundBankers = 3;

inline bool readonlycell(const fred* cell) {
    return cell->kind == kFredConstant;
}

int16_t decimaltocell(const NSDecimal& d, fred* cell) {
    // The check comes before both writes, so a refused constant keeps its old number and type.
    if (readonlycell(cell)) return kErrReadOnly;
    cell->number = d;
    cell->type = kFredInteger;
    return 0;
}

// Replaces the handle's contents with the short string's text (no length byte, no terminator).
int16_t texttohand(const uint8_t* s, Handle h) {
    if (!h || !HandlePtr(h)) return 1;
    // The pointer is read again after the resize, because resizing may move the block.
    if (nomemory(s[0]) != 0 || DebugSetHandleSize(h, s[0]) != 0 || !HandlePtr(h)) return kErrNoMemory;
    std::memcpy(HandlePtr(h), s + 1, s[0]);
    return 0;
}
}  // namespace

int16_t booltofred(int16_t flag, fred* cell) {
    if (readonlycell(cell)) return kErrReadOnly;
    cell->type = kFredBool;
    cell->flag = flag != 0;
    return 0;
}

int16_t longtofred(int32_t n, fred* cell) {
    NSDecimal d;
    NSDecimalFromLong(n, &d);
    return decimaltocell(d, cell);
}

// Converting as unsigned keeps the upper half of the range positive: 4294967295 stays that number
// instead of becoming -1.
int16_t ulongtofred(uint32_t n, fred* cell) {
    NSDecimal d;
    NSDecimalFromUnsignedLong(n, &d);
    return decimaltocell(d, cell);
}

int16_t longlongtofred(int64_t n, fred* cell) {
    NSDecimal d;
    NSDecimalFromLongLong(n, &d);
    return decimaltocell(d, cell);
}

int16_t nsdecimaltofredaslong(const NSDecimal* value, fred* cell) {
    cell->number = *value;
    cell->type = kFredInteger;
    return 0;
}

// Gives 0 for a whole number and 1 for one with a fraction: 2.5 rounds to 2, which differs, so the
// answer is 1.
int16_t nsdecimalfinfo(const NSDecimal* value) {
    // A finite value with no negative exponent is whole; up to exponent 89 it is plainly within the range
    // limit, so rounding would give it back unchanged.
    const int exponent = NSDecimalExponent(value);
    if (!nsdisnanform(value) && exponent >= 0 && exponent <= 89) return 0;
    NSDecimal whole, copy = *value;
    nsdRound(&whole, &copy, 0, kRoundBankers);
    return nsdCompare(&whole, &copy) != 0 ? 1 : 0;
}

// For handle text the pointer is into the handle's block, so it must be fetched again after a
// resize; otherwise it skips the length byte of the cell's own text.
uint8_t* fredaddr(fred* cell) {
    if (cell->type == kFredHandText) return HandlePtr(cell->texthand);
    return cell->text + 1;
}

// Bad input also gives 0, so callers cannot tell it from a real zero. "1F" gives 1, then 1 * 16 +
// 15 = 31.
uint32_t xtoi(const char* text) {
    if (!text) return 0;
    const size_t n = std::strlen(text);
    // Eight hex digits fill exactly 32 bits, so the shift below never loses a digit.
    if (n == 0 || n > 8) return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < n; i++) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return 0;
        v = v << 4 | digit;
    }
    return v;
}

int16_t isoctaldigit(int c) {
    return c >= '0' && c <= '7' ? 1 : 0;
}

// `at` is written only once both conversions succeed; on failure it keeps its old value.
int16_t fredtoabsolutetime(fred* cell, double* at) {
    LongDateTime longdate = 0;
    if (mainglobals.hooks.value.longdate(cell, &longdate, 1) != 0) return kErrNotADate;
    CFAbsoluteTime t = 0;
    if (UCConvertLongDateTimeToCFAbsoluteTime(longdate, &t) != 0) return kErrNotADate;
    *at = t;
    return 0;
}

int16_t booltohand(int16_t flag, Handle h) {
    static const uint8_t kTrue[] = {4, 't', 'r', 'u', 'e'};
    static const uint8_t kFalse[] = {5, 'f', 'a', 'l', 's', 'e'};
    return texttohand(flag ? kTrue : kFalse, h);
}

int16_t longtohand(int32_t n, Handle h) {
    uint8_t s[256];
    // Text starts after the length byte; the longest, "-2147483648", has 11 characters, so the
    // length fits in that byte.
    const int len = std::snprintf(reinterpret_cast<char*>(s + 1), 255, "%ld", long(n));
    s[0] = uint8_t(len);
    return texttohand(s, h);
}

int16_t doubletohand(double x, Handle h) {
    Str255 s;
    dbl2string(s, 0, 37, x);
    return texttohand(s, h);
}
