// The platform's 20-byte decimal number and its arithmetic.
//
// Layout (in memory, native byte order, as the platform keeps it):
//   header: bits 0-7 exponent (signed), 8-11 length (mantissa words in use, 0..8), bit 12 negative,
//           bit 13 compact (no trailing decimal zeros left in the mantissa), bits 14-31 reserved;
//   mantissa: eight unsigned 16-bit words, least significant first.
// The value is (-1)^negative x mantissa x 10^exponent. Length 0 with the negative bit clear is zero;
// length 0 with the negative bit set is the not-a-number form (the runtime keeps its infinities in
// the reserved bits of that form).
//
// Results carry at most 38 significant decimal digits and an exponent of -128..127. Operations round
// in the given mode, which acts on the magnitude: 0 plain (half away from zero), 1 down (toward
// zero), 2 up (away from zero), 3 bankers (half to even). They answer 0 no error, 1 loss of
// precision, 2 underflow, 3 overflow (the result is then the not-a-number form), 4 division by zero
// (likewise).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

struct NSDecimal {
    uint32_t header;
    uint16_t mantissa[8];
};
static_assert(sizeof(NSDecimal) == 20, "NSDecimal is 20 bytes");

using NSCalculationError = int;
inline constexpr NSCalculationError NSCalculationNoError = 0;
inline constexpr NSCalculationError NSCalculationLossOfPrecision = 1;
inline constexpr NSCalculationError NSCalculationUnderflow = 2;
inline constexpr NSCalculationError NSCalculationOverflow = 3;
inline constexpr NSCalculationError NSCalculationDivideByZero = 4;

using NSRoundingMode = int;
inline constexpr NSRoundingMode NSRoundPlain = 0;
inline constexpr NSRoundingMode NSRoundDown = 1;
inline constexpr NSRoundingMode NSRoundUp = 2;
inline constexpr NSRoundingMode NSRoundBankers = 3;

// Header fields.
inline constexpr uint32_t kNSDecimalLengthMask = 0x0F00;
inline constexpr uint32_t kNSDecimalNegative = 0x1000;
inline constexpr uint32_t kNSDecimalCompact = 0x2000;
inline constexpr int kNSDecimalMaxDigits = 38;
inline constexpr int kNSDecimalMaxExponent = 127;
inline constexpr int kNSDecimalMinExponent = -128;
// "Round to no scale": NSDecimalRound leaves the value as it is.
inline constexpr int NSDecimalNoScale = 0x7FFF;

inline int NSDecimalExponent(const NSDecimal* d) {
    return int8_t(d->header & 0xFF);
}
inline int NSDecimalLength(const NSDecimal* d) {
    return int((d->header >> 8) & 0xF);
}
inline bool NSDecimalNegative(const NSDecimal* d) {
    return (d->header & kNSDecimalNegative) != 0;
}
inline bool NSDecimalIsCompactForm(const NSDecimal* d) {
    return (d->header & kNSDecimalCompact) != 0;
}
inline void NSDecimalSetExponent(NSDecimal* d, int e) {
    d->header = (d->header & ~0xFFu) | (uint8_t(int8_t(e)));
}
inline void NSDecimalSetLength(NSDecimal* d, int n) {
    d->header = (d->header & ~kNSDecimalLengthMask) | (uint32_t(n & 0xF) << 8);
}
inline void NSDecimalSetNegative(NSDecimal* d, bool neg) {
    d->header = neg ? (d->header | kNSDecimalNegative) : (d->header & ~kNSDecimalNegative);
}

// The not-a-number form: length 0 and the negative bit set. Its reserved bits (14-31) carry the
// runtime's infinities, which the bridge bundle and the runtime's decimal layer both recognise: +INF has
// bit 14 alone among them, -INF bit 15 alone; the tests ignore the exponent, the compact bit and the
// mantissa. Any other value of the reserved bits is a NaN. The constructors write the headers below with
// exponent 0 and a zero mantissa.
inline constexpr uint32_t kNSDecimalNaNFormMask = kNSDecimalLengthMask | kNSDecimalNegative;  // 0x1F00
inline constexpr int kNSDecimalReservedShift = 14;
inline constexpr uint32_t kNSDecimalReservedMask = ~0u << kNSDecimalReservedShift;
inline constexpr uint32_t kNSDecimalPlusInfMark = 0x4000;
inline constexpr uint32_t kNSDecimalMinusInfMark = 0x8000;
inline constexpr uint32_t kNSDecimalNaNHeader = kNSDecimalNegative;                                // 0x1000
inline constexpr uint32_t kNSDecimalPlusInfHeader = kNSDecimalNegative | kNSDecimalPlusInfMark;    // 0x5000
inline constexpr uint32_t kNSDecimalMinusInfHeader = kNSDecimalNegative | kNSDecimalMinusInfMark;  // 0x9000

// Not-a-number form (NaN and both infinities).
inline bool NSDecimalIsNotANumber(const NSDecimal* d) {
    return (d->header & kNSDecimalNaNFormMask) == kNSDecimalNegative;
}
inline bool NSDecimalIsPlusInfinity(const NSDecimal* d) {
    return NSDecimalIsNotANumber(d) && (d->header & kNSDecimalReservedMask) == kNSDecimalPlusInfMark;
}
inline bool NSDecimalIsMinusInfinity(const NSDecimal* d) {
    return NSDecimalIsNotANumber(d) && (d->header & kNSDecimalReservedMask) == kNSDecimalMinusInfMark;
}
inline bool NSDecimalIsInfinity(const NSDecimal* d) {
    return NSDecimalIsPlusInfinity(d) || NSDecimalIsMinusInfinity(d);
}
// A number whose value is zero, in any form: length 0 with the negative bit clear, or mantissa words in
// use that are all 0 (either sign).
inline bool NSDecimalIsZero(const NSDecimal* d) {
    if (NSDecimalIsNotANumber(d)) return false;
    for (int i = 0, n = NSDecimalLength(d); i < n; i++)
        if (d->mantissa[i]) return false;
    return true;
}
// The platform's not-a-number value (header 0x1000, zero mantissa), and zero.
NSDecimal NSDecimalNaN();
NSDecimal NSDecimalZeroValue();

