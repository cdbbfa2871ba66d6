// Menus and the menu bar: platform menus with their items, the menu bar's list of menus and the list of
// submenus, command keys, pop-up menus, the choices the user made, the system Help menu and the Dock
// tile's menu.
//
// The menus are a model held here, the same for every backend: headless it is what tests read
// (`MenuBarLayout`); the gtk backend shows it as a menu bar in each card window whenever `DrawMenuBar`
// says it changed, and a choice there waits in the choice queue for the main loop. Text is MacRoman,
// converted to UTF-8 only by the backend. A command key is matched here (`MenuKey`), so that the keys
// work the same with and without a display; the desktop's Control key is the command key. Item numbers
// count from 1; item 0 of the enable calls is the menu itself. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>
#include <vector>

using MenuRef = uint32_t;  // 0: no menu
using MenuID = int16_t;

// The command modifiers of an item: the command key is required unless kMenuNoCommandModifier is set.
inline constexpr uint8_t kMenuShiftModifier = 1, kMenuOptionModifier = 2, kMenuControlModifier = 4,
                         kMenuNoCommandModifier = 8;
// InsertMenu's place for a menu that hangs from items and is not shown in the bar.
inline constexpr MenuID kInsertHierarchicalMenu = -1;
// The system Help menu's ID, and the application menu's (its first items About and a separator).
inline constexpr MenuID kHMHelpMenuID = -16490;
inline constexpr MenuID kApplicationMenuID = 10000;
// The standard command ids of the application menu's items: About and Quit.
inline constexpr uint32_t kHICommandAbout = FourCC("abou"), kHICommandQuit = FourCC("quit");

MenuRef NewMenu(MenuID id, ConstStr255Param title);
// Disposes of the menu; it leaves the bar and the submenu list first.
void DisposeMenu(MenuRef menu);
bool IsValidMenu(MenuRef menu);
MenuID GetMenuID(MenuRef menu);
void SetMenuID(MenuRef menu, MenuID id);
void GetMenuTitle(MenuRef menu, Str255 title);
int16_t CountMenuItems(MenuRef menu);

// Appends an item: "(-" or "-" makes a separator line; any other text is the item's text as it stands.
void AppendMenu(MenuRef menu, ConstStr255Param text);
void DeleteMenuItem(MenuRef menu, int16_t item);
void DeleteMenuItems(MenuRef menu, int16_t first, int16_t count);
void SetMenuItemText(MenuRef menu, int16_t item, ConstStr255Param text);
void GetMenuItemText(MenuRef menu, int16_t item, Str255 text);
bool IsMenuItemSeparator(MenuRef menu, int16_t item);
void SetItemCmd(MenuRef menu, int16_t item, uint8_t character);
uint8_t GetItemCmd(MenuRef menu, int16_t item);
void SetMenuItemModifiers(MenuRef menu, int16_t item, uint8_t modifiers);
uint8_t GetMenuItemModifiers(MenuRef menu, int16_t item);
void SetItemMark(MenuRef menu, int16_t item, uint8_t mark);
uint8_t GetItemMark(MenuRef menu, int16_t item);
void SetItemStyle(MenuRef menu, int16_t item, uint8_t style);
void EnableMenuItem(MenuRef menu, int16_t item);
void DisableMenuItem(MenuRef menu, int16_t item);
bool IsMenuItemEnabled(MenuRef menu, int16_t item);
void CheckMenuItem(MenuRef menu, int16_t item, bool checked);
bool IsMenuItemChecked(MenuRef menu, int16_t item);
// The submenu an item opens (0 none).
void SetMenuItemHierarchicalID(MenuRef menu, int16_t item, MenuID id);
MenuID GetMenuItemHierarchicalID(MenuRef menu, int16_t item);
// The item's command id (a four-character code, 0 none); false when the item does not exist.
bool SetMenuItemCommandID(MenuRef menu, int16_t item, uint32_t command);
uint32_t GetMenuItemCommandID(MenuRef menu, int16_t item);
// The first item with the command id in the bar's menus: true with the menu and item.
bool GetIndMenuItemWithCommandID(uint32_t command, MenuRef* menu, int16_t* item);
// The font the item is shown in (0 the system font).
void SetMenuItemFontID(MenuRef menu, int16_t item, int16_t font);
// The icon drawn before an item's text: a freedesktop icon name from the desktop's icon theme ("folder",
// "text-x-generic"), empty for none.
void SetMenuItemIconName(MenuRef menu, int16_t item, const std::string& icon);
std::string GetMenuItemIconName(MenuRef menu, int16_t item);
int16_t GetMenuItemFontID(MenuRef menu, int16_t item);
// A 16-bit menu property under a creator and tag; Get answers false when it is not set.
void SetMenuProperty16(MenuRef menu, OSType creator, OSType tag, int16_t value);
bool GetMenuProperty16(MenuRef menu, OSType creator, OSType tag, int16_t* value);

