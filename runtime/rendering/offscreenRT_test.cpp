// The shared offscreen buffer: creation, size and depth, the nested pixel lock, the Quartz bracket,
// the copy to a port and scratch worlds.
#include "runtime/rendering/offscreenRT.h"
#include "runtime/rendering/renderingown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Buffer : ::testing::Test {
    KeepState<OffscreenHooks> keep{mainglobals.hooks.offscreen};
    void SetUp() override {
        ASSERT_EQ(startupkit::install({"offscreenhooks"}), 0);
        Rect r{0, 0, 60, 80};
        SetOffScreenBounds(&r);
        ASSERT_EQ(CreateOffScreen(32), 1);
        mainglobals.rendering.requesteddepth = 32;
    }
    void TearDown() override {
        DisposeOffScreen();
        MemTestFailAllocation(0);
    }
};

TEST_F(Buffer, DepthsOutsideTheFourBecomeEight) {
    DisposeOffScreen();
    EXPECT_EQ(CreateOffScreen(24), 1);
    EXPECT_EQ(GetOffScreenDepth(), 8);
    EXPECT_EQ(GetGWorldPixMap(GetOffScreenWorld())->pixelSize, 8);
    EXPECT_EQ(GetOffRowBytes(), 80);
}

TEST_F(Buffer, DisposeClearsTheWorldAndLock) {
    ASSERT_EQ(LockOffScreenGWorld(), 1);
    DisposeOffScreen();
    EXPECT_EQ(GetOffScreenWorld(), 0u);
    EXPECT_EQ(GetOffScreen_Pointer(), nullptr);
    EXPECT_EQ(LockOffScreenGWorld(), 0);  // nothing left to reach
    EXPECT_EQ(OffToOnScreen(&mainglobals.rendering.offscreen.gLimitBounds,
                            &mainglobals.rendering.offscreen.gLimitBounds, srcCopy, nilhandle),
              0);
}

// The colour space of the Quartz bracket is released with the buffer, so that nothing is left when the
// record is reset at shut-down, and is made afresh on the next use.
TEST_F(Buffer, DisposeReleasesTheColourSpace) {
    CGContextRef c = nullptr;
    QDBeginOffScreenContext(&c);
    QDEndOffScreenContext(c);
    ASSERT_NE(renderingown().genericrgb, nullptr);
    DisposeOffScreen();
    EXPECT_EQ(renderingown().genericrgb, nullptr);
    EXPECT_NE(GetGenericRGBColorspace(), nullptr);
}

TEST_F(Buffer, LocksNestAndAnExtraUnlockGoesBelowZero) {
    EXPECT_EQ(GetOffScreen_Pointer(), nullptr);
    EXPECT_EQ(LockOffScreenGWorld(), 1);
    EXPECT_EQ(LockOffScreenGWorld(), 1);
    EXPECT_NE(GetOffScreen_Pointer(), nullptr);
    EXPECT_EQ(UnLockOffScreenGWorld(), 1);
    EXPECT_NE(GetOffScreenBits(), nullptr);
    EXPECT_EQ(UnLockOffScreenGWorld(), 0);
    EXPECT_EQ(GetOffScreenBits(), nullptr);
    // An unlock without its lock lowers the count below 0 and changes nothing else.
    EXPECT_EQ(UnLockOffScreenGWorld(), 0);
    EXPECT_EQ(mainglobals.rendering.offscreen.gPixMapUseCount, -1);
    EXPECT_EQ(GetOffScreenBits(), nullptr);
    mainglobals.rendering.offscreen.gPixMapUseCount = 0;
}

TEST_F(Buffer, ResizeRefusedWhileLockedOrShortOfMemory) {
    Rect bigger{0, 0, 100, 200};
    LockOffScreenGWorld();
    EXPECT_EQ(SetOffScreenSize(&bigger), 1);
    EXPECT_EQ(GetOffScreenBounds().right, 80);
    UnLockOffScreenGWorld();
    // A failed resize keeps the old size and bounds, so drawing stays within the pixels.
    MemTestFailAllocation(1);
    EXPECT_EQ(SetOffScreenSize(&bigger), 1);
    MemTestFailAllocation(0);
    EXPECT_EQ(GetOffScreenBounds().right, 80);
    EXPECT_EQ(GetOffRowBytes(), 320);
    EXPECT_EQ(SetOffScreenSize(&bigger), 0);
    EXPECT_EQ(GetOffScreenBounds().right, 200);
    EXPECT_EQ(GetOffRowBytes(), 800);
}

TEST_F(Buffer, RowsPastTheClassicLimitAreStillWhole) {
    Rect wide{0, 0, 2, 5000};  // 20,000 bytes a row
    EXPECT_EQ(SetOffScreenSize(&wide), 0);
    EXPECT_EQ(GetOffRowBytes(), 20000);
}

int gPurged = 0;
void purged() {
    gPurged++;
}

TEST_F(Buffer, ChangeDepth) {
    mainglobals.hooks.offscreen.purgepictures = purged;
    gPurged = 0;
    GWorldPtr before = GetOffScreenWorld();
    EXPECT_EQ(ChangeOffScreenDepth(12), 0);
    EXPECT_EQ(GetOffScreenWorld(), before);
    EXPECT_EQ(ChangeOffScreenDepth(16), 1);
    EXPECT_EQ(GetOffScreenDepth(), 16);
    EXPECT_EQ(gPurged, 1);
    // Without memory for the new depth a world at the requested depth comes back.
    MemTestFailAllocation(1);
    EXPECT_EQ(ChangeOffScreenDepth(8), 0);
    MemTestFailAllocation(0);
    EXPECT_EQ(GetOffScreenDepth(), 32);
    EXPECT_NE(GetOffScreenWorld(), 0u);
}

