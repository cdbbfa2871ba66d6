// Embedded pictures and TIFF images: a picture's descent from its comments, TIFF bytes made into a
// picture object (or left an invisible object when they are no TIFF file), the picture's double click,
// and a golden image of a field holding a picture, a TIFF image and a link.
#include "runtime/fieldext/fieldobjects_testkit.h"
#include "runtime/fieldext/fieldextown.h"
#include "testing/state/keepstate.h"

#include "platform/quickdraw/ImageEncode.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/recordstore/transMP_pack.h"

#include <vector>

using namespace objectstest;

namespace {

using Log = std::vector<std::string>;

// The colour of a pixel of the current port.
RGBColor pixel(int16_t h, int16_t v) {
    RGBColor c;
    GetCPixel(h, v, &c);
    return c;
}

// The bytes of a TIFF file of the size, in stripes of the two colours.
Handle tiffbytes(int32_t width, int32_t height, uint32_t a, uint32_t b) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = ((int32_t(i) % width / 4) % 2) ? a : b;
    Handle bytes = nilhandle;
    EXPECT_EQ(ImageEncodeTIFF(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4,
                              TIFFCompression::none, &bytes),
              noErr);
    return bytes;
}

struct Pictures : ObjectsFixture {
    // The link drawn alone at 20,20 of an erased port: how many of its pixels are the link's blue.
    int32_t bluepixels(WEObjectReference link) {
        const Rect all{0, 0, 120, 320};
        EraseRect(&all);
        const Rect dest{20, 20, int16_t(20 + WEGetObjectSize(link).v), int16_t(20 + WEGetObjectSize(link).h)};
        EXPECT_EQ(HandleDrawIota(&dest, link), noErr);
        int32_t n = 0;
        for (int16_t v = dest.top; v < dest.bottom; v++)
            for (int16_t h = dest.left; h < dest.right; h++) {
                const RGBColor c = pixel(h, v);
                n += c.blue > 0xC000 && c.red < 0x4000;
            }
        return n;
    }
};

TEST_F(Pictures, ADescentCommentLowersThePictureBelowTheBaseline) {
    struct Case {
        const char* what;
        int16_t kind;
        std::vector<uint8_t> data;
        int16_t baseline;
    };
    std::vector<uint8_t> longmark(24, 0);
    longmark[4] = 5;
    const uint8_t mark[8] = {0x70, 0x89, 0x72, 0x47, 0x6A, 0x62, 0xAF, 0x68};
    std::memcpy(longmark.data() + 16, mark, 8);
    std::vector<uint8_t> shortcut = longmark;
    shortcut.resize(23);
    const Case cases[] = {
        {"no comment", 0, {}, 0},
        {"kind 100 with its mark", 100, {0x72, 0x70, 0x78, 0xB7, 0, 0, 0, 0, 7, 0, 0, 0}, -7},
        {"kind 100 whose word at 4 is not 0", 100, {0x72, 0x70, 0x78, 0xB7, 1, 0, 0, 0, 7, 0, 0, 0}, 0},
        {"kind 100 of 11 bytes", 100, {0x72, 0x70, 0x78, 0xB7, 0, 0, 0, 0, 7, 0, 0}, 0},
        {"kind 498 with its mark", 498, longmark, -5},
        {"kind 498 of 23 bytes", 498, shortcut, 0},
        {"another kind", 101, {0x72, 0x70, 0x78, 0xB7, 0, 0, 0, 0, 7, 0, 0, 0}, 0},
    };
    const WEReference we = make("ab");
    for (const Case& c : cases) {
        const WEObjectReference object =
            insert(we, 0, kIotaKindPicture, picture(16, 12, RGBColor{0, 0xFFFF, 0}, c.kind, c.data));
        ASSERT_TRUE(object) << c.what;
        EXPECT_EQ(WEGetObjectBaseline(object), c.baseline) << c.what;
        EXPECT_EQ(WEGetObjectSize(object).v, 12) << c.what;
    }
    // Measuring drew nothing into the port.
    const RGBColor c = pixel(4, 4);
    EXPECT_EQ(c.green, 0xFFFF);
    EXPECT_EQ(c.red, 0xFFFF);
}

TEST_F(Pictures, TIFFBytesBecomeAPictureObjectOtherBytesStayInvisible) {
    const WEReference we = make("ab");
    receive();
    const WEObjectReference tiff = insert(we, 0, kObjectTypeTIFF, tiffbytes(24, 10, 0xFF0000, 0x0000FF));
    ASSERT_TRUE(tiff);
    EXPECT_EQ(WEGetObjectType(tiff), iotatype);
    EXPECT_EQ(record(tiff).subtype, kIotaKindPicture);
    EXPECT_EQ(WEGetObjectSize(tiff).h, 24);
    EXPECT_EQ(WEGetObjectSize(tiff).v, 10);
    EXPECT_EQ(log, (Log{"newFieldObject", "1", "100", "PICT", "<Untitled>", ""}));
    const WEObjectReference other = insert(we, 0, kObjectTypeTIFF, tvhandles::hand("no image"));
    ASSERT_TRUE(other);
    EXPECT_EQ(WEGetObjectType(other), kObjectTypeTIFF);
    EXPECT_EQ(textof(WEGetObjectDataHandle(other)), "no image");
}

