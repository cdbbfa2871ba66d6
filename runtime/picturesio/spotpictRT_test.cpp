// Spots drawn into a picture: the world's depth by the rows' width, and a picture of a card's spots
// whose frame is their union and whose pixels are the spots' drawing.
#include "runtime/picturesio/spotpictRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/World_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/pictospotRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A project made from the manifest and open in the player, with its first card's spots (null when it
// could not be made or opened).
struct OpenCard {
    playerkit::TempProject project;
    playerkit::PlayerRun run;
    Handle card = nilhandle;
    OpenCard(const char* name, const char* manifest) : project{name, manifest} {
        if (project.built && playerkit::startplayer(project.file))
            card = mainglobals.appshell.currwind.cardspots;
    }
};

// The spots drawn into a picture and read back from it; null when no picture was made.
Handle throughpicture(Handle spots) {
    PicHandle picture = spotopic(spots);
    if (!picture) return nilhandle;
    Handle back = pictospot(picture);
    KillPicture(picture);
    return back;
}

TEST(SpotPict, DeepWorldsAreHalvedUntilTheirRowsFit) {
    struct Case {
        int16_t depth;
        int32_t width;
        int16_t want;
    };
    for (const Case& c : {Case{32, 5000, 16}, Case{32, 20000, 4}, Case{32, 4095, 32}, Case{32, 4096, 16},
                          Case{8, 16380, 8}, Case{8, 16381, 4}, Case{1, 30000, 1}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(spotpictdepth(c.depth, c.width), c.want);
    }
}

TEST(SpotPict, ThePictureOfACardsSpotsIsFramedByTheirUnion) {
    playerkit::TempProject project{"spotpict", "project\nwindow W rect 40,40,340,440\nbackground B\n"
                                               "card C background B\n"
                                               "graphic rectangle R rect 20,30,60,90 pensize 2,2\n"
                                               "graphic oval O rect 50,70,80,120\n"};
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    EXPECT_EQ(spotopic(nilhandle), nilhandle);
    PicHandle picture = spotopic(mainglobals.appshell.currwind.cardspots);
    ASSERT_TRUE(picture);
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    EXPECT_EQ(frame.top, 20);
    EXPECT_EQ(frame.left, 30);
    EXPECT_EQ(frame.bottom, 80);
    EXPECT_EQ(frame.right, 120);
    // Drawn back at its own size into white: the rectangle's two-pixel pen at its top left, nothing
    // inside it.
    const int16_t w = 90, h = 60;
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFFFFFF);
    const Rect box{0, 0, h, w};
    {
        const qdtest::PixelWorld world(pixels, box);
        DrawPicture(picture, &box);
    }
    const auto at = [&](int v, int hh) { return pixels[size_t(v) * w + size_t(hh)] & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(1, 1), 0u);
    EXPECT_EQ(at(10, 10), 0xFFFFFFu);
    KillPicture(picture);
}

// The kind and rectangle of each spot of the list, one a line.
std::string kinds(Handle list) {
    std::string out;
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s{};
        getspotat(list, i, &s);
        const Rect r = spotbounds(&s);
        out += playerkit::printed("%d %d,%d,%d,%d\n", spottype(&s), r.left, r.top, r.right, r.bottom);
    }
    return out;
}

// The pixels of the current port, one word a pixel.
std::vector<uint32_t> portpixels(const Rect& r) {
    std::vector<uint32_t> out;
    for (int16_t v = r.top; v < r.bottom; v++)
        for (int16_t h = r.left; h < r.right; h++) out.push_back(GetCPixelValue(h, v));
    return out;
}

