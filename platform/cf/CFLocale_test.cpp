/*
 * Exercises locale lookup, display names, calendar arithmetic, date formatting and parsing, the
 * replaceable clock and the ISO code lists. Tests that depend on the environment change it through
 * Env, which puts it back when the test ends. Results the test owns go through take, which
 * releases them, while values borrowed from a locale, a formatter or an array go through text.
 * Several tests note the count of live objects at the start and compare it at the end, so each
 * object they create has to be released before that last check. A single fixed instant serves the
 * formatting and clock tests.
 */
#include "platform/cf/CFLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test, restoring them afterwards.
struct Env {
    // One entry for each call to set, in call order; an empty optional means the variable did not
    // exist, which differs from one set to an empty value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void set(const char* name, const char* value) {
        // The old value is copied into a string before setenv or unsetenv runs, because the
        // pointer from getenv may stop being valid once the variable changes.
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        // The C library keeps its own reading of TZ, so a change takes effect for local time only
        // after tzset.
        tzset();
    }
    ~Env() {
        // Undoing in reverse matters when a name was set more than once. LANG is set four times in
        // the first test, and its oldest entry, the value from before the test, is restored last.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        tzset();
    }
};

std::string text(CFStringRef s) {
    char buf[512] = {};
    if (!s || !CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8)) return "<none>";
    return buf;
}

// For strings the caller owns, as the Create and Copy calls return them. The text is copied out
// before the release, since the string may be gone afterwards.
std::string take(CFStringRef s) {
    std::string t = text(s);
    if (s) CFRelease(s);
    return t;
}

// The caller owns the returned locale and must release it; the temporary identifier string is
// released here so it does not disturb the live object counts.
CFLocaleRef locale(const char* id) {
    CFStringRef s = CFStringCreateWithCString(nullptr, id, kCFStringEncodingUTF8);
    CFLocaleRef l = CFLocaleCreate(nullptr, s);
    CFRelease(s);
    return l;
}

// 2009-03-04 14:07:09 GMT.
constexpr CFAbsoluteTime kInstant = 257868429.0;

TEST(CFLocale, CurrentLocaleFollowsTheEnvironment) {
    Env env;
    // LC_ALL would take precedence over LC_TIME and LANG, so it is cleared for the cases below to
    // have their effect.
    env.set("LC_ALL", nullptr);
    struct {
        const char* lcTime;
        const char* lang;
        const char* want;
    } cases[] = {
        {nullptr, "fr_FR.UTF-8", "fr_FR"},
        {"de_DE.UTF-8@euro", "fr_FR.UTF-8", "de_DE"},
        {nullptr, "C", "en_US"},
        {nullptr, nullptr, "en_US"},
    };
    // LC_TIME wins over LANG, and the codeset and modifier are dropped: "de_DE.UTF-8@euro" gives
    // "de_DE" although LANG says French. "C" and no setting at all both fall back to "en_US".
    for (auto& c : cases) {
        env.set("LC_TIME", c.lcTime);
        env.set("LANG", c.lang);
        CFLocaleRef l = CFLocaleCopyCurrent();
        EXPECT_EQ(text(CFLocaleGetIdentifier(l)), c.want);
        CFRelease(l);
    }
    // LANGUAGE is a colon-separated list in order of preference. Each entry comes back in hyphen
    // form, so "ja_JP:en" gives "ja-JP" and then "en".
    env.set("LANGUAGE", "ja_JP:en");
    CFArrayRef langs = CFLocaleCopyPreferredLanguages();
    // An assertion rather than an expectation, because the next lines read both elements.
    ASSERT_EQ(CFArrayGetCount(langs), 2);
    EXPECT_EQ(text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(langs, 0))), "ja-JP");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(langs, 1))), "en");
    CFRelease(langs);
}

TEST(CFLocale, ValuesAndDisplayNames) {
    const long live = CFLiveObjectCount();
    // "en_RU" joins the English language to the Russian region; the currency must follow the
    // region, so RUB is expected below.
    CFLocaleRef us = locale("en_US"), de = locale("de_DE"), ru = locale("en_RU");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFLocaleGetValue(us, kCFLocaleCurrencyCode))), "USD");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFLocaleGetValue(us, kCFLocaleMeasurementSystem))), "U.S.");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFLocaleGetValue(us, kCFLocaleCalendarIdentifier))), "gregorian");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFLocaleGetValue(de, kCFLocaleDecimalSeparator))), ",");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFLocaleGetValue(de, kCFLocaleGroupingSeparator))), ".");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFLocaleGetValue(de, kCFLocaleCurrencySymbol))), "€");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFLocaleGetValue(de, kCFLocaleMeasurementSystem))), "Metric");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFLocaleGetValue(ru, kCFLocaleCurrencyCode))), "RUB");
    EXPECT_EQ(take(CFLocaleCopyDisplayNameForPropertyValue(us, kCFLocaleIdentifier, CFSTR("en_US"))),
              "English (United States)");
    EXPECT_EQ(take(CFLocaleCopyDisplayNameForPropertyValue(us, kCFLocaleCurrencyCode, CFSTR("USD"))),
              "US Dollar");
    EXPECT_EQ(take(CFLocaleCopyDisplayNameForPropertyValue(us, kCFLocaleCountryCode, CFSTR("DE"))),
              "Germany");
    EXPECT_EQ(take(CFLocaleCopyDisplayNameForPropertyValue(us, kCFLocaleLanguageCode, CFSTR("ja"))),
              "Japanese");
    EXPECT_EQ(
        take(CFLocaleCopyDisplayNameForPropertyValue(us, kCFLocaleCalendarIdentifier, CFSTR("gregorian"))),
        "Gregorian Calendar");
    // Room for a four-letter script code and its terminating NUL.
    char script[8];
    CFLocaleLikelyScript("ru", script);
    EXPECT_STREQ(script, "Cyrl");
    CFLocaleLikelyScript("fr", script);
    EXPECT_STREQ(script, "Latn");
    // The values read with CFLocaleGetValue are borrowed and need no release; with the three
    // locales gone the count must be back where it started.
    CFRelease(us), CFRelease(de), CFRelease(ru);
    EXPECT_EQ(CFLiveObjectCount(), live);
}

