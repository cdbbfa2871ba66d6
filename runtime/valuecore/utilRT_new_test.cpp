/*
 * Builds values in cells and in new handles, then reads back the type, the text and the error
 * code. The tests share one fixture cell that is filled again and again, so a constructor also has
 * to cope with the value left by the one before. Failures are forced through the memory hook or
 * bad input, and the checks then look at what stays in the cell or handle variable. Settings in
 * mainglobals steer the platform string conversions and are put back after each test. The number
 * tests add a setup step for the decimal arithmetic.
 */
#include "runtime/valuecore/utilRT_new.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using fredkit::celltext;
using tvhandles::hand;
using tvhandles::text;

void pstr(const std::string& t, uint8_t* s) {
    fredkit::tostr(t, s);
}

// Stands in for the memory-pressure hook: a nonzero answer refuses the request, whatever its size.
int16_t refuse(int32_t) {
    return 1;
}

// The cell starts zeroed and is released in TearDown, which GoogleTest runs even when an ASSERT
// ends the test body early. The globals are reset there for the same reason: a hook or conversion
// setting left behind would change the tests that follow.
struct NewFixture : ::testing::Test {
    fred cell{};
    void TearDown() override {
        disposfred(&cell);
        mainglobals.hooks.memory.nomemory = nullptr;
        mainglobals.valuecore.allowlossy = 1;
        mainglobals.valuecore.lossychar = 192;
        mainglobals.valuecore.twobyte = 0;
        mainglobals.valuecore.scriptcode = 0;
        mainglobals.valuecore.scriptencoding = 0;
        mainglobals.hooks.value.drawmessage = nullptr;
    }
};

TEST_F(NewFixture, ShortStringsGoInlineUpTo31Bytes) {
    Str255 s;
    pstr(std::string(31, 'a'), s);
    ASSERT_EQ(stringtonewfred(s, &cell), 0);
    EXPECT_EQ(cell.kind, kFredOwner);
    EXPECT_EQ(cell.type, kFredShortText);
    EXPECT_EQ(celltext(cell), std::string(31, 'a'));
    // One byte more than the inline text can hold, so the type changes from short text to a
    // handle.
    pstr(std::string(32, 'b'), s);
    ASSERT_EQ(stringtonewfred(s, &cell), 0);  // releases the first value
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(GetHandleSize(cell.texthand), 32);
    EXPECT_EQ(celltext(cell), std::string(32, 'b'));
    // Byte runs always take a handle, also when short.
    ASSERT_EQ(charstonewfred("xy", 2, &cell), 0);
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(celltext(cell), "xy");
    // Empty text still gets a handle here, of size 0, and does not become an empty inline string.
    ASSERT_EQ(textonewfred("", &cell), 0);
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(GetHandleSize(cell.texthand), 0);
}

TEST_F(NewFixture, TextsOfRectanglesPointsAndCodes) {
    // Rect is laid out top, left, bottom, right, while the text is written left, top, right,
    // bottom; 10,20,30,40 therefore reads back as 20,10,40,30.
    Rect r{10, 20, 30, 40};
    rectonewfred(&r, &cell);
    EXPECT_EQ(celltext(cell), "20,10,40,30");
    // Plain coordinates are written in the order they are passed, horizontal first, unlike the
    // fields of a Point.
    loctonewfred(-5, 7, &cell);
    EXPECT_EQ(celltext(cell), "-5,7");
    const Point quad[4] = {{1, 2}, {3, 4}, {-5, 6}, {7, 8}};  // vertical first
    quadtonewfred(quad, &cell);
    EXPECT_EQ(celltext(cell), "2,1,4,3,6,-5,8,7");
    restypetonewfred(FourCC("TEXT"), &cell);
    EXPECT_EQ(cell.type, kFredShortText);
    EXPECT_EQ(celltext(cell), "TEXT");
    // The flag is normalized: 3 goes in and 1 is stored.
    fooltonewfred(3, &cell);
    EXPECT_EQ(cell.type, kFredUpDown);
    EXPECT_EQ(cell.flag, 1);
    Handle h;
    ASSERT_EQ(booltonewh(0, &h), 0);
    EXPECT_EQ(text(h), "false");
    DisposeHandle(h);
    ASSERT_EQ(loctonewh(-3, 4, &h), 0);
    EXPECT_EQ(text(h), "-3,4");
    DisposeHandle(h);
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int.
    // Its magnitude has no positive 32-bit counterpart, so a plain negation would overflow.
    ASSERT_EQ(longtonewh(-2147483647 - 1, &h), 0);
    EXPECT_EQ(text(h), "-2147483648");
    DisposeHandle(h);
}

