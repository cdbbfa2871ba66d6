// Embedded pictures and TIFF images: a picture's descent from its comments, TIFF bytes made into a
// picture object (or left an invisible object when they are no TIFF file), the picture's double click,
// and a golden image of a field holding a picture, a TIFF image and a link.
#include "runtime/fieldext/fieldobjects_testkit.h"

#include "platform/quickdraw/QDGolden_testkit.h"

#include <tiffio.h>
#include <unistd.h>

#include <cstdio>

using namespace objectstest;

namespace {

using Log = std::vector<std::string>;

// The bytes of a TIFF file of the size, in stripes of the two colours.
Handle tiffbytes(int32_t width, int32_t height, uint32_t a, uint32_t b) {
    char path[] = "/tmp/tvfieldtiffXXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    TIFF* tif = TIFFOpen(path, "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            const uint32_t v = ((x / 4) % 2) ? a : b;
            row[size_t(x) * 3] = uint8_t(v >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(v);
        }
        TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
    std::string bytes;
    FILE* f = std::fopen(path, "rb");
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(char(c));
    std::fclose(f);
    unlink(path);
    return tvhandles::hand(bytes);
}

struct Pictures : ObjectsFixture {};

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
    RGBColor c;
    GetCPixel(4, 4, &c);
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
