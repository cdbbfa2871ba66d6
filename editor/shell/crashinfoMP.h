// What the crash log tells of the editor's projects and windows: the core's fatal path reaches these
// through its hook record (editor/core/hooksMP.h), which the start-up table fills with them.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <string>

namespace pellamy {

// Appends the reference text of every project browser's project, in the window list's order,
// separated by returns (the shared project, first, once start-up keeps one open).
void crashprojects(Handle text);
// Whether the window is in the editor's window list, with its project's full HFS path (empty when the
// project has no file).
bool crashwindowproject(WindowRef window, std::string* path);

}  // namespace pellamy
