// The menu bar, the Font menu and the ellipsis helpers (see menubarRT.h).
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"

#include "platform/quickdraw/QDText.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/cocoabridge/bridgeservicesRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/menuRT.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kEllipsis = 0xC9, kAsianEllipsis = 0xFF;
// Written to an item's command key field to mark that the item opens a submenu, which is the Menu
// Manager's convention. Such an item cannot have a command key as well.
constexpr uint8_t kHierarchicalMark = 0x1B;
// Native externals' events: the bar was built, the bar is to be drawn.
constexpr int16_t kXMenuBarBuilt = 2024, kXMenuBarDrawn = 2025;
constexpr uint32_t kPrefsCommand = FourCC("pref");

// The menu object's name as a short string; empty becomes the untitled name.
void menutitle(const MenuLine* line, Str255 title) {
    // The length is cleared first, so a line without a valid handle ends with the untitled name
    // too, and not with what the caller's buffer held.
    title[0] = 0;
    if (validhandle(line->menudata))
        handtostring(peekhandle(HandlePtr(line->menudata), offsetof(MenuObject, name)), title);
    if (!title[0]) GetIndString(title, 1000, 4);
}
// Without a valid menu object the flags read as 0, so the menu counts as enabled.
int32_t menuflags(const MenuLine* line) {
    return validhandle(line->menudata) ? peek32(HandlePtr(line->menudata), offsetof(MenuObject, flags)) : 0;
}

// The application menu's two first items: About (with the application's name) and a separator.
void addaboutitems(MenuRef menu) {
    // The literal is split because A is a hexadecimal digit and would be read into the escape
    // \x06.
    Str255 about = "\x06"
                   "About ";
    const char* name = "Tolvane";
    const size_t n = std::strlen(name);
    // The name goes behind the 6 characters already there: its 7 letters are copied to about + 7,
    // and the length becomes 13.
    std::memcpy(about + 1 + about[0], name, n);
    about[0] = uint8_t(about[0] + n);
    // AppendMenu reads characters such as / and ( as instructions, so a blank item is appended
    // first and its text set afterwards, which is taken literally.
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
    SetMenuItemText(menu, CountMenuItems(menu), about);
    SetMenuItemCommandID(menu, CountMenuItems(menu), kHICommandAbout);
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x02(-"));
    // Notes that two items stand before the project's own, so that item 3 of this menu can be
    // matched with item 1 of the project's.
    SetMenuProperty16(menu, kMenuPropertyCreator, kMenuPropertyOffset, 2);
}

// The application menu's last item, after the project's own and a separator: Quit, which ends the
// program as the quit command does. It takes no command key: the project's menus keep theirs.
void addquititems(MenuRef menu) {
    // If the project adds no items, the separator after About is still the last item and serves
    // here too: About, separator, Quit.
    if (!IsMenuItemSeparator(menu, CountMenuItems(menu)))
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x02(-"));
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x04"
                                                        "Quit"));
    SetMenuItemCommandID(menu, CountMenuItems(menu), kHICommandQuit);
}

// Tells the native externals of the menu bar's event: non-zero when one took it.
int16_t sendxrtn(int16_t code) {
    // The externals get the current event's fields together with the code. A non-zero answer makes
    // drawmenubar and showmenu leave the bar alone; buildmenubar does not look at it.
    const auto& t = mainglobals.appshell.theevent;
    EventRecord e{uint16_t(t.what), uint32_t(t.message), t.when, t.where, uint16_t(t.modifiers)};
    return externalsseam().sendxrtnevent(0, code, &e);
}

}  // namespace

bool istitle(ConstStr255Param title, int16_t item) {
    // t starts zeroed and an empty one does not match, so a string missing from the list is not
    // taken for an empty title.
    Str255 t{};
    GetIndString(t, 1005, item);
    return t[0] && myequalstring(title, t);
}

