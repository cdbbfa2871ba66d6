// Lists of windows: records, cells, selection, scrolling and drawing through the definition (see
// Lists.h).
#include "platform/toolbox/Lists.h"
#include "platform/toolbox/LayerState.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using ListCell = PlatToolboxState::ListCell;
using List = PlatToolboxState::List;
using Registry = PlatToolboxState::ListRegistry;

// The list state lives in the shared toolbox state, so handles are looked up in the same registry
// throughout.
Registry& registry() {
    return plattoolbox.lists.get();
}

// A list counts as gone once its window is no longer valid, even while its entry is still in the
// registry. The pointer reaches into that entry, so look it up again after a call that may dispose
// the list, such as one to the definition.
List* lookup(ListHandle list) {
    Registry& r = registry();
    auto it = r.lists.find(list);
    if (it == r.lists.end() || !IsValidWindowRef(it->second.rec.window)) return nullptr;
    return &it->second;
}

// The bottom and right of dataBounds serve as plain counts, which works because LNew refuses
// bounds that do not start at 0, 0.
int16_t rows(const List& l) {
    return l.rec.dataBounds.bottom;
}
int16_t columns(const List& l) {
    return l.rec.dataBounds.right;
}
bool inside(const List& l, Cell c) {
    return c.v >= 0 && c.h >= 0 && c.v < rows(l) && c.h < columns(l);
}
// Cells lie row by row in one array: with 3 columns, row 2 column 1 is index 2 * 3 + 1 = 7. Null
// for a cell outside the list, which the callers rely on as their range check.
ListCell* cellof(List& l, Cell c) {
    return inside(l, c) ? &l.cells[size_t(c.v) * size_t(columns(l)) + size_t(c.h)] : nullptr;
}

int16_t viewheight(const ListRec& r) {
    return int16_t(r.rView.bottom - r.rView.top);
}
int16_t viewwidth(const ListRec& r) {
    return int16_t(r.rView.right - r.rView.left);
}
// Rows (columns) the view shows, the partly shown one included; and those it shows whole.
int16_t shown(int16_t extent, int16_t cell) {
    // Rounds up: a view 100 high with cells of 16 gives 115 / 16 = 7 rows, where whole() gives 6.
    // A cell size of 0 or less gives 0 instead of a division by zero.
    return cell > 0 ? int16_t((extent + cell - 1) / cell) : 0;
}
int16_t whole(int16_t extent, int16_t cell) {
    return cell > 0 ? int16_t(extent / cell) : 0;
}

// The last first-row (first-column) that still fills the view: scrolling stops there.
int16_t lastrow(const List& l) {
    // With 20 rows and 6 whole ones in view the answer is 14, so rows 14 to 19 fill the last page.
    // A list shorter than its view gives 0 and can't scroll.
    return int16_t(std::max(0, rows(l) - whole(viewheight(l.rec), l.rec.cellSize.v)));
}
int16_t lastcolumn(const List& l) {
    return int16_t(std::max(0, columns(l) - whole(viewwidth(l.rec), l.rec.cellSize.h)));
}

// The visible cells from the first row and column: as many as the view shows.
void setvisible(List& l, int16_t top, int16_t left) {
    // The bottom and right are exclusive and come from the view alone, so in a short list they can
    // lie past the last row or column. Code that walks the visible cells has to cap them by
    // dataBounds.
    ListRec& r = l.rec;
    r.visible.top = top;
    r.visible.left = left;
    r.visible.bottom = int16_t(top + shown(viewheight(r), r.cellSize.v));
    r.visible.right = int16_t(left + shown(viewwidth(r), r.cellSize.h));
}

// The scroll bars' places beside the view, and their ranges and values from the cells.
void placebars(List& l) {
    // The bars sit outside rView, against its right and bottom edges, and reach one pixel past it
    // at both ends.
    ListRec& r = l.rec;
    if (r.vScroll) {
        const Rect bar{int16_t(r.rView.top - 1), r.rView.right, int16_t(r.rView.bottom + 1),
                       int16_t(r.rView.right + kListScrollBarWidth)};
        SetControlBounds(r.vScroll, &bar);
    }
    if (r.hScroll) {
        const Rect bar{r.rView.bottom, int16_t(r.rView.left - 1),
                       int16_t(r.rView.bottom + kListScrollBarWidth), int16_t(r.rView.right + 1)};
        SetControlBounds(r.hScroll, &bar);
    }
}
// A bar's value is the first visible row or column itself, so its maximum is the last one
// scrolling may reach, not the number of cells. Run this after the visible cells, the view or the
// cell size change.
void setbars(List& l) {
    ListRec& r = l.rec;
    if (r.vScroll) {
        SetControl32BitMaximum(r.vScroll, lastrow(l));
        SetControlViewSize(r.vScroll, whole(viewheight(r), r.cellSize.v));
        SetControl32BitValue(r.vScroll, r.visible.top);
    }
    if (r.hScroll) {
        SetControl32BitMaximum(r.hScroll, lastcolumn(l));
        SetControlViewSize(r.hScroll, whole(viewwidth(r), r.cellSize.h));
        SetControl32BitValue(r.hScroll, r.visible.left);
    }
}

// The cell's rectangle from the view's top left and the first visible cell, whether visible or not.
Rect cellrect(const ListRec& r, Cell c) {
    // With the view's top at 10, row 3 first and cells 16 high, row 5 spans 10 + 2 * 16 = 42 to
    // 58. The result isn't cut to the view; the callers clip where they need to.
    Rect out;
    out.top = int16_t(r.rView.top + (c.v - r.visible.top) * r.cellSize.v);
    out.left = int16_t(r.rView.left + (c.h - r.visible.left) * r.cellSize.h);
    out.bottom = int16_t(out.top + r.cellSize.v);
    out.right = int16_t(out.left + r.cellSize.h);
    return out;
}

// True also for places past the end of a short list, since the visible range isn't capped by the
// data; callers test inside() as well.
bool isvisible(const ListRec& r, Cell c) {
    return c.v >= r.visible.top && c.v < r.visible.bottom && c.h >= r.visible.left && c.h < r.visible.right;
}

