// The value cell `fred`: the one record in which every value of the language travels (expression
// results, variables' values, what handlers answer and what commands are given).
//
// A plain 64-byte record that callers place on the stack, inside other records or in a handle of its
// own (a variable's value cell). Its storage kind says who owns the text handle and whether releasing
// the cell writes its value back into a variable; its type says which field holds the value.
#pragma once
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"

#include <cstddef>
#include <cstdint>

// Storage kinds (`FredKind`).
inline constexpr uint16_t kFredBlank = 0;      // all zero, owns nothing; reads as the integral number 0
inline constexpr uint16_t kFredBound = 7;      // bound to a variable (its own cell or a 64-byte copy of it)
inline constexpr uint16_t kFredOwner = 8;      // owns its text handle
inline constexpr uint16_t kFredView = 9;       // views a text handle owned elsewhere; never frees it
inline constexpr uint16_t kFredReleased = 10;  // released
inline constexpr uint16_t kFredConstant = 11;  // as 7, read-only: stores answer 270 or do nothing

// Types (`FredType`).
inline constexpr uint8_t kFredInteger = 0;    // integral number (number)
inline constexpr uint8_t kFredFraction = 1;   // fractional number (number)
inline constexpr uint8_t kFredBool = 2;       // true or false (flag)
inline constexpr uint8_t kFredUpDown = 3;     // up or down (flag; set is down)
inline constexpr uint8_t kFredHandText = 4;   // text in the text handle
inline constexpr uint8_t kFredShortText = 5;  // inline text

inline constexpr int16_t kFredInlineMax = 31;  // the most bytes of inline text

struct fred {
    uint16_t kind;     // `FredKind`
    uint8_t type;      // `FredType`
    uint8_t flag;      // truth flag of types 2 and 3
    NSDecimal number;  // the number of types 0 and 1
    Handle texthand;   // the text of type 4: the bytes only, the handle's size is the length
    Handle target;     // kinds 7 and 11: the handle holding the cell this one is bound to
    uint8_t text[32];  // type 5: a length byte (0..31), then the text
};
static_assert(sizeof(fred) == 64, "a value cell is 64 bytes");
static_assert(offsetof(fred, number) == 4 && offsetof(fred, texthand) == 24 && offsetof(fred, target) == 28 &&
                  offsetof(fred, text) == 32,
              "value cell field offsets");

// The cell held in a handle (a variable's value cell); nullptr for a handle that holds no cell. A null
// answer is the only sign of failure: MemError is left as it was.
inline fred* handfred(Handle h) {
    return reinterpret_cast<fred*>(HandlePtrAtLeastQuiet(h, Size(sizeof(fred))));
}
