// The spot property setter `setspot`: a spot's pen and fill colours, patterns, ink, pen sizes, frame
// and fill, theme brushes, shadow, the corners of round rectangles and the angles of arcs, the
// selection, and the settings of native controls (value, range, view size, size, style, behaviour,
// content type, orientation, tick marks, icon) and of fields (tab size, ruler units, scroll bar size).
//
// A statement that names no object sets the global default of the same name (the lineSize, the
// pattern). The shadow of a window is its window flag. The spot is changed on a copy; only a real
// change (or a setting that always rewrites) is written, marked and redrawn: the union of the spot's
// old and new drawn extents, when its card is shown and it is visible or the window shows invisible
// objects. Values out of range are clamped, never refused. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t setspot(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
