/*
 * Drives the drawing calls on offscreen worlds and checks what lands in the pixels, in regions or
 * in the port's state, ending with whole images held against golden ones. Building a World makes
 * it the current port, and drawing, colour setting and pixel reading all go to that port. Order
 * therefore matters: a copy test builds and paints its source first and its destination last, so
 * that the later reads see the destination. Pens, colours, patterns and origins stay in force from
 * one call to the next, so tests that loop over cases set them again each time round.
 */
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/LayerState.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/World_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using qdtest::World;

const RGBColor kBlack{0, 0, 0}, kWhite{65535, 65535, 65535};
// A component that repeats its high byte, such as 0x8080, comes out as exactly that byte, 0x80, in
// a 32-bit pixel, so expected values need no rounding.
const RGBColor kRed{65535, 0, 0}, kGreen{0, 65535, 0}, kBlue{0, 0, 65535}, kGrey{0x8080, 0x8080, 0x8080};

// Takes h before v in the current port's local coordinates, whereas Rect lists top, left, bottom,
// right and Point lists v first. The value is in the port's own format: red is 0xFF0000 at 32
// bits, 0x7C00 at 16 and a table index at 8.
uint32_t px(int16_t h, int16_t v) {
    return GetCPixelValue(h, v);
}

// The pixels of a 1-bit port as rows of '#' and '.'.
std::string art(const Rect& r) {
    std::string s;
    // Right and bottom are excluded, as in any Rect: {0, 0, 6, 8} gives six lines of eight
    // characters, each ending in a newline, the last one too.
    for (int16_t v = r.top; v < r.bottom; v++) {
        for (int16_t h = r.left; h < r.right; h++) s += px(h, v) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Each byte is one row, its top bit the leftmost pixel. The list is not checked against the
// pattern's size and rows left out stay unset, so callers pass eight bytes.
void pat(Pattern* p, std::initializer_list<uint8_t> rows) {
    int i = 0;
    for (uint8_t b : rows) p->pat[i++] = b;
}

TEST(Worlds, DepthsRowBytesAndWhiteness) {
    // Rows are rounded up to a multiple of four bytes: ten pixels need 2 bytes at 1 bit and get 4,
    // need 10 at 8 bits and get 12, while 20 and 40 already fit. White is index 0 in the two
    // shallow depths and all component bits set in the deep ones.
    struct Case {
        int16_t depth;
        int32_t rowbytes;
        uint32_t white;
    } cases[] = {{1, 4, 0}, {8, 12, 0}, {16, 20, 0x7FFF}, {32, 40, 0xFFFFFF}};
    for (const Case& c : cases) {
        World w(c.depth, 10, 5);
        PixMapHandle pm = GetGWorldPixMap(w.world);
        EXPECT_EQ(pm->pixelSize, c.depth);
        EXPECT_EQ(PixRowBytes(pm), c.rowbytes) << c.depth;
        // The raw field carries the flag that marks a pixel map, so the byte count has to be read
        // through PixRowBytes.
        EXPECT_TRUE(pm->rowBytes & kPixMapFlag);
        EXPECT_EQ(px(9, 4), c.white) << c.depth;
    }
    // 12 is not a supported depth. The call must report it and leave the caller's pointer at zero.
    GWorldPtr bad = 0;
    Rect r{0, 0, 4, 4};
    EXPECT_EQ(NewGWorld(&bad, 12, &r, nilhandle, 0, 0), cDepthErr);
    EXPECT_EQ(bad, 0u);
}

// A new world's pixels are whitened on first use, not when it is made: its row bytes and validity are
// read before that, and a world of many pages whose pixels are first taken afterwards is white all over
// (an 8-bit world with a table whose white is not entry 0 too).
TEST(Worlds, AWorldIsWhiteWhenFirstUsedAfterItsRowBytesAreRead) {
    CTabHandle table = NewCTable(2);  // black, then white
    ASSERT_TRUE(HandleValid(table));
    const ColorSpec entries[2] = {{0, {0, 0, 0}}, {1, {65535, 65535, 65535}}};
    // Writes the entries straight behind the table's header. White sits at index 1 here, so pixels
    // that were merely zeroed would show black.
    std::memcpy(HandlePtr(table) + kCTabHeader, entries, sizeof entries);
    struct Case {
        int16_t depth;
        CTabHandle ctab;
        // This is the value of every byte of a white pixel. At 32 bits that takes in the top byte,
        // which must be 0xFF in memory although GetCPixelValue reports white as 0xFFFFFF.
        uint8_t white;
    } cases[] = {{32, nilhandle, 0xFF}, {8, nilhandle, 0}, {8, table, 1}};
    for (const Case& c : cases) {
        Rect r{0, 0, 300, 400};
        GWorldPtr world = 0;
        ASSERT_EQ(NewGWorld(&world, c.depth, &r, c.ctab, 0, 0), noErr);
        EXPECT_TRUE(IsValidPort(world));
        // Read before GetGWorldPixMap, so it has to be right while the pixels have not yet been
        // asked for; it must then equal the map's own field, flag included.
        const int16_t word = GetGWorldRowBytesWord(world);
        PixMapHandle pm = GetGWorldPixMap(world);
        EXPECT_EQ(word, pm->rowBytes);
        // The bytes of pixels in a row: 300 × 32 / 8 = 1200, or 300 at 8 bits. Mismatches are
        // counted and asserted once, as a check per byte could print 480,000 failures.
        const int32_t rb = PixRowBytes(pm), width = int32_t(r.right) * c.depth / 8;
        size_t other = 0;
        for (int32_t v = 0; v < r.bottom; v++)
            for (int32_t h = 0; h < width; h++) other += GetPixBaseAddr(pm)[v * rb + h] != c.white;
        EXPECT_EQ(other, 0u) << c.depth;
        DisposeGWorld(world);
    }
    // A world never drawn goes as one drawn does.
    Rect r{0, 0, 300, 400};
    GWorldPtr world = 0;
    ASSERT_EQ(NewGWorld(&world, 32, &r, nilhandle, 0, 0), noErr);
    DisposeGWorld(world);
    // The variable still holds the old id after disposal. Looking it up must answer "not valid"
    // and zero row bytes.
    EXPECT_FALSE(IsValidPort(world));
    EXPECT_EQ(GetGWorldRowBytesWord(world), 0);
    DisposeCTable(table);
}

// A white world is made without changing the current port or its colours, and draws on white.
TEST(Worlds, AWhiteWorldLeavesTheCurrentPortAsItWas) {
    World outer(32, 4, 4);
    // Red serves as a marker: its green is 0 where white's is 65535, so one component tells which
    // port's background colour is being read.
    RGBBackColor(&kRed);
    GWorldPtr white = 0;
    // Bounds need not start at zero. Local columns run from 20 to 25 and rows from 10 to 13, so
    // the two pixels read below are opposite corners.
    const Rect bounds{10, 20, 14, 26};
    ASSERT_EQ(NewWhiteGWorld(&white, 32, &bounds), noErr);
    CGrafPtr current;
    GDHandle device;
    GetGWorld(&current, &device);
    EXPECT_EQ(current, outer.world);
    RGBColor c;
    GetBackColor(&c);
    EXPECT_EQ(c.green, 0);
    SetGWorld(white, 0);
    GetBackColor(&c);
    EXPECT_EQ(c.green, 65535);
    EXPECT_EQ(px(20, 10), 0xFFFFFFu);
    EXPECT_EQ(px(25, 13), 0xFFFFFFu);
    // Makes the outer world current again first, so that the port being disposed of is not the one
    // in use.
    outer.use();
    DisposeGWorld(white);
    GWorldPtr bad = 0;
    EXPECT_EQ(NewWhiteGWorld(&bad, 12, &bounds), cDepthErr);
    EXPECT_EQ(bad, 0u);
}

TEST(Worlds, SixteenBitPixelsAreX1R5G5B5) {
    World w(16, 2, 1);
    RGBForeColor(&kRed);
    Rect r{0, 0, 1, 1};
    PaintRect(&r);
    // Red's five bits are all set, 31 << 10 = 0x7C00, and the top bit stays clear. Reading it back
    // must widen 31 to the full 65535, not to 31 × 2048 = 63488.
    EXPECT_EQ(px(0, 0), 0x7C00u);
    RGBColor c;
    GetCPixel(0, 0, &c);
    EXPECT_EQ(c.red, 65535);
    EXPECT_EQ(c.green, 0);
}

TEST(Worlds, AlphaCompositesOver) {
    World src(32, 1, 1);
    uint32_t halfred = 0x80800000;  // alpha 0x80, premultiplied red
    // The pixel is written to memory directly because an RGBColor has no alpha component to set it
    // with.
    std::memcpy(GetPixBaseAddr(GetGWorldPixMap(src.world)), &halfred, 4);
    World dst(32, 1, 1);
    Rect r{0, 0, 1, 1};
    CompositeAlphaBits(GetGWorldPixMap(src.world), &r, &r);
    uint32_t v = px(0, 0);
    // Over white, red is 0x80 + 0xFF × (1 − 0x80/0xFF) = 0x80 + 0x7F = 0xFF. Green has no source
    // part and keeps 0x7F, give or take one for rounding.
    EXPECT_EQ(v >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(double(v >> 8 & 0xFF), 0x7F, 1);
}

TEST(Worlds, UpdateKeepsPixelsAndId) {
    World w(32, 8, 8);
    RGBForeColor(&kRed);
    Rect r{0, 0, 4, 4};
    PaintRect(&r);
    GWorldPtr id = w.world;
    Rect bigger{0, 0, 16, 16};
    // A depth of 0 leaves the world at 32 bits, as the row bytes show: 16 pixels × 4 bytes = 64.
    // The old pixels must survive the growth and the added area must be white.
    ASSERT_EQ(UpdateGWorld(&w.world, 0, &bigger, nilhandle, 0, 0), noErr);
    EXPECT_EQ(w.world, id);
    EXPECT_EQ(PixRowBytes(GetGWorldPixMap(id)), 64);
    EXPECT_EQ(px(3, 3), 0xFF0000u);
    EXPECT_EQ(px(12, 12), 0xFFFFFFu);
}

TEST(ColorTables, Color2IndexExactFirstThenNearest) {
    CTabHandle t = NewCTable(4);
    // Red stands twice, at 1 and 2, so that the search order shows: the lowest matching index
    // wins.
    const RGBColor entries[4] = {kWhite, kRed, kRed, kBlack};
    for (int16_t i = 0; i < 4; i++) SetCTabEntry(t, i, &entries[i]);
    World w(8, 4, 4, t);
    EXPECT_EQ(Color2Index(&kRed), 1);  // the first exact entry
    // Neither colour is in the table. The dark grey lies nearest to black at 3 and the pink
    // nearest to red at 1.
    RGBColor dark{0x1000, 0x1000, 0x1000}, pink{0xF000, 0x2000, 0x2000};
    EXPECT_EQ(Color2Index(&dark), 3);
    EXPECT_EQ(Color2Index(&pink), 1);
    RGBColor back;
    Index2Color(3, &back);
    EXPECT_EQ(back.red, 0);
    // The world holds its own copy: changing the caller's table later changes nothing drawn.
    SetCTabEntry(t, 1, &kBlue);
    RGBForeColor(&kRed);
    Rect r{0, 0, 1, 1};
    PaintRect(&r);
    EXPECT_EQ(px(0, 0), 1u);
    DisposeCTable(t);
}

TEST(ColorTables, StandardEightBitTable) {
    CTabHandle t = GetCTable(8);
    ASSERT_EQ(CTabCount(t), 256);
    RGBColor c;
    CTabEntry(t, 0, &c);
    EXPECT_EQ(c.red, 65535);
    CTabEntry(t, 255, &c);
    EXPECT_EQ(c.red | c.green | c.blue, 0);
    // White is at 0 and black at 255, so the other colours of the 6 × 6 × 6 cube end at 214.
    CTabEntry(t, 215, &c);  // the red ramp starts after the cube
    EXPECT_EQ(c.red, 0xEEEE);
    EXPECT_EQ(c.green, 0);
    DisposeCTable(t);
}

TEST(Shapes, FramesHangInsideTheRectangle) {
    World w(1, 8, 6);
    // Top 1, left 1, bottom 5, right 7: rows 1 to 4 and columns 1 to 6. The pen is 2 wide and 1
    // high, which makes the sides two columns thick and the top and bottom one row, all inside
    // those limits.
    Rect r{1, 1, 5, 7};
    PenSize(2, 1);
    FrameRect(&r);
    EXPECT_EQ(art(Rect{0, 0, 6, 8}), "........\n"
                                     ".######.\n"
                                     ".##..##.\n"
                                     ".##..##.\n"
                                     ".######.\n"
                                     "........\n");
}

TEST(Shapes, LinesSweepThePenBelowRight) {
    World w(1, 6, 5);
    PenSize(2, 2);
    MoveTo(0, 0);
    // Moves relative to the pen. The line steps on column 0 in row 0, columns 1 and 2 in row 1 and
    // column 3 in row 2, and the pen hangs right and down from each step. Row 1 thus gets columns
    // 0 and 1 from the first step and 1 to 3 from the next two.
    Line(3, 2);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 3);
    EXPECT_EQ(pen.v, 2);
    EXPECT_EQ(art(Rect{0, 0, 5, 6}), "##....\n"
                                     "####..\n"
                                     ".####.\n"
                                     "...##.\n"
                                     "......\n");
}

// A pen far taller than the line covers each row from the line's first step to the last one the pen
// reaches down to.
TEST(Shapes, ATallPenSweepsEveryRowItReaches) {
    World w(1, 8, 6);
    // The pen reaches thousands of rows past the port's six. Row 0 sees the first step alone, row
    // 1 the first two rows of steps, and from row 2 on all steps count, so columns 0 to 4 repeat
    // down to the bottom edge.
    PenSize(2, 30000);
    MoveTo(0, 0);
    LineTo(3, 2);
    EXPECT_EQ(art(Rect{0, 0, 6, 8}), "##......\n"
                                     "####....\n"
                                     "#####...\n"
                                     "#####...\n"
                                     "#####...\n"
                                     "#####...\n");
}

TEST(Shapes, HiddenPenDrawsNothingButEraseStillWorks) {
    World w(1, 4, 4);
    Rect r{0, 0, 4, 4};
    PaintRect(&r);
    HidePen();
    EXPECT_EQ(GetPortPenVisibility(w.world), -1);
    Rect inner{1, 1, 3, 3};
    Pattern white;
    GetQDGlobalsWhite(&white);
    // With a white pen pattern a paint that did draw would clear the black pixel, so a pixel still
    // at 1 proves that nothing was drawn.
    PenPat(&white);
    PaintRect(&inner);
    EXPECT_EQ(px(1, 1), 1u);
    EraseRect(&inner);
    EXPECT_EQ(px(1, 1), 0u);
    // HidePen and ShowPen count down and up, so one of each brings the level from -1 back to 0.
    ShowPen();
    EXPECT_EQ(GetPortPenVisibility(w.world), 0);
}

TEST(Shapes, ShapeRegionsMatchWhatIsPainted) {
    World w(1, 40, 30);
    Rect r{2, 3, 27, 37};
    RgnHandle rgn = NewRgn();
    // Compares the whole 40 × 30 port, so stray pixels outside the shape's rectangle fail too. A
    // failed ASSERT leaves just this lambda; the shapes after it are still tested.
    auto same = [&](const char* what) {
        for (int16_t v = 0; v < 30; v++)
            for (int16_t h = 0; h < 40; h++)
                ASSERT_EQ(px(h, v) != 0, PtInRgn(Point{v, h}, rgn)) << what << " at " << h << "," << v;
    };
    PaintOval(&r);
    OvalRgn(rgn, &r);
    same("oval");
    // Without the erase, black left by the oval would count against the next shape, which covers
    // different corners.
    EraseRect(&r);
    PaintRoundRect(&r, 12, 8);
    RoundRectRgn(rgn, &r, 12, 8);
    same("round rect");
    EraseRect(&r);
    PaintArc(&r, 45, 135);
    ArcRgn(rgn, &r, 45, 135);
    same("arc");
    DisposeRgn(rgn);
}

TEST(Shapes, ArcsRunClockwiseFromTwelve) {
    // The centre is at (10, 10), so (15, 4) stands for the top-right quarter, (4, 4) for the
    // top-left and (15, 15) for the bottom-right.
    World w(1, 20, 20);
    Rect r{0, 0, 20, 20};
    PaintArc(&r, 0, 90);  // the top-right quarter
    EXPECT_EQ(px(15, 4), 1u);
    EXPECT_EQ(px(4, 4), 0u);
    EXPECT_EQ(px(15, 15), 0u);
    EraseRect(&r);
    PaintArc(&r, 0, -90);  // counter-clockwise: the top-left quarter
    EXPECT_EQ(px(4, 4), 1u);
    EXPECT_EQ(px(15, 4), 0u);
}

// The rule an arc keeps its pixels by: a pixel's centre, scaled to the oval's box, whose angle clockwise
// from twelve lies in [start, start + arc). Arcs are checked against it pixel by pixel.
bool byangle(const Rect& r, int32_t start, int32_t arc, int32_t x, int32_t y) {
    // A whole turn or more, either way round, keeps every pixel.
    if (arc >= 360 || arc <= -360) return true;
    // Turns a negative arc into the same span run forwards: start 0 with arc -90 becomes start -90
    // with arc 90. The half-open rule then applies to the smaller angle, so the start edge that
    // was asked for is the one left out.
    if (arc < 0) start += arc, arc = -arc;
    // The remainder takes the sign of its left side in C++, hence the second step: -90 gives 270,
    // 405 gives 45 and 719 gives 359.
    start = ((start % 360) + 360) % 360;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // At least 1, so that an empty rectangle does not divide by zero.
    const double w = std::max(1, r.right - r.left), h = std::max(1, r.bottom - r.top);
    // Dividing by the box's own width and height makes 45 degrees point at the box's corner
    // whatever its proportions, as on the box 3 wide and 40 high.
    const double dx = (x + 0.5 - cx) / w, dy = (y + 0.5 - cy) / h;
    // The arguments are arranged so that zero is at twelve and angles grow clockwise; v grows
    // downwards, hence -dy. A point straight to the right gives 90. In the middle pixel of a 17 ×
    // 17 box both offsets are zero, and atan2(0, -0.0) counts it as 180 degrees.
    double deg = std::atan2(dx, -dy) * 180.0 / M_PI;
    if (deg < 0) deg += 360.0;
    // The angle measured on from the start, wrapped to 0 up to 360. With start 315, a pixel at 10
    // degrees gives -305 and then 55, so an arc of 90 keeps it. A pixel exactly on the start is
    // kept, one on the end is not, and an arc of 0 keeps none.
    double rel = deg - start;
    if (rel < 0) rel += 360.0;
    return rel < arc;
}

// The pixels of a region within a rectangle, row by row: 1 inside.
std::vector<uint8_t> rgnpixels(RgnHandle rgn, const Rect& r) {
    struct Into {
        const Rect& r;
        std::vector<uint8_t> px;
    } into{r, std::vector<uint8_t>(size_t(r.right - r.left) * size_t(r.bottom - r.top))};
    // The callback captures nothing, so the rectangle and the pixel array reach it through the
    // context pointer.
    ForEachRgnSpan(
        rgn,
        [](void* c, int32_t v, int32_t left, int32_t right) {
            auto* in = static_cast<Into*>(c);
            // Spans exclude their right end. The index is not checked, so the region must lie
            // within r, as those made from r itself do. For {3, 5, 10, 12}, seven wide, row 4 and
            // column 6 give 1 × 7 + 1 = 8.
            for (int32_t h = left; h < right; h++)
                in->px[size_t(v - in->r.top) * size_t(in->r.right - in->r.left) + size_t(h - in->r.left)] = 1;
            return true;
        },
        &into);
    return into.px;
}

// Every pixel of an arc's region is the angle rule's, on ovals of odd and even sizes, squares (whose
// diagonals put pixel centres exactly on 45-degree edges), slivers and negative coordinates, for edges on
// and off the axes and arcs of every kind: empty, narrow, half, reflex, whole, negative and past a turn.
TEST(Shapes, ArcRegionsKeepThePixelsOfTheAngleRule) {
    const Rect rects[] = {{0, 0, 1, 1},     {0, 0, 2, 2},     {3, 5, 10, 12},  {0, 0, 17, 17},
                          {0, 0, 16, 16},   {-4, -6, 29, 27}, {2, 1, 9, 40},   {0, 0, 40, 3},
                          {10, 10, 51, 52}, {0, 0, 64, 64},   {-20, 7, 1, 28}, {0, 0, 33, 65}};
    const int16_t starts[] = {0,   1,   30,  44,  45,  89,  90,  135, 180,
                              225, 270, 315, 359, 360, -45, -90, 405, 719};
    const int16_t arcs[] = {0, 1, -1, 45, 90, -90, 135, 179, 180, -180, 181, 270, 359, -359, 360, 400};
    RgnHandle rgn = NewRgn(), oval = NewRgn();
    for (const Rect& r : rects) {
        OvalRgn(oval, &r);
        // The oval's pixels are taken once per rectangle and reused for its 18 × 16 = 288 arcs.
        // The shape of the oval itself is taken as given here; what is judged is which of its
        // pixels the angles keep.
        const std::vector<uint8_t> inoval = rgnpixels(oval, r);
        for (int16_t start : starts)
            for (int16_t arc : arcs) {
                ArcRgn(rgn, &r, start, arc);
                std::vector<uint8_t> want(inoval.size());
                // Counts row by row from the top-left, the same order in which rgnpixels lays out
                // its pixels, so the two vectors compare directly.
                size_t i = 0;
                for (int16_t v = r.top; v < r.bottom; v++)
                    for (int16_t h = r.left; h < r.right; h++, i++)
                        want[i] = inoval[i] && byangle(r, start, arc, h, v);
                ASSERT_EQ(rgnpixels(rgn, r), want) << "arc " << start << "," << arc << " of " << r.left << ","
                                                   << r.top << "," << r.right << "," << r.bottom;
            }
    }
    DisposeRgn(rgn);
    DisposeRgn(oval);
}

TEST(Shapes, PolygonsFillEvenOdd) {
    World w(1, 12, 12);
    // A five-pointed star crosses itself: its middle stays empty.
    const Point star[] = {{0, 6}, {11, 9}, {4, 0}, {4, 11}, {11, 2}, {0, 6}};
    PolyHandle poly = NewPolyFromPoints(star, 6);
    PaintPoly(poly);
    // From the middle, two edges lie to the left and two to the right. An even number of crossings
    // means outside.
    EXPECT_EQ(px(6, 6), 0u);
    EXPECT_EQ(px(6, 2), 1u);
    KillPoly(poly);
    // OpenPoly records the lines drawn.
    Rect all{0, 0, 12, 12};
    EraseRect(&all);
    MoveTo(1, 1);
    PolyHandle rec = OpenPoly();
    DrawLineTo(10, 1);
    DrawLineTo(10, 10);
    DrawLineTo(1, 1);
    ClosePoly();
    // Clears whatever the recording may have drawn, so that the pixels read below come from
    // PaintPoly alone. The triangle is the half above the diagonal: (8, 3) is in it and (3, 8) is
    // not.
    EraseRect(&all);
    PaintPoly(rec);
    EXPECT_EQ(px(8, 3), 1u);
    EXPECT_EQ(px(3, 8), 0u);
    KillPoly(rec);
}

TEST(Shapes, LineToDrawsExceptWhileARegionIsRecorded) {
    World w(1, 12, 12);
    MoveTo(1, 1);
    LineTo(10, 1);
    EXPECT_EQ(px(5, 1), 1u);
    Rect all{0, 0, 12, 12};
    EraseRect(&all);
    RgnHandle rgn = NewRgn();
    OpenRgn();
    MoveTo(2, 2);
    LineTo(9, 2);
    LineTo(9, 9);
    LineTo(2, 9);
    // Brings the outline back to its start, so the recorded region is a closed square with (5, 5)
    // inside.
    LineTo(2, 2);
    CloseRgn(rgn);
    EXPECT_EQ(px(5, 2), 0u);  // recorded, not drawn
    PaintRgn(rgn);
    EXPECT_EQ(px(5, 5), 1u);
    DisposeRgn(rgn);
}

TEST(Patterns, PhaseFollowsTheOrigin) {
    World w(1, 8, 1);
    Pattern p;
    // Just the leftmost column of every eight is set, so one black pixel per row shows where the
    // pattern begins.
    pat(&p, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    Rect r{0, 0, 1, 8};
    FillRect(&r, &p);
    EXPECT_EQ(px(0, 0), 1u);
    SetOrigin(3, 0);  // local 8 lies on pixel 5
    Rect moved{0, 3, 1, 11};
    // Removes the first fill; its black pixel 0 would otherwise survive until the last check.
    EraseRect(&moved);
    FillRect(&moved, &p);
    EXPECT_EQ(px(8, 0), 1u);
    // Back at origin 0, local coordinates are pixels again, and the black column must be found at
    // 8 − 3 = 5.
    SetOrigin(0, 0);
    EXPECT_EQ(px(5, 0), 1u);
    EXPECT_EQ(px(0, 0), 0u);
}

TEST(Clipping, ClipAndVisibleRegionsBothLimit) {
    World w(1, 10, 10);
    // The clip keeps columns 0 to 4 and the visible region rows 5 to 9. Pixel (2, 7) is in both,
    // (7, 7) is outside the clip and (2, 2) outside the visible region.
    Rect clip{0, 0, 10, 5}, vis{5, 0, 10, 10}, all{0, 0, 10, 10};
    ClipRect(&clip);
    RgnHandle v = NewRgn();
    RectRgn(v, &vis);
    SetPortVisibleRegion(w.world, v);
    PaintRect(&all);
    EXPECT_EQ(px(2, 7), 1u);
    EXPECT_EQ(px(7, 7), 0u);
    EXPECT_EQ(px(2, 2), 0u);
    DisposeRgn(v);
}

TEST(Modes, ArithmeticOnComponents) {
    World w(32, 1, 1);
    Rect r{0, 0, 1, 1};
    struct Case {
        int16_t mode;
        RGBColor dst, src, op;
        // Per 8-bit component: blend at about half weight takes 0xFF to 0x7F. addPin makes 0x80 +
        // 0x80 stop at the pin 0xC0, where addOver wraps to 0. subPin stops 0x80 − 0xFF at the pin
        // 0x10, where subOver wraps 0x10 − 0x20 to 0xF0. addMax and adMin keep the larger and the
        // smaller component.
        uint32_t want;
    } cases[] = {
        {blend, kBlack, kWhite, {32767, 32767, 32767}, 0x7F7F7F},
        {addPin, {0x8080, 0x2020, 0}, {0x8080, 0x2020, 0x1010}, {0xC0C0, 0xFFFF, 0xFFFF}, 0xC04010},
        {addOver, {0x8080, 0, 0}, {0x8080, 0, 0}, kBlack, 0x000000},
        {subPin, {0x8080, 0x8080, 0x8080}, {0x2020, 0xFFFF, 0}, {0, 0x1010, 0}, 0x601080},
        {addMax, {0x1010, 0xF0F0, 0}, {0x8080, 0x8080, 0}, kBlack, 0x80F000},
        {adMin, {0x1010, 0xF0F0, 0}, {0x8080, 0x8080, 0}, kBlack, 0x108000},
        {subOver, {0x1010, 0, 0}, {0x2020, 0, 0}, kBlack, 0xF00000},
    };
    for (const Case& c : cases) {
        RGBForeColor(&c.dst);
        // The mode of the case before is still set; without patCopy the destination colour would
        // be combined with the old pixel instead of replacing it.
        PenMode(patCopy);
        PaintRect(&r);
        RGBForeColor(&c.src);
        // One colour serves two purposes: blend reads it as the weight, addPin and subPin as the
        // limit.
        OpColor(&c.op);
        PenMode(c.mode);
        PaintRect(&r);
        EXPECT_EQ(px(0, 0), c.want) << "mode " << c.mode;
    }
}

TEST(Modes, TransparentAndHilite) {
    World w(32, 4, 1);
    Rect all{0, 0, 1, 4};
    RGBForeColor(&kRed);
    PaintRect(&all);
    // Transparent: a pattern's clear bits (the background colour) leave the pixels.
    Pattern p;
    // 0xA0 is 1010 0000, so columns 0 and 2 are set and 1 and 3 are clear.
    pat(&p, {0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0});
    RGBForeColor(&kBlue);
    PenPat(&p);
    PenMode(transparent);
    PaintRect(&all);
    EXPECT_EQ(px(0, 0), 0x0000FFu);
    EXPECT_EQ(px(1, 0), 0xFF0000u);
    // Hilite swaps the background colour and the hilite colour.
    RGBForeColor(&kRed);
    // Resets pattern and mode, so that the red covers all four pixels again before hilite is
    // tried.
    PenNormal();
    PaintRect(&all);
    RGBBackColor(&kRed);
    HiliteColor(&kGreen);
    PenPat(&p);
    PenMode(hilite);
    PaintRect(&all);
    EXPECT_EQ(px(2, 0), 0x00FF00u);
    EXPECT_EQ(px(3, 0), 0xFF0000u);  // clear bits leave it
    // Painting twice swaps back: the set pixels went from red to green and now return to red.
    PaintRect(&all);
    EXPECT_EQ(px(2, 0), 0xFF0000u);
}

// The system highlight colour is what a new port starts with; a port made before it changed keeps its
// own, and a port's own hilite colour does not change the system's.
TEST(Modes, NewPortsTakeTheSystemHiliteColour) {
    KeepState keep(platquickdraw.ports.get().hilite);
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    // Made before the system colour changes, to show that a port takes its hilite colour when it
    // is created and does not look it up later.
    const CGrafPtr before = CreateNewPort();
    LMSetHiliteRGB(&kBlue);
    const CGrafPtr after = CreateNewPort();
    RGBColor c;
    // GetHiliteColor and HiliteColor act on the current port, so each port has to be set before
    // its colour can be read or changed.
    SetGWorld(after, device);
    GetHiliteColor(&c);
    EXPECT_EQ(std::vector<uint16_t>({c.red, c.green, c.blue}), std::vector<uint16_t>({0, 0, 0xFFFF}));
    HiliteColor(&kRed);
    LMGetHiliteRGB(&c);
    EXPECT_EQ(std::vector<uint16_t>({c.red, c.green, c.blue}), std::vector<uint16_t>({0, 0, 0xFFFF}));
    SetGWorld(before, device);
    GetHiliteColor(&c);
    // Yellow is the colour in force when the test starts, which this check relies on.
    EXPECT_EQ(std::vector<uint16_t>({c.red, c.green, c.blue}), std::vector<uint16_t>({0xFFFF, 0xFFFF, 0}));
    // The port that was current comes back before the two made here are disposed of.
    SetGWorld(saved, device);
    DisposePort(before);
    DisposePort(after);
}

TEST(CopyBits, StretchesByNearestPixel) {
    World src(1, 2, 1);
    Rect one{0, 0, 1, 1};
    PaintRect(&one);  // pixel 0 black, pixel 1 white
    World dst(32, 4, 2);
    Rect sr{0, 0, 1, 2}, dr{0, 0, 2, 4};
    // Two pixels become four by two, so each source pixel fills a 2 × 2 block: columns 0 and 1 are
    // black, 2 and 3 white.
    CopyBits(src.bits(), dst.bits(), &sr, &dr, srcCopy, nilhandle);
    EXPECT_EQ(px(0, 0), 0u);
    EXPECT_EQ(px(1, 1), 0u);
    EXPECT_EQ(px(2, 0), 0xFFFFFFu);
    EXPECT_EQ(px(3, 1), 0xFFFFFFu);
}

TEST(CopyBits, ColouredOneBitSourcesAndMaskRegion) {
    World src(1, 4, 1);
    Rect two{0, 0, 1, 2};
    PaintRect(&two);
    World dst(32, 4, 1);
    RGBForeColor(&kRed);
    RGBBackColor(&kBlue);
    RgnHandle mask = NewRgn();
    // The arguments run left, top, right, bottom, unlike a Rect: columns 1 to 3 are let through.
    SetRectRgn(mask, 1, 0, 4, 1);
    Rect r{0, 0, 1, 4};
    CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, mask);
    EXPECT_EQ(px(0, 0), 0xFFFFFFu);  // outside the mask
    EXPECT_EQ(px(1, 0), 0xFF0000u);  // set bit: foreground
    EXPECT_EQ(px(2, 0), 0x0000FFu);  // clear bit: background
    DisposeRgn(mask);
}

TEST(CopyBits, DepthConversionAndSameWorldOverlap) {
    World src(32, 3, 1);
    const RGBColor cs[3] = {kRed, kGreen, kBlue};
    for (int16_t h = 0; h < 3; h++) SetCPixel(h, 0, &cs[h]);
    World dst(8, 3, 1);
    Rect r{0, 0, 1, 3};
    CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, nilhandle);
    RGBColor c;
    GetCPixel(1, 0, &c);
    EXPECT_EQ(c.green, 65535);
    EXPECT_EQ(c.red, 0);
    // Copying a world onto itself, shifted, reads the pixels as they were.
    Rect from{0, 0, 1, 2}, to{0, 1, 1, 3};
    // Red, green, blue must become red, red, green. Copying in place from left to right would put
    // red into column 1 and then read it again for column 2.
    CopyBits(dst.bits(), dst.bits(), &from, &to, srcCopy, nilhandle);
    GetCPixel(2, 0, &c);
    EXPECT_EQ(c.green, 65535);
    GetCPixel(1, 0, &c);
    EXPECT_EQ(c.red, 65535);
}

// Deep pixels combine bit by bit with white as all-clear: or keeps the darker bits, bic clears where
// the source is dark.
TEST(CopyBits, BooleanModesOnDirectPixels) {
    World src(32, 1, 1);
    RGBColor s{0xFFFF, 0x0F0F, 0};
    SetCPixel(0, 0, &s);  // 0xFF0F00
    World dst(32, 1, 1);
    Rect r{0, 0, 1, 1};
    // The exact complement of the source, so every bit pair is one set and one clear. In these
    // terms srcOr is d AND s = 0, srcBic is d OR NOT s = 0x00F0FF, and srcXor is d XOR NOT s = 0.
    RGBColor d{0x0000, 0xF0F0, 0xFFFF};  // 0x00F0FF
    struct Case {
        int16_t mode;
        uint32_t want;
    } cases[] = {{srcCopy, 0xFF0F00},    {srcOr, 0x000000},    {srcXor, 0x000000}, {srcBic, 0x00F0FF},
                 {notSrcCopy, 0x00F0FF}, {notSrcOr, 0x00F0FF}, {blend, 0x807F7F}};
    // A hair over half of 0xFFFF, which decides the rounding: red, 0xFF from the source, comes to
    // 0x80, while blue, 0xFF from the destination, comes to 0x7F.
    RGBColor half{0x8000, 0x8000, 0x8000};
    OpColor(&half);
    for (const Case& c : cases) {
        // Puts the destination back, since each mode overwrites the pixel it reads.
        SetCPixel(0, 0, &d);
        CopyBits(src.bits(), dst.bits(), &r, &r, c.mode, nilhandle);
        EXPECT_EQ(px(0, 0), c.want) << "mode " << c.mode;
    }
}

TEST(CopyBits, CopyMaskTakesSetMaskBits) {
    World src(32, 2, 1);
    Rect all{0, 0, 1, 2};
    RGBForeColor(&kGreen);
    PaintRect(&all);
    World mask(1, 2, 1);
    Rect first{0, 0, 1, 1};
    PaintRect(&first);
    World dst(32, 2, 1);
    CopyMask(src.bits(), mask.bits(), dst.bits(), &all, &all, &all);
    EXPECT_EQ(px(0, 0), 0x00FF00u);
    EXPECT_EQ(px(1, 0), 0xFFFFFFu);
    // A mask rectangle past the mask's pixels copies nothing there (and reads nothing outside).
    Rect beyond{0, 1, 1, 3}, dr{0, 0, 1, 2};
    World dst2(32, 2, 1);
    CopyMask(src.bits(), mask.bits(), dst2.bits(), &all, &beyond, &dr);
    EXPECT_EQ(px(0, 0), 0xFFFFFFu);
    EXPECT_EQ(px(1, 0), 0xFFFFFFu);
}

// Framing inside a region recording adds the shape's outline, with the pen hidden too; the pen stays.
TEST(Regions, FramedShapesMakeUpARecordedRegion) {
    World w(1, 40, 40);
    HidePen();
    Rect a{2, 2, 12, 30}, o{10, 5, 35, 38};
    // Points are v first. The list does not repeat its first point, yet the recorded outline must
    // still equal the region PolyRgn makes of it.
    const Point tri[] = {{20, 2}, {38, 20}, {38, 2}};
    PolyHandle poly = NewPolyFromPoints(tri, 3);
    // An arbitrary spot away from the shapes' corners, so that a frame call that moved the pen
    // would show.
    MoveTo(7, 9);
    RgnHandle got = NewRgn(), want = NewRgn(), part = NewRgn();
    OpenRgn();
    FrameRect(&a);
    FrameOval(&o);
    FramePoly(poly);
    CloseRgn(got);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 7);
    EXPECT_EQ(pen.v, 9);
    // Even-odd: where the shapes overlap they cancel, as the recorded outlines cross twice.
    RectRgn(want, &a);
    OvalRgn(part, &o);
    XorRgn(want, part, want);
    PolyRgn(part, poly);
    XorRgn(want, part, want);
    EXPECT_TRUE(EqualRgn(got, want));
    EXPECT_EQ(px(3, 3), 0u);  // nothing drawn with the pen hidden
    ShowPen();
    KillPoly(poly);
    for (RgnHandle r : {got, want, part}) DisposeRgn(r);
}

