// Pictures taken apart into graphic spots: fill and frame joined into one spot, arcs normalised, lines
// that are dropped, the comment blocks (text, bitmap bands, nested groups), a tiny picture, the
// colours as indexes of the clipboard colour table, and a picture made into spots and drawn back.
#include "runtime/picturesio/pictospotRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/spotpictRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Rect lists top, left, bottom, right, so this frame is 160 wide and 100 high. The round-trip test
// counts on the width of 160 when it sets two frames side by side in an image 320 wide.
const Rect kFrame{0, 0, 100, 160};

// A picture of the frame whose opcodes the function writes.
PicHandle picture(const std::function<void(PictWriter*)>& draw, const Rect& frame = kFrame) {
    PictWriter w;
    PictOpen(&w, &frame);
    draw(&w);
    return PictClose(&w);
}

// The spots the picture gives, released with everything they own when it goes; the picture is
// released at once.
struct Spots {
    // Owns the spots and everything they point to. The records in v are copies that share its
    // handles, so text, bitmap or group data read through them is good only while this object
    // lives.
    Handle list = nilhandle;
    std::vector<SpotRecord> v;
    // The picture is taken apart in the initialiser, before the body kills it, so the caller must
    // not use or release the picture it passed in.
    explicit Spots(PicHandle pic) : list(pictospot(pic)) {
        KillPicture(pic);
        for (int16_t i = 0; i < spotcount(list); i++) {
            SpotRecord s{};
            getspotat(list, i, &s);
            v.push_back(s);
        }
    }
    ~Spots() { dumpspot(list); }
    // A copy would hold the same list, and the two destructors would then release it twice.
    Spots(const Spots&) = delete;
    Spots& operator=(const Spots&) = delete;
    size_t size() const { return v.size(); }
    bool empty() const { return v.empty(); }
    SpotRecord& operator[](size_t i) { return v[i]; }
};

// Reads a group's data handle as a spot list of its own. The records returned borrow their handles
// from the group, so the Spots object the group came from must outlive them; a nested group can be
// passed in again to go one level deeper.
std::vector<SpotRecord> members(const SpotRecord& group) {
    std::vector<SpotRecord> out;
    for (int16_t i = 0; i < spotcount(spotdata(&group)); i++) {
        SpotRecord s{};
        getspotat(spotdata(&group), i, &s);
        out.push_back(s);
    }
    return out;
}

// Prints horizontal before vertical, left,top,right,bottom, unlike the order of a Rect
// initialiser: Rect{10, 20, 40, 80} comes out as "20,10,80,40". Expected strings in the tests
// below follow the printed order.
std::string rect(const Rect& r) {
    return playerkit::printed("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
}

class PictToSpot : public testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(playerkit::startbuilt(project)); }
    // Declared before the run, so it is destroyed after it: the project is still there while the
    // player run is torn down.
    playerkit::TempProject project{"pictospot", playerkit::onecardmanifest("P"), {{"card.script", ""}}};
    playerkit::PlayerRun run;
};

TEST_F(PictToSpot, AFillThenTheSameFrameIsOneSpotAndAFrameFirstIsTwo) {
    const Rect r{10, 20, 40, 80};
    Spots one(picture([&](PictWriter* w) {
        PictRect(w, kQDGrafVerbPaint, &r);
        // The pen is set between the fill and the frame, so the size of 3 by 2 checked below can
        // only have come from the frame that joined the fill.
        PictPenSize(w, 3, 2);
        PictRect(w, kQDGrafVerbFrame, &r);
    }));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(spottype(&one[0]), spotrectangle);
    EXPECT_EQ(rect(spotbounds(&one[0])), "20,10,80,40");
    EXPECT_EQ(spotshowfill(&one[0]), 1);
    EXPECT_EQ(spotshowpen(&one[0]), 1);
    EXPECT_EQ(spotpenwidth(&one[0]), 3);
    EXPECT_EQ(spotpenheight(&one[0]), 2);
    EXPECT_EQ(spotflags(&one[0]), spotflagvisible);

    // In this order the paint covers the frame already drawn, and a single spot, which shows its
    // pen as well as its fill, would look different. The two operations therefore stay apart, one
    // with only a pen and one with only a fill.
    Spots two(picture([&](PictWriter* w) {
        PictRect(w, kQDGrafVerbFrame, &r);
        PictRect(w, kQDGrafVerbPaint, &r);
    }));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(spotshowpen(&two[0]), 1);
    EXPECT_EQ(spotshowfill(&two[0]), 0);
    EXPECT_EQ(spotshowpen(&two[1]), 0);
    EXPECT_EQ(spotshowfill(&two[1]), 1);
    EXPECT_NE(spotid(&two[0]), spotid(&two[1]));
}

