// The interface language and the two-byte text state.
#include "editor/core/utilMP_language.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "platform/foundation/CFCore.h"
#include "runtime/textengine/weRT.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

// The 64-byte buffer includes the terminator. A null string, or one that doesn't fit or convert,
// sets *whole to false and gives an empty string. Callers reuse one flag, so it has to be read
// before the next call.
std::string cstring(CFStringRef s, CFStringEncoding encoding, bool* whole) {
    char buf[64];
    *whole = s && CFStringGetCString(s, buf, sizeof buf, encoding);
    return *whole ? std::string(buf) : std::string();
}

// Matches by prefix, so a code that carries its script after a hyphen, such as "zh-Hant", still
// counts as Chinese.
bool eastasian(const std::string& language) {
    return language.rfind("ja", 0) == 0 || language.rfind("ko", 0) == 0 || language.rfind("zh", 0) == 0;
}

// Whether the language is written in Latin script, as the locale data tells.
bool isLatinLanguage(const std::string& language) {
    // Zeroed so that the comparison sees an empty string, and answers false, if no script is
    // written.
    char script[8] = {0};
    CFLocaleLikelyScript(language.c_str(), script);
    return std::strcmp(script, "Latn") == 0;
}

void setscript(int16_t script) {
    editorglobals.core.scriptcode = script;
    editorglobals.core.scriptcode16 = script;
}

}  // namespace

// On success the caller gets exactly one reference to release, to either the current locale or its
// replacement. For "ru_RU" the language is "ru", which is neither East Asian nor Latin, so the
// country "RU" gives "en_RU". If a later step fails, the current locale is returned unchanged.
CFLocaleRef cfLocaleCopyCurrent() {
    CFLocaleRef locale = CFLocaleCopyCurrent();
    CFStringRef identifier = locale ? CFLocaleGetIdentifier(locale) : nullptr;
    if (!locale || !identifier) {
        Logf("cfLocaleCopyCurrent failed to obtain valid current locale or identifier!");
        if (locale) CFRelease(locale);
        return nullptr;
    }
    bool whole = false;
    std::string text = cstring(identifier, kCFStringEncodingMacRoman, &whole);
    if (!whole || text.empty()) return locale;
    const std::string language = text.substr(0, text.find('_'));
    if (eastasian(language) || isLatinLanguage(language)) return locale;
    const CFStringRef country = static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleCountryCode));
    std::string code = cstring(country, kCFStringEncodingUTF8, &whole);
    if (!whole || code.empty()) return locale;
    CFStringRef english = CFStringCreateWithCString(nullptr, ("en_" + code).c_str(), kCFStringEncodingUTF8);
    CFLocaleRef replaced = english ? CFLocaleCreate(nullptr, english) : nullptr;
    if (english) CFRelease(english);
    if (!replaced) return locale;
    // Released only once the replacement exists, because the fall-back above still returns it.
    CFRelease(locale);
    return replaced;
}

// Compares whole codes, unlike eastasian, and takes a null argument as empty.
int16_t scriptforlanguage(const char* language, const char* script, int16_t unchanged) {
    const std::string l = language ? language : "", s = script ? script : "";
    if (l == "ja") return kScriptJapanese;
    if (l == "ko") return kScriptKorean;
    if (l == "zh") {
        if (s.empty() || s == "Hans") return kScriptSimpChinese;
        if (s == "Hant") return kScriptTradChinese;
        return unchanged;
    }
    return kScriptNone;
}

void localeChanged(const void* notification) {
    (void)notification;
    // Without a locale both strings stay empty, which maps to kScriptNone and turns the two-byte
    // interface off.
    CFLocaleRef locale = cfLocaleCopyCurrent();
    bool whole = false;
    std::string language, script;
    if (locale) {
        language = cstring(static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleLanguageCode)),
                           kCFStringEncodingUTF8, &whole);
        script = cstring(static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleScriptCode)),
                         kCFStringEncodingUTF8, &whole);
    }
    // Removed before the script is known, so a change from Japanese to Korean doesn't install the
    // handlers on top of the old ones.
    WERemoveTSMHandlers();
    // Passing the present code lets Chinese in a script other than Hans or Hant keep the state it
    // had.
    const int16_t code = scriptforlanguage(language.c_str(), script.c_str(), editorglobals.core.scriptcode16);
    if (code == kScriptNone) {
        setscript(kScriptNone);
        editorglobals.core.twobyteinterface = 0;
    } else {
        setscript(code);
        editorglobals.core.twobyteinterface = 1;
        // Input-method text is entered inline: the platform's input context has no floating window.
        WEInstallTSMHandlers();
    }
    if (locale) CFRelease(locale);
}

// Touches no input handlers; only localeChanged installs or removes them.
void settwobytestate(int16_t script) {
    const int16_t on = script != kScriptNone ? 1 : 0;
    editorglobals.core.twobytescript = on;
    editorglobals.core.twobytemenus = on;
    editorglobals.core.twobyteinterface = on;
    setscript(script);
}

}  // namespace pellamy
