// The shell's menu choices (see mainRT_menus.h).
#include "runtime/appshell/mainRT_menus.h"

#include "platform/quickdraw/QDText.h"
#include "platform/resources/Resources.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The menu's title mark of the Apple menu, the property of the items in front of a project's items, and
// the system Help menu's ID (the menu bar's own numbers, Menus.h and menubarRT.h).
constexpr uint8_t kAppleMark = 0x14;
constexpr OSType kOffsetCreator = FourCC("DAVA"), kOffsetTag = FourCC("Ofst");
constexpr uint32_t kHoldTicks = 6;  // the chosen menu's title stays lit this long
constexpr int16_t kFontTitleItem = 4;

WindowRef frontcard() {
    WindowSeam& w = windowseam();
    const WindRecord* r = w.topwindowrecord();
    return r ? r->window : w.currentcardwindow();
}

// Waits until the hold since `start` has passed, then unlights the bar.
void holdandunhilite(uint32_t start) {
    while (TickCount() - start < kHoldTicks) std::this_thread::sleep_for(std::chrono::milliseconds(8));
    HiliteMenu(0);
}

int32_t itemsof(const MenuLine* l) {
    return l && validhandle(l->items) ? int32_t(GetHandleSize(l->items) / Size(sizeof(MenuItemEntry))) : 0;
}

}  // namespace

int16_t docommand(int32_t choice) {
    const uint32_t start = TickCount();
    int16_t id = int16_t(uint32_t(choice) >> 16);
    int32_t item = int16_t(choice & 0xFFFF);
    const MenuRef menu = GetMenuHandle(id);
    Str255 title{};
    GetMenuTitle(menu, title);
    MessageBoxSeam& box = messageboxseam();
    if (title[0] == 1 && title[1] == kAppleMark) {
        if (GetMenuItemCommandID(menu, int16_t(item)) == kHICommandQuit) {
            holdandunhilite(start);
            return cardsend(reinterpret_cast<ConstStr255Param>("\x04"
                                                               "quit"),
                            kSendUnlocked, mainglobals.appshell.currwind.window);
        }
        if (item == 1) {
            const int16_t r = cardsend(reinterpret_cast<ConstStr255Param>("\x0D"
                                                                          "display about"),
                                       kSendUnlocked, mainglobals.appshell.currwind.window);
            holdandunhilite(start);
            return r;
        }
        if (item == 2) return 0;
        int16_t offset = 0;
        GetMenuProperty16(menu, kOffsetCreator, kOffsetTag, &offset);
        item -= offset;
    }
    if (id == kHMHelpMenuID) {
        int16_t help = -1;
        for (int16_t i = 0, n = box.menulinecount(); i < n && help < 0; i++)
            if (const MenuLine* l = box.menulineat(i); l && l->kind == kMenuLineHelp) help = i;
        if (help < 0) {
            HiliteMenu(0);
            return kErrNoSuchMenu;
        }
        item -= CountMenuItems(menu) - itemsof(box.menulineat(help));
        id = int16_t(help + 1);
    }
    const MenuLine* line = id >= 1 && id <= box.menulinecount() ? box.menulineat(int16_t(id - 1)) : nullptr;
    if (!line || item < 1) {
        HiliteMenu(0);
        return kErrNoSuchMenu;
    }
    Str255 name{};
    handtostring(peekhandle(HandlePtr(line->menudata), offsetof(MenuObject, name)), name);
    Str255 font{};
    GetIndString(font, 1005, kFontTitleItem);
    if (font[0] && myequalstring(name, font)) {
        // The Font menu shows the font families in front of the project's own items.
        const int32_t families = CountMenuItems(GetMenuHandle(id)) - itemsof(line);
        if (item <= families) {
            Str255 family{};
            GetMenuItemText(GetMenuHandle(id), int16_t(item), family);
            int16_t number = 0;
            GetFNum(family, &number);
            if (number) mainglobals.rendering.textfont = number;
            const int16_t r = menusend(line->menudata,
                                       reinterpret_cast<ConstStr255Param>("\x0A"
                                                                          "itemSelect"),
                                       frontcard());
            holdandunhilite(start);
            return r;
        }
        item -= families;
    }
    if (item > itemsof(line)) {
        holdandunhilite(start);
        return 0;
    }
    // With editMenus and editScripts true, Shift without Command (held now, or in the event being
    // handled) opens the item's script in the script editor instead of choosing the item. The player
    // has no script editor: nothing opens, and nothing is chosen either.
    const uint16_t mods = uint16_t(mainglobals.appshell.theevent.modifiers | GetCurrentKeyModifiers());
    if (mainglobals.appshell.editMenus && mainglobals.appshell.editScripts && (mods & shiftKey) &&
        !(mods & cmdKey)) {
        ObjectDescriptor desc{};
        desc.kind = kObjectMenuItem;
        desc.menuline = *line;
        desc.index = int16_t(item - 1);
        desc.flag = 1;
        const int16_t r = mainglobals.hooks.editing.menuscript(&desc);
        holdandunhilite(start);
        return r == kErrNotHandled ? int16_t(0) : r;
    }
    const int16_t r = itemsend(line->menudata, int16_t(item - 1),
                               reinterpret_cast<ConstStr255Param>("\x0A"
                                                                  "itemSelect"),
                               frontcard());
    holdandunhilite(start);
    return r;
}

int32_t menukeychoice(uint8_t character) {
    return MenuKey(character, mainglobals.appshell.theevent.modifiers);
}
