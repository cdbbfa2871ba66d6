// The card window's run routine, drawing and scrolling (see mainRT_edit.h).
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/appshellown.h"
#include "runtime/appshell/findRT_show.h"

#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/fatalRT.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_keys.h"
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSpotScriptLevel = 2;  // the script cache's level of spot scripts
constexpr int16_t kRedrawOutset = 4;     // a partial redraw covers its rectangle grown by this much
constexpr RGBColor kMarginGray{0xA000, 0xA000, 0xA000};
constexpr Pattern kMarginPattern{{0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}};

// The card's size (width h, height v) from the background; a record without one has the size of
// its interior, so that no margin is drawn.
Point cardsize(const WindRecord& r, const Rect& interior) {
    // Point is built with v first, so the height leads in both returns. The size test comes before
    // the pointer is taken because a shorter block could not hold the two fields read from it.
    if (!validhandle(r.backdata) || GetHandleSize(r.backdata) < Size(sizeof(BackObject)))
        return Point{int16_t(interior.bottom - interior.top), int16_t(interior.right - interior.left)};
    const uint8_t* p = HandlePtr(r.backdata);
    return Point{peek16(p, offsetof(BackObject, height)), peek16(p, offsetof(BackObject, width))};
}

void erase(const Rect* r) {
    myEraseRect(r);
}

int16_t width(const Rect& r) {
    return int16_t(r.right - r.left);
}
int16_t height(const Rect& r) {
    return int16_t(r.bottom - r.top);
}

// Fills a margin solid gray (the margin pattern with both colours gray).
void fillmargin(const Rect& r, Point from, Point to) {
    // The port's colours are put back at the end, so callers can fill margins in the middle of
    // other drawing. With fore and back colour equal, the pattern's set and clear bits come out as
    // the same gray.
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    RGBForeColor(&kMarginGray);
    RGBBackColor(&kMarginGray);
    FillRect(&r, &kMarginPattern);
    // The black line is the card's visible edge. It lies one pixel before the filled rectangle,
    // which both callers start at the card's size plus 1.
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    MoveTo(from.h, from.v);
    LineTo(to.h, to.v);
    RGBForeColor(&fore);
    RGBBackColor(&back);
}

// The key step: the key (character code and key code, the low 16 bits) goes to the key dispatcher.
int16_t keystep(int32_t value) {
    return charcase(int16_t(value & 0xFFFF));
}

// Fields, graphics and bitmaps get their turn on every call, but the card gets "idle" only once
// idleTicks have passed. The next time counts from this turn, not from the time that was due: with
// idleTicks 10 and a turn at tick 507, the next message goes out at 517 or later, so a late turn
// is not followed by a burst. It is stored before the send, so an idle step run from within the
// handler does not send again during that interval.
int16_t idlestep(WindowRef window) {
    idlefield();
    idlegraphic();
    bmapidle();
    const int32_t now = int32_t(TickCount());
    if (now < mainglobals.appshell.nextidle) return 0;
    mainglobals.appshell.nextidle = now + mainglobals.appshell.idleTicks;
    const int16_t err = sendtocard("idle", window);
    // The animated cursor a script set ends at the first idle turn after it.
    if (!mainglobals.appshell.lockCursor) removecursortimer();
    return err;
}

// The click step of a card window: a press on one of its scroll bars scrolls and sends
// "scrollWindow"; any other click goes to the tools.
int16_t clickcard(WindowRef window, Point where) {
    WindRecord& c = mainglobals.appshell.currwind;
    // The click comes in card coordinates, while the cursor choice and the scroll bars work in
    // window coordinates, so the scroll values are subtracted. With the vertical bar at 100, a
    // click at card v 250 is at window v 150.
    if (!mainglobals.appshell.lockCursor)
        curscase(Point{int16_t(where.v - GetControl32BitValue(c.vercontrol)),
                       int16_t(where.h - GetControl32BitValue(c.horcontrol))});
    // FindControl and the scroll action need the port's origin at the window's corner. The paths
    // that go on to the tools or to "scrollWindow" call clipup first, as those work in card
    // coordinates.
    clipdown();
    Point inwindow{int16_t(where.v - GetControl32BitValue(c.vercontrol)),
                   int16_t(where.h - GetControl32BitValue(c.horcontrol))};
    ControlRef hit = 0;
    FindControl(inwindow, window, &hit);
    if (hit && (hit == c.horcontrol || hit == c.vercontrol)) {
        // The tracked control is published only while TrackControl runs. TrackControl returns when
        // the mouse is released and meanwhile calls PeditRTscrollcard again and again, which does
        // the scrolling.
        mainglobals.functions.trackedcontrol = hit;
        TrackControl(hit, inwindow, PeditRTscrollcard);
        mainglobals.functions.trackedcontrol = 0;
        // The window may have closed or another may have become current during the tracking, so it
        // is tested and its record read again before a message goes to its card.
        if (!IsValidWindowRef(window) || !makewindowcurrent(window)) return 0;
        clipup();
        return sendtocard("scrollWindow", window);
    }
    // FindControl does not report an inactive control, so the bars' rectangles are tested by hand.
    // Without this a click on a dimmed bar would reach the tools as a click on the card beneath
    // it.
    if (!hit) {
        for (ControlRef bar : {c.horcontrol, c.vercontrol}) {
            Rect b;
            if (IsControlVisible(bar) && PtInRect(inwindow, GetControlBounds(bar, &b))) {
                clipup();
                return 0;  // an inactive scroll bar
            }
        }
    }
    clipup();
    // The tools: their messages report no errors of their own while the send depth is 1; the click
    // reports the tools' result once, as an outermost send would.
    cleartooltip();
    // The depth ends at 0 whatever it was before, so this step belongs at the outermost level, not
    // inside a running send. doerror has to come while the depth is still 1.
    int16_t& depth = mainglobals.interpreter.senddepth;
    depth = 1;
    mainglobals.functions.clickloc = where;
    int16_t result = mainglobals.hooks.tools.handletools(where, where, 0);
    result = doerror(result);
    depth = 0;
    return result;
}

