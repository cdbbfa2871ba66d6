// The mouse in card windows: tracking over spots, cursors, tooltips, the wheel and gestures (see
// mainRT_mouse.h).
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/appshell/appshellown.h"
#include "runtime/commands/findRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "platform/toolbox/Lists.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/setters/setresRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The short string of a C text (cut at 255 bytes).
struct PText {
    Str255 s{};
    explicit PText(const char* text) {
        const size_t n = std::min<size_t>(std::strlen(text), 255);
        s[0] = uint8_t(n);
        std::memcpy(s + 1, text, n);
    }
};

constexpr int16_t kUniversalCursor = 1504;  // the application's cursor resource of the universal tool
constexpr uint32_t kMouseWithinTicks = 30;  // "mouseWithin" goes at most this often
constexpr uint32_t kToolTipDelay = 30, kToolTipLife = 420;
constexpr int16_t kToolTipBelow = 16, kToolTipRight = 10, kToolTipWidthPad = 6, kToolTipHeight = 18,
                  kToolTipScreenInset = 4, kToolTipLift = 20;
// A swipe's side by its arrow character, from the left arrow's on.
constexpr const char* kSwipes[] = {"left", "right", "up", "down"};
constexpr uint32_t kSwipeLeft = kLeftArrowCharacter, kSwipeDown = kDownArrowCharacter;
constexpr int16_t kWheelUpPart = kControlUpButtonPart, kWheelDownPart = kControlDownButtonPart;

AppShellState& shell() {
    return mainglobals.appshell;
}

bool floatingwindow(WindowRef w) {
    const int16_t kind = WindowKind(w);
    return kind == kPaletteWindowKind || kind == kMessageBoxKind || kind == kTooltipKind;
}

// The frontmost shown window with a window-table record.
WindowRef topcardwindow() {
    WindRecord r;
    for (WindowRef w : WindowsFrontToBack())
        if (getwind(w, &r)) return w;
    return 0;
}

// The tooltip's text (MacRoman) as the desktop shows it, in UTF-8.
std::string desktoptext(const uint8_t* bytes, size_t length) {
    return TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, bytes, length);
}

// The width of the tooltip's text in its font at size 11.
int16_t tooltipwidth(const std::string& text) {
    constexpr int16_t kToolTipSize = 11;
    int16_t family = 0;
    GetFNum(PText("Lucida Grande").s, &family);
    const SavedTextStyle kept;
    TextFont(family);
    TextSize(kToolTipSize);
    return TextWidth(text.data(), 0, int16_t(std::min<size_t>(text.size(), 255)));
}

// The cursor a cursor slot holds: the arrow marker, or a cursor of the program's own.
void showslot(Handle slot) {
    if (slot.id == kArrowCursor)
        SetThemeCursor(kThemeArrowCursor);
    else
        SetOwnCursor(0);
}

bool slotset(Handle slot) {
    return slot.id != 0;
}

void releaseslot(Handle* slot) {
    if (slot->id != kArrowCursor && HandleIsLive(*slot)) DisposeHandle(*slot);
    *slot = Handle{};
}

// The arrow in a modal or movable modal platform window outside the floating layer, and for the text
// tool; the pointing hand otherwise.
void plaincursor(int16_t tool) {
    const WindowRef w = mainglobals.appshell.currwind.window;
    const bool modal = w && !floatingwindow(w) && windowisdialog(w);
    SetThemeCursor(tool == kToolText || modal ? kThemeArrowCursor : kThemePointingHandCursor);
}

// The object cursor, then the default cursor, then the plain one of the tool: what a spot without a
// cursor of its own shows and what empty card space shows.
void spotcursor(int16_t tool) {
    const AppShellState& a = shell();
    if (a.allowObjectCursors && slotset(a.objcursor))
        showslot(a.objcursor);
    else if (slotset(a.defcursor))
        showslot(a.defcursor);
    else
        plaincursor(tool);
}

bool inrect(Point p, const Rect& r) {
    return PtInRect(p, &r);
}

