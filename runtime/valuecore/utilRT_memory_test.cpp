#include "runtime/valuecore/utilRT_memory.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
int gHookCalls = 0;
int32_t gHookBytes = 0;
int16_t gHookAnswer = 0;
int16_t countinghook(int32_t bytes) {
    gHookCalls++;
    gHookBytes = bytes;
    return gHookAnswer;
}

struct MemoryWrappers : ::testing::Test {
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        mainglobals.hooks.memory.nomemory = countinghook;
        gHookCalls = 0;
        gHookAnswer = 0;
    }
    void TearDown() override {
        MemTestFailAllocation(0);
        mainglobals.hooks.memory.nomemory = nullptr;
        setfatalhook(nullptr);
    }
};
}  // namespace

TEST_F(MemoryWrappers, ReservationRule) {
    struct {
        Size n, reserved;
    } cases[] = {{0, 4096},
                 {1, 4096},
                 {4095, 4096},
                 {4096, 8192},
                 {10000, 12288},
                 {0x7FFFF000, 0x7FFFF000},
                 {0x7FFFFFFF, 0x7FFFFFFF}};
    for (auto c : cases) EXPECT_EQ(reservesize(c.n), c.reserved) << c.n;
    for (Size n : {0, 4095, 4096}) {
        Handle h = DebugNewHandle(n);
        ASSERT_TRUE(validhandle(h));
        EXPECT_EQ(GetHandleSize(h), n);
        EXPECT_EQ(HandleCapacity(h), reservesize(n));
        DebugDisposeHandle(h);
    }
}

TEST_F(MemoryWrappers, InvalidHandlesAreRefused) {
    Handle disposed = DebugNewHandle(8);
    DisposeHandle(disposed);
    Handle emptied = DebugNewHandle(8);
    EmptyHandle(emptied);
    for (Handle h : {Handle{0}, Handle{0x7FFF}, Handle{0xFFFFFFFF}, disposed, emptied}) {
        EXPECT_FALSE(validhandle(h));
        EXPECT_EQ(DebugDisposeHandle(h), 1);
        EXPECT_EQ(DebugDisposeRgn(h), 1);
        EXPECT_EQ(DebugSetHandleSize(h, 10), memAdrErr);
        EXPECT_EQ(DebugGetHandleSize(h), 0);
        Handle v = h;
        EXPECT_EQ(DebugForgetHandle(&v), 0);
        EXPECT_FALSE(v);
    }
    EXPECT_TRUE(HandleIsLive(emptied));  // forgetting an emptied handle disposed nothing
    DisposeHandle(emptied);
    EXPECT_EQ(DebugHandToHand(nullptr), memAdrErr);
    Handle nil{};
    EXPECT_EQ(DebugHandToHand(&nil), memAdrErr);
    EXPECT_EQ(DebugPtrAndHand("x", nil, 1), memAdrErr);
    EXPECT_EQ(DebugHandAndHand(nil, nil), memAdrErr);
    Handle good = DebugNewHandle(0);
    EXPECT_EQ(DebugSetHandleSize(good, 0), 0);
    EXPECT_EQ(DebugDisposeHandle(good), 0);
}

TEST_F(MemoryWrappers, FailureIsPurgedRetriedOnceThenFatal) {
    // One failure: the hook is asked with the reservation, and the retry succeeds.
    MemTestFailAllocation(1, 1);
    Handle h = DebugNewHandle(100);
    EXPECT_TRUE(validhandle(h));
    EXPECT_EQ(gHookCalls, 1);
    EXPECT_EQ(gHookBytes, 4096);
    DebugDisposeHandle(h);

    // Two failures in a row: the retry fails too and the fatal path gets the memory error.
    gHookCalls = 0;
    MemTestFailAllocation(1, 2);
    try {
        DebugNewHandle(100);
        FAIL() << "expected the fatal path";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.err, memFullErr);
        EXPECT_EQ(e.module, "utilRT");
        EXPECT_EQ(e.function, "DebugNewHandle");
        EXPECT_STREQ(e.what(), "Out of memory.");
    }
    EXPECT_EQ(gHookCalls, 1);

    // A hook that cannot make room: no retry.
    gHookCalls = 0;
    gHookAnswer = 1;
    MemTestFailAllocation(1, 1);
    EXPECT_THROW(DebugNewHandleClear(10), FatalError);
    EXPECT_EQ(gHookCalls, 1);

    // Resizes: purge, resize again, then fatal.
    gHookAnswer = 0;
    gHookCalls = 0;
    Handle g = DebugNewHandle(10);
    MemTestFailAllocation(1, 1);
    EXPECT_EQ(DebugSetHandleSize(g, 1 << 20), 0);
    EXPECT_EQ(gHookCalls, 1);
    MemTestFailAllocation(1, 2);
    EXPECT_THROW(DebugSetHandleSize(g, 1 << 22), FatalError);
    EXPECT_EQ(GetHandleSize(g), 1 << 20);
    DebugDisposeHandle(g);

    // Pointer blocks go to the fatal path without the purge.
    gHookCalls = 0;
    MemTestFailAllocation(1, 1);
    EXPECT_THROW(DebugNewPtr(10), FatalError);
    EXPECT_EQ(gHookCalls, 0);
}

