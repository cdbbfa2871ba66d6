#include "platform/quartz/Quartz.h"

#include "platform/quartz/QuartzInternal.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

// The hull keeps the outer corners once each, in turn from the leftmost, and drops the points inside,
// on an edge or repeated; points on one line have no area.
TEST(Quartz, TheConvexHullOfPoints) {
    const auto text = [](const std::vector<CGPoint>& pts) {
        std::string s;
        for (const CGPoint& p : pts)
            s += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
        return s;
    };
    EXPECT_EQ(text(ConvexHull({{4, 4}, {0, 0}, {2, 1}, {4, 0}, {0, 4}, {2, 0}, {4, 4}, {0, 2}})),
              "(0,0)(4,0)(4,4)(0,4)");
    EXPECT_EQ(text(ConvexHull({{3, 0}, {0, 0}, {6, 3}})), "(0,0)(3,0)(6,3)");
    EXPECT_LT(ConvexHull({{0, 0}, {1, 1}, {2, 2}}).size(), 3u);
    EXPECT_TRUE(ConvexHull({}).empty());
    EXPECT_LT(ConvexHull({{5, 5}}).size(), 3u);
}

}  // namespace

#include "platform/quartz/PDF.h"

namespace {

// A white 32 by 32 bitmap context and the blue component of its pixel (x, y from the top-left).
struct Pixels {
    uint32_t p[32 * 32];
    CGContextRef c;
    Pixels() {
        std::fill(std::begin(p), std::end(p), 0xFFFFFFFFu);
        c = CGBitmapContextCreate(p, 32, 32, 8, 128, nullptr, kCGImageAlphaNoneSkipFirst);
    }
    ~Pixels() { CGContextRelease(c); }
    uint32_t blue(int x, int y) {
        CGContextSynchronize(c);
        return p[y * 32 + x] & 0xFF;
    }
};

TEST(QuartzPDF, PagesRecordedOnceReplayScaledIntoAnyRectangle) {
    const int32_t live = CGPDFDocumentLiveCount(), made = CGPDFDocumentCreatedCount();
    const CGRect box = CGRectMake(0, 0, 10, 10);
    CGContextRef pdf = CGPDFContextCreate(&box);
    ASSERT_NE(pdf, nullptr);
    CGContextFillRect(pdf, box);  // outside a page: nothing, and no harm
    CGPDFContextBeginPage(pdf);
    CGContextSetRGBFillColor(pdf, 0, 0, 0, 1);
    CGContextFillRect(pdf, CGRectMake(0, 0, 10, 5));  // the lower half (y runs upwards)
    CGPDFContextEndPage(pdf);
    CGPDFContextBeginPage(pdf);  // an empty second page
    CGPDFContextEndPage(pdf);
    const CGPDFDocumentRef doc = CGPDFContextCreateDocument(pdf);
    CGContextRelease(pdf);
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(CGPDFDocumentGetNumberOfPages(doc), 2u);
    EXPECT_EQ(CGPDFDocumentGetMediaBox(doc, 2).size.width, 10);
    EXPECT_EQ(CGPDFDocumentGetMediaBox(doc, 3).size.width, 0);
    EXPECT_EQ(CGPDFDocumentCreatedCount(), made + 1);
    {
        Pixels k;  // page 1 into the whole context: its lower half is black
        CGContextDrawPDFPage(k.c, doc, 1, CGRectMake(0, 0, 32, 32));
        EXPECT_EQ(k.blue(16, 28), 0u);
        EXPECT_EQ(k.blue(16, 4), 0xFFu);
        CGContextDrawPDFPage(k.c, doc, 2, CGRectMake(0, 0, 32, 32));
        EXPECT_EQ(k.blue(16, 4), 0xFFu);
    }
    {
        Pixels k;  // at half alpha
        CGContextSetAlpha(k.c, 0.5);
        CGContextDrawPDFPage(k.c, doc, 1, CGRectMake(0, 0, 32, 32));
        EXPECT_NEAR(double(k.blue(16, 28)), 128, 2);
    }
    {
        // Page 1 made into pixels at 2 a point: one page of the same box that replays as the page did;
        // a page or a scale out of range makes nothing.
        const CGPDFDocumentRef raster = CGPDFDocumentCreateRasterized(doc, 1, 2);
        ASSERT_NE(raster, 0u);
        EXPECT_EQ(CGPDFDocumentGetNumberOfPages(raster), 1u);
        EXPECT_EQ(CGPDFDocumentGetMediaBox(raster, 1).size.height, 10);
        Pixels k;
        CGContextDrawPDFPage(k.c, raster, 1, CGRectMake(0, 0, 32, 32));
        EXPECT_EQ(k.blue(16, 28), 0u);
        EXPECT_EQ(k.blue(16, 4), 0xFFu);
        CGPDFDocumentRelease(raster);
        for (const auto& [page, scale] :
             {std::pair<size_t, int32_t>{0, 2}, {3, 2}, {1, 0}, {1, kMaxRasterScale + 1}})
            EXPECT_EQ(CGPDFDocumentCreateRasterized(doc, page, scale), 0u) << page << " " << scale;
    }
    CGPDFDocumentRetain(doc);
    CGPDFDocumentRelease(doc);
    EXPECT_EQ(CGPDFDocumentGetNumberOfPages(doc), 2u);
    CGPDFDocumentRelease(doc);
    EXPECT_EQ(CGPDFDocumentGetNumberOfPages(doc), 0u);  // a stale id is no document
    CGPDFDocumentRelease(doc);                          // and releasing it again is harmless
    EXPECT_EQ(CGPDFDocumentLiveCount(), live);
    EXPECT_EQ(CGPDFContextCreate(nullptr), nullptr);
    const CGRect empty = CGRectMake(0, 0, 0, 4);
    EXPECT_EQ(CGPDFContextCreate(&empty), nullptr);
}

TEST(QuartzShadows, TheBlurSpreadsAndKeepsTheCoverageAndTheLayerCastsItMoved) {
    // One opaque pixel in the middle of an 11 by 11 image: blurred, it spreads symmetrically and its
    // coverage is about kept.
    uint8_t a[11 * 11] = {};
    a[5 * 11 + 5] = 255;
    QuartzBlurAlpha(a, 11, 11, 11, 4);
    EXPECT_GT(a[5 * 11 + 5], a[5 * 11 + 7]);
    EXPECT_EQ(a[5 * 11 + 3], a[5 * 11 + 7]);
    EXPECT_EQ(a[3 * 11 + 5], a[5 * 11 + 3]);
    int32_t sum = 0;
    for (uint8_t v : a) sum += v;
    EXPECT_NEAR(sum, 255, 60);

    Pixels k;  // a square in a layer casts its shadow down and right of it, none up and left
    CGContextSetShadow(k.c, CGSize{4, -4}, 2);
    CGContextBeginTransparencyLayer(k.c);
    CGContextSetRGBFillColor(k.c, 1, 0, 0, 1);
    CGContextFillRect(k.c, CGRectMake(8, 12, 12, 12));  // pixels x 8..19, y 8..19 from the top
    CGContextEndTransparencyLayer(k.c);
    EXPECT_EQ(k.blue(12, 12), 0u);     // the square itself
    EXPECT_LT(k.blue(22, 22), 0xF0u);  // its shadow
    EXPECT_EQ(k.blue(5, 5), 0xFFu);
}

TEST(QuartzShadows, AColouredHaloWithoutOffsetAndAMultipliedStroke) {
    // A blue square over a red half: multiplied, the overlap goes black, where over would keep blue;
    // its halo (offset 0, 0) reaches all round in blue, no longer black.
    Pixels k;
    CGContextSetRGBFillColor(k.c, 1, 0, 0, 1);
    CGContextFillRect(k.c, CGRectMake(0, 0, 32, 16));  // the lower half red
    CGContextSaveGState(k.c);
    CGContextSetBlendMode(k.c, kCGBlendModeMultiply);
    CGContextSetRGBShadow(k.c, CGSize{0, 0}, 2, 0, 0, 1, 1);
    CGContextBeginTransparencyLayer(k.c);
    CGContextSetRGBFillColor(k.c, 0, 0, 1, 1);
    CGContextFillRect(k.c, CGRectMake(8, 8, 16, 16));  // pixels x 8..23, y 8..23 from the top
    CGContextEndTransparencyLayer(k.c);
    CGContextRestoreGState(k.c);
    CGContextSynchronize(k.c);
    const auto rgb = [&](int x, int y) { return k.p[y * 32 + x] & 0xFFFFFF; };
    EXPECT_EQ(rgb(12, 10), 0x0000FFu);                     // blue on white
    EXPECT_EQ(rgb(12, 20), 0x000000u);                     // blue times red
    const uint32_t above = rgb(15, 6), left = rgb(6, 12);  // the halo above and left: blue, not grey
    EXPECT_LT((above >> 16) & 0xFF, 0xF8u);
    EXPECT_EQ(above & 0xFF, 0xFFu);
    EXPECT_EQ(left & 0xFF, 0xFFu);
    EXPECT_EQ(rgb(1, 1), 0xFFFFFFu);
    // After the restore the blend is over again: blue on red stays blue.
    CGContextSetRGBFillColor(k.c, 0, 0, 1, 1);
    CGContextFillRect(k.c, CGRectMake(0, 0, 2, 2));
    CGContextSynchronize(k.c);
    EXPECT_EQ(rgb(0, 31), 0x0000FFu);
}

}  // namespace

