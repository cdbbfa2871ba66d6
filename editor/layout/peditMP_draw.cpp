// The drawing tools of the layout window (see peditMP_draw.h).
#include "editor/layout/peditMP_draw.h"

#include "editor/canvas/drawMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_geometry.h"
#include "editor/layout/peditMP_inplace.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_resize.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/screenMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pellamy::pedit {

namespace {

// The pattern of an index of the window's pattern table (a 16-bit count, then 8-byte patterns); black
// for an index the table does not hold.
Pattern tablepattern(int16_t index) {
    Pattern p;
    std::memset(&p, 0xFF, sizeof p);
    const Handle table = layoutstate().pen.patterns;
    if (index < 0 || !HandleIsLive(table)) return p;
    // The 2 skips the count word: index 3 starts at byte 26 and needs a table of at least 34
    // bytes. The test goes by the size of the handle and not by the stored count, so the copy
    // cannot run past the block.
    const int32_t at = 2 + 8 * int32_t(index);
    if (at + int32_t(sizeof p) <= GetHandleSize(table)) std::memcpy(&p, HandlePtr(table) + at, sizeof p);
    return p;
}

// The rectangle spanned by a line's two end points (the outline of a line is kept as its start in the
// top-left and its end in the bottom-right fields, unordered).
Point linestart(const Rect& r) {
    return Point{r.top, r.left};
}
Point lineend(const Rect& r) {
    return Point{r.bottom, r.right};
}

// The oval of which the arc from s to m is a quarter, and the arc's start angle.
Rect arcoval(Point s, Point m, int16_t* angle) {
    const Rect r = spanrect(s, m);
    const int16_t h = int16_t(r.bottom - r.top), w = int16_t(r.right - r.left);
    // In each of the four cases s ends up at the top or bottom of the oval and m at its left or
    // right end. Dragging from v 100, h 100 to v 60, h 40 spans 40 by 60, so the oval is top 20,
    // left 40, bottom 100, right 160. QuickDraw counts angles clockwise from twelve o'clock, so
    // 180 starts at s, the lowest point, and the quarter ends at m. A pointer level with s counts
    // as below it or to its right.
    if (m.h < s.h && m.v < s.v) {
        *angle = 180;
        return Rect{int16_t(r.top - h), r.left, r.bottom, int16_t(r.right + w)};
    }
    if (m.h < s.h) {
        *angle = 270;
        return Rect{r.top, r.left, int16_t(r.bottom + h), int16_t(r.right + w)};
    }
    if (m.v < s.v) {
        *angle = 90;
        return Rect{int16_t(r.top - h), int16_t(r.left - w), r.bottom, r.right};
    }
    *angle = 0;
    return Rect{r.top, int16_t(r.left - w), int16_t(r.bottom + h), r.right};
}

// The arc's oval for the pointer, squared through its wedge while shift is held.
Rect arcshape(Point s, Point m, int16_t* angle) {
    Rect oval = arcoval(s, m, angle);
    if (GetCurrentKeyModifiers() & shiftKey) {
        Rect wedge, square;
        arcbounds(oval, *angle, 90, &wedge);
        square = wedge;
        ::squarerect(&square, s, m);
        // Only the quarter under the pointer is squared. Mapping the oval by the same change from
        // wedge to square keeps the two in proportion, and the start angle stays valid.
        MapRect(&oval, &wedge, &square);
    }
    return oval;
}

// Fills the record but does not store it. Callers set the fields of their own style afterwards and
// call addspot last, because addspot copies the record as it stands.
void newgraphic(Handle spots, SpotRecord* s, int16_t style, int16_t select, const Rect& bounds) {
    newspot(spots, s, style, 0, select, &bounds);
    penfromsettings(s);
    setspotmode(s, 0);
}

// The text tool: a click in a text graphic places the caret, elsewhere a drag one line tall makes a
// new one, opened for typing at once.
void createtext(Handle spots, Point pt) {
    EditorLayoutState& st = layoutstate();
    OpenObject& open = opengraph();
    const EventRecord& ev = editorglobals.shell.event;
    if (open.index >= 0 && open.spots == spots && ptinspot(spots, open.index, pt)) {
        dclick(pt, ev.when);
        textengine().WEClick(pt, ev.modifiers, ev.when, open.record);
        return;
    }
    // The open graphic is put down in the list it belongs to, which may differ from the one
    // clicked in.
    putdowngraph(open.spots ? open.spots : spots);
    if (const int32_t i =
            topspotof(spots, pt, [](const SpotRecord* s) { return spottype(s) == spottextgraphic; });
        i >= 0) {
        putupgraph(spots, i);
        // The open index is read again because the click may go to the text engine only if
        // putupgraph really opened a graphic.
        if (opengraph().index >= 0) {
            dclick(pt, ev.when);
            textengine().WEClick(pt, ev.modifiers, ev.when, opengraph().record);
        }
        FlushEvents(mDownMask | mUpMask);
        return;
    }
    if (hitmemory(kCreateMemory)) return;
    SetThemeCursor(kThemeCrossCursor);
    spotdo(spots);
    const TextAttributeState& t = st.textattrs;
    // GetFontInfo measures the font of the current port, so the font, size and style must be set
    // before it.
    TextFont(t.font);
    TextSize(t.size);
    TextFace(uint8_t(t.style));
    FontInfo fi;
    GetFontInfo(&fi);
    Point last = pt;
    // The pointer's height is the baseline, so the box follows it up and down while only its width
    // is anchored at the click. With ascent 9, descent 2 and leading 1, a click at h 20 and the
    // pointer at v 53, h 80 give top 44, left 20, bottom 56, right 80.
    const auto shape = [&](Point now) {
        last = now;
        return Rect{int16_t(now.v - fi.ascent), std::min(pt.h, now.h),
                    int16_t(now.v + fi.descent + fi.leading), std::max(pt.h, now.h)};
    };
    const Rect first = shape(pt);
    BandTracking band(pt, spottextgraphic, first);
    if (band.crosshair) ovlguides(nilhandle, spottextgraphic, first);
    Rect r = first;
    FrameRect(&r);
    while (band.held()) {
        const Rect next = shape(band.pointer());
        if (EqualRect(&next, &r)) continue;
        // The pen inverts, so framing the old box again erases it. This has to come before the
        // scroll, which would otherwise carry the outline along and leave traces that the next
        // erase misses.
        FrameRect(&r);
        band.scroll();
        FrameRect(&next);
        r = next;
        band.shown(next);
    }
    FrameRect(&r);
    band.end();
    if (localpt(pt, last, kTextSlack)) return;
    // Widens a narrow box so that the widest character of the font fits: a drag of 5 with widMax
    // 12 becomes 12 wide.
    if (r.right - r.left < fi.widMax) r.right = int16_t(r.left + fi.widMax);
    Handle text = settingstext(t);
    if (!HandleIsLive(text)) return;
    SpotRecord s;
    // Uses newspot and not newgraphic, so the window's pen and fill settings are not applied to a
    // text graphic.
    newspot(spots, &s, spottextgraphic, 0, 0, &r);
    setspotshowpen(&s, 0);
    Pattern white;
    std::memset(&white, 0, sizeof white);
    setspotpenpat(&s, white);
    setspotmode(&s, 0);
    setspotflags(&s, spotflags(&s) | spotflagnewtext);
    setspotdata(&s, text);
    const int32_t index = addspot(spots, &s);
    if (index >= 0) putupgraph(spots, index);
}

// The arc tool's drag.
void createarc(Handle spots, Point pt) {
    if (hitmemory(kCreateMemory)) return;
    spotdo(spots);
    // The outline on screen is drawn with the angle of its own quarter: drawing it again erases it.
    int16_t pending = 0, angle = 0;
    bool visible = false;
    const Rect oval = trackband(
        pt, spotarc, Rect{pt.v, pt.h, pt.v, pt.h}, [&](Point now) { return arcshape(pt, now, &pending); },
        [&](const Rect& o) {
            // The angle is taken over only when an outline is about to appear. If the pointer
            // crosses from the lower right to the lower left, pending turns from 0 to 270, but the
            // erasing call still uses 0 and the next drawing call takes 270.
            if (!visible) angle = pending;
            FrameArc(&o, angle, 90);
            visible = !visible;
        });
    if (ReallyEmptyRect(oval)) return;
    Rect wedge;
    arcbounds(oval, angle, 90, &wedge);
    Rect limited = oval;
    limitsize(&limited, oval, spotarc);
    SpotRecord s;
    // The bounds are those of the visible quarter; the whole oval is kept separately in the
    // record.
    newgraphic(spots, &s, spotarc, 1, wedge);
    setspotstartangle(&s, angle);
    setspotarcangle(&s, 90);
    setspotarcoval(&s, limited);
    addspot(spots, &s);
}

}  // namespace

