// The editor's modal item dialogs: a dialog made from the editor's own 'DLOG' and 'DITL'
// (editor/resources/dialogs.rsrc.txt), its items as the model of platform/toolbox/DialogItems.h, run in
// one of two ways:
// - the modal step (modalinfodialog) answers the next item the user hits, as the platform's
//   ModalDialog does: the caller toggles its check boxes and reads its fields itself;
// - the hit-procedure run (runbrowserdialog) stays up until the dialog's hit procedure ends it: the run
//   toggles check boxes, takes a list's row or a pop-up's choice and types into the focused text item
//   itself, and tells the hit procedure of every item the user hits, typing included.
//
// Every move of the user is offered first to the dialog's filter (a key or a mouse press with its
// release); what the filter leaves takes the standard handling: Return and Enter end with item 1,
// Escape and Command-period with item 2, a click on an enabled item ends with that item (an edit item
// takes the keyboard focus), typed characters go into the edit item that has the focus.
//
// With a display the dialog is a window of its own, its items drawn as the script dialogs draw theirs
// (platform/toolbox/Dialogs.h's drawn dialogs): a click or a key is a move; the modal step's window
// closes when the step ends and opens again for the next.
//
// Without a display the dialog runs on the dialogs' terminal as the script dialogs do: it is described
// item by item once, then each line of input is one move: an item number clicks it (a pop-up's number
// followed by an item chooses that item, "43 2"; a list's by a row selects that row), "return",
// "enter", "escape" and "tab" are those keys, "cmd-X" is X with the Command key, "type TEXT" types
// into the focused edit item (the step then answers that item), "click H,V" presses and releases the mouse at
// a point of the dialog, "press H,V to H2,V2" releases it elsewhere (more " to H,V" give the points it passes
// on the way), "shift-click" and "shift-press" do the same with Shift held, "wheel N at H,V" turns the wheel
// N steps (positive up) over a list or over a point of a dialog that takes the wheel, "show" describes the
// dialog again; the end of input is Escape. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/DialogItems.h"
#include "platform/toolbox/Scrap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pellamy {

// The keys the standard handling knows.
inline constexpr uint8_t kInfoReturn = 13, kInfoEnter = 3, kInfoEscape = 27, kInfoTab = 9, kInfoBackspace = 8;
// The confirming and the cancel item of every info dialog.
inline constexpr int16_t kInfoOK = 1, kInfoCancel = 2;

struct InfoDialog;
// What a dialog draws over its items on a display (the style picker's tiles), into the current port
// at the dialog's coordinates; null draws nothing more.
using InfoDialogDrawing = void (*)(const InfoDialog* dialog);

// One dialog while it is up: its model, the texts ^0 to ^3 of its static texts, its own drawing.
struct InfoDialog {
    int16_t id = 0;
    ScriptDialogModel model;
    std::string params[4];
    bool described = false;
    InfoDialogDrawing drawing = nullptr;
    const void* drawcontext = nullptr;  // what the drawing draws from
    bool takeswheel = false;            // its filter takes the wheel's turns (InfoDialogEvent::wheel)
};

// A move of the user: a key (its character, Command and Shift held), a mouse press at (h, v) released
// at (uph, upv), in the dialog's coordinates, or a turn of the wheel over (h, v) of a dialog that takes
// the wheel (the steps in `delta`, positive up or left; `axis` 1 vertical, 0 horizontal). Its filter
// sees a turn first; one it leaves scrolls the list under the pointer, if any.
struct InfoDialogEvent {
    enum Kind : int16_t { key, mouse, wheel } kind = key;
    uint8_t character = 0;
    bool command = false;
    int16_t h = 0, v = 0, uph = 0, upv = 0;
    bool doubleclick = false;  // the press is the second of a double click
    bool shift = false;
    // The points the mouse passed between the press and the release, in order (none: the straight way).
    std::vector<Point> way;
    int16_t axis = 0;
    int32_t delta = 0;
};
// The dialog's filter: true when it took the event, with *item set when that ends the step (0 lets
// the loop go on). A key it swallows without ending anything answers true with *item 0.
using InfoDialogFilter = bool (*)(void* context, InfoDialog* dialog, const InfoDialogEvent& event,
                                  int16_t* item);

