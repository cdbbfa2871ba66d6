#include "platform/foundation/NSDecimal.h"
#include "platform/foundation/DecimalWide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
using u128 = unsigned __int128;

// A value from the oracle's form MANTISSAeEXPONENT (or "0", "NaN"), built field by field.
NSDecimal make(const std::string& s) {
    NSDecimal d;
    std::memset(&d, 0, sizeof d);
    if (s == "NaN") {
        d.header = kNSDecimalNegative;
        return d;
    }
    if (s == "0") return d;
    size_t i = 0;
    bool neg = s[0] == '-';
    if (neg) i++;
    u128 m = 0;
    for (; s[i] != 'e'; i++) m = m * 10 + u128(s[i] - '0');
    int e = std::stoi(s.substr(i + 1));
    int len = 0;
    for (u128 t = m; t; t >>= 16) d.mantissa[len++] = uint16_t(t);
    d.header = uint32_t(uint8_t(int8_t(e))) | uint32_t(len) << 8 | (neg ? kNSDecimalNegative : 0);
    return d;
}

// The oracle's form of a result: compacted (no trailing zeros while the exponent may grow).
std::string show(NSDecimal d) {
    if (NSDecimalIsNotANumber(&d)) return "NaN";
    NSDecimalCompact(&d);
    u128 m = 0;
    for (int i = NSDecimalLength(&d) - 1; i >= 0; i--) m = (m << 16) | d.mantissa[i];
    if (m == 0) return "0";
    std::string digits;
    for (; m; m /= 10) digits.insert(digits.begin(), char('0' + int(m % 10)));
    return (NSDecimalNegative(&d) ? "-" : "") + digits + "e" + std::to_string(NSDecimalExponent(&d));
}

std::vector<std::vector<std::string>> oracle() {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(TV_FOUNDATION_TESTDATA "/decimal_oracle.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        std::vector<std::string> f;
        for (std::string x; w >> x;) f.push_back(x);
        rows.push_back(f);
    }
    return rows;
}

const std::vector<std::vector<std::string>>& rows() {
    static const auto r = oracle();
    return r;
}

TEST(NSDecimalOracle, TableIsThere) {
    ASSERT_GT(rows().size(), 5000u);
}

// Every arithmetic row: the value and the calculation error agree with the oracle.
TEST(NSDecimalOracle, ArithmeticRoundingAndErrors) {
    int checked = 0;
    for (const auto& f : rows()) {
        const std::string& op = f[0];
        NSDecimal r{}, a, b;
        int got = -1;
        if (op == "add" || op == "sub" || op == "mul" || op == "div") {
            int mode = std::stoi(f[1]);
            a = make(f[2]);
            b = make(f[3]);
            if (op == "add") got = NSDecimalAdd(&r, &a, &b, mode);
            if (op == "sub") got = NSDecimalSubtract(&r, &a, &b, mode);
            if (op == "mul") got = NSDecimalMultiply(&r, &a, &b, mode);
            if (op == "div") got = NSDecimalDivide(&r, &a, &b, mode);
        } else if (op == "pow") {
            a = make(f[2]);
            got = NSDecimalPower(&r, &a, uint32_t(std::stoul(f[3])), std::stoi(f[1]));
        } else if (op == "scaleb") {
            a = make(f[2]);
            got = NSDecimalMultiplyByPowerOf10(&r, &a, int16_t(std::stoi(f[3])), std::stoi(f[1]));
        } else {
            continue;
        }
        checked++;
        EXPECT_EQ(show(r), f[4]) << f[0] << " " << f[1] << " " << f[2] << " " << f[3];
        EXPECT_EQ(got, std::stoi(f[5])) << f[0] << " " << f[1] << " " << f[2] << " " << f[3];
    }
    EXPECT_GT(checked, 4000);
}

TEST(NSDecimalOracle, RoundToScale) {
    for (const auto& f : rows()) {
        if (f[0] != "round") continue;
        NSDecimal a = make(f[2]), r{};
        NSDecimalRound(&r, &a, std::stoi(f[3]), std::stoi(f[1]));
        EXPECT_EQ(show(r), f[4]) << "round " << f[1] << " " << f[2] << " " << f[3];
    }
}

