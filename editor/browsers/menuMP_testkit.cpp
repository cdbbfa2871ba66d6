/*
 * Packs a project and request into a stack-held BrowserOpenRequest that lasts only for runmenu's
 * open call, and reads an EditorTarget back from such a parameter.
 */
#include "editor/browsers/menuMP_testkit.h"

#include "editor/browsers/projMP_open.h"
#include "editor/shell/windowsMP.h"

namespace pellamy {

int32_t openmenueditor(ProjectContext* project, const MenuEditorRequest* request) {
    BrowserOpenRequest open{project, request};
    return runmenu(kMsgOpen, reinterpret_cast<intptr_t>(&open), 0);
}

const EditorTarget* openedtarget(intptr_t parameter) {
    return static_cast<const EditorTarget*>(reinterpret_cast<const BrowserOpenRequest*>(parameter)->request);
}

}  // namespace pellamy
