// Fuzz target: number text through the platform reader, the bundle's plain and formatter parsers and
// the runtime's parsers (its syntax check and its too-large fallback), with the runtime's table filled
// from the linked bundle code and the calculation-error hook filled as the player's start-up fills it
// (an overflowing number reports through it). The first byte picks the locale and style.
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_parse.h"

#include <cstring>
#include <string>

void bindfuzztable();  // nsdParseBind_fuzz.cpp

namespace {
void bind() {
    bindfuzztable();
    mainglobals.hooks.bridge.nsdresult = nsdresult;
}
const char* const kLocales[] = {"en_US", "de_DE", "fr_FR", "ja_JP", "ar_EG", "de_CH", "xx", ""};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bound = (bind(), true);
    (void)bound;
    if (size == 0) return 0;
    uint8_t pick = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    NSDecimal d;
    NSDecimalFromChars(text.data(), text.size(), &d);
    char buf[320];
    NSDecimalToChars(&d, buf, sizeof buf);

    std::string cstr(text.c_str());  // up to the first NUL, as the runtime's callers pass it
    NSDecimal out{};
    ::nsdInitWithString(cstr.c_str(), &out);
    Str255 loc, fmt;
    const char* l = kLocales[pick & 7];
    loc[0] = uint8_t(std::strlen(l));
    std::memcpy(loc + 1, l, loc[0]);
    ::nsdInitWithFormattedStringUsingLocale(cstr.c_str(), &out, int16_t((pick >> 3) & 7), loc);
    static const char kFormat[] = "#,##0.00;(#,##0.00)";
    fmt[0] = sizeof kFormat - 1;
    std::memcpy(fmt + 1, kFormat, fmt[0]);
    if (pick & 0x40) ::nsdLegacyInitWithStringAndFormat(cstr.c_str(), &out, 1, fmt);
    return 0;
}
