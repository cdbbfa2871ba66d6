// The store's caution alert.
#include "editor/shell/alertMP_store.h"

#include "editor/shell/dialogMP.h"
#include "runtime/seams/DialogSeam.h"

namespace pellamy {

int16_t storealert(const ButtonDialog& alert) {
    return storecautionalert(alert);
}

int16_t askprojectpassword(std::string* typed) {
    AskDialog ask;
    ask.password = true;
    int16_t item = 0;
    if (dialogseam().askdialog(ask, &item, typed) != 0 || item != 1) return 2;
    return 1;
}

}  // namespace pellamy