// The value picks how much is done. With 1 the card first gets "presizeWindow" and then the spots
// follow the new size; with another nonzero value the spots follow without the message; with 0
// only the bars, the controls and the stored rectangle are brought up to date.
int16_t resizestep(WindowRef window, int32_t value) {
    WindRecord& c = mainglobals.appshell.currwind;
    lowrectbar();
    lowfixbar();
    SquashControls(window);  // the live controls come back at their spots' new places
    const Rect b = WindowBounds(window);
    const Rect whole{0, 0, height(b), width(b)};
    InvalWindowRect(window, &whole);
    // The handler may show or hide the pen or make another window current. The window is therefore
    // made current again, its port set, and ShowPen or HidePen repeated until the pen level is
    // what it was; both act on the current port, so SetPort must come first.
    if (value == 1) {
        const CGrafPtr port = windowport();
        const int16_t pen = GetPortPenVisibility(port);
        sendtocard("presizeWindow", window);
        if (!makewindowcurrent(window)) return 0;
        SetPort(windowport());
        while (GetPortPenVisibility(port) < pen) ShowPen();
        while (GetPortPenVisibility(port) > pen) HidePen();
    }
    // The rectangle goes into the window's record in the order top, left, bottom, right, two bytes
    // each, and only when the block is long enough to hold a whole WindObject.
    if (validhandle(c.windata) && GetHandleSize(c.windata) >= Size(sizeof(WindObject))) {
        uint8_t* p = HandlePtr(c.windata);
        const size_t at = offsetof(WindObject, rect);
        const int16_t r[4] = {b.top, b.left, b.bottom, b.right};
        for (size_t k = 0; k < 4; k++) std::memcpy(p + at + 2 * k, &r[k], 2);
    }
    // The spots follow the window's new size by their anchors.
    if (value != 0) resizespots(&c, kLayoutBoth, 0, 0);
    UnsquashDefaults(&c, false);
    putwind(window, &c);
    if (c.path) checkerr(changevir(c.path, c.windid), "mainRT", "runedit", __LINE__);
    lowrectbar();
    lowfixbar();
    return 0;
}

// The cursor step: the cursor for the point (window coordinates), then, with mouse messages allowed
// under the browse tool, the spot under the mouse (card coordinates) handed to the mouse tracking. An
// open field is the spot under the mouse wherever it covers the point.
int16_t cursorstep(int32_t value) {
    // The high 16 bits are v and the low 16 bits h: 0x00640032 is v 100, h 50. The casts to
    // int16_t keep negative coordinates, which occur when the mouse is above or left of the
    // window.
    const Point local{int16_t(value >> 16), int16_t(value & 0xFFFF)};
    if (!mainglobals.appshell.lockCursor) curscase(local);
    const WindRecord& c = mainglobals.appshell.currwind;
    if (!mainglobals.appshell.allowMouseMessages || c.thetool != kToolBrowse) return 0;
    const Point where{int16_t(local.v + GetControl32BitValue(c.vercontrol)),
                      int16_t(local.h + GetControl32BitValue(c.horcontrol))};
    Rect interior;
    getinterior(&interior);
    if (!PtInRect(where, &interior)) return trackmouse(Handle{}, -1);  // the mouse left every spot
    Handle list{};
    int16_t index = spotunder(where, &list);
    const AppShellState& a = mainglobals.appshell;
    // The open field counts only when its list is one of the current window's two lists. Another
    // window's open field could otherwise cover the same coordinates and take the mouse here.
    const bool fieldhere =
        a.openfieldlist && (a.openfieldlist == c.cardspots || a.openfieldlist == c.backspots);
    if (a.openfield >= 0 && fieldhere && ptinspot(a.openfieldlist, a.openfield, where)) {
        list = a.openfieldlist;
        index = a.openfield;
    }
    return trackmouse(list, index);
}

}  // namespace

