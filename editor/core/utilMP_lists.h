// The editor's lists, the arrays of fixed-size entries and user properties by name.
//
// An editor list is a one-column list whose user handle holds one 32-bit value a row (a record id, a
// font number, a colour index): row n's value is entry n, and the row count is the handle's size / 4.
// The list code itself is the runtime's (runtime/mousetools/listMP.h); here are the editor's clicks,
// selections, wheel and keyboard. Type-select keeps one state for the whole editor, in the core's
// record. A call that also sees the runtime's routine of the
// same name and form (a handle among its arguments brings it in) names the editor's pellamy::NAME.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Lists.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

namespace pellamy {

// What a click in a list did (hitlist).
inline constexpr int16_t kHitSame = 1, kHitOther = 2, kHitNone = 3, kHitDouble = 4;

// ---- lists ----
// Tracks a click in the list: kHitNone when no row is selected after it, else kHitDouble, kHitSame (the
// row selected before) or kHitOther; *value the selected row's value.
int16_t hitlist(ListHandle list, Point where, int32_t* value);
// Selects the first row holding the value and scrolls it into view: true, or false with none selected.
bool selectmem(ListHandle list, int32_t value);
// Deselects the selected row and selects the given one.
void setsel(ListHandle list, int16_t row);
// The selected row's value: true, or false and 0.
bool getselitem(ListHandle list, int32_t* value);
// The selected row: true, or false and -1.
bool getsel(ListHandle list, int16_t* row);
// The number of stored values.
int32_t getcellcount(ListHandle list);
// Scrolls by rows (positive: down), clamped to the rows out of view: true when it scrolled.
bool wheelist(int32_t rows, ListHandle list);
// Rows one wheel event scrolls: 5 with option, 10 with command, 20 with both, else 1; downward for a
// negative delta, 0 for none.
int32_t wheelrows(int32_t delta, uint16_t modifiers);
// The mouse wheel in a list dialog (callback slot 116), given the platform's wheel record (axis and delta
// in its message): the vertical wheel scrolls the list the front window carries in its reference value
// by wheelrows; true when taken (even when nothing moved), false to pass the event on.
bool PcomaRTasklistmousewheelproc(const EventRecord* wheel);
// Moves the selection or scrolls for Home, End, Page Up, Page Down and the arrows; the event then
// becomes a null event. True when the key acted; false for other keys.
bool navigatelist(EventRecord* event, ListHandle list);
// Type-to-select: 0 when the key is not one of it, else true.
bool searchlist(EventRecord* event, ListHandle list);
// Type-select's search procedure (callback slot 137, of the list search's form): 0 when the row's text
// begins with the typed text, capitals and marks aside; 1 otherwise, also for a row shorter than it.
int16_t typeselectsearch(const void* cell, const void* typed, int16_t celllength, int16_t typedlength);

// ---- fixed-entry arrays ----
// Opens a one-entry gap at *index (clamped to the end and written back; negative does nothing): 0 or
// the memory error, with the array unchanged.
OSErr qadd(Handle array, int32_t* index, int16_t size);
// Removes the entry at index (outside: nothing, 0): the shrink's error.
OSErr qdelete(Handle array, int32_t index, int16_t size);

// ---- user properties (12-byte entries: name key, name handle, value handle) ----
// True with *index the first entry of the name (same key, then same length and characters).
bool findprop(Handle list, int16_t* index, ConstStr255Param name);
// 0 with *value the entry's value handle itself; 1 when there is no such property.
int16_t proputil(Handle list, ConstStr255Param name, Handle* value);
// True when the property exists with a valid, empty value (resized to 0 once more).
bool propclear(Handle list, ConstStr255Param name);

}  // namespace pellamy
