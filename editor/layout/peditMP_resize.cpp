// Resizing and reshaping objects by their handles (see peditMP_resize.h).
#include "editor/layout/peditMP_resize.h"

#include "runtime/types/layouts.h"  // before the canvas headers, which use its records

#include "editor/canvas/appearMP.h"
#include "editor/canvas/drawMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_geometry.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/screenMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/toolutilRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace pellamy::pedit {

namespace {

// The styles resizing treats apart: a line has no minimum size, a bitmap is held to the free
// memory, and a pop-up takes its height from its control.
constexpr int16_t kLineStyle = 103, kBitmapStyle = 105, kPopupStyle = 206;
// With this flag a pop-up takes its width from the control as well; without it the user's width
// stands.
constexpr int32_t kAutoWidthFlag = 0x400;
// A pop-up measured on its live control is at least this wide.
constexpr int16_t kPopupMinWidth = 24;
// The font record's flags that set the font and the size.
constexpr int16_t kFontAndSize = 5;
constexpr double kPi = 3.141592653589793;

// The record is a copy: changes to its fields reach the list only through putspotat.
SpotRecord spotof(Handle list, int32_t index) {
    SpotRecord s;
    getspotat(list, int16_t(index), &s);
    return s;
}

bool crosshairon() {
    return mirror().crosshair == kCrosshairOn;
}

void unionof(Rect a, const Rect& b, Rect* out) {
    UnionRect(&a, &b, out);
}

// The points of a polygon handle, and its bounding box written from them.
int32_t pointcount(Handle poly) {
    // 14 bytes are the size word, the 8-byte box and one point; anything shorter counts as having
    // no points.
    if (!HandleIsLive(poly) || GetHandleSize(poly) < 14) return 0;
    int16_t size;
    std::memcpy(&size, HandlePtr(poly), 2);
    // The smaller of the stored size and the real handle size counts, so a size word that is too
    // large cannot lead past the block. A size of 22 gives (22 - 10) / 4 = 3 points.
    return std::min<int32_t>((int32_t(size) - 10) / 4, (GetHandleSize(poly) - 10) / 4);
}
Point pointat(Handle poly, int32_t i) {
    Point p;
    std::memcpy(&p, HandlePtr(poly) + 10 + size_t(i) * 4, 4);
    return p;
}
// Only the point changes; the box stored in front of the points is out of date until setpolybox
// runs.
void setpointat(Handle poly, int32_t i, Point p) {
    std::memcpy(HandlePtr(poly) + 10 + size_t(i) * 4, &p, 4);
}
Rect polybox(Handle poly) {
    const int32_t n = pointcount(poly);
    if (!n) return Rect{};
    // The box starts inside out, so the first point sets all four sides. Points (v 10, h 20) and
    // (v 30, h 5) give top 10, left 5, bottom 30, right 20.
    Rect box{32767, 32767, -32768, -32768};
    for (int32_t i = 0; i < n; i++) {
        const Point p = pointat(poly, i);
        box.top = std::min(box.top, p.v), box.left = std::min(box.left, p.h);
        box.bottom = std::max(box.bottom, p.v), box.right = std::max(box.right, p.h);
    }
    return box;
}
void setpolybox(Handle poly) {
    const Rect box = polybox(poly);
    std::memcpy(HandlePtr(poly) + 2, &box, sizeof box);
}

// The live native control of a button (0 none).
uint32_t livecontrol(const SpotRecord* s) {
    return peek32(spotbytes(s), spotcontroloff);
}
void setlivecontrol(SpotRecord* s, uint32_t control) {
    std::memcpy(spotbytes(s) + spotcontroloff, &control, sizeof control);
}

// The minimum height and width of a style (0 for a line).
void minimumsize(int16_t style, int16_t* height, int16_t* width) {
    *height = *width = 2;
    if (style == 300 || style == 302) *height = *width = 12;
    if (style == 301 || style == 303) *height = 48, *width = 16;
    // Zero lets a horizontal or vertical line keep a box without height or width.
    if (style == kLineStyle) *height = *width = 0;
}

// The undo copy, the handles erased, the old area invalidated: the start of every reshape.
void beginreshape(Handle list, int32_t index) {
    // The undo copy has to come before any change, because sizepoly moves the points in the
    // object's polygon handle during the drag itself.
    spotdo(list);
    drawhand(list, int16_t(index));
}

// The record written back with the new bounds, and the old and new areas invalidated.
void endreshape(Handle list, int32_t index, SpotRecord* s, const Rect& bounds) {
    // The old area is invalidated while the list still holds the old bounds; after putspotat only
    // the new ones could be found.
    pellamy::invalspot(list, int16_t(index));
    setspotbounds(s, bounds);
    putspotat(list, int16_t(index), s);
    pellamy::invalspot(list, int16_t(index));
}

// Follows the press from `click` with an outline that `draw` shows and, drawn again, takes off: at each
// drag the outline is taken off, `move` reshapes it for the mouse's point and it is shown again, with
// the guides it meets (`guides`) when the crosshair shows; at the release the outline is taken off.
template <class Draw, class Move, class Guides>
void trackoutline(Point click, bool cross, Draw draw, Move move, Guides guides) {
    draw();
    if (cross) guides();
    MouseTracker tracker = starttracking(click);
    for (;;) {
        Point p;
        const TrackReport report = nexttrack(&tracker, &p);
        if (report == kTrackUp) break;
        if (report != kTrackDrag) continue;
        if (cross) lockscreen();
        // The first draw takes the outline off and must see exactly the shape last shown, so
        // `move` may change the shape only between the two draws.
        draw();
        move(p);
        draw();
        if (cross) {
            guides();
            unlockscreen();
        }
    }
    if (cross) ovlreset();
    draw();
}

// The same with a polygon's outline, whose box follows its points.
template <class Move>
void trackoutline(Handle list, int32_t index, Point click, Handle poly, bool cross, Move move) {
    trackoutline(
        click, cross, [&] { FramePoly(PolyHandle(poly)); },
        [&](Point p) {
            // The box is brought up to date right after the points, before the outline is shown
            // again and the guides are worked out from it.
            move(p);
            setpolybox(poly);
        },
        [&] { ovlguides(list, int16_t(index), polybox(poly)); });
}

// One side of limitsize: the span from `low` to `high` made at least `least` long, growing away from
// the end that stands where the reference's does (the low end first), else about its middle.
void limitspan(int16_t* low, int16_t* high, int16_t referencelow, int16_t referencehigh, int16_t least) {
    if (*high - *low >= least) return;
    // With a least length of 12, a span 10 to 13 whose low end matches the reference becomes 10 to
    // 22. A span 10 to 14 matching at neither end becomes 6 to 18.
    if (*low == referencelow)
        *high = int16_t(*low + least);
    else if (*high == referencehigh)
        *low = int16_t(*high - least);
    else {
        *low = int16_t(*low - (least - (*high - *low)) / 2);
        *high = int16_t(*low + least);
    }
}

}  // namespace

