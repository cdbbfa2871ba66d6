// Hit testing, selecting and moving objects with the selection arrow (see peditMP_select.h).
#include "editor/layout/peditMP_select.h"

#include "runtime/types/layouts.h"  // before the canvas headers, which use its records

#include "editor/canvas/appearMP.h"
#include "editor/canvas/drawMP.h"
#include "editor/core/messagesMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_geometry.h"
#include "editor/layout/peditMP_info.h"
#include "editor/layout/peditMP_objects.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_resize.h"
#include "editor/layout/peditMP_textattr.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/zoomMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy::pedit {

namespace {

// The select words of lines and of every other object.
constexpr int16_t kLineStyle = 103, kPolygonStyle = 104, kArcStyle = 107, kPolygonButton = 202;
// Tested with spotflags. A locked object can still be selected and keeps its place in the
// selection, but dragutil and dragspot pass over it and ptinknobs refuses its handles.
constexpr int32_t kLockedFlag = 0x1000;
// A mouse-up this soon after the click takes the outline drawn before the last one.
constexpr uint32_t kQuickClickTicks = 14;
// The marquee's cursor.
constexpr int16_t kMarqueeCursor = 1001;
// The context menu: its id and the string of its items.
constexpr int16_t kContextMenu = 8000, kContextItems = 9;
// The values are item numbers in the popup, counted from 1 in the order contextspot appends them,
// so the order here and the order in the item string must change together. An answer of 0 from the
// menu matches none of them.
enum ContextItem : int16_t {
    kContextInfo = 1,
    kContextScript,
    kContextProperties,
    kContextSize,
    kContextText
};

// The answer of getspotat is not passed on, so the index must be inside the list. Callers take it
// from a loop over spotcount, from nextselected or from topspot.
SpotRecord spotof(Handle list, int32_t index) {
    SpotRecord s;
    getspotat(list, int16_t(index), &s);
    return s;
}

WindowRef thewindow() {
    return layoutstate().window;
}

bool showinghidden() {
    return mirror().showhidden == kShowHidden;
}
bool crosshairon() {
    return mirror().crosshair == kCrosshairOn;
}

// The part of the card the window shows, in card coordinates.
Rect visiblecard() {
    // The view's top-left corner is converted to card coordinates and the whole rectangle is
    // shifted by the difference, so its size stays that of the view. If the corner at h 0 maps to
    // h 100, every h grows by 100.
    Rect view = cardview();
    Point origin = cardpoint(Point{view.top, view.left});
    OffsetRect(&view, int16_t(origin.h - view.left), int16_t(origin.v - view.top));
    return view;
}

// The knob's hit area around a point.
bool inknob(Point knob, Point p) {
    // PtInRect leaves out the right and bottom edges, so the +3 makes a square of 5 by 5 pixels
    // centred on the knob: a knob at h 10 takes h 8 to 12.
    const Rect r{int16_t(knob.v - 2), int16_t(knob.h - 2), int16_t(knob.v + 3), int16_t(knob.h + 3)};
    return PtInRect(p, &r);
}

// The double-click test: within 2 pixels of the last click and the double-click time.
bool dclick(Point where, uint32_t when) {
    EditorLayoutState& st = layoutstate();
    const Point last = st.lastclick;
    // The upper bounds are exclusive: after a click at h 50, a click at h 48 to 51 is near and one
    // at 52 is not.
    const bool near =
        where.v >= last.v - 2 && where.v < last.v + 2 && where.h >= last.h - 2 && where.h < last.h + 2;
    // The unsigned subtraction stays right when the tick count wraps round between the two clicks.
    const bool soon = uint32_t(when - st.lastclicktime) <= windowseam().GetDblTime();
    // Stored whatever the answer, so a third quick click at the same place is measured from the
    // second and counts as a double click again.
    st.lastclick = where;
    st.lastclicktime = when;
    return near && soon;
}

// selectspot calls this when a handle is grabbed, on a double click and when a click changes the
// selection. It does not call it when a drag moves objects that were already selected.
void forgetduplicate() {
    layoutstate().dupvalid = 0;
}

// The card view drawn again at once (the knobs of the objects deselected without drawing go with it).
void redrawnow() {
    // The callers run with the origin moved to the card by clipup. clipdown takes that back for
    // the drawing of the card, and the closing clipup restores it, because the callers go on
    // drawing in card coordinates.
    clipdown();
    drawcase(1);
    clipup();
}

// The colour table the layer's 8-bit bitmaps are drawn with: the background's while it is edited, else
// the card's unless the card's palette mode is above the background's.
Handle bitmapclut() {
    const LayoutEditorData& d = mirror();
    if (d.layer == kLayerBackground) return d.backclut;
    // Reads the mode straight from the record's bytes. A record that is not live, or too short to
    // hold the two bytes, counts as mode 0.
    auto palettemode = [](Handle record) -> int16_t {
        constexpr size_t off = offsetof(CardObject, reserved14);
        return HandleIsLive(record) && GetHandleSize(record) >= Size(off + 2) ? peek16(HandlePtr(record), off)
                                                                              : 0;
    };
    // Equal modes give the card's table, also when both records are unreadable and count as 0. A
    // card mode of 1 over a background mode of 0 gives the background's.
    return palettemode(d.cardrecord) > palettemode(d.backrecord) ? d.backclut : d.cardclut;
}

}  // namespace

