// The editor's global record.
#include "editor/core/mainglobalsMP.h"

namespace pellamy {

constinit EditorGlobals mainglobals{};

void clearmainglobals() {
    mainglobals = EditorGlobals{};
}

}  // namespace pellamy
