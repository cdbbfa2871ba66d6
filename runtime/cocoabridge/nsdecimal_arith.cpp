// The runtime's decimal arithmetic over the `nsd` table: the forms of the infinities, the result check
// with the range limit, the binary operations with their rules for infinite operands, and rounding.
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/cocoabridgeown.h"
#include "runtime/cocoabridge/nsdecimal_short.h"

#include "runtime/core/mainglobals.h"

#include <cstring>

namespace {

NSDecimal zerofilled() {
    NSDecimal d;
    std::memset(&d, 0, sizeof d);
    return d;
}

NSDecimal fresh(uint32_t header) {
    NSDecimal d = zerofilled();
    d.header = header;
    return d;
}

// maxval = (10^38 - 1) x 10^90, from the bundle's one: 10^38 (exponent byte 38), less one, exponent 90.
// Built once into the record, with minval its negative.
void buildrange() {
    CocoaBridgeOwn& b = cocoabridgeown();
    if (b.rangebuilt) return;
    NSDecimal one, ten38, nines = zerofilled();
    nsd()->nsdOne(&one);
    ten38 = one;
    NSDecimalSetExponent(&ten38, 38);
    nsd()->nsdSubtract(&nines, &ten38, &one, NSRoundBankers);
    NSDecimalSetExponent(&nines, 90);
    b.maxval = nines;
    nsd()->nsdCopy(&b.minval, &b.maxval);
    b.minval.header |= kNSDecimalNegative;
    b.rangebuilt = 1;
}

// The mantissa is at most (10^38 - 1) / 10^k (0 <= k <= 37): the value's magnitude is within the
// range limit at exponent 90 + k.
using u128 = unsigned __int128;
struct Nines {
    u128 v[39];  // v[n]: n nines
    constexpr Nines() : v() {
        for (int n = 1; n <= 38; n++) v[n] = v[n - 1] * 10 + 9;
    }
};
constexpr Nines kNines;

bool withinlimit(const NSDecimal* d, int k) {
    u128 m = 0;
    for (int i = NSDecimalLength(d) - 1; i >= 0; i--) m = (m << 16) | d->mantissa[i];
    return m <= kNines.v[38 - k];
}

int8_t xorsign(const NSDecimal* a, const NSDecimal* b) {
    return int8_t(nsdsign(a) ^ nsdsign(b));
}

// The operand's infinity copied to out: 0.
int16_t copyinfinite(NSDecimal* out, const NSDecimal* v) {
    nsd()->nsdCopy(out, v);
    return 0;
}

// Short numbers: a finite operand whose value is m x 10^e with m below 2^62 and e from -18 to 0 (a whole
// number of exponent 0 to 18 is brought to e = 0 when its value stays below 2^62). Sums, differences
// and products of two of them are exact (a sum's terms brought to one exponent stay below 2^63; a
// product's mantissa stays below 2^124, under 10^38, with e at least -36), well inside the range
// limit, and written below in the form the bundle gives an exact result (trailing zeros moved into the
// exponent, compact), so the hot paths of scripts do not go through the bundle for them.
struct Short {
    int64_t v;  // the signed mantissa, |v| < 2^62
    int e;      // the exponent, -18 .. 0
};
inline bool shortnumber(const NSDecimal* d, Short* out) {
    const uint32_t h = d->header;
    const int exponent = int8_t(h & 0xFF);
    if (uint32_t(exponent + kNSDShortScale) > uint32_t(2 * kNSDShortScale)) return false;
    const uint32_t len = (h >> 8) & 0xF;
    if (len > 4) return false;
    if (len == 0 && (h & kNSDecimalNegative)) return false;  // the not-a-number form: NaN and the infinities
    uint64_t m = nsdlowmagnitude(d);
    int e = exponent;
    if (e > 0) {
        if (__builtin_mul_overflow(m, kNSDPowersOfTen[e], &m)) return false;
        e = 0;
    }
    if (m >= kNSDSmallWhole) return false;
    out->v = (h & kNSDecimalNegative) ? -int64_t(m) : int64_t(m);
    out->e = e;
    return true;
}

// The commonest short number, a whole one of exponent 0 in one to four words (a loop counter, a
// literal), read without the exponent's cases: its magnitude, below 2^62; false for every other form,
// which shortnumber reads.
inline bool wholemagnitude(const NSDecimal* d, uint64_t* out) {
    const uint32_t h = d->header;
    const uint32_t len = (h >> 8) & 0xF;
    if ((h & 0xFF) != 0 || len - 1 > 3) return false;
    *out = nsdlowmagnitude(d);
    return *out < kNSDSmallWhole;
}
inline int64_t signedwhole(const NSDecimal* d, uint64_t m) {
    return NSDecimalNegative(d) ? -int64_t(m) : int64_t(m);
}

// Brings both to the smaller exponent: false when a mantissa would reach 2^62.
inline bool alignshort(Short* a, Short* b) {
    if (a->e == b->e) return true;
    Short* high = a->e > b->e ? a : b;
    const int low = a->e > b->e ? b->e : a->e;
    int64_t scaled;
    if (__builtin_mul_overflow(high->v, int64_t(kNSDPowersOfTen[high->e - low]), &scaled)) return false;
    if (scaled >= int64_t(kNSDSmallWhole) || scaled <= -int64_t(kNSDSmallWhole)) return false;
    high->v = scaled;
    high->e = low;
    return true;
}

// Writes the exact value m x 10^e (m below 2^124, e from -36 to 0) as the bundle writes an exact
// result: the trailing decimal zeros moved into the exponent until the mantissa fits 64 bits, then as
// nsdpacksmall writes it; a mantissa that stays wider is written in as many words as it needs.
void packwide(NSDecimal* out, bool neg, u128 m, int e) {
    while (m >> 64 && m % 10 == 0) {
        m /= 10;
        e++;
    }
    if (!(m >> 64)) return nsdpacksmall(out, neg, uint64_t(m), e);
    *out = zerofilled();
    uint32_t len = 0;
    while (m) {
        out->mantissa[len++] = uint16_t(m);
        m >>= 16;
    }
    out->header =
        uint32_t(uint8_t(int8_t(e))) | (len << 8) | (neg ? kNSDecimalNegative : 0) | kNSDecimalCompact;
}
// A sum or difference of two aligned short numbers is below 2^63.
inline void packsum(NSDecimal* out, int64_t v, int e) {
    nsdpacksmall(out, v < 0, v < 0 ? 0ull - uint64_t(v) : uint64_t(v), e);
}
// A product of two short numbers is below 2^124; most fit 64 bits.
inline void packproduct(NSDecimal* out, const Short& a, const Short& b) {
    const uint64_t ma = a.v < 0 ? 0ull - uint64_t(a.v) : uint64_t(a.v);
    const uint64_t mb = b.v < 0 ? 0ull - uint64_t(b.v) : uint64_t(b.v);
    const bool neg = (a.v < 0) != (b.v < 0);
    uint64_t p;
    if (!__builtin_mul_overflow(ma, mb, &p)) return nsdpacksmall(out, neg, p, a.e + b.e);
    packwide(out, neg, u128(ma) * mb, a.e + b.e);
}

int16_t nanreported(NSDecimal* out, int16_t error) {
    nsdsetnan(out);
    nsdreport(error);
    return error;
}
}  // namespace

