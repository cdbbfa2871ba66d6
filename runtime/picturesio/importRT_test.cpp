#include "runtime/picturesio/importRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/photo_testkit.h"
#include "runtime/types/errors.h"
#include "testing/state/keepenv.h"
#include "testing/state/keepstate.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/ImageEncode.h"
#include "runtime/picturesio/importfmtRT.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using phototest::jpegpicture;
using phototest::kH;
using phototest::kW;

// The setting for the length of a test.
struct Setting {
    KeepState<int16_t> keep{mainglobals.appshell.pictCompression};
    explicit Setting(int16_t v) { mainglobals.appshell.pictCompression = v; }
};

TEST(PictCompression, RecompressionFollowsTheSetting) {
    std::vector<uint32_t> px = phototest::photo(7);
    PicHandle plain = nilhandle;
    ASSERT_EQ(PictFromPixels(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, &plain), noErr);
    OSType codec;
    int16_t quality;
    ASSERT_EQ(GetPICTCompression(plain, &codec, &quality), 1);
    EXPECT_TRUE(codec == kRawCodec && quality == -1);
    {
        Setting none(kNoRecompression);
        EXPECT_EQ(compressPICT(&plain), 0);
    }
    {
        // The default setting (1024) still recompresses a plain picture, at the best JPEG quality.
        PicHandle copy = plain;
        ASSERT_EQ(HandToHand(&copy), noErr);
        Setting best(kCodecQualityMax);
        Size before = GetHandleSize(copy);
        EXPECT_EQ(compressPICT(&copy), 1);
        EXPECT_LT(GetHandleSize(copy), before);
        ASSERT_EQ(GetPICTCompression(copy, &codec, &quality), 1);
        EXPECT_TRUE(codec == kPictJPEGCodec && quality == kCodecQualityMax);
        EXPECT_EQ(compressPICT(&copy), 0);  // already at the setting
        KillPicture(copy);
    }
    {
        // A plain picture is recompressed, and kept because it is smaller.
        Setting low(256);
        Size before = GetHandleSize(plain);
        EXPECT_EQ(compressPICT(&plain), 1);
        EXPECT_LT(GetHandleSize(plain), before);
        ASSERT_EQ(GetPICTCompression(plain, &codec, &quality), 1);
        EXPECT_TRUE(codec == kPictJPEGCodec && quality == 256);
    }
    KillPicture(plain);

    PicHandle jpeg = jpegpicture(px, 512);
    {
        Setting higher(768);
        EXPECT_EQ(compressPICT(&jpeg), 0);  // already compressed more strongly than asked
    }
    {
        Setting lower(256);
        Size before = GetHandleSize(jpeg);
        int16_t replaced = compressPICT(&jpeg);
        EXPECT_EQ(replaced == 1, GetHandleSize(jpeg) < before);
    }
    KillPicture(jpeg);
    // Damaged pictures are not probed.
    Handle junk = NewHandleClear(20);
    EXPECT_EQ(GetPICTCompression(junk, &codec, &quality), 0);
    DisposeHandle(junk);
}

