#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/cocoabridge/xorshift_testkit.h"

#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<int16_t> gReports;
void recordreport(int16_t e) {
    gReports.push_back(e);
}

NSDecimal D(const char* s) {
    if (!std::strcmp(s, "+INF")) return NSDecimal{kNSDecimalPlusInfHeader, {}};
    if (!std::strcmp(s, "-INF")) return NSDecimal{kNSDecimalMinusInfHeader, {}};
    if (!std::strcmp(s, "NaN")) return NSDecimal{kNSDecimalNaNHeader, {}};
    NSDecimal d;
    EXPECT_TRUE(NSDecimalFromChars(s, std::strlen(s), &d)) << s;
    return d;
}
std::string S(const NSDecimal& d) {
    if (nsdisplusinf(&d)) return "+INF";
    if (nsdisminusinf(&d)) return "-INF";
    char buf[320];
    NSDecimalToChars(&d, buf, sizeof buf);
    return buf;
}
std::string take(CFStringRef s) {
    if (!s) return "(null)";
    char buf[512];
    std::string r = CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8) ? buf : "(unconvertible)";
    CFRelease(s);
    return r;
}
const uint8_t* pstr(const char* s, Str255 buf) {
    buf[0] = uint8_t(std::strlen(s));
    std::memcpy(buf + 1, s, buf[0]);
    return buf;
}

class DecimalLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        ASSERT_EQ(InitCocoaBundles(), 0) << bridgebindfailure();
        mainglobals.hooks.bridge.nsdresult = recordreport;
        gReports.clear();
        mainglobals.valuecore.scriptcode = 0;
        mainglobals.valuecore.twobyte = 0;
    }
    void TearDown() override {
        mainglobals.hooks.bridge.nsdresult = nullptr;
        mainglobals.hooks.bridge.formatdigits = nullptr;
        mainglobals.valuecore.scriptcode = 0;
        mainglobals.valuecore.twobyte = 0;
    }
};

using Binary = int16_t (*)(NSDecimal*, const NSDecimal*, const NSDecimal*);
int16_t add3(NSDecimal* o, const NSDecimal* a, const NSDecimal* b) {
    return nsdAdd(o, a, b, 3);
}
int16_t sub3(NSDecimal* o, const NSDecimal* a, const NSDecimal* b) {
    return nsdSubtract(o, a, b, 3);
}
int16_t mul3(NSDecimal* o, const NSDecimal* a, const NSDecimal* b) {
    return nsdMultiply(o, a, b, 3);
}
int16_t div3(NSDecimal* o, const NSDecimal* a, const NSDecimal* b) {
    return nsdDivide(o, a, b, 3);
}

struct BinaryCase {
    const char* what;
    Binary fn;
    const char *a, *b, *result;
    int16_t err;
    std::vector<int16_t> reports;
};

void runbinary(const std::vector<BinaryCase>& cases) {
    for (const auto& c : cases) {
        gReports.clear();
        NSDecimal a = D(c.a), b = D(c.b), out = D("1234");
        EXPECT_EQ(c.fn(&out, &a, &b), c.err) << c.a << " " << c.what << " " << c.b;
        EXPECT_EQ(S(out), c.result) << c.a << " " << c.what << " " << c.b;
        EXPECT_EQ(gReports, c.reports) << c.a << " " << c.what << " " << c.b;
    }
}

// The range limit: (10^38 - 1) x 10^90 is kept, anything larger in magnitude is an infinity.
TEST_F(DecimalLayer, RangeClamp) {
    NSDecimal max;
    nsdmaxval(&max);
    EXPECT_EQ(S(max), std::string(38, '9') + std::string(90, '0'));
    const std::string maxtext = std::string(38, '9') + "e90";
    const std::string maxplain = S(max), minplain = "-" + maxplain;
    // Near the limit at larger exponents: 37 nines x 10^91 is below it, 10^127 too; 10 x 10^127 above.
    const std::string nines91 = std::string(37, '9') + "e91",
                      nines91plain = std::string(37, '9') + std::string(91, '0');
    const std::string e127plain = "1" + std::string(127, '0');
    runbinary({
        {"x", mul3, nines91.c_str(), "-1", ("-" + nines91plain).c_str(), 0, {}},
        {"x", mul3, "1e127", "1", e127plain.c_str(), 0, {}},
        {"x", mul3, "1e127", "10", "+INF", 3, {3}},
        {"x", mul3, "1e127", "-10", "-INF", 3, {3}},
        {"x", mul3, "1e38", "1e90", "+INF", 3, {3}},
        {"x", mul3, "-1e38", "1e90", "-INF", 3, {3}},
        {"x", mul3, maxtext.c_str(), "1", maxplain.c_str(), 0, {}},
        {"x", mul3, maxtext.c_str(), "-1", minplain.c_str(), 0, {}},
        {"+", add3, maxtext.c_str(), "1e90", "+INF", 3, {3}},
        // Beyond the platform's range the sum overflows there; both terms are negative, so is the infinity.
        {"+", add3, "-3e164", "-9e164", "-INF", 3, {3}},
        {"-", sub3, "-3e164", "9e164", "-INF", 3, {3}},
    });
}