// The crosshair setting is read once, so shown and end follow the same choice through the whole
// drag.
BandTracking::BandTracking(Point at, int16_t kind, Rect first)
    : start(at), last(at), style(kind), outline(first), drawn(!ReallyEmptyRect(first)),
      crosshair(mirror().crosshair == kCrosshairOn) {
    if (!crosshair) return;
    if (drawn)
        ovlguides(nilhandle, style, first);
    else
        ovlcrosshair(Rect{at.v, at.h, at.v, at.h}, true);
}

bool BandTracking::held() {
    // WaitMouseUp also removes the mouse-up from the queue when the button is released, so the
    // release does not turn up later as a separate event.
    return WaitMouseUp();
}

Point BandTracking::pointer() {
    GrafPtr port;
    GetPort(&port);
    Point p;
    GetMouse(&p);
    GlobalToLocal(port, &p);
    // Kept for scroll, which works from this position; pointer therefore has to be called before
    // scroll in each round.
    last = p;
    return p;
}

void BandTracking::scroll() {
    autoscroll(last);
}

void BandTracking::shown(Rect r) {
    outline = r;
    drawn = true;
    if (crosshair) {
        lockscreen();
        ovlguides(nilhandle, style, r);
        unlockscreen();
    }
    GrafPtr port;
    GetPort(&port);
    // The drag loop does not return to the event loop, so the buffered drawing is pushed to the
    // screen here to keep the outline up with the pointer.
    QDFlushPortBuffer(port, nilhandle);
}

