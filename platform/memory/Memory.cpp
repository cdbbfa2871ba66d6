// Handle table, pointer blocks and block moves over the C allocator.
#include "platform/memory/Memory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>
#include <linux/membarrier.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#if TV_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define TV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define TV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define TV_POISON(p, n) ((void)(p), (void)(n))
#define TV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

using namespace memtable;

constinit PlatMemoryState platmemory;
constinit thread_local PlatMemoryThreadState platmemorythread [[gnu::tls_model("initial-exec")]];

namespace {
// The one entry whose key 0 would match an id (0, at index 0) is marked not live before any other
// initialisation runs, so that the nil id names nothing even before the first handle is made.
[[gnu::constructor(101)]] void marktable() {
    platmemory.table[0].key = idlekey(0, 0);
}
}  // namespace

// The table's lock (LayerState.h): the owner takes it with plain stores and loads, another thread with
// the mutex and a barrier on every running thread.
inline void TableLock::lock() {
    PlatMemoryThreadState& self = platmemorythread;
    if (self.tablerole == kUnknown) decide();
    if (self.tablerole == kOwner) {
        ownerIn_.store(true, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (others_.load(std::memory_order_acquire) == 0) return;
        ownerIn_.store(false, std::memory_order_release);
        mutex_.lock();
        self.ownerqueued = true;
        return;
    }
    mutex_.lock();
    if (!biased_) return;
    others_.store(1, std::memory_order_relaxed);
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    for (int spins = 0; ownerIn_.load(std::memory_order_acquire); spins++)
        if (spins > 100) sched_yield();
}
inline void TableLock::unlock() {
    PlatMemoryThreadState& self = platmemorythread;
    if (self.tablerole == kOwner) {
        if (self.ownerqueued) {
            self.ownerqueued = false;
            mutex_.unlock();
        } else {
            ownerIn_.store(false, std::memory_order_release);
        }
        return;
    }
    if (biased_) others_.store(0, std::memory_order_release);
    mutex_.unlock();
}
void TableLock::decide() {
    std::call_once(decided_, [this] {
        biased_ = syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
        if (biased_) platmemorythread.tablerole = kOwner;
    });
    if (platmemorythread.tablerole == kUnknown) platmemorythread.tablerole = kOther;
}

namespace {

constexpr uint32_t kGenMax = (1u << (32 - kIndexBits)) - 1;  // generations 1 .. kGenMax

enum : uint8_t { kLocked = 0x80, kPurgeable = 0x40 };

constexpr uint32_t kFetchAhead = 16;

Entry* entryat(uint32_t index) {
    return &platmemory.table[index];
}

// Makes room in the ring for one more slot; false when it cannot grow.
bool ringfor(uint32_t slots) {
    if (slots <= platmemory.ringcap) return true;
    uint32_t cap = platmemory.ringcap ? platmemory.ringcap * 2 : 1024;
    auto* ring = static_cast<uint32_t*>(std::malloc(size_t(cap) * sizeof(uint32_t)));
    if (!ring) return false;
    for (uint32_t i = 0; i < platmemory.ringcount; i++)
        ring[i] = platmemory.freering[(platmemory.ringhead + i) & (platmemory.ringcap - 1)];
    std::free(platmemory.freering);
    platmemory.freering = ring;
    platmemory.ringcap = cap;
    platmemory.ringhead = 0;
    return true;
}

void bump(std::atomic<uint64_t>& counter, int64_t by) {
    counter.store(counter.load(std::memory_order_relaxed) + uint64_t(by), std::memory_order_relaxed);
}

// Counts one allocation and answers whether the test switch makes it fail.
bool allocationFails() {
    bump(platmemory.allocs, 1);
    uint32_t at = platmemory.failat.load(std::memory_order_relaxed);
    if (at == 0) return false;
    if (at > 1) {
        platmemory.failat.store(at - 1, std::memory_order_relaxed);
        return false;
    }
    uint32_t left = platmemory.failcount.load(std::memory_order_relaxed);
    if (left <= 1) {
        platmemory.failat.store(0, std::memory_order_relaxed);
        platmemory.failcount.store(0, std::memory_order_relaxed);
    } else {
        platmemory.failcount.store(left - 1, std::memory_order_relaxed);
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

// ---- the small-block pool ----
// Records unpack into thousands of small blocks that are all given back together when the object goes.
// Blocks of up to pool::kLargest bytes come from size classes carved out of 64 KB slabs instead of the C
// allocator: a free block goes on its class's stack (last in, first out) and the next block of the
// class is taken from there, so making and releasing one is a few loads and
// stores under the table's lock. A block's entry keeps its class (Entry::pool), so releasing it reads
// nothing but the entry. Slabs are never given back to the system; the C allocator keeps freed heap
// too.
//
// Under AddressSanitizer a pooled block has a redzone of pool::kRedzone bytes after it, every byte past
// the requested size is poisoned, a free block is poisoned whole and waits in a quarantine before it is
// reused, so overruns and uses after disposal are reported as they are for the C allocator's blocks.
namespace pool {

constexpr uint32_t kSlabBytes = 64u << 10;
constexpr uint32_t kHeader = 16;  // the slab header (its link); keeps the blocks 16-byte aligned
constexpr uint32_t kLargest = 1024;
#if TV_ADDRESS_SANITIZER
constexpr uint32_t kRedzone = 16;
constexpr uint32_t kQuarantine = 4096;  // disposed blocks held back from reuse
#else
constexpr uint32_t kRedzone = 0;
#endif
constexpr uint16_t kSizes[] = {16,  32,  48,  64,  80,  96,  112, 128, 160, 192,
                               224, 256, 320, 384, 448, 512, 640, 768, 896, 1024};
constexpr int kClasses = int(sizeof kSizes / sizeof kSizes[0]);
static_assert(kSizes[kClasses - 1] == kLargest);

// The class of a block of n bytes (n <= kLargest), by n rounded up to 16.
struct ClassTable {
    uint8_t of[kLargest / 16 + 1];
    constexpr ClassTable() : of{} {
        int c = 0;
        for (uint32_t k = 0; k <= kLargest / 16; k++) {
            while (kSizes[c] < k * 16) c++;
            of[k] = uint8_t(c);
        }
    }
};
constexpr ClassTable kClassOf{};

}  // namespace pool
}  // namespace

struct memtable::PoolSlab {
    PoolSlab* next;  // every slab, so that they stay reachable
    uint64_t pad;
};

namespace {
namespace pool {
using Slab = memtable::PoolSlab;
static_assert(sizeof(Slab) == kHeader);

static_assert(kClasses == memtable::kPoolClasses);
#if TV_ADDRESS_SANITIZER
static_assert(kQuarantine == memtable::kPoolQuarantine);
using Held = memtable::PoolHeld;
#endif

inline bool pooled(uint32_t n) {
    return n + kRedzone <= kLargest;
}
inline int classfor(uint32_t n) {
    return kClassOf.of[(n + kRedzone + 15) / 16];
}

// Makes the first n bytes of a block (n at least 1, as for an empty block of the C allocator)
// addressable and the rest of it poisoned.
inline void expose(uint8_t* p, int cls, uint32_t n) {
    TV_POISON(p, kSizes[cls]);
    TV_UNPOISON(p, n ? n : 1);
}

// A block of n bytes of class cls (classfor(n)); nullptr when no slab can be had. Called under the
// table's lock.
uint8_t* take(uint32_t n, int cls) {
    if (platmemory.freecount[cls]) {
        uint8_t* p = platmemory.free[cls][--platmemory.freecount[cls]];
        expose(p, cls, n);
        return p;
    }
    if (platmemory.bumpend[cls] - platmemory.bump[cls] < kSizes[cls]) {
        const uint32_t room = platmemory.freeroom[cls] + (kSlabBytes - kHeader) / kSizes[cls];
        auto* stack = static_cast<uint8_t**>(std::realloc(platmemory.free[cls], room * sizeof(uint8_t*)));
        if (!stack) return nullptr;
        platmemory.free[cls] = stack;
        auto* slab = static_cast<Slab*>(std::malloc(kSlabBytes));
        if (!slab) return nullptr;
        platmemory.freeroom[cls] = room;
        slab->next = platmemory.slabs;
        slab->pad = 0;
        platmemory.slabs = slab;
        platmemory.bump[cls] = reinterpret_cast<uint8_t*>(slab) + kHeader;
        platmemory.bumpend[cls] = reinterpret_cast<uint8_t*>(slab) + kSlabBytes;
        TV_POISON(platmemory.bump[cls], kSlabBytes - kHeader);
    }
    uint8_t* p = platmemory.bump[cls];
    platmemory.bump[cls] += kSizes[cls];
    expose(p, cls, n);
    return p;
}

// Puts a block of class cls back on its class's stack. Called under the table's lock.
void give(uint8_t* p, int cls) {
    TV_POISON(p, kSizes[cls]);
#if TV_ADDRESS_SANITIZER
    // A disposed block waits in the quarantine before it is handed out again, so that an address kept
    // past the disposal still points at poisoned bytes for a while, as with the C allocator.
    if (platmemory.heldcount < kQuarantine) {
        platmemory.held[(platmemory.heldnext + platmemory.heldcount++) % kQuarantine] = Held{p, cls};
        return;
    }
    const Held oldest = platmemory.held[platmemory.heldnext];
    platmemory.held[platmemory.heldnext] = Held{p, cls};
    platmemory.heldnext = (platmemory.heldnext + 1) % kQuarantine;
    p = oldest.p;
    cls = oldest.cls;
#endif
    platmemory.free[cls][platmemory.freecount[cls]++] = p;
}

}  // namespace pool

// Reserves a new block of exactly `cap` bytes (at least 1 so that an empty block still has an address)
// from the pool when it is small (*pool set to its class + 1), else from the C allocator (*pool 0).
// Called under the table's lock.
uint8_t* reserve(uint32_t cap, bool clear, uint8_t* pool) {
    *pool = 0;
    if (pool::pooled(cap)) {
        const int cls = pool::classfor(cap);
        uint8_t* p = pool::take(cap, cls);
        if (p) *pool = uint8_t(cls + 1);
        if (p && clear) std::memset(p, 0, cap);
        return p;
    }
    size_t n = cap ? cap : 1;
    return static_cast<uint8_t*>(clear ? std::calloc(1, n) : std::malloc(n));
}

// Gives an entry's block back where it came from (nothing for an empty entry).
void release(Entry* e) {
    if (e->pool) {
        if (e->data) pool::give(e->data, e->pool - 1);
        e->pool = 0;
    } else {
        std::free(e->data);
    }
}

// A block of the C allocator of `to` bytes in place of the entry's pooled one, holding its first `keep`
// bytes; false (block unchanged) when the allocator has none. A pooled block never grows in place: it
// moves out of the pool.
bool leavepool(Entry* e, uint32_t to, uint32_t keep) {
    auto* moved = static_cast<uint8_t*>(std::malloc(to ? to : 1));
    if (!moved) return false;
    if (keep) std::memcpy(moved, e->data, keep);
    pool::give(e->data, e->pool - 1);
    e->pool = 0;
    e->data = moved;
    return true;
}

Handle newHandle(Size size, Size reservation, bool clear) {
    if (size < 0 || reservation < size) {
        platmemorythread.memerr = memWZErr;
        return nilhandle;
    }
    if (allocationFails()) {
        platmemorythread.memerr = memFullErr;
        return nilhandle;
    }
    std::lock_guard<TableLock> g(platmemory.lock);
    uint32_t index;
    const bool reuse = platmemory.ringcount != 0;
    if (reuse) {
        index = platmemory.freering[platmemory.ringhead];
    } else {
        // Skip the one index that would make an id of 0xFFFFFFFF at the top generation.
        if (platmemory.used == kIndexMask) platmemory.used++;
        if (platmemory.used > kIndexMask || !ringfor(platmemory.used + 1)) {
            platmemorythread.memerr = memFullErr;
            return nilhandle;
        }
        index = platmemory.used;
        if (index == 0) tuneallocator();
    }
    uint8_t pooled;
    uint8_t* data = reserve(uint32_t(size), clear, &pooled);
    if (!data) {
        platmemorythread.memerr = memFullErr;
        return nilhandle;
    }
    if (reuse) {
        platmemory.ringhead = (platmemory.ringhead + 1) & (platmemory.ringcap - 1);
        platmemory.ringcount--;
        // The slot reused is the one freed longest ago (so that an old id stays dead for long), whose
        // entry is far from the cache by then: the entry a few reuses on is fetched now.
        if (platmemory.ringcount > kFetchAhead)
            __builtin_prefetch(
                entryat(platmemory.freering[(platmemory.ringhead + kFetchAhead) & (platmemory.ringcap - 1)]),
                1);
    } else {
        platmemory.used++;
    }
    Entry* e = entryat(index);
    uint32_t gen = entrygen(*e) + 1u;
    if (gen > kGenMax) gen = 1;
    // Generation 1 at index 0 gives id 0x400000: every id is far above 0x8000.
    const Handle h{(gen << kIndexBits) | index};
    e->key = h.id;
    e->data = data;
    e->size = uint32_t(size);
    e->cap = uint32_t(reservation);
    e->room = uint32_t(size);
    e->zerotail = clear && reservation > size;
    e->flags = kLive;
    e->pool = pooled;
    if (reservation > size) e->touches++;  // as the resize from the reservation to the size would
    bump(platmemory.live, 1);
    platmemorythread.memerr = noErr;
    return h;
}

// Gives the entry's block back (to the pool or the C allocator), leaving it empty with no reservation.
void freeblock(Entry* e) {
    release(e);
    e->data = nullptr;
    e->size = e->cap = e->room = 0;
    e->zerotail = 0;
}

// Takes `to` bytes of the reservation (room < to <= cap) from the C allocator (a pooled block moves out
// of the pool), the taken part of a cleared reservation zeroed; false (block unchanged) when the
// allocator has none.
bool takeroom(Entry* e, uint32_t to) {
    if (e->pool) {
        if (!leavepool(e, to, e->room)) return false;
        bump(platmemory.moved, e->size);
        if (e->zerotail) std::memset(e->data + e->room, 0, to - e->room);
        if (to == e->cap) e->zerotail = 0;
        e->room = to;
        return true;
    }
    uint8_t* moved = static_cast<uint8_t*>(std::realloc(e->data, to));
    if (!moved) return false;
    if (moved != e->data) bump(platmemory.moved, e->size);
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
    uint8_t* moved;
    if (e->pool) {
        // All `room` bytes of the pooled block are kept (room <= cap < newSize <= want).
        bool left = leavepool(e, uint32_t(want), e->room);
        if (!left && want > newSize) {
            want = newSize;
            left = leavepool(e, uint32_t(want), e->room);
        }
        if (!left) return false;
        bump(platmemory.moved, e->size);
        moved = e->data;
    } else {
        moved = static_cast<uint8_t*>(std::realloc(e->data, want ? size_t(want) : 1));
        if (!moved && want > newSize) {
            want = newSize;
            moved = static_cast<uint8_t*>(std::realloc(e->data, want ? size_t(want) : 1));
        }
        if (!moved) return false;
        if (moved != e->data) bump(platmemory.moved, e->size);
    }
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
std::unordered_set<const void*>& livePtrs() {
    return platmemory.liveptrs.get();
}

PtrHeader* ptrHeader(Ptr p) {
    if (!p) return nullptr;
    auto* h = reinterpret_cast<PtrHeader*>(p - sizeof(PtrHeader));
    return h->magic == kPtrMagic ? h : nullptr;
}

Ptr newPtr(Size size, bool clear) {
    if (size < 0) {
        platmemorythread.memerr = memWZErr;
        return nullptr;
    }
    if (allocationFails()) {
        platmemorythread.memerr = memFullErr;
        return nullptr;
    }
    size_t n = sizeof(PtrHeader) + size_t(size);
    auto* h = static_cast<PtrHeader*>(clear ? std::calloc(1, n) : std::malloc(n));
    if (!h) {
        platmemorythread.memerr = memFullErr;
        return nullptr;
    }
    h->size = uint32_t(size);
    h->cap = uint32_t(size);
    h->magic = kPtrMagic;
    platmemorythread.memerr = noErr;
    {
        std::lock_guard<std::mutex> g(platmemory.ptrlock);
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

namespace {

// The live entry of a handle, or nullptr with MemError nilHandleErr.
Entry* liveentry(Handle h) {
    Entry* e = lookup(h);
    if (!e) platmemorythread.memerr = nilHandleErr;
    return e;
}

}  // namespace

void DisposeHandle(Handle h) {
    std::lock_guard<TableLock> g(platmemory.lock);
    Entry* e = liveentry(h);
    if (!e) return;
    freeblock(e);
    e->flags = 0;
    e->key = idlekey(h.id & kIndexMask, entrygen(*e));
    platmemory.freering[(platmemory.ringhead + platmemory.ringcount) & (platmemory.ringcap - 1)] =
        h.id & kIndexMask;
    platmemory.ringcount++;
    bump(platmemory.live, -1);
    platmemorythread.memerr = noErr;
}

void SetHandleSizeLocked(Handle h, Size newSize) {
    std::lock_guard<TableLock> g(platmemory.lock);
    Entry* e = lookup(h);
    if (!e || !e->data) {
        platmemorythread.memerr = nilHandleErr;
        return;
    }
    if (newSize < 0) {
        platmemorythread.memerr = memWZErr;
        return;
    }
    platmemorythread.memerr = resizeEntry(e, uint32_t(newSize)) ? noErr : memFullErr;
}

void EmptyHandle(Handle h) {
    std::lock_guard<TableLock> g(platmemory.lock);
    Entry* e = liveentry(h);
    if (!e) return;
    freeblock(e);
    e->touches++;
    platmemorythread.memerr = noErr;
}

void ReallocateHandle(Handle h, Size size) {
    std::lock_guard<TableLock> g(platmemory.lock);
    Entry* e = lookup(h);
    if (!e || size < 0) {
        platmemorythread.memerr = e ? memWZErr : nilHandleErr;
        return;
    }
    if (allocationFails()) {
        platmemorythread.memerr = memFullErr;
        return;
    }
    uint8_t pooled;
    uint8_t* data = reserve(uint32_t(size), false, &pooled);
    if (!data) {
        platmemorythread.memerr = memFullErr;
        return;
    }
    release(e);
    e->data = data;
    e->pool = pooled;
    e->touches++;
    e->size = e->cap = e->room = uint32_t(size);
    e->zerotail = 0;
    platmemorythread.memerr = noErr;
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
bool HandlePurgeable(Handle h) {
    Entry* e = lookup(h);
    return e && (e->flags & kPurgeable);
}
void MoveHHi(Handle) {}

OSErr HandToHand(Handle* h) {
    if (!h) return platmemorythread.memerr = nilHandleErr;
    Entry* e = lookup(*h);
    if (!e || !e->data) return platmemorythread.memerr = nilHandleErr;
    Size n = Size(e->size);
    Handle copy = NewHandle(n);
    if (!copy) return platmemorythread.memerr = memFullErr;
    std::memcpy(HandlePtr(copy), HandlePtr(*h), size_t(n));
    *h = copy;
    return platmemorythread.memerr = noErr;
}

OSErr PtrToHand(const void* src, Handle* dst, Size len) {
    if (!dst || len < 0 || (len > 0 && !src)) return platmemorythread.memerr = memWZErr;
    Handle h = NewHandle(len);
    if (!h) return platmemorythread.memerr = memFullErr;
    if (len) std::memcpy(HandlePtr(h), src, size_t(len));
    *dst = h;
    return platmemorythread.memerr = noErr;
}

OSErr PtrToXHand(const void* src, Handle dst, Size len) {
    if (len < 0 || (len > 0 && !src)) return platmemorythread.memerr = memWZErr;
    SetHandleSize(dst, len);
    if (platmemorythread.memerr) return platmemorythread.memerr;
    if (len) std::memmove(HandlePtr(dst), src, size_t(len));
    return platmemorythread.memerr = noErr;
}

OSErr PtrAndHand(const void* src, Handle dst, Size len) {
    if (len < 0 || (len > 0 && !src)) return platmemorythread.memerr = memWZErr;
    Size old = GetHandleSize(dst);
    if (platmemorythread.memerr) return platmemorythread.memerr;
    if (int64_t(old) + len > kMaxHandleSize) return platmemorythread.memerr = memFullErr;
    // The source may lie inside the destination's own block, which can move when it grows.
    uint8_t* base = HandlePtr(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    bool inside = base && s >= base && s < base + old;
    size_t offset = inside ? size_t(s - base) : 0;
    SetHandleSize(dst, old + len);
    if (platmemorythread.memerr) return platmemorythread.memerr;
    base = HandlePtr(dst);
    if (len) std::memmove(base + old, inside ? base + offset : s, size_t(len));
    return platmemorythread.memerr = noErr;
}

OSErr HandAndHand(Handle src, Handle dst) {
    Entry* e = lookup(src);
    if (!e || !e->data) return platmemorythread.memerr = nilHandleErr;
    Size n = Size(e->size);
    Size old = GetHandleSize(dst);
    if (platmemorythread.memerr) return platmemorythread.memerr;
    if (int64_t(old) + n > kMaxHandleSize) return platmemorythread.memerr = memFullErr;
    SetHandleSize(dst, old + n);
    if (platmemorythread.memerr) return platmemorythread.memerr;
    if (n) std::memmove(HandlePtr(dst) + old, HandlePtr(src), size_t(n));
    return platmemorythread.memerr = noErr;
}

int32_t Munger(Handle h, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2, int32_t len2) {
    Size size = GetHandleSize(h);
    if (platmemorythread.memerr || offset < 0 || offset > size) return -1;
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
        platmemorythread.memerr = memFullErr;
        return -1;
    }
    int32_t newSize = int32_t(grown);
    // Keep a copy of the replacement in case it lies inside the block that is about to move.
    uint8_t small[256];
    uint8_t* rep = len2 <= 256 ? small : static_cast<uint8_t*>(std::malloc(size_t(len2)));
    if (!rep) {
        platmemorythread.memerr = memFullErr;
        return -1;
    }
    if (len2) std::memcpy(rep, ptr2, size_t(len2));
    if (len2 > target) {
        SetHandleSize(h, newSize);
        if (platmemorythread.memerr) {
            if (rep != small) std::free(rep);
            return -1;
        }
    }
    uint8_t* base = HandlePtr(h);
    std::memmove(base + at + len2, base + at + target, size_t(size - at - target));
    if (len2) std::memcpy(base + at, rep, size_t(len2));
    if (len2 < target) SetHandleSize(h, newSize);
    if (rep != small) std::free(rep);
    platmemorythread.memerr = noErr;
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
        platmemorythread.memerr = memAdrErr;
        return;
    }
    h->magic = 0;
    {
        std::lock_guard<std::mutex> g(platmemory.ptrlock);
        livePtrs().erase(p);
    }
    std::free(h);
    platmemorythread.memerr = noErr;
}

bool IsPointerValid(const void* p) {
    std::lock_guard<std::mutex> g(platmemory.ptrlock);
    return livePtrs().count(p) != 0;
}

Size GetPtrSize(Ptr p) {
    PtrHeader* h = ptrHeader(p);
    if (!h) {
        platmemorythread.memerr = memAdrErr;
        return 0;
    }
    platmemorythread.memerr = noErr;
    return Size(h->size);
}

void SetPtrSize(Ptr p, Size newSize) {
    PtrHeader* h = ptrHeader(p);
    if (!h || newSize < 0) {
        platmemorythread.memerr = h ? memWZErr : memAdrErr;
        return;
    }
    if (uint32_t(newSize) > h->cap) {
        platmemorythread.memerr = memFullErr;  // pointer blocks never move
        return;
    }
    h->size = uint32_t(newSize);
    platmemorythread.memerr = noErr;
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

Size HandleCapacity(Handle h) {
    Entry* e = lookup(h);
    return e ? Size(e->cap) : 0;
}

void CompactHandle(Handle h) {
    std::lock_guard<TableLock> g(platmemory.lock);
    Entry* e = lookup(h);
    if (!e || !e->data || (e->flags & kLocked) || e->cap <= e->size) return;
    if (e->pool) {
        // A pooled block stays where it is; only its reservation goes.
        TV_POISON(e->data, pool::kSizes[e->pool - 1]);
        TV_UNPOISON(e->data, e->size ? e->size : 1);
        e->cap = e->room = e->size;
        e->zerotail = 0;
        return;
    }
    // Shrinking a block the C allocator holds in its heap keeps it in place; should it move all the
    // same, the bytes go with it.
    uint8_t* moved = static_cast<uint8_t*>(std::realloc(e->data, e->size ? e->size : 1));
    if (!moved) return;
    if (moved != e->data) {
        bump(platmemory.moved, e->size);
        e->touches++;
    }
    e->data = moved;
    e->cap = e->room = e->size;
    e->zerotail = 0;
}

MemStats GetMemStats() {
    return MemStats{platmemory.allocs.load(), platmemory.moved.load(), platmemory.live.load()};
}
void ResetMemStats() {
    platmemory.allocs = 0;
    platmemory.moved = 0;
}
void MemTestFailAllocation(uint32_t n, uint32_t count) {
    platmemory.failcount = count ? count : 1;
    platmemory.failat = n;
}