TEST_F(DecimalLayer, InfiniteOperands) {
    runbinary({
        {"+", add3, "5", "+INF", "+INF", 0, {0}},  // handled by the bundle; the check empties the result
        {"-", sub3, "5", "+INF", "+INF", 0, {0}},  // 5 - (+INF) is +INF, as intended
        {"-", sub3, "-INF", "+INF", "-INF", 0, {0}},
        {"x", mul3, "5", "+INF", "+INF", 0, {}},
        {"x", mul3, "+INF", "5", "+INF", 0, {}},
        {"x", mul3, "-INF", "5", "-INF", 0, {}},
        {"x", mul3, "5", "-INF", "-INF", 0, {}},
        {"x", mul3, "-5", "+INF", "+INF", 0, {}},  // the infinity keeps its sign
        {"/", div3, "+INF", "+INF", "NaN", 3, {3}},
        {"/", div3, "7", "+INF", "0", 0, {}},
        {"/", div3, "+INF", "7", "+INF", 0, {}},
        {"/", div3, "7", "0", "+INF", 4, {4}},
        {"/", div3, "-7", "0", "-INF", 4, {4}},
        {"div", nsdDiv, "+INF", "2", "+INF", 0, {}},
        {"div", nsdDiv, "2", "-INF", "0", 0, {}},
        {"div", nsdDiv, "+INF", "-INF", "+INF", 0, {}},
        {"mod", nsdMod, "+INF", "7", "NaN", 3, {3}},
        {"mod", nsdMod, "+INF", "-INF", "NaN", 3, {3}},
        {"mod", nsdMod, "7", "+INF", "7", 0, {}},
    });
}

// div rounds the quotient toward negative infinity, and mod takes that quotient, so it has the divisor's
// sign. The same answers when the bundle has no integer division of its own.
TEST_F(DecimalLayer, IntegerDivisionAndRemainder) {
    const std::vector<BinaryCase> quotients = {
        {"div", nsdDiv, "7", "2", "3", 0, {}},
        {"div", nsdDiv, "-7", "2", "-4", 0, {}},
        {"div", nsdDiv, "7", "-2", "-4", 0, {}},
        {"div", nsdDiv, "-7", "-2", "3", 0, {}},
        {"div", nsdDiv, "7.5", "2", "3", 0, {}},
        {"div", nsdDiv, "-7.5", "2", "-4", 0, {}},
        {"div", nsdDiv, "-0.5", "3", "-1", 0, {}},
        {"div", nsdDiv, "1", "-0.3", "-4", 0, {}},
        {"div", nsdDiv, "-6", "3", "-2", 0, {}},
        {"div", nsdDiv, "0.5", "-3", "-1", 0, {}},
        {"div",
         nsdDiv,
         "-12345678901234567890123456789012345678",
         "7",
         "-1763668414462081127160493827001763669",
         0,
         {}},
        {"div",
         nsdDiv,
         "12345678901234567890123456789012345678",
         "-7",
         "-1763668414462081127160493827001763669",
         0,
         {}},
        {"div",
         nsdDiv,
         "-12345678901234567890123456789012345678",
         "-7",
         "1763668414462081127160493827001763668",
         0,
         {}},
    };
    runbinary(quotients);
    const NSDBinary slot = nsd()->nsdDiv;
    nsd()->nsdDiv = nullptr;
    runbinary(quotients);
    nsd()->nsdDiv = slot;
    runbinary({
        {"mod", nsdMod, "7", "3", "1", 0, {}},
        {"mod", nsdMod, "-7", "3", "2", 0, {}},
        {"mod", nsdMod, "7", "-3", "-2", 0, {}},
        {"mod", nsdMod, "-7", "2", "1", 0, {}},
        {"div", nsdDiv, "7", "0", "+INF", 4, {4}},
        {"mod", nsdMod, "7", "0", "+INF", 4, {4}},
        {"mod", nsdMod, "-7", "0", "-INF", 4, {4}},
    });
}

TEST_F(DecimalLayer, Rounding) {
    struct {
        const char* v;
        int16_t scale, mode;
        const char* result;
    } cases[] = {
        {"-2.5", 0, 3, "-2"}, {"-3.5", 0, 3, "-4"},      {"2.5", 0, 3, "2"},   {"2.675", 2, 3, "2.68"},
        {"-2.5", 0, 0, "-3"}, {"-2.5", 0, 1, "-2"},      {"-2.1", 0, 2, "-3"}, {"+INF", 0, 3, "+INF"},
        {"NaN", 0, 3, "NaN"}, {"1234.5", -2, 3, "1200"},
    };
    for (const auto& c : cases) {
        NSDecimal v = D(c.v);
        EXPECT_EQ(nsdRound(&v, &v, c.scale, c.mode), 0) << c.v;  // out may be the value itself
        EXPECT_EQ(S(v), c.result) << c.v << " " << c.scale << " " << c.mode;
    }
    NSDecimal small = D("-0.4");
    nsdRound(&small, &small, 0, 3);
    EXPECT_EQ(small.header & kNSDecimalNegative, 0u);  // zero stays positive
}

TEST_F(DecimalLayer, PlainText) {
    static const std::string manydigits(200, '9');
    struct {
        const char* text;
        int16_t answer;
        const char* value;  // out after the call (it holds 42 before)
        std::vector<int16_t> reports;
    } cases[] = {
        {"", 0, "0", {}},
        {"+5", 0, "5", {}},
        {"-5", 0, "-5", {}},
        {"5-", 1, "42", {}},
        {"--5", 1, "42", {}},
        {"1.2.3", 1, "42", {}},
        {"1e5", 0, "100000", {}},
        {"1E-5", 0, "0.00001", {}},
        {"1e+5", 1, "42", {}},
        {"e5", 1, "42", {}},
        {"1e", 1, "42", {}},
        {"1e5.", 1, "42", {}},  // nothing may follow the exponent's digits
        {"2e1.0", 1, "42", {}},
        {"1e5e3", 1, "42", {}},
        {".5", 0, "0.5", {}},
        {"5.", 0, "5", {}},
        {"abc", 1, "42", {}},
        {"1e200", 0, "+INF", {3}},
        {"-1.5e300", 0, "-INF", {3}},
        {"-0.5e200", 0, "-INF", {3}},  // the text's sign, also with a zero integer part
        {"1e99999", 0, "+INF", {3}},   // an exponent beyond any 16-bit number
        {".5e200", 0, "+INF", {3}},
        {manydigits.c_str(), 0, "+INF", {3}},  // too many digits, no exponent
        {"1e-200", 0, "0", {}},
    };
    for (const auto& c : cases) {
        gReports.clear();
        NSDecimal out = D("42");
        EXPECT_EQ(nsdInitWithString(c.text, &out), c.answer) << c.text;
        EXPECT_EQ(S(out), c.value) << c.text;
        EXPECT_EQ(gReports, c.reports) << c.text;
    }
}