TEST(NSDecimalOracle, Compare) {
    for (const auto& f : rows()) {
        if (f[0] != "cmp") continue;
        NSDecimal a = make(f[1]), b = make(f[2]);
        EXPECT_EQ(NSDecimalCompare(&a, &b), std::stoi(f[3])) << f[1] << " " << f[2];
        EXPECT_EQ(NSDecimalCompare(&b, &a), -std::stoi(f[3])) << f[2] << " " << f[1];
    }
}

// Plain text to value and back for every text row.
TEST(NSDecimalOracle, TextRoundTrip) {
    for (const auto& f : rows()) {
        if (f[0] != "text") continue;
        NSDecimal d;
        ASSERT_TRUE(NSDecimalFromChars(f[1].data(), f[1].size(), &d)) << f[1];
        EXPECT_EQ(show(d), f[2]) << f[1];
        NSDecimal v = make(f[2]);
        char buf[320];
        NSDecimalToChars(&v, buf, sizeof buf);
        EXPECT_EQ(std::string(buf), f[1]);
    }
}

TEST(NSDecimal, LayoutAndForms) {
    NSDecimal n = make("-12345e-3");
    EXPECT_EQ(NSDecimalExponent(&n), -3);
    EXPECT_EQ(NSDecimalLength(&n), 1);
    EXPECT_TRUE(NSDecimalNegative(&n));
    EXPECT_EQ(n.mantissa[0], 12345);
    NSDecimal nan = NSDecimalNaN();
    EXPECT_EQ(nan.header, 0x1000u);
    EXPECT_TRUE(NSDecimalIsNotANumber(&nan));
    NSDecimal z = NSDecimalZeroValue();
    EXPECT_FALSE(NSDecimalIsNotANumber(&z));
    // The reserved bits (the runtime's infinity marks) do not change the not-a-number test.
    NSDecimal inf = nan;
    inf.header = 0x5000;
    EXPECT_TRUE(NSDecimalIsNotANumber(&inf));
}

TEST(NSDecimal, CompactAndNormalize) {
    NSDecimal d = make("123000e-5");
    NSDecimalCompact(&d);
    EXPECT_EQ(show(d), "123e-2");
    EXPECT_TRUE(NSDecimalIsCompactForm(&d));
    // Zeros stay in the mantissa where the exponent cannot take them.
    NSDecimal top = make("1000e126");
    NSDecimalCompact(&top);
    EXPECT_EQ(NSDecimalExponent(&top), 127);
    EXPECT_EQ(top.mantissa[0], 100);

    NSDecimal a = make("15e2"), b = make("3e-1");
    EXPECT_EQ(NSDecimalNormalize(&a, &b, NSRoundBankers), 0);
    EXPECT_EQ(NSDecimalExponent(&a), -1);
    EXPECT_EQ(NSDecimalExponent(&b), -1);
    EXPECT_EQ(show(a), "15e2");
    // No room for the zeros: the finer value is rounded to the common exponent.
    NSDecimal c = make("1e100"), e = make("123456e-5");
    EXPECT_EQ(NSDecimalNormalize(&c, &e, NSRoundBankers), NSCalculationLossOfPrecision);
    EXPECT_EQ(NSDecimalExponent(&c), NSDecimalExponent(&e));
    EXPECT_EQ(show(e), "0");
}

TEST(NSDecimal, TextForms) {
    struct Case {
        const char* text;
        const char* value;  // nullptr: not a number
    } cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {" 12.50 ", "125e-1"},
        {".5", "5e-1"},
        {"5.", "5e0"},
        {"+7", "7e0"},
        {"1e5", "1e5"},
        {"1E-5", "1e-5"},
        {"2.5e+3", "25e2"},
        {"1e150", "100000000000000000000000e127"},
        {"1e-200", "0"},
        {"123456789012345678901234567890123456785", "123456789012345678901234567890123456785e0"},
        {"1234567890123456789012345678901234567855", "12345678901234567890123456789012345679e2"},
        {"1e200", nullptr},
        {"1e99999999999", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"1e", nullptr},
        {"1.2.3", nullptr},
        {"--5", nullptr},
        {"12abc", nullptr},
        {"abc", nullptr},
    };
    for (const auto& c : cases) {
        NSDecimal d;
        bool ok = NSDecimalFromChars(c.text, std::strlen(c.text), &d);
        if (c.value) {
            EXPECT_TRUE(ok) << c.text;
            EXPECT_EQ(show(d), c.value) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_TRUE(NSDecimalIsNotANumber(&d)) << c.text;
        }
    }
    char buf[16];
    NSDecimal big = make("1e127");
    size_t need = NSDecimalToChars(&big, buf, sizeof buf);
    EXPECT_EQ(need, 128u);
    EXPECT_EQ(std::strlen(buf), 15u);
    NSDecimal f = make("-25e-1");
    NSDecimalToChars(&f, buf, sizeof buf, ',');
    EXPECT_STREQ(buf, "-2,5");
    NSDecimal nan = NSDecimalNaN();
    NSDecimalToChars(&nan, buf, sizeof buf);
    EXPECT_STREQ(buf, "NaN");
}

