// The wheel, swipe and live-resize handlers of the layout window (see peditMP_events.h).
#include "editor/layout/peditMP_events.h"

#include "editor/canvas/drawMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>

namespace pellamy::pedit {

namespace {

// What a handler keeps of the loaded state while it works on its own window.
struct KeptLayout {
    EditorLayoutState& st = layoutstate();
    int16_t kind = st.kind;
    WindowRef window = st.window;
    Handle data = st.data;
    ProjectContext* project = st.project;
    LayoutEditorData mirror = st.mirror;
    LayoutPenState pen = st.pen;
    TextAttributeState text = st.textattrs;
    GrafPtr port = [] {
        GrafPtr p;
        GetPort(&p);
        return p;
    }();
    ~KeptLayout() {
        st.kind = kind;
        st.window = window;
        st.data = data;
        st.project = project;
        st.mirror = mirror;
        st.pen = pen;
        st.textattrs = text;
        SetPort(port);
    }
};

// The object under the card point: the card's objects from the topmost down unless the background is
// edited, then, when none was hit, the background's. False when none is.
bool wheelhit(Point card, Handle* list, int32_t* index) {
    const LayoutEditorData& d = mirror();
    for (Handle l : {d.layer == kLayerBackground ? nilhandle : d.cardspots, d.backspots}) {
        if (!HandleIsLive(l)) continue;
        for (int32_t i = GetHandleSize(l) / int32_t(sizeof(SpotRecord)) - 1; i >= 0; i--)
            if (ptinspot(l, i, card)) {
                *list = l;
                *index = i;
                return true;
            }
    }
    return false;
}

// The wheel over a scrolling field (card coordinates): its scroll bar (the record's own, else one made
// for the turn at the bar's place) moved 4 pixels per unit down the vertical axis, or one column per
// unit across a list that scrolls its columns, the text brought to it (wheeltext), the bar drawn there
// once and the field redrawn. False when the object is no such field or its text is already at that end
// (the card scrolls then).
bool wheelfield(Handle list, int32_t index, int16_t axis, int16_t delta) {
    SpotRecord s;
    if (!::getspotat(list, int16_t(index), &s)) return false;
    const uint8_t* b = spotbytes(&s);
    const int16_t style = peek16(b, spottypeoff);
    const bool across = axis != 1, columns = (peek32(b, spotflagsoff) & spotflagmulticolumn) != 0;
    if (style != spotscrollingfield && style != spotscrollinglist) return false;
    if (across && !(style == spotscrollinglist && columns)) return false;
    const OpenObject& open = openfield();
    const bool live = open.spots == list && open.index == index && open.record;
    const WEReference we = live                                   ? open.record
                           : style == spotscrollinglist || across ? westupidatext(list, int16_t(index))
                                                                  : westupidestext(list, int16_t(index));
    if (!we) return false;
    int32_t value = 0, lowest = 0, highest = 0, page = 0, cvalue = 0, clowest = 0, chighest = 0, cpage = 0;
    recalcfldscroll(list, index, we, 0, 0, &value, &lowest, &highest, &page, &cvalue, &clowest, &chighest,
                    &cpage);
    const int32_t now = across ? cvalue : value, low = across ? clowest : lowest,
                  top = across ? chighest : highest;
    if ((delta > 0 && now <= low) || (delta < 0 && now >= top)) return false;
    // The record's own bar when it has one, else one for this turn.
    ControlRef bar = 0;
    int32_t got = 0;
    if (live)
        ::WEGetProperty(kBarCreator, across ? kBarHorizontal : kBarVertical, sizeof bar, &got, &bar, we);
    Rect place{};
    if (across)
        hbarrect(b, &place);
    else
        controlrect(b, &place);
    const bool made = !bar || !IsValidControlHandle(bar);
    if (made)
        bar = NewControl(layoutstate().window, &place, "", false, 0, 0, 0, kControlScrollBarLiveProc, 0);
    if (!bar) return false;
    SetControl32BitMinimum(bar, low);
    SetControl32BitMaximum(bar, top);
    SetControl32BitValue(bar, std::clamp<int32_t>(now - (across ? delta : 4 * int32_t(delta)), low, top));
    SetControlViewSize(bar, across ? cpage : page);
    // The edited field's scroll callbacks stay off while its text is brought to the bar.
    if (live) {
        if (across)
            WERemoveHorizontalScrollCallbackHook(we);
        else
            WERemoveScrollCallbackHook(we);
    }
    const int16_t moved = wheeltext(bar, delta > 0 ? kPartUp : kPartDown, b, we);
    const int32_t to = GetControl32BitValue(bar);
    if (across) {
        // The column the list starts at is the field's; fitting the record follows it.
        ::getspotat(list, int16_t(index), &s);
        poke16(spotbytes(&s), spotfieldhscrolloff, int16_t(to));
        ::putspotat(list, int16_t(index), &s);
    }
    if (live) {
        if (across)
            WEInstallHorizontalScrollCallbackHook(we);
        else
            WEInstallScrollCallbackHook(we);
    }
    recalcfldscroll(list, index, we, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    // The bar shown once at its place, then put away again.
    const Rect was = [&] {
        Rect r{};
        GetControlBounds(bar, &r);
        return r;
    }();
    SetControlBounds(bar, &place);
    ShowControl(bar);
    Draw1Control(bar);
    HideControl(bar);
    if (made)
        DisposeControl(bar);
    else
        SetControlBounds(bar, &was);
    pellamy::invalspot(list, int16_t(index));
    return moved != 0;
}

}  // namespace

OSStatus PeditRThandlemousewheelproc(WindowRef window, Point where, int16_t axis, int16_t delta) {
    DeskEntry e;
    if (!delta || !getwind(window, &e) || e.kind != kLayoutEditor) return kEventNotHandled;
    KeptLayout kept;
    loadlayoutwindow(window);
    Point local = where;
    GlobalToLocal(GetWindowPort(window), &local);
    const Rect view = cardview();
    if (!PtInRect(local, &view)) return kEventNotHandled;
    const int16_t part = delta >= 1 ? kPartUp : kPartDown;
    Handle list{};
    int32_t index = -1;
    if (wheelhit(cardpoint(local), &list, &index)) {
        clipup();
        lockscreen();
        const bool scrolled = wheelfield(list, index, axis, delta);
        unlockscreen();
        clipdown();
        if (scrolled) {
            storelayoutwindow();
            return kEventNotHandled;
        }
    }
    clipdown();
    scrollcard(axis == 1 ? mirror().vbar : mirror().hbar, part);
    clipup();
    clipdown();
    storelayoutwindow();
    return noErr;
}

int32_t PeditRTwheelroutine(const EventRecord* wheel) {
    const int16_t axis = int16_t(wheel->message >> 16), delta = int16_t(wheel->message & 0xFFFF);
    return PeditRThandlemousewheelproc(WindowRef(wheel->when), wheel->where, axis, delta);
}

OSStatus PeditRThandlegestureproc(WindowRef window, float x, float y) {
    int16_t cycle = 0;
    if (x < 0)
        cycle = kCycleNext;
    else if (x > 0)
        cycle = kCyclePrevious;
    else if (y < 0)
        cycle = kCycleFirst;
    else if (y > 0)
        cycle = kCycleLast;
    if (!cycle) return noErr;
    layoutstate().cycle = cycle;
    runedit(kMsgCycleCards, 0, window);
    return noErr;
}

OSStatus PeditRTRedrawCardForLiveResize(WindowRef window) {
    lockscreen();
    {
        KeptLayout kept;
        DeskEntry e;
        if (getwind(window, &e)) {
            runmain(kMsgResized, 0, window);
            runmain(kMsgUpdate, 0, window);
            if (e.kind == kLayoutEditor) {
                loadlayoutwindow(window);
                clipup();
            }
            runmain(kMsgIdle, 1, window);
            clipdown();
            if (e.kind == kLayoutEditor) {
                // The guides follow the pointer over the new size, at its card point (the origin is
                // the window's again).
                loadlayoutwindow(window);
                Point mouse;
                GetMouse(&mouse);
                GlobalToLocal(GetWindowPort(window), &mouse);
                const Point card = cardpoint(mouse);
                ovlshowguides(nilhandle, 0, Rect{card.v, card.h, card.v, card.h}, false);
                storelayoutwindow();
            }
        }
    }
    unlockscreen();
    EconomyFlush(window, nilhandle);
    return noErr;
}

}  // namespace pellamy::pedit
