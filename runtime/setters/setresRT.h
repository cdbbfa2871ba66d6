// Cursors, resources and tools by name: finding a resource of a type in the current card window's
// project and then the shared project (`lowrez`, `findrez`, `findefaultcursrez`), choosing the default
// or object cursor from a value (`findefaultcurs`), and turning the words of a tool (*browse*, *button
// slider*, *paint spray can*) into its number (`textotool`). The tool setter, the global cursor settings
// and the choose command call them.
//
// A resource is an entry of a project's resource directory (record 3): its type, its id and the name
// key of its name; a lookup by name compares the stored record's name without regard to case as well,
// so two names that share a key are told apart. Main thread only.
#pragma once
#include "runtime/types/objdesc.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"

#include <cstdint>

struct ProjectContext;

// The tool numbers are those of runtime/types/objdesc.h.

// By name (name not null, key its name key) or by id: 1 with *id (and, for a 'CURS' with `cursor`
// given, a copy of the cursor data in host order, nil when it cannot be made), 0 when the project has
// none. Record store failures are fatal.
int16_t lowrez(ProjectContext* project, OSType type, ConstStr255Param name, int32_t keyorid, int32_t* id,
               Handle* cursor);
// The resource the text names: a number is an id, any other text a name. The project, then the shared
// project when one is open: 0 found, 1 not.
int16_t findrez(ProjectContext* project, OSType type, ConstStr255Param text, int32_t* id);
int16_t findefaultcursrez(ProjectContext* project, OSType type, ConstStr255Param text, int32_t* id,
                          Handle* cursor);
// The default cursor slot (which not 0) or the object cursor slot takes the cursor the value names:
// 0, none, empty or the empty text no cursor; "arrow" the arrow marker; a number or any other name a
// 'CURS' resource of the current project or the shared project (not found: result message 15, the slot
// unchanged). 0, or 37 for "watch" and "busy", the system's cursors, which this program does not have.
int16_t findefaultcurs(fred* value, int16_t which);
// The arrow marker a cursor slot may hold.
inline constexpr uint32_t kArrowCursor = 0xFFFFFFFFu;

// The tool the words at the atoms name: 0 with *tool and *count the words used, or 2.
int16_t textotool(const Atom* atom, int32_t* count, int16_t* tool);
