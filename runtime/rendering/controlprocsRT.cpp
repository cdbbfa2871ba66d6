// The callback procedures of live native controls (see controlprocsRT.h).
#include "runtime/rendering/controlprocsRT.h"

#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/renderingown.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

// The owner's record made the current window record for the length of a callback, when the owner is
// not the current card window; the current record is put back when it goes. `found` is false when the
// owner is no window of the window table.
struct OwnerRecord {
    bool swapped = false, found = true;
    WindRecord saved{};
    explicit OwnerRecord(WindowRef owner) {
        if (mainglobals.appshell.currwind.window == owner) return;
        WindowSeam& ws = windowseam();
        for (int16_t i = 0; i < ws.windowcount(); i++) {
            const WindRecord* r = ws.windowrecord(i);
            if (r && r->window == owner) {
                saved = mainglobals.appshell.currwind;
                mainglobals.appshell.currwind = *r;
                swapped = true;
                return;
            }
        }
        found = false;
    }
    ~OwnerRecord() {
        if (swapped) mainglobals.appshell.currwind = saved;
    }
    OwnerRecord(const OwnerRecord&) = delete;
    OwnerRecord& operator=(const OwnerRecord&) = delete;
};

// The marks of a platform event handler around a callback.
struct HandlerMark {
    HandlerMark() { mainglobals.hooks.rendershell.enter(0, 0, 0); }
    ~HandlerMark() { mainglobals.hooks.rendershell.exit(); }
    HandlerMark(const HandlerMark&) = delete;
    HandlerMark& operator=(const HandlerMark&) = delete;
};

CGrafPtr portnow() {
    GrafPtr port;
    GetPort(&port);
    return port;
}

// The control's 'DAVA'/'Metl' and the port's erase procedures, metal for 1, standard for 0.
void metalchoice(ControlRef control, int16_t metal) {
    SetControlProperty(control, creatorDAVA, tagMetl, sizeof metal, &metal);
    if (metal)
        setmetaleraseprocs(portnow());
    else
        setstandarderaseprocs(portnow());
}

bool allones(const Pattern& p) {
    Pattern ones;
    std::memset(ones.pat, 0xFF, sizeof ones.pat);
    return compat(&p, &ones) != 0;
}

// The background of a graphic's fill: its theme brush, else its fill colour (the fore colour for the
// solid pattern, the back colour for the empty one and any other), dimmed as the graphic is.
void graphicfill(const SpotRecord* e, bool active, int16_t depth, bool colour) {
    if (const int8_t brush = spotthemefill(e)) {
        SetThemeBackground(brush, depth, colour);
        return;
    }
    SetThemeBackground(kThemeBrushDocumentWindowBackground, depth, colour);
    const Pattern pat = spotfillpat(e);
    RGBColor c = tablecolour(allones(pat) ? spotfillfore(e) : spotfillback(e));
    if (spothasflag(e, spotflagautodim) && !active) grayFillRGB(&c);
    RGBBackColor(&c);
}

// The background of the enclosing spot E of the table of kinds; 0 when one was applied, 1 for a kind
// that has none.
OSStatus enclosing(const SpotRecord* e, bool active, bool metal, int16_t depth, bool colour) {
    Rect b;
    lowcalc(e, &b);
    const WindowRef window = mainglobals.appshell.currwind.window;
    switch (spottype(e)) {
    case buttonimagewell: {
        const bool inactivemetal = metal && !windowseam().IsWindowHilited(window);
        SetThemeBackground(inactivemetal ? kThemeBrushImageWellInteriorMetal : kThemeBrushImageWellInterior,
                           depth, colour);
        return 0;
    }
    case buttontabs:
        return ApplyThemeBackground(kThemeBackgroundTabPane, &b, active, depth, colour) ? 1 : 0;
    case buttonsecondarygroup:
        return ApplyThemeBackground(kThemeBackgroundSecondaryGroupBox, &b, active, depth, colour) ? 1 : 0;
    case buttonplacard:
        return ApplyThemeBackground(kThemeBackgroundPlacard, &b, active, depth, colour) ? 1 : 0;
    case buttonwindowheader:
        return ApplyThemeBackground(kThemeBackgroundWindowHeader, &b, active, depth, colour) ? 1 : 0;
    case buttonlistheader:
        return ApplyThemeBackground(kThemeBackgroundListViewWindowHeader, &b, active, depth, colour) ? 1 : 0;
    default:
        if (!isshapestyle(spottype(e))) return 1;
        graphicfill(e, active, depth, colour);
        return 0;
    }
}