void BandTracking::end() {
    if (crosshair) ovlreset();
}

void newspot(Handle spots, SpotRecord* spot, int16_t style, int16_t kind, int16_t select,
             const Rect* bounds) {
    startspot(spot, style, kind, select);
    setspotid(spot, nextspotid(spots));
    setspotbounds(spot, *bounds);
}

// With kNoPattern only the show flag is cleared, and the record keeps the pattern it already had.
// One pen size serves as both width and height.
void penfromsettings(SpotRecord* spot) {
    const LayoutPenState& pen = layoutstate().pen;
    setspotshowpen(spot, pen.penpattern == kNoPattern ? 0 : 1);
    setspotshowfill(spot, pen.fillpattern == kNoPattern ? 0 : 1);
    if (pen.penpattern != kNoPattern) setspotpenpat(spot, tablepattern(pen.penpattern));
    if (pen.fillpattern != kNoPattern) setspotfillpat(spot, tablepattern(pen.fillpattern));
    setspotpenfore(spot, uint8_t(pen.penfore));
    setspotfillfore(spot, uint8_t(pen.fillfore));
    setspotpenback(spot, uint8_t(pen.penback));
    setspotfillback(spot, uint8_t(pen.fillback));
    setspotpenwidth(spot, pen.pensize);
    setspotpenheight(spot, pen.pensize);
}

Rect spanoutline(Point start, Point now) {
    Rect r = spanrect(start, now);
    pedit::shiftrect(&r, start, now);
    return r;
}

// Returns the index of the new record, or -1 if the list is not live or cannot grow. The resize
// may move the block, so spot must not point into it.
int32_t addspot(Handle spots, const SpotRecord* spot) {
    if (!HandleIsLive(spots)) return -1;
    const int32_t count = ::spotcount(spots);
    SetHandleSize(spots, (count + 1) * int32_t(sizeof(SpotRecord)));
    // No counter is written, so the count has to follow from the new handle size. With three
    // records the list grows to four, and the new one is copied to index 3.
    if (MemError() || ::spotcount(spots) != count + 1) return -1;
    std::memcpy(HandlePtr(spots) + count * sizeof(SpotRecord), spot, sizeof *spot);
    invalspot(spots, int16_t(count));
    return count;
}

