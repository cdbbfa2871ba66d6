// A self-contained LZSS codec (a 4096-byte sliding dictionary, references of 3 to 18 bytes) and the
// Adler-32 checksum. Both work on the calling thread alone, between caller buffers, and keep no state
// between calls.
//
// Stream: groups of one flag byte and up to eight items, flag bit 0 describing the first item. A set bit
// is a literal byte; a clear bit a reference of two bytes b0 b1: ring position b0 + 256 * (b1 >> 4),
// length (b1 & 0x0F) + 3. The ring starts as 4078 spaces with the write position at 4078. There is no
// header, length or checksum: the caller keeps the lengths.
#pragma once
#include <cstdint>

// Compresses `srclen` bytes into `dst` (room for `dstlen` bytes). Answers the address just after the last
// byte written; nil for empty input, when the working state cannot be allocated, or when the stream would
// pass `dstlen` (the buffer then holds a partial stream of no use).
uint8_t* compress_lzss(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen);
// Expands `srclen` bytes of stream into `dst` (room for `dstlen` bytes) and answers the bytes written. It
// never fails: it stops at the end of the input (dropping an item cut short) or when `dst` is full. Any
// input, stream or not, stays inside both buffers.
uint32_t decompress_lzss(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen);
// The Adler-32 checksum of `count` bytes: the second sum in the high 16 bits, the first in the low 16;
// 1 for a count of 0 or less.
uint32_t local_adler32(const uint8_t* bytes, int32_t count);
