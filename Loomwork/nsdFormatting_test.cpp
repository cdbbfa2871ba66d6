/*
 * Checks number formatting and parsing through the exported functions, from plain text and cached
 * formatters to the legacy formats and the text lists behind the corrections. The current locale,
 * the formatter cache and the text lists are shared by the whole process, so the fixture puts them
 * back around each test. Tests that need special lists set overrides and then reset the tables.
 * Expected text is compared as UTF-8, and strings returned by the exports are released by the
 * helper that reads them.
 */
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/nsd_testkit.h"
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/nsdTextLists.h"
#include "platform/foundation/NumberFormatter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string S(const NSDecimal& d) {
    char buf[320];
    NSDecimalToChars(&d, buf, sizeof buf);
    return buf;
}
// Null stays null, which the exports read as the current locale or as missing text. Otherwise the
// caller releases the string.
CFStringRef cf(const char* s) {
    return s ? CFStringCreateWithCString(nullptr, s, kCFStringEncodingUTF8) : nullptr;
}
// The markers in brackets make a null or unconvertible string show up as a readable mismatch.
std::string utf8(CFStringRef s) {
    if (!s) return "(null)";
    char buf[1024];
    return CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8) ? buf : "(unconvertible)";
}
// Takes ownership of a result string.
std::string take(CFStringRef s) {
    std::string r = utf8(s);
    CFRelease(s);
    return r;
}
// True when the whole text can be written in Mac Roman, since CFStringGetCString refuses text it
// would have to change.
bool macroman(const std::string& u) {
    CFStringRef s = cf(u.c_str());
    char buf[1024];
    bool ok = CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingMacRoman);
    CFRelease(s);
    return ok;
}
// The defaults of -1 leave the digit counts of the cached formatter alone, so a call without
// counts shows what an earlier call left there.
std::string formatted(const char* value, int style, const char* locale, int lead = -1, int trail = -1,
                      int pound = -1) {
    NSDecimal v = D(value);
    CFStringRef l = cf(locale);
    std::string r = take(nsdCreateFormattedString(&v, style, l, lead, trail, pound));
    CFRelease(l);
    return r;
}

class Formatting : public ::testing::Test {
  protected:
    // The flush matters because digit counts stay on cached formatters: without it, one test's
    // 1.50 could turn up in another. It also empties the slots of the current locale, which are
    // found by style and not by name.
    void SetUp() override {
        SetCurrentLocaleIdentifier("en_US");
        nsdFlushCachedNumberFormatters();
        SetTextListOverride("", nullptr);
        ResetTextListTables();
    }
    void TearDown() override {
        nsdFlushCachedNumberFormatters();
        SetTextListOverride("", nullptr);
        ResetTextListTables();
        SetCurrentLocaleIdentifier("");
        // The Romanization test installs a script callback, which would otherwise go on changing
        // the language lists for later tests.
        carbacks = CarbonCallbacks{};
    }
};

