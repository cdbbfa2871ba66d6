// The location, size and scroll setters: `setloc` moves and sizes a spot or a card window by its
// rectangle or one of the values derived from it (loc, rect, left ... width, height), `sethesize` sets
// the size of a background or a window, `setpoints` the points of a line or polygon, `setscroll` the
// scroll of a card window or a scrolling field and `setoffset` the scroll of the window that shows a
// background.
//
// A spot is re-fitted into its new rectangle with everything that hangs on it (polygon points, line
// ends, an arc's oval), its holder marked changed, and the union of its old and new drawn extents
// redrawn when its card is shown and it is visible or the window shows invisible objects. Scrolls are
// the window's and the field's run-time state and mark nothing. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t setloc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t sethesize(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setpoints(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setscroll(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setoffset(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
