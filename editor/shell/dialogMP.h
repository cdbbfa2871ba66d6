// The editor's alerts and the helpers of its modal dialogs. Every warning, error and question the
// editor shows goes through the alert routines here, with its texts from the editor's string lists
// (named by list and item); a text that holds a return shows the part after the first return as the
// alert's explanation. The alerts are the platform's button dialogs (GTK with a display, the terminal
// without one). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

namespace pellamy {

// The alert kinds, the system's standard alert types.
inline constexpr int16_t kStopAlert = 0, kNoteAlert = 1, kCautionAlert = 2, kPlainAlert = 3;
// The button results: the default, the cancel and the other button; 0 when no alert was shown.
inline constexpr int16_t kAlertDefault = 1, kAlertCancel = 2, kAlertOther = 3;
// The list of the alerts' button titles and of the import alert's texts, and its items.
inline constexpr int16_t kAlertTitleList = 1002;
inline constexpr int16_t kDefaultTitleItem = 75, kCancelTitleItem = 60, kImportMessageItem = 54,
                         kImportDefaultItem = 59;
// The editor's dialog item lists doalert's layouts 1, 0 and 2 add to the alert.
inline constexpr int16_t kAlertLayoutItems[3] = {1129, 1128, 1130};
// The characters of the dialog keys.
inline constexpr uint8_t kEnterChar = 3, kEscapeChar = 27;

// Splits a message at its first return: the part before it into `message`, the part after it into
// `explanation`; true when there was a return (a text ending with one has an empty explanation).
bool splitmessage(ConstStr255Param text, StringPtr message, StringPtr explanation);

// Alert with OK (default, item 1) and Cancel of message `item` of list `list`: true when OK was pressed.
bool dowarning(int16_t list, int16_t item, int16_t kind);
// Alert with OK alone: the status of showing it (0 shown, else the platform's error).
int16_t domessage(int16_t list, int16_t item, int16_t kind);
// Message 54 of list 1002 with the caller's explanation. Two buttons: a note alert whose default is
// titled by item 59 of list 1002, with Cancel; one: a stop alert with OK. True when the default was
// pressed.
bool importalert(ConstStr255Param explanation, bool twobuttons);
// A plain alert of message `messageitem` and explanation `explanationitem` of list `list`, with the
// default button titled by `defaultitem` of list 1002 (item 75 when 0) and, when their items are not
// 0, a cancel and an other button; `layout` chooses the dialog items added (0, 1 or 2; any other adds
// none). The cancel keys press the cancel button unless the no-cancel-key flag is set. Answers the
// button result; 0 without showing anything when the explanation item is 0 or the alert can't be made.
int16_t doalert(int16_t list, int16_t messageitem, int16_t explanationitem, int16_t layout,
                int16_t defaultitem, int16_t cancelitem, int16_t otheritem);

// The editor's standard alert, the slot of the core's alert (editor/core/hooksMP.h): the icon's alert
// with its text and explanation (empty: none) and one or two buttons, a button without a title named
// "OK", respectively "Cancel"; the item, 1 or 2. Escape and Control-period press the second button
// unless the no-cancel-key flag is set.
int16_t standardalert(int16_t icon, const uint8_t* text, const uint8_t* explanation, int16_t buttons,
                      const uint8_t* button1, const uint8_t* button2);
// The store's caution alert (its hook): the alert as given, after the editor is brought forward.
int16_t storecautionalert(const ButtonDialog& alert);

// True only for the Enter character (3).
bool keyenter(uint8_t character);
// The command keys of a modal dialog: Escape and period cancel (item 2); c, x and v copy, cut and
// paste the dialog's text selection, a paste into a focused text item ending the dialog with that item
// (`textitem`, 0 when none has the focus). The event is consumed; true when the key ends the dialog.
bool dialogedit(uint8_t character, int16_t textitem, int16_t* item);

// The redraw procedure a dialog's filter gives for a window behind it: called with the update event.
using DialogFilter = bool (*)(WindowRef dialog, EventRecord* event, int16_t* item);
// Follows the program being suspended or resumed: the active window is selected and highlighted on a
// resume, and its update is passed to the dialog's filter so that it is drawn again.
void contextswitch(bool resume, WindowRef dialog, DialogFilter filter, EventRecord* event);
// An operating-system event whose message's high byte is 1 is a suspend or resume (bit 0 set:
// resume): it goes to contextswitch and the answer is true; any other answers false.
bool HandleOSEvent(WindowRef dialog, DialogFilter filter, EventRecord* event);

// Brings a modal dialog forward at the alert position, draws it, sets the arrow, and disables the menu
// bar (also when no dialog is given): the menu-bar state for ReEnableMenuBar.
uint32_t showdialog(WindowRef dialog);
// Brings an already placed dialog to the front and draws it; the menu bar is left alone.
void flashdialog(WindowRef dialog);

// Sets the theme cursor unless a drag is tracked over an editor window.
void mySetThemeCursor(int16_t cursor);
// Handles the Apple events waiting, unless the editor is compiling or running a script.
void HandleHighLevelEvent();

}  // namespace pellamy
