// The main event loop, the dispatcher, the run steps and updates (see mainRT_loop.h).
#include "runtime/appshell/mainRT_loop.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/seams/MessageBoxSeam.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool gStop = false;
Point gLastClick{0, 0};
int32_t gLastFlip = 0;
ProjectContext* gLastProject = nullptr;

constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;
constexpr uint32_t kDoubleClickTicks = 30;
constexpr uint32_t kContextClickMessage = 0x63747874;  // 'ctxt'

// Sends a message text to the current card of the window, mode 0.
int16_t send(const char* text, WindowRef window) {
    Str255 m;
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    m[0] = uint8_t(n);
    std::memcpy(m + 1, text, n);
    return cardsend(m, 0, window);
}

bool cardwindow(WindowRef w) {
    WindRecord r;
    return w && getwind(w, &r);
}

// The top card window: the frontmost shown window with a window-table record.
WindowRef topwindow() {
    for (WindowRef w : WindowsFrontToBack())
        if (cardwindow(w)) return w;
    return 0;
}

// Loads the window's record into currwind; false when it has none.
bool makecurrent(WindowRef window) {
    WindRecord r;
    if (!window || !getwind(window, &r)) return false;
    mainglobals.currwind = r;
    return true;
}

Point tolocal(Point global, WindowRef window) {
    const Rect b = WindowBounds(window);
    return Point{int16_t(global.v - b.top), int16_t(global.h - b.left)};
}

void contentpath(WindowRef window) {
    EventRecord e{uint16_t(mainglobals.theevent.what), uint32_t(mainglobals.theevent.message),
                  mainglobals.theevent.when, mainglobals.theevent.where,
                  uint16_t(mainglobals.theevent.modifiers)};
    if (WindowKind(window) == kBackdropKind) return;
    if (!cardwindow(window)) {
        BringToFront(window);
        return;
    }
    if (window != FrontWindow() && WindowKind(window) != kPaletteWindowKind) {
        BringToFront(window);  // the first click only brings the window forward
        makecurrent(window);
        return;
    }
    if (WindowKind(window) == kPaletteWindowKind) BringToFront(window);
    if (mainglobals.contextclick && e.what == mouseDown) mainglobals.theevent.modifiers |= controlKey;
    const Point local = tolocal(e.where, window);
    runmain(kStepClick, int32_t(uint32_t(uint16_t(local.v)) << 16 | uint16_t(local.h)), window);
}

void closebox(WindowRef window) {
    if (!cardwindow(window)) {
        if (WindowKind(window) == 132) DisposeWindow(window);
        return;
    }
    makecurrent(window);
    closewindow();
}

void mousedownpath() {
    mainglobals.contextclick = uint32_t(mainglobals.theevent.message) == kContextClickMessage;
    const Point where = mainglobals.theevent.where;
    const WindowRef front = FrontWindow();
    if (cardwindow(front) && windowisdialog(front)) {
        WindowRef hit = 0;
        const int16_t part = FindWindow(where, &hit);
        if (hit == front && part == inContent) {
            const Point local = tolocal(where, front);
            runmain(kStepClick, int32_t(uint32_t(uint16_t(local.v)) << 16 | uint16_t(local.h)), front);
        } else if (hit != front || part != inDrag) {
            messageboxseam().TVBeep(3);  // the modal card window keeps the mouse
        }
        return;
    }
    WindowRef window = 0;
    switch (FindWindow(where, &window)) {
    case inDesk:
        return;
    case inContent:
        contentpath(window);
        return;
    case inDrag:
        BringToFront(window);
        return;
    case inGoAway:
        closebox(window);
        return;
    case inMenuBar:
    case inGrow:
    case inZoomIn:
    case inZoomOut:
    case inCollapseBox:
    case 12:
    case 15:
        return;  // menus, growing, zooming and collapsing come with their own handling
    default:
        messageboxseam().TVBeep(0);
        return;
    }
}

void keypath(uint16_t what) {
    if (what == autoKey && (mainglobals.theevent.modifiers & cmdKey)) return;  // repeated command keys
    const WindowRef top = topwindow();
    if (top) runmain(kStepKey, mainglobals.theevent.message, top);
}

void idlepath() {
    const WindowRef top = topwindow();
    WindRecord r;
    if (top && getwind(top, &r) && WindowKind(top) == kCardWindowKind) {
        const int32_t lastflip = gLastFlip;
        ProjectContext* lastproject = gLastProject;
        gLastFlip = r.windflip, gLastProject = r.path;
        if (lastflip && lastproject) {
            if (lastproject != r.path) send("selectProject", top);
            if (lastflip != r.windflip) send("selectWindow", top);
        }
    }
    checkidle();
}

}  // namespace

void stopmainloop() {
    gStop = true;
}

