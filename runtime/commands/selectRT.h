// The select command (`comselect`) for spots: one spot, all spots of a kind, and none. Selecting a spot
// makes the object tool of its kind the window's tool. The text forms (text of a field, a text graphic
// or the message box, and chunks) answer that they are not available yet. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t comselect(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