// ---- the selection ----

int16_t spotselected(Handle list, int32_t index) {
    SpotRecord s;
    return getspotat(list, int16_t(index), &s) ? spotselect(&s) : int16_t(kSelectNone);
}

// Changes a copy and puts it back: without putspotat the list would keep the old word. An index
// outside the list changes nothing.
void setspotselected(Handle list, int32_t index, int16_t mode) {
    SpotRecord s;
    if (!getspotat(list, int16_t(index), &s)) return;
    setspotselect(&s, mode);
    putspotat(list, int16_t(index), &s);
}

// Reads the select words afresh at each call, so a loop over the selection may deselect the object
// it stands on and still go on from its index.
int32_t nextselected(Handle list, int32_t after) {
    const int32_t n = ::spotcount(list);
    for (int32_t i = std::max<int32_t>(after + 1, 0); i < n; i++)
        if (spotselected(list, i) != kSelectNone) return i;
    return -1;
}

bool spotlocked(Handle list, int32_t index) {
    SpotRecord s;
    return getspotat(list, int16_t(index), &s) && (spotflags(&s) & kLockedFlag) != 0;
}

// ---- tracking ----

uint16_t clickmodifiers() {
    return editorglobals.shell.event.modifiers;
}

// The modifiers are the keys down now, not those of the click event, because nexttrack compares
// them with the same live state and reports only later changes.
MouseTracker starttracking(Point start) {
    return MouseTracker{start, GetCurrentKeyModifiers()};
}

// Waits inside its loop until there is something to report. The port's origin must already be at
// the card, since GlobalToLocal then yields card coordinates directly.
TrackReport nexttrack(MouseTracker* tracker, Point* where) {
    const CGrafPtr port = GetWindowPort(thewindow());
    auto card = [port](Point global) {
        GlobalToLocal(port, &global);
        return global;
    };
    for (;;) {
        EventRecord e;
        // The mask takes nothing but mouse-ups, leaving other events queued, and the wait of one
        // tick keeps the loop from spinning. The position is that of the release itself, not where
        // the mouse has got to since.
        if (WaitNextEvent(mUpMask, &e, 1)) {
            *where = card(e.where);
            tracker->last = *where;
            return kTrackUp;
        }
        Point now;
        GetMouse(&now);
        now = card(now);
        // Ends the tracking when the button is up though no mouse-up event came through here.
        // Without it the loop could wait for an event already taken elsewhere.
        if (!Button()) {
            *where = now;
            return kTrackUp;
        }
        const uint16_t keys = GetCurrentKeyModifiers();
        // Movement is looked at before the keys and stores both, so a move and a key change in the
        // same pass give a single kTrackDrag.
        if (now.h != tracker->last.h || now.v != tracker->last.v) {
            tracker->last = *where = now;
            tracker->modifiers = keys;
            return kTrackDrag;
        }
        if (keys != tracker->modifiers) {
            tracker->modifiers = keys;
            *where = now;
            return kTrackModifiers;
        }
    }
}

