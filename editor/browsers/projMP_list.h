// The project browser's list: drawing the window, scrolling, the keys typed into it, its two find
// dialogs and printing the shown list. Each works on the browser in the module state
// (projMP_window.h), with the browser's port current.
#pragma once
#include "platform/toolbox/Controls.h"

#include <cstdint>

namespace pellamy {

// The find dialogs and their items.
inline constexpr int16_t kFindObjectDialog = 1800, kFindResourceDialog = 1850;
inline constexpr int16_t kFindText = 8, kFindLabel = 9;
// The searches of the resources list (radio items); the windows and menus lists have the card
// browser's (cardMP_find.h).
inline constexpr int16_t kFindResName = 3, kFindResType = 4, kFindResId = 5;

// The whole window: header, list buttons, rows, scroll bar and grow box.
void drawviewlist();
// The rows and the insertion mark, clipped to the list area.
void drawinterior();
// Screen row i (entry T + i).
void drawslot(int32_t row);
// The insertion mark (drawn by inversion, so a second call erases it) when its row is on screen.
void drawinsert();
// Invalidates the selected rows and the insertion mark.
void drawact();
// The scroll bar's action (parts 20 up, 21 down, 22 page up, 23 page down, 129 the thumb).
void fourscrollist(ControlRef control, int16_t part);
// A key typed into the browser (delete, the arrows, return and enter).
void dochar(int16_t key);
// The find dialogs of the windows and menus lists and of the resources list.
void findobj();
void findxres();
// One find without its dialog: selects what the search of that radio item matches, puts the
// insertion row at the last match and reveals it; 1 when something matched, 0 when nothing did.
int16_t findentries(int16_t radio, const uint8_t* text);
int16_t findresources(int16_t radio, const uint8_t* text);
// Prints the selected entries, or all when none is selected, after the report was started, and ends
// the report.
void printlist();

}  // namespace pellamy
