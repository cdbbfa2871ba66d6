// The store's caution alert.
#include "editor/shell/alertMP_store.h"

#include "editor/shell/dialogMP.h"
#include "runtime/seams/DialogSeam.h"

namespace pellamy {

int16_t storealert(const ButtonDialog& alert) {
    return storecautionalert(alert);
}

}  // namespace pellamy