// ---- hit testing ----

bool ptinspot(Handle list, int32_t index, Point p) {
    SpotRecord s;
    if (!getspotat(list, int16_t(index), &s)) return false;
    return spothit(&s, p, showinghidden(), false) != 0;
}

int32_t topspot(Handle list, Point p) {
    // Runs from the last object down, because a higher index lies in front of a lower one.
    for (int32_t i = ::spotcount(list) - 1; i >= 0; i--)
        if (ptinspot(list, i, p)) return i;
    return -1;
}

int32_t topspotof(Handle list, Point p, bool (*takes)(const SpotRecord* spot)) {
    for (int32_t i = ::spotcount(list) - 1; i >= 0; i--) {
        SpotRecord s;
        // An object that `takes` refuses does not cover what lies behind it: the search goes on to
        // lower objects at the same point.
        if (::getspotat(list, int16_t(i), &s) && takes(&s) && ptinspot(list, i, p)) return i;
    }
    return -1;
}

bool ptinhandles(const Rect& r, Point p, int16_t* handle) {
    const Rect corners[4] = {
        {int16_t(r.top - 3), int16_t(r.left - 3), int16_t(r.top + 2), int16_t(r.left + 2)},
        {int16_t(r.top - 3), int16_t(r.right - 2), int16_t(r.top + 2), int16_t(r.right + 3)},
        {int16_t(r.bottom - 2), int16_t(r.right - 2), int16_t(r.bottom + 3), int16_t(r.right + 3)},
        {int16_t(r.bottom - 2), int16_t(r.left - 3), int16_t(r.bottom + 3), int16_t(r.left + 2)},
    };
    // Each square is 5 pixels wide: with left 10 and right 50 the left handles take h 7 to 11 and
    // the right ones h 48 to 52. On a very small rectangle the squares overlap and the first in
    // the array wins. Without a hit *handle is left as it was.
    for (int16_t i = 0; i < 4; i++)
        if (PtInRect(p, &corners[i])) {
            *handle = int16_t(i + 1);
            return true;
        }
    return false;
}

bool ptinknobs(Handle list, int32_t index, Point p, int16_t* handle) {
    SpotRecord s;
    if (!getspotat(list, int16_t(index), &s) || (spotflags(&s) & kLockedFlag)) return false;
    bool hit = false;
    switch (spotselect(&s)) {
    case kSelectCorners:
        return ptinhandles(spotbounds(&s), p, handle);
    case kSelectPoints: {
        const std::vector<Point> points = polygonpoints(spotdata(&s));
        // The loop does not stop at a hit, so where knobs overlap the last point wins: with points
        // 0 and 3 on the same spot, *handle becomes 3.
        for (size_t i = 0; i < points.size(); i++)
            if (inknob(points[i], p)) {
                *handle = int16_t(i);
                hit = true;
            }
        return hit;
    }
    case kSelectLine:
        if (inknob(spotlinestart(&s), p)) *handle = 1, hit = true;
        // Tested after the start, so the end knob wins on a line so short that both knobs cover
        // the point.
        if (inknob(spotlineend(&s), p)) *handle = 2, hit = true;
        return hit;
    case kSelectRotation: {
        const std::vector<Point> points = polygonpoints(spotdata(&s));
        if (!points.empty() && inknob(points[0], p)) *handle = 1, hit = true;
        return hit;
    }
    case kSelectArcEnds: {
        const Rect oval = spotarcoval(&s);
        Point knob;
        arcpoint(&oval, spotstartangle(&s), &knob);
        if (inknob(knob, p)) *handle = 1, hit = true;
        // The record holds a start angle and an extent, so the end knob lies at their sum: start
        // 90 and extent 45 put it at 135. It also wins over the start knob where the two overlap.
        arcpoint(&oval, int16_t(spotstartangle(&s) + spotarcangle(&s)), &knob);
        if (inknob(knob, p)) *handle = 2, hit = true;
        return hit;
    }
    default:
        return false;
    }
}

