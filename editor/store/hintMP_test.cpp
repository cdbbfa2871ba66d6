/*
 * Checks the signatures at three levels: the exact bits of single words, the text gathered from a
 * spot list, and the skipping of cards in a random comparison with a plain search. The tests build
 * signatures through hintof, which starts from zero, and read them back as bit numbers through
 * bits. The random test is one-sided: a card that holds the word must match, while a match without
 * the word is allowed.
 */
#include "editor/store/hintMP.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace pellamy {
namespace {

using Hint = std::array<uint8_t, kSearchHintBytes>;

Hint hintof(const std::string& text) {
    Hint h{};
    hash(h.data(), reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    return h;
}

// Numbers the bits as hash does, lowest bit of each byte first, so bit 67 is bit 3 of byte 8.
std::vector<int> bits(const Hint& h) {
    std::vector<int> out;
    for (int k = 0; k < 256; k++)
        if (h[size_t(k / 8)] & (1 << (k % 8))) out.push_back(k);
    return out;
}

TEST(FastFind, WordsSetTheBitsOfTheirFirstThreeLetters) {
    Hint abc = hintof("abc");
    // The codes 1, 2, 3 pack to 0x0443, whose low byte is 67. The rotations give 0x2218, 0x10C1
    // and 0x8608, so bits 24, 193 and 8 follow.
    EXPECT_EQ(bits(abc), (std::vector<int>{8, 24, 67, 193}));
    EXPECT_EQ(abc[1], 0x01);
    EXPECT_EQ(abc[3], 0x01);
    EXPECT_EQ(abc[8], 0x08);
    EXPECT_EQ(abc[24], 0x02);
    EXPECT_EQ(bits(hintof("card")), (std::vector<int>{24, 50, 131, 144}));
    struct {
        const char *a, *b;
    } same[] = {{"card", "car"},
                {"\x8E"
                 "t\x8E",
                 "ete"},
                {"9ab", "vab"},
                {"CAR", "car"},
                {"x car, y", "car"},
                {"Ab3", "ab3"}};
    for (const auto& c : same) EXPECT_EQ(hintof(c.a), hintof(c.b)) << c.a;
    // "thee" is dropped with "the" because only the first three letters are compared; "a-b-c" is
    // three words of one letter.
    for (const char* none : {"the", "The", "thee", "a-b-c", "ab", "", "  ..  "})
        EXPECT_EQ(bits(hintof(none)), std::vector<int>{}) << none;
    EXPECT_FALSE(bits(hintof("Ab3")).empty());
}

// Fields add their texts (after the style runs, before the trailer); buttons and graphics do not.
TEST(FastFind, OnlyFieldsOfASpotListAddTheirText) {
    // Builds a field's text block: the style count, 20 zero bytes for each run, the text and a
    // 14-byte trailer. A negative count is stored as given but gets no runs.
    auto packedtext = [](const std::string& text, int16_t styles) {
        std::vector<uint8_t> b(2 + size_t(std::max<int16_t>(styles, 0)) * 20, 0);
        std::memcpy(b.data(), &styles, 2);
        b.insert(b.end(), text.begin(), text.end());
        b.resize(b.size() + 14, 0);
        Handle h = NewHandle(Size(b.size()));
        std::memcpy(HandlePtr(h), b.data(), b.size());
        return h;
    };
    // The empty text has 2 + 40 + 14 bytes, so its text begins and ends at 42 and adds nothing.
    std::vector<Handle> texts = {packedtext("zebra", 1), packedtext("quartz", 0), packedtext("", 2),
                                 packedtext("wolf", -1)};
    // The second spot is no field, so "quartz" must leave no bits although its handle is valid.
    const int16_t kinds[] = {2, 1, 2, 2};
    Handle spots = NewHandleClear(98 * 4);
    for (int s = 0; s < 4; s++) {
        std::memcpy(HandlePtr(spots) + 98 * s + 2, &kinds[s], 2);
        std::memcpy(HandlePtr(spots) + 98 * s + 62, &texts[size_t(s)].id, 4);
    }
    Hint h{};
    buildhash(h.data(), spots);
    Hint want = hintof("zebra wolf");
    EXPECT_EQ(h, want);
    Hint none{};
    buildhash(none.data(), nilhandle);
    EXPECT_EQ(bits(none), std::vector<int>{});
    for (Handle t : texts) DisposeHandle(t);
    DisposeHandle(spots);
}

// Against a plain search: a card whose text holds a word beginning with every word of the search is
// never skipped, and what the signatures skip holds no such word.
TEST(FastFind, NoCardAPlainSearchFindsIsSkipped) {
    // The fixed seed gives the same cards and searches on every run, so a failure can be repeated.
    std::mt19937 rng(113);
    const std::string letters = "abcde\x8E"
                                "fghijklmno\x9A"
                                "pqrstuvwxyz0123456789";  // MacRoman
    auto word = [&] {
        std::string w;
        for (size_t n = 1 + rng() % 7; n > 0; n--) w += letters[rng() % letters.size()];
        return w;
    };
    auto startswith = [](const std::string& text, const std::string& w) {
        // A hit inside a word does not count, and the search goes on one byte further for a hit at
        // a word's start.
        for (size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + 1))
            if (at == 0 || text[at - 1] == ' ') return true;
        return false;
    };
    int skipped = 0, found = 0;
    for (int card = 0; card < 400; card++) {
        std::string text;
        for (int w = 0; w < 30; w++) text += word() + " ";
        Hint cardhint = hintof(text);
        for (int q = 0; q < 40; q++) {
            // Even rounds search for the card's own first word, so at least 8,000 of the 16,000
            // searches must be found; odd rounds take a random word, which is mostly absent.
            std::string search = q % 2 ? word() : text.substr(0, text.find(' '));
            bool plain = startswith(text, search);
            bool hinted = hintmatches(cardhint.data(), hintof(search).data());
            if (plain) {
                found++;
                EXPECT_TRUE(hinted) << search << " in " << text;
            }
            if (!hinted) skipped++;
        }
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(skipped, 1000);  // the signatures do skip cards
}

}  // namespace
}  // namespace pellamy