TEST(Regions, InsetShrinksAndGrows) {
    RgnHandle r = NewRgn();
    SetRectRgn(r, 0, 0, 10, 10);
    // Takes 2 off each side and 3 off top and bottom: columns 2 to 8 and rows 3 to 7. The negative
    // amounts below restore the bottom to 10.
    InsetRgn(r, 2, 3);
    Rect b;
    GetRegionBounds(r, &b);
    EXPECT_EQ(b.left, 2);
    EXPECT_EQ(b.top, 3);
    EXPECT_EQ(b.right, 8);
    InsetRgn(r, -2, -3);
    GetRegionBounds(r, &b);
    EXPECT_EQ(b.bottom, 10);
    DisposeRgn(r);
}

// ---- golden images ----

// Every transfer mode over a test pattern: colour stripes under a 1-bit source or a pattern.
TEST(Golden, TransferModes32) {
    World src(1, 16, 16);
    Rect disc{0, 0, 16, 16};
    PaintOval(&disc);
    const int16_t modes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                             13, 14, 15, 32, 33, 34, 35, 36, 37, 38, 39, 50, 64};
    World dst(32, 7 * 20, 4 * 20);
    const RGBColor stripes[4] = {kRed, kGreen, kBlue, kGrey};
    Pattern black;
    GetQDGlobalsBlack(&black);
    int i = 0;
    for (int16_t mode : modes) {
        // Cells are 20 pixels square, seven to a row, and the 26 modes fill four rows. The tenth
        // mode, i = 9, lands at x = 40, y = 20.
        int16_t x = int16_t((i % 7) * 20), y = int16_t((i / 7) * 20);
        i++;
        for (int16_t s = 0; s < 4; s++) {
            // Four stripes of 4 columns by 18 rows. The target starts one pixel further right and
            // down, so a rim of bare stripe stays visible and its last column falls on white.
            Rect band{y, int16_t(x + 4 * s), int16_t(y + 18), int16_t(x + 4 * s + 4)};
            RGBForeColor(&stripes[s]);
            // The cell before may have left another mode and the grey pattern in the pen.
            PenMode(patCopy);
            PenPat(&black);
            PaintRect(&band);
        }
        RGBColor fg{0x2000, 0x2000, 0xA000}, bg{0xFFFF, 0xFFFF, 0xC000};
        RGBForeColor(&fg);
        RGBBackColor(&bg);
        RGBColor op{0x8000, 0x6000, 0x4000};
        OpColor(&op);
        HiliteColor(&kGreen);
        Rect target{int16_t(y + 1), int16_t(x + 1), int16_t(y + 17), int16_t(x + 17)};
        // Modes 8 to 15 are pattern modes and go through the pen with a grey pattern; the others
        // combine the 1-bit disc by CopyBits. Both draw a disc of the same size.
        if (mode >= 8 && mode < 16) {
            Pattern g;
            GetQDGlobalsGray(&g);
            PenPat(&g);
            PenMode(mode);
            PaintOval(&target);
        } else {
            CopyBits(src.bits(), dst.bits(), &disc, &target, mode, nilhandle);
        }
        RGBForeColor(&kBlack);
        RGBBackColor(&kWhite);
    }
    EXPECT_EQ(golden::compare("modes32"), "");
}

