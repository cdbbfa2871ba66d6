// The show and hide commands (`comshow`, `comhide`) for buttons, fields and graphics and for going
// through cards; the other forms (windows, the menu bar, the message box, movie controllers, file name
// extensions, groups, "at" a location) answer that they are not available yet. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t comshow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comhide(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// Goes to the next card `count` times (nothing below 1). 0, or the go's error for a failed step.
int16_t showutil(int32_t count);
