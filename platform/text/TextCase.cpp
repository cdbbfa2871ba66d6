// Case and diacritical folding through the Unicode character database: a Mac Roman byte is read as
// its character, folded (ICU's simple upper-case mapping; the first character of the canonical
// decomposition for the base letter), and written back when the result is one Mac Roman byte.
#include "platform/text/TextCase.h"

#include <string>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace {

constexpr uint32_t kFoldCase = 1, kFoldDiacritics = 2, kFoldLower = 4;

uint8_t foldbyte(uint8_t byte, uint32_t how, bool roman) {
    if (!roman && byte >= 0x80) return byte;
    std::u16string units;
    if (!TextDecodeToUTF16(kTextEncodingMacRoman, &byte, 1, &units) || units.size() != 1) return byte;
    UChar32 c = units[0];
    if (how & kFoldDiacritics) {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
        UChar decomposed[8];
        if (U_SUCCESS(status)) {
            const int32_t n = unorm2_getDecomposition(nfd, c, decomposed, 8, &status);
            if (U_SUCCESS(status) && n > 0 && !U16_IS_SURROGATE(decomposed[0])) c = decomposed[0];
        }
    }
    if (how & kFoldCase) c = u_toupper(c);
    if (how & kFoldLower) c = u_tolower(c);
    if (c > 0xFFFF) return byte;
    const char16_t folded = char16_t(c);
    uint8_t out = 0;
    const TextEncodeResult r = TextEncodeFromUTF16(kTextEncodingMacRoman, &folded, 1, 0, false, &out, 1);
    return r.bytesWritten == 1 && !r.lost ? out : byte;
}

void fold(uint8_t* text, int32_t length, ScriptCode script, uint32_t how) {
    if (script == smSystemScript || script == smCurrentScript) script = GetSystemScript();
    const bool roman = !ScriptIsTwoByte(script);
    for (int32_t i = 0; i < length; i++) text[i] = foldbyte(text[i], how, roman);
}

}  // namespace

void UppercaseText(uint8_t* text, int32_t length, ScriptCode script) {
    fold(text, length, script, kFoldCase);
}

void LowercaseText(uint8_t* text, int32_t length, ScriptCode script) {
    fold(text, length, script, kFoldLower);
}

void StripDiacritics(uint8_t* text, int32_t length, ScriptCode script) {
    fold(text, length, script, kFoldDiacritics);
}

void UppercaseStripDiacritics(uint8_t* text, int32_t length, ScriptCode script) {
    fold(text, length, script, kFoldCase | kFoldDiacritics);
}
