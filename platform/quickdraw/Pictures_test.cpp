/*
 * Checks picture writing, reading and drawing by comparing pixels, error codes or the calls a
 * port's procedures receive. Fixtures come from PictWriter and PictFromWorld, or are put together
 * byte by byte with Bytes where a test needs an exact encoding or damage. Drawing, SetCPixel and
 * the readback in pixels() go to the current port, so the order in which a test makes its worlds
 * decides what is drawn on and read. Where two drawings are compared, the expected pixels are
 * taken from the first world before the second is made. The bottleneck tests give the port a table
 * of procedures, record what reaches them in static logs, and take the table off again before they
 * end.
 */
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/World_testkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using qdtest::World;

const RGBColor kRed{65535, 0, 0}, kBlue{0, 0, 65535}, kWhite{65535, 65535, 65535};

// Every pixel of the current port as x8r8g8b8.
std::vector<uint32_t> pixels(int16_t width, int16_t height) {
    std::vector<uint32_t> out;
    // Rows go from top to bottom, so the pixel at (h, v) lands at index v * width + h. The
    // coordinates start at 0,0, and a world with another origin would have to be read with its own
    // offsets.
    for (int16_t v = 0; v < height; v++)
        for (int16_t h = 0; h < width; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            // The high byte of each 16-bit component is kept, so 0xABCD compares as 0xAB. That
            // lets worlds of different depths be compared in one form, with the top byte of the
            // result zero.
            out.push_back((uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8));
        }
    return out;
}

// A small writer of picture bytes for fixtures the writer under test does not make.
struct Bytes {
    // The bytes gathered so far, in file order. The append calls return the object itself, so a
    // fixture reads as one chain.
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Pictures are big-endian whatever the host is: 0x0011 goes out as 00 then 11, and u32 is
    // built from two of these.
    Bytes& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Bytes& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    // The order is top, left, bottom, right, as in Rect. v2 takes its width first, so it swaps its
    // two arguments when it calls this.
    Bytes& rect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
        return u16(uint16_t(top)).u16(uint16_t(left)).u16(uint16_t(bottom)).u16(uint16_t(right));
    }
    Bytes& raw(std::initializer_list<uint8_t> v) {
        b.insert(b.end(), v);
        return *this;
    }
    // A version 2 header with the standard header opcode.
    Bytes& v2(int16_t width, int16_t height) {
        // The parts are a size word, the frame, the version opcode with its data, and the header
        // opcode with 24 bytes of data, of which FFFF is the first two. That makes 2 + 8 + 4 + 2 +
        // 24 = 40 bytes, an even count, so the next opcode starts on a word as version 2 requires.
        u16(0).rect(0, 0, height, width).u16(0x0011).u16(0x02FF).u16(0x0C00).u16(0xFFFF);
        for (int i = 0; i < 22; i++) u8(0);
        return *this;
    }
};

TEST(Pictures, WorldsWrittenReadBackToTheSamePixels) {
    // Depth 8 sends the picture through a colour table and depth 32 through direct pixels.
    for (int16_t depth : {int16_t(32), int16_t(8)}) {
        SCOPED_TRACE(depth);
        const int16_t w = 300, h = 7;  // rows longer than 250 bytes carry two-byte counts
        World src(depth, w, h);
        // The factors keep the components within 16 bits: x / 40 ends at 7, giving 0xE000, and v
        // ends at 6, giving 0xD800.
        for (int16_t v = 0; v < h; v++)
            for (int16_t x = 0; x < w; x++) {
                // Runs and literals both: flat stretches broken by single pixels.
                RGBColor c{uint16_t((x / 40) * 0x2000), uint16_t(v * 0x2400),
                           uint16_t((x % 7 == 0) ? 0xFFFF : 0)};
                SetCPixel(x, v, &c);
            }
        // Read back rather than computed, because an 8-bit world has already replaced each colour
        // by a table entry. It has to happen before dst is made, after which the same call reads
        // the drawn copy.
        std::vector<uint32_t> want = pixels(w, h);
        PicHandle pic = PictFromWorld(src.world);
        ASSERT_TRUE(pic);
        Rect frame;
        QDGetPictureBounds(pic, &frame);
        EXPECT_TRUE((frame.right == w && frame.bottom == h && frame.left == 0 && frame.top == 0));
        World dst(32, w, h);
        ASSERT_EQ(DrawPictureChecked(pic, &frame), noErr);
        EXPECT_EQ(pixels(w, h), want);
        KillPicture(pic);
    }
}