// Every style in four locales, to text and back; all of it fits the runtime's MacRoman text.
TEST_F(Formatting, LocalesBothWays) {
    // One value, -1234567.891, goes through all cases. `back` is what survives the rounding of the
    // style: whole numbers for 0, two places for money. Percent shows -123,456,789%, having
    // rounded 123456789.1, and so reads back as -1234567.89.
    struct Case {
        const char* locale;
        int style;
        const char* text;
        const char* back;
    } cases[] = {
        {"en_US", 0, "-1,234,568", "-1234568"},
        {"en_US", 1, "-1,234,567.891", "-1234567.891"},
        {"en_US", 2, "-$1,234,567.89", "-1234567.89"},
        {"en_US", 3, "-123,456,789%", "-1234567.89"},
        {"en_US", 4, "-1.234567891e6", "-1234567.891"},
        {"en_US", 5,
         "minus one million two hundred thirty-four thousand five hundred sixty-seven point eight nine one",
         "-1234567.891"},
        {"de_DE", 1, "-1.234.567,891", "-1234567.891"},
        {"de_DE", 2, "-1.234.567,89\u00a0\u20ac", "-1234567.89"},
        {"de_DE", 3, "-123.456.789\u00a0%", "-1234567.89"},
        {"de_DE", 4, "-1,234567891e6", "-1234567.891"},
        {"de_DE", 5,
         "minus eine Million zweihundertvierunddrei\u00dfigtausendf\u00fcnfhundertsiebenundsechzig Komma "
         "acht neun "
         "eins",
         "-1234567.891"},
        {"fr_FR", 0, "-1 234 568", "-1234568"},  // the narrow no-break space of the locale data is a space
        {"fr_FR", 1, "-1\u00a0234\u00a0567,891", "-1234567.891"},  // the decimal override: a no-break space
        {"fr_FR", 2, "-1\u00a0234\u00a0567,89\u00a0\u20ac", "-1234567.89"},
        {"fr_FR", 4, "-1,234567891e6", "-1234567.891"},
        {"fr_FR", 5,
         "moins un million deux cent trente-quatre mille cinq cent soixante-sept virgule huit neuf un",
         "-1234567.891"},
        {"ja_JP", 1, "-1,234,567.891", "-1234567.891"},
        {"ja_JP", 2, "-\u00a51,234,568", "-1234568"},  // the fullwidth yen reduced to MacRoman's
        {"ja_JP", 4, "-1.234567891e6", "-1234567.891"},
        // Japanese number words would not fit: spelled out in English for the region.
        {"ja_JP", 5,
         "minus one million two hundred thirty-four thousand five hundred sixty-seven point eight nine one",
         "-1234567.891"},
    };
    for (const auto& c : cases) {
        std::string text = formatted("-1234567.891", c.style, c.locale);
        EXPECT_EQ(text, c.text) << c.locale << " " << c.style;
        EXPECT_TRUE(macroman(text)) << c.locale << " " << c.style << " " << text;
        CFStringRef t = cf(text.c_str()), l = cf(c.locale);
        // Starts as a number, so the call below would return 1 even if nothing were parsed. The
        // comparison with `back` is what proves the reading: a failure would leave 0.
        NSDecimal back = D("0");
        EXPECT_EQ(nsdInitWithFormattedStringUsingLocale(t, &back, c.style, l), 1)
            << c.locale << " " << c.style;
        EXPECT_EQ(S(back), c.back) << c.locale << " " << c.style;
        CFRelease(t);
        CFRelease(l);
    }
    // Typed with plain spaces, French grouping still reads (lenient parsing).
    CFStringRef t = cf("1 234,5"), l = cf("fr_FR");
    NSDecimal v = D("0");
    EXPECT_EQ(nsdInitWithFormattedStringUsingLocale(t, &v, 1, l), 1);
    EXPECT_EQ(S(v), "1234.5");
    CFRelease(t);
    CFRelease(l);
}

TEST_F(Formatting, BadRequestsNeverFail) {
    // A style above 5 is spelled out; an unknown locale still formats.
    EXPECT_EQ(formatted("12", 9, "en_US"), "twelve");
    EXPECT_EQ(formatted("12", -3, "en_US"), "twelve");
    EXPECT_FALSE(formatted("1234.5", 1, "xx_YY").empty());
    // Without an underscore, the identifier gets the current locale's country added before the
    // lookup.
    EXPECT_FALSE(formatted("1234.5", 2, "not a locale at all").empty());
    // Text that does not parse leaves out as it was; the answer comes from that value.
    CFStringRef junk = cf("twelve apples"), l = cf("en_US");
    NSDecimal out = D("5");
    EXPECT_EQ(nsdInitWithFormattedStringUsingLocale(junk, &out, 1, l), 1);
    EXPECT_EQ(S(out), "5");
    // The same failed parse now answers 0, because NaN is what it finds in `out`. Null text
    // behaves like text that does not parse.
    out = NSDecimalNaN();
    EXPECT_EQ(nsdInitWithFormattedStringUsingLocale(junk, &out, 1, l), 0);
    EXPECT_EQ(nsdInitWithFormattedStringUsingLocale(nullptr, &out, 1, l), 0);
    CFRelease(junk);
    CFRelease(l);
}

