// The picture a spot drag carries for a button with an icon: drawn from the first source that has the
// button's icon id, by its showFill (an icon family, a colour icon, a picture resource, else the
// black-and-white icon; without showFill a colour icon, else the black-and-white icon), 32 pixels
// square or as narrow and low as a smaller button; a button whose icon id has no source carries none.
#include "runtime/mousetools/dragoutRT.h"

#include "platform/quickdraw/Icons_testkit.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/toolbox/Drag.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "testing/project/projectbuilder.h"
#include "testing/project/resourceproject.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/pictinfo.h"
#include "testing/startup/startupkit.h"
#include "testing/store/storecheck.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace tp = tvproject;

namespace {

constexpr int32_t kIcon = 128, kColourIcon = 129, kFamily = 130, kPictureOnly = 131, kNone = 140;
constexpr OSType kPicture = FourCC("PICT");

// A project of a black-and-white icon, a green 24 by 24 colour icon, an icon family and a picture
// resource, opened as the current window's project for the time of the test.
struct IconProject : tp::OpenResourceProject {
    KeepState<ProjectContext*> keep{mainglobals.appshell.currwind.path};
    IconProject() : tp::OpenResourceProject(resources()) { mainglobals.appshell.currwind.path = ctx; }
    static std::vector<tp::ProjectResource> resources() {
        iconkit::Bytes icn(256, 0xFF);
        Rect frame{0, 0, 10, 20};
        PictWriter pw;
        PictOpen(&pw, &frame);
        const PicHandle pic = PictClose(&pw);
        const iconkit::Bytes picture(HandlePtr(pic), HandlePtr(pic) + GetHandleSize(pic));
        DisposeHandle(pic);
        return {{FourCC("ICON"), kIcon, iconkit::bwicon()},
                {FourCC("cicn"), kColourIcon,
                 iconkit::coloricon(24, 24, {0xFFFFFF, 0x20C040}, [](int, int) { return 1; })},
                {FourCC("icns"), kFamily,
                 iconkit::iconfamily({{"ICN#", icn}, {"il32", iconkit::il32(0x20, 0x40, 0xC0)}})},
                {kPicture, kPictureOnly, picture}};
    }
};

struct Carried {
    bool has = false;
    Rect frame{};
    RGBColor centre{};
};

// The picture the spot drag of the spot carries.
Carried carried(const SpotRecord& s) {
    Handle list = NewHandle(sizeof s);
    std::memcpy(HandlePtr(list), &s, sizeof s);
    ObjectDescriptor desc{};
    desc.kind = kObjectSpot;
    desc.spotlist = list;
    desc.spotindex = 0;
    DragRef drag = 0;
    NewDrag(&drag);
    AddDragItemFlavor(drag, 1, kPicture, nullptr, 0, 0);
    SetDragSendProc(drag, MySendSpotDataProc, &desc);
    Carried c;
    Size size = 0;
    if (GetFlavorDataSize(drag, 1, kPicture, &size) == noErr && size > 0) {
        Handle pic = NewHandle(size);
        GetFlavorData(drag, 1, kPicture, HandlePtr(pic), &size, 0);
        c.has = true;
        QDGetPictureBounds(pic, &c.frame);
        GWorldPtr world = 0;
        if (NewGWorld(&world, 32, &c.frame, nilhandle, 0, 0) == noErr) {
            CGrafPtr port = 0;
            GDHandle device = 0;
            GetGWorld(&port, &device);
            SetGWorld(world, 0);
            DrawPicture(pic, &c.frame);
            GetCPixel(int16_t((c.frame.left + c.frame.right) / 2),
                      int16_t((c.frame.top + c.frame.bottom) / 2), &c.centre);
            SetGWorld(port, device);
            DisposeGWorld(world);
        }
        DisposeHandle(pic);
    }
    DisposeDrag(drag);
    DisposeHandle(list);
    return c;
}

// A rectangle button of the icon id, showFill and size.
SpotRecord iconbutton(int32_t icon, uint8_t showfill, int16_t width, int16_t height) {
    tp::Spot b(spotrectbutton, spotbutton, 7);
    b.flags(uint32_t(spotflagvisible)).bounds(20, 20, int16_t(20 + height), int16_t(20 + width));
    SpotRecord s;
    std::memcpy(&s, b.rec.data(), sizeof s);
    setspoticonid(&s, icon);
    setspotshowfill(&s, showfill);
    return s;
}

TEST(ButtonIconDrags, ThePictureComesFromTheFirstSourceOfTheIconId) {
    IconProject project;
    ASSERT_TRUE(project.ctx);
    struct Case {
        const char* what;
        int32_t icon;
        uint8_t showfill;
        int16_t width, height;
        bool has;
        Rect frame;
        uint16_t red, green, blue;  // the centre pixel's top bytes
    };
    const Case cases[] = {
        {"a colour icon", kColourIcon, 0, 80, 40, true, {0, 0, 32, 32}, 0x20, 0xC0, 0x40},
        {"a colour icon with showFill", kColourIcon, 1, 80, 40, true, {0, 0, 32, 32}, 0x20, 0xC0, 0x40},
        {"the black-and-white icon", kIcon, 0, 80, 40, true, {0, 0, 32, 32}, 0xFF, 0xFF, 0xFF},
        {"an icon family with showFill", kFamily, 1, 80, 40, true, {0, 0, 32, 32}, 0x20, 0x40, 0xC0},
        {"an icon family in a smaller button", kFamily, 1, 24, 20, true, {0, 0, 20, 24}, 0x20, 0x40, 0xC0},
        {"an icon family without showFill is not looked for", kFamily, 0, 80, 40, false, {}, 0, 0, 0},
        {"a picture resource with showFill", kPictureOnly, 1, 80, 40, true, {0, 0, 10, 20}, 0xFF, 0xFF, 0xFF},
        {"no source", kNone, 1, 80, 40, false, {}, 0, 0, 0},
        {"no icon", 0, 1, 80, 40, false, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Carried got = carried(iconbutton(c.icon, c.showfill, c.width, c.height));
        EXPECT_EQ(got.has, c.has);
        if (!c.has || !got.has) continue;
        EXPECT_EQ(got.frame.right - got.frame.left, c.frame.right - c.frame.left);
        EXPECT_EQ(got.frame.bottom - got.frame.top, c.frame.bottom - c.frame.top);
        EXPECT_EQ(got.centre.red >> 8, c.red);
        EXPECT_EQ(got.centre.green >> 8, c.green);
        EXPECT_EQ(got.centre.blue >> 8, c.blue);
    }
}

// A 4 by 2 red PNG.
const char kPNG[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00"
                    "\x00\x00\x02\x08\x02\x00\x00\x00\xf0\xca\xea\x34\x00\x00\x00\x10\x49\x44\x41\x54\x78"
                    "\x9c\x63\xf8\xcf\xc0\x00\x47\x0c\xc8\x1c\x00\x6f\xaa\x07\xf9\x80\xdc\x00\x28\x00\x00"
                    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// An image graphic that keeps its picture in a file carries the file's picture; one whose file is gone
// carries none.
TEST(GraphicPictureDrags, APictureKeptInAFileIsReadFromIt) {
    KeepState keep(mainglobals.hooks.drops);
    ASSERT_EQ(startupkit::install({"drophooks"}), 0);
    ScratchFolder folder;
    const std::string png = folder.file("red.png");
    std::ofstream(png, std::ios::binary).write(kPNG, sizeof kPNG - 1);
    for (const std::string& file : {png, folder.file("gone.png")}) {
        SCOPED_TRACE(file);
        tp::Spot g(spotrectangle, spotgraphic, 9);
        g.flags(uint32_t(spotflagvisible)).bounds(10, 10, 40, 60);
        SpotRecord s;
        std::memcpy(&s, g.rec.data(), sizeof s);
        Handle alt = NewHandle(0);
        PictInfo info{};
        info.storageMode = 1;
        Handle infoblock = NewHandle(sizeof info);
        std::memcpy(HandlePtr(infoblock), &info, sizeof info);
        Handle path = NewHandle(Size(file.size()));
        std::memcpy(HandlePtr(path), file.data(), file.size());
        ASSERT_EQ(setaltdata(alt, infoblock, altpictinfo), 0);
        ASSERT_EQ(setaltdata(alt, path, altpicture), 0);
        setspotaltdata(&s, alt);
        const Carried got = carried(s);
        dumpalt(alt);
        EXPECT_EQ(got.has, file == png);
        if (!got.has) continue;
        EXPECT_EQ(got.frame.right - got.frame.left, 4);
        EXPECT_EQ(got.frame.bottom - got.frame.top, 2);
        EXPECT_EQ(got.centre.red >> 8, 0xFF);
        EXPECT_EQ(got.centre.green >> 8, 0);
    }
}

}  // namespace
