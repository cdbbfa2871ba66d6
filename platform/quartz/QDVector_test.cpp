#include "platform/quartz/QDVector.h"

#include "platform/quartz/PDF.h"
#include "platform/quartz/PDFWrite.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/World_testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A Pascal string of the text (kept until the next call of the same text length is no concern here).
std::string pascal(const char* s) {
    std::string p(1, char(std::strlen(s)));
    return p + s;
}
#define PSTR(s) reinterpret_cast<const uint8_t*>(pascal(s).c_str())

constexpr int16_t kW = 120, kH = 60;
// The port's pixels stand 10 right and 5 down of the page's.
constexpr Point kOrigin{5, 10};
constexpr Rect kBounds{kOrigin.v, kOrigin.h, int16_t(kOrigin.v + kH), int16_t(kOrigin.h + kW)};

// A 32-bit world over the port rectangle, erased white, current while it lives.
struct World : qdtest::World {
    World() : qdtest::World(32, kBounds) { EraseRect(&kBounds); }
    uint32_t at(int32_t x, int32_t y) const {  // from the world's top-left pixel
        const PixMap* pm = GetGWorldPixMap(world);
        return *reinterpret_cast<const uint32_t*>(pm->baseAddr + size_t(y) * size_t(PixRowBytes(pm)) +
                                                  size_t(x) * 4) &
               0xFFFFFF;
    }
    bool white() const {
        for (int32_t y = 0; y < kH; y++)
            for (int32_t x = 0; x < kW; x++)
                if (at(x, y) != 0xFFFFFF) return false;
        return true;
    }
};

// The drawing of a card's object: a framed rectangle, a filled oval, a thick line and a text.
void drawing() {
    const Rect box{int16_t(kOrigin.v + 4), int16_t(kOrigin.h + 4), int16_t(kOrigin.v + 30),
                   int16_t(kOrigin.h + 60)};
    PenSize(2, 2);
    FrameRect(&box);
    const RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    const Rect oval{int16_t(kOrigin.v + 8), int16_t(kOrigin.h + 70), int16_t(kOrigin.v + 40),
                    int16_t(kOrigin.h + 110)};
    PaintOval(&oval);
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    PenSize(3, 3);
    MoveTo(int16_t(kOrigin.h + 4), int16_t(kOrigin.v + 56));
    LineTo(int16_t(kOrigin.h + 60), int16_t(kOrigin.v + 40));
    PenNormal();
    TextFont(3);
    TextSize(12);
    MoveTo(int16_t(kOrigin.h + 8), int16_t(kOrigin.v + 22));
    DrawString(PSTR("Vectors"));
}

// The page of a recording PDF context replayed into a white bitmap of the page's size.
// A PDF page of the drawing's size, begun, with the world's port drawing into it.
CGContextRef boundpage(const World& w) {
    const CGRect box = CGRectMake(0, 0, kW, kH);
    CGContextRef pdf = CGPDFContextCreate(&box);
    CGPDFContextBeginPage(pdf);
    QDVectorBegin(pdf, w.world, kOrigin);
    return pdf;
}

std::vector<uint32_t> replay(CGContextRef pdf) {
    const CGPDFDocumentRef doc = CGPDFContextCreateDocument(pdf);
    std::vector<uint32_t> px(size_t(kW) * kH, 0xFFFFFFFF);
    CGColorSpaceRef rgb = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    CGContextRef c = CGBitmapContextCreate(px.data(), kW, kH, 8, kW * 4, rgb, kCGImageAlphaNoneSkipFirst);
    CGContextDrawPDFPage(c, doc, 1, CGRectMake(0, 0, kW, kH));
    CGContextSynchronize(c);
    CGContextRelease(c);
    CGColorSpaceRelease(rgb);
    CGPDFDocumentRelease(doc);
    return px;
}

