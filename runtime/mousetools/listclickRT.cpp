// The program's own list click, its tracking helpers and the press in a list field (see listclickRT.h).
#include "runtime/mousetools/listclickRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cstdlib>

namespace {

ListGeometryState& geo() {
    return mainglobals.rendering.listgeometry;
}
MouseToolsState& clicks() {
    return mainglobals.mousetools;
}

// The tracking of one click: the list, its record and what the press chose.
struct Track {
    ListHandle list;
    ListRec* lp;
    uint8_t flags;
    bool select;  // the drag state: rows the mouse passes are selected (else deselected)
    bool range;   // dragging changes the range between the anchor and the mouse
    int16_t anchor;
    Cell current;
};

int16_t rowcount(const ListRec* lp) {
    return lp->dataBounds.bottom;
}
bool inlist(const ListRec* lp, Cell c) {
    return c.v >= 0 && c.h >= 0 && c.v < lp->dataBounds.bottom && c.h < lp->dataBounds.right;
}
bool selected(const Track& t, int16_t row) {
    return LGetRowSelect(row, t.list);
}
void setrow(const Track& t, int16_t row, bool on) {
    LSetRowSelect(on, row, t.list);
}
// The text test: the cell has text in the list's record, or, for a list without one, in the cell's
// own data.
bool hastext(ListHandle list, Cell c) {
    const uint8_t* text = nullptr;
    int16_t length = 0;
    if (getshim(list, nullptr)) return getshimdata(list, c, &text, &length, nullptr) && length != 0;
    return LGetCellData(c, list, &length) && length != 0;
}
// A row is selected unless the list highlights no empty cells and the cell asked about has no text.
void selectunlessempty(const Track& t, int16_t row, Cell asked) {
    if (!(t.flags & lNoNilHilite) || hastext(t.list, asked)) setrow(t, row, true);
}
void deselectall(const Track& t) {
    LClearRowSelects(t.list);
}
void redraw(bool flush) {
    refreshlist(flush);
}
// The row's state: select unless empty (text test on column 0) or deselect.
void takestate(const Track& t, int16_t row, bool on) {
    if (row < 0 || row >= rowcount(t.lp)) return;
    if (on)
        selectunlessempty(t, row, Cell{row, 0});
    else
        setrow(t, row, false);
}

Cell cellat(const ListRec* lp, Point p) {
    const int16_t v = std::max<int16_t>(lp->cellSize.v, 1), h = std::max<int16_t>(lp->cellSize.h, 1);
    return Cell{int16_t((p.v - lp->rView.top) / v + lp->visible.top),
                int16_t((p.h - lp->rView.left) / h + lp->visible.left)};
}

// The top-most selected row above the row and the bottom-most below it; -1 for none.
int16_t firstabove(const Track& t, int16_t row) {
    const int16_t r = LNextSelectedRow(0, true, t.list);
    return r < row ? r : int16_t(-1);
}
int16_t lastbelow(const Track& t, int16_t row) {
    const int16_t r = LNextSelectedRow(int16_t(rowcount(t.lp) - 1), false, t.list);
    return r > row ? r : int16_t(-1);
}

// One row of scrolling: the visible cells move, the bar takes the first row.
void scrollone(ListRec* lp, int16_t delta) {
    lp->visible.top = int16_t(lp->visible.top + delta);
    lp->visible.bottom = int16_t(lp->visible.bottom + delta);
    if (lp->vScroll) SetControl32BitValue(lp->vScroll, lp->visible.top);
}

void scrollpace(bool scrolled) {
    if (!scrolled) return;
    uint32_t& interval = mousetoolsown().gScrollInterval;
    if (interval > kListScrollFloor)
        interval = std::max<uint32_t>(interval - kListScrollStep, kListScrollFloor);
    scrolldelay(interval);
}

// Whether the rows reach the bottom of the view's whole rows, so that the mouse below the view is past
// the last row rather than in the empty space under a list shorter than its view. A list scrolled to
// its end shows a part row of nothing under its last row: that list still reaches its bottom.
bool fillsview(const ListRec* lp) {
    return lp->dataBounds.bottom >= lp->visible.top + geo().numWholeRows;
}

void limitrow(const ListRec* lp, Cell* c) {
    c->v = std::clamp<int16_t>(c->v, lp->visible.top,
                               std::max<int16_t>(lp->visible.top, int16_t(lp->visible.bottom - 1)));
}

// The next mouse position over the list's columns while the button stays down (each one read becomes
// the list's mouse location); false once the button is released.
bool trackmouse(ListRec* lp, Point* m) {
    const ListGeometryState& g = geo();
    while (stilldown()) {
        getmouse(m);
        lp->mouseLoc = *m;
        if (m->h >= g.rContent.left && m->h <= g.rContent.right) return true;
    }
    return false;
}

bool singletrack(Track& t, Cell clicked, Point where) {
    ListRec* lp = t.lp;
    if (!inlist(lp, clicked)) return false;
    deselectall(t);
    selectunlessempty(t, clicked.v, clicked);
    redraw(true);
    mousetoolsown().gScrollInterval = kListScrollStart;
    t.current = clicked;
    bool ended = false;
    const ListGeometryState& g = geo();
    Point m;
    while (trackmouse(lp, &m)) {
        Cell target{};
        bool scrolled = false;
        if (!lp->vScroll || ended) {
            target = cellat(lp, m);
            limitrow(lp, &target);
        } else if (m.v < g.rContent.top) {
            if (lp->visible.top > 0) {
                scrollone(lp, -1);
                target = Cell{int16_t(t.current.v - 1), t.current.h};
                scrolled = true;
            } else {
                deselectall(t);
                setrow(t, 0, true);
                redraw(true);
                ended = true;
                scrolldelay(kListIdleWait);
                continue;
            }
        } else if (m.v > g.rContent.bottom) {
            if (lp->visible.bottom < g.totalRows) {
                scrollone(lp, 1);
                target = Cell{int16_t(t.current.v + 1), t.current.h};
                scrolled = true;
            } else {
                deselectall(t);
                if (fillsview(lp)) {
                    setrow(t, int16_t(lp->dataBounds.bottom - 1), true);
                    redraw(true);
                }
                ended = true;
                scrolldelay(kListIdleWait);
                continue;
            }
        } else {
            target = cellat(lp, m);
        }
        if (target.v == t.current.v && target.h == t.current.h && inlist(lp, target) &&
            selected(t, target.v)) {
            ended = false;
            continue;
        }
        if (inlist(lp, t.current)) setrow(t, t.current.v, false);
        if (inlist(lp, target)) selectunlessempty(t, target.v, target);
        redraw(true);
        scrollpace(scrolled);
        t.current = target;
        ended = false;
    }
    return dblclick(where);
}

// The ends of range or single tracking: the mouse above a list at its top, or below one at its end.
void trackend(Track& t, bool top) {
    const ListRec* lp = t.lp;
    const int16_t rows = rowcount(lp);
    if (t.range) {
        if (top) {
            int16_t first = LNextSelectedRow(0, true, t.list);
            if (first < 0) first = 0;
            for (int16_t r = 0; r <= first; r++) takestate(t, r, t.select);
            t.current.h = 0;
        } else {
            int16_t last = LNextSelectedRow(int16_t(rows - 1), false, t.list);
            if (last < 0) last = int16_t(rows - 1);
            for (int16_t r = std::max<int16_t>(last, 0); r < rows; r++) takestate(t, r, t.select);
        }
    } else {
        if (inlist(lp, t.current)) setrow(t, t.current.v, false);
        const int16_t row = top ? int16_t(0) : int16_t(std::max(rows - 1, 0));
        const bool differs = rows > 0 && (t.select != selected(t, row));
        if (differs && (top || fillsview(lp))) {
            deselectall(t);
            setrow(t, row, t.select);
            redraw(true);
        }
    }
    redraw(true);
    scrolldelay(kListIdleWait);
    t.current.v = top ? int16_t(0) : int16_t(rows - 1);
}

bool rangetrack(Track& t, Cell clicked, Point where, uint16_t modifiers) {
    ListRec* lp = t.lp;
    const int16_t row = clicked.v;
    const bool cmd = modifiers & cmdKey, shift = modifiers & shiftKey;
    const bool other = (modifiers & ~(cmdKey | shiftKey)) != 0;
    const bool extenddrag = t.flags & lExtendDrag, usesense = t.flags & lUseSense;
    const bool was = selected(t, row);
    auto fresh = [&] {
        deselectall(t);
        selectunlessempty(t, row, clicked);
        redraw(true);
    };
    auto toggle = [&](bool flush) {
        if (was)
            setrow(t, row, false);
        else
            selectunlessempty(t, row, clicked);
        redraw(flush);
    };
    bool anchorsearch = true;
    if (cmd && (t.flags & lNoDisjoint)) {
        fresh();
        t.select = t.range = true;
    } else if (cmd) {
        toggle(!was);
        t.select = !was;
        t.range = !was;
        // A command-click adds or takes away one row: the rows between it and the others stay as they
        // are.
        anchorsearch = false;
    } else if (shift && (t.flags & lNoExtend)) {
        fresh();
        t.select = t.range = true;
    } else if (shift && usesense) {
        toggle(true);
        t.select = !was;
        t.range = true;
    } else if (shift) {
        const int16_t above = firstabove(t, row), below = lastbelow(t, row);
        if (above >= 0 && below >= 0) {
            for (int16_t r = int16_t(row + 1); r <= below; r++) setrow(t, r, false);
        } else {
            selectunlessempty(t, row, clicked);
        }
        redraw(true);
        t.select = t.range = true;
    } else if (other) {
        t.select = false;
        t.range = extenddrag;
    } else if (usesense) {
        toggle(true);
        t.select = !was;
        t.range = extenddrag;
    } else if (!was) {
        fresh();
        t.select = true;
        t.range = extenddrag;
    } else if (extenddrag) {
        fresh();
        t.select = t.range = true;
    } else {
        t.select = t.range = false;
    }
    // The anchor: the far end of the selected rows the click extends from.
    t.anchor = row;
    if (!usesense && anchorsearch && t.range) {
        const int16_t top = firstabove(t, row), bottom = lastbelow(t, row);
        if (top >= 0) {
            t.anchor = top;
            for (int16_t r = top; r <= row; r++) takestate(t, r, true);
            redraw(true);
        } else if (bottom >= 0) {
            t.anchor = bottom;
            for (int16_t r = row; r <= bottom; r++) takestate(t, r, true);
            redraw(true);
        }
    }
    t.current = clicked;
    mousetoolsown().gScrollInterval = kListScrollStart;
    const ListGeometryState& g = geo();
    Point m;
    while (trackmouse(lp, &m)) {
        Cell target{};
        bool scrolled = false;
        if (lp->vScroll && m.v < g.rContent.top && lp->visible.top == 0) {
            trackend(t, true);
            continue;
        } else if (lp->vScroll && m.v < g.rContent.top) {
            scrollone(lp, -1);
            target = Cell{lp->visible.top, 0};
            scrolled = true;
        } else if (lp->vScroll && m.v > g.rContent.bottom && lp->visible.bottom >= g.totalRows) {
            trackend(t, false);
            continue;
        } else if (lp->vScroll && m.v > g.rContent.bottom) {
            scrollone(lp, 1);
            target = Cell{int16_t(lp->visible.bottom - 1), 0};
            scrolled = true;
        } else {
            target = cellat(lp, m);
        }
        limitrow(lp, &target);
        if (target.v == t.current.v) {
            scrolldelay(kListIdleWait);
            continue;
        }
        if (t.range) {
            const int16_t lo = std::min(t.anchor, target.v), hi = std::max(t.anchor, target.v);
            if (!usesense)
                for (int16_t r = std::min(t.current.v, target.v); r <= std::max(t.current.v, target.v); r++)
                    if (r >= 0 && r < rowcount(lp)) setrow(t, r, false);
            for (int16_t r = lo; r <= hi; r++) takestate(t, r, t.select);
        } else {
            if (inlist(lp, t.current)) setrow(t, t.current.v, false);
            if (inlist(lp, target)) {
                if (t.select)
                    selectunlessempty(t, target.v, target);
                else
                    setrow(t, target.v, false);
            }
        }
        redraw(true);
        scrollpace(scrolled);
        t.current = target;
    }
    return dblclick(where);
}

}  // namespace

