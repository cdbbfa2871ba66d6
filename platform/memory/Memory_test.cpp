#include "platform/memory/Memory.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

TEST(Handles, IdsPassThePointerTestAndDieWhenDisposed) {
    std::vector<Handle> hs;
    for (int i = 0; i < 100; i++) {
        Handle h = NewHandle(i);
        ASSERT_TRUE(HandleValid(h));
        EXPECT_TRUE(PointerPasses32(h.id));
        EXPECT_EQ(GetHandleSize(h), i);
        hs.push_back(h);
    }
    for (Handle h : hs) DisposeHandle(h);
    for (Handle h : hs) {
        EXPECT_FALSE(HandleValid(h));
        EXPECT_EQ(GetHandleSize(h), 0);
        EXPECT_EQ(MemError(), nilHandleErr);
        EXPECT_EQ(HandlePtr(h), nullptr);
    }
    // A slot reused for a new handle does not revive the old id.
    Handle again = NewHandle(4);
    for (Handle h : hs) EXPECT_NE(h, again);
    DisposeHandle(again);
}

TEST(Handles, InvalidIdsFail) {
    for (uint32_t id : {0u, 0x7FFFu, 0xFFFFFFFFu, 0x8000u, 0x12345678u})
        EXPECT_FALSE(HandleValid(Handle{id})) << id;
}

TEST(Handles, ResizeKeepsBytesAndEmptyHandleHasNoMasterPointer) {
    Handle h = NewHandleClear(10);
    std::memcpy(HandlePtr(h), "0123456789", 10);
    SetHandleSize(h, 100000);
    ASSERT_EQ(MemError(), noErr);
    EXPECT_EQ(std::memcmp(HandlePtr(h), "0123456789", 10), 0);
    SetHandleSize(h, 0);
    EXPECT_TRUE(HandleValid(h));
    EmptyHandle(h);
    EXPECT_TRUE(HandleIsLive(h));
    EXPECT_FALSE(HandleValid(h));
    ReallocateHandle(h, 3);
    EXPECT_TRUE(HandleValid(h));
    DisposeHandle(h);
}

TEST(Handles, CopiesAndAppends) {
    Handle a{};
    ASSERT_EQ(PtrToHand("abc", &a, 3), noErr);
    Handle b = a;
    ASSERT_EQ(HandToHand(&b), noErr);
    EXPECT_NE(a, b);
    ASSERT_EQ(PtrAndHand("de", b, 2), noErr);
    ASSERT_EQ(HandAndHand(a, b), noErr);
    EXPECT_EQ(GetHandleSize(b), 8);
    EXPECT_EQ(std::memcmp(HandlePtr(b), "abcdeabc", 8), 0);
    // Appending a handle's own bytes to itself survives the block moving.
    for (int i = 0; i < 12; i++) ASSERT_EQ(PtrAndHand(HandlePtr(b), b, GetHandleSize(b)), noErr);
    EXPECT_EQ(GetHandleSize(b), 8 << 12);
    EXPECT_EQ(std::memcmp(HandlePtr(b) + (8 << 12) - 8, "abcdeabc", 8), 0);
    ASSERT_EQ(PtrToXHand("xy", a, 2), noErr);
    EXPECT_EQ(GetHandleSize(a), 2);
    DisposeHandle(a);
    DisposeHandle(b);
}

TEST(Handles, MungerFirstMiddleLastByte) {
    struct Case {
        int32_t offset;
        const char* find;
        int32_t len1;
        const char* rep;
        const char* want;
        int32_t answer;
    } cases[] = {
        {0, nullptr, 1, "XY", "XYbcde", 2},  // first byte
        {2, nullptr, 1, "XY", "abXYde", 4},  // middle byte
        {4, nullptr, 1, "XY", "abcdXY", 6},  // last byte
        {5, nullptr, 0, "Z", "abcdeZ", 6},   // insert at the end
        {0, "cd", 2, "", "abe", 2},          // found and deleted
        {0, "zz", 2, "Q", "abcde", -1},      // not found
        {1, nullptr, -1, "Q", "aQ", 2},      // to the end
    };
    for (const Case& c : cases) {
        Handle h{};
        PtrToHand("abcde", &h, 5);
        int32_t r = Munger(h, c.offset, c.find, c.len1, c.rep, int32_t(std::strlen(c.rep)));
        EXPECT_EQ(r, c.answer) << c.want;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(HandlePtr(h)), size_t(GetHandleSize(h))), c.want);
        DisposeHandle(h);
    }
    Handle h{};
    PtrToHand("abcabc", &h, 6);
    EXPECT_EQ(Munger(h, 1, "abc", 3, nullptr, 0), 3);  // only finding
    DisposeHandle(h);
}

