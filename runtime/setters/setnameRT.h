// Name and id setters: `setname` renames menu items, menus, spots, cards, backgrounds and windows and
// keeps every copy of the name that lookups search by in step (the name keys of the window and menu
// directories and of the card list); `setid` gives a card, a background or a spot a new id, refusing
// one already in use (result message 71), and keeps the window's id counter above every id handed out.
//
// An id must be at least 1 (0 names no object in references) and leave room for the counter above it:
// other ids answer 13 and change nothing. The menu bar, window titles, live controls and the native
// externals' objects-changed event follow a rename once those parts of the shell are built. Main
// thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t setname(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t setid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