TEST_F(PictToSpot, EachShapeGivesItsStyleAndGeometry) {
    const Rect r{10, 10, 50, 90};
    // Points are vertical first: {60, 40} lies at v 60, h 40. The triangle spans h 10 to 70 and v
    // 10 to 60, which prints as "10,10,70,60".
    const Point tri[3] = {{10, 10}, {60, 40}, {10, 70}};
    Spots s(picture([&](PictWriter* w) {
        PictOval(w, kQDGrafVerbPaint, &r);
        PictRoundRect(w, kQDGrafVerbFrame, &r, 12, 6);
        // A negative sweep runs anticlockwise: from 90 back by 180 ends at -90, which is 270. The
        // spot holds the same arc with a positive sweep, starting at 270 and turning 180.
        PictArc(w, kQDGrafVerbPaint, &r, 90, -180);
        PictPoly(w, kQDGrafVerbInvert, tri, 3);
    }));
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(spottype(&s[0]), spotoval);
    EXPECT_EQ(spottype(&s[1]), spotroundrect);
    EXPECT_EQ(spotcornerwidth(&s[1]), 12);
    EXPECT_EQ(spotcornerheight(&s[1]), 6);
    EXPECT_EQ(spottype(&s[2]), spotarc);
    EXPECT_EQ(spotstartangle(&s[2]), 270);
    EXPECT_EQ(spotarcangle(&s[2]), 180);
    // The arc keeps the whole oval's rectangle, while its bounds shrink to the part swept. For the
    // upper half the bottom is the oval's middle, (10 + 50) / 2 = 30.
    EXPECT_EQ(rect(spotarcoval(&s[2])), "10,10,90,50");
    EXPECT_EQ(rect(spotbounds(&s[2])), "10,10,90,30");  // from nine o'clock over the top to three
    EXPECT_EQ(spottype(&s[3]), spotpolygon);
    // Inverting has no fill colour of its own to gather, so the verb shows up as the spot's
    // transfer mode.
    EXPECT_EQ(spotmode(&s[3]), srcXor);
    EXPECT_EQ(rect(spotbounds(&s[3])), "10,10,70,60");
    ASSERT_TRUE(validhandle(spotdata(&s[3])));
}

TEST_F(PictToSpot, ShortLinesAndLinesOfAnEmptyPenGiveNoSpot) {
    Spots s(picture([](PictWriter* w) {
        PictLine(w, Point{20, 20}, Point{20, 20});  // no length
        // One zero dimension is enough to make the pen draw nothing, even with a height of 2. The
        // same line is repeated below with a 2 by 2 pen, so only the pen decides which one is
        // kept.
        PictPenSize(w, 0, 2);
        PictLine(w, Point{20, 20}, Point{60, 90});
        PictPenSize(w, 2, 2);
        PictLine(w, Point{20, 20}, Point{60, 90});
    }));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(spottype(&s[0]), spotline);
    EXPECT_EQ(spotselect(&s[0]), 3);
    // The bounds run between the two end points alone; the pen's 2 pixels are not added.
    EXPECT_EQ(rect(spotbounds(&s[0])), "20,20,90,60");
    EXPECT_EQ(spotpenwidth(&s[0]), 2);
    // The accessors run against the drawing direction here: spotlinestart gives the point the line
    // was drawn to, h 90, and spotlineend the one it set out from, h 20.
    const Point end = spotlinestart(&s[0]), start = spotlineend(&s[0]);
    EXPECT_EQ(end.h, 90);
    EXPECT_EQ(start.h, 20);
}