// A replacement or pattern longer than any block: the size arithmetic is done in 64 bits, so the call
// answers the memory error (or finds nothing) before it reads or moves a byte.
TEST(Handles, MungerPastTheHandleLimit) {
    Handle h{};
    PtrToHand("abcdefghijklmnop", &h, 16);
    const char rep[] = "XY";
    EXPECT_EQ(Munger(h, 0, nullptr, 0, rep, kMaxHandleSize - 7), -1);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(Munger(h, 4, nullptr, 4, rep, kMaxHandleSize), -1);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(Munger(h, 1, "abc", kMaxHandleSize, nullptr, 0), -1);
    EXPECT_EQ(Munger(h, 1, "abc", kMaxHandleSize, rep, 2), -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandlePtr(h)), size_t(GetHandleSize(h))),
              "abcdefghijklmnop");
    // A replacement that fits still works.
    EXPECT_EQ(Munger(h, 2, nullptr, 3, rep, 2), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandlePtr(h)), size_t(GetHandleSize(h))),
              "abXYfghijklmnop");
    DisposeHandle(h);
}

TEST(Handles, InjectedFailure) {
    MemTestFailAllocation(2);
    Handle a = NewHandle(8);
    EXPECT_TRUE(HandleValid(a));
    Handle b = NewHandle(8);
    EXPECT_FALSE(HandleValid(b));
    EXPECT_EQ(MemError(), memFullErr);
    Handle c = NewHandle(8);
    EXPECT_TRUE(HandleValid(c));
    MemTestFailAllocation(1);
    SetHandleSize(a, 1 << 20);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(GetHandleSize(a), 8);
    DisposeHandle(a);
    DisposeHandle(c);
}

TEST(PointerBlocks, SizeAndNoGrowthInPlace) {
    Ptr p = NewPtrClear(100);
    ASSERT_TRUE(PointerPasses(p));
    EXPECT_EQ(GetPtrSize(p), 100);
    SetPtrSize(p, 50);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetPtrSize(p), 50);
    SetPtrSize(p, 200);
    EXPECT_EQ(MemError(), memFullErr);
    DisposePtr(p);
}

// The touch count moves with every address handed out and every resize, never with a size query, and
// a dead id answers 0.
TEST(HandleTouches, CountAddressesAndResizes) {
    Handle h = NewHandle(8);
    const uint32_t t0 = HandleTouches(h);
    (void)GetHandleSize(h);
    (void)HandleValid(h);
    EXPECT_EQ(HandleTouches(h), t0);
    (void)HandlePtr(h);
    EXPECT_EQ(HandleTouches(h), t0 + 1);
    SetHandleSize(h, 4);
    EXPECT_EQ(HandleTouches(h), t0 + 2);
    EmptyHandle(h);
    EXPECT_EQ(HandleTouches(h), t0 + 3);
    ReallocateHandle(h, 16);
    EXPECT_EQ(HandleTouches(h), t0 + 4);
    DisposeHandle(h);
    EXPECT_EQ(HandleTouches(h), 0u);
}