// A rectangle, an oval, a line, a polygon and a text graphic: the picture of them draws what they draw
// (the golden image), and taken apart again it gives spots of the same kinds and rectangles, the text
// graphic's the rectangle of its text (a pixel from where the text graphic's starts).
TEST(SpotPict, ThePicturesShapesAndTextComeBackAsTheSameSpots) {
    const OpenCard open{"spotshapes", "project\nwindow W rect 40,40,340,440\nbackground B\n"
                                      "card C background B\n"
                                      "graphic rectangle R rect 20,30,60,90 pensize 2,2\n"
                                      "graphic oval O rect 50,70,80,120 penfore 5\n"
                                      "graphic line L from 90,20,130,110 pensize 2,2\n"
                                      "graphic polygon P points 100,150/140,200/150,130\n"
                                      "graphic text T rect 150,20,180,200 fill off pen off text "
                                      "\"Pasted\"\n"};
    ASSERT_TRUE(open.card) << open.project.error;
    const Handle card = open.card;
    PicHandle picture = spotopic(card);
    ASSERT_TRUE(picture);
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    CGrafPtr saved = 0;
    GDHandle device{};
    GetGWorld(&saved, &device);
    std::vector<uint32_t> direct, played;
    for (const bool fromspots : {true, false}) {
        GWorldPtr world = 0;
        ASSERT_EQ(NewGWorld(&world, 32, &frame, nilhandle, GDHandle{}, 0), noErr);
        SetGWorld(world, GDHandle{});
        EraseRect(&frame);
        if (fromspots) {
            drawspot(card);
            direct = portpixels(frame);
        } else {
            DrawPicture(picture, &frame);
            played = portpixels(frame);
            EXPECT_EQ(golden::compare("spotopic_shapes"), "");
        }
        SetGWorld(saved, device);
        DisposeGWorld(world);
    }
    ASSERT_EQ(direct.size(), played.size());
    size_t differ = 0;
    for (size_t i = 0; i < direct.size(); i++) differ += direct[i] != played[i];
    EXPECT_EQ(differ, 0u);

    Handle back = pictospot(picture);
    KillPicture(picture);
    const std::string want = kinds(card), got = kinds(back);
    ASSERT_EQ(spotcount(back), spotcount(card)) << got << want;
    // All but the text graphic exactly; the text graphic's rectangle is its text's, inside its own.
    EXPECT_EQ(got.substr(0, got.rfind("106 ")), want.substr(0, want.rfind("106 ")));
    SpotRecord text{}, was{};
    getspotat(back, int16_t(spotcount(back) - 1), &text);
    getspotat(card, int16_t(spotcount(card) - 1), &was);
    EXPECT_EQ(spottype(&text), spottextgraphic);
    const Rect t = spotbounds(&text), w = spotbounds(&was);
    EXPECT_LE(std::abs(t.left - w.left), 1) << got;
    EXPECT_LE(std::abs(t.top - w.top), 1) << got;
    EXPECT_TRUE(t.right < w.right && t.bottom < w.bottom) << got;
    dumpspot(back);
}

// The open card's spots drawn into a picture and read back, into *back: the card must have opened and
// the spots come back as many and of the same kinds.
void roundtrip(const OpenCard& open, Handle* back) {
    ASSERT_TRUE(open.card) << open.project.error;
    *back = throughpicture(open.card);
    ASSERT_TRUE(*back);
    ASSERT_EQ(kinds(*back), kinds(open.card));
}

// Filled shapes with a thick pen: the picture paints each fill inside its frame, and each comes back
// as one spot with its fill, its pen and the frame's geometry.
TEST(SpotPict, FilledFramedShapesComeBackAsOneSpotEach) {
    const OpenCard open{"spotframed", "project\nwindow W rect 40,40,340,440\nbackground B\n"
                                      "card C background B\n"
                                      "graphic rectangle R rect 20,30,60,90 fill on pensize 3,3\n"
                                      "graphic oval O rect 70,30,110,120 fill on pensize 2,4\n"
                                      "graphic roundRect Q rect 120,30,170,140 fill on pensize 3,3 "
                                      "corner 30,20\n"
                                      "graphic arc A rect 20,230,100,310 fill on pensize 3,3 "
                                      "angles 0,90 oval 20,150,180,310\n"
                                      "graphic polygon P points 120,150/160,200/170,160 fill on "
                                      "pensize 2,2\n"};
    Handle back = nilhandle;
    ASSERT_NO_FATAL_FAILURE(roundtrip(open, &back));
    const Handle card = open.card;
    for (int16_t i = 0; i < spotcount(card); i++) {
        SpotRecord s{}, was{};
        getspotat(back, i, &s);
        getspotat(card, i, &was);
        SCOPED_TRACE(spottype(&was));
        EXPECT_EQ(spotshowfill(&s), 1);
        EXPECT_EQ(spotshowpen(&s), 1);
        EXPECT_EQ(spotpenwidth(&s), spotpenwidth(&was));
        EXPECT_EQ(spotpenheight(&s), spotpenheight(&was));
        if (spottype(&was) == spotarc) {
            const Rect a = spotarcoval(&s), b = spotarcoval(&was);
            EXPECT_TRUE(EqualRect(&a, &b));
        }
        if (spottype(&was) == spotroundrect) {
            EXPECT_EQ(spotcornerwidth(&s), spotcornerwidth(&was));
            EXPECT_EQ(spotcornerheight(&s), spotcornerheight(&was));
        }
    }
    dumpspot(back);
}

