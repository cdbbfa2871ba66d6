// Byte order of the store's own structures: the 1024-byte project header, the 12-byte record header and
// id-table pages. Each conversion reverses bytes in place and so serves both directions.
#pragma once
#include <cstdint>

// The store header: the sixteen 32-bit words at 0 to 60 and the 128 words of the free list at 512 to
// 1020; bytes 64 to 511 are left as they are.
void endianswapstarhead(void* header);
// The record header: three 32-bit numbers (id, data size, slot size).
void endianswapstardir(void* entry);
// `count` 32-bit numbers (an id-table page is 128).
void endianswaplongs(void* p, int32_t count);
