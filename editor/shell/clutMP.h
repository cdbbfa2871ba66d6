// The colour tables of the projects the editor edits: read from a project's resources through the
// editor's record cache, as the runtime reads them through its own (runtime/rendering/mainRT_clut.h).
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

// A new handle with the project's 'clut' resource of the id (host order, a fresh seed in colour): 1;
// else a copy of the default table for the depth: 0. Record-cache failures are fatal.
int16_t getclut(ProjectContext* project, int16_t id, Handle* out);

}  // namespace pellamy
