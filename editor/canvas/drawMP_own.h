// What the canvas's files share and no other library reads.
#pragma once
#include "platform/memory/Memory.h"
#include "editor/canvas/drawMP.h"
#include "runtime/core/mainglobals.h"

namespace pellamy {

// lowdrawspots of an object, which is left out when its drawing bounds miss the update region (none:
// drawn always). The layers are drawn so, with the port's visible region, which an update narrows to
// what needs drawing: typing in one field redraws that field and what overlaps it, no more.
void drawobject(int16_t mode, Handle spots, int16_t index, RgnHandle update);

}  // namespace pellamy