// A spot with a pen fills inside its frame: a fill inset by the frame's pen joins the frame, which
// gives the spot its geometry; a fill inset by more does not.
TEST_F(PictToSpot, AFrameJoinsTheFillDrawnInsideItsPen) {
    const Rect r{10, 20, 40, 80};
    for (const int16_t inset : {3, 4}) {
        SCOPED_TRACE(inset);
        Rect in = r;
        // Insets by 3 or 4 across and 2 down, against a pen of 3 by 2. The fill becomes {12, 23,
        // 38, 77}, exactly the inside of the frame, or {12, 24, 38, 76}, which leaves a one-pixel
        // gap at each side.
        InsetRect(&in, inset, 2);
        Spots got(picture([&](PictWriter* w) {
            PictOval(w, kQDGrafVerbPaint, &in);
            PictPenSize(w, 3, 2);
            PictOval(w, kQDGrafVerbFrame, &r);
        }));
        ASSERT_EQ(got.size(), inset == 3 ? 1u : 2u);
        if (inset != 3) continue;
        EXPECT_EQ(rect(spotbounds(&got[0])), "20,10,80,40");
        EXPECT_EQ(spotshowfill(&got[0]), 1);
        EXPECT_EQ(spotshowpen(&got[0]), 1);
    }
}

// A text block that starts inside the rectangle just before it is that rectangle's text graphic, with
// its fill and frame; a block elsewhere, or a run outside any block, stays a text graphic of its own.
TEST_F(PictToSpot, ATextBlockOverTheRectangleBeforeItBecomesItsTextGraphic) {
    const Rect box{10, 20, 60, 140};
    // The first byte is the justification: 1 here for left, 2 in the test of joined runs, where
    // the trailer then holds kJustCentre.
    const uint8_t left[6] = {1, 0, 0, 0, 0, 0};
    struct Case {
        Point at;
        bool block;
        size_t spots;
    };
    // The box spans v 10 to 60 and h 20 to 140. A start at v 30, h 24 is inside it and one at v 80
    // is below it; the third case is inside but has no block comments, so position alone does not
    // join.
    for (const Case c : {Case{{30, 24}, true, 1}, Case{{80, 24}, true, 2}, Case{{30, 24}, false, 2}}) {
        SCOPED_TRACE(c.at.v * 1000 + c.block);
        Spots got(picture([&](PictWriter* w) {
            PictRect(w, kQDGrafVerbPaint, &box);
            PictPenSize(w, 2, 2);
            PictRect(w, kQDGrafVerbFrame, &box);
            if (c.block) PictComment(w, kPicTextBegin, left, 6);
            PictText(w, c.at, "framed", 6);
            if (c.block) PictComment(w, kPicTextEnd, nullptr, 0);
        }));
        ASSERT_EQ(got.size(), c.spots);
        // Spots are listed in drawing order, so the text is the last one, whether it stands alone
        // or follows the rectangle.
        SpotRecord& text = got[c.spots - 1];
        EXPECT_EQ(spottype(&text), spottextgraphic);
        EXPECT_TRUE(spotflags(&text) & kTextGraphicFlag);
        if (c.spots != 1) continue;
        EXPECT_EQ(rect(spotbounds(&text)), "20,10,140,60");
        EXPECT_EQ(spotshowfill(&text), 1);
        EXPECT_EQ(spotshowpen(&text), 1);
        EXPECT_EQ(spotpenwidth(&text), 2);
        const Handle data = spotdata(&text);
        ASSERT_TRUE(validhandle(data));
        // Text data starts with a 2-byte run count, then one StyleElement for each run, then the
        // characters. With a single run they begin just after the first element.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(data)) + 2 + sizeof(StyleElement), 6),
                  "framed");
    }
}

