// The list definitions of multi-column lists (see mclistRT.h).
//
// A cell is drawn in three layers: its background (white, a row bar, or the selection colour), the
// section divider of rows without data, and then column after column its dividers and its item. The
// drawing state of the cell is one `CellDraw` on the stack, filled anew for every column.
#include "runtime/rendering/mclistRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/rendering/columnlayoutRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/mccellRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF}, kBlack{0, 0, 0};

ColumnTable* tableof(ListRec* lr) {
    return lr && isListTabHandle(lr->userHandle) ? tabptr(lr->userHandle) : nullptr;
}

// The init message: the baseline of the tallest column font, the list's indent, and the rows of an
// array.
void listinit(ListHandle list, ListRec* lr, ColumnTable* t) {
    t->baseline = 0;
    const int16_t h = lr->cellSize.v;
    for (int32_t k = 0; k < t->numCols; k++) {
        const ColumnEntry& c = tabcolumns(t)[k];
        if (c.type == kColIcxx || c.type == kColPattern || c.type == kColPicture) continue;
        FontInfo fi{};
        if (FetchFontInfo(c.font, c.size, uint8_t(c.style & ~kCellFormatFlag), &fi) != noErr) continue;
        t->baseline = std::max<int16_t>(t->baseline, int16_t(fi.ascent + (h - fi.ascent - fi.descent) / 2));
    }
    lr->indent = Point{t->baseline, t->margin};
    ArrayGeometry g{};
    if (validhandle(t->arrayHandle) && prepArray(t->arrayHandle, &g)) {
        LDelRow(0, 0, list);
        LAddRow(int16_t(std::min<int32_t>(g.rows, kArrayMaxRows)), 0, list);
    }
}

// The row's text: from the array, else from the list's record, else the cell's own data; each column
// followed by the delimiter. *length is the row's data length (0 for array rows, which carry no cell
// data; the row text's length for rows of the record).
bool rowtext(ListHandle list, ColumnTable* t, Cell cell, std::string* out, int16_t* length) {
    if (validhandle(t->arrayHandle)) {
        *length = 0;
        return arrayrowtext(t, cell.v, out);
    }
    const uint8_t* data = nullptr;
    int32_t len = 0;
    if (getshim(list, nullptr)) {
        if (!getshimrow(list, cell.v, &data, &len)) len = 0;
    } else {
        int16_t own = 0;
        data = LGetCellData(cell, list, &own);
        len = data ? own : 0;
    }
    out->assign(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const uint8_t*>("")),
                size_t(data ? len : 0));
    *out += char(t->itemDelimiter);
    *length = int16_t(std::min<int32_t>(len, INT16_MAX));
    return true;
}

// Whether the cell is one whose record leaves empty rows unselected (the dialog's, or a list field's
// asking for no highlight of empty cells) and its text is empty.
bool emptyunselectable(ListHandle list, Cell cell) {
    Handle shim{};
    if (!getshim(list, &shim)) return false;
    const ShimRecord* r = reinterpret_cast<const ShimRecord*>(HandlePtr(shim));
    if (r->mode != kShimDialogMode && !(r->mode == kShimFieldMode && (r->selflags & lNoNilHilite)))
        return false;
    const uint8_t* text = nullptr;
    int16_t length = 0;
    return getshimdata(list, cell, &text, &length, nullptr) && length == 0;
}

// The parity colour of a row bar.
RGBColor barcolor(const ColumnTable* t, int32_t row, bool brushes) {
    const bool even = row % 2 == 0;
    if (brushes) return even ? kListRowEven : kListRowOdd;
    return even ? t->barColorB : t->barColorA;
}

// The background of the cell, and the bars below the last row.
void paintbackground(CellDraw* d, Cell cell, bool selected) {
    ColumnTable* t = d->tab;
    ListRec* lr = d->list;
    const bool theme = (t->flags2 & kTab2Theme) != 0;
    const bool green = (t->flags & kTabGreenbar) != 0, gray = (t->flags2 & kTab2Graybar) != 0;
    const int32_t row = (t->flags2 & kTab2BarsFromTop) ? cell.v - lr->visible.top : cell.v;
    RGBColor back = kWhite;
    if (selected) {
        back = selectioncolor(d);
    } else if (green || gray) {
        back = barcolor(t, row, green && theme);
    }
    RGBBackColor(&back);
    EraseRect(&d->theRect);
    if (theme && selected) {
        const RGBColor fore = d->rootActive ? kWhite : kBlack;
        RGBForeColor(&fore);
    }
    // Bars continue below the last row down to the view's bottom.
    if ((green || gray) && cell.v == lr->dataBounds.bottom - 1 && d->theRect.bottom < lr->rView.bottom) {
        const int16_t h = int16_t(d->theRect.bottom - d->theRect.top);
        if (h <= 0) return;
        RgnHandle saved = NewRgn();
        GetClip(saved);
        ClipRect(&lr->rView);
        Rect r = d->theRect;
        for (int32_t n = row + 1; r.bottom < lr->rView.bottom; n++) {
            OffsetRect(&r, 0, h);
            const RGBColor c = barcolor(t, n, green);
            RGBBackColor(&c);
            EraseRect(&r);
        }
        SetClip(saved);
        DisposeRgn(saved);
    }
}

