// The style setter `setstyle`: the frame style of a card window (the window takes its new frame in
// place), and the style of a spot with its data converted to fit: a graphic changes shape (a polygon
// made from its corners, a round rectangle given its corners), a button becomes a native control or a
// plain button again, a field becomes a list or a text field again. The style is named, never numbered:
// the value's first word. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t setstyle(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);

// The closed polygon through the four corners of the rectangle (top-left, top-right, bottom-right,
// bottom-left, top-left) in a new handle (nil when memory is short), host order.
Handle cornerpolygon(const Rect& r);
