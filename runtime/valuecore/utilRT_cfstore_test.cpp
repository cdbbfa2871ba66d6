/*
 * Checks the cell stores by giving them text, strings, arrays or atoms and comparing both the text
 * and the cell's storage form. Tests on the shared fixture work on one cell, which is released
 * after each test. The parameterized tests repeat a store on an owning cell and on a variable's
 * copy, to see whether the variable keeps its text. List tests first install an evaluator in the
 * global hook, because list building calls through it.
 */
#include "runtime/valuecore/utilRT_cfstore.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fredkit::celltext;
using tvhandles::hand;
using tvhandles::text;

// The caller owns the returned string and has to release it with CFRelease.
CFStringRef cfs(const char* utf8) {
    return CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8);
}

// The text `convert` makes of `in`, both handles released.
std::string converted(Handle (*convert)(Handle), const std::string& in) {
    Handle h = hand(in);
    Handle e = convert(h);
    std::string out = text(e);
    DisposeHandle(h);
    DisposeHandle(e);
    return out;
}

std::string escaped(const std::string& in) {
    return converted(str_escape, in);
}

std::string unescaped(const std::string& in) {
    return converted(str_unescape, in);
}

// The loss byte and the evaluator hook are globals, so TearDown puts them back for the next test.
// It also releases the cell, even where a test has already done so.
struct StoreFixture : ::testing::Test {
    fred cell{};
    void TearDown() override {
        disposfred(&cell);
        // 192 is 0xC0, the byte that the string and array tests expect in place of a character
        // MacRoman lacks.
        mainglobals.valuecore.lossychar = 192;
        mainglobals.hooks.expression.list = nullptr;
    }
};

TEST_F(StoreFixture, EscapeAndUnescape) {
    const struct {
        std::string raw, esc;
    } cases[] = {
        {"a\tb", "a\\tb"},
        {"\"", "\\\""},
        {"\xC8", "\\310"},
        {"\x01", "\\001"},
        {"a b", "a\\ b"},
        {"\\", "\\\\"},
        {"'", "\\'"},
        {"\x7F", "\\177"},
        {"\x1B\r\n", "\\e\\r\\n"},
        {std::string("\0", 1), "\\000"},
    };
    // These pairs hold in both directions.
    for (const auto& c : cases) {
        EXPECT_EQ(escaped(c.raw), c.esc) << c.esc;
        EXPECT_EQ(unescaped(c.esc), c.raw) << c.esc;
    }
    // Unescaping accepts more spellings than escaping writes, so these go one way only. "\x4"
    // lacks a second hex digit: the backslash and x are dropped and "4" is copied as plain text.
    // "\12" is too short for three octal digits, so the backslash goes and "12" stays. "\400" is
    // 256, which is cut to a byte of 0.
    const struct {
        std::string esc, raw;
    } only[] = {
        {"\\x41", "A"},   {"\\x4a", "J"}, {"\\101", "A"},
        {"\\q", "q"},     {"\\x4", "4"},  {"\\400", std::string("\0", 1)},
        {"\\xg1", "g1"},  {"\\12", "12"}, {"\\x", ""},
        {"ab\\", "ab\\"},  // a lone backslash at the end stays
    };
    for (const auto& c : only) EXPECT_EQ(unescaped(c.esc), c.raw) << c.esc;

    // All 256 byte values have to survive the round trip. 91 of them stay one byte, 12 become two
    // and 153 become four, so the escaped text is 91 + 24 + 612 = 727 bytes.
    std::string all;
    for (int i = 0; i < 256; i++) all.push_back(char(i));
    EXPECT_EQ(unescaped(escaped(all)), all);
    EXPECT_FALSE(str_escape(nilhandle));
    EXPECT_FALSE(str_unescape(nilhandle));
}

