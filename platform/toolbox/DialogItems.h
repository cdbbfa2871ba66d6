// Dialogs made from a dialog template and its item list (the 'DLOG' and 'DITL' resources a script
// names), and the model of such a dialog: its items with their types, rectangles, texts and control
// states, which dialog, focus and selection calls change and the terminal shows.
//
// The template (big-endian): the window's rectangle (top, left, bottom, right), the window definition,
// a visible byte and a pad byte, a close-box byte and a pad byte, a 32-bit reference value, the item
// list's id at byte 18, then the title as a short string. The item list: a 16-bit count less one, then
// each item: 4 bytes kept for a handle, its rectangle, its type byte (128 the disable bit), a length
// byte and that many bytes of data (a title or text; a resource id of 2 bytes for a resource control,
// an icon or a picture; nothing for a user item), padded to an even length. Both readers check every
// count, rectangle, type and length against the bytes they are given and refuse damaged data whole.
//
// A resource control's 'CNTL' (rectangle, value, visible byte and pad, maximum, minimum, definition,
// 32-bit reference value, title) gives its state; definition kControlListDefinition makes it a list box.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Item types (the disable bit masked off).
inline constexpr int16_t kItemUser = 0, kItemHelp = 1, kItemButton = 4, kItemCheckBox = 5, kItemRadio = 6,
                         kItemControl = 7, kItemStaticText = 8, kItemEditText = 16, kItemIcon = 32,
                         kItemPicture = 64;
inline constexpr int16_t kItemDisable = 128;
inline constexpr int16_t kItemTypeMask = 127;
inline constexpr int16_t kItemsMax = 1000;              // an item list with more items is refused as damaged
inline constexpr int16_t kItemHiddenOffset = 16384;     // hiding moves an item this far right
inline constexpr int16_t kItemHiddenLeft = 16000;       // an item whose left lies beyond this is hidden
inline constexpr int16_t kControlListDefinition = 352;  // a resource control of this definition is a list box
inline constexpr int16_t kControlInactive = 255;        // the highlight of an inactive control

struct DialogRect {
    int16_t top = 0, left = 0, bottom = 0, right = 0;
};

struct DialogTemplate {
    DialogRect bounds;
    int16_t definition = 0;
    bool visible = false;
    bool closebox = false;
    int32_t refcon = 0;
    int16_t itemsid = 0;
    std::string title;  // MacRoman
};

// One item of a dialog.
struct DialogItem {
    int16_t type = kItemUser;  // with its disable bit
    DialogRect rect;
    std::string text;      // a button's title or a text item's text (MacRoman)
    int16_t resource = 0;  // the resource id of a control, icon or picture item
    // Controls (buttons, check boxes, radio buttons, resource controls).
    int16_t value = 0, minimum = 0, maximum = 1;
    int16_t hilite = 0;
    int32_t refcon = 0;
    int16_t definition = 0;
    std::vector<std::string> lines;  // a list box's lines
    std::vector<bool> selected;      // and which are selected
    int32_t toprow = 0;              // and its first line shown (from 0)
    // A user item's draw procedure (a callback slot, 0 none).
    int16_t procslot = 0;
    // An edit text item's selection.
    int16_t selstart = 0, selend = 0;
};

// A dialog made from a template: its window state and its items (item n is items[n - 1]).
struct ScriptDialogModel {
    DialogTemplate dialog;
    std::vector<DialogItem> items;
    bool shown = false;
    bool modal = false;              // application-modal
    int16_t focus = 0;               // the edit text item with the keyboard focus, 0 none
    int32_t draws = 0;               // how often the whole dialog was drawn
    std::vector<int32_t> itemdraws;  // how often each item was drawn
};

// Reads a template; false when the bytes are too short or the title's length passes their end or the
// rectangle is inverted.
bool ReadDialogTemplate(const uint8_t* bytes, size_t length, DialogTemplate* out);
// Reads an item list; false when the count is negative beyond "none" or above kItemsMax, an item passes
// the end, a type is unknown, a rectangle is inverted, or an item's data length does not fit its type.
bool ReadDialogItems(const uint8_t* bytes, size_t length, std::vector<DialogItem>* out);
// Fills a resource control from its 'CNTL' bytes; false when they are too short or the title passes
// their end (the item is then left as it was).
bool ReadControlTemplate(const uint8_t* bytes, size_t length, DialogItem* item);

// The item's type without its disable bit.
inline int16_t ItemKind(const DialogItem& item) {
    return int16_t(item.type & kItemTypeMask);
}
inline bool ItemIsControl(int16_t kind) {
    return kind == kItemButton || kind == kItemCheckBox || kind == kItemRadio || kind == kItemControl;
}
inline bool ItemHidden(const DialogItem& item) {
    return item.rect.left > kItemHiddenLeft;
}
// Hides or shows the item (its rectangle moves out of sight and back).
void HideDialogItem(DialogItem* item);
void ShowDialogItem(DialogItem* item);
// Sets a control's value, kept within its minimum and maximum.
void SetItemValue(DialogItem* item, int32_t value);

// Tab in a dialog: the focus goes to the next shown edit text item of the first `count` after the
// focused one (from the first when none is), its whole text selected; nothing changes when there is none.
void FocusNextEditItem(ScriptDialogModel* dialog, int16_t count);

// The model as lines of text for the terminal: a line for the window, then a line for each item with
// its number, kind, rectangle, state and text (MacRoman, as the items hold it).
std::vector<std::string> DescribeScriptDialog(const ScriptDialogModel& dialog);
