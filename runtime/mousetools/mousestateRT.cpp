// The simulated mouse, the press hilite of drawn buttons and the tracking action of live controls
// (see mousestateRT.h).
#include "runtime/mousetools/mousestateRT.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/commands/moveRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/controlclickRT.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "runtime/mousetools/toolsRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

MouseToolsState& tools() {
    return mainglobals.mousetools;
}

// The card (or background) record that holds the list, in the current card window.
int32_t ownerof(Handle list) {
    const WindRecord& c = mainglobals.appshell.currwind;
    // A list that is not the card's is taken to be the background's, so callers pass one of the
    // two lists of the current card window.
    return list == c.cardspots ? c.cardid : c.backid;
}

// A message text (at most 255 bytes) to the spot of the click record.
int16_t sendtracked(const char* text) {
    const ObjectDescriptor& t = tools().trackread;
    Str255 m{};
    // The length goes into one byte and the text follows it in a 256-byte Str255, so a longer
    // message is cut to fit both.
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    m[0] = uint8_t(n);
    std::memcpy(m + 1, text, n);
    return spotsend(0, t.spotlist, t.spotindex, m, mainglobals.appshell.currwind.window);
}

// The record of the click record's spot marked changed; a failure is fatal.
void marktracked() {
    const ObjectDescriptor& t = tools().trackread;
    checkerr(changevir(t.wind.path, t.spotowner), "PtoolRT", "PtoolRTtrackbtn", __LINE__);
}

// The styles whose still-down message says whether the pointer is in the control, once a change.
bool inoutstyle(int16_t style) {
    switch (style) {
    case buttonradio:
    case buttoncheckbox:
    case spotroundrectbutton:
    case buttonround:
    case buttontabs:
    case buttonimagewell:
    case buttondisclosure:
    case 219:  // disclosureTriangle
    case 228:  // separator
    case buttonsegmented:
        return true;
    default:
        return false;
    }
}

// The controls that do not track: the part counts as the indicator while the real mouse is over them.
bool passivestyle(int16_t style) {
    switch (style) {
    case buttonprogressbar:
    case buttonindeterminatebar:
    case 216:  // relevanceBar
    case 218:  // chasingArrows
    case 223:  // placard
    case 225:  // windowHeader
    case 226:  // listHeader
    case buttondatabrowser:
        return true;
    default:
        return false;
    }
}

// A scroll bar button's new value for the part, and the part's name in its message.
int32_t scrollvalue(const SpotRecord& s, ControlRef control, int16_t part, const char** name) {
    // The new value is worked out from the spot's stored value and range. The caller compares the
    // result with that stored value, so a step held at the end of the range counts as no change
    // and sends nothing.
    const int16_t value = peek16(&s, spotcontrolvalueoff), low = peek16(&s, spotcontrolminoff),
                  high = peek16(&s, spotcontrolmaxoff);
    const int16_t view = peek16(&s, spotviewsizeoff);
    // Without a view size a page is 10: page up from 20 in a range of 0 to 100 gives 10.
    const int32_t page = view ? view : 10;
    switch (part) {
    case kControlUpButtonPart:
        *name = "up";
        return std::max<int32_t>(value - 1, low);
    case kControlDownButtonPart:
        *name = "down";
        return std::min<int32_t>(value + 1, high);
    case kControlPageUpPart:
        *name = "pageUp";
        return std::max<int32_t>(value - page, low);
    case kControlPageDownPart:
        *name = "pageDown";
        return std::min<int32_t>(value + page, high);
    case kControlIndicatorPart:
        *name = "thumb";
        // The thumb has no step to compute; its value is read from the control.
        return GetControl32BitValue(control);
    default:
        *name = "none";
        return GetControl32BitValue(control);
    }
}

}  // namespace

Point realmouse() {
    Point global;
    GetMouse(&global);
    const WindRecord& c = mainglobals.appshell.currwind;
    // Without a valid card window there is nothing to convert against, and the global point is
    // returned as it is.
    if (!c.window || !IsValidWindowRef(c.window)) return global;
    const Rect b = WindowBounds(c.window);
    // The scroll bars' values are added so the point stays in card coordinates when the card is
    // scrolled. A pointer at global v 150, with the window top at 100 and the vertical bar at 30,
    // gives 80.
    return Point{int16_t(global.v - b.top + GetControl32BitValue(c.vercontrol)),
                 int16_t(global.h - b.left + GetControl32BitValue(c.horcontrol))};
}

