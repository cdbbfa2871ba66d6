// The clut property of cards and backgrounds: *set [the] clut of card-or-background to name-or-id*
// gives the card or background a colour table of the project (or the shared project) by name or id,
// "default" (-31234) or "system" (0); the rendering remaps its spots' colours to the new table and
// draws the window again (the drawing seam's applyclut). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

inline constexpr int32_t kDefaultClutId = -31234, kSystemClutId = 0;

// The setter (the shape of the object setters). A name that names no table leaves the object as it was
// and puts message 15 of list 1007 in the result.
int16_t setclut(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
