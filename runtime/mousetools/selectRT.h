// The selection tools of the tool dispatcher. `selectspot` is the pointer tool on one spot list (the
// background's while it is edited, else the card's): a press on a knob of a selected spot resizes it
// by the corner or reshapes the graphic, a double click sends the double-click message, a click
// selects (shift adds or removes one spot) and drags the selection, and a press on empty space draws a
// marquee. `hyperclick` is the universal tool and the field, button and graphic tools: it works on both
// layers but one spot kind, selecting the frontmost spot of that kind under the point alone and
// dragging it. Both send "pointerDown" where a press starts on something, the drag, resize and
// double-click messages when something changed, and "cardClick" when only the selection changed.
// Main thread only; the messages may change the lists, which are read again after each step.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// The pointer tool's click at `where` on the list: 0 or the result of the last message or operation.
int16_t selectspot(Handle list, Point where);
// The click of the tools bound to a kind (0 graphic, 1 button, 2 field, kAnySpotKind every kind).
int16_t hyperclick(int16_t kind, Point where);

// The operations of the tool table's rows: the pointer tool (selectspot on the list) and the
// kind-bound tools (hyperclick with the row's code as the kind).
int16_t pointertoolop(Handle list, Point start, int16_t code);
int16_t kindtoolop(Handle list, Point start, int16_t code);
