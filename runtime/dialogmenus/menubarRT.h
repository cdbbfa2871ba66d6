// The menu bar made from the current menu set, the Font menu, and the ellipsis helpers of East Asian
// systems.
//
// `buildmenubar` turns the set into platform menus (platform/toolbox/Menus.h): the application menu
// (ID 10000) unless a bar menu is titled with the Apple menu's title (item 3 of string list 1005), one
// menu per line with ID position + 1, submenus hung from their items, the Help menu's items in the system
// Help menu. A menu titled item 4 of list 1005 is the Font menu (the installed font families first), item
// 12 the Window menu. `drawmenubar` shows it. Both do nothing while lockMenus is set. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/Menus.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>
#include <vector>

// The application menu's ID and the 'DAVA' 'Ofst' property: the items the bar puts in front of a
// project's own items in the Apple menu.
inline constexpr MenuID kAppleMenuID = kApplicationMenuID;
inline constexpr MenuID kDockMenuID = 4096;
inline constexpr MenuID kFontMenuID = 20000;
inline constexpr OSType kMenuPropertyCreator = FourCC("DAVA");
inline constexpr OSType kMenuPropertyOffset = FourCC("Ofst");
inline constexpr uint8_t kAppleMark = 0x14;
// Items of string list 1005: the titles of the Apple, Font and Window menus.
inline constexpr int16_t kAppleTitleItem = 3, kFontTitleItem = 4, kWindowTitleItem = 12;

void buildmenubar();
MenuRef loadmenu(const MenuLine* line, MenuID id);
void drawmenuitem(MenuRef menu, const MenuLine* line);
void drawmenubar();
// Shows the menu bar: sets the shown flag and, while the program is in front, shows the bar unless a
// native external takes the request. In the background the bar is shown when the program comes to the
// front.
void showmenu();
// Hides the menu bar when it is shown; a second hide does nothing.
void hidemenu();
// The menus DisableMenuBar found enabled as a whole: bit n % 32 of word n / 32 for the menu of ID n
// (the current set's menus have IDs 1 to their count), and bit kAppMenuMaskBit for the application
// menu, whose ID lies past them. The caller keeps it from DisableMenuBar to ReEnableMenuBar.
struct MenuEnabledMask {
    std::vector<uint32_t> words;
};
inline constexpr int16_t kAppMenuMaskBit = 0;
// Greys every menu of the bar out around a modal dialog: the Apple menu's items (the menu itself stays
// enabled), every other menu but the Help menu as a whole, the Window menu, and the Quit command. The
// bar is redrawn while it is shown.
MenuEnabledMask DisableMenuBar();
// Enables again the menus the mask holds, the Apple menu's items, the Window menu, every item of the
// Help menu and the Quit command; a menu disabled before DisableMenuBar stays so.
void ReEnableMenuBar(const MenuEnabledMask& mask);
// Makes the menu's first item forget its command key and take it again (nothing for a menu without
// items).
void FlushBuggyOSXMenuKeyCache(MenuRef menu);
MenuRef InsertHelpMenu(MenuRef projecthelp);
// Whether the title (a short string) equals item `item` of list 1005, case-insensitively.
bool istitle(ConstStr255Param title, int16_t item);

int16_t asianizeStringEllipses(StringPtr s, int16_t on);
void asianizeStringEllipsesWithPeriods(StringPtr s);
// Kept for the editor's menus, which call it.
void asianizeMenuEllipses(MenuRef menu);

// ---- the Font menu ----
// The installed font families (fontconfig), sorted, without duplicates.
std::vector<std::string> installedfontfamilies();
// Appends the installed families to the menu.
void appendfontfamilies(MenuRef menu);
// Removes the fonts fields cannot use, by name.
void StripExtraneousFonts(MenuRef menu);
// Whether a family name is one StripExtraneousFonts removes.
bool extraneousfont(const std::string& name);
void WysiwygFontMenu(int16_t on);
// Brings the Font menu up to date with the fonts installed now (fonts added or removed while the
// program was behind): its items made again from the installed families, stripped unless showAllFonts,
// in their own face when the menu showed them so. Nothing when there is no Font menu.
void updatefontmenu();
// Keeps the Font menu under the old key and makes the one cached under the new key (or a new one) the
// Font menu; keys are compared by text.
void rebuildfontmenu(const char* oldkey, const char* newkey);
