/*
 * Drives the decimal exports with operands built from decimal text and checks the answer code and
 * the resulting value separately. Most tests walk a table of cases: D makes an operand, the export
 * runs, and S turns the result back into text for comparison. The codes expected are 0 for
 * success, 1 for digits lost, 3 for a value out of range or undefined, and 4 for a zero divisor.
 * Results are often preset to a marker such as 42 or 99, which shows whether a failing call wrote
 * anything. Where text cannot express a form, the header and mantissa words are set by hand.
 */
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/nsd_testkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// The infinities are tested before the general conversion because they also count as not-a-number
// (nsdIsNaN answers 1 for them), and the text has to tell the three apart. The buffer has room for
// plain notation at the extremes: 39 digits followed by 127 zeros, with a sign.
std::string S(const NSDecimal& d) {
    if (NSDecimalIsPlusInfinity(&d)) return "+INF";
    if (NSDecimalIsMinusInfinity(&d)) return "-INF";
    char buf[320];
    NSDecimalToChars(&d, buf, sizeof buf);
    return buf;
}
// Both are built before any test runs. That is sound because the functions behind them only fill a
// local value and use none of the lazily built constants in the layer's state.
const NSDecimal kPlus = nsdPositiveInfinity();
const NSDecimal kMinus = nsdNegativeInfinity();

TEST(NsdArithmetic, InfiniteOperands) {
    NSDecimal r, five = D("5"), m5 = D("-5"), zero = D("0");
    EXPECT_EQ(nsdSubtract(&r, &five, &kPlus, 3), 0);
    EXPECT_EQ(S(r), "+INF");  // the infinite operand is copied unchanged
    EXPECT_EQ(nsdMultiply(&r, &m5, &kPlus, 3), 0);
    EXPECT_EQ(S(r), "+INF");
    // The first operand is tested first, so with two infinities of opposite sign the left one is
    // the answer, not NaN.
    EXPECT_EQ(nsdAdd(&r, &kMinus, &kPlus, 3), 0);
    EXPECT_EQ(S(r), "-INF");
    EXPECT_EQ(nsdDivide(&r, &five, &kMinus, 3), 0);
    EXPECT_EQ(S(r), "0");
    // The infinity test comes before the division, so the zero divisor is never looked at and the
    // code is 0 instead of 4.
    EXPECT_EQ(nsdDivide(&r, &kPlus, &zero, 3), 0);
    EXPECT_EQ(S(r), "+INF");
    // An infinite operand on either side makes the remainder the dividend itself, hence 5 here and
    // +INF below.
    EXPECT_EQ(nsdMod(&r, &five, &kPlus), 0);
    EXPECT_EQ(S(r), "5");
    EXPECT_EQ(nsdMod(&r, &kPlus, &five), 0);
    EXPECT_EQ(S(r), "+INF");
    nsdRound(&r, &kMinus, 2, 3);
    EXPECT_EQ(S(r), "-INF");
}

TEST(NsdArithmetic, IntegerDivisionAndRemainder) {
    struct {
        const char *a, *b, *div, *mod;
    } cases[] = {
        {"7", "2", "3", "1"},
        {"-7", "2", "-4", "1"},
        {"7", "-2", "-4", "-1"},
        {"-7", "-2", "3", "-1"},
        {"7", "3", "2", "1"},
        {"-7", "3", "-3", "2"},
        {"7", "-3", "-3", "-2"},
        {"6", "3", "2", "0"},
        {"-6", "3", "-2", "0"},
        {"7.5", "2", "3", "1.5"},
        {"-7.5", "2", "-4", "0.5"},
        {"7.5", "-2", "-4", "-0.5"},
        {"-0.5", "3", "-1", "2.5"},
        {"0.5", "-3", "-1", "-2.5"},
        {"-12345678901234567890123456789012345678", "7", "-1763668414462081127160493827001763669", "5"},
        {"12345678901234567890123456789012345678", "-7", "-1763668414462081127160493827001763669", "-5"},
        // A quotient just below an integer: a rounded quotient would floor to 3 and give -1e-37.
        {"2.99999999999999999999999999999999999999", "1", "2", "0.99999999999999999999999999999999999999"},
        {"12345678901234567890123456789", "1000000007", "12345678814814816186", "419743487"},
    };
    // In each row div * b + mod gives back a, and mod is zero or has the sign of b. For -7.5 and 2
    // the quotient -3.75 floors to -4; the truncating remainder -1.5 differs in sign from 2, so 2
    // is added and 0.5 remains: -4 * 2 + 0.5 = -7.5.
    for (const auto& c : cases) {
        NSDecimal a = D(c.a), b = D(c.b), q, m;
        EXPECT_EQ(nsdDiv(&q, &a, &b), 0) << c.a << " div " << c.b;
        EXPECT_EQ(S(q), c.div) << c.a << " div " << c.b;
        EXPECT_EQ(nsdMod(&m, &a, &b), 0) << c.a << " mod " << c.b;
        EXPECT_EQ(S(m), c.mod) << c.a << " mod " << c.b;
    }
    NSDecimal a = D("7"), z = D("0"), keep = D("42");
    NSDecimal r = keep;
    EXPECT_EQ(nsdDiv(&r, &a, &z), 4);
    EXPECT_EQ(S(r), "42");  // untouched
    EXPECT_EQ(nsdMod(&r, &a, &z), 4);
    EXPECT_EQ(S(r), "42");
}

