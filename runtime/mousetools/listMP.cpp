// Simple id lists (see listMP.h).
#include "runtime/mousetools/listMP.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/text/TextCompare.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/mousetools/listclickRT.h"
#include "runtime/rendering/listfieldRT.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Only one row; empty cells do not highlight. Vertical auto-scroll.
constexpr uint8_t kIdListSelFlags = lOnlyOne | lNoNilHilite;

// The list's user handle holds the ids as packed 32-bit values. Every id access goes through here,
// and entry n must stay in step with row n.
Handle ids(ListHandle list) {
    return GetListUserHandle(list);
}
// Counts entries from the handle's byte size, so 12 bytes are 3 ids. An invalid handle counts as
// none, which makes the bounds checks in idat and setidat fail quietly.
int32_t idcount(ListHandle list) {
    const Handle h = ids(list);
    return HandleValid(h) ? GetHandleSize(h) / 4 : 0;
}
// A row outside the ids yields 0, which a caller cannot tell from a stored id of 0.
int32_t idat(ListHandle list, int32_t row) {
    int32_t v = 0;
    if (row >= 0 && row < idcount(list)) std::memcpy(&v, HandlePtr(ids(list)) + size_t(row) * 4, 4);
    return v;
}
void setidat(ListHandle list, int32_t row, int32_t id) {
    if (row >= 0 && row < idcount(list)) std::memcpy(HandlePtr(ids(list)) + size_t(row) * 4, &id, 4);
}
// Linear search; when several rows carry the same id, the first one wins. -1 means no row has it.
int16_t rowof(ListHandle list, int32_t id) {
    for (int32_t r = 0; r < idcount(list); r++)
        if (idat(list, r) == id) return int16_t(r);
    return -1;
}
// The cut at 255 characters lets callers put the result in a Str255, whose length is a single
// byte.
std::string celltext(ListHandle list, Cell c) {
    int16_t len = 0;
    const uint8_t* data = LGetCellData(c, list, &len);
    return data ? std::string(reinterpret_cast<const char*>(data), size_t(std::min<int16_t>(len, 255))) : "";
}

}  // namespace

ListHandle initlist(const Rect* r, int16_t barwidth) {
    GrafPtr port = 0;
    GetPort(&port);
    const WindowRef window = GetWindowFromPort(port);
    FontInfo info{};
    GetFontInfo(&info);
    const int16_t row = int16_t(info.ascent + info.descent + info.leading + 2);
    Rect view = *r;
    view.right = int16_t(view.right - barwidth);
    const int16_t height = int16_t(view.bottom - view.top);
    // Cuts the height to whole rows: with rows of 18 and a height of 100, 100 / 18 * 18 leaves 90,
    // and the next line makes it 89.
    if (row > 0 && height % row != 0) view.bottom = int16_t(view.top + height / row * row);
    view.bottom = int16_t(view.bottom - 1);
    // No rows and one column; addlist supplies the rows.
    const Rect data{0, 0, 0, 1};
    const ListHandle list =
        LNew(&view, &data, Point{row, 0}, MyListDefinition, window, false, false, false, true);
    if (!list) return 0;
    if (const ControlRef bar = GetListVerticalScrollBar(list)) {
        Rect b;
        GetControlBounds(bar, &b);
        b.top = int16_t(b.top + 1);
        b.bottom = int16_t(b.bottom - 1);
        SetControlBounds(bar, &b);
    }
    SetListSelectionFlags(list, kIdListSelFlags);
    SetListFlags(list, lDoVAutoscroll);
    SetListUserHandle(list, NewHandle(0));
    SetListRefCon(list, 0);
    // Drawing stays off while the list is filled; drawlist turns it on.
    LSetDrawingMode(false, list);
    return list;
}

void dumplist(ListHandle list) {
    if (!IsValidList(list)) return;
    // The ids handle has to be fetched while the list still exists, and the user handle is cleared
    // before LDispose so that the list never refers to released memory.
    const Handle h = ids(list);
    if (HandleValid(h)) DisposeHandle(h);
    SetListUserHandle(list, nilhandle);
    LDispose(list);
}

void purgelist(ListHandle list) {
    if (!IsValidList(list)) return;
    LSetDrawingMode(false, list);
    // A count of 0 makes LDelRow delete all rows.
    LDelRow(0, 0, list);
    Rect view;
    GetListViewBounds(list, &view);
    GrafPtr saved = 0;
    GetPort(&saved);
    // EraseRect paints in the current port, so the list's port is made current for it and the
    // caller's port is put back afterwards.
    if (const GrafPtr port = GetListPort(list)) SetPort(port);
    EraseRect(&view);
    SetPort(saved);
}

void invalist(ListHandle list, int16_t extra) {
    const GrafPtr port = GetListPort(list);
    const WindowRef window = port ? GetWindowFromPort(port) : 0;
    if (!window) return;
    Rect view;
    GetListViewBounds(list, &view);
    view.right = int16_t(view.right + extra);
    InsetRect(&view, -4, -4);
    InvalWindowRect(window, &view);
}

void addlist(ListHandle list, ConstStr255Param text, int32_t id) {
    if (!IsValidList(list)) return;
    Rect data;
    GetListDataBounds(list, &data);
    // data.bottom is one past the last row, so the new row lands at the end, matching the id
    // appended to the handle below.
    const int16_t row = LAddRow(1, data.bottom, list);
    LSetCell(text + 1, text[0], Cell{row, 0}, list);
    if (HandleValid(ids(list))) PtrAndHand(&id, ids(list), 4);
}