TEST_F(StoreFixture, EscapingCells) {
    // The 8 bytes grow to 11, since the space and both quotes each gain a backslash.
    charstonewfred("say \"hi\"", 8, &cell);
    ASSERT_EQ(escapefred(&cell), 0);
    EXPECT_EQ(cell.kind, kFredOwner);
    EXPECT_EQ(cell.type, kFredShortText);  // short results move inline
    EXPECT_EQ(celltext(cell), "say\\ \\\"hi\\\"");
    ASSERT_EQ(unescapefred(&cell), 0);
    EXPECT_EQ(celltext(cell), "say \"hi\"");
    // Each 0x80 becomes the four bytes "\200", so 40 bytes make 160, too many for inline text.
    std::string longtext(40, '\x80');
    charstonewfred(longtext.data(), 40, &cell);
    ASSERT_EQ(escapefred(&cell), 0);
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(GetHandleSize(cell.texthand), 160);
}

// hfsToPosix and posixToHFS go through the one converter of path texts: an HFS path names the POSIX path
// of its components, relative from the working directory, and the way back gives the HFS path again.
TEST_F(StoreFixture, PathsBetweenTheStylesAndBack) {
    char buffer[4096];
    const std::string here = getcwd(buffer, sizeof buffer) ? buffer : "/";
    const char* home = std::getenv("HOME");
    const struct {
        std::string hfs, posix;
        bool back;  // posixToHFS of the POSIX path gives the HFS path again
    } cases[] = {
        {"Disk:Users:me", "/Disk/Users/me", true},
        {"home:ann:Notes", "/home/ann/Notes", true},
        {"Disk:a/b", "/Disk/a:b", true},  // "/" belongs to the name
        {"Disk:Folder:", "/Disk/Folder", false},
        {"Disk:a::x", "/Disk/x", false},  // an empty component goes one folder up
        {":rel:path", here + "/rel/path", false},
        {"Disk:a:..:..:etc", "Disk:a:..:..:etc", false},  // names nothing: left as it was
        {"no colon here", "no colon here", false},
    };
    for (const auto& c : cases) {
        charstonewfred(c.hfs.data(), int32_t(c.hfs.size()), &cell);
        EXPECT_EQ(hfs2posixfred(&cell), 0);
        // The text is moved into a handle before the separator is looked for, and nothing moves it
        // back inline. Even "no colon here", which is returned unconverted, therefore ends up in a
        // handle.
        EXPECT_EQ(cell.type, kFredHandText);
        EXPECT_EQ(celltext(cell), c.posix) << c.hfs;
        if (c.back) {
            EXPECT_EQ(posix2hfsfred(&cell), 0);
            EXPECT_EQ(celltext(cell), c.hfs) << c.posix;
        }
        disposfred(&cell);
    }
    // A relative HFS path and its POSIX form agree on the working directory both ways.
    const std::string rel = here + "/rel/path";
    charstonewfred(rel.data(), int32_t(rel.size()), &cell);
    EXPECT_EQ(posix2hfsfred(&cell), 0);
    const std::string full = celltext(cell);
    // ":rel:path" is 9 characters long; what precedes it depends on the working directory.
    EXPECT_EQ(full.substr(full.size() - 9), ":rel:path");
    EXPECT_EQ(hfs2posixfred(&cell), 0);
    EXPECT_EQ(celltext(cell), rel);
    disposfred(&cell);
    // posixToHFS expands the home folder.
    if (home && home[0] == '/' && home[1]) {
        charstonewfred("~/Documents/a", 13, &cell);
        EXPECT_EQ(posix2hfsfred(&cell), 0);
        EXPECT_EQ(celltext(cell), std::string(home + 1) + ":Documents:a");
        disposfred(&cell);
    }
}

