// The language's mathematical functions over the bundle's decimal maths library: what each answers for
// the runtime's infinities, which arguments are refused, and the common result check.
#include "runtime/cocoabridge/cocoabridgeown.h"
#include "runtime/cocoabridge/nsdecimal.h"

#include <cstring>

namespace {
NSDecimal zerofilled() {
    NSDecimal d;
    std::memset(&d, 0, sizeof d);
    return d;
}

// What a function answers for an infinite operand.
enum InfRule { kCopy, kZero, kMinusOne, kNaN2 };

int16_t applyrule(NSDecimal* out, const NSDecimal* x, InfRule rule) {
    switch (rule) {
    case kCopy:
        nsd()->nsdCopy(out, x);
        return 0;
    case kZero:
        nsd()->nsdZero(out);
        return 0;
    case kMinusOne:
        nsd()->nsdOne(out);
        out->header |= kNSDecimalNegative;
        return 0;
    case kNaN2:
        nsdsetnan(out);
        nsdreport(NSCalculationUnderflow);
        return NSCalculationUnderflow;
    }
    return 0;
}

int16_t unary(NSDecimal* out, const NSDecimal* x, NSDUnary fn, InfRule plus, InfRule minus) {
    if (nsdisplusinf(x)) return applyrule(out, x, plus);
    if (nsdisminusinf(x)) return applyrule(out, x, minus);
    NSDecimal r = zerofilled();
    int e = fn(&r, x);
    return checknsderr(out, &r, int16_t(e), nsdsign(x));
}

int16_t refused(NSDecimal* out) {
    nsdsetnan(out);
    nsdreport(NSCalculationOverflow);
    return NSCalculationOverflow;
}

// Where a finite x stands against the edge of a function's domain (0 for sqrt, ln and log2; -1 for
// ln(1 + x)): -1 below it, 0 on it, 1 above it. NaN and infinities are not placed (1).
int place(const NSDecimal* x, bool minusone) {
    if (nsdisnanform(x)) return 1;
    if (!minusone) return NSDecimalIsZero(x) ? 0 : (NSDecimalNegative(x) ? -1 : 1);
    NSDecimal v = *x, edge;
    nsd()->nsdOne(&edge);
    edge.header |= kNSDecimalNegative;
    return nsd()->nsdCompare(&v, &edge);
}

// The logarithms: the bundle answers its not-a-number form (3) for any argument outside the domain,
// which the result check would turn into an infinity of the argument's sign. At the edge the
// logarithm is -INF (overflow, 3); below it no number (refused, 3).
int16_t logarithm(NSDecimal* out, const NSDecimal* x, NSDUnary fn, bool minusone) {
    if (!nsdisinfinite(x)) {
        int at = place(x, minusone);
        if (at < 0) return refused(out);
        if (at == 0) {
            NSDecimal r = zerofilled();
            return checknsderr(out, &r, NSCalculationOverflow, 1);
        }
    }
    return unary(out, x, fn, kCopy, kNaN2);
}

bool signednegative(const NSDecimal* v) {
    return nsdsign(v) != 0;
}

NSDecimal parsed(const char* text) {
    NSDecimal d = zerofilled();
    nsdInitWithString(text, &d);
    return d;
}

const char* const kPi = "3.141592653589793238462643383279502884";

// The factor of radians (pi / 180) or degrees (180 / pi), built once into the record. A rounded
// quotient is the factor's nature, so only a failing division (2 and above) is answered.
int16_t factor(bool radians, NSDecimal* out) {
    CocoaBridgeOwn& own = cocoabridgeown();
    uint8_t* built = own.anglefactorbuilt;
    NSDecimal* value = own.anglefactor;
    int k = radians ? 0 : 1;
    if (!built[k]) {
        NSDecimal pi = parsed(kPi), d180 = parsed("180"), f = zerofilled();
        int16_t e;
        if (radians) {
            e = nsdDivide(&f, &pi, &d180, NSRoundBankers);
        } else {
            nsd()->nsdNormalize(&d180, &pi, NSRoundBankers);
            e = nsdDivide(&f, &d180, &pi, NSRoundBankers);
        }
        if (e >= NSCalculationUnderflow) return e;
        value[k] = f;
        built[k] = 1;
    }
    *out = value[k];
    return 0;
}

int16_t angle(NSDecimal* out, const NSDecimal* x, bool radians) {
    if (nsdisinfinite(x)) {
        nsd()->nsdCopy(out, x);
        return 0;
    }
    NSDecimal f;
    int16_t e = factor(radians, &f);
    if (e) return e;
    e = nsdMultiply(out, x, &f, NSRoundBankers);
    if (e) nsdreport(e);
    return e;
}
}  // namespace

