// The brush and pattern editors of the layout editor: the project's brush list (32-byte shapes of
// 16 x 16 pixels, no header) and pattern list (a 16-bit count, then 8-byte patterns of 8 x 8 pixels),
// which the layout window's pen settings hold from the project's header record. A palette picks the
// entry, fat bits edit its pixels (the drags of iconMP.h); OK puts the edited list into the project's
// list, makes the picked entry the current brush or fill pattern and marks the header record changed;
// Cancel drops every change. Main thread only.
#pragma once
#include "editor/shell/dialogMP_items.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy::paint {

// The entries the editors show: brushes 0 to 39, patterns 0 to 62 (63 is "no pattern").
inline constexpr int16_t kBrushCount = 40, kPatternCount = 63;
inline constexpr int32_t kBrushBytes = 32, kPatternBytes = 8, kPatternListHeader = 2;
// The dialogs, their grids and palettes, and the palettes' cells.
inline constexpr int16_t kBrushDialog = 1700, kPatternDialog = 1100, kFatGrid = 3, kPalette = 4;
inline constexpr int16_t kBrushCell = 22, kBrushColumns = 4, kPatternCell = 20, kPatternRows = 8;

void editbrush();
void editpat();

// The entry of a palette cell at the point (palette corner at `origin`), -1 for none: brushes go
// across 4 columns, patterns down 8 rows; the pattern palette's last cell is empty.
int16_t brushat(Point origin, Point p);
int16_t patternat(Point origin, Point p);
// The brush and pattern editors' filter (the callback table's slots 26 and 28), on the editor's own
// state as `context`.
bool listfilter(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);

}  // namespace pellamy::paint
