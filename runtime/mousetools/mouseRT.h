// The commands by which a script acts as the mouse: "click at" and "drag from ... to ..." hand a
// made-up press to the tool dispatcher as the simulated mouse of mousestateRT, and "listKey" passes one
// key to a list field: the arrows move its selection, other keys select by typing the start of an item.
// Installed as the command hooks of the same names. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/appshell/mainRT_listkeys.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// click at h,v [with modifiers]: 76 without "at"; the dispatcher's result.
int16_t comclick(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// drag from h,v to h,v [with modifiers]: 46 without "from", 7 without "to"; the dispatcher's result.
int16_t comdrag(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// listKey object, key: 39 without the comma; the result of "clickList" when the selection changed, else
// 0 (also when the object is no list field with a live list, or the key is empty).
int16_t comlistkey(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// The type-ahead pause: a key this many ticks or more after the one before starts a new prefix (the
// list keys' pause, passed).
inline constexpr uint32_t kTypeAheadTicks = kSearchListPause + 1;
