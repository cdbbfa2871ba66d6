// Multi-column lists: the list definitions that draw (LMListDefinition) and measure
// (LMJustMeasureDefinition) a list whose user handle holds a column table (columnlayoutRT.h). A list of
// this kind has one column of cells, one cell per row; the definition builds the row's text (from the
// table's array, else the list's record of list fields (listfieldRT.h), else the cell's own
// data), splits it into columns at the table's item delimiter, paints
// the row's background and dividers and hands each column's item to the cell drawing of mccellRT.h.
//
// The close message of LMListDefinition releases the table; the measuring definition never does (its
// caller detaches the table first). Main thread only.
#pragma once
#include "platform/toolbox/Lists.h"

#include <cstdint>
#include <string>

void LMListDefinition(int16_t message, bool selected, const Rect* cellRect, Cell cell, int16_t dataOffset,
                      int16_t dataLen, ListHandle list);
void LMJustMeasureDefinition(int16_t message, bool selected, const Rect* cellRect, Cell cell,
                             int16_t dataOffset, int16_t dataLen, ListHandle list);
// The text of a row as the definitions split it into columns (from the table's array, the list's
// record or the cell's own data), each column followed by the table's item delimiter; false when the
// list has no table.
bool mclistrowtext(ListHandle list, int32_t row, std::string* out);
// The column table the definitions keep in the list's user handle, or nil when the list has none.
Handle mclisttable(ListHandle list);

// The colours standing for the theme's brushes in the theme look: the selection of an active and of an
// inactive list, and the two row bars of GREENBAR.
inline constexpr RGBColor kListSelectActive{0x3B3B, 0x9999, 0xFCFC};
inline constexpr RGBColor kListSelectInactive{0xD4D4, 0xD4D4, 0xD4D4};
inline constexpr RGBColor kListRowEven{0xEDED, 0xF3F3, 0xFEFE};
inline constexpr RGBColor kListRowOdd{0xFFFF, 0xFFFF, 0xFFFF};