void getmouse(Point* where) {
    const int16_t sender = tools().sender;
    MouseToolsOwn& t = mousetoolsown();
    switch (sender) {
    case 1:
        *where = t.startpt;
        return;
    case 2:
        // The first read hands out the start point and leaves the button down, so the press lands
        // there before any movement.
        if (t.sendfirst) {
            t.sendfirst = 0;
            t.movept = t.startpt;
        } else if (const int16_t speed = mainglobals.appshell.dragSpeed) {
            // The next point is reached from the last one along the line from start to finish, and
            // the button goes up with the read that arrives. From v 10 to 33 at speed 5 the reads
            // are 15, 20, 25, 30, then 33 with the button up. A negative speed steps by its size.
            t.butdown = stepoint(t.startpt, t.finishpt, &t.movept, int16_t(std::abs(speed))) ? 1 : 0;
        } else {
            t.movept = t.finishpt;
            t.butdown = 0;
        }
        *where = t.movept;
        return;
    default:
        *where = realmouse();
        return;
    }
}

bool stilldown() {
    const int16_t sender = tools().sender;
    if (sender == 1) return false;
    // The drag's button is let go by getmouse, not here, so a loop that waits on this must also
    // read the pointer or the drag does not advance.
    if (sender == 2) return mousetoolsown().butdown != 0;
    if (!Button()) return false;
    // Each test takes the next move of the mouse; the release ends the press where it happened.
    // Without a display the scripted events are all there is: none left is a release where it is.
    const int32_t scripted = HeadlessEventCount();
    EventRecord e;
    // The mask takes mouse-up events alone, so other events stay queued, and the wait of one tick
    // keeps a polling loop from spinning.
    if (WaitNextEvent(uint16_t(1u << mouseUp), &e, 1)) return false;
    return !(toolbox().headless() && scripted == 0);
}

int16_t simulateclick(Point start, Point finish, int16_t sender, uint16_t modifiers) {
    AppShellState& a = mainglobals.appshell;
    a.theevent.modifiers = int16_t(modifiers);
    a.theevent.where = start;
    a.theevent.when = TickCount();
    // Saved rather than simply cleared afterwards, so a scripted click run from inside another
    // leaves the outer one still marked.
    const int16_t before = mousetoolsown().scriptclick;
    mousetoolsown().scriptclick = 1;
    const int16_t result = handletools(start, finish, sender);
    mousetoolsown().scriptclick = before;
    return result;
}

void invertutil(Handle list, int16_t index, int16_t on, int16_t release) {
    SpotRecord s;
    if (!list || !getspotat(list, index, &s) || spotkind(&s) != spotbutton ||
        !spothasflag(&s, spotflagautohilite))
        return;
    const int16_t style = spottype(&s);
    const bool toggles = style == buttonradio || style == buttoncheckbox;
    const WindRecord& c = mainglobals.appshell.currwind;
    if (toggles) {
        // A press followed by its release would otherwise flip the hilite twice and end where it
        // began.
        if (release) return;
        setspotflags(&s, spotflags(&s) ^ spotflaghilite);
        checkerr(changevir(c.path, ownerof(list)), "PtoolRT", "invertutil", __LINE__);
    } else if (on) {
        setspotflags(&s, spotflags(&s) | spotflaghilite);
    } else {
        setspotflags(&s, spotflags(&s) & ~spotflaghilite);
    }
    putspotat(list, index, &s);
    Rect r;
    calcspot(list, index, &r);
    drawedit(&mainglobals.appshell.currwind, &r);
    // The pressed flag is set only after the redraw, and on a fresh copy of the spot, since the
    // one held here was read before drawing.
    if (!toggles && on && getspotat(list, index, &s)) {
        setspotflags(&s, spotflags(&s) | spotflagpressed);
        putspotat(list, index, &s);
    }
}

