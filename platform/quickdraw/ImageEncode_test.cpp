// The image encoders: each file read back (the decoders of ImageDecode, or the format's own layout)
// holds the pixels it was given, and the options choose what the files say.
#include "platform/quickdraw/ImageEncode.h"

#include "platform/quickdraw/ImageDecode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kW = 7, kH = 5, kRow = kW * 4 + 4;  // rows padded past the pixels

// A small image of four colours in quarters, with a padded row.
std::vector<uint8_t> quarters() {
    std::vector<uint8_t> px(size_t(kRow) * kH, 0xEE);
    const uint32_t colours[] = {0xFF0000, 0x00C000, 0x0000FF, 0xFFFFFF};
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++) {
            const uint32_t v = colours[(y >= kH / 2 ? 2 : 0) + (x >= kW / 2 ? 1 : 0)];
            std::memcpy(px.data() + size_t(y) * kRow + size_t(x) * 4, &v, 4);
        }
    return px;
}

uint32_t at(const uint8_t* px, int32_t row, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, px + size_t(y) * size_t(row) + size_t(x) * 4, 4);
    return v & 0xFFFFFF;
}

std::vector<uint8_t> bytesof(Handle h) {
    std::vector<uint8_t> b(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
    DisposeHandle(h);
    return b;
}

uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// The file's pixels decoded into *out, which the caller disposes of; they must be the whole kW × kH.
void decodewhole(const std::vector<uint8_t>& file, Ptr* out) {
    int32_t w = 0, h = 0;
    ASSERT_EQ(ImageDecode(file.data(), file.size(), out, &w, &h), noErr);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
}

}  // namespace

