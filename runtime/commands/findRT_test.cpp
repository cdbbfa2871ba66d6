// Tests of the find command: the matcher's modes on texts, and repeated finds over a project of 1,000
// cards with card and background fields, typed into the headless player's message box.
#include "runtime/commands/findRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/types/atomids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace playerkit;

struct MatchCase {
    const char* text;
    const char* search;
    int16_t mode;
    int32_t begin, end;  // -1: not found
};

TEST(FindMatch, ModesWordStartsAndRanges) {
    const int16_t normal = kFindNormal, chars = atom_characters, word = atom_word, whole = atom_whole,
                  string = atom_string;
    const MatchCase cases[] = {
        {"the super man", "sup", normal, 4, 9},  // the range runs over the word the match begins
        {"the super man", "per", normal, -1, -1},
        {"the super man", "per", chars, 6, 9},
        {"superman", "super", word, -1, -1},
        {"super-man", "super", word, 0, 5},
        {"super-man", "-man", normal, 5, 6},  // punctuation must follow a word character; the range
                                              // runs over the punctuation only
        {"super -man", "-man", normal, -1, -1},
        {"\x83", "\x8e", chars, -1, -1},  // accented letters keep their case
        {"Eve", "e", normal, 0, 3},       // ASCII letters do not
        {"the super man", "man super", normal, 10, 13},
        {"super  man", "super man", string, -1, -1},
        {"super  man", "super man", normal, 0, 5},
        {"the can't stop", "can't", normal, 4, 7},
        {"a zebra", "zebra", whole, 2, 7},
        {"zebras", "zebra", whole, -1, -1},
        {"anything", "   ", normal, -1, -1},
        {"anything", "", chars, -1, -1},
        {"aardvark", "a", 42, -1, -1},  // no such mode
    };
    for (const MatchCase& c : cases) {
        int32_t b = -1, e = -1;
        const bool found = findintext(reinterpret_cast<const uint8_t*>(c.text), int32_t(std::strlen(c.text)),
                                      reinterpret_cast<const uint8_t*>(c.search),
                                      int32_t(std::strlen(c.search)), c.mode, &b, &e);
        EXPECT_EQ(found, c.begin >= 0) << c.text << " / " << c.search;
        if (found) {
            EXPECT_EQ(std::make_pair(b, e), std::make_pair(c.begin, c.end)) << c.text << " / " << c.search;
        }
    }
}

// 1,000 cards on one background with two background fields; a card field on every card. The matches
// of "zebra": two in card 2's field, one in card 250's first background field, "zebras" in card 600's
// second, one after a return in card 1,000's field, and one after two two-byte characters on card 400.
std::string bigmanifest() {
    std::string m = "project\nwindow \"Many\" rect 60,100,360,500\nbackground \"B\"\n"
                    "field \"Notes\" rect 20,20,60,300\nfield \"Extra\" rect 70,20,110,300\n";
    for (int n = 1; n <= 1000; n++) {
        std::string body = "entry " + std::to_string(n);
        if (n == 2) body = "a zebra and a zebra";
        if (n == 400) body = "\x82\xa0\x82\xa2zebra";
        if (n == 1000) body = "first|last zebra";
        m += "card \"c" + std::to_string(n) +
             "\" background \"B\"\nfield \"Body\" rect 120,20,200,300 text \"" + body + "\"\n";
        if (n == 250) m += "bgtext Notes \"zebra notes\"\n";
        if (n == 600) m += "bgtext Extra \"zebras\"\n";
    }
    return m;
}

struct FindProject : ::testing::Test {
    TempProject project{"find", bigmanifest()};
};

std::string where() {
    return typed("put the number of this card && the foundChunk && \"/\" && the foundText");
}

TEST_F(FindProject, RepeatedFindsWalkTheCardsAndWrap) {
    ASSERT_TRUE(project.built) << project.error;
    PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    const char* expected[] = {
        "2 char 3 to 7 of card field 1 / zebra",     "2 char 15 to 19 of card field 1 / zebra",
        "250 char 1 to 5 of bkgnd field 1 / zebra",  "400 char 5 to 9 of card field 1 / zebra",
        "600 char 1 to 6 of bkgnd field 2 / zebras", "1000 char 12 to 16 of card field 1 / zebra",
        "2 char 3 to 7 of card field 1 / zebra",
    };
    for (const char* e : expected) {
        EXPECT_EQ(typed("find \"zebra\""), "");
        EXPECT_EQ(where(), e);
    }
    EXPECT_EQ(typed("find \"zebra\" in bkgnd field 2"), "");
    EXPECT_EQ(where(), "600 char 1 to 6 of bkgnd field 2 / zebras");
    EXPECT_EQ(typed("find \"zebra\" in bkgnd field 2"), "");
    EXPECT_EQ(where(), "600 char 1 to 6 of bkgnd field 2 / zebras");
    EXPECT_EQ(typed("find whole \"zebra\""), "");
    EXPECT_EQ(where(), "1000 char 12 to 16 of card field 1 / zebra");
    EXPECT_EQ(typed("put the foundLine"), "line 2 of card field 1");
    EXPECT_EQ(typed("find word \"notes\""), "");
    EXPECT_EQ(where(), "250 char 7 to 11 of bkgnd field 1 / notes");
    EXPECT_EQ(typed("find string \"ry 7\""), "");
    EXPECT_EQ(where(), "700 char 4 to 7 of card field 1 / ry 7");
    // Split at the space: "ry" and "7" anywhere in the rest of card 700's field, then on card 701.
    EXPECT_EQ(typed("find chars \"ry 7\""), "");
    EXPECT_EQ(where(), "701 char 4 to 5 of card field 1 / ry");
    // Nothing found: the card stays, the found texts are empty and the result says so.
    EXPECT_EQ(typed("find \"quokka\""), "");
    EXPECT_EQ(typed("put the number of this card && the result && \"[\" & the foundText & \"]\""),
              "701 Not found. []");
}

TEST_F(FindProject, TwoByteTextCountsCharacters) {
    ASSERT_TRUE(project.built) << project.error;
    PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    EXPECT_EQ(typed("go card 399"), "");
    const uint8_t twobyte = mainglobals.valuecore.twobyte;
    const int16_t script = mainglobals.valuecore.scriptcode;
    mainglobals.valuecore.twobyte = 1, mainglobals.valuecore.scriptcode = 1;  // Japanese
    EXPECT_EQ(typed("find chars \"zebra\""), "");
    const std::string at = where();
    mainglobals.valuecore.twobyte = twobyte, mainglobals.valuecore.scriptcode = script;
    EXPECT_EQ(at, "400 char 3 to 7 of card field 1 / zebra");
}

}  // namespace
