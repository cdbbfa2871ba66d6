/*
 * Checks the comparisons and searches with small fixed cases, then sets the forward search against
 * a slow reference on random text. `naive` tries the start positions one after another and folds
 * through the same `lowertable`, so a mismatch points at the fast search's stepping rather than at
 * the fold. The block test needs no reference, as its filler holds no byte of the pattern. Cases
 * that depend on two-byte characters set the script code in mainglobals first.
 */
#include "runtime/valuecore/utilRT_compare.h"

#include "platform/text/ScriptManager.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/chartables.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "testing/state/keepstate.h"

#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <string>

namespace {
// The pointer goes into the string's own buffer. A literal passed here makes a temporary that
// lasts to the end of the full expression, so use the result within the same call and don't store
// it.
const uint8_t* u(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The reference: every start position, byte by byte under the case rule.
int32_t naive(const std::string& t, const std::string& p) {
    if (p.empty()) return 1;
    // The sum is compared because sizes are unsigned: `t.size() - p.size()` would wrap to a huge
    // number for a pattern longer than the text.
    for (size_t s = 0; s + p.size() <= t.size(); s++) {
        size_t k = 0;
        while (k < p.size() && lowertable[uint8_t(t[s + k])] == lowertable[uint8_t(p[k])]) k++;
        if (k == p.size()) return int32_t(s + 1);
    }
    return 0;
}
}  // namespace

TEST(Compare, CaseRuleFoldsOnlyAtoZ) {
    EXPECT_TRUE(equalchars("ABC", "abc", 3));
    EXPECT_FALSE(equalchars("\x83", "\x8e", 1));  // É and é stay apart
    EXPECT_FALSE(equalchars("A", "\x87", 1));     // A and á
    EXPECT_TRUE(equalchars("x", "y", 0));
    // These 24 bytes are three 8-byte words. The first two differ in case and go byte by byte; the
    // third, "23456789", is identical and is passed in one step.
    EXPECT_TRUE(equalchars("Hello, World! 0123456789", "hELLO, wORLD! 0123456789", 24));
    EXPECT_FALSE(equalchars("Hello, World! 0123456789", "hELLO, wORLD! 0123456780", 24));
    EXPECT_FALSE(equalchars("[", "{", 1));  // bytes that differ by 32 but are no letters
    const uint8_t a[] = {3, 'A', 'b', 'C'}, b[] = {3, 'a', 'B', 'c'}, e[] = {0};
    EXPECT_TRUE(myequalstring(a, b));
    // Two null strings are unequal, whereas two nil handles count as equal in equalhands.
    EXPECT_FALSE(myequalstring(nullptr, nullptr));
    EXPECT_FALSE(myequalstring(a, e));
}

TEST(Compare, Handles) {
    Handle h = DebugNewHandle(3);
    std::memcpy(HandlePtr(h), "abc", 3);
    const uint8_t s[] = {3, 'A', 'B', 'C'}, empty[] = {0};
    EXPECT_TRUE(equalhand(h, s));
    Handle e = DebugNewHandle(0);
    EXPECT_TRUE(equalhand(e, empty));
    EXPECT_FALSE(equalhand(e, s));
    EXPECT_TRUE(equalhands(nilhandle, nilhandle));
    EXPECT_FALSE(equalhands(h, nilhandle));
    EXPECT_FALSE(equalhands(h, e));
    Handle g = DebugNewHandle(3);
    std::memcpy(HandlePtr(g), "ABC", 3);
    EXPECT_TRUE(equalhands(h, g));
    for (Handle x : {h, e, g}) DebugDisposeHandle(x);
}

TEST(Compare, ExactComparisons) {
    EXPECT_EQ(fast_compare("x", "y", 1), -1);
    // Bytes are subtracted as unsigned values: 255 - 1 = 254.
    EXPECT_EQ(fast_compare("\xff", "\x01", 1), 254);
    EXPECT_EQ(fast_compare("ab", "ab", 0), 0);
    EXPECT_EQ(fast_compare(nullptr, "ab", 2), 0);
    EXPECT_EQ(diffdata("abc", "abd", 3), 1);
    EXPECT_EQ(diffdata("abc", "abd", 2), 0);
    EXPECT_EQ(diffdata("abc", "xyz", -1), 0);
}

TEST(Compare, TwoByteCharactersCompareExactly) {
    KeepState keep(mainglobals.valuecore.scriptcode);
    mainglobals.valuecore.scriptcode = smJapanese;
    // The literals are split because a hex escape takes in all hex digits that follow, and A is
    // one.
    EXPECT_TRUE(equalintlchars("\x82\x60"
                               "A",
                               "\x82\x60"
                               "a",
                               3));
    EXPECT_FALSE(equalintlchars("\x82\x41", "\x82\x61", 2));  // the trail byte is not folded
    // Identical bytes still compare unequal here: the lead byte at index 2 has no trail byte
    // within the range of 3.
    EXPECT_FALSE(equalintlchars("ab\x82", "ab\x82", 3));      // a lead byte last in the range
    EXPECT_TRUE(equalintlchars("a", "b", 0));
    mainglobals.valuecore.scriptcode = smRoman;
    EXPECT_TRUE(equalintlchars("\x82\x41", "\x82\x61", 2));  // one-byte mode folds A
}

TEST(Compare, ReverseSearch) {
    // For "an" in "banana" the last match starts at 3. With nothing left out the answer is 6 - 3 =
    // 3; with one byte left out it is 5 - 3 = 2; with two left out the match at 1 is the last,
    // giving 4 - 1 = 3.
    struct {
        const char *text, *pat;
        int32_t leave, want;
    } cases[] = {{"banana", "an", 0, 3}, {"banana", "an", 1, 2}, {"banana", "an", 2, 3},
                 {"banana", "NA", 0, 2}, {"banana", "", 0, 1},   {"ban", "bana", 0, 0},
                 {"banana", "an", 6, 0}, {"banana", "xy", 0, 0}};
    for (auto& c : cases) {
        std::string t = c.text, p = c.pat;
        EXPECT_EQ(domestreversestringoff(u(t), int32_t(t.size()), u(p), int32_t(p.size()), c.leave), c.want)
            << c.text << " " << c.pat << " " << c.leave;
    }
}

TEST(Compare, ForwardSearchMatchesTheNaiveSearch) {
    EXPECT_EQ(domeststringoff(u("hello"), 5, u("LO"), 2), 4);
    EXPECT_EQ(domeststringoff(u("hello"), 5, u(""), 0), 1);
    EXPECT_EQ(domeststringoff(u("he"), 2, u("hello"), 5), 0);
    std::mt19937 rng(11);
    const std::string alphabet = "abAB\x8e\x83 ";
    for (int round = 0; round < 3000; round++) {
        size_t plen = 1 + rng() % (round % 10 == 0 ? 256 : 12);
        size_t tlen = rng() % (plen * 6 + 40);
        std::string t, p;
        for (size_t i = 0; i < tlen; i++) t += alphabet[rng() % alphabet.size()];
        // The length test also keeps `tlen - plen` from wrapping below zero.
        if (tlen >= plen && rng() % 2) {
            // Plant the pattern: at either end, or anywhere.
            size_t at = rng() % 3 == 0 ? 0 : rng() % 2 ? tlen - plen : rng() % (tlen - plen + 1);
            p = t.substr(at, plen);
        } else {
            for (size_t i = 0; i < plen; i++) p += alphabet[rng() % alphabet.size()];
        }
        ASSERT_EQ(domeststringoff(u(t), int32_t(t.size()), u(p), int32_t(p.size())), naive(t, p))
            << "text " << t << " pattern " << p;
    }
    // Overlapping matches: the first one counts.
    EXPECT_EQ(domeststringoff(u("aaaaaaaaab"), 10, u("aab"), 3), 8);
    // A byte one above the first's, just after it, starts no match: "kay" is no "jay".
    EXPECT_EQ(domeststringoff(u("jkayxxxxjay"), 11, u("jay"), 3), 9);
    EXPECT_EQ(domeststringoff(u("JKAYxxxxJAY"), 11, u("jay"), 3), 9);
    EXPECT_EQ(domeststringoff(u("xxabababyy"), 10, u("ABAB"), 4), 3);
}

// The search takes a long text in blocks that grow: a match is found wherever it starts against the
// blocks' edges, in either case, and the last possible start counts.
TEST(Compare, ForwardSearchFindsAMatchAtEveryBlockEdge) {
    const std::string filler(200000, 'x');
    // After the first 64 bytes, blocks start at 64, 192, 448, 960, 1984 and 4032, so 191 and 192
    // lie on either side of an edge. 199997 is the last start with room for three bytes.
    for (const size_t at : {0, 62, 63, 64, 65, 191, 192, 193, 4031, 4032, 65535, 131071, 131072, 199997}) {
        std::string t = filler;
        t.replace(at, 3, at % 2 ? "JAY" : "jay");
        ASSERT_EQ(domeststringoff(u(t), int32_t(t.size()), u("jay"), 3), int32_t(at + 1)) << "at " << at;
        ASSERT_EQ(domeststringoff(u(t), int32_t(at + 2), u("jay"), 3), 0) << "cut at " << at;
    }
}

TEST(Compare, PathsAndHints) {
    EXPECT_TRUE(textispath(u("Macintosh HD:Folder:File"), 24));
    EXPECT_FALSE(textispath(u("File"), 4));
    EXPECT_FALSE(textispath(u(":"), 0));
    EXPECT_TRUE(cstringispath("a:b"));
    EXPECT_FALSE(cstringispath("ab"));
    uint32_t none[8] = {}, card[8] = {1, 2, 3, 4, 5, 6, 7, 8}, want[8] = {1, 2, 1, 4, 1, 2, 3, 8};
    EXPECT_TRUE(goodhint(none, card));
    EXPECT_TRUE(goodhint(want, card));
    // 9 needs bit 0, which the card's 8 lacks.
    want[7] = 9;
    EXPECT_FALSE(goodhint(want, card));
}
