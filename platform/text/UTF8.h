// UTF-8 written from code points and from UTF-16 units: the one form of it the platform's libraries
// share. Inline, so that a library outside the text layer's link (a bundle, a spelling module) takes it
// without linking the converters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Appends the UTF-8 bytes of one code point (at most U+10FFFF; a surrogate is written as it stands).
inline void TextAppendUTF8(uint32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// The UTF-8 form of `count` UTF-16 units: a surrogate pair is one character, a lone surrogate U+FFFD.
inline std::string TextUTF16ToUTF8(const char16_t* units, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; i++) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        TextAppendUTF8(c, &out);
    }
    return out;
}