TEST_F(PictToSpot, TextRunsJoinInsideATextBlockOnly) {
    const auto three = [](PictWriter* w) {
        PictText(w, Point{20, 10}, "one", 3);
        PictText(w, Point{34, 10}, "two", 3);
        PictText(w, Point{48, 10}, "six", 3);
    };
    Spots apart(picture(three));
    ASSERT_EQ(apart.size(), 3u);
    EXPECT_EQ(spottype(&apart[2]), spottextgraphic);
    EXPECT_TRUE(spotflags(&apart[2]) & kTextGraphicFlag);

    const uint8_t centred[6] = {2, 0, 0, 0, 0, 0};
    Spots joined(picture([&](PictWriter* w) {
        PictComment(w, kPicTextBegin, centred, 6);
        three(w);
        PictComment(w, kPicTextEnd, nullptr, 0);
    }));
    ASSERT_EQ(joined.size(), 1u);
    const Handle text = spotdata(&joined[0]);
    ASSERT_TRUE(validhandle(text));
    int16_t count = 0;
    std::memcpy(&count, HandlePtr(text), 2);
    // The runs share one style, yet each keeps its own element, so the count is that of the runs
    // drawn.
    EXPECT_EQ(count, 3);
    const size_t chars = 2 + 3 * sizeof(StyleElement);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(text)) + chars, 9), "onetwosix");
    TextTrailer trailer{};
    // The trailer is found from the end of the handle, since the characters before it vary in
    // length. It is copied out because nothing makes that offset aligned for the struct.
    std::memcpy(&trailer, HandlePtr(text) + GetHandleSize(text) - sizeof trailer, sizeof trailer);
    EXPECT_EQ(trailer.just, kJustCentre);
    StyleElement third{};
    std::memcpy(&third, HandlePtr(text) + 2 + 2 * sizeof(StyleElement), sizeof third);
    // A run's start is a zero-based character offset into the joined text: "one" and "two" take 0
    // to 5, so "six" starts at 6.
    EXPECT_EQ(third.start, 6);
    // The block's rectangle covers the three runs.
    EXPECT_LT(spotbounds(&joined[0]).top, 10);
    EXPECT_GT(spotbounds(&joined[0]).bottom, 48);
}

TEST_F(PictToSpot, BandsOfABitmapBlockMakeOneBitmap) {
    // With this off, bits become bitmap spots, whose bands can join. The next test expects it on
    // and gets image spots instead.
    mainglobals.appshell.pastePictureData = 0;
    GWorldPtr world = 0;
    const Rect band{0, 0, 10, 40};
    ASSERT_EQ(NewGWorld(&world, 32, &band, nilhandle, 0, 0), noErr);
    PixMapHandle pm = GetGWorldPixMap(world);
    Spots s(picture([&](PictWriter* w) {
        // The bands touch: the first ends at v 30, where the second begins, so together they cover
        // 20 rows of 40 pixels.
        const Rect top{20, 30, 30, 70}, bottom{30, 30, 40, 70};
        PictComment(w, kPicBitsBegin, nullptr, 0);
        PictDirectBits(w, pm, &band, &top, srcCopy);
        PictDirectBits(w, pm, &band, &bottom, srcCopy);
        PictComment(w, kPicBitsEnd, nullptr, 0);
        PictDirectBits(w, pm, &band, &top, srcCopy);  // outside the block: a bitmap of its own
    }));
    // The world can go before the checks because the spots hold pixels of their own by now.
    DisposeGWorld(world);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(spottype(&s[0]), spotbitmap);
    EXPECT_EQ(rect(spotbounds(&s[0])), "30,20,70,40");
    EXPECT_EQ(spotcolorbits(&s[0]), 1);
    // The source has 4 bytes a pixel, but the spot keeps one colour-table index for each, so 40 by
    // 20 pixels take 800 bytes.
    EXPECT_EQ(GetHandleSize(spotdata(&s[0])), 40 * 20);  // 8-bit rows of 40 bytes
    EXPECT_EQ(rect(spotbounds(&s[1])), "30,20,70,30");
}

TEST_F(PictToSpot, BitsWithPastePictureDataBecomeAnImageSpot) {
    GWorldPtr world = 0;
    const Rect box{0, 0, 12, 16};
    ASSERT_EQ(NewGWorld(&world, 32, &box, nilhandle, 0, 0), noErr);
    Spots s(picture([&](PictWriter* w) {
        const Rect at{40, 50, 52, 66};
        PictDirectBits(w, GetGWorldPixMap(world), &box, &at, srcCopy);
    }));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(spottype(&s[0]), spotrectangle);
    EXPECT_EQ(rect(spotbounds(&s[0])), "50,40,66,52");
    EXPECT_TRUE(validhandle(spotpictalt(&s[0])));
    // Bits drawn at twice their size keep their own pixels: the image is the source's size, placed at
    // the destination's top left.
    Spots scaled(picture([&](PictWriter* w) {
        // 24 rows by 32 columns, twice the 12 by 16 source. Only the top left is taken from it,
        // hence the same bounds as the unscaled picture.
        const Rect at{40, 50, 64, 82};
        PictDirectBits(w, GetGWorldPixMap(world), &box, &at, srcCopy);
    }));
    DisposeGWorld(world);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(rect(spotbounds(&scaled[0])), "50,40,66,52");
}