// A patterned line in two colours, the pen and colours put back afterwards.
void patternline(int16_t pattern, const RGBColor& fore, const RGBColor& back, int16_t h1, int16_t v1,
                 int16_t h2, int16_t v2) {
    PenState pen;
    GetPenState(&pen);
    RGBColor f, b;
    GetForeColor(&f);
    GetBackColor(&b);
    Pattern p;
    listpattern(pattern, &p);
    PenPat(&p);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    MoveTo(h1, v1);
    DrawLineTo(h2, v2);
    SetPenState(&pen);
    RGBForeColor(&f);
    RGBBackColor(&b);
}

// The row divider, also below the last row.
void rowdivider(CellDraw* d, Cell cell) {
    const ColumnTable* t = d->tab;
    const int16_t y = int16_t(d->theRect.bottom - 1);
    patternline(t->hlinePattern, t->hlineFore, t->hlineBack, d->theRect.left, y,
                int16_t(d->theRect.right - 1), y);
    const int16_t h = int16_t(d->theRect.bottom - d->theRect.top);
    if (cell.v != d->list->dataBounds.bottom - 1 || h <= 0) return;
    RgnHandle saved = NewRgn();
    GetClip(saved);
    ClipRect(&d->list->rView);
    for (int32_t yy = y + h; yy < d->list->rView.bottom; yy += h)
        patternline(t->hlinePattern, t->hlineFore, t->hlineBack, d->theRect.left, int16_t(yy),
                    int16_t(d->theRect.right - 1), int16_t(yy));
    SetClip(saved);
    DisposeRgn(saved);
}

// The divider at the previous column's right edge.
void columndivider(CellDraw* d, Cell cell, const ColumnEntry& previous) {
    if (previous.vlinePattern == 0) return;
    const bool last = cell.v == d->list->dataBounds.bottom - 1;
    int16_t bottom =
        int16_t((last ? std::max(d->list->rView.bottom, d->theRect.bottom) : d->theRect.bottom) - 1);
    RgnHandle saved = NewRgn();
    GetClip(saved);
    if (last) ClipRect(&d->list->rView);
    patternline(previous.vlinePattern, previous.vlineFore, previous.vlineBack, int16_t(d->leftStop - 1),
                d->theRect.top, int16_t(d->leftStop - 1), bottom);
    SetClip(saved);
    DisposeRgn(saved);
}

// The items of the row text, one per column.
std::vector<std::string_view> items(const std::string& text, uint8_t delimiter) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t e = text.find(char(delimiter), i);
        if (e == std::string::npos) {
            out.push_back(std::string_view(text).substr(i));
            break;
        }
        out.push_back(std::string_view(text).substr(i, e - i));
        i = e + 1;
    }
    return out;
}

// The column's width with its share of the spare width when it stretches.
int16_t columnwidth(const CellDraw* d, const ColumnEntry& c) {
    int32_t w = c.width;
    const int32_t cellw = d->theRect.right - d->theRect.left;
    if (c.stretch && d->tab->stretchCount > 0 && cellw > d->tab->totalWidth) {
        const int64_t share = (int64_t(cellw - d->tab->totalWidth) << 16) / d->tab->stretchCount;
        w += int32_t((share + 0x8000) >> 16);
    }
    return int16_t(std::clamp<int32_t>(w, 0, INT16_MAX));
}

void setcolumnfont(const CellDraw* d, const ColumnEntry& c) {
    const ColumnTable* t = d->tab;
    if (!(t->flags & (kTabFont | kTabSize | kTabStyle))) return;
    if (c.type == kColIcxx || c.type == kColPattern || c.type == kColPicture) return;
    if (t->flags & kTabFont) TextFont(c.font);
    if (t->flags & kTabSize) TextSize(c.size);
    if (t->flags & kTabStyle) TextFace(uint8_t(c.style & ~kCellFormatFlag));
}

