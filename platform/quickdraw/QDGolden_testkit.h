// Golden images for the drawing tests: a port's pixels as an RGB PNG, compared with a file under
// testdata/. Run the tests with TV_REGEN_GOLDEN=1 to write the files anew (then look at them).
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace golden {

struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom
};

// The current port's pixels as RGB, through its colour table for indexed depths.
inline Image capture() {
    GrafPtr port;
    GetPort(&port);
    Rect b = GetPortPixMap(port)->bounds;
    Image im;
    im.width = b.right - b.left;
    im.height = b.bottom - b.top;
    im.rgb.reserve(size_t(im.width) * size_t(im.height) * 3);
    for (int16_t v = b.top; v < b.bottom; v++)
        for (int16_t h = b.left; h < b.right; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            im.rgb.push_back(uint8_t(c.red >> 8));
            im.rgb.push_back(uint8_t(c.green >> 8));
            im.rgb.push_back(uint8_t(c.blue >> 8));
        }
    return im;
}

inline bool writepng(const std::string& path, const Image& im) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(im.width), png_uint_32(im.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < im.height; y++)
        png_write_row(png, const_cast<png_bytep>(im.rgb.data() + size_t(y) * size_t(im.width) * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

inline bool readpng(const std::string& path, Image* im) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&pi, path.c_str())) return false;
    pi.format = PNG_FORMAT_RGB;
    im->width = int32_t(pi.width);
    im->height = int32_t(pi.height);
    im->rgb.assign(PNG_IMAGE_SIZE(pi), 0);
    bool ok = png_image_finish_read(&pi, nullptr, im->rgb.data(), 0, nullptr) != 0;
    png_image_free(&pi);
    return ok;
}

// Compares the current port with testdata/NAME.png; the empty answer means equal. Every component may
// differ by at most `tolerance`.
inline std::string compare(const std::string& name, int tolerance = 0) {
    std::string path = std::string(TV_QD_TESTDATA) + "/" + name + ".png";
    Image now = capture();
    const char* regen = std::getenv("TV_REGEN_GOLDEN");
    if (regen && *regen == '1') {
        if (!writepng(path, now)) return "cannot write " + path;
        return "";
    }
    Image want;
    if (!readpng(path, &want)) return "no golden image " + path + " (run with TV_REGEN_GOLDEN=1)";
    if (want.width != now.width || want.height != now.height) return name + ": size differs";
    int32_t bad = 0, first = -1;
    for (size_t i = 0; i < now.rgb.size(); i++)
        if (std::abs(int(now.rgb[i]) - int(want.rgb[i])) > tolerance) {
            if (first < 0) first = int32_t(i / 3);
            bad++;
        }
    if (!bad) return "";
    writepng(std::string(TV_QD_TESTDATA) + "/" + name + ".actual.png", now);
    return name + ": " + std::to_string(bad) + " components differ, first at pixel (" +
           std::to_string(first % now.width) + ", " + std::to_string(first / now.width) + ")";
}

}  // namespace golden
