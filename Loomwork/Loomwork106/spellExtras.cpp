// Spelling extras of the third bundle: guesses for a range of a text, automatic language
// identification and the checker's preferred languages, over the process's spell checker
// (platform/spell).
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/SpellText.h"
#include "platform/spell/Spell.h"

CFArrayRef GuessesForWordWithOptions(int32_t location, int32_t length, CFStringRef text, CFStringRef language,
                                     int32_t tag) {
    (void)tag;  // guesses do not depend on a document's ignored words
    return LW_LATER_GUARDED(CFArrayRef(nullptr), const std::u16string t = LWUTF16(text);
                            if (location < 0 || length <= 0 ||
                                size_t(location) + size_t(length) > t.size()) return CFArrayRef(nullptr);
                            const CFStringRef word = CFStringCreateWithCharacters(
                                nullptr, reinterpret_cast<const UniChar*>(t.data()) + location, length);
                            const std::string w = LWUTF8(word); CFRelease(word);
                            return LWNewStringArray(SpellGuesses(w, LWUTF8(language))););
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