// Calls the definition for one cell in the list's port, clipped to the cell and the view.
void drawcell(ListHandle handle, List& l, Cell c, int16_t message) {
    ListRec& r = l.rec;
    // Cells scrolled out of view are skipped silently, so callers can ask for a draw without
    // checking where the cell is.
    if (!r.listDefProc || !inside(l, c) || !isvisible(r, c)) return;
    Rect box = cellrect(r, c);
    Rect clipped;
    SectRect(&box, &r.rView, &clipped);
    // The port and its clip belong to the caller, so both are saved here and put back after the
    // definition has drawn.
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(r.port);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    ClipRect(&clipped);
    const ListCell* cell = cellof(l, c);
    // The definition gets the cell's full rectangle and the clip does the cutting. The flag passed
    // is the cell's own, whereas LUpdate passes that of the row's first cell. The list isn't
    // touched after this call, because the definition may have disposed it.
    r.listDefProc(message, cell->selected, &box, c, 0, int16_t(cell->data.size()), handle);
    SetClip(clip);
    DisposeRgn(clip);
    SetPort(saved);
}

// With drawing off, changes pile up unseen until someone calls LUpdate. The redraw runs the
// definition, so callers must not use their list pointer after it.
void redraw(ListHandle handle, List& l) {
    if (l.rec.drawing) LUpdate(nilhandle, handle);
}

// A row or column count of 0 leaves that direction as it is. The new sizes must agree with the
// counts, since old positions are worked out from them without a range check.
void resizecells(List& l, int16_t newrows, int16_t newcolumns, int16_t atrow, int16_t rowcount,
                 bool rowsadded, int16_t atcol, int16_t colcount, bool colsadded) {
    // Builds the new cell array by mapping each new cell to the old one it keeps, if any.
    std::vector<ListCell> fresh(size_t(newrows) * size_t(newcolumns));
    // Adding 2 rows at 1 to a list of 3: new row 0 keeps old 0, rows 1 and 2 are new, and rows 3
    // and 4 take old 1 and 2. Removing 2 at 1 from a list of 5: row 0 stays, and rows 1 and 2 take
    // old 3 and 4.
    for (int16_t v = 0; v < newrows; v++) {
        int32_t oldv = v;
        if (rowcount) {
            if (rowsadded) {
                if (v >= atrow && v < atrow + rowcount) continue;
                if (v >= atrow + rowcount) oldv = v - rowcount;
            } else if (v >= atrow) {
                oldv = v + rowcount;
            }
        }
        for (int16_t h = 0; h < newcolumns; h++) {
            int32_t oldh = h;
            if (colcount) {
                if (colsadded) {
                    if (h >= atcol && h < atcol + colcount) continue;
                    if (h >= atcol + colcount) oldh = h - colcount;
                } else if (h >= atcol) {
                    oldh = h + colcount;
                }
            }
            fresh[size_t(v) * size_t(newcolumns) + size_t(h)] =
                std::move(l.cells[size_t(oldv) * size_t(columns(l)) + size_t(oldh)]);
        }
    }
    // The bounds change only now because the copying above still needs the old column count to
    // find the old cells. Array and bounds must change together, or cellof() would index with the
    // wrong stride.
    l.cells = std::move(fresh);
    l.rec.dataBounds.bottom = newrows;
    l.rec.dataBounds.right = newcolumns;
}

// After the cells changed: the first visible cells kept within reach, the bars in step.
void settle(List& l) {
    // If row 14 was first and only 9 can be first now, the view moves back to 9. This also
    // recomputes the visible bottom and right, so it is needed after a change of view or cell size
    // too. It doesn't redraw the cells.
    ListRec& r = l.rec;
    setvisible(l, std::min(r.visible.top, lastrow(l)), std::min(r.visible.left, lastcolumn(l)));
    setbars(l);
}

// Measures the font of the current port, so the caller must set the list's port first.
int16_t lineheight() {
    FontInfo info{};
    GetFontInfo(&info);
    return int16_t(info.ascent + info.descent + info.leading);
}

}  // namespace

// Answers 0 and creates nothing for a window that isn't valid, a missing rectangle or bounds it
// can't use. Otherwise the list is registered, measured, given its bars and announced to the
// definition before the first drawing.
ListHandle LNew(const Rect* rView, const Rect* dataBounds, Point cellSize, ListDefProcPtr def,
                WindowRef window, bool drawIt, bool hasGrow, bool scrollHoriz, bool scrollVert) {
    (void)hasGrow;
    if (!IsValidWindowRef(window) || !rView || !dataBounds) return 0;
    // Zero rows or columns are fine. The upper limit applies to each direction separately and
    // keeps row and column counts within what addlines() expects.
    if (dataBounds->top != 0 || dataBounds->left != 0 || dataBounds->bottom < 0 || dataBounds->right < 0 ||
        dataBounds->bottom > kListMaxCells || dataBounds->right > kListMaxCells)
        return 0;
    Registry& reg = registry();
    // Handles come from a running counter, and disposing a list doesn't give its number back, so
    // an old handle doesn't soon name a newer list.
    const ListHandle handle = reg.next++;
    List& l = reg.lists[handle];
    ListRec& r = l.rec;
    r.rView = *rView;
    r.window = window;
    r.port = GetWindowPort(window);
    r.dataBounds = *dataBounds;
    r.cellSize = cellSize;
    // A width of 0 or less means one column as wide as the view. The least size of 1, here and for
    // the height, keeps the later divisions by the cell size valid.
    if (r.cellSize.h <= 0) r.cellSize.h = std::max<int16_t>(1, viewwidth(r));
    // A height of 0 or less means one line of text in the window port's font, so that port has to
    // be current while measuring.
    if (r.cellSize.v <= 0) {
        GrafPtr saved = 0;
        GetPort(&saved);
        SetPort(r.port);
        r.cellSize.v = std::max<int16_t>(1, lineheight());
        SetPort(saved);
    }
    r.indent = Point{0, 5};
    r.listDefProc = def;
    r.lActive = true;
    r.listFlags = lDoVAutoscroll;
    // No cell has these coordinates, so the first click can't be taken for the second half of a
    // double click.
    r.lastClick = Cell{-1, -1};
    r.clikLoc = Point{-1, -1};
    l.cells.resize(size_t(dataBounds->bottom) * size_t(dataBounds->right));
    // The bars start with an empty rectangle and get their place from placebars(). The list handle
    // is stored as their reference, which is how scrollbaraction() finds the list again.
    const Rect none{0, 0, 0, 0};
    if (scrollVert)
        r.vScroll = NewControl(window, &none, "", true, 0, 0, 0, kControlScrollBarLiveProc, handle);
    if (scrollHoriz)
        r.hScroll = NewControl(window, &none, "", true, 0, 0, 0, kControlScrollBarLiveProc, handle);
    placebars(l);
    // The visible cells must be set before the bars, which take their values from them.
    setvisible(l, 0, 0);
    setbars(l);
    // The definition hears of the list once its cells and bars exist. It gets the whole view as
    // the rectangle, because no cell is meant.
    if (def) def(lInitMsg, false, &r.rView, Cell{0, 0}, 0, 0, handle);
    // The caller's drawing choice is stored after the definition's start message and just before
    // the first redraw, which depends on it.
    r.drawing = drawIt;
    redraw(handle, l);
    return handle;
}

