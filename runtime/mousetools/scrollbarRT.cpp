// Field scroll bars and clicks in the open field's area (see scrollbarRT.h).
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/rulerstripRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstring>

namespace {

AppShellState& shell() {
    return mainglobals.appshell;
}

void clearouts(int32_t* value, int32_t* minimum, int32_t* maximum, int32_t* viewsize) {
    for (int32_t* p : {value, minimum, maximum, viewsize})
        if (p) *p = 0;
}

// The current card window's scroll: a card point less it is the window point.
Point cardscroll() {
    const WindRecord& c = shell().currwind;
    return Point{int16_t(GetControl32BitValue(c.vercontrol)), int16_t(GetControl32BitValue(c.horcontrol))};
}
Rect inwindow(Rect r) {
    const Point s = cardscroll();
    OffsetRect(&r, int16_t(-s.h), int16_t(-s.v));
    return r;
}
Point inwindow(Point p) {
    const Point s = cardscroll();
    return Point{int16_t(p.v - s.v), int16_t(p.h - s.h)};
}

// The open field's record when it belongs to `list`.
bool openspot(Handle list, SpotRecord* s) {
    return shell().openfield >= 0 && list && list == shell().openfieldlist &&
           getspotat(list, shell().openfield, s);
}

bool tracking(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r && (r->statusWord & statusMouseTracking);
}

bool inrulerstrip(const SpotRecord& s, Point where) {
    Rect strip;
    rulercontrolrect(spotbytes(&s), &strip);
    return PtInRect(where, &strip);
}

// The result of a message the click sent: a handler's error, else nothing.
int16_t messageresult(int16_t r) {
    return r > 0 ? r : 0;
}

// A field-object message answered during the click, or one object double click was handled: that ends
// the click with the message's result.
bool objectended(int16_t* clicked, int16_t* result) {
    AppShellState& a = mainglobals.appshell;
    if (a.objectresult == 0 && a.objectclicks != 1) return false;
    *result = a.objectresult;
    a.objectresult = 0;
    a.objectclicks = 0;
    if (clicked) *clicked = 0;
    return true;
}

// After the engine tracked a click (it may have scrolled its text to follow the mouse), the bar takes
// the field's range and value again before it goes down.
void syncbar(Handle list) {
    const ControlRef c = mousetoolsown().globcontrol;
    if (!c) return;
    int32_t value = 0, minimum = 0, maximum = 0;
    recalcfldscroll(list, shell().openfield, shell().openfieldtext, 0, 0, &value, &minimum, &maximum,
                    nullptr);
    SetControl32BitMinimum(c, minimum);
    SetControl32BitMaximum(c, maximum);
    SetControl32BitValue(c, value);
}

bool scrollingstyle(const SpotRecord& s) {
    const int16_t style = spottype(&s);
    return style == spotscrollingfield || style == spotscrollinglist;
}

// The current card window's port in window coordinates (origin 0, 0) for drawing its controls, and
// back to the port, origin and clip it had.
class WindowDrawing {
  public:
    WindowDrawing() : clip_(NewRgn()) {
        GetPort(&port_);
        if (const CGrafPtr p = windowport()) {
            Rect bounds;
            GetPortBounds(p, &bounds);
            origin_ = Point{bounds.top, bounds.left};
            SetPort(p);
            GetClip(clip_);
            SetOrigin(0, 0);
            ok_ = true;
        }
    }
    ~WindowDrawing() {
        if (ok_) {
            SetOrigin(origin_.h, origin_.v);
            SetClip(clip_);
        }
        DisposeRgn(clip_);
        SetPort(port_);
    }
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;
    bool ok() const { return ok_; }

  private:
    GrafPtr port_{};
    RgnHandle clip_;
    Point origin_{};
    bool ok_ = false;
};

// What was drawn of a bar reaches the screen (at once while the mouse is down, as during a drag).
void showbar(const Rect& where) {
    const WindowRef window = shell().currwind.window;
    if (!window || !IsValidWindowRef(window)) return;
    const CGrafPtr port = GetWindowPort(window);
    QDAddRectToDirtyRegion(port, &where);
    EconomyFlush(port, RgnHandle{});
}

}  // namespace

