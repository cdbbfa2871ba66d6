// A small growable run of bytes in memory of the standard allocator (malloc, calloc, realloc) rather
// than in relocatable handles: create, resize, fill from a handle, append.
//
// Every operation takes a pointer to the buffer; a nil pointer answers 0 (or does nothing). Answers are
// 1 for success and 0 for failure. Each operation clears errno right before its allocation; the
// resizing and appending ones succeed only when the allocator gave a block and errno is still 0.
// A failure after the buffer was touched leaves it empty (no block, size 0); a failure found before any
// allocation leaves it as it was. Nothing here goes through the allocation wrappers or the
// memory-pressure hook.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

struct xstring {
    int32_t size = 0;         // bytes in use
    uint8_t* data = nullptr;  // the block, or nil (then the size is 0)
};

int16_t newxstring(xstring* x, int32_t size);  // a new block of that size; an earlier block is not released
int16_t newxstringclear(xstring* x, int32_t size);  // the same, zero-filled
void freexstring(xstring* x);                       // releases the block: no block, size 0
int16_t setxstringsize(xstring* x, int32_t size);   // resizes (contents kept up to the smaller size)
int32_t getxstringsize(const xstring* x);           // the size when a block exists, else 0
int16_t handtoxstring(Handle h, xstring* x);        // a new block holding a copy of the handle's bytes
int16_t handandxstring(Handle h, xstring* x);       // appends the handle's bytes; the buffer needs a block
// Appending from a pointer is not provided: answers 0 and touches nothing.
int16_t ptrandxstring(const void* bytes, int32_t count, xstring* x);
// Gives the buffer a block of its own holding a copy of its bytes (a by-value copy of a buffer shares
// the block until then); the buffer is unchanged when the copy cannot be had.
int16_t xstringtonewxstring(xstring* x);
int16_t xstringcat(const xstring* src, xstring* dst);  // appends src's bytes to dst; both need blocks
