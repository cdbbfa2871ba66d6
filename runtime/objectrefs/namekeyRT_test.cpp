// Name keys: the stored key function and its table.
#include "runtime/objectrefs/namekeyRT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

uint32_t key(const std::string& name) {
    Str255 s;
    s[0] = uint8_t(name.size());
    std::memcpy(s + 1, name.data(), name.size());
    uint32_t k = 0xDEADBEEF;
    getkey(s, &k);
    return k;
}

TEST(NameKeys, KnownKeys) {
    EXPECT_EQ(key("abc"), 12617824u);
    EXPECT_EQ(key("ABC"), 12617824u);
    EXPECT_EQ(key(""), 0u);
    uint32_t k = 1;
    getkey(nullptr, &k);
    EXPECT_EQ(k, 0u);
}

TEST(NameKeys, NamesThatShareAKeyAndNamesThatDoNot) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"Card", "card", true},
        {"Caf\x8E", "cafe", true},   // é takes the code of e
        {"\x83T\x83", "ete", true},  // É too
        {"Card 5", "Card Q", true},  // 5 reuses the code of Q
        {"a b", "a-b", true},        // punctuation counts only by its place
        {"ab", "a b", false},        // the lengths differ
        {"ab", "ba", false},
        {"Card 1", "Card 2", false},
        {"\xCE"
         "uvre",
         "ouvre", true},  // Œ is O
    };
    for (const Case& c : cases) EXPECT_EQ(key(c.a) == key(c.b), c.same) << c.a << " / " << c.b;
}

TEST(NameKeys, LongestNameRotatesThroughAllBits) {
    std::string name(255, 'z');
    uint32_t k = key(name);
    EXPECT_EQ(k, key(std::string(255, 'Z')));
    // The same key by plain 32-bit arithmetic, one byte at a time.
    uint32_t want = 255u << 7;
    for (int i = 0; i < 255; i++) {
        want ^= 26;
        want = (want << 5) | (want >> 27);
    }
    EXPECT_EQ(k, want);
}

TEST(NameKeys, TransformTable) {
    std::map<uint8_t, int> codes;  // code -> how many bytes give it
    for (int c = 0; c < 256; c++) codes[transformtable[size_t(c)]]++;
    EXPECT_EQ(256 - codes[0], 105);  // 52 letters, 10 digits, 43 accented letters
    EXPECT_EQ(codes[1], 2 + 13);     // A: a, A and 13 accented forms
    EXPECT_EQ(codes[15], 2 + 12);    // O
    EXPECT_EQ(codes[17], 3);         // Q, q and 5
    EXPECT_EQ(codes[31], 1);         // only 4
    const std::map<int, int> some = {{'0', 27}, {'4', 31}, {'5', 17},  {'6', 24},  {'7', 26}, {'8', 10},
                                     {'9', 22}, {0x8D, 3}, {0x84, 14}, {0x86, 21}, {0xAE, 1}, {0xBF, 15},
                                     {0xA7, 0}, {0xD8, 0}, {' ', 0},   {'_', 0},   {0xFF, 0}};
    for (const auto& [c, code] : some) EXPECT_EQ(transformtable[size_t(c)], code) << c;
}

TEST(NameKeys, SearchHintIsEmpty) {
    uint32_t hint[8];
    std::memset(hint, 0xA5, sizeof hint);
    hash(hint);
    for (uint32_t w : hint) EXPECT_EQ(w, 0u);
}

}  // namespace
