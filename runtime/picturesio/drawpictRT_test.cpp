#include "runtime/picturesio/drawpictRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/quarters_testkit.h"
#include "runtime/recordstore/transMP_lists.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DrawPicture, EveryAspectModeMatchesItsGoldenImage) {
    // The cache's buffers are deleted through the renderer, as the player installs it.
    KeepState keep(mainglobals.hooks.refs);
    startupkit::install({"refhooks"});
    struct Case {
        const char* name;
        int16_t aspect;
    } cases[] = {{"pict_clip", kAspectClip},     {"pict_fit", kAspectFit},       {"pict_fill", kAspectFill},
                 {"pict_center", kAspectCenter}, {"pict_repeat", kAspectRepeat}, {"pict_none", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGrafPtr saved;
        GDHandle dev;
        GetGWorld(&saved, &dev);
        GWorldPtr world = 0;
        Rect wr{0, 0, 60, 80};
        ASSERT_EQ(NewGWorld(&world, 32, &wr, nilhandle, 0, 0), noErr);
        SetGWorld(world, 0);
        // A spot at (5, 5) to (55, 75): 70 wide, 50 high.
        uint8_t spot[sizeof(SpotRecord)] = {};
        Rect bounds{5, 5, 55, 75};
        std::memcpy(spot + spotboundsoff, &bounds, sizeof bounds);
        Handle list = NewHandle(0);
        Handle rec = NewHandle(Size(kPictInfoSize));
        PictInfo* p = reinterpret_cast<PictInfo*>(HandlePtr(rec));
        PictInfoNew(p);
        p->aspect = c.aspect;
        p->imageRect = p->sourceRect = Rect{0, 0, 10, 20};
        ASSERT_EQ(setaltdata(list, rec, altpictinfo), 0);
        ASSERT_EQ(setaltdata(list, quarters(20, 10, true), altpicture), 0);
        std::memcpy(spot + spotpictaltoff, &list, sizeof list);
        DrawPictureInfo(spot);
        EXPECT_EQ(golden::compare(c.name), "");
        purgepictbuffer();
        dumpalt(list);
        SetGWorld(saved, dev);
        DisposeGWorld(world);
    }
}

TEST(DrawPicture, SpotsWithoutPicturesOrWithDamagedOnesDrawNothing) {
    // The picture code looks in the decoded-picture cache the player installs.
    KeepState keep(mainglobals.hooks.refs);
    startupkit::install({"refhooks"});
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    GWorldPtr world = 0;
    Rect wr{0, 0, 20, 20};
    ASSERT_EQ(NewGWorld(&world, 32, &wr, nilhandle, 0, 0), noErr);
    SetGWorld(world, 0);
    uint8_t spot[sizeof(SpotRecord)] = {};
    std::memcpy(spot + spotboundsoff, &wr, sizeof wr);
    DrawPictureInfo(spot);  // no list
    Handle list = NewHandle(0);
    Handle junk = NewHandleClear(30);
    ASSERT_EQ(setaltdata(list, junk, altpicture), 0);
    std::memcpy(spot + spotpictaltoff, &list, sizeof list);
    DrawPictureInfo(spot);  // no record and a damaged picture
    for (int16_t v = 0; v < 20; v++)
        for (int16_t h = 0; h < 20; h++) ASSERT_EQ(GetCPixelValue(h, v) & 0xFFFFFF, 0xFFFFFFu);
    dumpalt(list);
    SetGWorld(saved, dev);
    DisposeGWorld(world);
}

}  // namespace
