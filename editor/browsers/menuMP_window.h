// The menu editor: one window (kind kMenuEditor) per menu of a project, listing the menu's items one a
// row with their number, id and name. The window holds the menu's record in the record cache from
// opening to closing and edits its item list in place; every change marks the record changed.
//
// While `runmenu` handles a message, the window's MenuEditorData is the working copy in
// editorglobals.browsers.menu (copied in at the start of every message but open, and back at the end of
// every message but close while the window's handle is valid); the routines of menuMP_items.h work on
// that copy. Main thread only.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstddef>
#include <cstdint>

namespace pellamy {

struct ProjectContext;

static_assert(offsetof(MenuEditorData, menurecord) == 12);

// The request by which the project browser opens a menu's editor. Message 0's parameter is the address
// of a BrowserOpenRequest (projMP_open.h) that names the project and this request.
struct MenuEditorRequest {
    int32_t reserved = 0;
    int32_t menurecord = 0;  // the menu's record id
    int32_t menunumber = 0;  // its row in the browser's menus list, from 1
    int32_t menuid = 0;      // the menu's id
    WindowRef browser = 0;   // the project browser
    Rect zoomfrom{};         // the browser's row, global
};

// The window's geometry: the header's height, the row height, the bottom strip and the scroll bar's
// width, the insertion column, and the item list's columns.
inline constexpr int16_t kMenuHeaderHeight = 58, kMenuRowHeight = 16, kMenuStripHeight = 15,
                         kMenuInsertColumn = 13;
inline constexpr int16_t kMenuNumberColumn = 12, kMenuIdColumn = 62, kMenuNameColumn = 112;
// The window's place when it opens, before it moves to the menu's stored rectangle.
inline constexpr Rect kMenuEditorBounds{60, 40, 256, 266};
// The menu editor's string list (list 1008) and its items.
inline constexpr int16_t kMenuEditorList = 1008;
inline constexpr int16_t kMenuColumnTitles = 9, kMenuNumberText = 12, kMenuIdText = 13, kMenuProjectText = 14,
                         kMenuClearText = 15, kMenuClearSharedText = 16, kMenuNoRoomText = 19,
                         kMenuNoRoomItemText = 20;
// The menu resources the editor puts up: its own menu (menu 5) and its Edit menu.
inline constexpr int16_t kMenuEditorMenuResource = 12, kMenuEditMenuResource = 25;
// The contextual pop-up of the header and of an item: its menu id and its items' text (list 8000).
inline constexpr int16_t kPopupMenu = 8000, kPopupList = 8000, kMenuPopupText = 5;
// The memory the open and new-item checks ask for.
inline constexpr int32_t kMenuEditorRoom = 64000;

// The window handler of kind kMenuEditor (EditorWindowMessage): message 0 takes the address of a
// BrowserOpenRequest of a MenuEditorRequest (the window argument unused) and answers 0, or 1 when no
// window was made; every other message takes the editor's window, answering 0.
int32_t runmenu(int16_t message, intptr_t parameter, WindowRef window);

// The mouse wheel over a menu editor (the window keeps it as its wheel routine, and the callback table
// holds it): 0 when it scrolled the list, else eventNotHandledErr.
int32_t PmenuRThandlemousewheelproc(const EventRecord* wheel);

// ---- on the working copy ----
// The item count of the edited menu.
int32_t menuitemcount();
// Makes exactly the items first to last selected (first 0, last -1 deselects all), inverting the
// visible rows that change.
void menurangelist(int32_t first, int32_t last);
// The scroll bar's range from the item count and the rows shown (fixbar), and scrolling the insertion
// row into view when the items do not all fit (viewinsert).
void menufixbar();
void menuviewinsert();
// Redraws the list's rows.
void menudrawrows();
// The row of item `index` in the window's coordinates, and in global coordinates.
Rect menuitemrect(int32_t index);

}  // namespace pellamy
