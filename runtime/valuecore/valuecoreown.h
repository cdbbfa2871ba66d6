// The value layer's own state between calls: what only this library's code reads and writes (the
// number format's counts, the decimal bounds taken once, the held lead bytes of key texts and its
// buffers), reached through valuecoreown() (the global record keeps the record,
// runtime/core/librarystate.h).
#pragma once
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/intlRT_search.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdint>

class LzssCrew;

struct ValueCoreOwn {
    // How the allocation wrappers take memory (utilRT_memory.h), set by the program's start-up.
    AllocationPolicy allocation = kAllocateRounded;
    // The script error whose words the shell's parameter texts hold (0: none), errorwordsRT.h.
    int16_t paramerror = 0;
    // The held lead bytes of key texts: of a keyStroke text and of a keyInField text (0 none).
    uint8_t firstchar = 0;
    uint8_t firstcharf = 0;
    // The number format's five counts (intlRT_numbers.h).
    int16_t formlead = 1;   // digits required before the point
    int16_t formdeci = 1;   // 1 when the format has a point
    int16_t formtrail = 0;  // digits required after the point
    int16_t formpound = 6;  // further optional digits after the point
    int16_t formsci = 0;    // 1 for scientific notation
    // The largest and smallest decimal numbers with exponent 0, taken once, and whether they are the full
    // 128-bit mantissa.
    NSDecimal upperbound{};
    NSDecimal lowerbound{};
    uint8_t fullmantissa = 0;
    uint8_t boundsready = 0;
    // The buffers upstrsrc and resultstr answer.
    Str255 upstrsrcbuffer = {};
    Str255 resultstrbuffer = {};
    RgnHandle dirtyscratch{};      // EconomyFlush's scratch region, made on first use
    LzssCrew* lzsscrew = nullptr;  // the LZSS threads kept between calls, made on first use, never freed
    // Where the last forward search with a start began in a text handle: of lineOffset (its lines counted
    // under `rule`, the line delimiter) and of offset in two-byte mode (its characters counted under
    // `rule`, the script code). A search over the same bytes skips from there, not from the top.
    struct KeptMark {
        Handle text = nilhandle;
        uint32_t touches = 0;  // the handle's touch count once the call was done with it
        uint16_t rule = 0;
        TextMark mark{};
    };
    KeptMark linemark{};
    KeptMark charmark{};
};

// The record, made on first use.
inline ValueCoreOwn& valuecoreown() {
    return mainglobals.own.valuecore.made();
}
