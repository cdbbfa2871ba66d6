// The project browser window: the first window of an open project, listing its windows, menus or
// resources (a BrowserListKind) and reaching everything else from there. Its handler `runlist` is the
// window kind kProjectBrowser's. The module works on one copy of the browser being handled
// (editorglobals.browsers.four, whose project and window are those of the window's DeskEntry): every
// message but open loads the window's private data into it first, and every message but close stores
// it back when the private data handle is still valid. Main thread only.
#pragma once
#include "editor/core/subsystemsMP.h"
#include "editor/shell/fileMP.h"  // kBrowserHeaderHeight, the header: y 0 to 57
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

namespace pellamy {

// The window's layout in its port's local coordinates.
inline constexpr int16_t kBrowserRowHeight = 16;     // row i of the screen: y 58 + 16i to 73 + 16i
inline constexpr int16_t kBrowserButtonsRight = 43;  // the list buttons: x 0 to 43
inline constexpr int16_t kBrowserButtonHeight = 38;  // three of them, from y 58
inline constexpr int16_t kBrowserListLeft = 44;      // the list area, and the insertion column to x 56
inline constexpr int16_t kBrowserInsertRight = 56;
inline constexpr int16_t kBrowserBar = 15;  // the scroll bar's width and the grow strip's height
// The scroll bar's range: its value is T * kBrowserScrollScale / (N - R) for top row T, N entries and
// R rows that fit.
inline constexpr int32_t kBrowserScrollScale = 32000;

// ---- the module state ----
// The browser being handled.
ProjectBrowserData& tempfour();
// Loads the window's DeskEntry and private data into the module state: 1, or 0 (state untouched) when
// the window is not a listed project browser.
int16_t loadbrowser(WindowRef window);
// The browsers' pop-up menus: menu 8000 made from message `message` of list 8000 (its items separated by
// ';'), shown at the local point of the window: the item chosen, 0 for none. The menu is removed and
// freed.
inline constexpr int16_t kPopUpMenu = 8000, kPopUpTexts = 8000;
int16_t browserpopup(int16_t message, WindowRef window, Point where);
// The number of entries the current browser lists (0 without a directory), its selection flags (one
// a row) and whether row p is selected.
int32_t browserentries();
uint8_t* browserflags();
bool browserselected(int32_t p);
// The current browser's port bounds; the whole port of a window invalidated.
Rect browserbounds();
void invalwhole(WindowRef window);
// Stores the module state into its window's private data, when that handle is still valid.
void storebrowser();
// For handlers acting on a browser outside its handler (the wheel): a copy of the module state to put
// back afterwards.
ProjectBrowserData savebrowser();
void restorebrowser(const ProjectBrowserData& saved);

// ---- the window ----
// The window handler (EditorWindowMessage numbers); answers updatemodifieds' result.
int32_t runlist(int16_t message, intptr_t parameter, WindowRef window);
// The rows that fit in the list area of the current browser's window.
int32_t browserrowsfit();
// Scrolls the current browser so that the insertion row shows (the caller has set it, usually after
// the entry it selected) and sets the scroll bar; the caller redraws.
void revealinsertion();
// Places the scroll bar and sets its range, value and activity from the list (N > R makes it active).
void fixbar();
// Moves the scroll bar to the right edge of the window.
void placebar();
// Shows the menus list and finds the entry with that record id: selected alone, revealed, redrawn; 0
// when found, 1 when no entry has it.
int16_t selectbyrecord(int16_t kind, int32_t recordid);

// The wheel over a browser window (the window's 'ZIRI'/'whee' handler): scrolls its list by the
// wheel's delta in rows (twice with option, four times with command, eight with both), whatever
// browser the module state holds; 0 when it scrolled, else eventNotHandledErr.
int32_t PfourRThandlemousewheelproc(const EventRecord* wheel);

// The project's user properties (the head record's) in the user-property editor; the list is made in
// the head record only when the user gave it entries.
void upropfile();

// The stand-ins of the browser operations not built yet (their hooks' start-up values): nothing is
// opened or changed; the row operations answer 1 (not opened).
int16_t browserrowunbuilt(int32_t row);
void browseritemunbuilt(int16_t item);
int16_t browsernewunbuilt();
void browserprojectunbuilt();
void browsermenuunbuilt(int32_t recordid, int16_t script);

}  // namespace pellamy
