// Taking the native controls of button objects down again, disposing of them, and the background a
// control takes from the container behind its object (see appearMP.h).
#include "editor/canvas/appearMP.h"

#include "editor/canvas/drawMP.h"
#include "editor/canvas/drawMP_own.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"

namespace pellamy {

namespace {

// The object keeps its control as a 32-bit number. The cast through uint32_t keeps a reference
// with its top bit set from being sign-extended if ControlRef is wider.
ControlRef controlof(const SpotRecord* object) {
    return ControlRef(uint32_t(peek32(object, spotcontroloff)));
}

// Parking keeps the control alive and still referenced by its object, so a later docontrolup
// refreshes it instead of building a second one.
void park(ControlRef control) {
    SetControlBounds(control, &kEmptyControlRect);
    HideControl(control);
}

}  // namespace

// In the layout window every control leaves the view after its drawing: the runtime keeps some live on
// the card (a default push button, the controls that take idle time, a pop-up's is disposed), the editor
// parks them all but the text controls, which are only hidden.
void docontroldown(SpotRecord* object) {
    if (!object || !isversion4spot(spotbytes(object))) return;
    const ControlRef control = controlof(object);
    // A reference to a control that is gone, or to one without an owner window, ends here, so the
    // cases below work on a live control in a window.
    if (!IsValidControlHandle(control) || !GetControlOwner(control)) return;
    switch (spottype(object)) {
    case buttonpush: {
        park(control);
        // The default tag takes a single byte, and 0 switches the default state off, so the parked
        // button no longer counts as the window's default.
        const uint8_t off = 0;
        SetControlData(control, 0, kControlPushButtonDefaultTag, 1, &off);
        return;
    }
    case buttonpopupmenu: {
        // The strip keeps the object's width at the parking corner. Bounds of 70,10,90,160 are 150
        // wide, so with the corner at -30000,-30000 the strip runs to -29850 on the right.
        const Rect b = spotbounds(object);
        const Rect strip{kEmptyControlRect.top, kEmptyControlRect.left,
                         int16_t(kEmptyControlRect.top + kPopupControlHeight),
                         int16_t(kEmptyControlRect.left + (b.right - b.left))};
        SetControlBounds(control, &strip);
        HideControl(control);
        return;
    }
    case buttoncombobox:
    case buttonsearchfield:
        HideControl(control);
        return;
    default: {
        park(control);
        // The count stays 0 unless the style is radio and the call succeeds. Only a control with
        // sub-controls is treated as a group, whose members are then mapped to the parking
        // rectangle too.
        uint16_t members = 0;
        if (spottype(object) == buttonradio && CountSubControls(control, &members) == noErr && members) {
            CanvasWindow layout;
            mapRadioGroupMembers(object, members, &kEmptyControlRect);
        }
        return;
    }
    }
}

void dumpspotcontrol(SpotRecord* object) {
    if (!object || spotkind(object) != spotbutton) return;
    // The guard makes the layout window the current card window for as long as the runtime
    // disposes of the control, and its scope ends with the method.
    CanvasWindow layout;
    ::dumpspotcontrol(object);
}

// Works on a copy of each record, so what it changes reaches the list only through putspotat.
// Entries without the version-4 mark or without a control are skipped and not rewritten.
void putdowncontrols(Handle list) {
    const int16_t n = spotcount(list);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord object;
        if (!getspotat(list, i, &object) || !isversion4spot(spotbytes(&object))) continue;
        const ControlRef control = controlof(&object);
        if (!control) continue;
        // The control's range and value are read back before the disposal below, as they can't be
        // asked for afterwards. A reference that is no longer valid leaves the stored numbers as
        // they are, but is still handed on for disposal.
        if (IsValidControlHandle(control)) {
            poke16(&object, spotcontrolminoff, int16_t(GetControl32BitMinimum(control)));
            poke16(&object, spotcontrolmaxoff, int16_t(GetControl32BitMaximum(control)));
            poke16(&object, spotcontrolvalueoff, int16_t(GetControl32BitValue(control)));
        }
        pellamy::dumpspotcontrol(&object);
        putspotat(list, i, &object);
    }
}

// Both arguments are read and written: on success they name the container's list and index instead
// of the object's own.
bool spotparent(Handle* list, int16_t* index) {
    CanvasWindow layout;
    return ::spotparent(list, index);
}

OSStatus Pfindbehindcolor(ControlRef control, int16_t message, int16_t depth, bool iscolor) {
    CanvasWindow layout;
    return ::Pfindbehindcolor(control, message, depth, iscolor);
}

// Finds the control's object in its list by the control's reference, then redraws what lies later
// in drawing order and overlaps it, since drawing the control alone would cover those objects.
void redrawinfront(SpotRecord* object) {
    if (!object || !isversion4spot(spotbytes(object)) || spottype(object) == buttonnone227) return;
    const ControlRef control = controlof(object);
    const WindowRef window = editorglobals.layout.window;
    // A negative pen visibility means that the port's pen is hidden, so nothing drawn now would
    // show.
    if (!IsValidControlHandle(control) || !window || GetPortPenVisibility(GetWindowPort(window)) < 0) return;
    const LayoutEditorData& d = editorglobals.layout.mirror;
    const int32_t ref = int32_t(GetControlReference(control));
    // The sign tells the layer: a reference of 12 is card object 12, one of -12 is background
    // object 12.
    const bool background = ref < 0;
    const Handle own = background ? d.backspots : d.cardspots;
    int16_t index = -1;
    SpotRecord found;
    if (spotid2offset(own, background ? -ref : ref, &index) != 0 || !getspotat(own, index, &found)) return;
    const Rect area = spotbounds(&found);
    CanvasWindow layout;
    const auto later = [&](Handle list, int16_t from) {
        for (int16_t i = from, n = spotcount(list); i < n; i++) {
            SpotRecord s;
            Rect b, meet;
            if (!getspotat(list, i, &s)) continue;
            b = spotbounds(&s);
            // SectRect is true only for a non-empty overlap, so objects that merely touch the
            // control's edge are not redrawn.
            if (SectRect(&b, &area, &meet)) pellamy::lowdrawspots(kOutlineNone, list, i);
        }
    };
    // Starting at index + 1 leaves out the object itself. For a background object the whole card
    // list follows, because the card lies over the background.
    later(own, int16_t(index + 1));
    if (background) later(d.cardspots, 0);
    GrafPtr port = 0;
    GetPort(&port);
    QDFlushPortBuffer(CGrafPtr(port), nilhandle);
}

void buttonrect(const SpotRecord* object, Rect* out) {
    if (object && out) ::buttonrect(spotbytes(object), out);
}

}  // namespace pellamy
