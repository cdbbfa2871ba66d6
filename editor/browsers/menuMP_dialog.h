// The menu editor's item info dialog as the user sees it. Without a display it runs on the dialogs'
// terminal (platform/toolbox/Dialogs.h): the item's settings are written as one line, and each line
// read is a change or the button that ends the dialog:
//   name TEXT        the item's name            key C       the command key (empty: none)
//   disabled, separator, checked, bold, italic, underline, outline, shadow, shift, option, control
//                    toggle that check box      properties  the item's user properties
//   ok (or an empty line), cancel, script       end the dialog with that button
// The end of input is Cancel. With a display it is a drawn dialog of the same items.
#pragma once
#include "editor/browsers/menuMP_items.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The names of the check boxes 5 to 15, in item order.
inline constexpr const char* kItemCheckNames[] = {"disabled", "separator", "checked", "bold",
                                                  "italic",   "underline", "outline", "shadow",
                                                  "shift",    "option",    "control"};

// Runs the dialog on the state: the item that ended it (OK, Cancel or Script). `menuname` and the item's
// number and id are shown in its header.
int16_t runitemdialog(ItemDialogState* dialog, Handle props, ConstStr255Param menuname, int32_t number,
                      int32_t itemid);
// The user-property editor on the dialog's copy of the item's list (none: nothing).
void itemdialogprops(const ItemDialogState* dialog, Handle props, int32_t itemid);
// What an empty name field shows in place of a name, dimmed: the name the menu editor's list shows for
// a nameless item; empty while the field holds a name. Only the field's own text is ever stored.
void itemnamehint(const ItemDialogState* dialog, StringPtr hint);
// The settings as the terminal shows them.
std::string itemdialogline(const ItemDialogState* dialog, ConstStr255Param menuname, int32_t number,
                           int32_t itemid);
// One line of the terminal applied to the state: the button it ends with, or 0 to go on (an unknown
// line changes nothing).
int16_t itemdialogcommand(ItemDialogState* dialog, const std::string& line);

}  // namespace pellamy
