// The bits bottlenecks of image spots' draws, the shape the callback table's externals call (bitsRT.h
// holds the rest of the bits procedure).
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// The bits bottleneck of an image spot's draw: puts srcRect of the pixels (a pixel map) onto dstRect of
// the current port with the picture information of the draw that DrawPictureInfo is making
// (picturesioown().draw); the transfer mode is then the spot's own, and `mask` limits a matrix-less
// alpha draw. Called outside such a draw (by an external through the callback table), it copies the
// bits plainly with the mode and mask it is given.
void PpdataRTstdbitsproc(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                         RgnHandle mask);
// The same bottleneck for a draw into a PDF page. Pages are drawn through a port here, as the screen is,
// so it does the same work.
void PpdataRTquartzstdbitsproc(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                               RgnHandle mask);
