// The bitmap being painted and plain one-bit bitmaps: `drawbmap` draws the paint graphic that is open
// for painting (the live bitmap of drawcardRT.h) over the card, framed in grey; `NewBitMap` allocates
// the bits of a one-bit bitmap. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// Allocates the bits of a one-bit bitmap over the rectangle (rows of ((width + 15) / 16) * 2 bytes,
// cleared): 0, or kErrNoMemory (the bitmap then has no bits). The caller disposes of baseAddr with
// DisposePtr.
int16_t NewBitMap(BitMap* map, const Rect* r);
// Draws the bitmap being painted into the current port: its extent framed one pixel outside in the
// 50% grey, then its eight-bit pixels copied over its bounds. Nothing while nothing is painted, or
// (unless capturing) when the extent lies outside the port's visible region.
void drawbmap();
