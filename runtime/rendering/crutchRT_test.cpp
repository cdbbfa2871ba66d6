// The Quartz path of the card drawing: the same card drawn through QuickDraw, antialiased from its
// crutches, and with the window's soft shadows (golden images); the cache that makes a graphic's
// rendering once and keeps or drops it; the opacity and shadow rules of a crutch's drawing; and the
// Quartz helpers' geometry.
#include "runtime/rendering/crutchRT.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quartz/Images.h"
#include "platform/quartz/PDF.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/pdfcacheRT.h"
#include "runtime/rendering/quartzRT.h"
#include "runtime/types/atomids.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

using cardkit::Card;
using cardkit::graphic;

// A card of shapes over a background band: an oval, a round rectangle, a thick line, an arc, a
// polygon and a rectangle whose pen alone shows.
const char* kShapes = "project\nwindow Main rect 40,40,200,280\n"
                      "background Back\n"
                      "graphic rectangle band rect 10,0,40,240 pen off fill on fillfore 245\n"
                      "card One background Back\n"
                      "graphic oval disc rect 20,20,90,110 fill on fillfore 5 pensize 2,2\n"
                      "graphic roundRect tile rect 30,130,100,220 corner 30,30 fill on fillfore 35\n"
                      "graphic line stroke from 110,20,150,110 pensize 3,3 penfore 5\n"
                      "graphic arc slice rect 100,130,160,220 angles 30,120 fill on fillfore 60\n"
                      "graphic polygon star points 110,120/150,140/120,100/120,140/150,100 fill on "
                      "fillfore 100\n"
                      "graphic rectangle box rect 5,180,25,230 pensize 2,2 penfore 216\n";

// The window's blur (alternate data 400) and offset (401), big-endian floats.
void setshadowdata(Handle windata, float blur, float x, float y) {
    Handle list = peekhandle(HandlePtr(windata), offsetof(WindObject, altdata));
    if (!HandleValid(list)) {
        list = NewHandle(0);
        pokehandle(HandlePtr(windata), offsetof(WindObject, altdata), list);
    }
    auto be = [](float f, uint8_t* p) {
        const uint32_t u = std::bit_cast<uint32_t>(f);
        for (int k = 0; k < 4; k++) p[k] = uint8_t(u >> (24 - 8 * k));
    };
    Handle b = NewHandle(4), o = NewHandle(8);
    be(blur, HandlePtr(b));
    be(x, HandlePtr(o));
    be(y, HandlePtr(o) + 4);
    setaltdata(list, b, altshadowblur);
    setaltdata(list, o, altshadowoffset);
}

// The card with a deep offscreen buffer (what Quartz drawing needs); the window's flags given.
struct QuartzCard : Card {
    explicit QuartzCard(int32_t flags) : Card(240, 160, 32) {
        mainglobals.rendering.offscreen.gOffWorld = world;
        mainglobals.appshell.bufferMode = 32;
        setwindowflags(flags);
    }
    ~QuartzCard() {
        pdqclean(nilhandle);
        pdqdump(back());
        pdqdump(card());
        Handle alt = peekhandle(HandlePtr(windata), offsetof(WindObject, altdata));
        if (HandleValid(alt)) dumpalt(alt);
        mainglobals.rendering.offscreen.gOffWorld = 0;
        mainglobals.appshell.bufferMode = 0;
    }
};

// The colours along the left edge of the oval: white, the pen and the fill, and with antialiasing
// the blends between them.
size_t edgecolours(const Card& c) {
    std::set<uint64_t> seen;
    for (int16_t v = 20; v < 90; v++)
        for (int16_t h = 15; h < 30; h++) {
            const RGBColor p = c.pixel(h, v);
            seen.insert(uint64_t(p.red) << 32 | uint64_t(p.green) << 16 | p.blue);
        }
    return seen.size();
}

