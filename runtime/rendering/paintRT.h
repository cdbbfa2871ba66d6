// Paint graphics (style 105): a rectangle of pixels kept in the spot's data, one bit per pixel or eight
// bits per pixel indexed through the drawing colour table, copied onto the current port with the spot's
// transfer mode or, with mode -1, transparently: the area the picture encloses is cleared to white first
// and the pixels are then or-ed over it, so the background shows through only the white pixels outside
// the enclosed shapes. A spot with autoDim is dimmed afterwards while its window is inactive.
//
// Pixel rows run top row first, each padded to the row bytes `calcsizewidth` gives for the bounds at the
// depth: ((width + 15) / 16) * 2 bytes at one bit (most significant bit leftmost, 1 black), the width
// rounded up to a multiple of 4 at eight bits. Data too short for its bounds draws nothing. Main thread
// only; the drawing-pass state is drawpassRT's.
#pragma once
#include "runtime/types/layouts.h"

#include <cstdint>

// The whole drawing of a paint graphic; mode is the card drawing's mode (0 to 4), depth the port's.
void LowDrawPaintGrc(SpotRecord* spot, int16_t mode, int16_t depth);
// Copies an eight-bit bitmap onto the current port.
void LowDrawColorPaintGrc(SpotRecord* spot);
// Copies a one-bit bitmap onto the current port; nothing for an eight-bit one.
void LowDrawBWPaintGrc(SpotRecord* spot);
