// What the digest functions share: the argument's text read in a copy, so that a variable passed as the
// argument keeps its value and its bytes, and the filling of their 64-byte blocks.
#pragma once
#include "runtime/types/fred.h"

#include <cstdint>

// The argument copied into *copy as handle text; 0, or kErrNoMemory with the copy disposed.
int16_t digesttext(const fred* argument, fred* copy);

// Copies from *data into the 64-byte block, which holds `used` bytes, as much as fits; *data and *len
// move past what was taken. Answers how many bytes the block holds now (64 when it is full).
uint32_t fillblock(uint8_t* block, uint32_t used, const uint8_t** data, uint32_t* len);