// The floor is taken from the exact quotient, then rounded once to 38 digits toward negative infinity
// (answer 1 when that drops digits). Expected values from exact rational arithmetic.
TEST(NsdArithmetic, IntegerDivisionIsExactBeyondThirtyEightDigits) {
    struct {
        const char *a, *b, *div;
        int err;
    } cases[] = {
        // a - (a rem b) needs more than 38 digits here.
        {"2", "0.14285714285714285714285714285714285714", "14", 0},
        {"-2", "0.14285714285714285714285714285714285714", "-15", 0},
        {"12345678901234567890123456789012345678", "0.7", "17636684144620811271604938270017636682", 0},
        {"199999999999999999999999999999999999999", "2", "99999999999999999999999999999999999999", 0},
        {"99999999999999999999999999999999999999", "-0.3", "-333333333333333333333333333333333333330", 0},
        {"5", "1e-100", "5e100", 0},
        {"-1e-100", "7", "-1", 0},
        // Floors of more than 38 digits: rounded toward negative infinity.
        {"300000000000000000000000000000000000007", "2", "150000000000000000000000000000000000000", 1},
        {"-300000000000000000000000000000000000007", "2", "-150000000000000000000000000000000000010", 1},
        {"1e100", "3", "33333333333333333333333333333333333333e62", 1},
        {"-1e100", "3", "-33333333333333333333333333333333333334e62", 1},
    };
    // Both sides go through S because the table may write 5e100 while S spells out all the zeros.
    // For -300000000000000000000000000000000000007 div 2 the floor ends in 004 and has 39 digits;
    // dropping the last one toward negative infinity makes the ending 010 and the code 1.
    for (const auto& c : cases) {
        NSDecimal a = D(c.a), b = D(c.b), q = D("42"), want = D(c.div);
        EXPECT_EQ(nsdDiv(&q, &a, &b), c.err) << c.a << " div " << c.b;
        EXPECT_EQ(S(q), S(want)) << c.a << " div " << c.b;
    }
    // A remainder that needs more than 38 digits is rounded toward zero, staying below the divisor, and
    // says so.
    NSDecimal small = D("-1e-100"), large = D("1e30"), m;
    // The truncating remainder is -1e-100, whose sign differs from the divisor's, so 1e30 is
    // added. Rounding that sum to nearest would give 1e30, a remainder equal to the divisor;
    // rounding down leaves 38 nines.
    EXPECT_EQ(nsdMod(&m, &small, &large), 1);
    EXPECT_EQ(S(m), S(D("99999999999999999999999999999999999999e-8")));
    // Beyond the exponent range: 3, the result untouched.
    NSDecimal big = D("1e127"), tiny = D("1e-128"), r = D("42");
    // The quotient 1e255 cannot be held: the exponent is a signed byte, and even a 38-digit
    // mantissa would leave it at 218.
    EXPECT_EQ(nsdDiv(&r, &big, &tiny), 3);
    EXPECT_EQ(S(r), "42");
}