// Builds the bar in two passes over the current set: the first makes a menu for each line, the
// second hangs the submenus on their items. They cannot be joined, because the owner's menu is
// looked up by its ID and has to exist by then.
void buildmenubar() {
    MainGlobals& g = mainglobals;
    // The lock is tested before anything is reset or disposed of, so a locked bar stays whole.
    if (g.appshell.lockMenus) return;
    DialogMenusOwn& own = dialogmenusown();
    // These describe menus that are about to go. loadmenu sets them again if the set still has a
    // Help, Window or Font menu.
    own.helpmenuinuse = 0;
    g.dialogmenus.windowsmenu = 0;
    g.dialogmenus.fontmenu = 0;
    own.fontsownface = 0;
    HiliteMenu(0);
    // The menus the last build made go with the bar.
    for (MenuRef m : MenuBarMenus()) {
        // The platform's Help menu outlives the build: InsertHelpMenu deletes the old items from
        // it and fills it again.
        if (GetMenuID(m) == kHMHelpMenuID) continue;
        DisposeMenu(m);
    }
    for (MenuRef m : HierarchicalMenus()) DisposeMenu(m);
    ClearMenuBar();
    const int16_t n = menulinecount();
    // One test for the Apple menu, the same as loadmenu's: a bar menu titled with the localized title.
    bool apple = false;
    // The answer is needed before a menu is inserted: InsertMenu with 0 adds at the end of the
    // bar, so an application menu made here has to go in first.
    for (int16_t i = 0; i < n && !apple; i++) {
        const MenuLine* l = menulineat(i);
        Str255 title;
        menutitle(l, title);
        apple = l->kind == kMenuLineBar && istitle(title, kAppleTitleItem);
    }
    if (!apple) {
        const MenuRef m = NewMenu(kAppleMenuID, reinterpret_cast<ConstStr255Param>("\x01\x14"));
        addaboutitems(m);
        addquititems(m);
        InsertMenu(m, 0);
    }
    for (int16_t i = 0; i < n; i++) {
        const MenuLine line = *menulineat(i);
        loadmenu(&line, MenuID(i + 1));
    }
    for (int16_t p = 0; p < n; p++) {
        const MenuLine l = *menulineat(p);
        if (l.kind > kMenuLinePopUp) continue;
        const int16_t owner = findline(l.ownerpath, l.ownermenu);
        if (owner < 0) continue;
        // InsertHelpMenu copies items without their submenus, so a submenu cannot hang there. The
        // script gets a message in the result instead.
        if (menulineat(owner)->kind == kMenuLineHelp) {
            putresultitem(kResultHelpSubmenu);
            continue;
        }
        const MenuRef om = GetMenuHandle(MenuID(owner + 1));
        // An item number past the end falls on the last item: 9 in a menu of five becomes 5. An
        // empty menu gives 0, and the submenu is left off.
        int16_t item = std::min<int16_t>(l.item, CountMenuItems(om));
        if (item < 1) continue;
        SetItemCmd(om, item, kHierarchicalMark);
        SetMenuItemHierarchicalID(om, item, MenuID(p + 1));
        Str255 title;
        menutitle(&l, title);
        if (istitle(title, kAppleTitleItem)) std::memcpy(title, "\x01\x14", 2);
        SetMenuItemText(om, item, title);
        // The item now stands for the submenu, so the submenu's flag decides, even over the state
        // that drawmenuitem gave the item.
        if (menuflags(&l) & menudisabled)
            DisableMenuItem(om, item);
        else
            EnableMenuItem(om, item);
    }
    // Sent once the submenus are attached, so the externals are told of a finished bar.
    sendxrtn(kXMenuBarBuilt);
    // Whether the bar now speaks a language whose fonts show their own ellipsis: the dialogs and the
    // next build take it from here.
    g.appshell.needAsianEllipses = needAsianEllipses() ? 1 : 0;
}