void handledraw(Handle spots, Point pt, LayoutTool tool) {
    // The tools erase their outlines by drawing them twice, which relies on this pen; PenNormal
    // restores the port afterwards.
    xorgraypen();
    if (tool == kToolArrow)
        selectspot(spots, pt);
    else if (tool == kToolText)
        createtext(spots, pt);
    else if (tool == kToolLineStraight || tool == kToolLine)
        createline(spots, pt, tool == kToolLineStraight ? 1 : 0);
    else if (tool >= kToolRectangle && tool <= kToolOval)  // in the order of the shapes
        createrect(spots, pt, int16_t(kShapeRectangle + (tool - kToolRectangle)));
    else if (tool == kToolArc)
        createarc(spots, pt);
    else if (tool >= kToolPolygon && tool <= kToolTracePolygon)
        createpoly(spots, pt, int16_t(tool - kToolPolygon));
    PenNormal();
}

void createrect(Handle spots, Point pt, int16_t shape) {
    // The order must match both the shape constants and the rectangle-to-oval run of tools, since
    // handledraw and the lookup below convert by subtraction.
    static constexpr int16_t kStyles[] = {spotrectangle, spotroundrect, spotoval};
    if (shape < kShapeRectangle || shape > kShapeOval) return;
    const int16_t style = kStyles[shape - kShapeRectangle];
    if (hitmemory(kCreateMemory)) return;
    spotdo(spots);
    Rect r = trackband(
        pt, style, Rect{pt.v, pt.h, pt.v, pt.h}, [&](Point now) { return spanoutline(pt, now); },
        [&](const Rect& n) {
            if (shape == kShapeRectangle)
                FrameRect(&n);
            else if (shape == kShapeRoundRect)
                FrameRoundRect(&n, kNewCorner, kNewCorner);
            else
                FrameOval(&n);
        });
    if (ReallyEmptyRect(r)) return;
    // limitsize changes r in place, so the size as dragged is passed as a separate copy.
    const Rect reference = r;
    limitsize(&r, reference, style);
    SpotRecord s;
    newgraphic(spots, &s, style, 1, r);
    setspotcornerwidth(&s, kNewCorner);
    setspotcornerheight(&s, kNewCorner);
    addspot(spots, &s);
}

void createline(Handle spots, Point pt, int16_t constrained) {
    if (hitmemory(kCreateMemory)) return;
    spotdo(spots);
    const Rect seg = trackband(
        pt, spotline, Rect{pt.v, pt.h, pt.v, pt.h},
        [&](Point now) {
            ::shiftpoint(pt, &now, constrained);
            return Rect{pt.v, pt.h, now.v, now.h};
        },
        [&](const Rect& n) {
            MoveTo(n.left, n.top);
            LineTo(n.right, n.bottom);
        });
    const Point a = linestart(seg), b = lineend(seg);
    // The end points are compared because an emptiness test would reject good lines: a level line
    // has no height, and one drawn from v 80 to v 30 has its top below its bottom.
    if (a.v == b.v && a.h == b.h) return;
    SpotRecord s;
    newgraphic(spots, &s, spotline, 3, spanrect(a, b));
    setspotlinestart(&s, a);
    setspotlineend(&s, b);
    addspot(spots, &s);
}

void createpoly(Handle spots, Point pt, int16_t polymode) {
    if (hitmemory(kPolygonMemory)) return;
    PolyHandle poly =
        editorglobals.hooks.paint.makepoly(pt, polymode, layoutstate().pen.fillpattern != kNoPattern);
    if (!HandleIsLive(poly)) return;
    // Comes after makepoly, so an abandoned polygon never gets this far; the other tools call it
    // before their drag.
    spotdo(spots);
    Rect box;
    // A QuickDraw polygon starts with a 16-bit size, followed by its bounding box, hence the
    // offset of 2.
    std::memcpy(&box, HandlePtr(poly) + 2, sizeof box);
    SpotRecord s;
    newgraphic(spots, &s, spotpolygon, 1, box);
    setspotdata(&s, poly);
    addspot(spots, &s);
    FlushEvents(mDownMask | mUpMask);
}

void drawcurs(LayoutTool tool) {
    switch (tool) {
    case kToolNone:
    case kToolArrow:
        SetThemeCursor(kThemeArrowCursor);
        return;
    case kToolText:
        SetThemeCursor(kThemeIBeamCursor);
        return;
    case kToolTracePolygon:
        SetOwnCursor(kTraceCursor);
        return;
    default:
        SetThemeCursor(kThemeCrossCursor);
        return;
    }
}

}  // namespace pellamy::pedit
