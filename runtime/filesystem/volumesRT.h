// The mounted volumes as the runtime names them: the list of their names for the volumes function, the
// test whether a name is a mounted volume's, dropping an unmounted volume from the list that
// volumelist (utilRT_misc.h) keeps, and whether a volume is locked.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

// Appends the names of the listed volumes to the handle, a return between two (also after an empty
// name), none after the last.
void buildvolumes(Handle text);
// True when a mounted volume has exactly this name (in the system text encoding; case and marks count).
bool isvolume(ConstStr255Param name);
// True, its name and its entry removed, when the volume is listed; false and "Unknown" otherwise.
bool removeVolumeFromList(int16_t vrefnum, StringPtr name);
// 1 when the volume is locked, or is neither listed nor mounted; else 0.
int16_t isvolocked(int16_t vrefnum);
