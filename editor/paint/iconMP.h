// The icon and cursor editors of the project browser: black-and-white icons ('ICON', 32 x 32 pixels,
// 4 bytes a row) and cursors ('CURS': a 16 x 16 image and mask of 2 bytes a row and the hot spot, v
// then h, big-endian in the project) edited pixel by pixel in fat bits (each pixel a 7 x 7 cell on an
// 8-pixel step) in dialogs 1750 and 10000, on a working copy written back only on OK.
//
// A press on a grid cell decides the drag: a clear pixel makes the drag set pixels, a set one clear
// them; every cell the drag crosses (the straight way from the press to the release) takes that
// action once. The cursor editor's hot-spot grid moves the hot spot to the cell clicked; its Make Mask
// computes the mask of the image (its set pixels and the clear ones they enclose); Try It shows the
// edited cursor as the mouse cursor until Stop Trying. The icon editor's Paste (Command-V) draws the
// clipboard's picture unscaled, centred when it is smaller than the icon. Main thread only.
#pragma once
#include "editor/shell/dialogMP_items.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <vector>

namespace pellamy::paint {

// The stored sizes.
inline constexpr int32_t kIconBytes = 128, kCursorBytes = 68, kCursorPlaneBytes = 32;
inline constexpr int16_t kIconSide = 32, kCursorSide = 16, kCellStep = 8, kCellSide = 7;
// The dialogs and their items.
inline constexpr int16_t kIconDialog = 1750, kIconRevert = 3, kIconPaste = 4, kIconView = 5, kIconGrid = 6;
inline constexpr int16_t kCursorDialog = 10000, kCursorRevert = 3, kCursorMask = 4, kCursorTry = 5,
                         kCursorStop = 6, kCursorImage = 7, kCursorMaskGrid = 8, kCursorHot = 9,
                         kCursorWhite = 10, kCursorGray = 11, kCursorBlack = 12;

// The editors: 1 when confirmed (the handle's bytes replaced), 0 when cancelled or the data is not of
// the type's size.
int16_t editicon(Handle data);
int16_t editcursor(Handle data, int16_t id);

// The pixel of row and column of a plane `side` pixels wide (bit 0 the high bit of byte 0), and its
// setting.
bool bitat(const uint8_t* plane, int16_t side, int16_t row, int16_t column);
void setbit(uint8_t* plane, int16_t side, int16_t row, int16_t column, bool on);
// A drag over a grid of `side` cells from the press through the points of its way to the release
// (dialog coordinates, the grid's top-left corner at `origin`): the press's pixel decides the action,
// each cell crossed takes it once. False when the press misses the grid.
bool dragcells(uint8_t* plane, int16_t side, Point origin, Point press, Point release,
               const std::vector<Point>& way = {});
// The cursor's mask from its image.
void cursormask(const uint8_t* image, uint8_t* mask);
// The icon editor's and the cursor editor's filters (the callback table's slots 23 and 24), each on its
// editor's own state as `context`.
bool iconfilter(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);
bool cursorfilter(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);

}  // namespace pellamy::paint
