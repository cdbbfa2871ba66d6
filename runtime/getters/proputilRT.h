// Getter result helpers: user-property lookups on a `UserPropList` by name or index, the comma list of a
// list's names, the removal of a property whose value became empty, and the twelve rectangle properties
// of one rectangle, and the hilited lines and cells of a list field's live list.
// proputil, proputilidx, prophandutil, prophandutilidx and propuserutil are also callbacks of externals, with
// these arguments.
//
// Names are short strings, found with `findprop` (same key, same length, the asked character equal to the
// stored one or to the stored one made lower case). A list handle may be nil: the object has no user
// properties.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"

#include <cstdint>

// The value of the named property copied into the value (nil: only whether it exists); 68 when the list is
// nil or holds no such name.
int16_t proputil(Handle list, ConstStr255Param name, fred* value);
// The same by the 0-based index; 68 when the index is not below the entry count.
int16_t proputilidx(Handle list, int32_t index, fred* value);
// The entry's value handle itself (the list keeps owning it), or 68.
int16_t prophandutil(Handle list, ConstStr255Param name, Handle* out);
int16_t prophandutilidx(Handle list, int32_t index, Handle* out);
// Removes the named property when its value handle exists and is empty (its name and value disposed, the
// later entries moved down); 68 when the list is nil or holds no such name, else 0.
int16_t propkillifempty(Handle list, ConstStr255Param name);
// The names of the entries joined with commas, skipping nil names and names that begin with two
// underscores (the runtime's own); empty for a nil or empty list.
int16_t propuserutil(Handle list, fred* value);
// One rectangle property (rect, loc, left, top, right, bottom, width, height, topLeft, topRight,
// bottomLeft, botRight) of the rectangle; any other atom leaves the value untouched. 0 or the cell's error.
int16_t rectoresult(int32_t id, const Rect* r, fred* value);

// The hilited lines of a list field: the 1-based rows of the selected cells in increasing order joined
// with commas (empty when nothing is selected); 43 when the spot is no list field (islist) or has no
// live list.
int16_t lowlines(const uint8_t* spot, fred* value);
// The hilited cells of a multicolumn list field: *column,row* (both 1-based) of every selected cell, row
// by row and within a row column by column, joined with commas; 43 when the spot is no multicolumn list
// field (istable) or has no live list.
int16_t lowcells(const uint8_t* spot, fred* value);