// The user property of a spot as a short string; false when it has none or it is empty.
bool spotproperty(const SpotRecord* spot, const char* name, Str255 out) {
    out[0] = 0;
    fred cell{};
    if (proputil(spotuserprops(spot), PText(name).s, &cell) != 0) return false;
    fredtostring(&cell, out);
    disposfred(&cell);
    return out[0] != 0;
}

// The "objectcursor" user property of one object's list, filling objcursor; true when found.
bool cursorfrom(Handle props) {
    fred cell{};
    if (!props.id || proputil(props, PText("objectcursor").s, &cell) != 0) return false;
    findefaultcurs(&cell, 0);
    disposfred(&cell);
    return true;
}

// The user properties of the card, background, window and project records of the current window.
Handle recordprops(Handle data, size_t at) {
    if (!validhandle(data) || GetHandleSize(data) < Size(at + sizeof(uint32_t))) return Handle{};
    uint32_t id;
    std::memcpy(&id, HandlePtr(data) + at, sizeof id);
    return Handle{id};
}

void cursoroncontainers() {
    const WindRecord& c = shell().currwind;
    if (!c.theback && cursorfrom(recordprops(c.cardata, offsetof(CardObject, userprops)))) return;
    if (cursorfrom(recordprops(c.backdata, offsetof(BackObject, userprops)))) return;
    if (cursorfrom(recordprops(c.windata, offsetof(WindObject, userprops)))) return;
    cursorfrom(recordprops(c.headata, offsetof(HeadObject, userprops)));
}

int16_t sendtospot(Handle list, int16_t index, const char* text, WindowRef window) {
    return spotsend(0, list, index, PText(text).s, window);
}

// The point in window coordinates of the current window's card coordinates, and back.
Point cardpoint(Point local) {
    const WindRecord& c = shell().currwind;
    return Point{int16_t(local.v + GetControl32BitValue(c.vercontrol)),
                 int16_t(local.h + GetControl32BitValue(c.horcontrol))};
}

Point globaltolocal(Point global, WindowRef window) {
    const Rect b = WindowBounds(window);
    return Point{int16_t(global.v - b.top), int16_t(global.h - b.left)};
}

// Whether the point is on a control of the field: the vertical bar of a scrolling field or list, the
// horizontal bar of a multicolumn scrolling list, or the ruler strip.
bool onfieldcontrol(const SpotRecord* spot, Point where) {
    const int16_t style = spottype(spot);
    Rect r;
    if (style == spotscrollingfield || style == spotscrollinglist) {
        controlrect(spotbytes(spot), &r);
        if (inrect(where, r)) return true;
        if (style == spotscrollinglist && spothasflag(spot, kListMulticolumn)) {
            hcontrolrect(spotbytes(spot), &r);
            if (inrect(where, r)) return true;
        }
    }
    rulercontrolrect(spotbytes(spot), &r);
    return inrect(where, r);
}

// Whether the point lies on the highlighted selection of the open field's text.
bool overselection(Point where) {
    const WEReference we = shell().openfieldtext;
    if (!we) return false;
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    if (start == end) return false;
    RgnHandle hilite = WEGetHiliteRgn(start, end, we);
    if (!hilite) return false;
    const bool over = PtInRgn(where, hilite);
    DisposeRgn(hilite);
    return over;
}

// Remembers the spot as the one under the mouse and sends it "mouseEnter" with its object cursor.
int16_t enter(Handle list, int16_t index, int16_t stamp) {
    AppShellState& a = shell();
    a.mouselist = list;
    a.mousespot = index;
    a.mousewind = a.currwind.window;
    appshellown().mousbail = stamp;
    objectcursor(atom_mouseenter);
    return sendmous(atom_mouseenter);
}

}  // namespace

// ---- tracking ----

