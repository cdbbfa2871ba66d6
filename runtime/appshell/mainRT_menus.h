// The shell's menu choices: a choice in the menu bar, a command key's choice, doMenu and popUp, as one
// 32-bit value (the menu ID in the high 16 bits, the item in the low 16), turned into its action.
// Main thread only.
#pragma once
#include <cstdint>

// The Apple menu's first item sends "display about" to the current card (even while messages are
// locked); a project menu's item gets "itemSelect"; an item of the Font menu beyond the menu's own
// items sets textFont and sends "itemSelect" to the menu; the project's items in the system Help menu
// are mapped back to its Help menu. The send's answer, 0 when nothing was sent, 63 when the choice
// names no project menu item.
int16_t docommand(int32_t choice);
// The choice of a command key in the menu bar's menus, with the modifier keys of the event being
// handled (0 none).
int32_t menukeychoice(uint8_t character);
