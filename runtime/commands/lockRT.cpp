// The lock and unlock commands (see lockRT.h).
#include "runtime/commands/lockRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/commands/moveRT.h"
#include "runtime/commands/showRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"

namespace {

// The port of the current card window, or null when there is none.
CGrafPtr currentport() {
    const WindowRef window = mainglobals.appshell.currwind.window;
    return window ? GetWindowPort(window) : CGrafPtr{};
}

// The hidden depth of the pen: 0 unlocked, n levels locked.
int16_t depth(CGrafPtr port) {
    const int16_t v = GetPortPenVisibility(port);
    return v < 0 ? int16_t(-v) : int16_t(0);
}

// Runs f with the port current, then gives the previous port back.
template <typename F> void inport(CGrafPtr port, F f) {
    GrafPtr saved{};
    GetPort(&saved);
    SetPort(port);
    f();
    SetPort(saved);
}

void clearkeep() {
    const WindowRef window = mainglobals.appshell.currwind.window;
    if (!window || !mainglobals.seams.window) return;
    const int16_t keep = 0;
    mainglobals.seams.window->SetWindowProperty(window, kWindowPropertyCreator, kWindowPropertyKeep,
                                                sizeof keep, &keep);
}

int16_t atend(Atom* a, const uint8_t* text) {
    return a->id == atom_endofline ? int16_t(0) : errorword(kErrExpectedEndOfLine, a, text);
}

// The area after "using": a rectangle, else the outline of a spot. 0 with *area (the caller's) and
// *rect set for a rectangle; 11 for an object that is no spot, or the reference's error.
int16_t usingarea(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                  RgnHandle* area, bool* rect) {
    Handle points{};
    *rect = false;
    if (getloclist(context, atom, text, vars, used, &points) == 0) {
        *rect = GetHandleSize(points) == Size(2 * sizeof(Point));
        Rect r{};
        if (*rect) {
            Point p[2];
            std::memcpy(p, HandlePtr(points), sizeof p);
            r = Rect{p[0].v, p[0].h, p[1].v, p[1].h};
        }
        DebugDisposeHandle(points);
        if (*rect) {
            *area = DebugNewRgn();
            RectRgn(*area, &r);
            return 0;
        }
    }
    ObjectDescriptor d{};
    *used = 0;
    if (int16_t err = scanobj(context, atom, text, vars, used, &d)) return err;
    int16_t err = kErrNotASpot;
    const Size end = Size((size_t(d.spotindex) + 1) * sizeof(SpotRecord));
    if (d.kind == kObjectSpot && validhandle(d.spotlist) && d.spotindex >= 0 &&
        end <= GetHandleSize(d.spotlist)) {
        *area = drawseam().spotregion(HandlePtr(d.spotlist) + size_t(d.spotindex) * sizeof(SpotRecord));
        err = 0;
    }
    writeobj(&d);
    return err;
}

// unlock screen [now] using AREA [with [visual] [effect] EFFECT]: when the last level goes, the queued
// effects play into the area alone, and a rectangle is redrawn while the pointer tool is current.
int16_t unlockusing(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    RgnHandle area{};
    bool rect = false;
    int32_t used = 0;
    if (int16_t err = usingarea(context, atom, text, vars, &used, &area, &rect)) return err;
    clearkeep();
    Atom* a = atom + used;
    int16_t err = 0;
    if (a->id == atom_with) {
        Atom* effect = a + 1;
        if (effect->id == atom_visual) effect++;
        if (effect->id == atom_effect) effect++;
        err = scanvisi(context, effect, text, vars);
    } else if (a->id != atom_endofline) {
        err = errorword(kErrBadParameter, a, text);
    }
    const CGrafPtr port = currentport();
    if (!err && port && depth(port) > 0) {
        inport(port, [] { ShowPen(); });
        if (depth(port) == 0) {
            WindRecord& w = mainglobals.appshell.currwind;
            const RenderingState& r = mainglobals.rendering;
            Rect bounds{};
            GetRegionBounds(area, &bounds);
            if (r.effectplayed < r.effectcount)
                drawseam().draweffect(0, area);
            else
                drawseam().drawedit(&w, &bounds);
            if (rect && w.thetool == kToolPointer) drawseam().drawedit(&w, &bounds);
        }
    }
    DebugDisposeRgn(area);
    return err;
}

// The messages and error dialogs forms of lock (on 1) and unlock (on 0), at the word after the command:
// true, with the answer in *err, when the words name one of them (nothing is set when more follow).
bool lockflag(Atom* w, const uint8_t* text, uint8_t on, int16_t* err) {
    if (w->id == atom_messages) {
        *err = atend(w + 1, text);
        if (*err == 0) mainglobals.interpreter.lockmessages = on;
        return true;
    }
    if (w->id == atom_error && w[1].id == atom_dialogs) {
        *err = atend(w + 2, text);
        if (*err == 0) mainglobals.interpreter.lockerrordialogs = on;
        return true;
    }
    return false;
}

}  // namespace

int16_t unlockwindow(int16_t all) {
    const CGrafPtr port = currentport();
    if (!port || depth(port) == 0) return 0;
    inport(port, [&] {
        do ShowPen();
        while (all && depth(port) > 0);
    });
    if (const int16_t left = depth(port)) return left;
    // The screen shows the old state still: the queued effects go from it to the card.
    const RenderingState& r = mainglobals.rendering;
    if (r.effectplayed < r.effectcount) drawseam().draweffect(0, nilhandle);
    drawseam().drawedit(&mainglobals.appshell.currwind, nullptr);
    return 0;
}

int16_t comlock(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    Atom* w = atom + 1;
    if (int16_t err = 0; lockflag(w, text, 1, &err)) return err;
    if (w->id == atom_screen) {
        if (int16_t err = atend(w + 1, text)) return err;
        if (const CGrafPtr port = currentport()) inport(port, [] { HidePen(); });
        return 0;
    }
    return errorword(kErrBadParameter, w, text);
}

int16_t comunlock(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* w = atom + 1;
    if (int16_t err = 0; lockflag(w, text, 0, &err)) return err;
    if (w->id != atom_screen) return errorword(kErrBadParameter, w, text);
    Atom* a = w + 1;
    const CGrafPtr port = currentport();
    if (a->id == atom_now) {
        a++;
        // Down to the one level this unlock removes.
        if (port)
            inport(port, [&] {
                while (depth(port) > 1) ShowPen();
            });
    }
    if (a->id == atom_using) return unlockusing(context, a + 1, text, vars);
    if (a->id == atom_with) {
        // The effect is queued for the card change to play; the unlock itself shows the card at once.
        Atom* effect = a + 1;
        if (effect->id == atom_visual) effect++;
        if (effect->id == atom_effect) effect++;
        if (int16_t err = scanvisi(context, effect, text, vars)) return err;
        a = effect;
        while (a->id != atom_endofline) a++;
    }
    if (a->id != atom_endofline) return errorword(kErrBadParameter, a, text);
    clearkeep();
    unlockwindow(0);
    return 0;
}
