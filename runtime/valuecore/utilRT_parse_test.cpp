/*
 * Feeds handles of text to the parsers and checks the error code together with the output
 * variable, which is preset to an odd value to show whether a failure clears it or leaves it
 * alone. Other tests cover byte comparison, turning a view into an owning cell, and the messages
 * written to the result text. That text is one global handle, created empty before each test and
 * disposed afterwards. Some cases write a value with a constructor and parse it back, which ties
 * the two text formats together.
 */
#include "runtime/valuecore/utilRT_parse.h"

#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include "runtime/valuecore/fred_testkit.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using tvhandles::hand;
using tvhandles::text;

// A nonzero answer from the memory hook means the request is refused, whatever the size.
int16_t refuse(int32_t) {
    return 1;
}

// The result text must be a valid handle before anything is written to it, so each test gets its
// own empty one. The hook and the math-results flag are reset here because a test may stop early.
struct ParseFixture : ::testing::Test {
    void SetUp() override { mainglobals.valuecore.resulttext = NewHandle(0); }
    void TearDown() override {
        DisposeHandle(mainglobals.valuecore.resulttext);
        mainglobals.valuecore.resulttext = nilhandle;
        mainglobals.valuecore.allowmathresults = 1;
        mainglobals.hooks.memory.nomemory = nullptr;
    }
};

TEST_F(ParseFixture, Flags) {
    // Blanks are not trimmed, so " true" fails, but trailing NULs are dropped; the explicit length
    // lets that row include them. The flag starts at 7 and must be 0 after each failure.
    const struct {
        const char* text;
        size_t len;
        int16_t err, flag;
    } cases[] = {
        {"TRUE", 4, 0, 1}, {"False", 5, 0, 0}, {" true", 5, 15, 0}, {"true\0\0", 6, 0, 1},
        {"", 0, 15, 0},    {"yes", 3, 15, 0},  {"truex", 5, 15, 0},
    };
    for (const auto& c : cases) {
        Handle h = hand(std::string(c.text, c.len));
        int16_t flag = 7;
        EXPECT_EQ(handtobool(h, &flag), c.err) << c.text;
        EXPECT_EQ(flag, c.flag) << c.text;
        DisposeHandle(h);
    }
    int16_t flag = 7;
    // A nil handle reads as empty text, which is neither word, so it is an error here, while the
    // number parsers take empty text as 0.
    EXPECT_EQ(handtobool(nilhandle, &flag), 15);
    EXPECT_EQ(flag, 0);
}

TEST_F(ParseFixture, Integers) {
    // The accepted range is symmetric: -2147483648 is refused although an int32_t could hold it.
    // On failure the preset 99 must survive.
    const struct {
        const char* text;
        int16_t err;
        int32_t value;
    } cases[] = {
        {"", 0, 0},
        {"  -12  ", 0, -12},
        {"12.0", 13, 99},
        {"2147483647", 0, 2147483647},
        {"2147483648", 13, 99},
        {"-2147483648", 13, 99},
        {"-2147483647", 0, -2147483647},
        {"1 2", 13, 99},
        {"abc", 13, 99},
    };
    for (const auto& c : cases) {
        Handle h = hand(c.text);
        int32_t v = 99;
        EXPECT_EQ(handtolong(h, &v), c.err) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        DisposeHandle(h);
    }
    int32_t v = 99;
    EXPECT_EQ(handtolong(nilhandle, &v), 0);
    EXPECT_EQ(v, 0);

    // The 64-bit parser does accept its lowest value. One past the top makes strtoll clamp and set
    // ERANGE, which is turned into error 13. For "1e3" strtoll alone would read 1, so the refusal
    // has to come from the number check before it.
    const struct {
        const char* text;
        int16_t err;
        int64_t value;
    } wide[] = {{"12345678901", 0, 12345678901LL},
                {"-9223372036854775808", 0, INT64_MIN},
                {"9223372036854775808", 13, 99},  // beyond the range: no number, not a clamped one
                {"1e3", 13, 99}};
    for (const auto& c : wide) {
        Handle h = hand(c.text);
        int64_t w = 99;
        EXPECT_EQ(handtolonglong(h, &w), c.err) << c.text;
        EXPECT_EQ(w, c.value) << c.text;
        DisposeHandle(h);
    }
}

