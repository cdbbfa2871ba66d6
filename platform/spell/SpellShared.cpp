// The shared object of the spell checker: the whole layer, linked in by the build (CMakeLists.txt), so
// that every bridge bundle reaches the one checker of the process. It exports one function, the table
// of the checker's calls (SpellTable.h); everything else stays inside it.
#include "platform/spell/SpellTable.h"

namespace {

constexpr SpellTable kSpellTable{
    SpellNewDocument,        SpellCloseDocument, SpellIgnoreWord,         SpellSetIgnoredWords,
    SpellIgnoredWords,       SpellCheckText,     SpellCountWords,         SpellGuesses,
    SpellCompletions,        SpellLearnWord,     SpellUnlearnWord,        SpellHasLearnedWord,
    SpellLanguage,           SpellSetLanguage,   SpellAvailableLanguages, SpellUserLanguages,
    SpellPreferredLanguages,
};

}  // namespace

extern "C" [[gnu::visibility("default")]] const void* TVSpellTable() {
    return &kSpellTable;
}