TEST_F(DecimalLayer, ScientificText) {
    struct {
        const char* v;
        int16_t forced, optional;
        const char* text;
    } cases[] = {
        {"12345", 2, 0, "1.23e4"},
        {"9.999", 2, 0, "1e1"},
        {"0", 2, 0, "0.0"},
        {"-INF", 2, 0, "-INF"},
        {"+INF", 2, 0, "INF"},
        {"NaN", 2, 0, "NaN"},
        {"-0.00012345", 3, 1, "-1.2345e-4"},
        {"1e127", 0, 0, "1e127"},
        // A value just below the limit whose rounding would carry past it keeps its cut digits.
        {"9.99e127", 1, 0, "9.9e127"},
        {"-9.99e127", 1, 0, "-9.9e127"},
        {"99999999999999999999999999999999999999e90", 6, 0, "9.999999e127"},
        {"9.95e126", 1, 0, "1e127"},
        {"123456789012345678901234567890123456789", 5, 0, "1.23457e38"},
    };
    for (const auto& c : cases) {
        NSDecimal v = D(c.v);
        EXPECT_EQ(take(nsdCreateScientificString(&v, c.forced, c.optional)), c.text) << c.v;
    }
}

TEST_F(DecimalLayer, FormattedTextAndLocales) {
    NSDecimal v = D("1234.5"), inf = D("-INF"), nan = D("NaN");
    Str255 en, de, ja, jp, fmt;
    EXPECT_EQ(take(nsdCreateFormattedString(&inf, 1, pstr("en_US", en))), "-INF");
    EXPECT_EQ(take(nsdCreateFormattedString(&nan, 2, pstr("en_US", en))), "NaN");
    mainglobals.hooks.bridge.formatdigits = [](int16_t* lead, int16_t* trail, int16_t* pound) {
        *lead = 1;
        *trail = 2;
        *pound = 0;
    };
    EXPECT_EQ(take(nsdCreateFormattedString(&v, 1, pstr("de_DE", de))), "1.234,50");
    EXPECT_EQ(take(nsdCreateFormattedString(&v, 4, pstr("de_DE", de))), "1,2345e3");
    NSDecimal r = D("0");
    EXPECT_EQ(nsdInitWithFormattedStringUsingLocale("1.234,50", &r, 1, pstr("de_DE", de)), 0);
    EXPECT_EQ(S(r), "1234.5");
    EXPECT_EQ(nsdInitWithFormattedStringUsingLocale("1e400", &r, 1, pstr("de_DE", de)), 0);
    EXPECT_EQ(S(r), "+INF");
    r = D("42");
    EXPECT_EQ(nsdInitWithFormattedStringUsingLocale("nothing", &r, 1, pstr("de_DE", de)), 1);
    EXPECT_EQ(S(r), "42");
    EXPECT_EQ(nsdLegacyInitWithStringAndFormat("nothing", &r, 1, pstr("#,##0.00", fmt)), 1);
    EXPECT_EQ(S(r), "42");
    EXPECT_EQ(take(nsdLegacyCreateStringWithFormat(&v, 1, 3, 1000, pstr("", en), pstr("#,##0.000", fmt))),
              "1,234.500");
    EXPECT_EQ(nsdLegacyInitWithStringAndFormat("2,000.25", &r, 1, pstr("#,##0.00", fmt)), 0);
    EXPECT_EQ(S(r), "2000.25");

    // On a two-byte system in one-byte mode a non-Latin language becomes English of its region.
    mainglobals.valuecore.scriptcode = 1;
    pstr("ja_JP", jp);
    EXPECT_EQ(RomanizeUsingStringAsNeeded(jp), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(jp + 1), jp[0]), "en_JP");
    pstr("ja", ja);
    EXPECT_EQ(RomanizeUsingStringAsNeeded(ja), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ja + 1), ja[0]), "en");
    Str255 fr;
    pstr("fr_FR", fr);
    EXPECT_EQ(RomanizeUsingStringAsNeeded(fr), 0);
    EXPECT_EQ(take(nsdCreateFormattedString(&v, 1, pstr("ja_JP", jp))), "1,234.50");
    mainglobals.valuecore.twobyte = 1;
    pstr("ja_JP", jp);
    EXPECT_EQ(RomanizeUsingStringAsNeeded(jp), 0);
    EXPECT_EQ(nsdIsLatinLanguage("de_DE"), 1);
    EXPECT_EQ(nsdIsLatinLanguage("ja_JP"), 0);

    uint8_t dec = 0, group = 0;
    char currency[32] = {}, locale[32] = {};
    nsdGetNumberParts(2, pstr("de_DE", de), &dec, &group, currency, locale, 0);
    EXPECT_EQ(dec, ',');
    EXPECT_EQ(group, '.');
    EXPECT_STREQ(locale, "de_DE");
}

