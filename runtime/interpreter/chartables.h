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