TEST(PictCompression, ImportingImageData) {
    Setting none(kNoRecompression);
    std::vector<uint32_t> px = phototest::photo(7);
    Handle jpeg = nilhandle;
    ASSERT_EQ(PictEncodeJPEG(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, 80, &jpeg), noErr);
    PicHandle pic = nilhandle;
    ASSERT_EQ(importimagedata(jpeg, FourCC("JPEG"), &pic), 0);  // the data is consumed
    OSType codec;
    int16_t quality;
    ASSERT_EQ(GetPICTCompression(pic, &codec, &quality), 1);
    EXPECT_EQ(codec, kPictJPEGCodec);
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    EXPECT_TRUE(frame.right == kW && frame.bottom == kH);
    KillPicture(pic);

    struct Case {
        std::vector<uint8_t> bytes;
        int16_t err;
    } cases[] = {
        {{'n', 'o', 'n', 'e'}, kErrNoImageImporter},
        {{0x89, 'P', 'N', 'G', 0, 0}, kErrBadImage},
        {{'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, kErrNoMemory},
    };
    for (const Case& c : cases) {
        Handle data = NewHandle(Size(c.bytes.size()));
        std::memcpy(HandlePtr(data), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(importimagedata(data, 0, &pic), c.err);
        EXPECT_FALSE(pic);
        EXPECT_TRUE(HandleValid(data));  // a failed import leaves the data with the caller
        DisposeHandle(data);
    }
}

// Image files found by name or path: the Pictures folder is searched, a PICT file is read as it stands
// (even when the setting asks for recompression), a short PICT file and a missing one are refused.
TEST(PictCompression, ImportingImageFiles) {
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("tv-import-" + std::to_string(::getpid()));
    fs::create_directories(home / "Pictures");
    KeepEnv env;
    env.set("HOME", home);
    Setting low(256);

    std::vector<uint32_t> px = phototest::photo(3);
    PicHandle plain = nilhandle;
    ASSERT_EQ(PictFromPixels(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, &plain), noErr);
    std::string pictfile(kPictFileHeader, '\0');
    pictfile.append(reinterpret_cast<const char*>(HandlePtr(plain)), size_t(GetHandleSize(plain)));
    std::string png;
    ASSERT_EQ(PictureToPNG(plain, &png), noErr);
    auto put = [&](const fs::path& at, const std::string& bytes) {
        std::ofstream(at, std::ios::binary) << bytes;
    };
    put(home / "Pictures" / "only-here.png", png);
    put(home / "Pictures" / "whole.pict", pictfile);
    put(home / "Pictures" / "short.pict", std::string(kPictFileHeader, '\0'));

    auto text = [](const std::string& t) {
        Handle h = NewHandle(Size(t.size()));
        std::memcpy(HandlePtr(h), t.data(), t.size());
        return h;
    };
    struct Case {
        std::string name;
        int16_t err;
    } cases[] = {
        {"only-here.png", 0},
        {"whole.pict", 0},
        {(home / "Pictures" / "whole.pict").string(), 0},
        {"short.pict", kErrPictFileEmpty},
        {"nowhere.png", kErrBadFileReference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle name = text(c.name);
        PicHandle pic = nilhandle;
        EXPECT_EQ(importimage(name, &pic), c.err);
        EXPECT_EQ(pic != nilhandle, c.err == 0);
        if (pic && c.name.find("pict") != std::string::npos) {
            // The picture of a PICT file is its bytes after the header, not recompressed.
            ASSERT_EQ(GetHandleSize(pic), GetHandleSize(plain));
            EXPECT_EQ(std::memcmp(HandlePtr(pic), HandlePtr(plain), size_t(GetHandleSize(plain))), 0);
        } else if (pic) {
            OSType codec;
            int16_t quality;
            ASSERT_EQ(GetPICTCompression(pic, &codec, &quality), 1);
            EXPECT_TRUE(codec == kPictJPEGCodec && quality == 256);  // an imported image is recompressed
        }
        if (pic) KillPicture(pic);
        DisposeHandle(name);
    }
    Str255 shortname{};
    shortname[0] = uint8_t(std::strlen("only-here.png"));
    std::memcpy(shortname + 1, "only-here.png", shortname[0]);
    PicHandle pic = nilhandle;
    EXPECT_EQ(importimageshort(shortname, &pic), 0);
    EXPECT_TRUE(pic);
    if (pic) KillPicture(pic);

    KillPicture(plain);
    fs::remove_all(home);
}

// The importers of the kinds the platform's decoders do not read: BMP and Photoshop by their bytes,
// Targa and MacPaint by the subtype that names them; the pixels come back as they were written.
TEST(PictCompression, ImportingTheOtherImageKinds) {
    Setting none(kNoRecompression);
    std::vector<uint32_t> px = phototest::photo(5);
    for (uint32_t& p : px) p &= 0xFFFFFF;
    PicHandle want = nilhandle;
    ASSERT_EQ(PictFromPixels(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, &want), noErr);
    using Encoder = OSErr (*)(const uint8_t*, int32_t, int32_t, int32_t, Handle*);
    const struct {
        Encoder encode;
        OSType subtype;
    } kinds[] = {{ImageEncodeBMP, 0}, {ImageEncodePSD, 0}, {ImageEncodeTGA, kTargaSubtype}};
    for (const auto& k : kinds) {
        Handle file = nilhandle;
        ASSERT_EQ(k.encode(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, &file), noErr);
        PicHandle pic = nilhandle;
        ASSERT_EQ(importimagedata(file, k.subtype, &pic), 0) << k.subtype;
        ASSERT_EQ(GetHandleSize(pic), GetHandleSize(want));
        EXPECT_EQ(std::memcmp(HandlePtr(pic), HandlePtr(want), size_t(GetHandleSize(want))), 0);
        KillPicture(pic);
    }
    KillPicture(want);
    // A QuickTime image file: the JPEG of its 'idat' atom.
    Handle jpeg = nilhandle, qtif = nilhandle;
    ASSERT_EQ(PictEncodeJPEG(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, 90, &jpeg), noErr);
    ASSERT_EQ(ImageEncodeQTIF(HandlePtr(jpeg), size_t(GetHandleSize(jpeg)), kW, kH, 900, &qtif), noErr);
    DisposeHandle(jpeg);
    PicHandle fromqtif = nilhandle;
    ASSERT_EQ(importimagedata(qtif, FourCC("qtif"), &fromqtif), 0);
    OSType codec;
    int16_t quality;
    ASSERT_EQ(GetPICTCompression(fromqtif, &codec, &quality), 1);
    EXPECT_EQ(codec, kPictJPEGCodec);
    KillPicture(fromqtif);
    // Targa data without the subtype that names it is no known kind.
    Handle tga = nilhandle;
    ASSERT_EQ(ImageEncodeTGA(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, &tga), noErr);
    PicHandle pic = nilhandle;
    EXPECT_EQ(importimagedata(tga, 0, &pic), kErrNoImageImporter);
    DisposeHandle(tga);

    // MacPaint: a 512-byte header, then 720 PackBits rows of 72 bytes; this one's first row is black
    // and its others repeat white, and it is cut short after row 3.
    std::vector<uint8_t> paint(512, 0);
    paint.push_back(uint8_t(-71)), paint.push_back(0xFF);  // 72 bytes of 0xFF
    for (int row = 1; row < 3; row++) paint.push_back(uint8_t(-71)), paint.push_back(0x00);
    Handle data = NewHandle(Size(paint.size()));
    std::memcpy(HandlePtr(data), paint.data(), paint.size());
    ASSERT_EQ(importimagedata(data, kMacPaintSubtype, &pic), 0);
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    EXPECT_TRUE(frame.right == 576 && frame.bottom == 720);
    std::vector<uint32_t> page(size_t(576) * 720, 0x123456);
    Rect all{0, 0, 720, 576};
    GWorldPtr world = 0;
    ASSERT_EQ(
        NewGWorldFromPtr(&world, 32, &all, nilhandle, 0, 0, reinterpret_cast<uint8_t*>(page.data()), 576 * 4),
        noErr);
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    SetGWorld(world, 0);
    DrawPicture(pic, &all);
    SetGWorld(saved, dev);
    DisposeGWorld(world);
    EXPECT_EQ(page[10] & 0xFFFFFF, 0u);                     // row 0: black
    EXPECT_EQ(page[576 * 2 + 10] & 0xFFFFFF, 0xFFFFFFu);    // row 2: white
    EXPECT_EQ(page[576 * 700 + 10] & 0xFFFFFF, 0xFFFFFFu);  // past the end of the data: white
    KillPicture(pic);
}

}  // namespace
