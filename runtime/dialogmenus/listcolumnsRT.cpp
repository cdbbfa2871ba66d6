// The multi-column form of the list dialog (see listcolumnsRT.h).
#include "runtime/dialogmenus/listcolumnsRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/columnlayoutRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/mccellRT.h"
#include "runtime/rendering/mclistRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Lays out lines of text in typed columns for a list dialog and gives the rows out as pixels or as
// padded text. opencolumnlist runs two lists one after the other over the same text: the first
// measures the columns, the second stays open for drawing. Both are driven by sending messages to
// their list definitions directly, with the column table as user handle. The table, the lists, the
// offscreen world and the text pass through ColumnListDialog, which closecolumnlist empties.
// rowitems is the common source of the text form, both for the column widths and for the rows.
constexpr uint8_t kLF = 0x0A;
// Where the hidden lists sit, far from any screen.
constexpr Rect kHostBounds{-32000, -32000, -24000, -31000};

// The result text's first line: the parser's message.
std::string resultmessage() {
    // The bytes are copied out of the handle, so the message stays whole while errortext works
    // with it. No valid handle gives an empty message.
    const Handle h = mainglobals.valuecore.resulttext;
    if (!validhandle(h)) return std::string();
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

// The lines as one text, each line ended by a return, for the lists' records.
Handle linestext(const std::vector<std::string>& lines) {
    // The lines "a" and "bc" become five bytes, each line followed by its row end. A nil result
    // means there was no memory, which the caller checks.
    std::string all;
    for (const std::string& l : lines) {
        all += l;
        all += char(kShimRowEnd);
    }
    const Handle h = NewHandle(Size(all.size()));
    if (h && !all.empty()) std::memcpy(HandlePtr(h), all.data(), all.size());
    return h;
}

// The item as its column shows it in text.
std::string itemtext(const ColumnTable* t, const ColumnEntry& c, std::string_view item) {
    // Without the table's type flag each column counts as text, whatever type its entry carries.
    const int16_t type = (t->flags & kTabType) ? c.type : kColText;
    switch (type) {
    case kColNumbers:
    case kColMoney:
    case kColPercent:
    case kColScientific:
    case kColWords:
        return numbertext(t, type, item);
    case kColShortDate:
    case kColLongDate:
    case kColAbbrDate:
    case kColIntlDate:
        return datetext(type, item);
    default:
        break;
    }
    // A cell format or outline header is not shown.
    if ((type == kColOutline || c.cellFormat) && !item.empty() && uint8_t(item[0]) == kLF) {
        // The header runs from the leading line feed to the next one: LF "x" LF "Total" gives
        // "Total". Without a second line feed just the first byte is dropped.
        const size_t close = item.find(char(kLF), 1);
        return std::string(item.substr(close == std::string_view::npos ? 1 : close + 1));
    }
    return std::string(item);
}

// Gives exactly numCols strings: a row with fewer items is filled up with empty ones, and items
// beyond the last column are left out.
std::vector<std::string> rowitems(ColumnListDialog* d, int32_t row) {
    std::vector<std::string> out;
    ColumnTable* t = tabptr(GetListUserHandle(d->list));
    std::string text;
    if (mclistrowtext(d->list, row, &text) && !text.empty()) text.pop_back();  // the last delimiter
    // The pieces are views into `text`, which therefore has to stay unchanged until the loop is
    // done.
    const std::vector<std::string_view> items = splitat(text, char(t->itemDelimiter));
    for (int32_t k = 0; k < t->numCols; k++)
        out.push_back(size_t(k) < items.size() ? itemtext(t, tabcolumns(t)[k], items[size_t(k)])
                                               : std::string());
    return out;
}

}  // namespace

// Widths {120, 100, 40} in a room of 200 exceed it by 60, more than the widest column's lead of
// 20. The widest drops to 100, leaving 240, and twenty rounds then take a pixel each from the two
// widest, giving {80, 80, 40}.
void narrowcolumns(std::vector<int32_t>* widths, int32_t room) {
    std::vector<int32_t>& w = *widths;
    // Summed in 64 bits so that many wide columns cannot overflow the total.
    int64_t total = 0;
    for (const int32_t x : w) total += x;
    if (w.empty() || total <= room) return;
    const size_t widest = size_t(std::max_element(w.begin(), w.end()) - w.begin());
    // With one column this stays 0, so its lead is its whole width: {90} in a room of 60 loses the
    // 30 directly.
    int32_t second = 0;
    for (size_t k = 0; k < w.size(); k++)
        if (k != widest) second = std::max(second, w[k]);
    const int64_t excess = total - room;
    // When the lead equals the excess, the path below brings the widest down to the second and the
    // total then fits, so the rounds do nothing.
    if (w[widest] - second > excess) {
        w[widest] = int32_t(w[widest] - excess);
        return;
    }
    total -= w[widest] - second;
    w[widest] = second;
    // Narrower columns join in once `top` has come down to their width. No width goes below zero,
    // even if the room is zero or negative.
    for (int32_t top = second; total > room && top > 0; top--)
        for (size_t k = 0; k < w.size() && total > room; k++)
            if (w[k] == top) {
                w[k]--;
                total--;
            }
}

