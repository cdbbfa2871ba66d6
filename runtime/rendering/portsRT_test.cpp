// Scratch ports, buffer arithmetic, patterns, proximity tests and handle exchange.
#include "runtime/rendering/portsRT.h"

#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Ports, CalcSizeWidthByDepth) {
    struct Case {
        int16_t depth, rowbytes;
        int32_t bytes;
    } cases[] = {{1, 2, 10}, {8, 12, 60}, {16, 20, 100}, {32, 40, 200}, {4, 2, 10}};
    // Rect lists top, left, bottom, right, so this is 10 wide and 5 high. Depth 8 rounds the row
    // to 12 bytes, and 12 × 5 is 60; depth 4 takes the same one-bit branch as depth 1.
    Rect r{0, 0, 5, 10};
    for (const Case& c : cases) {
        int32_t bytes = -1;
        int16_t rb = -1;
        calcsizewidth(&r, &bytes, &rb, c.depth);
        EXPECT_EQ(rb, c.rowbytes) << c.depth;
        EXPECT_EQ(bytes, c.bytes) << c.depth;
    }
}

// The fixed order of drawing into a caller's buffer, in colour and in black and white.
TEST(Ports, DrawingIntoACallersBuffer) {
    for (int16_t colour : {1, 0}) {
        CGrafPtr saved = currport();
        CGrafPtr port = 0;
        openport(&port);
        EXPECT_EQ(currport(), port);
        fixpixmap(colour);
        // The corner is away from the origin (top 10, left 20) so that bounds lost or swapped on
        // the way show up. The buffer is 60 bytes in colour and 10 in black and white.
        Rect r{10, 20, 15, 30};
        int32_t bytes;
        int16_t rb;
        calcsizewidth(&r, &bytes, &rb, colour ? 8 : 1);
        std::vector<uint8_t> buffer(size_t(bytes), 0);
        BitMap bm{buffer.data(), rb, r};
        setportbits(&bm, colour);
        BitMap back;
        getportbits(&back);
        EXPECT_EQ(back.baseAddr, buffer.data());
        // Equality with the plain rb also shows that the pixel-map flag has been taken out of the
        // row bytes.
        EXPECT_EQ(back.rowBytes, rb);
        EXPECT_EQ(back.bounds.left, 20);
        Rect portrect;
        GetPortBounds(port, &portrect);
        EXPECT_EQ(portrect.top, 10);
        // Drawing lands in the buffer; the visible region keeps it inside.
        PenNormal();
        // Reaches well beyond the 10 by 5 buffer on all sides, so the paint depends on the port's
        // clipping to stay inside it.
        Rect all{0, 0, 100, 100};
        PaintRect(&all);
        // In colour the first byte is one pixel holding index 255; in black and white it is eight
        // pixels with their bits set.
        if (colour)
            EXPECT_EQ(buffer[0], 255);  // the standard table's black
        else
            EXPECT_EQ(buffer[0], 0xFF);
        EXPECT_EQ(GetPortPixMap(port)->pixelSize, colour ? 8 : 1);
        SetPort(saved);
        closeport(port);
    }
}

TEST(Ports, FixpixmapIsColourOnly) {
    mainglobals.rendering.hascolor = 0;
    CGrafPtr saved = currport(), port = 0;
    openport(&port);
    int16_t before = GetPortPixMap(port)->pixelSize;
    fixpixmap(1);
    EXPECT_EQ(GetPortPixMap(port)->pixelSize, before);
    std::vector<uint8_t> buffer(8, 0);
    // 16 pixels of one bit take 2 bytes a row, and 4 rows fill the 8-byte buffer.
    BitMap bm{buffer.data(), 2, Rect{0, 0, 4, 16}};
    setportbits(&bm, 1);  // the monochrome form, whatever the flag
    EXPECT_EQ(GetPortPixMap(port)->pixelSize, 1);
    // The global record outlives the test, so colour is switched on again for the tests that
    // follow.
    mainglobals.rendering.hascolor = 1;
    SetPort(saved);
    closeport(port);
}

TEST(Ports, LocalptSquareIsHalfOpen) {
    // Point lists v before h: {10, 13} lies on the right edge of the square from 7 to 13 and is
    // out, while {10, 7} lies on the left edge and is in.
    Point a{10, 10};
    EXPECT_EQ(localpt(a, a, 0), 0);
    EXPECT_EQ(localpt(a, Point{10, 13}, 3), 0);
    EXPECT_EQ(localpt(a, Point{10, 7}, 3), 1);
    EXPECT_EQ(localpt(a, Point{12, 12}, 3), 1);
}