// Each call compares the control or its part with what was last stored, writes a changed value to
// the spot first and then sends the message, so a handler already finds the new value in the
// record.
void PtoolRTtrackbtn(ControlRef control, int16_t part) {
    MouseToolsState& t = tools();
    MouseToolsOwn& own = mousetoolsown();
    const ObjectDescriptor& read = t.trackread;
    if (!read.spotlist) return;
    SpotRecord s;
    if (!getspotat(read.spotlist, read.spotindex, &s)) return;
    const bool background = read.spotlist == read.wind.backspots;
    Rect b;
    GetControlBounds(control, &b);
    // The empty rectangle marks a control that was taken down, perhaps by a handler during this
    // press. It is put up again before its value is read below.
    if (EqualRect(&b, &kEmptyControlRect)) {
        docontrolup(&s, background);
        putspotat(read.spotlist, read.spotindex, &s);
    }
    const int16_t style = spottype(&s);
    const int32_t value = GetControl32BitValue(control);
    int16_t result = 0;
    char text[64];
    const auto store = [&](int32_t v) {
        poke16(&s, spotcontrolvalueoff, int16_t(v));
        putspotat(read.spotlist, read.spotindex, &s);
        marktracked();
    };
    if (passivestyle(style) || inoutstyle(style)) {
        int16_t p = part;
        if (passivestyle(style)) {
            // The pointer is read with realmouse because getmouse would move a scripted drag on by
            // one step.
            const Point m = realmouse();
            const Rect sb = spotbounds(&s);
            if (PtInRect(m, &sb)) p = kControlIndicatorPart;
        }
        // A message goes out only when the control or the part differs from the last call: parts
        // 11, 11, 11, 0, 0 send "in" once and "out" once.
        if (!(ControlRef(own.prevCtl) == control && own.prevCode == p)) {
            store(value);
            std::snprintf(text, sizeof text, "mouseStillDown %s", p ? "in" : "out");
            result = sendtracked(text);
        }
        part = p;
    } else if (style == buttonslider) {
        if (value != peek16(&s, spotcontrolvalueoff)) {
            store(value);
            std::snprintf(text, sizeof text, "mouseStillDown %d", int(value));
            result = sendtracked(text);
        }
    } else if (style == buttonscrollbar) {
        const char* name = "none";
        const int32_t v = scrollvalue(s, control, part, &name);
        if (v != peek16(&s, spotcontrolvalueoff)) {
            // The thumb's value came from the control, so only the computed steps are written back
            // to it. Page down from 49 with a maximum of 50 and a page of 5 stores 50 and sends
            // one message; the next call finds no change.
            if (part != kControlIndicatorPart) SetControl32BitValue(control, v);
            store(v);
            std::snprintf(text, sizeof text, "mouseStillDown %s", name);
            result = sendtracked(text);
        }
    } else if (style == 217) {  // littleArrows
        int32_t v = value;
        const int16_t now = peek16(&s, spotcontrolvalueoff);
        // Up raises the value here, whereas the up arrow of a scroll bar lowers it. Any other part
        // keeps the control's own value.
        if (part == kControlUpButtonPart) v = std::min<int32_t>(now + 1, peek16(&s, spotcontrolmaxoff));
        if (part == kControlDownButtonPart) v = std::max<int32_t>(now - 1, peek16(&s, spotcontrolminoff));
        if (v != now) {
            SetControl32BitValue(control, v);
            store(v);
            std::snprintf(text, sizeof text, "mouseStillDown %d", int(v));
            result = sendtracked(text);
        }
    } else if (style != buttonpopupmenu) {
        // The remaining styles send on every call, changed or not; a pop-up menu sends nothing.
        result = sendtracked("mouseStillDown");
    }
    own.prevCtl = control;
    own.prevCode = part;
    if (result) {
        // Only a failure is written, so a later successful call does not wipe out an earlier error
        // before the tracking ends.
        mousetoolsown().trackerror = result;
        return;
    }
    if (style == buttonscrollbar || style == buttonslider) {
        Rect now;
        GetControlBounds(control, &now);
        // The message's handler may have taken the control down while it is still being tracked.
        // The spot is read again so that changes the handler made to it are not overwritten by the
        // older copy.
        if (EmptyRect(&now) && getspotat(read.spotlist, read.spotindex, &s)) {
            docontrolup(&s, background);
            putspotat(read.spotlist, read.spotindex, &s);
        }
    }
}
