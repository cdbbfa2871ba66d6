// The tool dispatcher (see toolsRT.h).
#include "runtime/mousetools/toolsRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/browseRT.h"
#include "runtime/mousetools/controlclickRT.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/createRT_text.h"
#include "runtime/mousetools/fieldclickRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/mousetools/selectRT.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/painttoolsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

MouseToolsState& tools() {
    return mainglobals.mousetools;
}

// The paint tools whose operation takes no kind.
int16_t paintbucket(Handle list, Point p, int16_t) {
    return dobucket(list, p);
}
int16_t paintlasso(Handle list, Point p, int16_t) {
    return dolasso(list, p);
}
int16_t paintline(Handle list, Point p, int16_t) {
    return genericline(list, p);
}
int16_t paintpoly(Handle list, Point p, int16_t) {
    return genericpoly(list, p);
}
int16_t paintselect(Handle list, Point p, int16_t) {
    return doselect(list, p);
}
int16_t painttext(Handle list, Point p, int16_t) {
    return dotext(list, p);
}

// The tool table: every tool number with an action. The operations come with the selection, creation
// and paint tools; until a row has its operation, a click with that tool does nothing.
constexpr ToolRow kToolTable[] = {
    {200, 200, kActCreate, 0, createdrawtext, nullptr},    // draw text: createdrawtext
    {201, 201, kActCreate, 1, createdrawline, nullptr},    // draw straight: createdrawline
    {202, 202, kActCreate, 0, createdrawline, nullptr},    // draw line: createdrawline
    {203, 203, kActCreate, 1, createdrawrect, nullptr},    // draw rectangle: createdrawrect
    {204, 204, kActCreate, 2, createdrawrect, nullptr},    // draw roundRect
    {205, 205, kActCreate, 3, createdrawrect, nullptr},    // draw oval
    {206, 206, kActPolygon, 0, createdrawpoly, nullptr},   // draw polygon: createdrawpoly
    {207, 207, kActCreate, 0, createdrawarc, nullptr},     // draw arc: createdrawarc
    {208, 208, kActCreate, 0, createdrawfree, nullptr},    // draw curve: createdrawfree
    {300, 300, kActPaint, 1, genericbrush, nullptr},       // brush
    {301, 301, kActPaint, 0, paintbucket, nullptr},        // bucket
    {302, 302, kActPaint, 1, genericpen, nullptr},         // eraser
    {303, 303, kActPaint, 0, paintlasso, nullptr},         // lasso
    {304, 304, kActPaint, 0, paintline, nullptr},          // line
    {305, 305, kActPaint, 0, paintpoly, nullptr},          // curve
    {306, 306, kActPaint, 3, genericrect, nullptr},        // oval
    {307, 307, kActPaint, 2, genericpen, nullptr},         // pencil
    {308, 308, kActPaint, 0, paintpoly, nullptr},          // polygon
    {309, 309, kActPaint, 1, genericrect, nullptr},        // rectangle
    {310, 310, kActPaint, 0, paintpoly, nullptr},          // regular polygon
    {311, 311, kActPaint, 2, genericrect, nullptr},        // roundRect
    {312, 312, kActPaint, 0, paintselect, nullptr},        // select
    {313, 313, kActPaint, 2, genericbrush, nullptr},       // spray
    {314, 314, kActPaint, 0, painttext, nullptr},          // paint text
    {400, 400, kActCreate, 1, createbutrect, nullptr},     // button rectangle: createbutrect
    {401, 401, kActPolygon, 0, createbutpoly, nullptr},    // button polygon: createbutpoly
    {402, 408, kActCreate, -400, createbutrect, nullptr},  // createbutrect with the tool less 400
    {410, 426, kActCreate, -400, createbutrect, nullptr},
    {427, 427, kActCreate, 32, createbutrect, nullptr},    // button browser
    {428, 432, kActCreate, -401, createbutrect, nullptr},  // 27 to 31
    {500, 503, kActCreate, 0, createfieldrect, nullptr},   // createfieldrect with the tool number as code
    {600, 600, kActSelect, 4, kindtoolop, nullptr},        // universal: hyperclick, every kind
    {601, 601, kActSelect, 0, pointertoolop, nullptr},     // pointer: selectspot
    {602, 602, kActCommandCreate, 2, kindtoolop,
     createfieldrect},                                            // field: hyperclick kind 2, createfieldrect
    {603, 603, kActCommandCreate, 1, kindtoolop, createbutrect},  // button: hyperclick kind 1, createbutrect
    {604, 604, kActCommandCreate, 0, kindtoolop,
     createdrawrect},  // graphic: hyperclick kind 0, createdrawrect
};

int16_t rowcode(const ToolRow& row, int16_t tool) {
    if (row.code == -400 || row.code == -401) return int16_t(tool + row.code);
    if (row.first == 500) return tool;
    return row.code;
}

