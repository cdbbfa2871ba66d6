// Small drawing and file helpers of the editor's shell: single pixels of offscreen bitmaps, quarter
// turns of points and rectangles, a pressed rectangle tracked under the mouse, and the folder ids of
// catalog items. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

namespace pellamy {

// The row bytes of a bitmap record without the pixel map's flag.
inline constexpr int16_t kRowBytesMask = 0x3FFF;

// A 1-bit bitmap: 8 pixels a byte, the leftmost in the most significant bit. The pixel must lie
// inside the bounds.
bool getpixel(int16_t h, int16_t v, const BitMap* map);
void setpixel(int16_t h, int16_t v, const BitMap* map);
// An 8-bit pixel map: one byte a pixel. setcpixel answers the value stored.
uint8_t getcpixel(int16_t h, int16_t v, const BitMap* map);
uint8_t setcpixel(int16_t h, int16_t v, const BitMap* map, uint8_t value);
// Makes the current port draw into the bitmap: with `colour`, as an 8-bit indexed pixel map over the
// bitmap's bytes (the port's own pixel map otherwise kept, its colour table too), else as a 1-bit
// bitmap; the port's bounds and visible region become the bitmap's bounds. The bytes stay the caller's
// and must outlive the port's use of them.
void setportbits(const BitMap* bits, int16_t colour);
// A quarter turn about the rectangle's centre, the way editorglobals.shell.rotatedirection says.
void rotpoint(const Rect* r, Point* p);
// A quarter turn of the rectangle about its centre: width and height exchanged.
void rotrect(Rect* r);
// Tracks a click that went down at `start` (the current port's coordinates) over the rectangle: it
// shows pressed (inverted) while the mouse is inside; true when the button came up inside. A click
// outside the rectangle answers false at once; the rectangle is drawn as it was afterwards.
bool tracktouch(Point start, const Rect* r);
// The id of the named folder, or of the folder that holds the named file (no name or an empty one: the
// folder itself), and whether the item is a folder; the file system's error.
int16_t GetDirectoryID(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int32_t* id, bool* isfolder);
// Ends the program at once, without clean-up.
[[noreturn]] void myExitToShell();

}  // namespace pellamy
