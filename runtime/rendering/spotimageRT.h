// Spot images for output, the bitmap being painted and plain one-bit bitmaps. When a card is printed,
// exported or captured, `lowimagespots` draws a spot that the target cannot take as drawing (a native
// control, a field's text and frame, a theme fill, a focus ring) into an offscreen image over its
// extent and copies the image onto the target through a mask of what was drawn; `captureYeti` draws a
// combo box or search field for that image. `drawbmap` draws the paint graphic that is open for
// painting (the live bitmap of drawcardRT.h) over the card, framed in grey; `NewBitMap` allocates the
// bits of a one-bit bitmap. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// Allocates the bits of a one-bit bitmap over the rectangle (rows of ((width + 15) / 16) * 2 bytes,
// cleared): 0, or kErrNoMemory (the bitmap then has no bits). The caller disposes of baseAddr with
// DisposePtr.
int16_t NewBitMap(BitMap* map, const Rect* r);
// Draws the bitmap being painted into the current port: its extent framed one pixel outside in the
// 50% grey, then its eight-bit pixels copied over its bounds. Nothing while nothing is painted, or
// (unless capturing) when the extent lies outside the port's visible region.
void drawbmap();

// Draws spot `index` of the list for output into the target port: directly what can be drawn so, then
// (for the spots that need it) through an image of its extent copied with a mask; `mode` is the
// drawing mode handed on to lowdrawspots. Unless capturing, a spot whose extent misses the update
// region (none: every spot) is skipped.
void lowimagespots(int16_t mode, Handle spots, int16_t index, RgnHandle update, CGrafPtr target);
// Draws a combo box (231) or search field (232) button into the current port, over its bounds grown
// by 5 pixels erased in the window's theme background; 1 when drawn, 0 for any other style.
int16_t captureYeti(const SpotRecord* spot, Handle spots, int16_t index, RgnHandle update, CGrafPtr target);