int16_t sendmous(int16_t atom) {
    AppShellState& a = shell();
    if (a.mousespot == -1 || a.currwind.thetool != kToolBrowse || a.changestamp != appshellown().mousbail ||
        a.inbackground) {
        cleartooltip();
        a.mousespot = -1;
        return 0;
    }
    WindRecord r;
    if (WindowRef(a.mousewind) != a.currwind.window && !getwind(WindowRef(a.mousewind), &r)) {
        a.mousespot = -1;
        return 0;
    }
    if (atom == atom_mouseleave) cleartooltip();
    if (atom == atom_mouseenter && a.allowToolTips) preparetooltip();
    if (!a.allowMouseMessages) return 0;
    const int16_t index = a.mousespot;
    if (atom == atom_mouseleave) {
        a.mousespot = -1;
        return sendtospot(a.mouselist, index, "mouseLeave", WindowRef(a.mousewind));
    }
    if (atom == atom_mouseenter) return sendtospot(a.mouselist, index, "mouseEnter", WindowRef(a.mousewind));
    if (atom == atom_mousewithin)
        return sendtospot(a.mouselist, index, "mouseWithin", WindowRef(a.mousewind));
    char text[64];
    std::snprintf(text, sizeof text, "%s", reinterpret_cast<const char*>(tokentostring(atom)));
    return sendtospot(a.mouselist, index, text, WindowRef(a.mousewind));
}

int16_t trackmouse(Handle list, int16_t index) {
    AppShellState& a = shell();
    if (index < 0) {
        objectcursor(atom_mouseleave);
        return sendmous(atom_mouseleave);
    }
    if (a.mousespot == -1) return enter(list, index, a.changestamp);
    if (index == a.mousespot && WindowRef(a.mousewind) == a.currwind.window && list == a.mouselist) {
        AppShellOwn& own = appshellown();
        const uint32_t now = TickCount();
        if (!a.allowMouseWithin || now <= own.deltime) return 0;
        own.deltime = now + kMouseWithinTicks;
        own.mousbail = a.changestamp;
        return sendmous(atom_mousewithin);
    }
    const int16_t stamp = a.changestamp;
    objectcursor(atom_mouseleave);
    const int16_t left = sendmous(atom_mouseleave);
    if (left != 0 || a.changestamp != stamp) return left;
    return enter(list, index, stamp);
}

// ---- cursors ----

void objectcursor(int16_t atom) {
    AppShellState& a = shell();
    if (atom == atom_mouseleave) {
        if (slotset(a.objcursor)) {
            releaseslot(&a.objcursor);
            if (!a.allowObjectCursors) return;
            if (a.mousespot == -1) cursoroncontainers();
        }
        return;
    }
    if (!a.allowObjectCursors) return;
    if (atom == atom_mouseenter || (atom == atom_set && a.mousespot != -1)) {
        releaseslot(&a.objcursor);
        SpotRecord spot;
        if (a.mousespot != -1 && getspotat(a.mouselist, a.mousespot, &spot) &&
            cursorfrom(spotuserprops(&spot)))
            return;
        cursoroncontainers();
    }
}

int16_t lowcursor(Handle list, Point where) {
    const WindRecord& c = shell().currwind;
    const int16_t index = testspot(list, where);
    if (index < 0) return 0;
    SpotRecord spot;
    if (!getspotat(list, index, &spot)) return 0;
    const int16_t tool = c.thetool;
    if (spotkind(&spot) == spotfieldkind && tool != kToolDrawText) {
        if (onfieldcontrol(&spot, where)) {
            SetThemeCursor(kThemeArrowCursor);
            return 1;
        }
        const int16_t style = spottype(&spot);
        const bool list = style == spotlistfield || style == spotscrollinglist;
        if (tool == kToolText || (!spothasflag(&spot, spotflaglocktext) && !list)) {
            SetThemeCursor(kThemeIBeamCursor);
            return 1;
        }
    }
    if (tool == kToolDrawText) {
        SetThemeCursor(spottype(&spot) == spottextgraphic ? kThemeIBeamCursor : kThemeCrossCursor);
        return 1;
    }
    spotcursor(tool);
    return 1;
}

