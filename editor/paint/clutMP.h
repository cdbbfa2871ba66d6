// The colour table editor of the project browser: the 256 entries of a project's colour table ('clut':
// seed, flags, size, then entries of value, red, green, blue, big-endian as stored) as a 16 x 16 grid
// of swatches in dialog 1200, on a working copy in host order widened to 256 entries (white first,
// black last, both fixed). A click selects an entry, a drag or a shift-click a range (always within 1
// to 254); Edit Colour asks for the first entry's colour, Blend spreads the range between its end
// colours, Copy and Paste exchange a range's colours with the editor's colour clipboard
// (editorglobals.paint.colourclip). OK writes the table back in stored order.
//
// The colour table chooser: dialog 850 lists the colour tables of the layout editor's project (and of
// the shared project, unless the project is an application) by name, with the default table's row,
// and answers the chosen table's id, one of five colour modes and whether to remap the colours.
// Main thread only.
#pragma once
#include "editor/shell/dialogMP_items.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy::paint {

inline constexpr int16_t kClutDialog = 1200, kClutEdit = 3, kClutBlend = 4, kClutCopy = 5, kClutPaste = 6;
// The grid: fixed in the dialog, entry n in column n / 16 and row n % 16 of 14-pixel cells.
inline constexpr Rect kClutGrid{42, 166, 266, 390};
inline constexpr int16_t kClutCell = 14, kClutSide = 16, kClutEntryCount = 256;
// Where the colour picker is placed when an entry's colour is edited.
inline constexpr Point kPickerPlace{50, 40};
inline constexpr int32_t kClutHeader = 8, kClutEntryBytes = 8, kClutTableBytes = 2064, kRGBBytes = 6;

// 1 when confirmed (the handle holds the edited 256-entry table, stored order), 0 when cancelled.
int16_t editclut(Handle data);

inline constexpr int16_t kChooserDialog = 850, kChooserFirstMode = 3, kChooserLastMode = 7, kChooserRemap = 8,
                         kChooserList = 11;
// The id that names the system's default colour table, and the default row's name in STR# 1000.
inline constexpr int32_t kDefaultClutId = -31234;
inline constexpr int16_t kEditorMessages = 1000, kDefaultClutName = 32;
// 1 when confirmed (the chosen table's id, the mode 0 to 4 and the remap flag written; the id kept
// when no row is chosen), 0 when cancelled (nothing written).
int16_t selclut(int32_t* clutid, int16_t* mode, int16_t* remap);
// The chooser's filter: a double click on the list confirms (item 1); the rest is left to the dialog.
bool patfilterclut(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);
// The Objects menu's Colour Table: the chooser over the edited layer's table (the id and the palette
// mode of its card or background record). On OK the record takes the choice and is marked changed,
// the layer draws with the chosen table and, when asked, the objects of `list` (the layer's) have
// their colours remapped from the old table to it.
void chooseclut(Handle list);

// The entry under a grid point, clamped to 1 to 254; -1 outside the grid.
int16_t clutentryat(Point p);
// The selected range's inner entries blended between its ends, in a host-order table.
void blendrange(uint8_t* table, int16_t first, int16_t last);

}  // namespace pellamy::paint
