// Fuzz target: any bytes as an item list, a dialog template and a control template. What is read must
// keep every item's rectangle upright and each title within the bytes given.
#include "platform/toolbox/DialogItems.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<DialogItem> items;
    if (ReadDialogItems(data, size, &items)) {
        if (items.size() > size_t(kItemsMax)) std::abort();
        for (const DialogItem& item : items) {
            if (item.rect.top > item.rect.bottom || item.rect.left > item.rect.right) std::abort();
            if (item.text.size() > size) std::abort();
        }
        if (!items.empty()) {
            DialogItem control = items[0];
            if (ReadControlTemplate(data, size, &control) &&
                (control.value < control.minimum || control.value > control.maximum))
                std::abort();
        }
        ScriptDialogModel model;
        model.items = items;
        if (DescribeScriptDialog(model).size() != items.size() + 1) std::abort();
    }
    DialogTemplate t;
    if (ReadDialogTemplate(data, size, &t) && t.title.size() > size) std::abort();
    return 0;
}
