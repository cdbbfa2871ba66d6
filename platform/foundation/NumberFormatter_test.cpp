/*
 * Checks that the formatter's own digit layout gives the same text as ICU, and that it is actually
 * in use for ordinary formatters. The first test crosses locales with setups, warms each formatter
 * with two calls so that its choice of path is made, then runs a shared list of values through
 * both paths. The second compares against fixed texts and follows the choice through first use,
 * second use and a changed setting. Each formatter is built afresh, so no decision carries over
 * between cases.
 */
#include "platform/foundation/NumberFormatter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one.
NSDecimal D(const std::string& s) {
    NSDecimal d;
    EXPECT_TRUE(NSDecimalFromChars(s.data(), s.size(), &d)) << s;
    return d;
}

// Values that reach each part of the layout, and random ones of every length and scale.
std::vector<std::string> values() {
    // The small negatives round to zero at few fraction digits, a case the layout leaves to ICU;
    // 0.125 and -2.675 are ties at two digits.
    std::vector<std::string> v = {"0",
                                  "-0.0001",
                                  "1",
                                  "-12",
                                  "999.5",
                                  "1234",
                                  "-12345",
                                  "123456",
                                  "1234567.5",
                                  "0.05",
                                  "0.125",
                                  "-2.675",
                                  "99999999999999999999999999999999999999",
                                  "0.00000000000000000000000000000000000001",
                                  "12345678901234567890.12345678901234567",
                                  "1e100",
                                  "340282366920938463463374607431768211455",
                                  "-100000000000000000000",
                                  "18446744073709551616.5",
                                  "-4.5e-20"};
    // The fixed seed yields the same values on every run, so a mismatch can be repeated.
    std::mt19937_64 rng(15);
    for (int i = 0; i < 200; i++) {
        std::string digits;
        int n = 1 + int(rng() % 38);
        for (int k = 0; k < n; k++) digits.push_back(char('0' + rng() % 10));
        // The exponent runs from -40 to 19: digits 125 with -2 and a minus make "-125e-2", which
        // is -1.25.
        int e = int(rng() % 60) - 40;
        v.push_back((rng() & 1 ? "-" : "") + digits + "e" + std::to_string(e));
    }
    return v;
}

// For locales whose data differ in separators, grouping sizes, digits and affixes, and for the
// settings the bundle makes, the plain layout writes what ICU writes; where it cannot, it is not used.
TEST(NumberFormatter, PlainLayoutWritesWhatICUWrites) {
    // Grouping differs here: en_IN writes 1234567.5 as 12,34,567.5, while es_ES leaves 1234
    // ungrouped but separates 12345.
    const char* locales[] = {"en_US", "de_DE", "fr_FR", "de_CH", "hi_IN", "en_IN", "ar_EG", "he_IL",
                             "es_ES", "ja_JP", "ru_RU", "pt_BR", "sv_SE", "fa_IR", "xx_YY"};
    using Setup = std::function<void(NumberFormatter&)>;
    const Setup setups[] = {
        [](NumberFormatter& f) { f.setStyle(1); },
        [](NumberFormatter& f) {
            f.setStyle(1);
            f.setUsesGroupingSeparator(true);
            f.setMaximumFractionDigits(16);
            f.setRoundingMode(kFormatterRoundHalfUp);
        },
        [](NumberFormatter& f) {
            f.setStyle(1);
            f.setMinimumFractionDigits(2);
            f.setMaximumFractionDigits(2);
            // In en_US, 0.125 becomes 000.12 here: the tie goes to the even 2 and the integer part
            // is padded to three digits.
            f.setMinimumIntegerDigits(3);
            f.setRoundingMode(kFormatterRoundHalfEven);
        },
        [](NumberFormatter& f) {
            f.setStyle(1);
            f.setMaximumFractionDigits(0);
            f.setRoundingMode(kFormatterRoundUp);
            f.setAlwaysShowsDecimalSeparator(true);
        },
        [](NumberFormatter& f) {
            f.setStyle(1);
            f.setMaximumFractionDigits(5);
            f.setRoundingMode(kFormatterRoundDown);
            f.setUsesGroupingSeparator(false);
        },
        [](NumberFormatter& f) { f.setStyle(0); },
        [](NumberFormatter& f) {  // a mode the layout does not have: ICU throughout
            f.setStyle(1);
            f.setRoundingMode(kFormatterRoundCeiling);
        },
    };
    const std::vector<std::string> vs = values();
    int plain = 0;
    for (const char* loc : locales) {
        for (const Setup& setup : setups) {
            NumberFormatter f;
            f.setLocale(loc);
            setup(f);
            ASSERT_TRUE(f.valid()) << loc;
            std::u16string a, b;
            NSDecimal one = D("1");
            ASSERT_TRUE(f.format(&one, &a));
            ASSERT_TRUE(f.format(&one, &a));  // the second use decides
            if (f.usesPlainLayout()) plain++;
            for (const std::string& v : vs) {
                NSDecimal d = D(v);
                ASSERT_TRUE(f.format(&d, &a));
                ASSERT_TRUE(f.formatThroughICU(&d, &b));
                // Where the layout is not in use, both texts come from ICU and agree trivially,
                // hence the count kept in plain.
                EXPECT_EQ(UTF16ToUTF8(a), UTF16ToUTF8(b)) << loc << " " << v;
            }
        }
    }
    // Of the 15 × 7 = 105 formatters, the 15 that round to the ceiling stay with ICU, so at most
    // 90 can count. Without this bound the test would pass even if the layout were never chosen.
    EXPECT_GT(plain, 40);
}

TEST(NumberFormatter, PlainLayoutServesTheUsualFormatters) {
    struct {
        // The expected texts at sixteen and at one fraction digit.
        const char *locale, *sixteen, *one;
    } cases[] = {
        {"en_US", "-1,234,567.125", "-1,234,567.1"},
        {"de_DE", "-1.234.567,125", "-1.234.567,1"},
        {"fr_FR", "-1 234 567,125", "-1 234 567,1"},
    };
    for (const auto& c : cases) {
        NumberFormatter f;
        f.setLocale(c.locale);
        f.setStyle(1);
        f.setMaximumFractionDigits(16);
        NSDecimal d = D("-1234567.125");
        std::u16string out;
        EXPECT_TRUE(f.format(&d, &out));
        EXPECT_FALSE(f.usesPlainLayout());  // a formatter used once never pays for the check
        EXPECT_TRUE(f.format(&d, &out));
        EXPECT_TRUE(f.usesPlainLayout()) << c.locale;
        // The flag only tells what comes next, so a further call is needed for out to hold the
        // layout's own text.
        EXPECT_TRUE(f.format(&d, &out));
        EXPECT_EQ(UTF16ToUTF8(out), c.sixteen);
        f.setMaximumFractionDigits(1);  // any change starts over
        EXPECT_FALSE(f.usesPlainLayout());
        // Three calls again: one before the decision, one that makes it, one written by the
        // layout.
        for (int i = 0; i < 3; i++) EXPECT_TRUE(f.format(&d, &out));
        EXPECT_TRUE(f.usesPlainLayout()) << c.locale;
        EXPECT_EQ(UTF16ToUTF8(out), c.one);
    }
}
}  // namespace