void NSDecimalCopy(NSDecimal* destination, const NSDecimal* source);
// Removes trailing decimal zeros from the mantissa (raising the exponent, never above 127) and sets the
// compact bit; zero becomes length 0, exponent 0. The not-a-number form is left as it is.
void NSDecimalCompact(NSDecimal* number);
// Brings both to one exponent (the smaller one when the other's mantissa can take the zeros, else a
// larger one, rounding the value with the smaller exponent: loss of precision).
NSCalculationError NSDecimalNormalize(NSDecimal* a, NSDecimal* b, NSRoundingMode mode);
// -1, 0, 1 as left is less than, equal to or greater than right; a not-a-number form compares below
// every number and equal to another one.
int NSDecimalCompare(const NSDecimal* left, const NSDecimal* right);

NSCalculationError NSDecimalAdd(NSDecimal* result, const NSDecimal* left, const NSDecimal* right,
                                NSRoundingMode mode);
NSCalculationError NSDecimalSubtract(NSDecimal* result, const NSDecimal* left, const NSDecimal* right,
                                     NSRoundingMode mode);
NSCalculationError NSDecimalMultiply(NSDecimal* result, const NSDecimal* left, const NSDecimal* right,
                                     NSRoundingMode mode);
NSCalculationError NSDecimalDivide(NSDecimal* result, const NSDecimal* left, const NSDecimal* right,
                                   NSRoundingMode mode);
// number to an integral power (0 gives 1), correctly rounded.
NSCalculationError NSDecimalPower(NSDecimal* result, const NSDecimal* number, uint32_t power,
                                  NSRoundingMode mode);
NSCalculationError NSDecimalMultiplyByPowerOf10(NSDecimal* result, const NSDecimal* number, int16_t power,
                                                NSRoundingMode mode);
// Rounds to `scale` digits after the point (a negative scale rounds to tens, hundreds ...); a value
// with no more digits than that is copied. NSDecimalNoScale copies.
void NSDecimalRound(NSDecimal* result, const NSDecimal* number, int scale, NSRoundingMode mode);

// Plain text of the value: "-" sign, digits, the separator as point, no exponent, no trailing
// fractional zeros; "NaN" for the not-a-number form. Writes at most cap-1 bytes and a NUL; answers the
// full length (like snprintf). 300 bytes always suffice.
size_t NSDecimalToChars(const NSDecimal* d, char* out, size_t cap, char decimalSeparator = '.');
// Reads a whole text [sign] digits [separator digits] [e|E [sign] digits], at least one digit, with
// blanks allowed around it. A mantissa that fits the 128 bits is kept whole; a longer one is rounded
// (bankers) to 38 digits; a value beyond the range is the not-a-number form, one below it rounds
// toward zero. Answers false (out = NaN) for
// anything else.
bool NSDecimalFromChars(const char* text, size_t length, NSDecimal* out, char decimalSeparator = '.');

// Machine numbers. From integers: exact, compact. From doubles: the shortest decimal that reads back
// as the same double (infinities and NaN give the not-a-number form).
// The exact value (-1)^negative * mantissa * 10^exponent, exponent within the range, written as the
// reader above writes it: trailing zeros folded into the exponent (while it stays in range), compact.
// Inline: the number readers call it once a number. The second writes a mantissa that is not zero and
// whose zeros are folded already (an odd one, say) as it stands.
inline void NSDecimalFromFoldedParts(NSDecimal* out, bool negative, int exponent, uint64_t mantissa) {
    // Words in use: the mantissa's bits in 16-bit steps; all eight words are written at once.
    const int len = (std::bit_width(mantissa) + 15) >> 4;
    out->header = uint32_t(uint8_t(int8_t(exponent))) | (uint32_t(len) << 8) |
                  (negative ? kNSDecimalNegative : 0) | kNSDecimalCompact;
    for (int i = 0; i < 8; i++) out->mantissa[i] = i < 4 ? uint16_t(mantissa >> (16 * i)) : 0;
}
inline void NSDecimalFromParts(NSDecimal* out, bool negative, int exponent, uint64_t mantissa) {
    if (mantissa == 0) {
        *out = NSDecimal{};
        return;
    }
    while (exponent < kNSDecimalMaxExponent && mantissa % 10 == 0) {
        mantissa /= 10;
        exponent++;
    }
    NSDecimalFromFoldedParts(out, negative, exponent, mantissa);
}
void NSDecimalFromInt64(NSDecimal* out, int64_t v);
void NSDecimalFromUInt64(NSDecimal* out, uint64_t v);
void NSDecimalFromDouble(NSDecimal* out, double v);
void NSDecimalFromFloat(NSDecimal* out, float v);
// The nearest double, and the nearest float, each rounded once from the exact value (NaN for the
// not-a-number form).
double NSDecimalToDouble(const NSDecimal* d);
float NSDecimalToFloat(const NSDecimal* d);
// The integral part (toward zero), saturated at the 128-bit range; 0 for the not-a-number form.
__int128 NSDecimalToInt128(const NSDecimal* d);
