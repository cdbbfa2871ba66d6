// Percent escapes (see PercentEscape.h).
#include "platform/text/PercentEscape.h"

#include <cstring>

std::string PercentEscaped(const std::string& text, const char* plain) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up stay positive and c >> 4 indexes kHex between 0 and 15.
    for (unsigned char c : text) {
        const bool letterordigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // A '%' not in `plain` is escaped too, so a second pass turns "%20" into "%2520".
        if (c != 0 && (letterordigit || std::strchr(plain, c))) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
