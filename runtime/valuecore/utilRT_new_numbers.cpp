// Constructors of number cells, and the texts of numbers and cells in new handles.
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

const uint8_t kComma[] = {1, ','};

void freshcell(fred* cell) {
    // A blank cell, which most callers give, holds nothing to release.
    if (cell->kind != kFredBlank) disposfred(cell);
    *cell = fred{};
    cell->kind = kFredOwner;
}

}  // namespace

// The whole numbers are packed in place as NSDecimalFromLong and NSDecimalFromLongLong pack them (a
// magnitude of 32 or 64 bits fits the words they keep), with no call of the bundle's for a count.
int16_t longtonewfred(int32_t n, fred* cell) {
    freshcell(cell);
    cell->type = kFredInteger;
    nsdpacksmall(&cell->number, n < 0, n < 0 ? 0u - uint32_t(n) : uint32_t(n), 0);
    return 0;
}

int16_t longlongtonewfred(int64_t n, fred* cell) {
    freshcell(cell);
    cell->type = kFredInteger;
    nsdpacksmall(&cell->number, n < 0, n < 0 ? 0ull - uint64_t(n) : uint64_t(n), 0);
    return 0;
}

int16_t doubletonewfred(double x, fred* cell) {
    freshcell(cell);
    cell->type = kFredFraction;
    doubleToNSD(x, &cell->number);
    return 0;
}

int16_t nsdecimaltonewfred(const NSDecimal* value, fred* cell) {
    if (!value) return 1;
    NSDecimal v = *value;  // the value may live in the cell itself
    freshcell(cell);
    nsdCopy(&cell->number, &v);
    NSDecimal rounded, same = v;
    nsdRound(&rounded, &v, 0, NSRoundBankers);
    cell->type = nsdCompare(&rounded, &same) == 0 ? kFredInteger : kFredFraction;
    return 0;
}

int16_t nsdecimaltonewfredaslong(const NSDecimal* value, fred* cell) {
    if (!value) return 1;
    NSDecimal v = *value;
    freshcell(cell);
    std::memcpy(&cell->number, &v, sizeof v);
    cell->type = kFredInteger;
    return 0;
}

int16_t doubloctonewfred(double h, double v, fred* cell) {
    Str255 s, t;
    dbl2string(s, 0, 37, h);
    dbl2string(t, 0, 37, v);
    appendstring(kComma, s);
    appendstring(t, s);
    return stringtonewfred(s, cell);
}

int16_t doubletonewh(double x, Handle* out) {
    Str255 s;
    dbl2string(s, 0, 37, x);
    return stringtonewh(s, out);
}

void fredtotexthand(fred* cell, Handle* out) {
    Str255 s = {0};
    switch (cell->type) {
    case kFredInteger: {
        NSDecimal v = cell->number;
        char text[32];
        std::snprintf(text, sizeof text, "%" PRId64, NSDecimalToLongLong(&v));
        cstrtopstr(text, s);
        break;
    }
    case kFredFraction:
        nsd2string(&cell->number, s, 37);
        break;
    case kFredBool:
        cstrtopstr(cell->flag ? "true" : "false", s);
        break;
    case kFredUpDown:
        cstrtopstr(cell->flag ? "down" : "up", s);
        break;
    case kFredHandText:
        handtonewh(cell->texthand, out);
        return;
    case kFredShortText: {
        uint8_t n = cell->text[0] > kFredInlineMax ? uint8_t(kFredInlineMax) : cell->text[0];
        s[0] = n;
        std::memcpy(s + 1, cell->text + 1, n);
        break;
    }
    default:
        return;
    }
    stringtonewh(s, out);
}