// The boolean modes on 1-bit pixels, exact.
TEST(Golden, BooleanModes1) {
    World src(1, 8, 8);
    Rect half{0, 0, 8, 4};
    PaintRect(&half);
    World dst(1, 16 * 10, 10);
    for (int16_t mode = 0; mode < 16; mode++) {
        // Cells are ten columns wide: mode 3 has its black stripe on columns 30 to 34 and its
        // target on 31 to 38, so both black and white pixels lie under it.
        int16_t x = int16_t(mode * 10);
        Rect stripe{0, x, 10, int16_t(x + 5)};
        Pattern b;
        GetQDGlobalsBlack(&b);
        PenPat(&b);
        PenMode(patCopy);
        PaintRect(&stripe);
        Rect target{1, int16_t(x + 1), 9, int16_t(x + 9)};
        if (mode < 8) {
            Rect s{0, 0, 8, 8};
            CopyBits(src.bits(), dst.bits(), &s, &target, mode, nilhandle);
        } else {
            Pattern g;
            GetQDGlobalsGray(&g);
            PenPat(&g);
            PenMode(mode);
            PaintRect(&target);
        }
    }
    EXPECT_EQ(golden::compare("modes1"), "");
}

// Each shape framed with pens of 1, 2 and 5, then painted, filled and inverted.
TEST(Golden, ShapesAndPens) {
    World w(1, 5 * 44, 5 * 34);
    Pattern grey;
    GetQDGlobalsGray(&grey);
    const int16_t pens[] = {1, 2, 5};
    for (int16_t shape = 0; shape < 5; shape++)
        for (int16_t col = 0; col < 5; col++) {
            int16_t x = int16_t(col * 44 + 2), y = int16_t(shape * 34 + 2);
            Rect r{y, x, int16_t(y + 30), int16_t(x + 40)};
            // Undoes the pen size of the cell before, which reaches 5.
            PenNormal();
            // Six points, v first, the last repeating the first: a star that crosses itself, so
            // the fills show the even-odd rule as well.
            Point pts[] = {{y, int16_t(x + 20)}, {int16_t(y + 30), int16_t(x + 40)},
                           {int16_t(y + 12), x}, {int16_t(y + 12), int16_t(x + 40)},
                           {int16_t(y + 30), x}, {y, int16_t(x + 20)}};
            PolyHandle poly = NewPolyFromPoints(pts, 6);
            if (col < 3) PenSize(pens[col], pens[col]);
            auto draw = [&](int verb) {
                switch (shape) {
                case 0:
                    verb == 0   ? FrameRect(&r)
                    : verb == 1 ? PaintRect(&r)
                    : verb == 2 ? FillRect(&r, &grey)
                                : InvertRect(&r);
                    break;
                case 1:
                    verb == 0   ? FrameOval(&r)
                    : verb == 1 ? PaintOval(&r)
                    : verb == 2 ? FillOval(&r, &grey)
                                : InvertOval(&r);
                    break;
                case 2:
                    verb == 0   ? FrameRoundRect(&r, 16, 12)
                    : verb == 1 ? PaintRoundRect(&r, 16, 12)
                    : verb == 2 ? FillRoundRect(&r, 16, 12, &grey)
                                : InvertRoundRect(&r, 16, 12);
                    break;
                case 3:
                    verb == 0   ? FrameArc(&r, 30, 240)
                    : verb == 1 ? PaintArc(&r, 30, 240)
                    : verb == 2 ? FillArc(&r, 30, 240, &grey)
                                : InvertArc(&r, 30, 240);
                    break;
                default:
                    verb == 0   ? FramePoly(poly)
                    : verb == 1 ? PaintPoly(poly)
                    : verb == 2 ? FillPoly(poly, &grey)
                                : InvertPoly(poly);
                }
            };
            // The first three columns frame with the growing pens, the fourth fills with grey, and
            // the last inverts.
            if (col < 3) {
                draw(0);
            } else if (col == 3) {
                draw(2);
            } else {
                // The left 20 of the shape's 40 columns go black first, so the inversion shows
                // turning black to white and white to black in one cell.
                Rect under{r.top, r.left, r.bottom, int16_t(r.left + 20)};
                PaintRect(&under);
                draw(3);
            }
            KillPoly(poly);
        }
    EXPECT_EQ(golden::compare("shapes"), "");
}

