/*
 * Builds spot records by hand, gives most of them a picture, and compares the property text and
 * the record after change requests with literal values. A picture arrives in two steps,
 * makepictinfo for the list and then installpicture for data or placepicture for a path, and the
 * reference hooks have to be installed before either. The text helper turns returns into bars, so
 * a whole record can be compared as one string. Tests that end with a picture list purge the
 * picture buffer and dump that list themselves.
 */
#include "runtime/picturesio/pictextRT.h"

#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/atomids.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One painted rectangle fills the frame, so the data holds no JPEG or TIFF image. The frame is
// top, left, bottom, right, hence h before w.
PicHandle picture(int16_t w, int16_t h) {
    Rect frame{0, 0, h, w};
    PictWriter pw;
    PictOpen(&pw, &frame);
    PictRect(&pw, kQDGrafVerbPaint, &frame);
    return PictClose(&pw);
}

// Starts from an empty handle because GetPictureInfo appends. The last return is already cut off
// there, so the result has no bar at its end.
std::string text(const uint8_t* spot, int16_t atom) {
    Handle h = NewHandle(0);
    GetPictureInfo(spot, h, atom);
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    for (char& c : s)
        if (c == '\r') c = '|';
    return s;
}

// A graphic spot of the type, all else zero.
SpotRecord graphicof(int16_t type) {
    SpotRecord s{};
    setspottype(&s, type);
    setspotkind(&s, spotgraphic);
    return s;
}

// A graphic spot given a 64 x 32 picture at (10, 10) as the picture data setter gives it.
struct ImageSpot {
    // Declared first, so it is constructed before the hooks are installed in the constructor and
    // destroyed only after the destructor's body has released the picture.
    KeepState<RefHooks> keep{mainglobals.hooks.refs};
    SpotRecord s = graphicof(spotrectangle);
    ImageSpot() {
        startupkit::install({"refhooks"});
        setspotid(&s, 7);
        // The 10 x 10 bounds differ from the picture's size on purpose of the check: after
        // installpicture the spot must measure 64 x 32 from the same top left corner.
        setspotbounds(&s, Rect{10, 10, 20, 20});
        EXPECT_EQ(makepictinfo(bytes()), 1);
        EXPECT_EQ(installpicture(bytes(), picture(64, 32), 1), 0);
    }
    ~ImageSpot() {
        purgepictbuffer();
        dumpalt(spotpictalt(&s));
    }
    uint8_t* bytes() { return spotbytes(&s); }
    Handle list() { return spotpictalt(&s); }
    // Fetched anew at each use, since a change request may refill the record and an older pointer
    // would not be dependable.
    PictInfo* info() { return getinfoptr(list(), nullptr); }
};

TEST(PictureInfoText, TheWholeRecordAndSingleProperties) {
    ImageSpot k;
    EXPECT_EQ(spotbounds(&k.s).right, 74);  // the spot took the picture's size
    // Left and top stay at 10, so right is 10 + 64 = 74 and bottom 10 + 32 = 42.
    EXPECT_EQ(spotbounds(&k.s).bottom, 42);
    // Without filters the whole record has no "filters" line at all; the one expected further down
    // stands between quad and clickThrough.
    EXPECT_EQ(
        text(k.bytes(), atom_pictinfo),
        "dontCacheBits=false|destRect=10,10,74,42|imageRect=0,0,64,32|magnify=1.000000|"
        "opColor=65535,65535,65535|pictureData=true|picturePath=embedded|sourceRect=0,0,64,32|"
        "rotation=0|quad=0,0,0,0,0,0,0,0|clickThrough=false|clickThroughLevel=0|aspect=fill|opacity=100");
    Handle filters = nilhandle;
    for (const char* n : {"a", "b"}) {
        // The filter's name is a Pascal string: a length byte of 1, then the letter.
        const uint8_t name[] = {1, uint8_t(n[0])};
        Handle data = NewHandleClear(4), e = flattenFilterInfo(FourCC("blur"), 1, name, data);
        addfilter(&filters, e);
        DisposeHandle(e);
        DisposeHandle(data);
    }
    SetPictFilterHandle(k.list(), filters);
    EXPECT_NE(text(k.bytes(), atom_pictinfo).find("|quad=0,0,0,0,0,0,0,0|filters=a,b|clickThrough="),
              std::string::npos);
    EXPECT_EQ(text(k.bytes(), atom_filters), "a,b");
    EXPECT_EQ(text(k.bytes(), atom_sourcerect), "0,0,64,32");
    // The mode names run from 0 to 5, so 9 falls outside the table.
    k.info()->aspect = 9;
    EXPECT_EQ(text(k.bytes(), atom_aspect), "unknown");
    EXPECT_EQ(text(k.bytes(), atom_pictcompression), "none");
    // An atom that GetPictureInfo does not handle adds nothing, and its size check keeps the empty
    // handle from being cut to a negative size.
    EXPECT_EQ(text(k.bytes(), atom_name), "");
}