void startcell(CellDraw* d, ListRec* lr, ColumnTable* t, const Rect* cellRect) {
    *d = CellDraw{};
    d->list = lr;
    d->tab = t;
    d->theRect = *cellRect;
    d->hClut = t->listPalette;
    d->margin = t->margin < 0 ? lr->indent.h : t->margin;
    d->penV = int16_t(cellRect->top + t->baseline);
    d->maxRight = cellRect->right;
    d->leftStop = d->rightStop = cellRect->left;
    d->rootActive = lr->lActive;
    GetHiliteColor(&d->HiliteRGB);
}

// Sets the column's part of the drawing state; false when the column takes no space.
bool startcolumn(CellDraw* d, int32_t k) {
    ColumnEntry& c = tabcolumns(d->tab)[k];
    d->cPtr = &c;
    d->theTrunc = c.trunc;
    d->colWidth = columnwidth(d, c);
    if (d->colWidth == 0) return false;
    if (d->tab->flags & kTabIndent) d->margin = c.indent;
    setcolumnfont(d, c);
    d->rightStop = int16_t(std::min<int32_t>(d->leftStop + d->colWidth, d->maxRight));
    d->workingWidth = int16_t(d->rightStop - d->leftStop - 2 * d->margin);
    return true;
}

struct SavedDrawing {
    GrafPtr port;
    RgnHandle clip;
    PenState pen;
    int16_t font, size;
    uint8_t face;
    int16_t mode;
    RGBColor fore, back;
};

void save(SavedDrawing* s) {
    GetPort(&s->port);
    s->clip = NewRgn();
    if (s->clip) GetClip(s->clip);
    GetPenState(&s->pen);
    GetPortTextStyle(s->port, &s->font, &s->size, &s->face);
    s->mode = GetPortTextMode(s->port);
    GetForeColor(&s->fore);
    GetBackColor(&s->back);
}

void restore(SavedDrawing* s) {
    if (s->clip) {
        SetClip(s->clip);
        DisposeRgn(s->clip);
    }
    SetPenState(&s->pen);
    TextFont(s->font);
    TextSize(s->size);
    TextFace(s->face);
    TextMode(s->mode);
    RGBForeColor(&s->fore);
    RGBBackColor(&s->back);
    SetPort(s->port);
}

void drawcell(ListHandle list, ListRec* lr, ColumnTable* t, const Rect* cellRect, Cell cell, bool selected) {
    if (lr->port) SetPort(lr->port);
    SavedDrawing s;
    save(&s);
    if (!s.clip) return;
    PenNormal();
    CellDraw d;
    startcell(&d, lr, t, cellRect);
    // Clip to the cell within the saved clip.
    RgnHandle cellclip = NewRgn();
    RectRgn(cellclip, cellRect);
    SectRgn(cellclip, s.clip, cellclip);
    SetClip(cellclip);
    // An empty row of a record that leaves such rows unselected loses its selection and shows no
    // selection colour; nothing else of it is drawn.
    if (emptyunselectable(list, cell)) {
        LSetRowSelect(false, cell.v, list);
        paintbackground(&d, cell, false);
        DisposeRgn(cellclip);
        restore(&s);
        return;
    }
    paintbackground(&d, cell, selected);
    RGBBackColor(&s.back);
    ClipRect(cellRect);
    std::string text;
    int16_t length = 0;
    if (rowtext(list, t, cell, &text, &length)) {
        if (t->dlinePattern >= 0 && length == 0) {
            const int16_t y = int16_t((cellRect->top + cellRect->bottom) / 2 - 1);
            patternline(t->dlinePattern, t->dlineFore, t->dlineBack, cellRect->left, y,
                        int16_t(cellRect->right - 1), y);
        }
        const std::vector<std::string_view> its = items(text, t->itemDelimiter);
        RGBColor fore;
        GetForeColor(&fore);
        for (int32_t k = 0; k < t->numCols; k++) {
            if (k < t->hScroll) continue;
            if (!startcolumn(&d, k)) continue;
            if (k > t->hScroll) {
                if ((t->flags & kTabHLine) && t->numCols - t->hScroll > 1) rowdivider(&d, cell);
                if (t->flags & kTabVLine) columndivider(&d, cell, tabcolumns(t)[k - 1]);
            }
            d.justFlag = d.cPtr->just;
            const std::string_view item = size_t(k) < its.size() ? its[size_t(k)] : std::string_view();
            if (!item.empty()) {
                RGBForeColor(&fore);
                if (t->flags & kTabColor) RGBForeColor(&d.cPtr->color);
                if (d.justFlag == kJustDefault) d.justFlag = kJustLeft;
                // A font item or a format header changes the port's text and baseline for its own
                // item only.
                int16_t font, size;
                uint8_t face;
                GetPortTextStyle(lr->port ? lr->port : s.port, &font, &size, &face);
                drawcolumnitem(&d, (t->flags & kTabType) ? d.cPtr->type : kColText, item, selected);
                TextFont(font);
                TextSize(size);
                TextFace(face);
                d.penV = int16_t(cellRect->top + t->baseline);
            }
            if (d.rightStop >= d.maxRight) break;
            d.leftStop = d.rightStop;
        }
    }
    DisposeRgn(cellclip);
    restore(&s);
}

