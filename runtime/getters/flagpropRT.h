// The flag getter `propflags`: the true/false properties of spots, windows, menus, menu items, cards,
// backgrounds and projects, read from the bits the flag setters store (flagtableRT.h for spots and
// windows) and, for a window's visibility, modified mark and collapsed state, from the open window. Also
// the visible of the menu bar, the message box and the help balloons, and the disabled of one picture
// filter of a graphic. Every answer is "true" or "false". Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

int16_t propflags(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value);

// The flag of the resolved object into *flag: 0, 2 (an object kind without that flag), 43 (a spot,
// window or menu item without it) or 205 (sharedHilite of a spot that is no background button).
int16_t objectflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag);

// A card window's modified mark (false for no window).
int16_t windowmodified(WindowRef window);
