// Where an object's own handles live: the script, contents, name and user-property slots of the
// record (or the entry of a record) that a resolved descriptor names, and the record to mark changed
// when one of them changes.
//
// A slot is a handle-sized field at an offset of a block (a record's handle, a menu's item list or a
// card's spot list); the descriptor holds the block between its resolution and its release, so a slot
// is read and written again after any call that may allocate. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/objdesc.h"

#include <cstddef>
#include <cstdint>

struct ProjectContext;

// The handles an object may carry.
enum class ObjSlotKind : int16_t { script, contents, name, userprops };

struct ObjSlot {
    Handle block;             // the block that holds the slot
    size_t offset;            // the slot's offset in it
    ProjectContext* project;  // the project that owns the record
    int32_t record;           // the record to mark changed
};

// The slot of the object the descriptor names: 0 with *slot filled; 2 for an object kind that carries
// no such handle (the shared project has only a script, and only while it is open; the application
// and embedded objects have none), or 11 when the descriptor's block is gone.
int16_t objectslot(const ObjectDescriptor* desc, ObjSlotKind what, ObjSlot* slot);
// The handle the slot holds now (nil when it holds none), and a new one put in its place.
Handle slothandle(const ObjSlot& slot);
void setslothandle(const ObjSlot& slot, Handle h);