TEST(PictureInfoText, AFieldAndAPlainGraphic) {
    SpotRecord f{};
    // A field is neither a graphic nor an image well, so its list counts as null: the getters give
    // defaults, the path is empty rather than "embedded", and the opacity is 0 rather than 100.
    setspotkind(&f, spotfieldkind);
    EXPECT_EQ(text(spotbytes(&f), atom_pictinfo),
              "dontCacheBits=false|destRect=0,0,0,0|imageRect=0,0,0,0|magnify=1.000000|"
              "opColor=65535,65535,65535|pictureData=false|picturePath=|sourceRect=0,0,0,0|rotation=0|"
              "quad=0,0,0,0,0,0,0,0|clickThrough=false|clickThroughLevel=0|aspect=fill|opacity=0");
    // A plain graphic reads its opacity from its opacity block, which stays in place.
    SpotRecord g{};
    setspotkind(&g, spotgraphic);
    Handle props = NewHandle(0), block = NewHandle(4);
    // The block is a transparency of 70 as a four-byte number, high byte first, which reads as an
    // opacity of 100 - 70 = 30.
    const uint8_t seventy[] = {0, 0, 0, 70};
    std::memcpy(HandlePtr(block), seventy, 4);
    setaltdata(props, block, alttransparency);
    setspotaltdata(&g, props);
    EXPECT_EQ(text(spotbytes(&g), atom_opacity), "30");
    EXPECT_EQ(text(spotbytes(&g), atom_opacity), "30");
    dumpalt(props);
}

TEST(PictureInfoText, CompressionNames) {
    const struct {
        OSType codec;
        int16_t quality;
        const char* want;
    } cases[] = {{FourCC("jpeg"), 512, "JPEG normal"},
                 {FourCC("tiff"), 1024, "TIFF lossless"},
                 {FourCC("jpeg"), 300, "JPEG 300"},
                 {FourCC("jpeg"), 0, "JPEG minimum"},
                 {FourCC("png "), 1023, "png  maximum"}};
    for (const auto& c : cases) {
        Handle h = NewHandle(0);
        ASSERT_EQ(compressionName(c.codec, c.quality, h), 0);
        // The string is built up to the first zero byte, so this line checks the name and the next
        // one that the handle's size takes in the zero.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h))), c.want);
        EXPECT_EQ(HandlePtr(h)[GetHandleSize(h) - 1], 0);
        DisposeHandle(h);
    }
}