ControlRef sharedbar_v(WindowRef window, const Rect* bounds) {
    if (!window || !IsValidWindowRef(window)) return 0;
    ControlRef bar = 0;
    if (GetWindowProperty(window, kWindowPropertyCreator, kSharedBarTag, sizeof bar, &bar) == noErr &&
        IsValidControlHandle(bar))
        return bar;
    const Rect where = bounds ? *bounds : kParkedBar;
    bar = NewControl(window, &where, "", false, 0, 0, 0, kControlScrollBarLiveProc, 0);
    if (!bar) return 0;
    SetWindowProperty(window, kWindowPropertyCreator, kSharedBarTag, sizeof bar, &bar);
    return bar;
}

ControlRef sharedbar_h(WindowRef window, const Rect* bounds) {
    return sharedbar_v(window, bounds);
}

int16_t recalcfldscroll(Handle list, int16_t index, WEReference we, int16_t update, int16_t adjust,
                        int32_t* value, int32_t* minimum, int32_t* maximum, int32_t* viewsize) {
    clearouts(value, minimum, maximum, viewsize);
    SpotRecord s;
    if (!getspotat(list, index, &s)) return 0;
    LongRect d0, v;
    ldestview(spotbytes(&s), &d0, &v);
    TextEngineSeam& te = textengine();
    if (!we || !(te.WEGetFieldFlags(we) & kRefScrollBar)) {
        if (we) {
            te.WESetDestRect(&d0, we);
            te.WESetViewRect(&v, we);
        }
        return 0;
    }
    Rect m;
    fldmargins(spotbytes(&s), &m);
    const int32_t top = v.top + m.top, bottom = v.bottom - m.bottom;
    LongRect d;
    te.WEGetDestRect(&d, we);
    const int32_t h = d.bottom - d.top, u = bottom - top;
    if (adjust) {
        if (d.top > top || h <= u) {
            d.top = top;
            d.bottom = top + h;
        } else if (d.bottom < bottom) {
            d.bottom = bottom;
            d.top = bottom - h;
        }
        te.WESetDestRect(&d, we);
    }
    const int32_t most = std::max<int32_t>(0, h - u);
    const int32_t now = std::clamp<int32_t>(top - d.top, 0, most);
    int16_t changed = 0;
    if (now != getfieldscroll(spotbytes(&s))) {
        setfieldscroll(spotbytes(&s), now);
        putspotat(list, index, &s);
        if (update) te.WEUpdate(RgnHandle{}, we);
        changed = 1;
    }
    MouseToolsOwn& own = mousetoolsown();
    own.pintop = top;
    own.pinbot = bottom;
    if (value) *value = now;
    if (maximum) *maximum = most;
    if (viewsize) *viewsize = u;
    return changed;
}

void controlup(Handle list, int32_t* value, int32_t* minimum, int32_t* maximum, int16_t setbounds) {
    clearouts(value, minimum, maximum, nullptr);
    SpotRecord s;
    if (!openspot(list, &s)) return;
    const WEReference we = shell().openfieldtext;
    int32_t v = 0, lo = 0, hi = 0, size = 0;
    recalcfldscroll(list, shell().openfield, we, 0, tracking(we) ? 0 : 1, &v, &lo, &hi, &size);
    Rect bar{0, 0, 0, 0};
    if (setbounds) {
        controlrect(spotbytes(&s), &bar);
        bar = inwindow(bar);
    }
    const ControlRef c = sharedbar_v(shell().currwind.window, &bar);
    mousetoolsown().globcontrol = c;
    if (!c) return;
    if (setbounds) SetControlBounds(c, &bar);
    SetControl32BitMinimum(c, lo);
    SetControl32BitMaximum(c, hi);
    SetControl32BitValue(c, v);
    HiliteControl(c, 0);
    ShowControl(c);
    SetControlViewSize(c, size);
    if (value) *value = v;
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
}

