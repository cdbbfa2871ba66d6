// The data browser control (see browserRT.h).
#include "runtime/mousetools/browserRT.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns the tab-separated lines of a spot's "columnData" into the columns of a browser control and
// can read them back. BuildDataBrowser makes the control, has browsercolumn parse a line and
// columntext write the result as seven tab-separated fields, and stores that text in the control
// under the column's index. getbrowsercolumn goes the other way, from the stored text to a
// BrowserColumn, so the writer and the reader must agree on the order and number of fields. The
// range and value are then set in both record and control, and the callbacks go in last.
struct TypeWord {
    const char* word;
    OSType type;
    uint32_t flag;
};
// The type words of a column (case ignored) and the property type each gives; any other word is text.
constexpr TypeWord kTypeWords[] = {
    {"text", FourCC("text"), 0},
    {"integer", FourCC("text"), 0},
    {"float", FourCC("text"), 0},
    {"icon", FourCC("icnr"), 0},
    {"iconandtext", FourCC("ticn"), 0},
    {"date", FourCC("date"), 0},
    {"relativedate", FourCC("date"), kBrowserRelativeDateFlag},
    {"checkbox", FourCC("chbx"), 0},
    {"progress", FourCC("prog"), 0},
    {"relevance", FourCC("rank"), 0},
    {"menu", FourCC("menu"), 0},
    {"slider", FourCC("sldr"), 0},
    {"custom", FourCC("????"), 0},
};
// An unknown word ends up like "default", because a BrowserColumn starts with a justification of
// 0.
struct Justification {
    const char* word;
    int16_t value;
};
constexpr Justification kJustifications[] = {{"left", -2}, {"center", 1}, {"right", -1}, {"default", 0}};

// The lengths are compared first, so the loop never reads past the end of b. The uint8_t casts
// matter because tolower is undefined for negative values, which bytes above 127 would be where
// char is signed.
bool equalnocase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t k = 0; k < a.size(); k++)
        if (std::tolower(uint8_t(a[k])) != std::tolower(uint8_t(b[k]))) return false;
    return true;
}

// The high byte comes first: 0x30303031 gives "0001".
std::string fourchars(OSType t) {
    return std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
}
// The inverse of fourchars, with 0 for any length but four. Each byte is made unsigned before it
// is widened, or one above 127 could fill the higher bytes with ones.
OSType fromchars(const std::string& s) {
    if (s.size() != 4) return 0;
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint8_t(s[3]);
}

// Text without leading digits gives 0, "12px" gives 12, and "40000" is held at 32767 because the
// clamp comes before the narrowing.
int16_t number(const std::string& field) {
    return int16_t(std::clamp<long>(std::strtol(field.c_str(), nullptr, 10), INT16_MIN, INT16_MAX));
}

// The column as its control data text (Controls.h, kControlDataBrowserColumnTag).
std::string columntext(const BrowserColumn& c) {
    // The longest result is ten digits of flags, three numbers of six characters and four tabs, 32
    // characters in all, so it fits. A column with the defaults ends in "458753", "20", "100" and
    // "0".
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "\t%lu\t%d\t%d\t%d", static_cast<unsigned long>(c.flags),
                  int(c.minwidth), int(c.maxwidth), int(c.justification));
    return c.title + "\t" + fourchars(c.property) + "\t" + fourchars(c.type) + numbers;
}

}  // namespace

// Fields missing from the end of the line keep their defaults: "Name", "date" and "40" give a date
// column from 40 to 100 wide with justification 0.
BrowserColumn browsercolumn(const std::string& line, int16_t index) {
    const std::vector<std::string> f = SplitAtTabs(line);
    BrowserColumn c;
    char id[8];
    // Zero padding and the remainder keep the id at four digits, since fromchars answers 0 for any
    // other length. Index 12 gives "0012".
    std::snprintf(id, sizeof id, "%04d", int(index % 10000));
    c.property = fromchars(id);
    c.title = f[0];
    c.type = FourCC("text");
    c.flags = kBrowserColumnFlags;
    c.minwidth = kBrowserDefaultMinWidth;
    c.maxwidth = kBrowserDefaultMaxWidth;
    if (f.size() > 1)
        for (const TypeWord& w : kTypeWords)
            if (equalnocase(f[1], w.word)) {
                c.type = w.type;
                // The word's flag is added to the standard ones, so "relativedate" has the type of
                // "date" but flags of 0x70101 instead of 0x70001.
                c.flags |= w.flag;
                break;
            }
    // A field that is present but holds no number sets the width to 0; the default stays only when
    // the field is absent.
    if (f.size() > 2) c.minwidth = number(f[2]);
    if (f.size() > 3) c.maxwidth = number(f[3]);
    if (f.size() > 4)
        for (const Justification& j : kJustifications)
            if (equalnocase(f[4], j.word)) c.justification = j.value;
    return c;
}