// Operands too far apart for the smaller to reach the kept digits: it only decides the rounding, also
// where the difference drops to 38 nines one place lower, a 39-digit mantissa is rounded, or rounding
// up carries into a new digit (expected values from the oracle's decimal context).
TEST(NSDecimal, FarApartSumsRoundAsTheExactSum) {
    struct {
        const char *a, *b;
        NSRoundingMode mode;
        const char* sum;
    } cases[] = {
        {"1e50", "-1e-50", NSRoundDown, "99999999999999999999999999999999999999e12"},
        {"1e50", "-1e-50", NSRoundPlain, "1e50"},
        {"1e50", "1e-50", NSRoundUp, "10000000000000000000000000000000000001e13"},
        {"99999999999999999999999999999999999999e89", "1e-100", NSRoundUp, "1e127"},
        {"340282366920938463463374607431768211455e0", "1e-100", NSRoundPlain,
         "34028236692093846346337460743176821146e1"},
        {"-3e10", "2e-40", NSRoundBankers, "-3e10"},
        {"-12345e-60", "-7e-128", NSRoundUp, "-12345000000000000000000000000000000001e-93"},
    };
    for (const auto& c : cases) {
        NSDecimal a = make(c.a), b = make(c.b), r;
        EXPECT_EQ(NSDecimalAdd(&r, &a, &b, c.mode), NSCalculationLossOfPrecision) << c.a << " + " << c.b;
        EXPECT_EQ(show(r), c.sum) << c.a << " + " << c.b << " mode " << c.mode;
        EXPECT_EQ(NSDecimalAdd(&r, &b, &a, c.mode), NSCalculationLossOfPrecision);
        EXPECT_EQ(show(r), c.sum) << c.b << " + " << c.a << " mode " << c.mode;
    }
}

TEST(NSDecimal, MachineNumbers) {
    NSDecimal d;
    NSDecimalFromInt64(&d, INT64_MIN);
    EXPECT_EQ(show(d), "-9223372036854775808e0");
    NSDecimalFromUInt64(&d, 1000);
    EXPECT_EQ(show(d), "1e3");
    NSDecimalFromDouble(&d, 0.1);
    EXPECT_EQ(show(d), "1e-1");
    NSDecimalFromDouble(&d, 1.0 / 0.0);
    EXPECT_TRUE(NSDecimalIsNotANumber(&d));
    NSDecimalFromFloat(&d, 0.3f);
    EXPECT_EQ(show(d), "3e-1");
    NSDecimal x = make("-12345e-3");
    EXPECT_DOUBLE_EQ(NSDecimalToDouble(&x), -12.345);
    NSDecimal y = make("12345678901234567890123e-40");
    EXPECT_DOUBLE_EQ(NSDecimalToDouble(&y), 1.2345678901234567890123e-18);
    EXPECT_EQ(int64_t(NSDecimalToInt128(&x)), -12);
    NSDecimal huge = make("1e127");
    EXPECT_EQ(NSDecimalToInt128(&huge), ~(unsigned __int128)0 >> 1);
}
}  // namespace

// A float, as a double, is the nearest value: with one rounding where the mantissa and the power of ten
// are both exact, else read from the exact text; not a number stays so.
TEST(NSDecimal, ToFloatIsTheNearestValue) {
    NSDecimal a = make("-12345e-3");
    EXPECT_EQ(NSDecimalToFloat(&a), -12.345f);
    NSDecimal b = make("12345678901234567890123e-40");
    EXPECT_EQ(NSDecimalToFloat(&b), 1.2345678901234567890123e-18f);
    NSDecimal c = make("16777217e0");  // one past the mantissa's reach: the tie goes to the even value
    EXPECT_EQ(NSDecimalToFloat(&c), 16777216.0f);
    NSDecimal n;
    NSDecimalFromDouble(&n, 1.0 / 0.0);
    EXPECT_TRUE(std::isnan(NSDecimalToFloat(&n)));
    EXPECT_TRUE(std::isnan(NSDecimalToDouble(&n)));
}

