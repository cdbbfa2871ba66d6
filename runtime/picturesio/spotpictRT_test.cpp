// Spots drawn into a picture: the world's depth by the rows' width, and a picture of a card's spots
// whose frame is their union and whose pixels are the spots' drawing.
#include "runtime/picturesio/spotpictRT.h"

#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
    // Drawn back at its own size: the rectangle's two-pixel pen at its top left, white inside it.
    const int16_t w = 90, h = 60;
    std::vector<uint32_t> pixels(size_t(w) * h, 0);
    const Rect box{0, 0, h, w};
    GWorldPtr world = 0;
    ASSERT_EQ(NewGWorldFromPtr(&world, 32, &box, nilhandle, GDHandle{}, 0,
                               reinterpret_cast<uint8_t*>(pixels.data()), w * 4),
              noErr);
    CGrafPtr saved = 0;
    GDHandle device{};
    GetGWorld(&saved, &device);
    SetGWorld(world, GDHandle{});
    DrawPicture(picture, &box);
    SetGWorld(saved, device);
    DisposeGWorld(world);
    const auto at = [&](int v, int hh) { return pixels[size_t(v) * w + size_t(hh)] & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(1, 1), 0u);
    EXPECT_EQ(at(10, 10), 0xFFFFFFu);
    KillPicture(picture);
}

}  // namespace