bool myLClick(Point where, uint16_t modifiers, ListHandle list) {
    listsetup(list);
    ListRec* lp = GetListRec(list);
    if (!lp) return false;
    const ListGeometryState& g = geo();
    if (lp->vScroll && PtInRect(where, &g.rVBar) && lp->dataBounds.bottom > g.numWholeRows) {
        TrackControl(lp->vScroll, where, PlistRTliveVtrackingproc);
        return false;
    }
    if (!PtInRect(where, &g.frame)) return false;
    MouseToolsOwn& c = mousetoolsown();
    c.listprevclicktime = c.listclicktime;
    c.listclicktime = TickCount();
    lp->clikTime = c.listclicktime;
    lp->clikLoc = c.listclickloc;
    c.listclickloc = where;
    lp->mouseLoc = where;
    const Cell clicked = cellat(lp, where);
    lp->lastClick = clicked;
    if (lp->lClickLoop) {
        lp->lClickLoop();
        lp = GetListRec(list);
        if (!lp) return false;
    }
    Track t{list, lp, lp->selFlags, false, false, clicked.v, clicked};
    if (lp->selFlags & lOnlyOne) return singletrack(t, clicked, where);
    if (!inlist(lp, clicked)) return false;
    return rangetrack(t, clicked, where, uint16_t(modifiers & kListClickModifierMask));
}