void limitsize(Rect* r, const Rect& reference, int16_t style) {
    int16_t minheight, minwidth;
    minimumsize(style, &minheight, &minwidth);
    limitspan(&r->top, &r->bottom, reference.top, reference.bottom, minheight);
    limitspan(&r->left, &r->right, reference.left, reference.right, minwidth);
}

// The list's object keeps its bounds during the drag; only the display follows `current`, and
// mapspot applies the final rectangle at the release. The corner opposite the handle stays put as
// the anchor.
int16_t resizespot(Handle list, int32_t index, Point click, int16_t handle) {
    const bool cross = crosshairon();
    // The modifier keys are read once at the press, so pressing or letting go of shift or option
    // during the drag changes nothing.
    const uint16_t keys = clickmodifiers();
    spotdo(list);
    SpotRecord copy = spotof(list, index);
    const int16_t style = spottype(&copy);
    const int32_t limit = style == kBitmapStyle ? editorglobals.hooks.store.availmem() : INT32_MAX;
    // A pop-up keeps the natural size its control has in its font.
    int16_t naturalwidth = 0, naturalheight = 0;
    if (style == kPopupStyle) {
        SpotRecord measured = copy;
        // Remembers whether the control is brought up only for measuring, so that one that was
        // already live is not taken down afterwards.
        const bool made = livecontrol(&measured) == 0;
        ControlRef control = docontrolup(&measured, mirror().layer == kLayerBackground);
        // Without a control this stays the object's present bounds, and its present height then
        // counts as the natural one.
        Rect natural = spotbounds(&measured);
        if (control) {
            ControlFontStyleRec font{};
            font.flags = kFontAndSize;
            font.font = spottextfont(&measured);
            font.size = spottextsize(&measured);
            OverrideControlFont(&measured, &font);
            CalculateOurOwnControlRect(control, &natural, font.font, font.size);
        }
        naturalheight = int16_t(natural.bottom - natural.top);
        const Rect bounds = spotbounds(&copy);
        if (spotflags(&copy) & kAutoWidthFlag)
            naturalwidth = std::max<int16_t>(int16_t(natural.right - natural.left), kPopupMinWidth);
        else
            natural.left = bounds.left, natural.right = bounds.right;
        if (made && control) docontroldown(&measured);
        // Read after docontroldown, so that the record written back carries the control field as
        // it stands once a temporary control has gone.
        setlivecontrol(&copy, livecontrol(&measured));
        setspotbounds(&copy, natural);
        putspotat(list, int16_t(index), &copy);
    }
    // Taken after the pop-up's correction, so the drag starts from the natural size.
    const Rect starting = spotbounds(&copy);
    Rect current = starting;
    Point corner{}, anchor{};
    switch (handle) {
    case kHandleTopLeft:
        corner = Point{starting.top, starting.left}, anchor = Point{starting.bottom, starting.right};
        break;
    case kHandleTopRight:
        corner = Point{starting.top, starting.right}, anchor = Point{starting.bottom, starting.left};
        break;
    case kHandleBottomRight:
        corner = Point{starting.bottom, starting.right}, anchor = Point{starting.top, starting.left};
        break;
    default:
        corner = Point{starting.bottom, starting.left}, anchor = Point{starting.top, starting.right};
        break;
    }
    const Point startcorner = corner;
    // The press is seldom exactly on the corner, and keeping the difference stops the corner from
    // jumping. A corner at (100, 200) pressed at (102, 197) gives (2, -3); the mouse at (112, 207)
    // then puts the corner at (110, 210).
    const Point offset{int16_t(click.v - corner.v), int16_t(click.h - corner.h)};
    drawhand(list, int16_t(index));
    displayspot(list, index, current, cross);
    const bool shift = (keys & shiftKey) != 0, option = (keys & optionKey) != 0;
    // Lives outside the loop because proconwith gets its address at each report and can carry the
    // axis from one to the next.
    int16_t axis = kAxisFree;
    MouseTracker tracker = starttracking(click);
    for (;;) {
        Point p;
        const TrackReport report = nexttrack(&tracker, &p);
        if (report == kTrackUp) break;
        corner = Point{int16_t(p.v - offset.v), int16_t(p.h - offset.h)};
        proconwith(anchor, startcorner, &corner, &axis, shift && option, shift);
        Rect next = spanrect(corner, anchor);
        // The size is worked out at 8 bits a pixel for a colour bitmap and 1 otherwise, and a
        // rectangle needing more than the memory free at the press is cut down by limitbits.
        if (style == kBitmapStyle) {
            int32_t bytes;
            int16_t rowbytes;
            calcsizewidth(&next, &bytes, &rowbytes, spotcolorbits(&copy) ? 8 : 1);
            if (bytes > limit) limitbits(&next, anchor, corner, limit, spotmode(&copy), spotcolorbits(&copy));
        }
        // The reference is the rectangle last shown, not the starting one, so a side that has not
        // moved since the last report is the one that holds.
        limitsize(&next, current, style);
        if (cross) {
            lockscreen();
            lockscreen();
            ovlerase();
        }
        // The old outline goes before autoscroll moves the view and the new one is drawn after it;
        // otherwise the old one would be taken off in the wrong place.
        displayspot(list, index, current, false);
        autoscroll(corner);
        displayspot(list, index, next, cross);
        if (cross) {
            unlockscreen();
            unlockscreen();
        }
        current = next;
    }
    if (cross) ovlreset();
    displayspot(list, index, current, false);
    // The list still has the old bounds here, so this covers the area the object leaves; mapspot
    // then changes the object.
    pellamy::invalspot(list, int16_t(index));
    mapspot(list, index, current, option ? 1 : 0);
    // Read again because mapspot has changed the object in the list, and `copy` still holds the
    // bounds from before the drag.
    SpotRecord mapped = spotof(list, index);
    Rect final = spotbounds(&mapped);
    // The drag decides where the pop-up's top left goes, but its height, and with the flag its
    // width, return to the measured ones: left 40 with a natural width of 80 gives right 120.
    if (style == kPopupStyle) {
        if (spotflags(&copy) & kAutoWidthFlag) final.right = int16_t(final.left + naturalwidth);
        final.bottom = int16_t(final.top + naturalheight);
        setspotbounds(&mapped, final);
        putspotat(list, int16_t(index), &mapped);
    }
    Rect area;
    unionof(starting, final, &area);
    InsetRect(&area, -3, -3);
    // The update region is in window coordinates, the area in the port's (the card's).
    Rect port;
    GetPortBounds(GetWindowPort(layoutstate().window), &port);
    // With a port whose left is 50, an area starting at 60 lies at 10 in the window.
    OffsetRect(&area, int16_t(-port.left), int16_t(-port.top));
    InvalWindowRect(layoutstate().window, &area);
    return 0;
}