// A zero divisor of any form (length 0, or mantissa words that are all 0, either sign) answers 4 and
// leaves the result as it was; a NaN divisor is no zero.
TEST(NsdArithmetic, ZeroDivisorsOfEveryForm) {
    // The low byte of the header is the exponent and the next four bits are the count of mantissa
    // words. The cast to uint8_t matters for -5: it gives 0xFB, while a sign-extended int would
    // also set the length and flag bits above it. The first entry stays all zero, which is the
    // length 0 form.
    NSDecimal zeros[4] = {};
    zeros[1].header = 0x0100;                       // length 1, word 0
    zeros[2].header = 0x0100 | kNSDecimalNegative;  // the same, negative
    zeros[3].header = 0x0300 | uint8_t(-5);         // three zero words, exponent -5
    NSDecimal seven = D("7"), m7 = D("-7");
    for (const NSDecimal& z : zeros) {
        for (const NSDecimal* a : {&seven, &m7}) {
            NSDecimal r = D("42");
            EXPECT_EQ(nsdDiv(&r, a, &z), 4) << std::hex << z.header;
            EXPECT_EQ(S(r), "42");
            EXPECT_EQ(nsdMod(&r, a, &z), 4) << std::hex << z.header;
            EXPECT_EQ(S(r), "42");
            EXPECT_EQ(nsdDivide(&r, a, &z, 3), 4) << std::hex << z.header;
        }
    }
    NSDecimal nan = nsdNaN(), r;
    // The NaN header 0x1000 has length 0, just as a plain zero does, so a divisor test on the
    // length alone would wrongly answer 4 here.
    EXPECT_EQ(nsdDiv(&r, &seven, &nan), 0);
    EXPECT_EQ(S(r), "NaN");
}

// ln(1 + x) and e^x - 1 keep all 38 digits for a small x (expected values: 120-digit arithmetic,
// rounded half to even).
TEST(NsdArithmetic, LogAndExpNearZeroKeepTheirDigits) {
    // The expected digits follow from the series. For x = 1.5e-37, ln(1 + x) is about x - x*x/2,
    // which is 1.5e-37 less 1.125e-74, and e^x - 1 is larger than x by the same amount. Forming 1
    // + x in 38 digits first would keep a single digit of x.
    struct {
        int (*fn)(NSDecimal*, const NSDecimal*);
        const char *x, *result;
    } cases[] = {
        {nsdLn1, "1.5e-37", "1.4999999999999999999999999999999999999e-37"},
        {nsdLn1, "1e-20", "9.99999999999999999995e-21"},
        {nsdLn1, "-1e-30", "-1.0000000000000000000000000000005e-30"},
        {nsdLn1, "0.5", "0.40546510810816438197801311546434913657"},
        {nsdLn1, "-0.999", "-6.9077552789821370520539743640530926228"},
        {nsdExp1, "1.5e-37", "1.5000000000000000000000000000000000001e-37"},
        {nsdExp1, "1e-20", "1.000000000000000000005e-20"},
        {nsdExp1, "-1e-30", "-9.999999999999999999999999999995e-31"},
    };
    for (const auto& c : cases) {
        NSDecimal x = D(c.x), out, want = D(c.result);
        EXPECT_EQ(c.fn(&out, &x), 0) << c.x;
        EXPECT_EQ(S(out), S(want)) << c.x;
    }
    NSDecimal m1 = D("-1"), out = D("42");
    // Unlike a zero divisor, a failing function of this kind does overwrite the result: the preset
    // 42 becomes NaN, and the code is derived from that NaN.
    EXPECT_EQ(nsdLn1(&out, &m1), 3);  // ln(0)
    EXPECT_EQ(S(out), "NaN");
}

// e^x - 1 keeps the library's digits but answers the code of subtracting one from the 38-digit e^x:
// loss of precision (1) when that difference does not fit 38 digits, for a far negative x (e^x below
// 0.1) as for a large one (expected values: 150-digit arithmetic, rounded half to even).
TEST(NsdArithmetic, ExpMinusOneAnswersTheSubtractionsCode) {
    // The code depends on where the last of the 38 digits of e^x lies. e^-2.3 is about 0.1003 and
    // ends at the 38th decimal, so the difference fits; e^-3 is about 0.0498 and ends at the 39th,
    // one digit too many. e^100 ends at 10^6, so taking one away needs 44 digits. For 1e-20 the
    // subtraction is exact and answers 0, although the value returned holds a digit that the
    // rounded e^x has lost.
    struct {
        const char *x, *result;
        int err;
    } cases[] = {
        {"-92.4", "-1", 1},
        {"-50", "-0.99999999999999999999980712501520360822", 1},
        {"-3", "-0.95021293163213605702065758434993822337", 1},
        {"-2.3", "-0.89974115627719626627005930620201284309", 0},
        {"-1", "-0.63212055882855767840447622983853913255", 0},
        {"1", "1.7182818284590452353602874713526624978", 0},
        {"10", "22025.465794806716516957900645284244366", 0},
        {"100", "2.6881171418161354484126255515800135874e43", 1},
        {"1e-20", "1.000000000000000000005e-20", 0},
        {"1000", "NaN", 3},
    };
    for (const auto& c : cases) {
        NSDecimal x = D(c.x), out;
        EXPECT_EQ(nsdExp1(&out, &x), c.err) << c.x;
        // The expected NaN is compared as plain text, so D is not asked to parse that word.
        EXPECT_EQ(S(out), c.err == 3 ? std::string("NaN") : S(D(c.result))) << c.x;
    }
}