// The caller's column is written only after the checks, so a false return leaves it as it was.
bool getbrowsercolumn(ControlRef browser, int16_t index, BrowserColumn* column) {
    const std::string text = GetControlDataText(browser, index, kControlDataBrowserColumnTag);
    if (text.empty()) return false;
    const std::vector<std::string> f = SplitAtTabs(text);
    // Seven is the count columntext writes: title, property, type, flags, two widths and
    // justification.
    if (f.size() < 7) return false;
    column->title = f[0];
    column->property = fromchars(f[1]);
    column->type = fromchars(f[2]);
    column->flags = uint32_t(std::strtoul(f[3].c_str(), nullptr, 10));
    column->minwidth = number(f[4]);
    column->maxwidth = number(f[5]);
    column->justification = number(f[6]);
    return true;
}

ControlRef BuildDataBrowser(SpotRecord* spot, const Rect* bounds) {
    const OSType view = getDataBrowserBehavior(spotbytes(spot));
    // The control is made hidden, with the spot's id as its reference value. Its range and value
    // of 1 are placeholders until the number of lines is known.
    const ControlRef browser = NewControl(mainglobals.appshell.currwind.window, bounds, std::string(), false,
                                          1, 1, 1, kControlDataBrowserProc, uint32_t(spotid(spot)));
    if (!browser) return 0;
    SetControlData(browser, 0, kControlDataBrowserViewTag, sizeof view, &view);
    const uint8_t frame = spothasflag(spot, spotflagshowframe) ? 1 : 0;
    SetControlData(browser, 0, kControlDataBrowserFrameTag, 1, &frame);
    const std::vector<std::string> lines = magiclines(spot, "columnData");
    if (view == kBrowserListView)
        for (size_t k = 0; k < lines.size() && k < size_t(INT16_MAX - 1); k++) {
            // Columns count from 1 while lines count from 0. The loop's bound keeps the index at
            // 32766 or less, within int16_t.
            const int16_t index = int16_t(k + 1);
            SetControlDataText(browser, index, kControlDataBrowserColumnTag,
                               columntext(browsercolumn(lines[k], index)));
        }
    // The list view's columns share the browser's width, however it is placed.
    if (view == kBrowserListView) AutoSizeDataBrowserListViewColumns(browser);
    // The lower bound of 1 also keeps the next clamp's range valid when there are no lines. With
    // three lines, a stored value of 7 becomes 3 and one of 0 becomes 1. The count applies in
    // column view too, where no columns are added.
    const int16_t n = int16_t(std::clamp<size_t>(lines.size(), 1, INT16_MAX));
    const int16_t value = std::clamp<int16_t>(peek16(spot, spotcontrolvalueoff), 1, n);
    poke16(spot, spotcontrolmaxoff, n);
    poke16(spot, spotcontrolvalueoff, value);
    SetControl32BitMaximum(browser, n);
    SetControl32BitValue(browser, value);
    DataBrowserCallbacks callbacks;
    // The record's maximum and value are already changed here; a failure undoes only the control.
    if (InitDataBrowserCallbacks(&callbacks) != noErr) {
        DisposeControl(browser);
        return 0;
    }
    callbacks.itemData = MyGetSetItemData;
    callbacks.itemCompare = MyItemComparison;
    callbacks.itemNotification = MyItemNotification;
    callbacks.acceptDrag = MyAcceptDrag;
    callbacks.receiveDrag = MyReceiveDrag;
    callbacks.addDragItem = MyAddDragItem;
    callbacks.itemHelpContent = MyItemHelpContent;
    callbacks.getContextualMenu = MyGetContextualMenu;
    callbacks.selectContextualMenu = MySelectContextualMenu;
    if (SetDataBrowserCallbacks(browser, &callbacks) != noErr) {
        DisposeControl(browser);
        return 0;
    }
    SetAutomaticControlDragTrackingEnabledForWindow(mainglobals.appshell.currwind.window, true);
    return browser;
}

OSStatus MyGetSetItemData(ControlRef, uint32_t, OSType, void*, bool set) {
    return set ? errDataBrowserPropertyNotSupported : OSStatus(0);
}
// False for either order of two items means that neither sorts before the other.
bool MyItemComparison(ControlRef, uint32_t, uint32_t, OSType) {
    return false;
}
void MyItemNotification(ControlRef, uint32_t, uint32_t) {}
bool MyAcceptDrag(ControlRef, uint32_t) {
    return false;
}
bool MyReceiveDrag(ControlRef, uint32_t) {
    return true;
}
bool MyAddDragItem(ControlRef, uint32_t) {
    return true;
}
void MyItemHelpContent(ControlRef, uint32_t, OSType) {}
// The menu is set to 0 so that the browser does not go on with an unset value.
void MyGetContextualMenu(ControlRef, uint32_t* menu) {
    if (menu) *menu = 0;
}
void MySelectContextualMenu(ControlRef, uint32_t, uint32_t) {}
