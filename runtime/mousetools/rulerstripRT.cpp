// The field ruler strip (see rulerstripRT.h).
#include "runtime/mousetools/rulerstripRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/rulerRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"

// Gives one click a live ruler control and takes it away again. runrulercontrol calls rulerup,
// finds the control under the pointer, tracks it and always ends with rulerdown. The three share
// mousetoolsown().globruler: nonzero means a ruler is up, which makes a second rulerup return
// early and tells rulerdown whether there is anything to dispose.
void rulerup(Handle spots) {
    MouseToolsOwn& own = mousetoolsown();
    SpotRecord spot;
    if (!getspotat(spots, mainglobals.appshell.openfield, &spot)) return;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&spot);
    Rect strip;
    rulercontrolrect(b, &strip);
    if (EmptyRect(&strip) || own.globruler) return;
    const WindowRef window = mainglobals.appshell.currwind.window;
    RulerOptions options{};
    options.flags = kRulerOptionsOfFields;
    options.we = mainglobals.appshell.openfieldtext;
    options.originOffset = 0;
    options.minTextWidth = kRulerMinTextWidth;
    options.units = rulerunits(b);
    options.tabInset = 0;
    HidePen();
    ControlRef ruler = 0;
    const OSStatus err = CreateRulerControl(window, &strip, &options, &ruler);
    if (err == 0 && ruler) {
        if (RulerDataRec* r = GetRulerDataRec(ruler)) {
            UpdateRulerIndents(r);
            UpdateRulerTabs(r);
        }
    }
    // HidePen and ShowPen nest by count, so this runs before the failure return to keep them
    // balanced.
    ShowPen();
    if (!ruler) return;
    ShowControl(ruler);
    HiliteControl(ruler, FrontWindow() == window ? int16_t(0) : kControlInactivePart);
    own.globruler = ruler;
}

void rulerdown() {
    MouseToolsOwn& own = mousetoolsown();
    const ControlRef ruler = own.globruler;
    if (!ruler) return;
    // The owner and bounds are read while the control still exists; both are needed for validating
    // after it is disposed.
    const WindowRef window = GetControlOwner(ruler);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    Rect bounds;
    GetControlBounds(ruler, &bounds);
    // A zero-area clip lets no drawing through while the control shrinks and goes; the saved clip
    // returns below.
    const Rect none{};
    ClipRect(&none);
    SetControlBounds(ruler, &none);
    DisposeControl(ruler);
    own.globruler = 0;
    if (IsValidWindowRef(window)) ValidWindowRect(window, &bounds);
    SetClip(clip);
    DisposeRgn(clip);
}

int16_t runrulercontrol(Handle spots, Point where) {
    rulerup(spots);
    ControlRef hit = 0;
    FindControl(where, mainglobals.appshell.currwind.window, &hit);
    int16_t part = 0;
    // With no ruler made, globruler and an empty hit are both 0, so equality alone would pass.
    if (hit && hit == mousetoolsown().globruler) {
        mainglobals.functions.trackedcontrol = hit;
        part = TrackControl(hit, where, nullptr);
        mainglobals.functions.trackedcontrol = 0;
    }
    rulerdown();
    return part;
}
