#include "Loomwork/LoomworkExports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
NSDecimal D(const char* s) {
    NSDecimal d;
    EXPECT_TRUE(NSDecimalFromChars(s, std::strlen(s), &d)) << s;
    return d;
}
std::string S(const NSDecimal& d) {
    if (d.header == 0x5000 || ((d.header & 0x1F00) == 0x1000 && (d.header & ~0x3FFFu) == 0x4000))
        return "+INF";
    if ((d.header & 0x1F00) == 0x1000 && (d.header & ~0x3FFFu) == 0x8000) return "-INF";
    char buf[320];
    NSDecimalToChars(&d, buf, sizeof buf);
    return buf;
}
const NSDecimal kPlus = nsdPositiveInfinity();
const NSDecimal kMinus = nsdNegativeInfinity();

TEST(NsdArithmetic, InfiniteOperands) {
    NSDecimal r, five = D("5"), m5 = D("-5"), zero = D("0");
    EXPECT_EQ(nsdSubtract(&r, &five, &kPlus, 3), 0);
    EXPECT_EQ(S(r), "+INF");  // the infinite operand is copied unchanged
    EXPECT_EQ(nsdMultiply(&r, &m5, &kPlus, 3), 0);
    EXPECT_EQ(S(r), "+INF");
    EXPECT_EQ(nsdAdd(&r, &kMinus, &kPlus, 3), 0);
    EXPECT_EQ(S(r), "-INF");
    EXPECT_EQ(nsdDivide(&r, &five, &kMinus, 3), 0);
    EXPECT_EQ(S(r), "0");
    EXPECT_EQ(nsdDivide(&r, &kPlus, &zero, 3), 0);
    EXPECT_EQ(S(r), "+INF");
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
        {"7.5", "2", "3", "1.5"},
        {"-0.5", "3", "-1", "2.5"},
        // A quotient just below an integer: a rounded quotient would floor to 3 and give -1e-37.
        {"2.99999999999999999999999999999999999999", "1", "2", "0.99999999999999999999999999999999999999"},
        {"12345678901234567890123456789", "1000000007", "12345678814814816186", "419743487"},
    };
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

TEST(NsdArithmetic, CompareOrdersInfinitiesAndMagnitudesExactly) {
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
    EXPECT_EQ(nsdCompare(&x, &y), 0);
    EXPECT_TRUE(NSDecimalIsCompactForm(&x));
    EXPECT_TRUE(NSDecimalIsCompactForm(&y));
    EXPECT_EQ(x.mantissa[0], 15);
}

TEST(NsdArithmetic, SpecialValuesAndTests) {
    NSDecimal r;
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
    longLongToNSD(INT64_MIN, &r);
    EXPECT_EQ(S(r), "-9223372036854775808");
    ulongLongToNSD(UINT64_MAX, &r);
    EXPECT_EQ(S(r), "18446744073709551615");
    doubleToNSD(0.1, &r);
    EXPECT_EQ(S(r), "0.1");
    boolToNSD(7, &r);
    EXPECT_EQ(S(r), "1");
    ucharToNSD(255, &r);
    EXPECT_EQ(S(r), "255");
    shortToNSD(-32768, &r);
    EXPECT_EQ(S(r), "-32768");
}
}  // namespace
