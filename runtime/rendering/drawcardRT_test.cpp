// Drawing a card: cards of the project manifest in golden images (a background whose spots show
// through the card's), the drawing modes by tool, the layer rules (invisible, disabled, live and
// edited-background spots), partial redraws against whole ones, and the fatal failure to mark a
// changed record.
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/cardwindRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/toolbox/Appearance.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/ListSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cardkit::Card;
using cardkit::graphic;

// The background: a grey band across the card, a dashed frame and a text; the card: shapes over part
// of it, one of them transparent-mode, so the band shows through where the card has nothing.
const char* kLayers =
    "project\nwindow Main rect 40,40,240,360\n"
    "background Back\n"
    "graphic rectangle band rect 20,0,90,320 pen off fill on fillfore 245 fillpat gray\n"
    "graphic rectangle frame rect 100,10,190,310 pensize 3,3 penpat dkgray penfore 216\n"
    "graphic text note rect 150,20,180,300 pen off text \"The background shows through\"\n"
    "card One background Back\n"
    "graphic oval disc rect 10,20,80,120 fill on fillfore 5\n"
    "graphic roundRect tile rect 40,140,120,220 corner 16,16 fill on fillfore 35 pensize 2,2\n"
    "graphic rectangle see rect 30,240,110,300 fill on fillfore 100 mode 32\n"
    "graphic group pair\n"
    "graphic line stroke from 120,20,140,120 pensize 3,3 penfore 5\n"
    "graphic arc slice rect 110,140,150,220 angles 90,180 fill on fillfore 60\n"
    "end\n";

// The card's first spot made the one being edited in *live (the live field or text graphic), in the
// current card window, through a new text instance of the rectangle that holds the text.
void editlive(Card& c, LiveObject* live, const LongRect& r, const std::string& text) {
    WEReference we = 0;
    ASSERT_EQ(textengine().WENew(&r, &r, 0, &we), 0);
    if (!text.empty()) textengine().WEInsert(text.data(), int32_t(text.size()), we);
    *live = LiveObject{c.card(), 0, we, mainglobals.appshell.currwind.window};
}

TEST(CardGolden, ABackgroundWhoseSpotsShowThroughTheCard) {
    for (int16_t depth : {32, 8}) {
        Card c(320, 200, depth);
        ASSERT_EQ(c.load(kLayers), "");
        c.draw();
        EXPECT_EQ(golden::compare(depth == 32 ? "layers32" : "layers8"), "");
        // Beside the card's shapes the band is there; under the opaque disc it is not.
        EXPECT_FALSE(c.white(10, 50));
        EXPECT_FALSE(c.white(70, 30));
    }
}

// Paint graphics over a patterned background band: a one-bit ring copied, the same ring transparent
// (its enclosed area cleared, the band showing only outside it), and an eight-bit tile.
TEST(CardGolden, OneAndEightBitPaintGraphicsWithAndWithoutTheMask) {
    const std::string ring =
        "0000\n07E0\n1818\n2004\n2004\n4002\n4002\n4002\n4002\n4002\n4002\n2004\n2004\n1818\n07E0\n0000\n";
    std::string tile;
    for (int row = 0; row < 8; row++) {
        for (int col = 0; col < 8; col++) {
            static const char* kIndexes[] = {"05", "23", "D7", "FF", "00", "3C", "8F", "B4"};
            tile += kIndexes[(row + col) % 8];
        }
        tile += "\n";
    }
    const char* manifest =
        "project\nwindow Main\nbackground Back\n"
        "graphic rectangle band rect 0,0,40,120 pen off fill on fillpat gray fillfore 255 fillback 0\n"
        "card One background Back\n"
        "graphic bitmap copied rect 12,10,28,26 pixels ring.hex\n"
        "graphic bitmap masked rect 12,40,28,56 pixels ring.hex mode -1\n"
        "graphic bitmap tile rect 16,80,24,88 pixels tile.hex depth 8\n";
    for (int16_t depth : {32, 8}) {
        Card c(120, 40, depth);
        ASSERT_EQ(c.load(manifest, {{"ring.hex", ring}, {"tile.hex", tile}}), "");
        c.draw();
        EXPECT_EQ(golden::compare(depth == 32 ? "cardpaint32" : "cardpaint8"), "");
        // Inside the masked ring the band is cleared; inside the copied one the copy is white too, and
        // outside the masked ring's corners the band shows.
        EXPECT_TRUE(c.white(47, 19) && c.white(48, 19) && c.white(47, 20) && c.white(48, 20));
        EXPECT_FALSE(c.white(40, 12) && c.white(41, 12) && c.white(40, 13) && c.white(41, 13));
    }
}

