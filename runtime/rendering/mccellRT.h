// The cells of multi-column lists by column type: text with its fitting, alignment and selection
// colours, cell format and outline headers, numbers (number and money formats, percent, scientific,
// words), dates, font names, pattern swatches, icons and pictures; and the width each item needs, for
// the measuring pass.
//
// Everything works inside the drawing state of one cell (`CellDraw`), which the list definition of
// mclistRT.h fills for each column before it hands the column's item over; the port's font, size, style
// and foreground colour are already the column's. Items are MacRoman bytes. A missing resource draws
// nothing in its place; a text that is no number or no date is shown as it stands. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Lists.h"
#include "runtime/rendering/columnlayoutRT.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct CellDraw {
    ListRec* list;
    ColumnTable* tab;
    ColumnEntry* cPtr;  // the current column
    Rect theRect;       // the cell
    int16_t leftStop, rightStop, colWidth, maxRight, margin, workingWidth, penV;
    int16_t justFlag;  // kJustCenter, kJustRight or kJustLeft
    int16_t theTrunc;
    Handle hClut;        // the list palette
    RGBColor HiliteRGB;  // the port's highlight colour at the start of the cell
    bool rootActive;     // the list's window is active (the theme look's selection colour)
};

// Draws the item in the current column by its type (the column's, or text without TYPE).
void drawcolumnitem(CellDraw* d, int16_t type, std::string_view item, bool selected);
// The width the item needs in the current column by its type.
int32_t measurecolumnitem(CellDraw* d, int16_t type, std::string_view item);

// Text fitted and aligned in the column with the selection colours.
void drawTheText(CellDraw* d, std::string_view text, bool selected);
// A text item with an optional cell format header (columns with the cell-format flag).
void drawColorizedText(CellDraw* d, std::string_view text, bool selected);
void drawOutlineColumn(CellDraw* d, std::string_view text, bool selected);
// The text a number or date item shows: formatted by the column type, or the item unchanged.
std::string numbertext(const ColumnTable* t, int16_t type, std::string_view item);
std::string datetext(int16_t type, std::string_view item);
// Whether the highlight colour is black (the port's, or HILITE's when it gave one).
bool blackhilite(const CellDraw* d);

// The cell's selection background: HILITE's colour, the theme's, or the port's highlight colour.
RGBColor selectioncolor(const CellDraw* d);
