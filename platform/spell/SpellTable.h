// The spell checker's calls as the shared object tvspell hands them out (SpellShared.cpp): the bridge
// bundles reach the process's one checker through this table, loading tvspell on their first call
// (platform/lazylibs/SpellCalls.cpp), so that a program that never checks a word does not map it.
#pragma once
#include "platform/spell/Spell.h"

// The shared object, found beside the bundles, and its one exported function, which answers the table.
inline constexpr char kSpellLibrary[] = "libtvspell.so";
inline constexpr char kSpellTableFunction[] = "TVSpellTable";

struct SpellTable {
    decltype(&SpellNewDocument) newdocument;
    decltype(&SpellCloseDocument) closedocument;
    decltype(&SpellIgnoreWord) ignoreword;
    decltype(&SpellSetIgnoredWords) setignoredwords;
    decltype(&SpellIgnoredWords) ignoredwords;
    decltype(&SpellCheckText) checktext;
    decltype(&SpellCountWords) countwords;
    decltype(&SpellGuesses) guesses;
    decltype(&SpellCompletions) completions;
    decltype(&SpellLearnWord) learnword;
    decltype(&SpellUnlearnWord) unlearnword;
    decltype(&SpellHasLearnedWord) haslearnedword;
    decltype(&SpellLanguage) language;
    decltype(&SpellSetLanguage) setlanguage;
    decltype(&SpellAvailableLanguages) availablelanguages;
    decltype(&SpellUserLanguages) userlanguages;
    decltype(&SpellPreferredLanguages) preferredlanguages;
};

// The type of TVSpellTable: the table, as an untyped pointer (a function of C linkage answers no C++
// type).
using SpellTableFunction = const void* (*)();
