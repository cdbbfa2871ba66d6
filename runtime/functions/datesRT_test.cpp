// The locale cache, date and time reading and writing, and the date, time and locale functions, under
// fixed zones, locales and a fixed clock.
#include "runtime/functions/dates_testkit.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/types/errors.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace dateskit;

// Lets one int64 comparison check both a value and an error: judging by the expectations here,
// `read` answers the seconds, or the error code subtracted from -1000000000000. The oldest date
// tried, in 1200, is only about -22 thousand million seconds, so an error number can't be mistaken
// for a date.
constexpr int64_t kError2 = -1000000000000 - kErrBadParameter;

// Midnight at the start of the day the fixed clock stands on, 3318969600 seconds after the 1904
// epoch. A text holding only a date must read as exactly this; a text holding only a time must
// land between this and the next midnight.
const int64_t kToday = secondsof(2009, 3, 4);

// The clock stands at 14:07:09 UTC, so Berlin rows show 15:07:09 and UTC rows 14:07:09. The rows
// also pin how a locale argument acts: it changes `date` (`date("fr_FR")` gives 04/03/2009), but
// `time("short", "de_DE")` still gives the user's 3:07 PM. A lone string that names no form is
// taken as the locale.
TEST_F(DateTest, FunctionsInEveryLocaleAndZone) {
    struct Case {
        const char* tz;
        const char* lang;
        // Expression and expected result; the result is converted to UTF-8 before the comparison
        // because rows hold accented and Japanese text.
        std::vector<std::pair<const char*, const char*>> values;
    } cases[] = {
        {"Europe/Berlin",
         "en_US.UTF-8",
         {{"the date", "3/4/09"},
          {"the short date", "3/4/09"},
          {"the long date", "Wednesday, March 4, 2009"},
          {"the abbr date", "Wed, Mar 4, 2009"},
          {"the abbreviated date", "Wed, Mar 4, 2009"},
          {"the intl date", "2009-03-04"},
          {"the time", "3:07 PM"},
          {"the long time", "3:07:09 PM"},
          {"the abbr time", "3:07 PM"},
          {"the intl time", "15:07:09 +0100"},
          {"the international time", "15:07:09 +0100"},
          {"date()", "3/4/09"},
          {"date(long)", "Wednesday, March 4, 2009"},
          {"date(\"abbr\")", "Wed, Mar 4, 2009"},
          {"time(\"long\", \"fr_FR\")", "3:07:09 PM"},
          {"time(\"short\", \"de_DE\")", "3:07 PM"},
          {"time(intl, \"ja_JP\")", "15:07:09 +0100"},
          {"date(\"fr_FR\")", "04/03/2009"},
          {"date(\"long\", \"de_DE\")", "Mittwoch, 4. März 2009"},
          {"date(\"abbr\", \"fr_FR\")", "mer. 4 mars 2009"},
          {"date(\"intl\", \"fr_FR\")", "2009-03-04"},
          {"the locale", "en_US\tEnglish (United States)"},
          {"locale()", "en_US\tEnglish (United States)"},
          {"locale(\"language\")", "en\tEnglish"},
          {"locale(\"country\")", "US\tUnited States"},
          {"locale(\"currency\")", "USD\tUS Dollar"},
          {"locale(\"calendar\")", "gregorian\tGregorian Calendar"},
          {"locale(\"identifier\", \"fr_FR\")", "fr_FR\tFrench (France)"},
          {"locale(\"decimalSeparator\", \"de_DE\")", ","},
          {"locale(\"groupingSeparator\", \"de_DE\")", "."},
          {"locale(\"currencySymbol\")", "$"},
          {"locale(\"measurementSystem\")", "U.S."},
          {"locale(\"measurementSystem\", \"fr_FR\")", "Metric"}}},
        {"UTC",
         "en_US.UTF-8",
         {{"the time", "2:07 PM"}, {"the long time", "2:07:09 PM"}, {"the intl time", "14:07:09 +0000"}}},
        {"Europe/Berlin",
         "fr_FR.UTF-8",
         {{"the date", "04/03/2009"},
          {"the long date", "mercredi 4 mars 2009"},
          {"the abbr date", "mer. 4 mars 2009"},
          {"the time", "15:07"},
          {"the long time", "3:07:09 PM"},
          {"the locale", "fr_FR\tFrench (France)"},
          {"locale(\"currency\")", "EUR\tEuro"}}},
        {"Europe/Berlin",
         "de_DE.UTF-8",
         {{"the date", "04.03.09"},
          {"the long date", "Mittwoch, 4. März 2009"},
          {"the abbr date", "Mi., 4. März 2009"},
          {"the time", "15:07"},
          {"the intl time", "15:07:09 +0100"},
          {"locale(\"decimalSeparator\")", ","}}},
        // Russian is shown in English with the Russian region.
        {"Europe/Berlin",
         "ru_RU.UTF-8",
         {{"the date", "3/4/09"},
          {"the long date", "Wednesday, March 4, 2009"},
          {"the time", "15:07"},
          {"the locale", "en_RU\tEnglish (Russia)"},
          {"locale(\"currency\")", "RUB\tRussian Ruble"}}},
        {"UTC",
         "ja_JP.UTF-8",
         {{"the date", "2009/03/04"},
          {"the long date", "2009年3月4日水曜日"},
          {"the abbr date", "2009年3月4日水"},
          {"the time", "14:07"},
          {"the long time", "2:07:09 午後"},
          {"the intl time", "14:07:09 +0000"},
          {"the locale", "ja_JP\tJapanese (Japan)"}}},
    };
    for (const Case& c : cases) {
        // Zone and locale have to be in place before the row's expressions run, since the same
        // expression has a different answer in each row.
        use(c.tz, c.lang);
        for (auto& [expr, want] : c.values)
            EXPECT_EQ(utf8(eval(expr)), want) << c.lang << " " << c.tz << ": " << expr;
    }
}

