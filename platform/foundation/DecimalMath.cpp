/*
 * Computes roots, powers, logarithms, trigonometric values, remainders and floored quotients on
 * NSDecimal values. The transcendental functions share one path: tompfr turns the operand into an
 * MPFR number, an MPFR routine works on it, and frommpfr rounds the result back, with MPFR's NaN
 * and infinities becoming the decimal not-a-number. Remainder and floored quotient avoid MPFR:
 * they align the two mantissas as decwide::Wide integers, so the division is exact. The constants
 * e and pi are kept in the shared platfoundation record after their first computation.
 */
#include "platform/foundation/DecimalMath.h"

#include "platform/foundation/DecimalWide.h"
#include "platform/foundation/LayerState.h"

#include <mpfr.h>

#include <cstdio>
#include <cstring>
#include <string>

using decwide::u128;
using decwide::Wide;

namespace {
// The widest case is a 128-bit mantissa times 10^127: 5^127 adds about 295 bits and the factor
// 2^127 only moves the binary exponent, so about 423 bits are needed.
constexpr mpfr_prec_t kInPrec = 480;  // holds every mantissa x 10^e with e >= 0 exactly
constexpr mpfr_prec_t kWorkPrec = 320;
constexpr int kOutDigits = 60;  // digits taken from MPFR before the final rounding to 38

// An MPFR number that frees itself.
struct Big {
    mpfr_t v;
    explicit Big(mpfr_prec_t p = kWorkPrec) { mpfr_init2(v, p); }
    ~Big() { mpfr_clear(v); }
    // A member-wise copy would share one limb buffer, and both destructors would free it.
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
};

u128 mantissaof(const NSDecimal* d) {
    u128 m = 0;
    for (int i = NSDecimalLength(d) - 1; i >= 0; i--) m = (m << 16) | d->mantissa[i];
    return m;
}

void tompfr(mpfr_t out, const NSDecimal* d) {
    u128 m = mantissaof(d);
    char buf[64];
    char dig[41];
    int n = 0;
    do {
        dig[n++] = char('0' + int(m % 10));
        m /= 10;
    } while (m);
    int k = 0;
    if (NSDecimalNegative(d)) buf[k++] = '-';
    while (n) buf[k++] = dig[--n];
    std::snprintf(buf + k, sizeof buf - size_t(k), "e%d", NSDecimalExponent(d));
    mpfr_set_str(out, buf, 10, MPFR_RNDN);
}

NSDecimal frommpfr(const mpfr_t x) {
    NSDecimal r;
    if (mpfr_nan_p(x) || mpfr_inf_p(x)) return NSDecimalNaN();
    if (mpfr_zero_p(x)) return NSDecimalZeroValue();
    mpfr_exp_t e = 0;
    char* s = mpfr_get_str(nullptr, &e, 10, kOutDigits, x, MPFR_RNDN);
    if (!s) return NSDecimalNaN();
    // value = 0.DIGITS x 10^e
    char text[kOutDigits + 32];
    // The point stands before the first digit, so reading all 60 digits as an integer lowers the
    // exponent by 60: 2.5 comes as 25000... with e = 1 and is written 25000...e-59.
    int n = std::snprintf(text, sizeof text, "%se%ld", s, long(e) - kOutDigits);
    mpfr_free_str(s);
    if (n <= 0 || size_t(n) >= sizeof text || !NSDecimalFromChars(text, size_t(n), &r)) return NSDecimalNaN();
    return r;
}

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

NSDecimal unary(const NSDecimal* x, Unary f) {
    // tompfr reads only sign, mantissa and exponent and would turn not-a-number into an ordinary
    // value, so it is caught first.
    if (NSDecimalIsNotANumber(x)) return NSDecimalNaN();
    Big in(kInPrec), out;
    tompfr(in.v, x);
    f(out.v, in.v, MPFR_RNDN);
    return frommpfr(out.v);
}

// A zero in any form (a zero mantissa with the negative bit included) is neither negative nor NaN.
bool isnegative(const NSDecimal* x) {
    return NSDecimalNegative(x) && !NSDecimalIsNotANumber(x) && !NSDecimalIsZero(x);
}
bool iszero(const NSDecimal* x) {
    return NSDecimalIsZero(x);
}

// The integral value of x when it is an integer that fits 63 bits.
bool smallinteger(const NSDecimal* x, int64_t* out) {
    if (!DecimalIsInteger(x)) return false;
    __int128 v = NSDecimalToInt128(x);
    // -INT64_MAX is the lowest value let through, so DecimalNthRoot can negate the result without
    // overflow.
    if (v > INT64_MAX || v < -INT64_MAX) return false;
    *out = int64_t(v);
    return true;
}

NSDecimal fromtext(const char* t) {
    NSDecimal d;
    NSDecimalFromChars(t, std::strlen(t), &d);
    return d;
}
}  // namespace

