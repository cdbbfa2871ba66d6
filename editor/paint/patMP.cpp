// The brush and pattern editors; see patMP.h.
#include "editor/paint/patMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP.h"
#include "editor/paint/iconMP.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/screenMP.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Feedback.h"

#include <cstring>
#include <vector>

namespace pellamy::paint {

namespace {

// Runs a modal dialog in which one entry of a bitmap list is picked and its pixels are edited, for
// brushes or for patterns. Both entry points copy the list out of its handle into a ListEdit,
// which the drawing callback and the event filter then share, so the palette and the grid show
// edits not yet confirmed. The copy goes back into the handle only after OK, and only when that
// succeeds are the pen's current entry and the project's header touched.
constexpr const char* kModule = "patMP";

// One editor while it runs: the working copy of the list, the entry picked, where the grid and the
// palette lie, and the shape of an entry.
struct ListEdit {
    // Not resized while the dialog runs, so the pointers that entry() gives to the drawing and
    // drag code stay valid.
    std::vector<uint8_t> list;
    int16_t picked = 0;
    Point grid{}, palette{};
    bool brushes = true;
    // Brush 3 starts at byte 32 * 3 = 96, pattern 3 at 2 + 8 * 3 = 26, past the count. The index
    // is not checked here; callers keep it within the shown entries.
    size_t at(int16_t i) const {
        return brushes ? size_t(kBrushBytes) * i : kPatternListHeader + size_t(kPatternBytes) * i;
    }
    int16_t side() const { return brushes ? kCursorSide : int16_t(8); }
    uint8_t* entry(int16_t i) { return list.data() + at(i); }
};

Point corner(InfoDialog* d, int16_t item) {
    const DialogItem* i = infoitem(d, item);
    return i ? Point{i->rect.top, i->rect.left} : Point{0, 0};
}

void drawgrid(ListEdit* e) {
    const int16_t side = e->side();
    Rect frame{e->grid.v, e->grid.h, int16_t(e->grid.v + side * kCellStep - 1),
               int16_t(e->grid.h + side * kCellStep - 1)};
    // FrameRect draws inside its rectangle, so growing it by two pixels a side keeps the line off
    // the cells.
    InsetRect(&frame, -2, -2);
    FrameRect(&frame);
    Pattern black;
    GetQDGlobalsBlack(&black);
    for (int16_t row = 0; row < side; row++)
        for (int16_t column = 0; column < side; column++) {
            const Rect cell{int16_t(e->grid.v + kCellStep * row), int16_t(e->grid.h + kCellStep * column),
                            int16_t(e->grid.v + kCellStep * row + kCellSide),
                            int16_t(e->grid.h + kCellStep * column + kCellSide)};
            // Clear bits are erased rather than skipped, so a cell that a drag turned white loses
            // its old black.
            if (bitat(e->entry(e->picked), side, row, column))
                FillRect(&cell, &black);
            else
                EraseRect(&cell);
        }
}

void drawpalette(ListEdit* e) {
    GrafPtr port;
    GetPort(&port);
    if (e->brushes) {
        Rect frame{e->palette.v, e->palette.h, int16_t(e->palette.v + 10 * kBrushCell),
                   int16_t(e->palette.h + kBrushColumns * kBrushCell)};
        EraseRect(&frame);
        InsetRect(&frame, -2, -2);
        FrameRect(&frame);
        for (int16_t i = 0; i < kBrushCount; i++) {
            // Brushes run across: 13 is row 13 / 4 = 3 and column 13 % 4 = 1, so its image lies 3
            // * 22 + 3 = 69 down and 22 + 3 = 25 across. The margin of 3 centres 16 pixels in a
            // cell of 22.
            const int16_t top = int16_t(e->palette.v + kBrushCell * (i / kBrushColumns) + 3);
            const int16_t left = int16_t(e->palette.h + kBrushCell * (i % kBrushColumns) + 3);
            const Rect r{0, 0, 16, 16}, to{top, left, int16_t(top + 16), int16_t(left + 16)};
            const BitMap bits{e->entry(i), 2, r};
            CopyBits(&bits, GetPortBitMapForCopyBits(port), &r, &to, srcCopy, nilhandle);
        }
        // The picked brush framed.
        const Rect cell{int16_t(e->palette.v + kBrushCell * (e->picked / kBrushColumns)),
                        int16_t(e->palette.h + kBrushCell * (e->picked % kBrushColumns)),
                        int16_t(e->palette.v + kBrushCell * (e->picked / kBrushColumns + 1)),
                        int16_t(e->palette.h + kBrushCell * (e->picked % kBrushColumns + 1))};
        PenSize(2, 2);
        FrameRect(&cell);
        PenNormal();
        return;
    }
    for (int16_t i = 0; i < kPatternCount; i++) {
        // Patterns run down, so quotient and remainder trade places: 10 is row 10 % 8 = 2 and
        // column 10 / 8 = 1, at 40 down and 20 across.
        Rect cell{int16_t(e->palette.v + kPatternCell * (i % kPatternRows)),
                  int16_t(e->palette.h + kPatternCell * (i / kPatternRows)),
                  int16_t(e->palette.v + kPatternCell * (i % kPatternRows) + kPatternCell - 1),
                  int16_t(e->palette.h + kPatternCell * (i / kPatternRows) + kPatternCell - 1)};
        Pattern p;
        std::memcpy(p.pat, e->entry(i), kPatternBytes);
        Rect inside = cell;
        InsetRect(&inside, 1, 1);
        FillRect(&inside, &p);
        FrameRect(&cell);
    }
}

void drawlist(const InfoDialog* dialog) {
    auto* e = static_cast<ListEdit*>(const_cast<void*>(dialog->drawcontext));
    // Black on white, whatever the dialog's drawing left in the port.
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    // CopyBits colours a one-bit image with the port's two colours, so they are set before the
    // brushes are drawn.
    RGBForeColor(&black);
    RGBBackColor(&white);
    PenNormal();
    drawgrid(e);
    drawpalette(e);
}

}  // namespace

// A click in the palette picks (a double click on a brush confirms); a drag in the grid paints along
// its way.
bool listfilter(void* context, InfoDialog*, const InfoDialogEvent& ev, int16_t* item) {
    auto* e = static_cast<ListEdit*>(context);
    if (ev.kind == InfoDialogEvent::key) return false;
    *item = 0;
    const Point press{ev.v, ev.h};
    // The palette is tried first; -1 means the press missed its entries, and it is then passed on
    // as a grid drag.
    const int16_t hit = e->brushes ? brushat(e->palette, press) : patternat(e->palette, press);
    if (hit >= 0) {
        e->picked = hit;
        if (e->brushes && ev.doubleclick) *item = kInfoOK;
        return true;
    }
    return dragcells(e->entry(e->picked), e->side(), e->grid, press, Point{ev.upv, ev.uph}, ev.way);
}

namespace {

// Runs the editor on a copy of the list: true on OK, with the copy edited and `picked` chosen.
bool runlist(int16_t id, ListEdit* e) {
    SetThemeCursor(kThemeArrowCursor);
    InfoDialog d;
    if (!loadinfodialog(id, &d)) return false;
    e->grid = corner(&d, kFatGrid);
    e->palette = corner(&d, kPalette);
    d.drawing = drawlist;
    d.drawcontext = e;
    // Disabled only once the dialog has loaded, so the early return above has no menu state to
    // restore.
    const uint32_t menus = DisableMenuBar();
    int16_t item;
    do item = modalinfodialog(&d, listfilter, e);
    while (item != kInfoOK && item != kInfoCancel);
    ReEnableMenuBar(menus);
    return item == kInfoOK;
}

// The working copy of a list, at least `bytes` long (a short list is padded white).
std::vector<uint8_t> copyof(Handle list, size_t bytes) {
    std::vector<uint8_t> v;
    // A dead handle leaves the vector empty, and the padding then makes a wholly white list. A
    // list longer than asked for keeps its extra entries.
    if (HandleIsLive(list)) v.assign(HandlePtr(list), HandlePtr(list) + GetHandleSize(list));
    if (v.size() < bytes) v.resize(bytes, 0);
    return v;
}

// The project's list takes the edited copy in place, so that every holder of its handle sees it.
bool putback(Handle list, const std::vector<uint8_t>& copy) {
    if (!HandleIsLive(list)) return false;
    SetHandleSize(list, Size(copy.size()));
    // The size is read back to learn whether the resize took; without this the memcpy could run
    // past the block.
    if (GetHandleSize(list) != Size(copy.size())) return false;
    std::memcpy(HandlePtr(list), copy.data(), copy.size());
    return true;
}

// __LINE__ is the same for both editors here, so the function name is what tells them apart in an
// error report.
void markheader(const char* function) {
    checkerr(changevir(pedit::layoutstate().project, 0), kModule, function, __LINE__);
}

}  // namespace

int16_t brushat(Point origin, Point p) {
    const Rect r{origin.v, origin.h, int16_t(origin.v + 10 * kBrushCell),
                 int16_t(origin.h + kBrushColumns * kBrushCell)};
    // PtInRect leaves out the right and bottom edges, so the row is at most 9, the column at most
    // 3 and the result at most 39.
    if (!PtInRect(p, &r)) return -1;
    return int16_t((p.h - r.left) / kBrushCell + kBrushColumns * ((p.v - r.top) / kBrushCell));
}

int16_t patternat(Point origin, Point p) {
    const Rect r{origin.v, origin.h, int16_t(origin.v + kPatternRows * kPatternCell),
                 int16_t(origin.h + kPatternRows * kPatternCell)};
    if (!PtInRect(p, &r)) return -1;
    // A point 45 across and 70 down gives 70 / 20 = 3 and 45 / 20 = 2, so pattern 3 + 8 * 2 = 19.
    // The last of the 64 cells gives 63, which becomes -1 below.
    const int16_t i = int16_t((p.v - r.top) / kPatternCell + kPatternRows * ((p.h - r.left) / kPatternCell));
    return i < kPatternCount ? i : int16_t(-1);
}

void editbrush() {
    LayoutPenState& pen = pedit::layoutstate().pen;
    ListEdit e;
    e.brushes = true;
    e.list = copyof(pen.brushes, size_t(kBrushBytes) * kBrushCount);
    e.picked = pen.brush >= 0 && pen.brush < kBrushCount ? pen.brush : int16_t(0);
    // Cancel, a failed load and a failed write-back all leave the pen's brush and the header mark
    // as they were.
    if (!runlist(kBrushDialog, &e) || !putback(pen.brushes, e.list)) return;
    pen.brush = e.picked;
    markheader("editbrush");
}

void editpat() {
    LayoutPenState& pen = pedit::layoutstate().pen;
    ListEdit e;
    e.brushes = false;
    e.list = copyof(pen.patterns, kPatternListHeader + size_t(kPatternBytes) * kPatternCount);
    // A list padded to the patterns shown counts them.
    const uint16_t count = uint16_t(e.list[0] << 8 | e.list[1]);
    // The count is stored high byte first: bytes 0, 40 become 0, 63. A larger count stays, as do
    // the further patterns that copyof kept.
    if (count < kPatternCount) e.list[0] = 0, e.list[1] = uint8_t(kPatternCount);
    // A value such as 63, no pattern, opens the editor on entry 0, and OK then stores whichever
    // entry is picked.
    e.picked = pen.fillpattern >= 0 && pen.fillpattern < kPatternCount ? pen.fillpattern : int16_t(0);
    if (!runlist(kPatternDialog, &e) || !putback(pen.patterns, e.list)) return;
    pen.fillpattern = e.picked;
    markheader("editpat");
}

}  // namespace pellamy::paint
