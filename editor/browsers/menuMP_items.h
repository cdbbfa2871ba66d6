// The menu editor's operations on the items of the edited menu: the item info dialog, the item's
// script, a new item, copy, cut, paste and clear through the item clipboard, the Edit command table,
// and the preview of the menu on the menu bar (menus 100 to 102). They work on the working copy of
// the window being handled (menuMP_window.h) and mark the menu record changed after every change.
//
// The item flags are the runtime's MenuItemFlag bits (runtime/types/layouts.h): the info dialog's
// check box of bit n is item n + kItemFirstCheck.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy {

// The item info dialog (dialog 1600): OK, Cancel, Script, the user properties, the check boxes of
// flag bits 0 to 10, the name and the command key.
inline constexpr int16_t kItemDialog = 1600;
inline constexpr int16_t kItemOK = 1, kItemCancel = 2, kItemScript = 3, kItemProperties = 4,
                         kItemFirstCheck = 5, kItemSeparatorCheck = 6, kItemFirstStyle = 7,
                         kItemLastStyle = 12, kItemLastCheck = 15, kItemName = 16, kItemKey = 17;
// The separator's name.
inline constexpr uint8_t kSeparatorName = '-';
// The first id a menu's items get.
inline constexpr int32_t kFirstItemId = 100;
// The Edit menu's commands while a menu editor is in front.
inline constexpr int16_t kMenuCut = 4, kMenuCopy = 5, kMenuPaste = 6, kMenuClear = 7, kMenuSelectAll = 9,
                         kMenuNewItem = 11, kMenuItemScripts = 12, kMenuItemInfos = 13, kMenuScript = 15,
                         kMenuInfo = 16;

// ---- the item info dialog's state ----
// What the dialog's items hold: the check boxes 5 to 15 (on, enabled), the name (item 16) and the
// command key (item 17), as short strings.
struct ItemDialogState {
    uint8_t checked[kItemLastCheck + 1] = {};
    uint8_t enabled[kItemLastCheck + 1] = {};
    Str255 name = {};
    Str255 key = {};
};
// Fills the dialog from an item entry (42 bytes).
void itemdialogfill(const uint8_t* entry, ItemDialogState* dialog);
// A hit on a check box (5 to 15): toggles it; the separator box dims and clears the style boxes, checks
// the disabled box and names the item "-", and when cleared enables the style boxes again.
void itemdialoghit(ItemDialogState* dialog, int16_t item);
// Whether the command-key field takes the typed character: a second character only over a selection;
// delete and Return always.
bool itemkeyaccepted(const ItemDialogState* dialog, uint8_t character, bool selection);
// Writes the dialog back into the entry: the flags from the check boxes (every other bit 0), the
// command key from the key field's first character (0 when empty), the name from the name field.
void itemdialogstore(const ItemDialogState* dialog, uint8_t* entry);

// ---- the operations on the working copy ----
// The info dialog of item `index`: 0 after OK, 1 after Cancel or Script (the script is then opened).
// The entry goes back into the list, and the record is marked changed, in every case.
int16_t lowitem(int32_t index);
// Opens the item's script: the script editor's result, 0 when an open one was brought forward.
int16_t codeitem(Handle items, int32_t index);
// The user-property editor on a copy of item `index`'s list, kept when the editor reports a change (the
// record then marked changed): the editor's result.
int16_t upropitem(int32_t index);
// A new item at the insertion row, selected; with memory short, message 20 of list 1008.
void newitem();
// The selected items into the item clipboard (emptied first), each with copies of its handles.
void menucopy();
// Removes the selected items (their handles disposed, their script windows closed).
void menuclear();
// The clipboard's items at the insertion row, with ids the menu does not hold yet; they end selected.
void menupaste();
// The Edit command table.
void doeditmenu(int16_t command);
// Rebuilds the preview menus: 100 and 102 spacers, 101 the edited menu with its items.
void installdummy();
// After the menu's info dialog, which may have renamed the menu: the preview on the bar takes the new
// name at once while the editor is still in front, as its next activation would give it.
void menurenamed(WindowRef editor);
// The id a new item gets: 100, or one more than the largest id when that is 100 or more.
int32_t nextitemid();
// Empties the item clipboard, disposing of every entry's handles.
void killitemclip();

}  // namespace pellamy
