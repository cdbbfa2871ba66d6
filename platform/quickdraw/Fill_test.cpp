// Seed fills against a plain breadth-first model over a megapixel with holes and walls, and bitmaps
// made into regions checked pixel for pixel against the bitmap.
#include "platform/quickdraw/Fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <vector>

namespace {

// The model: four-connected pixels of the seed's value, by breadth-first search.
std::vector<uint8_t> bfs(const std::vector<uint8_t>& px, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    // Marks hold one byte a pixel in the same row order as px, so that an index into one serves
    // for the other.
    std::vector<uint8_t> in(px.size(), 0);
    const uint8_t seed = px[size_t(sy) * size_t(w) + size_t(sx)];
    std::deque<int32_t> q{sy * w + sx};
    // A pixel is marked when it is queued, not when it is taken out, so each enters the queue at
    // most once and the search ends.
    in[size_t(sy * w + sx)] = 1;
    while (!q.empty()) {
        const int32_t i = q.front();
        q.pop_front();
        const int32_t x = i % w, y = i / w;
        const int32_t next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            // This comes before the index is formed: without it, x - 1 at column 0 would land on
            // the last pixel of the row above.
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
            const size_t j = size_t(n[1]) * size_t(w) + size_t(n[0]);
            // The comparison is with the seed's value, so a seed on a blot spreads through that
            // blot's colour and stops at white and at the other colour.
            if (in[j] || px[j] != seed) continue;
            in[j] = 1;
            q.push_back(int32_t(j));
        }
    }
    return in;
}

