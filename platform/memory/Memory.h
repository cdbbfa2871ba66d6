// Memory layer: relocatable blocks (handles) as 32-bit ids, pointer blocks and block moves.
//
// A Handle is an index into one handle table plus a generation. Every live id is at least 0x8000 and is
// never 0xFFFFFFFF, so the runtime's pointer test holds as written. A disposed id stays invalid (its
// generation no longer matches) until the slot's generation wraps, which takes ~1000 reuses of the
// same slot; slots are reused first-in first-out to keep that distance long.
//
// HandlePtr() answers the block's current address. Resizing a handle may move its block; code takes
// HandlePtr() again after any call that may allocate.
// Lookups take no lock; creating, resizing and disposing are serialised by one lock, so the few worker
// threads that touch handles stay safe. Small blocks come from a pool of size classes (Memory.cpp).
#pragma once
#include "platform/memory/LayerState.h"
#include "platform/memory/MacTypes.h"

#include <bit>
#include <cstddef>
#include <cstring>

// 1 when this build runs under AddressSanitizer, which then sees the pooled blocks' bounds and the
// disposed blocks too. gcc defines __SANITIZE_ADDRESS__; clang answers __has_feature instead.
#if defined(__SANITIZE_ADDRESS__)
#define TV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TV_ADDRESS_SANITIZER
#define TV_ADDRESS_SANITIZER 0
#endif

struct Handle {
    uint32_t id = 0;
    constexpr explicit operator bool() const { return id != 0; }
    friend constexpr bool operator==(Handle a, Handle b) { return a.id == b.id; }
};
static_assert(sizeof(Handle) == 4);

// The largest block a handle holds: sizes are signed 32-bit. Size arithmetic that may pass it is done in
// 64 bits and answers memFullErr.
inline constexpr Size kMaxHandleSize = 0x7FFFFFFF;
constexpr Handle nilhandle{};
using RgnHandle = Handle;

// The pointer test: a 32-bit value passes when it is at least 0x8000 and not 0xFFFFFFFF.
constexpr bool PointerPasses32(uint32_t v) {
    return v >= 0x8000u && v != 0xFFFFFFFFu;
}
// The same test for a native address (small addresses and the all-ones address fail).
inline bool PointerPasses(const void* p) {
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return v >= 0x8000u && v != UINTPTR_MAX && v != 0xFFFFFFFFu;
}

// ---- the handle table ----
// Its look-ups are here so that the calls every block access makes (HandlePtr, GetHandleSize,
// HandleValid) are inlined; the table itself is the layer's record (LayerState.h), everything else about it
// Memory.cpp's.
namespace memtable {

// The generation an entry was last handed out at (0: never), live or not.
inline constexpr uint32_t entrygen(const Entry& e) {
    return e.key >> kIndexBits;
}
// The key of the entry at `index` while it is not live, last handed out at generation `gen`.
inline constexpr uint32_t idlekey(uint32_t index, uint32_t gen) {
    return (gen << kIndexBits) | (index ^ 1u);
}

// The live entry an id names, or nullptr: the entry at the id's index when its key is the id.
inline Entry* lookup(Handle h) {
    Entry* e = &platmemory.table[h.id & kIndexMask];
    return e->key == h.id ? e : nullptr;
}
// The address of an entry's block that holds at least `n` bytes. Only an empty block has no address, and
// it holds none (every resize and every new block gives the entry an address before its size), so that for
// n of 1 or more the address is known to be one: the compiler then answers a caller's test of it from
// the size's test alone.
inline uint8_t* sizedblock(const Entry& e, Size n) {
    if (n > 0 && !e.data) __builtin_unreachable();
    return e.data;
}
}  // namespace memtable