// The atom count tells the caller where to go on, so it must cover the call and nothing after it:
// `date(long) + 1` takes 4 atoms (`date`, `(`, `long`, `)`) and leaves `+ 1`. The error rows
// separate two cases: after a form a locale may still follow, so `date(short x)` lacks a comma,
// while after a locale only the parenthesis can come, so `time("fr_FR" 1)` lacks that.
TEST_F(DateTest, CallFormErrors) {
    // Each call as the dispatcher hands it over, with what the handler answers and the atoms it takes.
    struct Case {
        const char* call;
        int16_t answer;
        // Atoms taken, with a quoted string counting as one; compared only when the answer is 0,
        // like the value.
        int32_t count;
        const char* value;
    } cases[] = {
        {"the date", 0, 2, "3/4/09"},
        {"the long time", 0, 3, "3:07:09 PM"},
        {"the long locale", kErrNoSuchFunction, 0, ""},
        {"date()", 0, 3, "3/4/09"},
        {"date(long) + 1", 0, 4, "Wednesday, March 4, 2009"},
        {"date(long, \"fr_FR\")", 0, 6, "mercredi 4 mars 2009"},
        {"date 1", kErrNoOpenParen, 0, ""},
        {"date(12)", kErrBadParameter, 0, ""},
        {"date(\"the\")", kErrBadParameter, 0, ""},
        {"date(, \"fr_FR\")", kErrBadParameter, 0, ""},
        {"date(short x)", kErrNoComma, 0, ""},
        {"date(short", kErrNoCloseParen, 0, ""},
        {"time(\"fr_FR\" 1)", kErrNoCloseParen, 0, ""},
        {"locale(\"weekday\")", kErrBadParameter, 0, ""},
        {"locale(\"language\"", kErrNoCloseParen, 0, ""},
        {"locale(\"language\", \"de_DE\")", 0, 6, "de\tGerman"},
        {"locale 1", kErrNoOpenParen, 0, ""},
    };
    for (const Case& c : cases) {
        Handle text = ScriptKit::maketext(c.call);
        Handle list = nilhandle;
        ASSERT_EQ(tokenize(text, &list), 0);
        // Zeroed for each call, so that `disposfred` below meets an initialised cell even when the
        // handler failed and stored nothing.
        fred value{};
        int32_t count = 0;
        // The handler gets bare pointers into both the atom list and the text, so the two handles
        // must stay alive until the call is over and are disposed of only at the end of the round.
        EXPECT_EQ(sysfun(nullptr, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(text), kit.callervars(),
                         &count, &value),
                  c.answer)
            << c.call;
        if (c.answer == 0) {
            EXPECT_EQ(count, c.count) << c.call;
            EXPECT_EQ(celltext(&value), c.value) << c.call;
        }
        disposfred(&value);
        DebugDisposeHandle(list);
        DebugDisposeHandle(text);
    }
}

