// The memory layer's state: one record, `platmemory`, valid when default-constructed (all zeros, and
// constant-initialised, so that it is valid before any constructor runs), and one record a thread,
// `platmemorythread`. The handle table is a field of the record so that Memory.h's look-ups, which
// every block access makes, reach it inline; everything else of the record is Memory.cpp's.
#pragma once
#include "platform/memory/FirstUse.h"
#include "platform/memory/MacTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace memtable {
inline constexpr uint32_t kIndexBits = 22;
inline constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
inline constexpr uint32_t kEntries = 1u << kIndexBits;
inline constexpr uint8_t kLive = 1;

// `cap` is the block's reservation: it may grow to that size without counting as an allocation or
// failing the test switch. Only `room` bytes of it are taken from the C allocator; the rest is taken,
// all at once, when the block first grows into it (a reservation is bookkeeping, so a small block
// reserved with headroom that never grows stays a small allocation). `zerotail`: the reservation was
// made cleared, so the bytes from room to cap read as zeros when they are taken.
//
// `key` is the id that names the entry while it is live, so that a look-up is one compare. While the
// entry is not live it keeps the generation last handed out in its upper bits, over an index that is
// not the entry's own (its index with the lowest bit flipped), which no id naming the entry matches.
// An entry never written has key 0: its generation is 0, and its index part is its own only for the
// entry at index 0, which the table marks not live before anything runs.
struct Entry {
    uint8_t* data;
    uint32_t size;
    uint32_t cap;
    uint32_t room;
    uint32_t key;
    uint8_t flags;
    uint8_t zerotail;
    uint8_t pool;  // the small-block pool's size class of the block + 1; 0: the C allocator's
    uint8_t spare;
    uint32_t touches;  // block addresses handed out and resizes; kept when the slot is reused
};
static_assert(sizeof(Entry) == 32);

// The table's lock. Making and disposing a block is a few dozen instructions once the small-block pool
// serves it, and an atomic read-modify-write would cost as much again: it waits for every store before
// it to reach the cache (the bytes just copied into a block). So the lock is biased towards the thread
// that first takes it (the main thread), which takes it with plain stores and loads:
//
// the owner marks itself inside (ownerIn) and then reads whether another thread wants the lock
// (others); another thread takes a mutex, sets others, has the kernel run a memory barrier on every
// running thread of the process (membarrier), and waits until the owner is not inside. The barrier
// stands in for the owner's missing fence: either the owner's mark was made before it, and the waiting
// thread sees it, or the owner's read comes after it and sees `others`, and the owner then queues on
// the mutex like any other thread. The owner's store and load are kept in order by a compiler fence;
// the host orders everything else (stores in order, loads in order, as x86 does).
//
// Threads but the owner pay a system call per lock, which suits the few worker threads that touch
// handles. Where the kernel offers no such barrier every thread takes the mutex. Each thread's role is
// its record's (PlatMemoryThreadState). Its calls are Memory.cpp's.
class TableLock {
  public:
    constexpr TableLock() = default;
    inline void lock();  // Memory.cpp's, inlined there
    inline void unlock();
    enum : uint8_t { kUnknown, kOwner, kOther };

  private:
    // The first thread here becomes the owner, when the kernel can run the barrier.
    void decide();

    std::once_flag decided_;
    bool biased_ = false;  // written once, before any thread takes the lock
    std::mutex mutex_;
    std::atomic<bool> ownerIn_{false};
    std::atomic<int> others_{0};
};

// The small-block pool's size classes (Memory.cpp's pool::kSizes) and, under AddressSanitizer, the
// disposed blocks it holds back from reuse.
inline constexpr int kPoolClasses = 20;
inline constexpr uint32_t kPoolQuarantine = 4096;
struct PoolSlab;
struct PoolHeld {
    uint8_t* p;
    int cls;
};
}  // namespace memtable

struct PlatMemoryState {
    // ---- the handle table ----
    // Every entry an id can name, in one array of static storage: 128 MB of address space, whose pages
    // the system gives (zeroed) only as entries are first written, in index order.
    memtable::Entry table[memtable::kEntries] = {};
    memtable::TableLock lock;  // creating, resizing and disposing blocks
    uint32_t used = 0;         // slots ever handed out
    // The free slots, oldest first: a ring of indices that can hold every slot ever handed out (it grows
    // with them, so disposing never allocates). Reading the ring is sequential, so the entries of the
    // next few slots to be reused can be fetched ahead.
    uint32_t* freering = nullptr;
    uint32_t ringcap = 0;  // a power of two, at least `used`
    uint32_t ringhead = 0;
    uint32_t ringcount = 0;

    // ---- the statistics and the test switch ----
    // Atomics that are read and written with plain loads and stores: a locked read-modify-write costs
    // more than a small block's whole allocation, and a count that two threads bump at once only needs
    // to stay readable, not exact (live and moved change under the lock anyway).
    std::atomic<uint64_t> allocs{0};
    std::atomic<uint64_t> moved{0};
    std::atomic<uint64_t> live{0};
    std::atomic<uint32_t> failat{0};
    std::atomic<uint32_t> failcount{0};

    // ---- the small-block pool (under the table's lock) ----
    memtable::PoolSlab* slabs = nullptr;  // every slab, so that they stay reachable
    // Each class's free blocks: a stack of their addresses beside them (so that neither giving back nor
    // taking reads a block's own bytes), with room for every block the class's slabs hold.
    uint8_t** free[memtable::kPoolClasses] = {};
    uint32_t freecount[memtable::kPoolClasses] = {};
    uint32_t freeroom[memtable::kPoolClasses] = {};
    uint8_t* bump[memtable::kPoolClasses] = {};  // the unused rest of each class's newest slab
    uint8_t* bumpend[memtable::kPoolClasses] = {};
    // Under AddressSanitizer: disposed blocks, oldest first, not yet on their class's stack.
    memtable::PoolHeld held[memtable::kPoolQuarantine] = {};
    uint32_t heldnext = 0;
    uint32_t heldcount = 0;

    // ---- pointer blocks ----
    // The first bytes of the live pointer blocks, so that an address can be tested without reading it.
    std::mutex ptrlock;
    FirstUse<std::unordered_set<const void*>> liveptrs;
};
extern constinit PlatMemoryState platmemory;

struct PlatMemoryThreadState {
    // MemError: the result of the thread's last memory call.
    OSErr memerr = noErr;
    // The thread's role at the table's lock (TableLock::kUnknown, kOwner, kOther), and whether it is the
    // owner and holds the mutex, not its mark.
    uint8_t tablerole = memtable::TableLock::kUnknown;
    bool ownerqueued = false;
};
// Constant-initialised, so that a read or write of it from another file is a plain thread-local access,
// with no call of an initialisation wrapper; of the initial-exec model, so that the access is a load of
// its offset and a store, not the call of the general model, which the compiler must treat as a call
// that clobbers registers. A module loaded at run time that held the memory layer would take static
// thread-local room for it; none does (the bridge bundle holds none of it).
extern constinit thread_local PlatMemoryThreadState platmemorythread [[gnu::tls_model("initial-exec")]];