void LDispose(ListHandle list) {
    List* l = lookup(list);
    if (!l) {
        // The window may be gone while the entry remains. The entry is then dropped without
        // calling the definition or disposing the bars.
        registry().lists.erase(list);
        return;
    }
    // The closing message goes out while the record, cells and bars still exist, so the definition
    // can use them to release what it holds.
    if (l->rec.listDefProc) l->rec.listDefProc(lCloseMsg, false, &l->rec.rView, Cell{0, 0}, 0, 0, list);
    // The definition may have disposed the list itself.
    l = lookup(list);
    if (!l) return;
    if (l->rec.vScroll) DisposeControl(l->rec.vScroll);
    if (l->rec.hScroll) DisposeControl(l->rec.hScroll);
    registry().lists.erase(list);
}

bool IsValidList(ListHandle list) {
    return lookup(list) != nullptr;
}

namespace {

// The list with `n` rows (or with `columnwise` columns) inserted or removed at `at`.
void resizelines(List& l, int16_t at, int16_t n, bool insert, bool columnwise) {
    // The other direction gets a count of 0, so its cells keep their places.
    if (columnwise)
        resizecells(l, rows(l), int16_t(columns(l) + (insert ? n : -n)), 0, 0, false, at, n, insert);
    else
        resizecells(l, int16_t(rows(l) + (insert ? n : -n)), columns(l), at, n, insert, 0, 0, false);
}

// Adds `count` rows or columns before `at`, both kept within the list; answers where they went, or -1
// where there is no such list.
int16_t addlines(ListHandle list, int16_t count, int16_t at, bool columnwise) {
    List* l = lookup(list);
    if (!l) return -1;
    const int16_t have = columnwise ? columns(*l) : rows(*l);
    // A position past the end appends: 99 in a list of 5 rows becomes 5. A negative one inserts at
    // the front.
    const int16_t where = int16_t(std::clamp<int32_t>(at, 0, have));
    // The count is cut to the room left under kListMaxCells, and a negative count adds nothing.
    // The answer is the position even when nothing was added.
    const int16_t n = int16_t(std::clamp<int32_t>(count, 0, kListMaxCells - have));
    if (n) resizelines(*l, where, n, true, columnwise);
    settle(*l);
    redraw(list, *l);
    return where;
}

// Removes `count` rows or columns from `from` on (all of them for a count of 0).
void deletelines(ListHandle list, int16_t count, int16_t from, bool columnwise) {
    List* l = lookup(list);
    if (!l) return;
    const int16_t have = columnwise ? columns(*l) : rows(*l);
    // For a count of 0 these values stand and `from` is ignored, so the whole list is emptied.
    int16_t at = 0, n = have;
    if (count != 0) {
        if (from < 0 || from >= have) return;
        at = from;
        // Cut at the end of the list: 5 rows from row 8 of 10 removes 2. A negative count removes
        // nothing.
        n = int16_t(std::min<int32_t>(count, have - from));
        if (n <= 0) return;
    }
    if (n) resizelines(*l, at, n, false, columnwise);
    settle(*l);
    redraw(list, *l);
}

}  // namespace

// The pointer is to the live record, good only while the list exists. Writing through it changes
// the list with no redraw and no update of the bars or visible cells.
ListRec* GetListRec(ListHandle list) {
    List* l = lookup(list);
    return l ? &l->rec : nullptr;
}

int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list) {
    return addlines(list, count, rowNum, false);
}

void LDelRow(int16_t count, int16_t rowNum, ListHandle list) {
    deletelines(list, count, rowNum, false);
}

int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list) {
    return addlines(list, count, colNum, true);
}

void LDelColumn(int16_t count, int16_t colNum, ListHandle list) {
    deletelines(list, count, colNum, true);
}

void LSetCell(const void* data, int16_t len, Cell cell, ListHandle list) {
    List* l = lookup(list);
    ListCell* c = l ? cellof(*l, cell) : nullptr;
    if (!c) return;
    // Replaces the old contents. A null pointer or a negative length empties the cell, whereas
    // LAddToCell leaves it alone in those cases.
    c->data.assign(static_cast<const char*>(data), data ? size_t(std::max<int16_t>(len, 0)) : 0);
    if (l->rec.drawing) drawcell(list, *l, cell, lDrawMsg);
}

void LAddToCell(const void* data, int16_t len, Cell cell, ListHandle list) {
    List* l = lookup(list);
    ListCell* c = l ? cellof(*l, cell) : nullptr;
    if (!c || !data || len <= 0) return;
    // Appends to what the cell holds; the selected flag isn't touched, and only this cell is
    // redrawn.
    c->data.append(static_cast<const char*>(data), size_t(len));
    if (l->rec.drawing) drawcell(list, *l, cell, lDrawMsg);
}