void controldown(Handle list) {
    const ControlRef c = mousetoolsown().globcontrol;
    if (!c) return;
    Rect old;
    GetControlBounds(c, &old);
    SpotRecord s;
    if (openspot(list, &s)) {
        setfieldscroll(spotbytes(&s), GetControl32BitValue(c));
        putspotat(list, shell().openfield, &s);
    }
    const Rect empty{0, 0, 0, 0};
    SetControlBounds(c, &empty);
    mousetoolsown().globcontrol = 0;
    if (const WindowRef w = GetControlOwner(c)) ValidWindowRect(w, &old);
}

void scrolltext() {
    MouseToolsOwn& own = mousetoolsown();
    const ControlRef c = own.globcontrol;
    const WEReference we = shell().openfieldtext;
    if (!c || !we || shell().openfield < 0) return;
    if (scrollfieldtext(shell().openfieldlist, shell().openfield, we, own.pintop, GetControl32BitValue(c)))
        own.globscroll = 1;
}

int16_t handlenavkeys(int16_t key) {
    const Handle list = shell().openfieldlist;
    int32_t value = 0, minimum = 0, maximum = 0;
    controlup(list, &value, &minimum, &maximum, 1);
    const ControlRef c = mousetoolsown().globcontrol;
    const WEReference we = shell().openfieldtext;
    int16_t used = 0;
    if (c && we &&
        (key == kHomeCharacter || key == kEndCharacter || key == kPageUpCharacter ||
         key == kPageDownCharacter)) {
        used = 1;
        LongRect view{};
        textengine().WEGetViewRect(&view, we);
        // A text that ends with a return shows an empty line after it, which the keys scroll to too.
        const int32_t lines = WECountLines(we);
        int32_t height = WEGetHeight(0, lines, we);
        const int32_t length = WEGetTextLength(we);
        if (length > 0 && lines > 0 && WEGetChar(length - 1, we) == kReturnCharacter)
            height += WEGetHeight(lines - 1, lines, we);
        const int32_t visible = view.bottom - view.top;
        if (height > visible) {
            const int32_t page = visible - 15 < height - visible ? visible - 15 : height - visible;
            if (key == kHomeCharacter) value = 0;
            if (key == kEndCharacter) value = maximum;
            if (key == kPageUpCharacter) value -= std::clamp<int32_t>(page, 0, value);
            if (key == kPageDownCharacter) value += std::clamp<int32_t>(page, 0, maximum - value);
            SetControl32BitValue(c, value);
            scrolltext();
        }
    }
    controldown(list);
    return used;
}

void PcreateRTcontrolscroll(ControlRef control, int16_t part) {
    const MouseToolsOwn& own = mousetoolsown();
    if (!control || control != own.globcontrol) return;
    const int32_t v = GetControl32BitValue(control);
    const int32_t page = own.pinbot - own.pintop;
    const int32_t step = shell().fieldScrollStep;
    switch (part) {
    case kControlUpButtonPart:
        if (v <= GetControl32BitMinimum(control)) return;
        SetControl32BitValue(control, v - step);
        break;
    case kControlDownButtonPart:
        if (v >= GetControl32BitMaximum(control)) return;
        SetControl32BitValue(control, v + step);
        break;
    case kControlPageUpPart:
        SetControl32BitValue(control, v - page);
        break;
    case kControlPageDownPart:
        SetControl32BitValue(control, v + page);
        break;
    case kControlIndicatorPart:
        break;
    default:
        return;
    }
    scrolltext();
}

