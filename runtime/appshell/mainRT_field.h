// Field editing sessions: at most one field is open for editing at a time (it has the caret and
// receives typed keys); it gets "openField" when it opens and "closeField" or "leaveField" when it
// closes.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Windows.h"

#include <cstdint>

// Opens entry `index` (from 0) of the spot list in the window and sends "openField": the send's
// result; 0 and nothing else when a field is already open.
int16_t putupfield(WindowRef window, Handle list, int16_t index);
// Closes the open field with "closeField" (its text changed) or "leaveField": the send's result, 0
// when no field was open.
int16_t putdownfield();

// A browse click at `where` (card coordinates) on the unlocked text field at entry `index` of the
// list: opens the field when it is not the open one, then gives the click to its text (the caret,
// and the selection while the mouse is dragged). The result of opening it, or 0.
int16_t clickfield(WindowRef window, Handle list, int16_t index, Point where, uint16_t modifiers);