TEST_F(NewFixture, StopAndNulEndedHandles) {
    Str255 empty = {0};
    Handle h;
    ASSERT_EQ(stringtonewstoph(empty, &h), 0);
    // The expected text is built with an explicit length; from a bare C string it would end before
    // the NUL and the ending would go unchecked.
    EXPECT_EQ(text(h), std::string("\r\0", 2));
    DisposeHandle(h);
    Handle src = hand("go");
    ASSERT_EQ(handtonewstoph(src, &h), 0);
    EXPECT_EQ(text(h), std::string("go\r\0", 4));
    DisposeHandle(h);
    // The answer here is a byte count that includes the NUL, not an error code: "go" gives 3.
    // Failure is 0, the opposite of the sibling constructors, where 0 means success.
    EXPECT_EQ(handtonewnullh(src, &h), 3);
    EXPECT_EQ(text(h), std::string("go\0", 3));
    DisposeHandle(h);
    Handle none = hand("");
    // An empty source still counts 1, for the NUL alone, so it can be told from a failure.
    EXPECT_EQ(handtonewnullh(none, &h), 1);
    EXPECT_EQ(text(h), std::string("\0", 1));
    DisposeHandle(h);
    // A copy is a new handle; a handle that is not valid is refused and the variable left nil.
    ASSERT_EQ(handtonewh(src, &h), 0);
    EXPECT_NE(h.id, src.id);
    EXPECT_EQ(text(h), "go");
    DisposeHandle(h);
    DisposeHandle(none);
    // The handle was disposed just above, so it is no longer valid; the variable h must come back
    // nil and not keep its former value.
    EXPECT_EQ(handtonewh(none, &h), 37);
    EXPECT_FALSE(h);
    EXPECT_EQ(handtonewnullh(none, &h), 0);
    // Memory the pressure hook refuses.
    mainglobals.hooks.memory.nomemory = refuse;
    EXPECT_EQ(handtonewstoph(src, &h), 37);
    EXPECT_FALSE(h);
    EXPECT_EQ(handtonewnullh(src, &h), 0);
    // Even an empty string is refused under memory pressure, since it needs a new handle too.
    EXPECT_EQ(stringtonewh(empty, &h), 37);
    DisposeHandle(src);
}