NSDecimal DecimalSqrt(const NSDecimal* x) {
    if (isnegative(x)) return NSDecimalNaN();
    return unary(x, mpfr_sqrt);
}
NSDecimal DecimalExp(const NSDecimal* x) {
    return unary(x, mpfr_exp);
}
NSDecimal DecimalExp2(const NSDecimal* x) {
    return unary(x, mpfr_exp2);
}
NSDecimal DecimalLn(const NSDecimal* x) {
    // No sign test is needed: MPFR answers NaN for a negative x and minus infinity for 0, and
    // frommpfr turns both into not-a-number.
    return unary(x, mpfr_log);
}
NSDecimal DecimalLn1p(const NSDecimal* x) {
    return unary(x, mpfr_log1p);
}
NSDecimal DecimalExpm1(const NSDecimal* x) {
    return unary(x, mpfr_expm1);
}
NSDecimal DecimalLog2(const NSDecimal* x) {
    return unary(x, mpfr_log2);
}
NSDecimal DecimalLog10(const NSDecimal* x) {
    return unary(x, mpfr_log10);
}
NSDecimal DecimalSin(const NSDecimal* x) {
    return unary(x, mpfr_sin);
}
NSDecimal DecimalCos(const NSDecimal* x) {
    return unary(x, mpfr_cos);
}
NSDecimal DecimalTan(const NSDecimal* x) {
    return unary(x, mpfr_tan);
}
NSDecimal DecimalAtan(const NSDecimal* x) {
    return unary(x, mpfr_atan);
}
NSDecimal DecimalSinh(const NSDecimal* x) {
    return unary(x, mpfr_sinh);
}
NSDecimal DecimalCosh(const NSDecimal* x) {
    return unary(x, mpfr_cosh);
}
NSDecimal DecimalTanh(const NSDecimal* x) {
    return unary(x, mpfr_tanh);
}

NSDecimal DecimalPow(const NSDecimal* base, const NSDecimal* exponent) {
    if (NSDecimalIsNotANumber(base) || NSDecimalIsNotANumber(exponent)) return NSDecimalNaN();
    int64_t n = 0;
    bool integral = smallinteger(exponent, &n);
    if (integral && n >= 0 && n <= INT32_MAX) {  // exact where the digits allow
        NSDecimal r;
        if (NSDecimalPower(&r, base, uint32_t(n), NSRoundBankers) == NSCalculationOverflow)
            return NSDecimalNaN();
        return r;
    }
    if (iszero(base)) return isnegative(exponent) ? NSDecimalNaN() : NSDecimalZeroValue();
    // smallinteger also fails for integers beyond 63 bits; the last test still lets those through,
    // since a negative base has a real power for them too.
    if (isnegative(base) && !integral && !DecimalIsInteger(exponent)) return NSDecimalNaN();
    Big b(kInPrec), e(kInPrec), r;
    tompfr(b.v, base);
    tompfr(e.v, exponent);
    mpfr_pow(r.v, b.v, e.v, MPFR_RNDN);
    return frommpfr(r.v);
}

NSDecimal DecimalNthRoot(const NSDecimal* x, const NSDecimal* n) {
    if (NSDecimalIsNotANumber(x) || NSDecimalIsNotANumber(n) || iszero(n)) return NSDecimalNaN();
    Big in(kInPrec), r;
    tompfr(in.v, x);
    int64_t k = 0;
    if (smallinteger(n, &k) && k != 0 && (k > 0 ? k : -k) <= INT32_MAX) {
        unsigned long uk = (unsigned long)(k > 0 ? k : -k);
        if (isnegative(x) && uk % 2 == 0) return NSDecimalNaN();
        mpfr_rootn_ui(r.v, in.v, uk, MPFR_RNDN);  // odd roots of negative values are negative
        // A negative degree is the reciprocal of the positive root: x = 4 with n = -2 gives 1 / 2.
        // For x = 0 the division gives infinity, which frommpfr makes not-a-number.
        if (k < 0) mpfr_ui_div(r.v, 1, r.v, MPFR_RNDN);
        return frommpfr(r.v);
    }
    if (isnegative(x)) return NSDecimalNaN();
    Big inv(kInPrec);
    tompfr(inv.v, n);
    mpfr_ui_div(inv.v, 1, inv.v, MPFR_RNDN);
    mpfr_pow(r.v, in.v, inv.v, MPFR_RNDN);
    return frommpfr(r.v);
}

NSDecimal DecimalFactorial(const NSDecimal* x) {
    int64_t n = 0;
    if (NSDecimalIsNotANumber(x) || !smallinteger(x, &n) || n < 0) return NSDecimalNaN();
    if (n > 200) return NSDecimalNaN();  // far beyond the range (104! already is)
    Big r;
    mpfr_fac_ui(r.v, (unsigned long)n, MPFR_RNDN);
    return frommpfr(r.v);
}