// Turns the C string into a Pascal string, with the length in the first byte, and sends it to the
// window's card. Text beyond 255 characters is cut off, as the length byte can count no further.
int16_t sendtocard(const char* text, WindowRef window) {
    Str255 m;
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    m[0] = uint8_t(n);
    std::memcpy(m + 1, text, n);
    return cardsend(m, 0, window);
}

// The record is read into a local first, so a failed lookup leaves the current window as it was.
// The current record is a copy: a change to it reaches the window list only through putwind, as
// resizestep does.
bool makewindowcurrent(WindowRef window) {
    WindRecord r;
    if (!window || !getwind(window, &r)) return false;
    mainglobals.appshell.currwind = r;
    return true;
}

// The single entry for a card window's events. Each step first makes the window current and sets
// its port, because the step functions take the bars, spots and tool from the current record and
// not from an argument. An unknown window or step gives 0. For a click the value packs v in the
// high and h in the low 16 bits, in card coordinates; the cursor step packs its point the same way
// in window coordinates.
int16_t runedit(int16_t step, int32_t value, WindowRef window) {
    if (!makewindowcurrent(window)) return 0;
    SetPort(windowport());
    switch (step) {
    case kStepRedraw:
        lowfixbar();
        UnsquashDefaults(&mainglobals.appshell.currwind, false);
        drawcase(1);
        drawgrow(&mainglobals.appshell.currwind);
        drawmovies(window);
        framefind(window);  // the found text in this window is framed again over the card
        return 0;
    case kStepClick:
        return clickcard(window, Point{int16_t(value >> 16), int16_t(value & 0xFFFF)});
    case kStepResize:
        return resizestep(window, value);
    case kStepIdle:
        return idlestep(window);
    case kStepKey:
        return keystep(value);
    case kStepCursor:
        return cursorstep(value);
    default:
        return 0;
    }
}

// ---- coordinate modes ----

void modeup(WindowRef window) {
    // Puts the port into card coordinates: the origin becomes the scroll position, so with the
    // bars at h 30 and v 100 the window's top left pixel is card point h 30, v 100. The clip
    // leaves out the strips of both bars, judged by the horizontal one alone. It is set after
    // SetOrigin because the bounds it is made from move with the origin.
    WindRecord r;
    if (!window || !getwind(window, &r)) return;
    const CGrafPtr port = GetWindowPort(window);
    SetPort(port);
    SetOrigin(int16_t(GetControl32BitValue(r.horcontrol)), int16_t(GetControl32BitValue(r.vercontrol)));
    Rect b;
    GetPortBounds(port, &b);
    if (IsControlVisible(r.horcontrol)) {
        b.bottom = int16_t(b.bottom - mainglobals.appshell.scrollbarwidth);
        b.right = int16_t(b.right - mainglobals.appshell.scrollbarwidth);
    }
    ClipRect(&b);
}

void modedown(WindowRef window) {
    // The counterpart of modeup: the window's top left is 0, 0 again and the clip no longer leaves
    // out the bars, so that controls can be drawn and hit at their own bounds.
    const CGrafPtr port = GetWindowPort(window);
    if (!port) return;
    SetPort(port);
    SetOrigin(0, 0);
    const Rect clip = offscreenclip();
    ClipRect(&clip);
}

// ---- scroll bars ----

void lowrectbar() {
    const WindRecord& c = mainglobals.appshell.currwind;
    clipdown();
    Rect p;
    GetPortBounds(windowport(), &p);
    const int16_t w = mainglobals.appshell.scrollbarwidth;
    // The bars overlap the window's edge by a pixel on the outer sides. In a port 400 wide and 300
    // high with a bar width of 15, the vertical bar spans h 385 to 401 and v -1 to 286, the
    // horizontal one h -1 to 386 and v 285 to 301, which leaves the bottom right corner for the
    // grow box.
    const Rect vbar{-1, int16_t(p.right - w), int16_t(p.bottom + 1 - w), int16_t(p.right + 1)};
    const Rect hbar{int16_t(p.bottom - w), -1, int16_t(p.bottom + 1), int16_t(p.right + 1 - w)};
    SetControlBounds(c.vercontrol, &vbar);
    SetControlBounds(c.horcontrol, &hbar);
    Rect interior;
    getinterior(&interior);
    const Point card = cardsize(c, interior);
    // A card smaller than the interior has nothing to scroll to, so its bar goes back to 0;
    // otherwise an offset from when the window was smaller would keep part of the card out of
    // view.
    if (card.h < width(interior)) SetControl32BitValue(c.horcontrol, 0);
    if (card.v < height(interior)) SetControl32BitValue(c.vercontrol, 0);
    clipup();
}

