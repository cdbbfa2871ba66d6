// Pixels written as image files: PNG (libpng), TIFF (libtiff), GIF (giflib), and the simple uncompressed
// forms BMP, Targa and Photoshop written here. JPEG is PictEncodeJPEG (Pictures.h).
//
// Every encoder takes 32-bit x8r8g8b8 pixels in the processor's order (the 32-bit worlds' form), rows
// `rowBytes` apart, and answers a new handle holding the whole file (the caller disposes it): 0,
// paramErr for an empty size or rows too short, memFullErr when memory runs out, or kImageEncodeFailed
// when the library refuses the image.
#pragma once
#include "platform/memory/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr OSErr kImageEncodeFailed = -11001;

// PNG, 8-bit RGB; `interlaced` writes it in Adam7 order.
OSErr ImageEncodePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, bool interlaced,
                     Handle* out);
// The compressions of a TIFF file's rows, by the values of its compression tag.
enum class TIFFCompression : uint16_t { none = 1, lzw = 5, packbits = 32773 };
// TIFF, 8-bit RGB in one strip per row, compressed as asked.
OSErr ImageEncodeTIFF(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                      TIFFCompression compression, Handle* out);
// GIF89a of one image: the pixels' own colours when there are at most 256 of them, else a median-cut
// palette of 256.
OSErr ImageEncodeGIF(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, Handle* out);
// BMP, 24-bit, bottom-up rows padded to 4 bytes.
OSErr ImageEncodeBMP(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, Handle* out);
// Targa, 24-bit uncompressed true colour, top-down.
OSErr ImageEncodeTGA(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, Handle* out);
// Photoshop, 8-bit RGB, three raw planes.
OSErr ImageEncodePSD(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, Handle* out);
// A QuickTime image file of a JPEG image (its bytes as they stand, width × height pixels, made at the codec
// quality 0 to 1024): an 'idsc' atom with the image description, then an 'idat' atom with the data.
OSErr ImageEncodeQTIF(const uint8_t* jpeg, size_t size, int32_t width, int32_t height, int16_t quality,
                      Handle* out);
