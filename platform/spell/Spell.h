// The system's spell checker: one checker for the whole process, over Enchant and its Hunspell
// dictionaries. It checks texts for misspelled words, counts words, guesses corrections and completes
// partial words, keeps the ignored words of each spell document (a document is named by a tag and is
// one Enchant session of its own), learns and unlearns words in Enchant's personal word list of the
// language (which every other program using Enchant reads too), and knows its current language.
//
// Texts are UTF-16 and ranges count UTF-16 units from 0; words and languages are UTF-8. A language
// is a dictionary tag such as "en_US"; "" stands for the checker's current language. A word is what
// the platform's word breaks take for one, holding at least one letter. Grammar cannot be checked
// here: no grammar checker of the system runs without a server. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SpellRange {
    int32_t location = 0;
    int32_t length = 0;  // 0: nothing found
};

// ---- spell documents ----
// A new document tag (never 0, nor kSpellStartTag). Taking one loads nothing: Enchant is loaded on the
// first check.
int32_t SpellNewDocument();
// The tag of the document a bridge bundle takes before the checker's shared object is loaded (the
// runtime's own, bound at start-up, platform/lazylibs/SpellCalls.cpp): a document of the checker's
// from the start, whose tag the checker never hands out itself.
inline constexpr int32_t kSpellStartTag = 1;
// Forgets the document and its ignored words; a tag never handed out is ignored.
void SpellCloseDocument(int32_t tag);
void SpellIgnoreWord(const std::string& word, int32_t tag);
// Replaces the document's ignored words (an empty list clears them).
void SpellSetIgnoredWords(const std::vector<std::string>& words, int32_t tag);
std::vector<std::string> SpellIgnoredWords(int32_t tag);

// ---- checking ----
// The first misspelled word at or after `start`; with `wrap`, when there is none, the first one
// before it. `tag` 0 checks without a document's ignored words. *wordcount (may be null) receives the
// number of words examined.
SpellRange SpellCheckText(const std::u16string& text, int32_t start, const std::string& language, bool wrap,
                          int32_t tag, int32_t* wordcount);
int32_t SpellCountWords(const std::u16string& text, const std::string& language);
// Corrections for a word, best first; none for a word spelled right.
std::vector<std::string> SpellGuesses(const std::string& word, const std::string& language);
// Words of the language's dictionary and of the learned words that begin with the partial word, in
// dictionary order (at most kSpellCompletionsMax); none for a partial word that is no word.
std::vector<std::string> SpellCompletions(const std::string& partial, const std::string& language);
inline constexpr size_t kSpellCompletionsMax = 50;

// ---- learned words (the current language's personal word list) ----
void SpellLearnWord(const std::string& word);
void SpellUnlearnWord(const std::string& word);
bool SpellHasLearnedWord(const std::string& word);

// ---- languages ----
// The current language: the first of the user's languages ($LANGUAGE, $LC_ALL, $LC_MESSAGES, $LANG)
// that has a dictionary, else "en_US" when that has one, else the first dictionary; "" when there is
// none.
std::string SpellLanguage();
// True when a dictionary of the language exists; then it becomes the current one.
bool SpellSetLanguage(const std::string& language);
// The languages that have a dictionary, sorted.
std::vector<std::string> SpellAvailableLanguages();
// The user's languages, most preferred first, each as the user's settings give it less its encoding
// ("fr_CA", "de"); "en" when none is set.
std::vector<std::string> SpellUserLanguages();
// Of the user's languages, those that have a dictionary (a language without a region matching its
// first dictionary), most preferred first.
std::vector<std::string> SpellPreferredLanguages();
