// The project browser's list model: the entries of the directory it shows (windows, menus or
// resources), read, written and inserted by row, racks kept within their limit, ids made unique, the
// switch between the three directories and range selection. Each works on the project browser's
// working copy (editorglobals.browsers.four), which the browser's window handler loads before it handles
// a message; rows count from 0 across the racks in rack order.
#pragma once
#include "editor/core/subsystemsMP.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy {

// 0 and the entry at a row; 1 when the row is past the end (entry untouched).
int16_t getbook(int32_t row, BookEntry* entry);
// The entry at a row whose record is of the kind: false when that record is damaged in the file, after
// the message that says so.
bool readablerow(int32_t row, RecordKind kind, BookEntry* entry);
// Writes the entry at a row; 1 when the row is past the end, nothing written.
int16_t putbook(int32_t row, const BookEntry* entry);
// Inserts the entry at the insertion row, which then moves past it; the first rack is made when the
// directory has none.
void insertbook(const BookEntry* entry);
// Brings every rack of the current directory back to at most 400 entries.
void bumprack();
// Makes an id unique in the current directory: a taken id becomes the directory's next id (which then
// rises), a free one at or above the next id moves the next id past it.
void uniqueuser(int32_t* id);
// Shows another directory: holds its LibRecord, clears the selection, keeps the top row in range and
// puts the insertion row at the end. Nothing happens for the mode shown.
void switchsee(int16_t mode);
// Selects exactly rows first to last (none when first > last).
void rangelist(int32_t first, int32_t last);
// The entry count of the current directory.
int32_t bookentries();

}  // namespace pellamy
