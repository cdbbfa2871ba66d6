// The data browser control of a button spot of the dataBrowser style: made in the current card window
// in list view or column view, a list view given its columns from the spot's "columnData" property (one
// column a line: title, type word, minimum width, maximum width, justification, separated by tabs), and
// the browser's callbacks, which hold no items of their own: a cell cannot be set, drops are refused,
// and help and contextual menus answer nothing. Main thread only; no state.
#pragma once
#include "platform/toolbox/Controls.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <string>

// One column as the browser is given it.
struct BrowserColumn {
    OSType property = 0;  // '0001', '0002', ... by the column's place
    OSType type = 0;      // the property type of its type word
    uint32_t flags = 0;   // editable, selection column, movable, sortable, and the relative-date flag
    int16_t minwidth = 0, maxwidth = 0;
    int16_t justification = 0;  // -2 left, 1 centre, -1 right, 0 default
    std::string title;
};
inline constexpr uint32_t kBrowserColumnFlags = 0x70001, kBrowserRelativeDateFlag = 0x100;
inline constexpr int16_t kBrowserDefaultMinWidth = 20, kBrowserDefaultMaxWidth = 100;

// The column a line of "columnData" describes, as column `index` (from 1).
BrowserColumn browsercolumn(const std::string& line, int16_t index);
// The column `index` (from 1) of a browser made here; false when it has none.
bool getbrowsercolumn(ControlRef browser, int16_t index, BrowserColumn* column);

// The data browser of the spot, made with the bounds; 0 when it cannot be made. The spot's maximum
// becomes the number of "columnData" lines (at least 1) and its value is kept between 1 and that.
ControlRef BuildDataBrowser(SpotRecord* spot, const Rect* bounds);

// The callbacks, installed on every browser made here: item data (set: errDataBrowserPropertyNotSupported,
// else 0 with nothing supplied), the item comparison (false), notifications (nothing), drag acceptance
// (false), drag receipt and drag items (true), help and the contextual menu (nothing).
OSStatus MyGetSetItemData(ControlRef browser, uint32_t item, OSType property, void* data, bool set);
bool MyItemComparison(ControlRef browser, uint32_t one, uint32_t two, OSType property);
void MyItemNotification(ControlRef browser, uint32_t item, uint32_t message);
bool MyAcceptDrag(ControlRef browser, uint32_t item);
bool MyReceiveDrag(ControlRef browser, uint32_t item);
bool MyAddDragItem(ControlRef browser, uint32_t item);
void MyItemHelpContent(ControlRef browser, uint32_t item, OSType property);
void MyGetContextualMenu(ControlRef browser, uint32_t* menu);
void MySelectContextualMenu(ControlRef browser, uint32_t menu, uint32_t item);
