/*
 * Builds one small image in memory as PNG, GIF, TIFF and JPEG bytes and checks that ImageFormatOf,
 * ImageDecode and ImageToPicture agree about it. The PNG, GIF and TIFF bytes come straight from
 * the format libraries, the JPEG from PictEncodeJPEG. Pixels travel as uint32_t values in row
 * order with a zero top byte, so whole vectors can be compared at once. Further tests feed
 * spoiled, shortened, unrecognised and oversized data and check the error codes, and for damaged
 * data also the null pixel pointer and a silent standard error.
 */
#include "platform/quickdraw/ImageDecode.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The helpers take only the pixels and read this size from here, so a vector given to them must
// hold kW × kH = 24 values.
constexpr int32_t kW = 6, kH = 4;

// The test image: a few flat colours, as x8r8g8b8.
std::vector<uint32_t> image() {
    // Each row is the one above moved by one colour: row 0 takes entries 0 1 2 3 4 5, row 1 takes
    // 1 2 3 4 5 0. Swapped channels, a wrong row length or flipped rows therefore show up in a
    // comparison.
    const uint32_t palette[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808000};
    std::vector<uint32_t> px;
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++) px.push_back(palette[size_t((x + y) % 6)]);
    return px;
}

// The channels are shifted out of the value, so the bytes are R, G, B, A on a processor of either
// byte order. Alpha is full, so compositing over white changes nothing.
std::vector<uint8_t> rgba(const std::vector<uint32_t>& px) {
    std::vector<uint8_t> out;
    for (uint32_t v : px) out.insert(out.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 0xFF});
    return out;
}

std::vector<uint8_t> makepng(const std::vector<uint32_t>& px) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The lambda captures nothing, which lets it pass as a plain function pointer; it finds the
    // vector through libpng's io pointer.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> bytes = rgba(px);
    for (int32_t y = 0; y < kH; y++) png_write_row(png, bytes.data() + size_t(y) * kW * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> makegif(const std::vector<uint32_t>& px) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* d, int n) {
            auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
            v->insert(v->end(), d, d + n);
            return n;
        },
        &err);
    GifColorType colors[8] = {};
    std::vector<uint32_t> seen;
    std::vector<GifPixelType> raster;
    for (uint32_t v : px) {
        // A new colour ends the search with i == seen.size() and is then appended at that very
        // index, so raster and seen stay in step.
        size_t i = 0;
        while (i < seen.size() && seen[i] != v) i++;
        if (i == seen.size()) seen.push_back(v);
        raster.push_back(GifPixelType(i));
    }
    for (size_t i = 0; i < seen.size(); i++)
        colors[i] = GifColorType{uint8_t(seen[i] >> 16), uint8_t(seen[i] >> 8), uint8_t(seen[i])};
    // A GIF colour map's size must be a power of two, so six colours take a map of 8 whose last
    // two entries stay black.
    ColorMapObject* map = GifMakeMapObject(8, colors);
    EGifPutScreenDesc(gif, kW, kH, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kW, kH, false, nullptr);
    for (int32_t y = 0; y < kH; y++) EGifPutLine(gif, raster.data() + size_t(y) * kW, kW);
    // Closing writes the GIF trailer through the callback, so out is complete only after this.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

std::vector<uint8_t> maketiff(const std::vector<uint32_t>& px) {
    char path[] = "/tmp/tvimageXXXXXX";
    // mkstemp creates the file to reserve a unique name; only the name is wanted, as TIFFOpen
    // opens the path itself.
    int fd = mkstemp(path);
    close(fd);
    TIFF* tif = TIFFOpen(path, "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kW);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kH);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kH);
    for (int32_t y = 0; y < kH; y++) {
        uint8_t row[kW * 3];
        for (int32_t x = 0; x < kW; x++) {
            uint32_t v = px[size_t(y * kW + x)];
            row[x * 3] = uint8_t(v >> 16);
            row[x * 3 + 1] = uint8_t(v >> 8);
            row[x * 3 + 2] = uint8_t(v);
        }
        TIFFWriteScanline(tif, row, uint32_t(y), 0);
    }
    // libtiff writes the directory when it closes the file, so the bytes can be read back only
    // after this.
    TIFFClose(tif);
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path, "rb");
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
    unlink(path);
    return out;
}

