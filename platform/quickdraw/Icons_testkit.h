// Stored icon resources for the tests: a black-and-white 'ICON', a colour 'cicn' of 8-bit pixels and
// an 'icns' family of chosen elements, all big-endian as a project stores them; and an icon plotted
// into a world.
#pragma once
#include "platform/quickdraw/Icons.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace iconkit {

using Bytes = std::vector<uint8_t>;

inline void be16(Bytes* b, int32_t v) {
    b->push_back(uint8_t(v >> 8));
    b->push_back(uint8_t(v));
}
inline void be32(Bytes* b, uint32_t v) {
    be16(b, int32_t(v >> 16));
    be16(b, int32_t(v & 0xFFFF));
}
inline void berect(Bytes* b, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    be16(b, top), be16(b, left), be16(b, bottom), be16(b, right);
}

// A 32 by 32 'ICON': a black ring (a 24-pixel square outline, 3 pixels thick) in the middle.
inline Bytes bwicon() {
    Bytes b(128, 0);
    for (int y = 4; y < 28; y++)
        for (int x = 4; x < 28; x++) {
            const bool edge = y < 7 || y >= 25 || x < 7 || x >= 25;
            if (edge) b[size_t(y * 4 + x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    return b;
}

// A 32 by 32 'ICN#' of a blank icon whose mask is a disc of radius 14 in the middle.
inline Bytes discmaskicn() {
    Bytes b(256, 0);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy < 196) b[size_t(128 + y * 4 + x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    return b;
}

// A w by h 'cicn' of 8-bit pixels: each pixel's index is `pixel(x, y)` into the colours given (index
// i is colours[i]); the mask is the whole rectangle less its four corner pixels.
template <class F> Bytes coloricon(int16_t w, int16_t h, const std::vector<uint32_t>& colours, F&& pixel) {
    const int16_t maskrow = int16_t(((w + 15) / 16) * 2), pixrow = int16_t(((w + 3) / 4) * 4);
    Bytes b;
    be32(&b, 0);
    be16(&b, 0x8000 | pixrow);
    berect(&b, 0, 0, h, w);
    be16(&b, 0), be16(&b, 0), be32(&b, 0), be32(&b, 0x00480000), be32(&b, 0x00480000);
    be16(&b, 0), be16(&b, 8), be16(&b, 1), be16(&b, 8), be32(&b, 0), be32(&b, 0), be32(&b, 0);
    be32(&b, 0), be16(&b, maskrow), berect(&b, 0, 0, h, w);  // the mask
    be32(&b, 0), be16(&b, maskrow), berect(&b, 0, 0, h, w);  // the one-bit image
    be32(&b, 0);                                             // the data handle
    for (int y = 0; y < h; y++)
        for (int x = 0; x < maskrow; x++) {
            uint8_t m = 0;
            for (int k = 0; k < 8; k++) {
                const int px = x * 8 + k;
                const bool corner = (px == 0 || px == w - 1) && (y == 0 || y == h - 1);
                if (px < w && !corner) m |= uint8_t(0x80 >> k);
            }
            b.push_back(m);
        }
    for (int i = 0; i < maskrow * h; i++) b.push_back(0);
    be32(&b, 0), be16(&b, 0), be16(&b, int32_t(colours.size()) - 1);
    for (size_t i = 0; i < colours.size(); i++) {
        be16(&b, int32_t(i));
        const uint32_t c = colours[i];
        be16(&b, int32_t(((c >> 16) & 0xFF) * 0x101)), be16(&b, int32_t(((c >> 8) & 0xFF) * 0x101)),
            be16(&b, int32_t((c & 0xFF) * 0x101));
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < pixrow; x++) b.push_back(x < w ? uint8_t(pixel(x, y)) : 0);
    return b;
}

// An 'icns' of the elements given, in order (type, data).
inline Bytes iconfamily(std::initializer_list<std::pair<std::string, Bytes>> elements) {
    Bytes body;
    for (const auto& [type, data] : elements) {
        for (char c : type) body.push_back(uint8_t(c));
        be32(&body, uint32_t(data.size() + 8));
        body.insert(body.end(), data.begin(), data.end());
    }
    Bytes b = {'i', 'c', 'n', 's'};
    be32(&b, uint32_t(body.size() + 8));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A 32 by 32 'il32' of one colour in run-length form, and its all-opaque 'l8mk' mask with a clear
// 8-pixel band at the top.
inline Bytes il32(uint8_t r, uint8_t g, uint8_t b) {
    Bytes out;
    for (uint8_t c : {r, g, b})
        for (int run = 0; run < 1024; run += 130) {
            const int n = std::min(130, 1024 - run);
            if (n >= 3) {
                out.push_back(uint8_t(n + 125));
                out.push_back(c);
            } else {
                out.push_back(uint8_t(n - 1));
                for (int k = 0; k < n; k++) out.push_back(c);
            }
        }
    return out;
}
inline Bytes l8mk() {
    Bytes m(1024, 0xFF);
    for (int i = 0; i < 32 * 8; i++) m[size_t(i)] = 0;
    return m;
}

// Plots the image into r of the world with the transform, the current world put back after.
inline void plotinto(GWorldPtr world, const IconImage& image, const Rect& r, int16_t transform) {
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(world, 0);
    PlotIconImage(&image, &r, transform);
    SetGWorld(saved, device);
}

}  // namespace iconkit