namespace {

// The smoothing and glyph-placement settings of a context, as its cairo font options hold them.
cairo_font_options_t* fontoptions(CGContextRef c) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_get_font_options(c->cr, o);
    return o;
}

TEST(QuartzFonts, SmoothingAndGlyphPlacementAreTheContextsFontOptions) {
    uint32_t pixels[4 * 4] = {};
    CGContextRef c = CGBitmapContextCreate(pixels, 4, 4, 8, 16, nullptr, kCGImageAlphaNoneSkipFirst);
    ASSERT_NE(c, nullptr);
    CGContextSetAllowsFontSmoothing(c, false);
    cairo_font_options_t* o = fontoptions(c);
    EXPECT_EQ(cairo_font_options_get_antialias(o), CAIRO_ANTIALIAS_NONE);
    cairo_font_options_destroy(o);
    CGContextSetAllowsFontSubpixelQuantization(c, false);
    o = fontoptions(c);
    EXPECT_EQ(cairo_font_options_get_hint_metrics(o), CAIRO_HINT_METRICS_OFF);
    EXPECT_EQ(cairo_font_options_get_antialias(o), CAIRO_ANTIALIAS_NONE);  // the other settings stay
    cairo_font_options_destroy(o);
    CGContextSetAllowsFontSubpixelPositioning(c, false);
    o = fontoptions(c);
    EXPECT_EQ(cairo_font_options_get_hint_metrics(o), CAIRO_HINT_METRICS_ON);
    cairo_font_options_destroy(o);
    CGContextRelease(c);
}

}  // namespace