TEST(CardDrawing, TheDrawingModesOfTheTools) {
    struct Case {
        int16_t tool, theback, back, card;
    };
    const Case cases[] = {{600, 0, 4, 4}, {601, 0, 3, 4}, {601, 1, 4, 4}, {602, 0, 2, 2}, {603, 0, 1, 1},
                          {604, 0, 0, 0}, {100, 0, 3, 3}, {605, 0, 3, 3}, {300, 1, 3, 3}};
    for (const Case& c : cases) {
        int16_t back = -1, card = -1;
        drawmodes(c.tool, c.theback, &back, &card);
        EXPECT_EQ(back, c.back) << c.tool << "/" << c.theback;
        EXPECT_EQ(card, c.card) << c.tool << "/" << c.theback;
    }
}

// A small empty rectangle in each layer: under the pointer tool the background's is not outlined and
// the card's is; while the background is edited the card is not drawn at all.
TEST(CardDrawing, ThePointerToolAndTheEditedBackground) {
    for (int16_t theback : {0, 1}) {
        Card c(100, 50, 32, 601);
        mainglobals.appshell.currwind.theback = theback;
        SpotRecord b = graphic(spotrectangle, 1, Rect{10, 10, 40, 40});
        setspotshowpen(&b, 0);
        cardkit::append(c.back(), b);
        SpotRecord k = graphic(spotrectangle, 2, Rect{10, 60, 40, 90});
        cardkit::append(c.card(), k);
        c.draw();
        const bool backoutlined = !c.white(10, 10) || !c.white(11, 10);
        const bool carddrawn = !c.white(60, 10);
        EXPECT_EQ(backoutlined, theback == 1);
        EXPECT_EQ(carddrawn, theback == 0);
    }
}

TEST(CardDrawing, InvisibleDisabledAndFrameOnlySpots) {
    // An invisible spot draws only while the window shows invisible objects.
    for (int32_t flags : {0, int32_t(windshowinvisibles)}) {
        Card c(60, 60, 32);
        SpotRecord s = graphic(spotrectangle, 1, Rect{10, 10, 50, 50});
        setspotflags(&s, 0);
        cardkit::append(c.card(), s);
        c.setwindowflags(flags);
        c.draw();
        EXPECT_EQ(c.white(10, 10), flags == 0);
    }
    // A disabled spot on a deep screen starts from a grey foreground (seen without colour, when the pen
    // keeps the foreground it is given).
    {
        Card c(60, 60, 32);
        mainglobals.rendering.hascolor = 0;
        SpotRecord s = graphic(spotrectangle, 1, Rect{10, 10, 50, 50});
        setspotflags(&s, spotflagvisible | spotflagdisabled);
        cardkit::append(c.card(), s);
        c.draw();
        EXPECT_NEAR(c.pixel(10, 10).red, 35000, 256);
        mainglobals.rendering.hascolor = 1;
    }
    // Styles 208, 224 and 227 draw nothing of their own, yet get their focus ring; a button of another
    // style is framed with its pen until the buttons' drawing lands.
    for (int16_t style : {208, 224, 227, 205}) {
        Card c(60, 60, 32);
        SpotRecord s = graphic(style, 1, Rect{20, 20, 40, 40});
        setspotkind(&s, spotbutton);
        setspotflags(&s, spotflagvisible | spotflagfocushilite);
        cardkit::append(c.card(), s);
        c.draw();
        EXPECT_FALSE(c.white(18, 30)) << style;  // the ring, outside the rectangle
        EXPECT_EQ(c.white(20, 30), style != 205) << style;
    }
}

