// Find: the search against a plain search of the same text through the same map for random keys in
// every mode of the map, the shift table, the whole-words and two-byte rules, and the refusals.
#include "platform/text/TextCase.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"

#include <random>
#include <string>

namespace {

using namespace wetest;

using Find = EngineFixture;

int32_t find(WEReference we, const std::string& key, uint32_t options = 0, int32_t from = 0,
             int32_t to = 1 << 30, int32_t* end = nullptr) {
    int32_t s = -2, e = -2;
    const OSErr err = WEFind(reinterpret_cast<const uint8_t*>(key.data()), int32_t(key.size()), smRoman,
                             options, from, to, &s, &e, we);
    if (end) *end = e;
    if (err == kErrWENotFound) {
        EXPECT_EQ(s, -1);
        EXPECT_EQ(e, -1);
    }
    return err == noErr ? s : err;
}

TEST_F(Find, MatchesAPlainSearchForRandomKeysInEveryMode) {
    std::mt19937 random(60);
    // Text of a few letters in both cases with accents, so that keys are found often and folding matters:
    // a, A, á (0x87), Á (0xE7), e, E, é (0x8E), É (0x83), b, space.
    const std::string alphabet = "aA\x87\xE7"
                                 "eE\x8E\x83"
                                 "b ";
    std::string text;
    for (int i = 0; i < 3000; i++) text.push_back(alphabet[random() % alphabet.size()]);
    const WEReference we = make(text);
    int32_t found = 0;
    for (uint32_t options :
         {0u, kWEFindIgnoreCase, kWEFindIgnoreDiacritics, kWEFindIgnoreCase | kWEFindIgnoreDiacritics}) {
        uint8_t map[kWEFindMapSize];
        _WEBuildFindMap(options, smRoman, map);
        for (int k = 0; k < 2500; k++) {
            std::string key;
            const size_t length = 1 + random() % 4;
            for (size_t i = 0; i < length; i++) key.push_back(alphabet[random() % alphabet.size()]);
            const int32_t from = int32_t(random() % text.size()), to = from + int32_t(random() % 400);
            // The plain search: the first position in the window where every byte agrees through the map.
            int32_t expected = kErrWENotFound;
            for (int32_t p = from; p + int32_t(length) <= std::min<int32_t>(to, int32_t(text.size())); p++) {
                size_t i = 0;
                while (i < length && map[uint8_t(text[size_t(p) + i])] == map[uint8_t(key[i])]) i++;
                if (i == length) {
                    expected = p;
                    break;
                }
            }
            int32_t end = 0;
            ASSERT_EQ(find(we, key, options, from, to, &end), expected)
                << options << " " << key << " " << from;
            if (expected >= 0) {
                EXPECT_EQ(end, expected + int32_t(length));
                found++;
            }
        }
    }
    EXPECT_GT(found, 2000);  // the keys were found often enough for the comparison to mean something
}

TEST_F(Find, TheMapFoldsCaseAndAccentsOfTheRomanScript) {
    struct Case {
        uint32_t options;
        uint8_t from, to;
    };
    const Case cases[] = {
        {kWEFindIgnoreCase, 'a', 'A'},
        {kWEFindIgnoreCase, 0x87, 0xE7},  // á Á
        {kWEFindIgnoreCase, 0xA7, 0xA7},  // ß has no one-letter capital
        {kWEFindIgnoreDiacritics, 0x87, 'a'},
        {kWEFindIgnoreDiacritics, 0xE7, 'A'},
        {kWEFindIgnoreDiacritics, 'z', 'z'},
        {kWEFindIgnoreCase | kWEFindIgnoreDiacritics, 0x8E, 'E'},  // é
        {0, 0x87, 0x87},
    };
    for (const Case& c : cases) {
        uint8_t map[kWEFindMapSize];
        _WEBuildFindMap(c.options, smRoman, map);
        EXPECT_EQ(map[c.from], c.to) << c.options << " " << int(c.from);
    }
}

TEST_F(Find, TheShiftTableAndTheSearchFollowTheKey) {
    uint8_t map[kWEFindMapSize];
    _WEBuildFindMap(0, smRoman, map);
    int32_t shifts[kWEFindMapSize];
    const uint8_t abd[] = {'a', 'b', 'd'};
    _WEInitBoyerMooreSearch(abd, 3, map, shifts);
    EXPECT_EQ(shifts[uint8_t('a')], 2);
    EXPECT_EQ(shifts[uint8_t('b')], 1);
    EXPECT_EQ(shifts[uint8_t('d')], 3);  // the last byte counts only where it occurs before
    EXPECT_EQ(shifts[uint8_t('x')], 3);
    const uint8_t one[] = {'q'};
    _WEInitBoyerMooreSearch(one, 1, map, shifts);
    EXPECT_EQ(shifts[uint8_t('q')], 1);
    const WEReference we = make("xxabdxx");
    int32_t end = 0;
    EXPECT_EQ(find(we, "abd", 0, 0, 7, &end), 2);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(find(we, "abd", 0, 3), kErrWENotFound);
    EXPECT_EQ(find(we, "ABD"), kErrWENotFound);
    EXPECT_EQ(find(we, "ABD", kWEFindIgnoreCase), 2);
    EXPECT_EQ(find(we, "xxabdxxx"), kErrWENotFound);    // longer than the range
    EXPECT_EQ(find(we, "x", 0, -5, 99), 0);             // the range is pinned
    EXPECT_EQ(find(we, "x", 0, 4, 4), kErrWENotFound);  // an empty range
    // Whole words skip the occurrence inside a word.
    const WEReference words = make("hotdogs dog");
    EXPECT_EQ(find(words, "dog", kWEFindWholeWords, 0, 99, &end), 8);
    EXPECT_EQ(end, 11);
    // The refusals, and a nil match output is allowed.
    EXPECT_EQ(find(we, ""), paramErr);
    EXPECT_EQ(find(we, "x", 0, 5, 2), paramErr);
    EXPECT_EQ(WEFind(abd, 3, 32, 0, 0, 7, nullptr, nullptr, we), kErrWEEncoding);
    EXPECT_EQ(WEFind(abd, 3, smJapanese, 0, 0, 7, nullptr, nullptr, we), kErrWEEncoding);  // not enabled
    EXPECT_EQ(WEFind(abd, 3, smRoman, 0, 0, 7, nullptr, nullptr, we), noErr);
}

TEST_F(Find, AMatchNeverBeginsOnTheSecondByteOfATwoByteCharacter) {
    SetSystemScript(smJapanese);
    // The two-byte character 0x82 0x61 holds the byte "a" second; the search resumes after it.
    const WEReference we = make("\x82\x61\x61");
    const RunStyle osaka = style(kOsaka, 12);
    ASSERT_EQ(_WESetStyleRange(0, 3, weDoFontFamily, &osaka, we), noErr);
    rec(we)->statusWord |= statusTwoByteScript;
    EXPECT_EQ(find(we, "a"), 2);
    EXPECT_EQ(find(we, "\x61\x61"), kErrWENotFound);
    EXPECT_EQ(find(we, "\x82"), kErrWENotFound);  // would end on a first byte
}

}  // namespace
