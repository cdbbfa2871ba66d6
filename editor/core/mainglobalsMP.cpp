// The editor's global record.
#include "editor/core/mainglobalsMP.h"

namespace pellamy {

constinit EditorGlobals editorglobals{};

void cleareditorglobals() {
    editorglobals = EditorGlobals{};
}

}  // namespace pellamy