// `len` works both ways: the buffer's room goes in, the number of bytes copied comes out. A
// 12-byte cell read with room for 8 gives the first 8 bytes, and no terminator is added. A missing
// cell gives 0, the same as an empty one.
void LGetCell(void* data, int16_t* len, Cell cell, ListHandle list) {
    List* l = lookup(list);
    const ListCell* c = l ? cellof(*l, cell) : nullptr;
    if (!c) {
        *len = 0;
        return;
    }
    const int16_t n = int16_t(std::min<size_t>(c->data.size(), size_t(std::max<int16_t>(*len, 0))));
    if (n) std::memcpy(data, c->data.data(), size_t(n));
    *len = n;
}

// Each cell keeps its own string, so the offset is 0 for every cell. A length of -1 marks a
// missing cell, which sets it apart from an empty one.
void LGetCellDataLocation(int16_t* offset, int16_t* len, Cell cell, ListHandle list) {
    List* l = lookup(list);
    const ListCell* c = l ? cellof(*l, cell) : nullptr;
    *offset = 0;
    *len = c ? int16_t(std::min<size_t>(c->data.size(), size_t(kListMaxCells))) : int16_t(-1);
}

// Hands out the cell's own bytes, not a copy, so the pointer holds only until the cell is written,
// rows or columns are added or removed, or the list is disposed. Null means there is no such cell;
// an empty cell gives a pointer with a length of 0.
const uint8_t* LGetCellData(Cell cell, ListHandle list, int16_t* len) {
    List* l = lookup(list);
    const ListCell* c = l ? cellof(*l, cell) : nullptr;
    *len = c ? int16_t(std::min<size_t>(c->data.size(), size_t(kListMaxCells))) : int16_t(0);
    return c ? reinterpret_cast<const uint8_t*>(c->data.data()) : nullptr;
}

// Changes this one cell whatever the selection flags say; those are applied by LClick. Setting the
// state it already has does nothing, so there is no needless redraw.
void LSetSelect(bool on, Cell cell, ListHandle list) {
    List* l = lookup(list);
    ListCell* c = l ? cellof(*l, cell) : nullptr;
    if (!c || c->selected == on) return;
    c->selected = on;
    if (l->rec.drawing) drawcell(list, *l, cell, lHiliteMsg);
}

// Without `next` it tells whether that very cell is selected. With `next` it searches row by row,
// starting at the given cell and including it, so a caller must step past a hit before asking
// again. When nothing is found, `cell` stays unchanged.
bool LGetSelect(bool next, Cell* cell, ListHandle list) {
    List* l = lookup(list);
    if (!l) return false;
    if (!next) {
        const ListCell* c = cellof(*l, *cell);
        return c && c->selected;
    }
    Cell at{std::max<int16_t>(cell->v, 0), std::max<int16_t>(cell->h, 0)};
    // Lets a caller go on by adding 1 to the column: with 3 columns, row 1 column 3 becomes row 2
    // column 0.
    if (at.h >= columns(*l)) {
        at.h = 0;
        at.v++;
    }
    for (; at.v < rows(*l); at.v++, at.h = 0)
        for (; at.h < columns(*l); at.h++)
            if (cellof(*l, at)->selected) {
                *cell = at;
                return true;
            }
    return false;
}

// The flag of a row is that of its first cell, in whatever column the row was clicked. A list
// without columns therefore has no selected rows.
bool LGetRowSelect(int16_t row, ListHandle list) {
    List* l = lookup(list);
    const ListCell* c = l ? cellof(*l, Cell{row, 0}) : nullptr;
    return c && c->selected;
}

// Sets the flag without drawing, unlike LSetSelect, so many rows can be changed before one
// LUpdate.
void LSetRowSelect(bool on, int16_t row, ListHandle list) {
    List* l = lookup(list);
    if (ListCell* c = l ? cellof(*l, Cell{row, 0}) : nullptr) c->selected = on;
}

void LClearRowSelects(ListHandle list) {
    List* l = lookup(list);
    if (!l || columns(*l) == 0) return;
    // Clears the first column only, so flags set on other columns through LSetSelect remain.
    // Nothing is redrawn.
    for (int16_t r = 0; r < rows(*l); r++) l->cells[size_t(r) * size_t(columns(*l))].selected = false;
}

// The search includes `from` itself. Going up, a start past the end is pulled back to the last
// row, so kListMaxCells asks for the last selected row; going down, a negative start becomes 0.
// The answer is -1 when there is none.
int16_t LNextSelectedRow(int16_t from, bool down, ListHandle list) {
    const List* l = lookup(list);
    if (!l || columns(*l) == 0) return -1;
    const size_t stride = size_t(columns(*l));
    if (down) {
        for (int32_t r = std::max<int16_t>(from, 0); r < rows(*l); r++)
            if (l->cells[size_t(r) * stride].selected) return int16_t(r);
    } else {
        for (int32_t r = std::min<int32_t>(from, rows(*l) - 1); r >= 0; r--)
            if (l->cells[size_t(r) * stride].selected) return int16_t(r);
    }
    return -1;
}

// Columns come first, then rows. With both directions on and 3 columns, row 0 column 2 leads to
// row 1 column 0; with `vNext` alone the column stays. At the end it answers false and leaves
// `cell` unchanged.
bool LNextCell(bool hNext, bool vNext, Cell* cell, ListHandle list) {
    List* l = lookup(list);
    if (!l) return false;
    Cell c = *cell;
    if (hNext && c.h + 1 < columns(*l)) {
        c.h++;
    } else if (vNext && c.v + 1 < rows(*l)) {
        c.v++;
        if (hNext) c.h = 0;
    } else {
        return false;
    }
    *cell = c;
    return true;
}

bool LCellInList(Cell cell, ListHandle list) {
    const List* l = lookup(list);
    return l && inside(*l, cell);
}

// An empty rectangle stands for a cell that is missing or scrolled away. A partly shown cell gives
// its full rectangle, which can reach past the view.
void LRect(Rect* cellRect, Cell cell, ListHandle list) {
    const List* l = lookup(list);
    if (!l || !inside(*l, cell) || !isvisible(l->rec, cell)) {
        *cellRect = Rect{0, 0, 0, 0};
        return;
    }
    *cellRect = cellrect(l->rec, cell);
}

void LDraw(Cell cell, ListHandle list) {
    List* l = lookup(list);
    if (l && l->rec.drawing) drawcell(list, *l, cell, lDrawMsg);
}