int16_t sizepoly(Handle list, int32_t index, Point click, int16_t point) {
    const bool cross = crosshairon();
    SpotRecord s = spotof(list, index);
    Handle poly = spotdata(&s);
    const int32_t n = pointcount(poly);
    // Points count from 0. An index outside the polygon ends here, before the undo copy is taken
    // or the handles erased.
    if (point < 0 || point >= n) return 0;
    beginreshape(list, index);
    trackoutline(list, index, click, poly, cross, [&](Point p) { setpointat(poly, point, p); });
    // Needed for a press without a drag too, since the tracking writes the box only when the mouse
    // has moved.
    setpolybox(poly);
    endreshape(list, index, &s, polybox(poly));
    return 0;
}

int16_t sizeline(Handle list, int32_t index, Point click, int16_t end) {
    const bool cross = crosshairon();
    SpotRecord s = spotof(list, index);
    // End 1 drags the line's start and any other value its end; the opposite end stays fixed.
    const Point fixed = end == 1 ? spotlineend(&s) : spotlinestart(&s);
    Point moving = end == 1 ? spotlinestart(&s) : spotlineend(&s);
    beginreshape(list, index);
    auto drawline = [&](Point to) {
        MoveTo(fixed.h, fixed.v);
        LineTo(to.h, to.v);
    };
    drawline(moving);
    if (cross) ovlguides(list, int16_t(index), spanrect(fixed, moving));
    MouseTracker tracker = starttracking(click);
    for (;;) {
        Point p;
        const TrackReport report = nexttrack(&tracker, &p);
        // Applied before the release is tested, so the point finally stored has gone through the
        // same adjustment as those shown.
        shiftpoint(fixed, &p, 0);
        if (report == kTrackUp) {
            if (cross) lockscreen();
            drawline(moving);
            // The line ends at the release point itself, even if no drag report came before it.
            moving = p;
            if (cross) unlockscreen();
            break;
        }
        // An unmoved point is passed over, so a resting mouse neither redraws the line nor
        // scrolls.
        if (p.h == moving.h && p.v == moving.v) continue;
        if (cross) lockscreen();
        drawline(moving);
        autoscroll(p);
        drawline(p);
        moving = p;
        if (cross) {
            ovlguides(list, int16_t(index), spanrect(fixed, moving));
            unlockscreen();
        }
    }
    if (cross) ovlreset();
    if (end == 1)
        setspotlinestart(&s, moving);
    else
        setspotlineend(&s, moving);
    endreshape(list, index, &s, spanrect(fixed, moving));
    return 0;
}