// The table changes owner on the way: until it is set as the user handle of the dialog's list,
// each failure has to dispose of it here; afterwards closecolumnlist releases it through the list.
int16_t opencolumnlist(Handle columnlayout, const std::vector<std::string>& lines, ColumnListDialog* out) {
    *out = ColumnListDialog{};
    Handle table = nilhandle;
    int16_t cellheight = 0;
    ListDefProcPtr def = nullptr;
    if (!parseAndSetEverything(columnlayout, &table, &cellheight, &def)) {
        const std::string m = resultmessage();
        return errortext(kErrBadColumnSpec, reinterpret_cast<const uint8_t*>(m.data()), int32_t(m.size()));
    }
    // A layout without a cell height of its own (0) gets the default height.
    const int16_t rowheight = cellheight ? cellheight : kDefaultCellHeight;
    out->host = CreateNewWindow(kDocumentWindowClass, 0, -1, &kHostBounds);
    const Rect view{0, 0, int16_t(kHostBounds.bottom - kHostBounds.top),
                    int16_t(kHostBounds.right - kHostBounds.left)};
    // The list starts with one column and no rows; the row count is read back from its bounds
    // after shimasklist.
    const Rect data{0, 0, 0, 1};
    // The measuring pass: every row once through the measuring definition.
    const ListHandle measure = out->host
                                   ? LNew(&view, &data, Point{rowheight, view.right}, LMJustMeasureDefinition,
                                          out->host, false, false, false, false)
                                   : 0;
    if (!measure) {
        disposecolumntable(table);
        closecolumnlist(out);
        return kErrNoMemory;
    }
    out->text = linestext(lines);
    SetListUserHandle(measure, table);
    // LNew ran before the list had its user handle, so the init message is sent by hand now that
    // the table is attached.
    LMJustMeasureDefinition(lInitMsg, false, &view, Cell{0, 0}, 0, 0, measure);
    if (!out->text || shimasklist(measure, out->text) != 0) {
        // The table is taken off the list before the list goes, so that it is disposed of once, by
        // the call below.
        SetListUserHandle(measure, nilhandle);
        LDispose(measure);
        disposecolumntable(table);
        closecolumnlist(out);
        return kErrNoMemory;
    }
    ColumnTable* t = tabptr(table);
    std::vector<int32_t> widths(size_t(t->numCols), 0);
    // The draw messages below record the widths through this pointer into a local vector.
    t->measuredWidths = widths.data();
    Rect bounds;
    GetListDataBounds(measure, &bounds);
    for (int16_t r = 0; r < bounds.bottom; r++) {
        const Rect cell{int16_t(r * rowheight), 0, int16_t((r + 1) * rowheight), view.right};
        LMJustMeasureDefinition(lDrawMsg, false, &cell, Cell{r, 0}, 0, 0, measure);
    }
    // The table's address is taken again after the draws, which may have moved the handle's block.
    // The pointer to the local vector is cleared because the table outlives it.
    t = tabptr(table);
    t->measuredWidths = nullptr;
    Rect screen;
    GetDeviceRect(GetMainDevice(), &screen);
    // On a screen 1440 pixels wide the columns may take 1300.
    narrowcolumns(&widths, screen.right - screen.left - kColumnListScreenMargin);
    // Both sums are made anew from the narrowed widths; columns that stretch count in the total
    // but not in the fixed part.
    t->totalWidth = t->fixedWidth = 0;
    for (int32_t k = 0; k < t->numCols; k++) {
        tabcolumns(t)[k].width = widths[size_t(k)];
        t->totalWidth += widths[size_t(k)];
        if (!tabcolumns(t)[k].stretch) t->fixedWidth += widths[size_t(k)];
    }
    // The measuring definition's close message leaves the table and the record: both are taken off
    // here, the table for the dialog's list and the record released.
    SetListUserHandle(measure, nilhandle);
    killshim(measure);
    LDispose(measure);
    // The dialog's list.
    out->width = int16_t(std::clamp<int32_t>(t->margin * t->numCols + t->totalWidth, 1, INT16_MAX));
    out->height = rowheight;
    const Rect rowview{0, 0, out->height, out->width};
    out->list =
        LNew(&rowview, &data, Point{out->height, out->width}, def, out->host, false, false, false, false);
    if (!out->list || NewGWorld(&out->world, 32, &rowview, nilhandle, 0, 0) != noErr) {
        // The table is not yet the list's user handle here, so closing the list would not release
        // it.
        disposecolumntable(table);
        closecolumnlist(out);
        return kErrNoMemory;
    }
    SetListUserHandle(out->list, table);
    // The definition draws into the list's port, which is now the one-row world instead of the
    // hidden window.
    GetListRec(out->list)->port = out->world;
    def(lInitMsg, false, &rowview, Cell{0, 0}, 0, 0, out->list);
    if (shimasklist(out->list, out->text) != 0) {
        closecolumnlist(out);
        return kErrNoMemory;
    }
    GetListDataBounds(out->list, &bounds);
    // One pass over all rows finds the longest item of each column, in bytes, so that
    // columnrowtext can pad a row without looking at the others.
    for (int32_t r = 0; r < bounds.bottom; r++) {
        const std::vector<std::string> items = rowitems(out, r);
        out->textwidths.resize(std::max(out->textwidths.size(), items.size()), 0);
        for (size_t k = 0; k < items.size(); k++)
            out->textwidths[k] = std::max(out->textwidths[k], int32_t(items[k].size()));
    }
    return 0;
}