NSDecimal DecimalModulo(const NSDecimal* a, const NSDecimal* b) {
    if (NSDecimalIsNotANumber(a) || NSDecimalIsNotANumber(b)) return NSDecimalNaN();
    u128 ma = mantissaof(a), mb = mantissaof(b);
    if (mb == 0) return NSDecimalNaN();
    if (ma == 0) return NSDecimalZeroValue();
    int ea = NSDecimalExponent(a), eb = NSDecimalExponent(b);
    // With the smaller exponent for both, the scaling is by whole powers of ten: 7.5 mod 2 becomes
    // 75 mod 20 = 15 at exponent -1, which is 1.5. The operand that had this exponent is not
    // scaled, and the remainder does not exceed its mantissa, so 128 bits hold it.
    int e = ea < eb ? ea : eb;
    Wide x(ma), y(mb), r;
    x.mulpow10(ea - e);
    y.mulpow10(eb - e);
    decwide::divmod(x, y, nullptr, &r);
    // r < |b| and the exponent is one of the operands', so the remainder fits.
    NSDecimal out;
    std::memset(&out, 0, sizeof out);
    u128 m = r.low128();
    if (m == 0) return out;
    int len = 0;
    for (u128 t = m; t; t >>= 16) out.mantissa[len++] = uint16_t(t);
    out.header =
        uint32_t(uint8_t(int8_t(e))) | uint32_t(len) << 8 | (NSDecimalNegative(a) ? kNSDecimalNegative : 0);
    NSDecimalCompact(&out);
    return out;
}

NSCalculationError DecimalFloorQuotient(NSDecimal* out, const NSDecimal* a, const NSDecimal* b) {
    // Tested before not-a-number, so a zero b gives the divide-by-zero answer even when a is not a
    // number.
    if (NSDecimalIsZero(b)) return NSCalculationDivideByZero;
    if (NSDecimalIsNotANumber(a) || NSDecimalIsNotANumber(b)) {
        *out = NSDecimalNaN();
        return NSCalculationNoError;
    }
    u128 ma = mantissaof(a), mb = mantissaof(b);
    bool neg = NSDecimalNegative(a) != NSDecimalNegative(b);
    if (ma == 0) {
        *out = NSDecimalZeroValue();
        return NSCalculationNoError;
    }
    // a / b = x / y with both brought to the smaller exponent.
    int ea = NSDecimalExponent(a), eb = NSDecimalExponent(b);
    int e = ea < eb ? ea : eb;
    Wide x(ma), y(mb), q, r;
    x.mulpow10(ea - e);
    y.mulpow10(eb - e);
    // For -7 / 2 this gives q = 3 and r = 1; the step below raises the magnitude to 4, so the
    // floor is -4.
    decwide::divmod(x, y, &q, &r);
    // A negative quotient with a remainder lies below the truncated one.
    if (neg && !r.zero()) q.mulsmall(1, 1);
    int exp = 0;
    bool rounded = false;
    // Counted after the step toward negative infinity, which can add a digit: 38 nines become
    // 10^38.
    int nd = decwide::digits(q);
    if (nd > kNSDecimalMaxDigits) {
        int guard = 0;
        bool sticky = false;
        exp = nd - kNSDecimalMaxDigits;
        decwide::dropdigits(q, exp, &guard, &sticky);
        rounded = guard != 0 || sticky;
        // Toward negative infinity: a negative magnitude rounds up.
        if (rounded && neg) {
            q.mulsmall(1, 1);
            // A carry through 38 nines gives 10^38, so dividing by 10 once more loses nothing.
            if (decwide::digits(q) > kNSDecimalMaxDigits) {
                q.divsmall(10);
                exp++;
            }
        }
    }
    // Checked before the exponent is cast to int8_t for the header, where a larger one would wrap,
    // and before out is written.
    if (exp > kNSDecimalMaxExponent) return NSCalculationOverflow;
    u128 m = q.low128();
    NSDecimal d;
    std::memset(&d, 0, sizeof d);
    if (m != 0) {
        int len = 0;
        for (u128 t = m; t; t >>= 16) d.mantissa[len++] = uint16_t(t);
        d.header = uint32_t(uint8_t(int8_t(exp))) | uint32_t(len) << 8 | (neg ? kNSDecimalNegative : 0);
        NSDecimalCompact(&d);
    }
    *out = d;
    return rounded ? NSCalculationLossOfPrecision : NSCalculationNoError;
}

bool DecimalIsInteger(const NSDecimal* x) {
    if (NSDecimalIsNotANumber(x)) return false;
    // 20 x 10^-1 is the integer 2, but its exponent shows this only once the trailing zero is
    // gone. A copy is compacted, so the caller's value stays as it is.
    NSDecimal c = *x;
    NSDecimalCompact(&c);
    return NSDecimalLength(&c) == 0 || NSDecimalExponent(&c) >= 0;
}

NSDecimal DecimalE() {
    // The lambda runs on first use. MPFR has a routine for pi but none for e, so e is taken as
    // exp(1).
    return platfoundation.e.get([] {
        Big one, r;
        mpfr_set_ui(one.v, 1, MPFR_RNDN);
        mpfr_exp(r.v, one.v, MPFR_RNDN);
        return frommpfr(r.v);
    });
}

NSDecimal DecimalPi() {
    return platfoundation.pi.get([] {
        Big r;
        mpfr_const_pi(r.v, MPFR_RNDN);
        return frommpfr(r.v);
    });
}

NSDecimal DecimalOne() {
    return fromtext("1");
}
NSDecimal DecimalTwo() {
    return fromtext("2");
}
NSDecimal DecimalZero() {
    return NSDecimalZeroValue();
}
