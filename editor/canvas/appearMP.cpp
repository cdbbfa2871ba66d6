// Building the native controls of button objects in the layout window (see appearMP.h): docontrolup,
// the editor's builders and the bevel fields.
#include "editor/canvas/appearMP.h"

#include "editor/canvas/drawMP_own.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/store/starMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/setters/defineRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

// Joins the layout editor to the runtime's control code. docontrolup prepares the drawing state
// and the layout window and hands over to the runtime's routine of the same name, which comes back
// to buildeditorcontrol for the control itself; that picks a builder by the button's style. The
// bevel accessors pass the record's bytes on to the runtime, and setBevelBtnBehavior also keeps
// the object's popupData in step with the behaviour.
const ConstStr255Param kPopupData = reinterpret_cast<ConstStr255Param>("\x09popupData");

// Copies the name out of its handle, at most 255 bytes, the most a Pascal string can hold. A
// handle that is not live gives an empty string.
std::string nametext(const SpotRecord* object) {
    const Handle h = spotname(object);
    if (!HandleIsLive(h)) return std::string();
    const Size n = std::min<Size>(GetHandleSize(h), 255);
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(n));
}

// A plain push button: the classic control with the title, the object's working value and the range 0
// to 100 (the style a data browser has in the layout window).
ControlRef plainpushbutton(SpotRecord* object, const std::string& title) {
    const PreparedValues p = preparedvalues(object);
    // Made invisible at the empty rectangle, so nothing shows until the control is placed. The
    // object's id goes in as the control's reference.
    return NewControl(::mainglobals.appshell.currwind.window, &kEmptyControlRect, title, false, p.value, 0,
                      100, kControlPushButtonProc, uint32_t(spotid(object)));
}

}  // namespace

// ---- building controls ----

ControlRef docontrolup(SpotRecord* object, bool onbackground) {
    if (!object) return 0;
    ThemeDrawingState state = 0;
    // The theme's drawing state is saved and normalised so that settings left in the port do not
    // affect the building.
    GetThemeDrawingState(&state);
    NormalizeThemeDrawingState();
    ControlRef control = 0;
    {
        // Lives just for this block: the layout window stands as the runtime's current card window
        // during the call and no longer.
        CanvasWindow layout;
        // The leading :: is essential here and in the forwarders below. Without it the name would
        // resolve to the function in this namespace, which would call itself.
        control = ::docontrolup(object, onbackground ? 1 : 0);
    }
    // The true also disposes of the saved state, so it must not be used again after this.
    SetThemeDrawingState(state, true);
    return control;
}

ControlRef buildeditorcontrol(SpotRecord* object) {
    if (!object || spotkind(object) != spotbutton) return 0;
    const std::string name = nametext(object);
    // The title is empty when showName is off. The bevel builder gets the name as well, because
    // the title alone no longer tells it.
    const std::string title = spothasflag(object, spotflagshowname) ? name : std::string();
    switch (spottype(object)) {
    case buttonpush:
        return pellamy::BuildPushButton(object, title);
    case buttonbevel:
        return pellamy::BuildBevelBtn(object, title, name);
    case buttontabs:
        return pellamy::BuildTabs(object);
    case buttonsegmented:
        return pellamy::BuildSegmentedControl(object);
    case buttoncombobox:
        return pellamy::BuildComboBoxControl(object, false);
    case buttonsearchfield:
        return pellamy::BuildSearchFieldControl(object, false);
    case buttondatabrowser:
        return plainpushbutton(object, title);
    case buttonprimarygroup:
    case buttonsecondarygroup:
        return pellamy::BuildGroupBox(object, title);
    default:
        return ::buildnativecontrol(object, 0);
    }
}

ControlRef BuildPushButton(SpotRecord* object, const std::string& title) {
    return ::BuildPushButton(object, title);
}

ControlRef BuildBevelBtn(SpotRecord* object, const std::string& title, const std::string& name) {
    return ::BuildBevelBtn(object, title, name);
}

// The platform's resource calls hand out handles of their own, which belong to no resource map: there
// is nothing to detach.
OSErr DetachSuiteMembers(ResType, Handle*) {
    return noErr;
}

// ---- the bevel fields ----

int16_t getBevelStyle(const SpotRecord* object) {
    // Guards against a null object and nothing else; unlike setBevelBtnBehavior, no style or
    // version is tested here.
    return object ? ::getBevelStyle(spotbytes(object)) : int16_t(0);
}

void setBevelStyle(SpotRecord* object, int16_t style) {
    if (object) ::setBevelStyle(spotbytes(object), style);
}

int16_t getBevelBtnBehavior(const SpotRecord* object) {
    return object ? ::getBevelBtnBehavior(spotbytes(object)) : int16_t(0);
}

void setBevelBtnBehavior(SpotRecord* object, int16_t behavior) {
    // Tested before anything is touched, since popupData also holds the menu of other button
    // styles and must not be added or removed there.
    if (!object || spottype(object) != buttonbevel || !isversion4spot(spotbytes(object))) return;
    if (behavior == kBevelPopup) {
        Handle value = nilhandle;
        const Handle list = spotuserprops(object);
        // A nonzero answer means the property was not found. One that exists is left alone, so its
        // menu text is kept.
        if (!HandleIsLive(list) || prophandutil(list, kPopupData, &value)) {
            // The define may yield another handle, or a first one when the object had no live
            // list, so the result is stored back, but only after success and a real change.
            Handle out = list;
            int16_t changed = 0;
            if (comodproperty(list, &out, &changed, atom_define, kPopupData) == 0 && changed)
                setspotuserprops(object, out);
        }
    } else {
        // Removes the property only when it is empty: a menu with text outlasts a switch to push
        // and is there again on a switch back.
        if (HandleIsLive(spotuserprops(object))) propkillifempty(spotuserprops(object), kPopupData);
    }
    // Read before the behaviour is written and put back after it, so the offset-contents bit
    // survives the change.
    const int16_t offset = ::getBevelButtonOffsetContent(spotbytes(object));
    ::setBevelBtnBehavior(spotbytes(object), behavior);
    ::setBevelButtonOffsetContent(spotbytes(object), offset);
}

int16_t getBevelButtonOffsetContent(const SpotRecord* object) {
    // A null object reads as 0, the same as a cleared bit.
    return object ? ::getBevelButtonOffsetContent(spotbytes(object)) : int16_t(0);
}

void setBevelButtonOffsetContent(SpotRecord* object, int16_t on) {
    if (object) ::setBevelButtonOffsetContent(spotbytes(object), on);
}

}  // namespace pellamy