// With column widths 5 and 3, the items "ab" and "7" give "ab", three spaces of padding, two of
// separation, then "7". The last column is not padded, and trailing spaces left by empty columns
// are cut.
std::string columnrowtext(ColumnListDialog* d, int32_t row) {
    const std::vector<std::string> items = rowitems(d, row);
    std::string out;
    for (size_t k = 0; k < items.size(); k++) {
        if (k) out += "  ";
        out += items[k];
        if (k + 1 < items.size() && k < d->textwidths.size())
            out.append(size_t(std::max<int32_t>(d->textwidths[k] - int32_t(items[k].size()), 0)), ' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void paintcolumnrow(ColumnListDialog* d, int32_t row, bool selected, std::vector<uint32_t>* argb) {
    // The buffer gets its full size in opaque white first, so the caller has width × height pixels
    // even when there is no list or world.
    argb->assign(size_t(d->width) * size_t(d->height), 0xFFFFFFFF);
    if (!d->list || !d->world) return;
    CGrafPtr port = 0;
    GDHandle device = 0;
    GetGWorld(&port, &device);
    SetGWorld(d->world, 0);
    TextFont(GetAppFont());
    TextSize(12);
    const Rect cell{0, 0, d->height, d->width};
    ListRec* lr = GetListRec(d->list);
    // The world is one row high, so the wanted row is made the first visible one and drawn in the
    // cell at the top.
    lr->visible.top = int16_t(row);
    lr->listDefProc(lDrawMsg, selected, &cell, Cell{int16_t(row), 0}, 0, 0, d->list);
    for (int16_t v = 0; v < d->height; v++)
        for (int16_t h = 0; h < d->width; h++) {
            RGBColor c;
            // Colour components have 16 bits and their high byte is kept: 0xFFFF becomes 0xFF.
            // With full alpha, the premultiplied value equals the plain one.
            GetCPixel(h, v, &c);
            (*argb)[size_t(v) * size_t(d->width) + size_t(h)] = 0xFF000000u | uint32_t(c.red >> 8) << 16 |
                                                                uint32_t(c.green >> 8) << 8 |
                                                                uint32_t(c.blue >> 8);
        }
    // The port and device saved above come back, so the caller's drawing goes on where it was.
    SetGWorld(port, device);
}

// Works on a partly opened dialog too, since each part is tested first. The list goes before the
// world that is its port and the window that holds it. The reset at the end makes a second call
// find nothing to release.
void closecolumnlist(ColumnListDialog* d) {
    if (d->list) LDispose(d->list);
    if (d->world) DisposeGWorld(d->world);
    if (d->host) DisposeWindow(d->host);
    if (validhandle(d->text)) DisposeHandle(d->text);
    *d = ColumnListDialog{};
}
