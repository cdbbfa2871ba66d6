// The texts of a menu's items in order, for tests that check what a menu holds.
#pragma once
#include "platform/toolbox/Menus.h"

#include <string>
#include <vector>

namespace menutest {

inline std::vector<std::string> itemtexts(MenuRef menu) {
    std::vector<std::string> out;
    for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
        Str255 t;
        GetMenuItemText(menu, i, t);
        out.emplace_back(reinterpret_cast<const char*>(t + 1), t[0]);
    }
    return out;
}

}  // namespace menutest
