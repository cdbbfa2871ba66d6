// Externals loaded from a shared object on disk for trying them out (the debug externals table).
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct ProjectContext;

// Loads, links and enters the external at path under the name, of the type 'XCmd', 'XFcn' or 'XRtn':
// 0 (the result text the name, a return and the type; or, when that kind and name are loaded
// already, the message saying so, nothing loaded) or an error: 37 the file cannot be read, 230 another
// type, 231 not an image for this machine, 232 not linked or no "_main", 295 refused by the user.
int16_t loadxcmd(ProjectContext* project, const char* path, const char* name, OSType type);
// The load command from its kind word ("xcmd", "xfcn", "xrtn", "external"): an expression naming the
// file, nothing after it (19). 0 or an error.
int16_t xload(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
