// Lists of windows: the list record, its cells with their data and selection, its scroll bars and the
// list definition that draws its cells. A list is a record with a 32-bit id (`ListHandle`, never 0 for
// a live list). The record is the owner's to read and write directly (`GetListRec`): the program's own
// click and update engines move its visible cells, its click bookkeeping and its rows' selected flags in
// place, and every call below reads the same record back.
//
// Cells are (v, h): v the row, h the column, both from 0. Every cell keeps its own data bytes and a
// selected flag. The selected flag of a row is the flag of its cell in column 0 (`LGetRowSelect`,
// `LSetRowSelect`): the engines that select by row and `LGetSelect`/`LSetSelect` on column 0 see the
// same flag, and the update draws every cell of a row by that row's flag.
//
// The scroll bars are live-tracking scroll-bar controls of the list's window (Controls.h), placed
// against the view's right (vertical) and bottom (horizontal) edges; their value is the first visible
// row or column and their maximum the rows or columns that do not fit whole.
//
// The list definition is called with the messages init (when the list is made), draw and hilite (a
// cell), and close (when the list is disposed). Drawing happens only while the list's drawing is on.
// Lists die with LDispose; a list whose window is gone answers as no list. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"

#include <cstdint>

using ListHandle = uint32_t;

struct Cell {
    int16_t v;  // row
    int16_t h;  // column
};

// The list definition: message, the cell's selected flag, its rectangle (the port's local coordinates),
// the cell, the offset and length of its data (offset 0 and the cell's data length; the definition
// reads the bytes with LGetCell or LGetCellData), and the list.
using ListDefProcPtr = void (*)(int16_t message, bool selected, const Rect* cellRect, Cell cell,
                                int16_t dataOffset, int16_t dataLen, ListHandle list);
// The click loop: called while a click is tracked; false ends the tracking.
using ListClickLoopUPP = bool (*)();

inline constexpr int16_t lInitMsg = 0, lDrawMsg = 1, lHiliteMsg = 2, lCloseMsg = 3;

// Selection flags.
inline constexpr uint8_t lOnlyOne = 0x80, lExtendDrag = 0x40, lNoDisjoint = 0x20, lNoExtend = 0x10,
                         lNoRect = 0x08, lUseSense = 0x04, lNoNilHilite = 0x02;
// List flags: automatic scrolling while a click is tracked, vertically and horizontally.
inline constexpr uint8_t lDoVAutoscroll = 0x02, lDoHAutoscroll = 0x01;
// The width of a list's scroll bars.
inline constexpr int16_t kListScrollBarWidth = 15;
// The most rows and columns a list keeps.
inline constexpr int16_t kListMaxCells = 32767;

struct ListRec {
    Rect rView;          // the view, in the port's local coordinates
    GrafPtr port;        // the port the list draws into
    WindowRef window;    // the window that owns the list and its scroll bars
    Point indent;        // h across, v down: where a cell's text starts inside the cell
    Point cellSize;      // h: column width, v: row height
    Rect visible;        // top: first visible row, bottom: the row below the view; left/right columns
    ControlRef vScroll;  // the vertical scroll bar, or 0
    ControlRef hScroll;  // the horizontal scroll bar, or 0
    uint8_t selFlags;    // selection flags
    bool lActive;        // the list is active (its window's front)
    uint8_t listFlags;   // list flags
    bool drawing;        // the list draws as it changes
    uint32_t clikTime;   // ticks of the latest click
    Point clikLoc;       // point of the previous click
    Point mouseLoc;      // the mouse as last read while tracking
    ListClickLoopUPP lClickLoop;
    Cell lastClick;   // the cell of the latest click
    uint32_t refCon;  // the owner's 32-bit value
    ListDefProcPtr listDefProc;
    Handle userHandle;  // the owner's handle
    Rect dataBounds;    // top 0, left 0; bottom the row count, right the column count
};

// A new list of the window: the view, the cells of the data bounds (top and left 0), the cell size (0
// for either: the view's width, the port's line height), the definition, and which scroll bars it has.
// The definition is sent the init message. 0 when the window is not valid or the bounds are bad.
ListHandle LNew(const Rect* rView, const Rect* dataBounds, Point cellSize, ListDefProcPtr def,
                WindowRef window, bool drawIt, bool hasGrow, bool scrollHoriz, bool scrollVert);
// Sends the close message, disposes the scroll bars and forgets the list.
void LDispose(ListHandle list);
bool IsValidList(ListHandle list);
// The list's record, valid until the list is disposed; nullptr for no list.
ListRec* GetListRec(ListHandle list);

// Inserts count rows (columns) before rowNum (colNum), at the end when it is past the last; answers the
// first one inserted (-1 for no list). Deleting count 0 deletes them all.
int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list);
void LDelRow(int16_t count, int16_t rowNum, ListHandle list);
int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list);
void LDelColumn(int16_t count, int16_t colNum, ListHandle list);

