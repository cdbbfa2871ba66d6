// Small operations of the mouse tools that other tools lean on: the hit test of a selected spot's
// handles (`ptinhand`), removing one spot from a list with everything it owns (`squashutil`), closing
// the open field without a message (`putdowntextfieldutil`, `putdowntextfield`) and shrinking a paint
// selection until its bitmap fits the memory the caller can spare (`limitbits`). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

// The handles a selected spot shows, by its select word: the four corners of its bounds, each point of
// a polygon being reshaped, a line's two ends, the rotation handle, an arc's two ends.
inline constexpr int16_t kHandlesCorners = 1, kHandlesPoints = 2, kHandlesLineEnds = 3, kHandlesRotation = 4,
                         kHandlesArcEnds = 5;

// Selects start..end in the instance and tells whether every character of it carries the group face.
bool groupedrange(WEReference we, int32_t start, int32_t end);
// Whether `p` (card coordinates) hits one of the handles of entry `index` of the list: the spot's
// select word when it does (and the handle's number in *handle: the corner 1 to 4 from the top left
// clockwise, the polygon point's position from 0, the line's or arc's end 1 start or 2 end; the
// rotation handle leaves it), else 0. A locked spot's handles are never hit.
int16_t ptinhand(Handle list, int16_t index, Point p, int16_t* handle);
// Removes entry `index` from the list: its area redrawn, everything it owns released (a text instance
// that is the open field's leaves no field open), the spot-change counter raised and the later entries
// moved down one place. The result of shrinking the list.
int16_t squashutil(Handle list, int16_t index);
// Closes the open field without a message: its text inactive with the caret at the end, a list field's
// text packed back and its list rebuilt, the field redrawn. Its record is not marked changed here.
void putdowntextfieldutil();
// putdowntextfieldutil, then the open field's card record marked changed when its text changed. 0.
int16_t putdowntextfield();
// Shrinks the rectangle by 1% steps (at least once) until a bitmap of its size at the depth factor
// (8 with `colour`, plus 1 with the top bit of `word`) needs no more than `limit` bytes, keeping the
// corner at `anchor` where it is (the drag went from `anchor` to `current`).
void limitbits(Rect* r, Point anchor, Point current, int32_t limit, int16_t word, int16_t colour);
