// Grammar, learned words and languages: the process's spell checker (platform/spell) as the second
// bundle exports it. Learned words are Enchant's personal word list of the checker's current
// language.
#include "Loomwork/Loomwork105/Exports105.h"
#include "Loomwork/SpellText.h"
#include "platform/spell/Spell.h"

CFRange CheckGrammarOfStringWithOptions(CFStringRef, int32_t, CFStringRef, int32_t, int32_t,
                                        CFArrayRef* details) {
    if (details) *details = nullptr;
    return CFRangeMake(0, 0);
}

void LearnWord(CFStringRef word) {
    LW_LATER_GUARDED(0, SpellLearnWord(LWUTF8(word)); return 0;);
}

void UnLearnWord(CFStringRef word) {
    LW_LATER_GUARDED(0, SpellUnlearnWord(LWUTF8(word)); return 0;);
}

uint8_t HasLearnedWord(CFStringRef word) {
    return LW_LATER_GUARDED(uint8_t(0), return uint8_t(SpellHasLearnedWord(LWUTF8(word))););
}

CFArrayRef AvailableLanguages() {
    return LW_LATER_GUARDED(CFArrayRef(nullptr), return LWNewStringArray(SpellAvailableLanguages()););
}

CFArrayRef nslocaleCopyPreferredLanguages() {
    return LW_LATER_GUARDED(CFArrayRef(nullptr), return LWNewStringArray(SpellUserLanguages()););
}