// ---- outlines ----

int16_t displayspot(Handle list, int32_t index, const Rect& r, bool guides) {
    SpotRecord s;
    if (!getspotat(list, int16_t(index), &s)) return 0;
    // The bounds in the record are the source of each mapping to r below. The record itself is not
    // changed, so a second call with the same r and the XOR pen removes the figure.
    const Rect old = spotbounds(&s);
    const int16_t style = spottype(&s);
    switch (style) {
    case 101:
        FrameRoundRect(&r, spotcornerwidth(&s), spotcornerheight(&s));
        break;
    case 102:
    case 207:
        FrameOval(&r);
        break;
    case kLineStyle: {
        // An end point lies on the edges of the old bounds, so each coordinate moves to the
        // matching edge of r. With old h 0 to 100 and r h 20 to 120, an end at h 0 goes to 20 and
        // any other to 120, which keeps the line's slant.
        auto follow = [&](Point p) {
            p.v = p.v == old.top ? r.top : r.bottom;
            p.h = p.h == old.left ? r.left : r.right;
            return p;
        };
        const Point a = follow(spotlinestart(&s)), b = follow(spotlineend(&s));
        MoveTo(a.h, a.v);
        LineTo(b.h, b.v);
        break;
    }
    case kPolygonStyle:
    case kPolygonButton: {
        Handle copy = spotdata(&s);
        // HandToHand replaces `copy` with a duplicate, needed because MapPoly changes the polygon
        // in place. Until it has succeeded `copy` is still the object's own handle, so the early
        // exit must not dispose of it.
        if (EmptyRect(&r) || !HandleIsLive(copy) || HandToHand(&copy) != noErr) break;
        MapPoly(PolyHandle(copy), &old, &r);
        FramePoly(PolyHandle(copy));
        DisposeHandle(copy);
        break;
    }
    case kArcStyle: {
        Rect oval = spotarcoval(&s);
        // The bounds may cover just a part of the full oval, so the oval is carried along by the
        // same mapping that takes the old bounds to r. The angles stay as they are.
        MapRect(&oval, &old, &r);
        FrameArc(&oval, spotstartangle(&s), spotarcangle(&s));
        break;
    }
    case 201: {
        // The corner size follows the new height: 20 pixels high gives corners of 10 by 10.
        const int16_t corner = int16_t((r.bottom - r.top) >> 1);
        FrameRoundRect(&r, corner, corner);
        break;
    }
    default: {
        const bool framed = style == 100 || style == 105 || style == 106 || style == 108 || style == 200 ||
                            (style >= 203 && style <= 206) || (style >= 209 && style <= 226) ||
                            style == 230 || (style >= 300 && style <= 303);
        if (framed) FrameRect(&r);
        break;
    }
    }
    // Reached for styles without an outline as well, so their guides still show.
    return guides ? ovlshowguides(list, int16_t(index), r, true) : 0;
}

int16_t dragutil(Handle list, Point start, Point current, bool guides) {
    // The two locks are matched by the two unlocks after the loop. They span the removal of the
    // old guides and the drawing of all the new ones, so the screen does not show the state
    // between.
    if (guides) {
        lockscreen();
        lockscreen();
        ovlerase();
    }
    int16_t result = 0;
    for (int32_t i = nextselected(list, -1); i >= 0; i = nextselected(list, i)) {
        if (spotlocked(list, i)) continue;
        const SpotRecord s = spotof(list, i);
        // The offset is the whole way from the start and is applied to the bounds still in the
        // record, so nothing adds up from step to step. Calling again with the same two points
        // hits the same pixels and erases the outlines.
        Rect r = spotbounds(&s);
        OffsetRect(&r, int16_t(current.h - start.h), int16_t(current.v - start.v));
        result = int16_t(result | displayspot(list, i, r, guides));
    }
    if (guides) {
        unlockscreen();
        unlockscreen();
    }
    return result;
}

// ---- mapping ----

