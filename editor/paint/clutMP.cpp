// The colour table editor; see clutMP.h.
#include "editor/paint/clutMP.h"

#include "editor/browsers/pagedMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_spotutil.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/clutMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/screenMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Windows.h"
#include "runtime/commands/clipRT.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pellamy::paint {

namespace {

// Edits a colour table in one dialog and picks one of a project's tables in another. editclut
// works on a host-order copy held in ClutEdit: clutfilter turns clicks and keys into a selected
// range or an item number, the loop in editclut applies that item to the range, and drawclut
// paints from the same ClutEdit. The range keeps first <= last within 1 to 254, because its ends
// come from clutentryat. Only OK swaps the copy back to stored order and writes it to the caller's
// handle. chooseclut runs selclut for the edited layer and replaces the layer's table with the
// chosen one.
struct ClutEdit {
    std::vector<uint8_t> table;  // host order, 256 entries
    int16_t first = 1, last = 1;
};

uint8_t* entry(uint8_t* table, int16_t n) {
    // Entry 10 starts at byte 8 + 8 * 10 = 88; its colour follows the two-byte value, at 90.
    return table + kClutHeader + size_t(kClutEntryBytes) * size_t(n);
}
RGBColor colourof(uint8_t* table, int16_t n) {
    RGBColor c;
    // The bytes are taken as they lie, so the table must already be in host order.
    std::memcpy(&c, entry(table, n) + 2, sizeof c);
    return c;
}
void setcolour(uint8_t* table, int16_t n, const RGBColor& c) {
    // The entry's value field in front of the colour is left as it was.
    std::memcpy(entry(table, n) + 2, &c, sizeof c);
}

// Entries run down the columns: 17 is column 1, row 1, so its cell starts at top 42 + 14 = 56 and
// left 166 + 14 = 180.
Rect cellof(int16_t n) {
    const int16_t top = int16_t(kClutGrid.top + kClutCell * (n % kClutSide));
    const int16_t left = int16_t(kClutGrid.left + kClutCell * (n / kClutSide));
    return Rect{top, left, int16_t(top + kClutCell), int16_t(left + kClutCell)};
}

// The swatches, then the selected range framed.
void drawclut(const InfoDialog* dialog) {
    auto* e = static_cast<ClutEdit*>(const_cast<void*>(dialog->drawcontext));
    PenNormal();
    for (int16_t n = 0; n < kClutEntryCount; n++) {
        Rect swatch = cellof(n);
        // The one-pixel margin keeps the swatch clear of the frame drawn on the cell's edge.
        InsetRect(&swatch, 1, 1);
        const RGBColor c = colourof(e->table.data(), n);
        RGBForeColor(&c);
        PaintRect(&swatch);
    }
    // The last swatch's colour is still the foreground here, so the frames need black set first.
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    for (int16_t n = e->first; n <= e->last; n++) {
        const Rect cell = cellof(n);
        FrameRect(&cell);
    }
}

// A click selects, a drag or a shift-click selects a range, a double click edits the colour; Command-C
// and Command-V copy and paste.
bool clutfilter(void* context, InfoDialog*, const InfoDialogEvent& ev, int16_t* item) {
    auto* e = static_cast<ClutEdit*>(context);
    if (ev.kind == InfoDialogEvent::key) {
        // Plain keys are left to the dialog.
        if (!ev.command) return false;
        if (ev.character == 'c' || ev.character == 'C') return *item = kClutCopy, true;
        if (ev.character == 'v' || ev.character == 'V') return *item = kClutPaste, true;
        return false;
    }
    *item = 0;
    // A press outside the grid is not handled here, so that the dialog's buttons still get it.
    // Within the grid the item stays 0 for a mere selection, which the loop in editclut matches
    // with no action.
    const int16_t hit = clutentryat(Point{ev.v, ev.h});
    if (hit < 0) return false;
    if (ev.doubleclick) {
        e->first = e->last = hit;
        *item = kClutEdit;
        return true;
    }
    // Shift grows the range to take in the entry.
    if (ev.shift) {
        // With 30 to 32 selected, a shift-click on 40 gives 30 to 40 and one on 24 then gives 24
        // to 40; shift never shrinks the range.
        e->first = std::min(hit, e->first);
        e->last = std::max(hit, e->last);
        return true;
    }
    // The release decides the other end of a drag, clamped as the press (also outside the grid).
    const Point up{std::clamp<int16_t>(ev.upv, kClutGrid.top, int16_t(kClutGrid.bottom - 1)),
                   std::clamp<int16_t>(ev.uph, kClutGrid.left, int16_t(kClutGrid.right - 1))};
    // The clamp stops one pixel short of the bottom and right edges, which PtInRect counts as
    // outside, so this is never -1.
    const int16_t other = clutentryat(up);
    // Ordering the ends lets a drag run upwards or to the left.
    e->first = std::min(hit, other);
    e->last = std::max(hit, other);
    return true;
}

// The first entry's colour from the colour picker.
void editcolour(ClutEdit* e) {
    // Entries 0 and 255 are the fixed white and black and are never edited.
    if (e->first < 1 || e->first > kClutEntryCount - 2) return;
    RGBColor c = colourof(e->table.data(), e->first);
    // When the picker is cancelled the entry keeps its colour.
    if (GetColor(kPickerPlace, "", &c)) setcolour(e->table.data(), e->first, c);
}

void copyrange(const ClutEdit& e) {
    Handle& clip = editorglobals.paint.colourclip;
    // Both ends count: entries 10 to 12 make 3 colours, 18 bytes.
    const Size bytes = Size(e.last - e.first + 1) * kRGBBytes;
    if (!HandleIsLive(clip)) clip = NewHandle(0);
    if (!clip) return;
    SetHandleSize(clip, bytes);
    // A resize can fail for lack of memory; copying anyway would write past the block.
    if (GetHandleSize(clip) != bytes) return;
    for (int16_t n = e.first; n <= e.last; n++) {
        const RGBColor c = colourof(const_cast<uint8_t*>(e.table.data()), n);
        // The clipboard holds bare host-order colours, without the entries' value fields;
        // pasterange relies on this layout.
        std::memcpy(HandlePtr(clip) + size_t(n - e.first) * kRGBBytes, &c, kRGBBytes);
    }
}

void pasterange(ClutEdit* e) {
    const Handle clip = editorglobals.paint.colourclip;
    if (!HandleIsLive(clip)) return;
    const int32_t n = GetHandleSize(clip) / kRGBBytes;
    // Stops at the shorter of clipboard and range: 3 colours over 100 to 101 fill both, 17 colours
    // over 100 to 120 fill 100 to 116.
    for (int32_t k = 0; k < n && e->first + k <= e->last; k++) {
        RGBColor c;
        std::memcpy(&c, HandlePtr(clip) + size_t(k) * kRGBBytes, kRGBBytes);
        setcolour(e->table.data(), int16_t(e->first + k), c);
    }
}

using ClutRow = std::pair<std::string, int32_t>;

}  // namespace

