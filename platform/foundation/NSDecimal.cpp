// The platform's decimal arithmetic on the 20-byte layout.
//
// Every operation works on the exact result in wide integers and rounds once, in `finalize`: to 38
// significant digits, then, when the exponent would fall below -128, to exponent -128 (underflow when
// that loses digits); an exponent above 127 is absorbed by trailing zeros when the mantissa has room,
// else the result overflows. Results are compact. Common cases (equal exponents, small products) take
// 128-bit fast paths that give the same results.
#include "platform/foundation/NSDecimal.h"

#include "platform/foundation/DecimalWide.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using decwide::digits128;
using decwide::kPow10;
using decwide::u128;
using decwide::Wide;

namespace {

constexpr u128 kMax38 = [] {  // 10^38: mantissas below it have at most 38 digits
    u128 v = 1;
    for (int i = 0; i < 38; i++) v *= 10;
    return v;
}();

u128 mantissaof(const NSDecimal* d) {
    u128 m = 0;
    for (int i = NSDecimalLength(d) - 1; i >= 0; i--) m = (m << 16) | d->mantissa[i];
    return m;
}

void setnan(NSDecimal* out) {
    std::memset(out, 0, sizeof *out);
    out->header = kNSDecimalNegative;
}

void setzero(NSDecimal* out) {
    std::memset(out, 0, sizeof *out);
}

// Writes a finite value; m == 0 gives the canonical zero (all bytes 0).
void pack(NSDecimal* out, bool neg, int exp, u128 m, bool compact) {
    std::memset(out, 0, sizeof *out);
    if (m == 0) return;
    int len = 0;
    while (m) {
        out->mantissa[len++] = uint16_t(m);
        m >>= 16;
    }
    out->header = uint32_t(uint8_t(int8_t(exp))) | (uint32_t(len) << 8) | (neg ? kNSDecimalNegative : 0) |
                  (compact ? kNSDecimalCompact : 0);
}

unsigned mod10(u128 m) {
    // 2^64 = 6 (mod 10)
    return unsigned(((uint64_t(m >> 64) % 10) * 6 + uint64_t(m) % 10) % 10);
}

// Removes trailing decimal zeros while the exponent stays at most 127.
void stripzeros(u128& m, int& e) {
    if (m == 0) return;
    while (m >> 64 && e < kNSDecimalMaxExponent && mod10(m) == 0) {
        m /= 10;
        e++;
    }
    if (m >> 64) return;
    uint64_t x = uint64_t(m);
    while (e < kNSDecimalMaxExponent && x % 10 == 0) {
        x /= 10;
        e++;
    }
    m = x;
}

// A finite result that is known to fit (at most 38 digits, exponent in range): compact and write.
void packexact(NSDecimal* out, bool neg, int exp, u128 m) {
    stripzeros(m, exp);
    pack(out, neg, exp, m, true);
}

bool roundsup(NSRoundingMode mode, int guard, bool sticky, bool odd) {
    switch (mode) {
    case NSRoundDown:
        return false;
    case NSRoundUp:
        return guard != 0 || sticky;
    case NSRoundBankers:
        return guard > 5 || (guard == 5 && (sticky || odd));
    default:
        return guard >= 5;  // plain: half away from zero
    }
}

// Drops `drop` digits of c (drop >= 1), rounding in `mode`; `sticky` says the exact value has more
// non-zero digits below c. Answers whether anything non-zero was dropped.
bool rounddrop(Wide& c, int64_t drop, bool sticky, NSRoundingMode mode) {
    int guard = 0;
    bool st = false;
    int nd = decwide::digits(c);
    if (drop > nd + 1) {
        st = !c.zero();
        c.n = 0;
    } else {
        decwide::dropdigits(c, int(drop), &guard, &st);
    }
    st = st || sticky;
    bool odd = c.n > 0 && (c.w[0] & 1);
    if (roundsup(mode, guard, st, odd)) {
        if (c.n == 0)
            c.set(1);
        else
            c.mulsmall(1, 1);
    }
    return guard != 0 || st;
}

// Rounds the exact value (-1)^neg x c x 10^e (plus `sticky`: more non-zero digits below c) into out.
NSCalculationError finalize(NSDecimal* out, bool neg, Wide& c, int64_t e, bool sticky, NSRoundingMode mode) {
    int nd = decwide::digits(c);
    int64_t dropprec = nd - kNSDecimalMaxDigits;
    int64_t dropexp = kNSDecimalMinExponent - e;
    int64_t drop = dropprec > dropexp ? dropprec : dropexp;
    bool subnormal = dropexp > dropprec;
    bool inexact = sticky;
    if (drop > 0) {
        inexact = rounddrop(c, drop, sticky, mode);
        e += drop;
        if (decwide::digits(c) > kNSDecimalMaxDigits) {  // 99...9 rounded up to 10^38
            c.divsmall(10);
            e++;
        }
    } else if (sticky && roundsup(mode, 0, true, false)) {
        c.mulsmall(1, 1);
    }
    u128 m = c.low128();
    NSCalculationError err =
        inexact ? (subnormal ? NSCalculationUnderflow : NSCalculationLossOfPrecision) : NSCalculationNoError;
    if (m == 0) {
        setzero(out);
        return err;
    }
    while (e > kNSDecimalMaxExponent && m < kPow10[37]) {
        m *= 10;
        e--;
    }
    if (e > kNSDecimalMaxExponent) {
        setnan(out);
        return NSCalculationOverflow;
    }
    int ie = int(e);
    stripzeros(m, ie);
    pack(out, neg, ie, m, true);
    return err;
}

struct Parts {
    bool neg;
    int exp;
    u128 m;
};
Parts partsof(const NSDecimal* d) {
    return Parts{NSDecimalNegative(d), NSDecimalExponent(d), mantissaof(d)};
}

// 128-by-64-bit division (hi < d).
inline uint64_t div128(uint64_t hi, uint64_t lo, uint64_t d, uint64_t* rem) {
    const u128 n = (u128(hi) << 64) | lo;
    *rem = uint64_t(n % d);
    return uint64_t(n / d);
}

// Division of two mantissas that fit 64 bits: the quotient scaled to exactly 38 digits in one long
// division, rounded from the remainder (twice it against the divisor). Answers the calculation error,
// or -1 when the exponent leaves the range (the general path then handles the limits).
int dividesmall(NSDecimal* out, bool neg, uint64_t ma, int ea, uint64_t mb, int eb, NSRoundingMode mode) {
    int da = digits128(ma), db = digits128(mb);
    bool high = da >= db ? u128(ma) >= u128(mb) * kPow10[da - db] : u128(ma) * kPow10[db - da] >= mb;
    int k = 37 + db - da + (high ? 0 : 1);  // ma x 10^k / mb lies in [10^37, 10^38)
    int64_t e = int64_t(ea) - eb - k;
    if (e < kNSDecimalMinExponent || e + 1 > kNSDecimalMaxExponent) return -1;
    uint64_t n[4] = {ma, 0, 0, 0};  // ma x 10^k, little-endian limbs
    int len = 1;
    for (int left = k; left > 0;) {
        int step = left > 19 ? 19 : left;
        uint64_t m = uint64_t(kPow10[step]), carry = 0;
        for (int i = 0; i < len; i++) {
            u128 t = u128(n[i]) * m + carry;
            n[i] = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
        if (carry) n[len++] = carry;
        left -= step;
    }
    uint64_t q[4] = {0, 0, 0, 0}, r = 0;
    for (int i = len - 1; i >= 0; i--) q[i] = div128(r, n[i], mb, &r);
    u128 quotient = (u128(q[1]) << 64) | q[0];
    u128 twice = u128(r) * 2;
    bool up;
    switch (mode) {
    case NSRoundDown:
        up = false;
        break;
    case NSRoundUp:
        up = r != 0;
        break;
    case NSRoundBankers:
        up = twice > mb || (twice == mb && (quotient & 1));
        break;
    default:
        up = twice >= mb;
        break;
    }
    if (up && ++quotient == kMax38) {
        quotient = kPow10[37];
        e++;
    }
    packexact(out, neg, int(e), quotient);
    return r != 0 ? NSCalculationLossOfPrecision : NSCalculationNoError;
}

// When either operand is not a number, so is the result: true with the result set.
bool nanoperand(NSDecimal* result, const NSDecimal* l, const NSDecimal* r) {
    if (!NSDecimalIsNotANumber(l) && !NSDecimalIsNotANumber(r)) return false;
    setnan(result);
    return true;
}

NSCalculationError addsub(NSDecimal* result, const NSDecimal* l, const NSDecimal* r, bool subtract,
                          NSRoundingMode mode) {
    if (nanoperand(result, l, r)) return NSCalculationNoError;
    Parts a = partsof(l), b = partsof(r);
    if (b.m == 0)
        b.neg = false;
    else if (subtract)
        b.neg = !b.neg;
    if (a.m == 0) a.neg = b.neg;
    if (a.exp < b.exp) std::swap(a, b);
    // Exponents a few digits apart: align in 128 bits when the larger-exponent mantissa has room.
    int shift = a.exp - b.exp;
    if (shift <= 38 && a.m < kMax38 / kPow10[shift] && b.m < kMax38) {
        u128 x = a.m * kPow10[shift];
        u128 s;
        bool neg = a.neg;
        if (a.neg == b.neg) {
            s = x + b.m;  // both below 10^38: no carry out of 128 bits
        } else if (x >= b.m) {
            s = x - b.m;
        } else {
            s = b.m - x;
            neg = b.neg;
        }
        if (s < kMax38) {
            packexact(result, neg, b.exp, s);
            return NSCalculationNoError;
        }
    }
    // A smaller operand that cannot reach the digits kept only decides the rounding. With k chosen so
    // that a.m x 10^k has at least 40 digits and |b| below one unit of its last digit, the exact sum
    // lies strictly between a.m x 10^k and its neighbour toward b's sign; one more digit holding 1 (or
    // 9 below, for a difference) stands for it: the same kept digits, guard digit and sticky bit.
    if (a.m != 0 && b.m != 0) {
        int da = digits128(a.m), db = digits128(b.m);
        int k = da < 40 ? 40 - da : 0;
        if (shift - db >= k) {
            if (da <= kNSDecimalMaxDigits) {
                // In 128 bits: the 38 kept digits are a's, padded with zeros; b adds less than a hundredth
                // of their last unit (guard digit 0), or takes as much away (the digits below become 9s).
                // Unless the mode rounds away from a, the sum is a itself.
                bool away = a.neg == b.neg ? mode == NSRoundUp : mode == NSRoundDown;
                if (!away) {
                    packexact(result, a.neg, a.exp, a.m);
                    return NSCalculationLossOfPrecision;
                }
                int z = kNSDecimalMaxDigits - da;
                u128 kept = a.m * kPow10[z];
                int e = a.exp - z;
                if (a.neg == b.neg) {
                    kept++;
                } else {
                    if (kept == kPow10[37]) {  // 10^37 less a little: 38 nines one place lower
                        kept = kMax38;
                        e--;
                    }
                    kept--;
                }
                if (kept < kMax38) {
                    packexact(result, a.neg, e, kept);
                    return NSCalculationLossOfPrecision;
                }
            }
            Wide x(a.m);
            x.mulpow10(k + 1);
            if (a.neg == b.neg) {
                x.mulsmall(1, 1);
            } else {
                Wide one(1);
                x.sub(one);
            }
            return finalize(result, a.neg, x, int64_t(a.exp) - k - 1, false, mode);
        }
    }
    Wide x(a.m), y(b.m);
    x.mulpow10(a.exp - b.exp);
    bool neg = a.neg;
    if (a.neg == b.neg) {
        x.add(y);
    } else if (decwide::compare(x, y) >= 0) {
        x.sub(y);
    } else {
        y.sub(x);
        x = y;
        neg = b.neg;
    }
    return finalize(result, neg, x, b.exp, false, mode);
}

// Magnitude comparison of two finite values.
int comparemagnitude(const Parts& a, const Parts& b) {
    if (a.m == 0 || b.m == 0) return (a.m != 0) - (b.m != 0);
    int adja = digits128(a.m) + a.exp, adjb = digits128(b.m) + b.exp;
    if (adja != adjb) return adja < adjb ? -1 : 1;
    if (a.exp == b.exp) return a.m < b.m ? -1 : (a.m > b.m);
    Wide x(a.m), y(b.m);
    if (a.exp > b.exp)
        x.mulpow10(a.exp - b.exp);
    else
        y.mulpow10(b.exp - a.exp);
    return decwide::compare(x, y);
}

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of x backward ending at `end`; exactly `width` of them (zero-padded) when width > 0.
char* digitsback(uint64_t x, char* end, int width = 0) {
    char* stop = end - width;
    while (x >= 100) {
        unsigned i = unsigned(x % 100) * 2;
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
    while (end > stop) *--end = '0';
    return end;
}

// The digits of m written backward ending at `end`; answers where they start.
char* u128back(u128 m, char* end) {
    constexpr uint64_t k19 = 10000000000000000000ull;
    while (m >> 64) {
        end = digitsback(uint64_t(m % k19), end, 19);
        m /= k19;
    }
    return digitsback(uint64_t(m), end);
}

size_t u128tochars(u128 m, char* buf) {  // buf holds 40 bytes
    char tmp[40];
    char* p = u128back(m, tmp + sizeof tmp);
    size_t n = size_t(tmp + sizeof tmp - p);
    for (size_t i = 0; i < n; i++) buf[i] = p[i];
    return n;
}

}  // namespace

NSDecimal NSDecimalNaN() {
    NSDecimal d;
    setnan(&d);
    return d;
}

NSDecimal NSDecimalZeroValue() {
    NSDecimal d;
    setzero(&d);
    return d;
}

void NSDecimalCopy(NSDecimal* destination, const NSDecimal* source) {
    if (destination != source) std::memmove(destination, source, sizeof *destination);
}

void NSDecimalCompact(NSDecimal* number) {
    if (NSDecimalIsNotANumber(number)) return;
    Parts p = partsof(number);
    if (p.m == 0) {
        setzero(number);
        return;
    }
    stripzeros(p.m, p.exp);
    pack(number, p.neg, p.exp, p.m, true);
}

NSCalculationError NSDecimalNormalize(NSDecimal* a, NSDecimal* b, NSRoundingMode mode) {
    if (NSDecimalIsNotANumber(a) || NSDecimalIsNotANumber(b)) return NSCalculationNoError;
    if (NSDecimalExponent(a) == NSDecimalExponent(b)) return NSCalculationNoError;
    NSDecimal* x = a;  // the one with the larger exponent
    NSDecimal* y = b;
    if (NSDecimalExponent(a) < NSDecimalExponent(b)) std::swap(x, y);
    Parts px = partsof(x), py = partsof(y);
    int d = px.exp - py.exp;
    int dx = digits128(px.m);
    if (px.m == 0 || dx + d <= kNSDecimalMaxDigits) {
        pack(x, px.neg, py.exp, px.m * kPow10[px.m ? d : 0], false);
        if (px.m == 0) NSDecimalSetExponent(x, py.exp);
        return NSCalculationNoError;
    }
    int s = dx < kNSDecimalMaxDigits ? kNSDecimalMaxDigits - dx : 0;
    int common = px.exp - s;
    pack(x, px.neg, common, px.m * kPow10[s], false);
    Wide c(py.m);
    bool inexact = rounddrop(c, common - py.exp, false, mode);
    pack(y, py.neg, common, c.low128(), false);
    if (c.zero()) NSDecimalSetExponent(y, common);
    return inexact ? NSCalculationLossOfPrecision : NSCalculationNoError;
}

int NSDecimalCompare(const NSDecimal* left, const NSDecimal* right) {
    bool ln = NSDecimalIsNotANumber(left), rn = NSDecimalIsNotANumber(right);
    if (ln || rn) return ln && rn ? 0 : (ln ? -1 : 1);
    Parts a = partsof(left), b = partsof(right);
    if (a.m == 0) a.neg = false;
    if (b.m == 0) b.neg = false;
    if (a.neg != b.neg) return a.neg ? -1 : 1;
    int mag = comparemagnitude(a, b);
    return a.neg ? -mag : mag;
}

NSCalculationError NSDecimalAdd(NSDecimal* result, const NSDecimal* left, const NSDecimal* right,
                                NSRoundingMode mode) {
    return addsub(result, left, right, false, mode);
}

NSCalculationError NSDecimalSubtract(NSDecimal* result, const NSDecimal* left, const NSDecimal* right,
                                     NSRoundingMode mode) {
    return addsub(result, left, right, true, mode);
}

NSCalculationError NSDecimalMultiply(NSDecimal* result, const NSDecimal* left, const NSDecimal* right,
                                     NSRoundingMode mode) {
    if (nanoperand(result, left, right)) return NSCalculationNoError;
    Parts a = partsof(left), b = partsof(right);
    if (a.m == 0 || b.m == 0) {
        setzero(result);
        return NSCalculationNoError;
    }
    bool neg = a.neg != b.neg;
    int e = a.exp + b.exp;
    if (!(a.m >> 64) && !(b.m >> 64)) {
        u128 p = a.m * b.m;
        if (p < kMax38 && e >= kNSDecimalMinExponent && e <= kNSDecimalMaxExponent) {
            packexact(result, neg, e, p);
            return NSCalculationNoError;
        }
    }
    Wide p = decwide::mul(Wide(a.m), Wide(b.m));
    return finalize(result, neg, p, e, false, mode);
}

NSCalculationError NSDecimalDivide(NSDecimal* result, const NSDecimal* left, const NSDecimal* right,
                                   NSRoundingMode mode) {
    if (nanoperand(result, left, right)) return NSCalculationNoError;
    Parts a = partsof(left), b = partsof(right);
    if (b.m == 0) {
        setnan(result);
        return NSCalculationDivideByZero;
    }
    if (a.m == 0) {
        setzero(result);
        return NSCalculationNoError;
    }
    bool neg = a.neg != b.neg;
    if (!(a.m >> 64) && !(b.m >> 64)) {
        int err = dividesmall(result, neg, uint64_t(a.m), a.exp, uint64_t(b.m), b.exp, mode);
        if (err >= 0) return err;
    }
    // Scale the dividend so that the quotient has at least 40 digits: two beyond the precision, so the
    // remainder only decides ties and the direction of inexact results.
    int k = 40 + digits128(b.m) - digits128(a.m);
    if (k < 0) k = 0;
    Wide n(a.m), q, r;
    n.mulpow10(k);
    decwide::divmod(n, Wide(b.m), &q, &r);
    return finalize(result, neg, q, int64_t(a.exp) - b.exp - k, !r.zero(), mode);
}

NSCalculationError NSDecimalPower(NSDecimal* result, const NSDecimal* number, uint32_t power,
                                  NSRoundingMode mode) {
    if (NSDecimalIsNotANumber(number)) {
        setnan(result);
        return NSCalculationNoError;
    }
    if (power == 0) {
        pack(result, false, 0, 1, true);
        return NSCalculationNoError;
    }
    Parts x = partsof(number);
    if (x.m == 0) {
        setzero(result);
        return NSCalculationNoError;
    }
    bool neg = x.neg && (power & 1);
    // Plainly out of range: answer without computing (the result would need hundreds of digits).
    double mag = (std::log10(double(x.m)) + x.exp) * double(power);
    if (mag > 167.0) {
        setnan(result);
        return NSCalculationOverflow;
    }
    if (mag < -169.0) {
        setzero(result);
        return NSCalculationUnderflow;
    }
    // Square and multiply at 60 digits, truncating with a sticky flag; the last rounding then sees
    // whether anything was lost.
    constexpr int kWork = 60;
    Wide base(x.m), acc(1);
    int64_t be = x.exp, ae = 0;
    bool bst = false, ast = false;
    auto cut = [](Wide& c, int64_t& e, bool& st) {
        int nd = decwide::digits(c);
        if (nd > kWork) {
            int g;
            bool s;
            decwide::dropdigits(c, nd - kWork, &g, &s);
            e += nd - kWork;
            st = st || g != 0 || s;
        }
    };
    for (uint32_t p = power;;) {
        if (p & 1) {
            acc = decwide::mul(acc, base);
            ae += be;
            ast = ast || bst;
            cut(acc, ae, ast);
        }
        p >>= 1;
        if (!p) break;
        base = decwide::mul(base, base);
        be *= 2;
        cut(base, be, bst);
    }
    return finalize(result, neg, acc, ae, ast, mode);
}

NSCalculationError NSDecimalMultiplyByPowerOf10(NSDecimal* result, const NSDecimal* number, int16_t power,
                                                NSRoundingMode mode) {
    if (NSDecimalIsNotANumber(number)) {
        setnan(result);
        return NSCalculationNoError;
    }
    Parts x = partsof(number);
    if (x.m == 0) {
        setzero(result);
        return NSCalculationNoError;
    }
    Wide c(x.m);
    return finalize(result, x.neg, c, int64_t(x.exp) + power, false, mode);
}

void NSDecimalRound(NSDecimal* result, const NSDecimal* number, int scale, NSRoundingMode mode) {
    if (NSDecimalIsNotANumber(number) || scale == NSDecimalNoScale) {
        NSDecimalCopy(result, number);
        return;
    }
    Parts x = partsof(number);
    int64_t target = -int64_t(scale);
    if (x.m == 0 || x.exp >= target) {
        NSDecimalCopy(result, number);
        return;
    }
    // The mantissa is below 2^128 < 10^39, so the dropped digits, the guard digit and what lies below
    // it come from one division of the mantissa (no wide number): the same rounding as `rounddrop`.
    const int64_t drop = target - x.exp;
    u128 m = 0;
    int guard = 0;
    bool sticky = false;
    if (drop >= 40) {
        sticky = true;  // x.m is not zero
    } else if (drop == 39) {
        guard = int(x.m / kPow10[38]);
        sticky = x.m % kPow10[38] != 0;
    } else {
        m = x.m / kPow10[drop];
        u128 rest = x.m - m * kPow10[drop];
        const u128 below = kPow10[drop - 1];
        while (rest >= below) {  // the guard digit, at most 9 subtractions in place of two divisions
            rest -= below;
            guard++;
        }
        sticky = rest != 0;
    }
    if (roundsup(mode, guard, sticky, (m & 1) != 0)) m += 1;
    if (m == 0) {
        setzero(result);
        return;
    }
    while (target > kNSDecimalMaxExponent && m < kPow10[37]) {
        m *= 10;
        target--;
    }
    if (target > kNSDecimalMaxExponent) {
        setnan(result);
        return;
    }
    int e = int(target);
    stripzeros(m, e);
    pack(result, x.neg, e, m, true);
}

size_t NSDecimalToChars(const NSDecimal* d, char* out, size_t cap, char decimalSeparator) {
    char local[320];
    char* buf = cap >= sizeof local ? out : local;  // room enough: written in place
    size_t n = 0;
    if (NSDecimalIsNotANumber(d)) {
        buf[0] = 'N', buf[1] = 'a', buf[2] = 'N';
        n = 3;
    } else {
        Parts p = partsof(d);
        if (p.m == 0) {
            buf[n++] = '0';
        } else {
            char digits[40];
            char* end = digits + sizeof digits;
            const char* dig = u128back(p.m, end);
            long nd = long(end - dig);
            int e = p.exp;
            // Trailing zeros of the fraction are not shown.
            while (e < 0 && nd > 1 && dig[nd - 1] == '0') {
                nd--;
                e++;
            }
            if (p.neg) buf[n++] = '-';
            long point = e >= 0 ? nd : nd + e;  // digits before the point
            if (point <= 0) {
                buf[n++] = '0';
                buf[n++] = decimalSeparator;
                for (long i = point; i < 0; i++) buf[n++] = '0';
            }
            for (long i = 0; i < nd; i++) {
                if (i == point && point > 0) buf[n++] = decimalSeparator;
                buf[n++] = dig[i];
            }
            for (int i = 0; i < e; i++) buf[n++] = '0';
        }
    }
    if (buf == out) {
        out[n] = 0;
    } else if (cap > 0) {
        size_t k = n < cap - 1 ? n : cap - 1;
        for (size_t i = 0; i < k; i++) out[i] = buf[i];
        out[k] = 0;
    }
    return n;
}

bool NSDecimalFromChars(const char* text, size_t length, NSDecimal* out, char decimalSeparator) {
    setnan(out);
    size_t i = 0;
    auto blank = [&](size_t k) { return text[k] == ' ' || text[k] == '\t'; };
    while (i < length && blank(i)) i++;
    bool neg = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    constexpr int kKeep = 40;  // significant digits kept; the rest only count as sticky
    u128 acc = 0;              // the first 38 significant digits; beyond them the wide number takes over
    uint64_t acc64 = 0;
    Wide c(0);
    bool wide = false;
    int kept = 0;
    int64_t scale = 0;  // exponent adjustment from the digits
    bool sticky = false, any = false, point = false;
    for (; i < length; i++) {
        char ch = text[i];
        if (ch == decimalSeparator && !point) {
            point = true;
            continue;
        }
        if (ch < '0' || ch > '9') break;
        any = true;
        int dv = ch - '0';
        if (kept == 0 && dv == 0) {
            if (point) scale--;
            continue;
        }
        if (kept < 19) {  // 64-bit arithmetic while it holds the digits
            acc64 = acc64 * 10 + unsigned(dv);
            kept++;
            if (point) scale--;
        } else if (kept < kNSDecimalMaxDigits) {
            if (kept == 19) acc = acc64;
            acc = acc * 10 + unsigned(dv);
            kept++;
            if (point) scale--;
        } else if (kept < kKeep) {
            if (!wide) {
                c.set(acc);
                wide = true;
            }
            c.mulsmall(10, uint32_t(dv));
            kept++;
            if (point) scale--;
        } else {
            if (dv) sticky = true;
            if (!point) scale++;
        }
    }
    if (!any) return false;
    int64_t ex = 0;
    if (i < length && (text[i] == 'e' || text[i] == 'E')) {
        i++;
        bool eneg = false;
        if (i < length && (text[i] == '-' || text[i] == '+')) eneg = text[i++] == '-';
        bool edig = false;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; i++) {
            edig = true;
            if (ex < 1000000) ex = ex * 10 + (text[i] - '0');
        }
        if (!edig) return false;
        if (eneg) ex = -ex;
    }
    while (i < length && blank(i)) i++;
    if (i != length) return false;
    int64_t e = ex + scale;
    if (kept <= 19) acc = acc64;
    if (!wide) {
        if (acc == 0) {
            setzero(out);
            return true;
        }
        if (e >= kNSDecimalMinExponent && e <= kNSDecimalMaxExponent) {
            packexact(out, neg, int(e), acc);
            return true;
        }
        c.set(acc);
    }
    for (Wide t = c; !sticky && !c.fits128() && t.divsmall(10) == 0;
         t = c) {  // trailing zeros kept as digits
        c = t;
        e++;
    }
    if (!sticky && c.fits128() && e >= kNSDecimalMinExponent && e <= kNSDecimalMaxExponent) {
        packexact(out, neg, int(e), c.low128());  // a mantissa that fits is kept whole, 39 digits too
        return true;
    }
    NSDecimal r;
    NSCalculationError err = finalize(&r, neg, c, e, sticky, NSRoundBankers);
    if (err == NSCalculationOverflow) return false;
    *out = r;
    return true;
}

void NSDecimalFromUInt64(NSDecimal* out, uint64_t v) {
    packexact(out, false, 0, v);
}

void NSDecimalFromInt64(NSDecimal* out, int64_t v) {
    uint64_t mag = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
    packexact(out, v < 0, 0, mag);
}

// The shortest digits that read back as the same binary number, in scientific form: the plain form of
// std::to_chars would write every digit of the binary value's integral part (974824420667942912 for
// 9.748244206679429e17).
template <typename F> void frombinary(NSDecimal* out, F v) {
    if (!std::isfinite(v)) {
        setnan(out);
        return;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (!NSDecimalFromChars(buf, size_t(res.ptr - buf), out)) setnan(out);
}

void NSDecimalFromDouble(NSDecimal* out, double v) {
    frombinary(out, v);
}

void NSDecimalFromFloat(NSDecimal* out, float v) {
    frombinary(out, v);
}

namespace {
// The exact value as text ("-" digits "e" exponent), for the correctly rounding standard parsers.
size_t exacttext(const Parts& p, char* buf, size_t cap) {
    size_t k = 0;
    if (p.neg) buf[k++] = '-';
    k += u128tochars(p.m, buf + k);
    int n = std::snprintf(buf + k, cap - k, "e%d", p.exp);
    return k + size_t(n);
}

// The decimal as a binary floating-point number of `bits` bits of mantissa, whose powers of ten
// `exact` holds exactly: with both factors exact, the one multiplication or division rounds once;
// otherwise the exact text is read.
template <typename F, size_t N>
F tobinary(const NSDecimal* d, const F (&exact)[N], int bits, F (*read)(const char*, char**)) {
    if (NSDecimalIsNotANumber(d)) return std::numeric_limits<F>::quiet_NaN();
    Parts p = partsof(d);
    constexpr int most = int(N) - 1;
    if (p.m < (u128(1) << bits) && p.exp >= -most && p.exp <= most) {
        F r = F(uint64_t(p.m));
        r = p.exp >= 0 ? r * exact[p.exp] : r / exact[-p.exp];
        return p.neg ? -r : r;
    }
    char buf[64];
    exacttext(p, buf, sizeof buf);
    return read(buf, nullptr);
}
}  // namespace

double NSDecimalToDouble(const NSDecimal* d) {
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return tobinary(d, exact, 53, std::strtod);
}

float NSDecimalToFloat(const NSDecimal* d) {
    static constexpr float exact[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    return tobinary(d, exact, 24, std::strtof);
}

__int128 NSDecimalToInt128(const NSDecimal* d) {
    if (NSDecimalIsNotANumber(d)) return 0;
    Parts p = partsof(d);
    const u128 limit = ~u128(0) >> 1;  // 2^127 - 1
    u128 v;
    if (p.exp >= 0) {
        if (p.m == 0) return 0;
        if (p.exp > 38 || p.m > limit / kPow10[p.exp])
            v = limit;
        else
            v = p.m * kPow10[p.exp];
    } else {
        v = -p.exp > 38 ? 0 : p.m / kPow10[-p.exp];
        if (v > limit) v = limit;
    }
    return p.neg ? -__int128(v) : __int128(v);
}