int16_t scrolldelay(uint32_t ms) {
    // A scripted mouse moves by the read, not by the clock: it is not waited for.
    if (clicks().sender != 0) return 0;
    const ValueHooks& hooks = mainglobals.hooks.value;
    uint64_t now = Microseconds();
    const uint64_t end = now + uint64_t(ms) * 1000;
    // A long wait keeps the windows' flush and the abort check going until less than
    // one tick of it is left; a short one only watches the mouse.
    const bool poll = ms > kListPollAbove;
    do {
        const uint64_t deadline = now + kListWaitStep;
        Point m;
        getmouse(&m);
        if (!PtInRect(m, &geo().rTrack)) {
            mousetoolsown().gScrollInterval = kListScrollFloor;
            return 0;
        }
        if (poll && now + kMicrosecondsPerTick < end) {
            hooks.flush(0);
            // The sounds' poll, itself at most every few ticks. It reads the platform's tick count: its
            // last pass is stamped on that clock.
            if (Microseconds() + kMicrosecondsPerTick < end) mediaseam().checksound(0);
            // And the movies', with a null event.
            if (Microseconds() + kMicrosecondsPerTick < end) {
                const EventRecord idle{};
                mediaseam().checkmovies(&idle);
            }
            const uint64_t t = Microseconds();
            if (t + kMicrosecondsPerTick < end) {
                const int16_t cancel =
                    hooks.abort(int32_t((t + kMicrosecondsPerTick) / kMicrosecondsPerTick));
                if (cancel) return cancel;
            }
        }
        now = Microseconds();
        if (now < deadline) {
            usleepfor(deadline - now);
            now = Microseconds();
        }
    } while (now < end);
    return 0;
}

