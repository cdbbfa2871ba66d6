// An offscreen world made current for the length of a test: the world and device that were current
// are made current again, and the world disposed of, when it goes. PixelWorld does the same over
// pixels the test holds.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// A 32-bit world over the caller's pixels (one word a pixel, the bounds' width a row), made current for
// as long as it lives, as World is.
struct PixelWorld {
    GWorldPtr world = 0;
    CGrafPtr saved = 0;
    GDHandle saveddev = 0;
    PixelWorld(std::vector<uint32_t>& pixels, const Rect& bounds) {
        GetGWorld(&saved, &saveddev);
        EXPECT_EQ(NewGWorldFromPtr(&world, 32, &bounds, nilhandle, GDHandle{}, 0,
                                   reinterpret_cast<uint8_t*>(pixels.data()),
                                   (bounds.right - bounds.left) * 4),
                  noErr);
        SetGWorld(world, 0);
    }
    ~PixelWorld() {
        SetGWorld(saved, saveddev);
        DisposeGWorld(world);
    }
    PixelWorld(const PixelWorld&) = delete;
    PixelWorld& operator=(const PixelWorld&) = delete;
};

}  // namespace qdtest