// Redraws the whole view whatever region is given, and doesn't look at the drawing mode: the
// callers that respect it test it first.
void LUpdate(RgnHandle rgn, ListHandle list) {
    (void)rgn;
    List* l = lookup(list);
    if (!l) return;
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(l->rec.port);
    // The view is erased first, so the area below a short list is left blank.
    EraseRect(&l->rec.rView);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    // The visible range can end past the data, so both ends are capped here before cells are read.
    const int16_t lastv = std::min(l->rec.visible.bottom, l->rec.dataBounds.bottom);
    const int16_t lasth = std::min(l->rec.visible.right, l->rec.dataBounds.right);
    for (int16_t v = l->rec.visible.top; v < lastv; v++)
        for (int16_t h = l->rec.visible.left; h < lasth; h++) {
            // Taken afresh for each cell because `l` is looked up again after every call of the
            // definition.
            const ListRec& r = l->rec;
            if (!r.listDefProc) break;
            // Cells are cut off at the view's bottom and right; a row draws by its row's flag.
            Rect box = cellrect(r, Cell{v, h});
            box.bottom = std::min(box.bottom, r.rView.bottom);
            box.right = std::min(box.right, r.rView.right);
            ClipRect(&box);
            const ListCell* cell = cellof(*l, Cell{v, h});
            r.listDefProc(lDrawMsg, l->cells[size_t(v) * size_t(columns(*l))].selected, &box, Cell{v, h}, 0,
                          int16_t(std::min<size_t>(cell->data.size(), size_t(kListMaxCells))), list);
            // The definition may have disposed the list or changed its cells.
            l = lookup(list);
            // If the list is gone or has shrunk so far that this cell no longer exists, drawing
            // stops. The early way out still has to restore the clip and port, and leaves the bars
            // undrawn.
            if (!l || v >= rows(*l) || h >= columns(*l)) {
                SetClip(clip);
                DisposeRgn(clip);
                SetPort(saved);
                return;
            }
        }
    SetClip(clip);
    DisposeRgn(clip);
    // Brings the bars in step with the list as it stands after the definition ran, then draws
    // them.
    setbars(*l);
    if (l->rec.vScroll) Draw1Control(l->rec.vScroll);
    if (l->rec.hScroll) Draw1Control(l->rec.hScroll);
    SetPort(saved);
}

// Columns come first in the arguments. The target is kept within reach: from row 12 with 14 as the
// last first row, scrolling by 5 stops at 14. A scroll that moves nothing also draws nothing, and
// LClick tells by the unchanged visible cells that the end was reached.
void LScroll(int16_t dCols, int16_t dRows, ListHandle list) {
    List* l = lookup(list);
    if (!l) return;
    ListRec& r = l->rec;
    const int16_t top = int16_t(std::clamp<int32_t>(r.visible.top + dRows, 0, lastrow(*l)));
    const int16_t left = int16_t(std::clamp<int32_t>(r.visible.left + dCols, 0, lastcolumn(*l)));
    if (top == r.visible.top && left == r.visible.left) return;
    setvisible(*l, top, left);
    setbars(*l);
    redraw(list, *l);
}

// Scrolls just far enough to show the first selected cell whole, and not at all if it already is.
void LAutoScroll(ListHandle list) {
    List* l = lookup(list);
    if (!l) return;
    Cell c{0, 0};
    if (!LGetSelect(true, &c, list)) return;
    const ListRec& r = l->rec;
    // At least 1, so that a view smaller than one cell still brings that cell to its top left.
    const int16_t wholev = std::max<int16_t>(1, whole(viewheight(r), r.cellSize.v));
    const int16_t wholeh = std::max<int16_t>(1, whole(viewwidth(r), r.cellSize.h));
    int16_t dv = 0, dh = 0;
    // With row 0 first and 6 whole rows, a selected row 9 gives 9 - 6 + 1 = 4, so rows 4 to 9 show
    // and the selected one is last. A row above the view becomes the first instead.
    if (c.v < r.visible.top)
        dv = int16_t(c.v - r.visible.top);
    else if (c.v >= r.visible.top + wholev)
        dv = int16_t(c.v - (r.visible.top + wholev) + 1);
    if (c.h < r.visible.left)
        dh = int16_t(c.h - r.visible.left);
    else if (c.h >= r.visible.left + wholeh)
        dh = int16_t(c.h - (r.visible.left + wholeh) + 1);
    LScroll(dh, dv, list);
}

void LCellSize(Point cellSize, ListHandle list) {
    List* l = lookup(list);
    if (!l) return;
    l->rec.cellSize.h = cellSize.h > 0 ? cellSize.h : std::max<int16_t>(1, viewwidth(l->rec));
    // A height of 0 or less becomes 1 here; the font is measured only in LNew.
    l->rec.cellSize.v = cellSize.v > 0 ? cellSize.v : 1;
    settle(*l);
    redraw(list, *l);
}

// The top left corner stays put and negative sizes count as 0. The bars move with the edges, and
// the first visible cells may move back if more now fit.
void LSize(int16_t width, int16_t height, ListHandle list) {
    List* l = lookup(list);
    if (!l) return;
    l->rec.rView.right = int16_t(l->rec.rView.left + std::max<int16_t>(width, 0));
    l->rec.rView.bottom = int16_t(l->rec.rView.top + std::max<int16_t>(height, 0));
    placebars(*l);
    settle(*l);
    redraw(list, *l);
}

// Turning drawing on doesn't show what changed meanwhile; that takes an LUpdate.
void LSetDrawingMode(bool drawIt, ListHandle list) {
    if (List* l = lookup(list)) l->rec.drawing = drawIt;
}

// The selection is kept. The bars are dimmed or restored, and the cells are redrawn so that the
// definition can draw them by the new lActive.
void LActivate(bool act, ListHandle list) {
    List* l = lookup(list);
    if (!l) return;
    l->rec.lActive = act;
    if (l->rec.vScroll) HiliteControl(l->rec.vScroll, act ? 0 : kControlInactivePart);
    if (l->rec.hScroll) HiliteControl(l->rec.hScroll, act ? 0 : kControlInactivePart);
    redraw(list, *l);
}