TEST(CFLocale, GregorianDatesInZonesWithoutWrapping) {
    CFTimeZoneRef gmt = CFTimeZoneCreateWithTimeIntervalFromGMT(nullptr, 0);
    CFTimeZoneRef east = CFTimeZoneCreateWithTimeIntervalFromGMT(nullptr, 3600);
    // A signed 32-bit count of seconds from 1970 reaches from about 1901 to 2038, so every case
    // but the first would wrap in one. The year 1200 is divisible by 400 and therefore has a 29
    // February.
    struct {
        int32_t year;
        int month, day, hour;
    } cases[] = {{2009, 3, 4, 15}, {1850, 12, 31, 23}, {1200, 2, 29, 0},
                 {2040, 2, 7, 6},  {2107, 1, 1, 0},    {9999, 12, 31, 23}};
    for (auto& c : cases) {
        CFGregorianDate g{c.year, int8_t(c.month), int8_t(c.day), int8_t(c.hour), 7, 9.0};
        const CFAbsoluteTime at = CFGregorianDateGetAbsoluteTime(g, east);
        // The same wall clock reading comes one hour earlier in the eastern zone. For the first
        // case, 15:07:09 at one hour east is 14:07:09 GMT, which is kInstant.
        EXPECT_EQ(CFGregorianDateGetAbsoluteTime(g, gmt) - at, 3600.0) << c.year;
        // Reading the time back in the zone it was made in must return the fields that went in.
        CFGregorianDate back = CFAbsoluteTimeGetGregorianDate(at, east);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.month, c.month);
        EXPECT_EQ(back.day, c.day);
        EXPECT_EQ(back.hour, c.hour);
        EXPECT_EQ(back.second, 9.0);
    }
    CFRelease(gmt), CFRelease(east);
}

