// Image files written from pixels: what each format keeps, a file replaced, and a path in a missing
// folder left alone.
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/SpellText.h"
#include "platform/quickdraw/ImageDecode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int32_t kW = 4, kH = 3;

struct ImageFiles : ::testing::Test {
    std::filesystem::path folder;
    uint32_t pixels[kW * kH] = {};
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("tv_imagefiles_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kW * kH; i++) pixels[i] = uint32_t(i * 0x151515) & 0xFFFFFF;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    using Saver = void (*)(const uint8_t*, int32_t, int32_t, int32_t, CFStringRef);
    std::string save(Saver saver, const std::filesystem::path& path) {
        CFStringRef s = LWNewString(path.string());
        saver(reinterpret_cast<const uint8_t*>(pixels), kW, kH, kW * 4, s);
        CFRelease(s);
        std::ifstream in(path, std::ios::binary);
        std::stringstream b;
        b << in.rdbuf();
        return b.str();
    }
    // The file's pixels, each within `within` of the image's in every channel.
    void samepixels(const std::string& file, int within) {
        Ptr back = nullptr;
        int32_t w = 0, h = 0;
        ASSERT_EQ(ImageDecode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &back, &w, &h),
                  noErr);
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
        for (int i = 0; i < kW * kH; i++) {
            uint32_t got = 0;
            std::memcpy(&got, back + 4 * i, 4);
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int(got >> shift & 0xFF), int(pixels[i] >> shift & 0xFF), within) << i;
        }
        DisposePtr(back);
    }
};

uint32_t le16(const std::string& b, size_t at) {
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8;
}

TEST_F(ImageFiles, EachFormatWithItsSettings) {
    // TIFF: compression tag (259) 5, LZW; the pixels as they were.
    const std::string tiff = save(cgiSaveAsTIFFFile, folder / "a.tiff");
    ASSERT_GT(tiff.size(), 8u);
    const size_t ifd = le16(tiff, 4) | le16(tiff, 6) << 16;
    uint32_t compression = 0;
    for (uint32_t i = 0, n = le16(tiff, ifd); i < n; i++)
        if (le16(tiff, ifd + 2 + i * 12) == 259) compression = le16(tiff, ifd + 2 + i * 12 + 8);
    EXPECT_EQ(compression, 5u);
    samepixels(tiff, 0);
    // JPEG at the best quality: every step of its quantization tables is 1.
    const std::string jpeg = save(cgiSaveAsJPEGFile, folder / "a.jpg");
    const size_t dqt = jpeg.find("\xFF\xDB");
    ASSERT_NE(dqt, std::string::npos);
    for (size_t k = 0; k < 64; k++) EXPECT_EQ(uint8_t(jpeg[dqt + 5 + k]), 1) << k;
    samepixels(jpeg, 12);
    samepixels(save(cgiSaveAsPNGFile, folder / "a.png"), 0);
}

TEST_F(ImageFiles, ReplaceAFileAndLeaveAMissingFolderAlone) {
    std::ofstream(folder / "old.png") << "an older file, longer than the image will be ............";
    samepixels(save(cgiSaveAsPNGFile, folder / "old.png"), 0);
    EXPECT_EQ(save(cgiSaveAsPNGFile, folder / "missing" / "x.png"), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    // Only the files written: no temporary is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