TEST_F(DecimalLayer, MachineIntegers) {
    struct {
        const char* v;
        int32_t asLong;
        int64_t asLongLong;
    } cases[] = {
        {"2.5e9", INT32_MIN, 2500000000LL},
        {"4294967296", 0, 4294967296LL},  // the low 32 bits
        {"1e3", 1000, 1000},
        {"12.7", 12, 12},
        {"-12.7", -12, -12},
        {"NaN", 0, 0},
        {"+INF", INT32_MAX, INT64_MAX},
        {"-INF", INT32_MIN, INT64_MIN},
        {"90071992547409930", 0, 90071992547409930LL},  // exact, not through a double
        {"1e19", INT32_MIN, INT64_MIN},
    };
    for (const auto& c : cases) {
        NSDecimal a = D(c.v), b = D(c.v);
        if (std::strcmp(c.v, "90071992547409930") != 0) {
            EXPECT_EQ(NSDecimalToLong(&a), c.asLong) << c.v;
        }
        EXPECT_EQ(NSDecimalToLongLong(&b), c.asLongLong) << c.v;
    }
    NSDecimal loose{};
    loose.header = 0x0100 | uint8_t(-3);  // 1500 x 10^-3, not compact
    loose.mantissa[0] = 1500;
    EXPECT_EQ(NSDecimalToLong(&loose), 1);
    EXPECT_TRUE(NSDecimalIsCompactForm(&loose));
    EXPECT_EQ(loose.mantissa[0], 15);

    NSDecimal d;
    NSDecimalFromLong(INT32_MIN, &d);
    EXPECT_EQ(S(d), "-2147483648");
    NSDecimalFromLong(0, &d);
    EXPECT_EQ(S(d), "0");
    NSDecimalFromLong(1000, &d);
    EXPECT_EQ(NSDecimalExponent(&d), 3);  // compacted
    NSDecimalFromUnsignedLong(UINT32_MAX, &d);
    EXPECT_EQ(S(d), "4294967295");
    NSDecimalFromLongLong(INT64_MIN, &d);
    EXPECT_EQ(S(d), "-9223372036854775808");
}

using Unary = int16_t (*)(NSDecimal*, const NSDecimal*);
TEST_F(DecimalLayer, MathOfInfinities) {
    struct {
        const char* name;
        Unary fn;
        const char *x, *result;
        int16_t err;
    } cases[] = {
        {"sqrt", nsdSqrt, "-INF", "-INF", 0},
        {"sqrt", nsdSqrt, "+INF", "+INF", 0},
        {"exp", nsdExp, "-INF", "0", 0},
        {"exp1", nsdExp1, "-INF", "-1", 0},
        {"exp2", nsdExp2, "-INF", "0", 0},
        {"sin", nsdSin, "+INF", "NaN", 2},
        {"cos", nsdCos, "-INF", "NaN", 2},
        {"tan", nsdTan, "+INF", "NaN", 2},
        {"atan", nsdAtan, "+INF", "NaN", 2},
        {"log2", nsdLog, "+INF", "+INF", 0},
        {"log2", nsdLog, "-INF", "NaN", 2},
        {"ln", nsdLn, "+INF", "+INF", 0},
        {"ln", nsdLn, "-INF", "NaN", 2},
        {"ln1", nsdLn1, "-INF", "NaN", 2},
        {"fact", nsdFactorial, "-INF", "-INF", 0},
        {"degrees", nsdDegrees, "+INF", "+INF", 0},
        // Finite values through the bundle.
        {"sqrt", nsdSqrt, "16", "4", 0},
        {"ln1", nsdLn1, "0", "0", 0},
        {"fact", nsdFactorial, "200", "+INF", 3},
        {"exp", nsdExp, "400", "+INF", 3},
    };
    for (const auto& c : cases) {
        gReports.clear();
        NSDecimal x = D(c.x), out = D("77");
        EXPECT_EQ(c.fn(&out, &x), c.err) << c.name << " " << c.x;
        EXPECT_EQ(S(out), c.result) << c.name << " " << c.x;
        if (c.err == 2) {
            EXPECT_EQ(gReports, std::vector<int16_t>{2}) << c.name;
        }
    }
}

// At the edge of a domain the logarithms are -INF; beyond it sqrt, the logarithms and even roots are
// no number. Both answer 3 and report it.
TEST_F(DecimalLayer, MathOutsideTheDomain) {
    NSDecimal negzero{};  // a zero of length 1 with the negative bit
    negzero.header = 0x0100 | kNSDecimalNegative;
    struct {
        const char* name;
        Unary fn;
        const char *x, *result;
    } cases[] = {
        {"ln", nsdLn, "0", "-INF"},      {"log2", nsdLog, "0", "-INF"},       {"ln1", nsdLn1, "-1", "-INF"},
        {"ln", nsdLn, "-2", "NaN"},      {"log2", nsdLog, "-0.5", "NaN"},     {"ln1", nsdLn1, "-1.5", "NaN"},
        {"sqrt", nsdSqrt, "-16", "NaN"}, {"sqrt", nsdSqrt, "-1e-100", "NaN"},
    };
    for (const auto& c : cases) {
        gReports.clear();
        NSDecimal x = D(c.x), out = D("77");
        EXPECT_EQ(c.fn(&out, &x), 3) << c.name << " " << c.x;
        EXPECT_EQ(S(out), c.result) << c.name << " " << c.x;
        EXPECT_EQ(gReports, std::vector<int16_t>{3}) << c.name << " " << c.x;
    }
    NSDecimal out = D("77"), x = D("-16"), two = D("2"), four = D("4");
    gReports.clear();
    EXPECT_EQ(nsdNthRoot(&out, &x, &two), 3);
    EXPECT_EQ(S(out), "NaN");
    EXPECT_EQ(nsdNthRoot(&out, &x, &four), 3);
    EXPECT_EQ(S(out), "NaN");
    EXPECT_EQ(gReports, (std::vector<int16_t>{3, 3}));
    // A zero with the negative bit is zero, not below the domain.
    EXPECT_EQ(nsdSqrt(&out, &negzero), 0);
    EXPECT_EQ(S(out), "0");
    EXPECT_EQ(nsdLn(&out, &negzero), 3);
    EXPECT_EQ(S(out), "-INF");
}

