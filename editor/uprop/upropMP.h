// The user-property window: the user properties of one object (a project, window, card, background,
// object, menu or menu item) in a movable modal window, the names in a list on the left and the
// selected property's value in a scrolling text pane on the right (our text engine). The window edits a
// private copy of the list and hands the result back; it never touches the object's record.
//
// The window's steps are routines of their own (opening, the items, the list clicks, closing) so that
// a program without a display, the tests and the benchmark drive them as the window's loop does. With a
// display the window is drawn and driven by the platform's drawn dialog; without one its lines are
// written on the dialogs' terminal and each line read is a move. Main thread only; one window at a time.
#pragma once
#include "editor/core/hooksMP.h"
#include "editor/store/userpropsMP.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// The window's dialog and its items.
inline constexpr int16_t kPropDialog = 1470;
inline constexpr int16_t kPropOK = 1, kPropCancel = 2, kPropHeader = 3, kPropStatic = 4, kPropListCaption = 5,
                         kPropTextCaption = 6, kPropList = 7, kPropText = 8, kPropDelete = 9, kPropNew = 10,
                         kPropWrap = 11;
// The window's place and size when it first opens (the template's rectangle), and the smallest size.
inline constexpr Rect kPropWindowBounds{60, 40, 420, 680};
inline constexpr int16_t kPropMinWidth = 480, kPropMinHeight = 218;
// The list's rows, and the new-property dialog and its items.
inline constexpr int16_t kPropRowHeight = 19;
inline constexpr int16_t kNewPropDialog = 1480;
inline constexpr int16_t kNewPropOK = 1, kNewPropCancel = 2, kNewPropName = 3;
// Names: at most 31 characters made here, at most 255 shown; values of at most 400,000,000 bytes (a
// new entry's place: kPropInsertLimit of editor/store/userpropsMP.h).
inline constexpr int16_t kMaxPropName = 31, kMaxShownName = 255;
inline constexpr int32_t kMaxPropValue = 400000000;
// The 12-byte entries of a UserPropList: the name key, the name's handle, the value's handle.
inline constexpr int32_t kPropEntrySize = 12;
// The alerts: a value too large (item 68 of list 1004), too little memory (item 26 of list 1002).
inline constexpr int16_t kPropAlertList = 1004, kMsgValueTooLarge = 68, kMemoryAlertList = 1002,
                         kMsgNoMemoryForValue = 26;

// The user-property editor of the browsers and the layout editor (BrowserHooks.editprops): runs the
// window on the caller's fresh copy of the object's list; 1 after OK with the list holding the edited
// entries (emptied when none is left), 0 after Cancel with the list untouched.
int16_t dlogprop(Handle list, const EditorObjectRequest* descriptor);
int16_t editpropsMP(const EditorObjectRequest& request, Handle list);
// The same for the project browser's editors (BrowserEditorHooks.dlogprop), whose target names the
// object with the same fields.
int16_t dlogproptarget(Handle list, EditorTarget* target);

// ---- the window's steps ----
// Opens the window's state on a copy of the list: the working copy, the rows, the text pane laid out
// for the window's rectangle and the first row's property loaded. 0, or the memory error.
int16_t openprop(Handle list);
// Runs an item of the window as the loop does: 1 (OK) copies the working list into the caller's and
// answers 1; 2 (Cancel) answers 0; any other item is acted on and answers -1 (the loop goes on).
int16_t propitem(int16_t item, Handle list);
// A click on a row of the list (-1: below the rows, no row selected).
void clickpropRow(int32_t row);
// Disposes the window's state (the working copy, the rows and the pane).
void closeprop();

// Fills the rows from the working copy: one a property, private ("__") names left out.
void initproplist();
// Loads entry index into the pane (-1 or a private name: the pane emptied and inactive).
void editprop(int32_t index);
// Writes the pane's text into entry index's value (nothing for a negative index or no pane).
void saveprop(int32_t index);
// The entry of a row, -1 when there is none; the row showing an entry, -1 when none does.
int32_t rowentry(int32_t row);
int32_t entryrow(int32_t index);
int32_t proprowcount();
// The property's name (at most 255 characters) of entry index.
void propname(Handle list, int32_t index, StringPtr name);

// ---- the new-property dialog ----
// Runs it: true when a property was added (the dialog names it).
bool dlognewprop();
// The dialog's OK: refused names beep and answer -1 (the dialog stays); 1 added, 0 one existed.
int16_t newpropname(ConstStr255Param name);
// A name made here: 1 to 31 letters, digits, "_" and "."; no digit first; not two underscores first.
bool goodpropname(ConstStr255Param name);
// The key filter of the name field: whether the key is taken into a field holding `text` whose
// selection is start..end (the refused ones beep).
bool newpropkey(ConstStr255Param text, int16_t start, int16_t end, uint8_t key);

// ---- the list operations ----
// Adds an empty property of the name (at the end, or at 20,000 in a longer list): 1 added, 0 when one
// of that name exists, or the memory error. A missing list is made.
int16_t defineprop(Handle* list, ConstStr255Param name);
// Removes the property of the name, disposing its name and value: 1 removed, 0 none.
int16_t removeprop(Handle list, ConstStr255Param name);
int32_t propcount(Handle list);

// ---- names ----
// The ends of two strings compared from their last characters backwards (see the property tools).
int32_t strrncmp(const char* a, const char* b, int32_t n);
int32_t strrncasecmp(const char* a, const char* b, int32_t n);
// Whether a name names a script property: more than 5 characters ending in ".ascr" (AppleScript) or
// ".jscr" (JavaScript), in any case. *applescript tells which.
bool isscriptprop(ConstStr255Param name, bool* applescript);
bool isprivateprop(ConstStr255Param name);

}  // namespace pellamy