void lowfixbar() {
    const WindRecord& c = mainglobals.appshell.currwind;
    clipdown();
    Rect interior;
    getinterior(&interior);
    const Point card = cardsize(c, interior);
    // The largest scroll value is the one that brings the card's far edge to the interior's: a
    // card 600 high in an interior of 400 scrolls to 200 at most. A card that fits gives 0 instead
    // of a negative maximum.
    SetControl32BitMaximum(c.horcontrol, std::max(0, card.h - width(interior)));
    SetControl32BitMaximum(c.vercontrol, std::max(0, card.v - height(interior)));
    SetControlViewSize(c.vercontrol, height(interior) + 1);
    SetControlViewSize(c.horcontrol, width(interior) + 1);
    clipup();
}

// The action TrackControl calls while the mouse is held on a bar, with the port in window
// coordinates. For an arrow it moves the pixels already on screen and draws only the strip they
// uncover; for a page or the thumb it draws the whole visible interior. When the position cannot
// change on an arrow, nothing is drawn.
void PeditRTscrollcard(ControlRef control, int16_t part) {
    const WindRecord& c = mainglobals.appshell.currwind;
    const CGrafPtr port = windowport();
    if (!port || (control != c.horcontrol && control != c.vercontrol)) return;
    const bool vertical = control == c.vercontrol;
    RgnHandle saved = NewRgn(), uncovered = NewRgn();
    GetPortVisibleRegion(port, saved);
    Rect interior;
    getinterior(&interior);
    const int32_t v = GetControl32BitValue(control);
    const int32_t page = vertical ? height(interior) : width(interior);
    const int32_t step = mainglobals.appshell.cardScrollStep;
    bool redraw = true;
    switch (part) {
    case kControlUpButtonPart: {
        if (v <= 0) {
            redraw = false;
            break;
        }
        // The last step is cut short so that the value ends exactly at 0. At value 5 with a step
        // of 16 the card moves by 5, and the pixels move down or right by the same 5, which keeps
        // them in line with the value.
        const int32_t s = v <= step ? v : step;
        SetControl32BitValue(control, v - s);
        ScrollRect(&interior, int16_t(vertical ? 0 : s), int16_t(vertical ? s : 0), uncovered);
        break;
    }
    case kControlDownButtonPart: {
        const int32_t max = GetControl32BitMaximum(control);
        if (v >= max) {
            redraw = false;
            break;
        }
        const int32_t s = std::min(step, max - v);
        SetControl32BitValue(control, v + s);
        ScrollRect(&interior, int16_t(vertical ? 0 : -s), int16_t(vertical ? -s : 0), uncovered);
        break;
    }
    case kControlPageUpPart:
    case kControlPageDownPart:
    case kControlIndicatorPart:
        // For the thumb TrackControl has already set the value, so only the redraw is left. The
        // page parts need no limits here, as the control itself holds its value between its
        // minimum and maximum.
        RectRgn(uncovered, &interior);
        SectRgn(uncovered, saved, uncovered);
        if (part == kControlPageUpPart) SetControl32BitValue(control, v - page);
        if (part == kControlPageDownPart) SetControl32BitValue(control, v + page);
        break;
    default:
        redraw = false;
        break;
    }
    if (redraw) {
        QDAddRectToDirtyRegion(port, &interior);  // the moved pixels
        // The visible region confines drawcase to the uncovered part; the clip could not do so,
        // because drawcase sets its own. The region is in window coordinates, so it is set before
        // clipup, and the saved one is put back only after clipdown.
        SetPortVisibleRegion(port, uncovered);
        clipup();
        drawcase(1);
        drawmovies(c.window);
        clipdown();
        SetPortVisibleRegion(port, saved);
        Draw1Control(control);
    }
    DisposeRgn(saved);
    DisposeRgn(uncovered);
}

void drawgrow(const WindRecord* record) {
    if (!record || !IsValidWindowRef(record->window)) return;
    const int16_t style = windowstyle(*record);
    if (style != kStyleStandard && style != kStyleScrolling && style != kStylePalette &&
        !IsMetalWindow(record->window))
        return;
    // The caller's port comes back, but the window's own port is left in card coordinates
    // whichever mode it was in before. A caller that needs window coordinates has to switch again.
    GrafPtr saved;
    GetPort(&saved);
    modedown(record->window);
    PenNormal();
    // The metal grow box is drawn by the window layer's metal look once it exists.
    Draw1Control(record->horcontrol);
    Draw1Control(record->vercontrol);
    modeup(record->window);
    SetPort(saved);
}