// With the draw-theme flag the port's background becomes the window's theme brush (a dialog window's
// here); without it the background is left alone.
TEST(CardDrawing, TheThemeBackgroundComesFromTheWindowsBrush) {
    for (int16_t drawtheme : {0, 1}) {
        Card c(40, 40, 32);
        poke16(HandlePtr(mainglobals.appshell.currwind.windata), offsetof(WindObject, style), kStyleDialog);
        backspot(drawtheme);
        RGBColor back;
        GetBackColor(&back);
        const RGBColor want =
            drawtheme ? ThemeBrushColor(kThemeBrushDialogBackgroundActive) : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
        EXPECT_EQ(back.red, want.red) << drawtheme;
    }
}

TEST(CardDrawing, DrawspotOfAnEmptyListLeavesTheVisibleRegion) {
    Card c(60, 60, 32);
    RgnHandle vis = NewRgn(), after = NewRgn();
    SetRectRgn(vis, 5, 5, 30, 40);
    SetPortVisibleRegion(c.world, vis);
    Handle empty = NewHandle(0);
    drawspot(empty);
    GetPortVisibleRegion(c.world, after);
    EXPECT_TRUE(EqualRgn(vis, after));
    DisposeHandle(empty);
    DisposeRgn(vis);
    DisposeRgn(after);
}

// Drawing a list packs the live text of its edited list field into the spot first (text fields keep
// theirs in the instance), and gives the instance back its port.
TEST(CardDrawing, DrawspotPacksTheEditedListFieldsLiveText) {
    for (int16_t style : {int16_t(302), int16_t(spotfield)}) {
        Card c(60, 60, 32);
        SpotRecord f = graphic(style, 1, Rect{10, 10, 50, 50});
        setspotkind(&f, spotfieldkind);
        setspotdata(&f, cardkit::textdata("old"));
        cardkit::append(c.card(), f);
        TextEngineSeam& te = textengine();
        ASSERT_NO_FATAL_FAILURE(editlive(c, &liveobjects().field, LongRect{10, 10, 50, 50}, "new rows"));
        const WEReference we = liveobjects().field.text;
        te.WESetPort(0x1234, we);
        drawspot(c.card());
        SpotRecord after;
        getspotat(c.card(), 0, &after);
        int32_t start = 0, end = 0;
        ASSERT_EQ(packedtextrange(spotdata(&after), &start, &end), 0);
        const std::string text(reinterpret_cast<const char*>(HandlePtr(spotdata(&after))) + start,
                               size_t(end - start));
        EXPECT_EQ(text, style == 302 ? "new rows" : "old");
        EXPECT_EQ(te.WEGetPort(we), GrafPtr(0x1234));
        liveobjects().field = LiveObject{};
        te.WEDispose(we);
        if (HandleValid(spotuserprops(&after))) DisposeHandle(spotuserprops(&after));
    }
}

// ---- partial redraws ----

// A card of four rows of five filled shapes.
void rowscard(Card& c) {
    const int16_t styles[] = {spotrectangle, spotoval, spotroundrect, spotarc};
    int32_t id = 1;
    for (int16_t row = 0; row < 4; row++)
        for (int16_t col = 0; col < 5; col++) {
            const Rect r{int16_t(10 + row * 45), int16_t(10 + col * 60), int16_t(45 + row * 45),
                         int16_t(60 + col * 60)};
            SpotRecord s = graphic(styles[(row + col) % 4], id++, r);
            setspotshowfill(&s, 1);
            setspotfillfore(&s, uint8_t(5 + 20 * col + 7 * row));
            setspotcornerwidth(&s, 12);
            setspotcornerheight(&s, 12);
            cardkit::append(c.card(), s);
        }
}
// The change: spot 7 moves by (12, 9) over its neighbours and takes another colour.
SpotRecord changed(SpotRecord s) {
    setspotfillfore(&s, 200);
    Rect r = spotbounds(&s);
    OffsetRect(&r, 12, 9);
    setspotbounds(&s, r);
    setspotarcoval(&s, r);
    return s;
}

