// Numbers written and read by kind, the guess of "any", and the handle, buffer and text forms, in US
// English as the current locale and German as a named one.
#include "platform/foundation/NumberFormatter.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/functions/numkindRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Thirty-eight digits, the most an NSDecimal mantissa holds. Neighbouring digits differ, so a
// dropped, rounded or shifted digit shows up in the compared text.
const char k38[] = "12345678901234567890123456789012345678";

using scriptkit::celltext;

// A C string as a length-prefixed short string: "de_DE" becomes the byte 5 and five characters,
// with no NUL after them. The length is kept in one byte, so a text may have at most 255 bytes. An
// empty text gives length 0, which the functions under test take as the current locale.
struct Pstr {
    Str255 s;
    explicit Pstr(const char* text) {
        s[0] = uint8_t(std::strlen(text));
        std::memcpy(s + 1, text, s[0]);
    }
    // Lets a Pstr stand directly as a ConstStr255Param argument. The pointer goes into the object
    // itself, so a temporary serves for the call it is written in but must not be kept beyond that
    // statement.
    operator const uint8_t*() const { return s; }
};

// The decimal's own digits, for tests that check the number read without passing it through a
// cell. A zeroed decimal gives "0", which the guess table relies on for its failed readings.
std::string plain(const NSDecimal& d) {
    char buf[80];
    NSDecimalToChars(&d, buf, sizeof buf);
    return buf;
}