// ---- drawing ----

void drawcase(int16_t flag) {
    // Draws the current window's card: gray margins beyond the card, a white ground under it, then
    // the spots. It relies on the port being in card coordinates. A nonzero flag means drawing for
    // the screen, which is skipped while the pen is hidden; 0 draws regardless, as imagedit needs.
    const WindRecord& c = mainglobals.appshell.currwind;
    const CGrafPtr port = windowport();
    if (!port) return;
    SetPort(port);
    if (flag && GetPortPenVisibility(port) != 0) return;
    if (mainglobals.appshell.msgwindow && GetWindowPort(WindowRef(mainglobals.appshell.msgwindow)) == port)
        return;
    PixMapHandle pm = GetPortPixMap(port);
    LockPixels(pm);
    PenNormal();
    Rect interior;
    getinterior(&interior);
    RgnHandle& clip = appshellown().marginclip;  // made on first use and kept
    if (!clip) clip = NewRgn();
    GetClip(clip);
    ClipRect(&interior);
    const Point card = cardsize(c, interior);
    // The right margin runs the full height of the interior, and the lower one stops at the card's
    // width plus 1, so the corner is filled once. With a card 300 wide and an interior reaching
    // 400, the right margin covers 301 to 400 and the edge line stands at 300.
    if (card.h < interior.right)
        fillmargin(Rect{interior.top, int16_t(card.h + 1), interior.bottom, interior.right}, Point{0, card.h},
                   Point{card.v, card.h});
    if (card.v < interior.bottom)
        fillmargin(Rect{int16_t(card.v + 1), interior.left, interior.bottom, int16_t(card.h + 1)},
                   Point{card.v, 0}, Point{card.v, card.h});
    SetClip(clip);
    if (!IsMetalWindow(c.window)) ClipRect(&interior);
    if (flag) EconomyFlush(port, RgnHandle{});
    SetThemeWindowBackground(c.window, windowbrush(&c));
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    Rect cardarea{0, 0, card.v, card.h}, erasearea;
    if (SectRect(&cardarea, &interior, &erasearea)) erase(&erasearea);
    // What is drawn: the interior as far as it is visible. It is taken before the card is drawn, which
    // leaves the port's whole bounds visible when it ends.
    RgnHandle drawn = NewRgn();
    RectRgn(drawn, &interior);
    RgnHandle vis = NewRgn();
    GetPortVisibleRegion(port, vis);
    SectRgn(drawn, vis, drawn);
    Rect box;
    GetRegionBounds(drawn, &box);
    DisposeRgn(vis);
    DisposeRgn(drawn);
    backspot(0);
    // The knobs of selected spots are not drawn with the card: whoever redraws the window after a
    // selection paints them over it (drawact), as they are painted in exclusive-or.
    SetPort(port);
    UnlockPixels(pm);
    // With nothing visible the port is not marked dirty and neither the count nor the last area
    // changes, so both tell of drawing that could be seen.
    if (EmptyRect(&box)) return;
    QDAddRectToDirtyRegion(port, &box);
    Rect bounds;
    GetPortBounds(port, &bounds);
    // From card to window coordinates: with the port's top at 100, a box starting at v 120 is kept
    // as starting at 20.
    OffsetRect(&box, int16_t(-bounds.left), int16_t(-bounds.top));
    AppShellOwn& own = appshellown();
    own.drawcount++;
    own.lastdrawn = box;
}

