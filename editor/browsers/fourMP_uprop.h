// The user properties of a project window, edited from the project browser or from the card browser of
// that window: the user-property editor runs on a copy of the window's list and the result is stored.
#pragma once
#include "editor/core/hooksMP.h"
#include "platform/memory/Memory.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

// The user-property editor (editor/core/hooksMP.h).
using PropertyEditor = PropertyEditorHook;

// Edits the user properties of the window at a row of the current project browser's windows: 0.
int16_t upropwind(int32_t row, PropertyEditor edit);
// The same through the project's browser, whose working copy is current for the call: 1 when the
// project has no open browser.
int16_t upropwindcrutch(int32_t row, ProjectContext* project, PropertyEditor edit);

}  // namespace pellamy