TEST(NsdArithmetic, CompareOrdersInfinitiesAndMagnitudesExactly) {
    // The infinities are copied because nsdCompare takes pointers to non-const values, which it
    // may compact in place.
    NSDecimal a = kPlus, b = kPlus, five = D("5"), m5 = D("-5");
    EXPECT_EQ(nsdCompare(&a, &b), 0);
    EXPECT_EQ(nsdCompare(&a, &five), 1);
    EXPECT_EQ(nsdCompare(&five, &a), -1);
    NSDecimal mi = kMinus, mi2 = kMinus;
    EXPECT_EQ(nsdCompare(&five, &mi), 1);
    EXPECT_EQ(nsdCompare(&mi, &mi2), 0);
    EXPECT_EQ(nsdCompare(&m5, &five), -1);
    // 2^112 has 8 mantissa words and exponent 0; 65535 x 10^29 one word and exponent 29. The first is
    // about 5.19e33, the second 6.55e33.
    NSDecimal big{}, word{};
    // Mantissa words run from the least significant up, so a 1 in word 7 weighs 2^(16 * 7).
    // Comparing word counts alone would call this value the larger one.
    big.header = 0x0800;
    big.mantissa[7] = 1;
    word.header = 0x0100 | 29;
    word.mantissa[0] = 65535;
    EXPECT_EQ(nsdCompare(&big, &word), -1);
    EXPECT_EQ(nsdCompare(&word, &big), 1);
    // Equal values, one not compact: equal, and both compact afterwards.
    NSDecimal x{}, y = D("1.5");
    x.header = 0x0100 | uint8_t(-2);  // 150 x 10^-2, compact bit clear
    x.mantissa[0] = 150;
    // Before compacting, the exponent bytes differ (-2 against -1), so the quick equality test
    // would miss. Compacting turns 150 x 10^-2 into 15 x 10^-1, and then exponent, length and the
    // single word all match.
    EXPECT_EQ(nsdCompare(&x, &y), 0);
    EXPECT_TRUE(NSDecimalIsCompactForm(&x));
    EXPECT_TRUE(NSDecimalIsCompactForm(&y));
    EXPECT_EQ(x.mantissa[0], 15);
}

TEST(NsdArithmetic, SpecialValuesAndTests) {
    NSDecimal r;
    // The infinity headers checked at the end of this test contain the NaN bit 0x1000 plus one bit
    // of their own, so code that must treat infinities apart has to test for them first.
    EXPECT_EQ(nsdIsNaN(&kPlus), 1);
    EXPECT_EQ(nsdIsInteger(&kMinus), 1);
    NSDecimal z = D("0"), half = D("2.5"), three = D("3");
    EXPECT_EQ(nsdNegate(&z).header, z.header);  // no negative zero
    EXPECT_EQ(S(nsdNegate(&kMinus)), "+INF");
    EXPECT_EQ(S(nsdNegate(&half)), "-2.5");
    EXPECT_EQ(nsdIsOdd(&three), 1);
    EXPECT_EQ(nsdIsOdd(&half), 0);  // 2
    nsdMaximumDecimalNumber(&r);
    EXPECT_EQ(NSDecimalExponent(&r), 89);
    EXPECT_EQ(NSDecimalLength(&r), 8);
    for (uint16_t w : r.mantissa) EXPECT_EQ(w, 0xFFFF);
    nsdMinimumDecimalNumber(&r);
    EXPECT_TRUE(NSDecimalNegative(&r));
    EXPECT_EQ(nsdNaN().header, 0x1000u);
    EXPECT_EQ(kPlus.header, 0x5000u);
    EXPECT_EQ(kMinus.header, 0x9000u);
}