TEST(CFLocale, FormatterWritesAndReadsWithPlainSpaces) {
    Env env;
    // Set before any formatter exists, so that they pick up Berlin as their zone. In March it is
    // one hour ahead of GMT, which makes kInstant 15:07:09 there.
    env.set("TZ", "Europe/Berlin");
    const long live = CFLiveObjectCount();
    CFLocaleRef us = locale("en_US");
    // A style of 0 leaves that half out: the first and third formatters write just a date, the
    // second just a time.
    CFDateFormatterRef shortDate = CFDateFormatterCreate(nullptr, us, kCFDateFormatterShortStyle, 0);
    CFDateFormatterRef shortTime = CFDateFormatterCreate(nullptr, us, 0, kCFDateFormatterShortStyle);
    CFDateFormatterRef full = CFDateFormatterCreate(nullptr, us, kCFDateFormatterFullStyle, 0);
    EXPECT_EQ(text(CFDateFormatterGetFormat(shortDate)), "M/d/yy");
    EXPECT_EQ(take(CFDateFormatterCreateStringWithAbsoluteTime(nullptr, shortDate, kInstant)), "3/4/09");
    EXPECT_EQ(take(CFDateFormatterCreateStringWithAbsoluteTime(nullptr, shortTime, kInstant)), "3:07 PM");
    EXPECT_EQ(take(CFDateFormatterCreateStringWithAbsoluteTime(nullptr, full, kInstant)),
              "Wednesday, March 4, 2009");

    // Parsing reads from the start and says how far it read; strict, so month 13 is refused.
    CFStringRef s = CFSTR("3:07 PM and more");
    CFRange r = CFRangeMake(0, CFStringGetLength(s));
    CFAbsoluteTime at = 0;
    // The range is both input and output: it goes in covering the whole string and comes back with
    // length 7, the characters of "3:07 PM".
    ASSERT_TRUE(CFDateFormatterGetAbsoluteTimeFromString(shortTime, s, &r, &at));
    EXPECT_EQ(r.length, 7);
    // A null zone reads the time as GMT, so 3:07 PM in Berlin shows as hour 14. The text names no
    // date, and the year then comes out as 1970.
    CFGregorianDate g = CFAbsoluteTimeGetGregorianDate(at, nullptr);
    EXPECT_EQ(g.hour, 14);
    EXPECT_EQ(g.year, 1970);
    EXPECT_FALSE(CFDateFormatterGetAbsoluteTimeFromString(shortDate, CFSTR("13/4/09"), nullptr, &at));
    EXPECT_FALSE(CFDateFormatterGetAbsoluteTimeFromString(shortDate, CFSTR(""), nullptr, &at));

    // A default date gives the fields the text leaves out; a zone moves the reading.
    CFDateFormatterSetFormat(shortTime, CFSTR("HH:mm:ss ZZZ"));
    CFDateRef day = CFDateCreate(nullptr, kInstant);
    CFDateFormatterSetProperty(shortTime, kCFDateFormatterDefaultDate, day);
    // The test gives up its reference at once, yet the formatter must still have the default date
    // for the parse below.
    CFRelease(day);
    // The offset in the text overrides the Berlin zone: 15:04:05 at eight hours behind GMT is
    // 23:04:05 GMT, still on the 4th that the default date supplies.
    ASSERT_TRUE(CFDateFormatterGetAbsoluteTimeFromString(shortTime, CFSTR("15:04:05 -0800"), nullptr, &at));
    g = CFAbsoluteTimeGetGregorianDate(at, nullptr);
    EXPECT_EQ(g.day, 4);
    EXPECT_EQ(g.hour, 23);
    CFTimeZoneRef gmt = CFTimeZoneCreateWithTimeIntervalFromGMT(nullptr, 0);
    CFDateFormatterSetProperty(shortTime, kCFDateFormatterTimeZone, gmt);
    // With the zone property set to GMT the same instant is written as 14:07:09 with a zero
    // offset, not as Berlin's 15:07:09.
    EXPECT_EQ(take(CFDateFormatterCreateStringWithAbsoluteTime(nullptr, shortTime, kInstant)),
              "14:07:09 +0000");
    CFRelease(gmt);

    // None of the output reaches the text layers with a narrow no-break space.
    for (const char* id : {"en_US", "fr_FR", "de_DE", "ja_JP", "ru_RU"}) {
        CFLocaleRef l = locale(id);
        // The four time styles run from short to full.
        for (CFIndex t = 1; t <= 4; t++) {
            CFDateFormatterRef f = CFDateFormatterCreate(nullptr, l, 0, t);
            CFStringRef out = CFDateFormatterCreateStringWithAbsoluteTime(nullptr, f, kInstant);
            for (CFIndex i = 0; i < CFStringGetLength(out); i++)
                EXPECT_NE(CFStringGetCharacterAtIndex(out, i), 0x202F) << id;
            CFAbsoluteTime back = 0;
            // Each formatter must accept its own output; this checks acceptance, not the time that
            // comes back.
            EXPECT_TRUE(CFDateFormatterGetAbsoluteTimeFromString(f, out, nullptr, &back))
                << id << " " << text(out);
            CFRelease(out);
            CFRelease(f);
        }
        CFRelease(l);
    }
    CFRelease(shortDate), CFRelease(shortTime), CFRelease(full), CFRelease(us);
    EXPECT_EQ(CFLiveObjectCount(), live);
}

TEST(CFLocale, ClockCanBeReplaced) {
    CFSetClockProc([] { return kInstant; });
    EXPECT_EQ(CFAbsoluteTimeGetCurrent(), kInstant);
    // The clock is shared by the whole process, so it is put back before the test ends. The real
    // time is later than kInstant, which lies in March 2009, and that shows the replacement is
    // gone.
    CFSetClockProc(nullptr);
    EXPECT_GT(CFAbsoluteTimeGetCurrent(), kInstant);
}

// The lists of codes hold ICU's codes as strings, in ICU's order, and leave no object behind.
TEST(CFLocale, CodeListsHoldICUsCodesAsStrings) {
    const long live = CFLiveObjectCount();
    // A null first means the head of that list is not checked; some is a code that must occur
    // anywhere in it.
    const struct {
        CFArrayRef (*copy)();
        const char* first;
        const char* some;
    } lists[] = {{CFLocaleCopyISOLanguageCodes, "aa", "de"},
                 {CFLocaleCopyISOCountryCodes, "AD", "US"},
                 {CFLocaleCopyISOCurrencyCodes, nullptr, "EUR"},
                 {CFLocaleCopyAvailableLocaleIdentifiers, nullptr, "en_US"}};
    for (const auto& l : lists) {
        CFArrayRef codes = l.copy();
        std::vector<std::string> all;
        // The array owns its strings, so they are read with text; take would release references
        // that the array still needs.
        for (CFIndex i = 0; i < CFArrayGetCount(codes); i++)
            all.push_back(text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(codes, i))));
        EXPECT_GT(all.size(), 100u) << l.some;
        if (l.first) {
            EXPECT_EQ(all.front(), l.first);
        }
        EXPECT_NE(std::find(all.begin(), all.end(), l.some), all.end()) << l.some;
        CFRelease(codes);
    }
    EXPECT_EQ(CFLiveObjectCount(), live);
}

}  // namespace
