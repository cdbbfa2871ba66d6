// The align dialog and the alignment of the selected objects; see alignMP.h.
#include "editor/paint/alignMP.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/screenMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <vector>

namespace pellamy::paint {

namespace {

// An object's list index with a copy of its bounds, taken before anything moves. The index is kept
// because skipped objects leave gaps: the third member may be object 7 of the list.
struct Member {
    int16_t index;
    Rect r;
};

// The shift rounds down, also below zero: edges 10 and 15 give 12, edges -5 and 0 give -3.
int16_t hcentre(const Rect& r) {
    return int16_t((r.left + r.right) >> 1);
}
int16_t vcentre(const Rect& r) {
    return int16_t((r.top + r.bottom) >> 1);
}

// The objects that take part, in list order.
std::vector<Member> members(Handle list) {
    std::vector<Member> out;
    for (int16_t i = 0; i < ::spotcount(list); i++) {
        SpotRecord s;
        if (!::getspotat(list, i, &s)) continue;
        // Unselected and locked objects neither move nor count towards the reference edges, the
        // average or the spacing.
        if (spotselect(&s) == 0 || (uint32_t(spotflags(&s)) & kLockedFlag)) continue;
        out.push_back(Member{i, spotbounds(&s)});
    }
    return out;
}

// The horizontal offset that puts the rule's edge or centre of r on x, and the vertical one for y.
int16_t hmove(const Rect& r, int16_t rule, int32_t x) {
    // Moving by a whole offset shifts the rounded centre by just that amount, so an odd width
    // still lands on x: edges 10 and 15 (centre 12) with x = 20 move by 8 to 18 and 23, whose
    // centre is 20 again.
    const int32_t at = rule == kAlignFirst ? r.left : rule == kAlignLast ? r.right : hcentre(r);
    return rule == kAlignNone ? int16_t(0) : int16_t(x - at);
}
int16_t vmove(const Rect& r, int16_t rule, int32_t y) {
    const int32_t at = rule == kAlignFirst ? r.top : rule == kAlignLast ? r.bottom : vcentre(r);
    return rule == kAlignNone ? int16_t(0) : int16_t(y - at);
}

}  // namespace

// Works in two passes: the first measures the copied bounds, the second moves the objects, so no
// move can disturb the references or the step.
void alignspots(Handle list, int16_t hor, int16_t ver, int16_t uniform) {
    std::vector<Member> m = members(list);
    if (m.empty()) return;
    // The references: the smallest first edge, the largest last edge or the average centre.
    int32_t left = INT16_MAX, right = INT16_MIN, top = INT16_MAX, bottom = INT16_MIN, hsum = 0, vsum = 0;
    // The extremes of the centres, not of the edges, bound the uniform spacing.
    int32_t hmin = INT16_MAX, hmax = INT16_MIN, vmin = INT16_MAX, vmax = INT16_MIN;
    for (const Member& o : m) {
        left = std::min<int32_t>(left, o.r.left);
        right = std::max<int32_t>(right, o.r.right);
        top = std::min<int32_t>(top, o.r.top);
        bottom = std::max<int32_t>(bottom, o.r.bottom);
        hsum += hcentre(o.r);
        vsum += vcentre(o.r);
        hmin = std::min<int32_t>(hmin, hcentre(o.r));
        hmax = std::max<int32_t>(hmax, hcentre(o.r));
        vmin = std::min<int32_t>(vmin, vcentre(o.r));
        vmax = std::max<int32_t>(vmax, vcentre(o.r));
    }
    const int32_t n = int32_t(m.size());
    // The early return on an empty list keeps n at least 1 for this division. With kAlignNone the
    // average is computed too, but hmove then ignores it and answers 0.
    const int32_t x = hor == kAlignFirst ? left : hor == kAlignLast ? right : hsum / n;
    const int32_t y = ver == kAlignFirst ? top : ver == kAlignLast ? bottom : vsum / n;
    // Uniform spacing spreads the centres along the other axis, in list order; one object has no
    // spread and keeps its place along it.
    const int32_t vstep = (uniform && hor != kAlignNone && n > 1) ? (vmax - vmin) / (n - 1) : 0;
    // Whole-number division drops the remainder: centres from 0 to 100 over four objects give a
    // step of 33, so the last centre lands on 99.
    const int32_t hstep = (uniform && ver != kAlignNone && n > 1) ? (hmax - hmin) / (n - 1) : 0;
    // The objects' areas are invalidated in the layout window's card coordinates.
    const WindowRef window = pedit::layoutstate().window;
    // Without a valid layout window the objects are still aligned; only the port and origin
    // changes are left out.
    const bool shown = IsValidWindowRef(window);
    GrafPtr saved = 0;
    if (shown) {
        GetPort(&saved);
        SetPort(GetWindowPort(window));
        pedit::clipup();
    }
    for (int32_t k = 0; k < n; k++) {
        Rect r = m[size_t(k)].r;
        if (!uniform || n == 1) {
            OffsetRect(&r, hmove(r, hor, x), 0);
            OffsetRect(&r, 0, vmove(r, ver, y));
        } else {
            if (hor != kAlignNone) {
                OffsetRect(&r, hmove(r, hor, x), 0);
                // Place k goes by list order, not by position: centres 90, 10 and 50 give a step
                // of 40 and become 10, 50 and 90, so objects may change places.
                OffsetRect(&r, 0, vmove(r, kAlignCentre, vmin + k * vstep));
            }
            if (ver != kAlignNone) {
                OffsetRect(&r, hmove(r, kAlignCentre, hmin + k * hstep), 0);
                OffsetRect(&r, 0, vmove(r, ver, y));
            }
        }
        const int16_t i = m[size_t(k)].index;
        // Called before mapspot, while the list still holds the old bounds; the second call then
        // covers the new ones.
        invalspot(list, i);
        pedit::mapspot(list, i, r, 0);
        invalspot(list, i);
    }
    if (shown) {
        // Undone in reverse order, the origin first, while the layout window's port is still
        // current.
        pedit::clipdown();
        SetPort(saved);
    }
}

void alignobj(Handle list) {
    pedit::spotdo(list);
    EditorPaintState& st = editorglobals.paint;
    InfoDialog d;
    if (!loadinfodialog(kAlignDialog, &d)) return;
    // A rule is stored as the offset from its group's first item: 2 (centres) selects item 3 + 2 =
    // 5.
    doradio(&d, kAlignHorFirst, kAlignHorLast, int16_t(kAlignHorFirst + st.alignhor));
    doradio(&d, kAlignVerFirst, kAlignVerLast, int16_t(kAlignVerFirst + st.alignver));
    setinfovalue(&d, kAlignUniform, st.alignuniform ? 1 : 0);
    const uint32_t menus = DisableMenuBar();
    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, nullptr, nullptr);
        if (item == kInfoOK || item == kInfoCancel) break;
        if (item >= kAlignHorFirst && item <= kAlignHorLast) doradio(&d, kAlignHorFirst, kAlignHorLast, item);
        if (item >= kAlignVerFirst && item <= kAlignVerLast) doradio(&d, kAlignVerFirst, kAlignVerLast, item);
        if (item == kAlignUniform) toggleinfo(&d, kAlignUniform);
    }
    // Comes before the test for OK so that Cancel gives the menu bar back too.
    ReEnableMenuBar(menus);
    if (item != kInfoOK) return;
    // The remembered rules change only after OK; a cancelled dialog leaves the earlier choice for
    // next time.
    st.alignhor = chosenradio(&d, kAlignHorFirst, kAlignHorLast);
    st.alignver = chosenradio(&d, kAlignVerFirst, kAlignVerLast);
    st.alignuniform = infovalue(&d, kAlignUniform) ? 1 : 0;
    alignspots(list, st.alignhor, st.alignver, st.alignuniform);
}

}  // namespace pellamy::paint