TEST(QuartzGolden, TheSameCardDrawnPlainAntialiasedAndWithShadows) {
    const int32_t before = CGPDFDocumentLiveCount();
    {
        QuartzCard c(0);
        ASSERT_EQ(c.load(kShapes), "");
        c.draw();
        EXPECT_EQ(golden::compare("quartzoff"), "");
        EXPECT_LE(edgecolours(c), 4u);
        EXPECT_EQ(renderingown().crutchesmade, 0);
    }
    {
        QuartzCard c(windantialiased);
        ASSERT_EQ(c.load(kShapes), "");
        c.draw();
        EXPECT_EQ(golden::compare("quartzon"), "");
        EXPECT_GT(edgecolours(c), 8u);
    }
    {
        QuartzCard c(windantialiased | windshadows);
        ASSERT_EQ(c.load(kShapes), "");
        setshadowdata(c.windata, 4, 3, 5);
        c.draw();
        EXPECT_EQ(golden::compare("quartzshadow"), "");
        // Below and right of the rectangle of pen alone its shadow falls on the white card; above
        // and left of it nothing.
        const RGBColor below = c.pixel(232, 29), above = c.pixel(178, 2);
        EXPECT_LT(below.red, 0xF800);
        EXPECT_EQ(above.red, 0xFFFF);
    }
    EXPECT_EQ(CGPDFDocumentLiveCount(), before);  // the cache gave every document back
}

// A card of what QuickDraw draws into a Quartz window's crutches: a rectangle button and a polygon
// button with their names, a text graphic, a bitmap and a group of an oval and a line, over a band.
const char* kItems = "project\nwindow Main rect 40,40,200,280\n"
                     "background Back\n"
                     "graphic rectangle band rect 100,0,160,240 pen off fill on fillfore 245\n"
                     "card One background Back\n"
                     "button Go rect 10,10,40,90\n"
                     "graphic text note rect 10,110,50,230 text \"Hello there\" fill on fillfore 5\n"
                     "graphic bitmap dots rect 60,10,76,42 pixels dots.txt mode -1\n"
                     "graphic group pair\n"
                     "graphic oval ring rect 60,120,100,170 pensize 2,2 penfore 35\n"
                     "graphic line cross from 60,180,100,230 pensize 2,2\n"
                     "end\n";

// Sixteen rows of a 32-pixel one-bit checkerboard of 4-pixel squares.
std::string dots() {
    std::string rows;
    for (int r = 0; r < 16; r++) rows += (r / 4) % 2 ? "0F0F0F0F\n" : "F0F0F0F0\n";
    return rows;
}

// The polygon button of the card: an arrow pointing right, named.
void addpolygonbutton(const QuartzCard& c) {
    SpotRecord b;
    ASSERT_TRUE(getspotat(c.card(), 0, &b));
    setspottype(&b, spotpolygon2);
    setspotid(&b, 90);
    const Rect r{110, 60, 150, 160};
    setspotbounds(&b, r);
    setspotdata(
        &b,
        cardkit::polygondata(
            {{120, 60}, {120, 120}, {110, 120}, {130, 160}, {150, 120}, {140, 120}, {140, 60}, {120, 60}}));
    setspotshadow(&b, 2);
    Handle name = NewHandle(4);
    std::memcpy(HandlePtr(name), "Next", 4);
    setspotname(&b, name);
    cardkit::append(c.card(), b);
}

TEST(QuartzGolden, ButtonsTextBitmapsAndGroupsDrawnPlainAntialiasedAndWithShadows) {
    const int32_t before = CGPDFDocumentLiveCount();
    struct Case {
        int32_t flags;
        const char* golden;
    };
    for (const Case& k : {Case{0, "quartzitemsoff"}, Case{windantialiased, "quartzitemson"},
                          Case{windantialiased | windshadows, "quartzitemsshadow"}}) {
        QuartzCard c(k.flags);
        ASSERT_EQ(c.load(kItems, {{"dots.txt", dots()}}), "");
        addpolygonbutton(c);
        if (k.flags & windshadows) setshadowdata(c.windata, 4, 3, 5);
        const int32_t made = renderingown().crutchesmade;
        c.draw();
        EXPECT_EQ(golden::compare(k.golden), "") << k.golden;
        // Both buttons, the text graphic, the bitmap, the group's two members and the band.
        EXPECT_EQ(renderingown().crutchesmade - made, k.flags ? 7 : 0) << k.golden;
        if (k.flags) {
            // The name's glyphs keep their coverage: greys between black and white.
            std::set<uint16_t> greys;
            for (int16_t v = 15; v < 35; v++)
                for (int16_t h = 30; h < 70; h++) greys.insert(c.pixel(h, v).red);
            EXPECT_GT(greys.size(), 4u) << k.golden;
            // The bitmap's white squares let the card show through; its black ones are black.
            EXPECT_EQ(c.pixel(11, 61).red, 0);
            if (!(k.flags & windshadows)) {
                EXPECT_TRUE(c.white(14, 62));
            }
        }
        if (k.flags & windshadows) {
            // The polygon button casts its shadow below its tip; the plain window does not.
            EXPECT_LT(c.pixel(150, 148).red, 0xF000);
        }
        cardkit::disposebuttonnames(c.card());
    }
    EXPECT_EQ(CGPDFDocumentLiveCount(), before);
}