// ---- the menu bar ----
// Puts the menu into the bar before the menu of beforeID (0, or an ID not in the bar: at the end), or
// with kInsertHierarchicalMenu into the submenu list. A menu already there stays where it is.
void InsertMenu(MenuRef menu, MenuID beforeID);
// Takes the menu of the ID out of the bar or the submenu list (it is not disposed of).
void DeleteMenu(MenuID id);
// Empties the bar and the submenu list.
void ClearMenuBar();
// The menu of the ID in the bar or the submenu list, 0 when none.
MenuRef GetMenuHandle(MenuID id);
// The bar's menus in order.
std::vector<MenuRef> MenuBarMenus();
std::vector<MenuRef> HierarchicalMenus();
void HiliteMenu(MenuID id);
MenuID HilitedMenu();
// Tells the backend that the bar should be shown as it now is.
void DrawMenuBar();
// How many times DrawMenuBar was called (tests).
int32_t MenuBarDrawCount();
// The width (pixels) the window needs to show every menu of its menu bar as the desktop lays the bar
// out, or 0 when the window shows no bar or nothing draws one (headless). A window narrower than this
// shows its bar cut short: the last menus are out of the mouse's reach.
int16_t WindowMenuBarWidth(WindowRef window);

// The choice a command key makes in the bar's menus and their submenus, (ID << 16) | item, or 0: the
// first enabled item of an enabled menu whose command key is the character (case-insensitively) and
// whose shift, option and control modifiers are those held, the bar's menus searched from the rightmost
// (a window's own menus, to the right of the standard ones, take the keys they share with them), then
// the submenus.
int32_t MenuKey(uint8_t character, uint16_t modifiers);
// Whether contextual menus can be shown: they are pop-up menus at the mouse (PopUpMenuSelect), which
// every desktop and the headless layer show.
bool ContextualMenusPresent();
// Shows the menu as a pop-up with the item at the global point and answers the choice, (ID << 16) |
// item, or 0 when none was made. On the desktop the user chooses; headless the choice is the one tests
// set with SetPopUpChoice, then nothing again.
int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t item);
void SetPopUpChoice(int16_t item);

// The choices made in a shown menu bar, waiting for the main loop (first in, first out).
void PostMenuChoice(int32_t choice);
bool TakeMenuChoice(int32_t* choice);
bool MenuChoiceWaiting();

// The system Help menu (made on first use, with no items of its own): its ref and the number of its
// first item the program may use. The menu is in the bar, last, while it has items.
int16_t HMGetHelpMenu(MenuRef* menu, int16_t* firstcustom);

// The Dock tile's menu (0 none). Linux has no Dock: the menu is kept and answered, never shown.
void SetApplicationDockTileMenu(MenuRef menu);
MenuRef GetApplicationDockTileMenu();

// The bar as text, one line a menu and one an item, the bar's menus first, then the submenus:
//   menu ID "TITLE" [disabled]         (submenu ID "TITLE" ... for the submenu list)
//     N "TEXT" [key C] [shift] [option] [control] [nocommand] [sub ID] [checked] [disabled] [style S]
//     N -                              (a separator line)
// Bytes outside printable ASCII are written \xNN.
std::string MenuBarLayout();
std::string MenuLayout(MenuRef menu);

// The installed font families (fontconfig) and those of the fonts this process added (a project's),
// sorted case-insensitively and without duplicates, as MacRoman names (families whose names have no
// MacRoman form are left out).
std::vector<std::string> InstalledFontFamilies();
// Appends the installed font families to the menu, one item each: the standard font list.
void AppendFontMenu(MenuRef menu);
