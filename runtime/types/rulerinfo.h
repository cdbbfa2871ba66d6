// A paragraph-format request of a field's text, shared by the setters that parse it from a script and
// the field text extensions that apply it to a text instance: the paragraph fields a request can give
// (the text engine's paragraph format, in host order) and the mask of the fields it gives.
#pragma once
#include <cstdint>

struct RulerInfo {
    int8_t alignment;     // -2 left, -1 right, 0 default, 1 centre, 2 full
    int8_t direction;     // -1 right to left, 0 left to right, 1 default
    uint8_t spare;        // not given by any request
    uint8_t borderStyle;  // 0 none, 1 thin, 2 dotted, 3 thick
    // 16.16 fixed-point points; the first-line indent counts from the left indent, the line spacing is
    // the extra lines added under each line (0 single spacing).
    int32_t leftIndent, rightIndent, firstIndent, lineSpacing, spaceBefore, spaceAfter;
    uint32_t nonzeroMask;  // the numeric fields given that are not zero (kept, read by nothing)
    uint32_t givenMask;    // the fields the request gives: the kRulerGiven... bits
};
static_assert(sizeof(RulerInfo) == 36);

// The bits of RulerInfo::givenMask (bit 0x4 is never given).
inline constexpr uint32_t kRulerGivenAlignment = 0x1, kRulerGivenDirection = 0x2, kRulerGivenBorder = 0x8,
                          kRulerGivenLeftIndent = 0x10, kRulerGivenRightIndent = 0x20,
                          kRulerGivenFirstIndent = 0x40, kRulerGivenLineSpacing = 0x80,
                          kRulerGivenSpaceBefore = 0x100, kRulerGivenSpaceAfter = 0x200;
