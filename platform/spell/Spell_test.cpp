/*
 * Drives the checker's public calls against the Enchant dictionaries installed on the machine, so
 * an en_US dictionary must be present. The suite's set-up points the environment at a fresh home
 * directory before the first test runs, because Enchant is loaded on the first check. The tests
 * share one process, and with it the current language and the personal word list; a test that
 * learns a word therefore unlearns it, and the documents taken are closed again.
 */
#include "platform/spell/Spell.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// Every test runs with a home of its own, so Enchant's personal word lists are the test's, and with
// US English as the user's language.
class Spell : public ::testing::Test {
  protected:
    // Runs once, before the first test. The process id in the directory name keeps test processes
    // running side by side apart.
    static void SetUpTestSuite() {
        home = fs::temp_directory_path() / ("tvspell-" + std::to_string(getpid()));
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        // XDG_CONFIG_HOME and ENCHANT_CONFIG_DIR would take precedence over HOME for Enchant's
        // files, and the other three come before LANG when the user's languages are read.
        for (const char* v : {"XDG_CONFIG_HOME", "ENCHANT_CONFIG_DIR", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            unsetenv(v);
        setenv("LANG", "en_US.UTF-8", 1);
    }
    static void TearDownTestSuite() {
        // With an error code passed in, remove_all reports a failure there instead of throwing out
        // of the tear-down.
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    static fs::path home;
};
fs::path Spell::home;

bool has(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

TEST_F(Spell, FindsEachMisspellingInTurnAndWraps) {
    const std::u16string text = u"The quick brwn fox jumpd over the lazzy dog.";
    int32_t words = 0;
    SpellRange r = SpellCheckText(text, 0, "", false, 0, &words);
    EXPECT_EQ(r.location, 10);
    EXPECT_EQ(r.length, 4);
    // The count takes in the misspelled word that ended the search.
    EXPECT_EQ(words, 3);  // The, quick, brwn
    // 14 is just past "brwn" (10 + 4), the way a caller steps from one find to the next.
    r = SpellCheckText(text, 14, "en_US", false, 0, nullptr);
    EXPECT_EQ(r.location, 19);
    EXPECT_EQ(r.length, 5);
    r = SpellCheckText(text, 25, "", false, 0, nullptr);
    EXPECT_EQ(r.location, 34);
    EXPECT_EQ(r.length, 5);
    // Past the last one: none without wrapping, the first with it.
    EXPECT_EQ(SpellCheckText(text, 40, "", false, 0, nullptr).length, 0);
    r = SpellCheckText(text, 40, "", true, 0, nullptr);
    EXPECT_EQ(r.location, 10);
    EXPECT_EQ(SpellCheckText(u"Nothing wrong here, 42 times.", 0, "", false, 0, nullptr).length, 0);
    EXPECT_EQ(SpellCountWords(u"", ""), 0);
    // Two, words, numbers, don't and count make 5: the digit has no letter, and the apostrophe
    // does not split its word.
    EXPECT_EQ(SpellCountWords(u"Two words, 3 numbers don't count.", ""), 5);
}

TEST_F(Spell, IgnoredWordsBelongToTheirDocument) {
    const int32_t a = SpellNewDocument(), b = SpellNewDocument();
    ASSERT_NE(a, 0);
    ASSERT_NE(a, b);
    const std::u16string text = u"zorbleflax";
    EXPECT_EQ(SpellCheckText(text, 0, "", false, a, nullptr).length, 10);  // opens a's dictionary first
    SpellIgnoreWord("zorbleflax", a);
    EXPECT_EQ(SpellCheckText(text, 0, "", false, a, nullptr).length, 0);
    EXPECT_EQ(SpellCheckText(text, 0, "", false, b, nullptr).length, 10);
    EXPECT_EQ(SpellIgnoredWords(a), std::vector<std::string>{"zorbleflax"});
    // Clearing the list must also make the already opened session reject the word again, which the
    // check below shows.
    SpellSetIgnoredWords({}, a);
    EXPECT_TRUE(SpellIgnoredWords(a).empty());
    EXPECT_EQ(SpellCheckText(text, 0, "", false, a, nullptr).length, 10);
    SpellSetIgnoredWords({"zorbleflax"}, b);
    EXPECT_EQ(SpellCheckText(text, 0, "", false, b, nullptr).length, 0);
    SpellCloseDocument(b);
    // A document taken right after b was closed must not inherit b's ignored words.
    const int32_t c = SpellNewDocument();
    EXPECT_TRUE(SpellIgnoredWords(c).empty());
    EXPECT_EQ(SpellCheckText(text, 0, "", false, c, nullptr).length, 10);
    SpellCloseDocument(a);
    SpellCloseDocument(c);
}

TEST_F(Spell, LearnedWordsGoToThePersonalList) {
    const int32_t tag = SpellNewDocument();
    EXPECT_EQ(SpellCheckText(u"quuxification", 0, "", false, tag, nullptr).length, 13);
    EXPECT_FALSE(SpellHasLearnedWord("quuxification"));
    SpellLearnWord("quuxification");
    EXPECT_TRUE(SpellHasLearnedWord("quuxification"));
    // A document opened before sees it too: the list is read again once it has changed.
    EXPECT_EQ(SpellCheckText(u"quuxification", 0, "", false, tag, nullptr).length, 0);
    // The path follows from the HOME set in SetUpTestSuite, with the current language naming the
    // file.
    std::ifstream list(home / ".config" / "enchant" / "en_US.dic");
    std::string all((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    // The line feed in the search makes sure the entry ends there and is not the start of a longer
    // word.
    EXPECT_NE(all.find("quuxification\n"), std::string::npos);
    SpellUnlearnWord("quuxification");
    EXPECT_FALSE(SpellHasLearnedWord("quuxification"));
    EXPECT_EQ(SpellCheckText(u"quuxification", 0, "", false, tag, nullptr).length, 13);
    // Unlearning a dictionary word the user never learned leaves it a word.
    SpellUnlearnWord("house");
    EXPECT_EQ(SpellCheckText(u"house", 0, "", false, tag, nullptr).length, 0);
    SpellCloseDocument(tag);
}

TEST_F(Spell, GuessesCompletionsAndLanguages) {
    EXPECT_TRUE(has(SpellGuesses("recieve", ""), "receive"));
    EXPECT_TRUE(SpellGuesses("receive", "").empty());
    const std::vector<std::string> completions = SpellCompletions("elephan", "");
    EXPECT_TRUE(has(completions, "elephant"));
    // Compares the first 7 bytes, the length of "elephan".
    for (const std::string& w : completions) EXPECT_EQ(w.compare(0, 7, "elephan"), 0) << w;
    EXPECT_TRUE(SpellCompletions("", "").empty());
    EXPECT_EQ(SpellLanguage(), "en_US");
    EXPECT_TRUE(has(SpellAvailableLanguages(), "en_US"));
    EXPECT_EQ(SpellPreferredLanguages(), std::vector<std::string>{"en_US"});
    // A refused language, the empty one included, must leave the current one as it was, which the
    // next SpellLanguage call checks.
    EXPECT_FALSE(SpellSetLanguage("xx_YY"));
    EXPECT_FALSE(SpellSetLanguage(""));
    EXPECT_EQ(SpellLanguage(), "en_US");
    EXPECT_TRUE(SpellSetLanguage("en_US"));
}
}  // namespace
