// The Whirlpool message digest (the final version of the algorithm: ten rounds, the S-box built from its
// E and R mini-boxes, the circulant diffusion matrix cir(1, 1, 4, 1, 8, 5, 2, 9) over GF(2^8)).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/fred.h"

#include <cstdint>

struct WhirlpoolState {
    uint64_t hash[8];    // chaining words
    uint8_t buffer[64];  // the block being filled
    uint32_t count[2];   // bytes absorbed: low half, high half
};

// Compresses one 64-byte block (read as eight big-endian 64-bit words) into the chaining words.
void whirlpool_process_block(WhirlpoolState* state, const uint8_t* block);

// The digest of all the handle's bytes (its current size, which may be 0; a handle that is not valid
// holds none) as a new handle of 128 lower-case hexadecimal digits, without a terminator. The caller
// owns the new handle; the input is not changed. When no handle can be had the answer is what the
// allocation wrapper gave, with nothing written.
Handle whirlpool_hash(Handle h);

// The digest of a run of bytes as 128 lower-case hexadecimal digits and a NUL.
void whirlpoolhex(const uint8_t* bytes, uint32_t len, char out[129]);

// The language function "whirlpool": as "digest", with the 128 digits of the Whirlpool digest; the new
// handle becomes the result cell's text.
int16_t funwhirlpool(fred* argument, fred* result);
