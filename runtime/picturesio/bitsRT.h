// The picture bits procedure: an image spot's pixels put into the current port with its picture
// information applied. Copies are stretched by nearest pixel (CopyBits); rotation, the quad and the
// alpha transfer modes go through a matrix, sampled bilinearly (DrawBitsThroughMatrix). The op colour
// replaces the port's for the draw, and in the transparent mode the back colour too, so that pixels of
// that colour are left out; the opacity scales a copy's alpha in the straight alpha mode.
#pragma once
#include "platform/quickdraw/Pictures.h"
#include "runtime/picturesio/bitsprocRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/pictinfoRT.h"

#include <cstdint>

// Transfer modes the procedure tells apart.
inline constexpr int16_t kModeTransparent = 36;
inline constexpr int16_t kModeFirstGraphics = 256;  // the graphics modes, alpha ones, from here
inline constexpr int16_t kModeStraightAlpha = 256;
inline constexpr int16_t kModeLastAlpha = 258;  // straight alpha, alpha on white, alpha on black

// What one draw of a spot's picture hands the bits procedure: the spot, a copy of its picture
// information taken when the draw began, its cache entry and its outline region.
struct SpotPictDraw {
    const uint8_t* spot;
    PictInfo info;
    PictCacheEntry entry;
    RgnHandle clip;
};

// The alpha of a pixel drawn at transparency t (0 to 100): round(a × (100 − t) / 100), halves away from 0.
uint8_t opacityalpha(uint8_t a, int16_t t);
// The matrix of a rotated or distorted draw, from the source's pixels to the destination: rotated by
// the degrees (remainder of 360, sign kept) about the source's centre, or else the source's corners
// mapped onto the quad, then scaled to the destination's size and moved to its centre.
void pictdrawmatrix(const Rect* src, const Rect* dst, int16_t rotation, const Point quad[4], PictMatrix* out);
// The matrix in its stored form: nine 16.16 values in row order, the row form of the column matrix.
void storedmatrix(const PictMatrix* m, uint8_t out[kPictMatrixSize]);
