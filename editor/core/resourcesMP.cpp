// The editor's own resources (see resourcesMP.h).
#include "editor/core/resourcesMP.h"

#include "platform/resources/Resources.h"

namespace pellamy {

void useeditorresources() {
    SetProgramResources(kEditorResources, kEditorResourceCount);
}

}  // namespace pellamy