int16_t rotspot(Handle list, int32_t index, Point click) {
    const bool cross = crosshairon();
    SpotRecord s = spotof(list, index);
    Handle starting = spotdata(&s);
    if (pointcount(starting) < 1) return 0;
    Handle shown = starting;
    // The turned points go into a copy while the starting polygon stays as it was. If the copy
    // cannot be made, nothing has been touched yet.
    if (HandToHand(&shown) != noErr) return 0;
    beginreshape(list, index);
    const Rect box = polybox(starting);
    const Point centre{int16_t((box.top + box.bottom) >> 1), int16_t((box.left + box.right) >> 1)};
    // PtToAngle scales its angles to the rectangle's proportions, so a square about the centre is
    // used to get true angles whatever the polygon's shape.
    const Rect square{int16_t(centre.v - 2000), int16_t(centre.h - 2000), int16_t(centre.v + 2000),
                      int16_t(centre.h + 2000)};
    const int16_t startangle = PtToAngle(&square, click);
    trackoutline(list, index, click, shown, cross, [&](Point p) {
        const double angle = (PtToAngle(&square, p) - startangle) * kPi / 180;
        const double c = std::cos(angle), sn = std::sin(angle);
        // Each step turns the starting points by the whole angle since the press, so rounding does
        // not add up. For a quarter turn clockwise, a point 10 to the right of the centre lands 10
        // below it.
        for (int32_t i = 0, n = pointcount(starting); i < n; i++) {
            const Point q = pointat(starting, i);
            const double h = q.h - centre.h, v = q.v - centre.v;
            setpointat(shown, i,
                       Point{int16_t(int32_t(std::trunc(sn * h + c * v)) + centre.v),
                             int16_t(int32_t(std::trunc(c * h - sn * v)) + centre.h)});
        }
    });
    DisposeHandle(starting);
    setspotdata(&s, shown);
    endreshape(list, index, &s, polybox(shown));
    return 0;
}