void measurecell(ListHandle list, ListRec* lr, ColumnTable* t, const Rect* cellRect, Cell cell) {
    if (!t->measuredWidths) return;
    if (lr->port) SetPort(lr->port);
    SavedDrawing s;
    save(&s);
    CellDraw d;
    startcell(&d, lr, t, cellRect);
    std::string text;
    int16_t length = 0;
    if (rowtext(list, t, cell, &text, &length)) {
        const std::vector<std::string_view> its = items(text, t->itemDelimiter);
        for (int32_t k = 0; k < t->numCols; k++) {
            if (!startcolumn(&d, k)) continue;
            d.justFlag = d.cPtr->just == kJustDefault ? kJustLeft : d.cPtr->just;
            const std::string_view item = size_t(k) < its.size() ? its[size_t(k)] : std::string_view();
            const int32_t n =
                item.empty() ? 0
                             : measurecolumnitem(&d, (t->flags & kTabType) ? d.cPtr->type : kColText, item);
            t->measuredWidths[k] = std::max(t->measuredWidths[k], n + 2 * t->margin);
            if (d.rightStop >= d.maxRight) break;
            d.leftStop = d.rightStop;
        }
    }
    restore(&s);
}

void unknownmessage(int16_t message) {
    std::fprintf(stderr, "Unknown message -> %d\n", int(message));
}

}  // namespace

void LMListDefinition(int16_t message, bool selected, const Rect* cellRect, Cell cell, int16_t /*dataOffset*/,
                      int16_t /*dataLen*/, ListHandle list) {
    ListRec* lr = GetListRec(list);
    ColumnTable* t = tableof(lr);
    if (!t) return;
    switch (message) {
    case lInitMsg:
        listinit(list, lr, t);
        return;
    case lDrawMsg:
    case lHiliteMsg:
        drawcell(list, lr, t, cellRect, cell, selected);
        return;
    case lCloseMsg: {
        lr->lClickLoop = nullptr;
        const Handle table = lr->userHandle;
        if (validhandle(t->arrayHandle)) {
            t->arrayHandle = nilhandle;
            LDelRow(0, 0, list);
        }
        disposecolumntable(table);
        lr->userHandle = nilhandle;
        killshim(list);
        lr->refCon = 0;
        return;
    }
    default:
        unknownmessage(message);
        return;
    }
}

bool mclistrowtext(ListHandle list, int32_t row, std::string* out) {
    out->clear();
    ColumnTable* t = tableof(GetListRec(list));
    if (!t) return false;
    int16_t length = 0;
    return rowtext(list, t, Cell{int16_t(std::clamp<int32_t>(row, INT16_MIN, INT16_MAX)), 0}, out, &length);
}

Handle mclisttable(ListHandle list) {
    ListRec* lr = GetListRec(list);
    return tableof(lr) ? lr->userHandle : nilhandle;
}

void LMJustMeasureDefinition(int16_t message, bool /*selected*/, const Rect* cellRect, Cell cell,
                             int16_t /*dataOffset*/, int16_t /*dataLen*/, ListHandle list) {
    ListRec* lr = GetListRec(list);
    ColumnTable* t = tableof(lr);
    if (!t) return;
    switch (message) {
    case lInitMsg:
        listinit(list, lr, t);
        return;
    case lDrawMsg:
        measurecell(list, lr, t, cellRect, cell);
        return;
    case lHiliteMsg:
        return;
    case lCloseMsg:
        lr->lClickLoop = nullptr;
        if (validhandle(t->arrayHandle)) LDelRow(0, 0, list);
        lr->userHandle = nilhandle;
        lr->refCon = 0;
        return;
    default:
        unknownmessage(message);
        return;
    }
}