// A message to the spot (list non-null) or the card of the current card window.
int16_t sendto(Handle list, int16_t index, const char* text) {
    Str255 m{};
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    m[0] = uint8_t(n);
    std::memcpy(m + 1, text, n);
    const WindowRef window = mainglobals.appshell.currwind.window;
    if (list) return spotsend(0, list, index, m, window);
    return cardsend(m, 0, window);
}

// The spot under the point: the card's (unless the background is edited), then the background's.
int16_t spothit(Point where, Handle* list) {
    return spotunderby(where, list, hittool);
}

// Whether the window still shows the card and window noted (a handler may have gone elsewhere).
bool sameplace(int32_t cardflip, int32_t windflip) {
    const WindRecord& c = mainglobals.appshell.currwind;
    WindRecord now;
    return c.window && getwind(c.window, &now) && now.cardflip == cardflip && now.windflip == windflip;
}

// The browse click handed to contutil, the click record kept around it.
int16_t handoff(Handle list, int16_t index, Point where, int16_t sender) {
    const ObjectDescriptor saved = tools().trackread;
    const int16_t result = contutil(list, index, where, sender);
    tools().trackread = saved;
    const WindRecord& c = mainglobals.appshell.currwind;
    if (c.window && IsValidWindowRef(c.window) && IsMetalWindow(c.window)) drawedit(&c, nullptr);
    return result;
}

// The context click: "contextClick" to the spot under the point or the card. Answers 1 with *result
// when the click ends here, 0 to go on with the tool.
int16_t contextclick(Point where, int16_t* result) {
    const int16_t stamp = mainglobals.appshell.changestamp;
    const WindRecord& c = mainglobals.appshell.currwind;
    const int32_t cardflip = c.cardflip, windflip = c.windflip;
    Handle list{};
    const int16_t index = spothit(where, &list);
    const int16_t sent = sendto(list, index, "contextClick");
    if (mainglobals.appshell.contextclick) {  // a handler took the message
        *result = sent;
        return 1;
    }
    if ((list && mainglobals.appshell.changestamp != stamp) || !sameplace(cardflip, windflip)) {
        *result = kToolListsChanged;
        return 1;
    }
    *result = sent;
    return sent != 0;
}

// The spot of the current card window whose live control this is (the control the spot record keeps):
// its index, with its list in *list; -1 when none.
int16_t spotofcontrol(ControlRef control, Handle* list) {
    const WindRecord& c = mainglobals.appshell.currwind;
    for (Handle spots : {c.cardspots, c.backspots}) {
        SpotRecord s;
        for (int16_t i = 0; i < spotcount(spots); i++)
            if (getspotat(spots, i, &s) && ControlRef(uint32_t(peek32(&s, spotcontroloff))) == control) {
                *list = spots;
                return i;
            }
    }
    return -1;
}

// The keyboard focus leaves a native control when the click is not on that control's spot.
void dropfocus(Point where) {
    const WindRecord& c = mainglobals.appshell.currwind;
    ControlRef focused = 0;
    if (GetKeyboardFocus(c.window, &focused) != 0 || !focused) return;
    Handle list{};
    const int16_t index = spothit(where, &list);
    SpotRecord s;
    if (index >= 0 && getspotat(list, index, &s) && isversion4spot(spotbytes(&s)) &&
        ControlRef(uint32_t(peek32(&s, spotcontroloff))) == focused)
        return;
    lockscreen();
    ClearKeyboardFocus(c.window);
    Handle spots{};
    int16_t at = -1;
    if (controltospot(focused, &spots, &at) != 0 || at < 0) at = spotofcontrol(focused, &spots);
    if (at >= 0 && getspotat(spots, at, &s)) {
        docontroldown(&s);
        putspotat(spots, at, &s);
        drawedit(&c, nullptr);
    }
    unlockscreen();
}

// The open field of this window when the point is in it: its list and index.
bool inopenfield(Point where, Handle* list, int16_t* index) {
    const AppShellState& a = mainglobals.appshell;
    const WindRecord& c = a.currwind;
    if (a.openfield < 0 || !a.openfieldlist) return false;
    if (a.openfieldlist != c.cardspots && a.openfieldlist != c.backspots) return false;
    if (!ptinspot(a.openfieldlist, a.openfield, where)) return false;
    *list = a.openfieldlist;
    *index = a.openfield;
    return true;
}

// Whether the point is on the scroll bar of the scrolling field.
bool onscrollbar(Handle list, int16_t index, Point where) {
    SpotRecord s;
    if (!getspotat(list, index, &s) || spottype(&s) != spotscrollingfield) return false;
    Rect bar;
    controlrect(spotbytes(&s), &bar);
    return PtInRect(where, &bar);
}

// Whether the real mouse went up over the card window's interior.
bool overinterior(Point where) {
    Rect interior;
    getinterior(&interior);
    return PtInRect(where, &interior);
}