MenuRef loadmenu(const MenuLine* line, MenuID id) {
    Str255 title;
    menutitle(line, title);
    // Only a line in the bar can become the application menu; a submenu or Help line with the same
    // title is built as an ordinary menu.
    const bool apple = line->kind == kMenuLineBar && istitle(title, kAppleTitleItem);
    MenuRef menu = NewMenu(id, apple ? reinterpret_cast<ConstStr255Param>("\x01\x14") : title);
    if (apple) addaboutitems(menu);
    const bool disabled = menuflags(line) & menudisabled;
    if (istitle(title, kFontTitleItem)) {
        mainglobals.dialogmenus.fontmenu = menu;
        AppendFontMenu(menu);
        // The option key, held now or in the event being handled, lets the unfiltered list through
        // for this build.
        if (!mainglobals.appshell.showAllFonts && !(GetCurrentKeyModifiers() & optionKey) &&
            !(mainglobals.appshell.theevent.modifiers & optionKey))
            StripExtraneousFonts(menu);
        dialogmenusown().fontsownface = 0;
        // The project's own items come after the filter has run, because StripExtraneousFonts
        // treats the text of an item as a font name and could delete them.
        drawmenuitem(menu, line);
        if (mainglobals.appshell.wysiwygFontMenu) WysiwygFontMenu(1);
    } else if (istitle(title, kWindowTitleItem)) {
        // The desktop's Window menu: the open card windows are listed by the window manager, so the
        // standard menu holds its one command, to go through the windows in turn.
        DisposeMenu(menu);
        menu = NewMenu(id, title);
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x0E"
                                                            "Rotate Windows"));
        SetItemCmd(menu, 1, '`');
        SetMenuItemModifiers(menu, 1, kMenuShiftModifier);
        mainglobals.dialogmenus.windowsmenu = menu;
    } else {
        drawmenuitem(menu, line);
    }
    if (apple) addquititems(menu);
    // Done before the menu is inserted, because InsertHelpMenu copies this state to the platform's
    // Help menu.
    if (disabled) DisableMenuItem(menu, 0);
    // The menu must be complete by now, as InsertHelpMenu copies its items at once. For a Help
    // line the caller still gets the project's menu back and not the platform's.
    if (line->kind == kMenuLineBar)
        InsertMenu(menu, 0);
    else if (line->kind == kMenuLineHelp)
        InsertHelpMenu(menu);
    else
        InsertMenu(menu, kInsertHierarchicalMenu);
    return menu;
}