// A handle made with a reservation behaves as one made at the reservation and then shrunk: the
// capacity is the reservation, growing into it is no allocation (the failure switch never fails it)
// and keeps the bytes, and a cleared reservation reads as zeros however it is grown into (in steps,
// past its end).
TEST(Handles, ReservationIsTheShrunkReservation) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "plain");
        Handle old = clear ? NewHandleClear(5000) : NewHandle(5000);
        SetHandleSize(old, 10);
        Handle h = NewHandleReserved(10, 5000, clear);
        ASSERT_TRUE(HandleValid(h));
        EXPECT_EQ(GetHandleSize(h), 10);
        EXPECT_EQ(HandleCapacity(h), HandleCapacity(old));
        std::memcpy(HandlePtr(h), "0123456789", 10);
        ResetMemStats();
        MemTestFailAllocation(1, 100);
        for (Size n : {Size(11), Size(700), Size(4999), Size(5000)}) {
            SetHandleSize(h, n);
            ASSERT_EQ(MemError(), noErr) << n;
            EXPECT_EQ(HandleCapacity(h), 5000);
        }
        MemTestFailAllocation(0);
        EXPECT_EQ(GetMemStats().allocations, 0u);
        EXPECT_EQ(std::memcmp(HandlePtr(h), "0123456789", 10), 0);
        if (clear) {
            std::vector<uint8_t> zeros(4990, 0);
            EXPECT_EQ(std::memcmp(HandlePtr(h) + 10, zeros.data(), zeros.size()), 0);
        }
        DisposeHandle(h);
        DisposeHandle(old);
        // Past the reservation in one step: the part never taken is still zeros when cleared.
        Handle g = NewHandleReserved(3, 4096, clear);
        std::memcpy(HandlePtr(g), "abc", 3);
        SetHandleSize(g, 9000);
        ASSERT_EQ(MemError(), noErr);
        EXPECT_GE(HandleCapacity(g), 9000);
        EXPECT_EQ(std::memcmp(HandlePtr(g), "abc", 3), 0);
        if (clear) {
            std::vector<uint8_t> zeros(4093, 0);
            EXPECT_EQ(std::memcmp(HandlePtr(g) + 3, zeros.data(), zeros.size()), 0);
        }
        DisposeHandle(g);
    }
    Handle s = NewHandleReserved(10, 5, false);  // a reservation below the size is the size
    EXPECT_EQ(HandleCapacity(s), 10);
    DisposeHandle(s);
}

TEST(Handles, CompactingGivesBackTheHeadroomAndKeepsTheBytes) {
    Handle h = NewHandleReserved(4, 5000, false);
    std::memcpy(HandlePtr(h), "abcd", 4);
    SetHandleSize(h, 4500);  // takes the reservation
    SetHandleSize(h, 4);
    ASSERT_EQ(HandleCapacity(h), 5000);
    CompactHandle(h);
    EXPECT_EQ(HandleCapacity(h), 4);
    EXPECT_EQ(GetHandleSize(h), 4);
    EXPECT_EQ(std::memcmp(HandlePtr(h), "abcd", 4), 0);
    SetHandleSize(h, 100);  // grows again as any block
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(std::memcmp(HandlePtr(h), "abcd", 4), 0);
    SetHandleSize(h, 10);
    HLock(h);
    const Size locked = HandleCapacity(h);
    CompactHandle(h);  // a locked block is left where and as it is
    EXPECT_EQ(HandleCapacity(h), locked);
    HUnlock(h);
    DisposeHandle(h);
    CompactHandle(h);  // a dead handle is no block to compact
}

// Small blocks come from the pool and larger ones from the C allocator; a block keeps its bytes however
// it moves between them: grown a little and far (out of the pool), shrunk and compacted, its state
// changed, emptied and given a new block. Sizes sit on the pool's class edges and its upper limit.
TEST(Handles, BlocksKeepTheirBytesAcrossThePoolEdges) {
    auto holds = [](Handle h, const std::vector<uint8_t>& want) {
        return want.empty() || std::memcmp(HandlePtr(h), want.data(), want.size()) == 0;
    };
    for (Size n : {Size(0), Size(1), Size(15), Size(16), Size(17), Size(1008), Size(1024), Size(1025)}) {
        SCOPED_TRACE(n);
        for (bool clear : {false, true}) {
            Handle h = clear ? NewHandleClear(n) : NewHandle(n);
            ASSERT_TRUE(HandleIsLive(h));
            std::vector<uint8_t> want(static_cast<size_t>(n));
            EXPECT_TRUE(!clear || holds(h, want));
            for (size_t i = 0; i < want.size(); i++) want[i] = uint8_t(i * 7 + 1);
            if (n) std::memcpy(HandlePtr(h), want.data(), want.size());
            HSetState(h, HGetState(h));
            SetHandleSize(h, n + 1);
            ASSERT_EQ(MemError(), noErr);
            SetHandleSize(h, n + 5000);
            ASSERT_EQ(MemError(), noErr);
            EXPECT_TRUE(holds(h, want));
            SetHandleSize(h, n);
            CompactHandle(h);
            EXPECT_TRUE(holds(h, want));
            DisposeHandle(h);
        }
        // Reserved with headroom, grown into it and compacted while still small.
        Handle r = NewHandleReserved(n, 4096, true);
        std::vector<uint8_t> want(static_cast<size_t>(n), 0xA5);
        if (n) std::memcpy(HandlePtr(r), want.data(), want.size());
        CompactHandle(r);
        EXPECT_EQ(HandleCapacity(r), n);
        SetHandleSize(r, n + 3);
        ASSERT_EQ(MemError(), noErr);
        EXPECT_TRUE(holds(r, want));
        EmptyHandle(r);
        ReallocateHandle(r, n);
        EXPECT_TRUE(HandleValid(r));
        DisposeHandle(r);
    }
    // A disposed small block is the next one of its size class: what it held does not leak into a
    // cleared block.
    Handle a = NewHandle(40);
    std::memset(HandlePtr(a), 0xEE, 40);
    DisposeHandle(a);
    Handle b = NewHandleClear(40);
    std::vector<uint8_t> zeros(40, 0);
    EXPECT_EQ(std::memcmp(HandlePtr(b), zeros.data(), 40), 0);
    DisposeHandle(b);
}

