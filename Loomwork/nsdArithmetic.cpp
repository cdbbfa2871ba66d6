// The decimal exports: arithmetic with this system's infinities, comparison, rounding, the decimal
// maths library's functions and the conversions to and from machine numbers. None of them runs in the
// exception handler; none allocates except the 64-bit conversions' text.
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LayerState.h"
#include "platform/foundation/DecimalMath.h"

#include <cstdlib>
#include <cstring>

namespace {
bool nanform(const NSDecimal* d) {
    return NSDecimalIsNotANumber(d);
}
bool plusinf(const NSDecimal* d) {
    return NSDecimalIsPlusInfinity(d);
}
bool minusinf(const NSDecimal* d) {
    return NSDecimalIsMinusInfinity(d);
}
bool infinite(const NSDecimal* d) {
    return NSDecimalIsInfinity(d);
}
bool negativenumber(const NSDecimal* d) {
    return NSDecimalNegative(d) && NSDecimalLength(d) > 0;
}

NSDecimal constant(uint32_t header) {
    NSDecimal d;
    std::memset(&d, 0, sizeof d);
    d.header = header;
    return d;
}

const NSDecimal& one() {
    if (!loomwork104.onebuilt) {
        loomwork104.one = DecimalOne();
        loomwork104.onebuilt = true;
    }
    return loomwork104.one;
}

const NSDecimal& zero() {
    if (!loomwork104.zerobuilt) {
        loomwork104.zero = DecimalZero();
        loomwork104.zerobuilt = true;
    }
    return loomwork104.zero;
}

const NSDecimal& two() {
    return loomwork104.two.get(DecimalTwo);
}

int nantest(const NSDecimal* r) {
    return nanform(r) ? NSCalculationOverflow : NSCalculationNoError;
}

// An intermediate step fails when it over- or underflows or divides by zero; a rounded (inexact)
// intermediate is no failure.
bool failed(int err) {
    return err != NSCalculationNoError && err != NSCalculationLossOfPrecision;
}

__int128 integral(const NSDecimal* v) {
    return NSDecimalToInt128(v);
}
}  // namespace