void drawmenuitem(MenuRef menu, const MenuLine* line) {
    if (!validhandle(line->items)) return;
    // The entries lie packed in one block, so their count is the block's size divided by the size
    // of one entry.
    const int32_t n = int32_t(GetHandleSize(line->items) / Size(sizeof(MenuItemEntry)));
    for (int32_t i = 0; i < n; i++) {
        // The address is taken from the handle again on each turn and the fields are read before
        // the menu calls, so the loop does not rely on the block staying in place.
        const uint8_t* e = HandlePtr(line->items) + size_t(i) * sizeof(MenuItemEntry);
        const int32_t flags = peek32(e, offsetof(MenuItemEntry, flags));
        const int16_t cmd = peek16(e, offsetof(MenuItemEntry, cmdchar));
        const Handle name = peekhandle(e, offsetof(MenuItemEntry, name));
        // A dividing line takes up an item number like the others, but its name, key and remaining
        // flags are not used.
        if (flags & itemdivideline) {
            AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x02(-"));
            continue;
        }
        // Given to AppendMenu directly, a name such as A/B would become the item A with the
        // command key B.
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
        const int16_t item = CountMenuItems(menu);
        Str255 text{};
        handtostring(name, text);
        if (!text[0]) GetIndString(text, 1000, 4);
        if (mainglobals.appshell.needAsianEllipses) asianizeStringEllipses(text, 1);
        SetMenuItemText(menu, item, text);
        if (cmd) {
            SetItemCmd(menu, item, uint8_t(cmd));
            // 0 means the command key alone, and the flags add further keys to it. Without a
            // command character the modifier flags have no effect.
            uint8_t m = 0;
            if (flags & itemshiftkey) m |= kMenuShiftModifier;
            if (flags & itemoptionkey) m |= kMenuOptionModifier;
            if (flags & itemcontrolkey) m |= kMenuControlModifier;
            SetMenuItemModifiers(menu, item, m);
        }
        if (flags & itemdisabled) DisableMenuItem(menu, item);
        if (flags & itemcheckmark) CheckMenuItem(menu, item, true);
        // The style bits sit three places up in the flags: the bit worth 8 becomes 1, which is
        // bold in QuickDraw.
        if (flags & itemstylemask) SetItemStyle(menu, item, uint8_t((flags & itemstylemask) >> 3));
    }
}

void drawmenubar() {
    MainGlobals& g = mainglobals;
    // The bar is shown unless a script hid it (menubarshown, the shell's copy of the menu bar's state).
    if (!g.appshell.menubarshown || g.appshell.lockMenus || g.appshell.inbackground) return;
    MenuRef m = 0;
    int16_t item = 0;
    // A Preferences item is taken out before drawing, together with separators that would then
    // stand at the top of its menu.
    if (GetIndMenuItemWithCommandID(kPrefsCommand, &m, &item)) {
        DeleteMenuItem(m, item);
        while (CountMenuItems(m) > 0 && IsMenuItemSeparator(m, 1)) DeleteMenuItem(m, 1);
    }
    // An external that takes the event has the drawing to itself: the bar is neither shown nor
    // drawn here.
    if (sendxrtn(kXMenuBarDrawn)) return;
    if (!IsMenuBarVisible()) ShowMenuBar(true);
    DrawMenuBar();
}

void showmenu() {
    MainGlobals& g = mainglobals;
    // Set before the background test, so the wish to show the bar is kept: drawmenubar reads
    // menubarshown and can carry it out once the program is in front.
    g.appshell.menubarshown = 1;
    g.appshell.menubarvisible = 1;
    if (g.appshell.inbackground) return;
    HiliteMenu(0);
    if (sendxrtn(kXMenuBarDrawn)) return;
    ShowMenuBar(true);
}

void hidemenu() {
    MainGlobals& g = mainglobals;
    if (!g.appshell.menubarshown) return;
    g.appshell.menubarshown = 0;
    g.appshell.menubarvisible = 0;
    ShowMenuBar(false);
}

namespace {

// Goes by the title and not by the ID, because a project's own application menu keeps its ID from
// the set, such as 1.
bool isapplemenu(MenuRef menu) {
    Str255 title{};
    GetMenuTitle(menu, title);
    return title[0] == 1 && title[1] == kAppleMark;
}

// Taken as a bit, the application menu's 10000 would fall in word 312. It gets a fixed bit
// instead, which must be below 32, since the mask for an empty set has just one word.
int16_t maskbit(MenuID id) {
    return id == kAppleMenuID ? kAppMenuMaskBit : id;
}
bool maskhas(const MenuEnabledMask& mask, int16_t bit) {
    // ID 33 is bit 1 of word 1. A bit past the end of the mask counts as not set, which matters if
    // the set has grown since the mask was made.
    const size_t w = size_t(bit) / 32;
    return w < mask.words.size() && (mask.words[w] >> (bit % 32) & 1);
}

// The menus of the current set (IDs 1 to its count), then the application menu when the bar has one.
std::vector<MenuID> visitedmenus() {
    std::vector<MenuID> ids;
    for (int16_t i = 1; i <= menulinecount(); i++) ids.push_back(i);
    ids.push_back(kAppleMenuID);
    return ids;
}

void setquitenabled(bool on) {
    MenuRef m = 0;
    int16_t item = 0;
    // The item is found by its command, in whichever menu it stands; without one nothing changes.
    if (!GetIndMenuItemWithCommandID(kHICommandQuit, &m, &item)) return;
    if (on)
        EnableMenuItem(m, item);
    else
        DisableMenuItem(m, item);
}

void redrawifshown() {
    if (mainglobals.appshell.menubarshown) DrawMenuBar();
}

}  // namespace

// The returned mask tells ReEnableMenuBar which menus to switch on again. It goes by ID, that is
// by position in the set, so it fits only while the same menus stand at the same positions.
MenuEnabledMask DisableMenuBar() {
    MenuEnabledMask mask;
    const std::vector<MenuID> ids = visitedmenus();
    // IDs start at 1 and bits at 0, hence the extra word: with 32 menus, ID 32 is bit 0 of the
    // second word.
    mask.words.assign(size_t(menulinecount()) / 32 + 1, 0);
    for (MenuID id : ids) {
        const MenuRef menu = GetMenuHandle(id);
        if (!menu) continue;
        // Read before the menu is disabled, or its earlier state would be lost.
        const bool enabled = IsMenuItemEnabled(menu, 0);
        const int16_t bit = maskbit(id);
        if (enabled) mask.words[size_t(bit) / 32] |= uint32_t(1) << (bit % 32);
        if (isapplemenu(menu)) {
            for (int16_t i = 1, n = CountMenuItems(menu); i <= n; i++) DisableMenuItem(menu, i);
        } else if (id != kHMHelpMenuID && enabled) {
            DisableMenuItem(menu, 0);
        }
    }
    if (const MenuRef windows = mainglobals.dialogmenus.windowsmenu) DisableMenuItem(windows, 0);
    HiliteMenu(0);
    setquitenabled(false);
    redrawifshown();
    return mask;
}

void ReEnableMenuBar(const MenuEnabledMask& mask) {
    for (MenuID id : visitedmenus()) {
        const MenuRef menu = GetMenuHandle(id);
        if (!menu) continue;
        if (isapplemenu(menu)) {
            // The title was left enabled, so only the items have to be switched on again.
            for (int16_t i = 1, n = CountMenuItems(menu); i <= n; i++) EnableMenuItem(menu, i);
        } else if (maskhas(mask, maskbit(id))) {
            EnableMenuItem(menu, 0);
        }
    }
    if (const MenuRef windows = mainglobals.dialogmenus.windowsmenu) EnableMenuItem(windows, 0);
    // The mask has a bit for a menu but none for its items, so all the Help menu's items are
    // enabled, whatever they were before.
    if (const MenuRef help = GetMenuHandle(kHMHelpMenuID))
        for (int16_t i = 1, n = CountMenuItems(help); i <= n; i++) EnableMenuItem(help, i);
    HiliteMenu(0);
    setquitenabled(true);
    redrawifshown();
}

void FlushBuggyOSXMenuKeyCache(MenuRef menu) {
    if (CountMenuItems(menu) < 1) return;
    // Read first, as the next line overwrites it. A key of 0, meaning none, is written back just
    // the same.
    const uint8_t key = GetItemCmd(menu, 1);
    SetItemCmd(menu, 1, 'a');
    SetItemCmd(menu, 1, key);
}

// Copies the project's items into the platform's Help menu and keeps the project's menu as a
// hierarchical one, so it can still be found by its ID in the set. Returns 0 if the platform gives
// no Help menu.
MenuRef InsertHelpMenu(MenuRef projecthelp) {
    MenuRef help = 0;
    int16_t first = 0;
    if (HMGetHelpMenu(&help, &first) != 0) {
        putresultitem(kResultNoHelpMenu);
        return 0;
    }
    dialogmenusown().helpmenuinuse = 1;
    // Items before first belong to the platform and stay. Working from the end keeps the numbers
    // of the remaining items right while the last build's are deleted.
    for (int16_t i = CountMenuItems(help); i >= first; i--) DeleteMenuItem(help, i);
    if (IsMenuItemEnabled(projecthelp, 0))
        EnableMenuItem(help, 0);
    else
        DisableMenuItem(help, 0);
    // If first is 1, the platform has no items of its own there, and the project's start without a
    // separator.
    if (first > 1 && !IsMenuItemSeparator(help, int16_t(first - 1)))
        AppendMenu(help, reinterpret_cast<ConstStr255Param>("\x02(-"));
    for (int16_t i = 1, n = CountMenuItems(projecthelp); i <= n; i++) {
        Str255 t{};
        GetMenuItemText(projecthelp, i, t);
        if (IsMenuItemSeparator(projecthelp, i) || (t[0] == 1 && t[1] == '-')) {
            AppendMenu(help, reinterpret_cast<ConstStr255Param>("\x02(-"));
            continue;
        }
        AppendMenu(help, reinterpret_cast<ConstStr255Param>("\x01 "));
        const int16_t k = CountMenuItems(help);
        SetMenuItemText(help, k, t);
        if (uint8_t mark = GetItemMark(projecthelp, i)) SetItemMark(help, k, mark);
        if (uint8_t c = GetItemCmd(projecthelp, i)) {
            SetItemCmd(help, k, c);
            SetMenuItemModifiers(help, k, GetMenuItemModifiers(projecthelp, i));
        }
        if (!IsMenuItemEnabled(projecthelp, i)) DisableMenuItem(help, k);
    }
    InsertMenu(projecthelp, kInsertHierarchicalMenu);
    return help;
}

// Changes the last byte only, so the length stays the same, and returns 1 when it did, which lets
// asianizeMenuEllipses write back just the changed items. The empty string leaves early because
// its last byte would be the length byte.
int16_t asianizeStringEllipses(StringPtr s, int16_t on) {
    if (!s[0]) return 0;
    uint8_t& last = s[s[0]];
    if (on && last == kEllipsis) {
        last = kAsianEllipsis;
        return 1;
    }
    if (!on && last == kAsianEllipsis) {
        last = kEllipsis;
        return 1;
    }
    return 0;
}

void asianizeStringEllipsesWithPeriods(StringPtr s) {
    // One byte becomes three, so room for two more is made first: 253 + 2 is 255, the most a
    // length byte can hold. A longer string is cut even if it has no ellipsis.
    if (s[0] > 253) s[0] = 253;
    if (s[0] && s[s[0]] == kEllipsis) {
        // With a length of 5, periods go to positions 5, 6 and 7, and the length becomes 7.
        s[s[0]] = '.';
        s[s[0] + 1] = '.';
        s[s[0] + 2] = '.';
        s[0] = uint8_t(s[0] + 2);
    }
}

void asianizeMenuEllipses(MenuRef menu) {
    if (!menu || !mainglobals.appshell.needAsianEllipses) return;
    for (int16_t i = 1, n = CountMenuItems(menu); i <= n; i++) {
        Str255 t{};
        GetMenuItemText(menu, i, t);
        if (asianizeStringEllipses(t, 1)) SetMenuItemText(menu, i, t);
    }
}

// ---- the Font menu ----

bool extraneousfont(const std::string& name) {
    // The name is put in lower case before the search, so a word or prefix added below must be in
    // lower case to match.
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string n = lower(name);
    if (n.find("??") != std::string::npos) return true;
    // Inside the name only at the start of a word.
    for (const char* word : {"teluga", "trattatello"}) {
        // The search goes on after a hit inside a word, since the same word may start a later part
        // of the name.
        for (size_t at = n.find(word); at != std::string::npos; at = n.find(word, at + 1))
            if (at == 0 || !std::isalnum(static_cast<unsigned char>(n[at - 1]))) return true;
    }
    // rfind from position 0 tests the very start only. The blank that ends "source han " means
    // that another word has to follow.
    for (const char* prefix : {"luminari", "source han ", "stixintegralsup", "telugu", "yukyokasho"})
        if (n.rfind(prefix, 0) == 0) return true;
    return false;
}

void StripExtraneousFonts(MenuRef menu) {
    if (!IsValidMenu(menu)) return;
    // Runs backwards, so deleting an item does not shift those still to be tested.
    for (int16_t i = CountMenuItems(menu); i >= 1; i--) {
        Str255 t{};
        GetMenuItemText(menu, i, t);
        int16_t family = 0;
        GetFNum(t, &family);
        if (extraneousfont(std::string(reinterpret_cast<const char*>(t + 1), t[0])) ||
            !CTQualifyFieldFont(family))
            DeleteMenuItem(menu, i);
    }
}

// With on at 0 the family stays 0, the system font, which takes the fonts' own faces away again.
void WysiwygFontMenu(int16_t on) {
    const MenuRef menu = mainglobals.dialogmenus.fontmenu;
    if (!IsValidMenu(menu)) return;
    for (int16_t i = 1, n = CountMenuItems(menu); i <= n; i++) {
        int16_t font = 0;
        if (on) {
            Str255 t{};
            GetMenuItemText(menu, i, t);
            GetFNum(t, &font);
        }
        SetMenuItemFontID(menu, i, font);
    }
    dialogmenusown().fontsownface = on ? 1 : 0;
}

void updatefontmenu() {
    const MenuRef menu = mainglobals.dialogmenus.fontmenu;
    if (!IsValidMenu(menu)) return;
    // Made again from the fonts installed now, filtered whatever showAllFonts says (only building the
    // bar keeps them all), and in the system font until asked for their own faces again.
    DeleteMenuItems(menu, 1, CountMenuItems(menu));
    AppendFontMenu(menu);
    StripExtraneousFonts(menu);
    dialogmenusown().fontsownface = 0;
}

namespace {

// One entry of the font menu cache: the menu, its key (a short string) and whether its fonts show in
// their own face.
struct FontMenuEntry {
    uint32_t menu;
    uint8_t key[64];
    int16_t ownface;
};

void keyof(const char* text, uint8_t* key) {
    // Longer names are cut, so two that agree in their first 63 characters share one entry.
    const size_t n = std::min<size_t>(std::strlen(text), 63);
    key[0] = uint8_t(n);
    std::memcpy(key + 1, text, n);
}

}  // namespace

// Changes the Font menu over to another key: the current menu is put away under oldkey, then the
// one stored under newkey is taken out, or a new one is built if there is none.
void rebuildfontmenu(const char* oldkey, const char* newkey) {
    DialogMenusState& g = mainglobals.dialogmenus;
    DialogMenusOwn& own = dialogmenusown();
    if (!IsValidMenu(g.fontmenu)) {
        g.fontmenu = 0;
        own.fontsownface = 0;
        return;
    }
    // With all fonts shown the list does not depend on the key, so one entry serves for them all.
    if (mainglobals.appshell.showAllFonts) oldkey = newkey = "NONE";
    if (!validhandle(own.fontmenus)) own.fontmenus = DebugNewHandle(0);
    // Counted before an entry may be appended, so both loops run over the entries that were there
    // at the start.
    const int32_t n = int32_t(GetHandleSize(own.fontmenus) / Size(sizeof(FontMenuEntry)));
    uint8_t oldk[64], newk[64];
    keyof(oldkey, oldk);
    keyof(newkey, newk);
    auto entry = [&](int32_t i) {
        FontMenuEntry e;
        std::memcpy(&e, HandlePtr(own.fontmenus) + size_t(i) * sizeof e, sizeof e);
        return e;
    };
    bool stored = false;
    for (int32_t i = 0; i < n && !stored; i++) {
        FontMenuEntry e = entry(i);
        // An entry with this key is overwritten in place, which keeps the cache to one entry for a
        // key.
        if (myequalstring(e.key, oldk)) {
            e.menu = g.fontmenu;
            e.ownface = own.fontsownface;
            std::memcpy(HandlePtr(own.fontmenus) + size_t(i) * sizeof e, &e, sizeof e);
            stored = true;
        }
    }
    if (!stored) {
        FontMenuEntry e{};
        e.menu = g.fontmenu;
        std::memcpy(e.key, oldk, sizeof oldk);
        e.ownface = own.fontsownface;
        DebugPtrAndHand(&e, own.fontmenus, Size(sizeof e));
    }
    bool found = false;
    for (int32_t i = 0; i < n && !found; i++) {
        const FontMenuEntry e = entry(i);
        if (myequalstring(e.key, newk)) {
            g.fontmenu = e.menu;
            own.fontsownface = e.ownface;
            found = true;
        }
    }
    if (!found) {
        g.fontmenu = NewMenu(kFontMenuID, reinterpret_cast<ConstStr255Param>("\x00"));
        AppendFontMenu(g.fontmenu);
        if (!mainglobals.appshell.showAllFonts) StripExtraneousFonts(g.fontmenu);
        own.fontsownface = 0;
    }
    // wysiwygFontMenu may have changed while a menu lay in the cache, so the faces are switched
    // only where menu and setting disagree.
    if (mainglobals.appshell.wysiwygFontMenu && !own.fontsownface) WysiwygFontMenu(1);
    if (!mainglobals.appshell.wysiwygFontMenu && own.fontsownface) WysiwygFontMenu(0);
}