int16_t curscase(Point local) {
    AppShellState& a = shell();
    if (!a.lockCursor) removecursortimer();
    if (a.curdrag) return 0;
    const WindRecord& c = a.currwind;
    const Point where = cardpoint(local);
    Rect interior;
    getinterior(&interior);
    if (!inrect(where, interior)) {
        SetThemeCursor(kThemeArrowCursor);
        return 0;
    }
    const int16_t tool = c.thetool;
    if (tool >= kPaintToolFirst && tool <= kPaintToolLast) {
        paintables(c);
        paintcurs(tool, where);
        return 0;
    }
    if (tool == kToolDrawText) {
        if ((!c.theback && lowcursor(c.cardspots, where)) || lowcursor(c.backspots, where)) return 0;
        SetThemeCursor(kThemeCrossCursor);
        return 0;
    }
    if (tool == kToolUniversal) {
        SetOwnCursor(kUniversalCursor);
        return 0;
    }
    if (tool > kToolUniversal && tool != kToolText) {
        SetThemeCursor(kThemeArrowCursor);
        return 0;
    }
    if (tool > kToolBrowse && tool != kToolText) {
        SetThemeCursor(kThemeCrossCursor);
        return 0;
    }
    // The browse tool and the text tool: the movies that answer the mouse first (the arrow over them,
    // a panorama's own cursor), then the open field, then the spots, then the card.
    if (a.movieIdle && a.moviecount > 0) {
        if (const int16_t under = mediaseam().movieunder(local); under != kNoMovieUnder) {
            if (under == kMovieUnder) SetThemeCursor(kThemeArrowCursor);
            return 0;
        }
    }
    SpotRecord open;
    const bool fieldhere =
        a.openfieldlist && (a.openfieldlist == c.cardspots || a.openfieldlist == c.backspots);
    if (a.openfield >= 0 && fieldhere && getspotat(a.openfieldlist, a.openfield, &open)) {
        if (onfieldcontrol(&open, where)) {
            SetThemeCursor(kThemeArrowCursor);
            return 0;
        }
        const Rect b = spotbounds(&open);
        if (inrect(where, b)) {
            if (spothasflag(&open, spotflaglocktext)) {
                SetThemeCursor(kThemePointingHandCursor);
            } else if (a.allowDragAndDrop && spothasflag(&open, spotflagallowdrag)) {
                // The selection can be dragged from where it is highlighted.
                if (overselection(where))
                    SetThemeCursor(kThemeArrowCursor);
                else if (!a.allowTextServices)
                    SetThemeCursor(kThemeIBeamCursor);
            } else {
                SetThemeCursor(kThemeIBeamCursor);
            }
            return 0;
        }
    }
    if ((!c.theback && lowcursor(c.cardspots, where)) || lowcursor(c.backspots, where)) return 0;
    spotcursor(tool);
    return 0;
}

void checkcursor() {
    AppShellState& a = shell();
    if (a.inbackground) return;
    Point mouse;
    GetMouse(&mouse);
    WindowRef window = 0;
    const int16_t part = FindWindow(mouse, &window);
    WindRecord r;
    if (part == inContent && window && getwind(window, &r) && window == topcardwindow()) {
        const Point local = globaltolocal(mouse, window);
        runmain(kStepCursor, int32_t(uint32_t(uint16_t(local.v)) << 16 | uint16_t(local.h)), window);
        return;
    }
    if (part == inContent && window && floatingwindow(window) && getwind(window, &r)) {
        const Point local = globaltolocal(mouse, window);
        runmain(kStepCursor, int32_t(uint32_t(uint16_t(local.v)) << 16 | uint16_t(local.h)), window);
        return;
    }
    if (!a.lockCursor) SetThemeCursor(kThemeArrowCursor);
    if (a.mousespot != -1 && getwind(WindowRef(a.mousewind), &r)) {
        a.currwind = r;
        SetPort(GetWindowPort(r.window));
        sendmous(atom_mouseleave);
    }
}

// ---- tooltips ----

void preparetooltip() {
    AppShellState& a = shell();
    SpotRecord spot;
    Str255 text;
    if (a.mousespot < 0 || !getspotat(a.mouselist, a.mousespot, &spot) ||
        !spotproperty(&spot, "ToolTip", text))
        return;
    cleartooltip();
    AppShellOwn& own = appshellown();
    std::memcpy(own.tooltext, text, size_t(text[0]) + 1);
    own.toolwind = 1;
    own.tooltick = TickCount() + kToolTipDelay;
}