// Worker threads make, grow and dispose handles beside the thread that owns the table's lock: no block
// is lost or shared (each thread's blocks keep their own bytes) and the live count comes back.
TEST(Handles, ThreadsMakeAndDisposeTogether) {
    const uint64_t live = GetMemStats().liveHandles;
    auto work = [](uint8_t mark) {
        std::vector<Handle> mine;
        for (int round = 0; round < 200; round++) {
            for (int i = 0; i < 20; i++) {
                Handle h = NewHandle(Size(1 + (round * 20 + i) % 1500));
                std::memset(HandlePtr(h), mark, size_t(GetHandleSize(h)));
                if (i % 5 == 0) {
                    SetHandleSize(h, GetHandleSize(h) + 2000);
                    std::memset(HandlePtr(h), mark, size_t(GetHandleSize(h)));
                }
                mine.push_back(h);
            }
            while (mine.size() > 30) {
                Handle h = mine.front();
                mine.erase(mine.begin());
                const uint8_t* p = HandlePtr(h);
                for (Size k = 0; k < GetHandleSize(h); k++)
                    if (p[k] != mark) return false;
                DisposeHandle(h);
            }
        }
        for (Handle h : mine) DisposeHandle(h);
        return true;
    };
    std::vector<std::thread> threads;
    bool ok[4] = {};
    for (int t = 0; t < 3; t++) threads.emplace_back([&, t] { ok[t] = work(uint8_t(0x10 + t)); });
    ok[3] = work(0x99);
    for (auto& t : threads) t.join();
    for (bool b : ok) EXPECT_TRUE(b);
    EXPECT_EQ(GetMemStats().liveHandles, live);
}

#if TV_ADDRESS_SANITIZER
// The sanitizer still sees a write past a pooled block's size and a read of a disposed one, also after
// more blocks of its size have been made.
TEST(HandlesDeathTest, PoolOverrunsAreSeen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Handle h = NewHandle(20);
            HandlePtr(h)[20] = 1;
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            Handle h = NewHandle(64);
            volatile uint8_t* p = HandlePtr(h);
            DisposeHandle(h);
            // Blocks of the same size made since do not take its place at once.
            for (int i = 0; i < 100; i++) NewHandle(64);
            (void)p[0];
        },
        "AddressSanitizer");
}
#endif

