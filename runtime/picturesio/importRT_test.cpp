#include "runtime/picturesio/importRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int16_t kW = 64, kH = 48;

// A photograph-like image (smooth with some grain), where JPEG wins over packed rows.
std::vector<uint32_t> photo() {
    std::vector<uint32_t> px;
    uint32_t seed = 7;
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++) {
            seed = seed * 1103515245u + 12345u;
            uint32_t grain = (seed >> 16) & 15;
            px.push_back((uint32_t(x * 3 + grain) << 16) | (uint32_t(y * 4 + grain) << 8) |
                         uint32_t(128 + grain));
        }
    return px;
}

// The setting for the length of a test.
struct Setting {
    KeepState<int16_t> keep{mainglobals.appshell.pictCompression};
    explicit Setting(int16_t v) { mainglobals.appshell.pictCompression = v; }
};

PicHandle jpegpicture(const std::vector<uint32_t>& px, int16_t codecquality) {
    Handle jpeg = nilhandle;
    EXPECT_EQ(PictEncodeJPEG(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4,
                             int16_t(codecquality * 100 / kCodecQualityMax), &jpeg),
              noErr);
    Rect frame{0, 0, kH, kW};
    PictWriter pw;
    PictOpen(&pw, &frame);
    PictJPEG(&pw, HandlePtr(jpeg), size_t(GetHandleSize(jpeg)), kW, kH, &frame, codecquality);
    DisposeHandle(jpeg);
    return PictClose(&pw);
}

TEST(PictCompression, RecompressionFollowsTheSetting) {
    std::vector<uint32_t> px = photo();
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
    std::vector<uint32_t> px = photo();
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