// Searches row by row from the given cell, that cell included, and writes the first match to
// `cell`, which stays as it was if there is none. A search procedure reports a match with 0.
bool LSearch(const void* data, int16_t len, ListSearchProcPtr searchProc, Cell* cell, ListHandle list) {
    List* l = lookup(list);
    if (!l) return false;
    const auto* wanted = static_cast<const uint8_t*>(data);
    const size_t n = data ? size_t(std::max<int16_t>(len, 0)) : 0;
    Cell at{std::max<int16_t>(cell->v, 0), std::max<int16_t>(cell->h, 0)};
    for (; at.v < rows(*l); at.v++, at.h = 0)
        for (; at.h < columns(*l); at.h++) {
            const std::string& have = cellof(*l, at)->data;
            bool match;
            if (searchProc) {
                match = searchProc(have.data(), data, int16_t(have.size()), int16_t(n)) == 0;
            } else {
                // Without a procedure the lengths must be equal, so the beginning of a text
                // doesn't match, and an empty search text finds the first empty cell.
                match = have.size() == n;
                for (size_t i = 0; match && i < n; i++) {
                    // Folds only the letters A to Z, so 'A' (65) compares as 97; accented letters
                    // in the upper byte range must match exactly.
                    auto lower = [](uint8_t b) { return b >= 'A' && b <= 'Z' ? uint8_t(b + 32) : b; };
                    match = lower(uint8_t(have[i])) == lower(wanted[i]);
                }
            }
            if (match) {
                *cell = at;
                return true;
            }
        }
    return false;
}

// The plain accessors from here on share one rule: for a list that is gone, reading gives zero,
// null, false or an empty rectangle, and writing does nothing.
uint32_t GetListRefCon(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->refCon : 0;
}
void SetListRefCon(ListHandle list, uint32_t refCon) {
    if (ListRec* r = GetListRec(list)) r->refCon = refCon;
}
Handle GetListUserHandle(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->userHandle : nilhandle;
}
void SetListUserHandle(ListHandle list, Handle userHandle) {
    if (ListRec* r = GetListRec(list)) r->userHandle = userHandle;
}
Rect* GetListViewBounds(ListHandle list, Rect* view) {
    const ListRec* r = GetListRec(list);
    *view = r ? r->rView : Rect{0, 0, 0, 0};
    return view;
}
// Moves the bars and corrects the visible cells but, unlike LSize, doesn't redraw the list, so the
// caller has to.
void SetListViewBounds(ListHandle list, const Rect* view) {
    List* l = lookup(list);
    if (!l) return;
    l->rec.rView = *view;
    placebars(*l);
    settle(*l);
}
GrafPtr GetListPort(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->port : 0;
}
// Cells are drawn in this port from now on, and the platform mouse position is converted to it.
// Existing scroll bars aren't moved to another window.
void SetListPort(ListHandle list, GrafPtr port) {
    if (ListRec* r = GetListRec(list)) r->port = port;
}
Rect* GetListDataBounds(ListHandle list, Rect* bounds) {
    const ListRec* r = GetListRec(list);
    *bounds = r ? r->dataBounds : Rect{0, 0, 0, 0};
    return bounds;
}
// The bottom and right are exclusive and can lie past the last row or column of a short list.
Rect* GetListVisibleCells(ListHandle list, Rect* visible) {
    const ListRec* r = GetListRec(list);
    *visible = r ? r->visible : Rect{0, 0, 0, 0};
    return visible;
}
Point* GetListCellSize(ListHandle list, Point* size) {
    const ListRec* r = GetListRec(list);
    *size = r ? r->cellSize : Point{0, 0};
    return size;
}
Point* GetListCellIndent(ListHandle list, Point* indent) {
    const ListRec* r = GetListRec(list);
    *indent = r ? r->indent : Point{0, 0};
    return indent;
}
void SetListCellIndent(ListHandle list, Point indent) {
    if (ListRec* r = GetListRec(list)) r->indent = indent;
}
uint8_t GetListSelectionFlags(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->selFlags : 0;
}
// LClick copies the flags at the press, except that lNoNilHilite is read from the record for each
// row it selects.
void SetListSelectionFlags(ListHandle list, uint8_t flags) {
    if (ListRec* r = GetListRec(list)) r->selFlags = flags;
}
uint8_t GetListFlags(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->listFlags : 0;
}
// The autoscroll flags are read at every step of a drag, so a change takes effect while the button
// is still down.
void SetListFlags(ListHandle list, uint8_t flags) {
    if (ListRec* r = GetListRec(list)) r->listFlags = flags;
}
ControlRef GetListVerticalScrollBar(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->vScroll : 0;
}
ControlRef GetListHorizontalScrollBar(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->hScroll : 0;
}
ListClickLoopUPP GetListClickLoop(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->lClickLoop : nullptr;
}
// The loop is called at each step of LClick's tracking. When it returns false, tracking ends and
// LClick answers false, even for a double click.
void SetListClickLoop(ListHandle list, ListClickLoopUPP loop) {
    if (ListRec* r = GetListRec(list)) r->lClickLoop = loop;
}
uint32_t GetListClickTime(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->clikTime : 0;
}
void SetListClickTime(ListHandle list, uint32_t ticks) {
    if (ListRec* r = GetListRec(list)) r->clikTime = ticks;
}
bool GetListDrawingMode(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r && r->drawing;
}
bool GetListActive(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r && r->lActive;
}
ListDefProcPtr GetListDefinition(ListHandle list) {
    const ListRec* r = GetListRec(list);
    return r ? r->listDefProc : nullptr;
}

// ---- the click ----

namespace {}  // namespace

// The point is put into the list's port coordinates, as LClick compares it with the view. The
// answer tells whether the button is still down, and tracking lasts until it is false.
bool PlatToolboxState::listplatformmouse(ListHandle list, Point* local, void*) {
    GetMouse(local);
    if (const ListRec* r = GetListRec(list)) GlobalToLocal(r->port, local);
    return Button();
}
void PlatToolboxState::listplatformwait(uint32_t ms, void*) {
    // Milliseconds to microseconds, widened first so that a long wait doesn't overflow 32 bits.
    usleepfor(uint64_t(ms) * 1000);
}
uint32_t PlatToolboxState::listdoubleclicktime(void*) {
    // In ticks, as LClick compares it with a difference of TickCount values; 30 ticks are about
    // half a second.
    return 30;
}