// Redraws a window, or the part of it in area (card coordinates), whichever window is current. The
// current record is swapped for this window's because drawcase reads only that, and it comes back
// at the end together with the port, the clip and the visible region.
void drawedit(const WindRecord* record, const Rect* area) {
    if (!record || !record->window || mainglobals.appshell.windcount <= 0) return;
    const WindRecord savedwind = mainglobals.appshell.currwind;
    if (!getwind(record->window, &mainglobals.appshell.currwind)) return;
    GrafPtr savedport;
    GetPort(&savedport);
    const CGrafPtr port = windowport();
    SetPort(port);
    clipup();
    Rect r;
    getinterior(&r);
    // The area left due, in local coordinates, joins the rectangle.
    const bool due = mainglobals.appshell.drawdue == record->window;
    Rect joined, left = appshellown().duearea;
    if (area && due && !EmptyRect(&left)) {
        Rect portbounds;
        GetPortBounds(port, &portbounds);
        OffsetRect(&left, portbounds.left, portbounds.top);
        UnionRect(area, &left, &joined);
        area = &joined;
    }
    // The area left due is cleared before the drawing, so it is not drawn a second time. Without
    // an area the whole interior is drawn, which covers what was due as well.
    if (due) mainglobals.appshell.drawdue = 0, appshellown().duearea = Rect{};
    if (area) {
        Rect grown = *area;
        // An area from 10 to 50 grows to 6 to 54 and is then cut to the interior. One wholly
        // outside leaves an empty rectangle, so nothing of the card shows.
        InsetRect(&grown, -kRedrawOutset, -kRedrawOutset);
        if (!SectRect(&grown, &r, &r)) r = Rect{};
    }
    // R in window coordinates, for taking it out of the update area once drawn.
    Rect valid = r, portbounds;
    GetPortBounds(port, &portbounds);
    OffsetRect(&valid, int16_t(-portbounds.left), int16_t(-portbounds.top));
    RgnHandle savedvis = NewRgn(), savedclip = NewRgn(), redraw = NewRgn();
    GetPortVisibleRegion(port, savedvis);
    RectRgn(redraw, &r);
    SectRgn(redraw, savedvis, redraw);
    // Narrowing the visible region is what really limits the redraw, since drawcase replaces the
    // clip with the interior. It is intersected with the old region so that covered parts of the
    // window stay excluded.
    SetPortVisibleRegion(port, redraw);
    GetClip(savedclip);
    SetThemeWindowBackground(record->window, windowbrush(&mainglobals.appshell.currwind));
    ClipRect(&r);
    lockscreen();
    drawcase(1);
    drawmovies(mainglobals.appshell.currwind.window);
    framefind(record->window);
    unlockscreen();
    if (GetPortPenVisibility(port) == 0) {
        RgnHandle flush = NewRgn();
        RectRgn(flush, &r);
        EconomyFlush(port, flush);
        DisposeRgn(flush);
    }
    SetPort(port);
    SetClip(savedclip);
    drawgrow(&mainglobals.appshell.currwind);
    if (area)
        ValidWindowRect(record->window, &valid);
    else
        ValidWindow(record->window);  // the whole window, its bars and grow box included, is drawn
    SetPortVisibleRegion(port, savedvis);
    DisposeRgn(savedvis);
    DisposeRgn(savedclip);
    DisposeRgn(redraw);
    mainglobals.appshell.currwind = savedwind;
    SetPort(savedport);
}

void drawleftdue() {
    const WindowRef window = mainglobals.appshell.drawdue;
    Rect left = appshellown().duearea;
    // The due area is taken out before the checks, so one that belongs to a closed window is
    // dropped for good. For a window that still exists it is put back, because drawedit finds it
    // there, joins it to the area and clears it.
    mainglobals.appshell.drawdue = 0;
    appshellown().duearea = Rect{};
    WindRecord r{};
    if (!window || !getwind(window, &r) || EmptyRect(&left)) return;
    mainglobals.appshell.drawdue = window;
    appshellown().duearea = left;
    Rect portbounds;
    GetPortBounds(GetWindowPort(window), &portbounds);
    OffsetRect(&left, portbounds.left, portbounds.top);
    drawedit(&r, &left);
}

void leavedue(WindowRef window, const Rect& area) {
    // Only one window can have an area left due, so another window's is drawn first. This happens
    // even when the new area turns out empty.
    if (mainglobals.appshell.drawdue && mainglobals.appshell.drawdue != window) drawleftdue();
    if (area.bottom <= area.top || area.right <= area.left) return;
    Rect portbounds, due = area;
    // The area is kept in window coordinates, which do not depend on the port's origin at the
    // time; the functions that draw it add the origin again.
    GetPortBounds(GetWindowPort(window), &portbounds);
    OffsetRect(&due, int16_t(-portbounds.left), int16_t(-portbounds.top));
    // The window's own extent bounds what is due, as it bounds an update.
    Rect whole;
    GetWindowPortBounds(window, &whole);
    OffsetRect(&whole, int16_t(-whole.left), int16_t(-whole.top));
    if (!SectRect(&due, &whole, &due)) return;
    Rect& kept = appshellown().duearea;
    // Areas of the same window merge into one bounding rectangle: rows 10 to 20 and 80 to 90
    // become 10 to 90, including the rows between that were not asked for.
    if (mainglobals.appshell.drawdue != window || EmptyRect(&kept))
        kept = due;
    else
        UnionRect(&kept, &due, &kept);
    mainglobals.appshell.drawdue = window;
}

bool duearea(WindowRef window, Rect* area) {
    *area = mainglobals.appshell.drawdue == window ? appshellown().duearea : Rect{};
    return window && !EmptyRect(area);
}

void drawfordisplay(WindowRef window) {
    // The due area goes first, since drawedit takes what it draws out of the update area. The
    // update that follows then has only the rest to draw.
    if (mainglobals.appshell.drawdue == window) drawleftdue();
    Rect update;
    if (GetWindowUpdateRect(window, &update)) redrawupdate(window);
}

