// Quartz images: immutable pictures made from a copy of pixels, kept as reference-counted cairo image
// surfaces.
//
// Records keep an image in a 4-byte slot, so an image travels as a 32-bit id from this file's registry
// (0 is none). Each image counts its holders; the last release destroys the surface. Not thread-safe.
#pragma once
#include "platform/quartz/Quartz.h"

#include <cstddef>
#include <cstdint>

using CGImageRef = uint32_t;

// An image of width x height 32-bit pixels (the native-order x8r8g8b8 form of the 32-bit worlds, or
// a8r8g8b8 premultiplied with `alpha`) copied from `data`, rows `bytesPerRow` apart. 0 when the size is
// empty or too large, the row size too small, or the pixels cannot be had.
CGImageRef CGImageCreateWithPixels(const void* data, size_t width, size_t height, size_t bytesPerRow,
                                   bool alpha);
CGImageRef CGImageRetain(CGImageRef image);
void CGImageRelease(CGImageRef image);
size_t CGImageGetWidth(CGImageRef image);  // 0 for an image that does not exist
size_t CGImageGetHeight(CGImageRef image);
// The pixel at (x, y) in the native 32-bit form, 0 outside the image.
uint32_t CGImageGetPixel(CGImageRef image, size_t x, size_t y);
// The images alive now (a test's leak check).
int32_t CGImageLiveCount();
// Draws the image scaled into the rectangle of the context's user space (its top row at the
// rectangle's top), smoothly filtered, with the context's clip, transform and alpha. Nothing for an
// image that does not exist or an empty rectangle.
void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image);