// A button's states come from the pages of one recording: highlighted shows page 2, disabled and
// highlighted page 3 (disabled wins), and a drawing from the cache adds no recording.
TEST(QuartzCrutch, AButtonsStatesAreThePagesOfOneRecording) {
    QuartzCard c(windantialiased);
    ASSERT_EQ(c.load("project\nwindow Main rect 40,40,200,280\nbackground Back\ncard One background Back\n"
                     "button Go rect 10,10,50,110\n"),
              "");
    const int32_t start = renderingown().crutchesmade;
    // The fill inside the frame, away from the name, and the darkest pixel of the name.
    struct Look {
        uint16_t fill, darkest;
    };
    auto drawwith = [&](int32_t flags) {
        SpotRecord b;
        getspotat(c.card(), 0, &b);
        setspotflags(&b, (spotflags(&b) & ~(spotflaghilite | spotflagdisabled)) | flags);
        putspotat(c.card(), 0, &b);
        c.draw();
        uint16_t darkest = 0xFFFF;
        for (int16_t v = 20; v < 40; v++)
            for (int16_t h = 40; h < 80; h++) darkest = std::min(darkest, c.pixel(h, v).red);
        return Look{c.pixel(14, 14).red, darkest};
    };
    const Look normal = drawwith(0), hilite = drawwith(spotflaghilite),
               disabled = drawwith(spotflaghilite | spotflagdisabled);
    EXPECT_EQ(renderingown().crutchesmade - start, 1);
    EXPECT_EQ(normal.fill, 0xFFFF);  // white fill, black name
    EXPECT_EQ(normal.darkest, 0);
    EXPECT_EQ(hilite.fill, 0);  // the fill colours exchanged
    EXPECT_EQ(disabled.fill, 0xFFFF);
    EXPECT_GT(disabled.darkest, 0x4000);  // a grey name
    cardkit::disposebuttonnames(c.card());
}

// A recorded picture keeps what was drawn opaque, what was erased white as white, and lets the rest
// through; a port of another depth, or an empty frame, gives none.
TEST(QuartzCrutch, RecordedPicturesKeepCoverage) {
    const Rect frame{10, 20, 30, 60};
    const CGImageRef image = recordpicture(frame, []() {
        const Rect black{10, 20, 20, 40}, white{20, 40, 30, 60};
        PaintRect(&black);
        EraseRect(&white);
    });
    ASSERT_NE(image, 0u);
    EXPECT_EQ(CGImageGetWidth(image), 40u);
    EXPECT_EQ(CGImageGetPixel(image, 5, 5), 0xFF000000u);    // black, opaque
    EXPECT_EQ(CGImageGetPixel(image, 30, 15), 0xFFFFFFFFu);  // white, opaque
    EXPECT_EQ(CGImageGetPixel(image, 30, 5), 0u);            // nothing drawn: clear
    CGImageRelease(image);
    EXPECT_EQ(recordpicture(Rect{0, 0, 0, 10}, []() {}), 0u);
}

// A picture drawn through Quartz is scaled smoothly; with quartzPictures off it is drawn as QuickDraw
// draws it.
TEST(QuartzCrutch, PicturesDrawnThroughQuartzWhileQuartzPicturesIsOn) {
    QuartzCard c(windantialiased);
    PictWriter w;
    const Rect frame{0, 0, 10, 10}, half{0, 0, 10, 5};
    ASSERT_EQ(PictOpen(&w, &frame), noErr);
    PictRect(&w, kQDGrafVerbPaint, &half);
    PicHandle pic = PictClose(&w);
    ASSERT_NE(pic, nilhandle);
    const Rect dst{20, 20, 60, 60};
    std::set<uint16_t> seen;
    for (int16_t on : {0, 1}) {
        mainglobals.appshell.quartzPicts = on;
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBBackColor(&white);
        const Rect all{0, 0, 160, 240};
        EraseRect(&all);
        EXPECT_EQ(quartzdrawpict(pic, &dst), 0);
        seen.clear();
        for (int16_t h = 30; h < 50; h++) seen.insert(c.pixel(h, 40).red);
        EXPECT_EQ(c.pixel(25, 40).red, 0) << on;       // the black left half
        EXPECT_EQ(c.pixel(55, 40).red, 0xFFFF) << on;  // the white right half
        EXPECT_EQ(seen.size() > 2, on == 1) << on;     // the edge blended only through Quartz
    }
    mainglobals.appshell.quartzPicts = 0;
    KillPicture(pic);
}