void draweditall() {
    WindRecord r;
    for (int16_t i = int16_t(mainglobals.appshell.windcount - 1); i >= 0; i--)
        if (windat(i, &r)) drawedit(&r, nullptr);
}

void setcontrolidleall() {
    WindRecord r;
    for (int16_t i = int16_t(mainglobals.appshell.windcount - 1); i >= 0; i--) {
        if (!windat(i, &r)) continue;
        // A window's own flag can only switch idling off. Its controls idle when the global
        // setting is on and the flag is clear; a window without a full record counts as having it
        // clear.
        const bool own = validhandle(r.windata) && GetHandleSize(r.windata) >= Size(sizeof(WindObject)) &&
                         (peek32(HandlePtr(r.windata), offsetof(WindObject, flags)) & winddontidlecontrols);
        const bool on = mainglobals.appshell.idleControls && !own;
        setcontrolidle(r.cardspots, on);
        setcontrolidle(r.backspots, on);
    }
}

void drawframe(WindowRef window) {
    if (!window || mainglobals.appshell.windcount <= 0) return;
    // Only the current record is restored; the port stays set to the drawn window's.
    const WindRecord saved = mainglobals.appshell.currwind;
    if (!makewindowcurrent(window)) return;
    SetPort(windowport());
    lowrectbar();
    lowfixbar();
    drawcase(1);
    drawgrow(&mainglobals.appshell.currwind);
    mainglobals.appshell.currwind = saved;
}

void drawinval() {
    GrafPtr port;
    GetPort(&port);
    const WindowRef window = GetWindowFromPort(port);
    if (!window) return;
    // BeginUpdate limits drawing to the area that needs it and EndUpdate marks that area as done.
    // drawcase draws the current window, so the port in use on entry has to belong to that window.
    PenState pen;
    GetPenState(&pen);
    BeginUpdate(window);
    drawcase(1);
    EndUpdate(window);
    SetPort(port);
    SetPenState(&pen);
}

int16_t imagedit(GWorldPtr* world, RgnHandle* region) {
    // Both results are cleared first, so a caller sees none when there is no valid window. The
    // region handed back is the visible part of the interior; the caller then owns it, as it is
    // disposed here only when nobody asked for it.
    if (world) *world = 0;
    if (region) *region = nilhandle;
    const WindowRef window = mainglobals.appshell.currwind.window;
    if (!IsValidWindowRef(window)) return 0;
    GrafPtr saved = 0;
    GetPort(&saved);
    const CGrafPtr port = GetWindowPort(window);
    SetPort(port);
    Rect interior{};
    lowgetinterior(&interior);
    // The card is drawn only where the interior is visible; the port's own visible region comes back.
    RgnHandle visible = NewRgn(), before = NewRgn();
    RectRgn(visible, &interior);
    GetPortVisibleRegion(port, before);
    SectRgn(visible, before, visible);
    SetPortVisibleRegion(port, visible);
    drawcase(0);
    SetPortVisibleRegion(port, before);
    DisposeRgn(before);
    SetPort(saved);
    if (region)
        *region = visible;
    else
        DisposeRgn(visible);
    if (world) *world = GetOffScreenWorld();
    return 0;
}

void drawmovies(WindowRef window) {
    mediaseam().updatemovies(window);
}

int16_t testspot(Handle spots, Point where) {
    if (!validhandle(spots)) return -1;
    // The search runs from the last spot to the first, so where spots overlap the one with the
    // highest index is hit.
    for (int16_t i = int16_t(spotcount(spots) - 1); i >= 0; i--)
        if (ptinspot(spots, i, where)) return i;
    return -1;
}

int16_t spotunder(Point where, Handle* list) {
    return spotunderby(where, list, testspot);
}

int16_t spotunderby(Point where, Handle* list, int16_t (*hit)(Handle spots, Point where)) {
    const WindRecord& c = mainglobals.appshell.currwind;
    *list = Handle{};
    // The card's spots are tried before the background's, and not at all while theback is set. On
    // a miss the list stays empty and the negative result of the background test is returned.
    if (!c.theback) {
        const int16_t i = hit(c.cardspots, where);
        if (i >= 0) {
            *list = c.cardspots;
            return i;
        }
    }
    const int16_t i = hit(c.backspots, where);
    if (i >= 0) *list = c.backspots;
    return i;
}