TEST(QDVector, TheDrawingGoesIntoThePageAsQuickDrawDrawsItIntoPixels) {
    // QuickDraw's own pixels of the drawing.
    std::vector<uint32_t> qd;
    {
        World w;
        drawing();
        for (int32_t y = 0; y < kH; y++)
            for (int32_t x = 0; x < kW; x++) qd.push_back(w.at(x, y));
    }
    // The same drawing through the vectors, the port's pixels untouched.
    World w;
    CGContextRef pdf = boundpage(w);
    QDVectorGroupBegin();
    drawing();
    EXPECT_TRUE(QDVectorGroupEnd(true));
    QDVectorEnd();
    EXPECT_TRUE(w.white());
    const std::vector<uint32_t> page = replay(pdf);
    CGContextRelease(pdf);
    // Equal but for the edges antialiasing draws otherwise: few pixels differ much, and none far off.
    int32_t differing = 0;
    for (size_t i = 0; i < qd.size(); i++) {
        int32_t d = 0;
        for (int k = 0; k < 3; k++)
            d = std::max(d, std::abs(int32_t(qd[i] >> (8 * k) & 0xFF) - int32_t(page[i] >> (8 * k) & 0xFF)));
        differing += d > 96;
    }
    EXPECT_LT(differing, int32_t(qd.size() / 50)) << differing << " pixels differ";
    // Spot checks that the place is right: the frame's corner, the oval's middle, paper outside.
    EXPECT_EQ(page[size_t(5) * kW + 5] & 0xFFFFFF, 0u);
    EXPECT_EQ(page[size_t(24) * kW + 90] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page[size_t(2) * kW + 2] & 0xFFFFFF, 0xFFFFFFu);
}

TEST(QDVector, AStreamedPageKeepsShapesAsPathsAndTextAsText) {
    World w;
    std::vector<uint8_t> bytes;
    const CGRect box = CGRectMake(0, 0, kW, kH);
    CGContextRef pdf = CGPDFContextCreateWithBytes(&box, nullptr, &bytes);
    ASSERT_NE(pdf, nullptr);
    CGPDFContextBeginPage(pdf);
    QDVectorBegin(pdf, w.world, kOrigin);
    QDVectorGroupBegin();
    drawing();
    EXPECT_TRUE(QDVectorGroupEnd(true));
    QDVectorEnd();
    EXPECT_EQ(CGPDFContextClose(pdf), 0);
    CGContextRelease(pdf);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("%PDF", 0), 0u);
    EXPECT_EQ(text.find("/Subtype /Image"), std::string::npos);
    EXPECT_NE(text.find("/FontFile"), std::string::npos);  // the glyphs' font travels with the text
}

TEST(QDVector, DrawingWithoutAVectorFormGoesToThePixelsAndSaysSo) {
    const Rect r{int16_t(kOrigin.v + 10), int16_t(kOrigin.h + 10), int16_t(kOrigin.v + 20),
                 int16_t(kOrigin.h + 20)};
    Pattern grey;
    GetQDGlobalsGray(&grey);
    const struct {
        const char* what;
        std::function<void()> draw;
    } cases[] = {
        {"invert", [&] { InvertRect(&r); }},
        {"a grey pattern", [&] { FillRect(&r, &grey); }},
        {"xor",
         [&] {
             PenMode(patXor);
             PaintRect(&r);
             PenNormal();
         }},
        {"underline",
         [&] {
             TextFace(underline);
             MoveTo(r.left, r.bottom);
             DrawString(PSTR("ab"));
             TextFace(0);
         }},
    };
    for (const auto& c : cases) {
        World w;
        CGContextRef pdf = boundpage(w);
        QDVectorGroupBegin();
        c.draw();
        EXPECT_FALSE(QDVectorGroupFaithful()) << c.what;
        EXPECT_FALSE(QDVectorGroupEnd(false)) << c.what;
        QDVectorEnd();
        EXPECT_FALSE(w.white()) << c.what << ": drawn into the pixels instead";
        CGContextRelease(pdf);
    }
}

TEST(QDVector, TheProceduresGoBackAndThePenMovesAsIfDrawn) {
    World w;
    CGContextRef pdf = boundpage(w);
    EXPECT_EQ(QDVectorPort(), w.world);
    MoveTo(20, 30);
    DrawString(PSTR("abc"));
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 20 + StringWidth(PSTR("abc")));
    LineTo(40, 40);
    GetPen(&pen);
    EXPECT_EQ(pen.h, 40);
    EXPECT_EQ(pen.v, 40);
    QDVectorEnd();
    EXPECT_EQ(QDVectorContext(), nullptr);
    // Drawn again after the binding, the port's pixels take it.
    const Rect r{20, 20, 30, 30};
    PaintRect(&r);
    EXPECT_FALSE(w.white());
    CGContextRelease(pdf);
}

}  // namespace
