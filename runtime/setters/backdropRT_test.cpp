// The backdrop's drawing: a pattern in two colours, and a picture tiled across the window or fitted to it.
#include "runtime/setters/backdropRT.h"

#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

WindowRef backdropwindow(int16_t width, int16_t height, const BackdropRecord& r) {
    const Rect bounds{0, 0, height, width};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, -1, &bounds);
    SetWindowProperty(w, kBackdropCreator, kBackdropTag, sizeof r, &r);
    return w;
}

// A backdrop picture's world: its width and height, then its pixels, each pixel(x, y); not live when
// memory is short.
template <typename Pixel> Handle pictureworld(int32_t pw, int32_t ph, Pixel pixel) {
    const Handle world = DebugNewHandle(8 + pw * ph * 4);
    if (!HandleIsLive(world)) return world;
    std::memcpy(HandlePtr(world), &pw, 4);
    std::memcpy(HandlePtr(world) + 4, &ph, 4);
    for (int32_t y = 0; y < ph; y++)
        for (int32_t x = 0; x < pw; x++) {
            const uint32_t p = pixel(x, y);
            std::memcpy(HandlePtr(world) + 8 + (y * pw + x) * 4, &p, 4);
        }
    return world;
}

}  // namespace

TEST(Backdrop, APatternInItsTwoColours) {
    BackdropRecord r{};
    r.flags = kBackdropFill;
    const uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    std::memcpy(r.pattern, checker, 8);
    r.fore[0] = 0xFFFF;  // red
    r.back[2] = 0xFFFF;  // blue
    const WindowRef w = backdropwindow(16, 16, r);
    ASSERT_TRUE(drawbackdrop(w));
    const std::vector<uint32_t>& s = *WindowSurface(w);
    EXPECT_EQ(s[0], 0xFFFF0000u);
    EXPECT_EQ(s[1], 0xFF0000FFu);
    EXPECT_EQ(s[16], 0xFF0000FFu);
    EXPECT_EQ(s[16 * 9 + 9], 0xFFFF0000u);
    disposebackdrop(w);
    EXPECT_FALSE(IsValidWindowRef(w));
}

TEST(Backdrop, APictureRepeatedCoversTheWindowInWholeAndPartTiles) {
    // A 300 by 200 picture on a 1024 by 768 window: 4 tiles across and 4 down, the last ones cut.
    constexpr int32_t pw = 300, ph = 200;
    BackdropRecord r{};
    r.flags = kBackdropPicture;
    r.placement = kPlaceRepeat;
    r.world = pictureworld(pw, ph,
                           [](int32_t x, int32_t y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); });
    ASSERT_TRUE(HandleIsLive(r.world));
    const WindowRef w = backdropwindow(1024, 768, r);
    ASSERT_TRUE(drawbackdrop(w));
    const std::vector<uint32_t>& s = *WindowSurface(w);
    const auto at = [&](int32_t x, int32_t y) { return s[size_t(y) * 1024 + size_t(x)]; };
    EXPECT_EQ(at(0, 0), 0xFF000000u);
    EXPECT_EQ(at(301, 2), 0xFF000000u | 1u << 8 | 2u);
    EXPECT_EQ(at(1023, 767), 0xFF000000u | uint32_t(1023 % pw) << 8 | uint32_t(767 % ph));
    disposebackdrop(w);
}

TEST(Backdrop, AWindowWithoutARecordIsNotDrawn) {
    const Rect bounds{0, 0, 4, 4};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, -1, &bounds);
    EXPECT_FALSE(drawbackdrop(w));
    DisposeWindow(w);
}

TEST(Backdrop, AFittedPictureKeepsItsShapeAtTheOriginOrCentred) {
    // A 10 by 10 red picture on a 40 by 20 window: scaled to 20 by 20, at the left or in the middle.
    constexpr int32_t pw = 10, ph = 10;
    constexpr uint32_t red = 0xFFFF0000u;
    for (const uint8_t placement : {kPlaceFit, kPlaceCenter}) {
        SCOPED_TRACE(int(placement));
        BackdropRecord r{};
        r.flags = kBackdropPicture;
        r.placement = placement;
        r.world = pictureworld(pw, ph, [](int32_t, int32_t) { return red; });
        ASSERT_TRUE(HandleIsLive(r.world));
        const WindowRef w = backdropwindow(40, 20, r);
        ASSERT_TRUE(drawbackdrop(w));
        const std::vector<uint32_t>& s = *WindowSurface(w);
        const auto at = [&](int32_t x, int32_t y) { return s[size_t(y) * 40 + size_t(x)]; };
        const int32_t left = placement == kPlaceCenter ? 10 : 0;
        EXPECT_EQ(at(left, 0), red);
        EXPECT_EQ(at(left + 19, 19), red);
        if (left > 0) {
            EXPECT_NE(at(left - 1, 10), red);
        }
        EXPECT_NE(at(left + 20, 10), red);
        disposebackdrop(w);
    }
}