// SetHandleSize sets a size within the block's taken bytes in line; random resizes of twin handles,
// one through SetHandleSize and one through the locked routine, leave the same error, size,
// capacity, bytes, touch count and allocation count, over fresh, reserved, cleared, pooled, large,
// emptied and disposed blocks, with allocations failing at random.
TEST(Handles, InlineResizeAnswersAsTheLockedResize) {
    std::mt19937 rng(20261228);
    auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    auto randomsize = [&](Size current) -> Size {
        switch (pick(6)) {
        case 0:
            return -Size(pick(3)) - 1;
        case 1:
            return 0;
        case 2:
            return current > 0 ? Size(pick(uint32_t(current) + 1)) : 0;
        case 3:
            return current + Size(pick(64));
        case 4:
            return Size(pick(5000));
        default:
            return Size(pick(1 << 17));
        }
    };
    for (int round = 0; round < 300; round++) {
        const Size size = Size(pick(3000));
        const Size reserve = size + Size(pick(2)) * Size(pick(6000));
        const bool clear = pick(2) == 0;
        Handle h[2] = {NewHandleReserved(size, reserve, clear), NewHandleReserved(size, reserve, clear)};
        uint32_t base[2] = {HandleTouches(h[0]), HandleTouches(h[1])};
        Size filled = 0;  // the leading bytes both blocks were given alike
        for (int step = 0; step < 40; step++) {
            const Size current = GetHandleSize(h[0]);
            const Size n = randomsize(current);
            const bool fail = pick(8) == 0;
            const bool empty = pick(30) == 0;
            OSErr err[2];
            uint64_t allocations[2];
            for (int k = 0; k < 2; k++) {
                if (empty) EmptyHandle(h[k]);
                const uint64_t before = GetMemStats().allocations;
                MemTestFailAllocation(fail ? 1 : 0);
                if (k == 0)
                    SetHandleSize(h[k], n);
                else
                    SetHandleSizeLocked(h[k], n);
                err[k] = MemError();
                MemTestFailAllocation(0);
                allocations[k] = GetMemStats().allocations - before;
                if (err[k] == noErr) {
                    EXPECT_TRUE(HandleValid(h[k]));
                }
            }
            ASSERT_EQ(err[0], err[1]) << round << " " << step << " " << n;
            EXPECT_EQ(allocations[0], allocations[1]);
            EXPECT_EQ(GetHandleSize(h[0]), GetHandleSize(h[1]));
            EXPECT_EQ(HandleCapacity(h[0]), HandleCapacity(h[1]));
            EXPECT_EQ(HandleValid(h[0]), HandleValid(h[1]));
            EXPECT_EQ(HandleTouches(h[0]) - base[0], HandleTouches(h[1]) - base[1]);
            // The bytes both blocks were given before the step are kept by both (a grown block's new
            // bytes are whatever the allocator gave); then both are filled alike for the next step.
            const Size held = GetHandleSize(h[0]);
            if (HandleValid(h[0]) && held > 0) {
                const Size kept = std::min(held, filled);
                if (kept > 0) {
                    ASSERT_EQ(std::memcmp(HandlePtr(h[0]), HandlePtr(h[1]), size_t(kept)), 0);
                }
                const uint8_t b = uint8_t(rng());
                std::memset(HandlePtr(h[0]), b, size_t(held));
                std::memset(HandlePtr(h[1]), b, size_t(held));
            }
            filled = HandleValid(h[0]) ? held : 0;
            if (pick(60) == 0) {
                for (Handle& x : h) DisposeHandle(x);
                SetHandleSize(h[0], 4);
                EXPECT_EQ(MemError(), nilHandleErr);
                SetHandleSizeLocked(h[1], 4);
                EXPECT_EQ(MemError(), nilHandleErr);
                h[0] = NewHandle(Size(pick(100)));
                h[1] = NewHandle(GetHandleSize(h[0]));
                base[0] = HandleTouches(h[0]);
                base[1] = HandleTouches(h[1]);
                filled = 0;
            }
        }
        for (Handle x : h) DisposeHandle(x);
    }
}

