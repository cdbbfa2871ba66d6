// MD5 message digest (RFC 1321), streamed: MD5Init, then MD5Update any number of times, then MD5Final,
// which leaves the 16 digest bytes in the context. The caller owns the context (a local record).
#pragma once
#include "runtime/types/fred.h"

#include <cstdint>

struct MD5_CTX {
    uint32_t i[2];       // number of bits absorbed, modulo 2^64, low word first
    uint32_t buf[4];     // chaining words
    uint8_t in[64];      // input buffer
    uint8_t digest[16];  // filled by MD5Final
};
static_assert(sizeof(MD5_CTX) == 104);

void MD5Init(MD5_CTX* ctx);
void MD5Update(MD5_CTX* ctx, const uint8_t* bytes, uint32_t len);
void MD5Final(MD5_CTX* ctx);

// The digest of a run of bytes as 32 lower-case hexadecimal digits followed by a NUL (33 bytes).
void md5hex(const uint8_t* bytes, uint32_t len, char out[33]);

// The language function "digest": the MD5 of the argument's text (as the cell formats it, in the
// runtime's encoding, no terminator) as 32 lower-case hexadecimal digits, stored into `result` as a new
// owning cell. The argument is read through a copy and left as it was, also when it is a variable.
// 0, or 37 when memory runs out.
int16_t fundigest(fred* argument, fred* result);