void looppass() {
    MainGlobals& g = mainglobals;
    static bool lastcame = false;
    const uint32_t t = TickCount();
    g.loopstarted = 1;
    g.isdblclick = 0;
    g.senddepth = 0;
    g.lockmessages = 0;
    g.lockRecent = 0;
    g.dragSpeed = 0;
    const uint32_t sleep =
        lastcame ? 0 : uint32_t(uint16_t(g.curdrag || !g.inbackground ? g.fgSleepTime : g.bgSleepTime));
    EventRecord e{};
    bool came = FetchEventFromInternalQueue(&e);
    if (!came) came = WaitNextEvent(everyEvent, &e, sleep);
    g.theevent.what = int16_t(e.what);
    g.theevent.message = int32_t(e.message);
    g.theevent.when = e.when;
    g.theevent.where = e.where;
    g.theevent.modifiers = int16_t(e.modifiers);
    lastcame = came;
    HandleEvent(came ? 1 : 0, t);
    if (came) g.contextclick = 0;
}

void mainloop() {
    gStop = false;
    while (!gStop) looppass();
}

int16_t getnextevent(uint16_t mask, EventRecord* event) {
    mask = mainglobals.loopstarted ? uint16_t(mask | osMask) : uint16_t(mask & ~osMask);
    if (!WaitNextEvent(mask, event, 0)) return 0;
    if (event->what != osEvt) return 1;
    if ((event->message & 0xFF000000u) == suspendResumeMessage)
        mfswitch(int16_t(event->message & resumeFlag));
    return 0;
}

void mfswitch(int16_t resume) {
    MainGlobals& g = mainglobals;
    g.inbackground = resume ? 0 : 1;
    if (resume) g.resuming = 1;
    if (WindowRef w = g.currwind.window) send(resume ? "resume" : "suspend", w);
    if (resume) {
        g.resuming = 0;
        g.activationredraw = 1;
        redrawbehind();
    }
}

void checkidle() {
    mainglobals.usercancel = 0;
    const WindowRef top = topwindow();
    if (top) runmain(kStepIdle, mainglobals.theevent.message, top);
}

void HandleEvent(int16_t eventcame, uint32_t ticks) {
    if (!eventcame) {
        idlepath();
        return;
    }
    switch (uint16_t(mainglobals.theevent.what)) {
    case osEvt:
        if ((uint32_t(mainglobals.theevent.message) & 0xFF000000u) == suspendResumeMessage)
            mfswitch(int16_t(mainglobals.theevent.message & resumeFlag));
        break;
    case mouseDown:
        mousedownpath();
        break;
    case keyDown:
    case autoKey:
        keypath(uint16_t(mainglobals.theevent.what));
        break;
    case updateEvt:
        oldHandleUpdate();
        break;
    default:
        break;
    }
}

int16_t runmain(int16_t step, int32_t value, WindowRef window) {
    if (window && window == WindowRef(mainglobals.msgwindow)) return 0;  // the message box has no window here
    return runedit(step, value, window);
}

int16_t dclick(Point where, uint32_t time) {
    const bool near = where.v >= gLastClick.v - 2 && where.v < gLastClick.v + 2 &&
                      where.h >= gLastClick.h - 2 && where.h < gLastClick.h + 2;
    const bool soon = uint32_t(time - mainglobals.lastclicktime) <= kDoubleClickTicks;
    gLastClick = where;
    mainglobals.isdblclick = near && soon ? 1 : 0;
    mainglobals.lastclicktime = time;
    return mainglobals.isdblclick;
}

void oldHandleUpdate() {
    const WindowRef w = WindowRef(uint32_t(mainglobals.theevent.message));
    if (!IsValidWindowRef(w)) return;
    if (!cardwindow(w)) {
        ValidWindow(w);  // windows the runtime does not draw have their updates discarded
        return;
    }
    updatewindow(w, 1);
}

void updatewindow(WindowRef window, int16_t askScripts) {
    WindRecord r;
    if (!getwind(window, &r)) {
        if (WindowKind(window) == kBackdropKind) {
            const uint32_t colour = GetWRefCon(window) == 11023 ? 0xFF000000u : kWhitePixel;
            if (std::vector<uint32_t>* s = WindowSurface(window)) std::fill(s->begin(), s->end(), colour);
        }
        ValidWindow(window);
        return;
    }
    Rect area;
    if (!GetWindowUpdateRect(window, &area)) return;
    const WindRecord saved = mainglobals.currwind;
    BeginUpdate(window);
    runmain(kStepRedraw, 0, window);
    EndUpdate(window);
    mainglobals.currwind = saved;
    if (askScripts && !mainglobals.inbackground) {
        mainglobals.resuming = 1;
        send("updateWindow", window);
        mainglobals.resuming = 0;
    }
}

void redrawbehind() {
    WindRecord r;
    for (int16_t i = 0; windat(i, &r); i++)
        if (IsValidWindowRef(r.window)) {
            drawedit(&r, nullptr);
            ValidWindow(r.window);
        }
}