void nsdsetplusinf(NSDecimal* out) {
    *out = fresh(kNSDecimalPlusInfHeader);
}
void nsdsetminusinf(NSDecimal* out) {
    *out = fresh(kNSDecimalMinusInfHeader);
}
void nsdsetnan(NSDecimal* out) {
    *out = fresh(kNSDecimalNaNHeader);
}

void nsdmakeplusinf(NSDecimal* out) {
    out->header = (out->header & ~kNSDecimalReservedMask & ~kNSDecimalLengthMask) | kNSDecimalPlusInfHeader;
}
void nsdmakeminusinf(NSDecimal* out) {
    out->header = (out->header & ~kNSDecimalReservedMask & ~kNSDecimalLengthMask) | kNSDecimalMinusInfHeader;
}

int8_t nsdsign(const NSDecimal* d) {
    if (nsdisnanform(d)) return int8_t(int32_t(d->header >> kNSDecimalReservedShift) - 1);
    return NSDecimalNegative(d) ? 1 : 0;
}

void nsdreport(int16_t error) {
    mainglobals.hooks.bridge.nsdresult(error);
}

void nsdmaxval(NSDecimal* out) {
    buildrange();
    *out = cocoabridgeown().maxval;
}

int16_t checknsderr(NSDecimal* out, const NSDecimal* computed, int16_t error, int8_t sign) {
    buildrange();
    if (error == NSCalculationOverflow || error == NSCalculationDivideByZero) {
        nsdreport(error);
        if (sign)
            nsdmakeminusinf(out);
        else
            nsdmakeplusinf(out);
        return error;
    }
    if (error < 0 || error > NSCalculationDivideByZero) return error;
    if (nsdisnanform(computed)) {
        nsdreport(error);
        nsd()->nsdCopy(out, computed);
        return error;
    }
    // Plainly within the range: with an exponent of at most 89 even the largest mantissa (below 2^128,
    // about 3.4 x 10^38) stays below the limit; with exponent 90 + k the mantissa may reach
    // (10^38 - 1) / 10^k. The comparisons below give the same answer.
    int exponent = NSDecimalExponent(computed);
    if (exponent <= 89 || (exponent <= 127 && withinlimit(computed, exponent - 90))) {
        nsd()->nsdCopy(out, computed);
        return error;
    }
    NSDecimal v = *computed;
    CocoaBridgeOwn& own = cocoabridgeown();
    if (own.nsd->nsdCompare(&v, &own.minval) < 0) {
        nsdmakeminusinf(out);
        nsdreport(NSCalculationOverflow);
        return NSCalculationOverflow;
    }
    if (own.nsd->nsdCompare(&v, &own.maxval) > 0) {
        nsdmakeplusinf(out);
        nsdreport(NSCalculationOverflow);
        return NSCalculationOverflow;
    }
    nsd()->nsdCopy(out, computed);
    return error;
}