namespace {

// The rows or columns a press in a scroll bar's arrow moves the list by: one back or on, none for the
// other parts.
int32_t arrowstep(int16_t part) {
    if (part == kControlUpButtonPart) return -1;
    if (part == kControlDownButtonPart) return 1;
    return 0;
}

}  // namespace

void PlistRTliveVtrackingproc(ControlRef control, int16_t part) {
    ListRec* lp = GetListRec(geo().lh);
    if (!lp) return;
    lockscreen();
    const ListGeometryState& g = geo();
    int32_t delta = arrowstep(part);
    switch (part) {
    case kControlPageUpPart: {
        const int32_t whole = (lp->rView.bottom - lp->rView.top) / std::max<int16_t>(lp->cellSize.v, 1);
        delta = -std::min<int32_t>(whole, lp->visible.top);
        break;
    }
    case kControlPageDownPart: {
        const int32_t e = g.numWholeRows < g.numVisibleRows ? 1 : 0;
        delta = std::abs(
            std::min<int32_t>(g.numWholeRows - 1, std::abs(lp->visible.bottom - lp->dataBounds.bottom) + e));
        break;
    }
    case kControlIndicatorPart:
        lp->visible.top = int16_t(GetControl32BitValue(control));
        lp->visible.bottom = int16_t(lp->visible.top + g.numVisibleRows);
        redraw(true);
        break;
    default:
        break;
    }
    if (part != kControlIndicatorPart && delta != 0) {
        const int32_t value = GetControl32BitValue(control), maximum = GetControl32BitMaximum(control);
        if ((delta > 0 && value < maximum) || (delta < 0 && value > 0)) {
            SetControl32BitValue(control, value + delta);
            lp->visible.top = int16_t(lp->visible.top + delta);
            lp->visible.bottom = int16_t(lp->visible.bottom + delta);
            redraw(true);
        }
    }
    unlockscreen();
}