bool patfilterclut(void*, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item) {
    if (event.kind != InfoDialogEvent::mouse || !event.doubleclick) return false;
    const DialogItem* list = infoitem(dialog, kChooserList);
    if (!list) return false;
    const DialogRect& r = list->rect;
    // The left and top edges belong to the list, the right and bottom ones don't.
    if (event.h < r.left || event.h >= r.right || event.v < r.top || event.v >= r.bottom) return false;
    *item = kInfoOK;
    return true;
}

int16_t selclut(int32_t* clutid, int16_t* mode, int16_t* remap) {
    SetThemeCursor(kThemeArrowCursor);
    std::vector<ClutRow> rows;
    ProjectContext* project = editorglobals.layout.project;
    ProjectContext* shared = editorglobals.shell.sharedproject;
    if (project) colourtables(project, "clutMP", "lowclut", &rows);
    // The shared project's tables are added only when it isn't the project itself, so no table is
    // listed twice on that account.
    if (shared && (!project || (!project->store.appfile && shared != project)))
        colourtables(shared, "clutMP", "lowclut", &rows);
    const std::string byname = editortext(kEditorMessages, kDefaultClutName);
    if (!byname.empty()) rows.push_back({byname, kDefaultClutId});
    // Sorted before the list is filled, because the answer is found by using the list's row number
    // as an index into rows.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ClutRow& a, const ClutRow& b) { return a.first < b.first; });
    InfoDialog d;
    if (!loadinfodialog(kChooserDialog, &d)) return 0;
    DialogItem* list = infoitem(&d, kChooserList);
    if (!list) return 0;
    list->definition = kControlListDefinition;
    const auto given =
        std::find_if(rows.begin(), rows.end(), [&](const ClutRow& r) { return r.second == *clutid; });
    // An id that isn't among the rows selects the default table's row instead.
    const int32_t chosen = given != rows.end() ? *clutid : kDefaultClutId;
    for (const ClutRow& r : rows) {
        list->lines.push_back(r.first);
        list->selected.push_back(r.second == chosen);
    }
    // The clamp turns a stored mode outside the buttons into the nearest one: -1 becomes 0 and 9
    // becomes 4.
    doradio(&d, kChooserFirstMode, kChooserLastMode,
            int16_t(kChooserFirstMode + std::clamp<int16_t>(*mode, 0, kChooserLastMode - kChooserFirstMode)));
    const uint32_t menus = DisableMenuBar();
    int16_t item;
    for (;;) {
        item = modalinfodialog(&d, patfilterclut, nullptr);
        if (item == kInfoOK || item == kInfoCancel) break;
        if (item == kChooserRemap)
            toggleinfo(&d, kChooserRemap);
        else if (item >= kChooserFirstMode && item <= kChooserLastMode)
            doradio(&d, kChooserFirstMode, kChooserLastMode, item);
    }
    ReEnableMenuBar(menus);
    // The caller's values are written only past this point, so a cancel leaves all three alone.
    if (item != kInfoOK) return 0;
    *mode = getradio(&d, kChooserFirstMode, kChooserLastMode);
    if (*mode > kChooserLastMode - kChooserFirstMode) *mode = -1;  // none chosen
    *remap = infovalue(&d, kChooserRemap);
    list = infoitem(&d, kChooserList);
    // With no row selected the loop writes nothing and the caller's id stands.
    for (size_t i = 0; i < list->selected.size() && i < rows.size(); i++)
        if (list->selected[i]) *clutid = rows[i].second;
    return 1;
}

