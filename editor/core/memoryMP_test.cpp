#include "editor/core/memoryMP.h"

#include "editor/core/mainglobalsMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<int32_t> gPurges;
int16_t recordpurge(int32_t bytes) {
    gPurges.push_back(bytes);
    return 1;
}
int gNoMemory = 0;
int16_t countnomemory(int32_t) {
    gNoMemory++;
    return 0;
}

struct EditorMemory : ::testing::Test {
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        pellamy::cleareditorglobals();
        pellamy::editorglobals.hooks.memory.purgemem = recordpurge;
        ::mainglobals.hooks.memory.nomemory = countnomemory;
        pellamy::setupeditormemory();
        gPurges.clear();
        gNoMemory = 0;
    }
    void TearDown() override {
        MemTestFailAllocation(0);
        setallocationpolicy(kAllocateRounded);
        ::mainglobals.hooks.memory.nomemory = nullptr;
        pellamy::cleareditorglobals();
        setfatalhook(nullptr);
    }
};

Handle hand(const std::string& s) {
    Handle h = NewHandle(Size(s.size()));
    if (!s.empty()) std::memcpy(HandlePtr(h), s.data(), s.size());
    return h;
}
const uint8_t* P(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}
std::string text(Handle h) {
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}
}  // namespace

// Under the editor's policy the runtime's wrappers take exactly the bytes asked for; a failure writes
// one line and answers nil, with nothing purged, retried or made fatal.
TEST_F(EditorMemory, TheRuntimeWrappersAllocateExactly) {
    Handle h = DebugNewHandle(5000);
    ASSERT_TRUE(HandleValid(h));
    EXPECT_EQ(HandleCapacity(h), 5000);
    Handle empty = DebugNewHandle(0);
    EXPECT_TRUE(pellamy::ishandlevalid(empty));
    EXPECT_EQ(DebugGetHandleSize(empty), 0);
    Ptr p = DebugNewPtrClear(10);
    EXPECT_EQ(GetPtrSize(p), 10);

    for (int kind = 0; kind < 3; kind++) {
        MemTestFailAllocation(1);
        ::testing::internal::CaptureStderr();
        bool nothing = kind == 0   ? !DebugNewHandle(64)
                       : kind == 1 ? !DebugNewHandleClear(64)
                                   : !DebugNewPtr(64);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kAllocationFailureLine) + "\n");
        EXPECT_TRUE(nothing) << kind;
    }
    // A resize that cannot be had answers the platform's error, without the purge.
    MemTestFailAllocation(1);
    EXPECT_EQ(DebugSetHandleSize(h, 1 << 20), memFullErr);
    EXPECT_EQ(GetHandleSize(h), 5000);
    EXPECT_EQ(gNoMemory, 0);
    // So does a handle that is not valid: the platform's answer, where the runtime's policy refuses it.
    EXPECT_EQ(DebugSetHandleSize(Handle{0}, 10), nilHandleErr);
    OSErr err = 1;
    Handle t = pellamy::DebugTempNewHandle(8, &err);
    EXPECT_TRUE(HandleValid(t));
    EXPECT_EQ(err, noErr);
    for (Handle x : {h, empty, t}) DebugDisposeHandle(x);
    DebugDisposePtr(p);
}

TEST_F(EditorMemory, TheAccountingTotalPurgesPastItsLimit) {
    // Right after start-up the first request asks for a purge of twice the total.
    Handle h = pellamy::myNewHandle(100);
    EXPECT_EQ(gPurges, std::vector<int32_t>{20'000'200});
    EXPECT_EQ(pellamy::editorglobals.core.alloctotal, 0u);
    EXPECT_EQ(GetHandleSize(h), 100);

    gPurges.clear();
    Handle c = pellamy::myNewHandleClear(4'000'000);
    pellamy::mySetHandleSize(c, 4'000'000);
    EXPECT_TRUE(gPurges.empty());
    EXPECT_EQ(pellamy::editorglobals.core.alloctotal, 8'000'000u);
    pellamy::mySetHandleSize(h, 4'000'000);
    EXPECT_EQ(gPurges, std::vector<int32_t>{24'000'000});
    EXPECT_EQ(pellamy::editorglobals.core.alloctotal, 0u);
    EXPECT_EQ(GetHandleSize(h), 4'000'000);

    // Past 0x3FFFFFFF the total itself is asked for, as doubling would pass 32 bits.
    gPurges.clear();
    pellamy::editorglobals.core.alloctotal = 0x40000000u;
    pellamy::mySetHandleSize(h, 16);
    EXPECT_EQ(gPurges, std::vector<int32_t>{0x40000010});
    DisposeHandle(h);
    DisposeHandle(c);
}