TEST_F(StoreFixture, PlatformStringsIntoCells) {
    // Five characters but six UTF-8 bytes: the accented letter takes two there and the single byte
    // 0x8E in MacRoman.
    CFStringRef five = cfs("caf\xC3\xA9!");
    CFStringRef forty = cfs(std::string(40, 'x').c_str());
    CFStringRef won = cfs("\xE2\x82\xA9");
    ASSERT_EQ(CFStringtonewfred(five, &cell), 0);
    EXPECT_EQ(cell.type, kFredShortText);
    EXPECT_EQ(celltext(cell), "caf\x8E!");
    ASSERT_EQ(CFStringtonewfred(forty, &cell), 0);
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(GetHandleSize(cell.texthand), 40);
    EXPECT_EQ(CFStringtonewfred(nullptr, &cell), 0);  // nil leaves the cell alone
    EXPECT_EQ(GetHandleSize(cell.texthand), 40);
    ASSERT_EQ(CFStringtofred(won, &cell), 0);
    EXPECT_EQ(celltext(cell), "\xC0");
    ASSERT_EQ(CFStringtofred(nullptr, &cell), 0);
    EXPECT_EQ(celltext(cell), "");

    fred constant{};
    constant.kind = kFredConstant;
    constant.type = kFredShortText;
    // A constant is refused before the string is looked at, so its text stays untouched.
    EXPECT_EQ(CFStringtofred(five, &constant), 270);

    // The UTF-8 store overwrites the cell without releasing it, so it gets a new cell here and not
    // the fixture's, which may still own a handle.
    fred fresh{};
    ASSERT_EQ(cfstringtonewUTF8fred(five, &fresh), 0);
    EXPECT_EQ(celltext(fresh), "caf\xC3\xA9!");
    disposfred(&fresh);
    CFRelease(five);
    CFRelease(forty);
    CFRelease(won);
}

TEST_F(StoreFixture, ArraysOfStringsAsLines) {
    CFStringRef a = cfs("one"), b = cfs("\xE2\x82\xA9"), c = cfs("three");
    int32_t seven = 7;
    // A number among the strings: its line break is added before the type check skips it, which
    // leaves an empty line.
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &seven);
    const void* three[] = {a, b, c};
    CFArrayRef array = CFArrayCreate(nullptr, three, 3, &kCFTypeArrayCallBacks);
    ASSERT_EQ(CFArraytonewfred(array, &cell), 0);
    // The joined text is only 11 bytes, but this store puts the new handle straight into the cell
    // without trying to move it inline.
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(celltext(cell), "one\r\xC0\rthree");

    CFArrayRef none = CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks);
    EXPECT_EQ(CFArraytonewfred(none, &cell), 0);  // an empty array leaves the cell
    EXPECT_EQ(celltext(cell), "one\r\xC0\rthree");
    const void* mixed[] = {a, n, c};
    CFArrayRef odd = CFArrayCreate(nullptr, mixed, 3, &kCFTypeArrayCallBacks);
    ASSERT_EQ(CFArraytofred(odd, &cell), 0);
    EXPECT_EQ(celltext(cell), "one\r\rthree");
    EXPECT_EQ(cell.type, kFredShortText);  // stored as a copy: short text inline
    ASSERT_EQ(CFArraytofred(nullptr, &cell), 0);
    EXPECT_EQ(celltext(cell), "");
    // The array callbacks retain the elements, so the arrays and the test's own references are
    // released separately.
    for (CFTypeRef r : {CFTypeRef(array), CFTypeRef(none), CFTypeRef(odd), CFTypeRef(a), CFTypeRef(b),
                        CFTypeRef(c), CFTypeRef(n)})
        CFRelease(r);
}

// A stand-in evaluator: an atom of id 3 is a number worth its text; id 4 followed by two more atoms is
// "2+3" worth 5; id 2 is a quoted literal; id 99 fails with error 17.
int16_t evaluate(ScriptContext*, Atom* atoms, const uint8_t* script, void*, int32_t* count, fred* cell) {
    // The count matters as much as the value: the list builder steps that many atoms forward and
    // expects a comma or the end of the list there.
    switch (atoms->id) {
    case 3:
        *count = 1;
        return charstonewfred(script + atoms->offset, atoms->length, cell);
    case 4:
        *count = 3;
        return charstonewfred("5", 1, cell);
    case 2:
        *count = 1;
        // Skips the opening quote and leaves out both quotes: offset 8 and length 3 give the one
        // byte at 9.
        return charstonewfred(script + atoms->offset + 1, atoms->length - 2, cell);
    default:
        *count = 0;
        return 17;
    }
}