TEST(NsdArithmetic, FloorCeilingRound) {
    struct {
        const char *v, *floor, *ceiling;
    } cases[] = {{"2.5", "2", "3"}, {"-2.5", "-3", "-2"}, {"7", "7", "7"}, {"-0.1", "-1", "0"}};
    // The rounding modes act on the magnitude, so floor and ceiling swap them for negative values:
    // -2.5 is rounded up to -3 for the floor and down to -2 for the ceiling. The ceiling of -0.1
    // must also come out as 0 without a minus sign.
    for (const auto& c : cases) {
        NSDecimal v = D(c.v), r;
        nsdFloor(&r, &v);
        EXPECT_EQ(S(r), c.floor) << c.v;
        nsdCeiling(&r, &v);
        EXPECT_EQ(S(r), c.ceiling) << c.v;
    }
}

TEST(NsdArithmetic, MathFunctions) {
    NSDecimal r = D("99"), x;
    x = D("3.5");
    // A fraction or a negative value is refused before the result is written, whereas the infinity
    // below is copied with code 0 before the integer test is reached.
    EXPECT_EQ(nsdFactorial(&r, &x), 3);
    EXPECT_EQ(S(r), "99");  // untouched
    x = D("-1");
    EXPECT_EQ(nsdFactorial(&r, &x), 3);
    EXPECT_EQ(S(r), "99");
    EXPECT_EQ(nsdFactorial(&r, &kPlus), 0);
    EXPECT_EQ(S(r), "+INF");
    x = D("20");
    EXPECT_EQ(nsdFactorial(&r, &x), 0);
    EXPECT_EQ(S(r), "2432902008176640000");

    struct {
        int (*fn)(NSDecimal*, const NSDecimal*);
        const char *x, *result;
        int err;
    } cases[] = {
        {nsdSqrt, "2", "1.4142135623730950488016887242096980786", 0},
        {nsdSqrt, "-4", "NaN", 3},
        {nsdLn, "0", "NaN", 3},
        {nsdLn, "1", "0", 0},
        {nsdLog, "1024", "10", 0},
        {nsdExp, "1", "2.7182818284590452353602874713526624978", 0},
        {nsdExp, "1000", "NaN", 3},
        {nsdExp1, "1000", "NaN", 3},
        {nsdExp1, "0", "0", 0},
        {nsdExp2, "10", "1024", 0},
        {nsdLn1, "0", "0", 0},
        {nsdSin, "0", "0", 0},
        {nsdCos, "0", "1", 0},
        {nsdAtan, "1", "0.78539816339744830961566084581987572105", 0},
        {nsdTan, "0.5", "0.5463024898437905132551794657802853833", 0},
    };
    for (const auto& c : cases) {
        NSDecimal v = D(c.x), out;
        EXPECT_EQ(c.fn(&out, &v), c.err) << c.x;
        EXPECT_EQ(S(out), c.result) << c.x;
    }

    // A zero rate makes the annuity formula 0 / 0: 1 + 0 to any power is 1, and 1 - 1/1 is 0. The
    // code of that division is not passed on; the 3 comes from the NaN it leaves. With 0.05 and 10
    // periods the formula is (1 - 1.05^-10) / 0.05. 10^200 is out of range for the exponent byte.
    struct {
        int (*fn)(NSDecimal*, const NSDecimal*, const NSDecimal*);
        const char *a, *b, *result;
        int err;
    } binary[] = {
        {nsdPower, "2", "10", "1024", 0},
        {nsdPower, "-2", "3", "-8", 0},
        {nsdPower, "1.1", "2", "1.21", 0},
        {nsdPower, "4", "0.5", "2", 0},
        {nsdPower, "-8", "0.5", "NaN", 3},
        {nsdPower, "10", "200", "NaN", 3},
        {nsdNthRoot, "-8", "3", "-2", 0},
        {nsdNthRoot, "27", "3", "3", 0},
        {nsdNthRoot, "16", "-2", "0.25", 0},
        {nsdNthRoot, "-16", "2", "NaN", 3},
        {nsdCompound, "0.1", "2", "1.21", 0},
        {nsdAnnuity, "0", "5", "NaN", 3},
        {nsdAnnuity, "0.05", "10", "7.721734929184812512829062027910194512", 0},
    };
    for (const auto& c : binary) {
        NSDecimal a = D(c.a), b = D(c.b), out;
        EXPECT_EQ(c.fn(&out, &a, &b), c.err) << c.a << " " << c.b;
        EXPECT_EQ(S(out), c.result) << c.a << " " << c.b;
    }
    NSDecimal m1 = D("-1.5"), out;
    EXPECT_EQ(nsdLn1(&out, &m1), 3);  // ln(-0.5)
}