TEST_F(Formatting, PlainAndLocalText) {
    // The German locale shows the difference: nsdCreateString keeps the point, while
    // nsdCreateLocalString without a locale uses the comma.
    SetCurrentLocaleIdentifier("de_DE");
    NSDecimal v = D("1.5"), nan = NSDecimalNaN(), inf = nsdPositiveInfinity();
    EXPECT_EQ(take(nsdCreateString(&v)), "1.5");
    // Infinity has no plain text either; it is refused in the same way as NaN.
    EXPECT_EQ(nsdCreateString(&inf), nullptr);
    EXPECT_EQ(nsdCreateString(&nan), nullptr);
    EXPECT_EQ(take(nsdCreateLocalString(&v, nullptr)), "1,5");
    CFStringRef l = cf("en_US");
    EXPECT_EQ(take(nsdCreateLocalString(&v, l)), "1.5");
    CFRelease(l);
    NSDecimal r;
    EXPECT_EQ(nsdInitWithString(CFSTR("-12.50"), &r), 1);
    EXPECT_EQ(S(r), "-12.5");
    EXPECT_EQ(nsdInitWithString(CFSTR("1,5"), &r), 0);  // no locale: "," is no point
    // The refused text has replaced the -12.5 from before, whereas the formatted variants would
    // have left it.
    EXPECT_TRUE(NSDecimalIsNotANumber(&r));
}

TEST_F(Formatting, CacheByLocaleAndStyle) {
    // A null identifier uses the slot of the current locale, en_US, so the requests below with
    // style 9 and with the name spelled out must give the same pointer.
    NumberFormatter* five = formatterFromLocaleIdentifierAndStyle(nullptr, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(formatterFromLocaleIdentifierAndStyle(nullptr, 9), five);
    EXPECT_EQ(formatterFromLocaleIdentifierAndStyle(CFSTR("en_US"), 5), five);  // the current locale's slot

    SetCurrentLocaleIdentifier("de_CH");
    // "fr" has no country and takes CH from the current de_CH. It is stored as fr_CH, so the full
    // name finds the same formatter.
    NumberFormatter* fr = formatterFromLocaleIdentifierAndStyle(CFSTR("fr"), 1);
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(fr->locale(), "fr_CH");
    EXPECT_EQ(formatterFromLocaleIdentifierAndStyle(CFSTR("fr_CH"), 1), fr);

    // Four guests; a fifth drops the oldest (fr_CH) with its formatters.
    const char* guests[] = {"it_IT", "es_ES", "nl_NL"};
    for (const char* g : guests) {
        CFStringRef s = cf(g);
        ASSERT_NE(formatterFromLocaleIdentifierAndStyle(s, 1), nullptr);
        CFRelease(s);
    }
    // A new formatter could be placed at the address of the deleted one, so comparing pointers
    // would prove nothing. The mark tells the old from the new. `fr` must not be used after the
    // request for pt_PT, which deletes it.
    fr->setMinimumIntegerDigits(7);  // marks the cached formatter
    long live = NumberFormatter::liveCount();
    ASSERT_NE(formatterFromLocaleIdentifierAndStyle(CFSTR("pt_PT"), 1), nullptr);
    // The fr_CH entry held a single formatter, so the one made for pt_PT balances the one deleted.
    EXPECT_EQ(NumberFormatter::liveCount(), live);  // one made, one released
    // Asking for fr_CH again makes a new entry, and it_IT, now the oldest, is dropped for it.
    NumberFormatter* again = formatterFromLocaleIdentifierAndStyle(CFSTR("fr_CH"), 1);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->minimumIntegerDigits(), 7);

    nsdFlushCachedNumberFormatters();
    // Zero covers the guests and also the style 5 formatter in the current locale's slot.
    EXPECT_EQ(NumberFormatter::liveCount(), 0);
}

