// The store's caution alert.
#include "editor/shell/alertMP_store.h"

#include "editor/shell/dialogMP.h"
#include "platform/resources/Resources.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/DialogItems.h"
#include "runtime/seams/DialogSeam.h"

#include <vector>

namespace pellamy {

namespace {

// The password dialog's template and item list, and its prompt item.
constexpr int16_t kPasswordDialog = 260;
constexpr ResType kDialogType = 0x444C4F47;  // 'DLOG'
constexpr ResType kItemsType = 0x4449544C;   // 'DITL'
constexpr int16_t kPasswordPromptItem = 4;

std::string utf8(const std::string& macroman) {
    return TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                       reinterpret_cast<const uint8_t*>(macroman.data()), macroman.size());
}

// The dialog's title and prompt from the editor's resources; left empty when they are missing or damaged.
void passwordtexts(AskDialog* ask) {
    Size n = 0;
    DialogTemplate dialog;
    if (const uint8_t* p = GetAppResource(kDialogType, kPasswordDialog, &n);
        p && ReadDialogTemplate(p, size_t(n), &dialog))
        ask->title = utf8(dialog.title);
    std::vector<DialogItem> items;
    if (const uint8_t* p = GetAppResource(kItemsType, kPasswordDialog, &n);
        p && ReadDialogItems(p, size_t(n), &items) && items.size() >= size_t(kPasswordPromptItem))
        ask->prompt = utf8(items[kPasswordPromptItem - 1].text);
}

}  // namespace

int16_t storealert(const ButtonDialog& alert) {
    return storecautionalert(alert);
}

int16_t askprojectpassword(std::string* typed) {
    AskDialog ask;
    passwordtexts(&ask);
    ask.password = true;
    int16_t item = 0;
    if (dialogseam().askdialog(ask, &item, typed) != 0 || item != 1) return 2;
    return 1;
}

}  // namespace pellamy
