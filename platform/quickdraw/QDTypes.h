// QuickDraw's small value types and the 32-bit references of its run-time objects.
//
// Ports and windows are run-time objects; records keep them in 4-byte slots, so they travel as 32-bit
// ids from the registries of the drawing and window layers (0 is none).
#pragma once
#include <cstdint>

using GrafPtr = uint32_t;
using CGrafPtr = uint32_t;
using WindowRef = uint32_t;
using GWorldPtr = CGrafPtr;
using GDHandle = uint32_t;  // a graphics device

struct RGBColor {
    uint16_t red, green, blue;
};
static_assert(sizeof(RGBColor) == 6);

struct FontInfo {
    int16_t ascent, descent, widMax, leading;
};

// Face bits.
inline constexpr uint8_t normal = 0;
inline constexpr uint8_t bold = 1;
inline constexpr uint8_t italic = 2;
inline constexpr uint8_t underline = 4;

// The system font and the application font, as font ids.
inline constexpr int16_t systemFont = 0;
inline constexpr int16_t applFont = 1;