TEST(CardDrawing, APartialRedrawEqualsTheWholeOneAndDrawsOnlyTheSpotsItMeets) {
    constexpr int16_t kChanged = 7;
    golden::Image want;
    {
        Card c(320, 200, 32);
        rowscard(c);
        SpotRecord s;
        getspotat(c.card(), kChanged, &s);
        s = changed(s);
        putspotat(c.card(), kChanged, &s);
        c.draw();
        want = golden::capture();
    }
    Card c(320, 200, 32);
    rowscard(c);
    c.draw();
    SpotRecord old, now;
    getspotat(c.card(), kChanged, &old);
    now = changed(old);
    putspotat(c.card(), kChanged, &now);
    // What invalidation marks: the old and the new extent, each grown by 4. The card window erases the
    // damage and draws with the port's visible region limited to it.
    Rect a, b;
    lowcalc(&old, &a);
    lowcalc(&now, &b);
    InsetRect(&a, -4, -4);
    InsetRect(&b, -4, -4);
    RgnHandle damage = NewRgn(), other = NewRgn();
    RectRgn(damage, &a);
    RectRgn(other, &b);
    UnionRgn(damage, other, damage);
    SetPortVisibleRegion(c.world, damage);
    EraseRgn(damage);
    int16_t meeting = 0;
    for (int16_t i = 0; i < spotcount(c.card()); i++) {
        SpotRecord s;
        getspotat(c.card(), i, &s);
        Rect e, common;
        lowcalc(&s, &e);
        meeting += SectRect(&e, &a, &common) || SectRect(&e, &b, &common);
    }
    const int32_t before = drawdispatchcount();
    backspot(0);
    const int32_t dispatched = drawdispatchcount() - before;
    EXPECT_EQ(dispatched, meeting);
    EXPECT_LT(dispatched, 20);
    EXPECT_GT(dispatched, 1);
    const golden::Image got = golden::capture();
    EXPECT_TRUE(got.rgb == want.rgb);
    // The pass leaves the port's visible region its whole bounds.
    Rect vis;
    GetPortVisibleRegion(c.world, other);
    GetRegionBounds(other, &vis);
    EXPECT_EQ(vis.right, 320);
    DisposeRgn(damage);
    DisposeRgn(other);
}

// ---- live objects ----

// The text graphic being edited is skipped in its layer and drawn last, over a spot that lies above it
// in the list, with its live text; the text graphic's own stored text is not drawn.
TEST(CardDrawing, TheEditedTextGraphicIsDrawnOnTopWithItsLiveText) {
    Card c(200, 80, 32);
    SpotRecord t = graphic(spottextgraphic, 1, Rect{10, 10, 60, 190});
    setspotdata(&t, cardkit::textdata("stored"));
    cardkit::append(c.card(), t);
    SpotRecord over = graphic(spotrectangle, 2, Rect{20, 100, 50, 180});
    setspotshowfill(&over, 1);
    cardkit::append(c.card(), over);
    LiveObjects& live = liveobjects();
    ASSERT_NO_FATAL_FAILURE(editlive(c, &live.graphic, LongRect{11, 11, 59, 189}, "live text typed in"));
    c.draw();
    EXPECT_EQ(golden::compare("livegraphic"), "");
    // The rectangle that lies in front in the list is erased by the live graphic.
    EXPECT_TRUE(c.white(170, 40));
    textengine().WEDispose(live.graphic.text);
    live.graphic = LiveObject{};
}

