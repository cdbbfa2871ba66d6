// The window-style tiles of the window info dialog: eleven pictures of window styles in a box of
// three rows, one of them chosen with a focus ring; choosing a tile enables the dialog's window-option
// items that its style allows. The numbering of styles and tiles, the tiles' places, the tracking of a
// click on a tile and the dialog's filter. The picker's state (the chosen tile, the box, each tile's
// hit rectangle) is the browsers' (editorglobals.browsers). Main thread only.
#pragma once
#include "editor/shell/dialogMP_items.h"
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy {

// The window styles (the language's names).
inline constexpr int16_t kStyleStandard = 0, kStyleScrolling = 1, kStyleRoundRect = 2, kStyleDialog = 3,
                         kStylePlain = 4, kStyleShadow = 5, kStylePalette = 6, kStyleMovable = 7,
                         kStyleCustomWindow = 8, kStyleCustomPalette = 9, kStyleCustomDialog = 10,
                         kStyleMetal = 11;
inline constexpr int16_t kTileCount = 11;
// The tiles' pictures: tile n shows picture kTilePictures + n.
inline constexpr int16_t kTilePictures = 300;
// The box of the tiles and a tile's size and pitch.
inline constexpr int16_t kTileBoxWidth = 280, kTileBoxHeight = 150;
inline constexpr int16_t kTileWidth = 60, kTileHeight = 44, kTileColumnPitch = 66, kTileRowPitch = 50,
                         kTilesPerRow = 4;
// The window info dialog's items whose enabling follows the style.
inline constexpr int16_t kStyleItems[6] = {7, 8, 9, 10, 11, 13};
// The focused items in which only number keys pass.
inline constexpr int16_t kNumberItemsFirst = 5, kNumberItemsLast = 8;

// The tile of a style (anything unknown, and roundRect, shows tile 0) and the style of a tile.
int16_t wdstyle2tilenum(int16_t style);
int16_t tilenum2wdstyle(int16_t tile);
// Tile n's rectangle in the box (the box's top left given).
Rect tilerect(Point boxtopleft, int16_t tile);
// Places the box at a top-left corner and sets every tile's hit rectangle (updatetile draws there).
void placetiles(Point topleft);
// Draws the tiles and the chosen tile's ring; on the terminal, names the chosen tile.
void updatetile(InfoDialog* dialog);
// Draws tile n's picture (PICT kTilePictures + n) into the rectangle of the current port through a
// 32-bit offscreen erased white, and makes the rectangle the tile's hit rectangle; nothing when no
// offscreen can be made.
void DrawMaskedTile(int16_t tile, const Rect& r);
// The dialog's redraw over its drawn items on a display (InfoDialogDrawing, callback table slot
// kTileRedrawSlot): each tile's picture at its place, the chosen one ringed.
void Pfiltertileredraw(const InfoDialog* dialog);
// Tracks a press on tile n from `down` to the release at `up`: 1 when it was released inside tile n;
// 0 for the chosen tile and for a press outside it.
int16_t trackwdctl(Point down, Point up, int16_t tile);
// Enables and disables the items 7, 8, 9, 10, 11 and 13 that the style allows; styles above 11 change
// nothing.
void setchecks(InfoDialog* dialog, int16_t style);
// The window info dialog's filter: keys as the dialogs take them (Return and Enter confirm, Escape and
// command keys the standard editing, non-number keys swallowed in items 5 to 8), a press on a tile
// chooses it; the click is then left to the dialog.
bool filtertile(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);

}  // namespace pellamy
