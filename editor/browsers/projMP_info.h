// Scripts, user properties and info dialogs from the project browser: the script editor on the
// project's, a window's or a menu's script, the user properties of a menu, the info dialogs of the
// project (dialog 250), of a menu (dialog 400) and of a window (winfoMP.h) with their follow-up
// buttons, and the entry points by which other windows of a project reach these through the project's
// browser. Each runs with the project browser's working copy current (editorglobals.browsers.four);
// rows are rows of its shown list. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

inline constexpr int16_t kProjectInfoDialog = 250, kMenuInfoDialog = 400;
// The project info dialog's items: script, password, user properties, the three counts, the two
// index boxes.
inline constexpr int16_t kPinfoScript = 5, kPinfoPassword = 6, kPinfoProps = 7, kPinfoWindows = 8,
                         kPinfoMenus = 9, kPinfoResources = 10, kPinfoIndexFields = 25,
                         kPinfoIndexScripts = 26;
// The menu info dialog's items: script, open, user properties, disabled, name.
inline constexpr int16_t kMinfoScript = 3, kMinfoOpen = 4, kMinfoProps = 5, kMinfoDisabled = 6,
                         kMinfoName = 7;
// The longest password the password dialog keeps.
inline constexpr size_t kPasswordMax = 29;

// The project's script in the script editor (brought forward when open).
void scriptfile();
// A window's and a menu's script: 0 when its window was open, else the script editor's result.
int16_t codewind(int32_t row);
int16_t codemenu(int32_t row);
// The user properties of the menu at the row: 0.
int16_t upropmenu(int32_t row);
// The user properties of the window at the row through the user-property editor: 0.
int16_t upropwindrow(int32_t row);
// The window's and the menu's info dialog: 0 after OK, 1 otherwise (after the follow-up of the script
// and open buttons too).
int16_t lowind(int32_t row);
int16_t lowmenu(int32_t row);
// The menu info dialog on a held menu: the item that ended it, 1 OK, 2 Cancel, 3 script, 4 open.
int16_t dlogmenu(Handle menu, int32_t menuid, int32_t menurecord, int32_t number);
// Shows the menus list and opens the script (flag 1) or the info dialog (0) of the menu with that
// record id.
void babymenu(int32_t recordid, int16_t flag);
// The project info dialog.
void infofile();
// The same operations from another window of the project: 1 when the project has no open browser.
int16_t codewindcrutch(int32_t row, ProjectContext* project);
int16_t codemenucrutch(int32_t row, ProjectContext* project);
int16_t upropmenucrutch(int32_t row, ProjectContext* project);
int16_t dlogmenucrutch(Handle menu, int32_t menuid, int32_t menurecord, int32_t number,
                       ProjectContext* project);

}  // namespace pellamy