TEST_F(NewFixture, TokensAndQuotedLiterals) {
    // Offsets used below: the literal abc opens at 4, the empty literal at 15, the x is at 18 with
    // a quote after it, and the last quote stands at 21.
    const uint8_t script[] = "put \"abc\" into \"\" x\" \"";
    // The atom is zeroed first, so it has no attached text and the token is taken from the script
    // by offset and length.
    auto atom = [](int32_t offset, int32_t length) {
        Atom a{};
        a.id = 2;
        a.offset = offset;
        a.length = length;
        return a;
    };
    Handle h;
    const struct {
        int32_t offset, length;
        int16_t err;
        const char* text;
    } cases[] = {
        {4, 5, 0, "abc"},    {15, 2, 0, ""},       {18, 2, 0, ""},
        {4, 1, 58, nullptr}, {17, 2, 58, nullptr}, {21, 1, 58, nullptr},
    };
    for (const auto& c : cases) {
        Atom a = atom(c.offset, c.length);
        EXPECT_EQ(quotetonewh(&a, script, &h), c.err) << c.offset;
        if (c.text) {
            EXPECT_EQ(text(h), c.text);
        } else {
            // h still holds the disposed handle of an earlier row when the failing rows run, so
            // the call itself must set it to nil.
            EXPECT_FALSE(h);
        }
        if (h) DisposeHandle(h);
    }
    // A failed literal leaves the cell as it was; a token's text takes a handle even when short.
    booltonewfred(1, &cell);
    Atom bad = atom(4, 1);
    EXPECT_EQ(quotetonewfred(&bad, script, &cell), 58);
    EXPECT_EQ(cell.type, kFredBool);
    Atom word = atom(0, 3);
    ASSERT_EQ(atomtonewfred(&word, script, &cell), 0);
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(celltext(cell), "put");
    // The lexer's attached string stands for the token's text.
    const uint8_t attached[] = {4, 'i', 'n', 't', 'o'};
    word.text = attached;
    ASSERT_EQ(atomtonewh(&word, script, &h), 0);
    EXPECT_EQ(text(h), "into");
    DisposeHandle(h);
    mainglobals.hooks.memory.nomemory = refuse;
    // The atom now stands for "into", yet the cell keeps "put": a refused request must not release
    // the old value first.
    EXPECT_EQ(atomtonewfred(&word, script, &cell), 37);
    EXPECT_EQ(celltext(cell), "put");
}

// A literal read into a cell holds the same text as the literal's own handle, inline when it is short
// and has no tab, at every length around the inline limit.
TEST_F(NewFixture, QuotedLiteralsInCellsAnswerAsTheirHandles) {
    // The fills are plain text, tabs, and text with quotes inside. The last shows that the literal
    // ends where the atom's length says, not at the first inner quote.
    for (const char* fill : {"x", "\t", "a\"b"}) {
        for (int32_t n = 0; n <= kFredInlineMax + 2; n++) {
            std::string body;
            while (int32_t(body.size()) < n) body += fill;
            // The fill is added whole and then cut, so a length may end inside it: for n = 4 the
            // third fill gives a, quote, b, a.
            body.resize(size_t(n));
            const std::string script = "put \"" + body + "\" into x";
            Atom a{};
            a.id = 2;
            a.offset = 4;
            // The atom starts at the opening quote at offset 4 and counts both quotes, hence two
            // more than the body.
            a.length = n + 2;
            const auto* bytes = reinterpret_cast<const uint8_t*>(script.c_str());
            Handle h;
            ASSERT_EQ(quotetonewh(&a, bytes, &h), 0);
            ASSERT_EQ(quotetonewfred(&a, bytes, &cell), 0);
            EXPECT_EQ(celltext(cell), text(h)) << n << " " << fill;
            // At n = 0 the tab row has an empty body, so no tab is found and inline text is
            // expected there as well.
            const bool inl = n <= kFredInlineMax && body.find('\t') == std::string::npos;
            EXPECT_EQ(cell.type, inl ? kFredShortText : kFredHandText) << n << " " << fill;
            DisposeHandle(h);
        }
    }
}

