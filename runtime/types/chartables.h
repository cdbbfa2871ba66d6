// The lexer's constant character tables, shared by every case-insensitive comparison of the runtime.
#pragma once
#include <array>
#include <cstdint>

// The lower-case map: A to Z become a to z; every other byte, the upper half included, maps to itself.
inline constexpr std::array<uint8_t, 256> lowertable = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; i++) t[size_t(i)] = uint8_t(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return t;
}();

// The lexer's character classes of MacRoman bytes.
enum : uint8_t {
    charspace = 0,        // white space (tab, line feed, space and the like): skipped
    charoperator = 1,     // & ( ) * + , - / < = > ^ and the MacRoman signs 0xAD, 0xB2, 0xB3
    charquote = 2,        // the double quote: a quoted literal
    chardigit = 3,        // 0 to 9 and the period: numbers (and word characters after the first)
    charword = 4,         // letters, the underscore and the MacRoman letters
    charreturn = 5,       // CR, the only line end
    charnul = 6,          // NUL: the end of the text
    charcontinue = 7,     // 0xC2, the MacRoman "¬": the line goes on on the next line
    charpunctuation = 8,  // other punctuation: one-character words
};

namespace chartables_detail {
struct ClassRange {
    uint8_t first, last, cls;
};
inline constexpr ClassRange tokenranges[] = {
    {0x00, 0x00, charnul},         {0x01, 0x07, charspace},       {0x08, 0x08, charpunctuation},
    {0x09, 0x0C, charspace},       {0x0D, 0x0D, charreturn},      {0x0E, 0x20, charspace},
    {0x21, 0x21, charpunctuation}, {0x22, 0x22, charquote},       {0x23, 0x25, charpunctuation},
    {0x26, 0x26, charoperator},    {0x27, 0x27, charpunctuation}, {0x28, 0x2D, charoperator},
    {0x2E, 0x2E, chardigit},       {0x2F, 0x2F, charoperator},    {0x30, 0x39, chardigit},
    {0x3A, 0x3B, charpunctuation}, {0x3C, 0x3E, charoperator},    {0x3F, 0x40, charpunctuation},
    {0x41, 0x5A, charword},        {0x5B, 0x5D, charpunctuation}, {0x5E, 0x5E, charoperator},
    {0x5F, 0x5F, charword},        {0x60, 0x60, charpunctuation}, {0x61, 0x7A, charword},
    {0x7B, 0x7E, charpunctuation}, {0x7F, 0x7F, charspace},       {0x80, 0x9F, charword},
    {0xA0, 0xA6, charpunctuation}, {0xA7, 0xA7, charword},        {0xA8, 0xAC, charpunctuation},
    {0xAD, 0xAD, charoperator},    {0xAE, 0xAF, charword},        {0xB0, 0xB1, charpunctuation},
    {0xB2, 0xB3, charoperator},    {0xB4, 0xBD, charpunctuation}, {0xBE, 0xBF, charword},
    {0xC0, 0xC1, charpunctuation}, {0xC2, 0xC2, charcontinue},    {0xC3, 0xCA, charpunctuation},
    {0xCB, 0xCF, charword},        {0xD0, 0xD7, charpunctuation}, {0xD8, 0xD8, charword},
    {0xD9, 0xFF, charspace},
};
}  // namespace chartables_detail

// The class of every byte. The ranges above cover each byte exactly once, in order.
inline constexpr std::array<uint8_t, 256> tokentable = [] {
    std::array<uint8_t, 256> t{};
    int next = 0;
    for (const auto& r : chartables_detail::tokenranges) {
        if (r.first != next || r.last < r.first) throw "character class ranges must run in order";
        for (int i = r.first; i <= r.last; i++) t[size_t(i)] = r.cls;
        next = r.last + 1;
    }
    if (next != 256) throw "character class ranges must cover every byte";
    return t;
}();
