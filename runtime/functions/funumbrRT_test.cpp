// Counting the chunks of values with the number function, in the one-byte and the two-byte mode: a
// table of texts with trailing delimiters, empty items and lines and two-byte characters, and the
// error of a word that names neither a collection nor an object.
#include "runtime/functions/funRT_testkit.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <string>

namespace {

class CountTest : public funkit::FunctionScriptTest {
  protected:
    void TearDown() override { mode(false); }
    void mode(bool twobyte) {
        mainglobals.valuecore.twobyte = twobyte ? 1 : 0;
        mainglobals.valuecore.scriptcode = twobyte ? 1 : 0;  // Japanese
    }
};

// Shift_JIS: the hiragana "a" and the kanji whose second byte is a backslash.
#define HIRA_A "\x82\xa0"
#define KANJI_HYOU "\x95\x5c"

TEST_F(CountTest, ChunksInBothModes) {
    struct Case {
        std::string expr;
        std::string onebyte, twobyte;
    } cases[] = {
        {"number(chars of \"a" HIRA_A "b\")", "4", "3"},
        {"the number of characters of \"" KANJI_HYOU KANJI_HYOU "\"", "4", "2"},
        {"number(chars of \"\")", "0", "0"},
        {"number(items of \"" HIRA_A ",," HIRA_A ",\")", "3", "3"},
        {"number(items of \",\")", "1", "1"},
        {"number(items of \"a,b,\")", "2", "2"},
        {"number(items of \"a,,b\")", "3", "3"},
        {"number(items of \"\")", "0", "0"},
        {"number(words of \"" HIRA_A "  " KANJI_HYOU " x \")", "3", "3"},
        {"number(words of \"   \")", "0", "0"},
        {"number(lines of (\"a\" & return & \"b\" & return))", "2", "2"},
        {"number(lines of (\"" HIRA_A "\" & return & return & \"b\"))", "3", "3"},
        {"number(lines of return)", "1", "1"},
    };
    for (const Case& c : cases) {
        mode(false);
        EXPECT_EQ(eval(c.expr), c.onebyte) << c.expr;
        mode(true);
        EXPECT_EQ(eval(c.expr), c.twobyte) << c.expr << " (two-byte)";
    }
}

TEST_F(CountTest, AWordThatNamesNothingIsTheCountingError) {
    const std::string error = "error " + std::to_string(kErrChunkNoType);
    EXPECT_EQ(eval("number(fish)"), error);
    EXPECT_EQ(eval("the number of fish"), error);
    EXPECT_EQ(eval("number of fish"), error);
}

}  // namespace
