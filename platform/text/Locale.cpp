// Locale codes through ICU's locale identifiers.
#include "platform/text/Locale.h"

#include <unicode/uloc.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Writes all 16 bytes: strncpy pads short text with zeros but leaves 15 or more characters
// unterminated, so the last byte is set by hand.
void put(char* out, const char* text) {
    if (!out) return;
    std::strncpy(out, text, 15);
    out[15] = 0;
}

}  // namespace

bool TextLocaleCodes(const char* identifier, char* language, char* script, char* region) {
    // Clearing comes first so that both false returns below leave the requested parts empty.
    put(language, "");
    put(script, "");
    put(region, "");
    if (!identifier || !*identifier) return false;
    std::string id(identifier);
    id = id.substr(0, id.find_first_of(".@"));  // the code set and the modifier say nothing here
    // Tested after the cut, so "C.UTF-8" reads as "en" too.
    if (id == "C" || id == "POSIX") id = "en";
    for (char& c : id)
        if (c == '-') c = '_';
    char lang[16] = {0}, scr[16] = {0}, reg[16] = {0};
    UErrorCode err = U_ZERO_ERROR;
    // One byte less than the buffer is offered, so the zero already in the last byte ends the text
    // even if ICU fills the rest.
    uloc_getLanguage(id.c_str(), lang, sizeof lang - 1, &err);
    if (U_FAILURE(err) || !lang[0]) return false;
    // ICU calls do nothing when handed a failed status, so it is reset before each one.
    err = U_ZERO_ERROR;
    uloc_getScript(id.c_str(), scr, sizeof scr - 1, &err);
    if (U_FAILURE(err)) scr[0] = 0;
    err = U_ZERO_ERROR;
    uloc_getCountry(id.c_str(), reg, sizeof reg - 1, &err);
    if (U_FAILURE(err)) reg[0] = 0;
    // A bare "zh" has no region, so its script stays empty.
    if (!scr[0] && reg[0]) {
        // A region without a script: the script the region implies (zh_TW is written in Hant).
        char likely[64] = {0};
        err = U_ZERO_ERROR;
        uloc_addLikelySubtags(id.c_str(), likely, sizeof likely - 1, &err);
        if (U_SUCCESS(err)) {
            err = U_ZERO_ERROR;
            uloc_getScript(likely, scr, sizeof scr - 1, &err);
            if (U_FAILURE(err)) scr[0] = 0;
        }
    }
    put(language, lang);
    put(script, scr);
    put(region, reg);
    return true;
}

bool TextCurrentLocaleCodes(char* language, char* script, char* region) {
    const char* id = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable set to an empty text counts as unset, and the next one is tried.
        if (v && *v) {
            id = v;
            break;
        }
    }
    return TextLocaleCodes(id ? id : "en", language, script, region);
}
