#include "runtime/picturesio/drawpictRT.h"

#include "runtime/picturesio/bitsRT.h"
#include "runtime/picturesio/picturesioown.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/quarters_testkit.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 32-bit world of the rectangle made current; at the end the port before is current again and the
// world is gone.
struct CurrentWorld {
    CGrafPtr saved = 0;
    GDHandle dev{};
    GWorldPtr world = 0;
    void make(const Rect& r) {
        GetGWorld(&saved, &dev);
        ASSERT_EQ(NewGWorld(&world, 32, &r, nilhandle, 0, 0), noErr);
        SetGWorld(world, 0);
    }
    ~CurrentWorld() {
        SetGWorld(saved, dev);
        if (world) DisposeGWorld(world);
    }
};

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
        CurrentWorld drawn;
        ASSERT_NO_FATAL_FAILURE(drawn.make(Rect{0, 0, 60, 80}));
        // A spot at (5, 5) to (55, 75): 70 wide, 50 high.
        uint8_t spot[sizeof(SpotRecord)] = {};
        Rect bounds{5, 5, 55, 75};
        std::memcpy(spot + spotboundsoff, &bounds, sizeof bounds);
        Handle list = NewHandle(0);
        PictInfo* p = nullptr;
        Handle rec = newpictinfo(20, 10, &p);
        p->aspect = c.aspect;
        ASSERT_EQ(setaltdata(list, rec, altpictinfo), 0);
        ASSERT_EQ(setaltdata(list, quarters(20, 10, true), altpicture), 0);
        std::memcpy(spot + spotpictaltoff, &list, sizeof list);
        DrawPictureInfo(spot);
        EXPECT_EQ(golden::compare(c.name), "");
        purgepictbuffer();
        dumpalt(list);
    }
}

TEST(DrawPicture, SpotsWithoutPicturesOrWithDamagedOnesDrawNothing) {
    // The picture code looks in the decoded-picture cache the player installs.
    KeepState keep(mainglobals.hooks.refs);
    startupkit::install({"refhooks"});
    const Rect wr{0, 0, 20, 20};
    CurrentWorld drawn;
    ASSERT_NO_FATAL_FAILURE(drawn.make(wr));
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
}

// A 4 by 4 world painted red, left current, and an 8 by 8 one; at the end the port before is current
// again and both worlds are gone.
struct RedSource {
    CGrafPtr saved = 0;
    GDHandle dev{};
    GWorldPtr source = 0, world = 0;
    const Rect sr{0, 0, 4, 4}, wr{0, 0, 8, 8};
    void make() {
        GetGWorld(&saved, &dev);
        ASSERT_EQ(NewGWorld(&source, 32, &sr, nilhandle, 0, 0), noErr);
        ASSERT_EQ(NewGWorld(&world, 32, &wr, nilhandle, 0, 0), noErr);
        SetGWorld(source, 0);
        const RGBColor red{65535, 0, 0};
        RGBForeColor(&red);
        PaintRect(&sr);
    }
    ~RedSource() {
        SetGWorld(saved, dev);
        if (world) DisposeGWorld(world);
        if (source) DisposeGWorld(source);
    }
};

// The bits bottleneck that externals reach through the callback table: outside a spot's draw it copies
// the bits with the mode it is given; inside one the spot's own mode holds, and the draw is published
// only for as long as DrawPictureInfo runs.
TEST(DrawPicture, TheBitsBottleneckDrawsWithTheSpotOfTheDrawThatRuns) {
    KeepState keep(mainglobals.hooks.refs);
    startupkit::install({"refhooks"});
    RedSource red;
    ASSERT_NO_FATAL_FAILURE(red.make());
    SetGWorld(red.world, 0);
    const BitMap* bits = reinterpret_cast<const BitMap*>(GetGWorldPixMap(red.source));
    const Rect left{0, 0, 4, 4}, right{0, 4, 4, 8};
    auto at = [](int16_t h, int16_t v) { return GetCPixelValue(h, v) & 0xFFFFFF; };

    ASSERT_EQ(picturesioown().draw, nullptr);
    PpdataRTstdbitsproc(bits, &red.sr, &left, srcCopy, nilhandle);
    PpdataRTquartzstdbitsproc(bits, &red.sr, &right, notSrcCopy, nilhandle);
    EXPECT_EQ(at(1, 1), 0xFF0000u);
    EXPECT_EQ(at(5, 1), 0x00FFFFu);

    // A draw of a plain copying spot: the inverting mode passed in gives way to the spot's own.
    uint8_t spot[sizeof(SpotRecord)] = {};
    std::memcpy(spot + spotboundsoff, &red.wr, sizeof red.wr);
    Handle list = NewHandle(0);
    std::memcpy(spot + spotpictaltoff, &list, sizeof list);
    SpotPictDraw d{};
    d.spot = spot;
    PictInfoNew(&d.info);
    picturesioown().draw = &d;
    const Rect below{4, 0, 8, 4};
    PpdataRTstdbitsproc(bits, &red.sr, &below, notSrcCopy, nilhandle);
    picturesioown().draw = nullptr;
    EXPECT_EQ(at(1, 5), 0xFF0000u);

    // DrawPictureInfo takes its draw back when it ends.
    PictInfo* p = nullptr;
    Handle rec = newpictinfo(20, 10, &p);
    ASSERT_EQ(setaltdata(list, rec, altpictinfo), 0);
    ASSERT_EQ(setaltdata(list, quarters(20, 10, true), altpicture), 0);
    DrawPictureInfo(spot);
    EXPECT_EQ(picturesioown().draw, nullptr);
    purgepictbuffer();
    dumpalt(list);
}

