// Graphic spots drawn onto cards: golden images of every style with fills, patterns, pen sizes and
// transfer modes at 32 and 8 bits, the outlines the graphic tool shows, groups, and the edge cases of
// the fill areas.
#include "runtime/rendering/graphicRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/toolbox/Appearance.h"
#include "runtime/rendering/cardkit_testkit.h"

#include <gtest/gtest.h>

#include <cstring>

#include <vector>

namespace {

using cardkit::Card;
using cardkit::graphic;

uint8_t index(RGBColor c) {
    CTabHandle t = GetCTable(8);
    const int16_t i = CTabNearest(t, &c);
    DisposeCTable(t);
    return uint8_t(i);
}
const RGBColor kRed{0xFFFF, 0, 0}, kGreen{0, 0x8000, 0x1111}, kBlue{0, 0, 0xDDDD}, kYellow{0xFFFF, 0xFFFF, 0},
    kGrey{0x8888, 0x8888, 0x8888};

Pattern pattern(uint8_t a, uint8_t b) {
    Pattern p;
    for (int i = 0; i < 8; i++) p.pat[i] = (i & 1) ? b : a;
    return p;
}

SpotRecord filled(int16_t style, int32_t id, Rect r, RGBColor fill) {
    SpotRecord s = graphic(style, id, r);
    setspotshowfill(&s, 1);
    setspotfillfore(&s, index(fill));
    return s;
}

// One card of every graphic style, each with its own fill, pattern, pen and mode.
void stylescard(Card& c) {
    Handle list = c.card();
    SpotRecord rect = filled(spotrectangle, 1, Rect{10, 10, 60, 70}, kRed);
    cardkit::append(list, rect);
    SpotRecord round = filled(spotroundrect, 2, Rect{10, 80, 60, 150}, kBlue);
    setspotcornerwidth(&round, 20);
    setspotcornerheight(&round, 16);
    setspotpenwidth(&round, 3);
    setspotpenheight(&round, 3);
    setspotfillpat(&round, pattern(0xAA, 0x55));
    cardkit::append(list, round);
    SpotRecord oval = filled(spotoval, 3, Rect{10, 160, 60, 230}, kGreen);
    setspotpenwidth(&oval, 2);
    setspotpenheight(&oval, 2);
    setspotpenfore(&oval, index(kRed));
    cardkit::append(list, oval);
    SpotRecord line = graphic(spotline, 4, Rect{10, 240, 60, 310});
    setspotpenwidth(&line, 4);
    setspotpenheight(&line, 2);
    setspotpenfore(&line, index(kBlue));
    cardkit::append(list, line);
    SpotRecord poly = filled(spotpolygon, 5, Rect{70, 10, 130, 70}, kYellow);
    setspotpenwidth(&poly, 2);
    setspotpenheight(&poly, 2);
    setspotdata(&poly, cardkit::polygondata({{70, 40}, {129, 69}, {129, 10}, {70, 40}}));
    cardkit::append(list, poly);
    SpotRecord arc = filled(spotarc, 6, Rect{70, 80, 130, 150}, kGreen);
    setspotstartangle(&arc, 45);
    setspotarcangle(&arc, 200);
    cardkit::append(list, arc);
    SpotRecord text = filled(spottextgraphic, 7, Rect{70, 160, 130, 310}, kYellow);
    setspotdata(&text, cardkit::textdata("Tolvane draws text graphics inside their frame"));
    cardkit::append(list, text);
    // The transfer modes over a black bar: xor, blend, pattern or with a grey pattern, transparent, and a
    // theme brush fill.
    SpotRecord bar = filled(spotrectangle, 8, Rect{140, 10, 190, 310}, RGBColor{0, 0, 0});
    setspotshowpen(&bar, 0);
    cardkit::append(list, bar);
    struct Mode {
        int16_t code;
        RGBColor fill;
        Pattern pat;
    };
    const Mode modes[] = {{2, kRed, pattern(0xFF, 0xFF)},
                          {32, kYellow, pattern(0xFF, 0xFF)},
                          {1, kGrey, pattern(0xAA, 0x55)},
                          {256, kBlue, pattern(0xFF, 0xFF)}};
    int16_t left = 20;
    int32_t id = 9;
    for (const Mode& m : modes) {
        SpotRecord s = filled(spotrectangle, id++, Rect{130, left, 200, int16_t(left + 50)}, m.fill);
        setspotmode(&s, m.code);
        setspotfillpat(&s, m.pat);
        setspotshowpen(&s, 0);
        cardkit::append(list, s);
        left = int16_t(left + 60);
    }
    SpotRecord theme = graphic(spotrectangle, id++, Rect{150, 260, 180, 300});
    setspotshowfill(&theme, 1);
    setspotthemefill(&theme, int8_t(kThemeBrushFocusHighlight));
    setspotpenwidth(&theme, 2);
    setspotpenheight(&theme, 2);
    cardkit::append(list, theme);
}

TEST(GraphicGolden, EveryStyleWithFillsPatternsPensAndModesAt32And8Bits) {
    for (int16_t depth : {32, 8}) {
        Card c(320, 210, depth);
        stylescard(c);
        c.draw();
        EXPECT_EQ(golden::compare(depth == 32 ? "graphics32" : "graphics8"), "");
    }
}

// Under the graphic tool spots without pen and fill are outlined in grey (a text graphic one pixel
// outside its frame), a line with only its fill flag set too; under browse they are invisible.
void emptycard(Card& c) {
    const int16_t styles[] = {spotrectangle, spotroundrect, spotoval,       spotline,
                              spotpolygon,   spotarc,       spottextgraphic};
    int16_t left = 10;
    int32_t id = 1;
    for (int16_t style : styles) {
        SpotRecord s = graphic(style, id++, Rect{20, left, 70, int16_t(left + 30)});
        setspotshowpen(&s, 0);
        if (style == spotline) setspotshowfill(&s, 1);
        if (style == spotpolygon)
            setspotdata(&s,
                        cardkit::polygondata({{20, left}, {69, int16_t(left + 29)}, {69, left}, {20, left}}));
        cardkit::append(c.card(), s);
        left = int16_t(left + 40);
    }
}

TEST(GraphicGolden, TheGraphicToolOutlinesWhatShowsNeitherPenNorFill) {
    Card c(300, 90, 32, 604);
    emptycard(c);
    c.draw();
    EXPECT_EQ(golden::compare("graphictool"), "");
    // The text graphic's outline lies one pixel outside its rectangle (left 250).
    EXPECT_FALSE(c.white(249, 20) && c.white(249, 21));
    for (int16_t v = 20; v < 70; v++) EXPECT_TRUE(c.white(250, v)) << v;
    Card browse(300, 90, 32, 100);
    emptycard(browse);
    browse.draw();
    for (int16_t h = 0; h < 300; h += 3)
        for (int16_t v = 0; v < 90; v += 3) ASSERT_TRUE(browse.white(h, v)) << h << "," << v;
}

// A group's members draw in mode 3 whatever the layer's mode: under the universal tool the empty member
// gets no outline, while an empty spot beside the group does.
TEST(GraphicGolden, GroupMembersNeverGetGreyOutlines) {
    Card c(200, 100, 32, 600);
    Handle members = NewHandle(0);
    cardkit::append(members, filled(spotoval, 11, Rect{10, 10, 50, 60}, kRed));
    SpotRecord empty = graphic(spotrectangle, 12, Rect{20, 70, 60, 110});
    setspotshowpen(&empty, 0);
    cardkit::append(members, empty);
    SpotRecord group = graphic(spotgroup, 10, Rect{10, 10, 60, 110});
    setspotdata(&group, members);
    cardkit::append(c.card(), group);
    SpotRecord beside = graphic(spotrectangle, 13, Rect{20, 130, 60, 180});
    setspotshowpen(&beside, 0);
    cardkit::append(c.card(), beside);
    c.draw();
    EXPECT_EQ(golden::compare("group"), "");
    for (int16_t h = 70; h < 110; h++) EXPECT_TRUE(c.white(h, 20) && c.white(h, 21)) << h;
    EXPECT_FALSE(c.white(130, 20) && c.white(131, 20));
}

// ---- the fill areas ----

// A text graphic's text instance lies over its text rectangle: both rectangles are it.
TEST(GraphicText, DestviewGivesTheTextRectangleForBoth) {
    const SpotRecord s = graphic(spottextgraphic, 1, Rect{10, 20, 50, 120});
    LongRect dest{}, view{};
    destview(&s, &dest, &view);
    const Rect r = TextGrcRect(&s);
    EXPECT_EQ(dest.top, r.top);
    EXPECT_EQ(dest.left, r.left);
    EXPECT_EQ(dest.bottom, r.bottom);
    EXPECT_EQ(dest.right, r.right);
    EXPECT_EQ(std::memcmp(&dest, &view, sizeof dest), 0);
    EXPECT_GT(r.right - r.left, 90);
}

TEST(GraphicFills, TheEdgeCasesOfTheFillAreas) {
    // A pen as wide as half the rectangle leaves no fill.
    {
        Card c(60, 60, 32);
        SpotRecord s = filled(spotrectangle, 1, Rect{10, 10, 30, 50}, kRed);
        setspotpenwidth(&s, 10);
        setspotpenheight(&s, 10);
        setspotpenfore(&s, index(kBlue));
        cardkit::append(c.card(), s);
        c.draw();
        for (int16_t h = 10; h < 50; h++)
            for (int16_t v = 10; v < 30; v++) ASSERT_NE(c.pixel(h, v).red, 0xFFFF) << h << "," << v;
    }
    // Corners of 4 by 4 with a 3 by 3 pen: the inset rectangle is filled right into its corners.
    {
        Card c(60, 60, 32);
        SpotRecord s = filled(spotroundrect, 1, Rect{10, 10, 40, 50}, kRed);
        setspotcornerwidth(&s, 4);
        setspotcornerheight(&s, 4);
        setspotpenwidth(&s, 3);
        setspotpenheight(&s, 3);
        cardkit::append(c.card(), s);
        c.draw();
        for (Point p : {Point{13, 13}, Point{13, 46}, Point{36, 13}, Point{36, 46}})
            EXPECT_EQ(c.pixel(p.h, p.v).red, 0xFFFF) << p.h << "," << p.v;
        EXPECT_EQ(c.pixel(13, 13).green, 0);
    }
    // A polygon's fill is not inset: where a pen of "or" mode leaves its clear pattern bits, the fill
    // shows under the pen band; a rectangle's fill stops inside the band.
    for (int16_t style : {spotpolygon, spotrectangle}) {
        Card c(60, 60, 32);
        SpotRecord s = filled(style, 1, Rect{10, 10, 50, 50}, kRed);
        setspotmode(&s, 1);
        setspotpenwidth(&s, 6);
        setspotpenheight(&s, 6);
        setspotpenpat(&s, pattern(0xAA, 0x55));
        if (style == spotpolygon)
            setspotdata(&s, cardkit::polygondata({{10, 10}, {10, 50}, {50, 50}, {50, 10}, {10, 10}}));
        cardkit::append(c.card(), s);
        c.draw();
        int32_t red = 0;
        for (int16_t h = 11; h < 16; h++)
            for (int16_t v = 20; v < 40; v++) {
                const RGBColor p = c.pixel(h, v);
                red += p.red == 0xFFFF && p.green == 0;
            }
        if (style == spotpolygon)
            EXPECT_GT(red, 0);
        else
            EXPECT_EQ(red, 0);
    }
    // An arc fills the wedge of its oval, not of its bounds.
    {
        Card c(80, 80, 32);
        SpotRecord s = filled(spotarc, 1, Rect{0, 0, 80, 80}, kRed);
        setspotshowpen(&s, 0);
        setspotarcoval(&s, Rect{20, 20, 60, 60});
        setspotstartangle(&s, 0);
        setspotarcangle(&s, 90);
        cardkit::append(c.card(), s);
        c.draw();
        EXPECT_FALSE(c.white(50, 30));  // inside the wedge of the oval
        EXPECT_TRUE(c.white(70, 10));   // inside bounds' wedge, outside the oval's
        EXPECT_TRUE(c.white(30, 50));   // the oval outside the wedge
    }
    // A text graphic without text draws its frame and fill only.
    {
        Card c(60, 60, 32);
        cardkit::append(c.card(), filled(spottextgraphic, 1, Rect{10, 10, 50, 50}, kRed));
        c.draw();
        EXPECT_EQ(c.pixel(10, 10).red, 0);  // the black frame
        for (int16_t h = 11; h < 49; h++)
            for (int16_t v = 11; v < 49; v++) {
                const RGBColor p = c.pixel(h, v);
                ASSERT_TRUE(p.red == 0xFFFF && p.green == 0) << h << "," << v;
            }
    }
}

// Damaged data of a spot (a polygon whose size word claims more than its handle holds, a text that is
// not a packed text, a group's list that is not whole records, a bitmap without its rows) draws what
// it can and nothing out of bounds.
TEST(GraphicFills, DamagedDataDrawsNothingOutOfBounds) {
    struct Case {
        int16_t style;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {spotpolygon, {0x03, 0xE8, 0, 10, 0, 10, 0, 50, 0, 50, 0, 20}},
        {spotpolygon, {}},
        {spottextgraphic, {0x7F, 0xFF, 'a', 'b'}},
        {spottextgraphic, {}},
        {spotgroup, std::vector<uint8_t>(50, 0x65)},
        {spotbitmap, {0xFF, 0x00}},
    };
    for (const Case& k : cases) {
        Card c(60, 60, 32, 604);
        SpotRecord s = filled(k.style, 1, Rect{10, 10, 50, 50}, kRed);
        setspotdata(&s, cardkit::handleof(k.data));
        cardkit::append(c.card(), s);
        c.draw();
        for (int16_t h = 0; h < 60; h++)
            for (int16_t v : {int16_t(0), int16_t(8), int16_t(52), int16_t(59)})
                ASSERT_TRUE(c.white(h, v) && c.white(v, h)) << k.style << " at " << h << "," << v;
    }
}

}  // namespace