TEST_F(Formatting, DigitCountsStayOnTheCachedFormatter) {
    // Two fixed and three optional places allow two to five. 1.5 is filled up to 1.50, and
    // 1.123456 is rounded at the fifth place to 1.12346.
    EXPECT_EQ(formatted("1.5", 1, "en_US", -1, 2, 3), "1.50");
    EXPECT_EQ(formatted("1.123456", 1, "en_US", -1, 2, 3), "1.12346");
    EXPECT_EQ(formatted("1.5", 1, "en_US"), "1.50");  // -1 keeps what the last call set
    // Three integer digits put zeros in front, and the fraction counts of 0 and 0 replace the 2
    // and 3 from before.
    EXPECT_EQ(formatted("7", 1, "en_US", 3, 0, 0), "007");
    // Scientific ignores the counts.
    EXPECT_EQ(formatted("12345", 4, "en_US", 3, 1, 0), "1.2345e4");
}

TEST_F(Formatting, LegacyFormats) {
    NSDecimal v = D("1234.5");
    CFStringRef pattern = cf("#,##0.00");
    // Behaviour 1000 goes by the pattern; style 1 and rounding mode 3 have no part in the result.
    EXPECT_EQ(take(nsdLegacyCreateStringWithFormat(&v, 1, 3, 1000, nullptr, pattern)), "1,234.50");
    // The decimal style keeps three places here, so 1.2345 lies exactly between 1.234 and 1.235
    // and the rounding mode decides. Half even takes the even 4, half up and up take the 5.
    NSDecimal tie = D("1.2345");
    EXPECT_EQ(take(nsdLegacyCreateStringWithFormat(&tie, 1, 3, 1040, nullptr, nullptr)),
              "1.234");  // half even
    EXPECT_EQ(take(nsdLegacyCreateStringWithFormat(&tie, 1, 0, 1040, nullptr, nullptr)), "1.235");  // half up
    EXPECT_EQ(take(nsdLegacyCreateStringWithFormat(&tie, 1, 2, 0, nullptr, nullptr)), "1.235");     // up
    CFStringRef de = cf("de_DE");
    EXPECT_EQ(take(nsdLegacyCreateStringWithFormat(&v, 1, 3, 1040, de, nullptr)), "1.234,5");
    CFRelease(de);
    NSDecimal r = D("0");
    // The value is checked as well, because `r` starts at 0 and the call would return 1 even if
    // the text were refused.
    EXPECT_EQ(nsdLegacyInitWithStringAndFormat(CFSTR("1,234.50"), &r, 1, pattern), 1);
    EXPECT_EQ(S(r), "1234.5");
    CFRelease(pattern);
    EXPECT_EQ(NSRoundingModeToNSNumberFormatterRoundingMode(1), kFormatterRoundDown);
    EXPECT_EQ(NSRoundingModeToNSNumberFormatterRoundingMode(2), kFormatterRoundUp);
    EXPECT_EQ(NSRoundingModeToNSNumberFormatterRoundingMode(3), kFormatterRoundHalfEven);
    EXPECT_EQ(NSRoundingModeToNSNumberFormatterRoundingMode(0), kFormatterRoundHalfUp);
}

