#include "platform/quartz/Quartz.h"

#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

namespace {

TEST(Quartz, BitmapContextDrawsIntoAWorldsPixels) {
    GWorldPtr world = 0;
    Rect r{0, 0, 10, 20};
    ASSERT_EQ(NewGWorld(&world, 32, &r, nilhandle, 0, 0), noErr);
    PixMapHandle pm = GetGWorldPixMap(world);
    CGColorSpaceRef rgb = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    CGContextRef c = CGBitmapContextCreate(GetPixBaseAddr(pm), 20, 10, 8, size_t(PixRowBytes(pm)), rgb,
                                           kCGImageAlphaNoneSkipFirst);
    ASSERT_NE(c, nullptr);
    CGContextSetRGBFillColor(c, 1, 0, 0, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 20, 2));  // the bottom two rows: y runs upwards
    CGContextSynchronize(c);
    CGContextRelease(c);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(world);
    EXPECT_EQ(GetCPixelValue(5, 9), 0xFF0000u);
    EXPECT_EQ(GetCPixelValue(5, 7), 0xFFFFFFu);
    SetPort(saved);
    DisposeGWorld(world);
    CGColorSpaceRelease(rgb);
}

TEST(Quartz, RefusesWhatItCannotDraw) {
    uint32_t pixels[4] = {};
    EXPECT_EQ(CGBitmapContextCreate(pixels, 2, 2, 16, 8, nullptr, kCGImageAlphaNoneSkipFirst), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(pixels, 4, 2, 8, 8, nullptr, kCGImageAlphaNoneSkipFirst), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 2, 2, 8, 8, nullptr, kCGImageAlphaNoneSkipFirst), nullptr);
    EXPECT_EQ(CGColorSpaceCreateWithName("nonsense"), nullptr);
}

}  // namespace