// First the contents of the record for each locale, then the cost of changing it. The two parts
// are linked: the second starts from the locale the first one ends on.
TEST_F(DateTest, CacheFollowsTheLocale) {
    struct Case {
        const char* lang;
        const char* runtime;
        int16_t latin;
        const char* scan;
        // The place of each item among the three numbers that `dateScanFormat` reads, counted from
        // 1. For ja_JP the text 2009/3/4 gives year 1, month 2, day 3, hence the row's 2, 3, 1;
        // for fr_FR 04/03/2009 gives day 1, month 2, year 3, hence 2, 1, 3.
        uint8_t month, day, year;
        int16_t twobyte, script;
    } cases[] = {
        {"en_US.UTF-8", "en_US", 1, "%hd/%hd/%hd", 1, 2, 3, 0, 0},
        {"fr_FR.UTF-8", "fr_FR", 1, "%hd/%hd/%hd", 2, 1, 3, 0, 0},
        {"de_DE.UTF-8", "de_DE", 1, "%hd.%hd.%hd", 2, 1, 3, 0, 0},
        {"ru_RU.UTF-8", "en_RU", 0, "%hd/%hd/%hd", 1, 2, 3, 0, 0},
        {"ja_JP.UTF-8", "ja_JP", 0, "%hd/%hd/%hd", 2, 3, 1, 1, 1},
        {"zh_TW.UTF-8", "zh_TW", 0, "%hd/%hd/%hd", 2, 3, 1, 1, 2},
        // Chinese without a script code is taken as traditional, whatever its region writes.
        {"zh_CN.UTF-8", "zh_CN", 0, "%hd/%hd/%hd", 2, 3, 1, 1, 2},
        {"zh_Hans_CN.UTF-8", "zh_Hans_CN", 0, "%hd/%hd/%hd", 2, 3, 1, 1, 25},
        {"ko_KR.UTF-8", "ko_KR", 0, "%hd.%hd.%hd", 2, 3, 1, 1, 3},
    };
    for (const Case& c : cases) {
        use("UTC", c.lang);
        char id[32] = {};
        CFStringGetCString(CFLocaleGetIdentifier(lcache().userLocale), id, sizeof id, kCFStringEncodingUTF8);
        EXPECT_STREQ(id, c.runtime) << c.lang;
        // Follows the user's own language rather than the one shown: ru_RU runs as en_RU with
        // English dates, yet the flag is 0.
        EXPECT_EQ(lcache().isLatin, c.latin) << c.lang;
        EXPECT_STREQ(lcache().dateScanFormat, c.scan) << c.lang;
        EXPECT_EQ(lcache().monthPos, c.month) << c.lang;
        EXPECT_EQ(lcache().dayPos, c.day) << c.lang;
        EXPECT_EQ(lcache().yearPos, c.year) << c.lang;
        EXPECT_EQ(mainglobals.valuecore.twobyte, c.twobyte) << c.lang;
        EXPECT_EQ(mainglobals.valuecore.scriptcode, c.script) << c.lang;
        // The long time has one pattern in all these locales, which is why a French user sees
        // 15:07 as the short time but 3:07:09 PM as the long one. Only the day-half marker is
        // localised, as in the Japanese 2:07:09 午後. The format string comes from a Get function,
        // so it isn't released here.
        CFStringRef longtime = CFDateFormatterGetFormat(lcache().longTime);
        EXPECT_TRUE(CFEqual(longtime, CFSTR("h:mm:ss a"))) << c.lang;
    }

    // Each change rebuilds the record for the new locale, built when the change returns; nothing leaks
    // across rebuilds.
    const int32_t builds = lcache().builds;
    // Taken while the ko_KR record from the last row above is in place. The loop below ends on
    // ko_KR again, so both counts are made with a record for the same locale and a difference
    // means objects left over from a rebuild.
    const long live = CFLiveObjectCount();
    std::vector<std::string> rebuilt;
    for (const char* lang : {"de_DE.UTF-8", "ru_RU.UTF-8", "ko_KR.UTF-8"}) {
        setenv("LANG", lang, 1);
        localeChanged();
        char id[32] = {};
        CFStringGetCString(CFLocaleGetIdentifier(lcache().userLocale), id, sizeof id, kCFStringEncodingUTF8);
        rebuilt.push_back(std::string(id) + (lcache().inited ? " built" : " empty"));
    }
    EXPECT_EQ(CFLiveObjectCount(), live);
    // Exactly one build for each of the three changes: a skipped rebuild and a needless second one
    // both fail here.
    EXPECT_EQ(lcache().builds, builds + 3);
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"de_DE built", "en_RU built", "ko_KR built"}));
}