// Addition and subtraction hand infinite operands to the bundle, which copies them. A sum overflows only
// when both terms have one sign, the left operand's, so that is the sign of its infinity.
int16_t nsdAdd(NSDecimal* out, const NSDecimal* left, const NSDecimal* right, int16_t mode) {
    uint64_t x, y;
    if (wholemagnitude(left, &x) && wholemagnitude(right, &y)) {
        packsum(out, signedwhole(left, x) + signedwhole(right, y), 0);
        return 0;
    }
    Short a{}, b{};
    if (shortnumber(left, &a) && shortnumber(right, &b) && alignshort(&a, &b)) {
        packsum(out, a.v + b.v, a.e);
        return 0;
    }
    NSDecimal r = zerofilled();
    int e = nsd()->nsdAdd(&r, left, right, mode);
    return checknsderr(out, &r, int16_t(e), nsdsign(left));
}

int16_t nsdSubtract(NSDecimal* out, const NSDecimal* left, const NSDecimal* right, int16_t mode) {
    uint64_t x, y;
    if (wholemagnitude(left, &x) && wholemagnitude(right, &y)) {
        packsum(out, signedwhole(left, x) - signedwhole(right, y), 0);
        return 0;
    }
    Short a{}, b{};
    if (shortnumber(left, &a) && shortnumber(right, &b) && alignshort(&a, &b)) {
        packsum(out, a.v - b.v, a.e);
        return 0;
    }
    NSDecimal r = zerofilled();
    int e = nsd()->nsdSubtract(&r, left, right, mode);
    return checknsderr(out, &r, int16_t(e), nsdsign(left));
}