void PlistRTliveHtrackingproc(ControlRef control, int16_t part) {
    const ListHandle list = geo().lh;
    const ListRec* lp = GetListRec(list);
    if (!lp) return;
    const int32_t whole =
        std::max<int32_t>(1, (lp->rView.right - lp->rView.left) / std::max<int16_t>(lp->cellSize.h, 1));
    const int32_t delta = ListScrollBarDelta(control, part, lp->visible.left, whole);
    if (delta == 0) return;
    // The list keeps its columns between the first and the last whole view, and moves its bar.
    lockscreen();
    LScroll(int16_t(std::clamp<int32_t>(delta, -32767, 32767)), 0, list);
    redraw(true);
    unlockscreen();
}

bool dblclick(Point where) {
    ListRec* lp = GetListRec(geo().lh);
    if (!lp) return false;
    const Cell cell = cellat(lp, where);
    const uint32_t now = TickCount();
    const bool same = cell.v == lp->lastClick.v && cell.h == lp->lastClick.h;
    const bool dbl = same && uint32_t(now - mousetoolsown().listprevclicktime) <= windowseam().GetDblTime();
    lp->lastClick = cell;
    lp->clikTime = now;
    lp->clikLoc = where;
    if (dbl) FlushEvents(everyEvent);
    return dbl;
}

bool myNewlClikLoop() {
    MouseToolsOwn& c = mousetoolsown();
    ListRec* lp = GetListRec(c.listclicked);
    if (!lp) {
        c.firstclick = 0;
        return false;
    }
    const Point p = lp->mouseLoc;
    Cell cell = cellat(lp, p);
    Rect rows = lp->rView;
    rows.bottom = int16_t(std::min<int32_t>(rows.bottom, rows.top + lp->cellSize.v * lp->dataBounds.bottom));
    if (cell.v >= lp->dataBounds.bottom) lp->clikTime = 0;
    if (!PtInRect(p, &rows)) {
        c.firstclick = 0;
        return false;
    }
    limitrow(lp, &cell);
    if (c.firstclick) {
        const uint16_t mods = uint16_t(mainglobals.appshell.theevent.modifiers);
        const bool many = !(lp->selFlags & lOnlyOne) && (lp->selFlags != 0 || (mods & (cmdKey | shiftKey)));
        if (!many) {
            const uint8_t flags = lp->selFlags;
            lp->selFlags = uint8_t(flags & ~lNoNilHilite);
            for (int16_t r = 0; r < lp->dataBounds.bottom; r++)
                if (r != cell.v) LSetRowSelect(false, r, c.listclicked);
            lp->selFlags = flags;
        }
    }
    c.firstclick = 0;
    return true;
}

