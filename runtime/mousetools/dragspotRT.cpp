// Moving spots and their outlines (see dragspotRT.h).
#include "runtime/mousetools/dragspotRT.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

// The searchfield outline's height and corners, by its control size class (class 1 is the small one).
constexpr int16_t kSearchHeight = 22, kSearchSmallHeight = 19, kSearchCorner = 20, kSearchSmallCorner = 10;
constexpr int16_t kSmallControlSize = 1;
// The corners of a roundRect button's outline.
constexpr int16_t kRoundButtonCorner = 20;
constexpr int16_t kSearchFieldStyle = 232;

bool samepoint(Point a, Point b) {
    return a.h == b.h && a.v == b.v;
}

// The styles framed as their rectangle.
bool framedasrect(int16_t style) {
    // 207 falls in a gap between the ranges because displayspot frames it as an oval; 232 lies
    // outside them because it gets a box of fixed height.
    return style == 100 || style == 105 || style == 106 || style == 108 || style == 200 ||
           (style >= 203 && style <= 206) || (style >= 209 && style <= 226) ||
           (style >= 228 && style <= 231) || (style >= 300 && style <= 303);
}

// A rectangle widened to at least one pixel each way, for mapping shapes out of an empty one.
Rect widened(Rect r) {
    // Mapping scales by the ratio of two sizes, which a width or height of zero cannot give. A
    // rectangle with left and right both 50 becomes 50 to 51; the caller's own rectangle is
    // untouched, since r is a copy.
    if (r.right <= r.left) r.right = int16_t(r.left + 1);
    if (r.bottom <= r.top) r.bottom = int16_t(r.top + 1);
    return r;
}

// The line's outline: each end keeps its side of the old bounds in the new rectangle.
void lineoutline(const SpotRecord* s, const Rect* r) {
    const Rect old = spotbounds(s);
    Point ends[2] = {spotlinestart(s), spotlineend(s)};
    // With old bounds from 10 to 50 across, an end at 10 goes to the new left and an end at 50 to
    // the new right, so the slant is kept. A vertical line has both ends at old.left, so both go
    // to the new left and it stays vertical.
    for (Point& p : ends) {
        p.h = p.h == old.left ? r->left : r->right;
        p.v = p.v == old.top ? r->top : r->bottom;
    }
    MoveTo(ends[0].h, ends[0].v);
    LineTo(ends[1].h, ends[1].v);
}

void polyoutline(const SpotRecord* s, const Rect* r) {
    Handle poly = spotdata(s);
    // A block too short for the size word and the bounding rectangle holds no polygon, so nothing
    // is drawn.
    if (!validhandle(poly) || GetHandleSize(poly) < Size(sizeof(int16_t) + sizeof(Rect))) return;
    // HandToHand replaces the handle with one to a copy. MapPoly changes points in place, and
    // without the copy it would reshape the spot's stored polygon at every outline.
    if (HandToHand(&poly) != 0) return;
    const Rect from = widened(spotbounds(s)), to = widened(*r);
    MapPoly(poly, &from, &to);
    FramePoly(poly);
    DisposeHandle(poly);
}

// The bounds enclose only the visible arc, so the full oval is scaled by the same mapping that
// takes the old bounds to the new ones. When bounds of 0 to 50 become 0 to 100, an oval from -50
// to 50 becomes -100 to 100. The angles stay as they are.
void arcoutline(const SpotRecord* s, const Rect* r) {
    Rect oval = spotarcoval(s);
    const Rect from = widened(spotbounds(s)), to = widened(*r);
    MapRect(&oval, &from, &to);
    FrameArc(&oval, spotstartangle(s), spotarcangle(s));
}

}  // namespace

void xorpen() {
    // PenNormal has to come first, since it would reset the pattern and the mode set below.
    PenNormal();
    PenPat(reinterpret_cast<const Pattern*>(mainglobals.appshell.graypattern));
    PenMode(patXor);
}

void redrawspots(Handle list, const Rect* area) {
    drawedit(&mainglobals.appshell.currwind, area);
    drawact(list);
}

void displayspot(Handle list, int16_t index, const Rect* r) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    if (!spothasflag(&s, spotflagvisible) &&
        !(windowflags(mainglobals.appshell.currwind) & windshowinvisibles))
        return;
    const int16_t style = spottype(&s);
    if (framedasrect(style)) {
        FrameRect(r);
        return;
    }
    switch (style) {
    case spotroundrect:
        FrameRoundRect(r, spotcornerwidth(&s), spotcornerheight(&s));
        return;
    case spotoval:
    case 207:  // round button
        FrameOval(r);
        return;
    case spotline:
        lineoutline(&s, r);
        return;
    case spotpolygon:
    case spotpolygon2:
        polyoutline(&s, r);
        return;
    case spotarc:
        arcoutline(&s, r);
        return;
    case spotroundrectbutton:
        FrameRoundRect(r, kRoundButtonCorner, kRoundButtonCorner);
        return;
    case kSearchFieldStyle: {
        const bool small = getTabOrArrowOrBtnSize(spotbytes(&s)) == kSmallControlSize;
        Rect box = *r;
        // The height is fixed whatever rectangle is asked for: with a top of 100 the bottom is
        // 122, or 119 for the small size. Only the width follows r.
        box.bottom = int16_t(box.top + (small ? kSearchSmallHeight : kSearchHeight));
        const int16_t corner = small ? kSearchSmallCorner : kSearchCorner;
        FrameRoundRect(&box, corner, corner);
        return;
    }
    default:
        return;  // no outline for the other styles
    }
}

