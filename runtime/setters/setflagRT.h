// The flag setter `setflags`: the true/false properties of menus, menu items, cards, backgrounds,
// projects, windows and spots (the 55 flag words), and the visible of the menu bar and the message box
// and the disabled of a picture filter. The object is resolved, the value evaluated and converted, and
// the object resolved again and held for the change; the changed record is marked and what shows it is
// redrawn. A spot is changed on a copy that is compared with the record as it was: only a real change
// is marked and redrawn (the union of the spot's old and new drawn extents). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t setflags(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
