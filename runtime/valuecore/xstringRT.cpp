// The growable byte buffer. Blocks come from the standard allocator and are never empty requests: a
// size of 0 still asks for one byte, so that a buffer of size 0 keeps a block (realloc of 0 bytes would
// release it).
#include "runtime/valuecore/xstringRT.h"

#include "runtime/valuecore/utilRT_memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
inline size_t blockbytes(int64_t size) {
    return size > 0 ? size_t(size) : 1;
}

// realloc that releases the old block itself when it cannot give a new one.
void* reallocf(void* p, size_t n) {
    void* q = std::realloc(p, n);
    if (!q) std::free(p);
    return q;
}

void makeempty(xstring* x) {
    x->data = nullptr;
    x->size = 0;
}

// A handle whose bytes may be read: the runtime's validity rule (an id that passes the pointer test,
// which refuses 0xFFFFFFFF, and a live block).
inline bool usable(Handle h) {
    return validhandle(h);
}

int16_t newblock(xstring* x, int32_t size, bool clear) {
    if (!x || size < 0) return 0;
    errno = 0;
    void* p = clear ? std::calloc(1, blockbytes(size)) : std::malloc(blockbytes(size));
    if (!p) {
        makeempty(x);
        return 0;
    }
    x->data = static_cast<uint8_t*>(p);
    x->size = size;
    return 1;
}

// Grows the block to old size + count and copies count bytes from `from` after the old end. `from` is
// read after the block has moved when it pointed into the buffer's own block.
int16_t appendbytes(xstring* x, const uint8_t* from, int32_t count) {
    if (int64_t(x->size) + count > INT32_MAX) return 0;
    const bool own = from && from >= x->data && from < x->data + blockbytes(x->size);
    const size_t offset = own ? size_t(from - x->data) : 0;
    const int32_t old = x->size;
    errno = 0;
    void* p = reallocf(x->data, blockbytes(int64_t(old) + count));
    if (!p || errno != 0) {
        std::free(p);
        makeempty(x);
        return 0;
    }
    x->data = static_cast<uint8_t*>(p);
    x->size = old + count;
    if (count > 0) std::memmove(x->data + old, own ? x->data + offset : from, size_t(count));
    return 1;
}
}  // namespace

int16_t newxstring(xstring* x, int32_t size) {
    return newblock(x, size, false);
}
int16_t newxstringclear(xstring* x, int32_t size) {
    return newblock(x, size, true);
}

void freexstring(xstring* x) {
    if (!x) return;
    std::free(x->data);
    makeempty(x);
}

int16_t setxstringsize(xstring* x, int32_t size) {
    if (!x || !x->data || size < 0) return 0;
    errno = 0;
    void* p = reallocf(x->data, blockbytes(size));
    if (!p || errno != 0) {
        std::free(p);
        makeempty(x);
        return 0;
    }
    x->data = static_cast<uint8_t*>(p);
    x->size = size;
    return 1;
}

int32_t getxstringsize(const xstring* x) {
    return x && x->data ? x->size : 0;
}

int16_t handtoxstring(Handle h, xstring* x) {
    if (!x || !usable(h)) return 0;
    const Size n = GetHandleSize(h);
    if (!newblock(x, n, false)) return 0;
    if (errno != 0) {
        freexstring(x);
        return 0;
    }
    if (n > 0) std::memcpy(x->data, HandlePtr(h), size_t(n));
    return 1;
}

int16_t handandxstring(Handle h, xstring* x) {
    if (!x || !x->data || !usable(h)) return 0;
    // The handle's block does not move while the buffer grows (different allocators).
    return appendbytes(x, HandlePtr(h), GetHandleSize(h));
}

int16_t ptrandxstring(const void*, int32_t, xstring*) {
    return 0;
}

int16_t xstringtonewxstring(xstring* x) {
    if (!x || !x->data) return 0;
    errno = 0;
    void* p = std::malloc(blockbytes(x->size));
    if (!p) return 0;
    if (x->size > 0) std::memcpy(p, x->data, size_t(x->size));
    x->data = static_cast<uint8_t*>(p);
    return 1;
}

int16_t xstringcat(const xstring* src, xstring* dst) {
    if (!src || !dst || !src->data || !dst->data) return 0;
    return appendbytes(dst, src->data, src->size);
}