TEST(QuartzCache, AGraphicDrawnTwiceIsRecordedOnceAndDroppedByAChangeThatStalesIt) {
    QuartzCard c(windantialiased);
    ASSERT_EQ(c.load(kShapes), "");
    const int32_t start = renderingown().crutchesmade;
    c.draw();
    const int32_t first = renderingown().crutchesmade - start;
    EXPECT_EQ(first, 7);  // every shape of both layers
    const golden::Image once = golden::capture();
    c.draw();
    EXPECT_EQ(renderingown().crutchesmade - start, first);  // the second time from the cache
    EXPECT_EQ(golden::capture().rgb, once.rgb);

    SpotRecord disc;
    ASSERT_TRUE(getspotat(c.card(), 0, &disc));
    pdqcheck(c.card(), &disc, atom_opacity);  // applied when drawn: the rendering stays
    pdqcheck(c.card(), &disc, atom_hilite);   // a graphic's hilite is not one of those
    c.draw();
    EXPECT_EQ(renderingown().crutchesmade - start, first + 1);
    pdqcut(c.card(), spotid(&disc));
    pdqcut(c.card(), spotid(&disc));  // a second cut finds nothing
    c.draw();
    EXPECT_EQ(renderingown().crutchesmade - start, first + 2);
    // A spot changed behind the cache's back (its fill colour) is recorded again and drawn anew;
    // its hilite is applied when drawn and keeps the recording.
    ASSERT_TRUE(getspotat(c.card(), 0, &disc));
    setspotflags(&disc, spotflags(&disc) | spotflaghilite);
    putspotat(c.card(), 0, &disc);
    c.draw();
    EXPECT_EQ(renderingown().crutchesmade - start, first + 2);
    setspotfillfore(&disc, 35);
    putspotat(c.card(), 0, &disc);
    c.draw();
    EXPECT_EQ(renderingown().crutchesmade - start, first + 3);
    EXPECT_EQ(c.pixel(60, 55).green, 0);  // red now
}

TEST(QuartzCache, WhatIsStoredAndHowItGoes) {
    QuartzCard c(windantialiased);
    SpotRecord shape = graphic(spotrectangle, 7, Rect{0, 0, 10, 10});
    SpotRecord field = shape, check = shape, rectbutton = shape;
    setspotkind(&field, spotfieldkind);
    setspottype(&field, spotfield);
    setspotkind(&check, spotbutton);
    setspottype(&check, 204);
    setspotkind(&rectbutton, spotbutton);
    setspottype(&rectbutton, spotrectbutton);
    const CGPDFDocumentRef a = CreatePDFCrutch(&shape), b = CreatePDFCrutch(&shape);
    ASSERT_NE(a, 0u);
    Handle other = NewHandle(0);
    struct Case {
        Handle list;
        const SpotRecord* spot;
        int16_t stored;
    };
    for (const Case& k : {Case{other, &shape, 0}, Case{c.card(), &field, 0}, Case{c.card(), &check, 0},
                          Case{c.card(), &rectbutton, 1}, Case{c.back(), &shape, 1}})
        EXPECT_EQ(pdqput(k.list, k.spot, a), k.stored) << spottype(k.spot);
    EXPECT_EQ(pdqgetbyid(other, 7), 0u);

    // A second store for the spot keeps one entry and gives the first document back.
    ASSERT_EQ(pdqput(c.card(), &shape, a), 1);
    ASSERT_EQ(pdqput(c.card(), &shape, b), 1);
    CGPDFDocumentRelease(a);
    EXPECT_EQ(CGPDFDocumentGetNumberOfPages(a), kCrutchFramePage);  // the back list's entry holds it
    pdqdump(c.back());
    EXPECT_EQ(CGPDFDocumentGetNumberOfPages(a), 0u);
    EXPECT_EQ(pdqgetbyid(c.card(), 7), b);

    // An entry with the id but no document is removed by the lookup, which goes on to the next.
    Handle queue = NewHandle(0);
    const PdqEntry entries[2] = {{7, 0}, {7, b}};
    PtrAndHand(entries, queue, Size(sizeof entries));
    EXPECT_EQ(pdfqgetbyid(queue, 7), b);
    EXPECT_EQ(GetHandleSize(queue), Size(sizeof(PdqEntry)));
    DisposeHandle(queue);

    // Cleaning every list empties the queues but keeps the lists; dumping one forgets it.
    pdqclean(nilhandle);
    EXPECT_EQ(pdqgetbyid(c.card(), 7), 0u);
    const Handle table = mainglobals.rendering.pdqtable;
    const Size lists = GetHandleSize(table);
    EXPECT_EQ(lists, Size(sizeof(PdqListEntry)));
    pdqdump(c.card());
    EXPECT_EQ(GetHandleSize(table), 0);
    EXPECT_EQ(CGPDFDocumentGetNumberOfPages(b), 1u * kCrutchFramePage);  // still ours
    CGPDFDocumentRelease(b);
    DisposeHandle(other);
}