void chooseclut(Handle list) {
    EditorLayoutState& st = pedit::layoutstate();
    LayoutEditorData& d = pedit::mirror();
    const bool back = d.layer == kLayerBackground;
    Handle record = back ? d.backrecord : d.cardrecord;
    if (!HandleIsLive(record)) return;
    // The palette mode is the 16-bit field before the table's id, at the same place in both records.
    constexpr size_t modeat = offsetof(CardObject, reserved14);
    static_assert(modeat == offsetof(BackObject, reserved10) + 4);
    // Unlike the mode, the id lies at a different offset in each kind of record.
    const size_t idat = back ? offsetof(BackObject, clutid) : offsetof(CardObject, clutid);
    int32_t id = peek32(HandlePtr(record), idat);
    int16_t mode = peek16(HandlePtr(record), modeat), remap = 0;
    if (!selclut(&id, &mode, &remap)) return;
    poke32(HandlePtr(record), idat, id);
    poke16(HandlePtr(record), modeat, mode);
    Handle& table = back ? d.backclut : d.cardclut;
    // The old table is kept until the end because changecolor needs it to look up the colours the
    // objects had.
    const Handle old = table;
    Handle fresh{};
    getclut(st.project, int16_t(id), &fresh);
    table = fresh;
    // The pen shares the layer's handle, so both must be switched before the old table is disposed
    // of.
    st.pen.clut = fresh;
    // The handle's size divided by the record size gives the number of objects to remap.
    if (remap && HandleIsLive(list))
        pedit::changecolor(list, 0, int16_t(GetHandleSize(list) / Size(sizeof(SpotRecord))), old);
    if (HandleIsLive(old)) DisposeHandle(old);
    // Marks the layer as changed, so the new id and mode in its record count as an edit.
    checkerr(changevir(st.project, d.layerid), "clutMP", "chooseclut", __LINE__);
    if (WindowRef w = st.window) {
        Rect view = pedit::cardview();
        InvalWindowRect(w, &view);
    }
}

