// Resizing spots by their corner knobs (see resizeRT.h).
#include "runtime/mousetools/resizeRT.h"
#include "runtime/mousetools/createRT.h"

#include "platform/quickdraw/QuickDraw.h"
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
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"

#include <cstdlib>

namespace {

// The native controls held to their natural size while resized: the styles and their limits.
constexpr int16_t kProgressBarStyle = 214, kIndeterminateBarStyle = 215, kChasingArrowsStyle = 218;
constexpr int16_t kBarHeight = 15, kLargeBarHeight = 20, kLargeBarSize = 2, kChasingArrowsSize = 32;
// The area redrawn around the old and new rectangles, for knobs and frames outside the bounds.
constexpr int16_t kResizeSlop = 4;

// How a native control's size is held: the height exactly at the limit, or both at most the limits.
enum class Hold : int16_t { none, exactheight, atmost };
struct Limits {
    Hold hold = Hold::none;
    int16_t height = 0, width = 0;
};

Limits limitsof(const SpotRecord* s) {
    if (!isversion4spot(spotbytes(s))) return {};
    const int16_t style = spottype(s);
    if (style == kProgressBarStyle || style == kIndeterminateBarStyle) {
        const int16_t h =
            getTabOrArrowOrBtnSize(spotbytes(s)) == kLargeBarSize ? kLargeBarHeight : kBarHeight;
        return {Hold::exactheight, h, h};
    }
    if (style == kChasingArrowsStyle) return {Hold::atmost, kChasingArrowsSize, kChasingArrowsSize};
    return {};
}

// The pointer corrected by the native control's limits, measured from the anchor away from it.
void holdsize(const Limits& l, Point anchor, Point* p) {
    const int16_t dv = p->v < anchor.v ? -1 : 1, dh = p->h < anchor.h ? -1 : 1;
    if (l.hold == Hold::exactheight) {
        p->v = int16_t(anchor.v + dv * l.height);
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
    const Rect before = spotbounds(&s);
    const Limits limits = limitsof(&s);
    // The anchor is the corner across from the grabbed one.
    const bool top = corner == kCornerTopLeft || corner == kCornerTopRight;
    const bool left = corner == kCornerTopLeft || corner == kCornerBottomLeft;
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
    Rect both;
    UnionRect(&before, &last, &both);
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
