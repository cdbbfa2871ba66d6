// The menu editor's tests open it as the project browser does: runmenu's message 0 with the project
// and the request.
#pragma once
#include "editor/browsers/menuMP_window.h"

namespace pellamy {

int32_t openmenueditor(ProjectContext* project, const MenuEditorRequest* request);
// The target a window kind's open message (its parameter) names.
const EditorTarget* openedtarget(intptr_t parameter);

}  // namespace pellamy
