// The convert command: every phrase form, "and", "style" and "using", its errors and result texts, in
// US English under Berlin time with a fixed clock.
#include "runtime/functions/convertRT.h"

#include "runtime/commands/comRT.h"
#include "runtime/functions/dates_testkit.h"
#include "runtime/functions/numkindRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace dateskit;

// Result list items are Pascal strings: the first byte is the length and the text starts at the
// second, so the copy takes its length from s[0] and needs no closing NUL.
std::string item(int16_t n) {
    const uint8_t* s = resultstr(n);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Each test passes a table of cases to `check`, which runs one statement per row and compares
// three things: the returned error, the variable afterwards and the result text. The statements go
// through the command table, so atom parsing is tested together with the conversion.
class ConvertTest : public DateTest {
  protected:
    // The base fixture comes first, and the number formats and command tables are added on top of
    // it.
    void SetUp() override {
        DateTest::SetUp();
        startupkit::install(
            {"initnumberformats", "bridgehooks", "commandtable", "functiontable", "commandhooks"});
        // `comconvert` empties the result text only when its handle is valid, so an empty handle
        // is made here for it to clear and for `kit.result()` to read.
        if (!validhandle(mainglobals.valuecore.resulttext))
            mainglobals.valuecore.resulttext = DebugNewHandle(0);
    }
    void TearDown() override {
        // `NumberKinds` changes the number format of the runtime's globals, which outlive the
        // test. Without this reset its two decimals would still be set for the tests that run
        // after it.
        resetnumberformat();
        mainglobals.hooks.command = CommandHooks{};
        DateTest::TearDown();
    }
    struct Case {
        const char* value;      // x before
        const char* statement;  // run with x as a variable of the caller
        int16_t answer;
        const char* after;  // x after
        int16_t result;     // the item of the result list the result text holds, 0 for empty
    };
    // x is set again for each row, so no row depends on the answer of the one before. The result
    // text is not cleared here: a row that expects 0 after a row with a result item also proves
    // that the command emptied it.
    void check(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            kit.setvar("x", c.value);
            EXPECT_EQ(kit.call(c.statement), c.answer) << c.statement << " of " << c.value;
            EXPECT_EQ(kit.var("x"), c.after) << c.statement << " of " << c.value;
            EXPECT_EQ(kit.result(), c.result ? item(c.result) : "") << c.statement << " of " << c.value;
        }
    }
};

constexpr const char* kInstantText = "2009-03-04 15:06:07 +0000";  // 16:06:07 in Berlin, a Wednesday

TEST_F(ConvertTest, DateAndTimePhrases) {
    // The count is made from Berlin wall-clock parts, 16:06:07 and not 15:06:07, because the
    // runtime's seconds carry no zone. The string is a named local since the rows keep only a
    // `const char*`; the joined text in the "seconds and dateItems" row is a temporary that lives
    // until the `check` call ends.
    const std::string seconds = std::to_string(secondsof(2009, 3, 4, 16, 6, 7));
    check({
        {kInstantText, "convert x to date and time", 0, "3/4/09 4:06 PM", 0},
        {kInstantText, "convert x to date", 0, "3/4/09", 0},
        {kInstantText, "convert x to time", 0, "4:06 PM", 0},
        {kInstantText, "convert x to seconds", 0, seconds.c_str(), 0},
        {kInstantText, "convert x to secs", 0, seconds.c_str(), 0},
        {kInstantText, "convert x to dateItems", 0, "2009,3,4,16,6,7,4", 0},
        {kInstantText, "convert x to long date", 0, "Wednesday, March 4, 2009", 0},
        {kInstantText, "convert x to long date style", 0, "Wednesday, March 4, 2009", 0},
        {kInstantText, "convert x to long time", 0, "4:06:07 PM", 0},
        {kInstantText, "convert x to long date and long time", 0, "Wednesday, March 4, 2009 4:06:07 PM", 0},
        {kInstantText, "convert x to long date style and short time style", 0,
         "Wednesday, March 4, 2009 4:06 PM", 0},
        {kInstantText, "convert x to short date", 0, "3/4/09", 0},
        {kInstantText, "convert x to short time", 0, "4:06 PM", 0},
        {kInstantText, "convert x to abbreviated date", 0, "Wed, Mar 4, 2009", 0},
        {kInstantText, "convert x to abbr time", 0, "4:06 PM", 0},
        {kInstantText, "convert x to intl date", 0, "2009-03-04", 0},
        {kInstantText, "convert x to international time", 0, "16:06:07 +0100", 0},
        {kInstantText, "convert x to seconds and dateItems", 0, (seconds + " 2009,3,4,16,6,7,4").c_str(), 0},
        {"3/4/09", "convert x to long date", 0, "Wednesday, March 4, 2009", 0},
    });
}

// A named locale writes the dates; the user's short-date order still reads the source.
TEST_F(ConvertTest, DatesInANamedLocale) {
    // Most sources here are in the international form, whose formatters are not exchanged for the
    // named locale's, so they can be read whatever locale is named. "3/4/09" has to go through the
    // German formatters, which do not read it, and x stays as it was.
    check({
        {kInstantText, "convert x to long date using \"fr_FR\"", 0, "mercredi 4 mars 2009", 0},
        {kInstantText, "convert x to short date style using \"de_DE\"", 0, "04.03.09", 0},
        {kInstantText, "convert x to date and time using \"de_DE\"", 0, "04.03.09 16:06", 0},
        {kInstantText, "convert x to long date using \"de_DE\"", 0, "Mittwoch, 4. M\x8Arz 2009", 0},
        // The source is read with the named locale's formatters too.
        {"3/4/09", "convert x to long date using \"de_DE\"", 0, "3/4/09", kResultNotADate},
        {kInstantText, "convert x to long date using empty", kErrBadParameter, kInstantText, 0},
    });
    // The cache is the user's again afterwards.
    check({{kInstantText, "convert x to long date", 0, "Wednesday, March 4, 2009", 0}});
}

