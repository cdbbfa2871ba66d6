// The wheel, swipe and live-resize handlers of the layout window (see peditMP_events.h).
#include "editor/layout/peditMP_events.h"

#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"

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
        }
    }
    unlockscreen();
    EconomyFlush(window, nilhandle);
    return noErr;
}

}  // namespace pellamy::pedit
