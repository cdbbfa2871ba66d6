// Name keys: the 32-bit key kept beside every name in a project file, and the runtime's search hint.
//
// Lookups by name compare keys first and the names only when the keys agree. The key ignores the case
// of the letters and the accents of MacRoman letters, and every other character counts only by its
// place, so equal keys never prove equal names. Keys are stored in project files: `transformtable` and
// `getkey` are part of the file format.
#pragma once
#include "platform/memory/MacTypes.h"

#include <array>
#include <cstdint>

// Each byte's 5-bit letter code: A-Z and a-z give 1-26, the digits 0-4 give 27-31 and 5-9 reuse the codes
// of Q, X, Z, J and V; accented MacRoman letters give their base letter; every other byte gives 0.
extern const std::array<uint8_t, 256> transformtable;

// The key of a short string: start from length x 128; for each byte XOR in its code, then rotate the 32
// bits left by 5. The empty name (or none) gives 0.
void getkey(ConstStr255Param name, uint32_t* key);

// The search hint of a card or of a searched text: the runtime keeps it empty (all 32 bytes 0), so every
// card passes the hint test and is searched in full.
void hash(uint32_t hint[8]);
