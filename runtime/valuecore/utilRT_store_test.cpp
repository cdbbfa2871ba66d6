/*
 * Checks that cells store, convert and change values correctly, reading most results back as text.
 * The `Stores` tests run once per `Mode`: each fills a `CellUnderTest`, calls store functions on
 * it and looks at the outcome through `settled()` or straight in the cell. Two `NumberCellText`
 * tests instead send pseudo-random decimals along two routes and require equal answers. The number
 * format and `mainglobals` are shared state, so a format or memory hook set for one test is put
 * back before the next.
 */
#include "runtime/valuecore/utilRT_store.h"

#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <iterator>

using namespace fredkit;

namespace {
// The number format outlives a test, so `TearDown` resets it even when an assertion ended the body
// early.
struct Stores : ::testing::TestWithParam<Mode> {
    void SetUp() override { bridgeup(); }
    void TearDown() override { resetnumberformat(); }
};

// Ends a random decimal whose `length` mantissa words are drawn: a top word of 0 becomes 1, then the
// exponent is drawn (zero two times in three, else one of `exponents` values around zero) and the sign
// (negative one time in three).
template <class Next> void endrandomnumber(fred& cell, int length, uint32_t exponents, Next& next) {
    // The top word must not be 0, or the length would count a word that adds nothing. A length of
    // 0 is left alone and stands for zero.
    if (length > 0 && cell.number.mantissa[length - 1] == 0) cell.number.mantissa[length - 1] = 1;
    // With `exponents` 41 the draw 0..40 less 20 gives -20..20; with 7 it gives -3..3.
    const int exponent = next(3) ? 0 : int(next(exponents)) - int(exponents / 2);
    // The low byte holds the exponent as a signed byte and the length starts at bit 8: exponent -3
    // with length 2 gives 0x2FD before the sign. Zero never gets the sign bit, since a length of 0
    // skips that draw.
    cell.number.header = uint32_t(uint8_t(int8_t(exponent))) | uint32_t(length) << 8 |
                         (length > 0 && next(3) == 0 ? kNSDecimalNegative : 0u);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(OwnerAndCopy, Stores, ::testing::Values(Mode::owner, Mode::copy),
                         [](const auto& info) { return std::string(modename(info.param)); });

// Rounding takes ties to the even digit: 2.5 gives 2, 3.5 gives 4, and 2.125 under two decimals
// gives 2.12. The minus sign comes on top of the padded digits, so -5 under `000` is four
// characters long.
TEST_P(Stores, NumbersAsTextUnderTheFormat) {
    struct {
        std::string format;
        const char* number;
        uint8_t type;
        std::string text;
    } cases[] = {
        {"0.00", "5", kFredInteger, "5.00"},
        {"0.00", "-5", kFredInteger, "-5.00"},
        {"000", "5", kFredInteger, "005"},
        {"000", "-5", kFredInteger, "-005"},
        {"0.######", "5", kFredInteger, "5"},  // optional decimals only: no point
        {"0", "0", kFredInteger, "0"},
        {"#.##", "0", kFredInteger, "0"},
        {"0", "2.5", kFredInteger, "2"},  // an integral cell holding a fraction: rounded half to even
        {"0", "3.5", kFredInteger, "4"},
        {"0.00", "2.125", kFredFraction, "2.12"},
        {"0.##############", "2.5", kFredFraction, "2.5"},
        {"0.00E", "12345", kFredInteger, "1.23e4"},
        {std::string(40, '0'), "5", kFredInteger, std::string(39, '0') + "5"},  // 40 bytes: a handle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format + " " + c.number);
        setformat(c.format.c_str());
        CellUnderTest cell(GetParam());
        cell.setnumber(c.number, c.type);
        // Short text is asked for each time, but a result over 31 bytes ends up in a handle and
        // the call still answers 0. Callers must look at the type rather than assume the form they
        // asked for.
        EXPECT_EQ(formatfred(cell.get(), kFredShortText), 0);
        EXPECT_EQ(cell->type, c.text.size() > 31 ? kFredHandText : kFredShortText);
        EXPECT_EQ(celltext(cell.settled()), c.text);
    }
}

TEST_P(Stores, LongNumberTextFitsItsHandleExactly) {
    setformat(std::string(40, '0').c_str());
    for (size_t before : {size_t(10), size_t(100)}) {
        CellUnderTest cell(GetParam());
        cell.settext(std::string(40, 'p'));
        DebugSetHandleSize(cell->texthand, Size(before));  // a shorter or a longer handle already there
        cell->type = kFredInteger;
        cell->number = dec("12");
        Handle h = cell->texthand;
        EXPECT_EQ(formatfred(cell.get(), kFredHandText), 0);
        EXPECT_EQ(cell->texthand, h);  // reused, resized to exactly the text
        EXPECT_EQ(GetHandleSize(h), 40);
        EXPECT_EQ(celltext(cell.settled()), std::string(38, '0') + "12");
    }
}

// A whole number in a format that lays nothing out is written at once; any number in any such format
// reads as nsd2string writes it. Random decimals (every mantissa length, exponents either side of
// zero, both signs), as integral and fractional cells, under random formats.
TEST(NumberCellText, WrittenAtOnceAsNsd2stringWritesIt) {
    bridgeup();
    const char* formats[] = {"0.##############", "0", "#", "0.###", "#.##", "0.00", "000", "0.00E", "0E"};
    // A fixed seed makes each run draw the same numbers, so a failure can be repeated. The shift
    // drops the low 8 bits because the low bits of such a generator repeat after short cycles.
    uint32_t seed = 0x5e7a11u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int whole = 0;
    for (int trial = 0; trial < 4000; trial++) {
        fred cell{};
        cell.kind = kFredOwner;
        cell.type = next(2) ? kFredInteger : kFredFraction;
        const int length = next(4) ? int(1 + next(4)) : int(next(9));
        for (int w = 0; w < length; w++) cell.number.mantissa[w] = uint16_t(next(0x10000));
        endrandomnumber(cell, length, 41, next);
        const char* format = formats[next(std::size(formats))];
        setformat(format);
        const ValueCoreOwn& fmt = valuecoreown();
        if (fmt.formlead > 1 || (fmt.formdeci && fmt.formtrail > 0)) continue;  // laid out: another path
        // Counts the trials that qualify as plain whole numbers, to prove after the loop that the
        // direct route was really exercised.
        whole += nsdplainwhole(&cell.number, cell.type == kFredFraction ? 37 : 0);
        Str255 got, want;
        numbercelltext(&cell, got);
        want[0] = 0;
        nsd2string(&cell.number, want, cell.type == kFredFraction ? 37 : 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(got + 1), got[0]),
                  std::string(reinterpret_cast<char*>(want + 1), want[0]))
            << format << " header " << cell.number.header;
    }
    EXPECT_GT(whole, 100);
    resetnumberformat();
}

// A number cell read as a whole number without its text answers what the text read back answers.
TEST(NumberCellText, AWholeNumberReadWithoutItsTextIsTheNumberItsTextReads) {
    bridgeup();
    const char* formats[] = {"0.##############", "0", "#", "0.###", "0.00", "000", "0E"};
    uint32_t seed = 0x10a9u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // The text first, which also takes the number bounds that the plain text needs.
    auto check = [](fred cell, const char* format) {
        // `cell` arrives by value and the text is made from a second copy, so nothing
        // `fredtostring` does to its cell can influence the direct read.
        fred copy = cell;
        Str255 text;
        fredtostring(&copy, text);
        int32_t got = 0;
        // False means the direct read declined the number. That is no failure; the trial is just
        // not counted.
        if (!numbercelllong(&cell, &got)) return false;
        int32_t want = 0;
        EXPECT_EQ(stringtolong(text, &want), 0) << format << " header " << cell.number.header;
        EXPECT_EQ(got, want) << format << " header " << cell.number.header;
        return true;
    };
    int read = 0;
    for (int trial = 0; trial < 4000; trial++) {
        fred cell{};
        cell.kind = kFredOwner;
        cell.type = next(4) ? kFredInteger : kFredFraction;
        const int length = int(next(4));
        // Words run from least to most significant. Keeping the second below 0x8000 holds a
        // two-word magnitude to 0x7FFFFFFF at most, so many draws fit an `int32_t` when the
        // exponent is 0.
        for (int w = 0; w < length; w++) cell.number.mantissa[w] = uint16_t(next(w == 1 ? 0x8000 : 0x10000));
        endrandomnumber(cell, length, 7, next);
        const char* format = formats[next(std::size(formats))];
        setformat(format);
        read += check(cell, format);
    }
    EXPECT_GT(read, 500);
    // The ends of what the text reads back: INT32_MAX either way, not -2^31 nor 2^31.
    resetnumberformat();
    // -2^31 would fit an `int32_t` but has to be declined too: the accepted range is symmetric,
    // from -2147483647 to 2147483647.
    struct {
        uint64_t magnitude;
        bool negative, read;
    } ends[] = {{0x7FFFFFFF, false, true},
                {0x7FFFFFFF, true, true},
                {0x80000000, true, false},
                {0x80000000, false, false}};
    for (const auto& e : ends) {
        fred cell{};
        cell.kind = kFredOwner;
        cell.type = kFredInteger;
        nsdpacksmall(&cell.number, e.negative, e.magnitude, 0);
        EXPECT_EQ(check(cell, "0"), e.read) << e.magnitude << (e.negative ? " negative" : "");
    }
}

// The same flag gives different words by type: set is `true` for a boolean cell but `down` for an
// up-down cell.
TEST_P(Stores, TruthWordsAndTheTwoTextForms) {
    struct {
        uint8_t type;
        bool flag;
        const char* word;
    } words[] = {{kFredBool, true, "true"},
                 {kFredBool, false, "false"},
                 {kFredUpDown, true, "down"},
                 {kFredUpDown, false, "up"}};
    for (auto w : words) {
        CellUnderTest cell(GetParam());
        cell.setflag(w.type, w.flag);
        formatfred(cell.get(), kFredShortText);
        EXPECT_EQ(celltext(cell.settled()), w.word);
    }
    {
        // A 31-byte handle text moves inline, and the handle stays attached.
        CellUnderTest cell(GetParam());
        cell.setnumber("1", kFredInteger);
        cell.settext(std::string(40, 'a'));
        Handle h = cell->texthand;
        ASSERT_TRUE(validhandle(h));
        // Shrinking the handle directly leaves a handle text of exactly 31 bytes, the longest that
        // fits inline. Storing 31 bytes with `stringtofred` would not give this state, as it picks
        // the inline form at once.
        DebugSetHandleSize(h, 31);
        EXPECT_EQ(formatfred(cell.get(), kFredShortText), 0);
        EXPECT_EQ(cell->type, kFredShortText);
        EXPECT_EQ(cell->texthand, h);
        EXPECT_EQ(celltext(cell.settled()), std::string(31, 'a'));
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext(std::string(32, 'b'));
        formatfred(cell.get(), kFredShortText);
        EXPECT_EQ(cell->type, kFredHandText);  // 32 bytes stay in the handle
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("abc");
        EXPECT_EQ(formatfred(cell.get(), kFredHandText), 0);
        EXPECT_EQ(text(cell->texthand), "abc");
        EXPECT_EQ(cell.settled().type, kFredHandText);
    }
}

TEST_P(Stores, StoringTexts) {
    {
        CellUnderTest cell(GetParam());
        Str255 s;
        tostr(std::string(31, 'i'), s);
        EXPECT_EQ(stringtofred(s, cell.get()), 0);
        EXPECT_EQ(cell->type, kFredShortText);
        tostr(std::string(32, 'j'), s);
        EXPECT_EQ(stringtofred(s, cell.get()), 0);
        EXPECT_EQ(cell->type, kFredHandText);
        EXPECT_EQ(GetHandleSize(cell->texthand), 32);
        EXPECT_EQ(celltext(cell.settled()), std::string(32, 'j'));
    }
    {
        CellUnderTest cell(GetParam());
        Handle src = hand(std::string(50, 'h'));
        EXPECT_EQ(handtofred(src, cell.get()), 0);
        EXPECT_NE(cell->texthand, src);  // a copy; the caller keeps its handle
        EXPECT_EQ(celltext(cell.settled()), std::string(50, 'h'));
        DebugDisposeHandle(src);
    }
    {
        CellUnderTest cell(GetParam());
        Handle h = hand("short");
        // The handle changes owner here: the cell keeps `h` itself rather than a copy, so this
        // block must not dispose it. The five bytes become inline text while `h` stays attached.
        EXPECT_EQ(givehandtonewfred(h, cell.get()), 0);
        EXPECT_EQ(cell->kind, kFredOwner);  // released (written back) first, then an owning cell
        EXPECT_EQ(cell->type, kFredShortText);
        EXPECT_EQ(cell->texthand, h);
        EXPECT_EQ(celltext(cell.get()[0]), "short");
    }
    {
        // A token's literal string, else its bytes in the script text.
        const uint8_t script[] = "put hello into x";
        // With `text` nil the token is cut from the script: offset 4 and length 5 pick bytes 4 to
        // 8, `hello`.
        Atom atom{};
        atom.offset = 4;
        atom.length = 5;
        CellUnderTest cell(GetParam());
        atomtofred(&atom, script, cell.get());
        EXPECT_EQ(celltext(cell.get()[0]), "hello");
        const uint8_t literal[] = {3, 'a', 'b', 'c'};
        atom.text = literal;
        atomtofred(&atom, script, cell.get());
        EXPECT_EQ(celltext(cell.settled()), "abc");
    }
}

TEST_P(Stores, ChangingText) {
    {
        CellUnderTest cell(GetParam());
        cell.settext("one\rtwo\rthree\r");
        // The answer is the number of replacements. An empty search text matches nothing and gives
        // 0; counting it as a match everywhere would leave the search no way to move on.
        EXPECT_EQ(replacefred(cell.get(), "\r", "\n"), 3);
        EXPECT_EQ(replacefred(cell.get(), "", "x"), 0);
        EXPECT_EQ(celltext(cell.settled()), "one\ntwo\nthree\n");
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("aaa");
        EXPECT_EQ(replacefred(cell.get(), "a", "aa"), 3);  // continues after each replacement
        EXPECT_EQ(celltext(cell.settled()), "aaaaaa");
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("EPPC:///host/app");
        EXPECT_EQ(striprefixfred(cell.get(), "eppc:///"), 0);
        EXPECT_EQ(celltext(cell.settled()), "host/app");
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("see eppc:///host");
        // Only a match at the very start counts. The answer is 0 here as well, so the text itself
        // shows whether anything was removed.
        EXPECT_EQ(striprefixfred(cell.get(), "eppc:///"), 0);
        EXPECT_EQ(celltext(cell.settled()), "see eppc:///host");
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("hello");
        setfredsize(cell.get(), 2);
        EXPECT_EQ(celltext(cell.settled()), "he");
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext("ab");
        setfredsize(cell.get(), 40);
        EXPECT_EQ(cell->type, kFredHandText);
        EXPECT_EQ(GetHandleSize(cell->texthand), 40);
        EXPECT_EQ(celltext(cell.settled()).substr(0, 2), "ab");
    }
    {
        CellUnderTest cell(GetParam());
        cell.settext(std::string(40, 'l'));
        // A `Rect` lists top, left, bottom, right, while the text gives left, top, right, bottom,
        // so each pair comes out swapped.
        Rect r{10, 20, 30, 40};
        EXPECT_EQ(rectofred(&r, cell.get()), 0);
        EXPECT_EQ(celltext(cell.settled()), "20,10,40,30");
    }
    {
        CellUnderTest cell(GetParam());
        // Appending to a number first turns it into text: 12 followed by `345`, `!` and the
        // boolean's word builds `12345!true`.
        cell.setnumber("12", kFredInteger);
        const uint8_t more[] = {3, '3', '4', '5'};
        appendstrfred(cell.get(), more);
        appendcharfred(cell.get(), '!');
        fred tail{};
        newfred(&tail, kFredOwner, kFredShortText, 0);
        tail.type = kFredBool;
        tail.flag = 1;
        EXPECT_EQ(fredandfred(&tail, cell.get()), 0);
        disposfred(&tail);
        Handle sink = hand(">");
        EXPECT_EQ(fredandhand(cell.get(), sink), 0);
        EXPECT_EQ(text(sink), ">12345!true");
        DebugDisposeHandle(sink);
        EXPECT_EQ(celltext(cell.settled()), "12345!true");
    }
}

// `stringtofred` and `handtofred` report 270 for a constant, but `fredandfred` answers 0 although
// it adds nothing. A caller therefore cannot tell from a 0 alone that its text was stored.
TEST(StoresIntoConstants, RefusedOrIgnored) {
    bridgeup();
    CellUnderTest cell(Mode::copy, true);
    cell.settext("fixed");
    Str255 s;
    tostr("other", s);
    Handle h = hand("other");
    EXPECT_EQ(stringtofred(s, cell.get()), 270);
    EXPECT_EQ(handtofred(h, cell.get()), 270);
    setfredsize(cell.get(), 1);
    appendstrfred(cell.get(), s);
    appendcharfred(cell.get(), 'x');
    fred src{};
    newfred(&src, kFredOwner, kFredShortText, 0);
    stringtofred(s, &src);
    EXPECT_EQ(fredandfred(&src, cell.get()), 0);
    Atom atom{};
    atom.text = s;
    atomtofred(&atom, nullptr, cell.get());
    EXPECT_EQ(celltext(cell.settled()), "fixed");
    disposfred(&src);
    DebugDisposeHandle(h);
}

// `it` is created on demand in the variable table: the first store adds one `VarRecord`, and later
// stores must find that record and change its cell.
TEST(StoresIntoIt, TheVariableItIsMadeOnceAndTakesTheText) {
    bridgeup();
    Handle table = DebugNewHandle(0);
    Str255 s;
    tostr("answer", s);
    EXPECT_EQ(stringtoit(s, table), 0);
    ASSERT_EQ(GetHandleSize(table), Size(sizeof(VarRecord)));
    VarRecord it;
    getitvars(table, &it);
    EXPECT_EQ(text(it.name), "it");
    EXPECT_EQ(celltext(*handfred(it.cell)), "answer");

    Handle long_text = hand(std::string(64, 'L'));
    EXPECT_EQ(handtoit(long_text, table), 0);
    EXPECT_EQ(GetHandleSize(table), Size(sizeof(VarRecord)));  // the same variable
    EXPECT_EQ(celltext(*handfred(it.cell)), std::string(64, 'L'));
    DebugDisposeHandle(long_text);
    dumpvars(table);
    EXPECT_FALSE(HandleIsLive(it.cell));
}

TEST(StoresIntoIt, NoRoomForTheVariableStoresNothingAndAddsNothing) {
    bridgeup();
    Handle table = DebugNewHandle(0);
    Str255 s;
    tostr("answer", s);
    // Room for the record but none for the variable's name.
    mainglobals.hooks.memory.nomemory = [](int32_t bytes) -> int16_t { return bytes == 2 ? 1 : 0; };
    // The store answers 0 even though nothing was kept, so the table's size is what shows the
    // failure. A half-made record left behind would make it grow over the three rounds.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(stringtoit(s, table), 0);
        EXPECT_EQ(GetHandleSize(table), 0);  // no nameless "it" records pile up
    }
    mainglobals.hooks.memory.nomemory = nullptr;
    EXPECT_EQ(stringtoit(s, table), 0);
    EXPECT_EQ(GetHandleSize(table), Size(sizeof(VarRecord)));
    dumpvars(table);
}

// A number's text written before the value layer's own record is made: the record is made then, and
// the text is the plain one of the format it starts with, before and after.
TEST(NumberCellText, WrittenBeforeTheFormatsRecordIsMade) {
    bridgeup();
    fred cell{};
    cell.kind = kFredOwner;
    cell.type = kFredInteger;
    cell.number.header = 1u << 8 | kNSDecimalNegative;
    cell.number.mantissa[0] = 1234;
    mainglobals.own.valuecore.reset();
    uint8_t text[64];
    // `numbercellchars` writes the bytes without a length byte and returns their count. It runs
    // before the string is built, so the constructor copies the finished text.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), numbercellchars(&cell, text)), "-1234");
    ASSERT_NE(mainglobals.own.valuecore.get(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), numbercellchars(&cell, text)), "-1234");
}