extern "C" {

int nsdAdd(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode) {
    if (infinite(a)) return nsdCopy(result, a), 0;
    if (infinite(b)) return nsdCopy(result, b), 0;
    return NSDecimalAdd(result, a, b, mode);
}

int nsdSubtract(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode) {
    // The infinite operand is copied unchanged: 5 - (+INF) gives +INF.
    if (infinite(a)) return nsdCopy(result, a), 0;
    if (infinite(b)) return nsdCopy(result, b), 0;
    return NSDecimalSubtract(result, a, b, mode);
}

int nsdMultiply(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode) {
    if (infinite(a)) return nsdCopy(result, a), 0;
    if (infinite(b)) return nsdCopy(result, b), 0;
    return NSDecimalMultiply(result, a, b, mode);
}

int nsdDivide(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode) {
    if (infinite(a)) return nsdCopy(result, a), 0;
    if (infinite(b)) return nsdCopy(result, &zero()), 0;
    return NSDecimalDivide(result, a, b, mode);
}

// The quotient rounded toward negative infinity (7 div 2 = 3, -7 div 2 = -4), computed exactly from the
// aligned mantissas and then rounded once to 38 digits, toward negative infinity too (answer 1). A
// zero divisor of any form answers 4 and an exponent beyond the range 3, the result untouched.
int nsdDiv(NSDecimal* result, const NSDecimal* a, const NSDecimal* b) {
    if (infinite(a)) return nsdCopy(result, a), 0;
    if (infinite(b)) return nsdCopy(result, &zero()), 0;
    return DecimalFloorQuotient(result, a, b);
}

// The remainder with the sign of the divisor: the exact truncating remainder, plus the divisor when
// their signs differ. That sum alone can need more than 38 digits (-1e-100 mod 1e30); it is then
// rounded toward zero, so that the remainder stays below the divisor in magnitude, and answers 1.
int nsdMod(NSDecimal* result, const NSDecimal* a, const NSDecimal* b) {
    if (infinite(a) || infinite(b)) return nsdCopy(result, a), 0;
    if (NSDecimalIsZero(b)) return NSCalculationDivideByZero;
    if (nanform(a) || nanform(b)) {
        *result = NSDecimalNaN();
        return 0;
    }
    NSDecimal r = DecimalModulo(a, b);
    int err = NSCalculationNoError;
    if (NSDecimalLength(&r) > 0 && NSDecimalNegative(&r) != NSDecimalNegative(b)) {
        NSDecimal s;
        err = NSDecimalAdd(&s, &r, b, NSRoundDown);
        if (failed(err)) return err;
        r = s;
    }
    *result = r;
    return err;
}

int nsdMultiplyByPowerOf10(NSDecimal* result, const NSDecimal* value, int16_t power, int mode) {
    if (infinite(value)) return nsdCopy(result, value), 0;
    return NSDecimalMultiplyByPowerOf10(result, value, power, mode);
}

int nsdPower(NSDecimal* result, const NSDecimal* base, const NSDecimal* exponent) {
    *result = DecimalPow(base, exponent);
    return nantest(result);
}

void nsdRound(NSDecimal* result, const NSDecimal* value, int scale, int mode) {
    if (infinite(value)) return nsdCopy(result, value);
    NSDecimalRound(result, value, scale, mode);
}

void nsdFloor(NSDecimal* result, const NSDecimal* value) {
    if (infinite(value)) return nsdCopy(result, value);
    NSDecimalRound(result, value, 0, negativenumber(value) ? NSRoundUp : NSRoundDown);
}

void nsdCeiling(NSDecimal* result, const NSDecimal* value) {
    if (infinite(value)) return nsdCopy(result, value);
    NSDecimalRound(result, value, 0, negativenumber(value) ? NSRoundDown : NSRoundUp);
}

void nsdCompact(NSDecimal* value) {
    if (!infinite(value)) NSDecimalCompact(value);
}

int nsdNormalize(NSDecimal* a, NSDecimal* b, int mode) {
    if (infinite(a) || infinite(b)) return 0;
    return NSDecimalNormalize(a, b, mode);
}

int nsdCompare(NSDecimal* a, NSDecimal* b) {
    if (plusinf(a)) return plusinf(b) ? 0 : 1;
    if (plusinf(b)) return -1;
    if (minusinf(a)) return minusinf(b) ? 0 : -1;
    if (minusinf(b)) return 1;
    bool an = NSDecimalNegative(a), bn = NSDecimalNegative(b);
    if (an && !bn) return -1;
    if (bn && !an) return 1;
    // Compacting in place lets later comparisons of the same values take the equality test below.
    if (!NSDecimalIsCompactForm(a)) NSDecimalCompact(a);
    if (!NSDecimalIsCompactForm(b)) NSDecimalCompact(b);
    int len = NSDecimalLength(a);
    if ((a->header & 0xFF) == (b->header & 0xFF) && len == NSDecimalLength(b) &&
        std::memcmp(a->mantissa, b->mantissa, sizeof(uint16_t) * size_t(len)) == 0)
        return 0;
    // Magnitudes are compared exactly (digit counts and exponents, then the aligned mantissas).
    return NSDecimalCompare(a, b);
}

void nsdCopy(NSDecimal* destination, const NSDecimal* source) {
    std::memmove(destination, source, sizeof *source);
}

int nsdIsNaN(const NSDecimal* value) {
    return nanform(value) ? 1 : 0;
}

int nsdIsInteger(const NSDecimal* value) {
    return infinite(value) || DecimalIsInteger(value) ? 1 : 0;
}

int nsdIsOdd(const NSDecimal* value) {
    NSDecimal t, m;
    NSDecimalRound(&t, value, 0, NSRoundDown);
    m = DecimalModulo(&t, &two());
    return NSDecimalCompare(&m, &zero()) != 0 ? 1 : 0;
}

NSDecimal nsdNegate(const NSDecimal* value) {
    if (plusinf(value)) return nsdNegativeInfinity();
    if (minusinf(value)) return nsdPositiveInfinity();
    NSDecimal r = *value;
    if (NSDecimalLength(&r) > 0) r.header ^= kNSDecimalNegative;
    return r;
}

NSDecimal nsdNaN() {
    return NSDecimalNaN();
}
NSDecimal nsdPositiveInfinity() {
    return constant(kNSDecimalPlusInfHeader);
}
NSDecimal nsdNegativeInfinity() {
    return constant(kNSDecimalMinusInfHeader);
}
void nsdOne(NSDecimal* out) {
    *out = one();
}
void nsdZero(NSDecimal* out) {
    *out = zero();
}

// The platform's extremes with exponent 89: +-(2^128 - 1) x 10^89.
void nsdMaximumDecimalNumber(NSDecimal* out) {
    *out = constant(0x2000 | 0x0800 | 89);
    for (auto& w : out->mantissa) w = 0xFFFF;
}
void nsdMinimumDecimalNumber(NSDecimal* out) {
    nsdMaximumDecimalNumber(out);
    out->header |= kNSDecimalNegative;
}

#define LW_UNARY(name, fn)                                                                                   \
    int name(NSDecimal* result, const NSDecimal* x) {                                                        \
        *result = fn(x);                                                                                     \
        return nantest(result);                                                                              \
    }
LW_UNARY(nsdSin, DecimalSin)
LW_UNARY(nsdCos, DecimalCos)
LW_UNARY(nsdTan, DecimalTan)
LW_UNARY(nsdAtan, DecimalAtan)
LW_UNARY(nsdExp, DecimalExp)
LW_UNARY(nsdExp2, DecimalExp2)
LW_UNARY(nsdLog, DecimalLog2)
LW_UNARY(nsdLn, DecimalLn)
#undef LW_UNARY

int nsdSqrt(NSDecimal* result, const NSDecimal* x) {
    if (infinite(x)) return nsdCopy(result, x), 0;
    *result = DecimalSqrt(x);
    return nantest(result);
}

int nsdNthRoot(NSDecimal* result, const NSDecimal* x, const NSDecimal* n) {
    if (infinite(x)) return nsdCopy(result, x), 0;
    *result = DecimalNthRoot(x, n);
    return nantest(result);
}

// e^x - 1 and ln(1 + x) come from the library directly: forming e^x or 1 + x in 38 digits first would
// leave only a few correct digits for a small x. A result out of range (or ln of 1 + x <= 0) is the
// not-a-number form and answers 3. The code of e^x - 1 is still that of subtracting one from the
// 38-digit e^x: 1 (loss of precision) when the difference needs more than 38 digits, as for e^-92.4
// or e^100, and 3 when e^x itself is out of range; the value keeps every digit the library gives.
int nsdExp1(NSDecimal* result, const NSDecimal* x) {
    const NSDecimal e = DecimalExp(x);
    *result = DecimalExpm1(x);
    if (nanform(&e)) return NSCalculationOverflow;
    NSDecimal difference;
    const int err = NSDecimalSubtract(&difference, &e, &one(), NSRoundPlain);
    return err == NSCalculationNoError ? nantest(result) : err;
}

int nsdLn1(NSDecimal* result, const NSDecimal* x) {
    *result = DecimalLn1p(x);
    return nantest(result);
}

int nsdFactorial(NSDecimal* result, const NSDecimal* x) {
    if (infinite(x)) return nsdCopy(result, x), 0;
    if (!DecimalIsInteger(x) || negativenumber(x)) return NSCalculationOverflow;
    *result = DecimalFactorial(x);
    return nantest(result);
}

int nsdAnnuity(NSDecimal* result, const NSDecimal* rate, const NSDecimal* periods) {
    NSDecimal t, p, i, d;
    NSDecimalAdd(&t, rate, &one(), NSRoundPlain);
    p = DecimalPow(&t, periods);
    NSDecimalDivide(&i, &one(), &p, NSRoundPlain);
    NSDecimalSubtract(&d, &one(), &i, NSRoundPlain);
    NSDecimalDivide(result, &d, rate, NSRoundPlain);
    return nantest(result);
}

int nsdCompound(NSDecimal* result, const NSDecimal* rate, const NSDecimal* periods) {
    NSDecimal t;
    NSDecimalAdd(&t, rate, &one(), NSRoundPlain);
    return nsdPower(result, &t, periods);
}

// ---- conversions: the integral part (toward zero), narrowed as the machine type takes it ----
uint8_t nsdToBool(const NSDecimal* v) {
    return !nanform(v) && NSDecimalLength(v) > 0 ? 1 : 0;
}
float nsdToFloat(const NSDecimal* v) {
    return NSDecimalToFloat(v);
}
double nsdToDouble(const NSDecimal* v) {
    return NSDecimalToDouble(v);
}
int8_t nsdToChar(const NSDecimal* v) {
    return int8_t(integral(v));
}
uint8_t nsdToUChar(const NSDecimal* v) {
    return uint8_t(integral(v));
}
int16_t nsdToShort(const NSDecimal* v) {
    return int16_t(integral(v));
}
uint16_t nsdToUShort(const NSDecimal* v) {
    return uint16_t(integral(v));
}
int32_t nsdToInt(const NSDecimal* v) {
    return int32_t(integral(v));
}
uint32_t nsdToUInt(const NSDecimal* v) {
    return uint32_t(integral(v));
}
int32_t nsdToLong(const NSDecimal* v) {
    return int32_t(integral(v));
}
uint32_t nsdToULong(const NSDecimal* v) {
    return uint32_t(integral(v));
}

// The 64-bit conversions read the plain text back with the standard parsers (the fraction stops them
// at the point; beyond the range they answer their limits).
int64_t nsdToLongLong(const NSDecimal* v) {
    CFStringRef s = nsdCreateString(v);
    char buf[256];
    bool ok = s && CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingMacRoman);
    CFRelease(s);
    return ok ? std::strtoll(buf, nullptr, 10) : 0;
}

uint64_t nsdToULongLong(const NSDecimal* v) {
    CFStringRef s = nsdCreateString(v);
    char buf[256];
    bool ok = s && CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingMacRoman);
    CFRelease(s);
    return ok ? std::strtoull(buf, nullptr, 10) : 0;
}

void boolToNSD(uint8_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v ? 1 : 0);
}
void floatToNSD(float v, NSDecimal* out) {
    NSDecimalFromFloat(out, v);
}
void doubleToNSD(double v, NSDecimal* out) {
    NSDecimalFromDouble(out, v);
}
void charToNSD(int8_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void ucharToNSD(uint8_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void shortToNSD(int16_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void ushortToNSD(uint16_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void intToNSD(int32_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void uintToNSD(uint32_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void longToNSD(int32_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void ulongToNSD(uint32_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void longLongToNSD(int64_t v, NSDecimal* out) {
    NSDecimalFromInt64(out, v);
}
void ulongLongToNSD(uint64_t v, NSDecimal* out) {
    NSDecimalFromUInt64(out, v);
}

}  // extern "C"
