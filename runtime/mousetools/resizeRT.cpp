// Resizing spots by their corner knobs (see resizeRT.h).
#include "runtime/mousetools/resizeRT.h"
#include "runtime/mousetools/createRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/dragspotRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The native controls held to their natural size while resized: the styles, and the sizes taken where
// the theme has no measure of a kind (its metric answers 0).
constexpr int16_t kRelevanceBarStyle = 216, kLittleArrowsStyle = 217, kChasingArrowsStyle = 218,
                  kTriangleStyle = 219;
constexpr int16_t kBarHeight = 15, kLargeBarHeight = 20, kLargeBarSize = 2, kChasingArrowsSize = 32;
constexpr int16_t kSmallSize = 1;
constexpr int16_t kSmallDisclosureHeight = 16, kSmallDisclosureWidth = 17, kDisclosureRoom = 2;
constexpr int16_t kRelevanceBarHeight = 16, kLittleArrowsHeight = 24, kLittleArrowsWidth = 14,
                  kTriangleSize = 14, kLittleArrowsRoom = 2;
// The theme's metrics of a small disclosure button.
constexpr int16_t kThemeMetricSmallDisclosureButtonHeight = 23, kThemeMetricSmallDisclosureButtonWidth = 24;
// A pop-up is held 2 pixels taller than its control; a search field's control is 8 taller than its spot.
constexpr int16_t kPopupRoom = 2, kSearchFieldInset = 8;
// The area redrawn around the old and new rectangles, for knobs and frames outside the bounds.
constexpr int16_t kResizeSlop = 4;

// How a native control's size is held: the height exactly at the limit, or both at most the limits.
// The thickness hold keeps the side across a scroll bar (the height of a wide one, the width of a tall
// one) at most at the limit.
enum class Hold : int16_t { none, exactheight, atmost, thickness };
struct Limits {
    Hold hold = Hold::none;
    int16_t height = 0, width = 0;
};

// The rectangle the spot's live control wants (put up for the measurement and, when it was not up,
// taken down again); false when no control can be made.
bool measured(Handle list, int16_t index, Rect* best) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return false;
    const WindRecord& w = mainglobals.appshell.currwind;
    const bool wasup = IsValidControlHandle(ControlRef(uint32_t(peek32(&s, spotcontroloff))));
    const Handle drawn = mainglobals.rendering.pass.drawlist;
    mainglobals.rendering.pass.drawlist = list;
    const ControlRef c = docontrolup(&s, list == w.backspots);
    mainglobals.rendering.pass.drawlist = drawn;
    if (!c) return false;
    if (spottype(&s) == buttonpopupmenu)
        CalculateOurOwnControlRect(c, best, spottextfont(&s), spottextsize(&s));
    else
        GetBestControlRect(c, best, nullptr);
    if (!wasup) docontroldown(&s);
    putspotat(list, index, &s);
    return true;
}

// The theme's measure of the metric, or the size given where it has none.
int16_t metric(int16_t which, int16_t none) {
    const int32_t m = GetThemeMetric(which);
    return m ? int16_t(m) : none;
}

Limits limitsof(Handle list, int16_t index) {
    SpotRecord sr;
    if (!getspotat(list, index, &sr) || spotkind(&sr) != spotbutton) return {};
    const SpotRecord* s = &sr;
    if (!isversion4spot(spotbytes(s))) return {};
    const int16_t style = spottype(s);
    const bool small = getTabOrArrowOrBtnSize(spotbytes(s)) == kSmallSize;
    Rect best;
    switch (style) {
    case buttonprogressbar:
    case buttonindeterminatebar: {
        const int16_t h =
            getTabOrArrowOrBtnSize(spotbytes(s)) == kLargeBarSize ? kLargeBarHeight : kBarHeight;
        return {Hold::exactheight, h, h};
    }
    case kChasingArrowsStyle:
        return {Hold::atmost, kChasingArrowsSize, kChasingArrowsSize};
    case buttondisclosure: {
        const int16_t h =
            metric(small ? kThemeMetricSmallDisclosureButtonHeight : kThemeMetricDisclosureButtonHeight,
                   small ? kSmallDisclosureHeight : 0);
        const int16_t w =
            metric(small ? kThemeMetricSmallDisclosureButtonWidth : kThemeMetricDisclosureButtonWidth,
                   small ? kSmallDisclosureWidth : 0);
        return {Hold::atmost, int16_t(h + kDisclosureRoom), int16_t(w + kDisclosureRoom)};
    }
    case buttonscrollbar: {
        const int16_t t = metric(small ? kThemeMetricSmallScrollBarWidth : kThemeMetricScrollBarWidth, 0);
        return {Hold::thickness, t, t};
    }
    case kRelevanceBarStyle: {
        const int16_t h = metric(kThemeMetricRelevanceIndicatorHeight, kRelevanceBarHeight);
        return {Hold::exactheight, h, h};
    }
    case kLittleArrowsStyle: {
        const int32_t h = GetThemeMetric(kThemeMetricLittleArrowsHeight),
                      w = GetThemeMetric(kThemeMetricLittleArrowsWidth);
        return {Hold::atmost, h ? int16_t(h + kLittleArrowsRoom) : kLittleArrowsHeight,
                w ? int16_t(w + kLittleArrowsRoom) : kLittleArrowsWidth};
    }
    case kTriangleStyle:
        return {Hold::atmost, metric(kThemeMetricDisclosureTriangleHeight, kTriangleSize),
                metric(kThemeMetricDisclosureTriangleWidth, kTriangleSize)};
    case buttonpopupmenu:
        if (!measured(list, index, &best)) return {};
        return {Hold::exactheight, int16_t(best.bottom - best.top + kPopupRoom),
                std::max<int16_t>(kMinControlWidth, int16_t(best.right - best.left))};
    case buttonsegmented:
        if (!measured(list, index, &best)) return {};
        return {Hold::atmost, int16_t(best.bottom - best.top), int16_t(best.right - best.left)};
    case buttoncombobox:
        if (!measured(list, index, &best)) return {};
        return {Hold::exactheight, int16_t(best.bottom - best.top), 0};
    case buttonsearchfield:
        if (!measured(list, index, &best)) return {};
        return {Hold::exactheight, int16_t(best.bottom - best.top - kSearchFieldInset), 0};
    default:
        return {};
    }
}

