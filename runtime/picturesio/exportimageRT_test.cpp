// The export of a spot's picture: its image rectangle counts from the picture frame's top-left corner,
// wherever that frame lies.
#include "runtime/picturesio/exportimageRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/types/atomids.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A picture framed at (20, 30), 60 wide and 40 tall, painted black over its top half: exported whole as
// a PNG and as a PICT, both show the black half on top and nothing shifted.
TEST(ExportPicture, APictureFramedAwayFromTheOriginExportsWhole) {
    playerkit::TempProject project{"exportframe", "project\nwindow W rect 40,40,340,440\nbackground B\n"
                                                  "card C background B\n"
                                                  "graphic rectangle R rect 10,10,50,70\n"};
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    const Rect frame{20, 30, 60, 90}, top{20, 30, 40, 90};
    PictWriter w;
    ASSERT_EQ(PictOpen(&w, &frame), noErr);
    PictRect(&w, kQDGrafVerbPaint, &top);
    PicHandle picture = PictClose(&w);
    ASSERT_TRUE(picture);
    uint8_t* spot = HandlePtr(mainglobals.appshell.currwind.cardspots);
    ASSERT_TRUE(makepictinfo(spot));
    ASSERT_EQ(placepicture(spot, picture, 1), 0);

    ExportImageRequest r;
    r.spot = spot;
    exportpicturerect(spot, &r.rect);
    EXPECT_EQ(r.rect.right - r.rect.left, 60);
    EXPECT_EQ(r.rect.bottom - r.rect.top, 40);
    r.dest = kExportToVariable;
    r.format = atom_png;
    Handle png{};
    ASSERT_EQ(exportimage(&r, &png), 0);
    ASSERT_TRUE(png);
    Ptr pixels = nullptr;
    int32_t width = 0, height = 0;
    ASSERT_EQ(ImageDecode(HandlePtr(png), size_t(GetHandleSize(png)), &pixels, &width, &height), noErr);
    DisposeHandle(png);
    ASSERT_EQ(width, 60);
    ASSERT_EQ(height, 40);
    const auto at = [&](int v, int h) {
        uint32_t p = 0;
        std::memcpy(&p, pixels + 4 * (v * width + h), 4);
        return p & 0xFFFFFFu;
    };
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(19, 59), 0u);
    EXPECT_EQ(at(20, 0), 0xFFFFFFu);
    EXPECT_EQ(at(39, 59), 0xFFFFFFu);
    DisposePtr(pixels);

    r.format = atom_pict;
    Handle pict{};
    ASSERT_EQ(exportimage(&r, &pict), 0);
    ASSERT_TRUE(pict);
    Rect got{};
    QDGetPictureBounds(PicHandle(pict), &got);
    EXPECT_EQ(got.right - got.left, 60);
    EXPECT_EQ(got.bottom - got.top, 40);
    DisposeHandle(pict);
}

}  // namespace
