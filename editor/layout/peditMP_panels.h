// The fill and pen swatches in the bottom-left corner of a layout window and the panels they open: a
// grid of the colour table's colours for the foreground, the project's 64 patterns, a second colour
// grid for the background and, for the pen, the eight pen sizes. A chosen cell changes the current
// LayoutPenState and goes to the selected objects of the edited layer. Works on the loaded layout
// window (peditMP.h).
#pragma once
#include "editor/core/layoutdataMP.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy::pedit {

// The result codes of a panel's cells: the field of the pen state each sets.
enum PanelResult : int16_t {
    kPanelNone = 0,
    kPanelPenPattern = 1,
    kPanelFillPattern = 2,
    kPanelPenFore = 3,
    kPanelFillFore = 4,
    kPanelPenBack = 5,
    kPanelFillBack = 6,
    kPanelPenSize = 7,
};

// The swatches (window coordinates).
Rect fillswatch();
Rect penswatch();
void fillpopup(const LayoutPenState& state);
void penpopup(const LayoutPenState& state);
void invalpopup();
// 1 when the point is in a swatch and its panel ran; else 0.
int16_t hitpopup(Point where);
// The panel's rectangle (global) for the layout window's port at the global top-left and bottom-right,
// and its content (128 pixels high).
Rect panelrect(Point topleft, Point bottomright, bool colour, bool pen);
Rect panelcontent(const Rect& panel);
// The cell under the point (content coordinates, from the content's top-left): the field it sets in
// the state and the result code, the later section winning; kPanelNone when no cell is hit. `cell`
// gets the cell's rectangle.
int16_t panelcell(Point where, bool colour, bool pen, LayoutPenState* state, Rect* cell);
// The cell under the point (panel coordinates) in the panel: its field set in the state, its mark
// moved there and its tip shown; the marks and the tip go when no cell is hit. The result code.
int16_t blinkpopup(WindowRef panel, Point where, const Rect& content, LayoutPenState* state, bool pen,
                   bool colour);
// Runs the fill panel (0) or the pen panel (1): while the button is held, the swatches preview the
// cell under the pointer and the release chooses; after a shift-click the panel stays open and each
// click in a cell chooses, until a click outside its cells.
void trackpopup(int16_t pen);
// Closes the panel when the window is the loaded layout window's open panel.
void closepopup(WindowRef window);
// The panel's tip text of a cell: "None" for the no-pattern cell of a pattern grid, else the index + 1.
void paneltiptext(int16_t result, int16_t index, StringPtr text);

}  // namespace pellamy::pedit