// Loads dialog `id` from the editor's resources: false when its template or item list is missing or
// damaged (nothing is then shown).
bool loadinfodialog(int16_t id, InfoDialog* dialog);
// Item n (from 1), or null past the list.
DialogItem* infoitem(InfoDialog* dialog, int16_t n);
// The text of item n (empty past the list) and setting it; setting selects it whole when asked.
std::string infotext(InfoDialog* dialog, int16_t n);
void setinfotext(InfoDialog* dialog, int16_t n, const std::string& text, bool select = false);
// A control's value (0 past the list) and setting it.
int16_t infovalue(InfoDialog* dialog, int16_t n);
void setinfovalue(InfoDialog* dialog, int16_t n, int16_t value);
// Turns a check box over.
void toggleinfo(InfoDialog* dialog, int16_t n);
// ---- the item accessors by number (a missing item reads empty or 0 and takes nothing) ----
// The item's text as a short string cut to size - 1 characters; exactly `size` bytes are written.
void getext(InfoDialog* dialog, int16_t n, uint8_t* buffer, int16_t size);
void setext(InfoDialog* dialog, int16_t n, ConstStr255Param text);
// The text read as a number: getnum truncates it toward zero to 16 bits.
int16_t getnum(InfoDialog* dialog, int16_t n);
void setnum(InfoDialog* dialog, int16_t n, int16_t number);
double getdouble(InfoDialog* dialog, int16_t n);
void setdouble(InfoDialog* dialog, int16_t n, double number);
// A control's value: set to 1, to 0, read.
void setvalue(InfoDialog* dialog, int16_t n);
void clearvalue(InfoDialog* dialog, int16_t n);
int16_t getvalue(InfoDialog* dialog, int16_t n);
// Advances a check box (1 becomes 0, any other value one more, held to the control's range), a
// three-state control (1 becomes -1, any other one more: 0, 1, -1, 0 ...), or puts it at -1 (held to
// its minimum).
void docheck(InfoDialog* dialog, int16_t n);
void dotoggle(InfoDialog* dialog, int16_t n);
void notoggle(InfoDialog* dialog, int16_t n);
// Enables (litecon) or disables (dullcon) an item; whether it is enabled.
void enableinfo(InfoDialog* dialog, int16_t n, bool on);
bool infoenabled(InfoDialog* dialog, int16_t n);
// Enables (liteitems), respectively disables (dullitems), items first to last; none when last is
// below first.
void liteitems(InfoDialog* dialog, int16_t first, int16_t last);
void dullitems(InfoDialog* dialog, int16_t first, int16_t last);
// A button's final ellipsis takes its two-byte form under an East Asian menu bar.
void asianizebtn(InfoDialog* dialog, int16_t n);
// Hides or shows an item.
void showinfo(InfoDialog* dialog, int16_t n, bool shown);
// The keys that confirm a dialog: Return or Enter.
bool keyabort(uint8_t character);
// A key a number item takes: a digit, plus, minus, backspace, tab or Return, and the point when
// `point` is set. Any other key beeps (PYBeep 5) and answers false, for the filter to swallow it.
bool keynumber(uint8_t character, bool point);
// ---- the Command keys of text items: cut, copy and a paste that reads the newer text flavours ----
// The most a paste puts into a dialog's text at once (the text item still keeps at most 255 bytes).
inline constexpr size_t kDialogPasteLimit = 32000;
// The clipboard's text for a paste (MacRoman): without Shift its 'TEXT' whole when it has one; with
// Shift, or without 'TEXT', the first of its UTF-8, UTF-16 and RTF texts, cut to kDialogPasteLimit
// bytes. False (nothing changed) when none is there.
bool TEFromScrapExtended(bool shift, std::string* text);
// The clipboard's flavour of text in that encoding, converted to MacRoman (characters it lacks
// dropped): false when there is none, or nothing remains.
bool TextFromUTFScrap(ScrapFlavorType flavour, TextEncoding encoding, std::string* text);
// The plain text of the clipboard's RTF: false when there is none, or it cannot be read.
bool TextFromRTFScrap(std::string* text);
// A Command key in a dialog: X cuts and C copies the focused text item's selection to the clipboard,
// V pastes (refused with the alert sound when more than kDialogPasteLimit bytes would come) and
// answers the focused item, "." answers the cancel item. True with *item when the key ends the step.
bool dialogedit(InfoDialog* dialog, uint8_t character, bool shift, int16_t* item);