// The pixel in the middle of a red square drawn from its crutch at the opacity over white.
uint16_t greenat(int32_t opacity, bool own) {
    QuartzCard c(windantialiased);
    SpotRecord s = graphic(spotrectangle, 3, Rect{10, 10, 50, 50});
    setspotshowpen(&s, 0);
    setspotshowfill(&s, 1);
    setspotfillfore(&s, 35);  // red in the standard table
    Handle alt{};
    if (own) {
        alt = NewHandle(0);
        Handle t = NewHandle(4);
        const int32_t transparency = 100 - opacity;
        for (int k = 0; k < 4; k++) HandlePtr(t)[k] = uint8_t(uint32_t(transparency) >> (24 - 8 * k));
        setaltdata(alt, t, alttransparency);
        setspotaltdata(&s, alt);
    }
    cardkit::append(c.card(), s);
    c.draw();
    const uint16_t g = c.pixel(30, 30).green;
    if (alt) dumpalt(alt);
    return g;
}

TEST(QuartzCrutch, OpacityZeroIsOpaqueAndFiftyIsHalf) {
    EXPECT_EQ(greenat(100, false), 0);
    EXPECT_EQ(greenat(0, true), 0);
    const uint16_t half = greenat(50, true);
    EXPECT_NEAR(half, 0x8000, 0x300);
}

// The window's shadow falls from a graphic whose own shadow is 0, not from one whose shadow is set.
TEST(QuartzCrutch, TheWindowsShadowFallsFromGraphicsWithoutAShadowOfTheirOwn) {
    for (int16_t own : {0, 2}) {
        QuartzCard c(windantialiased | windshadows);
        setshadowdata(c.windata, 4, 4, 4);
        SpotRecord s = graphic(spotrectangle, 3, Rect{10, 10, 50, 50});
        setspotshowfill(&s, 1);
        setspotshadow(&s, own);
        cardkit::append(c.card(), s);
        c.draw();
        const bool shaded = c.pixel(52, 52).red < 0xF000;
        EXPECT_EQ(shaded, own == 0) << own;
    }
}

TEST(QuartzHelpers, WindowsDrawThroughQuartzOnlyWhenAntialiasedAndDeepAndNotCapturing) {
    QuartzCard c(windantialiased | windshadows);
    const WindRecord& w = mainglobals.appshell.currwind;
    setshadowdata(c.windata, 4, 3, 5);
    EXPECT_EQ(windowUsesQuartz(&w), 1);
    float x, y;
    windowShadowOffset(&w, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -5);
    drawpass().capturing = 1;
    EXPECT_EQ(windowUsesQuartz(&w), 0);
    EXPECT_EQ(windowHasShadows(&w), 0);
    drawpass().capturing = 0;
    mainglobals.appshell.bufferMode = 16;
    EXPECT_EQ(windowUsesQuartz(&w), 0);
    mainglobals.appshell.bufferMode = 32;
    c.setwindowflags(windshadows);
    EXPECT_EQ(windowHasShadows(&w), 0);
    EXPECT_EQ(windowShadowBlur(&w), 0);
    EXPECT_EQ(windowUsesQuartz(nullptr), 0);
}

