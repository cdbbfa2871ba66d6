// The editor's own resources (see resourcesMP.h).
#include "editor/core/resourcesMP.h"

#include "platform/resources/Resources.h"

namespace pellamy {

void useeditorresources() {
    SetProgramResources(kEditorResources, kEditorResourceCount);
}

const uint8_t* editorresourcedata(ResType type, int16_t id, Size* length) {
    return GetTableResource(kEditorResources, kEditorResourceCount, type, id, length);
}

}  // namespace pellamy