// The picture a TIFF image becomes is recompressed at the program's setting before it is the object's.
Handle gCompressed = nilhandle;
TEST_F(Pictures, ATIFFImagesPictureIsRecompressed) {
    KeepState keephooks(mainglobals.hooks.fieldpicture);
    gCompressed = nilhandle;
    mainglobals.hooks.fieldpicture.compresspicture = [](Handle* pic) {
        // A smaller picture in its place, as the compressor gives one.
        KillPicture(*pic);
        *pic = gCompressed = picture(30, 12, RGBColor{0, 0xFFFF, 0});
        return int16_t(1);
    };
    const WEReference we = make("ab");
    const WEObjectReference tiff = insert(we, 0, kObjectTypeTIFF, tiffbytes(24, 10, 0xFF0000, 0x0000FF));
    ASSERT_TRUE(tiff);
    ASSERT_TRUE(gCompressed);
    EXPECT_EQ(Handle{record(tiff).data}, gCompressed);
    EXPECT_EQ(WEGetObjectSize(tiff).h, 30);
}

TEST_F(Pictures, APictureWithoutDataIsKeptAndADoubleClickSendsOnlyItsIndex) {
    const WEReference we = make("ab");
    open(we);
    const WEObjectReference object = insert(we, 1, kIotaKindPicture, nilhandle);
    ASSERT_TRUE(object);
    EXPECT_EQ(WEGetObjectType(object), kIotaKindPicture);
    EXPECT_FALSE(HandleClickPicture(Point{0, 0}, 0, 0, object));
    EXPECT_TRUE(HandleClickPicture(Point{0, 0}, 1, 0, object));
    EXPECT_EQ(log, (Log{"doubleClickFieldObject", "1", "", "", "", ""}));
}

// A field of text holding a picture, a TIFF image, a text link and an image link, drawn.
TEST_F(Pictures, AFieldWithAPictureATIFFImageAndLinksDraws) {
    std::string text = "Picture # and TIFF # with a link # and an image link # too.";
    const WEReference we = make(text, 300);
    // Each object takes the place of the next '#'.
    auto place = [&](OSType type, Handle data) {
        const int32_t at = int32_t(text.find('#'));
        text[size_t(at)] = '\x01';
        WESetSelection(at, at + 1, we);
        ASSERT_EQ(WEDelete(we), noErr);
        ASSERT_TRUE(insert(we, at, type, data));
    };
    place(kIotaKindPicture, picture(30, 20, RGBColor{0xFFFF, 0x8000, 0}));
    place(kObjectTypeTIFF, tiffbytes(28, 16, 0x00A000, 0xFFFF00));
    place(kLinkText, linkrecord(kLinkText, tvhandles::hand("Docs"), "http://a"));
    place(kLinkImage, linkrecord(kLinkImage, picture(14, 14, RGBColor{0, 0, 0xFFFF}), "http://b"));
    ASSERT_EQ(WECalText(we), noErr);
    const Rect all{0, 0, 120, 320};
    EraseRect(&all);
    WERec* r = _WERecOf(we);
    ASSERT_EQ(_WEDrawLines(0, r->lineTotal - 1, true, we), noErr);
    EXPECT_EQ(golden::compare("field_objects", 48), "");
}

}  // namespace

