// Icons: the readers of the three stored icon kinds and the plotting of a decoded icon into the current
// port.
//
// Every reader takes the resource's bytes as stored (big-endian) and checks every count, row size,
// offset and length against them before it reads; a truncated or oversized resource, or one whose
// parts do not fit, answers an error and decodes nothing.
// - 'ICON': exactly 128 bytes, 32 rows of 4 bytes, one bit a pixel.
// - 'cicn': an 82-byte header (pixel map, mask bitmap, one-bit bitmap, data handle), then the mask
//   rows, the one-bit rows, the colour table and the pixel rows; at most kColorIconMaxBytes bytes.
// - 'icns': the 'icns' tag, the total length, then elements (type, length including their 8 bytes,
//   data); at most kIconFamilyMaxBytes bytes. Elements of the one-bit ('ICN#', 'ics#', 'icm#'), 4-bit
//   and 8-bit ('icl4', 'icl8', ...: the standard 16- and 256-colour tables), 24-bit run-length ('il32',
//   'is32', 'it32' with the masks 'l8mk', 's8mk', 't8mk') and PNG ('ic07' to 'ic10') kinds are read;
//   other elements are skipped.
//
// A decoded icon is an image of premultiplied ARGB pixels (alpha in the top byte). Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t kBWIconBytes = 128;
inline constexpr int32_t kColorIconHeaderBytes = 82;
inline constexpr int32_t kColorIconMaxBytes = 14000;
inline constexpr int32_t kIconFamilyMaxBytes = 4 << 20;
// The largest side of an icon family image that is decoded.
inline constexpr int16_t kIconFamilyMaxSide = 1024;
// The error of a damaged, truncated or oversized icon resource.
inline constexpr OSErr kBadIconErr = -2580;

// Icon transforms of the plotting: none, disabled (faded half way to white), selected (darkened).
inline constexpr int16_t kTransformNone = 0, kTransformDisabled = 1, kTransformSelected = 0x4000;

struct IconImage {
    int16_t width = 0, height = 0;
    std::vector<uint32_t> argb;  // width × height, rows top to bottom, premultiplied
};

// The 128 bytes of an 'ICON'; kBadIconErr unless the data is exactly 128 bytes.
OSErr ReadBWIcon(const uint8_t* data, int32_t size, uint8_t out[kBWIconBytes]);

// The parts of a 'cicn' as stored, checked against its size (see the top of the file).
struct ColorIconParts {
    int16_t maskrow = 0, bitrow = 0, pixrow = 0;  // row bytes (flags masked off)
    int32_t height = 0;                           // the rows of the mask, the bitmap and the pixels
    int16_t depth = 0;                            // bits a pixel of the pixel map
    Rect pixbounds{}, maskbounds{}, bitbounds{};
    int32_t maskat = 0, bitsat = 0, ctabat = 0, pixat = 0, end = 0;
    int16_t ctabsize = 0;  // the colour table's entries less one
};
// Checks a 'cicn' and finds its parts: noErr, or kBadIconErr for empty, over-long or truncated data, a
// zero mask row size or one wider than the mask's right edge allows, and parts that run past the end.
OSErr ParseColorIcon(const uint8_t* data, int32_t size, ColorIconParts* parts);
// Decodes a 'cicn' at its own size (the first non-empty of the pixel map, one-bit image and mask
// bounds, else 32 by 32); pixels outside the mask are transparent.
OSErr DecodeColorIcon(const uint8_t* data, int32_t size, IconImage* out);

// Checks an 'icns' and answers the natural size of the family by its elements, in the order 'ic09'
// 512, 'ic08' 256, 'it32' 128, then the 32-pixel kinds, then the 16-pixel kinds, else 32.
OSErr IconFamilySize(const uint8_t* data, int32_t size, int16_t* natural);
// Decodes the family's image best suited to `side` pixels: the smallest element at least that large,
// else the largest; kBadIconErr when the family is damaged or holds no element that decodes.
OSErr DecodeIconFamily(const uint8_t* data, int32_t size, int16_t side, IconImage* out);

// Draws the image scaled into dst of the current port, through the transform, clipped as every drawing
// is. On 32-bit ports the alpha is blended; on other depths pixels at least half opaque are copied.
void PlotIconImage(const IconImage* image, const Rect* dst, int16_t transform);
// Whether the pixel at the point (in dst's coordinates) of the image scaled into dst is at least half
// opaque.
bool PtInIconImage(const IconImage* image, const Rect* dst, Point pt);