TEST(ImageEncode, LosslessFormatsDecodeToThePixelsTheyWereGiven) {
    const std::vector<uint8_t> px = quarters();
    using Encoder = OSErr (*)(const uint8_t*, int32_t, int32_t, int32_t, Handle*);
    struct Case {
        const char* name;
        Encoder encode;
        ImageFormat format;
    };
    const Case cases[] = {
        {"png",
         [](const uint8_t* p, int32_t w, int32_t h, int32_t r, Handle* o) {
             return ImageEncodePNG(p, w, h, r, false, o);
         },
         ImageFormat::png},
        {"png interlaced",
         [](const uint8_t* p, int32_t w, int32_t h, int32_t r, Handle* o) {
             return ImageEncodePNG(p, w, h, r, true, o);
         },
         ImageFormat::png},
        {"tiff",
         [](const uint8_t* p, int32_t w, int32_t h, int32_t r, Handle* o) {
             return ImageEncodeTIFF(p, w, h, r, TIFFCompression::none, o);
         },
         ImageFormat::tiff},
        {"tiff packbits",
         [](const uint8_t* p, int32_t w, int32_t h, int32_t r, Handle* o) {
             return ImageEncodeTIFF(p, w, h, r, TIFFCompression::packbits, o);
         },
         ImageFormat::tiff},
        {"gif", ImageEncodeGIF, ImageFormat::gif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle h{};
        ASSERT_EQ(c.encode(px.data(), kW, kH, kRow, &h), noErr);
        const std::vector<uint8_t> file = bytesof(h);
        EXPECT_EQ(ImageFormatOf(file.data(), file.size()), c.format);
        Ptr out = nullptr;
        ASSERT_NO_FATAL_FAILURE(decodewhole(file, &out));
        for (int32_t y = 0; y < kH; y++)
            for (int32_t x = 0; x < kW; x++)
                ASSERT_EQ(at(reinterpret_cast<uint8_t*>(out), kW * 4, x, y), at(px.data(), kRow, x, y))
                    << x << "," << y;
        DisposePtr(out);
    }
}

TEST(ImageEncode, TheOptionsShowInTheFiles) {
    const std::vector<uint8_t> px = quarters();
    Handle h{};
    ASSERT_EQ(ImageEncodePNG(px.data(), kW, kH, kRow, false, &h), noErr);
    EXPECT_EQ(bytesof(h)[28], 0);  // the header's interlace method
    ASSERT_EQ(ImageEncodePNG(px.data(), kW, kH, kRow, true, &h), noErr);
    EXPECT_EQ(bytesof(h)[28], 1);  // Adam7
    // TIFF: the compression tag (259) holds 1 (none), 5 (LZW) or 32773 (PackBits); the files are
    // little-endian, and each reads back as the same pixels.
    for (TIFFCompression c : {TIFFCompression::none, TIFFCompression::lzw, TIFFCompression::packbits}) {
        ASSERT_EQ(ImageEncodeTIFF(px.data(), kW, kH, kRow, c, &h), noErr);
        const std::vector<uint8_t> b = bytesof(h);
        ASSERT_EQ(b[0], 'I');
        const size_t ifd = b[4] | (b[5] << 8) | (b[6] << 16) | (size_t(b[7]) << 24);
        uint32_t compression = 0;
        for (uint32_t i = 0, n = le16(b, ifd); i < n; i++)
            if (le16(b, ifd + 2 + i * 12) == 259) compression = le16(b, ifd + 2 + i * 12 + 8);
        EXPECT_EQ(compression, uint32_t(c));
        Ptr back = nullptr;
        ASSERT_NO_FATAL_FAILURE(decodewhole(b, &back));
        for (int32_t y = 0; y < kH; y++)
            for (int32_t x = 0; x < kW; x++) {
                uint32_t want = 0, got = 0;
                std::memcpy(&want, px.data() + y * kRow + x * 4, 4);
                std::memcpy(&got, back + (y * kW + x) * 4, 4);
                EXPECT_EQ(got & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
            }
        DisposePtr(back);
    }
}

TEST(ImageEncode, TheUncompressedFormatsKeepTheirLayouts) {
    const std::vector<uint8_t> px = quarters();
    Handle h{};
    // BMP: bottom-up BGR rows padded to four bytes; the first stored row is the image's last.
    ASSERT_EQ(ImageEncodeBMP(px.data(), kW, kH, kRow, &h), noErr);
    std::vector<uint8_t> b = bytesof(h);
    ASSERT_EQ(b.size(), 54u + 24u * kH);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(le16(b, 18), uint32_t(kW));
    EXPECT_EQ(le16(b, 28), 24u);
    EXPECT_TRUE(b[54] == 0xFF && b[55] == 0 && b[56] == 0);  // bottom-left blue, stored B, G, R
    // Targa: top-down BGR.
    ASSERT_EQ(ImageEncodeTGA(px.data(), kW, kH, kRow, &h), noErr);
    b = bytesof(h);
    ASSERT_EQ(b.size(), 18u + 3u * kW * kH);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[18 + 2], 0xFF);  // top-left red: its R byte last
    // Photoshop: the red plane first.
    ASSERT_EQ(ImageEncodePSD(px.data(), kW, kH, kRow, &h), noErr);
    b = bytesof(h);
    // (a 26-byte header, three empty sections and the raw-data word before the planes)
    ASSERT_EQ(b.size(), 26u + 12u + 2u + 3u * kW * kH);
    EXPECT_EQ(std::memcmp(b.data(), "8BPS", 4), 0);
    EXPECT_EQ(b[40], 0xFF);            // red of the top-left pixel
    EXPECT_EQ(b[40 + kW * kH], 0x00);  // its green
    // Empty images and short rows are refused.
    EXPECT_EQ(ImageEncodePNG(px.data(), 0, kH, kRow, false, &h), paramErr);
    EXPECT_EQ(ImageEncodeGIF(px.data(), kW, kH, kW * 4 - 1, &h), paramErr);
}

TEST(ImageEncode, AQuickTimeImageHoldsItsDescriptionAndTheJPEG) {
    const uint8_t jpeg[] = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
    Handle h{};
    ASSERT_EQ(ImageEncodeQTIF(jpeg, sizeof jpeg, 640, 480, 512, &h), noErr);
    const std::vector<uint8_t> b = bytesof(h);
    ASSERT_EQ(b.size(), 8u + 86u + 8u + sizeof jpeg);
    EXPECT_EQ(std::memcmp(b.data() + 4, "idsc", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 12, "jpeg", 4), 0);
    EXPECT_EQ((b[8 + 32] << 8) | b[8 + 33], 640);  // the description's width
    EXPECT_EQ(std::memcmp(b.data() + 8 + 86 + 4, "idat", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8 + 86 + 8, jpeg, sizeof jpeg), 0);
}

TEST(ImageEncode, ManyColoursMakeAGIFOfAQuantisedPalette) {
    constexpr int32_t w = 64, hgt = 16;
    std::vector<uint8_t> px(size_t(w) * hgt * 4);
    for (int32_t i = 0; i < w * hgt; i++) {
        const uint32_t v = uint32_t(i * 4099) & 0xFFFFFF;
        std::memcpy(px.data() + size_t(i) * 4, &v, 4);
    }
    Handle h{};
    ASSERT_EQ(ImageEncodeGIF(px.data(), w, hgt, w * 4, &h), noErr);
    const std::vector<uint8_t> b = bytesof(h);
    EXPECT_EQ(std::memcmp(b.data(), "GIF89a", 6), 0);
    Ptr out = nullptr;
    int32_t ow = 0, oh = 0;
    ASSERT_EQ(ImageDecode(b.data(), b.size(), &out, &ow, &oh), noErr);
    EXPECT_EQ(ow, w);
    DisposePtr(out);
}