void mapspot(Handle list, int32_t index, const Rect& r, int16_t scale) {
    Rect target = r;
    ::mapspotwith(list, int16_t(index), &target, scale, bitmapclut());
    SpotRecord s;
    // Read again after the mapping, so the text rectangles below are set from the new bounds and
    // not the old ones.
    if (!getspotat(list, int16_t(index), &s) || spotkind(&s) != 2) return;
    // A field being edited keeps its live record in the canvas's cache: its text follows the rectangle.
    if (const WERecHandle we = getwe(list, int16_t(index))) {
        resyncwerectsof(spotbytes(&s), we);
        putspotat(list, int16_t(index), &s);
    }
}

// ---- the clicks ----

void gatherspot(Handle list, Point start) {
    const bool cross = crosshairon();
    const bool shift = (clickmodifiers() & shiftKey) != 0;
    xorgraypen();
    Rect marquee{start.v, start.h, start.v, start.h};
    if (cross) ovlcrosshair(marquee, true);
    MouseTracker tracker = starttracking(start);
    Point p = start;
    bool framed = false;
    // One step of the marquee. The old frame must go before autoscroll, while it is still where it
    // was drawn. The new one is spanned from `start` again, which is a card point and so stays
    // fixed while the view scrolls.
    auto step = [&](Point at) {
        SetOwnCursor(kMarqueeCursor);
        if (cross) lockscreen();
        if (framed) FrameRect(&marquee);
        autoscroll(at);
        marquee = spanrect(at, start);
        FrameRect(&marquee);
        framed = true;
        if (cross) {
            ovlguides(nilhandle, 0, marquee);
            unlockscreen();
        }
    };
    step(start);
    for (;;) {
        const TrackReport report = nexttrack(&tracker, &p);
        // The release point is not used: the marquee stays as the last drag step drew it, and the
        // closing FrameRect needs that very rectangle to erase it.
        if (report == kTrackUp) break;
        if (report == kTrackDrag) step(p);
    }
    if (cross) ovlreset();
    if (framed) FrameRect(&marquee);
    PenNormal();
    if (!shift) hilitespot(list, kHiliteDeselectAll, 1);
    for (int32_t i = 0; i < ::spotcount(list); i++) {
        const SpotRecord s = spotof(list, i);
        const Rect b = spotbounds(&s);
        // Strict on all sides: for a marquee from h 10 to 50, an object from 11 to 49 is taken and
        // one from 10 to 49 is not. A click without movement therefore takes nothing and, without
        // shift, just deselects.
        if (!(marquee.top < b.top && marquee.left < b.left && b.bottom < marquee.bottom &&
              b.right < marquee.right))
            continue;
        // drawhand runs while the select word is set in both branches, before the clearing here
        // and after selone below, because that word tells which handles the object shows.
        if (shift && spotselect(&s) != kSelectNone) {
            drawhand(list, int16_t(i));
            setspotselected(list, i, kSelectNone);
        } else {
            selone(list, i);
            drawhand(list, int16_t(i));
        }
    }
}