TEST_F(ConvertTest, NumberKinds) {
    // The 38-digit rows show that digits survive in both directions. An empty source gives the
    // date message even for a number kind, because `comconvert` tests for emptiness before it
    // looks at the phrase; three spaces are not empty and get the number message.
    check({
        {"1234.5", "convert x to currency", 0, "$1,234.50", 0},
        {"$1,234.50", "convert x from currency", 0, "1234.5", 0},
        {"1234.5", "convert x to currency using \"de_DE\"", 0, "1.234,50\xCA\xDB", 0},
        {"1234.5", "convert x to decimal style using \"de_DE\"", 0, "1.234,5", 0},
        {"1.234,5", "convert x from decimal using \"de_DE\"", 0, "1234.5", 0},
        {"1234.5", "convert x to decimal", 0, "1,234.5", 0},
        {"0.15", "convert x to percent", 0, "15%", 0},
        {"15%", "convert x from percent", 0, "0.15", 0},
        {"120", "convert x to words", 0, "one hundred twenty", 0},
        {"twelve", "convert x from words", 0, "12", 0},
        {"-1500", "convert x to scientific", 0, "-1.5e3", 0},
        {"-1.5e3", "convert x from scientific", 0, "-1500", 0},
        {"12345678901234567890123456789012345678", "convert x to decimal", 0,
         "12,345,678,901,234,567,890,123,456,789,012,345,678", 0},
        {"$12,345,678,901,234,567,890,123,456,789,012,345,678.00", "convert x from any", 0,
         "12345678901234567890123456789012345678", 0},
        {"($5.00)", "convert x from any", 0, "-5", 0},
        {"1.234,5", "convert x from any using \"de_DE\"", 0, "1234.5", 0},
        {"1234.50", "convert x to any", 0, "1234.50", kResultNotANumber},
        {"1.2.3", "convert x from any", 0, "1.2.3", kResultNotANumber},
        {"abc", "convert x to currency", 0, "abc", kResultNotANumber},
        {"   ", "convert x from any", 0, "   ", kResultNotANumber},
        {"", "convert x to currency", 0, "", kResultNotADate},
        {"5", "convert x to currency and time", 0, "$5.00", 0},  // a second phrase after a kind is not used
    });
    // The number format's digits for the decimal and currency kinds.
    PtrToXHand("0.00", mainglobals.valuecore.numberformat, 4);
    // The new format text takes effect through this call, so it must come before the rows below.
    // Two decimals then turn 3.14159 into 3.14 for decimal and currency, while percent keeps its
    // own rule and gives 314%.
    decodeformat();
    check({
        {"3.14159", "convert x to decimal", 0, "3.14", 0},
        {"3.14159", "convert x to currency", 0, "$3.14", 0},
        {"3.14159", "convert x to percent", 0, "314%", 0},
    });
}

TEST_F(ConvertTest, ErrorsAndResultTexts) {
    // A script error leaves both x and the result text empty of any answer: the result was cleared
    // when the command began, and nothing is stored before the whole phrase has been accepted.
    // "long" alone fails because the table holds it only as the first of two words, and "style
    // style" because one "style" at most is skipped after a phrase.
    check({
        {kInstantText, "convert x into date", kErrChunkBadIndex, kInstantText, 0},
        {kInstantText, "convert x from long date", kErrChunkBadIndex, kInstantText, 0},
        {kInstantText, "convert x to fortnight", kErrBadParameter, kInstantText, 0},
        {kInstantText, "convert x to long", kErrBadParameter, kInstantText, 0},
        {kInstantText, "convert x to date and time and seconds", kErrBadParameter, kInstantText, 0},
        {kInstantText, "convert x to date and", kErrBadParameter, kInstantText, 0},
        {kInstantText, "convert x to date tomorrow", kErrBadParameter, kInstantText, 0},
        {kInstantText, "convert x to date style style", kErrBadParameter, kInstantText, 0},
        {kInstantText, "convert x to date using \"fr_FR\" now", kErrExpectedEndOfLine, kInstantText, 0},
        {"5", "convert x to currency using \"de_DE\" now", kErrExpectedEndOfLine, "5", 0},
        {"", "convert x to date", 0, "", kResultNotADate},
        {"", "convert x into date", 0, "", kResultNotADate},  // an empty source is looked at first
        {"next tuesday", "convert x to date", 0, "next tuesday", kResultNotADate},
        {"next tuesday", "convert x to long date using \"fr_FR\"", 0, "next tuesday", kResultNotADate},
    });
    // The result of an earlier convert does not stay.
    check({{"", "convert x to date", 0, "", kResultNotADate},
           {kInstantText, "convert x to intl date", 0, "2009-03-04", 0}});
    // A quoted source is converted and its answer goes into it; a number is no container.
    EXPECT_EQ(kit.call("convert \"2009-03-04\" to seconds"), 0);
    // The source has no time, so the expected count is that of midnight on the day.
    EXPECT_EQ(kit.var("it"), std::to_string(secondsof(2009, 3, 4)));
    // 3600 is a valid source, a count of seconds, and is converted without trouble. The error
    // comes afterwards, when the source is resolved again as a destination.
    EXPECT_EQ(kit.call("convert 3600 to dateItems"), kErrCannotReceive);
}

}  // namespace