void checktooltip(uint32_t now) {
    const AppShellState& a = shell();
    AppShellOwn& own = appshellown();
    if (!own.toolwind) return;
    if (!ToolTipShown() && now >= own.tooltick) {
        SpotRecord spot;
        Point mouse;
        GetMouse(&mouse);
        WindRecord r;
        const WindowRef w = WindowRef(a.mousewind);
        Point local = mouse;
        if (getwind(w, &r)) {
            const Point inwindow = globaltolocal(mouse, w);
            local = Point{int16_t(inwindow.v + GetControl32BitValue(r.vercontrol)),
                          int16_t(inwindow.h + GetControl32BitValue(r.horcontrol))};
        }
        const bool over = a.mousespot >= 0 && getspotat(a.mouselist, a.mousespot, &spot) &&
                          inrect(local, spotbounds(&spot));
        if (!over) {
            cleartooltip();
        } else {
            const std::string text(reinterpret_cast<const char*>(own.tooltext + 1), own.tooltext[0]);
            const int16_t width = int16_t(tooltipwidth(text) + kToolTipWidthPad);
            Rect box{int16_t(mouse.v + kToolTipBelow), int16_t(mouse.h + kToolTipRight),
                     int16_t(mouse.v + kToolTipBelow + kToolTipHeight),
                     int16_t(mouse.h + kToolTipRight + width)};
            Rect screen;
            deskrect(&screen);
            InsetRect(&screen, kToolTipScreenInset, kToolTipScreenInset);
            if (box.bottom > screen.bottom)
                OffsetRect(&box, 0, int16_t(-(box.bottom - screen.bottom + kToolTipLift)));
            if (box.right > screen.right) OffsetRect(&box, int16_t(-(box.right - screen.right)), 0);
            ShowToolTip(desktoptext(own.tooltext + 1, own.tooltext[0]), box);
        }
    }
    if (own.toolwind && now > own.tooltick + kToolTipLife) cleartooltip();
}

void updatetooltip() {
    const AppShellOwn& own = appshellown();
    if (!own.toolwind) return;
    ShowToolTip(desktoptext(own.tooltext + 1, own.tooltext[0]), ToolTipBounds());
}

void cleartooltip() {
    AppShellOwn& own = appshellown();
    if (own.toolwind && ToolTipShown()) HideToolTip();
    own.toolwind = 0;
}

// ---- wheel and gestures ----

int16_t wheelfieldstep(uint16_t modifiers) {
    const bool command = modifiers & cmdKey, option = modifiers & optionKey;
    return command && option ? 40 : command ? 20 : option ? 10 : 4;
}