void updatewescrollbar(Handle list, int16_t index, int32_t* value, int32_t* minimum, int32_t* maximum,
                       WEReference we) {
    clearouts(value, minimum, maximum, nullptr);
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    if (!we) we = spottextinstance(&s);
    int32_t v = 0, lo = 0, hi = 0, size = 0;
    recalcfldscroll(list, index, we, 0, 0, &v, &lo, &hi, &size);
    if (!getspotat(list, index, &s) || !scrollingstyle(s)) return;
    WindowDrawing drawing;
    if (!drawing.ok()) return;
    Rect where;
    controlrect(spotbytes(&s), &where);
    where = inwindow(where);
    const ControlRef c = sharedbar_v(shell().currwind.window, &where);
    if (!c) return;
    SetControl32BitMinimum(c, lo);
    SetControl32BitMaximum(c, hi);
    SetControl32BitValue(c, v);
    SetControlViewSize(c, size);
    SetControlBounds(c, &where);
    ShowControl(c);
    ClipRect(&where);
    Draw1Control(c);
    showbar(where);
    if (value) *value = v;
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    // The control keeps its value inside its range: that is the field's scroll from now on.
    setfieldscroll(spotbytes(&s), GetControl32BitValue(c));
    putspotat(list, index, &s);
    HideControl(c);
    SetControlBounds(c, &kParkedBar);
}

void calfieldrect(Handle list) {
    const WEReference we = shell().openfieldtext;
    SpotRecord s;
    if (!list || !we || !openspot(list, &s) || !scrollingstyle(s)) return;
    // The bar is drawn in the open field's window, which must be the current card window.
    if (liveobjects().field.window != shell().currwind.window) return;
    WindowDrawing drawing;
    if (!drawing.ok()) return;
    Rect where, interior, clip;
    controlrect(spotbytes(&s), &where);
    where = inwindow(where);
    getinterior(&interior);
    SectRect(&where, &interior, &clip);
    ClipRect(&clip);
    int32_t value = 0, minimum = 0, maximum = 0;
    controlup(list, &value, &minimum, &maximum, 1);
    const ControlRef c = mousetoolsown().globcontrol;
    if (!c) return;
    // An inactive window, or a text that fits, shows an inactive bar. Its range and value stay the
    // text's, for the value is what the field keeps as its scroll: the bar shows where the engine put
    // the text (the engine keeps an insertion point in view itself).
    const WindowRef window = shell().currwind.window;
    const bool active = maximum > 0 && window && windowseam().IsWindowHilited(window);
    if (maximum <= 0) value = 0;
    HiliteControl(c, active ? 0 : 255);
    value = std::clamp(value, minimum, maximum);
    SetControl32BitMinimum(c, minimum);
    SetControl32BitMaximum(c, maximum);
    SetControl32BitValue(c, value);
    SetControlBounds(c, &where);
    ShowControl(c);
    Draw1Control(c);
    showbar(clip);
    const Rect empty{0, 0, 0, 0};
    ClipRect(&empty);
    SetControlBounds(c, &empty);
    HideControl(c);
    controldown(list);
}

