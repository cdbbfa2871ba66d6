// An offscreen world made current for the length of a test: the world and device that were current
// are made current again, and the world disposed of, when it goes.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

namespace qdtest {

struct World {
    GWorldPtr world = 0;
    CGrafPtr saved = 0;
    GDHandle saveddev = 0;
    World(int16_t depth, const Rect& bounds, CTabHandle ctab = nilhandle) {
        GetGWorld(&saved, &saveddev);
        EXPECT_EQ(NewGWorld(&world, depth, &bounds, ctab, 0, 0), noErr);
        SetGWorld(world, 0);
        PenNormal();
    }
    World(int16_t depth, int16_t width, int16_t height, CTabHandle ctab = nilhandle)
        : World(depth, Rect{0, 0, height, width}, ctab) {}
    ~World() {
        SetGWorld(saved, saveddev);
        DisposeGWorld(world);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    void use() const { SetGWorld(world, 0); }
    const BitMap* bits() const { return GetPortBitMapForCopyBits(world); }
};

}  // namespace qdtest