// The picture drawn at its own size into a new world, as x8r8g8b8.
std::vector<uint32_t> drawn(PicHandle pic) {
    // GetCPixelValue takes no port, so the new world has to be current while the pixels are read.
    // The saved port and device go back before the world is disposed of.
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    GWorldPtr world = 0;
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    EXPECT_EQ(NewGWorld(&world, 32, &frame, nilhandle, 0, 0), noErr);
    SetGWorld(world, 0);
    EXPECT_EQ(DrawPictureChecked(pic, &frame), noErr);
    std::vector<uint32_t> out;
    for (int16_t v = frame.top; v < frame.bottom; v++)
        for (int16_t h = frame.left; h < frame.right; h++) out.push_back(GetCPixelValue(h, v) & 0xFFFFFF);
    SetGWorld(saved, dev);
    DisposeGWorld(world);
    return out;
}

TEST(ImageImport, EachFormatBecomesAPictureOfItsPixels) {
    std::vector<uint32_t> want = image();
    Handle jpeg = nilhandle;
    ASSERT_EQ(PictEncodeJPEG(reinterpret_cast<const uint8_t*>(want.data()), kW, kH, kW * 4, 95, &jpeg),
              noErr);
    std::vector<uint8_t> jpegbytes(HandlePtr(jpeg), HandlePtr(jpeg) + GetHandleSize(jpeg));
    DisposeHandle(jpeg);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageFormat format;
    } cases[] = {
        {"png", makepng(want), ImageFormat::png},
        {"gif", makegif(want), ImageFormat::gif},
        {"tiff", maketiff(want), ImageFormat::tiff},
        {"jpeg", jpegbytes, ImageFormat::jpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageFormatOf(c.bytes.data(), c.bytes.size()), c.format);
        Ptr px = nullptr;
        int32_t w = 0, h = 0;
        ASSERT_EQ(ImageDecode(c.bytes.data(), c.bytes.size(), &px, &w, &h), noErr);
        ASSERT_TRUE(w == kW && h == kH);
        // Rows have no padding, so one copy of 24 × 4 = 96 bytes takes the whole image.
        std::vector<uint32_t> decoded(size_t(kW * kH));
        std::memcpy(decoded.data(), px, decoded.size() * 4);
        DisposePtr(px);
        // The lossless formats give back the very pixels; a JPEG its decoder's.
        if (c.format != ImageFormat::jpeg) {
            EXPECT_EQ(decoded, want);
        }
        PicHandle pic = nilhandle;
        ASSERT_EQ(ImageToPicture(c.bytes.data(), c.bytes.size(), &pic), noErr);
        // Compared with decoded, not with want, so that the check also holds for the lossy JPEG.
        EXPECT_EQ(drawn(pic), decoded);
        KillPicture(pic);
        // Cut short, the image is refused.
        std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + long(c.bytes.size() / 2));
        EXPECT_NE(ImageDecode(cut.data(), cut.size(), &px, &w, &h), noErr);
        // px still held the disposed pointer from the first decode, so this shows that a failure
        // clears it.
        EXPECT_EQ(px, nullptr);
    }
}

// A damaged PNG is refused as damaged, and the library's own report of what it met stays off the
// standard error, which is the script errors' and the user's.
TEST(ImageImport, ADamagedPNGIsRefusedQuietly) {
    // The loop below skips 8 signature bytes, the 25 of the header chunk, 8 of the data chunk's
    // length and type and 2 of zlib header: it starts at byte 43 and changes at most 38. Its other
    // bound spares the data checksum and the 12-byte end chunk.
    std::vector<uint8_t> png = makepng(image());
    // The image data starts after the signature and the header chunk: its compressed bytes are spoiled.
    for (size_t i = 8 + 25 + 8 + 2; i < png.size() - 12 - 4 && i < 8 + 25 + 8 + 40; i++) png[i] ^= 0x5A;
    Ptr px = nullptr;
    int32_t w = 0, h = 0;
    testing::internal::CaptureStderr();
    const OSErr err = ImageDecode(png.data(), png.size(), &px, &w, &h);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, kPictDamagedErr);
    EXPECT_EQ(px, nullptr);
    EXPECT_EQ(said, "");
    // A PNG cut short in its image data is the same.
    png = makepng(image());
    png.resize(png.size() / 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ImageDecode(png.data(), png.size(), &px, &w, &h), kPictDamagedErr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ImageImport, UnknownAndHugeImagesAreRefused) {
    const uint8_t text[] = "not an image";
    Ptr px = nullptr;
    int32_t w, h;
    EXPECT_EQ(ImageDecode(text, sizeof text, &px, &w, &h), paramErr);
    // A GIF claiming 65535 x 65535 pixels in a few bytes.
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
    // Only zeros follow the header, so memFullErr shows that the size is judged before the image
    // blocks. The product, 4,294,836,225, would wrap to -131071 in a signed 32-bit integer.
    gif.resize(64, 0);
    EXPECT_EQ(ImageDecode(gif.data(), gif.size(), &px, &w, &h), memFullErr);
}

}  // namespace