namespace {

// The arc's length from s to e in the direction (clockwise positive): equal angles give a whole turn.
int16_t arclength(int16_t s, int16_t e, bool clockwise) {
    // From 350 to 10 the clockwise length is 10 - 350 + 360 = 20 and the other way 340. Equal
    // angles give 360 clockwise and 0 counterclockwise.
    if (clockwise) return int16_t(e - s + (s >= e ? 360 : 0));
    return int16_t(s - e + (s < e ? 360 : 0));
}

}  // namespace

int16_t shapearc(Handle list, int32_t index, Point click, int16_t knob) {
    const bool cross = crosshairon();
    SpotRecord s = spotof(list, index);
    const Rect oval = spotarcoval(&s);
    int16_t start = spotstartangle(&s);
    // The end may pass the top of the oval: start 300 with an arc of 90 gives 390, which becomes
    // 30.
    int16_t end = int16_t(start + spotarcangle(&s));
    while (end > 359) end = int16_t(end - 360);
    beginreshape(list, index);
    bool clockwise = true;
    int16_t length = arclength(start, end, clockwise);
    int16_t drawn = length;
    // The guides meet the whole oval at first, then the point of the knob being dragged.
    Rect guide = oval;
    trackoutline(
        click, cross, [&] { FrameArc(&oval, start, drawn); },
        [&](Point p) {
            const int16_t angle = PtToAngle(&oval, p);
            if (knob == 1)
                start = angle;
            else
                end = angle;
            const int16_t previous = length;
            length = arclength(start, end, clockwise);
            // A jump of more than 90 degrees between two reports means the knob has crossed the
            // other end, so the direction flips. With start 0 and the end going from 5 to 355, the
            // length leaps from 5 to 355; counterclockwise it is 5 again. The unsigned cast
            // catches leaps downwards as well.
            if (uint16_t(length - previous + 90) > 180) {
                clockwise = !clockwise;
                length = arclength(start, end, clockwise);
            }
            drawn = clockwise ? length : int16_t(-length);
            Point at;
            arcpoint(&oval, angle, &at);
            guide = Rect{at.v, at.h, at.v, at.h};
        },
        [&] {
            ovlshowguides(list, int16_t(index), guide, false);
            ovlshowcrosshair(oval, true, false);
        });
    int16_t arc = drawn;
    // A counterclockwise arc is stored as a clockwise one from its other end: start 0 with -5
    // becomes start 355 with 5.
    if (arc < 0) {
        start = int16_t(start + arc);
        arc = int16_t(-arc);
    }
    while (start < 0) start = int16_t(start + 360);
    while (start > 359) start = int16_t(start - 360);
    if (arc > 359) arc = 360;
    setspotstartangle(&s, start);
    setspotarcangle(&s, arc);
    Rect bounds;
    // The object's bounds enclose only the arc now shown, while the oval it is cut from stays
    // unchanged.
    arcbounds(oval, start, arc, &bounds);
    endreshape(list, index, &s, bounds);
    return 0;
}

}  // namespace pellamy::pedit
