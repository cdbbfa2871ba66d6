// The move command (`comove`): a spot's centre slid along a list of points in small steps, the card
// redrawn over the spot's old and new places after each, or (the "into" form) the visited points
// collected as text in a container. Beside it the list readers `getloclist` (points, for move, the
// quadrilateral functions and the set command) and `getidlist` (numbers, for capture). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The comma-separated expressions at the atom read as points (h, v pairs; stored v first) into a new
// handle of 4-byte points the caller disposes; *count gets the atoms the list took. 0, 2 for an empty
// or odd list, 39 for a missing comma in a pair, 209 for a coordinate outside 16 bits, or the
// evaluation's error (no list is given then).
int16_t getloclist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   Handle* list);
// The same as a handle of 32-bit numbers, each with its sign bit cleared.
int16_t getidlist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  Handle* list);

// Moves *current by `step` from `start` towards `target` along the major axis of the line (horizontal
// when the two differences are equal), never past the target, the other coordinate interpolated from
// the start. True while the target is still ahead on the major axis.
bool stepoint(Point start, Point target, Point* current, int16_t step);

int16_t comove(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
