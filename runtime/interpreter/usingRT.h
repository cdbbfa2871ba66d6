// Front and back scripts: four groups of entries whose scripts every message path carries, the editor
// front scripts and the front scripts before the target, the editor back scripts and the back scripts
// after its project.
//
// An entry is a HierSlot of mainglobals (prehiers, editprehiers, posthiers, editposthiers) with a stale
// flag beside it. Its origin is its own address; its owner text is the object's long reference text,
// the key by which it is found again. A used entry holds one use of its compiled-script cache entry.
// Used entries sit together at the high end of their group: an insertion takes the highest empty
// entry, a removal moves the entries below the gap up by one and empties entry 0, so the most recently
// inserted script has the lowest index and sees messages first.
//
// A path slot copied from an entry refreshes itself from the entry before each send, and a running
// handler holds its own cache entry, so removing an entry (even the one whose handler runs) is safe.
// Main thread only; checkusings runs between events.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Group kinds.
inline constexpr int16_t kUsingFront = 0;
inline constexpr int16_t kUsingEditFront = 1;
inline constexpr int16_t kUsingBack = 2;
inline constexpr int16_t kUsingEditBack = 3;

// Inserts (insert non-zero) or removes the script of the object `desc` names in the group `kind`; an
// insertion that finds it already there or the group full, or a removal that does not find it, does
// nothing. The caller releases the descriptor.
void usingscript(int16_t kind, HierSlot* context, const ObjectDescriptor* desc, int16_t insert);
// Finds the entry keyed `key` (scanning from the last), removes it when `insert` is 0 and it is not the
// context: -1. Inserting: -1 when it is already there or no entry is free, else the free entry's index.
int16_t modifyusing(HierSlot* entries, int16_t count, HierSlot* context, int16_t insert, Handle key);
// Empties the group except an entry that is the context: the group's entry count, or `kind` itself
// when it names no group.
int16_t killusings(int16_t kind, HierSlot* context);
// Rebuilds or drops every stale entry (the main loop, once a pass).
void checkusings();
void checkhier(int16_t group, int16_t index);
// The owner texts of the front (front non-zero) or back scripts, each ended by a return, in path order,
// as an owned text cell; the editor groups are never listed. 0.
int16_t hiertofred(int16_t front, fred* cell);

// Flags the front or back script entry stale, so that checkusings rebuilds it (the compiled-script
// cache's stale-entry hook).
void markstale(HierSlot* entry);