int16_t nsdSqrt(NSDecimal* out, const NSDecimal* x) {
    // The square root of a negative number is no number (the bundle's 3 would become -INF).
    if (!nsdisinfinite(x) && place(x, false) < 0) return refused(out);
    return unary(out, x, nsd()->nsdSqrt, kCopy, kCopy);
}
int16_t nsdExp(NSDecimal* out, const NSDecimal* x) {
    return unary(out, x, nsd()->nsdExp, kCopy, kZero);
}
int16_t nsdExp1(NSDecimal* out, const NSDecimal* x) {
    return unary(out, x, nsd()->nsdExp1, kCopy, kMinusOne);
}
int16_t nsdExp2(NSDecimal* out, const NSDecimal* x) {
    return unary(out, x, nsd()->nsdExp2, kCopy, kZero);
}
int16_t nsdFactorial(NSDecimal* out, const NSDecimal* x) {
    return unary(out, x, nsd()->nsdFactorial, kCopy, kCopy);
}
int16_t nsdSin(NSDecimal* out, const NSDecimal* x) {
    return unary(out, x, nsd()->nsdSin, kNaN2, kNaN2);
}
int16_t nsdCos(NSDecimal* out, const NSDecimal* x) {
    return unary(out, x, nsd()->nsdCos, kNaN2, kNaN2);
}
int16_t nsdTan(NSDecimal* out, const NSDecimal* x) {
    return unary(out, x, nsd()->nsdTan, kNaN2, kNaN2);
}
int16_t nsdAtan(NSDecimal* out, const NSDecimal* x) {
    return unary(out, x, nsd()->nsdAtan, kNaN2, kNaN2);
}
int16_t nsdLog(NSDecimal* out, const NSDecimal* x) {
    return logarithm(out, x, nsd()->nsdLog, false);
}
int16_t nsdLn(NSDecimal* out, const NSDecimal* x) {
    return logarithm(out, x, nsd()->nsdLn, false);
}
int16_t nsdLn1(NSDecimal* out, const NSDecimal* x) {
    return logarithm(out, x, nsd()->nsdLn1, true);
}
int16_t nsdRadians(NSDecimal* out, const NSDecimal* x) {
    return angle(out, x, true);
}
int16_t nsdDegrees(NSDecimal* out, const NSDecimal* x) {
    return angle(out, x, false);
}

int16_t nsdPower(NSDecimal* out, const NSDecimal* base, const NSDecimal* exponent) {
    if (nsdisplusinf(exponent)) return nsdsetplusinf(out), int16_t(0);
    if (nsdisminusinf(exponent)) return nsd()->nsdZero(out), int16_t(0);
    if (nsdisinfinite(base)) return nsdsetplusinf(out), int16_t(0);
    if (signednegative(base) && !nsd()->nsdIsInteger(exponent)) return refused(out);
    NSDecimal r = zerofilled();
    int e = nsd()->nsdPower(&r, base, exponent);
    int8_t sign = int8_t(signednegative(base) && (nsd()->nsdToInt(exponent) & 1));
    return checknsderr(out, &r, int16_t(e), sign);
}

int16_t nsdNthRoot(NSDecimal* out, const NSDecimal* value, const NSDecimal* root) {
    if (nsdisplusinf(root)) return nsdsetplusinf(out), int16_t(0);
    if (nsdisminusinf(root)) return nsd()->nsdZero(out), int16_t(0);
    if (nsdisplusinf(value)) return nsdsetplusinf(out), int16_t(0);
    if (nsdisminusinf(value)) {
        if (nsd()->nsdIsOdd(root))
            nsdsetminusinf(out);
        else
            nsdsetplusinf(out);
        return 0;
    }
    if (signednegative(value) && !nsd()->nsdIsInteger(root)) return refused(out);
    // An even root of a negative number is no number either (the bundle's 3 would become -INF).
    if (place(value, false) < 0 && !nsd()->nsdIsOdd(root)) return refused(out);
    NSDecimal r = zerofilled();
    int e = nsd()->nsdNthRoot(&r, value, root);
    return checknsderr(out, &r, int16_t(e), nsdsign(value));
}

int16_t nsdAnnuity(NSDecimal* out, const NSDecimal* rate, const NSDecimal* periods) {
    if (nsdisplusinf(rate)) return nsd()->nsdZero(out), int16_t(0);
    if (nsdisminusinf(rate)) {
        nsdsetnan(out);
        nsdreport(NSCalculationUnderflow);
        return NSCalculationUnderflow;
    }
    if (nsdisminusinf(periods)) return nsd()->nsdCopy(out, periods), int16_t(0);
    NSDecimal r = zerofilled();
    int e = nsd()->nsdAnnuity(&r, rate, periods);
    return checknsderr(out, &r, int16_t(e), int8_t(nsdsign(rate) ^ nsdsign(periods)));
}

int16_t nsdCompound(NSDecimal* out, const NSDecimal* rate, const NSDecimal* periods) {
    if (nsdisplusinf(rate) || nsdisplusinf(periods)) return nsdsetplusinf(out), int16_t(0);
    if (nsdisminusinf(rate)) {
        nsdsetnan(out);
        nsdreport(NSCalculationUnderflow);
        return NSCalculationUnderflow;
    }
    if (nsdisminusinf(periods)) return nsd()->nsdZero(out), int16_t(0);
    NSDecimal r = zerofilled();
    int e = nsd()->nsdCompound(&r, rate, periods);
    return checknsderr(out, &r, int16_t(e), int8_t(nsdsign(rate) ^ nsdsign(periods)));
}

int16_t nsdHypotenuse(NSDecimal* out, const NSDecimal* a, const NSDecimal* b) {
    NSDecimal two = parsed("2");
    if (nsdisinfinite(a) || nsdisinfinite(b)) nsdsetplusinf(out);
    NSDecimal sa = zerofilled(), sb = zerofilled();
    if (int16_t e = nsdPower(&sa, a, &two)) return e;
    if (int16_t e = nsdPower(&sb, b, &two)) return e;
    NSDecimal sum = zerofilled(), checked = zerofilled();
    int e = nsd()->nsdAdd(&sum, &sa, &sb, NSRoundBankers);
    if (int16_t c = checknsderr(&checked, &sum, int16_t(e), int8_t(nsdsign(&sa) ^ nsdsign(&sb)))) return c;
    if (nsdisinfinite(&checked)) {
        nsd()->nsdCopy(out, &checked);
        return 0;
    }
    NSDecimal r = zerofilled();
    e = nsd()->nsdSqrt(&r, &checked);
    return checknsderr(out, &r, int16_t(e), nsdsign(&checked));
}