TEST_F(NewFixture, ListsOfBytesAndPolygonPoints) {
    // The length is explicit because the first byte is NUL. 0xFF must be listed as 255, so the
    // bytes are read unsigned.
    Handle bytes = hand(std::string("\x00\x07\xFF", 3));
    buildints(bytes, &cell);
    EXPECT_EQ(celltext(cell), "0,7,255");
    disposfred(&cell);
    // A nil handle gives an empty list rather than an error, and still as handle text.
    buildints(nilhandle, &cell);
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(celltext(cell), "");
    disposfred(&cell);
    DisposeHandle(bytes);

    // A polygon: size word, bounds, then points (vertical first).
    auto polygon = [](int16_t size, std::initializer_list<Point> pts) {
        // The header takes 10 bytes, 2 for the size word and 8 for the bounds, and each point
        // takes 4. The block is sized from the points given, not from the size word, so the two
        // can disagree.
        Handle h = NewHandleClear(10 + 4 * Size(pts.size()));
        std::memcpy(HandlePtr(h), &size, 2);
        int i = 0;
        for (Point p : pts) std::memcpy(HandlePtr(h) + 10 + 4 * i++, &p, 4);
        return h;
    };
    uint8_t spot[98] = {};
    // The size word counts the header: 18 is 10 plus two points, 10 is no points. 30 claims five
    // points where the handle has one, and a negative size must give an empty list.
    const struct {
        int16_t size;
        std::initializer_list<Point> pts;
        const char* text;
    } cases[] = {
        {18, {{1, 2}, {3, 4}}, "2,1,4,3"},
        {10, {}, ""},
        {30, {{1, 2}}, "2,1"},  // a size word beyond the handle: only the points it holds
        {-4, {{1, 2}}, ""},
    };
    for (const auto& c : cases) {
        Handle poly = polygon(c.size, c.pts);
        // The polygon's handle sits at byte 62 of the record, which is not a multiple of 4, so it
        // is copied in as bytes instead of being stored through a pointer.
        std::memcpy(spot + 62, &poly, 4);
        EXPECT_EQ(buildpts(spot, &cell), 0);
        EXPECT_EQ(celltext(cell), c.text) << c.size;
        disposfred(&cell);
        DisposeHandle(poly);
    }
}

TEST_F(NewFixture, PlatformStringsIntoCellsAndHandles) {
    // A null string is no error: it gives empty inline text.
    EXPECT_EQ(cfstrtonewfred(nullptr, &cell), 0);
    EXPECT_EQ(cell.type, kFredShortText);
    EXPECT_EQ(cell.text[0], 0);

    // The accented letter takes two bytes in UTF-8 and the single byte 8E in MacRoman.
    CFStringRef e = CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingUTF8);
    ASSERT_EQ(cfstrtonewfred(e, &cell), 0);
    EXPECT_EQ(cell.type, kFredHandText);  // a handle even for short text
    EXPECT_EQ(celltext(cell), "caf\x8E");

    // The won sign has no MacRoman code, so it becomes the substitute character, 192 or C0 by
    // default.
    CFStringRef won = CFStringCreateWithCString(nullptr, "a\xE2\x82\xA9", kCFStringEncodingUTF8);
    ASSERT_EQ(cfstrtonewfred(won, &cell), 0);
    EXPECT_EQ(celltext(cell), "a\xC0");
    mainglobals.valuecore.lossychar = '*';
    Handle h;
    ASSERT_EQ(cfstrtonewnullh(won, &h), 0);
    EXPECT_EQ(text(h), std::string("a*\0", 3));
    DisposeHandle(h);
    mainglobals.valuecore.allowlossy = 0;
    // With substitution off, the conversion fails with 237, and the cell is left as empty inline
    // text instead of keeping its former value.
    EXPECT_EQ(cfstrtonewfred(won, &cell), 237);
    EXPECT_EQ(cell.type, kFredShortText);
    EXPECT_EQ(cell.text[0], 0);
    EXPECT_EQ(cfstrtonewnullh(won, &h), 237);
    EXPECT_FALSE(h);
    EXPECT_EQ(cfstrtonewh(won, &h), 237);  // always exact
    EXPECT_FALSE(h);
    // Into an existing handle: always lossy, MacRoman.
    Handle into = hand("old text");
    EXPECT_EQ(cfstrtohand(won, into), 0);
    EXPECT_EQ(text(into), "a*");
    // A null string succeeds but leaves the existing text in place; it does not empty the handle.
    EXPECT_EQ(cfstrtohand(nullptr, into), 0);
    EXPECT_EQ(text(into), "a*");
    DisposeHandle(into);

    ASSERT_EQ(cfstrtonewnullh(nullptr, &h), 0);
    EXPECT_EQ(text(h), std::string("\0", 1));
    DisposeHandle(h);
    ASSERT_EQ(cfstrtonewh(nullptr, &h), 0);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);

    // Two-byte mode: the script's encoding for cells, UTF-8 for cfstrtonewh.
    mainglobals.valuecore.twobyte = 1;
    mainglobals.valuecore.scriptcode = 1;
    // Core Foundation's encoding 1 is MacJapanese, where this katakana letter is the byte pair 83
    // 77. Substitution is still off here, so the conversion has to be exact.
    mainglobals.valuecore.scriptencoding = 1;
    CFStringRef he = CFStringCreateWithCString(nullptr, "\xE3\x83\x98", kCFStringEncodingUTF8);
    ASSERT_EQ(cfstrtonewfred(he, &cell), 0);
    EXPECT_EQ(celltext(cell), "\x83\x77");
    ASSERT_EQ(cfstrtonewh(he, &h), 0);
    EXPECT_EQ(text(h), "\xE3\x83\x98");
    DisposeHandle(h);
    CFRelease(e);
    CFRelease(won);
    CFRelease(he);
}

