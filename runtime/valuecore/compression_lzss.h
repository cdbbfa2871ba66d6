// A self-contained LZSS codec (a 4096-byte sliding dictionary, references of 3 to 18 bytes) and the
// Adler-32 checksum. Both work between caller buffers and keep no state between calls.
//
// Stream: groups of one flag byte and up to eight items, flag bit 0 describing the first item. A set bit
// is a literal byte; a clear bit a reference of two bytes b0 b1: ring position b0 + 256 * (b1 >> 4),
// length (b1 & 0x0F) + 3. The ring starts as 4078 spaces with the write position at 4078. There is no
// header, length or checksum: the caller keeps the lengths.
#pragma once
#include <cstdint>

// Compresses `srclen` bytes into `dst` (room for `dstlen` bytes). Answers the address just after the last
// byte written; nil for empty input, when the working state cannot be allocated, or when the stream would
// pass `dstlen` (the buffer then holds a partial stream of no use). The matches of a long input are found
// on several threads at once, one per part of the trees, and the stream is written on another behind them
// (the stream is the same as on one).
uint8_t* compress_lzss(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen);
// The same stream, with the trees matched in `parts` parts (held to 1 through kLzssMostParts), each on a
// thread of its own: for the tests and the benchmark, which hold the ways to one another.
constexpr int32_t kLzssMostParts = 16;
uint8_t* compress_lzss_parts(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen, int32_t parts);
// Expands `srclen` bytes of stream into `dst` (room for `dstlen` bytes) and answers the bytes written. It
// never fails: it stops at the end of the input (dropping an item cut short) or when `dst` is full. Any
// input, stream or not, stays inside both buffers.
uint32_t decompress_lzss(uint8_t* dst, uint32_t dstlen, const uint8_t* src, uint32_t srclen);
// The Adler-32 checksum of `count` bytes: the second sum in the high 16 bits, the first in the low 16;
// 1 for a count of 0 or less.
uint32_t local_adler32(const uint8_t* bytes, int32_t count);