// A handle read as a double: as stringtodouble reads the short string of its first 255 bytes.
TEST_F(ParseFixture, Doubles) {
    // Unlike the integer parsers, a failure here still writes the value: "abc" gives 12 and 0, and
    // "5 " gives 1 because of the unread blank, yet stores 5.
    const struct {
        const char* text;
        int16_t err;
        double value;
    } cases[] = {{"2.5", 0, 2.5}, {"", 0, 0.0}, {"abc", 12, 0.0}, {"5 ", 1, 5.0}, {"-1.5e-3", 0, -0.0015}};
    for (const auto& c : cases) {
        Handle h = hand(c.text);
        double d = 99;
        EXPECT_EQ(handtodouble(h, &d), c.err) << c.text;
        EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        DisposeHandle(h);
    }
    double d = 99;
    EXPECT_EQ(handtodouble(nilhandle, &d), 0);
    EXPECT_EQ(d, 0.0);
}

TEST_F(ParseFixture, PointsAndRectangles) {
    // Text of two bytes or fewer is not split at all, so "10" and "1," fail. "a,b" passes with
    // zeros because fields without digits read as 0. 70000 keeps its low 16 bits: 70000 - 65536 =
    // 4464.
    const struct {
        const char* text;
        bool ok;
        int16_t h, v;
    } points[] = {
        {"10,20", true, 10, 20}, {"10", false, 0, 0},          {"1,2,3", true, 1, 2}, {"a,b", true, 0, 0},
        {",,5,,6", true, 5, 6},  {"70000,-1", true, 4464, -1}, {" 7x,8", true, 7, 8}, {"1,", false, 0, 0},
    };
    for (const auto& c : points) {
        Handle h = hand(c.text);
        Point p{9, 9};
        EXPECT_EQ(handtopoint(h, &p), c.ok) << c.text;
        EXPECT_EQ(p.h, c.h) << c.text;
        EXPECT_EQ(p.v, c.v) << c.text;
        DisposeHandle(h);
    }
    Handle h = hand("1,2,3,4");
    Rect r{};
    ASSERT_TRUE(handtorect(h, &r));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);
    // Memory refused: false, the value untouched.
    mainglobals.hooks.memory.nomemory = refuse;
    // The refusal comes before the rectangle is cleared, so the fives stay.
    r = Rect{5, 5, 5, 5};
    EXPECT_FALSE(handtorect(h, &r));
    EXPECT_EQ(r.top, 5);
    mainglobals.hooks.memory.nomemory = nullptr;
    DisposeHandle(h);
    h = hand("1,2,3");
    // Five bytes are too short for four fields, so nothing is read, but this failure does clear
    // the rectangle.
    EXPECT_FALSE(handtorect(h, &r));
    EXPECT_EQ(r.right, 0);
    DisposeHandle(h);
    Point p{};
    EXPECT_FALSE(handtopoint(nilhandle, &p));

    // What the constructors write reads back as the same rectangle and point.
    fred cell{};
    const Rect r0{10, 20, 30, 40};
    rectonewfred(&r0, &cell);
    // The parser takes a handle, while the cell may hold its text inline, so the text is copied
    // into a handle first.
    h = hand(fredkit::celltext(cell));
    EXPECT_EQ(text(h), "20,10,40,30");
    ASSERT_TRUE(handtorect(h, &r));
    EXPECT_EQ(std::memcmp(&r, &r0, sizeof r), 0);
    DisposeHandle(h);
    loctonewfred(-5, 7, &cell);
    h = hand(fredkit::celltext(cell));
    ASSERT_TRUE(handtopoint(h, &p));
    EXPECT_EQ(p.h, -5);
    EXPECT_EQ(p.v, 7);
    DisposeHandle(h);
    disposfred(&cell);
}