// Works on process-wide state: the environment, the runtime's globals and the formatter and locale
// caches. Each test therefore starts from US English and puts back what it changed, or a later
// test would see another locale, number format or script mode.
class NumberKindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startupkit::install({"initnumberformats", "bridgehooks"});
        // A test empties this handle and reads it back, so it has to exist before any test body
        // runs.
        if (!validhandle(mainglobals.valuecore.resulttext))
            mainglobals.valuecore.resulttext = DebugNewHandle(0);
        // An unset variable is saved as nullopt, apart from one set to an empty string, so that
        // TearDown can unset the first and restore the second.
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        // LC_ALL and LC_NUMERIC take precedence over LANG, so LANG decides the locale only while
        // both are unset.
        unsetenv("LC_ALL");
        unsetenv("LC_NUMERIC");
        usecurrent("en_US.UTF-8");
    }
    void TearDown() override {
        mainglobals.valuecore.twobyte = 0;
        mainglobals.valuecore.scriptcode = 0;
        mainglobals.valuecore.scriptencoding = 0;
        resetnumberformat();
        for (auto& [name, v] : saved_) {
            if (v)
                setenv(name.c_str(), v->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Comes after the environment is restored, so formatters made under the test's locale are
        // not kept for the next one.
        nsd()->nsdFlushCachedNumberFormatters();
        dumplcache(1);
    }
    // The user's locale: the number formatters are made again and the locale cache rebuilt, as a locale
    // change does.
    static void usecurrent(const char* lang) {
        // The variable must change before the flush and the rebuild, since both are there to pick
        // up the new locale. The parts cache is keyed by the using text, which is empty for the
        // old and the new current locale alike; only the locale cache's build count can tell them
        // apart.
        setenv("LANG", lang, 1);
        nsd()->nsdFlushCachedNumberFormatters();
        initlcache();
    }
    // Puts a number format in force for the rest of the test. The handle takes the bare
    // characters, without length byte or NUL, and must be decoded again after each change;
    // TearDown resets it.
    static void setformat(const char* format) {
        PtrToXHand(format, mainglobals.valuecore.numberformat, Size(std::strlen(format)));
        decodeformat();
    }
    // The value written by the kind ("<none>" when nothing was written).
    static std::string write(const char* value, int16_t kind, const char* locale = "") {
        // Both cells need a text before the call: the source the number, the result something to
        // be replaced. The answer is copied out before the cells are disposed.
        fred source{}, result{};
        textonewfred(value, &source);
        textonewfred("", &result);
        const int16_t done = doformatnumber(&source, &result, kind, Pstr(locale));
        std::string out = done ? celltext(&result) : "<none>";
        disposfred(&source);
        disposfred(&result);
        return out;
    }
    // The text read by the kind, as the language writes the number ("<none>" when it was not read).
    static std::string read(const std::string& text, int16_t kind, const char* locale = "") {
        fred source{}, result{};
        // The text goes in by length, so MacRoman bytes such as 0xCA and 0xDB reach the reader as
        // they stand.
        charstonewfred(text.data(), int32_t(text.size()), &source);
        textonewfred("", &result);
        const int16_t done = dounformatnumber(&source, &result, kind, Pstr(locale));
        std::string out = done ? celltext(&result) : "<none>";
        disposfred(&source);
        disposfred(&result);
        return out;
    }
    // Google Test builds the fixture before SetUp and destroys it after TearDown, so the bridge is
    // bound whenever those two call nsd().
    ScriptKit kit;  // binds the bridge
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(NumberKindTest, KindNamesAndStyles) {
    // "decimals" fails because the length byte must equal the table name's length, so neither a
    // prefix nor a longer word matches. A style of -1 does not tell "any" from an unknown name;
    // the kind does, -1 against 0.
    struct {
        const char* name;
        int16_t kind, style;
    } cases[] = {
        {"decimal", kNumberKindDecimal, 1},
        {"Currency", kNumberKindCurrency, 2},
        {"CURRENCY", kNumberKindCurrency, 2},
        {"percent", kNumberKindPercent, 3},
        {"words", kNumberKindWords, 5},
        {"Scientific", kNumberKindScientific, 4},
        {"any", kNumberKindAny, -1},
        {"dollars", 0, -1},
        {"", 0, -1},
        {"decimals", 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberkindtoform(Pstr(c.name)), c.kind) << c.name;
        EXPECT_EQ(numberkindstyle(c.kind), c.style) << c.name;
    }
    EXPECT_EQ(numberkindtoform(nullptr), 0);
}

// Every kind writes its text and reads it back to the same number; 38 digits survive where the kind
// keeps them. German texts carry MacRoman's no-break space (0xCA) and euro sign (0xDB).
TEST_F(NumberKindTest, WritesAndReadsBackEachKind) {
    // The value column is both what is written and what must come back, so it holds numbers as the
    // language writes them: "1234.5", not "1234.50". The 38-digit number has two digits more as a
    // percentage, and in words it comes out as grouped digits, which the guess then reads as
    // decimal.
    struct {
        const char* locale;
        int16_t kind;
        const char* value;
        const char* text;
    } cases[] = {
        {"", kNumberKindDecimal, "1234.5", "1,234.5"},
        {"", kNumberKindDecimal, k38, "12,345,678,901,234,567,890,123,456,789,012,345,678"},
        {"", kNumberKindDecimal, "-0.125", "-0.125"},
        {"", kNumberKindCurrency, "1234.5", "$1,234.50"},
        {"", kNumberKindCurrency, "-5", "-$5.00"},
        {"", kNumberKindCurrency, k38, "$12,345,678,901,234,567,890,123,456,789,012,345,678.00"},
        {"", kNumberKindPercent, "0.15", "15%"},
        {"", kNumberKindPercent, k38, "1,234,567,890,123,456,789,012,345,678,901,234,567,800%"},
        {"", kNumberKindWords, "120", "one hundred twenty"},
        {"", kNumberKindWords, "-1500", "minus one thousand five hundred"},
        {"", kNumberKindWords, k38, "12,345,678,901,234,567,890,123,456,789,012,345,678"},
        {"", kNumberKindScientific, "-1500", "-1.5e3"},
        {"", kNumberKindScientific, "0.15", "1.5e-1"},
        {"de_DE", kNumberKindDecimal, "1234.5", "1.234,5"},
        {"de_DE", kNumberKindDecimal, k38, "12.345.678.901.234.567.890.123.456.789.012.345.678"},
        {"de_DE", kNumberKindCurrency, "1234.5", "1.234,50\xCA\xDB"},
        {"de_DE", kNumberKindPercent, "0.15", "15\xCA%"},
        {"de_DE", kNumberKindWords, "120", "einhundertzwanzig"},
        {"de_DE", kNumberKindScientific, "1234.5", "1,2345e3"},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.locale) + " " + c.value + " kind " + std::to_string(c.kind);
        EXPECT_EQ(write(c.value, c.kind, c.locale), c.text) << where;
        EXPECT_EQ(read(c.text, c.kind, c.locale), c.value) << where;
        // The same text must lead the guess to a fitting kind. German "1,2345e3" fails as currency
        // at the "e", has no "%" for percent, and passes as scientific with "," as its decimal
        // separator.
        EXPECT_EQ(read(c.text, kNumberKindAny, c.locale), c.value) << where << " (any)";
    }
    // What the kinds cannot do: write "any", write a text that is no number, read another kind's text.
    EXPECT_EQ(write("5", kNumberKindAny), "<none>");
    EXPECT_EQ(write("five", kNumberKindDecimal), "<none>");
    // 12014 is one past the last kind code, so the style lookup answers -1 and nothing is written.
    EXPECT_EQ(write("5", 12014), "<none>");
    // A named kind goes straight to its own formatter; only "any" tries the other kinds.
    EXPECT_EQ(read("15%", kNumberKindCurrency), "<none>");
    EXPECT_EQ(read("", kNumberKindAny), "<none>");
    EXPECT_EQ(read("5", 12014), "<none>");
    // Special values are texts of their own.
    NSDecimal inf;
    // The infinity reaches the formatter through a cell, and even as currency it gets no symbol.
    nsdsetplusinf(&inf);
    fred source{}, result{};
    nsdecimaltonewfred(&inf, &source);
    textonewfred("", &result);
    EXPECT_EQ(doformatnumber(&source, &result, kNumberKindCurrency, nullptr), 1);
    EXPECT_EQ(celltext(&result), "INF");
    disposfred(&source);
    disposfred(&result);
}

// The decimal and currency kinds follow the number format's digits; the others keep the formatter's.
TEST_F(NumberKindTest, NumberFormatDigits) {
    setformat("0.00");
    EXPECT_EQ(write("3.14159", kNumberKindDecimal), "3.14");
    EXPECT_EQ(write("3.14159", kNumberKindCurrency), "$3.14");
    // 3.14159 is 314.159 percent, shown without places although the format asks for two.
    EXPECT_EQ(write("3.14159", kNumberKindPercent), "314%");
    // doformatnumber gives scientific no digit counts. NSDecimalToFormattedString does pass them,
    // so there the same format shortens the mantissa (see BuffersByStyle).
    EXPECT_EQ(write("3.14159", kNumberKindScientific), "3.14159e0");
    // At least three whole digits, one fixed place and up to three optional ones: 3.14159 rounds
    // to four places, while 3 keeps only the fixed one.
    setformat("000.0###");
    EXPECT_EQ(write("3.14159", kNumberKindDecimal), "003.1416");
    EXPECT_EQ(write("3", kNumberKindDecimal), "003.0");
    // Money never shows fewer places than its currency has.
    setformat("0");
    EXPECT_EQ(write("3", kNumberKindCurrency), "$3.00");
}

// The guess of "any": the answer and the number read.
TEST_F(NumberKindTest, GuessesTheKind) {
    // Answer -1 means that no kind's characters fit, 1 that a kind fitted but its formatter
    // refused. "(5.00)" is -1 because a closing parenthesis needs a currency symbol before it. "-
    // -" is 1: it holds only separators, so it goes to the formatter with style 0, which does not
    // read it.
    struct {
        const char* locale;
        const char* text;
        int16_t answer;
        const char* value;
    } cases[] = {
        {"", "$1,234.50", 0, "1234.5"},
        {"", "($5.00)", 0, "-5"},
        {"", "$-5", 0, "-5"},
        {"", "15%", 0, "0.15"},
        {"", "-15%", 0, "-0.15"},
        {"", "-1.5e3", 0, "-1500"},
        {"", "1.5E-3", 0, "0.0015"},
        {"", "1,234.5", 0, "1234.5"},
        {"", "5", 0, "5"},
        {"", "twelve", 0, "12"},
        {"", "one hundred twenty", 0, "120"},
        {"", "1.2.3", -1, "0"},
        {"", "", -1, "0"},
        {"", "   ", -1, "0"},
        {"", "$5%", -1, "0"},
        {"", "(5.00)", -1, "0"},
        {"", "1e", -1, "0"},
        {"", "12 apples", -1, "0"},
        {"", "- -", 1, "0"},
        {"", "twelvety", 1, "0"},
        {"de_DE", "1.234,5", 0, "1234.5"},
        {"de_DE", "1.234,50\xCA\xDB", 0, "1234.5"},
        {"de_DE", "15\xCA%", 0, "0.15"},
        {"de_DE", "1,5e3", 0, "1500"},
        {"de_DE", "1.5e3", -1, "0"},
        {"de_DE", "$1,234.50", -1, "0"},
    };
    for (const auto& c : cases) {
        // Left unset here, since the guess zeroes its output before it looks at the text and
        // stores a number only on success. That is why failed rows expect "0".
        NSDecimal d;
        EXPECT_EQ(GuessFormattedStringToNSDecimal(reinterpret_cast<const uint8_t*>(c.text),
                                                  int32_t(std::strlen(c.text)), &d, Pstr(c.locale)),
                  c.answer)
            << c.locale << " " << c.text;
        EXPECT_EQ(plain(d), c.value) << c.locale << " " << c.text;
    }
    // Blanks around the text and NULs after it are dropped.
    NSDecimal d;
    // Of the nine bytes, three blanks go from the front, then two NULs and the line end from the
    // back, leaving the two bytes "42".
    EXPECT_EQ(
        GuessFormattedStringToNSDecimal(reinterpret_cast<const uint8_t*>(" \t 42\r\n\0\0"), 9, &d, nullptr),
        0);
    EXPECT_EQ(plain(d), "42");
    // A text longer than the work buffer grows it for that guess only.
    const std::string digits(3000, '7');
    // The digits pass the decimal test, but no decimal can hold a number of 3000 digits, so the
    // answer is 1. The buffer grows to 3016 bytes for the copy and is cut back even though the
    // reading failed.
    EXPECT_EQ(GuessFormattedStringToNSDecimal(reinterpret_cast<const uint8_t*>(digits.data()),
                                              int32_t(digits.size()), &d, nullptr),
              1);
    EXPECT_EQ(guessbuffersize(), 1024);
    EXPECT_EQ(GuessFormattedStringToNSDecimal(nullptr, 3, &d, nullptr), paramErr);
}

// The parts cache answers for the last style and locale, and asks again after a locale change.
TEST_F(NumberKindTest, NumberPartsFollowTheLocale) {
    NumberParts p;
    ns_get_number_parts(kFormatterCurrencyStyle, nullptr, &p);
    EXPECT_EQ(p.decimalSeparator, '.');
    EXPECT_EQ(p.groupingSeparator, ',');
    EXPECT_STREQ(p.currencySymbol, "$");
    EXPECT_STREQ(p.localeIdentifier, "en_US");
    // Another using text changes the cache key, so the parts are asked for again. The euro sign
    // comes as the single MacRoman byte 0xDB because two-byte mode is off.
    ns_get_number_parts(kFormatterCurrencyStyle, Pstr("de_DE"), &p);
    EXPECT_EQ(p.decimalSeparator, ',');
    EXPECT_STREQ(p.currencySymbol, "\xDB");
    usecurrent("de_DE.UTF-8");
    ns_get_number_parts(kFormatterDecimalStyle, nullptr, &p);
    EXPECT_EQ(p.decimalSeparator, ',');
    // The same question as just before, so this one is answered from the cached entry.
    ns_get_number_parts(kFormatterDecimalStyle, nullptr, &p);
    EXPECT_EQ(p.groupingSeparator, '.');
    NSDecimal d;
    // The guess asks for currency, percent, scientific and decimal parts in turn, replacing the
    // single cached entry as the style changes.
    EXPECT_EQ(GuessFormattedStringToNSDecimal(reinterpret_cast<const uint8_t*>("1.234,5"), 7, &d, nullptr),
              0);
    EXPECT_EQ(plain(d), "1234.5");
}

// The text form: kinds by code, the text's length, NULs, and the errors.
TEST_F(NumberKindTest, ReadsTextByCode) {
    // Reading stops at the length or at an earlier NUL: "15%junk" is cut by its length of 3, and
    // the next row's 8 bytes end at the NUL after "%". The value counts only where the answer is
    // 0.
    struct {
        const char* text;
        int32_t length;
        int16_t kind;
        int16_t answer;
        const char* value;
    } cases[] = {
        {"$1,234.50", 9, kNumberKindCurrency, 0, "1234.5"},
        {"15%junk", 3, kNumberKindPercent, 0, "0.15"},
        {"15%\0junk", 8, kNumberKindPercent, 0, "0.15"},
        {"15%", 3, kNumberKindAny, 0, "0.15"},
        {"fifteen", 7, kNumberKindDecimal, 1, ""},
        {"1.2.3", 5, kNumberKindAny, -1, ""},
        {"15", 2, 12345, 2, ""},
    };
    for (const auto& c : cases) {
        NSDecimal d;
        // An unknown kind code returns before the output is touched, so the decimal needs a value
        // of its own.
        nsdZero(&d);
        EXPECT_EQ(FormattedStringToNSDecimal(reinterpret_cast<const uint8_t*>(c.text), c.length, c.kind, &d,
                                             nullptr),
                  c.answer)
            << c.text;
        if (c.answer == 0) {
            EXPECT_EQ(plain(d), c.value) << c.text;
        }
    }
    NSDecimal d;
    EXPECT_EQ(FormattedStringToNSDecimal(nullptr, 0, kNumberKindDecimal, &d, nullptr), paramErr);
    EXPECT_EQ(FormattedStringToNSDecimal(reinterpret_cast<const uint8_t*>("1"), 1, kNumberKindDecimal,
                                         nullptr, nullptr),
              paramErr);
}

// The handle forms convert in place and leave the handle alone when they fail.
TEST_F(NumberKindTest, HandlesInPlace) {
    // For a failed row the last column repeats the text, as the handle is written only after the
    // conversion succeeded. "any" is a known name but has no style to write with; "money" is
    // refused before the handle's text is read.
    struct {
        bool format;
        const char* text;
        const char* kind;
        const char* locale;
        int16_t answer;
        const char* after;
    } cases[] = {
        {true, "1234.5", "Currency", "", 0, "$1,234.50"},
        {true, "3.5", "decimal", "fr_FR", 0, "3,5"},
        {true, "0.5", "percent", "fr_FR", 0, "50%"},  // the percent kind keeps the current locale
        {true, "1234.5", "currency", "de_DE", 0, "1.234,50\xCA\xDB"},
        {true, "5", "any", "", paramErr, "5"},
        {true, "five", "decimal", "", paramErr, "five"},
        {true, "5", "money", "", paramErr, "5"},
        {false, "$1,234.50", "currency", "", 0, "1234.5"},
        {false, "1.234,5", "any", "de_DE", 0, "1234.5"},
        {false, "twelve", "WORDS", "", 0, "12"},
        {false, "1.2.3", "any", "", paramErr, "1.2.3"},
        {false, "5", "money", "", paramErr, "5"},
    };
    for (const auto& c : cases) {
        Handle h = ScriptKit::maketext(c.text);
        const int16_t r = c.format ? formatnumber(h, Pstr(c.kind), Pstr(c.locale))
                                   : unformatnumber(h, Pstr(c.kind), Pstr(c.locale));
        EXPECT_EQ(r, c.answer) << c.text << " " << c.kind;
        EXPECT_EQ(handletext(h), c.after) << c.text << " " << c.kind;
        DebugDisposeHandle(h);
    }
    EXPECT_EQ(formatnumber(nilhandle, Pstr("decimal"), nullptr), paramErr);
    EXPECT_EQ(unformatnumber(nilhandle, Pstr("decimal"), nullptr), paramErr);
}

// The buffer forms: every style, the number format's digits for scientific, and the style check.
TEST_F(NumberKindTest, BuffersByStyle) {
    NSDecimal d;
    // ASSERT rather than EXPECT, because the rest of the test would otherwise work on an unset
    // decimal.
    ASSERT_TRUE(NSDecimalFromChars("-1234.5", 7, &d));
    Str255 out;
    // Reads the buffer anew at each call, by its length byte, since the short string has no NUL.
    auto text = [&] { return std::string(reinterpret_cast<const char*>(out + 1), out[0]); };
    // Style 0 writes no places, and the half goes away from zero: -1234.5 gives -1,235, where
    // rounding half to even would give -1,234.
    struct {
        int16_t style;
        const char* text;
    } styles[] = {{0, "-1,235"},     {1, "-1,234.5"},
                  {2, "-$1,234.50"}, {3, "-123,450%"},
                  {4, "-1.2345e3"},  {5, "minus one thousand two hundred thirty-four point five"}};
    for (const auto& s : styles) {
        EXPECT_EQ(NSDecimalToFormattedString(&d, s.style, nullptr, out), 0) << s.style;
        EXPECT_EQ(text(), s.text) << s.style;
    }
    setformat("0.00");
    EXPECT_EQ(NSDecimalToFormattedString(&d, 4, nullptr, out), 0);
    EXPECT_EQ(text(), "-1.23e3");
    EXPECT_EQ(NSDecimalToFormattedString(&d, 1, Pstr("de_DE"), out), 0);
    EXPECT_EQ(text(), "-1.234,50");

    // Emptied first, so that the message found below can only come from the failing call.
    SetHandleSize(mainglobals.valuecore.resulttext, 0);
    EXPECT_EQ(NSDecimalToFormattedString(&d, 6, nullptr, out), 1);
    // The output is cleared before the style is checked, so the text of the previous call does not
    // linger.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(handletext(mainglobals.valuecore.resulttext),
              std::string(reinterpret_cast<const char*>(resultstr(kResultBadNumberStyle) + 1),
                          resultstr(kResultBadNumberStyle)[0]));
    EXPECT_FALSE(handletext(mainglobals.valuecore.resulttext).empty());
    EXPECT_EQ(NSDecimalToFormattedString(nullptr, 1, nullptr, out), paramErr);
    EXPECT_EQ(NSDecimalToFormattedString(&d, 1, nullptr, nullptr), paramErr);

    // Behaviour 1000 takes its layout from the format text. The negative value uses the second
    // pattern, whose parentheses stand in place of the minus sign.
    EXPECT_EQ(NSDecimalToStringWithFormat(&d, 0, 0, 1000, nullptr, Pstr("#,##0.00;(#,##0.00)"), out), 0);
    EXPECT_EQ(text(), "(1,234.50)");
    // Behaviour 0 is replaced by the style behaviour, which needs no format text.
    EXPECT_EQ(NSDecimalToStringWithFormat(&d, 2, 0, 0, nullptr, nullptr, out), 0);
    EXPECT_EQ(text(), "-$1,234.50");
    EXPECT_EQ(NSDecimalToStringWithFormat(&d, -1, 0, 0, nullptr, nullptr, out), 1);
    EXPECT_EQ(NSDecimalToStringWithFormat(nullptr, 1, 0, 0, nullptr, nullptr, out), paramErr);
}