namespace {

// One arrow step of the card's bar of the axis in the wheel's direction, then "scrollWindow"; nothing
// in a window that does not scroll or a bar already at its end.
int16_t wheelcard(int16_t axis, int16_t part) {
    const WindRecord& c = shell().currwind;
    if (windowstyle(c) != kStyleScrolling) return 0;
    const ControlRef bar = axis == 1 ? c.vercontrol : c.horcontrol;
    const int32_t v = GetControl32BitValue(bar);
    if (part == kWheelUpPart ? v <= GetControl32BitMinimum(bar) : v >= GetControl32BitMaximum(bar)) return 0;
    lockscreen();
    clearfind();  // the found text moves with the card
    cleartooltip();
    clipdown();
    PeditRTscrollcard(bar, part);
    clipup();
    unlockscreen();
    EconomyFlush(windowport(), RgnHandle{});
    const int16_t result = sendtocard("scrollWindow", c.window);
    return result > 0 ? result : 0;
}

// Moves a text field's text by the wheel: its stored scroll, clamped to the text's height beyond what
// the field shows, and the text of an instance it keeps. 1 when the text moved.
int16_t wheelfield(Handle list, int16_t index, int16_t delta, uint16_t modifiers) {
    SpotRecord spot;
    if (!getspotat(list, index, &spot)) return 0;
    TextEngineSeam& te = textengine();
    WEReference we = spottextinstance(&spot);
    bool temporary = false;
    LongRect dest{}, view{};
    ldestview(spotbytes(&spot), &dest, &view);
    if (!we) {
        const uint8_t saved = mainglobals.interpreter.lockmessages;
        mainglobals.interpreter.lockmessages = 1;
        we = createwerec(spotbytes(&spot), &dest, &view);
        mainglobals.interpreter.lockmessages = saved;
        temporary = we != 0;
    }
    if (!we) return 0;
    te.WEGetDestRect(&dest, we);
    te.WEGetViewRect(&view, we);
    Rect margins;
    fldmargins(spotbytes(&spot), &margins);
    const int32_t height = dest.bottom - dest.top;
    const int32_t visible = (view.bottom - view.top) - margins.top - margins.bottom;
    const int32_t maximum = std::max<int32_t>(0, height - visible);
    const int32_t value = getfieldscroll(spotbytes(&spot));
    const int32_t wanted =
        std::clamp<int32_t>(value - int32_t(wheelfieldstep(modifiers)) * delta, 0, maximum);
    if (temporary) te.WEDispose(we);
    if (wanted == value) return 0;
    clearfind();  // the text under a find frame moves
    return scrollfieldtext(list, index, temporary ? 0 : we, view.top + margins.top, wanted);
}

// Rows a wheel unit moves a list by, by the modifier keys (a multi-column list moves one column at a
// time across).
int16_t wheelliststep(uint16_t modifiers) {
    const bool command = modifiers & cmdKey, option = modifiers & optionKey;
    return command && option ? 20 : command ? 10 : option ? 5 : 1;
}

// Scrolls a scrolling list by the wheel: its first visible row (or column) kept in the spot, the list
// drawn again. 1 when it moved.
int16_t wheellistfield(Handle list, int16_t index, int16_t axis, int16_t delta, uint16_t modifiers) {
    SpotRecord spot;
    if (!getspotat(list, index, &spot)) return 0;
    const ListHandle live = spotlist(spotbytes(&spot));
    if (!live) return 0;
    const int16_t count = axis == 1 ? wheelliststep(modifiers) : int16_t(1);
    const int16_t rows = delta > 0 ? int16_t(-count) : count;
    lockscreen();
    const int16_t moved = wheeltable(axis == 0 ? 1 : 0, rows, live);
    if (moved) {
        if (const ListRec* lp = GetListRec(live)) {
            setfieldscroll(spotbytes(&spot), lp->visible.top);
            if (peek32(spotbytes(&spot), spotflagsoff) & kListMulticolumn)
                setfieldhscroll(spotbytes(&spot), lp->visible.left);
        }
        putspotat(list, index, &spot);
        invalspot(list, index);
        drawedit(&shell().currwind, nullptr);
    }
    unlockscreen();
    if (moved) EconomyFlush(windowport(), RgnHandle{});
    return moved;
}

// The spot under the point (card coordinates) for the wheel and the gestures.
int16_t wheeltarget(Point where, Handle* list) {
    return spotunder(where, list);
}

}  // namespace

int16_t wheeltable(int16_t horizontal, int16_t rows, ListHandle list) {
    const ListRec* lp = GetListRec(list);
    if (!lp) return 0;
    const ControlRef bar = horizontal ? lp->hScroll : lp->vScroll;
    int32_t value, maximum;
    if (bar) {
        value = GetControl32BitValue(bar), maximum = GetControl32BitMaximum(bar);
    } else {
        // No bar: the rows (columns) below the view are the room.
        const int32_t first = horizontal ? lp->visible.left : lp->visible.top;
        const int32_t cell = horizontal ? lp->cellSize.h : lp->cellSize.v;
        const int32_t fit =
            cell > 0
                ? (horizontal ? lp->rView.right - lp->rView.left : lp->rView.bottom - lp->rView.top) / cell
                : 0;
        const int32_t total = horizontal ? lp->dataBounds.right : lp->dataBounds.bottom;
        value = first, maximum = std::max<int32_t>(0, total - fit);
    }
    int32_t n = rows;
    if (n > 0) n = std::min<int32_t>(n, maximum - value);
    if (n < 0) n = std::max<int32_t>(n, -value);
    if (n == 0) return 0;
    lockscreen();
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
    LScroll(horizontal ? int16_t(n) : int16_t(0), horizontal ? int16_t(0) : int16_t(n), list);
    unlockscreen();
    return 1;
}

