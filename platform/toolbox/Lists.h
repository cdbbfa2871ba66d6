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
// the whole view is drawn whatever it is). Each cell is drawn with the draw message, its row's selected
// flag and its rectangle cut off at the view's bottom and right, under a clip of that rectangle.
void LUpdate(RgnHandle rgn, ListHandle list);

// ---- the click ----
// Tracks a press at `where` (the list port's local coordinates) with the modifier word; true when the
// press is a double click: a second press on the cell of the previous one within the double-click time.
// A press on a visible scroll bar tracks the bar live (arrows one row or column, pages the whole rows
// or columns of the view, the thumb the first visible one) and answers false. A press outside the view,
// or on a cell outside the data bounds, changes nothing and answers false (and no later press counts
// as its double click). Otherwise the press selects by rows, by the selection flags:
// - lOnlyOne: the clicked row alone; dragging moves the one selected row with the mouse;
// - the command key: the clicked row toggles (all others deselected first with lNoDisjoint); dragging
//   gives the rows between the click and the mouse the clicked row's new state;
// - the shift key (without lNoExtend): the rows from the far end of the selected rows to the clicked one
//   are selected (with lUseSense they take the opposite of the clicked row's state); dragging moves that
//   range's end with the mouse;
// - otherwise (any other modifier, or shift with lNoExtend): the clicked row alone; with lExtendDrag,
//   dragging selects the rows between it and the mouse, else the one selected row follows the mouse.
// While a range is dragged, rows that leave it go back to what they were at the press, unless lNoRect
// keeps every row the mouse passed. With lNoNilHilite a row whose cell has no data is never selected.
// With lDoVAutoscroll (lDoHAutoscroll) the list scrolls one row (column) a step while the mouse is
// above or below (left or right of) the view. The click loop, when the list has one, is called before
// every step; false ends the tracking as a release does (the answer is then false). Drawing on, every
// change is drawn at once. The record takes the press: lastClick, clikTime, clikLoc, and mouseLoc the
// mouse as last read.
bool LClick(Point where, uint16_t modifiers, ListHandle list);
// The modifier bits the click looks at (caps lock and bits 2 and 3 are ignored).
inline constexpr uint16_t kListClickModifiers = 0xFBF3;
// The wait between two auto-scroll steps of a click, in milliseconds, and the wait of a step in which
// nothing changed.
inline constexpr uint32_t kListAutoscrollWait = 50, kListTrackWait = 17;
// What a click follows: the mouse in the list port's local coordinates with whether its button is
// still down, a wait of ms milliseconds, and the double-click time in ticks. The defaults read the
// platform's mouse (GetMouse made local to the list's port, Button), sleep, and take 30 ticks.
struct ListClickMouse {
    bool (*mouse)(ListHandle list, Point* local, void* user);
    void (*wait)(uint32_t ms, void* user);
    uint32_t (*doubleclicktime)(void* user);
    void* user;
};
// Sets what clicks follow; nullptr puts the defaults back.
void SetListClickMouse(const ListClickMouse* mouse);
// Scrolls by columns and rows, kept between the first cell and the last whole view; moves the scroll
// bars and redraws when drawing is on.
void LScroll(int16_t dCols, int16_t dRows, ListHandle list);
// The rows (or columns) a press on the part of a list's scroll bar scrolls by: one for an arrow, `page`
// for the page above or below, and from `first` (the first one shown) to the bar's value for its thumb.
int32_t ListScrollBarDelta(ControlRef control, int16_t part, int16_t first, int32_t page);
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