TEST_F(NumberKindTest, ComparesPassingNoBreakSpaceBytes) {
    // The count is in bytes of the right text, stop in bytes of the left, skipped ones included:
    // for "EUR5" behind a no-break space, 2 skipped and 3 matched give 5. At a difference stop
    // stays on the differing byte. A left text that runs out compares as 0, so "EU" is below
    // "EUR".
    struct {
        const char* left;
        const char* right;
        int32_t count;
        int16_t answer;
        int32_t stop;
    } cases[] = {
        {"$5", "$", 1, 0, 1},
        {"\xC2\xA0"
         "EUR5",
         "EUR", 3, 0, 5},
        {"E\xC2\xA0UR", "EUR", 3, 0, 5},
        {"EUQ", "EUR", 3, -1, 2},
        {"EUS", "EUR", 3, 1, 2},
        {"EU", "EUR", 3, -1, 2},
        {"\x80", "\x01", 1, -1, 0},  // signed characters: 0x80 is below 1
    };
    for (const auto& c : cases) {
        // No comparison yields -1 here, so a stop that was never stored would be noticed.
        int32_t stop = -1;
        EXPECT_EQ(strncmp_2b(reinterpret_cast<const uint8_t*>(c.left),
                             reinterpret_cast<const uint8_t*>(c.right), int32_t(std::strlen(c.left)), c.count,
                             &stop),
                  c.answer)
            << c.left;
        EXPECT_EQ(stop, c.stop) << c.left;
    }
}

// In two-byte mode with a Japanese script the texts pass through UTF-8 on their way to and from the
// formatter.
TEST_F(NumberKindTest, TwoByteScriptTexts) {
    // Two-byte mode needs both this flag and a script code other than 0. The caches need no flush,
    // because the mode is part of the parts cache's key.
    mainglobals.valuecore.twobyte = 1;
    mainglobals.valuecore.scriptcode = 1;
    mainglobals.valuecore.scriptencoding = 1;
    // The guess tests the characters in the script's encoding and converts only its trimmed copy
    // to UTF-8; converting the source beforehand as well would do it twice.
    EXPECT_EQ(read("1,234.5", kNumberKindAny, "ja_JP"), "1234.5");
    EXPECT_EQ(write("1234.5", kNumberKindDecimal, "ja_JP"), "1,234.5");
}

}  // namespace
