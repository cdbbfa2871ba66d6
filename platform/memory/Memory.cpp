// Handle table, pointer blocks and block moves over the C allocator.
#include "platform/memory/Memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>
#include <unordered_set>

using namespace memtable;

namespace memtable {
Entry* gChunks[kChunks];
thread_local OSErr gMemErr = noErr;
}  // namespace memtable

namespace {

constexpr uint32_t kGenMax = (1u << (32 - kIndexBits)) - 1;  // generations 1 .. kGenMax

enum : uint8_t { kLocked = 0x80, kPurgeable = 0x40 };

std::mutex gLock;
uint32_t gUsed = 0;                     // slots ever handed out
uint32_t gFreeHead = 0, gFreeTail = 0;  // FIFO of free slots (index + 1)
// The statistics are atomics that are read and written with plain loads and stores: a locked
// read-modify-write costs more than a small block's whole allocation, and a count that two threads
// bump at once only needs to stay readable, not exact (gLive and gMoved change under gLock anyway).
std::atomic<uint64_t> gAllocs{0}, gMoved{0}, gLive{0};
std::atomic<uint32_t> gFailAt{0}, gFailCount{0};

void bump(std::atomic<uint64_t>& counter, int64_t by) {
    counter.store(counter.load(std::memory_order_relaxed) + uint64_t(by), std::memory_order_relaxed);
}

// Counts one allocation and answers whether the test switch makes it fail.
bool allocationFails() {
    bump(gAllocs, 1);
    uint32_t at = gFailAt.load(std::memory_order_relaxed);
    if (at == 0) return false;
    if (at > 1) {
        gFailAt.store(at - 1, std::memory_order_relaxed);
        return false;
    }
    uint32_t left = gFailCount.load(std::memory_order_relaxed);
    if (left <= 1) {
        gFailAt.store(0, std::memory_order_relaxed);
        gFailCount.store(0, std::memory_order_relaxed);
    } else {
        gFailCount.store(left - 1, std::memory_order_relaxed);
    }
    return true;
}

// Tunes the C allocator once, when the handle table is first made. Records unpack into many small
// blocks that are all released together when the object goes; by default the allocator then gives the
// top of its heap back to the system and takes it again (a system call and a page fault a page) for
// the next object. It keeps up to 128 MB of freed heap instead, and takes blocks of up to 32 MB from
// the heap (the most its own adaptive rule would; fixing the trim threshold turns that rule off).
void tuneallocator() {
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// Reserves a new block of exactly `cap` bytes (at least 1 so that an empty block still has an address).
uint8_t* reserve(uint32_t cap, bool clear) {
    size_t n = cap ? cap : 1;
    return static_cast<uint8_t*>(clear ? std::calloc(1, n) : std::malloc(n));
}

Handle newHandle(Size size, Size reservation, bool clear) {
    if (size < 0 || reservation < size) {
        gMemErr = memWZErr;
        return nilhandle;
    }
    if (allocationFails()) {
        gMemErr = memFullErr;
        return nilhandle;
    }
    uint8_t* data = reserve(uint32_t(size), clear);
    if (!data) {
        gMemErr = memFullErr;
        return nilhandle;
    }
    std::lock_guard<std::mutex> g(gLock);
    uint32_t index;
    if (gFreeHead) {
        index = gFreeHead - 1;
    } else {
        // Skip the one index that would make an id of 0xFFFFFFFF at the top generation.
        if (gUsed == kIndexMask) gUsed++;
        if (gUsed > kIndexMask) {
            std::free(data);
            gMemErr = memFullErr;
            return nilhandle;
        }
        index = gUsed++;
        Entry*& chunk = gChunks[index >> kChunkBits];
        if (!chunk) {
            if (index == 0) tuneallocator();
            chunk = static_cast<Entry*>(std::calloc(kChunkSize, sizeof(Entry)));
            if (!chunk) {
                std::free(data);
                gUsed--;
                gMemErr = memFullErr;
                return nilhandle;
            }
        }
    }
    Entry* e = &gChunks[index >> kChunkBits][index & (kChunkSize - 1)];
    if (gFreeHead) {
        gFreeHead = e->nextFree;
        if (!gFreeHead) gFreeTail = 0;
        // The free list reuses the slot freed longest ago (so that an old id stays dead for long), whose
        // entry is far from the cache by then: the next one is fetched now, while this call goes on.
        if (gFreeHead)
            __builtin_prefetch(&gChunks[(gFreeHead - 1) >> kChunkBits][(gFreeHead - 1) & (kChunkSize - 1)], 1);
    }
    uint32_t gen = e->gen + 1u;
    if (gen > kGenMax) gen = 1;
    // Generation 1 at index 0 gives id 0x400000: every id is far above 0x8000.
    e->gen = uint16_t(gen);
    e->data = data;
    e->size = uint32_t(size);
    e->cap = uint32_t(reservation);
    e->room = uint32_t(size);
    e->zerotail = clear && reservation > size;
    e->flags = kLive;
    e->nextFree = 0;
    if (reservation > size) e->touches++;  // as the resize from the reservation to the size would
    bump(gLive, 1);
    gMemErr = noErr;
    return Handle{(gen << kIndexBits) | index};
}

// Gives the entry's block back to the C allocator, leaving it empty with no reservation.
void freeblock(Entry* e) {
    std::free(e->data);
    e->data = nullptr;
    e->size = e->cap = e->room = 0;
    e->zerotail = 0;
}

// Takes `to` bytes of the reservation (room < to <= cap) from the C allocator, the taken part of a
// cleared reservation zeroed; false (block unchanged) when the allocator has none.
bool takeroom(Entry* e, uint32_t to) {
    uint8_t* moved = static_cast<uint8_t*>(std::realloc(e->data, to));
    if (!moved) return false;
    if (moved != e->data) bump(gMoved, e->size);
    if (e->zerotail) std::memset(moved + e->room, 0, to - e->room);
    if (to == e->cap) e->zerotail = 0;
    e->data = moved;
    e->room = to;
    return true;
}

// Grows or shrinks an entry's block; answers false (block unchanged) when it cannot grow.
bool resizeEntry(Entry* e, uint32_t newSize) {
    e->touches++;
    if (newSize <= e->cap && e->data) {
        // Into the reservation: all of it is taken at once, so that from then on the block grows in
        // place up to the reservation, as one made at its reservation would.
        if (newSize > e->room && !takeroom(e, e->cap) && !takeroom(e, newSize)) return false;
        e->size = newSize;
        return true;
    }
    if (allocationFails()) return false;
    // Grow by half again so that a run of appends copies the text only a logarithmic number of times.
    uint64_t want = uint64_t(e->cap) + e->cap / 2;
    if (want < newSize) want = newSize;
    if (want > 0x7FFFFFFFu) want = newSize;
    uint8_t* moved = static_cast<uint8_t*>(std::realloc(e->data, want ? size_t(want) : 1));
    if (!moved && want > newSize) {
        want = newSize;
        moved = static_cast<uint8_t*>(std::realloc(e->data, want ? size_t(want) : 1));
    }
    if (!moved) return false;
    if (moved != e->data) bump(gMoved, e->size);
    // Past the reservation: the part of a cleared one never taken reads as the zeros it held.
    if (e->zerotail) std::memset(moved + e->room, 0, e->cap - e->room);
    e->zerotail = 0;
    e->data = moved;
    e->cap = e->room = uint32_t(want);
    e->size = newSize;
    return true;
}

struct PtrHeader {
    uint32_t size;
    uint32_t cap;
    uint32_t magic;
    uint32_t pad;
};
constexpr uint32_t kPtrMagic = 0x50747242u;  // 'PtrB'

// The first bytes of the live pointer blocks, so that an address can be tested without reading it.
std::mutex gPtrLock;
std::unordered_set<const void*>& livePtrs() {
    static std::unordered_set<const void*> set;
    return set;
}

PtrHeader* ptrHeader(Ptr p) {
    if (!p) return nullptr;
    auto* h = reinterpret_cast<PtrHeader*>(p - sizeof(PtrHeader));
    return h->magic == kPtrMagic ? h : nullptr;
}

Ptr newPtr(Size size, bool clear) {
    if (size < 0) {
        gMemErr = memWZErr;
        return nullptr;
    }
    if (allocationFails()) {
        gMemErr = memFullErr;
        return nullptr;
    }
    size_t n = sizeof(PtrHeader) + size_t(size);
    auto* h = static_cast<PtrHeader*>(clear ? std::calloc(1, n) : std::malloc(n));
    if (!h) {
        gMemErr = memFullErr;
        return nullptr;
    }
    h->size = uint32_t(size);
    h->cap = uint32_t(size);
    h->magic = kPtrMagic;
    gMemErr = noErr;
    {
        std::lock_guard<std::mutex> g(gPtrLock);
        livePtrs().insert(h + 1);
    }
    return reinterpret_cast<Ptr>(h + 1);
}

}  // namespace

Handle NewHandle(Size size) {
    return newHandle(size, size, false);
}
Handle NewHandleClear(Size size) {
    return newHandle(size, size, true);
}
Handle NewHandleReserved(Size size, Size reservation, bool clear) {
    return newHandle(size, reservation < size ? size : reservation, clear);
}

void DisposeHandle(Handle h) {
    std::lock_guard<std::mutex> g(gLock);
    Entry* e = lookup(h);
    if (!e) {
        gMemErr = nilHandleErr;
        return;
    }
    freeblock(e);
    e->flags = 0;
    uint32_t index = h.id & kIndexMask;
    e->nextFree = 0;
    if (gFreeTail) {
        gChunks[(gFreeTail - 1) >> kChunkBits][(gFreeTail - 1) & (kChunkSize - 1)].nextFree = index + 1;
    } else {
        gFreeHead = index + 1;
    }
    gFreeTail = index + 1;
    bump(gLive, -1);
    gMemErr = noErr;
}

void SetHandleSize(Handle h, Size newSize) {
    std::lock_guard<std::mutex> g(gLock);
    Entry* e = lookup(h);
    if (!e || !e->data) {
        gMemErr = nilHandleErr;
        return;
    }
    if (newSize < 0) {
        gMemErr = memWZErr;
        return;
    }
    gMemErr = resizeEntry(e, uint32_t(newSize)) ? noErr : memFullErr;
}

void EmptyHandle(Handle h) {
    std::lock_guard<std::mutex> g(gLock);
    Entry* e = lookup(h);
    if (!e) {
        gMemErr = nilHandleErr;
        return;
    }
    freeblock(e);
    e->touches++;
    gMemErr = noErr;
}

void ReallocateHandle(Handle h, Size size) {
    std::lock_guard<std::mutex> g(gLock);
    Entry* e = lookup(h);
    if (!e || size < 0) {
        gMemErr = e ? memWZErr : nilHandleErr;
        return;
    }
    if (allocationFails()) {
        gMemErr = memFullErr;
        return;
    }
    uint8_t* data = reserve(uint32_t(size), false);
    if (!data) {
        gMemErr = memFullErr;
        return;
    }
    std::free(e->data);
    e->data = data;
    e->touches++;
    e->size = e->cap = e->room = uint32_t(size);
    e->zerotail = 0;
    gMemErr = noErr;
}

void HLock(Handle h) {
    if (Entry* e = lookup(h)) e->flags |= kLocked;
}
void HUnlock(Handle h) {
    if (Entry* e = lookup(h)) e->flags &= uint8_t(~kLocked);
}
int8_t HGetState(Handle h) {
    Entry* e = lookup(h);
    return e ? int8_t(e->flags & (kLocked | kPurgeable)) : 0;
}
void HSetState(Handle h, int8_t state) {
    if (Entry* e = lookup(h))
        e->flags = uint8_t((e->flags & kLive) | (uint8_t(state) & (kLocked | kPurgeable)));
}
void HNoPurge(Handle h) {
    if (Entry* e = lookup(h)) e->flags &= uint8_t(~kPurgeable);
}
void HPurge(Handle h) {
    if (Entry* e = lookup(h)) e->flags |= kPurgeable;
}
void MoveHHi(Handle) {}

OSErr HandToHand(Handle* h) {
    if (!h) return gMemErr = nilHandleErr;
    Entry* e = lookup(*h);
    if (!e || !e->data) return gMemErr = nilHandleErr;
    Size n = Size(e->size);
    Handle copy = NewHandle(n);
    if (!copy) return gMemErr = memFullErr;
    std::memcpy(HandlePtr(copy), HandlePtr(*h), size_t(n));
    *h = copy;
    return gMemErr = noErr;
}

OSErr PtrToHand(const void* src, Handle* dst, Size len) {
    if (!dst || len < 0 || (len > 0 && !src)) return gMemErr = memWZErr;
    Handle h = NewHandle(len);
    if (!h) return gMemErr = memFullErr;
    if (len) std::memcpy(HandlePtr(h), src, size_t(len));
    *dst = h;
    return gMemErr = noErr;
}

OSErr PtrToXHand(const void* src, Handle dst, Size len) {
    if (len < 0 || (len > 0 && !src)) return gMemErr = memWZErr;
    SetHandleSize(dst, len);
    if (gMemErr) return gMemErr;
    if (len) std::memmove(HandlePtr(dst), src, size_t(len));
    return gMemErr = noErr;
}

OSErr PtrAndHand(const void* src, Handle dst, Size len) {
    if (len < 0 || (len > 0 && !src)) return gMemErr = memWZErr;
    Size old = GetHandleSize(dst);
    if (gMemErr) return gMemErr;
    if (int64_t(old) + len > kMaxHandleSize) return gMemErr = memFullErr;
    // The source may lie inside the destination's own block, which can move when it grows.
    uint8_t* base = HandlePtr(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    bool inside = base && s >= base && s < base + old;
    size_t offset = inside ? size_t(s - base) : 0;
    SetHandleSize(dst, old + len);
    if (gMemErr) return gMemErr;
    base = HandlePtr(dst);
    if (len) std::memmove(base + old, inside ? base + offset : s, size_t(len));
    return gMemErr = noErr;
}

OSErr HandAndHand(Handle src, Handle dst) {
    Entry* e = lookup(src);
    if (!e || !e->data) return gMemErr = nilHandleErr;
    Size n = Size(e->size);
    Size old = GetHandleSize(dst);
    if (gMemErr) return gMemErr;
    if (int64_t(old) + n > kMaxHandleSize) return gMemErr = memFullErr;
    SetHandleSize(dst, old + n);
    if (gMemErr) return gMemErr;
    if (n) std::memmove(HandlePtr(dst) + old, HandlePtr(src), size_t(n));
    return gMemErr = noErr;
}

int32_t Munger(Handle h, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2, int32_t len2) {
    Size size = GetHandleSize(h);
    if (gMemErr || offset < 0 || offset > size) return -1;
    int32_t at = offset;
    int32_t target;
    if (ptr1 && len1 > 0) {
        const uint8_t* base = HandlePtr(h);
        const uint8_t* pat = static_cast<const uint8_t*>(ptr1);
        at = -1;
        for (int32_t i = offset; int64_t(i) + len1 <= size; i++) {
            if (base[i] == pat[0] && std::memcmp(base + i, pat, size_t(len1)) == 0) {
                at = i;
                break;
            }
        }
        if (at < 0) return -1;
        target = len1;
    } else {
        target = (len1 < 0 || int64_t(offset) + len1 > size) ? size - offset : len1;
    }
    if (!ptr2) return at;
    if (len2 < 0) len2 = 0;
    int64_t grown = int64_t(size) - target + len2;
    if (grown > kMaxHandleSize) {
        gMemErr = memFullErr;
        return -1;
    }
    int32_t newSize = int32_t(grown);
    // Keep a copy of the replacement in case it lies inside the block that is about to move.
    uint8_t small[256];
    uint8_t* rep = len2 <= 256 ? small : static_cast<uint8_t*>(std::malloc(size_t(len2)));
    if (!rep) {
        gMemErr = memFullErr;
        return -1;
    }
    if (len2) std::memcpy(rep, ptr2, size_t(len2));
    if (len2 > target) {
        SetHandleSize(h, newSize);
        if (gMemErr) {
            if (rep != small) std::free(rep);
            return -1;
        }
    }
    uint8_t* base = HandlePtr(h);
    std::memmove(base + at + len2, base + at + target, size_t(size - at - target));
    if (len2) std::memcpy(base + at, rep, size_t(len2));
    if (len2 < target) SetHandleSize(h, newSize);
    if (rep != small) std::free(rep);
    gMemErr = noErr;
    return at + len2;
}

Ptr NewPtr(Size size) {
    return newPtr(size, false);
}
Ptr NewPtrClear(Size size) {
    return newPtr(size, true);
}

void DisposePtr(Ptr p) {
    PtrHeader* h = ptrHeader(p);
    if (!h) {
        gMemErr = memAdrErr;
        return;
    }
    h->magic = 0;
    {
        std::lock_guard<std::mutex> g(gPtrLock);
        livePtrs().erase(p);
    }
    std::free(h);
    gMemErr = noErr;
}

bool IsPointerValid(const void* p) {
    std::lock_guard<std::mutex> g(gPtrLock);
    return livePtrs().count(p) != 0;
}

Size GetPtrSize(Ptr p) {
    PtrHeader* h = ptrHeader(p);
    if (!h) {
        gMemErr = memAdrErr;
        return 0;
    }
    gMemErr = noErr;
    return Size(h->size);
}

void SetPtrSize(Ptr p, Size newSize) {
    PtrHeader* h = ptrHeader(p);
    if (!h || newSize < 0) {
        gMemErr = h ? memWZErr : memAdrErr;
        return;
    }
    if (uint32_t(newSize) > h->cap) {
        gMemErr = memFullErr;  // pointer blocks never move
        return;
    }
    h->size = uint32_t(newSize);
    gMemErr = noErr;
}

void BlockMoveData(const void* src, void* dst, Size len) {
    if (len > 0) std::memmove(dst, src, size_t(len));
}
void BlockMove(const void* src, void* dst, Size len) {
    BlockMoveData(src, dst, len);
}
void BlockZero(void* dst, Size len) {
    if (len > 0) std::memset(dst, 0, size_t(len));
}

OSErr MemError() {
    return gMemErr;
}
OSErr LMGetMemErr() {
    return gMemErr;
}

Size HandleCapacity(Handle h) {
    Entry* e = lookup(h);
    return e ? Size(e->cap) : 0;
}

void CompactHandle(Handle h) {
    std::lock_guard<std::mutex> g(gLock);
    Entry* e = lookup(h);
    if (!e || !e->data || (e->flags & kLocked) || e->cap <= e->size) return;
    // Shrinking a block the C allocator holds in its heap keeps it in place; should it move all the
    // same, the bytes go with it.
    uint8_t* moved = static_cast<uint8_t*>(std::realloc(e->data, e->size ? e->size : 1));
    if (!moved) return;
    if (moved != e->data) {
        bump(gMoved, e->size);
        e->touches++;
    }
    e->data = moved;
    e->cap = e->room = e->size;
    e->zerotail = 0;
}

MemStats GetMemStats() {
    return MemStats{gAllocs.load(), gMoved.load(), gLive.load()};
}
void ResetMemStats() {
    gAllocs = 0;
    gMoved = 0;
}
void MemTestFailAllocation(uint32_t n, uint32_t count) {
    gFailCount = count ? count : 1;
    gFailAt = n;
}
