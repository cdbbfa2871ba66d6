// The icon readers: sizes they accept and refuse, the parts of a colour icon, the size table and
// element choice of icon families, run-length and masked elements, and plotting at two depths.
#include "platform/quickdraw/Icons.h"

#include "platform/quickdraw/Icons_testkit.h"
#include "platform/quickdraw/World_testkit.h"

#include <gtest/gtest.h>

namespace {

using iconkit::Bytes;

uint32_t px(const IconImage& im, int x, int y) {
    return im.argb[size_t(y * im.width + x)];
}

Bytes twocolours(int16_t w, int16_t h) {
    return iconkit::coloricon(w, h, {0xFFFFFF, 0xFF0000}, [](int x, int) { return x < 4 ? 1 : 0; });
}

TEST(Icons, BlackAndWhiteIconsAreExactly128Bytes) {
    const Bytes icon = iconkit::bwicon();
    uint8_t out[kBWIconBytes] = {};
    EXPECT_EQ(ReadBWIcon(icon.data(), 128, out), noErr);
    EXPECT_EQ(out[4 * 4], 0x0F);  // row 4: the ring from column 4
    for (int32_t size : {0, 127, 129, 256}) {
        Bytes b(size_t(std::max(size, 1)), 0xFF);
        uint8_t untouched[kBWIconBytes] = {};
        EXPECT_EQ(ReadBWIcon(b.data(), size, untouched), kBadIconErr) << size;
        EXPECT_EQ(untouched[0], 0) << size;
    }
}

TEST(Icons, AColourIconDecodesThroughItsTableAndMask) {
    const Bytes b = twocolours(20, 10);
    IconImage im;
    ASSERT_EQ(DecodeColorIcon(b.data(), int32_t(b.size()), &im), noErr);
    EXPECT_EQ(im.width, 20);
    EXPECT_EQ(im.height, 10);
    EXPECT_EQ(px(im, 2, 5), 0xFFFF0000u);   // index 1: red
    EXPECT_EQ(px(im, 10, 5), 0xFFFFFFFFu);  // index 0: white
    EXPECT_EQ(px(im, 0, 0), 0u);            // the corners are outside the mask
    EXPECT_EQ(px(im, 19, 9), 0u);
}

TEST(Icons, DamagedColourIconsAreRefused) {
    const Bytes good = twocolours(16, 16);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes zeromask = good;
    zeromask[54] = zeromask[55] = 0;
    Bytes widemask = good;  // a mask row far wider than 8 × its right edge + 64
    widemask[54] = 0x01, widemask[55] = 0x00, widemask[62] = 0, widemask[63] = 1;
    Bytes bigtable = good;  // a colour table that runs past the end
    const size_t ctab = 82 + 2 * 2 * 16;
    bigtable[ctab + 6] = 0x00, bigtable[ctab + 7] = 0xF0;
    Bytes tall = good;  // a mask 65,534 rows high: its sizes must not wrap
    tall[56] = 0x80, tall[57] = 0x01, tall[60] = 0x7F, tall[61] = 0xFF;
    Bytes oversized = good;
    oversized.resize(kColorIconMaxBytes + 1, 0);
    const Case cases[] = {{"empty", {}},
                          {"header only", Bytes(good.begin(), good.begin() + 82)},
                          {"truncated pixels", Bytes(good.begin(), good.end() - 1)},
                          {"zero mask row", zeromask},
                          {"mask row too wide", widemask},
                          {"colour table past the end", bigtable},
                          {"mask rows past the end", tall},
                          {"over 14,000 bytes", oversized}};
    for (const Case& c : cases) {
        IconImage im;
        EXPECT_EQ(DecodeColorIcon(c.bytes.data(), int32_t(c.bytes.size()), &im), kBadIconErr) << c.what;
        EXPECT_TRUE(im.argb.empty()) << c.what;
    }
}

TEST(Icons, TheFamilySizeFollowsTheTableOrder) {
    struct Case {
        Bytes family;
        int16_t size;
    } cases[] = {
        {iconkit::iconfamily({{"ics#", Bytes(64)}}), 16},
        {iconkit::iconfamily({{"ics#", Bytes(64)}, {"ICN#", Bytes(256)}}), 32},
        {iconkit::iconfamily({{"ICN#", Bytes(256)}, {"ic09", Bytes(8)}}), 512},
        {iconkit::iconfamily({{"it32", Bytes(8)}, {"ic08", Bytes(8)}}), 256},
        {iconkit::iconfamily({{"TOC ", Bytes(8)}}), 32},
    };
    for (const Case& c : cases) {
        int16_t natural = 0;
        EXPECT_EQ(IconFamilySize(c.family.data(), int32_t(c.family.size()), &natural), noErr);
        EXPECT_EQ(natural, c.size);
    }
}

TEST(Icons, FamiliesDecodeTheirBestElementWithItsMask) {
    Bytes icn(256, 0);
    for (int i = 0; i < 128; i++) icn[size_t(i)] = 0xFF;         // all black
    for (int i = 128 + 64; i < 256; i++) icn[size_t(i)] = 0xFF;  // the lower half masked in
    const Bytes family = iconkit::iconfamily(
        {{"ICN#", icn}, {"il32", iconkit::il32(0, 0x80, 0xFF)}, {"l8mk", iconkit::l8mk()}});
    IconImage im;
    ASSERT_EQ(DecodeIconFamily(family.data(), int32_t(family.size()), 32, &im), noErr);
    // The 32-bit element wins over the one-bit one; its mask clears the top 8 rows.
    EXPECT_EQ(px(im, 5, 20), 0xFF0080FFu);
    EXPECT_EQ(px(im, 5, 2), 0u);
    // Without the colour element the one-bit one shows through its own mask.
    const Bytes onebit = iconkit::iconfamily({{"ICN#", icn}});
    ASSERT_EQ(DecodeIconFamily(onebit.data(), int32_t(onebit.size()), 32, &im), noErr);
    EXPECT_EQ(px(im, 5, 20), 0xFF000000u);
    EXPECT_EQ(px(im, 5, 2), 0u);
}

TEST(Icons, DamagedFamiliesAreRefused) {
    const Bytes good = iconkit::iconfamily({{"ICN#", Bytes(256, 0xFF)}});
    Bytes longer = good;  // the total claims more than there is
    longer[7] = uint8_t(longer[7] + 1);
    Bytes element = good;  // an element longer than the family
    element[15] = 0xFF;
    Bytes shortrle = iconkit::iconfamily({{"il32", Bytes(10, 0x7F)}});
    Bytes wrongtag = good;
    wrongtag[0] = 'x';
    for (const Bytes& b : {Bytes{}, Bytes(good.begin(), good.begin() + 7), longer, element, wrongtag}) {
        int16_t natural;
        EXPECT_EQ(IconFamilySize(b.data(), int32_t(b.size()), &natural), kBadIconErr);
    }
    IconImage im;
    EXPECT_EQ(DecodeIconFamily(shortrle.data(), int32_t(shortrle.size()), 32, &im), kBadIconErr);
    const Bytes truncatedpng = iconkit::iconfamily({{"ic09", Bytes{0x89, 'P', 'N', 'G'}}});
    EXPECT_EQ(DecodeIconFamily(truncatedpng.data(), int32_t(truncatedpng.size()), 512, &im), kBadIconErr);
}

TEST(Icons, PlottingScalesAndKeepsTransparentPixels) {
    const Bytes b = twocolours(8, 8);
    IconImage im;
    ASSERT_EQ(DecodeColorIcon(b.data(), int32_t(b.size()), &im), noErr);
    for (int16_t depth : {32, 8}) {
        const Rect r{0, 0, 20, 20};
        const qdtest::World w(depth, r);
        ASSERT_NE(w.world, GWorldPtr(0));
        const RGBColor green{0, 0xFFFF, 0};
        RGBForeColor(&green);
        PaintRect(&r);
        const Rect dst{2, 2, 18, 18};  // twice the size
        PlotIconImage(&im, &dst, kTransformNone);
        RGBColor c;
        GetCPixel(4, 10, &c);  // the red half
        EXPECT_EQ(c.red, 0xFFFF) << depth;
        EXPECT_EQ(c.green, 0) << depth;
        GetCPixel(2, 2, &c);  // a transparent corner
        EXPECT_EQ(c.green, 0xFFFF) << depth;
        EXPECT_EQ(c.red, 0) << depth;
        // Faded, the icon still covers what is under it, lighter: red half way to white.
        PlotIconImage(&im, &dst, kTransformDisabled);
        GetCPixel(4, 10, &c);
        EXPECT_GT(c.red, 0xC000) << depth;
        EXPECT_GT(c.green, 0x4000) << depth;
        EXPECT_LT(c.green, 0xC000) << depth;
        EXPECT_TRUE(PtInIconImage(&im, &dst, Point{10, 10}));
        EXPECT_FALSE(PtInIconImage(&im, &dst, Point{2, 2}));
    }
}

}  // namespace
