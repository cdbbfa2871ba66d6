// The selection tools (see selectRT.h).
#include "runtime/mousetools/selectRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/hooks_language.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/dragspotRT.h"
#include "runtime/mousetools/marqueeRT.h"
#include "runtime/mousetools/mousetoolsown.h"
#include "runtime/mousetools/resizeRT.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/mousetools/toolutilRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"

namespace {

int16_t cardmessage(const char* text) {
    Str255 m{};
    size_t n = 0;
    while (text[n] && n < 255) {
        m[n + 1] = uint8_t(text[n]);
        n++;
    }
    m[0] = uint8_t(n);
    return cardsend(m, 0, mainglobals.appshell.currwind.window);
}

// The click changed only the selection: "cardClick" to the card.
int16_t cardclicked() {
    PenNormal();
    return cardmessage("cardClick");
}

bool dropped() {
    return mousetoolsown().dropinclick != 0;
}

bool shiftdown() {
    return (mainglobals.appshell.theevent.modifiers & shiftKey) != 0;
}

// A press on a knob: "pointerDown" to the spot, then the resize by the corner or the reshaping of the
// graphic (a polygon point, a line end, the rotation, an arc end) and its resize message.
int16_t knobpress(Handle list, int16_t index, Point where, int16_t knob, int16_t which) {
    GrafPtr port = 0;
    GetPort(&port);
    if (const int16_t r = sendpointerdown(0, list, index)) return r;
    // A scripted drag holds its own button down; a scripted click is released at once.
    const bool held = mainglobals.mousetools.sender == 2 ? mousetoolsown().butdown != 0 : Button();
    if (dropped() || !held || !IsValidPort(port)) return 0;
    switch (knob) {
    case kHandlesCorners:
        return resizespot(list, index, where, which);
    case kHandlesPoints:
        sizepoly(list, index, where, which);
        break;
    case kHandlesLineEnds:
        sizeline(list, index, which);
        break;
    case kHandlesRotation:
        rotspot(list, index, where);
        break;
    case kHandlesArcEnds:
        shapearc(list, index, where, which);
        break;
    default:
        return 0;
    }
    return resizemessage(list, index);
}

// The frontmost spot of the list whose knob is under the point, and which knob: -1 for none.
int16_t knobhit(Handle list, Point where, int16_t* knob, int16_t* which) {
    for (int16_t i = int16_t(spotcount(list) - 1); i >= 0; i--) {
        *knob = ptinhand(list, i, where, which);
        if (*knob) return i;
    }
    return -1;
}

// The drag of a clicked spot and what follows it: the drag message when it moved, else `still`.
template <typename Still> int16_t dragthen(Handle list, int16_t index, Point where, Still still) {
    const int16_t r = dragspot(list, index, where);
    if (r == kDragMoved) return dragmessage(list, index);
    if (r) return r;
    return still();
}

}  // namespace

int16_t selectspot(Handle list, Point where) {
    mousetoolsown().dropinclick = 0;
    int16_t knob = 0, which = 0;
    const int16_t knobbed = knobhit(list, where, &knob, &which);
    if (knobbed >= 0) return knobpress(list, knobbed, where, knob, which);
    int16_t index = -1;
    for (int16_t i = int16_t(spotcount(list) - 1); i >= 0 && index < 0; i--)
        if (ptinspot(list, i, where)) index = i;
    if (index < 0) {
        const int16_t r = sendpointerdown(1, list, -1);
        if (dropped()) return 0;
        if (r) return r;
        gatherspot(list, where);
        return cardclicked();
    }
    if (dclick(where, mainglobals.appshell.theevent.when)) return dclickmessage(list, index);
    SpotRecord s;
    const bool selected = getspotat(list, index, &s) && spotselect(&s) != kSelectNone;
    if (shiftdown() && selected)  // a shift-click without moving deselects just this spot
        return dragthen(list, index, where, [&] {
            if (dropped()) return int16_t(0);
            drawhand(list, index);
            if (getspotat(list, index, &s)) {
                setspotselect(&s, kSelectNone);
                putspotat(list, index, &s);
            }
            return cardclicked();
        });
    if (shiftdown()) {
        selone(list, index);
        drawhand(list, index);
        return dragthen(list, index, where, [] { return cardclicked(); });
    }
    if (selected)  // a click without moving on one of the selection leaves it selected alone
        return dragthen(list, index, where, [&] {
            if (dropped()) return int16_t(0);
            hilitespot(list, kHiliteDeselect, 1);
            selone(list, index);
            drawhand(list, index);
            return cardclicked();
        });
    hilitespot(list, kHiliteDeselect, 1);
    selone(list, index);
    drawhand(list, index);
    return dragthen(list, index, where, [] { return dropped() ? int16_t(0) : cardclicked(); });
}

int16_t hyperclick(int16_t kind, Point where) {
    const WindRecord& c = mainglobals.appshell.currwind;
    int16_t knob = 0, which = 0;
    if (!c.theback && knobhit(c.cardspots, where, &knob, &which) >= 0) return selectspot(c.cardspots, where);
    if (knobhit(c.backspots, where, &knob, &which) >= 0) return selectspot(c.backspots, where);
    unhiliteall();
    int16_t found = 0;
    if (!c.theback) {
        const int16_t r = hyperdrag(c.cardspots, kind, where, &found);
        if (found) return r;
    }
    const int16_t r = hyperdrag(mainglobals.appshell.currwind.backspots, kind, where, &found);
    if (found) return r;
    return cardclicked();
}

int16_t pointertoolop(Handle list, Point start, int16_t) {
    return selectspot(list, start);
}

int16_t kindtoolop(Handle, Point start, int16_t code) {
    return hyperclick(code, start);
}