TEST_F(StoreFixture, ListsOfExpressions) {
    const uint8_t script[] = "1, 2+3, \"x\"";
    // One atom more than the list uses, because the builder reads the atom after the last
    // expression to see whether a comma follows.
    std::vector<Atom> atoms(8);
    auto set = [&](size_t i, int32_t id, int32_t offset, int32_t length) {
        atoms[i].id = id;
        atoms[i].offset = offset;
        atoms[i].length = length;
    };
    set(0, 3, 0, 1);
    set(1, 5024, 1, 1);
    set(2, 4, 3, 1);
    set(3, 1001, 4, 1);
    set(4, 3, 5, 1);
    set(5, 5024, 6, 1);
    set(6, 2, 8, 3);
    set(7, 0, 11, 0);
    mainglobals.hooks.expression.list = evaluate;
    int32_t count = 0;
    Handle h;
    ASSERT_EQ(listonewh(nullptr, atoms.data(), script, nullptr, &count, &h), 0);
    EXPECT_EQ(text(h), "1,5,x");
    // 1 + 1 + 3 + 1 + 1: three expressions and two commas. The closing atom is not counted.
    EXPECT_EQ(count, 7);
    DisposeHandle(h);

    // The failure comes at the third expression, after "1,5," has been joined; that partial text
    // is released and the handle becomes nil.
    atoms[6].id = 99;
    EXPECT_EQ(listonewh(nullptr, atoms.data(), script, nullptr, &count, &h), 17);
    EXPECT_FALSE(h);
    // Gives the cell a value first, to show that it is emptied before evaluation and stays empty
    // after the error.
    booltonewfred(1, &cell);
    EXPECT_EQ(listonewfred(nullptr, atoms.data(), script, nullptr, &count, &cell), 17);
    EXPECT_EQ(cell.type, kFredShortText);
    EXPECT_EQ(celltext(cell), "");
    atoms[6].id = 2;
    ASSERT_EQ(listonewfred(nullptr, atoms.data(), script, nullptr, &count, &cell), 0);
    EXPECT_EQ(cell.type, kFredHandText);
    EXPECT_EQ(celltext(cell), "1,5,x");
}

// The same stores into an owning cell and into a variable's copy, which writes back when released.
struct OwnerAndCopy : ::testing::TestWithParam<fredkit::Mode> {
    void SetUp() override { fredkit::bridgeup(); }
};

// Runs each parameterized test twice, once per mode, with the mode's name in the test name.
INSTANTIATE_TEST_SUITE_P(Cells, OwnerAndCopy, ::testing::Values(fredkit::Mode::owner, fredkit::Mode::copy),
                         [](const auto& info) { return std::string(fredkit::modename(info.param)); });

TEST_P(OwnerAndCopy, StringStoreKeepsTheKind) {
    fredkit::CellUnderTest c(GetParam());
    c.settext(std::string(40, 'o'));
    // Taken after the text is set, since this store must replace the text without changing the
    // kind.
    uint16_t kind = c->kind;
    CFStringRef s = cfs("caf\xC3\xA9");
    ASSERT_EQ(CFStringtofred(s, c.get()), 0);
    EXPECT_EQ(c->kind, kind);
    EXPECT_EQ(celltext(c.settled()), "caf\x8E");
    CFRelease(s);
}

TEST_P(OwnerAndCopy, PathOfASharedHandleLeavesTheVariableAsItWas) {
    fredkit::CellUnderTest c(GetParam());
    std::string hfs = "Disk:" + std::string(40, 'p') + ":file";
    c.settext(hfs);
    // The path is converted inside the handle, so the cell must first get a text of its own;
    // otherwise the variable sharing the handle would change too.
    ASSERT_EQ(hfs2posixfred(c.get()), 0);
    EXPECT_EQ(c->kind, kFredOwner);
    EXPECT_EQ(celltext(c.cell), "/Disk/" + std::string(40, 'p') + "/file");
    if (GetParam() == fredkit::Mode::copy) {
        EXPECT_EQ(celltext(c.settled()), hfs);
    }
}

TEST_P(OwnerAndCopy, EscapingLeavesTheVariableAsItWas) {
    fredkit::CellUnderTest c(GetParam());
    c.settext("a b");
    // Escaping builds a new handle and replaces the whole cell with an owning one, so nothing is
    // left to write back to the variable.
    ASSERT_EQ(escapefred(c.get()), 0);
    EXPECT_EQ(c->kind, kFredOwner);
    EXPECT_EQ(celltext(c.cell), "a\\ b");
    if (GetParam() == fredkit::Mode::copy) {
        EXPECT_EQ(celltext(c.settled()), "a b");
    }
}

}  // namespace
