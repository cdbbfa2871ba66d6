// The delete and clear commands (`comdelete`): chunks of containers are deleted here, files, folders
// and preference keys by the file system's hooks, alarms, calendars, events and tasks by the calendar's
// hook, everything else by the clear command. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// Deletes a chunk together with its delimiter, never padding the container with empty lines or items;
// words after the chunk are error 19 (the container left as it was).
int16_t comdelete(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
