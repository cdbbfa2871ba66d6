// The icon picker: the icon form of ask ("ask icon" prompt, then "id" default and "via" object in any
// order) lets the user choose an icon from three lists (the 'ICON', 'cicn' and 'icns' resources of a
// project, those of the shared project, and the fixed system icon codes) shown in a grid of 10
// columns and 4 visible rows under a caption naming the selected icon. `it` receives the choice: the
// id, the type and the project's name on three lines (and "collision" on a fourth when a shared icon's
// id is taken in the project), a system code and "icns", 0 for OK without a selection or Cancel, or
// empty for the "no icon" button.
//
// The picker's state is one IconPicker record from the parse to the answer; the grid's keys, clicks,
// scroll bar and wheel change it and the drawing shows it. Without a display the picker talks on the
// dialogs' terminal: it writes the list shown and the caption, and reads one move a line: "left",
// "right", "up", "down", "home", "end", "pageup", "pagedown", "click C,R" and "double C,R" (a cell of
// the visible grid, 0-based), "cmd-1" to "cmd-3" (or "list 1" to "list 3"), "return" or an empty line
// (OK), "escape" (Cancel), "none" (no icon); the end of input is Cancel. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/seams/MessageBoxSeam.h"

#include <cstdint>
#include <string>
#include <vector>

struct Atom;
struct HierSlot;
struct ProjectContext;

// One icon of a list: the project record holding it (0 for a system icon), its resource id (a system
// icon's four-character code), its type, its stored data (held through the record cache while the
// picker is open; none for a system icon) and the project it comes from.
struct IconListEntry {
    int32_t recordid = 0;
    int32_t id = 0;
    OSType type = 0;
    Handle data = nilhandle;
    ProjectContext* project = nullptr;
};

inline constexpr int16_t kIconLists = 3;  // the project's, the shared project's, the system's
inline constexpr int16_t kIconListProject = 0, kIconListShared = 1, kIconListSystem = 2;
inline constexpr int16_t kIconColumns = 10, kIconRows = 4, kIconCell = 40;
inline constexpr int16_t kIconCodeCount = 134;
// The picker's items: OK, Cancel, no icon, the prompt, and the three lists' radio buttons.
inline constexpr int16_t kIconItemOK = 1, kIconItemCancel = 2, kIconItemNone = 3, kIconItemPrompt = 4,
                         kIconItemFirstList = 6;
// The grid, the caption and the scroll bar in the dialog's coordinates.
inline constexpr Rect kIconGrid = {70, 22, 230, 422};  // top, left, bottom, right
inline constexpr Rect kIconCaption = {45, 22, 65, 422};
inline constexpr int16_t kIconScrollLeft = 424, kIconScrollTop = 68, kIconScrollBottom = 232;
inline constexpr int16_t kIconScrollWidth = 15;
inline constexpr int16_t kIconDialogWidth = 460, kIconDialogHeight = 290;

// The system icon codes in the order the system list shows them.
extern const OSType kIconCodes[kIconCodeCount];

struct IconPicker {
    std::vector<IconListEntry> lists[kIconLists];
    int32_t selections[kIconLists] = {-1, -1, -1};
    bool sharedbuilt = false;  // list 1 was built (its radio buttons show)
    int16_t layer = kIconListProject;
    int32_t scroll = 0;  // the first visible row
    std::string prompt;  // MacRoman
    bool active = true;  // the window is active (inactive icons draw disabled)
};

// Appends the icons of the project's resource directory to the list, each id once ('icns' over 'cicn'
// over 'ICON'), holding each placed icon's data; the entry whose id is the default becomes the list's
// selection. A record-store failure is fatal.
void buildlow(IconPicker* picker, int16_t list, ProjectContext* project, int32_t defaultid);
// Builds the three lists for the project (list 1 only for a project that is no application file while
// a shared project other than it is open) and picks the list shown first.
void buildiconlists(IconPicker* picker, ProjectContext* project, int32_t defaultid);
// Gives back every held data object and empties the lists.
void releaseiconlists(IconPicker* picker);

// The shown list, its count and its selection (-1 none).
const std::vector<IconListEntry>& showniconlist(const IconPicker& picker);
int32_t iconcount(const IconPicker& picker);
int32_t iconselection(const IconPicker& picker);
// The scroll bar's maximum for the shown list: ceil(count / 10) - 4, at least 0.
int32_t iconscrollmax(const IconPicker& picker);
// Shows another list, its own selection scrolled into view.
void showiconlist(IconPicker* picker, int16_t list);
// The largest image side an icon family holds (32 when none is known).
int16_t iconmaxsize(Handle family);

// The grid's filter: a key (the character, Command held) and a click (dialog coordinates; a double
// click) answer true with *item when the dialog ends or a list button was chosen (items 6 to 8).
bool iconkey(IconPicker* picker, uint8_t c, bool command, int16_t* item);
bool iconclick(IconPicker* picker, Point where, bool doubleclick, int16_t* item);
// The scroll bar's parts (20 up, 21 down, 22 page up, 23 page down) and the wheel (rows).
void iconscroll(IconPicker* picker, int16_t part);
void iconwheel(IconPicker* picker, int32_t delta);
// The scroll bar's part under a point (dialog coordinates): those above, or 129 for the thumb, 0 off
// the bar or on a bar with no range. icondragthumb moves the rows so that the thumb's middle follows
// the point.
int16_t iconbarpart(const IconPicker& picker, Point where);
void icondragthumb(IconPicker* picker, Point where);

// The caption of the selected icon (MacRoman).
std::string iconcaption(const IconPicker& picker);
// Draws the grid with its frame and scroll bar, the caption, and the whole dialog, into the current
// port at the dialog's coordinates.
void drawicons(const IconPicker& picker);
void drawmess(const IconPicker& picker);
void drawiconpicker(const IconPicker& picker);

// The picker's filter and scroll action in the platform's shapes, as the callback table holds them
// (slots 169 and 170), for externals that drive the picker's loop: both work on the picker "ask icon"
// is running (the dialog and control arguments are not read) and do nothing while none runs. The
// filter takes keys as iconkey does (auto-key repeats only move the selection), draws the whole
// dialog into the current port for an update, and leaves every other event, clicks among them, to
// the loop (the picker's window has no place on the screen that an event's point could be measured
// from).
bool PdialogRTfiltericon(DialogRef dialog, EventRecord* event, int16_t* item);
void PdialogRTiconscroll(ControlRef control, int16_t part);

// What `it` receives for the item that ended the picker (see the top of the file).
std::string iconanswer(const IconPicker& picker, int16_t item);
// "ask icon": the atoms after "icon".
int16_t askicon(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
