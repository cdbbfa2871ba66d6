// The spellCheck function: the language's spelling and grammar services, each form a word after the
// opening parenthesis ("spelling", "grammar", "guess", "complete", "words", "ignore", "ignoredWords",
// "learn", "unlearn", "hasLearned", "learnedWords", "reset", "availableLanguages",
// "preferredLanguages", "language", "identifyLanguageAutomatically", "english2iso", "iso2english").
// The checking is the system spell checker's, reached through the bridge's `cocoaprocs` slots; a slot
// that is null (its bundle not loaded, an optional name missing) makes its form answer empty (or
// "false"), never an error. Main thread only.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t funspellcheck(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                      fred* value);

// The ISO code of an English language name: the name capitalised (each word's first letter upper case,
// the rest lower case) and looked up in the table of language names, or the capitalised name itself
// when the table has none. A new string the caller releases; nullptr only for nullptr.
CFStringRef englishToISO(CFStringRef name);
// The user's preferred languages as ISO codes (a new array the caller releases), or nullptr without
// the bundle that gives them.
CFArrayRef CopyPreferredLanguages();

// The items of the application's message list that name the learned-words file: its folder (a leading
// "~" is the home folder), and the file name used when the checker has no language of its own.
inline constexpr int16_t kMessageList = 1000;
inline constexpr int16_t kLearnedWordsFolderItem = 33;
inline constexpr int16_t kLearnedWordsDefaultItem = 34;
// What follows the language in the name of a personal word list of Enchant ("en_US.dic").
inline constexpr char kLearnedWordsSuffix[] = ".dic";