// A picture played on every draw (no buffer): its bitmaps go through the spot's bits bottleneck, so the
// spot's own mode holds over the picture's, and the port has its own procedures back after the draw.
TEST(DrawPicture, APictureWithoutABufferPlaysItsBitsThroughTheSpotsBottleneck) {
    KeepState keep(mainglobals.hooks.refs);
    startupkit::install({"refhooks"});
    RedSource red;
    ASSERT_NO_FATAL_FAILURE(red.make());
    // A picture of red pixels copied as they are.
    PictWriter w;
    PictOpen(&w, &red.sr);
    PictDirectBits(&w, GetGWorldPixMap(red.source), &red.sr, &red.sr, srcCopy);
    const PicHandle pic = PictClose(&w);
    ASSERT_TRUE(pic);
    SetGWorld(red.world, 0);

    // The port's own bits procedure, which must be the port's again after the draw.
    static int own = 0;
    own = 0;
    CQDProcs mine;
    SetStdCProcs(&mine);
    mine.bitsProc = [](const BitMap* src, const Rect* s, const Rect* d, int16_t mode, RgnHandle mask) {
        own++;
        StdBits(src, s, d, mode, mask);
    };
    GrafPtr port;
    GetPort(&port);
    SetPortGrafProcs(port, &mine);

    // An inverting spot whose picture is never buffered.
    uint8_t spot[sizeof(SpotRecord)] = {};
    std::memcpy(spot + spotboundsoff, &red.sr, sizeof red.sr);
    const int16_t invert = notSrcCopy;
    std::memcpy(spot + spotmodeoff, &invert, sizeof invert);
    Handle list = NewHandle(0);
    Handle rec = NewHandle(Size(kPictInfoSize));
    PictInfo* p = reinterpret_cast<PictInfo*>(HandlePtr(rec));
    PictInfoNew(p);
    p->aspect = kAspectFill;
    p->flags |= kPictFlagDontCache;
    p->imageRect = p->sourceRect = red.sr;
    ASSERT_EQ(setaltdata(list, rec, altpictinfo), 0);
    ASSERT_EQ(setaltdata(list, pic, altpicture), 0);
    std::memcpy(spot + spotpictaltoff, &list, sizeof list);
    PictCacheEntry e{};
    ASSERT_TRUE(getcachepicture(spot, &e));
    ASSERT_EQ(e.kind, pictspotdata);
    DrawPictureInfo(spot);
    EXPECT_EQ(GetCPixelValue(1, 1) & 0xFFFFFF, 0x00FFFFu) << "the spot's inverting mode";
    EXPECT_EQ(GetCPixelValue(6, 6) & 0xFFFFFF, 0xFFFFFFu) << "outside the spot";
    EXPECT_EQ(own, 0) << "the port's own procedure is not called while the picture plays";
    CQDProcs after;
    GetPortGrafProcs(port, &after);
    EXPECT_EQ(after.bitsProc, mine.bitsProc);
    SetPortGrafProcs(port, nullptr);
    purgepictbuffer();
    dumpalt(list);
}

std::string resulttext() {
    const Handle h = mainglobals.valuecore.resulttext;
    return HandleIsLive(h)
               ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)))
               : std::string();
}
std::string resultitem(int16_t item) {
    const StringPtr s = resultstr(item);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// A picture that cannot be made ready says why in the result: a spot without its picture data gives
// item 81; a picture kept by the path of a file that is neither a picture file nor an image gives item 14.
TEST(DrawPicture, APictureThatCannotBeMadeReadySaysWhy) {
    KeepState keep(mainglobals.hooks.refs, mainglobals.valuecore.resulttext);
    startupkit::install({"refhooks"});
    mainglobals.valuecore.resulttext = nilhandle;
    uint8_t spot[sizeof(SpotRecord)] = {};
    const Rect bounds{0, 0, 20, 20};
    std::memcpy(spot + spotboundsoff, &bounds, sizeof bounds);
    Handle list = NewHandle(0);
    std::memcpy(spot + spotpictaltoff, &list, sizeof list);
    Handle rec = NewHandle(Size(kPictInfoSize));
    PictInfoNew(reinterpret_cast<PictInfo*>(HandlePtr(rec)));
    ASSERT_EQ(setaltdata(list, rec, altpictinfo), 0);
    PictCacheEntry e{};
    EXPECT_EQ(getcachepicture(spot, &e), 0);
    EXPECT_EQ(resulttext(), resultitem(kResultNoPictureData));
    EXPECT_NE(resulttext(), "");

    reinterpret_cast<PictInfo*>(HandlePtr(getaltdata(list, altpictinfo)))->storageMode = 1;
    reinterpret_cast<PictInfo*>(HandlePtr(getaltdata(list, altpictinfo)))->pathEncoding = 1;
    const char path[] = "/nonexistent/tv-no-such-picture.pict";
    Handle file = NewHandle(Size(sizeof path - 1));
    std::memcpy(HandlePtr(file), path, sizeof path - 1);
    ASSERT_EQ(setaltdata(list, file, altpicture), 0);
    EXPECT_EQ(getcachepicture(spot, &e), 0);
    EXPECT_EQ(resulttext(), resultitem(kResultProjectOld));
    dumpalt(list);
    if (mainglobals.valuecore.resulttext) DisposeHandle(mainglobals.valuecore.resulttext);
}

}  // namespace