TEST_F(MemoryWrappers, VirtualMemoryRoundsToPages) {
    void* p = AllocateVirtualMemory(1);
    ASSERT_NE(p, nullptr);
    static_cast<char*>(p)[4095] = 1;  // the whole page is there
    EXPECT_EQ(DeallocateVirtualMemory(p, 1), 0);
    p = AllocateVirtualMemory(8192);
    static_cast<char*>(p)[8191] = 1;
    EXPECT_EQ(DeallocateVirtualMemory(p, 8192), 0);
}

TEST_F(MemoryWrappers, StandardLibraryBlocks) {
    auto* z = static_cast<uint8_t*>(DebugCalloc(16, 4));
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(std::all_of(z, z + 64, [](uint8_t b) { return b == 0; }));
    std::memcpy(z, "kept", 4);
    auto* grown = static_cast<uint8_t*>(DebugRealloc(z, 1 << 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::memcmp(grown, "kept", 4), 0);
    DebugFree(grown);
    void* m = DebugMalloc(0);
    DebugFree(m);
    DebugFree(nullptr);
}

TEST_F(MemoryWrappers, CoreFoundationReleaseLists) {
    // Three strings, each held twice, so that every release shows in the retain count.
    CFTypeRef a = CFStringCreateWithCString(nullptr, "a", kCFStringEncodingUTF8);
    CFTypeRef b = CFStringCreateWithCString(nullptr, "b", kCFStringEncodingUTF8);
    CFTypeRef c = CFStringCreateWithCString(nullptr, "c", kCFStringEncodingUTF8);
    for (CFTypeRef s : {a, b, c}) CFRetain(s);
    CFTypeRef x = a, y = nullptr, z = c;
    cfKillf(&x, &y, &z, nullptr);  // stops at the variable holding nil
    EXPECT_EQ(CFGetRetainCount(a), 1);
    EXPECT_EQ(CFGetRetainCount(c), 2);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(z, c);
    CFTypeRef n = nullptr, w = b;
    cfKillf(&n, &w, nullptr);  // a nil first variable: the walk goes on
    EXPECT_EQ(CFGetRetainCount(b), 1);
    EXPECT_EQ(w, nullptr);
    cfReleasef(a, b, nullptr, c, nullptr);  // stops at the nil: c is not released
    EXPECT_EQ(CFGetRetainCount(c), 2);
    cfKill(nullptr);
    for (CFTypeRef s : {c, c}) CFRelease(s);
}

TEST_F(MemoryWrappers, EqualStringFlags) {
    const uint8_t abc[] = {3, 'a', 'b', 'c'}, ABC[] = {3, 'A', 'B', 'C'};
    const uint8_t e1[] = {1, 0x83}, e2[] = {1, 'E'};  // É and E
    EXPECT_TRUE(DebugEqualString(abc, ABC, false, true));
    EXPECT_FALSE(DebugEqualString(abc, ABC, true, true));
    EXPECT_FALSE(DebugEqualString(e1, e2, false, true));
    EXPECT_TRUE(DebugEqualString(e1, e2, false, false));
    // Accented letters differ only in case: equal unless case counts; never equal to another accent.
    const uint8_t e3[] = {2, 0x8E, 0xBF}, e4[] = {2, 0x83, 0xAF}, e5[] = {2, 0x8F, 0xBF};  // éø, ÉØ, èø
    EXPECT_TRUE(DebugEqualString(e3, e4, false, true));
    EXPECT_FALSE(DebugEqualString(e3, e4, true, true));
    EXPECT_FALSE(DebugEqualString(e3, e5, false, true));
    EXPECT_TRUE(DebugEqualString(e3, e5, false, false));
}

// A size computed in 64 bits reaches the purge whole, or as the largest request: a card whose stored
// size times three passes 32 bits is not asked for as a small or negative request.
TEST_F(MemoryWrappers, SizesPast32BitsAreAskedAsTheLargestRequest) {
    const struct {
        int64_t bytes;
        int32_t asked;
    } cases[] = {{4096, 4096}, {int64_t(3) * 2000000000, INT32_MAX}, {-7, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(nomemoryfor(c.bytes), 0);
        EXPECT_EQ(gHookBytes, c.asked) << c.bytes;
    }
}