// A click on the card itself.
int16_t cardclick(int16_t sender) {
    const WindRecord& c = mainglobals.appshell.currwind;
    const int32_t cardflip = c.cardflip, windflip = c.windflip;
    if (const int16_t r = putdownfield()) return r;
    if (!sameplace(cardflip, windflip)) return 0;
    if (IsMetalWindow(c.window)) {
        HandleDragClick(c.window);
        return 0;
    }
    if (const int16_t r = sendto(Handle{}, -1, "mouseDown")) return r;
    if (!sameplace(cardflip, windflip)) return 0;
    while (stilldown()) {
        Point p;
        getmouse(&p);
        if (const int16_t r = sendto(Handle{}, -1, "mouseStillDown")) return r;
        if (!sameplace(cardflip, windflip)) return 0;
    }
    // A real press released outside the window is no click on the card.
    Point up;
    getmouse(&up);
    const bool released = sender == 0 && !overinterior(up);
    const int16_t result = sendto(Handle{}, -1, released ? "mouseRelease" : "mouseUp");
    putdownfieldutil();
    return result;
}

int16_t browse(Point where, int16_t sender) {
    dropfocus(where);
    Handle list{};
    int16_t index = -1;
    if (inopenfield(where, &list, &index)) {
        if (mainglobals.appshell.openfieldlocked && !onscrollbar(list, index, where))
            return handoff(list, index, where, sender);
        return browsefieldclick(list, index, where);
    }
    index = spothit(where, &list);
    if (index >= 0) return handoff(list, index, where, sender);
    return cardclick(sender);
}

// The text tool: the open field's text, or the field under the point, opened for editing.
int16_t textclick(Point where) {
    Handle list{};
    int16_t index = -1;
    if (inopenfield(where, &list, &index)) return textutil(list, index, where);
    index = spothit(where, &list);
    SpotRecord s;
    if (index >= 0 && getspotat(list, index, &s) && spotkind(&s) == spotfieldkind)
        return textutil(list, index, where);
    return 0;  // buttons and graphics under the text tool do nothing
}

// The object tools: creation, paint and selection through their row.
int16_t objectclick(const ToolRow& row, int16_t tool, Point start) {
    PenNormal();
    PenMode(patXor);
    PenPat(reinterpret_cast<const Pattern*>(mainglobals.appshell.graypattern));
    const WindRecord& c = mainglobals.appshell.currwind;
    const Handle list = c.theback ? c.backspots : c.cardspots;
    const bool command = (mainglobals.appshell.theevent.modifiers & cmdKey) != 0;
    const int16_t code = rowcode(row, tool);
    switch (row.action) {
    case kActCommandCreate:
        if (!command) return row.operation ? row.operation(list, start, code) : 0;
        if (!row.commandop) return 0;
        unhiliteall();
        return newmessage(list, row.commandop(list, start, 1));
    case kActSelect:
        return row.operation ? row.operation(list, start, code) : 0;
    case kActPaint:
        // Painting uses the project's own patterns and brushes.
        paintables(c);
        return row.operation ? cardpaintmessage(list, row.operation(list, start, code)) : 0;
    case kActPolygon: {
        if (!row.operation) return 0;
        unhiliteall();
        int16_t& latch = tools().polygonlatch;
        const int16_t made = latch ? 0 : row.operation(list, start, code);
        latch = 1;
        return newmessage(list, made);
    }
    case kActCreate:
        if (!row.operation) return 0;
        unhiliteall();
        return newmessage(list, row.operation(list, start, code));
    }
    return 0;
}

}  // namespace

const ToolRow* toolrow(int16_t tool) {
    for (const ToolRow& row : kToolTable)
        if (tool >= row.first && tool <= row.last) return &row;
    return nullptr;
}

int16_t hittool(Handle list, Point where) {
    for (int16_t i = int16_t(spotcount(list) - 1); i >= 0; i--) {
        SpotRecord s;
        if (!getspotat(list, i, &s)) continue;
        // A bitmap without a script (none, or only the script's trailer) lets the click through.
        const Handle script = spotscript(&s);
        if (spottype(&s) == spotbitmap && (!validhandle(script) || GetHandleSize(script) <= kScriptTrailer))
            continue;
        if (lowinspot(&s, where)) return i;
    }
    return -1;
}

int16_t handletools(Point start, Point finish, int16_t sender) {
    MouseToolsOwn& t = mousetoolsown();
    t.startpt = start;
    t.finishpt = finish;
    tools().sender = sender;
    t.butdown = 1;
    t.sendfirst = 1;
    const WindRecord& c = mainglobals.appshell.currwind;
    if (c.window && IsValidWindowRef(c.window)) SetPort(GetWindowPort(c.window));
    if (mainglobals.appshell.contextclick) {
        int16_t result = 0;
        if (contextclick(start, &result)) return result;
    }
    const int16_t tool = c.thetool;
    if (tool == kToolBrowse) return browse(start, sender);
    if (tool == kToolText) return textclick(start);
    if (const ToolRow* row = toolrow(tool)) return objectclick(*row, tool, start);
    return 0;
}