// A 40 by 40 context over white pixels and the coverage of its pixel (x, y from the top-left).
struct Canvas {
    uint32_t pixels[40 * 40];
    CGContextRef c;
    Canvas() {
        std::fill(std::begin(pixels), std::end(pixels), 0xFFFFFFFFu);
        c = CGBitmapContextCreate(pixels, 40, 40, 8, 160, nullptr, kCGImageAlphaNoneSkipFirst);
        CGContextSetRGBFillColor(c, 0, 0, 0, 1);
        CGContextSetRGBStrokeColor(c, 0, 0, 0, 1);
    }
    ~Canvas() { CGContextRelease(c); }
    bool inked(int x, int y) {
        CGContextSynchronize(c);
        return (pixels[y * 40 + x] & 0xFF) < 0x80;
    }
};

TEST(QuartzHelpers, RoundRectanglesArcsAndClips) {
    {
        Canvas k;  // radius 0: the plain rectangle, its corner filled
        CGContextAddRRect(k.c, 0, 0, 40, 40, 0, 0);
        CGContextFillPath(k.c);
        EXPECT_TRUE(k.inked(0, 0));
    }
    {
        Canvas k;  // radii of half the sides: the inscribed ellipse
        CGContextAddRRect(k.c, 0, 0, 40, 40, 25, 30);
        CGRect box;
        CGContextGetPathBoundingBox(k.c, &box);
        EXPECT_NEAR(box.size.width, 40, 0.01);
        CGContextFillPath(k.c);
        EXPECT_FALSE(k.inked(2, 2));
        EXPECT_TRUE(k.inked(20, 1));
        EXPECT_TRUE(k.inked(1, 20));
    }
    for (float arc : {90.0f, -90.0f}) {
        Canvas k;  // from twelve o'clock to three (or nine)
        CGContextSetLineWidth(k.c, 3);
        strokeOval(k.c, 2, 2, 36, 36, 0, arc);
        EXPECT_EQ(k.inked(33, 8), arc > 0);
        EXPECT_EQ(k.inked(6, 8), arc < 0);
        EXPECT_FALSE(k.inked(20, 37));
    }
    {
        Canvas k;  // an empty region leaves the context unclipped; a rectangle clips
        RgnHandle rgn = NewRgn();
        QDRgnToCGClip(rgn, k.c, 40);
        CGContextFillRect(k.c, CGRectMake(0, 0, 40, 40));
        EXPECT_TRUE(k.inked(5, 5));
        DisposeRgn(rgn);
    }
    {
        Canvas k;
        RgnHandle rgn = NewRgn();
        SetRectRgn(rgn, 10, 0, 20, 10);  // the top rows, in QuickDraw's downward coordinates
        QDRgnToCGClip(rgn, k.c, 40);
        CGContextFillRect(k.c, CGRectMake(0, 0, 40, 40));
        EXPECT_TRUE(k.inked(15, 5));
        EXPECT_FALSE(k.inked(15, 15));
        EXPECT_FALSE(k.inked(5, 5));
        DisposeRgn(rgn);
    }
}

// A polygon's outline in the port's own coordinates, not closed; a polygon of one point draws nothing.
TEST(QuartzHelpers, PolygonOutlinesFollowThePortsCoordinates) {
    Card c(40, 40, 32);
    GrafPtr port;
    GetPort(&port);
    int16_t flip = 0;
    CGContextRef ctx = QDBeginCGContext(port, &flip);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(flip, 40);
    CGContextSetLineWidth(ctx, 2);
    const Handle one = cardkit::polygondata({{10, 10}});
    CGContextDottedPolygon(ctx, one);
    const Handle open =
        cardkit::polygondata({{5, 5}, {5, 35}, {35, 35}});  // (v, h): along the top, then down
    CGContextDottedPolygon(ctx, open);
    CGContextSynchronize(ctx);
    CGContextRelease(ctx);
    EXPECT_TRUE(c.white(10, 10));
    EXPECT_FALSE(c.white(20, 5));   // the top edge
    EXPECT_FALSE(c.white(35, 20));  // the right edge
    EXPECT_TRUE(c.white(20, 20));   // not closed: no diagonal back to the start
    DisposeHandle(one);
    DisposeHandle(open);
}

}  // namespace
