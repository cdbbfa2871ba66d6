// Deep copies and disposal of unpacked objects, and the in-place flip of an image spot's bitmap.
//
// A duplicate shares no handle with its source: every block present is copied, and nothing is
// renumbered (record ids, spot ids, card-list pages and name keys stay as they are; a new record id
// comes only from storing the packed copy). The duplicating operations replace the handle in the
// variable they are given; on a failure the variable keeps the source, what was copied so far is
// released and the error is answered. A missing handle answers 0 and does nothing.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// An unpacked object of any kind 0 to 8 (the directories as one handle); 105 for any other kind.
int16_t dupe(Handle* obj);
// A spot list, nested groups included; a native button's live control reference is not carried over.
int16_t dupespot(Handle* list);
// An alternate-data list with its blocks; -108 when the new list cannot be made.
int16_t dupealt(Handle* list);
// An embedded object of the current and of the older layout.
int16_t dupeiota(Handle* iota);
int16_t dupelegacyiota(Handle* iota);

// Disposes an object with all its blocks (105 for a kind outside 0 to 8), or a spot list with its
// spots' blocks. The first failed disposal is answered and the rest stays undisposed.
int16_t dump(Handle obj);
int16_t dumpspot(Handle list);

// Flips the bitmap in an image spot's data in place, over the spot's bounds, 8 bits a pixel when its
// depth word is non-zero, else 1: left-right when the editor's flip direction is non-zero, else
// top-bottom. An odd width or height leaves the middle column or row in place.
void flipbits(uint8_t* spot);

}  // namespace pellamy