TEST_F(Formatting, NumberParts) {
    uint8_t dec = 0, group = 0;
    char currency[32], locale[32];
    // A Pascal string: the length 5, then the characters without a closing zero.
    const uint8_t de[] = {5, 'd', 'e', '_', 'D', 'E'};
    nsdGetNumberParts(2, de, &dec, &group, currency, locale, 0);
    EXPECT_EQ(dec, ',');
    EXPECT_EQ(group, '.');
    EXPECT_STREQ(currency, "\xDB");  // the euro sign in MacRoman
    EXPECT_STREQ(locale, "de_DE");
    const uint8_t fr[] = {5, 'f', 'r', '_', 'F', 'R'};
    // Null pointers skip the symbol and the identifier. The grouping byte comes from the French
    // decimal override, a no-break space.
    nsdGetNumberParts(1, fr, &dec, &group, nullptr, nullptr, 0);
    EXPECT_EQ(dec, ',');
    EXPECT_EQ(group, 0xCA);  // no-break space
    nsdGetNumberParts(1, nullptr, &dec, &group, nullptr, locale, 0);
    EXPECT_EQ(dec, '.');
    EXPECT_STREQ(locale, "en_US");
}

TEST_F(Formatting, Romanization) {
    // The first list decides for digits, the second for number words. With the second one empty,
    // ar_EG turns into en_EG for styles 1 and 4 but stays as it is for style 5.
    SetTextListOverride("UTF # Languages", "ar\nth\n");
    SetTextListOverride("UTF # Name Languages", "");
    ResetTextListTables();
    struct {
        const char* id;
        int style;
        const char* result;
    } cases[] = {{"ar_EG", 1, "en_EG"}, {"ar_EG", 4, "en_EG"},
                 {"ar_EG", 5, "ar_EG"}, {"th@calendar=buddhist", 1, "en=calendar=buddhist"},
                 {"ar", 2, "en"},       {"de_DE", 1, "de_DE"}};
    for (const auto& c : cases) {
        CFStringRef id = cf(c.id);
        EXPECT_EQ(take(RomanizeUsingString(id, c.style)), c.result) << c.id << " " << c.style;
        CFRelease(id);
    }
    SetTextListOverride("UTF # Name Languages", "ar\n");
    ResetTextListTables();
    EXPECT_EQ(take(RomanizeUsingString(CFSTR("ar_EG"), 5)), "en_EG");
    // The double-byte list joins only while the host's text is in a two-byte script.
    SetTextListOverride("Double Byte UTF # Name Languages", "dz\n");
    ResetTextListTables();
    EXPECT_EQ(LanguageUsesUnicodeNumberNames("dz"), 0);
    carbacks.twoByteScriptProc = [] { return 1; };
    ResetTextListTables();
    EXPECT_EQ(LanguageUsesUnicodeNumberNames("dz"), 1);
    // ar still answers 1, so the double-byte list is added to the ordinary one and does not take
    // its place.
    EXPECT_EQ(LanguageUsesUnicodeNumberNames("ar"), 1);
}

TEST_F(Formatting, CurrencySymbolsReducedToMacRoman) {
    NumberFormatter f;
    f.setLocale("en_US");
    f.setStyle(2);
    // Once the zero-width spaces are gone, $ is already Mac Roman and needs no replacement from
    // the lists.
    f.setCurrencySymbol(u"\u200B$\u200B");
    EXPECT_EQ(RomanizeCurrencySymbol(&f), 1);
    EXPECT_EQ(f.currencySymbol(), u"$");
    f.setCurrencySymbol(u"\u20B9");
    EXPECT_EQ(RomanizeCurrencySymbol(&f), 1);
    EXPECT_EQ(f.currencySymbol(), u"Rs");
    // The full symbol ends in a full stop. The lookup leaves that out, and the stop then follows
    // the replacement, giving EGP. with its dot.
    f.setCurrencySymbol(u"\u062C.\u0645.");
    EXPECT_EQ(RomanizeCurrencySymbol(&f), 1);
    EXPECT_EQ(f.currencySymbol(), u"EGP.");  // the bare symbol is replaced where it stands
    // A snowman is in neither symbol list, so both attempts fail. The symbol must stay unchanged
    // and the log must name the currency and the locale.
    f.setCurrencySymbol(u"\u2603");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RomanizeCurrencySymbol(&f), 0);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("didn't convert! (USD in en_US)"), std::string::npos) << log;
    EXPECT_EQ(f.currencySymbol(), u"\u2603");
    // Without the symbol lists nothing is done.
    SetTextListOverride("Unicode Currency Symbols", "");
    ResetTextListTables();
    EXPECT_EQ(RomanizeCurrencySymbol(&f), 0);
}

