// The interface language and the two-byte text state: whether the editor treats text as East Asian
// two-byte text (inline input, name conversions, Asian ellipses) follows the user's language. Start-up
// sets the state; localeChanged follows a change of the locale while the editor runs. The state is the
// two-byte fields of the core's record (subsystemsMP.h). Main thread only.
#pragma once
#include "platform/cf/CFLocale.h"

#include <cstdint>

namespace pellamy {

// A new locale for the user's language (the caller releases it), or none: the current locale unless
// its language is neither East Asian nor written in Latin script, when it becomes English for the same
// country.
CFLocaleRef cfLocaleCopyCurrent();
// Re-derives the two-byte interface flag and the script code from the current locale (the arguments
// of the notification are not used).
void localeChanged(const void* notification = nullptr);
// The script code of a locale's language and script: kScriptJapanese, kScriptKorean, kScriptSimpChinese
// (Chinese without a script or "Hans"), kScriptTradChinese ("Hant"); `unchanged` for Chinese of another
// script; kScriptNone for every other language.
int16_t scriptforlanguage(const char* language, const char* script, int16_t unchanged);
// Sets the start-up state: all three flags when the script is East Asian, the script code in both
// copies.
void settwobytestate(int16_t script);

}  // namespace pellamy
