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
// The answer of the item-data callback to a set: the property cannot be set.
inline constexpr OSStatus errDataBrowserPropertyNotSupported = -4979;

// The column a line of "columnData" describes, as column `index` (from 1).
BrowserColumn browsercolumn(const std::string& line, int16_t index);
// The column `index` (from 1) of a browser made here; false when it has none.
bool getbrowsercolumn(ControlRef browser, int16_t index, BrowserColumn* column);

// The data browser of the spot, made with the bounds; 0 when it cannot be made. The spot's maximum
// becomes the number of "columnData" lines (at least 1) and its value is kept between 1 and that.
ControlRef BuildDataBrowser(SpotRecord* spot, const Rect* bounds);

// The callbacks: item data (set: errDataBrowserPropertyNotSupported, else 0 with nothing supplied),
// the item comparison (false), drag acceptance (false), drag receipt and drag items (true).
OSStatus MyGetSetItemData(ControlRef browser, uint32_t item, OSType property, void* data, bool set);
bool MyAcceptDrag(ControlRef browser, uint32_t item);
