// The window property setters: `setwind` sets a card window's opacity, editBackground, hiliteColor,
// lockRecent, lockScreen, shadowBlur, shadowOffset, themeBackground and tool (of a named window, or of
// the current one when none is named), the opacity of the backdrop and the global lockRecent;
// `windflags` stores a window flag in the window record's flag long and brings the open window in line;
// `setzoomlimits` recomputes the zoomed size of every open window.
//
// What the window record keeps is saved with the project; the hilite colour, the tool and the
// background editing live in the window table only. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

int16_t setwind(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);

// Stores the flag (1 or 0) of the atom in the descriptor's window record and applies it to the open
// window: 0, or 43 for an atom that is no window flag. The caller marks the record changed.
int16_t windflags(ObjectDescriptor* desc, int32_t atom, int16_t value);