// Cell data: set (replacing it), read into the buffer (*len: its room in, the bytes read out), its
// location, and a direct look at the bytes (nullptr and 0 for a cell outside the list).
void LSetCell(const void* data, int16_t len, Cell cell, ListHandle list);
void LAddToCell(const void* data, int16_t len, Cell cell, ListHandle list);
void LGetCell(void* data, int16_t* len, Cell cell, ListHandle list);
void LGetCellDataLocation(int16_t* offset, int16_t* len, Cell cell, ListHandle list);
const uint8_t* LGetCellData(Cell cell, ListHandle list, int16_t* len);

// Selection of one cell; with next, the first selected cell at or after *cell in row order (*cell
// becomes it), false when there is none; without it, whether the cell is selected.
void LSetSelect(bool on, Cell cell, ListHandle list);
bool LGetSelect(bool next, Cell* cell, ListHandle list);
// A row's selected flag (its cell in column 0); false and nothing set for a row outside the list.
bool LGetRowSelect(int16_t row, ListHandle list);
void LSetRowSelect(bool on, int16_t row, ListHandle list);
// Every row's selected flag cleared in one pass, and the nearest row with its flag set from `from`
// towards the last row (down) or the first (up), -1 for none: what the click engine scans instead of
// asking row by row.
void LClearRowSelects(ListHandle list);
int16_t LNextSelectedRow(int16_t from, bool down, ListHandle list);
// The next cell after *cell, across a row (hNext) and then down (vNext); false past the last.
bool LNextCell(bool hNext, bool vNext, Cell* cell, ListHandle list);
// Whether the cell lies in the data bounds.
bool LCellInList(Cell cell, ListHandle list);

// The cell's rectangle in the port when it is visible, else an empty rectangle.
void LRect(Rect* cellRect, Cell cell, ListHandle list);
// Draws the cell through the definition when drawing is on and the cell is visible.
void LDraw(Cell cell, ListHandle list);
// Erases the view and draws every visible cell and the scroll bars (the region is the area to redraw;
// the whole view is drawn whatever it is).
void LUpdate(RgnHandle rgn, ListHandle list);
// Scrolls by columns and rows, kept between the first cell and the last whole view; moves the scroll
// bars and redraws when drawing is on.
void LScroll(int16_t dCols, int16_t dRows, ListHandle list);
// Scrolls the first selected cell into view.
void LAutoScroll(ListHandle list);
void LCellSize(Point cellSize, ListHandle list);
// New view width and height (the top left stays); the scroll bars follow.
void LSize(int16_t width, int16_t height, ListHandle list);
void LSetDrawingMode(bool drawIt, ListHandle list);
void LActivate(bool act, ListHandle list);
// The first cell at or after *cell whose data equals the bytes (ASCII case ignored), or for which the
// search procedure answers 0; *cell becomes it. False when none.
using ListSearchProcPtr = int16_t (*)(const void* cellData, const void* searchData, int16_t cellLen,
                                      int16_t searchLen);
bool LSearch(const void* data, int16_t len, ListSearchProcPtr searchProc, Cell* cell, ListHandle list);

// The record's fields by call.
uint32_t GetListRefCon(ListHandle list);
void SetListRefCon(ListHandle list, uint32_t refCon);
Handle GetListUserHandle(ListHandle list);
void SetListUserHandle(ListHandle list, Handle userHandle);
Rect* GetListViewBounds(ListHandle list, Rect* view);
void SetListViewBounds(ListHandle list, const Rect* view);
GrafPtr GetListPort(ListHandle list);
void SetListPort(ListHandle list, GrafPtr port);
Rect* GetListDataBounds(ListHandle list, Rect* bounds);
Rect* GetListVisibleCells(ListHandle list, Rect* visible);
Point* GetListCellSize(ListHandle list, Point* size);
Point* GetListCellIndent(ListHandle list, Point* indent);
void SetListCellIndent(ListHandle list, Point indent);
uint8_t GetListSelectionFlags(ListHandle list);
void SetListSelectionFlags(ListHandle list, uint8_t flags);
uint8_t GetListFlags(ListHandle list);
void SetListFlags(ListHandle list, uint8_t flags);
ControlRef GetListVerticalScrollBar(ListHandle list);
ControlRef GetListHorizontalScrollBar(ListHandle list);
ListClickLoopUPP GetListClickLoop(ListHandle list);
void SetListClickLoop(ListHandle list, ListClickLoopUPP loop);
uint32_t GetListClickTime(ListHandle list);
void SetListClickTime(ListHandle list, uint32_t ticks);
bool GetListDrawingMode(ListHandle list);
bool GetListActive(ListHandle list);
ListDefProcPtr GetListDefinition(ListHandle list);