// The table's look-up compares an entry's key with the id: for random ids (live, disposed, of another
// or of no generation, of slots never used, failing the pointer test) it finds the entry that the test
// of each field alone finds, the validity tests answer as the pointer test and that entry do, and the
// address of at least n bytes is the one the size and the entry give. New handles reuse the slots
// freed longest ago, at the next generation, or else the next slot never used.
TEST(Handles, LookupAnswersAsTheFieldByFieldTest) {
    constexpr uint32_t kGenMax = (1u << (32 - memtable::kIndexBits)) - 1;
    auto fieldbyfield = [](Handle h) -> memtable::Entry* {
        const uint32_t index = h.id & memtable::kIndexMask;
        const uint32_t gen = h.id >> memtable::kIndexBits;
        if (gen == 0) return nullptr;
        memtable::Entry* e = &platmemory.table[index];
        if (!(e->flags & memtable::kLive) || memtable::entrygen(*e) != gen) return nullptr;
        return e;
    };
    // The slots other tests freed are reused first; they are taken until a slot never used comes, so
    // that from then on every slot reused is one this test freed.
    std::vector<Handle> drained{NewHandle(0)};
    while (drained.back().id >> memtable::kIndexBits != 1) drained.push_back(NewHandle(0));
    uint32_t fresh = drained.back().id & memtable::kIndexMask;
    std::mt19937 rng(122818);
    std::vector<Handle> live, dead;
    std::deque<Handle> freed;  // disposed here, oldest first, not yet reused
    int32_t found = 0, missed = 0, reused = 0;
    for (int i = 0; i < 20000; i++) {
        if (rng() % 3 == 0 || live.empty()) {
            const Handle n = NewHandle(Size(rng() % 64));
            if (!freed.empty() &&
                (freed.front().id & memtable::kIndexMask) == (n.id & memtable::kIndexMask)) {
                const uint32_t gen = (freed.front().id >> memtable::kIndexBits) + 1;
                ASSERT_EQ(n.id >> memtable::kIndexBits, gen > kGenMax ? 1 : gen) << std::hex << n.id;
                freed.pop_front();
                reused++;
            } else {
                ASSERT_TRUE(freed.empty()) << std::hex << n.id;
                ASSERT_EQ(n.id, (1u << memtable::kIndexBits) | ++fresh);
            }
            live.push_back(n);
            if (rng() % 4 == 0) HLock(live.back());
            if (rng() % 5 == 0) EmptyHandle(live.back());
        } else if (rng() % 3 == 0) {
            const size_t k = rng() % live.size();
            DisposeHandle(live[k]);
            dead.push_back(live[k]);
            freed.push_back(live[k]);
            live.erase(live.begin() + std::ptrdiff_t(k));
        }
        const bool fromdead = !dead.empty() && (live.empty() || rng() % 2 == 0);
        const Handle base = fromdead ? dead[rng() % dead.size()] : live[rng() % live.size()];
        const uint32_t index = base.id & memtable::kIndexMask;
        uint32_t gen = base.id >> memtable::kIndexBits;
        switch (rng() % 5) {
        case 0:
            gen = 0;
            break;
        case 1:
            gen = (gen + 1) & kGenMax;
            break;
        case 2:
            gen = rng() >> memtable::kIndexBits;
            break;
        default:
            break;
        }
        uint32_t id = (gen << memtable::kIndexBits) | index;
        switch (rng() % 40) {
        case 0:
            id = uint32_t(rng());
            break;
        case 1:
            id = rng() % 0x8000u;
            break;
        case 2:
            id = 0xFFFFFFFFu;
            break;
        case 3:
            id = (uint32_t(rng()) & ~memtable::kIndexMask) | (fresh + 1 + rng() % 1000);
            break;
        default:
            break;
        }
        const Handle h{id};
        memtable::Entry* want = fieldbyfield(h);
        ASSERT_EQ(memtable::lookup(h), want) << std::hex << h.id;
        // Only an empty block has no address: the sized look-ups below take that as given.
        ASSERT_TRUE(!want || want->size == 0 || want->data) << std::hex << h.id;
        const bool valid = PointerPasses32(h.id) && want && want->data;
        ASSERT_EQ(HandleValid(h), valid) << std::hex << h.id;
        uint32_t touches = 0xABCD;
        ASSERT_EQ(HandleValidTouches(h, &touches), valid) << std::hex << h.id;
        ASSERT_EQ(touches, valid ? want->touches : 0xABCD) << std::hex << h.id;
        // The block's address for at least n bytes, as the size and the address asked apart answer it.
        const Size n = Size(rng() % 80) - 8;
        const uint32_t before = HandleTouches(h);
        uint8_t* const at = HandlePtrAtLeast(h, n);
        ASSERT_EQ(MemError(), want ? noErr : nilHandleErr) << std::hex << h.id;
        ASSERT_EQ(at, want && GetHandleSize(h) >= n ? want->data : nullptr) << std::hex << h.id << " " << n;
        ASSERT_EQ(HandleTouches(h), before + (at ? 1 : 0)) << std::hex << h.id;
        // Its quiet form answers and counts the same and leaves the memory error as it was: the error of
        // a look-up of the nil handle every other time, else the one just made.
        if (i % 2) (void)GetHandleSize(nilhandle);
        const OSErr was = MemError();
        ASSERT_EQ(HandlePtrAtLeastQuiet(h, n), at) << std::hex << h.id << " " << n;
        ASSERT_EQ(MemError(), was) << std::hex << h.id;
        ASSERT_EQ(HandleTouches(h), before + (at ? 2 : 0)) << std::hex << h.id;
        (want ? found : missed)++;
    }
    for (Handle h : live) DisposeHandle(h);
    for (Handle h : drained) DisposeHandle(h);
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 1000);
    EXPECT_GT(reused, 100);
}
