// Basic types of the desktop platform's C interfaces, as the runtime's records and calls use them.
// Handles are 32-bit ids (see Memory.h); everything here has a fixed width.
#pragma once
#include <cstdint>
#include <cstddef>

using OSErr = int16_t;
using OSStatus = int32_t;
using Size = int32_t;
using Ptr = char*;
using Boolean = uint8_t;
using OSType = uint32_t;
using ResType = uint32_t;
using UniChar = uint16_t;
using Str255 = uint8_t[256];
using Str63 = uint8_t[64];
using Str31 = uint8_t[32];
using StringPtr = uint8_t*;
using ConstStringPtr = const uint8_t*;
using ConstStr255Param = const uint8_t*;

// A four-character code from its text: FOUR_CHAR('S','T','R','#').
constexpr OSType FourCC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// The platform's error numbers that the memory and resource layers answer.
inline constexpr OSErr noErr = 0;
inline constexpr OSErr paramErr = -50;
inline constexpr OSErr memFullErr = -108;
inline constexpr OSErr memLockedErr = -117;
inline constexpr OSErr nilHandleErr = -109;
inline constexpr OSErr memAdrErr = -110;
inline constexpr OSErr memWZErr = -111;
// The user cancelled (a recording, a wait for another program's answer).
inline constexpr OSErr userCanceledErr = -128;
inline constexpr OSErr memPurErr = -112;
inline constexpr OSErr mFulErr = -41;  // memory full (while loading)
inline constexpr OSErr resNotFound = -192;

struct Point {
    int16_t v, h;
};
struct Rect {
    int16_t top, left, bottom, right;
};
static_assert(sizeof(Point) == 4 && sizeof(Rect) == 8);
