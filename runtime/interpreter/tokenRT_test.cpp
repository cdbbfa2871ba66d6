// The keyword dictionary against its vocabulary file, and the lookups' edge cases.
#include "runtime/interpreter/tokenRT.h"
#include "runtime/interpreter/interpreterown.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the keyword dictionary in both directions, from word to id and from id to spelling, then
// the raw hash slots and the two character tables. The vocabulary file is one source of expected
// values; another is a table that a test computes from the letter tables. The small helpers
// convert between std::string and length-prefixed text, so failures print readable words. The
// tests share the one interpreter record: a test either calls hashtokens itself or relies on the
// lookups to build the dictionary on first use.
std::string pstr(ConstStringPtr s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

int16_t token(const std::string& word) {
    return stringtotoken(reinterpret_cast<const uint8_t*>(word.data()), int16_t(word.size()));
}

// Folds through lowertable, the table the lookup uses, so an expected spelling cannot differ from
// a filed one because of the C locale.
std::string lower(std::string s) {
    for (char& c : s) c = char(lowertable[uint8_t(c)]);
    return s;
}

// The vocabulary as the file lists it: each id with its spellings in dictionary order.
std::vector<std::pair<int16_t, std::vector<std::string>>> readvocabulary() {
    std::vector<std::pair<int16_t, std::vector<std::string>>> out;
    std::ifstream f(TV_SOURCE_DIR "/tools/keywords/vocabulary.txt");
    std::string line;
    while (std::getline(f, line)) {
        // Blank lines and lines that begin with # or @ carry no entry. In the others the first
        // field is the id, and the fields after it, split at white space, are its spellings.
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        std::istringstream words(line);
        int id;
        words >> id;
        std::vector<std::string> spellings;
        for (std::string s; words >> s;) spellings.push_back(s);
        out.emplace_back(int16_t(id), spellings);
    }
    return out;
}

TEST(KeywordDictionary, EverySpellingMapsToItsIdAndBackToTheFirst) {
    ASSERT_EQ(hashtokens(), 0);
    auto vocabulary = readvocabulary();
    ASSERT_GT(vocabulary.size(), 1400u);
    size_t spellings = 0;
    for (const auto& [id, words] : vocabulary) {
        for (const std::string& w : words) {
            std::string upper = w;
            // The cast matters: toupper is undefined for a negative char.
            for (char& c : upper) c = char(toupper(uint8_t(c)));
            EXPECT_EQ(token(w), id) << w;
            EXPECT_EQ(token(upper), id) << upper;
            EXPECT_EQ(token(lower(w)), id) << w;
            spellings++;
        }
        // tokentostring stops at the first entry with the id, so the file has to list that
        // spelling first on its line. Every line needs at least one spelling, because words[0] is
        // read unconditionally.
        EXPECT_EQ(pstr(tokentostring(id)), lower(words[0])) << id;
    }
    // The tables hold exactly the vocabulary's entries.
    size_t entries = 0;
    // The loop above finds only words the tables lack. Equal totals also rule out a table entry
    // that the file does not list; a spelling entered twice counts twice on both sides.
    for (const LetterIndex* l = vect; l->table; l++) entries += size_t(l->count);
    EXPECT_EQ(entries, spellings);
}

TEST(KeywordDictionary, EveryEntryLandsInsideItsOwnGroup) {
    const uint32_t* slots = tokenhashtable();
    ASSERT_NE(slots, nullptr);
    int filled = 0;
    for (int32_t s = 0; s < tokenhashslots; s++) {
        if (!slots[s]) continue;
        filled++;
        // The upper half of a slot is the offset plus 1, so that the copy at offset 0 still gives
        // a nonzero slot. The result points at the length byte.
        const uint8_t* spelling = interpreterown().tokentext + (slots[s] >> 16) - 1;
        int32_t group = int32_t(ElfHash(spelling + 1, spelling[0]) % tokenhashmodulus);
        EXPECT_GE(s, group * 8) << pstr(spelling);
        // At most six of a group's eight slots are used, so no word spills into the next group and
        // an empty slot ends each failed probe early.
        EXPECT_LT(s, group * 8 + 6) << pstr(spelling);
        // A spelling entered twice fills two slots, but a probe returns the first one it meets.
        // Both must therefore carry the same id.
        EXPECT_EQ(int16_t(slots[s] & 0xFFFF), token(pstr(spelling)));
    }
    EXPECT_EQ(filled, 1596);
}

TEST(KeywordDictionary, Lookups) {
    struct Case {
        std::string word;
        int16_t id;
    };
    // The misses leave at different points: the empty word and the 300 letters by length, "1abc",
    // "_card" and ".5" by their first byte, "mouseU" and "mouseUpx" in the probe. "unknown" is a
    // real entry whose id happens to equal the answer for a miss.
    const Case cases[] = {
        {"ApplicationPath", 3008},
        {"applpath", 3008},
        {"APPLPATH", 3008},
        {"machineProcessorInterconnectSpeed", 3126},
        {"contactsDisplayedPropertyChanged", 2034},
        {"smartPrecision", 4302},  // filed under a
        {"MouseUp", 2126},
        {"mouseup", 2126},
        {"MOUSEUP", 2126},
        {"unknown", 4},
        {"slow", 11369},
        {"slowly", 11369},
        // no keyword
        {"", 4},
        {"mouseUpx", 4},
        {"mouseU", 4},
        {"1abc", 4},
        {"_card", 4},
        {".5", 4},
        {"\x8E"
         "dit",
         4},               // an accented letter first: no probe
        {"R\x83SUME", 4},  // accented capitals do not fold: resume is 2186
        {"RESUME", 2186},
        {std::string(300, 'a'), 4},
    };
    for (const Case& c : cases) EXPECT_EQ(token(c.word), c.id) << c.word;
    EXPECT_EQ(stringtotoken(nullptr, 5), 4);
    EXPECT_EQ(stringtotoken(reinterpret_cast<const uint8_t*>("card"), -1), 4);
}

TEST(KeywordDictionary, TokenToStringFallbacks) {
    // The letter tables win over the internal names: id 4 has the internal name "_unknown", yet
    // its table entry "unknown" is returned. An id found in neither, such as 1005 or -3, gets that
    // same entry as the fallback.
    const std::map<int16_t, std::string> cases = {
        {3008, "applpath"},    {11390, "current"}, {1005, "unknown"},  {3280, "unknown"},
        {4, "unknown"},        {0, "_endOfLine"},  {1, "_endofhand"},  {1001, "_minus"},
        {1026, "_thereisnot"}, {-3, "unknown"},    {32000, "unknown"},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(pstr(tokentostring(id)), text) << id;
}

TEST(KeywordDictionary, Synonyms) {
    struct Case {
        int16_t id;
        std::string word, list;
        int16_t result;
    };
    // The given word is left out whatever its case, and repeated entries are not merged. So
    // "slowly" lists slow twice, while "SLOW" drops both copies and leaves only ",slowly".
    const Case cases[] = {
        {4156, "HILITE", ",highlight,highlite,hilight", 1},
        {4156, "highlight", ",highlite,hilight,hilite", 1},
        {2001, "accept", "", 0},
        {11031, "Button", ",btn,control,indicator", 1},
        {2005, "whatever", ",ae,appleevent", 1},  // a word that is no spelling of the id: all are listed
        {11009, "x", "", 0},                      // an id without spellings
        {11369, "slowly", ",slow,slow", 1},       // slow is entered twice
        {11369, "SLOW", ",slowly", 1},
    };
    for (const Case& c : cases) {
        // The buffer is input and output at once: getsynonyms copies the word, empties the buffer
        // and appends the list to it.
        Str255 s;
        s[0] = uint8_t(c.word.size());
        std::memcpy(s + 1, c.word.data(), c.word.size());
        EXPECT_EQ(getsynonyms(c.id, s), c.result) << c.word;
        EXPECT_EQ(pstr(s), c.list) << c.word;
    }
}

TEST(KeywordDictionary, ElfHash) {
    auto h = [](const char* s) { return ElfHash(reinterpret_cast<const uint8_t*>(s), int16_t(strlen(s))); };
    EXPECT_EQ(h(""), 0u);
    // No bits reach the top four here, so nothing is folded: 97, then 97 * 16 + 98 = 1650, then
    // 1650 * 16 + 99 = 26499.
    EXPECT_EQ(h("abc"), 26499u);
    EXPECT_EQ(h("machineprocessorinterconnectspeed"), 108630116u);  // folds its top bits many times
    // The sixth and seventh bytes each trigger a fold, which leaves 0xFF; the last two bytes turn
    // that into 0x10EF and then 0x10FEF, which is 69615.
    EXPECT_EQ(h("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"), 69615u);
    EXPECT_EQ(ElfHash(reinterpret_cast<const uint8_t*>("abc"), -2), 0u);
}

// The slots filed from the generated dictionary are those that lowering, hashing and probing the
// letter tables at run time gives, each pointing at its own lowered copy.
TEST(KeywordDictionary, TheFiledTableIsTheOneProbingTheLetterTablesGives) {
    ASSERT_EQ(hashtokens(), 0);
    std::vector<uint32_t> want(tokenhashslots, 0);
    std::string text;
    for (const LetterIndex* letter = vect; letter->table; letter++) {
        for (int16_t i = 0; i < letter->count; i++) {
            const TokenEntry& e = letter->table[i];
            if (!e.spelling[0]) continue;  // an empty spelling is not filed
            const std::string low = lower(pstr(e.spelling));
            int32_t slot =
                int32_t(ElfHash(reinterpret_cast<const uint8_t*>(low.data()), int16_t(low.size())) %
                        tokenhashmodulus) *
                tokenhashgroup;
            while (slot <= tokenhashlastslot && want[size_t(slot)] != 0) slot++;
            ASSERT_LE(slot, tokenhashlastslot) << low;
            // The offset is taken before the text grows. If the first spelling has 5 letters, it
            // files 1 in the upper half and the next one files 7. The cast to uint16_t keeps a
            // negative id from spreading its sign into the offset.
            want[size_t(slot)] = (uint32_t(text.size() + 1) << 16) | uint16_t(e.id);
            text += char(low.size());
            text += low;
        }
    }
    const uint32_t* slots = tokenhashtable();
    ASSERT_NE(slots, nullptr);
    // A fatal check, so a shifted table reports one slot rather than thousands.
    for (int32_t s = 0; s < tokenhashslots; s++) ASSERT_EQ(slots[s], want[size_t(s)]) << "slot " << s;
    // The length has to agree first, because the next line reads that many bytes from tokentext.
    ASSERT_EQ(interpreterown().tokentextused, int32_t(text.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(interpreterown().tokentext), text.size()), text);
}

TEST(KeywordDictionary, ABuildAfterTheFirstGivesTheSameTable) {
    // When the dictionary already exists, this call replaces the slot handle and rewrites
    // tokentext in place, so lookups in both directions are tried again afterwards.
    ASSERT_EQ(hashtokens(), 0);
    EXPECT_EQ(token("mouseUp"), 2126);
    EXPECT_EQ(pstr(tokentostring(3008)), "applpath");
    EXPECT_EQ(token("APPLICATIONPATH"), 3008);
}

TEST(CharacterTables, LowerFoldsOnlyAsciiLetters) {
    for (int c = 0; c < 256; c++) {
        // Only the 26 capitals move, by 32: 65 becomes 97. The bytes from 0x80 up must map to
        // themselves, or accented words would start to match keywords.
        int want = c >= 'A' && c <= 'Z' ? c + 32 : c;
        EXPECT_EQ(lowertable[size_t(c)], want) << c;
    }
}

TEST(CharacterTables, ClassesOfTheBytesThatMatter) {
    // Being charword does not make a byte a possible keyword start: '_' and 0x8E have that class,
    // yet stringtotoken turns both away. Return has a class of its own, while line feed counts as
    // space.
    const std::map<int, uint8_t> cases = {
        {0x00, charnul},         {0x0D, charreturn},     {0x0A, charspace},       {0x09, charspace},
        {0x20, charspace},       {0x7F, charspace},      {0xD9, charspace},       {0xFF, charspace},
        {'"', charquote},        {'.', chardigit},       {'7', chardigit},        {'_', charword},
        {'Q', charword},         {'q', charword},        {0x8E, charword},        {0xD8, charword},
        {0xC2, charcontinue},    {0xAD, charoperator},   {0xB2, charoperator},    {0xB3, charoperator},
        {',', charoperator},     {'&', charoperator},    {'/', charoperator},     {'^', charoperator},
        {0x08, charpunctuation}, {':', charpunctuation}, {';', charpunctuation},  {'\'', charpunctuation},
        {'[', charpunctuation},  {'~', charpunctuation}, {0xA0, charpunctuation}, {0xC1, charpunctuation},
    };
    for (const auto& [c, cls] : cases) EXPECT_EQ(tokentable[size_t(c)], cls) << c;
}

}  // namespace
