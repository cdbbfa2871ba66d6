// The browsers' modal dialogs: a dialog made from the editor's template and item list (the 'DLOG' and
// 'DITL' resources of its number), run until an item ends it. The dialog's own logic is its hit
// procedure, called with every item the user hits; the runner only toggles check boxes, types into
// the focused text item and moves the focus with Tab.
//
// With a display the dialog is drawn in a window of its own and the mouse and keys act on it. Without
// one it is written on the dialogs' terminal, one line an item, and each line read is a move: an item's
// number clicks it (a list's row follows the number, "3 2"; a pop-up's choice too, "10 3"), "type TEXT"
// replaces the focused text item's selection, "tab", "return" and "escape" are those keys; the end of
// the input is Escape. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/DialogItems.h"

#include <cstdint>
#include <string>

namespace pellamy {

struct BrowserDialog {
    ScriptDialogModel model;
    void* context = nullptr;
    // The item the user hit: a click on an enabled item (after a check box toggled, a list's row or a
    // pop-up's choice was taken), typing into a text item (its number), Return or Enter (1, when item 1 is
    // enabled) and Escape (2). True ends the dialog with that item.
    bool (*hit)(BrowserDialog* dialog, int16_t item) = nullptr;
    // Sees each key first (null: none does): kKeyPass leaves it to the runner, kKeySwallow drops it,
    // kKeyEnds ends the dialog with *item.
    int16_t (*filter)(BrowserDialog* dialog, uint8_t c, bool command, int16_t* item) = nullptr;
    bool doubleclick = false;  // the click being handled is a double click
};
inline constexpr int16_t kKeyPass = 0, kKeySwallow = 1, kKeyEnds = 2;
// Pop-up items are controls of this definition: their value is the chosen entry (from 1), their lines
// the entries.
inline constexpr int16_t kDialogPopupDefinition = 400;

// The dialog of the number from the editor's resources; false when it is missing or damaged.
bool loadbrowserdialog(int16_t id, BrowserDialog* dialog);
// Runs it: the item that ended it.
int16_t runbrowserdialog(BrowserDialog* dialog);
// A click on item n as the user makes it (for the terminal and tests): true with *ended when the dialog
// ends.
bool dialogclick(BrowserDialog* dialog, int16_t n, int32_t choice, int16_t* ended);
// A key as the user types it: true with *ended when the dialog ends.
bool dialogkey(BrowserDialog* dialog, uint8_t c, bool command, int16_t* ended);
// Types the text into the focused text item (replacing its selection) and tells the hit procedure.
bool dialogtype(BrowserDialog* dialog, const std::string& text, int16_t* ended);

DialogItem& dialogitem(BrowserDialog* dialog, int16_t n);
// A text item's text as a short string (at most 255 bytes), and set (its whole text selected).
void getdialogtext(BrowserDialog* dialog, int16_t n, StringPtr text);
void setdialogtext(BrowserDialog* dialog, int16_t n, ConstStr255Param text);
// Enables or disables a control (its highlight).
void enableitem(BrowserDialog* dialog, int16_t n, bool on);
// Makes a radio button the chosen one of the run first..last.
void chooseradio(BrowserDialog* dialog, int16_t n, int16_t first, int16_t last);

}  // namespace pellamy