TEST_F(PictToSpot, AGroupInsideAGroupNestsItsMembers) {
    const Rect a{10, 10, 20, 20}, b{30, 30, 40, 40}, c{50, 50, 60, 70};
    Spots s(picture([&](PictWriter* w) {
        PictComment(w, kPicGroupBegin, nullptr, 0);
        PictRect(w, kQDGrafVerbPaint, &a);
        PictComment(w, kPicGroupBegin, nullptr, 0);
        PictOval(w, kQDGrafVerbPaint, &b);
        PictOval(w, kQDGrafVerbPaint, &c);
        PictComment(w, kPicGroupEnd, nullptr, 0);
        PictComment(w, kPicGroupEnd, nullptr, 0);
        // With no group open there is nothing to close, and the spots already gathered must come
        // through unchanged.
        PictComment(w, kPicGroupEnd, nullptr, 0);  // an end without a begin
    }));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(spottype(&s[0]), spotgroup);
    // A group's bounds are the union of its members', nested ones included: left and top come from
    // a, right and bottom from c.
    EXPECT_EQ(rect(spotbounds(&s[0])), "10,10,70,60");
    std::vector<SpotRecord> outer = members(s[0]);
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(spottype(&outer[0]), spotrectangle);
    EXPECT_EQ(spottype(&outer[1]), spotgroup);
    EXPECT_EQ(rect(spotbounds(&outer[1])), "30,30,70,60");
    std::vector<SpotRecord> inner = members(outer[1]);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(spottype(&inner[1]), spotoval);
}

TEST_F(PictToSpot, APolygonBlockIsOnePolygonFilledByItsRegion) {
    Spots s(picture([](PictWriter* w) {
        PictComment(w, kPicPolyBegin, nullptr, 0);
        // Two lines give three corners; the third side is never drawn.
        PictLine(w, Point{10, 10}, Point{60, 40});
        PictLine(w, Point{60, 40}, Point{10, 70});
        RgnHandle rgn = NewRgn();
        const Rect r{10, 10, 60, 70};
        RectRgn(rgn, &r);
        // Inside the block the region lends only its fill. Were it gathered as a shape, there
        // would be a second spot and the size check would fail.
        PictRgn(w, kQDGrafVerbPaint, rgn);
        DisposeRgn(rgn);
        PictComment(w, kPicPolyEnd, nullptr, 0);
    }));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(spottype(&s[0]), spotpolygon);
    EXPECT_EQ(spotshowpen(&s[0]), 1);
    EXPECT_EQ(spotshowfill(&s[0]), 1);
    EXPECT_EQ(rect(spotbounds(&s[0])), "10,10,70,60");
}

TEST_F(PictToSpot, TinyAndDamagedPicturesGiveNoSpots) {
    // Ten bytes is the largest size still treated as empty, so this sits right on the limit.
    Handle tiny = NewHandleClear(10);
    EXPECT_TRUE(Spots(tiny).empty());
    PicHandle damaged = picture([](PictWriter* w) { PictRect(w, kQDGrafVerbPaint, &kFrame); });
    // Cutting the tail takes the end opcode with it, so the picture runs out of data while being
    // read and yields an empty list.
    SetHandleSize(damaged, GetHandleSize(damaged) - 6);
    EXPECT_TRUE(Spots(damaged).empty());
}

