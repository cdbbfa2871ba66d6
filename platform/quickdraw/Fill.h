// Seed fills and bitmaps made into regions: the paint bucket's fill area (SeedCFill, SeedFill) and the
// lasso's outline of drawn pixels (BitMapToRegion).
//
// The fills are our own scan-line flood: from the seed, each run of matching pixels on a row is taken
// whole, and the rows above and below are searched along it for runs not yet taken; pixels connect
// through their four sides only. The one-bit destination gets 1 for the pixels reached and 0 for every
// other pixel of its rectangle. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"

// The error of BitMapToRegion for a map deeper than one bit.
inline constexpr OSErr pixmapTooDeepErr = -148;

// The pixels of srcRect connected to the seed (a point in srcRect's coordinates) whose value is the
// seed pixel's, written as 1 bits into dstRect of the one-bit destination (same size; other sizes do
// nothing). With a search procedure, a pixel matches when the procedure answers for its colour the
// same position as for the seed's.
void SeedCFill(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect,
               int16_t seedH, int16_t seedV, ColorSearchProcPtr matchProc, int32_t matchData);
// The one-bit form: the clear pixels connected to the seed (a pixel offset from the rectangles'
// top-left), over rows of srcRow and dstRow bytes, height rows of `words` 16-bit words.
void SeedFill(const void* srcPtr, void* dstPtr, int16_t srcRow, int16_t dstRow, int16_t height, int16_t words,
              int16_t seedH, int16_t seedV);
// The region of the set pixels of a one-bit map (bounds in its own coordinates). 0, pixmapTooDeepErr
// for a deeper pixel map, or memFullErr (the region is then left as it was).
OSErr BitMapToRegion(RgnHandle region, const BitMap* bMap);