namespace {

ListClickMouse& clickmouse() {
    return plattoolbox.listclickmouse;
}

// With the view's top at 10, cells 16 high and row 3 first, a point at 45 gives 35 / 16 = 2, so
// row 5. The division rounds toward zero, so a point just above the view still gives the first
// row. The result can lie past the data: callers test or clamp it.
Cell cellunder(const ListRec& r, Point p) {
    const int16_t v = std::max<int16_t>(r.cellSize.v, 1), h = std::max<int16_t>(r.cellSize.h, 1);
    return Cell{int16_t((p.v - r.rView.top) / v + r.visible.top),
                int16_t((p.h - r.rView.left) / h + r.visible.left)};
}

bool rowflag(const List& l, int16_t row) {
    return row >= 0 && row < rows(l) && columns(l) > 0 && l.cells[size_t(row) * size_t(columns(l))].selected;
}
// Sets a row's flag, unless it is a selection the list refuses (an empty cell with lNoNilHilite);
// true when the flag changed.
bool setrowflag(List& l, int16_t row, bool on, int16_t column) {
    if (row < 0 || row >= rows(l) || columns(l) == 0) return false;
    // A refused selection becomes a deselection, so a row already selected loses its flag if the
    // cell in `column` is empty. That cell decides, but the flag changed is the first column's.
    if (on && (l.rec.selFlags & lNoNilHilite)) {
        const ListCell* c = cellof(l, Cell{row, std::clamp<int16_t>(column, 0, int16_t(columns(l) - 1))});
        if (!c || c->data.empty()) on = false;
    }
    ListCell& cell = l.cells[size_t(row) * size_t(columns(l))];
    if (cell.selected == on) return false;
    cell.selected = on;
    return true;
}
bool clearrows(List& l) {
    bool changed = false;
    // Goes through every row without stopping at the first change. Drawing is left to the caller,
    // who learns from the answer whether it is needed.
    for (int16_t r = 0; r < rows(l); r++) changed |= setrowflag(l, r, false, 0);
    return changed;
}

// How dragging after the press changes rows: the one selected row follows the mouse, or the rows
// between the anchor and the mouse take the press's state.
enum class Drag { follow, range };

// Called by TrackControl while a bar is held. The list is looked up from the bar each time, since
// it may have gone in the meantime.
void scrollbaraction(ControlRef control, int16_t part) {
    const ListHandle list = GetControlReference(control);
    List* l = lookup(list);
    if (!l) return;
    const ListRec& r = l->rec;
    const bool vertical = control == r.vScroll;
    const int16_t first = vertical ? r.visible.top : r.visible.left;
    // A page is at least one row or column, so page clicks still move a list whose view is smaller
    // than a cell.
    const int16_t page = std::max<int16_t>(1, vertical ? whole(viewheight(r), r.cellSize.v)
                                                       : whole(viewwidth(r), r.cellSize.h));
    // Clamped before it is narrowed to 16 bits, where a larger step could change its sign.
    const int32_t delta =
        std::clamp<int32_t>(ListScrollBarDelta(control, part, first, page), -kListMaxCells, kListMaxCells);
    if (delta == 0) return;
    if (vertical)
        LScroll(0, int16_t(delta), list);
    else
        LScroll(int16_t(delta), 0, list);
}

}  // namespace

// Negative moves toward the start. For the indicator, the bar's value is already the wanted first
// row: a value of 12 with row 9 first gives 3. Any other part gives 0, meaning no scroll.
int32_t ListScrollBarDelta(ControlRef control, int16_t part, int16_t first, int32_t page) {
    switch (part) {
    case kControlUpButtonPart:
        return -1;
    case kControlDownButtonPart:
        return 1;
    case kControlPageUpPart:
        return -page;
    case kControlPageDownPart:
        return page;
    case kControlIndicatorPart:
        return GetControl32BitValue(control) - first;
    default:
        return 0;
    }
}

// Replaces where LClick gets its mouse, waiting and double-click time for all lists; null brings
// back the platform's own.
void SetListClickMouse(const ListClickMouse* mouse) {
    clickmouse() =
        mouse ? *mouse
              : ListClickMouse{&PlatToolboxState::listplatformmouse, &PlatToolboxState::listplatformwait,
                               &PlatToolboxState::listdoubleclicktime, nullptr};
}