int16_t wheelist(int16_t rows, ListHandle list) {
    return wheeltable(0, rows, list);
}

int16_t HandleFakeMouseWheelEvent(const EventRecord* event) {
    const int16_t delta = int16_t(event->message & 0xFFFF);
    const int16_t axis = int16_t(event->message >> 16);
    if (delta == 0) return 0;
    const WindowRef window = WindowRef(event->when);
    WindowRef hit = 0;
    WindRecord r;
    if (FindWindow(event->where, &hit) != inContent || hit != window || !getwind(window, &r)) return 0;
    const WindRecord saved = shell().currwind;
    GrafPtr savedport;
    GetPort(&savedport);
    shell().currwind = r;
    SetPort(windowport());
    cleartooltip();
    const int16_t part = delta > 0 ? kWheelUpPart : kWheelDownPart;
    const Point where = cardpoint(globaltolocal(event->where, window));
    Rect interior;
    getinterior(&interior);
    int16_t result = 0;
    if (inrect(where, interior)) {
        Handle list{};
        const int16_t index = wheeltarget(where, &list);
        char text[64];
        std::snprintf(text, sizeof text, "mouseWheel %s, %d", axis == 1 ? "vertical" : "horizontal",
                      int(delta));
        const int16_t sent = index >= 0 ? sendtospot(list, index, text, window) : sendtocard(text, window);
        // The sends report their own errors: a positive result only ends the work.
        if (sent > 0) {
            result = sent;
        } else if (sent == kErrNotHandled && makewindowcurrent(window)) {
            SetPort(windowport());
            SpotRecord spot;
            const bool onspot = index >= 0 && getspotat(list, index, &spot);
            const int16_t style = onspot ? spottype(&spot) : int16_t(0);
            const int16_t tool = shell().currwind.thetool;
            const bool fieldscroll = axis == 1 && (style == spotscrollingfield ||
                                                   (style == spotscrollinglist && tool == kToolText));
            // A scrolling list under the other tools scrolls by rows (a multi-column one across too).
            const bool listscroll = onspot && style == spotscrollinglist && !fieldscroll &&
                                    (axis == 1 || (spotflags(&spot) & kListMulticolumn));
            if ((fieldscroll && wheelfield(list, index, delta, event->modifiers)) ||
                (listscroll && wheellistfield(list, index, axis, delta, event->modifiers))) {
                const int16_t scrolled = sendtospot(list, index, "scrollField", window);
                if (scrolled > 0) result = scrolled;
            } else {
                result = wheelcard(axis, part);
            }
        }
    }
    shell().currwind = saved;
    SetPort(savedport);
    return result;
}

int16_t HandleFakeMouseGestureEvent(const EventRecord* event) {
    const WindowRef window = WindowRef(event->when);
    WindRecord r;
    if (!getwind(window, &r)) return 0;
    // A dialog in front of the window keeps the gestures from it.
    if (const WindowRef front = FrontWindow(); front && front != window && windowisdialog(front)) return 0;
    const WindRecord saved = shell().currwind;
    GrafPtr savedport;
    GetPort(&savedport);
    shell().currwind = r;
    SetPort(windowport());
    Handle list{};
    const int16_t index = wheeltarget(event->where, &list);
    char text[64] = "";
    float amount;
    std::memcpy(&amount, &event->message, sizeof amount);
    if (event->what == kGestureFirstEvent)
        std::snprintf(text, sizeof text, "mouseGesture magnify, %f", double(amount));
    else if (event->what == kGestureFirstEvent + 1)
        std::snprintf(text, sizeof text, "mouseGesture rotate, %f", double(amount));
    else if (event->message >= kSwipeLeft && event->message <= kSwipeDown)
        std::snprintf(text, sizeof text, "mouseGesture swipe, %s", kSwipes[event->message - kSwipeLeft]);
    int16_t result = 0;
    if (text[0]) result = index >= 0 ? sendtospot(list, index, text, window) : sendtocard(text, window);
    shell().currwind = saved;
    SetPort(savedport);
    return result > 0 ? result : 0;
}
