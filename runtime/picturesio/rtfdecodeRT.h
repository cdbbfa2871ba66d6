// The small RTF decoder: RTF bytes into the stored form of styled field text (a packed text: a count of
// style elements, the elements, the text, the trailer), in one pass.
//
// It knows a fixed list of control words (character formatting, the font and colour tables, a few
// special characters) and skips the destinations it does not handle; paragraph formats, pictures,
// fields and Unicode escapes are not rendered. Every buffer is bounded: a control word keeps at most
// kDecodeWordMax letters and kDecodeNumberMax digits (the rest are dropped), a font name kDecodeNameMax
// bytes, the text kDecodeTextMax bytes (beyond it the text is cut and the result says it is too long).
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kDecodeWordMax = 31, kDecodeNumberMax = 15, kDecodeNameMax = 255;
inline constexpr int32_t kDecodeTextMax = 1000000;

struct RTFState {
    std::string pending;  // text waiting to be appended as a run
    int32_t charset = 0;
    int32_t skipdepth = 0;
    int16_t defaultfont = 0;
    int32_t defaultfontnumber = 0;
    int32_t state = 0;
    char word[kDecodeWordMax + 1] = {};
    int32_t wordlength = 0;
    char number[kDecodeNumberMax + 1] = {};
    int32_t numberlength = 0;
    int32_t base = 10;
    std::vector<int16_t> fontmap;  // 32,768 entries by RTF font number
    uint16_t colours[256][3] = {};
    char name[kDecodeNameMax + 1] = {};
    int32_t namelength = 0;
    StyleElement style{};
    int32_t destination = 0;  // 0 none (before "rtf"), 1 text, 2 colour table, 3 font table
    struct Group {
        StyleElement style;
        int16_t destination;
    };
    std::vector<Group> groups;
    int32_t fontindex = 0, colourindex = 0;
    bool full = false;  // the text reached its limit: the rest of the input is ignored
    int32_t version = 0;
};

// Makes the empty packed text (its trailer from the global text defaults): 0, or -108.
int16_t RTFInitialize(Handle* out, RTFState* state);
// Decodes `length` bytes into the packed text: 0. Text cut at the limit sets the result text.
int16_t RTFDecode(Handle out, const uint8_t* bytes, int32_t length, RTFState* state);
// Disposes the packed text and the state's buffers: 0. The caller copies the text first.
int16_t RTFDone(Handle out, RTFState* state);