namespace {

// An image link whose image is a TIFF file is sized to the image and drawn from its bytes.
TEST_F(Pictures, AnImageLinkOfAnotherTypeIsSizedAndDrawnFromItsImage) {
    const WEReference we = make("ab");
    const WEObjectReference link =
        insert(we, 0, kLinkImage,
               linkrecord(kLinkImage, tiffbytes(20, 12, 0xFF0000, 0xFF0000), "a", kObjectTypeTIFF));
    ASSERT_TRUE(link);
    EXPECT_EQ(GetLinkImageType(record(link)), kObjectTypeTIFF);
    EXPECT_EQ(WEGetObjectSize(link).h, 20);
    EXPECT_EQ(WEGetObjectSize(link).v, 12);
    const Rect dest{40, 40, 52, 60};
    EXPECT_EQ(HandleDrawIota(&dest, link), noErr);
    const RGBColor c = pixel(45, 45);
    EXPECT_EQ(c.red, 0xFFFF);
    EXPECT_EQ(c.green, 0);
}

// With field text dimmed a text link is drawn in grey, never in its own blue.
TEST_F(Pictures, ADimmedTextLinkIsDrawnInGrey) {
    const WEReference we = make("ab");
    const WEObjectReference link =
        insert(we, 0, kLinkText, linkrecord(kLinkText, tvhandles::hand("MMMM"), "a"));
    EXPECT_GT(bluepixels(link), 0);
    mainglobals.appshell.autoDimText = 1;
    mainglobals.appshell.inbackground = 1;
    EXPECT_EQ(bluepixels(link), 0);
}

// Field text itself is dimmed as its objects are: grey while the program is behind another with
// autoDimText on, but never while a field is being printed.
TEST_F(Pictures, AFieldsTextIsDimmedUnlessItIsPrinted) {
    KeepState keep(mainglobals.appshell.autoDimText, mainglobals.appshell.inbackground,
                   fieldextown().printingfield);
    const WEReference we = make("MMMM MMMM");
    auto darkpixels = [&] {
        const Rect all{0, 0, 120, 320};
        EraseRect(&all);
        WEUpdate(nilhandle, we);
        int32_t n = 0;
        for (int16_t v = 0; v < 30; v++)
            for (int16_t h = 0; h < 200; h++) {
                const RGBColor c = pixel(h, v);
                n += c.red < 0x4000 && c.green < 0x4000 && c.blue < 0x4000;
            }
        return n;
    };
    EXPECT_GT(darkpixels(), 0);
    mainglobals.appshell.autoDimText = 1;
    mainglobals.appshell.inbackground = 1;
    EXPECT_EQ(darkpixels(), 0);
    fieldextown().printingfield = 1;
    EXPECT_GT(darkpixels(), 0);
}

// In the project editor objects are laid out, not used: no clicks, no "newFieldObject", no dimming,
// link text in the link colour through the text's own drawing routine, and no picture without data.
TEST_F(Pictures, TheEditorsObjectsTakeNoClicksAndRefusePicturesWithoutData) {
    KeepState keepflag(mainglobals.fieldext.editorobjects);
    mainglobals.fieldext.editorobjects = 1;
    const WEReference we = make("ab");
    open(we);
    receive();
    const WEObjectReference pict = insert(we, 0, kIotaKindPicture, picture(10, 10, RGBColor{0, 0, 0}));
    ASSERT_TRUE(pict);
    EXPECT_EQ(record(pict).subtype, kIotaKindPicture);
    const WEObjectReference link =
        insert(we, 0, kLinkText, linkrecord(kLinkText, tvhandles::hand("MMMM"), "a"));
    ASSERT_TRUE(link);
    EXPECT_FALSE(HandleClickIota(Point{0, 0}, 1, 0, pict));
    EXPECT_FALSE(HandleClickIota(Point{0, 0}, 1, 0, link));
    EXPECT_EQ(log, Log{}) << "no message of any kind";
    OSErr err = noErr;
    EXPECT_FALSE(insert(we, 0, kIotaKindPicture, nilhandle, &err));
    EXPECT_EQ(err, kErrNoPictureData);
    EXPECT_FALSE(insert(we, 0, kIotaKindPicture, keep(tvhandles::hand("short")), &err));
    EXPECT_EQ(err, kErrWENoSuchHandler);
    // Dimmed text stays as it is.
    mainglobals.appshell.autoDimText = 1;
    mainglobals.appshell.inbackground = 1;
    EXPECT_FALSE(textShouldBeGrayed());
    EXPECT_GT(bluepixels(link), 0);
}

// An object of the older layout is read in place, keeps its id, and takes double clicks.
TEST_F(Pictures, AnObjectOfTheOlderLayoutKeepsItsIdAndTakesDoubleClicks) {
    const WEReference we = make("ab");
    open(we);
    Handle data = DebugNewHandleClear(Size(sizeof(IotaHeader)));
    IotaHeader rec{};
    rec.type = legacyiotatype;
    rec.objectid = 5;
    rec.subtype = kIotaKindPicture;
    rec.data = picture(16, 8, RGBColor{0, 0, 0}).id;
    rec.name = tvhandles::hand("Old").id;
    std::memcpy(HandlePtr(data), &rec, sizeof rec);
    ASSERT_EQ(packlegacyiota(data), noErr);
    const WEObjectReference object = insert(we, 1, legacyiotatype, data);
    ASSERT_TRUE(object);
    const IotaHeader back = record(object);
    EXPECT_EQ(back.type, legacyiotatype);
    EXPECT_EQ(back.objectid, 5);
    EXPECT_EQ(textof(Handle{back.name}), "Old");
    EXPECT_EQ(WEGetObjectSize(object).h, 16);
    EXPECT_FALSE(HandleClickLegacyIota(Point{0, 0}, 0, 0, object));
    EXPECT_TRUE(HandleClickLegacyIota(Point{0, 0}, 1, 0, object));
    EXPECT_EQ(log, (Log{"doubleClickFieldObject", "1", "5", "PICT", "", ""}));
    // A new object still starts at 100 above the older one's smaller id.
    EXPECT_EQ(record(insert(we, 0, kIotaKindPicture, picture(8, 8, RGBColor{0, 0, 0}))).objectid, 100);
}

}  // namespace
