// The item info dialog on the terminal (see menuMP_dialog.h).
#include "editor/browsers/menuMP_dialog.h"

#include "editor/core/utilMP_system.h"
#include "platform/toolbox/Dialogs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace pellamy {
namespace {

constexpr int16_t kBeepLength = 5;

std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
void settext(StringPtr s, const std::string& t) {
    const size_t n = std::min<size_t>(t.size(), 255);
    s[0] = uint8_t(n);
    std::memcpy(s + 1, t.data(), n);
}

}  // namespace

std::string itemdialogline(const ItemDialogState* d, ConstStr255Param menuname, int32_t number, int32_t itemid) {
    std::string line = "Item " + std::to_string(number) + " (id " + std::to_string(itemid) + ") of \"" +
                       text(menuname) + "\": name \"" + text(d->name) + "\", key \"" + text(d->key) + "\"";
    for (int16_t item = kItemFirstCheck; item <= kItemLastCheck; item++) {
        line += d->checked[item] ? " [x] " : " [ ] ";
        line += kItemCheckNames[item - kItemFirstCheck];
        if (!d->enabled[item]) line += " (dimmed)";
    }
    return line;
}

int16_t itemdialogcommand(ItemDialogState* d, const std::string& line) {
    if (line.empty() || line == "ok") return kItemOK;
    if (line == "cancel") return kItemCancel;
    if (line == "script") return kItemScript;
    if (line.rfind("name ", 0) == 0 || line == "name") {
        settext(d->name, line.size() > 5 ? line.substr(5) : std::string());
        return 0;
    }
    if (line.rfind("key", 0) == 0 && (line.size() == 3 || line[3] == ' ')) {
        // The field holds one character: typing over it replaces it.
        const std::string typed = line.size() > 4 ? line.substr(4, 1) : std::string();
        if (!typed.empty() && !itemkeyaccepted(d, uint8_t(typed[0]), true)) {
            PYBeep(kBeepLength);
            return 0;
        }
        settext(d->key, typed);
        return 0;
    }
    const auto* found = std::find_if(std::begin(kItemCheckNames), std::end(kItemCheckNames),
                                     [&](const char* name) { return line == name; });
    if (found != std::end(kItemCheckNames)) {
        const int16_t item = int16_t(kItemFirstCheck + (found - std::begin(kItemCheckNames)));
        if (!d->enabled[item]) PYBeep(kBeepLength);
        itemdialoghit(d, item);
    }
    return 0;
}

int16_t runitemdialog(ItemDialogState* d, Handle /*props*/, ConstStr255Param menuname, int32_t number,
                      int32_t itemid) {
    for (;;) {
        SayOnDialogTerminal(itemdialogline(d, menuname, number, itemid));
        std::string line;
        if (!ReadDialogTerminal(&line)) return kItemCancel;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (const int16_t hit = itemdialogcommand(d, line)) return hit;
    }
}

}  // namespace pellamy