// A framed, filled text graphic comes back as one text graphic with its fill, pen and rectangle.
TEST(SpotPict, AFramedTextGraphicComesBackWhole) {
    const OpenCard open{"spottext", "project\nwindow W rect 40,40,340,440\nbackground B\n"
                                    "card C background B\n"
                                    "graphic text T rect 20,20,80,220 fill on pen on pensize 2,2 "
                                    "text \"Framed words\"\n"};
    Handle back = nilhandle;
    ASSERT_NO_FATAL_FAILURE(roundtrip(open, &back));
    SpotRecord s{};
    getspotat(back, 0, &s);
    EXPECT_EQ(spotshowfill(&s), 1);
    EXPECT_EQ(spotshowpen(&s), 1);
    EXPECT_EQ(spotpenwidth(&s), 2);
    dumpspot(back);
}

// In a window drawn antialiased, with a live check box: the picture holds the rectangle and the check
// box's own drawing, and no control is left up afterwards.
TEST(SpotPict, AnAntialiasedCardsShapesAndLiveControlAreInThePicture) {
    const OpenCard open{"spotlive", "project\nwindow W rect 40,40,340,440\nbackground B\n"
                                    "card C background B\n"
                                    "graphic rectangle R rect 20,30,60,90 pensize 2,2\n"
                                    "button Check rect 80,30,104,150\n"};
    ASSERT_TRUE(open.card) << open.project.error;
    EXPECT_EQ(playerkit::typed("set the antialias of this window to true"), "");
    EXPECT_EQ(playerkit::typed("set the style of button 1 to checkBox"), "");
    EXPECT_EQ(playerkit::typed("set the name of button 1 to \"MMMMMMMM\""), "");
    const Handle card = mainglobals.appshell.currwind.cardspots;
    drawspot(card);
    PicHandle picture = spotopic(card);
    ASSERT_TRUE(picture);
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    // The union of the spots' drawn rectangles: the check box's reaches a little beyond its bounds.
    EXPECT_TRUE(frame.top <= 20 && frame.left <= 30 && frame.bottom >= 104 && frame.right >= 150);
    CGrafPtr saved = 0;
    GDHandle device{};
    GetGWorld(&saved, &device);
    GWorldPtr world = 0;
    ASSERT_EQ(NewGWorld(&world, 32, &frame, nilhandle, GDHandle{}, 0), noErr);
    SetGWorld(world, GDHandle{});
    EraseRect(&frame);
    DrawPicture(picture, &frame);
    const auto white = [](uint32_t p) { return (p & 0xFFFFFFu) == 0xFFFFFFu; };
    // The rectangle's two-pixel pen at its top left corner, nothing inside it.
    EXPECT_FALSE(white(GetCPixelValue(30, 20)));
    EXPECT_FALSE(white(GetCPixelValue(31, 21)));
    EXPECT_TRUE(white(GetCPixelValue(50, 40)));
    // The check box and its title inked somewhere in its rectangle.
    const Rect check{80, 30, 104, 150};
    size_t ink = 0;
    for (uint32_t p : portpixels(check)) ink += !white(p);
    EXPECT_GT(ink, 20u);
    SetGWorld(saved, device);
    DisposeGWorld(world);
    KillPicture(picture);
    SpotRecord b{};
    ASSERT_TRUE(getspotat(card, 1, &b));
    EXPECT_EQ(peek32(&b, spotcontroloff), 0);
}

}  // namespace