TEST_F(NewFixture, CellTextsInNewHandlesAndNulStripping) {
    const struct {
        uint8_t type, flag;
        const char* text;
    } cases[] = {
        {kFredBool, 1, "true"}, {kFredBool, 0, "false"}, {kFredUpDown, 1, "down"}, {kFredUpDown, 0, "up"}};
    for (const auto& c : cases) {
        fred f{};
        f.kind = kFredOwner;
        f.type = c.type;
        f.flag = c.flag;
        Handle h;
        fredtotexthand(&f, &h);
        EXPECT_EQ(text(h), c.text);
        DisposeHandle(h);
    }
    Str255 s;
    pstr(std::string(40, 'q'), s);
    stringtonewfred(s, &cell);
    Handle h;
    fredtotexthand(&cell, &h);
    EXPECT_NE(h.id, cell.texthand.id);
    EXPECT_EQ(text(h), std::string(40, 'q'));
    DisposeHandle(h);
    fred odd{};
    // Type 9 matches no case of fredtotexthand, which then returns before writing to the variable.
    // The made-up handle value shows that it was not touched.
    odd.type = 9;
    h = Handle{0x1234};
    fredtotexthand(&odd, &h);  // not a type: the variable is left alone
    EXPECT_EQ(h.id, 0x1234u);

    // NULs are removed inside the text as well as at its end, so four bytes shrink to two in the
    // same handle.
    h = hand(std::string("a\0b\0", 4));
    EXPECT_EQ(stripnulls(h), 0);
    EXPECT_EQ(text(h), "ab");
    DisposeHandle(h);
}

TEST_F(NewFixture, MessageBoxAids) {
    // These are static because the hook is a plain function pointer: its lambda can capture
    // nothing, but it can reach static variables.
    static std::string shown;
    static int16_t mode;
    mainglobals.hooks.value.drawmessage = [](fred* f, int16_t m) {
        shown = celltext(*f);
        mode = m;
    };
    Str255 s;
    pstr("status", s);
    debugmsg(s);
    EXPECT_EQ(shown, "status");
    EXPECT_EQ(mode, 1);
    pstr("whole box", s);
    debugput(s);
    EXPECT_EQ(shown, "whole box");
    EXPECT_EQ(mode, 0);
}

// The phrase list comes from the media seam as a text handle, kept type 4 however short.
TEST_F(NewFixture, PhraseList) {
    struct Phrases : PendingMedia {
        void buildphrases(Handle* out) override { *out = hand("open\rclose"); }
    } phrases;
    // Declared after phrases, so it is destroyed first, while the object the seam points to still
    // exists.
    KeepState<MediaSeam*> keep{mainglobals.seams.media};
    mainglobals.seams.media = &phrases;
    ASSERT_EQ(phrasestonewfred(&cell), 0);
    EXPECT_EQ(cell.kind, kFredOwner);
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(text(cell.texthand), "open\rclose");
}