int16_t clutentryat(Point p) {
    if (!PtInRect(p, &kClutGrid)) return -1;
    // Point v 57, h 181 gives row 15 / 14 = 1 and column 15 / 14 = 1, so entry 17. The clamp makes
    // the cells of 0 and 255 answer 1 and 254.
    const int32_t n = (p.v - kClutGrid.top) / kClutCell + ((p.h - kClutGrid.left) / kClutCell) * kClutSide;
    return int16_t(std::clamp<int32_t>(n, 1, kClutEntryCount - 2));
}

void blendrange(uint8_t* table, int16_t first, int16_t last) {
    const RGBColor a = colourof(table, first), b = colourof(table, last);
    // With equal or adjacent ends the loop doesn't run, so the division by last - first never
    // meets zero.
    for (int16_t k = int16_t(first + 1); k < last; k++) {
        const auto mix = [&](uint16_t x, uint16_t y) {
            // Signed arithmetic lets a channel fall as well as rise: from 62965 at entry 10 to
            // 60395 at 20, entry 15 gets 62965 + 5 * -2570 / 10 = 61680.
            return uint16_t(int32_t(x) +
                            (int32_t(k - first) * (int32_t(y) - int32_t(x))) / int32_t(last - first));
        };
        setcolour(table, k, RGBColor{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)});
    }
}

int16_t editclut(Handle data) {
    if (!HandleIsLive(data)) return 0;
    SetThemeCursor(kThemeArrowCursor);
    Handle work = NewHandle(GetHandleSize(data));
    if (!work) return 0;
    std::memcpy(HandlePtr(work), HandlePtr(data), size_t(GetHandleSize(data)));
    // The last argument gives the direction: 0 to host order here, 1 back to stored order after
    // OK.
    endianswapclut(HandlePtr(work), uint32_t(GetHandleSize(work)), 0);
    int32_t seed = 0;
    // Read after the swap, so the seed is in host order; a table under 4 bytes gets seed 0.
    if (GetHandleSize(work) >= 4) std::memcpy(&seed, HandlePtr(work), sizeof seed);
    cleanclut(work, seed);
    ClutEdit e;
    if (GetHandleSize(work) == kClutTableBytes)
        e.table.assign(HandlePtr(work), HandlePtr(work) + kClutTableBytes);
    // Disposed of before the size check, so the early return below leaves no handle behind.
    DisposeHandle(work);
    if (e.table.size() != size_t(kClutTableBytes)) return 0;
    InfoDialog d;
    if (!loadinfodialog(kClutDialog, &d)) return 0;
    d.drawing = drawclut;
    // The drawing and the filter share this one ClutEdit, so a changed range or colour is what the
    // next drawing shows.
    d.drawcontext = &e;
    const uint32_t menus = DisableMenuBar();
    int16_t item;
    for (;;) {
        item = modalinfodialog(&d, clutfilter, &e);
        if (item == kInfoOK || item == kInfoCancel) break;
        if (item == kClutEdit) editcolour(&e);
        if (item == kClutBlend) blendrange(e.table.data(), e.first, e.last);
        if (item == kClutCopy) copyrange(e);
        if (item == kClutPaste) pasterange(&e);
    }
    ReEnableMenuBar(menus);
    if (item != kInfoOK) return 0;
    endianswapclut(e.table.data(), uint32_t(e.table.size()), 1);
    // A shorter stored table grows to 8 + 256 * 8 = 2056 bytes plus the 8 more that
    // kClutTableBytes counts.
    SetHandleSize(data, kClutTableBytes);
    if (GetHandleSize(data) != kClutTableBytes) return 0;
    std::memcpy(HandlePtr(data), e.table.data(), e.table.size());
    return 1;
}

}  // namespace pellamy::paint