TEST_F(ParseFixture, ByteComparisonsAndOwningCopies) {
    Handle h = hand("abc");
    Handle empty = hand("");
    EXPECT_TRUE(equalme(nullptr, 0, nilhandle));
    EXPECT_FALSE(equalme(nullptr, 3, h));
    EXPECT_FALSE(equalme("abc", 3, nilhandle));
    // A non-null pointer with count 0 equals an empty handle; only a null pointer is treated as
    // nil.
    EXPECT_TRUE(equalme("", 0, empty));
    EXPECT_TRUE(equalme("abc", 3, h));
    EXPECT_FALSE(equalme("abd", 3, h));
    // A matching prefix is not enough, since the sizes are compared first.
    EXPECT_FALSE(equalme("ab", 2, h));

    fred f{};
    EXPECT_TRUE(fredisblank(&f));
    // Blankness is judged over the whole cell, so one nonzero byte at the end of the inline text
    // is enough, even with the type still 0.
    f.text[31] = 1;
    EXPECT_FALSE(fredisblank(&f));

    // A view of a handle owned elsewhere becomes an owning cell with its own copy.
    fred view{};
    view.kind = kFredView;
    view.type = kFredHandText;
    view.texthand = h;
    // An arbitrary value is enough here, because copyfred overwrites the binding without using it.
    view.target = Handle{0x9000};
    EXPECT_EQ(copyfred(&view), 0);
    EXPECT_EQ(view.kind, kFredOwner);
    EXPECT_NE(view.texthand.id, h.id);
    EXPECT_EQ(text(view.texthand), "abc");
    EXPECT_FALSE(view.target);
    Handle own = view.texthand;
    EXPECT_EQ(copyfred(&view), 0);  // owning already: left alone
    EXPECT_EQ(view.texthand.id, own.id);
    // Releasing the copy must leave the source handle intact, which the next line checks.
    disposfred(&view);
    EXPECT_EQ(text(h), "abc");
    DisposeHandle(h);
    DisposeHandle(empty);
}

TEST_F(ParseFixture, CalculationErrorsInTheResult) {
    const struct {
        int16_t code;
        const char* text;
    } cases[] = {
        {3, "Overflow."}, {4, "Division by zero."}, {2, "Underflow."}, {1, "Loss of precision."}, {0, ""}};
    for (const auto& c : cases) {
        nsdresult(c.code);
        EXPECT_EQ(text(mainglobals.valuecore.resulttext), c.text) << c.code;
    }
    // With math results off, code 0 does not empty the text and code 4 does not replace it, so the
    // earlier message stays.
    nsdresult(3);
    mainglobals.valuecore.allowmathresults = 0;
    nsdresult(0);
    nsdresult(4);
    EXPECT_EQ(text(mainglobals.valuecore.resulttext), "Overflow.");
    mainglobals.valuecore.allowmathresults = 1;
    mainglobals.hooks.memory.nomemory = refuse;
    // Memory is asked for before the handle is resized, so a refusal leaves the old message whole.
    nsdresult(4);
    EXPECT_EQ(text(mainglobals.valuecore.resulttext), "Overflow.");
}

TEST_F(ParseFixture, FileSystemErrorsInTheResult) {
    EXPECT_EQ(resultfilesystemerr(-43), 0);
    EXPECT_EQ(text(mainglobals.valuecore.resulttext), "A file system error occurred (-43).");

    // A message text is never a format: conversions other than its one number stay as they are.
    const struct {
        const char* item;
        const char* text;
    } cases[] = {
        {"%s%s%n error %d", "%s%s%n error -36"},
        {"error %ld here", "error -36 here"},
        {"no number", "no number -36"},
        {"100% sure: %i", "100% sure: -36"},
        {"", "-36"},
    };
    for (const auto& c : cases) {
        Str255 item, out;
        cstrtopstr(c.item, item);
        filesystemerrtext(item, -36, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.text) << c.item;
    }
    Str255 item, out;
    // With "%d" this makes 256 bytes, one more than a Str255 holds, so the placeholder cannot fit
    // whole. The code then has to go after an item that already fills the string.
    std::string longitem(254, 'x');
    cstrtopstr((longitem + "%d").c_str(), item);
    filesystemerrtext(item, -1234, out);
    EXPECT_EQ(out[0], 255);  // cut at 255 bytes

    mainglobals.hooks.memory.nomemory = refuse;
    EXPECT_EQ(resultfilesystemerr(-43), 37);
    mainglobals.hooks.memory.nomemory = nullptr;
    DisposeHandle(mainglobals.valuecore.resulttext);
    mainglobals.valuecore.resulttext = nilhandle;
    // A missing result text is reported as 1, checked before any memory is asked for, and so kept
    // apart from 37.
    EXPECT_EQ(resultfilesystemerr(-43), 1);
}

TEST_F(ParseFixture, PlatformStringIntoTheResult) {
    // The won sign is not in MacRoman, so the default substitute C0 takes its place and the call
    // still succeeds.
    CFStringRef s = CFStringCreateWithCString(nullptr, "\xE2\x82\xA9 5", kCFStringEncodingUTF8);
    EXPECT_EQ(cfSetResult(s), 0);
    EXPECT_EQ(text(mainglobals.valuecore.resulttext), "\xC0 5");
    CFRelease(s);
}

}  // namespace