// A change of locale is announced with the new and the old identifier, after the record is built
// again; the inline-input handlers go and come back for a language of two-byte script, the Font menu is
// rebuilt from the old to the new identifier, and the Asian-ellipsis flag is read again (no menu bar
// here asks for them).
std::vector<std::string> localecalls;
TEST_F(DateTest, LocaleChangeIsAnnouncedAndResetsInputAndMenus) {
    struct Engine : PendingTextEngine {
        void removeinputhandlers() override { localecalls.push_back("remove"); }
        void installinputhandlers() override { localecalls.push_back("install"); }
    } engine;
    struct Bar : PendingMenuBar {
        void rebuildfontmenu(const char* oldkey, const char* newkey) override {
            localecalls.push_back(std::string("font ") + oldkey + ">" + newkey);
        }
    } bar;
    // Must come before the two assignments, so that it takes hold of the earlier pointers. Being
    // declared after `engine` and `bar`, it is also destroyed before them.
    KeepState keep(mainglobals.seams.textengine, mainglobals.seams.menubar);
    mainglobals.seams.textengine = &engine;
    mainglobals.seams.menubar = &bar;
    const int16_t ellipses = mainglobals.appshell.needAsianEllipses;
    struct Case {
        const char* lang;
        std::vector<std::string> calls;
        const char* announced;
    } cases[] = {
        {"ja_JP.UTF-8", {"remove", "install", "font en_US>ja_JP"}, "ja_JP en_US"},
        {"de_DE.UTF-8", {"remove", "font ja_JP>de_DE"}, "de_DE ja_JP"},
        {"zh_TW.UTF-8", {"remove", "install", "font de_DE>zh_TW"}, "zh_TW de_DE"},
    };
    for (const Case& c : cases) {
        localecalls.clear();
        // Set to 1 before each change so that the 0 checked afterwards can only come from the flag
        // being read again. The value found at the start is put back after the loop.
        mainglobals.appshell.needAsianEllipses = 1;
        setenv("LANG", c.lang, 1);
        localeChanged();
        EXPECT_EQ(localecalls, c.calls) << c.lang;
        EXPECT_EQ(lcache().inited, 1) << c.lang;
        const auto changes = localechanges();
        // Stops the test before `changes[0]` is used on an empty list, and shows that a change is
        // announced once. Since each round expects one entry, `localechanges` has to hand over
        // only what is new since the last round. The pair holds the new identifier first.
        ASSERT_EQ(changes.size(), 1u) << c.lang;
        EXPECT_EQ(changes[0].first + " " + changes[0].second, c.announced) << c.lang;
        EXPECT_EQ(mainglobals.appshell.needAsianEllipses, 0) << c.lang;
    }
    mainglobals.appshell.needAsianEllipses = ellipses;
}

// `LANGUAGE` is a colon-separated list, and a match may stand anywhere in it: `fr:zh_US` has zh.
// An entry counts when it is the bare code or the code with `_US`; `ja_JP` does not count for ja.
// Case matters, so JA is not found in `ja`.
TEST_F(DateTest, LanguageAvailability) {
    struct Case {
        const char* languages;
        const char* code;
        int16_t want;
    } cases[] = {
        {"ja", "ja", 1},       {"ja_US:en", "ja", 1}, {"ja_JP", "ja", 0},
        {"fr:zh_US", "zh", 1}, {"de", "ja", 0},       {"ja", "JA", 0},
    };
    for (const Case& c : cases) {
        setenv("LANGUAGE", c.languages, 1);
        CFStringRef code = CFStringCreateWithCString(nullptr, c.code, kCFStringEncodingUTF8);
        EXPECT_EQ(languageIsAvailable(code), c.want) << c.languages << " " << c.code;
        CFRelease(code);
    }
}