TEST(PictureChangeRequest, EachMaskedFieldAsTheSetterGivesIt) {
    ImageSpot k;
    PictInfo r;
    // The request is reset before each use, so that no field or flag from an earlier one is
    // carried over; the mask and the fields are then set on the fresh record.
    auto request = [&](uint32_t mask, auto fill) {
        SetPictInfo_NotValid(&r);
        r.changeMask = mask;
        fill(r);
        return SetAltToPicInfo(k.bytes(), &r);
    };
    EXPECT_TRUE(request(kChangeRotation, [](PictInfo& p) { p.rotation = 725; }));
    EXPECT_EQ(k.info()->rotation, 5);
    request(kChangeRotation, [](PictInfo& p) { p.rotation = -725; });
    EXPECT_EQ(k.info()->rotation, -5);
    // A source outside the image is only remembered as the one asked for.
    request(kChangeSourceRect, [](PictInfo& p) { p.sourceRect = Rect{0, 0, 40, 10}; });
    // The image is 32 high, so a source reaching down to 40 does not become the current one.
    EXPECT_EQ(k.info()->sourceRect.bottom, 32);
    EXPECT_EQ(k.info()->requestedSourceRect.bottom, 40);
    request(kChangeOpacity, [](PictInfo& p) { p.transparency = 40; });
    // The request gives an opacity of 40, and the record keeps the transparency 100 - 40 = 60.
    EXPECT_EQ(k.info()->transparency, 60);
    EXPECT_TRUE(k.info()->flags & kPictFlagTranslucent);
    request(kChangeOpacity, [](PictInfo& p) { p.transparency = 100; });
    EXPECT_EQ(k.info()->transparency, 0);
    EXPECT_FALSE(k.info()->flags & kPictFlagTranslucent);
    // Two bits in one request: both fields are applied by the same call.
    request(kChangeClickThroughLevel | kChangeClickThrough, [](PictInfo& p) {
        p.clickThroughLevel = 300;
        p.flags |= kPictFlagClickThrough;
    });
    // 300 is beyond the range of the level and is held at 255.
    EXPECT_EQ(k.info()->clickThroughLevel, 255);
    EXPECT_EQ(GetClickThrough(k.list()), 1);
    request(kChangeAspect, [](PictInfo& p) { p.aspect = kAspectClip; });
    EXPECT_EQ(text(k.bytes(), atom_aspect), "clip");
    request(kChangeOpColor | kChangeMagnify, [](PictInfo& p) {
        p.opColor = RGBColor{65535, 0, 0};
        p.magnify = 0.5f;
    });
    EXPECT_EQ(text(k.bytes(), atom_opcolor), "65535,0,0");
    // The magnify of 0.5 sent along with the colour leaves the property reading 1.000000.
    EXPECT_EQ(text(k.bytes(), atom_magnify), "1.000000");
    EXPECT_FALSE(request(0x00000004, [](PictInfo&) {}));  // none of the request's bits
    // Without a picture list nothing is applied.
    SpotRecord bare{};
    SetPictInfo_NotValid(&r);
    r.changeMask = kChangeRotation;
    EXPECT_FALSE(SetAltToPicInfo(spotbytes(&bare), &r));
}

TEST(PictureInfoText, APolygonTakingItsPicturesSizeTakesItsPointsAlong) {
    KeepState keep(mainglobals.hooks.refs);
    startupkit::install({"refhooks"});
    SpotRecord s = graphicof(spotpolygon);
    setspotbounds(&s, Rect{10, 10, 20, 20});
    const Point corners[] = {{10, 10}, {10, 20}, {20, 20}};
    setspotdata(&s, NewPolyFromPoints(corners, 3));
    ASSERT_EQ(makepictinfo(spotbytes(&s)), 1);
    ASSERT_EQ(installpicture(spotbytes(&s), picture(64, 32), 1), 0);
    EXPECT_EQ(spotbounds(&s).bottom, 42);
    EXPECT_EQ(spotbounds(&s).right, 74);
    // The points follow the rectangle: 16-bit size, the bounding box, then the points (v, h).
    const Handle poly = spotdata(&s);
    Point mapped[3];
    std::memcpy(mapped, HandlePtr(poly) + 10, sizeof mapped);
    // The corners are stretched from the old 10 x 10 bounds to 32 high and 64 wide about the top
    // left: (20, 20) goes to (42, 74), while (10, 10) stays.
    const Point want[] = {{10, 10}, {10, 74}, {42, 74}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(mapped[i].v, want[i].v) << i;
        EXPECT_EQ(mapped[i].h, want[i].h) << i;
    }
    purgepictbuffer();
    dumpalt(spotpictalt(&s));
    // The polygon is the spot's data and not part of its picture list, so it is released
    // separately.
    KillPoly(poly);
}