// ---- handles ----
Handle NewHandle(Size size);
Handle NewHandleClear(Size size);
// A handle of `size` bytes reserved as `reserve` (at least size): the same as NewHandle(reserve) (or
// NewHandleClear) followed by SetHandleSize(size), one allocation, but only `size` bytes are taken now.
Handle NewHandleReserved(Size size, Size reserve, bool clear);
void DisposeHandle(Handle h);
// 0 and MemError nilHandleErr for an invalid handle
inline Size GetHandleSize(Handle h) {
    memtable::Entry* e = memtable::lookup(h);
    platmemorythread.memerr = e ? noErr : nilHandleErr;
    return e ? Size(e->size) : 0;
}
// SetHandleSize's every case, under the table's lock. MemError: memFullErr when it cannot grow.
void SetHandleSizeLocked(Handle h, Size newSize);
// Resizes the block; MemError: memFullErr when it cannot grow. A size within the bytes the block has
// already taken is set in line without the lock: like HandlePtr's count it writes only the handle's
// own entry (its size and touch count), as SetHandleSizeLocked writes it there.
inline void SetHandleSize(Handle h, Size newSize) {
    memtable::Entry* e = memtable::lookup(h);
    if (e && e->data && newSize >= 0 && uint32_t(newSize) <= e->room) {
        e->touches++;
        e->size = uint32_t(newSize);
        platmemorythread.memerr = noErr;
        return;
    }
    SetHandleSizeLocked(h, newSize);
}
// the block's address; nullptr for a nil, stale or empty handle
inline uint8_t* HandlePtr(Handle h) {
    memtable::Entry* e = memtable::lookup(h);
    if (!e) return nullptr;
    e->touches++;
    return e->data;
}
// the id names a live table entry (it may be empty)
inline bool HandleIsLive(Handle h) {
    return memtable::lookup(h) != nullptr;
}
// Counts each address handed out by HandlePtr and each resize or emptying of the block (0 for a dead
// id). Writing a block takes its address, so a reader that finds the count where it left it knows the
// bytes are those it read; a cache of something derived from a block's bytes can rely on it.
inline uint32_t HandleTouches(Handle h) {
    memtable::Entry* e = memtable::lookup(h);
    return e ? e->touches : 0;
}
// Starts fetching the handle's table entry into the cache, so that a look-up of it a little later does
// not wait for memory. Reads nothing.
inline void HandlePrefetch(Handle h) {
    __builtin_prefetch(&platmemory.table[h.id & memtable::kIndexMask]);
}
// The block's address when it holds at least `n` bytes (counted as HandlePtr counts it), else nullptr;
// MemError as GetHandleSize leaves it. The pair GetHandleSize and HandlePtr in one look-up.
inline uint8_t* HandlePtrAtLeast(Handle h, Size n) {
    memtable::Entry* e = memtable::lookup(h);
    platmemorythread.memerr = e ? noErr : nilHandleErr;
    if (!e || Size(e->size) < n || (n <= 0 && !e->data)) return nullptr;
    e->touches++;
    return memtable::sizedblock(*e, n);
}
// HandlePtrAtLeast for a caller that tells a failure by the null answer alone: the same address, counted
// the same way, with MemError left as it was.
inline uint8_t* HandlePtrAtLeastQuiet(Handle h, Size n) {
    memtable::Entry* e = memtable::lookup(h);
    if (!e || Size(e->size) < n || (n <= 0 && !e->data)) return nullptr;
    e->touches++;
    return memtable::sizedblock(*e, n);
}
// The block's address when it holds exactly `n` bytes, n at least 1 (counted as HandlePtr counts it),
// else nullptr; MemError as GetHandleSize leaves it. GetHandleSize and HandlePtr in one look-up.
inline uint8_t* HandlePtrExactly(Handle h, Size n) {
    memtable::Entry* e = memtable::lookup(h);
    platmemorythread.memerr = e ? noErr : nilHandleErr;
    if (!e || Size(e->size) != n || !e->data) return nullptr;
    e->touches++;
    return memtable::sizedblock(*e, n);
}
// The block's touch count (HandleTouches) when the handle is valid (HandleValid); false when it is not.
// The pair HandleValid and HandleTouches in one look-up.
inline bool HandleValidTouches(Handle h, uint32_t* touches) {
    memtable::Entry* e = memtable::lookup(h);
    if (!e || !e->data) return false;
    *touches = e->touches;
    return true;
}
// Live and not empty: the runtime's validity rule. An id that fails the pointer test names no live
// entry (its generation is 0, or it is 0xFFFFFFFF, whose index is never handed out), so the look-up
// alone answers it.
inline bool HandleValid(Handle h) {
    memtable::Entry* e = memtable::lookup(h);
    return e && e->data;
}
void EmptyHandle(Handle h);                  // frees the block, keeps the id (its master pointer is nil)
void ReallocateHandle(Handle h, Size size);  // gives an emptied handle a new block
void HLock(Handle h);
void HUnlock(Handle h);
int8_t HGetState(Handle h);
void HSetState(Handle h, int8_t state);
void HNoPurge(Handle h);
void HPurge(Handle h);
// Whether the handle is live and marked purgeable (HPurge): false for an invalid id.
bool HandlePurgeable(Handle h);
void MoveHHi(Handle h);

OSErr HandToHand(Handle* h);                              // *h becomes a new copy of itself
OSErr PtrToHand(const void* src, Handle* dst, Size len);  // *dst becomes a new handle with the bytes
OSErr PtrToXHand(const void* src, Handle dst, Size len);  // dst holds exactly the bytes
OSErr PtrAndHand(const void* src, Handle dst, Size len);  // appends
OSErr HandAndHand(Handle src, Handle dst);                // appends src's bytes to dst
// Munger: find ptr1 (or take len1 bytes when ptr1 is nil; len1 < 0 means to the end) at or after offset
// and replace it by ptr2/len2. With ptr2 nil it only finds. Answers the offset after the replacement (the
// found offset when only finding) or a negative number when nothing was found.
int32_t Munger(Handle h, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2, int32_t len2);

// ---- pointer blocks ----
Ptr NewPtr(Size size);
Ptr NewPtrClear(Size size);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);
// Whether the address is the first byte of a live pointer block; the address is never read.
bool IsPointerValid(const void* p);
void SetPtrSize(Ptr p, Size newSize);  // a block cannot grow past its reservation: MemError memFullErr

// ---- block moves ----
void BlockMoveData(const void* src, void* dst, Size len);  // overlap-safe
void BlockMove(const void* src, void* dst, Size len);
void BlockZero(void* dst, Size len);

// ---- errors ----
// The last error of this thread's memory calls; inline, as every resize's caller reads it.
inline OSErr MemError() {
    return platmemorythread.memerr;
}
inline OSErr LMGetMemErr() {
    return platmemorythread.memerr;
}

// ---- introspection and test switches ----
Size HandleCapacity(Handle h);  // bytes reserved for the block (its size plus headroom)
// Gives back the block's headroom, so that its capacity is its size (a locked block is left as it is).
void CompactHandle(Handle h);
struct MemStats {
    uint64_t allocations;  // blocks created or grown past their reservation
    uint64_t bytesMoved;   // bytes copied because a block had to move to grow
    uint64_t liveHandles;
};
MemStats GetMemStats();
void ResetMemStats();
// Make the n-th allocation from now fail (1 = the next one), and the `count` - 1 allocations after it.
// n = 0 switches the failure off. Allocations are new handles, new pointer blocks and growths past a
// block's reservation.
void MemTestFailAllocation(uint32_t n, uint32_t count = 1);