// Rows worth knowing before changing the reader: without AM or PM, 12:30:00 means half past
// midnight, while 13:05:07 is taken on the 24-hour clock. The seventh date item is the weekday,
// from 1 for Sunday, so 0 is refused. Trailing blanks and returns are ignored, but other text
// after a date that is no time makes the whole reading fail. The row with -0800 is 23:04:05 UTC,
// or 00:04:05 in Berlin on the next day; only that time is kept and put on today's date.
TEST_F(DateTest, ReadsEveryFormInItsOrder) {
    struct Case {
        const char* text;
        int64_t want;
    } cases[] = {
        {"3600", 3600},
        {"-86400", -86400},
        {"2009,3,4,15,6,7,4", secondsof(2009, 3, 4, 15, 6, 7)},
        {"2009, 3, 4, 15, 6, 7, 4", secondsof(2009, 3, 4, 15, 6, 7)},
        {"2009,3,4,15,6,7,0", kError2},
        {"2009,0,4,15,6,7,4", kError2},
        {"2009-03-04", kToday},
        {"2009-03-04 15:06:07 +0000", secondsof(2009, 3, 4, 16, 6, 7)},
        {"2009-03-04 15:06:07 +0100", secondsof(2009, 3, 4, 15, 6, 7)},
        {"2009-03-04 9:05 PM", secondsof(2009, 3, 4, 21, 5)},
        {"2009-03-04 nine", kError2},
        {"Wednesday, March 4, 2009", kToday},
        {"March 4, 2009", kToday},
        {"Mar 4, 2009", kToday},
        {"Wed, Mar 4, 2009", kToday},
        {"3/4/09", kToday},
        {"3/4/2009", kToday},
        {"3/4/09 4:06 PM", secondsof(2009, 3, 4, 16, 6)},
        {"3/4/09 \r\r  ", kToday},
        {"Wednesday, March 4, 2009 3:07:09 PM", secondsof(2009, 3, 4, 15, 7, 9)},
        {"13/4/09", kError2},
        {"3/32/09", kError2},
        {"9:05:07", secondsof(2009, 3, 4, 9, 5, 7)},
        {"13:05:07", secondsof(2009, 3, 4, 13, 5, 7)},
        {"12:30:00", secondsof(2009, 3, 4, 0, 30)},
        {"0:30:00", secondsof(2009, 3, 4, 0, 30)},
        {"00:30:00", secondsof(2009, 3, 4, 0, 30)},
        {"12:30:00 AM", secondsof(2009, 3, 4, 0, 30)},
        {"12:30:00 PM", secondsof(2009, 3, 4, 12, 30)},
        {"9:05 PM", secondsof(2009, 3, 4, 21, 5)},
        {"24:00:00", kError2},
        // The local time of the instant, on today's date.
        {"15:04:05 -0800", secondsof(2009, 3, 4, 0, 4, 5)},
        {"", kError2},
        {"next tuesday", kError2},
        {"3/4/09 nonsense", kError2},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.text), c.want) << "\"" << c.text << "\"";

    // The wrappers.
    int64_t s = 0;
    EXPECT_EQ(stringtolongdatetime(reinterpret_cast<const uint8_t*>("3/4/09"), 6, 1, nullptr), -50);
    // The length decides, not the terminating zero: 6 bytes cover `3/4/09` and leave out ` junk`,
    // which would otherwise make the reading fail.
    EXPECT_EQ(stringtolongdatetime(reinterpret_cast<const uint8_t*>("3/4/09 junk"), 6, 1, &s), 0);
    EXPECT_EQ(s, kToday);
    EXPECT_EQ(handtolongdatetime(Handle{}, 1, &s), -50);
    Handle h = ScriptKit::maketext("2009-03-04");
    // The handle is valid here, so the -50 can only be for the null result pointer; the line with
    // the empty handle tests the opposite case.
    EXPECT_EQ(handtolongdatetime(h, 1, nullptr), -50);
    EXPECT_EQ(handtolongdatetime(h, 1, &s), 0);
    EXPECT_EQ(s, kToday);
    DebugDisposeHandle(h);
}