void PobjRTwescrollcallbackproc(WEReference we) {
    const AppShellState& a = shell();
    if (!we || a.openfield < 0 || we != a.openfieldtext || a.openfield >= spotcount(a.openfieldlist)) return;
    if (!(textengine().WEGetFieldFlags(we) & kRefScrollBar)) return;
    recalcfldscroll(a.openfieldlist, a.openfield, we, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // While the engine tracks a selection drag only the bar follows; the text is drawn when it ends.
    calfieldrect(a.openfieldlist);
    if (tracking(we)) return;
    const WindowRef window = liveobjects().field.window;
    WindRecord r{};
    if (!window || !getwind(window, &r)) return;
    Rect bounds;
    calcspot(a.openfieldlist, a.openfield, &bounds);
    drawedit(&r, &bounds);
}

namespace {

// A click in the open field's ruler strip: the ruler tracks it; when it changed the paragraph's indents
// the text is marked changed and the strip drawn again.
int16_t rulerclick(Handle list, const SpotRecord& s, Point where) {
    if (runrulercontrol(list, inwindow(where)) == 0) return 0;
    if (const WEReference we = shell().openfieldtext) SetWERecDirtyFlag(we, 1);
    Rect strip;
    rulercontrolrect(spotbytes(&s), &strip);
    drawedit(&shell().currwind, &strip);
    return 0;
}

// After a click in the text the ruler image shows the paragraph format of the new selection (the
// field was opened and drawn before the click put the caret in its paragraph).
void redrawruler(const SpotRecord& s) {
    Rect strip;
    rulercontrolrect(spotbytes(&s), &strip);
    if (EmptyRect(&strip) || !shell().openfieldtext) return;
    drawedit(&shell().currwind, &strip);
}

}  // namespace

int16_t scrollclick(Handle list, Point where, int16_t* clicked) {
    if (clicked) *clicked = 0;
    MouseToolsOwn& t = mousetoolsown();
    t.globscroll = 0;
    mainglobals.appshell.objectresult = 0;
    SpotRecord s;
    if (!openspot(list, &s)) return 0;
    const WEReference we = shell().openfieldtext;
    const WindowRef window = liveobjects().field.window;
    const uint16_t modifiers = uint16_t(shell().theevent.modifiers);
    const int16_t style = spottype(&s);
    int16_t result = 0;
    if (style == spotfield || style == spotlistfield) {
        if (shell().openfieldlocked) return 0;
        dclick(where, shell().theevent.when);
        // The ruler strip belongs to the ruler: a click there never reaches the text.
        if (inrulerstrip(s, where)) return rulerclick(list, s, where);
        mainglobals.appshell.objectclicks = 0;
        // A press on the selection of a field that allows dragging drags the text out.
        bool dragged = false;
        if (we && mainglobals.appshell.allowDragAndDrop && spothasflag(&s, spotflagallowdrag))
            dragtext(where, &dragged);
        if (we && !dragged) {
            textengine().WEClick(where, modifiers, TickCount(), we);
            flushfield();
        }
        if (clicked) *clicked = 1;
        if (objectended(clicked, &result)) return result;
        mainglobals.appshell.objectclicks = 0;
        redrawruler(s);
        return 0;
    }
    Rect bar;
    controlrect(spotbytes(&s), &bar);
    if (PtInRect(where, &bar)) {
        controlup(list, nullptr, nullptr, nullptr, 1);
        ControlRef hit = 0;
        const Point at = inwindow(where);
        clipdown();
        FindControl(at, shell().currwind.window, &hit);
        if (hit && hit == t.globcontrol) {
            mainglobals.functions.trackedcontrol = hit;
            TrackControl(hit, at, PcreateRTcontrolscroll);
            mainglobals.functions.trackedcontrol = 0;
        }
        clipup();
        controldown(list);
    } else if (inrulerstrip(s, where)) {
        return rulerclick(list, s, where);
    } else {
        if (shell().openfieldlocked) return 0;
        // A press on the selection of a field that allows dragging drags the text out, as in a
        // rectangle field.
        bool dragged = false;
        if (we && mainglobals.appshell.allowDragAndDrop && spothasflag(&s, spotflagallowdrag))
            dragtext(where, &dragged);
        if (dragged) return 0;
        controlup(list, nullptr, nullptr, nullptr, 1);
        dclick(where, shell().theevent.when);
        mainglobals.appshell.objectclicks = 0;
        if (we) {
            textengine().WEClick(where, modifiers, TickCount(), we);
            flushfield();
        }
        if (clicked) *clicked = 1;
        syncbar(list);
        controldown(list);
        if (objectended(clicked, &result)) {
            dclick(where, TickCount());
            return result;
        }
        mainglobals.appshell.objectclicks = 0;
        redrawruler(s);
    }
    if (!t.globscroll) return 0;
    t.globscroll = 0;
    Str255 m;
    const char kScrolled[] = "scrollField";
    m[0] = uint8_t(sizeof kScrolled - 1);
    std::memcpy(m + 1, kScrolled, m[0]);
    return messageresult(spotsend(0, shell().openfieldlist, shell().openfield, m, window));
}