int16_t dragspot(Handle list, Point start) {
    const bool cross = crosshairon();
    const uint32_t began = TickCount();
    drawuact(list);
    dragutil(list, start, start, cross);
    // `lastdrawn` is where the outlines stand now and must be passed to erase them; `previous` is
    // the place before that, kept for a quick release.
    Point lastdrawn = start, previous = start, end = start;
    bool moved = false, seen = false;
    MouseTracker tracker = starttracking(start);
    for (;;) {
        Point p;
        const TrackReport report = nexttrack(&tracker, &p);
        // Drops the last step, often just the hand's jerk on letting go. With outlines drawn at h
        // 100, 103 and 109 and a release within 14 ticks, the end is 103; with a single step it is
        // the start point.
        if (report == kTrackUp && TickCount() - began <= kQuickClickTicks) {
            end = previous;
            break;
        }
        if (report == kTrackDrag && !seen && p.h == lastdrawn.h && p.v == lastdrawn.v) continue;
        if (report == kTrackDrag) seen = true;
        // Key reports come through here too, so pressing or releasing a modifier with the mouse at
        // rest redraws the outlines at the adjusted point. The release point gets the same
        // adjustment as the drawn ones.
        shiftpoint(start, &p, 0);
        if (report == kTrackUp) {
            end = p;
            break;
        }
        if (cross) lockscreen();
        // Erased before autoscroll, while the outlines are where they were drawn. No guides are
        // asked for, since the drawing call after the scroll removes the old ones itself.
        dragutil(list, start, lastdrawn, false);
        autoscroll(p);
        dragutil(list, start, p, cross);
        if (cross) unlockscreen();
        moved = true;
        previous = lastdrawn;
        lastdrawn = p;
    }
    dragutil(list, start, lastdrawn, false);
    Rect interior;
    getinterior(&interior);
    InvalWindowRect(thewindow(), &interior);
    const Rect visible = visiblecard();
    // A release outside the visible card, or before any step was drawn, cancels the move. The
    // records have not been touched yet, so it is enough to repeat the drawuact call made at the
    // start.
    if (!PtInRect(end, &visible) || !moved) {
        drawuact(list);
        return 0;
    }
    // Must come before the first mapspot, while the records still hold the old bounds.
    spotdo(list);
    for (int32_t i = 0; i < ::spotcount(list); i++) {
        if (spotselected(list, i) == kSelectNone) continue;
        if (!spotlocked(list, i)) {
            const SpotRecord s = spotof(list, i);
            Rect r = spotbounds(&s);
            OffsetRect(&r, int16_t(end.h - start.h), int16_t(end.v - start.v));
            // Invalidated before and after the mapping, so both the place the object leaves and
            // the one it reaches are redrawn. A locked object gets the second call only and does
            // not move.
            pellamy::invalspot(list, int16_t(i));
            mapspot(list, i, r, 0);
        }
        pellamy::invalspot(list, int16_t(i));
    }
    return 1;
}

int16_t selectspot(Handle list, Point p) {
    const uint16_t keys = clickmodifiers();
    const bool shift = (keys & shiftKey) != 0;
    // Handles are tried on every object before any body, because they stand partly outside the
    // bounds and must be reachable even where another object lies in front.
    for (int32_t i = ::spotcount(list) - 1; i >= 0; i--) {
        int16_t handle = 0;
        if (!ptinknobs(list, i, p, &handle)) continue;
        forgetduplicate();
        switch (spotselected(list, i)) {
        case kSelectCorners:
            return resizespot(list, i, p, handle);
        case kSelectPoints:
            return sizepoly(list, i, p, handle);
        case kSelectLine:
            return sizeline(list, i, p, handle);
        case kSelectRotation:
            return rotspot(list, i, p);
        // Just kSelectArcEnds arrives here: the other modes have their own case, and ptinknobs
        // never reports a hit for an unselected object.
        default:
            return shapearc(list, i, p, handle);
        }
    }
    const int32_t hit = topspot(list, p);
    if (hit < 0) {
        gatherspot(list, p);
        forgetduplicate();
        return 0;
    }
    // Asked only for clicks on an object's body, so a handle grab or a click on empty card is not
    // remembered as the first half of a double click.
    if (dclick(p, editorglobals.shell.event.when)) {
        forgetduplicate();
        // A double click opens the script with shift, else the info dialogs of the selection.
        return shift ? codespot(list, hit) : infospot(list);
    }
    if (shift) {
        if (spotselected(list, hit) != kSelectNone) {
            // The drag is tried first, and shift takes the object out of the selection only when
            // nothing was moved. Otherwise a shift-drag of several objects would lose the one
            // under the mouse.
            if (const int16_t moved = dragspot(list, p)) return moved;
            drawhand(list, int16_t(hit));
            setspotselected(list, hit, kSelectNone);
            return 0;
        }
        forgetduplicate();
        selone(list, hit);
        drawhand(list, int16_t(hit));
        return dragspot(list, p);
    }
    if (spotselected(list, hit) != kSelectNone) {
        // A drag moves the whole selection. If it did not move, the click narrows the selection to
        // this object.
        if (const int16_t moved = dragspot(list, p)) return moved;
        hilitespot(list, kHiliteDeselectAll, 1);
        selone(list, hit);
        drawhand(list, int16_t(hit));
        return 0;
    }
    forgetduplicate();
    // The select words are cleared without drawing and the single redraw after it removes the old
    // handles, so it must come before the new object gets its own.
    for (int32_t i = 0; i < ::spotcount(list); i++) setspotselected(list, i, kSelectNone);
    redrawnow();
    selone(list, hit);
    drawhand(list, int16_t(hit));
    return spotlocked(list, hit) ? 0 : dragspot(list, p);
}