// The locale's order is binding, with no second try in another: 04/13/2009 in French is month 13
// and fails, although it would be a date in US order. The separator binds as well, so German
// refuses 3/4/09 and takes 4.3.09. Russian reads month first because its dates are shown in
// English.
TEST_F(DateTest, DayAndMonthOrderOfEachLocale) {
    struct Case {
        const char* lang;
        const char* text;
        int64_t want;
    } cases[] = {
        {"fr_FR.UTF-8", "04/03/2009", kToday},
        {"fr_FR.UTF-8", "13/04/2009", secondsof(2009, 4, 13)},
        {"fr_FR.UTF-8", "04/13/2009", kError2},
        {"fr_FR.UTF-8", "4 mars 2009", kToday},
        {"fr_FR.UTF-8", "04/03/2009 15:06", secondsof(2009, 3, 4, 15, 6)},
        {"de_DE.UTF-8", "4.3.09", kToday},
        {"de_DE.UTF-8", "13.4.09", secondsof(2009, 4, 13)},
        {"de_DE.UTF-8", "3/4/09", kError2},
        {"de_DE.UTF-8", "13:05:07", secondsof(2009, 3, 4, 13, 5, 7)},
        {"ru_RU.UTF-8", "3/4/09", kToday},
        {"ja_JP.UTF-8", "2009/3/4", kToday},
        {"ja_JP.UTF-8", "2009/13/4", kError2},
        {"ja_JP.UTF-8", "12:30:00", secondsof(2009, 3, 4, 0, 30)},
        {"ja_JP.UTF-8", "13:05:07", secondsof(2009, 3, 4, 13, 5, 7)},
    };
    for (const Case& c : cases) {
        use("Europe/Berlin", c.lang);
        EXPECT_EQ(read(c.text), c.want) << c.lang << " \"" << c.text << "\"";
    }
}

TEST_F(DateTest, WritesEveryFormAndReadsItBack) {
    const std::string source = "2009-03-04 15:06:07 +0000";  // 16:06:07 in Berlin
    EXPECT_EQ(convert(source, kDateFormShortDate, kDateFormShortTime), "3/4/09 4:06 PM");
    EXPECT_EQ(convert(source, kDateFormLongDate), "Wednesday, March 4, 2009");
    // Compared with the short time rather than a fixed text: there is no separate abbreviated
    // time, and the two forms must stay equal.
    EXPECT_EQ(convert(source, kDateFormAbbrevTime), convert(source, kDateFormShortTime));
    EXPECT_EQ(convert(source, kDateFormIntlTime), "16:06:07 +0100");
    EXPECT_EQ(convert(source, kDateFormIntlDate, kDateFormIntlTime), "2009-03-04 16:06:07 +0100");
    EXPECT_EQ(convert(source, kDateFormItems), "2009,3,4,16,6,7,4");
    EXPECT_EQ(convert(source, kDateFormSeconds), std::to_string(secondsof(2009, 3, 4, 16, 6, 7)));
    // An unknown first form writes nothing, but the space before the second form is still written,
    // hence the leading blank.
    EXPECT_EQ(convert(source, 999, kDateFormShortDate), " 3/4/09");
    // Differs from an unknown form: when the source can't be read, not even the space is written.
    EXPECT_EQ(convert("no date", kDateFormShortDate), "");

    // Every pair of forms reads back as the value written, in every locale.
    const int64_t when = secondsof(2009, 3, 4, 15, 6, 0);
    // First and second form of each text, where 0 means no second form. The value written has 0
    // seconds because the short and abbreviated times drop them: 15:06:07 would come back as
    // 15:06:00 and the comparison would fail.
    const std::pair<int16_t, int16_t> pairs[] = {{kDateFormLongDate, kDateFormLongTime},
                                                 {kDateFormShortDate, kDateFormShortTime},
                                                 {kDateFormAbbrevDate, kDateFormAbbrevTime},
                                                 {kDateFormIntlDate, kDateFormIntlTime},
                                                 {kDateFormSeconds, 0},
                                                 {kDateFormItems, 0}};
    for (const char* lang : {"en_US.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8", "ja_JP.UTF-8"}) {
        for (const char* tz : {"Europe/Berlin", "UTC"}) {
            use(tz, lang);
            for (auto [a, b] : pairs) {
                // The value goes in as plain seconds, the form tried first and the same in every
                // locale, so a mismatch points at the writing or reading of the pair.
                const std::string text = convert(std::to_string(when), a, b);
                EXPECT_EQ(read(text), when) << lang << " " << tz << " " << a << ": " << utf8(text);
            }
            // Written without a time, a date must come back as midnight: the 15:06 of the source
            // is dropped and the result is `kToday`.
            for (int16_t form :
                 {kDateFormLongDate, kDateFormShortDate, kDateFormAbbrevDate, kDateFormIntlDate}) {
                const std::string text = convert(std::to_string(when), form);
                EXPECT_EQ(read(text), kToday) << lang << " " << tz << " " << form << ": " << utf8(text);
            }
        }
    }
}

