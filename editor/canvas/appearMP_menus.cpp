// The builders of the button styles whose content comes from text, the control font and the pop-up
// measure (see appearMP.h): the runtime's builders (ctlbuildRT) and control fonts (controlfontRT) with
// the editor's differences.
#include "editor/canvas/appearMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/controlfontRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/setters/defineRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace pellamy {

namespace {

const ConstStr255Param kTextFontProp = reinterpret_cast<ConstStr255Param>("\x0a__textFont");
// A combo box's range and value in the layout window: no list, so no items to count.
constexpr int16_t kComboValue = 1, kComboMaximum = 0, kComboMaximumOffscreen = 1;

void removeitems(ControlRef control) {
    for (int16_t k = CountControlItems(control); k >= 1; k--) RemoveControlItem(control, k);
}

// The handlers of the editor's text controls take every event they see as the platform's handler
// would, only marked as a handler's run.
OSStatus passon() {
    editorglobals.appear.handlerentries++;
    enterCarbonEvent(0, 0, 0);
    exitCarbonEvent();
    return eventNotHandledErr;
}

}  // namespace

MenuRef populateMenu(SpotRecord* object, ConstStr255Param name, int16_t* value, MenuID* id) {
    *value = 1;
    *id = 0;
    if (!object) return 0;
    int16_t selected = 1;
    // The runtime's menu takes a per-card hilite's value; the editor chooses by the name alone.
    SpotRecord copy = *object;
    setspotflags(&copy, spotflags(&copy) & ~spotflagpercardhilite);
    const MenuRef menu = ::populateMenu(&copy, name, &selected, id);
    if (!menu) return 0;
    const int16_t count = CountMenuItems(menu);
    if (name && name[0])
        for (int16_t k = 1; k <= count; k++) {
            Str255 t;
            GetMenuItemText(menu, k, t);
            if (myequalstring(t, name)) {
                *value = k;
                break;
            }
        }
    if (spottype(object) == buttonpopupmenu) InsertMenu(menu, kInsertHierarchicalMenu);
    return menu;
}

void OverrideControlFont(SpotRecord* object, ControlFontStyleRec* record) {
    if (!object || !record) return;
    Handle remembered = nilhandle;
    if (!HandleIsLive(spotuserprops(object)) ||
        prophandutil(spotuserprops(object), kTextFontProp, &remembered)) {
        Handle list = spotuserprops(object);
        int16_t changed = 0;
        if (comodproperty(list, &list, &changed, atom_define, kTextFontProp) == 0 && changed) {
            setspotuserprops(object, list);
            Str255 fontname;
            GetFontName(record->font, fontname);
            if (prophandutil(list, kTextFontProp, &remembered) == 0)
                sethandletext(remembered,
                              std::string(reinterpret_cast<const char*>(fontname + 1), fontname[0]));
            setdirtyflag(1);
        }
    }
    ::OverrideControlFont(object, record);
}

void CalculateOurOwnControlRect(ControlRef control, Rect* r, int16_t font, int16_t size) {
    ::CalculateOurOwnControlRect(control, r, font, size);
}

OSStatus PappMPComboBoxHandlerProc(EventHandlerCallRef, EventRef, void*) {
    return passon();
}

OSStatus PappMPSearchFieldHandlerProc(EventHandlerCallRef, EventRef, void*) {
    return passon();
}

// The runtime's group boxes; making a pop-up group box marks the project changed.
ControlRef BuildGroupBox(SpotRecord* object, const std::string& title) {
    if (!object) return 0;
    const ControlRef control = ::BuildGroupBox(object, title);
    if (control && (GetControlProcID(control) == kControlGroupBoxPopupButtonProc ||
                    GetControlProcID(control) == kControlGroupBoxSecondaryPopupButtonProc))
        setdirtyflag(1);
    return control;
}

ControlRef BuildTabs(SpotRecord* object) {
    return object ? ::BuildTabs(object) : ControlRef(0);
}

ControlRef BuildSegmentedControl(SpotRecord* object) {
    return object ? ::BuildSegmentedControl(object) : ControlRef(0);
}

ControlRef BuildComboBoxControl(SpotRecord* object, bool offscreen) {
    if (!object) return 0;
    const ControlRef control = ::BuildComboBoxControl(object, offscreen ? 1 : 0);
    if (!control) return 0;
    removeitems(control);
    poke16(object, spotcontrolvalueoff, kComboValue);
    poke16(object, spotcontrolmaxoff, offscreen ? kComboMaximumOffscreen : kComboMaximum);
    if (!offscreen) InstallControlDrawHandler(control, PappMPComboBoxHandlerProc, nullptr);
    return control;
}

ControlRef BuildSearchFieldControl(SpotRecord* object, bool offscreen) {
    if (!object) return 0;
    const ControlRef control = ::BuildSearchFieldControl(object, offscreen ? 1 : 0);
    if (!control) return 0;
    if (!offscreen) InstallControlDrawHandler(control, PappMPSearchFieldHandlerProc, nullptr);
    return control;
}

}  // namespace pellamy
