// The layout window's menus: the layout menu's commands (message 6 of runedit), the enabling and marks
// of the window's menus (message 15), the object options menu (message 8) and its find-objects
// search, which selects every object of the edited layer that matches a kind filter and a search kind.
// Works on the loaded layout window (peditMP.h).
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy::pedit {

// The menus a layout window adds while it is active: the layout menu, the arrangement menu and the
// object options menu.
inline constexpr int16_t kLayoutMenu = 5, kArrangeMenu = 6, kObjectMenu = 7;

// The layout menu's items.
inline constexpr int16_t kItemSwitchLayer = 1, kItemFirstMode = 3, kItemLastMode = 7, kItemOtherHidden = 9,
                         kItemOtherShown = 11, kItemShowHidden = 13, kItemCrosshair = 14, kItemFirstCard = 16,
                         kItemLastCard = 19;
// The object options menu's find item.
inline constexpr int16_t kItemFindObjects = 17;

// The find's kind filter bits and its search kinds (the dialog's radio items).
inline constexpr int16_t kFindGraphics = 1, kFindBitmaps = 2, kFindButtons = 4, kFindFields = 8,
                         kFindAll = 15;
inline constexpr int16_t kSearchName = 7, kSearchNumber = 8, kSearchId = 9, kSearchScript = 10,
                         kSearchNoScript = 11, kSearchEvery = 12;

void alt1case(int16_t item);
void alt3case(int16_t item);
void menucase();

// Whether the find's OK is enabled for the kinds, the search kind and the text; whether its text and
// label show, and the label's item of list 1003.
bool findokenabled(int16_t kinds, int16_t search, ConstStr255Param text);
bool findtextshown(int16_t search);
// Selects (and deselects) the objects of the list as the find does: the number of objects selected.
// `defaultbutton` is the text-free size of a default button script.
int32_t findobjects(Handle spots, int16_t kinds, int16_t search, ConstStr255Param text, bool showhidden,
                    int32_t defaultbutton);
// The find-objects dialog on the edited layer.
void findobjectsdialog();

}  // namespace pellamy::pedit
