// Image files turned into pixels and pictures: PNG (libpng), JPEG (libjpeg-turbo), TIFF (libtiff) and
// GIF (giflib), told apart by their first bytes. Pixels are x8r8g8b8 in the processor's order, rows of
// width × 4 bytes; an image with transparency is composited over white. An image of more than
// kPictMaxPixels pixels is refused before its pixels are allocated.
#pragma once
#include "platform/quickdraw/Pictures.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum class ImageFormat : int16_t { unknown = 0, png, jpeg, tiff, gif };

// The format the bytes start with.
ImageFormat ImageFormatOf(const uint8_t* data, size_t size);
// Decodes the image: 0, paramErr for an unknown format, kPictDamagedErr for damaged data, memFullErr
// for an image too large. The caller frees *pixels with DisposePtr.
OSErr ImageDecode(const uint8_t* data, size_t size, Ptr* pixels, int32_t* width, int32_t* height);
// The image as a picture of its size: a JPEG kept as it is inside the picture, any other format as its
// pixels (DirectBitsRect). The caller owns the picture.
OSErr ImageToPicture(const uint8_t* data, size_t size, PicHandle* out);
// The picture drawn at its frame's size over white, as the bytes of an RGB TIFF file: 0, kPictDamagedErr
// for a damaged picture or an empty frame, memFullErr for a frame of more than kPictMaxPixels.
OSErr PictureToTIFF(PicHandle pic, std::string* tiff);
// The same picture as the bytes of an RGB PNG file, with the same errors.
OSErr PictureToPNG(PicHandle pic, std::string* png);
// A picture of the pixels (x8r8g8b8, rows of rowBytes) at their own size.
OSErr PictFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, PicHandle* out);