TEST(Pictures, ShapesDrawAsTheirDrawingCallsDo) {
    const int16_t w = 60, h = 40;
    Rect frame{0, 0, h, w};
    Rect box{5, 5, 30, 50};
    // Points are written v first, then h. The fourth point repeats the first, which closes the
    // outline when it is framed.
    const Point tri[] = {{2, 2}, {35, 10}, {20, 55}, {2, 2}};
    PictWriter pw;
    ASSERT_EQ(PictOpen(&pw, &frame), noErr);
    PictRGBFore(&pw, &kRed);
    // The pen stays 2 wide and 3 high for the shapes that follow, so the direct drawing below sets
    // it once as well, at the same place in the order.
    PictPenSize(&pw, 2, 3);
    PictRect(&pw, kQDGrafVerbFrame, &box);
    PictOval(&pw, kQDGrafVerbPaint, &box);
    PictRGBFore(&pw, &kBlue);
    PictRoundRect(&pw, kQDGrafVerbFrame, &box, 12, 8);
    PictArc(&pw, kQDGrafVerbPaint, &box, 45, 100);
    PictPoly(&pw, kQDGrafVerbFrame, tri, 4);
    // From v 38, h 0 to v 0, h 59. The direct version says the same with h first: MoveTo(0, 38)
    // and LineTo(59, 0).
    PictLine(&pw, Point{38, 0}, Point{0, 59});
    const Rect inverted{10, 20, 20, 40};
    PictRect(&pw, kQDGrafVerbInvert, &inverted);
    // A comment has no counterpart among the direct calls, so it must leave the pixels alone.
    PictComment(&pw, 100, "note", 4);
    PicHandle pic = PictClose(&pw);
    ASSERT_TRUE(pic);

    World direct(32, w, h);
    RGBForeColor(&kRed);
    PenSize(2, 3);
    FrameRect(&box);
    PaintOval(&box);
    RGBForeColor(&kBlue);
    FrameRoundRect(&box, 12, 8);
    PaintArc(&box, 45, 100);
    PolyHandle poly = NewPolyFromPoints(tri, 4);
    FramePoly(poly);
    KillPoly(poly);
    MoveTo(0, 38);
    LineTo(59, 0);
    Rect inv{10, 20, 20, 40};
    InvertRect(&inv);
    std::vector<uint32_t> want = pixels(w, h);

    World drawn(32, w, h);
    ASSERT_EQ(DrawPictureChecked(pic, &frame), noErr);
    EXPECT_EQ(pixels(w, h), want);
    // The port's pen and colours are its own again afterwards.
    RGBColor fg;
    GetForeColor(&fg);
    EXPECT_EQ(fg.red, 0);
    Point pen;
    // The picture set a 2 by 3 pen, so finding 1 by 1 here shows that the setting did not outlive
    // the drawing.
    GetPortPenSize(drawn.world, &pen);
    EXPECT_TRUE(pen.h == 1 && pen.v == 1);
    KillPicture(pic);
}

