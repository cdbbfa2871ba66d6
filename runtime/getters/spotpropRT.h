// The spot property getter `propspot`: a spot's shape, pen and fill, the settings of its native control,
// the list and paragraph settings of a field and the picture settings of an image spot, and the shadow
// of a window. It reads a copy of the spot's record and never changes the spot.
//
// A phrase that names no object reads the global setting of the same name (the lineSize, the pattern)
// with a leading "the", and answers 55 without it. The objects of a spot list the objects embedded in
// its text, one a line, as describe(F, objects) does. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t propspot(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
