// The editor's menu bar, its enabling and the menu dispatcher (see menusMP.h).
#include "editor/shell/menusMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/resourcesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/proxyMP.h"
#include "editor/shell/recentMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

// The classic menu layout: the menu's id and four words, the enabling flags, the title; then each item:
// its text, icon, command key, mark and style; a zero length after the last.
constexpr size_t kMenuTitleAt = 14;
constexpr uint8_t kSubmenuKey = 0x1B;
// The arrow keys' characters: up, down, left, right.
constexpr uint8_t kArrowCharacters[4] = {30, 31, 28, 29};
// The items of the Edit menu the flags of comeditmenu name.
constexpr int16_t kUndoItem = 1, kRedoItem = 2, kCutItem = 4, kCopyItem = 5, kPasteItem = 6, kClearItem = 7,
                  kLastEditItem = 8;
// The File items whose command keys need option, and those that need shift.
constexpr int16_t kOptionItems[] = {kFilePageSetup, kFileCloseProject, kFileSaveAs, kFileImportResources};
constexpr int16_t kShiftItems[] = {kFileImportBundles, kFileImportIcons, kFileImportSounds, kFileCloseOthers};
constexpr int16_t kMaxMenuItems = 32767;
// Import Graphic's command key, as the File menu's resource gives it.
constexpr uint8_t kImportGraphicKey = 'I';

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The front window, when it is an editor window.
WindowRef frontlisted() {
    DeskEntry e;
    return getwind(FrontWindow(), &e) ? e.window : WindowRef(0);
}

void reloadedit() {
    installmenu(kEditMenuResource, kEditMenu);
    SetMenuItemModifiers(GetMenuHandle(kEditMenu), kRedoItem, kMenuOptionModifier);
}

// The Help menu's items: numbered back from the last of the help items (menu 8).
void dohelp(int16_t item) {
    const int16_t n = int16_t(item - CountMenuItems(editorglobals.shell.helpitems));
    if (n != kHelpLookup) {
        openhelppage(n);
        return;
    }
    const bool front = editorglobals.shell.prefs.helpinbackground == 0;
    DeskEntry e;
    if (getwind(FrontWindow(), &e) && e.kind == kScriptEditor)
        editorglobals.hooks.shell.scripthelp(e.window, front);
    else
        editorglobals.hooks.shell.syntaxlookup(std::string(), front);
}

}  // namespace

void openhelppage(int16_t item) {
    if (item == kHelpRequestPage || item == kHelpProblemPage || item == kHelpPage) PYBeep(1);
}

void filemodifiers() {
    const MenuRef file = GetMenuHandle(kFileMenu);
    for (int16_t item : kOptionItems) SetMenuItemModifiers(file, item, kMenuOptionModifier);
    for (int16_t item : kShiftItems) SetMenuItemModifiers(file, item, kMenuShiftModifier);
}