// Patterns keep to local coordinates: after SetOrigin the same fill lands shifted on the pixels.
TEST(Golden, PatternPhase) {
    World w(1, 64, 24);
    Pattern p;
    pat(&p, {0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00, 0x00, 0x00});
    Rect r{0, 0, 24, 32};
    FillRect(&r, &p);
    SetOrigin(-29, 2);  // pixel column 32 is local 3, pixel row 0 local 2
    // With this origin the rectangle covers pixel columns 32 to 63 and rows 0 to 23. Its first row
    // is pattern row 2 and its first column pattern column 3, so the cut falls inside the pattern.
    Rect r2{2, 3, 26, 35};
    FillRect(&r2, &p);
    EXPECT_EQ(golden::compare("phase"), "");
}

// A fill clipped to an oval region with a hole.
TEST(Golden, ClippedFill) {
    World w(1, 48, 40);
    RgnHandle clip = NewRgn(), hole = NewRgn();
    Rect o{2, 2, 38, 46}, h{14, 16, 26, 32};
    OvalRgn(clip, &o);
    RectRgn(hole, &h);
    // The result goes back into one of its operands, leaving the oval without rows 14 to 25 of
    // columns 16 to 31.
    DiffRgn(clip, hole, clip);
    SetClip(clip);
    Pattern p;
    GetQDGlobalsDarkGray(&p);
    Rect all{0, 0, 40, 48};
    // Fills the whole port, so the shape seen in the image comes from the clip alone.
    FillRect(&all, &p);
    EXPECT_EQ(golden::compare("clip"), "");
    DisposeRgn(clip);
    DisposeRgn(hole);
}