bool myOldlClikLoop() {
    MouseToolsOwn& c = mousetoolsown();
    ListRec* lp = GetListRec(c.listclicked);
    if (!lp) return false;
    // The list's own click keeps the press point as the click's point.
    const Point p = lp->clikLoc;
    Cell cell = cellat(lp, p);
    Rect rows = lp->rView;
    rows.bottom = int16_t(std::min<int32_t>(rows.bottom, rows.top + lp->cellSize.v * lp->dataBounds.bottom));
    if (!PtInRect(p, &rows)) {
        c.firstclick = 0;
        return false;
    }
    limitrow(lp, &cell);
    const uint8_t entry = lp->selFlags;
    if (hastext(c.listclicked, cell))
        lp->selFlags = uint8_t(lp->selFlags & ~lNoNilHilite);
    else
        lp->selFlags = uint8_t(lp->selFlags | lNoNilHilite);
    if (c.firstclick) {
        const uint16_t mods = uint16_t(mainglobals.appshell.theevent.modifiers);
        const bool keep = !(lp->selFlags & lOnlyOne) && !(lp->selFlags & lNoExtend) &&
                          (lp->selFlags != 0 || (mods & (cmdKey | shiftKey)));
        if (!keep) {
            for (int16_t r = 0; r < lp->dataBounds.bottom; r++)
                if (r != cell.v) LSetRowSelect(false, r, c.listclicked);
            LSetRowSelect(true, cell.v, c.listclicked);
        }
    }
    lp->selFlags = entry;
    c.firstclick = 0;
    return true;
}