// True means a double click on one cell; a changed selection isn't reported and must be read from
// the rows. The call holds on until the button is released, redrawing as the mouse moves.
bool LClick(Point where, uint16_t modifiers, ListHandle list) {
    List* l = lookup(list);
    if (!l) return false;
    // The bars are tried first because they lie outside the view, where the test below would turn
    // the click away. A click on a bar leaves the selection and the last clicked cell alone.
    for (const ControlRef bar : {l->rec.vScroll, l->rec.hScroll}) {
        Rect bounds;
        if (!bar || !IsControlVisible(bar) || !PtInRect(where, GetControlBounds(bar, &bounds))) continue;
        TrackControl(bar, where, scrollbaraction);
        return false;
    }
    if (!PtInRect(where, &l->rec.rView)) return false;
    // Copied, so replacing the mouse source during a drag takes effect with the next click.
    const ListClickMouse mouse = clickmouse();
    const uint32_t now = TickCount();
    const Cell clicked = cellunder(l->rec, where);
    // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 5 counts as
    // 21 ticks. The time is renewed at each press in the view, so a quick third click on the same
    // cell counts as double again.
    const bool dbl = clicked.v == l->rec.lastClick.v && clicked.h == l->rec.lastClick.h &&
                     uint32_t(now - l->rec.clikTime) <= mouse.doubleclicktime(mouse.user);
    l->rec.clikTime = now;
    l->rec.clikLoc = where;
    l->rec.mouseLoc = where;
    // A click in the blank area past the cells keeps the selection, but forgets the last cell so
    // that the next click starts anew.
    if (!inside(*l, clicked)) {
        l->rec.lastClick = Cell{-1, -1};
        return false;
    }
    l->rec.lastClick = clicked;

    const uint8_t flags = l->rec.selFlags;
    const uint16_t mods = uint16_t(modifiers & kListClickModifiers);
    const bool cmd = (mods & cmdKey) != 0, shift = (mods & shiftKey) != 0;
    const int16_t row = clicked.v;
    const bool was = rowflag(*l, row);
    bool state = true;
    int16_t anchor = row;
    Drag drag = Drag::follow;
    bool changed = false;
    // In this mode the modifier keys play no part: one row is selected, and it follows the mouse.
    if (flags & lOnlyOne) {
        changed |= clearrows(*l);
        changed |= setrowflag(*l, row, true, clicked.h);
    } else if (cmd) {
        // Normally the command key toggles the row and leaves the others alone. Where separate
        // selections aren't allowed, it clears them and selects this row.
        if (flags & lNoDisjoint) changed |= clearrows(*l);
        state = (flags & lNoDisjoint) ? true : !was;
        changed |= setrowflag(*l, row, state, clicked.h);
        drag = Drag::range;
    } else if (shift && !(flags & lNoExtend)) {
        state = (flags & lUseSense) ? !was : true;
        const int16_t first = LNextSelectedRow(0, true, list),
                      last = LNextSelectedRow(kListMaxCells, false, list);
        // The anchor is the far end of the old selection: with rows 4 to 6 selected, a click on 2
        // selects 2 to 6 and a click on 9 selects 4 to 9. With nothing selected, the clicked row
        // is its own anchor.
        if (first >= 0) anchor = row < first ? last : first;
        for (int16_t r = std::min(anchor, row); r <= std::max(anchor, row); r++)
            changed |= setrowflag(*l, r, state, r == row ? clicked.h : int16_t(0));
        drag = Drag::range;
    } else {
        // A plain click, or a shift click where extending is switched off, replaces the selection.
        changed |= clearrows(*l);
        changed |= setrowflag(*l, row, true, clicked.h);
        if (flags & lExtendDrag) drag = Drag::range;
    }
    if (changed && l->rec.drawing) LUpdate(nilhandle, list);

    // The rows as the press left them: a dragged range gives back the rows it leaves.
    std::vector<bool> pressed(size_t(rows(*l)));
    for (int16_t r = 0; r < rows(*l); r++) pressed[size_t(r)] = rowflag(*l, r);
    int16_t current = row;
    for (;;) {
        if (const ListClickLoopUPP loop = l->rec.lClickLoop; loop && !loop()) return false;
        Point m{};
        // The mouse source is foreign code that may dispose the list, so the list is looked up
        // again before it is used.
        const bool down = mouse.mouse(list, &m, mouse.user);
        l = lookup(list);
        if (!l) return false;
        ListRec& r = l->rec;
        r.mouseLoc = m;
        bool scrolled = false;
        const Rect before = r.visible;
        // The release point still moves the selection; only a held button scrolls.
        if (down && (r.listFlags & lDoVAutoscroll) && m.v < r.rView.top)
            LScroll(0, -1, list);
        else if (down && (r.listFlags & lDoVAutoscroll) && m.v >= r.rView.bottom)
            LScroll(0, 1, list);
        if (down && (r.listFlags & lDoHAutoscroll) && m.h < r.rView.left)
            LScroll(-1, 0, list);
        else if (down && (r.listFlags & lDoHAutoscroll) && m.h >= r.rView.right)
            LScroll(1, 0, list);
        // LScroll does nothing at the ends of the list, so only a comparison shows whether the
        // view moved.
        scrolled = before.top != r.visible.top || before.left != r.visible.left;
        const int16_t lastshown = int16_t(std::min(r.visible.bottom, r.dataBounds.bottom) - 1);
        // No row is showing, so there is nothing to select. Leaving here also keeps the clamp
        // below within a valid range.
        if (lastshown < r.visible.top) {
            if (!down) break;
            mouse.wait(kListTrackWait, mouse.user);
            continue;
        }
        const Cell under = cellunder(r, m);
        // The mouse may be far outside the view, but the row is held to those showing. A drag past
        // the edge thus grows by the one row each scroll step uncovers.
        const int16_t target = std::clamp(under.v, r.visible.top, lastshown);
        changed = false;
        if (target != current) {
            if (drag == Drag::follow) {
                // The old row gives up its flag first. If the new row refuses the selection, none
                // is left selected until the mouse reaches one that accepts.
                changed |= setrowflag(*l, current, false, 0);
                changed |=
                    setrowflag(*l, target, true, std::clamp<int16_t>(under.h, 0, int16_t(columns(*l) - 1)));
            } else if (flags & lNoRect) {
                // Rows passed over keep the press's state even when the mouse turns back. The run
                // from the last row to this one also covers rows skipped by a fast movement.
                for (int16_t k = std::min(current, target); k <= std::max(current, target); k++)
                    changed |= setrowflag(*l, k, state, 0);
            } else {
                // The span includes the previous row so that rows just left are restored. With
                // anchor 3 and the mouse going from 7 back to 5, rows 3 to 7 are visited: 3 to 5
                // take the state, while 6 and 7 return to what the press left.
                const int16_t lo = std::min({anchor, current, target}),
                              hi = std::max({anchor, current, target});
                // Rows added since the press have no saved state, so the loop stops at the end of
                // the saved ones.
                for (int16_t k = lo; k <= hi && size_t(k) < pressed.size(); k++) {
                    const bool in = k >= std::min(anchor, target) && k <= std::max(anchor, target);
                    changed |= setrowflag(*l, k, in ? state : bool(pressed[size_t(k)]), 0);
                }
            }
            current = target;
        }
        if (changed && r.drawing) LUpdate(nilhandle, list);
        // LUpdate ran the definition, which may have disposed the list.
        l = lookup(list);
        if (!l) return false;
        if (!down) break;
        // After a change without scrolling the mouse is read again at once, so the selection keeps
        // up with it. Otherwise the wait keeps the loop from spinning and, while scrolling, sets
        // its speed.
        if (scrolled || !changed) mouse.wait(scrolled ? kListAutoscrollWait : kListTrackWait, mouse.user);
    }
    // Decided at the press; dragging afterward doesn't change it.
    return dbl;
}
