// Script dialogs: dialogs a script makes from a 'DLOG' and its 'DITL' in the open resource files with
// the dialog function (preload, display, view, dispose, hilitedLines), the item variables item1,
// item2 ... in the preloading handler's variables that mirror each item as an item state text, the
// user items' draw procedures, the event filters of display and view, and the setDialogItem command.
//
// An item state text is five header characters and a value: the kind letter (u user item, b button,
// x check box, r radio button, c resource control, s static text, e edit text, i icon, p picture),
// the visibility letter (v or i), the enabled letter (e or d), the value character and a backslash.
//
// A shown dialog is the model of DialogItems.h. "display" writes it on the dialogs' terminal and reads
// what the user does, one line at a time: an item number clicks the item (a list box takes the rows
// to select after it, "3 1,3"; a scroll bar the part, "4 up", "4 down", "4 pageup", "4 pagedown"),
// "return", "enter", "escape" and "tab" are those keys, "cmd-X" is X typed with the Command key,
// "type TEXT" types into the edit item with the focus, "drag H,V" moves the dialog by its title strip;
// the end of input is Escape. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/DialogItems.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/types/fred.h"
#include "runtime/types/varrecord.h"

#include <cstdint>
#include <string>

struct Atom;
struct HierSlot;

inline constexpr uint32_t kScriptDialogTag = 0x56455246;  // 'VERF'
inline constexpr int16_t kScriptDialogWindowKind = 124;
inline constexpr int16_t kItemStateMax = 255;  // an item state text is a short string
inline constexpr int16_t kItemTextMax = 249;   // the text of a text item in its state text

// The callback slots of the filters and draw procedures.
inline constexpr int16_t kSlotViewFilter = 9, kSlotDisplayFilter = 10, kSlotScrollAction = 11;
inline constexpr int16_t kSlotUserAction = 62;  // pictures, text, erasing
inline constexpr int16_t kSlotDrawBox = 63;     // the six figures follow: 63 to 68
inline constexpr int16_t kUserFigures = 6;

// One script dialog.
struct ScriptDialogRecord {
    int16_t resid = 0;
    int16_t count = 0;
    Handle vars = nilhandle;
    ScriptDialogModel model;
    uint32_t tag = kScriptDialogTag;
    int32_t number = 0;
};

// The dialog function and the setDialogItem command (handler shapes of the function and command tables).
int16_t fundialog(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value);
int16_t comsetdialogitem(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// The live record a dialog number names, or null.
ScriptDialogRecord* scriptdialog(int32_t number);
// Item n's state text (empty for help items and other kinds).
std::string getitemstring(const ScriptDialogRecord& dialog, int16_t n);
// Finds item n's variable in the table: 0 with its record (and its 0-based place when asked); 16 when
// it is missing and `create` is off; with `create` it is made and appended.
int16_t getitemvars(Handle table, int16_t n, VarRecord* out, bool create, int32_t* index = nullptr);
// The main loop's poll: disposes of every registered script dialog.
void checkdialogs();

// The filters, for the headless loop and tests: the display filter's keys (the character, Command
// held) answer true with *item set when they end the dialog; the view filter looks at the clock only.
bool displaykey(ScriptDialogRecord* dialog, uint8_t c, bool command, int16_t* item);
bool viewfilter();
// The scroll bar action: parts 20 (up), 21 (down), 22 (page up), 23 (page down).
void txtscroll(DialogItem* control, int16_t part);

// The same filters and scroll action in the platform's shapes, as the callback table holds them (slots
// 9, 10 and 11) for externals that run a script dialog's loop themselves. The dialog is the script
// dialog's number; an event for a number that names no live script dialog is left to the loop.
// The display filter: a key goes by the keyboard rules above (Return or Enter that ends nothing
// becomes a null event); an update draws the dialog into the current port; a click (global point)
// on a scroll bar moves it by its part and on a list box selects the row, and reports the item; a
// click on the title strip becomes a null event (the window manager moves the window).
bool PdialogRTmystdialog(DialogRef dialog, EventRecord* event, int16_t* item);
// The view filter: its arguments are not read.
bool PdialogRTviewproc(DialogRef dialog, EventRecord* event, int16_t* item);
void PdialogRTtxtscroll(DialogItem* control, int16_t part);

// The part of a scroll bar item under a point (dialog coordinates), as it is drawn: those above, 129
// for the thumb, 0 off the bar.
int16_t scrollbarpart(const DialogItem& bar, int16_t h, int16_t v);
