// The multi-column form of the list dialog: the lines of `ask list ... style LAYOUT` laid out in
// the columns of the layout. The layout is parsed (columnlayoutRT.h), every line is measured by
// the measuring definition so that each column gets its natural width (narrowed when the columns are
// wider than the screen allows), and the rows are then drawn by the multi-column definition into an
// offscreen world, one row at a time, for the dialog to show; without a display the rows are written as
// text, column after column.
//
// Both lists read the rows through a record of the list dialog's kind (listfieldRT.h) over one text
// of the lines; the lists live on a hidden window of their own while the dialog runs. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Lists.h"

#include <cstdint>
#include <string>
#include <vector>

// The room the columns may take: the main screen's width less this.
inline constexpr int16_t kColumnListScreenMargin = 140;

struct ColumnListDialog {
    WindowRef host = 0;
    ListHandle list = 0;  // drawn by LMListDefinition; its user handle is the table
    GWorldPtr world = 0;  // one row's pixels
    Handle text{};        // the lines, each ended by a return: the text the lists' records read
    int16_t width = 0, height = 0;
    std::vector<int32_t> textwidths;  // characters of each column in the terminal's text
};

// Parses the layout (a handle of its text) and lays the lines out. 0, or kErrBadColumnSpec with
// the parser's message as the error's words (and in the result text); kErrNoMemory when the lists
// cannot be made.
int16_t opencolumnlist(Handle columnlayout, const std::vector<std::string>& lines, ColumnListDialog* out);
// The row's text for the terminal: each column's item as the column shows it (numbers and dates
// formatted, headers dropped), padded to the column's widest item, the columns two spaces apart.
std::string columnrowtext(ColumnListDialog* d, int32_t row);
// The row drawn, selected or not, as width × height opaque premultiplied ARGB pixels.
void paintcolumnrow(ColumnListDialog* d, int32_t row, bool selected, std::vector<uint32_t>* argb);
// Disposes of the lists (the close message releases the table), the world and the window.
void closecolumnlist(ColumnListDialog* d);

// The narrowing of step 3 of the layout: the widest column gives up the excess alone when it is wider
// than the second-widest by more than the excess; otherwise it first comes down to the second-widest and
// then every widest column loses a pixel a round until the total fits the room.
void narrowcolumns(std::vector<int32_t>* widths, int32_t room);