// The leftmost pixel is the high bit of its byte: x = 10 gives byte 1 and a shift of 5, the bit
// 0x20.
bool bit(const std::vector<uint8_t>& mask, int32_t rowbytes, int32_t x, int32_t y) {
    return (mask[size_t(y) * size_t(rowbytes) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

TEST(SeedFill, TheBucketFillsExactlyTheConnectedAreaOfAMegapixel) {
    constexpr int32_t w = 1024, h = 1024;
    // Index 0 (white) with a maze of walls and holes: random black blots, a closed ring whose inside
    // must stay unfilled, one-pixel gaps and diagonal touches (which do not connect).
    std::vector<uint8_t> px(size_t(w) * h, 0);
    // A fixed seed draws the same blots on every run, so that a failure can be repeated.
    std::mt19937 rng(66);
    for (int i = 0; i < 4000; i++) {
        const int32_t x = int32_t(rng() % w), y = int32_t(rng() % h), s = 1 + int32_t(rng() % 12);
        // Two blot values besides 0 make touching blots of different colours, which a fill must
        // keep apart.
        const uint8_t colour = uint8_t(rng() % 3 == 0 ? 35 : 255);
        for (int32_t v = y; v < std::min(h, y + s); v++)
            for (int32_t u = x; u < std::min(w, x + s); u++) px[size_t(v) * w + size_t(u)] = colour;
    }
    // A closed square ring from (300, 300) to (499, 499), cleared inside first.
    for (int32_t v = 300; v < 500; v++)
        for (int32_t u = 300; u < 500; u++)
            px[size_t(v) * w + size_t(u)] = (u == 300 || u == 499 || v == 300 || v == 499) ? 255 : 0;
    // Written after the blots, so that both pixels are 255 whatever was drawn there. They share
    // only a corner.
    px[size_t(10) * w + 10] = 255;  // a diagonal pair
    px[size_t(11) * w + 11] = 255;
    const Rect r{0, 0, int16_t(h), int16_t(w)};
    PixMap spm{};
    spm.baseAddr = px.data();
    // The row word carries the pixel-map flag beside the row length, here 1024 bytes at one byte a
    // pixel. The flag is what marks the record as a PixMap once it is passed as a BitMap pointer.
    spm.rowBytes = int16_t(kPixMapFlag | w);
    spm.bounds = r;
    spm.pixelSize = 8;
    spm.pixelType = 0;
    // Rows are rounded up to whole 16-bit words: 1024 pixels take 64 words, or 128 bytes.
    const int32_t maskrow = (w + 15) / 16 * 2;
    // The mixed pattern shows up any pixel the fill leaves unwritten, since zeros have to be
    // stored as well as ones.
    std::vector<uint8_t> mask(size_t(maskrow) * h, 0xA5);
    const BitMap dst{mask.data(), int16_t(maskrow), r};
    // The second seed lies inside the ring, where the area is 198 by 198 pixels; the third is one
    // of the diagonal pair.
    const struct { int32_t x, y; } seeds[] = {{0, 0}, {400, 400}, {10, 10}, {1023, 1023}};
    for (const auto& s : seeds) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        SeedCFill(reinterpret_cast<const BitMap*>(&spm), &dst, &r, &r, int16_t(s.x), int16_t(s.y), nullptr,
                  0);
        const std::vector<uint8_t> want = bfs(px, w, h, s.x, s.y);
        int32_t bad = 0, filled = 0;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                const bool got = bit(mask, maskrow, x, y);
                filled += got;
                // Counts errors both ways, pixels wrongly filled and pixels missed.
                bad += got != (want[size_t(y) * w + size_t(x)] != 0);
            }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(filled, 0);
    }
    // The ring's inside is not reached from outside it.
    SeedCFill(reinterpret_cast<const BitMap*>(&spm), &dst, &r, &r, 0, 0, nullptr, 0);
    // This holds whatever value pixel (0, 0) has: the inside is 0, and the ring of 255 around it
    // parts it from any other 0.
    EXPECT_FALSE(bit(mask, maskrow, 400, 400));
    EXPECT_FALSE(bit(mask, maskrow, 301, 301));
}

TEST(SeedFill, TheOneBitFillTakesTheClearPixelsAroundTheSeed) {
    // A 32 × 8 bitmap with a wall at column 10: the fill from the left stops at it.
    constexpr int16_t rowbytes = 4, height = 8;
    // The destination starts all ones, so the zeros expected below must come from the fill.
    std::vector<uint8_t> src(size_t(rowbytes) * height, 0), dst(src.size(), 0xFF);
    for (int y = 0; y < height; y++) src[size_t(y) * rowbytes + 1] = 0x20;  // column 10
    // The width is given in 16-bit words, 2 for 32 pixels, and the seed is column 3 of row 3.
    SeedFill(src.data(), dst.data(), rowbytes, rowbytes, height, 2, 3, 3);
    for (int y = 0; y < height; y++) {
        EXPECT_EQ(dst[size_t(y) * rowbytes], 0xFF);
        EXPECT_EQ(dst[size_t(y) * rowbytes + 1], 0xC0);  // columns 8 and 9
        // These pixels are clear in the source too, but the wall runs the full height and leaves
        // no way round.
        EXPECT_EQ(dst[size_t(y) * rowbytes + 2], 0);
    }
}

TEST(BitMapToRegion, TheRegionHoldsExactlyTheSetPixels) {
    std::mt19937 rng(7);
    const struct {
        const char* name;
        int16_t w, h, left, top;
        int kind;  // 0 random, 1 empty, 2 one rectangle, 3 a ring
    } cases[] = {
        {"random", 77, 41, -5, 12, 0}, {"empty", 40, 10, 0, 0, 1},       {"rectangle", 40, 30, 3, 4, 2},
        {"ring", 64, 64, 100, -20, 3}, {"wide random", 200, 9, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A width of 77 gives 5 words, or 10 bytes, which leaves columns 77 to 79 as padding.
        const int16_t rowbytes = int16_t((c.w + 15) / 16 * 2);
        std::vector<uint8_t> bits(size_t(rowbytes) * size_t(c.h), 0);
        auto setbit = [&](int x, int y) {
            bits[size_t(y) * rowbytes + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
        };
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                bool on = false;
                if (c.kind == 0) on = rng() % 3 == 0;
                if (c.kind == 2) on = x >= 5 && x < 20 && y >= 2 && y < 17;
                // A ring gives a region with a hole, so many rows hold two runs: row 32 has
                // columns 3 to 17 and 47 to 61.
                if (c.kind == 3)
                    on = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 &&
                         (x - 32) * (x - 32) + (y - 32) * (y - 32) >= 200;
                if (on) setbit(x, y);
            }
        // Padding bits past the width must not count.
        if (c.w % 8) bits[size_t(rowbytes) - 1] |= 0x01;
        // Rect takes top before left. Most cases start away from (0, 0), which shows whether the
        // region is placed by the map's bounds.
        const Rect bounds{c.top, c.left, int16_t(c.top + c.h), int16_t(c.left + c.w)};
        const BitMap map{bits.data(), rowbytes, bounds};
        RgnHandle rgn = NewRgn();
        ASSERT_EQ(BitMapToRegion(rgn, &map), noErr);
        int32_t bad = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                // The expected value is read back from the bitmap, and only for columns inside the
                // width.
                const bool want = (bits[size_t(y) * rowbytes + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
                bad += PtInRgn(Point{int16_t(c.top + y), int16_t(c.left + x)}, rgn) != want;
            }
        EXPECT_EQ(bad, 0);
        if (c.kind == 1) {
            EXPECT_TRUE(EmptyRgn(rgn));
        }
        if (c.kind == 2) {
            EXPECT_TRUE(IsRegionRectangular(rgn));
            Rect box;
            GetRegionBounds(rgn, &box);
            // The drawn columns 5 to 19 and rows 2 to 16, moved by left 3 and top 4, give top 6,
            // left 8, bottom 21 and right 23.
            const Rect want{int16_t(c.top + 2), int16_t(c.left + 5), int16_t(c.top + 17),
                            int16_t(c.left + 20)};
            EXPECT_TRUE(EqualRect(&box, &want));
        }
        DisposeRgn(rgn);
    }
    // A deeper map is refused.
    uint8_t px[4] = {};
    // One row of four 8-bit pixels with real storage behind it, so that the depth is what gets it
    // refused.
    PixMap deep{};
    deep.baseAddr = px;
    deep.rowBytes = int16_t(kPixMapFlag | 4);
    deep.bounds = Rect{0, 0, 1, 4};
    deep.pixelSize = 8;
    RgnHandle rgn = NewRgn();
    EXPECT_EQ(BitMapToRegion(rgn, reinterpret_cast<const BitMap*>(&deep)), pixmapTooDeepErr);
    DisposeRgn(rgn);
}

}  // namespace