TEST(PictureInfoText, APictureThatCannotBeLoadedLeavesNoPictureBlocks) {
    KeepState keep(mainglobals.hooks.refs);
    startupkit::install({"refhooks"});
    SpotRecord s = graphicof(spotrectangle);
    ASSERT_EQ(makepictinfo(spotbytes(&s)), 1);
    EXPECT_EQ(GetAspectMode(spotpictalt(&s)), kAspectFill);
    EXPECT_EQ(getinfoptr(spotpictalt(&s), nullptr)->flags, kPictFlagNew);
    // Forty zero bytes do not load as a picture. The call still returns 0 but takes the list off
    // the spot, so nothing is left to dump at the end.
    EXPECT_EQ(installpicture(spotbytes(&s), NewHandleClear(40), 1), 0);
    EXPECT_EQ(spotpictalt(&s), nilhandle);
}

// A picture kept by its path: a new path is kept in UTF-8 and reads back in the system encoding; one
// kept in the system encoding (as earlier versions kept it, flagged UTF-8 all the same, or flagged so)
// still opens and reads back as it was.
TEST(PictureInfoText, APicturePathOpensAndReadsBackFromEitherForm) {
    KeepState<RefHooks> keep{mainglobals.hooks.refs};
    startupkit::install({"refhooks"});
    // A writable array, because mkdtemp puts the directory's real name in place of the X's; dir is
    // copied only after that.
    char tmpl[] = "/tmp/tvpicpathXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // The same name in two encodings: é is C3 A9 in UTF-8 and 8E in Mac Roman. Only the UTF-8 name
    // is written to disk, so the other form must be converted before it can open.
    const std::string utf8 = dir + "/caf\xC3\xA9.pict", roman = dir + "/caf\x8E.pict";
    PicHandle pic = picture(64, 32);
    {
        std::ofstream out(utf8, std::ios::binary);
        // A picture file has a header ahead of the picture data; zeros fill it here.
        out << std::string(kPictFileHeader, '\0');
        out.write(reinterpret_cast<const char*>(HandlePtr(pic)), GetHandleSize(pic));
    }
    KillPicture(pic);
    struct Case {
        const char* what;
        std::string kept;
        int16_t encoding;
    } cases[] = {{"kept in UTF-8", utf8, 1},
                 {"kept in the system encoding, flagged UTF-8", roman, 1},
                 {"kept in the system encoding", roman, 0}};
    for (const Case& c : cases) {
        SpotRecord s = graphicof(spotrectangle);
        setspotid(&s, 7);
        setspotbounds(&s, Rect{10, 10, 20, 20});
        ASSERT_EQ(makepictinfo(spotbytes(&s)), 1);
        if (PictInfo* p = getinfoptr(spotpictalt(&s), nullptr)) p->pathEncoding = c.encoding;
        Handle path = NewHandle(Size(c.kept.size()));
        std::memcpy(HandlePtr(path), c.kept.data(), c.kept.size());
        // Taking the path loads the picture once for its size.
        ASSERT_EQ(placepicture(spotbytes(&s), path, 0), 0) << c.what;
        // Set again after placepicture, so that the reads below work with this case's flag
        // whatever the placing left in the record.
        if (PictInfo* p = getinfoptr(spotpictalt(&s), nullptr)) p->pathEncoding = c.encoding;
        EXPECT_EQ(text(spotbytes(&s), atom_imagerect), "0,0,64,32") << c.what;
        // All three cases read as the Mac Roman form: the first is converted, the second fails
        // conversion as UTF-8 and comes back as kept, and the third skips conversion because its
        // flag is 0.
        EXPECT_EQ(text(spotbytes(&s), atom_pictpath), roman) << c.what;
        purgepictbuffer();
        dumpalt(spotpictalt(&s));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