// An 8-bit world with its own colour table: indexes draw the table's colours.
TEST(Golden, EightBitWithColourTable) {
    CTabHandle t = NewCTable(8);
    const RGBColor cs[8] = {
        kWhite, kRed, kGreen, kBlue, {0xFFFF, 0xFFFF, 0}, {0xFFFF, 0, 0xFFFF}, {0, 0x8000, 0x8000}, kBlack};
    for (int16_t i = 0; i < 8; i++) SetCTabEntry(t, i, &cs[i]);
    World w(8, 64, 32, t);
    for (int16_t i = 0; i < 8; i++) {
        Rect r{0, int16_t(i * 8), 32, int16_t(i * 8 + 8)};
        // Sets the index itself with no colour search, so stripe i is drawn with exactly entry i.
        PmForeColor(i);
        PaintRect(&r);
    }
    RGBColor near{0xE000, 0x1000, 0x1000};  // nearest: red
    RGBForeColor(&near);
    Rect o{8, 8, 24, 56};
    FrameOval(&o);
    // The middle of the oval's top edge. The stripe under it has index 32 / 8 = 4, so reading 1
    // shows that the frame was drawn there, in the nearest colour.
    EXPECT_EQ(px(32, 8), 1u);
    EXPECT_EQ(golden::compare("clut8"), "");
    DisposeCTable(t);
}

}  // namespace
