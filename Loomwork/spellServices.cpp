// The spelling and language exports of the bundle: the process's spell checker (platform/spell) at
// the runtime's disposal, its spell documents named by tags, checks, word counts, guesses,
// completions, ignored words and the checker's language; and the user's locale setting. Each body runs in the
// exception wrapper and answers its failure value after an exception.
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/SpellText.h"
#include "Loomwork/userLocale.h"
#include "platform/spell/Spell.h"

#include <cstdlib>
#include <string>

namespace {
CFRange range(SpellRange r) {
    return CFRangeMake(r.location, r.length);
}
}  // namespace

int32_t UniqueSpellDocumentTag() {
    return LW_GUARDED(int32_t(0), LWMaybeInjected(); return SpellNewDocument(););
}

void CloseSpellDocumentWithTag(int32_t tag) {
    LW_GUARDED(0, LWMaybeInjected(); SpellCloseDocument(tag); return 0;);
}

CFRange CheckSpellingOfString(CFStringRef text, CFIndex start) {
    return LW_GUARDED(CFRangeMake(0, 0), LWMaybeInjected();
                      return range(SpellCheckText(LWUTF16(text), int32_t(start), "", false, 0, nullptr)););
}

CFRange CheckSpellingOfStringWithOptions(CFStringRef text, CFIndex start, CFStringRef language, uint8_t wrap,
                                         int32_t tag, int32_t* wordcount) {
    return LW_GUARDED(CFRangeMake(0, 0), LWMaybeInjected(); return range(SpellCheckText(
        LWUTF16(text), int32_t(start), LWUTF8(language), wrap != 0, tag, wordcount)););
}

int32_t CountWords(CFStringRef text, CFStringRef language) {
    return LW_GUARDED(int32_t(0), LWMaybeInjected();
                      return SpellCountWords(LWUTF16(text), LWUTF8(language)););
}

void IgnoreWord(CFStringRef word, int32_t tag) {
    LW_GUARDED(0, LWMaybeInjected(); SpellIgnoreWord(LWUTF8(word), tag); return 0;);
}

void SetIgnoredWords(CFArrayRef words, int32_t tag) {
    LW_GUARDED(0, LWMaybeInjected(); SpellSetIgnoredWords(LWStringsOf(words), tag); return 0;);
}

CFArrayRef CopyIgnoredWordsInSpellDocumentWithTag(int32_t tag) {
    // An empty list is an empty array, as the checker gives it.
    return LW_GUARDED(CFArrayRef(nullptr), LWMaybeInjected();
                      CFArrayRef a = LWNewStringArray(SpellIgnoredWords(tag));
                      return a ? a : CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks););
}

CFArrayRef CopyGuessesForWord(CFStringRef word) {
    return LW_GUARDED(CFArrayRef(nullptr), LWMaybeInjected();
                      return LWNewStringArray(SpellGuesses(LWUTF8(word), "")););
}

CFArrayRef CompletionsForWord(int32_t location, int32_t length, CFStringRef text, CFStringRef language,
                              int32_t tag) {
    (void)tag;
    return LW_GUARDED(CFArrayRef(nullptr), LWMaybeInjected(); std::string word;
                      if (!LWUTF8Range(text, location, length, &word)) return CFArrayRef(nullptr);
                      return LWNewStringArray(SpellCompletions(word, LWUTF8(language))););
}

CFStringRef GetLanguage() {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected(); const std::string l = SpellLanguage();
                      return l.empty() ? nullptr : LWNewString(l););
}

uint8_t SetLanguage(CFStringRef language) {
    return LW_GUARDED(uint8_t(0), LWMaybeInjected(); return uint8_t(SpellSetLanguage(LWUTF8(language))););
}

CFRange NSValueToCFRange(CFTypeRef* value) {
    const CFTypeRef v = value ? *value : nullptr;
    return LW_GUARDED(CFRangeMake(0, 0), return CFRangeValueGetRange(v););
}

CFStringRef nsLocale() {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      const std::string locale = lwlocale::userlocale();
                      return locale.empty() ? CFStringRef(nullptr) : LWNewString(locale););
}
