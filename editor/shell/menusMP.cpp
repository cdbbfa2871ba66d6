// The editor's menu bar and the menu dispatcher (see menusMP.h).
#include "editor/shell/menusMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

// A menu's title and items as the bar shows them: "-" is a separator, a trailing "/X" the command key.
struct MenuText {
    int16_t id;
    const char* title;
    const char* items[8];
};

const MenuText kMenus[] = {
    {kApplicationMenu, "Pellamy", {"About Pellamy", "(-", "Preferences\xC9", "(-", "Quit Pellamy/Q"}},
    {kFileMenu,
     "File",
     {"New Project/N", "Open\xC9/O", "Open Recent", "Close/W", "Close All", "Close Project"}},
    {kEditMenu, "Edit", {"Undo/Z", "(-", "Cut/X", "Copy/C", "Paste/V", "Clear"}},
    {kWindowMenu, "Window", {}},
};

void pstring(const std::string& text, Str255 out) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text.data(), n);
}

MenuRef makemenu(const MenuText& m) {
    Str255 title;
    pstring(m.title, title);
    const MenuRef menu = NewMenu(m.id, title);
    if (!menu) return 0;
    for (const char* item : m.items) {
        if (!item) break;
        std::string text = item;
        uint8_t key = 0;
        if (text.size() > 2 && text[text.size() - 2] == '/') {
            key = uint8_t(text.back());
            text.resize(text.size() - 2);
        }
        Str255 s;
        pstring(" ", s);
        AppendMenu(menu, text == "(-" ? reinterpret_cast<ConstStr255Param>("\x02(-") : s);
        const int16_t n = CountMenuItems(menu);
        if (text != "(-") {
            pstring(text, s);
            SetMenuItemText(menu, n, s);
        }
        if (key) SetItemCmd(menu, n, key);
    }
    return menu;
}

// The front window, when it is an editor window.
WindowRef frontlisted() {
    DeskEntry e;
    return getwind(FrontWindow(), &e) ? e.window : WindowRef(0);
}

}  // namespace

int16_t initmenus() {
    ClearMenuBar();
    for (const MenuText& m : kMenus) {
        const MenuRef menu = makemenu(m);
        if (!menu) return memFullErr;
        InsertMenu(menu, 0);
        EnableMenuItem(menu, 0);
    }
    if (const MenuRef app = GetMenuHandle(kApplicationMenu))
        SetMenuItemCommandID(app, kQuitItem, kHICommandQuit);
    // Open Recent hangs from File item 3 (its items are the recent files' list's).
    const MenuRef recent = NewMenu(kRecentMenu, reinterpret_cast<ConstStr255Param>("\x0BOpen Recent"));
    if (!recent) return memFullErr;
    InsertMenu(recent, kInsertHierarchicalMenu);
    if (const MenuRef file = GetMenuHandle(kFileMenu))
        SetMenuItemHierarchicalID(file, kRecentItem, kRecentMenu);
    buildwindmenu();
    DrawMenuBar();
    return 0;
}

void buildwindmenu() {
    const MenuRef menu = GetMenuHandle(kWindowMenu);
    if (!menu) return;
    DeleteMenuItems(menu, 1, CountMenuItems(menu));
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++) {
        Str255 s;
        pstring(" ", s);
        AppendMenu(menu, s);
        const std::string title = WindowTitle(e.window);
        pstring(title.empty() ? std::string("Untitled") : title, s);
        SetMenuItemText(menu, CountMenuItems(menu), s);
    }
    DrawMenuBar();
}

int32_t menukey(uint8_t character, uint16_t modifiers) {
    return MenuKey(character, modifiers);
}

void docommand(int32_t choice) {
    const int16_t menu = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
    const WindowRef front = frontlisted();
    switch (menu) {
    case 0:
        break;
    case kApplicationMenu:
        if (item == kQuitItem) quitall();
        break;
    case kFileMenu:
        dofilemenu(item, front);
        break;
    case kEditMenu:
        if (front) runmain(kMsgEditMenu, item, front);
        break;
    case kWindowMenu: {
        DeskEntry e;
        if (windat(int16_t(item - 1), &e)) selectwind(e.window);
        break;
    }
    case kPreviewMenu:
        if (front) runmain(kMsgMenu101, item, front);
        break;
    default:
        if (front && menu >= kFirstWindowMenu && menu <= kLastWindowMenu)
            runmain(int16_t(kMsgMenu5 + (menu - kFirstWindowMenu)), item, front);
        break;
    }
    HiliteMenu(0);
}

}  // namespace pellamy
