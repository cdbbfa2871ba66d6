// The small drawing procedures (the erase-ignoring and switched rectangle and region procedures, the
// white-or-not colour search) and the bitmap being painted drawn over the card.
#include "runtime/rendering/shadowRT.h"

#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotimageRT.h"

#include <gtest/gtest.h>

namespace {

using cardkit::Card;

TEST(DrawingProcs, EraseIsIgnoredAndTheSwitchedProceduresDrawOnlyWhileOn) {
    Card c(20, 20, 32);
    const Rect r{5, 5, 15, 15};
    PaintRect(&r);
    PdrawRTfakeback(kQDGrafVerbErase, &r);
    EXPECT_FALSE(c.white(10, 10));
    PdrawRTfakeback(kQDGrafVerbErase + 1, &r);  // invert: it draws
    EXPECT_TRUE(c.white(10, 10));
    for (int16_t on : {0, 1}) {
        drawpass().donteraserects = on;
        drawpass().donteraseregions = on;
        EraseRect(&r);
        PdrawRTdonteraserectproc(kQDGrafVerbPaint, &r);
        EXPECT_EQ(c.white(7, 7), on == 0) << on;
        RgnHandle rgn = NewRgn();
        RectRgn(rgn, &r);
        PaintRect(&r);
        PdrawRTdonterasergnproc(kQDGrafVerbErase, rgn);
        EXPECT_EQ(c.white(7, 7), on != 0) << on;
        DisposeRgn(rgn);
    }
    drawpass().donteraserects = drawpass().donteraseregions = 0;
    // A malformed rectangle is not drawn, an empty one goes on to the standard procedure harmlessly.
    const Rect bogus{5, 15, 15, 5}, empty{5, 5, 15, 5};
    PdrawRTsanitycheckedrectproc(kQDGrafVerbPaint, &bogus);
    PdrawRTsanitycheckedrectproc(kQDGrafVerbPaint, &empty);
    EXPECT_TRUE(c.white(10, 10));
}

TEST(DrawingProcs, OnlyPureWhiteIsWhite) {
    struct Case {
        RGBColor c;
        int32_t index;
    };
    for (const Case& k :
         {Case{{65535, 65535, 65535}, 0}, Case{{65535, 65535, 65534}, 1}, Case{{0, 0, 0}, 1}}) {
        int32_t index = -1;
        EXPECT_TRUE(bwmatchproc(&k.c, &index));
        EXPECT_EQ(index, k.index) << k.c.blue;
    }
}

TEST(PaintedBitmap, NothingWhileNothingIsPaintedElseItsPixelsInAGreyFrame) {
    Card c(40, 40, 32);
    drawbmap();  // nothing painted
    for (int16_t v = 0; v < 40; v++)
        for (int16_t h = 0; h < 40; h++) ASSERT_TRUE(c.white(h, v));
    SpotRecord s = cardkit::graphic(spotbitmap, 1, Rect{10, 10, 20, 22});
    setspotcolorbits(&s, 1);
    int32_t size = 0;
    int16_t rowbytes = 0;
    const Rect b = spotbounds(&s);
    calcsizewidth(&b, &size, &rowbytes, 8);
    Handle pixels = NewHandleClear(size);
    HandlePtr(pixels)[2 * rowbytes + 3] = 255;  // one black pixel at (12, 13)
    setspotdata(&s, pixels);
    cardkit::append(c.card(), s);
    liveobjects().bitmap = LiveObject{c.card(), 0};
    drawbmap();
    EXPECT_FALSE(c.white(13, 12));
    EXPECT_TRUE(c.white(14, 12));
    int32_t framed = 0;  // the grey frame one pixel outside: every other pixel of its rows
    for (int16_t h = 9; h < 23; h++) framed += c.white(h, 9) ? 0 : 1;
    EXPECT_GT(framed, 4);
    EXPECT_LT(framed, 14);
    liveobjects().bitmap = LiveObject{};
}

TEST(PaintedBitmap, NewBitMapRowsAreWholeWords) {
    BitMap map{};
    const Rect r{0, 0, 3, 17};
    ASSERT_EQ(NewBitMap(&map, &r), 0);
    EXPECT_EQ(map.rowBytes, 4);
    EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(map.baseAddr)), 12);
    DisposePtr(reinterpret_cast<Ptr>(map.baseAddr));
}

}  // namespace
