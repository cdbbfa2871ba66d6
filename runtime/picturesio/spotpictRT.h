// Spots drawn into a picture (`spotopic`): what the system clipboard offers as the picture of copied
// spots and what spots dragged out of a card window carry. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// The widest row, in bytes, of the world spots are drawn in; a deeper world than that allows is halved.
inline constexpr int32_t kSpotPictLargestRow = 16380;

// The depth of the world for spots `width` pixels across: the offscreen depth halved while it is above
// 1 and its rows (width x depth / 8 bytes, in whole bytes a pixel) would pass the widest row.
int16_t spotpictdepth(int16_t depth, int32_t width);
// A new picture of every spot of the list over the union of their rectangles, its frame that union;
// the caller owns it. None for an empty list or when no world can be made; the current world and port
// are left as they were.
PicHandle spotopic(Handle list);