// The field being edited is drawn after the card's spots with its shadow, its frame and its live text,
// over a graphic that lies in front of it in the list.
TEST(CardDrawing, TheEditedFieldIsDrawnLastWithItsShadowFrameAndText) {
    Card c(200, 90, 32);
    SpotRecord f = graphic(spotfield, 1, Rect{10, 10, 60, 150});
    setspotkind(&f, spotfieldkind);
    setspotshowfill(&f, 1);
    setspotshadow(&f, 5);
    setspotpenwidth(&f, 2);
    setspotpenheight(&f, 2);
    cardkit::append(c.card(), f);
    SpotRecord over = graphic(spotoval, 2, Rect{30, 100, 80, 190});
    setspotshowfill(&over, 1);
    setspotfillfore(&over, 35);
    cardkit::append(c.card(), over);
    LiveObjects& live = liveobjects();
    ASSERT_NO_FATAL_FAILURE(editlive(c, &live.field, LongRect{12, 14, 58, 146}, "typed into the open field"));
    c.draw();
    EXPECT_EQ(golden::compare("livefield"), "");
    EXPECT_TRUE(c.white(140, 40));   // the oval is covered inside the field
    EXPECT_FALSE(c.white(152, 62));  // the shadow below and right
    EXPECT_FALSE(c.white(180, 60));  // the oval outside the field
    textengine().WEDispose(live.field.text);
    live.field = LiveObject{};
}

// The open field's rectangle is erased before its live text is drawn, so its edit-text frame and its
// ruler strip must be drawn again over it: the ruler with the live instance, the frame in the theme's
// grey.
TEST(CardDrawing, TheEditedFieldDrawsItsEditFrameAndRulerOverItsText) {
    Card c(200, 90, 32);
    SpotRecord f = graphic(spotfield, 1, Rect{10, 10, 60, 150});
    setspotkind(&f, spotfieldkind);
    setspotshowpen(&f, 0);
    setspotflags(&f, int32_t(uint32_t(spotflags(&f)) | spotflagshowframe));
    cardkit::append(c.card(), f);
    KeepState keep(mainglobals.hooks.fieldruler);
    static uint32_t ruledwith;
    ruledwith = 0;
    mainglobals.hooks.fieldruler.drawruler = [](const uint8_t*, uint32_t text, bool) { ruledwith = text; };
    ASSERT_NO_FATAL_FAILURE(editlive(c, &liveobjects().field, LongRect{12, 14, 58, 146}, ""));
    const WEReference we = liveobjects().field.text;
    c.draw();
    liveobjects().field = LiveObject{};
    textengine().WEDispose(we);
    EXPECT_EQ(ruledwith, uint32_t(we));
    EXPECT_FALSE(c.white(80, 10));  // the frame's top edge
    EXPECT_TRUE(c.white(80, 30));   // the text area inside it
}

// ---- marking the changed records ----

// A list field whose drawing loads its list changes stored data: the card and background records are
// marked changed, and a failure to mark them is fatal.
struct LoadingLists : fakes::BlankList {
    void forcelistload(uint8_t*, int16_t) override { mainglobals.appshell.drawdirty = 1; }
};

TEST(CardDrawing, FailingToMarkTheChangedRecordsIsFatal) {
    Card c(60, 60, 32);
    SpotRecord s = graphic(302, 1, Rect{10, 10, 50, 50});
    setspotkind(&s, spotfieldkind);
    cardkit::append(c.card(), s);
    LoadingLists lists;
    KeepState keep(mainglobals.seams.list);
    mainglobals.seams.list = &lists;
    const FatalHook oldfatal = setfatalhook(throwingfatalhook);
    mainglobals.appshell.currwind.cardid = 12;
    try {
        c.draw();
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.module, "source/c/draw2RT");
        EXPECT_EQ(e.function, "lowdrawspots");
        EXPECT_EQ(e.line, 1857);
    }
    setfatalhook(oldfatal);
    mainglobals.appshell.drawdirty = 0;
    clearspotbeingdrawn();
    cleardrawpassquartz();
}

}  // namespace
