// The image the compression tests recompress: a photograph-like 64 × 48 image (smooth with some grain),
// where JPEG wins over packed rows, plain or as a picture that holds it as one JPEG image.
#pragma once
#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace phototest {

inline constexpr int16_t kW = 64, kH = 48;

// The image's pixels, 32 bits each, row after row; `seed` varies the grain.
inline std::vector<uint32_t> photo(uint32_t seed) {
    std::vector<uint32_t> px;
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t grain = (seed >> 16) & 15;
            px.push_back((uint32_t(x * 3 + grain) << 16) | (uint32_t(y * 4 + grain) << 8) |
                         uint32_t(128 + grain));
        }
    return px;
}

// A picture that holds the pixels as one JPEG image of the codec quality.
inline PicHandle jpegpicture(const std::vector<uint32_t>& px, int16_t codecquality) {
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

}  // namespace phototest
