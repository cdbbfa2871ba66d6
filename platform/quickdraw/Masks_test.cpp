// Masks of pictures, worlds over the caller's pixels, and the mapping of points, rectangles, polygons
// and regions between rectangles.
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One-bit rows from '#' (set) and '.' art, 16 pixels a row (2 bytes).
std::vector<uint8_t> rows(const std::vector<std::string>& art) {
    std::vector<uint8_t> out(art.size() * 2, 0);
    for (size_t y = 0; y < art.size(); y++)
        for (size_t x = 0; x < art[y].size(); x++)
            if (art[y][x] == '#') out[y * 2 + x / 8] |= uint8_t(0x80 >> (x % 8));
    return out;
}
std::vector<std::string> unrows(const std::vector<uint8_t>& bits, size_t width, size_t height) {
    std::vector<std::string> art;
    for (size_t y = 0; y < height; y++) {
        std::string row;
        for (size_t x = 0; x < width; x++) row += (bits[y * 2 + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
        art.push_back(row);
    }
    return art;
}

// A closed ring keeps its inside; an open shape lets the flood in; a diagonal gap (only corners touch)
// is closed to the four-connected flood.
const std::vector<std::string> kPicture = {
    "................",  //
    ".#####...###....",  //
    ".#...#..#...#...",  //
    ".#...#..#.......",  //
    ".#####...###....",  //
    "..........#.....",  //
    ".........#.#....",  //
    "..........#.....",  //
};
const std::vector<std::string> kEnclosed = {
    "................",  //
    ".#####...###....",  //
    ".#####..#...#...",  //
    ".#####..#.......",  //
    ".#####...###....",  //
    "..........#.....",  //
    ".........###....",  //
    "..........#.....",  //
};

TEST(Masks, CalcMaskTakesWhatTheBlackEncloses) {
    std::vector<uint8_t> src = rows(kPicture), dst(src.size(), 0xFF);
    CalcMask(src.data(), dst.data(), 2, 2, int16_t(kPicture.size()), 1);
    EXPECT_EQ(unrows(dst, 16, kPicture.size()), kEnclosed);
}

bool whiteornot(const RGBColor* c, int32_t* position) {
    *position = c->red == 0xFFFF && c->green == 0xFFFF && c->blue == 0xFFFF ? 0 : 1;
    return true;
}

TEST(Masks, CalcCMaskSortsColoursThroughTheSearchProcedure) {
    // The same picture in colours of an 8-bit world: any colour but white is a wall.
    Rect r{0, 0, int16_t(kPicture.size()), 16};
    GWorldPtr world;
    ASSERT_EQ(NewGWorld(&world, 8, &r, nilhandle, 0, 0), noErr);
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    SetGWorld(world, 0);
    const RGBColor colours[] = {{0xFFFF, 0, 0}, {0, 0, 0xFFFF}, {0x2000, 0x2000, 0x2000}};
    for (int16_t v = 0; v < r.bottom; v++)
        for (int16_t h = 0; h < 16; h++)
            if (kPicture[size_t(v)][size_t(h)] == '#') SetCPixel(h, v, &colours[(h + v) % 3]);
    std::vector<uint8_t> mask(kPicture.size() * 2, 0);
    BitMap m{mask.data(), 2, r};
    const RGBColor black{0, 0, 0};
    CalcCMask(GetPortBitMapForCopyBits(world), &m, &r, &r, &black, whiteornot, 0);
    EXPECT_EQ(unrows(mask, 16, kPicture.size()), kEnclosed);
    // Without a procedure only the seed colour is a wall.
    CalcCMask(GetPortBitMapForCopyBits(world), &m, &r, &r, &colours[0], nullptr, 0);
    EXPECT_EQ(unrows(mask, 16, 1)[0], "................");
    SetGWorld(saved, dev);
    DisposeGWorld(world);
}

TEST(Worlds, FromPtrDrawsIntoTheCallersPixels) {
    std::vector<uint8_t> pixels(4 * 3, 0);  // 3 rows of 4 bytes: 4 pixels at 8 bits
    Rect r{10, 20, 13, 23};
    GWorldPtr world;
    EXPECT_EQ(NewGWorldFromPtr(&world, 8, &r, nilhandle, 0, 0, pixels.data(), 2), paramErr);  // rows short
    EXPECT_EQ(NewGWorldFromPtr(&world, 8, &r, nilhandle, 0, 0, nullptr, 4), paramErr);
    ASSERT_EQ(NewGWorldFromPtr(&world, 8, &r, nilhandle, 0, 0, pixels.data(), 4), noErr);
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    SetGWorld(world, 0);
    EXPECT_EQ(GetCPixelValue(20, 10), 0u);  // the caller's pixels as they were: not erased
    Rect one{11, 21, 12, 22};
    PaintRect(&one);  // black: the last index of the standard table
    SetGWorld(saved, dev);
    DisposeGWorld(world);
    EXPECT_EQ(pixels[1 * 4 + 1], 255);
    EXPECT_EQ(pixels[0], 0);
}

TEST(Mapping, PointsRectanglesAndPolygonsKeepTheirPlace) {
    const Rect from{0, 0, 100, 200}, to{10, 20, 60, 420};
    struct Case {
        Point in, want;
    } cases[] = {
        {{0, 0}, {10, 20}},
        {{100, 200}, {60, 420}},
        {{50, 50}, {35, 120}},
        {{-10, -3}, {5, 14}},  // outside the source, truncated toward zero
    };
    for (const Case& c : cases) {
        Point p = c.in;
        MapPt(&p, &from, &to);
        EXPECT_EQ(p.v, c.want.v);
        EXPECT_EQ(p.h, c.want.h);
    }
    Rect r{20, 40, 80, 100};
    MapRect(&r, &from, &to);
    EXPECT_TRUE((r.top == 20 && r.left == 100 && r.bottom == 50 && r.right == 220));
    // An empty source side maps by offset.
    Point q{5, 5};
    const Rect flat{0, 0, 0, 10}, moved{100, 0, 200, 10};
    MapPt(&q, &flat, &moved);
    EXPECT_EQ(q.v, 105);
    const Point pts[] = {{0, 0}, {100, 200}, {0, 200}};
    PolyHandle poly = NewPolyFromPoints(pts, 3);
    MapPoly(poly, &from, &to);
    std::vector<int16_t> words(11);
    std::memcpy(words.data(), HandlePtr(poly), 22);
    EXPECT_EQ(words, (std::vector<int16_t>{22, 10, 20, 60, 420, 10, 20, 60, 420, 10, 420}));
    KillPoly(poly);
}

// A region of the '#' pixels of the art, and the art of a region's pixels in a width by height box.
RgnHandle artregion(const std::vector<std::string>& art) {
    RgnHandle rgn = NewRgn(), one = NewRgn();
    for (size_t y = 0; y < art.size(); y++)
        for (size_t x = 0; x < art[y].size(); x++)
            if (art[y][x] == '#') {
                SetRectRgn(one, int16_t(x), int16_t(y), int16_t(x + 1), int16_t(y + 1));
                UnionRgn(rgn, one, rgn);
            }
    DisposeRgn(one);
    return rgn;
}
std::vector<std::string> regionart(RgnHandle rgn, int16_t width, int16_t height) {
    std::vector<std::string> art(size_t(height), std::string(size_t(width), '.'));
    for (int16_t y = 0; y < height; y++)
        for (int16_t x = 0; x < width; x++)
            if (PtInRgn(Point{y, x}, rgn)) art[size_t(y)][size_t(x)] = '#';
    return art;
}

TEST(Mapping, RegionsGrowShrinkAndFlipWithTheRectangles) {
    const std::vector<std::string> ell = {"#...", "#...", "#.#.", "###."};
    struct Case {
        const char* what;
        Rect from, to;
        int16_t width, height;
        std::vector<std::string> want;
    } cases[] = {
        {"twice the size",
         {0, 0, 4, 4},
         {0, 0, 8, 8},
         8,
         8,
         {"##......", "##......", "##......", "##......", "##..##..", "##..##..", "######..", "######.."}},
        {"moved and widened",
         {0, 0, 4, 4},
         {1, 2, 5, 10},
         10,
         5,
         {"..........", "..##......", "..##......", "..##..##..", "..######.."}},
        // Halved: the column and the lone pixel, one pixel across, come to lie on one line and go.
        {"halved", {0, 0, 4, 4}, {0, 0, 2, 2}, 2, 2, {"..", "#."}},
        {"flipped left to right", {0, 0, 4, 4}, {0, 4, 4, 0}, 4, 4, {"...#", "...#", ".#.#", ".###"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RgnHandle rgn = artregion(ell);
        MapRgn(rgn, &c.from, &c.to);
        EXPECT_EQ(regionart(rgn, c.width, c.height), c.want);
        DisposeRgn(rgn);
    }
    // Shrunk to nothing, a region is empty with an empty box.
    RgnHandle rgn = artregion(ell);
    const Rect from{0, 0, 4, 4}, flat{0, 0, 0, 4};
    MapRgn(rgn, &from, &flat);
    EXPECT_TRUE(EmptyRgn(rgn));
    DisposeRgn(rgn);
    // A handle that holds no region keeps its bytes.
    Handle text = NewHandle(3);
    std::memcpy(HandlePtr(text), "abc", 3);
    MapRgn(text, &from, &from);
    EXPECT_EQ(GetHandleSize(text), 3);
    EXPECT_EQ(std::memcmp(HandlePtr(text), "abc", 3), 0);
    DisposeHandle(text);
}

}  // namespace