// The rows sit on the edges of 32-bit counting. 6 February 2040, 06:28:16, is 4294967296 seconds
// after the 1904 epoch, the first value an unsigned 32-bit count can't hold; 7 February 2106 at
// the same time is that point counted from 1970. The year 1200 checks a leap day far before the
// epoch; its weekday matches 29 February 2000, as the Gregorian calendar repeats every 400 years.
TEST_F(DateTest, FarDatesNeitherWrapNorOverflow) {
    use("UTC", "en_US.UTF-8");
    struct Case {
        const char* items;
        const char* longdate;
    } cases[] = {
        {"1850,6,1,12,0,0,7", "Saturday, June 1, 1850"},
        {"1200,2,29,0,0,0,3", "Tuesday, February 29, 1200"},
        {"2040,2,6,6,28,16,2", "Monday, February 6, 2040"},
        {"2106,2,7,6,28,16,1", "Sunday, February 7, 2106"},
        {"2107,1,1,0,0,0,7", "Saturday, January 1, 2107"},
        {"9999,12,31,23,59,59,6", "Friday, December 31, 9999"},
    };
    for (const Case& c : cases) {
        const int64_t s = read(c.items);
        // Rules out an error number first, since `s` is written out and compared again below and
        // would otherwise be treated as a date.
        EXPECT_GT(s, -1000000000000) << c.items;
        EXPECT_EQ(convert(c.items, kDateFormItems), c.items);
        EXPECT_EQ(convert(std::to_string(s), kDateFormItems), c.items);
        EXPECT_EQ(convert(c.items, kDateFormLongDate), c.longdate);
        const std::string intl = convert(c.items, kDateFormIntlDate, kDateFormIntlTime);
        EXPECT_EQ(read(intl), s) << intl;
    }
    // Dates before 1904 are negative and dates after early 2040 exceed 32 bits, so the value has
    // to stay signed and 64-bit all the way through.
    EXPECT_LT(read("1850,6,1,12,0,0,7"), 0);
    EXPECT_GT(read("2107,1,1,0,0,0,7"), int64_t(UINT32_MAX));

    // The clock past 2040 and 2106.
    CFSetClockProc([] { return 5000000000.0; });  // 2159
    LongDateTime now = 0;
    GetLongDateTime(&now);
    EXPECT_GT(now, int64_t(UINT32_MAX));
    EXPECT_EQ(eval("the intl date"), "2159-06-12");
}

// Two failures leave different traces. An unknown name such as `medium` answers -50 and keeps the
// text as it was; a known name with unreadable text answers 0 and empties the handle.
TEST_F(DateTest, ConvertDateByFormName) {
    struct Case {
        const char* name;
        const char* text;
        int16_t answer;
        const char* after;
    } cases[] = {
        {"long", "3/4/09", 0, "Wednesday, March 4, 2009"},
        {"Abbreviated", "3/4/09", 0, "Wed, Mar 4, 2009"},
        {"ABBR", "2009-03-04", 0, "Wed, Mar 4, 2009"},
        {"international", "March 4, 2009", 0, "2009-03-04"},
        {"short", "not a date", 0, ""},
        {"medium", "3/4/09", -50, "3/4/09"},
    };
    for (const Case& c : cases) {
        Handle h = ScriptKit::maketext(c.text);
        Str255 name{};
        // The name is a Pascal string: the length goes in byte 0 and the characters start at byte
        // 1, without a terminating zero being needed.
        name[0] = uint8_t(std::strlen(c.name));
        std::memcpy(name + 1, c.name, name[0]);
        EXPECT_EQ(convertdate(h, name), c.answer) << c.name;
        // Pointer and size are fetched after the call because the conversion changes the length in
        // place: 3/4/09 grows from 6 to 24 bytes for the long form. The text has no terminating
        // zero, so the size must be given.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h))), c.after)
            << c.name;
        DebugDisposeHandle(h);
    }
    // A valid name, so that the -50 below can only be for the empty handle.
    Str255 name{4, 'l', 'o', 'n', 'g'};
    EXPECT_EQ(convertdate(Handle{}, name), -50);
}

}  // namespace