namespace {

constexpr OSType kCreatorDAVA = FourCC("DAVA"), kTagFTIM = FourCC("FTIM"), kTagKeep = FourCC("Keep");

// The window's unflushed-drawing stamp; 0 when none.
uint64_t flushstamp(WindowRef window) {
    // A failed read and a stored 0 both mean that no drawing waits, so clearing a stamp can be
    // done by writing 0 instead of removing the property.
    uint64_t stamp = 0;
    if (GetWindowProperty(window, kCreatorDAVA, kTagFTIM, 8, &stamp) != 0) return 0;
    return stamp;
}

bool keepspicture(WindowRef window) {
    int16_t keep = 0;
    return GetWindowProperty(window, kCreatorDAVA, kTagKeep, 2, &keep) == 0 && keep != 0;
}

// Flushes the window's buffer when it is dirty.
void flushwindow(WindowRef window) {
    const CGrafPtr port = GetWindowPort(window);
    if (QDIsPortBuffered(port) && QDIsPortBufferDirty(port)) QDFlushPortBuffer(port, RgnHandle{});
}

}  // namespace

void SetKeepPicture(WindowRef window, int16_t keep, int16_t redraw) {
    // Turning the mark on ignores redraw. Turning it off can redraw and flush at once, because
    // checkflush passes over a window as long as it is marked.
    if (keep) {
        const int16_t one = 1;
        SetWindowProperty(window, kCreatorDAVA, kTagKeep, 2, &one);
        return;
    }
    RemoveWindowProperty(window, kCreatorDAVA, kTagKeep);
    WindRecord r;
    if (redraw && getwind(window, &r)) {
        drawedit(&r, nullptr);
        QDFlushPortBuffer(GetWindowPort(window), nilhandle);
    }
}

int16_t GetKeepPicture(WindowRef window) {
    return keepspicture(window) ? int16_t(1) : int16_t(0);
}

// Flushes windows whose drawing has waited for the whole interval. It does nothing unless a flush
// is pending, and works at most once for a given tick; ticks of 0 stands for the present tick
// count.
void checkflush(uint32_t ticks) {
    MainGlobals& g = mainglobals;
    if (!g.appshell.flushpending) return;
    if (ticks == 0) ticks = TickCount();
    AppShellOwn& own = appshellown();
    if (ticks <= own.lastflushticks) return;
    const uint64_t now = windowseam().UpTime();
    const uint64_t zero = 0;
    bool pending = false;
    WindRecord r;
    for (int16_t i = 0; windat(i, &r); i++) {
        if (!IsValidWindowRef(r.window) || keepspicture(r.window)) continue;
        const uint64_t stamp = flushstamp(r.window);
        if (!stamp) continue;
        // A younger stamp keeps the flush pending for a later call. With one window past the
        // interval and one only half way, the first is flushed and its stamp cleared now, and
        // pending stays 1 for the second.
        if (now - stamp < kFlushIntervalNanoseconds) {
            pending = true;
            continue;
        }
        flushwindow(r.window);
        SetWindowProperty(r.window, kCreatorDAVA, kTagFTIM, 8, &zero);
    }
    // The message window is handled apart from the list, and only while shown. If its drawing is
    // still too young the function ends at once with the flush pending, whatever the loop found.
    const WindowRef box = WindowRef(g.appshell.msgwindow);
    if (box && IsValidWindowRef(box) && IsWindowShown(box)) {
        if (const uint64_t stamp = flushstamp(box)) {
            if (now - stamp < kFlushIntervalNanoseconds) {
                g.appshell.flushpending = 1;
                own.lastflushticks = ticks;
                return;
            }
            flushwindow(box);
            if (g.appshell.coalescePuts)
                SetWindowProperty(box, kCreatorDAVA, kTagFTIM, 8, &zero);
            else
                RemoveWindowProperty(box, kCreatorDAVA, kTagFTIM);
        }
    }
    g.appshell.flushpending = pending ? 1 : 0;
    own.lastflushticks = ticks;
}

int16_t markspotscripts(const ObjectDescriptor* desc) {
    // Only cards and backgrounds carry a spot list, so any other kind gives 1 and nothing is
    // marked.
    if (desc->kind != kObjectCard && desc->kind != kObjectBackground) return 1;
    ObjectDescriptor spot = *desc;
    spot.spotlist = desc->kind == kObjectCard ? desc->wind.cardspots : desc->wind.backspots;
    const int32_t count =
        validhandle(spot.spotlist) ? GetHandleSize(spot.spotlist) / Size(sizeof(SpotRecord)) : 0;
    Handle text = NewHandle(0);
    // One copied descriptor and one text handle serve all spots. The handle is emptied before each
    // identifier is built, and the caller's descriptor is never changed.
    for (int32_t i = 0; i < count; i++) {
        spot.kind = kObjectSpot;
        spot.spotindex = int16_t(i);
        SetHandleSize(text, 0);
        buildspotid(&spot, atom_long, text);
        markhier(kSpotScriptLevel, text);
    }
    DisposeHandle(text);
    return 0;
}

int32_t drawcount() {
    return appshellown().drawcount;
}
// The area is in window coordinates and belongs to the last draw that showed something, in
// whichever window that was.
Rect lastdrawnarea() {
    return appshellown().lastdrawn;
}