int16_t activatethelist(SpotRecord* spot, Point where, int16_t* scrolled, int16_t mode) {
    uint8_t* b = spotbytes(spot);
    const WindowRef window = mainglobals.appshell.currwind.window;
    const ListHandle list = spotlist(b);
    if (!window || !list) return 0;
    *scrolled = 0;
    setcellsize(b);
    GrafPtr saved = 0;
    GetPort(&saved);
    const CGrafPtr port = GetWindowPort(window);
    SetPort(port);
    SetListPort(list, port);
    const Rect view = listviewrect(b);
    SetListViewBounds(list, &view);
    const bool scrolling = spottype(spot) == spotscrollinglist;
    const bool multi = (spotflags(spot) & kListMulticolumn) != 0;
    // The list shows the rows the spot's scroll names, whoever set it.
    if (scrolling) fieldlists().scrolltostored(b);
    const int32_t rowscroll = scrolling ? getfieldscroll(b) : 0;
    const int32_t colscroll = scrolling && multi ? getfieldhscroll(b) : 0;
    mainglobals.rendering.listspot = b;
    mainglobals.rendering.listbusy = list;
    LSetDrawingMode(true, list);
    if (peek16(b, spotliststyleoff) & kListRedrawBeforeClick) {
        Pattern white;
        GetQDGlobalsWhite(&white);
        BackPat(&white);
        if (multi) {
            NormalizeThemeDrawingState();
            SetThemeBackground(kThemeBrushDocumentWindowBackground, GetPixDepth(GetPortPixMap(port)), true);
            LUpdate(nilhandle, list);
        } else {
            myLUpdate(nilhandle, list);
        }
    }
    ListRec* lp = GetListRec(list);
    const int16_t barwidth = fieldbarwidth(b);
    if (scrolling && lp) {
        if (lp->vScroll) {
            Rect bar;
            controlrect(b, &bar);
            if (multi) bar.bottom = int16_t(bar.bottom - barwidth);
            SetControlBounds(lp->vScroll, &bar);
            ShowControl(lp->vScroll);
        }
        if (multi && lp->hScroll) {
            Rect bar;
            hcontrolrect(b, &bar);
            SetControlBounds(lp->hScroll, &bar);
            ShowControl(lp->hScroll);
        }
    }
    const bool oldstyle = scrolling && multi;
    const bool nohilite = (GetListSelectionFlags(list) & lNoNilHilite) != 0;
    MouseToolsState& c = clicks();
    MouseToolsOwn& own = mousetoolsown();
    own.listclicked = list;
    // No native external can register for the list's clicks yet, so the program tracks every one.
    own.firstclick = 1;
    const bool installed = !GetListClickLoop(list);
    if (installed) SetListClickLoop(list, oldstyle ? myOldlClikLoop : myNewlClikLoop);
    const int16_t scriptedsender = c.sender;
    if (mode == 1 && c.sender == 0) c.sender = 1;  // tracking ends at once: the press is its own release
    if (mode == 1) own.startpt = where;
    // A scrolling multicolumn list tracks its horizontal bar itself; the program's own click
    // knows only the vertical one.
    Rect hbar{};
    if (oldstyle && lp && lp->hScroll) GetControlBounds(lp->hScroll, &hbar);
    const uint16_t modifiers = uint16_t(mainglobals.appshell.theevent.modifiers);
    if (oldstyle && lp && lp->hScroll && PtInRect(where, &hbar)) {
        listsetup(list);
        TrackControl(lp->hScroll, where, PlistRTliveHtrackingproc);
    } else if (oldstyle) {
        // The list's own click, paced by the tools' wait over the list's tracking area.
        listsetup(list);
        LClick(where, modifiers, list);
    } else {
        myLClick(where, modifiers, list);
    }
    c.sender = scriptedsender;
    if (oldstyle && nohilite)
        SetListSelectionFlags(list, uint8_t(GetListSelectionFlags(list) | lNoNilHilite));
    if (installed) SetListClickLoop(list, nullptr);
    lp = GetListRec(list);
    if (scrolling && lp) {
        for (ControlRef bar : {lp->vScroll, lp->hScroll}) {
            if (!bar) continue;
            HideControl(bar);
            SetControlBounds(bar, &kEmptyControlRect);
        }
    }
    LSetDrawingMode(false, list);
    if (scrolling && lp) {
        setfieldscroll(b, lp->visible.top);
        if (multi) setfieldhscroll(b, lp->visible.left);
        if (getfieldscroll(b) != rowscroll || (multi && getfieldhscroll(b) != colscroll)) *scrolled = 1;
    }
    const Rect bounds = spotbounds(spot);
    InvalWindowRect(window, &bounds);
    int16_t result = 0;
    if (lp && dclick(where, TickCount())) {
        Point now;
        getmouse(&now);
        const int16_t h = std::max<int16_t>(lp->cellSize.v, 1), w = std::max<int16_t>(lp->cellSize.h, 1);
        const Cell cell{int16_t((now.v - lp->rView.top) / h + lp->visible.top),
                        int16_t((now.h - lp->rView.left) / w + lp->visible.left)};
        result = 1;
        if (cell.v < 0 || cell.v >= lp->dataBounds.bottom || !PtInRect(now, &lp->rView)) result = 0;
        if (result && (peek16(b, spotliststyleoff) & lNoNilHilite) && !hastext(list, cell)) result = 0;
    }
    mainglobals.rendering.listspot = nullptr;
    mainglobals.rendering.listbusy = 0;
    SetPort(saved);
    return result;
}

namespace {

bool toolsmouse(ListHandle, Point* local, void*) {
    getmouse(local);
    return stilldown();
}
void toolswait(uint32_t ms, void*) {
    scrolldelay(ms);
}
uint32_t toolsdoubleclicktime(void*) {
    return windowseam().GetDblTime();
}
constexpr ListClickMouse kToolsListMouse{toolsmouse, toolswait, toolsdoubleclicktime, nullptr};

}  // namespace

const ListClickMouse* listclickmouse() {
    return &kToolsListMouse;
}

void updateclicktime(const SpotRecord* spot) {
    if (!islist(spotbytes(spot))) return;
    if (const ListHandle list = spotlist(spotbytes(spot))) SetListClickTime(list, TickCount());
}
