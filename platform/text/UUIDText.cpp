// The text form of 128-bit identifiers.
#include "platform/text/UUIDText.h"

#include <cctype>
#include <cstdio>

// Formats 16 bytes as dashed hexadecimal text and tests text for that shape alone, so the digits
// may hold any value.
std::string UUIDText(const uint8_t bytes[16]) {
    const uint8_t* b = bytes;
    // 32 digits, 4 dashes and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

bool IsUUIDText(std::string_view text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); i++) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // isxdigit requires an unsigned char value, hence the cast.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}