TEST(NsdArithmetic, MachineNumbers) {
    NSDecimal a = D("12.99"), b = D("-12.99"), c = D("200"), d = D("300"), big = D("1e30");
    EXPECT_EQ(nsdToLongLong(&a), 12);
    EXPECT_EQ(nsdToLongLong(&b), -12);
    // No digits can be read from an infinity, so the answer is 0, while 1e30 below is a valid
    // number and stops at the type's limit.
    EXPECT_EQ(nsdToLongLong(&kPlus), 0);
    EXPECT_EQ(nsdToLongLong(&big), INT64_MAX);
    EXPECT_EQ(nsdToULongLong(&a), 12u);
    EXPECT_EQ(nsdToUChar(&c), 200);
    EXPECT_EQ(nsdToShort(&d), 300);
    EXPECT_EQ(nsdToInt(&b), -12);
    EXPECT_DOUBLE_EQ(nsdToDouble(&a), 12.99);
    EXPECT_FLOAT_EQ(nsdToFloat(&a), 12.99f);
    EXPECT_EQ(nsdToBool(&a), 1);
    NSDecimal z = D("0");
    EXPECT_EQ(nsdToBool(&z), 0);
    NSDecimal r;
    // The magnitude 2^63 has no positive int64_t counterpart, so this catches a conversion that
    // negates in the signed type. UINT64_MAX next needs the unsigned path, as a signed one would
    // turn it into -1.
    longLongToNSD(INT64_MIN, &r);
    EXPECT_EQ(S(r), "-9223372036854775808");
    ulongLongToNSD(UINT64_MAX, &r);
    EXPECT_EQ(S(r), "18446744073709551615");
    // Binary numbers: the shortest digits that read back, for both widths.
    struct {
        double v;
        const char* text;
    } doubles[] = {
        {0.1, "0.1"},
        {9.748244206679429e17, "974824420667942900"},
        {1e22, "10000000000000000000000"},
        {-2.5e-7, "-0.00000025"},
        {123456789012345680000.0, "123456789012345680000"},
    };
    // The double nearest 9.748244206679429e17 is exactly 974824420667942912, yet the shortest
    // digits that identify it end in 900.
    for (const auto& c : doubles) {
        doubleToNSD(c.v, &r);
        EXPECT_EQ(S(r), c.text) << c.text;
    }
    struct {
        float v;
        const char* text;
    } floats[] = {
        {123456792.0f, "123456790"},
        {0.1f, "0.1"},
        {16777216.0f, "16777216"},
        {-3.4028235e38f, "-340282350000000000000000000000000000000"},
    };
    // Floats need their own search for digits: neighbours of 123456792 are 8 apart, so 12345679
    // and a zero is enough. Widened to a double first, 0.1f would show digits such as
    // 0.10000000149.
    for (const auto& c : floats) {
        floatToNSD(c.v, &r);
        EXPECT_EQ(S(r), c.text) << c.text;
    }
    // To a float in one rounding: just above a midpoint between two floats goes up, though the
    // nearest double is the midpoint itself.
    struct {
        const char* text;
        float v;
    } tofloat[] = {
        {"998528.031250000001", 998528.0625f}, {"998528.03125", 998528.0f},  // the midpoint: to even
        {"998528.031249999999", 998528.0f},    {"-16777217.0000000000001", -16777218.0f},
        {"1.17549435e-38", 1.17549435e-38f},   {"0.1", 0.1f},
    };
    // Floats near 998528 are 0.0625 apart, so .03125 is a midpoint. Doubles there are about
    // 1.2e-10 apart and cannot hold the extra 1e-12, so going through one would lose the reason to
    // round up. The check is exact equality because EXPECT_FLOAT_EQ would accept a neighbouring
    // float.
    for (const auto& c : tofloat) {
        NSDecimal d = D(c.text);
        EXPECT_EQ(nsdToFloat(&d), c.v) << c.text;
    }
    boolToNSD(7, &r);
    EXPECT_EQ(S(r), "1");
    ucharToNSD(255, &r);
    EXPECT_EQ(S(r), "255");
    shortToNSD(-32768, &r);
    EXPECT_EQ(S(r), "-32768");
}
}  // namespace