TEST_F(Formatting, OverrideRecordsAndWildcards) {
    // The fields are separated by tabs: key, decimal separator, grouping separator, symbol and a
    // remark. Lines that start with // are skipped.
    SetTextListOverride("Currency Part Overrides",
                        "// comment line\tskipped\n"
                        "de=***\t;\t.\tX\twildcard record\n"
                        "de_CH_EURO\t:\t,\tE\tprefix record\n"
                        "xx_XX\t.\t'\tQ\tan apostrophe grouping is no grouping: dropped\n");
    // This record has the same key as one in the general list and takes its place, which is why F
    // and ! are expected below and not E and a colon.
    SetTextListOverride("10.12 Currency Part Overrides", "de_CH_EURO\t!\t,\tF\treplaced on later systems\n");
    SetTextListOverride("10.13 Currency Part Overrides", "");
    ResetTextListTables();
    EXPECT_EQ(wildCardMatch("de=abc", "de=***"), 0);
    EXPECT_NE(wildCardMatch("de_CH", "de=***"), 0);
    EXPECT_EQ(ends_with_wildcard("de=***"), 1);
    EXPECT_EQ(ends_with_wildcard("de=**"), 0);
    const CurrencyOverride* w = FindCurrencyOverride("de=abc");
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->currencySymbol, "X");
    // The shorter de_CH finds the record de_CH_EURO because only the length of the key asked for
    // is compared.
    const CurrencyOverride* p = FindCurrencyOverride("de_CH");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->key, "de_CH_EURO");
    EXPECT_STREQ(p->currencySymbol, "F");
    EXPECT_STREQ(p->decimalSeparator, "!");
    EXPECT_EQ(FindCurrencyOverride("xx_XX"), nullptr);
    // de_DE has five characters and de=*** six, so the wildcard does not apply and the plain
    // comparison fails at the third character.
    EXPECT_EQ(FindCurrencyOverride("de_DE"), nullptr);

    NumberFormatter f;
    f.setLocale("de_CH");
    f.setStyle(2);
    EXPECT_EQ(ApplyCurrencyPartOverrides(&f, CFSTR("de_CH")), 1);
    EXPECT_EQ(f.currencySymbol(), u"F");
    EXPECT_EQ(f.decimalSeparator(), u"!");
    NumberFormatter g;
    // For the decimal style the record is still found and the call returns 1, but the symbol is
    // left out.
    g.setStyle(1);
    EXPECT_EQ(ApplyCurrencyPartOverrides(&g, CFSTR("de_CH")), 1);
    EXPECT_NE(g.currencySymbol(), u"F");  // the symbol only for the currency style
}

TEST_F(Formatting, LanguageLists) {
    EXPECT_EQ(isLatinLanguage("fr_FR"), 1);
    EXPECT_EQ(isLatinLanguage("en"), 1);
    EXPECT_EQ(isLatinLanguage("ja_JP"), 0);
    EXPECT_EQ(isLatinLanguage("ru_RU"), 0);
    EXPECT_EQ(LanguageDoesntUseArabicNumerals("ar"), 1);
    EXPECT_EQ(LanguageDoesntUseArabicNumerals("en"), 0);
    // The list is replaced by an empty one, so fr_FR, which passed above, no longer counts as
    // Latin.
    SetTextListOverride("Latin Languages", "");
    ResetTextListTables();
    EXPECT_EQ(isLatinLanguage("fr_FR"), 0);  // a missing list: every test answers 0
}
}  // namespace
