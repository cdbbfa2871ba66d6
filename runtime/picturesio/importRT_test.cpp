#include "runtime/picturesio/importRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/photo_testkit.h"
#include "runtime/types/errors.h"
#include "testing/state/keepstate.h"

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

}  // namespace
