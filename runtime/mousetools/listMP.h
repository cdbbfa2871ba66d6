// Simple id lists: one-column lists of names for dialogs, each row carrying a 32-bit id (a resource id,
// a font number, an object id). The names are the list's own cell data; the ids are a handle of 32-bit
// values held as the list's user handle, entry n belonging to row n. The list is drawn by the list
// definition of list fields, which draws the cell data of a list without a row record. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Lists.h"

#include <cstdint>

// What a click in the list did (hitlist).
inline constexpr int16_t kHitSame = 1, kHitOther = 2, kHitNone = 3, kHitDouble = 4;

// A new list in the rectangle less the scroll bar on the right, in the current port's window: rows as
// high as the port's font plus 2, the view's bottom at its last whole row less one pixel. 0 on failure.
ListHandle initlist(const Rect* r, int16_t barwidth);
// Releases the ids and disposes the list.
void dumplist(ListHandle list);
// Turns drawing off, deletes every row and erases the view.
void purgelist(ListHandle list);
// Invalidates the view widened on the right by extra and grown by 4 on every side.
// Kept for the editor, which calls it.
void invalist(ListHandle list, int16_t extra);
// Appends a row holding the text (length-prefixed) and its id.
void addlist(ListHandle list, ConstStr255Param text, int32_t id);
// Sorts the rows by text in the locale's order, empty ones last, each row keeping its id.
void orderlist(ListHandle list);
// Tracks a click at the point; one of kHit..., *id the selected row's id for all but kHitNone.
int16_t hitlist(ListHandle list, Point where, int32_t* id);
// Draws the list, with the list-box frame when asked.
// Kept for the editor, which calls it.
void drawlist(ListHandle list, bool frame);
// Deselects the first selected row, then selects and shows the row of the id: whether there is one.
bool selectmem(ListHandle list, int32_t id);
// Replaces the text of the row carrying the id.
void setlistidtext(ListHandle list, ConstStr255Param text, int32_t id);
bool getselid(ListHandle list, int32_t* id);
bool getselidx(ListHandle list, int16_t* row);
// The first selected cell's text (at most 255 characters) and the cell; false and cell (0, 0) when
// nothing is selected.
// Kept for the editor, which calls it.
bool getseltext(ListHandle list, Str255 text, Cell* cell);
// Replaces the first selected cell's text, drawing on: false when nothing is selected.
bool setseltext(ListHandle list, ConstStr255Param text);
