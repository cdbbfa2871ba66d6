// The image importers beside the platform's PNG, JPEG, TIFF and GIF decoders: BMP (uncompressed 24 and
// 32 bits), Targa (true colour, raw or run-length coded, 24 and 32 bits), Photoshop (8-bit RGB, raw or
// PackBits planes) and MacPaint (576 × 720 one-bit, PackBits rows after a 512-byte header). BMP and
// Photoshop data are told by their signatures; Targa and MacPaint have none, so they are taken only
// when the importer subtype names them ('TPIC', 'PNTG').
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr OSType kTargaSubtype = FourCC("TPIC"), kMacPaintSubtype = FourCC("PNTG");

// A QuickTime image file ('idsc' and 'idat' atoms, told by its first atom): true with the image data of
// its 'idat' atom, which the caller imports as it imports any data.
bool qtifimage(const uint8_t* data, size_t size, const uint8_t** image, size_t* length);
// Whether one of these importers takes the data.
bool otherimageformat(const uint8_t* data, size_t size, OSType subtype);
// Decodes the data into x8r8g8b8 pixels, rows of width × 4 bytes: 0, kErrNoImageImporter for data none
// of them takes, kErrBadImage for damaged data, kErrNoMemory for an image of more than kPictMaxPixels.
int16_t decodeotherimage(const uint8_t* data, size_t size, OSType subtype, std::vector<uint32_t>* pixels,
                         int32_t* width, int32_t* height);