// Counts the redraws of card windows the buffer asks for.
struct CountingDraw : PendingDrawing {
    int redraws = 0;
    const WindRecord* last = nullptr;
    void drawedit(const WindRecord* record, const Rect* area) override {
        redraws += area ? 0 : 1;
        last = record;
    }
};

// One open card window, the current one, as the window table shows it to drawing.
struct OneWindow : fakes::BlankWindow {
    WindRecord record{};
    int16_t windowcount() override { return 1; }
    const WindRecord* currentwindowrecord() override { return &record; }
};

TEST_F(Buffer, ResyncFollowsTheScreenDepth) {
    KeepState<DrawSeam*> keepdraw{mainglobals.seams.draw};
    KeepState<WindowSeam*> keepwindows{mainglobals.seams.window};
    CountingDraw draw;
    OneWindow windows;
    mainglobals.seams.draw = &draw;
    mainglobals.seams.window = &windows;
    Rect screen{0, 0, 768, 1024};
    QDConfigureScreens(&screen, 1, 32);
    renderingown().lastscreendepth = 0;
    resyncoffscreen();  // the first pass only remembers
    EXPECT_EQ(mainglobals.rendering.requesteddepth, 32);
    EXPECT_EQ(draw.redraws, 0);
    QDConfigureScreens(&screen, 1, 16);
    resyncoffscreen();
    EXPECT_EQ(GetOffScreenDepth(), 16);
    EXPECT_EQ(mainglobals.rendering.requesteddepth, 16);
    EXPECT_EQ(draw.redraws, 1);  // the current window, whole
    EXPECT_EQ(draw.last, &windows.record);
    QDConfigureScreens(&screen, 1, 4);  // not a buffer depth: the buffer stays, the window is redrawn
    resyncoffscreen();
    EXPECT_EQ(GetOffScreenDepth(), 16);
    EXPECT_EQ(mainglobals.rendering.requesteddepth, 16);
    EXPECT_EQ(draw.redraws, 2);
    resyncoffscreen();  // unchanged: nothing drawn
    EXPECT_EQ(draw.redraws, 2);
    QDConfigureScreens(&screen, 1, 32);
    renderingown().lastscreendepth = 0;
}

TEST_F(Buffer, QuartzBracketHoldsALock) {
    CGContextRef c = nullptr;
    QDBeginOffScreenContext(&c);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(mainglobals.rendering.offscreen.gLockedGWorld, 1);
    CGContextSetRGBFillColor(c, 0, 0, 1, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 80, 60));
    QDEndOffScreenContext(c);
    EXPECT_EQ(mainglobals.rendering.offscreen.gLockedGWorld, 0);
    // And the copy to a port takes the pixels the context drew.
    GWorldPtr target = 0;
    Rect r{0, 0, 60, 80};
    ASSERT_EQ(NewGWorld(&target, 32, &r, nilhandle, 0, 0), noErr);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(target);
    EXPECT_EQ(OffToOnScreen(&r, &r, srcCopy, nilhandle), 1);
    EXPECT_EQ(GetCPixelValue(10, 10), 0x0000FFu);
    SetPort(saved);
    DisposeGWorld(target);
}

TEST(StartUp, LargestWidthAndHeightNotTheUnion) {
    const Rect two[2] = {{0, 0, 900, 1440}, {0, 1440, 1280, 2464}};
    QDConfigureScreens(two, 2, 32);
    ASSERT_EQ(initoffscreen(), 1);
    Rect b = GetOffScreenBounds();
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.bottom, 1280);
    EXPECT_EQ(b.right, 1440);
    EXPECT_EQ(GetOffScreenDepth(), 32);
    DisposeOffScreen();
    // The settings replace the size and the depth; a depth that cannot be had steps down.
    KeepState keep(mainglobals.recordstore.settings);
    mainglobals.recordstore.settings = NewHandleClear(36);
    const int16_t words[3] = {16, 300, 200};
    std::memcpy(HandlePtr(mainglobals.recordstore.settings) + 16, words, 6);
    MemTestFailAllocation(1);  // the 16-bit world's pixels
    ASSERT_EQ(initoffscreen(), 1);
    MemTestFailAllocation(0);
    EXPECT_EQ(GetOffScreenDepth(), 8);
    EXPECT_EQ(mainglobals.rendering.requesteddepth, 8);
    EXPECT_EQ(GetOffScreenBounds().right, 300);
    EXPECT_EQ(GetOffScreenBounds().bottom, 200);
    DisposeOffScreen();
    DisposeHandle(mainglobals.recordstore.settings);
    Rect one{0, 0, 768, 1024};
    QDConfigureScreens(&one, 1, 32);
}

TEST(TempBuffers, DepthsAndDeletion) {
    TempBuffer t{};
    Rect r{0, 0, 10, 20};
    ASSERT_EQ(CreateTempBuffer(24, &r, &t), 1);
    EXPECT_EQ(t.depth, 1);
    EXPECT_EQ(t.pixMap->pixelSize, 1);
    EXPECT_EQ(t.rowBytes, 4);
    DeleteTempBuffer(&t.world);
    EXPECT_EQ(t.world, 0u);
    DeleteTempBuffer(&t.world);  // nothing the second time
    DeleteTempBuffer(nullptr);
}

}  // namespace