// Rounding to a scale drops digits with one division of the 128-bit mantissa; the same drop done digit
// by digit on a wide number (the guard digit, the sticky rest, the mode's rule) must give the same
// bytes, for mantissas of every width, every count of dropped digits up to past the 39 a mantissa can
// have, both signs and every mode.
TEST(NSDecimal, RoundingByDivisionMatchesDigitByDigit) {
    uint64_t seed = 0x2545F4914F6CDD1Dull;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    std::vector<u128> mantissas = {1,
                                   5,
                                   15,
                                   25,
                                   95,
                                   99,
                                   100,
                                   105,
                                   1000005,
                                   ~u128(0),
                                   decwide::kPow10[38],
                                   decwide::kPow10[38] - 1,
                                   decwide::kPow10[38] * 3 + decwide::kPow10[37] * 5};
    for (int bits = 1; bits <= 128; bits += 3) {
        const u128 r = u128(next()) << 64 | next();
        mantissas.push_back(bits == 128 ? r : r & ((u128(1) << bits) - 1));
        mantissas.push_back(decwide::kPow10[bits % 39] / 2);  // 5000...: exact halves
    }
    auto digits = [](u128 m) {
        std::string s;
        do s.insert(s.begin(), char('0' + int(m % 10)));
        while (m /= 10);
        return s;
    };
    for (u128 m : mantissas) {
        if (m == 0) continue;
        for (int neg = 0; neg < 2; neg++)
            for (int exp = -60; exp <= 0; exp += 7)
                for (int scale = 0; scale <= 60; scale += 1) {
                    const int drop = -scale - exp;
                    if (drop < 1) continue;
                    NSDecimal x;
                    std::memset(&x, 0, sizeof x);
                    int len = 0;
                    for (u128 t = m; t; t >>= 16) x.mantissa[len++] = uint16_t(t);
                    x.header =
                        uint32_t(uint8_t(int8_t(exp))) | uint32_t(len) << 8 | (neg ? kNSDecimalNegative : 0);
                    for (NSRoundingMode mode : {NSRoundPlain, NSRoundDown, NSRoundUp, NSRoundBankers}) {
                        decwide::Wide c(m);
                        int guard = 0;
                        bool sticky = false;
                        if (drop > decwide::digits(c) + 1) {
                            sticky = true;
                            c.n = 0;
                        } else {
                            decwide::dropdigits(c, drop, &guard, &sticky);
                        }
                        const bool odd = c.n > 0 && (c.w[0] & 1);
                        bool up = guard >= 5;
                        if (mode == NSRoundDown) up = false;
                        if (mode == NSRoundUp) up = guard != 0 || sticky;
                        if (mode == NSRoundBankers) up = guard > 5 || (guard == 5 && (sticky || odd));
                        const u128 q = c.low128() + (up ? 1 : 0);
                        const std::string text = (neg ? "-" : "") + digits(q) + "e" + std::to_string(-scale);
                        NSDecimal want, got;
                        ASSERT_TRUE(NSDecimalFromChars(text.c_str(), text.size(), &want));
                        NSDecimalRound(&got, &x, scale, mode);
                        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                            << digits(m) << "e" << exp << " scale " << scale << " mode " << mode << ": "
                            << text;
                    }
                }
    }
}

// Writing a value from its parts gives the bytes reading its text gives: trailing zeros folded into
// the exponent up to its top, negative values, and mantissas up to 2^64 - 1.
TEST(NSDecimalParts, PartsWriteWhatTheReaderWrites) {
    uint64_t seed = 0x243F6A8885A308D3ull;
    for (int k = 0; k < 5000; k++) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        uint64_t m = k == 0 ? ~uint64_t(0) : seed >> (seed % 64);
        if (k % 5 == 0) m = (m % 100000) * 1000000;  // trailing zeros
        const int e = k < 3 ? kNSDecimalMaxExponent - k : int(seed % 256) - 128;
        const bool neg = (seed >> 9) & 1;
        const std::string text = (neg ? "-" : "") + std::to_string(m) + "e" + std::to_string(e);
        NSDecimal want, got;
        ASSERT_TRUE(NSDecimalFromChars(text.data(), text.size(), &want)) << text;
        std::memset(&got, 0x5A, sizeof got);
        NSDecimalFromParts(&got, neg, e, m);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
    }
}
