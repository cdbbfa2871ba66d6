// The decimal maths library: transcendental functions, powers, roots, factorial and constants on the
// 20-byte decimal. Each value is converted exactly (or, for negative exponents, to 480 bits), computed
// through MPFR at 320 bits and rounded (bankers) to 38 digits. A result the decimal cannot hold, and a
// domain error (the root of a negative number, the logarithm of 0), is the not-a-number form; a
// result too small for the type becomes zero. Not-a-number operands give the not-a-number form.
#pragma once
#include "platform/foundation/NSDecimal.h"

NSDecimal DecimalSqrt(const NSDecimal* x);
NSDecimal DecimalExp(const NSDecimal* x);
NSDecimal DecimalExp2(const NSDecimal* x);
NSDecimal DecimalLn(const NSDecimal* x);
NSDecimal DecimalLog2(const NSDecimal* x);
NSDecimal DecimalLog10(const NSDecimal* x);
NSDecimal DecimalSin(const NSDecimal* x);  // radians
NSDecimal DecimalCos(const NSDecimal* x);
NSDecimal DecimalTan(const NSDecimal* x);
NSDecimal DecimalAtan(const NSDecimal* x);
NSDecimal DecimalSinh(const NSDecimal* x);
NSDecimal DecimalCosh(const NSDecimal* x);
NSDecimal DecimalTanh(const NSDecimal* x);
// base^exponent; a negative base needs an integral exponent; 0 to a negative power is not a number.
NSDecimal DecimalPow(const NSDecimal* base, const NSDecimal* exponent);
// The n-th root: an odd integral n takes a negative x (giving a negative root); n = 0 is refused.
NSDecimal DecimalNthRoot(const NSDecimal* x, const NSDecimal* n);
// x! for integral x >= 0.
NSDecimal DecimalFactorial(const NSDecimal* x);
// a - trunc(a / b) x b, exactly: the sign of a (b = 0: not a number).
NSDecimal DecimalModulo(const NSDecimal* a, const NSDecimal* b);
// floor(a / b), computed exactly from the aligned mantissas and rounded once to 38 digits toward
// negative infinity. Answers 0 (exact), 1 (rounded to 38 digits), 3 (beyond the exponent range) or 4
// (b is zero in any form); out is written only on 0 and 1. Not-a-number operands give the
// not-a-number form and 0.
NSCalculationError DecimalFloorQuotient(NSDecimal* out, const NSDecimal* a, const NSDecimal* b);
// ln(1 + x) and e^x - 1 without forming 1 + x or e^x: exact to 38 digits for tiny x as elsewhere.
NSDecimal DecimalLn1p(const NSDecimal* x);
NSDecimal DecimalExpm1(const NSDecimal* x);
bool DecimalIsInteger(const NSDecimal* x);

NSDecimal DecimalE();
NSDecimal DecimalPi();
NSDecimal DecimalOne();
NSDecimal DecimalTwo();
NSDecimal DecimalZero();