// Turns radio first..last off and `item` on (doradio); the position of the first radio on, from 0
// (getradio), last + 1 when none is, and first when last is below first.
void doradio(InfoDialog* dialog, int16_t first, int16_t last, int16_t item);
int16_t getradio(InfoDialog* dialog, int16_t first, int16_t last);
// The position of the radio on, 0 when none is: what a setting read from the run takes.
int16_t chosenradio(InfoDialog* dialog, int16_t first, int16_t last);
// A press at (h, v) on list item n (hitlist): selects the row under it alone and answers its number
// from 1; a press below the last row deselects every row and answers 0, as does a press outside the
// list or on an item that is no list (nothing then changes).
int16_t hitinfolist(InfoDialog* dialog, int16_t n, int16_t h, int16_t v);
// The text of item n as the number it writes (a 16-bit integer, the fraction dropped; 0 for no number).
int32_t infonumber(InfoDialog* dialog, int16_t n);

// The next item the user hits (ModalDialog with a filter; the filter may be null): 1 to the item
// count. A dialog that cannot be run answers the cancel item.
int16_t modalinfodialog(InfoDialog* dialog, InfoDialogFilter filter, void* context);

// ---- the hit-procedure run ----

// A dialog whose hit procedure decides when it ends.
struct BrowserDialog : InfoDialog {
    void* context = nullptr;
    // The item the user hit: a click on an enabled item (after a check box toggled, a list's row or a
    // pop-up's choice was taken), typing into a text item (its number), Return or Enter (1, when item 1 is
    // enabled) and Escape (2). True ends the dialog with that item.
    bool (*hit)(BrowserDialog* dialog, int16_t item) = nullptr;
    // Sees each key first (null: none does): kKeyPass leaves it to the run, kKeySwallow drops it,
    // kKeyEnds ends the dialog with *item.
    int16_t (*filter)(BrowserDialog* dialog, uint8_t c, bool command, int16_t* item) = nullptr;
    bool doubleclick = false;  // the click being handled is a double click
};
inline constexpr int16_t kKeyPass = 0, kKeySwallow = 1, kKeyEnds = 2;
// Pop-up items are controls of this definition: their value is the chosen entry (from 1), their lines
// the entries.
inline constexpr int16_t kDialogPopupDefinition = 400;

// The dialog of the number from the editor's resources, its first edit item focused; false when it is
// missing or damaged. Leaves the hit procedure, the filter and the context as they are.
bool loadbrowserdialog(int16_t id, BrowserDialog* dialog);
// Runs it: the item that ended it.
int16_t runbrowserdialog(BrowserDialog* dialog);
// Runs it with the menu bar disabled while it shows: the item that ended it.
int16_t runwithoutmenus(BrowserDialog* dialog);

DialogItem& dialogitem(BrowserDialog* dialog, int16_t n);
// A text item's text as a short string (at most 255 bytes), and set (its whole text selected).
void getdialogtext(BrowserDialog* dialog, int16_t n, StringPtr text);
void setdialogtext(BrowserDialog* dialog, int16_t n, ConstStr255Param text);
// Enables or disables a control (its highlight).
void enableitem(BrowserDialog* dialog, int16_t n, bool on);
// Makes a radio button the chosen one of the run first..last.
void chooseradio(BrowserDialog* dialog, int16_t n, int16_t first, int16_t last);

}  // namespace pellamy
