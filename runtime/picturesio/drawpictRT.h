// Drawing an image spot's picture and the decoded-picture cache. `getcachepicture` makes a spot's
// picture ready once: it takes the picture data (or reads the picture file the spot names), draws it
// into an offscreen buffer with the picture filters applied, makes an image over the buffer's pixels
// and keeps the entry in the cache (objectrefs' pictcacheRT), so that later draws of the spot copy
// pixels from the buffer instead of playing the picture again. `DrawPictureInfo` draws a spot's picture
// at the destination its aspect mode gives (calcdestrect), clipped to the spot's outline, through the
// bits procedure (bitsRT.h), which applies the op colour, magnification, rotation, quad and opacity.
// A spot whose don't-cache flag is set, or whose buffer would exceed kPictMaxPixels, is played from its
// picture on every draw.
#pragma once
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictinfoRT.h"

#include <cstdint>

// The longest buffer row: a picture wider than this at the buffer's depth is buffered at a lower one.
inline constexpr int32_t kPictBufferMaxRow = 16380;
// The memory a new buffer asks the memory-pressure hook for beyond its own pixels.
inline constexpr int32_t kPictBufferHeadroom = 100000;

// Makes the spot's picture ready: 1 with the entry (from the cache or newly made and cached) in *out,
// 0 when there is no picture or it cannot be read.
int16_t getcachepicture(const uint8_t* spot, PictCacheEntry* out);
// The depth a picture of the width is buffered at, from `depth`: halved while a row would exceed
// kPictBufferMaxRow bytes and the depth is above 1.
int16_t pictbufferdepth(int16_t depth, int32_t width);
// A click at the point (window coordinates) on an image spot's picture: 0 when the picture lets it
// through there (click-through on, the picture cached, and there the pixel is the op colour in
// transparent mode, or its alpha is at most the threshold in the alpha modes; outside a quad), else 1.
int16_t PictureClickHit(const uint8_t* spot, Point where);
// Draws the spot's picture into the current port; nothing for a spot without a picture list, without
// picture data, or whose picture is damaged.
void DrawPictureInfo(const uint8_t* spot);
// Keeps the picture's rectangles in step when the spot's rectangle becomes `newrect` (called before the
// spot's bounds change).
void offsetpicturerects(uint8_t* spot, const Rect* newrect);
// Pins a rectangle of w's size inside bounds: w itself when it lies inside, else moved (and cut where
// it overlaps) to lie along the edges it crosses.
void pinrect(const Rect* w, const Rect* bounds, Rect* out);
