// The commands of the layout window on one object of a spot list, given by its index: its script in
// the script editor (opened, or closed again keeping the edited script), its user properties in the
// property editor, its rectangle in the object rectangle dialog. Each works on a copy of the object's
// record and writes the copy back at the same index, since the list may move while an editor runs.
// The script and property editors are reached through the browsers' hooks, the rectangle dialog through
// the layout hooks (hooksMP.h). Works on the loaded layout window.
#pragma once
#include "editor/core/hooksMP.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy::pedit {

// 0 when the script editor opened or was already open, else its failure.
int16_t codespot(Handle spots, int32_t index);
void decodespot(Handle spots, int32_t index);
// 1.
int16_t upropspot(Handle spots, int32_t index);
// 0 when the object was moved or resized and its area invalidated, 1 when nothing needs redrawing.
int16_t size_spot(Handle spots, int32_t index);

}  // namespace pellamy::pedit
