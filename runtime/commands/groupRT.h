// The group and ungroup commands (`comgroup`, `comungroup`) and their work on a spot list (`setgroup`,
// `setungroup`): the selected graphics of the current card (or of the background while it is edited)
// become one group graphic, style 108, whose data slot holds their spot list; ungroup puts the members
// of the selected groups back on top of the list. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// Groups the selected graphics of the list when there are two or more: their records move into the
// new group's member list and the group, selected, with the next free id and the members' bounds, goes
// on top. Selected buttons and fields are deselected. 0, or 37 when no member list can be made.
int16_t setgroup(Handle list);
// Dissolves every selected group of the list: its members, selected as they were grouped, go on top,
// each keeping its id unless another spot of the list has it. 0, or 37 when memory runs short (the
// list is then as it was).
int16_t setungroup(Handle list);

int16_t comgroup(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comungroup(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