TEST_F(PictToSpot, ColoursAreIndexesOfThePicturesOwnTable) {
    const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    const Rect r{10, 10, 40, 40};
    Spots s(picture([&](PictWriter* w) {
        PictRGBFore(w, &red);
        PictRGBBack(w, &blue);
        PictRect(w, kQDGrafVerbPaint, &r);
    }));
    ASSERT_EQ(s.size(), 1u);
    // Each call of pictospot in colour refills this one shared table, so the indexes in s match it
    // only until the next picture is taken apart.
    const Handle clut = mainglobals.commands.clipclut;
    ASSERT_EQ(GetHandleSize(clut), 2064);
    EXPECT_EQ(CTabCount(clut), 256);
    RGBColor c{};
    // The spot's colour is an index, not an RGB value, and means nothing without this table.
    ASSERT_TRUE(CTabEntry(clut, spotfillfore(&s[0]), &c));
    EXPECT_EQ(c.red, 0xFFFF);
    EXPECT_EQ(c.blue, 0);
    ASSERT_TRUE(CTabEntry(clut, 0, &c));
    EXPECT_EQ(c.green, 0xFFFF);  // entry 0 white
    ASSERT_TRUE(CTabEntry(clut, 255, &c));
    EXPECT_EQ(c.red, 0);  // entry 255 black
}

// The golden image holds the picture as drawn (left) and drawn again from its spots (right).
TEST_F(PictToSpot, APictureMadeIntoSpotsDrawsBackAsItWas) {
    const RGBColor red{0xFFFF, 0, 0}, green{0, 0x8000, 0}, blue{0, 0, 0xFFFF};
    const auto draw = [&](PictWriter* w) {
        const Rect r{10, 10, 50, 70}, o{30, 60, 90, 150};
        PictRGBFore(w, &red);
        PictRect(w, kQDGrafVerbPaint, &r);
        PictRGBFore(w, &blue);
        PictRect(w, kQDGrafVerbFrame, &r);
        PictRGBFore(w, &green);
        PictPenSize(w, 3, 3);
        PictOval(w, kQDGrafVerbFrame, &o);
        PictPenSize(w, 1, 1);
        PictLine(w, Point{80, 10}, Point{95, 60});
        const Point tri[3] = {{60, 20}, {95, 40}, {60, 60}};
        PictPoly(w, kQDGrafVerbPaint, tri, 3);
    };
    // Recorded twice because Spots kills the picture it is given, and this one is still needed to
    // draw the left half.
    PicHandle drawn = picture(draw);
    Spots s(picture(draw));
    // Five drawing calls give four spots: the red fill and the blue frame of the same rectangle
    // join even though their colours differ.
    ASSERT_EQ(s.size(), 4u);
    // Drawn through the colour table the spots came with, as a paste maps them.
    PicHandle back{};
    {
        // Puts the previous colour table back at the end of the block, so spotopic has to run
        // inside it; the finished picture is declared outside to outlive it.
        KeepState keep(mainglobals.rendering.curclut);
        mainglobals.rendering.curclut = mainglobals.commands.clipclut;
        back = spotopic(s.list);
    }
    ASSERT_TRUE(back);
    const Rect both{0, 0, 100, 320}, left = kFrame;
    std::vector<uint32_t> pixels(size_t(320) * 100, 0);
    GWorldPtr world = 0;
    // The world draws straight into the vector, at 4 bytes a pixel and 320 pixels a row, so the
    // vector must stay in place until the world is disposed of.
    ASSERT_EQ(NewGWorldFromPtr(&world, 32, &both, nilhandle, GDHandle{}, 0,
                               reinterpret_cast<uint8_t*>(pixels.data()), 320 * 4),
              noErr);
    CGrafPtr saved = 0;
    GDHandle device{};
    GetGWorld(&saved, &device);
    SetGWorld(world, GDHandle{});
    EraseRect(&both);
    DrawPicture(drawn, &left);
    Rect frame{};
    // The picture is drawn at its own bounds, which come from the spots and need not equal kFrame.
    // Using kFrame could stretch it; moving its own rectangle by 160 sets it in the right half at
    // its true size.
    QDGetPictureBounds(back, &frame);
    OffsetRect(&frame, 160, 0);
    DrawPicture(back, &frame);
    // Does not stop the test on a mismatch, so the port is still restored and the world and both
    // pictures are released.
    EXPECT_EQ(golden::compare("pictospot_roundtrip"), "");
    SetGWorld(saved, device);
    DisposeGWorld(world);
    KillPicture(back);
    KillPicture(drawn);
}

}  // namespace
