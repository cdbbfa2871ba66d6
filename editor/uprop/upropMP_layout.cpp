// The user-property window's layout, scroll bars, scrolling and drawing (see upropMP_layout.h).
#include "editor/uprop/upropMP_layout.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/uprop/upropMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/textengine/weRT.h"

#include <algorithm>

namespace pellamy {
namespace {

EditorUpropState& U() {
    return editorglobals.uprop;
}

int32_t viewheight() {
    return U().viewbottom - U().viewtop;
}
int32_t viewwidth() {
    return U().viewright - U().viewleft;
}

}  // namespace

// Heights come from the engine's line ranges. A final return (character 13) adds the last line's
// height again, making room for the empty line where the caret stands: three lines of 12 pixels
// measure 36, or 48 when the text ends in a return.
int32_t proptextheight() {
    const WEReference we = U().propedit;
    if (!we) return 0;
    const int32_t lines = WECountLines(we);
    int32_t h = WEGetHeight(0, lines, we);
    const int32_t n = WEGetTextLength(we);
    if (n > 0 && WEGetChar(n - 1, we) == 13) h += WEGetHeight(lines - 1, lines, we);
    return h;
}

namespace {

// std::clamp needs a lower bound no greater than the upper one, so a maximum below the minimum is
// raised to it and the value settles on the minimum.
int32_t clampbar(const UpropBar& b, int32_t v) {
    return std::clamp(v, b.min, std::max(b.min, b.max));
}

void setbarvalue(UpropBar* b, int32_t v) {
    b->value = clampbar(*b, v);
}

}  // namespace

// Counts characters, not pixels; adjust and fixpropbar multiply the result by propCharWidth to
// estimate the width of unwrapped text.
int32_t longestline() {
    const WEReference we = U().propedit;
    if (!we) return 0;
    const int32_t lines = WECountLines(we);
    if (lines <= 1) return WEGetTextLength(we);
    int32_t longest = 0;
    for (int32_t i = 0; i < lines; i++) {
        int32_t a = 0, b = 0;
        WEGetLineRange(i, &a, &b, we);
        longest = std::max(longest, b - a);
    }
    return longest;
}

// Works from the port inwards: data area, list, pane, bars, then the text's destination. A port
// 360 high and 640 wide puts the data area at top 55, left 11, bottom 326, right 614, and the
// list's right edge at 203. Without a pane the rectangles are still set and the rest is skipped.
void adjust(const Rect& P) {
    EditorUpropState& u = U();
    u.bounds = P;
    u.datarect =
        Rect{int16_t(P.top + 55), int16_t(P.left + 11), int16_t(P.bottom - 34), int16_t(P.right - 26)};
    u.listrect = u.datarect;
    u.listrect.right = int16_t(u.listrect.left + 192);
    Rect view = u.listrect;
    view.right = int16_t(view.right - 15);
    view.top++, view.left++, view.bottom--, view.right--;
    // Rounds the list's height down to whole rows: 269 pixels hold 14 rows of 19, so the bottom
    // moves from 325 to 322. The pane's bottom follows from it, at 307.
    view.bottom = int16_t(view.top + (view.bottom - view.top) / kPropRowHeight * kPropRowHeight);
    u.listview = view;
    u.viewtop = u.listrect.top;
    u.viewleft = u.listrect.right;
    u.viewright = u.datarect.right;
    u.viewbottom = u.listview.bottom - 15;
    u.vcontrol.rect =
        Rect{int16_t(u.viewtop), int16_t(u.viewright), int16_t(u.viewbottom), int16_t(u.viewright + 15)};
    u.hcontrol.rect = Rect{int16_t(u.viewbottom), int16_t(u.viewleft), int16_t(u.viewbottom + 16),
                           int16_t(u.viewright + 1)};
    u.cornerect = Rect{int16_t(u.viewbottom), int16_t(u.viewright), int16_t(u.viewbottom + 16),
                       int16_t(u.viewright + 15)};
    const WEReference we = u.propedit;
    if (!we) return;
    // The destination starts 4 pixels right of the view's left edge and 2 below its top, shifted
    // back by the bars' values. propscrolltext uses the same offsets, and the two must agree or
    // the text would jump at the next scroll.
    u.destleft = u.viewleft + 4 - u.hcontrol.value;
    if (u.wraptext)
        u.destright = u.viewright - 4;
    else
        u.destright = std::max<int32_t>(u.destleft + longestline() * u.propCharWidth, u.viewright);
    u.desttop = u.viewtop + 2 - u.vcontrol.value;
    u.destbottom = u.viewbottom;
    LongRect v{u.viewtop, u.viewleft, u.viewbottom, u.viewright};
    LongRect d{u.desttop, u.destleft, u.destbottom, u.destright};
    // Both rectangles must reach the engine before WECalText, because the line breaks depend on
    // the destination's width, and the heights and line lengths read below depend on the breaks.
    WESetViewRect(&v, we);
    WESetDestRect(&d, we);
    WECalText(we);
    // The range first takes in the text as it now is, so that a caret on a line just added is not
    // held out of view by the range before it.
    fixtop();
    viewinsert();
    fixtop();
    fixpropbar();
}

// Changes the vertical bar's maximum and value but does not move the text. A text of 300 pixels in
// a view of 252 gives a maximum of 52; one that fits gives 0, which brings the value back to the
// top.
void fixtop() {
    EditorUpropState& u = U();
    const int32_t h = proptextheight();
    if (h > viewheight())
        u.vcontrol.max = h - viewheight() + 4;
    else
        u.vcontrol.max = 0;
    setbarvalue(&u.vcontrol, u.vcontrol.value);
}

void fixpropbar() {
    EditorUpropState& u = U();
    UpropBar& v = u.vcontrol;
    UpropBar& h = u.hcontrol;
    v.viewsize = viewheight();
    const int32_t d = proptextheight() - viewheight() + 4;
    if (d > 0 && u.propedit) {
        v.min = 0;
        v.max = d + 4;
        // Solves propscrolltext's formula for the value: with the view's top at 55 and the
        // destination's at 17, the bar stands at 40. The bar thus follows where the text really
        // is.
        setbarvalue(&v, u.viewtop - u.desttop + 2);
    } else {
        v.min = v.max = v.value = 0;
    }
    if (u.wraptext || !u.propedit) {
        h.min = h.max = h.value = 0;
    } else {
        const int32_t extent = longestline() * u.propCharWidth;
        if (extent > viewwidth() - 8) {
            h.min = 0;
            // The test above leaves 8 pixels for the margins, so an extent of 405 in a view of 411
            // gets here with a difference of -2, which the floor turns into 0.
            h.max = std::max<int32_t>(extent - viewwidth() + 4, 0);
            h.value = std::min(h.value, h.max);
            u.destright = u.destleft + extent;
            h.viewsize = viewwidth();
        } else {
            h.min = h.max = h.value = 0;
            u.destright = u.destleft + viewwidth();
        }
    }
    v.hidden = h.hidden = 0;
    propscrolltext();
}

// The bars' values decide the position and the engine is moved by the difference: a vertical value
// going from 0 to 40 takes the destination's top from 57 to 17, a scroll of -40. The destination
// is then read back so that the state's copy matches the engine's.
void propscrolltext() {
    EditorUpropState& u = U();
    const WEReference we = u.propedit;
    if (!we) return;
    LongRect d{};
    WEGetDestRect(&d, we);
    const int32_t top = u.viewtop + 2 - u.vcontrol.value;
    const int32_t left = u.viewleft + 4 - u.hcontrol.value;
    if (d.top != top || d.left != left) WEScroll(left - d.left, top - d.top, we);
    WEGetDestRect(&d, we);
    u.desttop = d.top, u.destleft = d.left, u.destbottom = d.bottom, u.destright = d.right;
}

// A caret less than one line height outside the view moves the bar by just that gap, so typing
// past the edge scrolls smoothly. One farther away makes a larger jump that leaves text visible
// around it. setbarvalue holds both to the bar's range, so that range must be current.
void viewinsert() {
    EditorUpropState& u = U();
    const WEReference we = u.propedit;
    if (!we) return;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    if (a != b) return;
    LongPt p{};
    int16_t lh = 0;
    WEGetPoint(a, 0, &p, &lh, we);
    const int32_t y = p.v, x = p.h, t = u.viewtop, bt = u.viewbottom;
    UpropBar& v = u.vcontrol;
    bool above = false;
    if (y < t) {
        above = true;
        if (t - y < lh)
            setbarvalue(&v, v.value + (y - t));
        else
            setbarvalue(&v, v.value + y - (lh + bt - t) / 2);
    } else if (y + lh > bt) {
        if (y + lh - bt < lh)
            setbarvalue(&v, v.value + (y + lh - bt));
        else
            setbarvalue(&v, v.value + y + lh - (lh + bt - t) / 2);
    }
    if (!above) {
        UpropBar& h = u.hcontrol;
        // Ten pixels more than the gap are scrolled, so the caret does not end up right at the
        // edge.
        if (x < u.viewleft)
            setbarvalue(&h, h.value + (x - u.viewleft - 10));
        else if (x > u.viewright)
            setbarvalue(&h, h.value + (x - u.viewright + 10));
    }
    propscrolltext();
}

// A page is the full visible height or width, with no overlap. The thumb's part falls to the
// default and does nothing here, since livetracking sets its value directly.
void upropscroll(UpropBar* bar, int16_t part) {
    const bool vertical = bar == &U().vcontrol;
    const int32_t page = vertical ? viewheight() : viewwidth();
    switch (part) {
    case kPartUp:
        if (bar->value > bar->min) setbarvalue(bar, bar->value - kPropArrowStep);
        break;
    case kPartDown:
        if (bar->value < bar->max) setbarvalue(bar, bar->value + kPropArrowStep);
        break;
    case kPartPageUp:
        setbarvalue(bar, bar->value - page);
        break;
    case kPartPageDown:
        setbarvalue(bar, bar->value + page);
        break;
    default:
        return;
    }
    propscrolltext();
}

void livetracking(UpropBar* bar, int32_t value) {
    setbarvalue(bar, value);
    propscrolltext();
}

// One call scrolls at most one arrow step per axis, so the caller repeats it while the drag lasts.
// The 20 pixels allowed below and to the right reach past the bars, and the axes are tested apart
// so a diagonal drag scrolls both.
void autotext(Point mouse) {
    EditorUpropState& u = U();
    if (mouse.v < u.viewtop)
        upropscroll(&u.vcontrol, kPartUp);
    else if (mouse.v > u.viewbottom + 20)
        upropscroll(&u.vcontrol, kPartDown);
    if (mouse.h < u.viewleft)
        upropscroll(&u.hcontrol, kPartUp);
    else if (mouse.h > u.viewright + 20)
        upropscroll(&u.hcontrol, kPartDown);
}

int16_t wheelprop(Point mouse, int16_t axis, int32_t delta, uint16_t modifiers, bool front) {
    EditorUpropState& u = U();
    if (!front) return kWheelNotHandled;
    const bool command = modifiers & kWheelCommand, option = modifiers & kWheelOption;
    // A positive delta moves towards the start. With no modifier, a delta of 1 over lines of 12
    // pixels scrolls the text 24 pixels, or the list 2 rows; with Command and Option together it
    // is 240 pixels or 20 rows.
    const int32_t factor = command && option ? 20 : command ? 10 : option ? 5 : 2;
    const bool overtext = mouse.v >= u.viewtop && mouse.v < u.viewbottom + 16 && mouse.h >= u.viewleft &&
                          mouse.h < u.viewright + 16;
    const Rect& l = u.listview;
    const bool overlist =
        mouse.v >= l.top && mouse.v < l.bottom && mouse.h >= l.left && mouse.h < l.right + 16;
    if (axis == kWheelVertical) {
        if (overtext && u.propedit) {
            const int32_t lh = WEGetHeight(0, 1, u.propedit);
            setbarvalue(&u.vcontrol, u.vcontrol.value - factor * delta * lh);
        } else if (overlist) {
            const int32_t rows = proprowcount();
            const int32_t shown = std::max<int32_t>((l.bottom - l.top) / kPropRowHeight, 1);
            // Stops at the last full screen of rows: 20 rows with 14 shown allow top rows 0 to 6,
            // and a list that fits stays at 0.
            u.toprow = std::clamp<int32_t>(u.toprow - factor * delta, 0, std::max<int32_t>(rows - shown, 0));
        }
    } else if (overtext) {
        setbarvalue(&u.hcontrol, u.hcontrol.value - factor * delta);
    }
    propscrolltext();
    return 0;
}

// The window counts as zoomed when it exactly matches the screen area less one pixel a side. A
// saved user state without height means none was saved, so the standard size is taken.
Rect zoomWindow(const Rect& screen) {
    EditorUpropState& u = U();
    Rect standard = screen;
    standard.top++, standard.left++, standard.bottom--, standard.right--;
    const Rect& now = u.upropwdrect;
    const bool zoomed = now.top == standard.top && now.left == standard.left &&
                        now.bottom == standard.bottom && now.right == standard.right;
    if (zoomed && u.userstate.bottom > u.userstate.top) {
        u.upropwdrect = u.userstate;
    } else {
        // `now` refers to upropwdrect itself, so it has to be copied before the next line
        // overwrites it.
        u.userstate = now;
        u.upropwdrect = standard;
    }
    adjust(Rect{0, 0, int16_t(u.upropwdrect.bottom - u.upropwdrect.top),
                int16_t(u.upropwdrect.right - u.upropwdrect.left)});
    return u.upropwdrect;
}

void liveresize(const Rect& content, const Rect& largest) {
    EditorUpropState& u = U();
    u.inliveresize = 1;
    Rect r = content;
    // The lower limit also bounds the upper one: if the largest area is narrower than 480, the
    // width is 480. The top left corner stays where the caller put it.
    const int16_t w =
        std::clamp<int16_t>(int16_t(r.right - r.left), kPropMinWidth,
                            std::max<int16_t>(int16_t(largest.right - largest.left), kPropMinWidth));
    const int16_t h =
        std::clamp<int16_t>(int16_t(r.bottom - r.top), kPropMinHeight,
                            std::max<int16_t>(int16_t(largest.bottom - largest.top), kPropMinHeight));
    r.right = int16_t(r.left + w), r.bottom = int16_t(r.top + h);
    u.upropwdrect = r;
    // With a pane, adjust ends in fixpropbar, which shows the bars again once their ranges fit the
    // new size.
    u.vcontrol.hidden = u.hcontrol.hidden = 1;
    adjust(Rect{0, 0, h, w});
    u.inliveresize = 0;
}

}  // namespace pellamy
