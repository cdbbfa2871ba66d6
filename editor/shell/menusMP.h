// The editor's menu bar as start-up builds it, and the menu dispatcher. Menus are addressed by id (1
// the application menu, 2 File, 3 Edit, 4 Window, 5 to 7 the front window's own, 14 Open Recent); a
// choice is one 32-bit value, the menu id in the high half and the item in the low half. What start-up
// needs is here: the four menus of the bar, the Window menu of the open windows, Quit and Close; the
// commands of the windows' own menus go to the front window as its numbered messages. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy {

inline constexpr int16_t kApplicationMenu = 1, kFileMenu = 2, kEditMenu = 3, kWindowMenu = 4;
inline constexpr int16_t kFirstWindowMenu = 5, kLastWindowMenu = 7, kRecentMenu = 14, kPreviewMenu = 101;
// The items start-up's menus give a meaning here.
inline constexpr int16_t kAboutItem = 1, kPreferencesItem = 3, kQuitItem = 5;
inline constexpr int16_t kOpenItem = 2, kRecentItem = 3, kCloseItem = 4, kCloseAllItem = 5,
                         kCloseProjectItem = 6;

// Clears the bar and builds the application, File, Edit and Window menus; 0, or -108.
int16_t initmenus();
// Rebuilds the Window menu: one item a listed window, by its title, in opening order.
void buildwindmenu();
// The choice the command key makes in the bar's menus, or 0.
int32_t menukey(uint8_t character, uint16_t modifiers);
// Runs a menu choice (a choice of menu 0 does nothing).
void docommand(int32_t choice);

}  // namespace pellamy