TEST_F(EditorMemory, OnlyPurgeableHandlesAreEmptiedAndReallocated) {
    Handle h = hand("abc");
    EXPECT_EQ(pellamy::DebugEmptyHandle(h), memPurErr);
    EXPECT_EQ(text(h), "abc");
    EXPECT_EQ(pellamy::DebugReallocateHandle(h, 10), memPurErr);  // it still has its block
    EXPECT_EQ(pellamy::DebugHPurge(h), noErr);
    EXPECT_EQ(pellamy::DebugEmptyHandle(h), noErr);
    EXPECT_TRUE(HandleIsLive(h));
    EXPECT_FALSE(pellamy::ishandlevalid(h));
    EXPECT_EQ(pellamy::DebugEmptyHandle(h), memPurErr);  // already empty
    EXPECT_EQ(pellamy::DebugHNoPurge(h), noErr);
    EXPECT_EQ(pellamy::DebugReallocateHandle(h, 10), memPurErr);
    pellamy::DebugHPurge(h);
    EXPECT_EQ(pellamy::DebugReallocateHandle(h, 10), noErr);
    EXPECT_EQ(GetHandleSize(h), 10);
    DisposeHandle(h);
    EXPECT_EQ(pellamy::DebugEmptyHandle(h), memPurErr);
    EXPECT_FALSE(pellamy::ishandlevalid(Handle{0x7FFE}));
    EXPECT_FALSE(pellamy::ispointervalid(reinterpret_cast<void*>(0x7FFE)));
    EXPECT_TRUE(pellamy::ispointervalid(reinterpret_cast<void*>(0x7FFF)));
}

TEST_F(EditorMemory, HandleHelpers) {
    Handle h = hand("");
    EXPECT_EQ(pellamy::nullterminate(h), noErr);
    EXPECT_EQ(text(h), std::string(1, '\0'));
    pellamy::stripnullterminator(h);  // one byte: left as it is
    EXPECT_EQ(GetHandleSize(h), 1);
    Handle abc = hand("abc");
    EXPECT_EQ(pellamy::nullterminate(abc), noErr);
    EXPECT_EQ(pellamy::nullterminate(abc), noErr);
    EXPECT_EQ(text(abc), std::string("abc", 4));
    pellamy::stripnullterminator(abc);
    EXPECT_EQ(text(abc), "abc");
    EXPECT_EQ(pellamy::nullterminate(nilhandle), noErr);
    EXPECT_EQ(pellamy::nullterminate(Handle{0x9000}), 1);

    EXPECT_EQ(pellamy::stringandhand(P("\x02xy"), abc), noErr);
    EXPECT_EQ(pellamy::stringandhand(P(""), abc), noErr);
    EXPECT_EQ(text(abc), "abcxy");
    EXPECT_EQ(pellamy::stringandhand(P("\x02xy"), nilhandle), 1);
    EXPECT_TRUE(pellamy::equalhand(abc, P("\x05"
                                          "ABCXY")));
    EXPECT_FALSE(pellamy::equalhand(abc, P("\x04"
                                           "abcx")));
    // The handle is read as a short string: a long text compares by its first 255 bytes.
    Handle longtext = hand(std::string(300, 'q'));
    EXPECT_TRUE(pellamy::equalhand(longtext, P(("\xff" + std::string(255, 'Q')).c_str())));

    Handle copy;
    EXPECT_EQ(pellamy::handtonewh(abc, &copy), 0);
    EXPECT_EQ(text(copy), "abcxy");
    Handle none;
    EXPECT_EQ(pellamy::handtonewh(nilhandle, &none), 0);
    EXPECT_TRUE(pellamy::ishandlevalid(none));
    EXPECT_EQ(GetHandleSize(none), 0);
    MemTestFailAllocation(1);
    ::testing::internal::CaptureStderr();
    Handle failed = Handle{1};
    EXPECT_EQ(pellamy::handtonewh(abc, &failed), 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(failed);
    for (Handle x : {h, abc, longtext, copy, none}) DisposeHandle(x);
}

// A compressed text of any size comes back whole: with 0 up to 16,384 bytes (a finished stream), with -3
// beyond (the stream ends at a flush).
TEST_F(EditorMemory, CompressedTextsComeBackWhole) {
    for (size_t n : {size_t(10'000), size_t(16'384), size_t(16'385), size_t(100'000)}) {
        std::string input(n, 0);
        for (size_t i = 0; i < n; i++) input[i] = char("pellamy"[i % 7] + (i / 331) % 5);
        Handle src = hand(input), packed = hand(""), back = hand("");
        ASSERT_EQ(pellamy::deflatehand(src, packed), 0) << n;
        EXPECT_EQ(pellamy::inflatehand(packed, back), n > 16'384 ? -3 : 0) << n;
        EXPECT_EQ(text(back), input) << n;
        for (Handle x : {src, packed, back}) DisposeHandle(x);
    }
}