TEST(Pictures, FixturesOfEachVersionAndPacking) {
    // Version 1: one-byte opcodes, a red fore colour by its old code, a painted rectangle.
    Bytes v1;
    // The painted rectangle leaves out its right and bottom edges: rows 1 and 2, columns 1 and 2
    // turn red, which are indices 5, 6, 9 and 10 of the wanted list.
    v1.u16(0).rect(0, 0, 4, 4).raw({0x11, 0x01}).u8(0x0E).u32(205).u8(0x31).rect(1, 1, 3, 3).u8(0xFF);
    // BitsRect: a 1-bit bitmap of 4 x 2, unpacked (rows shorter than 8 bytes).
    Bytes bits;
    bits.v2(4, 2).u16(0x0090).u16(2).rect(0, 0, 2, 4).rect(0, 0, 2, 4).rect(0, 0, 2, 4).u16(0);
    // Each row is two bytes, of which the top four bits are pixels. 0xA0 starts 1010, and set bits
    // draw black, so the row is black, white, black, white; 0x50 gives the opposite.
    bits.raw({0xA0, 0, 0x50, 0}).u16(0x00FF);
    // DirectBitsRect at 16 bits with word packing: a row of eight pure red pixels in one run, then
    // eight blue ones as a literal.
    Bytes d16;
    d16.v2(8, 2).u16(0x009A).u32(0xFF).u16(0x8000 | 16).rect(0, 0, 2, 8);
    // The pixel map's fields continue here: version, pack type 3 (runs of 16-bit words), pack
    // size, two resolutions of 72 in 16.16 fixed point, then direct pixels of 16 bits with three
    // components of 5 bits.
    d16.u16(0).u16(3).u32(0).u32(72 << 16).u32(72 << 16).u16(16).u16(16).u16(3).u16(5).u32(0).u32(0).u32(0);
    d16.rect(0, 0, 2, 8).rect(0, 0, 2, 8).u16(0);
    // Three packed bytes follow the count. The flag 0xF9 is -7, which repeats the next word 1 + 7
    // = 8 times; 0x7C00 is 31 in the five red bits.
    d16.u8(3).raw({0xF9, 0x7C, 0x00});
    // The count 17 is one flag byte and sixteen bytes of pixels. The flag 7 announces 7 + 1 = 8
    // literal words, each 0x001F, full blue.
    d16.u8(17).u8(7);
    for (int i = 0; i < 8; i++) d16.u16(0x001F);
    d16.u16(0x00FF);

    struct Case {
        const char* name;
        // Held by reference, so the fixtures above have to stay alive and unchanged while the
        // cases run.
        const Bytes& pict;
        int16_t w, h;
        std::vector<uint32_t> want;
    } cases[] = {
        {"v1",
         v1,
         4,
         4,
         {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFF0000, 0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFF0000,
          0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
        {"bits", bits, 4, 2, {0, 0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 0, 0xFFFFFF, 0}},
        {"direct16",
         d16,
         8,
         2,
         {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,
          0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(32, c.w, c.h);
        Rect r{0, 0, c.h, c.w};
        ASSERT_EQ(PictDraw(c.pict.b.data(), c.pict.b.size(), &r), noErr);
        EXPECT_EQ(pixels(c.w, c.h), c.want);
    }
}

TEST(Pictures, DamagedPicturesDrawNothing) {
    const int16_t w = 16, h = 4;
    World src(32, w, h);
    for (int16_t x = 0; x < w; x++) SetCPixel(x, 1, &kRed);
    PicHandle pic = PictFromWorld(src.world);
    ASSERT_TRUE(pic);
    // A copy of the bytes, so the handle can be disposed of and prefixes of any length can be
    // passed on.
    std::vector<uint8_t> good(HandlePtr(pic), HandlePtr(pic) + GetHandleSize(pic));
    KillPicture(pic);

    World dst(32, w, h);
    Rect r{0, 0, h, w};
    // Every cut short of the end opcode is refused, and the port stays white.
    for (size_t n = 0; n + 2 < good.size(); n++) {
        // Each attempt starts from white, so the comparison after it concerns that attempt alone.
        // A picture that drew its first part before it was found to be cut would fail the test.
        EraseRect(&r);
        ASSERT_NE(PictDraw(good.data(), n, &r), noErr) << n;
        ASSERT_EQ(pixels(w, h), std::vector<uint32_t>(size_t(w * h), 0xFFFFFF)) << n;
    }

    // Opcodes whose data do not fit.
    Bytes badrgn, badpoly, cutpoly, baddepth, overflow, unknown;
    cutpoly.v2(4, 4).u16(0x0070).u16(30).u8(0);  // a polygon whose header runs past the end
    // A region starts with a size word and an 8-byte box, 10 bytes in all, but this one claims 4.
    badrgn.v2(4, 4).u16(0x0001).u16(4).rect(0, 0, 4, 4).u16(0x00FF);    // a region shorter than its box
    // After the 10 bytes of size and box, 13 leaves 3 bytes, while a point takes 4.
    badpoly.v2(4, 4).u16(0x0070).u16(13).rect(0, 0, 4, 4).u16(0x00FF);  // points not whole
    baddepth.v2(4, 4).u16(0x009A).u32(0xFF).u16(0x8000 | 16).rect(0, 0, 1, 4);
    // The pixel size given here is 24, which is not a depth a pixel map can have; 16 and 32 are
    // the direct ones.
    baddepth.u16(0).u16(1).u32(0).u32(0).u32(0).u16(16).u16(24).u16(3).u16(8).u32(0).u32(0).u32(0);
    baddepth.rect(0, 0, 1, 4).rect(0, 0, 1, 4).u16(0).u16(0x00FF);
    // A packed row whose run would write past the row.
    overflow.v2(8, 1).u16(0x0098).u16(0x8000 | 8).rect(0, 0, 1, 8);
    overflow.u16(0).u16(0).u32(0).u32(0).u32(0).u16(0).u16(8).u16(1).u16(8).u32(0).u32(0).u32(0);
    // A colour table of one entry: seed, flags, a size word of 0 (the last index, not the count),
    // then the entry's value and colour.
    overflow.u32(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0);
    // The row holds 8 bytes, but the flag 0xF0 is -16 and asks for 1 + 16 = 17 copies of the next
    // byte.
    overflow.rect(0, 0, 1, 8).rect(0, 0, 1, 8).u16(0).u8(2).raw({0xF0, 0x00}).u16(0x00FF);
    // The length's data would start at byte 46, and 46 + 0x7FFFFFF0 does not fit a signed 32-bit
    // integer, so a sum of that width could not be used for the check.
    unknown.v2(4, 4).u16(0x00FA).u32(0x7FFFFFF0).u16(0x00FF);  // a reserved opcode's length past the end
    for (const Bytes* b : {&badrgn, &badpoly, &cutpoly, &baddepth, &overflow, &unknown})
        EXPECT_EQ(PictValidate(b->b.data(), b->b.size()), kPictDamagedErr);
}

TEST(Pictures, HugeImagesAreRefusedBeforeAllocating) {
    // 65535 x 65535 claimed in a kilobyte: too many pixels.
    Bytes huge;
    huge.v2(100, 100)
        .u16(0x009A)
        .u32(0xFF)
        .u16(0x8000 | 0x3FFF)
        .rect(int16_t(-32768), int16_t(-32768), int16_t(32767), int16_t(32767));
    huge.u16(0).u16(4).u32(0).u32(0).u32(0).u16(16).u16(32).u16(3).u16(8).u32(0).u32(0).u32(0);
    huge.rect(0, 0, 10, 10).rect(0, 0, 10, 10).u16(0);
    huge.b.resize(1024, 0);
    // The error code matters: the claimed size is refused as too much memory, whereas the next
    // fixture counts as damaged data.
    EXPECT_EQ(PictValidate(huge.b.data(), huge.b.size()), memFullErr);
    // Within the pixel limit, but its rows cannot fit in what is left even at the best packing.
    Bytes tall;
    // With rows of 4000 bytes each row carries a two-byte count, so 4000 rows need 8000 bytes for
    // the counts alone, and the whole picture has 1024.
    tall.v2(100, 100).u16(0x009A).u32(0xFF).u16(0x8000 | 4000).rect(0, 0, 4000, 1000);
    tall.u16(0).u16(4).u32(0).u32(0).u32(0).u16(16).u16(32).u16(3).u16(8).u32(0).u32(0).u32(0);
    tall.rect(0, 0, 10, 10).rect(0, 0, 10, 10).u16(0);
    tall.b.resize(1024, 0);
    EXPECT_EQ(PictValidate(tall.b.data(), tall.b.size()), kPictDamagedErr);
}

TEST(Pictures, JPEGInsidePicturesAndScaling) {
    const int16_t w = 24, h = 16;
    std::vector<uint32_t> src(size_t(w * h));
    for (int16_t v = 0; v < h; v++)
        for (int16_t x = 0; x < w; x++) src[size_t(v * w + x)] = (uint32_t(x * 10) << 16) | uint32_t(v * 15);
    Handle jpeg = nilhandle;
    ASSERT_EQ(PictEncodeJPEG(reinterpret_cast<uint8_t*>(src.data()), w, h, w * 4, 90, &jpeg), noErr);
    Ptr decoded = nullptr;
    int32_t dw = 0, dh = 0;
    ASSERT_EQ(PictDecodeJPEG(HandlePtr(jpeg), size_t(GetHandleSize(jpeg)), &decoded, &dw, &dh), noErr);
    ASSERT_TRUE(dw == w && dh == h);
    std::vector<uint32_t> want(size_t(w * h));
    // JPEG loses detail, so the expected pixels are the decoder's output and not src. The
    // comparison with pixels() also needs the top byte of each decoded pixel to be zero.
    std::memcpy(want.data(), decoded, want.size() * 4);
    DisposePtr(decoded);

    Rect frame{0, 0, h, w};
    PictWriter pw;
    ASSERT_EQ(PictOpen(&pw, &frame), noErr);
    PictJPEG(&pw, HandlePtr(jpeg), size_t(GetHandleSize(jpeg)), w, h, &frame);
    PicHandle pic = PictClose(&pw);
    ASSERT_TRUE(pic);
    {
        World world(32, w, h);
        ASSERT_EQ(DrawPictureChecked(pic, &frame), noErr);
        EXPECT_EQ(pixels(w, h), want);
    }
    {
        // Drawn twice as large at an offset, each image pixel covers two by two.
        World world(32, int16_t(w * 2 + 3), int16_t(h * 2 + 1));
        Rect big{1, 3, int16_t(1 + 2 * h), int16_t(3 + 2 * w)};
        ASSERT_EQ(DrawPictureChecked(pic, &big), noErr);
        RGBColor c;
        // Image pixel (5, 7) covers columns 13 and 14 and rows 15 and 16 of the world. The sample
        // is its far corner, (14, 16), which a scale or offset wrong by one would miss.
        GetCPixel(3 + 2 * 5 + 1, 1 + 2 * 7 + 1, &c);
        uint32_t got = (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
        EXPECT_EQ(got, want[size_t(7 * w + 5)]);
        // The rectangle starts at column 3 and row 1, so this point lies just outside and must
        // keep the world's white.
        GetCPixel(2, 0, &c);
        EXPECT_TRUE(c.red == kWhite.red && c.blue == kWhite.blue);
    }
    // A JPEG whose bytes are damaged draws nothing.
    HandlePtr(pic)[GetHandleSize(pic) - 40] ^= 0xFF;
    std::vector<uint8_t> cut(HandlePtr(pic), HandlePtr(pic) + GetHandleSize(pic) - 200);
    cut.push_back(0);
    cut.push_back(0xFF);
    EXPECT_NE(PictValidate(cut.data(), cut.size()), noErr);
    KillPicture(pic);
    DisposeHandle(jpeg);
}

// The drawing procedures a port carries: a picture played into it reports each shape, line, text,
// bits and comment to them, with the verb and the geometry, and draws nothing itself.
std::vector<std::string>& calls() {
    // Static, because the recording lambdas capture nothing and have no other way to a shared log.
    // It outlives a test, so it is cleared before the drawing that is to be checked.
    static std::vector<std::string> log;
    return log;
}
// Written left, top, right, bottom, unlike the order in Rect: {5, 10, 20, 30} becomes
// "10,5,30,20".
std::string box(const Rect* r) {
    return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
           std::to_string(r->bottom);
}

TEST(PictureBottlenecks, EveryOperationOfAPictureReachesThePortsProcedures) {
    World w(32, 60, 40);
    CQDProcs procs;
    // Fills the whole table with the standard procedures first, so an entry not replaced below
    // still holds a usable one.
    SetStdCProcs(&procs);
    procs.rectProc = [](GrafVerb v, const Rect* r) {
        calls().push_back("rect " + std::to_string(v) + " " + box(r));
    };
    procs.ovalProc = [](GrafVerb v, const Rect* r) {
        calls().push_back("oval " + std::to_string(v) + " " + box(r));
    };
    procs.rRectProc = [](GrafVerb v, const Rect* r, int16_t ow, int16_t oh) {
        calls().push_back("rrect " + std::to_string(v) + " " + box(r) + " " + std::to_string(ow) + "x" +
                          std::to_string(oh));
    };
    procs.arcProc = [](GrafVerb v, const Rect* r, int16_t s, int16_t a) {
        calls().push_back("arc " + std::to_string(v) + " " + box(r) + " " + std::to_string(s) + "/" +
                          std::to_string(a));
    };
    procs.polyProc = [](GrafVerb v, PolyHandle p) {
        calls().push_back("poly " + std::to_string(v) + " " + std::to_string(GetHandleSize(p)));
    };
    procs.rgnProc = [](GrafVerb v, RgnHandle) { calls().push_back("rgn " + std::to_string(v)); };
    // A line procedure is handed just the end point; the start is the port's pen, which must
    // already be there when the call comes.
    procs.lineProc = [](Point to) {
        Point pen;
        GetPen(&pen);
        calls().push_back("line " + std::to_string(pen.h) + "," + std::to_string(pen.v) + " " +
                          std::to_string(to.h) + "," + std::to_string(to.v));
    };
    procs.textProc = [](int16_t n, const void* t, Point, Point) {
        calls().push_back("text " + std::string(static_cast<const char*>(t), size_t(n)));
    };
    procs.bitsProc = [](const BitMap* src, const Rect* sr, const Rect* dr, int16_t mode, RgnHandle) {
        calls().push_back("bits " + std::to_string(src->baseAddr != nullptr) + " " + box(sr) + " " + box(dr) +
                          " " + std::to_string(mode));
    };
    procs.commentProc = [](int16_t kind, int16_t size, Handle) {
        calls().push_back("comment " + std::to_string(kind) + " " + std::to_string(size));
    };
    GrafPtr port;
    GetPort(&port);
    SetPortGrafProcs(port, &procs);
    PictWriter pw;
    const Rect frame{0, 0, 40, 60}, r{5, 10, 20, 30};
    PictOpen(&pw, &frame);
    PictRect(&pw, kQDGrafVerbFill, &r);
    PictOval(&pw, kQDGrafVerbPaint, &r);
    PictRoundRect(&pw, kQDGrafVerbFrame, &r, 8, 4);
    PictArc(&pw, kQDGrafVerbErase, &r, 45, 90);
    const Point tri[3] = {{1, 1}, {9, 5}, {1, 9}};
    PictPoly(&pw, kQDGrafVerbInvert, tri, 3);
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &r);
    PictRgn(&pw, kQDGrafVerbPaint, rgn);
    DisposeRgn(rgn);
    PictLine(&pw, Point{2, 3}, Point{12, 30});
    PictText(&pw, Point{30, 4}, "hi", 2);
    PictComment(&pw, 150, "abcdef", 6);
    const Rect px{0, 0, 4, 4}, at{20, 20, 24, 28};
    PictDirectBits(&pw, GetGWorldPixMap(w.world), &px, &at, srcCopy);
    PicHandle pic = PictClose(&pw);
    calls().clear();
    // Taken before drawing, to show afterwards that procedures which merely record leave the
    // pixels untouched.
    const std::vector<uint32_t> before = pixels(60, 40);
    DrawPicture(pic, &frame);
    // The verbs are numbered frame 0, paint 1, erase 2, invert 3, fill 4. The polygon's 22 bytes
    // are 10 of size and box plus three points of 4.
    const std::vector<std::string> want = {"rect 4 10,5,30,20",
                                           "oval 1 10,5,30,20",
                                           "rrect 0 10,5,30,20 8x4",
                                           "arc 2 10,5,30,20 45/90",
                                           "poly 3 22",
                                           "rgn 1",
                                           "line 3,2 30,12",
                                           "text hi",
                                           "comment 150 6",
                                           "bits 1 0,0,4,4 20,20,28,24 0"};
    EXPECT_EQ(calls(), want);
    // Nothing reached the pixels.
    EXPECT_EQ(pixels(60, 40), before);
    // procs is a local declared after the world, so it is destroyed first; the port is detached
    // from it before that.
    SetPortGrafProcs(port, nullptr);
    KillPicture(pic);
}

// The bits procedure sees a picture's indexed pixel map as one, with the table the picture gives it
// (entries by their values); direct pixels come as a pixel map of no table. Both draw their colours.
TEST(PictureBottlenecks, AnIndexedPixelMapReachesTheBitsProcedureWithItsTable) {
    static std::vector<std::string> seen;
    // The low bytes differ from the high ones, so a table cut down to 8 bits a component on its
    // way through the picture would show. In decimal the entry is 4660, 43981, 3855.
    const RGBColor kOdd{0x1234, 0xABCD, 0x0F0F};
    CTabHandle odd = NewCTable(3);
    SetCTabEntry(odd, 0, &kWhite);
    SetCTabEntry(odd, 1, &kOdd);
    SetCTabEntry(odd, 2, &kBlue);
    const Rect box{0, 0, 4, 6};
    PicHandle pics[2] = {};
    std::vector<uint32_t> want[2];
    for (int i = 0; i < 2; i++) {
        World src(i == 0 ? 8 : 32, box, i == 0 ? odd : nilhandle);
        for (int16_t x = 0; x < 6; x++) {
            const RGBColor& c = x < 2 ? kWhite : x < 4 ? kOdd : kBlue;
            for (int16_t v = 0; v < 4; v++) SetCPixel(x, v, &c);
        }
        want[i] = pixels(6, 4);
        pics[i] = PictFromWorld(src.world);
        ASSERT_TRUE(pics[i]);
    }
    // The pictures have been made and their worlds are gone, so nothing below needs this table;
    // what the procedure sees must come from the picture.
    DisposeCTable(odd);
    World dst(32, box);
    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.bitsProc = [](const BitMap* src, const Rect* sr, const Rect* dr, int16_t mode, RgnHandle mask) {
        const PixMap* pm = reinterpret_cast<const PixMap*>(src);
        // The top bit of rowBytes tells a pixel map from a plain bitmap. The fields that exist
        // just in a pixel map may be read through pm when it is set.
        std::string what = (src->rowBytes & 0x8000) ? "pixmap " + std::to_string(pm->pixelSize) : "bitmap";
        if ((src->rowBytes & 0x8000) && pm->pmTable) {
            what += " table";
            for (int16_t i = 0; i < CTabCount(pm->pmTable); i++) {
                RGBColor c{};
                CTabEntry(pm->pmTable, i, &c);
                what += " " + std::to_string(c.red) + "/" + std::to_string(c.green) + "/" +
                        std::to_string(c.blue);
            }
        }
        seen.push_back(what);
        // Passing the call on to the standard procedure lets the same drawing be checked for its
        // pixels too.
        StdBits(src, sr, dr, mode, mask);
    };
    GrafPtr port;
    GetPort(&port);
    SetPortGrafProcs(port, &procs);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        seen.clear();
        EraseRect(&box);
        DrawPicture(pics[i], &box);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0],
                  i == 0 ? "pixmap 8 table 65535/65535/65535 4660/43981/3855 0/0/65535" : "pixmap 32");
        EXPECT_EQ(pixels(6, 4), want[i]);
        KillPicture(pics[i]);
    }
    SetPortGrafProcs(port, nullptr);
}

// The standard procedures draw exactly what the port draws without procedures of its own.
TEST(PictureBottlenecks, TheStandardProceduresDrawAsThePortDoes) {
    PictWriter pw;
    const Rect frame{0, 0, 40, 60}, r{5, 10, 30, 50};
    PictOpen(&pw, &frame);
    PictRGBFore(&pw, &kRed);
    PictOval(&pw, kQDGrafVerbPaint, &r);
    PictRGBFore(&pw, &kBlue);
    PictPenSize(&pw, 2, 3);
    PictRoundRect(&pw, kQDGrafVerbFrame, &r, 10, 6);
    PictArc(&pw, kQDGrafVerbPaint, &r, 0, 120);
    PictLine(&pw, Point{1, 1}, Point{38, 58});
    PicHandle pic = PictClose(&pw);
    // This world has no procedures of its own, so its pixels are the reference for both drawings
    // below.
    World plain(32, 60, 40);
    EraseRect(&frame);
    DrawPicture(pic, &frame);
    const std::vector<uint32_t> want = pixels(60, 40);
    World through(32, 60, 40);
    EraseRect(&frame);
    CQDProcs procs;
    SetStdCProcs(&procs);
    GrafPtr port;
    GetPort(&port);
    SetPortGrafProcs(port, &procs);
    DrawPicture(pic, &frame);
    EXPECT_EQ(pixels(60, 40), want);
    // The standard procedures named explicitly draw the same too.
    procs.ovalProc = [](GrafVerb v, const Rect* rr) { StdOval(v, rr); };
    procs.lineProc = [](Point to) { StdLine(to); };
    SetPortGrafProcs(port, &procs);
    EraseRect(&frame);
    DrawPicture(pic, &frame);
    EXPECT_EQ(pixels(60, 40), want);
    SetPortGrafProcs(port, nullptr);
    KillPicture(pic);
}

}  // namespace
