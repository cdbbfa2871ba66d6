// The ask command: a typed answer under a prompt (dialog 130 fitted to its prompt and default), a
// password (`it` the decimal name key of the typed text, or with "return text" the text itself), the
// name and place of a file to save (its path into `it`), and the list dialog (the chosen lines' numbers,
// or with "return text" their texts, into `it`; the title of the button that ended it into the result).
// A cancelled dialog leaves `it` empty and "Cancel" in the result. The icon and instrument forms are not
// available yet. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t comask(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