TEST(Ports, PtinlineDistances) {
    // The points are written v first, then h, so {0, 0} to {0, 20} is a horizontal segment.
    struct Case {
        Point a, b, p;
        int16_t n, want;
    } cases[] = {
        {{0, 0}, {10, 10}, {5, 6}, 2, 1},   // foot (5.5, 5.5) truncates to (5, 5): 1 < 4
        {{0, 0}, {10, 10}, {0, 3}, 2, 0},   // foot (1.5, 1.5) to (1, 1): 5 is not below 4
        {{0, 0}, {0, 20}, {2, 21}, 3, 1},   // horizontal: the outset rectangle decides
        {{0, 0}, {20, 0}, {-3, -3}, 3, 1},  // vertical, its corner
        {{0, 0}, {20, 0}, {0, 3}, 3, 0},    // the rectangle's right edge is out
        {{0, 0}, {10, 10}, {5, 5}, 0, 0},   // n = 0: nothing is near
        {{0, 0}, {0, 10}, {0, 5}, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ptinline(c.a, c.b, c.p, c.n), c.want) << c.p.v << "," << c.p.h << " n " << c.n;
}

TEST(Ports, Patterns) {
    Pattern a, b;
    initpat(0x01020304, 0x05060708, &a);
    EXPECT_EQ(a.pat[0], 1);
    EXPECT_EQ(a.pat[7], 8);
    copypat(&a, &b);
    EXPECT_EQ(compat(&a, &b), 1);
    EXPECT_EQ(compat(&a, &a), 1);
    // Flips one bit in each of the eight bytes in turn, so a comparison that stopped short of the
    // full pattern would fail here.
    for (int i = 0; i < 8; i++) {
        Pattern c = a;
        c.pat[i] ^= 0x40;
        EXPECT_EQ(compat(&a, &c), 0) << i;
    }
}

TEST(Ports, SwaphandleKeepsIdentities) {
    // The lengths differ so that one handle has to grow and the other to shrink.
    Handle a = NewHandle(3), b = NewHandle(7);
    std::memcpy(HandlePtr(a), "abc", 3);
    std::memcpy(HandlePtr(b), "1234567", 7);
    swaphandle(a, b);
    // The sizes are asserted, not merely expected, because the comparisons below would read past a
    // block that was too short.
    ASSERT_EQ(GetHandleSize(a), 7);
    ASSERT_EQ(GetHandleSize(b), 3);
    EXPECT_EQ(std::memcmp(HandlePtr(a), "1234567", 7), 0);
    EXPECT_EQ(std::memcmp(HandlePtr(b), "abc", 3), 0);
    DisposeHandle(a);
    DisposeHandle(b);
}

TEST(Ports, DefaultTrailerAndTabs) {
    mainglobals.rendering.textfont = 22, mainglobals.rendering.textsize = 9,
    mainglobals.rendering.textstyle = 3;
    // The 7s and the odd colour are markers: setdefaultail sets font, size and face, and the
    // fields it leaves alone must still hold them.
    TextTrailer t{7, 7, 7, 7, 7, 0x12345678};
    setdefaultail(&t);
    int16_t font = t.font, size = t.size, face = t.face, just = t.just;
    uint32_t color = t.color;
    EXPECT_EQ(font, 22);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(face, 3);
    EXPECT_EQ(just, 7);
    EXPECT_EQ(color, 0x12345678u);
    // These globals are shared with other tests, so they are set anew and not left at 22, 9 and 3.
    mainglobals.rendering.textfont = 3, mainglobals.rendering.textsize = 12,
    mainglobals.rendering.textstyle = 0;
    SpotRecord spot{};
    EXPECT_EQ(fldusestabs(&spot), 0);
    // A zeroed record has answered 0, so bit 22 on its own must turn the answer to 1.
    int32_t flags = 1 << 22;
    std::memcpy(reinterpret_cast<uint8_t*>(&spot) + offsetof(SpotRecord, flags), &flags, 4);
    EXPECT_EQ(fldusestabs(&spot), 1);
    setRTFSizeScaleFactor(4.0f / 3);
    EXPECT_FLOAT_EQ(rtfSizeScaleFactor(), 4.0f / 3);
    // The factor persists between calls; this puts back its starting value.
    setRTFSizeScaleFactor(1.0f);
}

}  // namespace