int16_t nsdMultiply(NSDecimal* out, const NSDecimal* left, const NSDecimal* right, int16_t mode) {
    Short a{}, b{};
    uint64_t x, y;
    if (wholemagnitude(left, &x) && wholemagnitude(right, &y)) {
        // A zero product is written as zero whatever the signs.
        const bool negative = ((left->header ^ right->header) & kNSDecimalNegative) != 0;
        uint64_t p;
        if (!__builtin_mul_overflow(x, y, &p))
            nsdpacksmall(out, negative, p, 0);
        else
            packwide(out, negative, u128(x) * y, 0);
        return 0;
    }
    if (shortnumber(left, &a) && shortnumber(right, &b)) {
        packproduct(out, a, b);
        return 0;
    }
    if (nsdisinfinite(left)) return copyinfinite(out, left);
    if (nsdisinfinite(right)) return copyinfinite(out, right);
    NSDecimal r = zerofilled();
    int e = nsd()->nsdMultiply(&r, left, right, mode);
    return checknsderr(out, &r, int16_t(e), xorsign(left, right));
}

int16_t nsdDivide(NSDecimal* out, const NSDecimal* left, const NSDecimal* right, int16_t mode) {
    if (nsdisinfinite(left) && nsdisinfinite(right)) return nanreported(out, NSCalculationOverflow);
    if (nsdisinfinite(left)) return copyinfinite(out, left);
    if (nsdisinfinite(right)) {
        nsd()->nsdZero(out);
        return 0;
    }
    NSDecimal r = zerofilled();
    int e = nsd()->nsdDivide(&r, left, right, mode);
    return checknsderr(out, &r, int16_t(e), xorsign(left, right));
}

int16_t nsdDiv(NSDecimal* out, const NSDecimal* dividend, const NSDecimal* divisor) {
    if (nsdisinfinite(dividend)) return copyinfinite(out, dividend);
    if (nsdisinfinite(divisor)) {
        nsd()->nsdZero(out);
        return 0;
    }
    NSDecimal r = zerofilled();
    int e;
    if (nsd()->nsdDiv) {
        e = nsd()->nsdDiv(&r, dividend, divisor);
    } else {  // a bundle without the slot: the rounded quotient, floored
        NSDecimal q = zerofilled();
        e = nsd()->nsdDivide(&q, dividend, divisor, NSRoundDown);
        if (e == 0 || e == 1) {
            nsd()->nsdFloor(&r, &q);
            e = 0;
        }
    }
    return checknsderr(out, &r, int16_t(e), xorsign(dividend, divisor));
}

int16_t nsdMod(NSDecimal* out, const NSDecimal* dividend, const NSDecimal* divisor) {
    if (nsdisinfinite(dividend)) return nanreported(out, NSCalculationOverflow);
    if (nsdisinfinite(divisor)) return copyinfinite(out, dividend);
    NSDecimal r = zerofilled();
    int e;
    if (nsd()->nsdMod) {
        e = nsd()->nsdMod(&r, dividend, divisor);
    } else {  // dividend - floor(dividend / divisor) x divisor
        NSDecimal q = zerofilled(), f = zerofilled(), p = zerofilled();
        e = nsd()->nsdDivide(&q, dividend, divisor, NSRoundPlain);
        if (e == 0 || e == 1) {
            nsd()->nsdFloor(&f, &q);
            e = nsd()->nsdMultiply(&p, &f, divisor, NSRoundPlain);
            if (e == 0 || e == 1) e = nsd()->nsdSubtract(&r, dividend, &p, NSRoundPlain);
        }
    }
    return checknsderr(out, &r, int16_t(e), xorsign(dividend, divisor));
}

int16_t nsdRound(NSDecimal* out, const NSDecimal* value, int16_t scale, int16_t mode) {
    // Infinities and NaN are copied unchanged (clearing the sign of a NaN would make it zero).
    if (nsdisnanform(value)) return copyinfinite(out, value);
    NSDecimal v = *value;
    bool neg = false;
    if (mode == NSRoundBankers) {
        neg = NSDecimalNegative(&v);
        v.header &= ~kNSDecimalNegative;
    }
    NSDecimal r = zerofilled(), zero = zerofilled();
    nsd()->nsdRound(&r, &v, scale, mode);
    if (mode == NSRoundBankers && neg && nsd()->nsdCompare(&r, &zero) != 0) r.header |= kNSDecimalNegative;
    return checknsderr(out, &r, 0, nsdsign(value));
}