namespace {

// A menu of id `id` from a menu resource's stored bytes.
MenuRef menufrom(const uint8_t* p, Size n, int16_t id) {
    if (!p || size_t(n) < kMenuTitleAt + 1 || kMenuTitleAt + 1 + p[kMenuTitleAt] > size_t(n)) return 0;
    const uint32_t flags = be32(p + 10);
    const MenuRef menu = NewMenu(id, p + kMenuTitleAt);
    if (!menu) return 0;
    size_t at = kMenuTitleAt + 1 + p[kMenuTitleAt];
    while (at < size_t(n) && p[at] != 0) {
        const size_t len = p[at];
        if (at + 1 + len + 4 > size_t(n)) break;  // a damaged item ends the menu
        Str255 text;
        std::memcpy(text, p + at, len + 1);
        const uint8_t key = p[at + 1 + len + 1], mark = p[at + 1 + len + 2];
        if (len == 1 && text[1] == '-') {
            AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x02(-"));
        } else {
            // A placeholder first, so that no menu metacharacter of the text applies.
            AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
            SetMenuItemText(menu, CountMenuItems(menu), text);
        }
        const int16_t item = CountMenuItems(menu);
        if (key == kSubmenuKey)
            SetMenuItemHierarchicalID(menu, item, mark);
        else if (key)
            SetItemCmd(menu, item, key);
        at += 1 + len + 4;
    }
    applymenuflags(menu, flags);
    return menu;
}

}  // namespace

MenuRef loadmenu(int16_t resource, int16_t id) {
    Size n = 0;
    const uint8_t* p = GetAppResource(FourCC("MENU"), resource, &n);
    return menufrom(p, n, id);
}

MenuRef loadeditormenu(int16_t resource, int16_t id) {
    Size n = 0;
    const uint8_t* p = editorresourcedata(FourCC("MENU"), resource, &n);
    return menufrom(p, n, id);
}

int16_t initmenus() {
    ClearMenuBar();
    deletemenu(kRecentMenu);
    deletemenu(kArrowMenu);
    installmenu(kApplicationMenuResource, kApplicationMenu);
    installmenu(kFileMenuResource, kFileMenu);
    installmenu(kEditMenuResource, kEditMenu);
    installmenu(kWindowMenuResource, kWindowMenu);
    for (int16_t id : {kApplicationMenu, kFileMenu, kEditMenu, kWindowMenu})
        if (!GetMenuHandle(id)) return memFullErr;
    // The submenus: Open Recent under File item 3, the arrow keys.
    for (const auto& [resource, id] :
         {std::pair{kRecentMenuResource, kRecentMenu}, {kArrowMenuResource, kArrowMenu}}) {
        const MenuRef sub = loadmenu(resource, id);
        if (!sub) return memFullErr;
        InsertMenu(sub, kInsertHierarchicalMenu);
    }
    SetMenuItemHierarchicalID(GetMenuHandle(kFileMenu), kFileRecent, kRecentMenu);
    proxymenu(0);
    SetMenuItemCommandID(GetMenuHandle(kFileMenu), kFileQuit, kHICommandQuit);
    filemodifiers();
    // The help items join the system Help menu; the menu of them stays out of the bar.
    if (editorglobals.shell.helpitems) DisposeMenu(editorglobals.shell.helpitems);
    editorglobals.shell.helpitems = loadmenu(kHelpItemsResource, kHelpItemsMenu);
    MenuRef help = 0;
    int16_t first = 0;
    if (editorglobals.shell.helpitems && HMGetHelpMenu(&help, &first) == 0) {
        DeleteMenuItems(help, first, CountMenuItems(help) - first + 1);
        for (int16_t i = 1; i <= CountMenuItems(editorglobals.shell.helpitems); i++) {
            Str255 text;
            GetMenuItemText(editorglobals.shell.helpitems, i, text);
            if (IsMenuItemSeparator(editorglobals.shell.helpitems, i)) {
                AppendMenu(help, reinterpret_cast<ConstStr255Param>("\x02(-"));
                continue;
            }
            AppendMenu(help, reinterpret_cast<ConstStr255Param>("\x01 "));
            SetMenuItemText(help, CountMenuItems(help), text);
        }
    }
    buildwindmenu();
    fillrecentmenu();
    editorglobals.shell.menubardrawn = 0;
    redrawmenubar();
    return 0;
}

void installmenu(int16_t resource, int16_t id) {
    deletemenu(id);
    const MenuRef menu = loadmenu(resource, id);
    if (!menu) return;
    asianizeMenuEllipses(menu);
    InsertMenu(menu, GetMenuHandle(int16_t(id + 1)) ? int16_t(id + 1) : int16_t(0));
    for (int16_t i = 0; i <= CountMenuItems(menu); i++) EnableMenuItem(menu, i);
}

void deletemenu(int16_t id) {
    const MenuRef menu = GetMenuHandle(id);
    if (!menu) return;
    DeleteMenu(id);
    DisposeMenu(menu);
}

void deletedummy() {
    if (!GetMenuHandle(kPreviewMenu)) return;
    for (int16_t id : {kFirstPreviewMenu, kLastPreviewMenu, kPreviewMenu}) deletemenu(id);
}

void applymenuflags(MenuRef menu, uint32_t flags) {
    if (!menu || !IsValidMenu(menu)) return;
    const int16_t count = CountMenuItems(menu);
    if (count >= kMaxMenuItems) return;
    if (flags & 1)
        EnableMenuItem(menu, 0);
    else
        DisableMenuItem(menu, 0);
    for (int16_t i = 1; i <= count; i++) {
        if (flags & (1u << (i % 32)))
            EnableMenuItem(menu, i);
        else
            DisableMenuItem(menu, i);
    }
    FlushMenuKeyCache(menu);
}

void FlushMenuKeyCache(MenuRef menu) {
    // The platform matches command keys from the menus themselves: it keeps no cache to rebuild.
    (void)menu;
}

void comeditmenu(int16_t selection, int16_t undo, int16_t redo, int16_t paste) {
    const MenuRef edit = GetMenuHandle(kEditMenu);
    if (!edit) return;
    for (int16_t i = 0; i <= CountMenuItems(edit); i++) EnableMenuItem(edit, i);
    if (!selection)
        for (int16_t i : {kCutItem, kCopyItem, kClearItem}) DisableMenuItem(edit, i);
    if (!undo) DisableMenuItem(edit, kUndoItem);
    if (!redo) DisableMenuItem(edit, kRedoItem);
    if (!paste) DisableMenuItem(edit, kPasteItem);
    DisableMenuItem(edit, kLastEditItem);
    FlushMenuKeyCache(edit);
}

void setsaveitem(int16_t flag) {
    if (flag) return;
    DisableMenuItem(GetMenuHandle(kFileMenu), kFileSave);
    DisableMenuItem(GetMenuHandle(kFileMenu), kFileRevert);
}

void setsaveasitem(int16_t flag) {
    if (!flag) DisableMenuItem(GetMenuHandle(kFileMenu), kFileSaveAs);
}

void setrunitem() {
    if (editorglobals.shell.windcount == 0) DisableMenuItem(GetMenuHandle(kFileMenu), kFileRun);
}

void menustate() {
    // The menus' own window in front is no window of the editor's: the menus are those of none.
    WindowRef front = FrontWindow();
    if (front && front == editorglobals.shell.barwindow) front = 0;
    DeskEntry e;
    // Every window's setup starts from the File menu's own command keys (the layout window's takes
    // Import Graphic's for its Edit menu).
    if (const MenuRef file = GetMenuHandle(kFileMenu))
        SetItemCmd(file, kFileImportGraphic, kImportGraphicKey);
    if (front && getwind(front, &e)) {
        runmain(kMsgMenuSetup, 0, front);
        // The window's path (its proxy icon's menu elsewhere) hangs from the File menu's last item.
        proxymenu(front);
        EnableMenuItem(GetMenuHandle(kFileMenu), kPathItem);
        return;
    }
    const MenuRef file = GetMenuHandle(kFileMenu);
    applymenuflags(file, front ? kFileFlagsOtherWindow : kFileFlagsNoWindow);
    setrunitem();
    filemodifiers();
    reloadedit();
    if (!front) applymenuflags(GetMenuHandle(kEditMenu), 1);
}

void redrawmenubar() {
    // A digest of the bar's text (FNV-1a): the desktop's bars are built again only when it changed, so
    // that a menu the user holds open stays open.
    uint64_t digest = 14695981039346656037ull;
    for (const char c : MenuBarLayout()) digest = (digest ^ uint8_t(c)) * 1099511628211ull;
    if (digest == editorglobals.shell.menubardrawn) return;
    editorglobals.shell.menubardrawn = digest;
    DrawMenuBar();
}

int32_t menukey(uint8_t character, uint16_t modifiers) {
    menustate();
    // The menu editor's preview menu shows the edited menu's keys, which are the project's, not the
    // editor's: it takes none while the key is looked up.
    const MenuRef preview = GetMenuHandle(kPreviewMenu);
    const bool enabled = preview && IsMenuItemEnabled(preview, 0);
    if (enabled) DisableMenuItem(preview, 0);
    const int32_t choice = MenuKey(character, modifiers);
    if (enabled) EnableMenuItem(preview, 0);
    return choice;
}

void openrecentfile(int16_t menu, int16_t item) {
    // The clear item is the submenu's last; every other item n opens entry n of the recent list, when
    // its project is still there. A failure ends the command without a message.
    const MenuRef recent = GetMenuHandle(menu);
    if (recent && item == CountMenuItems(recent)) {
        ClearRecentItems(recent);
        return;
    }
    if (!projectroom()) return;
    RecentItem entry;
    if (!recentat(item, &entry)) return;
    const RecentPlace& t = entry.target;
    FSRef ref;
    if (t.name[0] == 0 ||
        FSMakeFSRef(t.vrefnum, t.dirid,
                    std::string(reinterpret_cast<const char*>(t.name + 1), t.name[0]).c_str(), &ref) != noErr)
        return;
    lowopen(t.vrefnum, t.dirid, t.name);
}

void docommand(int32_t choice) {
    const int16_t menu = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
    const WindowRef front = frontlisted();
    const int16_t last = CountMenuItems(GetMenuHandle(kWindowMenu));
    switch (menu) {
    case 0:
        break;
    case kApplicationMenu:
        if (item == kPreferencesItem) editorglobals.hooks.shell.dlogprefs();
        break;  // About belongs to the browsers
    case kFileMenu:
        dofilemenu(item, front);
        break;
    case kEditMenu:
        runmain(kMsgEditMenu, item, front);
        break;
    case kWindowMenu:
        if (!editorglobals.shell.windcount) break;
        if (item == last) {
            zoomall();
        } else if (item == last - 1) {
            doZoomWindow(front, !(GetCurrentKeyModifiers() & optionKey), true);
        } else if (item == last - 2) {
            if (front) CollapseWindow(front, true);
            rotatewindows(true);
        } else if (item == last - 3) {
            tilewindows();
        } else if (const WindowRef w = windmenuwindow(item)) {
            selectwind(w);
        }
        break;
    case kArrowMenu:
        if (item >= 1 && item <= 4) runmain(kMsgKey, kArrowCharacters[item - 1], front);
        break;
    case kRecentMenu:
        openrecentfile(kRecentMenu, item);
        break;
    case kPreviewMenu:
        runmain(kMsgMenu101, item, front);
        break;
    case kPathMenu:
        proxychoice(item);
        break;
    case kHMHelpMenuID:
        dohelp(item);
        break;
    default:
        if (menu >= kFirstWindowMenu && menu <= kLastWindowMenu)
            runmain(int16_t(kMsgMenu5 + (menu - kFirstWindowMenu)), item, front);
        break;
    }
    HiliteMenu(0);
}

}  // namespace pellamy