// The pointer corrected by the native control's limits, measured from the anchor away from it.
void holdsize(const Limits& l, Point anchor, Point* p) {
    const int16_t dv = p->v < anchor.v ? -1 : 1, dh = p->h < anchor.h ? -1 : 1;
    if (l.hold == Hold::exactheight) {
        p->v = int16_t(anchor.v + dv * l.height);
        return;
    }
    if (l.hold == Hold::thickness) {
        if (std::abs(p->v - anchor.v) < std::abs(p->h - anchor.h)) {
            if (std::abs(p->v - anchor.v) > l.height) p->v = int16_t(anchor.v + dv * l.height);
        } else if (std::abs(p->h - anchor.h) > l.width) {
            p->h = int16_t(anchor.h + dh * l.width);
        }
        return;
    }
    if (std::abs(p->v - anchor.v) > l.height) p->v = int16_t(anchor.v + dv * l.height);
    if (std::abs(p->h - anchor.h) > l.width) p->h = int16_t(anchor.h + dh * l.width);
}

bool samerect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

int16_t resizespot(Handle list, int16_t index, Point start, int16_t corner) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return 0;
    const Rect start0 = spotbounds(&s);
    const Limits limits = limitsof(list, index);
    // The anchor is the corner across from the grabbed one.
    const bool top = corner == kCornerTopLeft || corner == kCornerTopRight;
    const bool left = corner == kCornerTopLeft || corner == kCornerBottomLeft;
    const bool popup = spottype(&s) == buttonpopupmenu && limits.hold != Hold::none;
    const bool autowidth = spothasflag(&s, spotflagautowidth);
    getspotat(list, index, &s);
    if (popup) {
        // The pop-up starts from its control's size (its own width without autoWidth), a pixel in from
        // the grabbed side.
        Rect r = start0;
        r.bottom = int16_t(r.top + limits.height);
        if (autowidth) r.right = int16_t(r.left + limits.width);
        OffsetRect(&r, 0, top ? 1 : -1);
        setspotbounds(&s, r);
        putspotat(list, index, &s);
    }
    if (limits.hold != Hold::none) {
        Rect grown = start0;
        InsetRect(&grown, -kResizeSlop, -kResizeSlop);
        const WindowRef window = mainglobals.appshell.currwind.window;
        if (window && IsValidWindowRef(window)) InvalWindowRect(window, &grown);
    }
    const Rect before = spotbounds(&s);
    const Point moving{top ? before.top : before.bottom, left ? before.left : before.right};
    const Point anchor{top ? before.bottom : before.top, left ? before.right : before.left};
    const int16_t offv = int16_t(start.v - moving.v), offh = int16_t(start.h - moving.h);
    drawhand(list, index);
    xorpen();
    Rect last = before;
    displayspot(list, index, &last);
    int16_t axis = 0;
    while (stilldown()) {
        Point p;
        getmouse(&p);
        p.v = int16_t(p.v - offv);
        p.h = int16_t(p.h - offh);
        if (limits.hold != Hold::none)
            holdsize(limits, anchor, &p);
        else
            procon(anchor, moving, &p, &axis);
        Rect r;
        Pt2Rect(p, anchor, &r);
        if (EmptyRect(&r) || samerect(r, last)) continue;
        displayspot(list, index, &last);
        displayspot(list, index, &r);
        last = r;
    }
    displayspot(list, index, &last);
    invalspot(list, index);
    const bool option = (mainglobals.appshell.theevent.modifiers & optionKey) != 0;
    mapspot(list, index, &last, option ? 1 : 0);
    if (popup && getspotat(list, index, &s)) {
        Rect r = spotbounds(&s);
        r.bottom = int16_t(r.top + limits.height);
        if (autowidth) r.right = int16_t(r.left + limits.width);
        setspotbounds(&s, r);
        putspotat(list, index, &s);
        last = r;
    }
    Rect both;
    UnionRect(&start0, &last, &both);
    InsetRect(&both, -kResizeSlop, -kResizeSlop);
    const WindowRef window = mainglobals.appshell.currwind.window;
    if (window && IsValidWindowRef(window)) {
        InvalWindowRect(window, &both);
        SetPort(GetWindowPort(window));
    }
    invalspot(list, index);
    redrawspots(list, &both);
    return resizemessage(list, index);
}
