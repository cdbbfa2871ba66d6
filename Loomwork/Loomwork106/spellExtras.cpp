// Spelling extras of the third bundle: guesses for a range of a text, automatic language
// identification and the checker's preferred languages, over the process's spell checker
// (platform/spell).
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/SpellText.h"
#include "platform/spell/Spell.h"

CFArrayRef GuessesForWordWithOptions(int32_t location, int32_t length, CFStringRef text, CFStringRef language,
                                     int32_t tag) {
    (void)tag;  // guesses do not depend on a document's ignored words
    return LW_LATER_GUARDED(CFArrayRef(nullptr), std::string word;
                            if (!LWUTF8Range(text, location, length, &word)) return CFArrayRef(nullptr);
                            return LWNewStringArray(SpellGuesses(word, LWUTF8(language))););
}

uint8_t GetAutoIdentify() {
    return 0;
}

void SetAutoIdentify(int32_t flag) {
    (void)flag;
}

CFArrayRef PreferredLanguages() {
    return LW_LATER_GUARDED(CFArrayRef(nullptr), return LWNewStringArray(SpellPreferredLanguages()););
}