// The stored bounds do not change while the button is down, so a second call with the same two
// points draws the very same outlines and thereby removes them. A caller must repeat the exact
// point it drew last.
void dragutil(Handle list, Point start, Point current) {
    const int16_t dh = int16_t(current.h - start.h), dv = int16_t(current.v - start.v);
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        if (!getspotat(list, i, &s) || !spotselect(&s) || spothasflag(&s, spotflaglocked)) continue;
        Rect r = spotbounds(&s);
        OffsetRect(&r, dh, dv);
        displayspot(list, i, &r);
    }
}

int16_t dragspot(Handle list, int16_t index, Point start) {
    // The message goes out before any outline is drawn, so a non-zero answer can end the drag with
    // nothing to erase.
    if (const int16_t r = sendpointerdown(0, list, index)) return r;
    if (mousetoolsown().dropinclick) return 0;
    const WindowRef window = mainglobals.appshell.currwind.window;
    // The pen belongs to the port, so the window's port must be current before xorpen sets it up.
    if (window && IsValidWindowRef(window)) SetPort(GetWindowPort(window));
    dclick(start, TickCount());
    xorpen();
    // Track: the outlines follow the constrained pointer, drawn again only when it moved.
    Point last = start;
    bool moved = false;
    while (stilldown()) {
        Point p;
        getmouse(&p);
        // The comparison below uses the constrained point, so with shift down, movement across the
        // locked direction causes no redrawing.
        shiftpoint(start, &p, 0);
        if (samepoint(p, last)) continue;
        // The old outlines go before the new ones are drawn. On the first move there are none yet,
        // and this call would draw them at the start instead of erasing.
        if (moved) dragutil(list, start, last);
        dragutil(list, start, p);
        last = p;
        moved = true;
    }
    // The last outlines must be erased before any spot moves, because dragutil works them out from
    // the stored bounds.
    if (moved) dragutil(list, start, last);
    Rect interior;
    getinterior(&interior);
    // moved stays set when the pointer comes back to its start, so such a drag goes on with a
    // travel of 0 and still answers kDragMoved.
    if (PtInRect(last, &interior) && !moved) return 0;
    // Move every selected, unlocked spot of the list by the travel; the locked ones are redrawn only.
    const int16_t dh = int16_t(last.h - start.h), dv = int16_t(last.v - start.v);
    Rect area{};
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        if (!getspotat(list, i, &s) || !spotselect(&s)) continue;
        Rect r = spotbounds(&s);
        // The area gathers the old and the new bounds of each selected spot, so one redraw covers
        // both the places left and the places reached.
        UnionRect(&area, &r, &area);
        if (!spothasflag(&s, spotflaglocked)) {
            // Called here while the entry still has its old bounds, and again after mapspot with
            // the new ones.
            invalspot(list, i);
            OffsetRect(&r, dh, dv);
            mapspot(list, i, &r, 0);
            // The bounds are read back so that the area holds what mapspot stored rather than what
            // was asked for.
            if (getspotat(list, i, &s)) r = spotbounds(&s);
            UnionRect(&area, &r, &area);
        }
        invalspot(list, i);
    }
    redrawspots(list, &area);
    return kDragMoved;
}

int16_t hyperdrag(Handle list, int16_t kind, Point where, int16_t* found) {
    *found = 0;
    int16_t index = -1;
    // Later entries lie in front, so the search runs from the end and stops at the first hit: if
    // entries 1 and 3 are both under the point, 3 is taken.
    for (int16_t i = int16_t(spotcount(list) - 1); i >= 0 && index < 0; i--) {
        SpotRecord s;
        if (getspotat(list, i, &s) && (kind == kAnySpotKind || spotkind(&s) == kind) && lowinspot(&s, where))
            index = i;
    }
    if (index < 0) return 0;
    *found = 1;
    // The selection has to be made before dragspot, which moves selected spots and passes over the
    // rest.
    selone(list, index);
    drawhand(list, index);
    if (dclick(where, mainglobals.appshell.theevent.when)) return dclickmessage(list, index);
    const int16_t r = dragspot(list, index, where);
    // The drag message is sent only after a move; a 0 or the result of "pointerDown" is handed
    // back as it is.
    if (r == kDragMoved) return dragmessage(list, index);
    return r;
}