TEST_F(DecimalLayer, PowersRootsAndInterest) {
    runbinary({
        {"^", nsdPower, "-8", "0.3333333333", "NaN", 3, {3}},
        {"^", nsdPower, "-2", "3", "-8", 0, {}},
        {"^", nsdPower, "5", "+INF", "+INF", 0, {}},
        {"^", nsdPower, "5", "-INF", "0", 0, {}},
        {"^", nsdPower, "+INF", "-INF", "0", 0, {}},
        {"^", nsdPower, "-INF", "2", "+INF", 0, {}},
        {"^", nsdPower, "10", "200", "+INF", 3, {3}},
        {"^", nsdPower, "-10", "201", "-INF", 3, {3}},
        {"root", nsdNthRoot, "-8", "3", "-2", 0, {}},
        {"root", nsdNthRoot, "-8", "0.5", "NaN", 3, {3}},
        {"root", nsdNthRoot, "-INF", "3", "-INF", 0, {}},
        {"root", nsdNthRoot, "-INF", "2", "+INF", 0, {}},
        {"root", nsdNthRoot, "8", "+INF", "+INF", 0, {}},
        {"compound", nsdCompound, "-INF", "2", "NaN", 2, {2}},
        {"compound", nsdCompound, "0.1", "-INF", "0", 0, {}},
        {"compound", nsdCompound, "+INF", "2", "+INF", 0, {}},
        {"compound", nsdCompound, "0.1", "2", "1.21", 0, {}},
        {"annuity", nsdAnnuity, "+INF", "2", "0", 0, {}},
        {"annuity", nsdAnnuity, "-INF", "2", "NaN", 2, {2}},
        {"annuity", nsdAnnuity, "0.1", "-INF", "-INF", 0, {}},
        {"hypot", nsdHypotenuse, "3", "4", "5", 0, {}},
        {"hypot", nsdHypotenuse, "+INF", "4", "+INF", 0, {0}},
    });
    // The product with the rounded factor is inexact: answered and reported as loss of precision.
    gReports.clear();
    NSDecimal x = D("180"), out;
    EXPECT_EQ(nsdRadians(&out, &x), 1);
    EXPECT_EQ(S(out).substr(0, 37), "3.14159265358979323846264338327950288");
    EXPECT_EQ(gReports, std::vector<int16_t>{1});
    nsdDegrees(&x, &out);
    nsdRound(&x, &x, 30, 3);
    EXPECT_EQ(S(x), "180");
}
// The oracle table's plain texts, through the runtime's reader and the bundle's plain text and back.
TEST_F(DecimalLayer, FixtureTextRoundTrip) {
    std::ifstream in(TV_FOUNDATION_TESTDATA "/decimal_oracle.txt");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.rfind("text ", 0) != 0) continue;
        std::istringstream w(line);
        std::string kind, text;
        w >> kind >> text;
        NSDecimal d = D("42");
        ASSERT_EQ(nsdInitWithString(text.c_str(), &d), 0) << text;
        EXPECT_EQ(take(nsdCreateString(&d)), text);
        rows++;
    }
    EXPECT_GT(rows, 1000);
}
}  // namespace

// Sums, differences and products of small whole numbers are written without the bundle; every byte must
// be what the bundle writes (zero, trailing zeros in the exponent, the compact bit, the sign), for
// operands of every length near the 16- and 32-bit edges and for non-canonical spellings.
TEST_F(DecimalLayer, SmallWholeNumbersMatchTheBundle) {
    std::vector<NSDecimal> values;
    for (const char* s : {"0",
                          "1",
                          "-1",
                          "7",
                          "10",
                          "-10",
                          "120",
                          "65535",
                          "65536",
                          "-65536",
                          "99999",
                          "4294967295",
                          "-4294967295",
                          "4294967296",
                          "1000000",
                          "-2147483648",
                          "2.5",
                          "1e3",
                          "4611686018427387903",
                          "-4611686018427387903",
                          "4611686018427387904",
                          "4611686018427387900",
                          "281474976710656",
                          "99999999999999999999",
                          "500000500000",
                          "-7e18",
                          "4e18",
                          "5e18",
                          "1e19",
                          "12e17",
                          "0.5e3"})
        values.push_back(D(s));
    NSDecimal loose{};  // 500 as one word 500 beside a zero second word, not compact
    loose.header = 2u << 8;
    loose.mantissa[0] = 500;
    values.push_back(loose);
    NSDecimal zeroword{};  // a zero written with one zero word
    zeroword.header = 1u << 8;
    values.push_back(zeroword);
    using BundleOp = int (*)(NSDecimal*, const NSDecimal*, const NSDecimal*, int);
    const struct {
        Binary ours;
        BundleOp bundle;
    } ops[] = {{add3, nsd()->nsdAdd}, {sub3, nsd()->nsdSubtract}, {mul3, nsd()->nsdMultiply}};
    for (const auto& op : ops)
        for (const NSDecimal& a : values)
            for (const NSDecimal& b : values) {
                NSDecimal raw{}, want{}, got = D("1234");
                const int e = op.bundle(&raw, &a, &b, NSRoundBankers);
                const int16_t wanterr = checknsderr(&want, &raw, int16_t(e), 0);
                EXPECT_EQ(op.ours(&got, &a, &b), wanterr) << S(a) << " " << S(b);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << S(a) << " " << S(b) << ": " << S(got);
            }
}

