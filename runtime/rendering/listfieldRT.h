// List fields: a field of style 302 (list) or 303 (scrolling list) shown through a list of the List
// Manager layer (platform/toolbox/Lists.h), one row per line of its text and, with the spot's
// multicolumn flag, one column per tab-separated item. The list keeps no cell text: its reference
// constant is a `ShimRecord`, a 44-byte block that names the text and holds a table of where each row
// starts, and every cell is looked up there when it is drawn, clicked, searched or read.
//
// This module owns the record and the list's life (made, rebuilt from the text, sized from the spot and
// its columnWidth and columnPad user properties, switched on and off), the program's own list update
// (`myLUpdate`, `refreshlist`) with the geometry set-up the click engine shares, the list definition of
// list fields (`MyListDefinition`), the drawing of a list field into a card (`drawthelist`), the dimming
// test, the reset of a card's lists when it is left, the text-state helpers, and the list seam the lower
// layers read lists through (`fieldlists`). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Lists.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// ---- the record ----

// The record: a block of exactly kShimRecordSize bytes beginning with "SHIM". The text is a handle:
// for a list field (mode 1) the field's packed text, whose characters start after its style elements;
// for the list dialog (mode 8, and 16 read alike) a handle of the caller's text from its first byte.
struct ShimRecord {
    char tag[4];
    int32_t mode;
    int32_t selflags;
    Handle text;  // the text
    int32_t textlen;
    Handle linestarts;  // rows + 1 32-bit offsets
    int32_t widest;
    Handle userprops;
    uint8_t spare[12];
};
inline constexpr int32_t kShimRecordSize = 44;
static_assert(sizeof(ShimRecord) == kShimRecordSize);
inline constexpr int32_t kShimFieldMode = 1, kShimDialogMode = 8, kShimDialogMode16 = 16;
// The character that ends a row of a record's text.
inline constexpr uint8_t kShimRowEnd = 13;
// The most rows a list has.
inline constexpr int32_t kListRowLimit = 32000;
// The default padding added to the widest item of a multicolumn list field.
inline constexpr int16_t kDefaultColumnPad = 12;
// The horizontal text indent of a cell.
inline constexpr int16_t kCellTextIndent = 3;
// The list selection flags of a spot: the low byte is the list's selection flags; this bit asks for a
// redraw before every click.
inline constexpr uint16_t kListRedrawBeforeClick = 0x100;
// The multicolumn flag of a list field.
inline constexpr int32_t kListMulticolumn = spotflaglistconverted;

// True and the record when the list carries one; false (and *shim 0) otherwise.
bool getshim(ListHandle list, Handle* shim);
// Releases the list's record and its row table (never the text) and sets the reference constant to 0.
void killshim(ListHandle list);
// Rebuilds a list field's record, rows and columns from its text: 0, or kErrListNoMemory.
int16_t shimfield(uint8_t* spot);
// Attaches a dialog record over the text (a handle whose bytes are the text, up to a NUL): one row per
// return. 0, or kErrListNoMemory.
int16_t shimasklist(ListHandle list, Handle text);
// The text of a cell: true with its address (valid until the next allocation) and length, and, when
// asked, the field's alignment (-1 right, 0 natural, 1 centred).
bool getshimdata(ListHandle list, Cell cell, const uint8_t** text, int16_t* length, int16_t* align);
// The whole text of a row (every item of a multicolumn row, without its return): true with its address
// (valid until the next allocation) and length; false when the list has no record or no such row.
bool getshimrow(ListHandle list, int32_t row, const uint8_t** text, int32_t* length);

// The columnWidth (0 when absent) and columnPad (12 when absent) user properties, read as decimal
// integers kept to 0..32767.
int16_t getColumnFixedWidth(const uint8_t* spot);
int16_t getColumnPad(const uint8_t* spot);
// The list's view rectangle from the spot: its bounds less the scroll bars, inset by the pen.
Rect listviewrect(const uint8_t* spot);
// Sets the list's view and cell size from the spot and its font (which stays set on the port).
void setcellsize(uint8_t* spot);
// Makes the spot's list when reuse is false or it has none (the list's handle into the spot), then
// rebuilds its record. 0, the creation or memory error; 0 without a current card window.
int16_t forcelistload(uint8_t* spot, bool reuse);
// Switches a field spot's list on (the style set, a fresh list) or off (its list disposed); answers
// the flag, and does nothing for other spots.
int16_t setlistmode(uint8_t* spot, bool on, int16_t style);
// A scrolling list scrolled past its rows since they shrank comes back so that its rows fill the view;
// the spot's row and column scrolls take the new first visible cell.
void bringlistback(uint8_t* spot);
// The spot's live list (0 for none or a stale one).
ListHandle spotlist(const uint8_t* spot);
// Disposes a list field's list: its drawing off, the list disposed.
void disposefieldlist(ListHandle list);

// ---- drawing ----

// The list definition of list fields: draw and hilite draw the cell (its text from the record, or from
// the list's own cell data), close releases the record.
void MyListDefinition(int16_t message, bool selected, const Rect* cellRect, Cell cell, int16_t dataOffset,
                      int16_t dataLen, ListHandle list);
// The program's list update: draws every visible cell through the definition, then the scroll bars,
// and marks the region for update in the list's window.
void myLUpdate(RgnHandle region, ListHandle list);
// The geometry of a list as the update and the click engine see it (mainglobals.rendering.lists).
void listsetup(ListHandle list);
// Erases the view of the list of the latest set-up and draws it; with flush, the port's buffer is
// flushed at once.
void refreshlist(bool flush);
// Draws the list field into the current port (the card's drawing port); 0 when nothing was drawn.
int16_t drawthelist(SpotRecord* spot, Handle spots, int16_t index);
// Whether lists of the window (0: the current card window) draw dimmed.
bool listShouldBeGrayed(WindowRef window);
// Readies the port for erasing and drawing a list: the theme's drawing state normalized, the document
// window's background at the port's depth, and a white back pattern.
void listbackground(GrafPtr port);
// Scrolls every list field of the spot list back to its first row and column and deselects it.
void cleanspots(Handle spots);
// cleanspots on the current card's spots, then on its background's.
// Kept for the thumbnailer, which calls it.
void cleanlist();
// Leaving a card: every list field of the spot list is scrolled back and deselected (cleanspots), then
// its live list is switched off (setlistmode off), so the list lives no longer than its card is shown.
void putdownlists(Handle spots);

// ---- text settings of the current port ----
struct TextFontRecord {
    int16_t font;
    int16_t size;
    uint8_t face;
    uint8_t filler;
};
static_assert(sizeof(TextFontRecord) == 6);
struct TextStateRecord {
    int16_t font;
    uint8_t face;
    uint8_t filler;
    int16_t mode;
    int16_t size;
    RGBColor fore;
};
static_assert(sizeof(TextStateRecord) == 14);
void GetTextFont(TextFontRecord* record);
void SetTextFont(const TextFontRecord* record);

// The lists of list fields behind the list seam.
ListSeam& fieldlists();