int16_t contextspot(Handle list, Point p) {
    const int32_t hit = topspot(list, p);
    if (hit < 0) return 0;
    hilitespot(list, kHiliteDeselectAll, 0);
    selone(list, hit);
    drawhand(list, int16_t(hit));
    Str255 title{1, ' '};
    MenuRef menu = NewMenu(kContextMenu, title);
    if (!menu) return 0;
    Str255 items;
    editorstring(kContextMenu, kContextItems, items);
    const std::string text(reinterpret_cast<const char*>(items + 1), items[0]);
    size_t from = 0;
    // Splits at the semicolons. "ab;c" has 4 characters: the first pass takes 0 to 2, the second 3
    // to 4, and `from` becomes 5 and ends the loop. An empty piece is not appended and takes no
    // item number.
    while (from <= text.size()) {
        const size_t to = std::min(text.find(';', from), text.size());
        Str255 item;
        item[0] = uint8_t(std::min<size_t>(to - from, 255));
        std::memcpy(item + 1, text.data() + from, item[0]);
        if (item[0]) AppendMenu(menu, item);
        from = to + 1;
    }
    // PopUpMenuSelect needs the menu in the menu list; inserted as hierarchical it does not appear
    // in the menu bar.
    InsertMenu(menu, kInsertHierarchicalMenu);
    Point at = p;
    LocalToGlobal(GetWindowPort(thewindow()), &at);
    // The low word is the item number, the high word the menu id. Nothing chosen gives 0, which
    // skips both the switch and the update after it.
    const int16_t chosen = int16_t(PopUpMenuSelect(menu, at.v, at.h, 0) & 0xFFFF);
    int16_t result = 0;
    const SpotRecord s = spotof(list, hit);
    switch (chosen) {
    case kContextInfo:
        result = infospot(list);
        break;
    case kContextScript:
        result = codespot(list, hit);
        break;
    case kContextProperties:
        result = upropspot(list, hit);
        break;
    case kContextSize:
        if (spotkind(&s) == 0) {
            result = size_spot(list, hit);
        } else if (spotkind(&s) == 1 || spotkind(&s) == 2) {
            // The dialog works on a copy, and only its bounds are used: going through mapspot
            // carries the object's geometry along, which putting the copy back would not do.
            SpotRecord copy = spotof(list, hit);
            editorglobals.hooks.layout.dlogrect(spotbytes(&copy), 1);
            mapspot(list, hit, spotbounds(&copy), 0);
        }
        break;
    case kContextText:
        getspotfont(list);
        // The hook may be unset, and then nothing is applied. setspotfont runs only when the hook
        // returns non-zero.
        if (editorglobals.hooks.paint.editattrib && editorglobals.hooks.paint.editattrib()) setspotfont(list);
        break;
    default:
        break;
    }
    if (chosen >= kContextInfo && chosen <= kContextText) {
        pellamy::invalspot(list, int16_t(hit));
        // Read anew, because the command may have changed the record since `s` was taken; putting
        // back the older copy would undo that.
        SpotRecord copy = spotof(list, hit);
        dumpspotcontrol(&copy);
        putspotat(list, int16_t(hit), &copy);
    }
    // Taken out of the menu list before it is disposed of, so the list does not keep a reference
    // to a freed menu.
    DeleteMenu(kContextMenu);
    DisposeMenu(menu);
    return result;
}

void flushMouseWheelEvents() {
    FlushInternalQueueEvents(kPostedWheelEvent);
}

void flushMouseGestureEvents() {
    // The desktop posts no swipe events here (the layout window's swipe handler is called directly):
    // there is nothing queued to remove.
}

}  // namespace pellamy::pedit