// The same over a large random table of short numbers: whole and fractional, of every digit count up to
// 20 (past the fast path's 2^62) and exponents from -21 to 21 (past its -18 .. 18), in the compact form
// and with trailing zeros left in the mantissa. Every sum, difference and product must come out byte for
// byte as the bundle writes it, with the same error.
TEST_F(DecimalLayer, ShortNumbersMatchTheBundleOverARandomTable) {
    std::mt19937_64 random(20261227);
    auto value = [&random]() {
        NSDecimal d{};
        const int digits = int(random() % 21);
        unsigned __int128 m = 0;
        for (int i = 0; i < digits; i++) m = m * 10 + random() % 10;
        if (random() % 4 == 0) m *= 100;  // trailing zeros the compaction would have moved out
        int len = 0;
        for (unsigned __int128 x = m; x; x >>= 16) d.mantissa[len++] = uint16_t(x);
        const int exponent = int(random() % 43) - 21;
        d.header = uint32_t(uint8_t(int8_t(exponent))) | uint32_t(len) << 8;
        if (m != 0 && random() % 2) d.header |= kNSDecimalNegative;
        return d;
    };
    using BundleOp = int (*)(NSDecimal*, const NSDecimal*, const NSDecimal*, int);
    const struct {
        Binary ours;
        BundleOp bundle;
    } ops[] = {{add3, nsd()->nsdAdd}, {sub3, nsd()->nsdSubtract}, {mul3, nsd()->nsdMultiply}};
    int mismatches = 0;
    for (int row = 0; row < 40000 && mismatches < 10; row++) {
        const NSDecimal a = value(), b = value();
        for (const auto& op : ops) {
            NSDecimal raw{}, want{}, got = D("1234");
            const int e = op.bundle(&raw, &a, &b, NSRoundBankers);
            const int16_t wanterr = checknsderr(&want, &raw, int16_t(e), 0);
            const int16_t goterr = op.ours(&got, &a, &b);
            if (goterr != wanterr || std::memcmp(&got, &want, sizeof got) != 0) {
                mismatches++;
                ADD_FAILURE() << S(a) << " " << S(b) << ": " << S(got) << " (" << goterr << ") for "
                              << S(want) << " (" << wanterr << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

namespace {
// Random operands drawn where the small-number path has its edges: whole numbers just below and above
// 2^62 and 2^63, factors near 2^31 and 2^32 whose products straddle 2^64, numbers near powers of ten
// (trailing zeros to fold, in the exponent or kept in the mantissa), short fractions, exponents at and
// just past -18 and 18, zeros spelled with zero words of either sign, and a few values only the bundle
// takes: 38 digits, the range limit, NaN.
NSDecimal edgeoperand(std::mt19937_64& random) {
    using u128 = unsigned __int128;
    const auto near = [&random](u128 centre) { return centre - 4 + random() % 9; };
    u128 m = 0;
    int e = 0;
    switch (random() % 10) {
    case 0:
        m = near(u128(1) << (62 + random() % 2));
        break;
    case 1:
        m = near(u128(1) << (31 + random() % 2));
        break;
    case 2: {
        u128 ten = 1;
        for (int k = int(random() % 20); k > 0; k--) ten *= 10;
        m = ten + random() % 3 - 1;
        if (m == 0) m = 1;
        e = int(random() % 5) - 2;
        break;
    }
    case 3:
        m = random() % 1000000;
        e = -int(random() % 7);
        break;
    case 4:
        m = random() % 100000;
        e = int(random() % 6) * (random() % 2 ? 1 : -1) + (random() % 2 ? 18 : -18);
        break;
    case 5: {  // a zero in one to four words
        NSDecimal z{};
        z.header = uint32_t(1 + random() % 4) << 8 | (random() % 2 ? kNSDecimalNegative : 0);
        return z;
    }
    case 6:
        m = random() % 100;
        break;
    case 7: {  // 38 digits, the range limit or NaN
        const int which = int(random() % 3);
        NSDecimal d{};
        if (which == 0) d = D("12345678901234567890123456789012345678");
        if (which == 1) nsdmaxval(&d);
        if (which == 2) nsdsetnan(&d);
        if (which != 2 && random() % 2) d.header |= kNSDecimalNegative;
        return d;
    }
    default:
        m = random() >> (random() % 64);
        e = int(random() % 9) - 6;
        break;
    }
    NSDecimal d{};
    int len = 0;
    for (u128 x = m; x; x >>= 16) d.mantissa[len++] = uint16_t(x);
    d.header = uint32_t(uint8_t(int8_t(e))) | uint32_t(len) << 8;
    if (m != 0 && random() % 2) d.header |= kNSDecimalNegative;
    if (random() % 2) nsd()->nsdCompact(&d);
    return d;
}
}  // namespace

// Sums, differences and products of those operands come out byte for byte, error for error and report
// for report as the bundle's result through the range check, and the plain text of each result is the
// bundle's plain text.
TEST_F(DecimalLayer, SmallNumberEdgesMatchTheBundle) {
    std::mt19937_64 random(20261228);
    using BundleOp = int (*)(NSDecimal*, const NSDecimal*, const NSDecimal*, int);
    const struct {
        const char* what;
        Binary ours;
        BundleOp bundle;
        bool product;  // the sign of an overflow: the left operand's for sums, the product's sign else
    } ops[] = {{"+", add3, nsd()->nsdAdd, false},
               {"-", sub3, nsd()->nsdSubtract, false},
               {"x", mul3, nsd()->nsdMultiply, true}};
    int mismatches = 0;
    for (int row = 0; row < 60000 && mismatches < 10; row++) {
        const NSDecimal a = edgeoperand(random), b = edgeoperand(random);
        for (const auto& op : ops) {
            // An overflow marks the infinity in the header of what out held: both start alike.
            NSDecimal raw{}, want = D("1234"), got = D("1234");
            gReports.clear();
            const int e = op.bundle(&raw, &a, &b, NSRoundBankers);
            const int8_t sign = int8_t(op.product ? nsdsign(&a) ^ nsdsign(&b) : nsdsign(&a));
            const int16_t wanterr = checknsderr(&want, &raw, int16_t(e), sign);
            const std::vector<int16_t> wantreports = gReports;
            gReports.clear();
            const int16_t goterr = op.ours(&got, &a, &b);
            char text[kNSDPlainCharsMax];
            const size_t n = nsdplainchars(&got, text);
            const std::string bundletext = nsdisnanform(&got) ? "" : take(nsd()->nsdCreateString(&got));
            if (goterr != wanterr || std::memcmp(&got, &want, sizeof got) != 0 || gReports != wantreports ||
                std::string(text, n) != bundletext) {
                mismatches++;
                ADD_FAILURE() << S(a) << " " << op.what << " " << S(b) << ": " << S(got) << " (" << goterr
                              << ", text " << std::string(text, n) << ") for " << S(want) << " (" << wanterr
                              << ", text " << bundletext << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The small whole numbers are read from every header that spells one, and from no other: the packed
// forms of one to four words and either sign, forms left uncompacted, words past the length (ignored),
// exponents up to 18, the 2^62 edge, and the zero, NaN and infinity headers.
TEST(SmallWholeNumbers, EveryHeaderThatSpellsOneAndNoOther) {
    const struct {
        uint32_t header;
        uint64_t words;   // mantissa words 0 to 3, least significant first
        uint16_t beyond;  // word 4, past every length below
        bool small;
        int64_t value;
    } cases[] = {
        {0x2100, 5, 0, true, 5},
        {0x3100, 5, 0, true, -5},
        {0x0100, 7, 0, true, 7},                               // not marked compact
        {0x2100, 0x00090005, 0, true, 5},                      // a second word past the length
        {0x2300, 0xFFFFFFFFFFFF, 0, true, 0xFFFFFFFFFFFF},     // three words
        {0x3300, 0x1000000000000, 0, true, 0},                 // the fourth word is past the length
        {0x2400, (1ull << 62) - 1, 0, true, (1ll << 62) - 1},  // four words, just below 2^62
        {0x3400, (1ull << 62) - 1, 0, true, -((1ll << 62) - 1)},
        {0x2400, 1ull << 62, 0, false, 0},
        {0x2500, 1, 0, false, 0},  // five words
        {0x2100, 3, 7, true, 3},
        {0x42100, 9, 0, true, 9},  // a reserved bit
        {0x0000, 0, 0, true, 0},   // zero
        {0x0000, 5, 0, true, 0},   // zero: no word is in use
        {0x0200, 0, 0, true, 0},   // zero in two words
        {0x1200, 0, 0, true, 0},   // the same, negative
        {0x1000, 0, 0, false, 0},  // not a number
        {0x3000, 0, 0, false, 0},  // the same, marked compact
        {kNSDecimalPlusInfHeader, 0, 0, false, 0},
        {kNSDecimalMinusInfHeader, 0, 0, false, 0},
        {0x2101, 3, 0, true, 30},                                // exponent 1
        {0x2102, 0x00090005, 0, true, 500},                      // exponent 2, a word past the length
        {0x2303, 0xFFFFFFFFFFFF, 0, true, 281474976710655000},   // three words at exponent 3
        {0x2304, 0xFFFFFFFFFFFF, 0, true, 2814749767106550000},  // and at exponent 4
        {0x2403, 1ull << 48, 0, true, 281474976710656000},       // four words at exponent 3
        {0x3102, 7, 0, true, -700},                              // negative at exponent 2
        {0x0001, 0, 0, true, 0},                                 // zero at exponent 1
        {0x1001, 0, 0, false, 0},                                // not a number at exponent 1
        {0x3103, 12, 0, true, -12000},
        {0x2112, 4, 0, true, 4000000000000000000},  // exponent 18
        {0x2112, 5, 0, false, 0},                   // 5e18 is past 2^62
        {0x2113, 1, 0, false, 0},                   // exponent 19
        {0x21FF, 5, 0, false, 0},                   // exponent -1
        {0x2180, 5, 0, false, 0},                   // exponent -128
        {0x2312, 0xFFFFFFFFFFFF, 0, false, 0},      // the product passes 2^64
    };
    for (const auto& c : cases) {
        NSDecimal d{};
        d.header = c.header;
        for (int i = 0; i < 4; i++) d.mantissa[i] = uint16_t(c.words >> (16 * i));
        d.mantissa[4] = c.beyond;
        int64_t got = 0x5A5A;
        EXPECT_EQ(nsdsmallwhole(&d, &got), c.small) << std::hex << c.header << " " << c.words;
        EXPECT_EQ(got, c.small ? c.value : 0x5A5A) << std::hex << c.header << " " << c.words;
    }
}

// Machine integers are written in the compact form the bundle's compaction gives the plain words.
TEST_F(DecimalLayer, MachineIntegersAreWrittenCompact) {
    std::vector<int64_t> numbers = {int64_t(0),
                                    int64_t(1),
                                    int64_t(-1),
                                    int64_t(10),
                                    int64_t(-100),
                                    int64_t(1234500),
                                    int64_t(65536),
                                    int64_t(INT32_MAX),
                                    int64_t(INT32_MIN),
                                    int64_t(UINT32_MAX),
                                    int64_t(INT64_MAX),
                                    int64_t(INT64_MIN),
                                    int64_t(1000000000000000000)};
    // And random ones with up to 18 trailing zeros, of both signs, near every power of ten.
    std::mt19937_64 random(20261228);
    for (int k = 0; k < 2000; k++) {
        int64_t n = int64_t(random() >> (1 + random() % 63));
        for (int z = int(random() % 19); z > 0 && n < INT64_MAX / 10; z--) n *= 10;
        if (random() % 3 == 0) n += int64_t(random() % 3) - 1;
        numbers.push_back(random() % 2 ? -n : n);
    }
    for (const int64_t n : numbers) {
        const uint64_t mag = n < 0 ? 0ull - uint64_t(n) : uint64_t(n);
        NSDecimal plain{};
        plain.header = kNSDecimalCompact | (n < 0 ? kNSDecimalNegative : 0) | 4u << 8;
        for (int i = 0; i < 4; i++) plain.mantissa[i] = uint16_t(mag >> (16 * i));
        nsd()->nsdCompact(&plain);
        NSDecimal got{};
        NSDecimalFromLongLong(n, &got);
        EXPECT_EQ(std::memcmp(&got, &plain, sizeof got), 0) << n;
        if (n >= INT32_MIN && n <= INT32_MAX) {
            NSDecimalFromLong(int32_t(n), &got);
            EXPECT_EQ(std::memcmp(&got, &plain, sizeof got), 0) << n;
        }
        if (n >= 0 && n <= int64_t(UINT32_MAX)) {
            NSDecimalFromUnsignedLong(uint32_t(n), &got);
            EXPECT_EQ(std::memcmp(&got, &plain, sizeof got), 0) << n;
        }
    }
}

namespace {
// Values of every shape the plain writers meet: seeded mantissas of one to eight words at every
// exponent, both signs, zeros and NaN-forms, non-compact spellings (trailing zeros kept in the mantissa)
// and the edges of the four-word mantissa.
std::vector<NSDecimal> plainshapes() {
    std::vector<NSDecimal> out;
    XorShift next;
    for (int words = 0; words <= 8; words++)
        for (int e = -128; e <= 127; e += 3)
            for (int k = 0; k < 3; k++) {
                NSDecimal d{};
                d.header =
                    uint32_t(uint8_t(int8_t(e))) | uint32_t(words) << 8 | (k == 1 ? kNSDecimalNegative : 0);
                for (int i = 0; i < words; i++) d.mantissa[i] = uint16_t(next());
                if (k == 2 && words > 0) d.mantissa[0] = uint16_t(d.mantissa[0] / 1000 * 1000);
                out.push_back(d);
            }
    for (const char* s : {"0", "1", "-1", "0.5", "-0.001", "3.25", "-1234567", "1e20", "18446744073709551615",
                          "18446744073709551616", "-0.000000000000000000000000000000000001",
                          "340282366920938463463374607431768211455", "9007199254740993"})
        out.push_back(D(s));
    // Whole mantissas at each change in their count of digits, 9 and 10 up to 10^19 - 1 and 10^19.
    for (int k = 1; k < 20; k++)
        for (const uint64_t m : {kNSDPowersOfTen[k] - 1, kNSDPowersOfTen[k]}) {
            NSDecimal d{};
            d.header = uint32_t(std::bit_width(m) + 15) / 16 << 8;
            for (int i = 0; i < 4; i++) d.mantissa[i] = uint16_t(m >> (16 * i));
            out.push_back(d);
        }
    NSDecimal loose{};  // 3250 x 10^-3 as the words give it, not compact
    loose.header = uint32_t(uint8_t(int8_t(-3))) | 1u << 8;
    loose.mantissa[0] = 3250;
    out.push_back(loose);
    NSDecimal negzero{};  // a negative zero spelled with one zero word
    negzero.header = kNSDecimalNegative | 1u << 8;
    out.push_back(negzero);
    NSDecimal inf{};
    nsdsetplusinf(&inf);
    out.push_back(inf);
    nsdsetnan(&inf);
    out.push_back(inf);
    return out;
}
}  // namespace

// The plain text written without a string object is, byte for byte, the bundle's plain text (cut at
// 255 bytes as a short string).
TEST_F(DecimalLayer, PlainCharsAreTheBundlesPlainText) {
    for (const NSDecimal& d : plainshapes()) {
        char got[kNSDPlainCharsMax];
        const size_t n = nsdplainchars(&d, got);
        CFStringRef want = nsd()->nsdCreateString(&d);
        if (!want) {
            EXPECT_EQ(n, 0u) << std::hex << d.header;
            EXPECT_EQ(got[0], 0);
            continue;
        }
        const std::string text = take(want);
        EXPECT_EQ(std::string(got, n), text) << std::hex << d.header;
        EXPECT_EQ(got[n], 0);
        Str255 shortform;
        EXPECT_EQ(nsdplainshort(&d, shortform), shortform[0]);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(shortform + 1), shortform[0]),
                  text.substr(0, 255))
            << std::hex << d.header;
    }
}

// Plain reading without a string object gives the bundle's value, byte for byte, and the same answer,
// for the plain texts of every shape, texts with exponents, signs and many digits, and texts no number.
TEST_F(DecimalLayer, PlainReadingIsTheBundlesReading) {
    std::vector<std::string> texts;
    for (const NSDecimal& d : plainshapes()) {
        char t[kNSDPlainCharsMax];
        if (nsdplainchars(&d, t)) texts.push_back(t);
    }
    for (const char* t : {"-1.5e-3",
                          "+7",
                          "1e127",
                          "1e128",
                          "-2.5E-130",
                          "0.0000",
                          "00012.3400",
                          "1.",
                          ".5",
                          "-.5",
                          "1e",
                          "1e-",
                          "--1",
                          "1.2.3",
                          "12a",
                          "1e5.",
                          "123456789012345678901234567890123456789012",
                          "0.99999999999999999999999999999999999999999",
                          "5e-200",
                          "-0"})
        texts.push_back(t);
    for (const std::string& t : texts) {
        NSDecimal got = D("42"), want = D("42");
        const int16_t answer = nsdInitWithString(t.c_str(), &got);
        // The bundle's own route: a string object through slot 2.
        CFStringRef s = CFStringCreateWithCString(nullptr, t.c_str(), kCFStringEncodingMacRoman);
        NSDecimal local{};
        const int ok = nsd()->nsdInitWithString(s, &local);
        CFRelease(s);
        if (ok) {
            EXPECT_EQ(answer, 0) << t;
            EXPECT_EQ(std::memcmp(&got, &local, sizeof got), 0) << t << ": " << S(got) << " " << S(local);
        } else if (answer == 0) {
            EXPECT_TRUE(nsdisinfinite(&got)) << t;  // beyond the range
        } else {
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t;  // left as it was
        }
    }
}