void orderlist(ListHandle list) {
    Rect data;
    GetListDataBounds(list, &data);
    const int16_t n = data.bottom;
    // With fewer ids than rows the pairs cannot be formed, and the list is left in its old order.
    if (n <= 0 || idcount(list) < n) return;
    struct Item {
        int32_t id;
        std::string text;
    };
    // All rows are copied out first, because the write-back below overwrites cells in place.
    std::vector<Item> items;
    items.reserve(size_t(n));
    for (int16_t r = 0; r < n; r++) items.push_back({idat(list, r), celltext(list, Cell{r, 0})});
    // Rows with text first, in the order of the locale's collation of their texts; empty rows after
    // them.
    auto pascal = [](const std::string& text, Str255 out) {
        out[0] = uint8_t(text.size());
        std::memcpy(out + 1, text.data(), text.size());
    };
    // Stable, so rows whose texts compare equal keep their relative order.
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        // When just one text is empty, the other goes first: "" against "b" gives false, "b"
        // against "" gives true.
        if (a.text.empty() != b.text.empty()) return b.text.empty();
        Str255 x, y;
        pascal(a.text, x);
        pascal(b.text, y);
        return CompareString(x, y) < 0;
    });
    const bool drawing = GetListDrawingMode(list);
    for (int16_t r = 0; r < n; r++) {
        LSetCell(items[size_t(r)].text.data(), int16_t(items[size_t(r)].text.size()), Cell{r, 0}, list);
        setidat(list, r, items[size_t(r)].id);
    }
    LSetDrawingMode(drawing, list);
}

int16_t hitlist(ListHandle list, Point where, int32_t* id) {
    Cell before{0, 0};
    // The selection is read before tracking, since myLClick may change it and the result depends
    // on the comparison. If row 2 was selected, a click ending on row 2 gives kHitSame and one
    // ending on row 4 gives kHitOther, as does a first selection. A double click takes precedence
    // over both.
    const bool had = LGetSelect(true, &before, list);
    const bool dbl = myLClick(where, 0, list);
    Cell after{0, 0};
    if (!LGetSelect(true, &after, list)) return kHitNone;
    *id = idat(list, after.v);
    if (dbl) return kHitDouble;
    return had && before.v == after.v ? kHitSame : kHitOther;
}

void drawlist(ListHandle list, bool frame) {
    if (!IsValidList(list)) return;
    GrafPtr saved = 0;
    GetPort(&saved);
    const GrafPtr port = GetListPort(list);
    SetPort(port);
    ThemeDrawingState state = 0;
    // Saved before listbackground changes the port's drawing state, and restored at the end.
    GetThemeDrawingState(&state);
    listbackground(port);
    Rect view;
    GetListViewBounds(list, &view);
    Rect erase = view;
    InsetRect(&erase, -1, -1);
    // Takes in the strip right of the view: a view from 10 to 200 is erased from 9 to 216.
    erase.right = int16_t(erase.right + 15);
    EraseRect(&erase);
    // Must precede the update, as the list may have been filled with drawing off. It stays on
    // afterwards.
    LSetDrawingMode(true, list);
    myLUpdate(nilhandle, list);
    if (frame) {
        Rect box = view;
        box.right = int16_t(box.right + 15);
        ControlRef root = 0;
        const WindowRef window = GetWindowFromPort(port);
        // A window without a root control has nothing that is made inactive: its frame draws active.
        const bool active = !window || GetRootControl(window, &root) != noErr || IsControlActive(root);
        DrawThemeListBoxFrame(&box, active);
    }
    SetThemeDrawingState(state, true);
    SetPort(saved);
}

bool selectmem(ListHandle list, int32_t id) {
    Cell c{0, 0};
    // The old selection goes before the id is looked up, so an unknown id returns false with that
    // row already deselected. It also has to go before LAutoScroll, which scrolls to the first
    // selected cell.
    if (LGetSelect(true, &c, list)) LSetSelect(false, c, list);
    const int16_t row = rowof(list, id);
    if (row < 0) return false;
    LSetSelect(true, Cell{row, 0}, list);
    LAutoScroll(list);
    return true;
}

void setlistidtext(ListHandle list, ConstStr255Param text, int32_t id) {
    const int16_t row = rowof(list, id);
    if (row < 0) return;
    // Drawing is left off, so the new text appears when the list is next drawn.
    LSetDrawingMode(false, list);
    LSetCell(text + 1, text[0], Cell{row, 0}, list);
}

bool getselid(ListHandle list, int32_t* id) {
    // LGetSelect searches onward from the cell passed in, hence the start at (0, 0).
    Cell c{0, 0};
    if (!LGetSelect(true, &c, list)) return false;
    *id = idat(list, c.v);
    return true;
}

bool getselidx(ListHandle list, int16_t* row) {
    Cell c{0, 0};
    if (!LGetSelect(true, &c, list)) return false;
    *row = c.v;
    return true;
}

bool getseltext(ListHandle list, Str255 text, Cell* cell) {
    Cell c{0, 0};
    if (!LGetSelect(true, &c, list)) {
        *cell = Cell{0, 0};
        text[0] = 0;
        return false;
    }
    const std::string s = celltext(list, c);
    text[0] = uint8_t(s.size());
    std::memcpy(text + 1, s.data(), s.size());
    *cell = c;
    return true;
}

bool setseltext(ListHandle list, ConstStr255Param text) {
    Cell c{0, 0};
    if (!LGetSelect(true, &c, list)) return false;
    LSetDrawingMode(true, list);
    // Just the cell's text changes; the row keeps its id and its place, even in a sorted list.
    LSetCell(text + 1, text[0], c, list);
    return true;
}
