// Text ordering: the MacRoman weight table and the locale's collation.
#include "platform/text/TextCompare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds a Pascal string: a length byte, then the text. The length must stay within 255, since 256
// would wrap to 0.
std::basic_string<uint8_t> p(const std::string& s) {
    std::basic_string<uint8_t> out(1, uint8_t(s.size()));
    out.append(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    return out;
}

// The temporaries live until the call returns, so their c_str pointers hold.
int16_t rel(const std::string& a, const std::string& b, bool cs = false, bool ds = true) {
    return RelString(p(a).c_str(), p(b).c_str(), cs, ds);
}

TEST(RelString, CaseFoldedDiacriticsAfterTheirBaseLetter) {
    // Letters weigh as small letters, so a (0x61) sorts after [ (0x5B), though a capital A would
    // come before it by byte. In the 0x80 row the accent decides at the first byte, before the
    // lengths are compared.
    struct Case {
        const char* a;
        const char* b;
        int16_t want;
    } cases[] = {
        {"abc", "ABC", 0},    {"abc", "abd", -1},    {"ab", "abc", -1},   {"", "", 0},   {"", "a", -1},
        {"e", "\x8E", -1},    {"\x8E", "f", -1},     {"\x8E", "\x83", 0},  // e-acute, E-acute
        {"\x8E", "\x8F", -1}, {"Zebra", "apple", 1}, {"10", "9", -1},     {"a", "[", 1}, {"\x80", "a\x80", 1},
        {"\x9F", "v", -1},    {"\xA7", "t", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rel(c.a, c.b), c.want) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, and equal texts stay 0.
        EXPECT_EQ(rel(c.b, c.a), -c.want) << c.b << " vs " << c.a;
    }
    EXPECT_EQ(rel("abc", "ABC", true, true), 1);   // case kept: the capital first
    EXPECT_EQ(rel("e", "\x8E", false, false), 0);  // diacritics ignored
    // A null string compares as an empty one.
    EXPECT_EQ(RelString(nullptr, p("").c_str(), false, true), 0);
}

TEST(CompareString, OrdersByTheLocaleCollation) {
    // By bytes B (0x42) would precede a (0x61); collation looks at the letter before its case.
    EXPECT_EQ(CompareString(p("apple").c_str(), p("Banana").c_str()), -1);
    EXPECT_EQ(CompareString(p("\x8E").c_str(), p("f").c_str()), -1);  // é before f
    EXPECT_EQ(CompareString(p("same").c_str(), p("same").c_str()), 0);
    EXPECT_EQ(CompareString(p("b").c_str(), p("a").c_str()), 1);
}

TEST(SameIgnoringCase, FoldsTheASCIILettersAndCountsEveryByte) {
    using namespace std::string_literals;
    EXPECT_TRUE(SameIgnoringCase("EPPC", "eppc"));
    EXPECT_TRUE(SameIgnoringCase("", ""));
    EXPECT_FALSE(SameIgnoringCase("eppc", "eppc:"));
    EXPECT_FALSE(SameIgnoringCase("\x8E", "\x83"));  // the accented letters keep their case
    // The s suffix keeps the zero bytes; a plain literal would end at the first.
    EXPECT_TRUE(SameIgnoringCase("TX\0\0"s, "tx\0\0"s));
    EXPECT_FALSE(SameIgnoringCase("TX\0a"s, "tx\0b"s));  // bytes after a zero byte count
}

}  // namespace