// The control of a draw event, from its direct object; 0 when it carries none.
ControlRef eventcontrol(EventRef event) {
    ControlRef control = 0;
    if (!event || GetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof control, &control))
        return 0;
    return control;
}

}  // namespace

void setmetaleraseprocs(CGrafPtr port) {
    if (!port) return;
    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.rectProc = PobjRTmetaleraserectproc;
    procs.rgnProc = PobjRTmetalerasergnproc;
    SetPortGrafProcs(port, &procs);
}

OSStatus Pfindbehindcolor(ControlRef control, int16_t message, int16_t depth, bool isColorDevice) {
    if (!IsValidControlHandle(control)) return kErrBadControlColorProc;
    if (message != kControlMsgSetUpBackground) return 1;
    const WindowRef owner = GetControlOwner(control);
    if (!owner) return 0;
    const OwnerRecord swap(owner);
    const WindRecord& w = mainglobals.appshell.currwind;
    const bool metal = IsMetalWindow(owner) != 0;
    if (metal)
        metalchoice(control, 1);
    else
        setstandarderaseprocs(portnow());
    // The reference constant names the spot: negative in the background.
    const int32_t ref = int32_t(GetControlReference(control));
    const bool background = ref < 0;
    Handle list = background ? w.backspots : w.cardspots;
    const Handle savedclut = mainglobals.rendering.curclut;
    mainglobals.rendering.curclut = background ? w.backclut : w.cardclut;
    int16_t index = -1;
    const bool found = validhandle(list) && spotid2offset(list, background ? -ref : ref, &index) == 0;
    SpotRecord spot;
    if (found && getspotat(list, index, &spot)) {
        const Rect b = spotbounds(&spot);
        if (EmptyRect(&b)) {
            mainglobals.rendering.curclut = savedclut;
            return 0;
        }
    }
    if (!found || !spotparent(&list, &index)) {
        SetThemeBackground(windowbrush(&w), depth, isColorDevice);
        if (metal)
            metalchoice(control, 1);
        else
            setstandarderaseprocs(portnow());
        mainglobals.rendering.curclut = savedclut;
        return 1;
    }
    SpotRecord e;
    getspotat(list, index, &e);
    const bool active = renderingown().printing ||
                        (windowseam().IsWindowHilited(owner) && windowseam().IsRootControlActive(owner));
    const OSStatus result = enclosing(&e, active, metal, depth, isColorDevice);
    if (metal) metalchoice(control, int16_t(result));
    // The colour table of the drawing goes back as it was: the window swapped in may have had another.
    mainglobals.rendering.curclut = savedclut;
    return result;
}

OSStatus PdrawRTsetidlerBGproc(EventHandlerCallRef call, EventRef event, void*) {
    const HandlerMark mark;
    const ControlRef control = eventcontrol(event);
    if (!IsValidControlHandle(control) || !IsControlVisible(control)) return eventNotHandledErr;
    const WindowRef owner = GetControlOwner(control);
    if (!IsValidWindowRef(owner) || !IsValidPort(GetWindowPort(owner))) return eventNotHandledErr;
    const OwnerRecord swap(owner);
    if (!swap.found) return eventNotHandledErr;
    ThemeDrawingState state = 0;
    GetThemeDrawingState(&state);
    NormalizeThemeDrawingState();
    SetThemeWindowBackground(owner, windowbrush(&mainglobals.appshell.currwind));
    CallNextEventHandler(call, event);
    SetThemeDrawingState(state, true);
    return noErr;
}

OSStatus PdrawRTDrawMetalWindowControl(EventHandlerCallRef call, EventRef event, void*) {
    const HandlerMark mark;
    const ControlRef control = eventcontrol(event);
    const WindowRef owner = GetControlOwner(control);
    int16_t part = 0;
    if (!IsMetalWindow(owner) ||
        GetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part) == noErr)
        return eventNotHandledErr;
    const OwnerRecord swap(owner);
    if (!swap.found) return eventNotHandledErr;
    const CGrafPtr port = portnow();
    CQDProcs saved;
    GetPortGrafProcs(port, &saved);
    int16_t metal = 1;
    uint32_t size = 0;
    if (GetControlProperty(control, creatorDAVA, tagMetl, sizeof metal, &size, &metal) != noErr ||
        size != sizeof metal)
        metal = 1;
    if (metal)
        setmetaleraseprocs(port);
    else
        setstandarderaseprocs(port);
    CallNextEventHandler(call, event);
    // While a click on a control spot is tracked the port keeps the procedures it had; otherwise it
    // draws with the standard ones again.
    if (validhandle(mainglobals.mousetools.trackread.spotlist))
        SetPortGrafProcs(port, &saved);
    else
        setstandarderaseprocs(port);
    return noErr;
}