// TearDown replaces the base version, so it has to call that one itself; otherwise the cell and
// the changed globals would stay behind.
struct NumberCells : NewFixture {
    void SetUp() override { fredkit::bridgeup(); }
    void TearDown() override {
        NewFixture::TearDown();
        resetnumberformat();
    }
};

TEST_F(NumberCells, IntegersDoublesAndDecimals) {
    longtonewfred(-7, &cell);
    EXPECT_EQ(cell.type, kFredInteger);
    EXPECT_EQ(fredkit::plain(cell.number), "-7");
    // 2 to the 40th needs more than 32 bits, so a value cut to a 32-bit integer would show here.
    longlongtonewfred(int64_t(1) << 40, &cell);
    EXPECT_EQ(fredkit::plain(cell.number), "1099511627776");
    doubletonewfred(2.0, &cell);
    EXPECT_EQ(cell.type, kFredFraction);  // fractional even when integral
    // The type comes from comparing the value with itself rounded to no decimals. 2.5 rounds to 2
    // and -0.5 to 0, so both are fractions; 1e20 is unchanged and counts as an integer although it
    // exceeds 64 bits.
    const struct {
        const char* number;
        uint8_t type;
    } cases[] = {
        {"2", kFredInteger}, {"2.5", kFredFraction}, {"-0.5", kFredFraction}, {"1e20", kFredInteger}};
    for (const auto& c : cases) {
        NSDecimal d = fredkit::dec(c.number);
        nsdecimaltonewfred(&d, &cell);
        EXPECT_EQ(cell.type, c.type) << c.number;
        EXPECT_EQ(fredkit::plain(cell.number), fredkit::plain(d));
        // This variant skips the rounding test: even 2.5 is marked as an integer, with its bytes
        // copied unchanged.
        nsdecimaltonewfredaslong(&d, &cell);
        EXPECT_EQ(cell.type, kFredInteger);
        EXPECT_EQ(std::memcmp(&cell.number, &d, sizeof d), 0);
    }
    // Null is refused before the cell is cleared, so the cell keeps its earlier value.
    EXPECT_EQ(nsdecimaltonewfred(nullptr, &cell), 1);
}

TEST_F(NumberCells, NumberTexts) {
    doubloctonewfred(1.5, -2, &cell);
    EXPECT_EQ(celltext(cell), "1.5,-2");
    doubloctonewfred(1.0 / 3, 2.0 / 3, &cell);
    EXPECT_EQ(cell.type, kFredHandText);  // 32 bytes or more: a handle
    EXPECT_NE(celltext(cell).find(','), std::string::npos);
    Handle h;
    ASSERT_EQ(doubletonewh(0.25, &h), 0);
    EXPECT_EQ(text(h), "0.25");
    DisposeHandle(h);

    longtonewfred(-7, &cell);
    fredtotexthand(&cell, &h);
    EXPECT_EQ(text(h), "-7");
    DisposeHandle(h);
    EXPECT_EQ(cell.type, kFredInteger);  // the cell is not changed
    // A fraction takes the decimal formatter, while the integer above goes through a 64-bit
    // conversion.
    NSDecimal d = fredkit::dec("2.5");
    nsdecimaltonewfred(&d, &cell);
    fredtotexthand(&cell, &h);
    EXPECT_EQ(text(h), "2.5");
    DisposeHandle(h);
    mainglobals.hooks.memory.nomemory = refuse;
    // A failed allocation sets the variable to nil, unlike an unknown cell type, which leaves it
    // as it was.
    h = Handle{0x1234};
    fredtotexthand(&cell, &h);
    EXPECT_FALSE(h);
    mainglobals.hooks.memory.nomemory = nullptr;

    ASSERT_EQ(newtodayfred(&cell), 0);
    EXPECT_FALSE(celltext(cell).empty());
}

}  // namespace
