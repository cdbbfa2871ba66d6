// The main event loop, the dispatcher, the run steps and updates (see mainRT_loop.h).
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/appshellown.h"

#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_layout.h"

#include "platform/mounts/Mounts.h"
#include "platform/files/Files.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Processes.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/setters/backdropRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/rendering/effectRT.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/commands/comRT.h"
#include "runtime/commands/findRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/usingRT.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/OsServicesSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;
constexpr uint32_t kDoubleClickTicks = 30;
constexpr int16_t kAboutBoxKind = 132;
constexpr int16_t kExternalDocumentKind = 116, kExternalFloatingKind = 117;
// The drag is not limited beyond what the platform itself imposes.

bool cardwindow(WindowRef w) {
    WindRecord r;
    return w && getwind(w, &r);
}

bool floatinglayer(WindowRef w) {
    const int16_t kind = WindowKind(w);
    return kind == kPaletteWindowKind || kind == kExternalFloatingKind || kind == kMessageBoxKind ||
           kind == kTooltipKind;
}

bool externalwindow(WindowRef w) {
    const int16_t kind = WindowKind(w);
    return kind == kExternalDocumentKind || kind == kExternalFloatingKind;
}

// The top card window: the frontmost shown window with a window-table record.
WindowRef topwindow() {
    for (WindowRef w : WindowsFrontToBack())
        if (cardwindow(w)) return w;
    return 0;
}

// The frontmost shown document card window and the frontmost floating one (0 when none).
void locatewindows(WindowRef* document, WindowRef* floating) {
    *document = *floating = 0;
    for (WindowRef w : WindowsFrontToBack()) {
        if (!cardwindow(w)) continue;
        WindowRef& slot = floatinglayer(w) ? *floating : *document;
        if (!slot) slot = w;
    }
}

EventRecord currentevent() {
    const auto& t = mainglobals.appshell.theevent;
    return EventRecord{uint16_t(t.what), uint32_t(t.message), t.when, t.where, uint16_t(t.modifiers)};
}

// Offers the current event to the native externals by code, with the window or 0: true when one took
// it.
bool offer(WindowRef window, int16_t code) {
    EventRecord e = currentevent();
    return externalsseam().sendxrtnevent(window, code, &e) != 0;
}

// Offers the externals an activate event of the window, activated or deactivated: true when one took
// it.
bool activation(WindowRef window, bool active) {
    if (!window) return false;
    EventRecord e{activateEvt, uint32_t(window), TickCount(), Point{}, uint16_t(active ? activeFlag : 0)};
    return externalsseam().sendxrtnevent(window, kXActivate, &e) != 0;
}

Point tolocal(Point global, WindowRef window) {
    const Rect b = WindowBounds(window);
    return Point{int16_t(global.v - b.top), int16_t(global.h - b.left)};
}

int32_t packpoint(Point p) {
    return int32_t(uint32_t(uint16_t(p.v)) << 16 | uint16_t(p.h));
}

int32_t windflags(const WindRecord& r) {
    return validhandle(r.windata) ? peek32(HandlePtr(r.windata), offsetof(WindObject, flags)) : 0;
}

// A window point in the card coordinates of the window (its port's origin at the scroll position), as
// the run routine's click step takes it.
Point tocard(Point local, WindowRef window) {
    WindRecord r;
    if (!getwind(window, &r)) return local;
    return Point{int16_t(local.v + GetControl32BitValue(r.vercontrol)),
                 int16_t(local.h + GetControl32BitValue(r.horcontrol))};
}

void clickstep(WindowRef window) {
    runmain(kStepClick, packpoint(tocard(tolocal(mainglobals.appshell.theevent.where, window), window)),
            window);
}

// Brings a window forward as a click selects it: a document window goes right behind the floating
// layer, a floating one to the front (the layering's own selection comes with it).
void selectwindow(WindowRef window) {
    WindowRef lastfloating = 0;
    if (!floatinglayer(window))
        for (WindowRef w : WindowsFrontToBack())
            if (w != window && floatinglayer(w)) lastfloating = w;
    if (lastfloating)
        SendBehind(window, lastfloating);
    else
        BringToFront(window);
    makewindowcurrent(window);
}

// Whether only floating-layer windows are in front of the window.
bool floatingbefore(WindowRef window) {
    for (WindowRef w : WindowsFrontToBack()) {
        if (w == window) return true;
        if (!floatinglayer(w)) return false;
    }
    return false;
}

// The windows whose desktop focus the runtime's loop takes: card windows, externals' windows and the
// about box. The authoring program's editing windows (its script windows, watchers and filter editor)
// are left to its own loop, which the runtime's offers each event after this one.
bool runtimefocus(WindowRef w) {
    return cardwindow(w) || externalwindow(w) || WindowKind(w) == kAboutBoxKind;
}

// A window of the runtime's the desktop gave the focus (a click on its frame, the window manager's
// keys) comes forward as a first click in it brings it, so that the keys typed next and the window
// notices go to it; a modal card window in front keeps the front. The externals hear of it as of the
// activate events of the window left behind and of the focused one; unless one takes the activation,
// a document window, an external's window or the about box puts down the editing of the card window
// it came in front of.
void takedesktopfocus() {
    const WindowRef front = FrontWindow();
    WindowRef focused = 0;
    if (!TakeWindowFocused(&focused, runtimefocus) || (cardwindow(front) && windowisdialog(front))) return;
    WindowRef document = 0, floating = 0;
    locatewindows(&document, &floating);
    // Nothing moves for a window already where a click leaves it: the front one, the front floating
    // card window, the front document card window with only floating windows before it. The front card
    // window behind an editing window of the authoring program comes in front of that one, its own
    // editing kept.
    if (focused == front || focused == floating || (focused == document && floatingbefore(focused))) return;
    const WindowRef behind = floatinglayer(focused) ? floating : document;
    selectwindow(focused);
    if (behind != focused) activation(behind, false);
    if (activation(focused, true) || behind == focused) return;
    if (!floatinglayer(focused) || externalwindow(focused)) {
        fieldseam().putdownfield();
        putdownmodes();
    }
}

void contentpath(WindowRef window) {
    if (IsGrowClickInMetalWindow(window, mainglobals.appshell.theevent.where)) {
        HandleGrowClick(window);
        return;
    }
    if (WindowKind(window) == kBackdropKind) return;
    const int16_t kind = WindowKind(window);
    if (!cardwindow(window) && kind != kAboutBoxKind && !externalwindow(window)) {
        BringToFront(window);  // not one of the runtime's windows: the platform selects it
        return;
    }
    WindowRef document = 0, floating = 0;
    locatewindows(&document, &floating);
    if (window != document && window != floating) {
        if (floatinglayer(window)) {
            selectwindow(window);  // a click in a palette both selects and acts
        } else {
            selectwindow(window);  // the first click only brings the window forward
            fieldseam().putdownfield();
            putdownmodes();
            return;
        }
    }
    if (mainglobals.appshell.contextclick && mainglobals.appshell.theevent.what == mouseDown)
        mainglobals.appshell.theevent.modifiers =
            int16_t(mainglobals.appshell.theevent.modifiers | controlKey);
    if (offer(window, kXMouseDown)) return;
    if (!cardwindow(window)) return;  // the about box and externals' windows
    clickstep(window);
}

void closebox(WindowRef window) {
    if (!TrackBox(window, mainglobals.appshell.theevent.where, inGoAway)) return;
    if (!offer(window, kXClose)) {
        if (externalwindow(window) || WindowKind(window) == kAboutBoxKind) {
            DisposeWindow(window);
        } else if (makewindowcurrent(window)) {
            closewindow();
        }
    }
    if (mainglobals.appshell.windcount > 0) {
        for (WindowRef w : WindowsFrontToBack())
            if (cardwindow(w) && !floatinglayer(w)) {
                selectwindow(w);
                break;
            }
    }
}

void zoombox(WindowRef window, int16_t part) {
    if (!TrackBox(window, mainglobals.appshell.theevent.where, part)) return;
    if (offer(window, IsWindowInStandardState(window) ? kXZoomStandard : kXZoomUser)) return;
    if (makewindowcurrent(window)) doCustomZoom(window);
}

// The platform collapses or expands the window; its card hears of it afterwards.
void collapsebox(WindowRef window) {
    if (offer(window, kXCollapse)) return;
    const bool collapse = !IsWindowCollapsed(window);
    CollapseWindow(window, collapse);
    if (cardwindow(window)) sendtocard(collapse ? "collapseWindow" : "expandWindow", window);
}

void menubarclick() {
    if (!mainglobals.appshell.loopstarted) return;
    if (sendtocard("menuBarClick", mainglobals.appshell.currwind.window) != 0) {
        FlushEvents(uint16_t(1u << mouseDown | 1u << mouseUp));
        return;
    }
    // The menu bar's own choice comes with the menus.
}

// A modal card window in front keeps the mouse: only its own drag region, the menu bar and its content
// take clicks.
void modalclick(WindowRef front) {
    WindowRef hit = 0;
    const Point where = mainglobals.appshell.theevent.where;
    const int16_t part = FindWindow(where, &hit);
    if (part == inDrag && hit == front) {
        HandleDragClick(front);
    } else if (part == inMenuBar) {
        if (messageboxseam().menulinecount() == 0) return;
        sendtocard("menuBarClick", mainglobals.appshell.currwind.window);
    } else {
        const Point local = tolocal(where, front);
        const Rect b = WindowBounds(front);
        if (local.v >= 0 && local.h >= 0 && local.v < b.bottom - b.top && local.h < b.right - b.left)
            runmain(kStepClick, packpoint(tocard(local, front)), front);
        else
            messageboxseam().TVBeep(3);
    }
}

void mousedownpath() {
    const auto& e = mainglobals.appshell.theevent;
    const EventRecord event{uint16_t(e.what), uint32_t(e.message), 0, e.where, uint16_t(e.modifiers)};
    mainglobals.appshell.contextclick = IsBugFixedShowContextualMenuClick(&event);
    const WindowRef front = FrontWindow();
    if (cardwindow(front) && windowisdialog(front)) {
        modalclick(front);
        return;
    }
    WindowRef window = 0;
    const int16_t part = FindWindow(mainglobals.appshell.theevent.where, &window);
    switch (part) {
    case inDesk:
    case inStructure:
        return;
    case inMenuBar:
        menubarclick();
        return;
    case inContent:
        contentpath(window);
        return;
    case inDrag:
        HandleDragClick(window);
        return;
    case inGrow:
        HandleGrowClick(window);
        return;
    case inGoAway:
        closebox(window);
        return;
    case inZoomIn:
    case inZoomOut:
        zoombox(window, part);
        return;
    case inCollapseBox:
        collapsebox(window);
        return;
    case inProxyIcon:
        offer(window, kXProxy);
        return;
    default:
        messageboxseam().TVBeep(0);
        return;
    }
}

// The key goes to the top card window as a key step. A key other than return or enter ends the found
// text's frame first.
void keytowindows() {
    const uint8_t c = uint8_t(mainglobals.appshell.theevent.message & charCodeMask);
    if (c != 13 && c != 3) clearfind();
    if (const WindowRef top = topwindow()) runmain(kStepKey, mainglobals.appshell.theevent.message, top);
}

void keydownpath() {
    if (offer(0, kXKeyDown)) return;
    if (!(mainglobals.appshell.theevent.modifiers & cmdKey)) {
        keytowindows();
        return;
    }
    const uint8_t c = uint8_t(mainglobals.appshell.theevent.message & charCodeMask);
    const WindowRef top = topwindow();
    const int16_t topclass = GetWindowClass(top);
    if (top && mainglobals.appshell.allowModal && !floatinglayer(top) &&
        (topclass == kModalWindowClass || topclass == kMovableModalWindowClass)) {
        sendmenukey(c);  // a modal card window hears its command keys, whatever the menus hold
        return;
    }
    if (messageboxseam().menulinecount() == 0) {
        sendmenukey(c);
        return;
    }
    const int32_t choice = mainglobals.hooks.loop.menukey(c);
    if (choice) {
        mainglobals.hooks.loop.docommand(choice);
        return;
    }
    sendmenukey(c);
}

void autokeypath() {
    if (offer(0, kXAutoKey)) return;
    if (mainglobals.appshell.theevent.modifiers & cmdKey) return;  // repeated command keys are ignored
    keytowindows();
}

void idlepath() {
    if (offer(0, kXIdle)) return;
    if (validhandle(mainglobals.valuecore.resulttext)) SetHandleSize(mainglobals.valuecore.resulttext, 0);
    if (mainglobals.cocoabridge.bridgebusy) return;  // a platform handler is running
    if (mainglobals.rendering.paletteopacity) checkpalettealpha();
    const WindowRef top = topwindow();
    WindRecord r;
    if (top && getwind(top, &r) && IsWindowShown(top) && !floatinglayer(top)) {
        AppShellOwn& st = appshellown();
        const int32_t lastflip = st.lastflip;
        ProjectContext* lastproject = st.lastproject;
        st.lastflip = r.windflip, st.lastproject = r.path;
        if (lastflip && lastproject) {
            // The document window that was in front is told first that it no longer is.
            WindRecord old;
            if (lastflip != r.windflip && getflip(lastflip, &old) && IsValidWindowRef(old.window) &&
                IsWindowShown(old.window) && !floatinglayer(old.window))
                sendtocard("deselectWindow", old.window);
            if (lastproject != r.path) sendtocard("selectProject", top);
            if (lastflip != r.windflip) sendtocard("selectWindow", top);
        }
    }
    checkcursor();
    checkidle();
}

// The per-pass resets of the interpreter's per-event state and of the global properties a handler may
// have set for the length of one event.
void resetperevent() {
    MainGlobals& g = mainglobals;
    g.appshell.isdblclick = 0;
    g.interpreter.senddepth = 0;
    g.interpreter.leveldepth = -1;
    g.interpreter.erroroffset = -1;
    clearerrorwords();
    g.interpreter.repeatdepth = -1;
    g.interpreter.switchdepth = -1;
    trimrepeatque();
    trimswitchque();
    g.appshell.executorflag = 0;
    g.interpreter.exprdepth = -1;
    g.interpreter.lockmessages = 0;
    g.appshell.lockRecent = 0;
    g.appshell.dragSpeed = 0;
    g.rendering.remapcolor = 1;
    resetnumberformat();
}

// A window whose pen a handler left hidden gets it back, and is redrawn.
void givepensback() {
    if (mainglobals.appshell.windcount <= 0) return;
    GrafPtr saved = 0;
    GetPort(&saved);
    WindRecord r;
    for (int16_t i = 0; windat(i, &r); i++) {
        const CGrafPtr port = GetWindowPort(r.window);
        if (!port || GetPortPenVisibility(port) >= 0) continue;
        SetPort(port);
        while (GetPortPenVisibility(port) < 0) ShowPen();
        SetPort(saved);
        runmain(kStepRedraw, 0, r.window);
    }
}

}  // namespace

void checkbackgroundtasks() {
    if (!nsd() || !nsd()->completed_task_count || !nsd()->next_completed_task || !nsd()->deque_task_by_pid)
        return;
    if (nsd()->completed_task_count() == 0) return;
    int32_t pid = 0, status = -1;
    CFStringRef path = nullptr;
    const int16_t found = nsd()->next_completed_task(&pid, &status, &path);
    std::string command;
    if (path) {
        char bytes[256] = {};
        CFStringGetCString(path, bytes, sizeof bytes, CFStringEncoding(mainglobals.valuecore.scriptencoding));
        command = bytes;
        CFRelease(path);
    }
    if (!found || pid == 0) return;
    if (command.size() > 255) command.resize(255);
    char text[512];
    std::snprintf(text, sizeof text, "bkgndTask %d, %d, \"%.*s\"", int(pid), int(status), int(command.size()),
                  command.c_str());
    const size_t n = std::strlen(text);
    Handle message = DebugNewHandle(Size(n));
    if (HandleIsLive(message)) {
        std::memcpy(HandlePtr(message), text, n);
        cardsendlong(message, kSendUnlocked, mainglobals.appshell.currwind.window);
        DebugDisposeHandle(message);
    }
    nsd()->deque_task_by_pid(pid);
}

namespace {

// This process's serial number, taken from the platform on first use (while both halves are zero).
bool thisprocessinfront(ProcessSerialNumber* mine) {
    if (!mine->highLongOfPSN && !mine->lowLongOfPSN) GetCurrentProcess(mine);
    ProcessSerialNumber front{};
    GetFrontProcess(&front);
    bool same = false;
    SameProcess(&front, mine, &same);
    return same;
}

// The front test of the loop and of checkfront: the background flag and the menu bar's visibility.
void fronttest() {
    mainglobals.appshell.inbackground = thisprocessinfront(&appshellown().fronttestpsn) ? 0 : 1;
    mainglobals.appshell.menubarvisible = IsMenuBarVisible() ? 1 : 0;
}

}  // namespace

int16_t checkfront() {
    const int16_t was = mainglobals.appshell.inbackground;
    fronttest();
    return mainglobals.appshell.inbackground != was ? 1 : 0;
}

int16_t weAreFrontApp() {
    return thisprocessinfront(&appshellown().frontapppsn) ? 1 : 0;
}

int16_t weAreFrontProcess() {
    return thisprocessinfront(&appshellown().frontprocesspsn) ? 1 : 0;
}

void bringapptofront(int16_t flag) {
    ProcessSerialNumber me{};
    GetCurrentProcess(&me);
    SetFrontProcess(&me);
    if (flag) BringAllWindowsToFront();
}

uint16_t getenviron() {
    mainglobals.appshell.sysversion = kPlatformSystemVersion;
    mainglobals.rendering.hascolor = 1;
    return mainglobals.appshell.sysversion;
}

void checkscrap() {
    const auto& b = mainglobals.cocoabridge.bridgebundles;
    if (!b[0] || !b[1] || !b[2]) return;  // only then does a changed clipboard always have a new reference
    if (!ScrapSeedHasChanged()) return;
    ClipboardSeam& clip = clipboardseam();
    clip.killall();
    clip.readesk();
    SaveScrapSeed();
}

int16_t ScrapSeedHasChanged() {
    return clipboardseam().scrapreference() != mainglobals.appshell.scrapref ? 1 : 0;
}

void SaveScrapSeed() {
    mainglobals.appshell.scrapref = clipboardseam().scrapreference();
}

void SaveDeskScrapSeed() {
    mainglobals.appshell.deskscrapref = clipboardseam().scrapreference();
}

void looppass() {
    MainGlobals& g = mainglobals;
    AppShellOwn& own = appshellown();
    const uint32_t t = TickCount();
    g.appshell.loopstarted = 1;
    externalsseam().sendxrtnposted();
    fronttest();
    if (g.appshell.dialport) osservicesseam().checkdialing(0, t);
    resetperevent();
    // Effects that no card change of the last pass played are dropped.
    cleareffect(1);
    if (g.appshell.lockMenus && !g.appshell.inbackground) {
        g.appshell.lockMenus = 0;
        menubarseam().buildmenubar();
        menubarseam().drawmenubar();
    }
    givepensback();
    if (nsd() && nsd()->servicePublicPool) nsd()->servicePublicPool(int16_t(g.cocoabridge.bridgebusy));
    // Sounds are polled only while one plays, so that an idle pass does no sound work.
    if (MediaSeam& media = mediaseam(); media.soundisplaying()) media.checksound(t);
    mainglobals.hooks.loop.checkdialogs();
    checkusings();
    mainglobals.hooks.loop.checktooltip(t);
    checkpreedit();
    if (g.appshell.curdrag && !Button()) g.appshell.curdrag = 0;
    if (g.appshell.flushpending) checkflush(t);  // the timed flush (mainRT_edit.h)
    const uint32_t sleep =
        own.lastcame
            ? 0
            : uint32_t(uint16_t(g.appshell.curdrag || !g.appshell.inbackground ? g.appshell.fgSleepTime
                                                                               : g.appshell.bgSleepTime));
    // A playing movie's frames come at its pace, not the user's.
    const uint32_t wait = sleep > 1 && mediaseam().moviesplaying() ? 1 : sleep;
    EventRecord e{};
    bool came = FetchEventFromInternalQueue(&e);
    // A line typed on the terminal's message box is the pass's event when the runtime posted none.
    if (!came && mainglobals.hooks.loop.terminalline()) {
        own.lastcame = 1;
        return;
    }
    if (!came) came = WaitNextEvent(everyEvent, &e, wait);
    // Moves and resizes the user made through the window manager during the wait.
    WindowRef moved = 0;
    Rect previous{};
    while (TakeWindowBoundsChange(&moved, &previous)) windowboundschanged(moved, &previous);
    bool collapsed = false;
    while (TakeWindowCollapse(&moved, &collapsed)) PappRTExpandCollapseWindowProc(moved, collapsed);
    takedesktopfocus();
    // Volumes the system mounted or unmounted come as disk events, handled from the queue.
    std::string point;
    bool mounted = false;
    while (TakeVolumeChange(&point, &mounted)) PeditRTHandleDiskEvent(point, mounted);
    finishwindowmanagerdrag(0);
    g.appshell.theevent.what = int16_t(e.what);
    g.appshell.theevent.message = int32_t(e.message);
    g.appshell.theevent.when = e.when;
    g.appshell.theevent.where = e.where;
    g.appshell.theevent.modifiers = int16_t(e.modifiers);
    own.lastcame = came ? 1 : 0;
    checkbackgroundtasks();
    HandleEvent(came ? 1 : 0, t);
    if (came) g.appshell.contextclick = 0;
    if (came) g.mousetools.polygonlatch = 0;  // one polygon is started per event
    // The choices made in a menu bar the desktop shows.
    for (int32_t choice = 0; TakeMenuChoice(&choice);) mainglobals.hooks.loop.docommand(choice);
    // What the user did in the widgets of live native controls, reported as a click's result is.
    for (ControlUserEvent ce; TakeControlUserEvent(&ce);) {
        int16_t& depth = mainglobals.interpreter.senddepth;
        depth = 1;
        doerror(mainglobals.hooks.loop.controlevent(&ce));
        depth = 0;
    }
}

void mainloop() {
    AppShellOwn& own = appshellown();
    own.stop = 0;
    while (!own.stop) looppass();
}

int16_t getnextevent(uint16_t mask, EventRecord* event) {
    mask = mainglobals.appshell.loopstarted ? uint16_t(mask | osMask) : uint16_t(mask & ~osMask);
    if (!WaitNextEvent(mask, event, 0)) return 0;
    if (event->what != osEvt) return 1;
    if ((event->message & 0xFF000000u) == suspendResumeMessage)
        mfswitch(int16_t(event->message & resumeFlag));
    return 0;
}

namespace {

// The palette card windows hide while the program is behind and come back when it is in front again:
// a palette comes back only when its latent visibility is set, so a palette a script hid stays hidden.
void showHidePalettes(int16_t show) {
    if (!show && mainglobals.appshell.dontHidePalettes) return;
    lockscreen();
    GrafPtr saved = 0;
    GetPort(&saved);
    WindRecord r;
    for (int16_t i = 0; windat(i, &r); i++) {
        if (!IsValidWindowRef(r.window) || GetWindowClass(r.window) != kToolbarWindowClass) continue;
        if (show && !IsWindowShown(r.window) && !mainglobals.appshell.inbackground &&
            getwindowlatentvis(r.window)) {
            SetPort(GetWindowPort(r.window));
            ShowWindow(r.window);
            drawedit(&r, nullptr);
        } else if (!show && IsWindowShown(r.window) && mainglobals.appshell.inbackground) {
            HideWindow(r.window);
        }
    }
    SetPort(saved);
    unlockscreen();
}

// Every visible card window drawn again in its hilite (inactive while the program is behind).
void rehiliteshown() {
    WindRecord r;
    for (int16_t i = 0; windat(i, &r); i++)
        if (IsValidWindowRef(r.window) && IsWindowShown(r.window)) drawedit(&r, nullptr);
}

}  // namespace

void orderwindows() {
    const WindowRef front = FrontWindow();
    if (!front) return;
    const int16_t frontclass = GetWindowClass(front);
    if (mainglobals.appshell.allowModal && !floatinglayer(front) &&
        (frontclass == kModalWindowClass || frontclass == kMovableModalWindowClass))
        return;  // a modal dialog keeps the front
    // The anchor: the message box when it shows, else the frontmost floating window, else the front.
    const WindowRef box = WindowRef(mainglobals.appshell.msgwindow);
    WindowRef anchor = 0;
    if (box && IsWindowShown(box)) {
        anchor = box;
    } else {
        for (WindowRef w : WindowsFrontToBack())
            if (floatinglayer(w)) {
                anchor = w;
                break;
            }
    }
    if (anchor && anchor != front) BringToFront(anchor);
    if (!anchor) anchor = front;
    // The floating windows behind it follow it in their order, so the layer stays together on top.
    const std::vector<WindowRef> order = WindowsFrontToBack();
    auto at = std::find(order.begin(), order.end(), anchor);
    for (auto w = at == order.end() ? at : at + 1; w != order.end(); ++w) {
        if (!floatinglayer(*w)) continue;
        SendBehind(*w, anchor);
        anchor = *w;
    }
}

void textoscrap() {
    // The text records of the message box and the dialogs cut and copy straight on the system
    // clipboard: there is no private scrap left to copy, only the clipboard's reference to note.
    SaveScrapSeed();
}

void mfswitch(int16_t resume) {
    MainGlobals& g = mainglobals;
    lockscreen();
    fronttest();
    if (resume) g.appshell.resuming = 1;
    if (g.appshell.windcount > 0 && !offer(0, resume ? kXResume : kXSuspend))
        sendtocard(resume ? "resume" : "suspend", g.appshell.currwind.window);
    if (!resume) {
        g.appshell.menubarvisible = g.appshell.menubarshown;
        g.appshell.inbackground = 1;
        showHidePalettes(0);
        rehiliteshown();
        if (g.appshell.openfield >= 0) mainglobals.hooks.loop.activatefield(0);
        unlockscreen();
        return;
    }
    g.appshell.resuming = 0;
    g.appshell.activationredraw = 1;
    if (g.appshell.menubarshown != (IsMenuBarVisible() ? 1 : 0)) ShowMenuBar(g.appshell.menubarshown != 0);
    checkpalettealpha();
    showHidePalettes(1);
    // Fonts may have been installed or removed while another program was in front.
    menubarseam().updatefontmenu();
    if (g.appshell.singleWindowLayer || g.appshell.dontHidePalettes) bringapptofront(1);
    orderwindows();
    menubarseam().buildmenubar();
    g.appshell.menubarvisible = g.appshell.menubarshown;
    if (g.appshell.openfield >= 0) mainglobals.hooks.loop.activatefield(1);
    draweditall();
    rearmcursortimer();
    unlockscreen();
}

void checkidle() {
    resyncoffscreen();
    mainglobals.appshell.usercancel = 0;
    externalsseam().idle();                     // the externals kept while external code ran
    if (WindowKind(FrontWindow()) < 0) return;  // a system window is in front
    const WindowRef box = WindowRef(mainglobals.appshell.msgwindow);
    const int32_t message = mainglobals.appshell.theevent.message;
    // The message box's caret blinks while no field has the typing.
    if (box && IsWindowShown(box) && mainglobals.appshell.openfield < 0) runmain(kStepIdle, message, box);
    const WindowRef top = topwindow();
    if (top) runmain(kStepIdle, message, top);
}

void HandleEvent(int16_t eventcame, uint32_t ticks) {
    (void)ticks;
    // The movies see every event first, the null event of an idle pass too; the authoring program's
    // editing windows come before them.
    const EventRecord offered = eventcame ? currentevent() : EventRecord{};
    if (mainglobals.hooks.editing.event(eventcame ? &offered : nullptr)) return;
    if (mediaseam().checkmovies(&offered)) return;
    if (!eventcame || offer(0, kXEvent)) {
        idlepath();
        return;
    }
    const EventRecord e = currentevent();
    switch (e.what) {
    case osEvt:
        if ((e.message & 0xFF000000u) == suspendResumeMessage) mfswitch(int16_t(e.message & resumeFlag));
        break;
    case kHighLevelEvent:
        HandleHighLevelEvent();
        break;
    case mouseDown:
        clearfind();  // what is under a find frame may change: the frame goes, the next find starts afresh
        cleartooltip();
        mousedownpath();
        break;
    case keyDown:
        keydownpath();
        break;
    case autoKey:
        autokeypath();
        break;
    case updateEvt:
        oldHandleUpdate();
        break;
    case diskEvt:
        HandleFakeDiskEvent();
        break;
    case kMouseWheelEvent:
        mainglobals.hooks.loop.mousewheel(&e);
        break;
    case kLocaleChangeEvent:
        localechangepath(e);
        break;
    default:
        if (e.what >= kGestureFirstEvent && e.what <= kGestureLastEvent)
            mainglobals.hooks.loop.mousegesture(&e);
        break;
    }
}

void PeditRTHandleDiskEvent(const std::string& mountpoint, bool mounted) {
    enterCarbonEvent(0, 0, 0);
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    const bool known = mounted ? FSFolderForPath(mountpoint.c_str(), &vrefnum, &dirid) == noErr
                               : FSVolumeOfMountPoint(mountpoint, &vrefnum) == noErr;
    if (known) {
        const EventRecord e{diskEvt, mounted ? kMountedMessage : kUnmountedMessage, TickCount(), Point{0, 0},
                            uint16_t(vrefnum)};
        PostEventToInternalQueue(&e);
    }
    exitCarbonEvent();
}

int16_t HandleFakeDiskEvent() {
    EventRecord e = currentevent();
    if (const int16_t taken = externalsseam().sendxrtnevent(0, kXDisk, &e)) return taken;
    const int16_t vrefnum = int16_t(e.modifiers);
    Str255 name{};
    char text[300];
    int16_t result = 0;
    if (e.message == kMountedMessage) {
        addVolumeToList(vrefnum, name);
        std::snprintf(text, sizeof text, "volumeMount \"%.*s\"", int(name[0]),
                      reinterpret_cast<char*>(name + 1));
        text[255] = 0;
        result = sendtocard(text, mainglobals.appshell.currwind.window);
    } else if (e.message == kUnmountedMessage) {
        mainglobals.hooks.loop.removevolume(vrefnum, name);
        std::snprintf(text, sizeof text, "volumeUnmount \"%.*s\"", int(name[0]),
                      reinterpret_cast<char*>(name + 1));
        text[255] = 0;
        if (IsValidWindowRef(mainglobals.appshell.currwind.window))
            result = sendtocard(text, mainglobals.appshell.currwind.window);
    }
    if (result > 0) doerror(result);
    return result;
}

void localechangepath(const EventRecord& e) {
    std::string message = "localeChange ";
    const Handle ids[2] = {Handle{e.message}, Handle{e.when}};
    for (const Handle id : ids) {
        if (id != ids[0]) message += ',';
        message += '"';
        if (HandleIsLive(id)) {
            message.append(reinterpret_cast<const char*>(HandlePtr(id)), size_t(GetHandleSize(id)));
            DebugDisposeHandle(id);
        }
        message += '"';
    }
    if (WindowRef window = mainglobals.appshell.currwind.window) sendtocard(message.c_str(), window);
}

int16_t HandleHighLevelEvent() {
    // The native externals are offered the event first; the runtime then takes the Apple events.
    if (offer(0, kXHighLevel)) return 1;
    const EventRecord e = currentevent();
    osservicesseam().doapplevent(&e);
    return 1;
}

void enterCarbonEvent(uint32_t call, uint32_t event, uint32_t userdata) {
    mainglobals.cocoabridge.bridgebusy++;
    mainglobals.appshell.carbonevent[0] = call, mainglobals.appshell.carbonevent[1] = event,
    mainglobals.appshell.carbonevent[2] = userdata;
}

int32_t exitCarbonEvent() {
    mainglobals.appshell.carbonevent[0] = mainglobals.appshell.carbonevent[1] =
        mainglobals.appshell.carbonevent[2] = 0;
    if (mainglobals.cocoabridge.bridgebusy > 0) mainglobals.cocoabridge.bridgebusy--;
    return mainglobals.cocoabridge.bridgebusy;
}

int16_t command() {
    return (GetCurrentKeyModifiers() & cmdKey) ? 1 : 0;
}
int16_t shift() {
    return (GetCurrentKeyModifiers() & shiftKey) ? 1 : 0;
}
int16_t option() {
    return (GetCurrentKeyModifiers() & optionKey) ? 1 : 0;
}
int16_t control() {
    return (GetCurrentKeyModifiers() & controlKey) ? 1 : 0;
}

int16_t sendmenukey(uint8_t character) {
    const WindowRef top = topwindow();
    if (!top || !IsWindowShown(top)) return 0;
    char text[16];
    if (character == 13)
        std::snprintf(text, sizeof text, "returnKey");
    else if (character == 3)
        std::snprintf(text, sizeof text, "enterKey");
    else
        std::snprintf(text, sizeof text, "menuKey \"%c\"", char(character));
    return sendtocard(text, top);
}

void HandleDragClick(WindowRef window) {
    if (offer(window, kXDrag)) return;
    if (externalwindow(window) || WindowKind(window) == kAboutBoxKind) {
        mydragwindow(window, 0);
        return;
    }
    if (window && window == WindowRef(mainglobals.appshell.msgwindow)) {
        mydragwindow(window, 0);
        runmain(kStepResize, 0, window);
        return;
    }
    // A card window moves only while it is draggable; the resize step stores its rectangle either way.
    WindRecord r;
    const bool record = getwind(window, &r) != 0;
    const bool moved = mydragwindow(window, record && (windflags(r) & kWindDraggable) ? 0 : 1);
    if (!record) return;
    runmain(kStepResize, 0, window);
    if (moved) sendtocard("dragWindow", window);
}

int16_t doCustomZoom(WindowRef window) {
    if (!makewindowcurrent(window)) return 0;
    const Rect b = WindowBounds(window);
    const Rect whole{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    InvalWindowRect(window, &whole);
    Rect target = b;
    if (IsWindowInStandardState(window)) {
        CalculateZoomInRect(window, &target);
        ConstrainZoomRect(&target);
        return myZoomIn(window, target);
    }
    SetWindowUserState(window, &b);
    CalculateZoomOutRect(window, &target);
    ConstrainZoomRect(&target);
    return myZoomOut(window, target);
}

void windowboundschanged(WindowRef window, const Rect* previous) {
    WindRecord r;
    if (!getwind(window, &r)) return;
    const WindRecord saved = mainglobals.appshell.currwind;
    Rect now = WindowBounds(window);
    bool sized = now.bottom - now.top != previous->bottom - previous->top ||
                 now.right - now.left != previous->right - previous->left;
    // The window manager's grow keeps the limits a grow from the grow box keeps.
    if (sized && limitgrownwindow(window)) {
        now = WindowBounds(window);
        sized = now.bottom - now.top != previous->bottom - previous->top ||
                now.right - now.left != previous->right - previous->left;
    }
    mainglobals.appshell.currwind = r;
    storewindrect(&mainglobals.appshell.currwind);
    putwind(window, &mainglobals.appshell.currwind);
    runmain(kStepResize, sized ? 1 : 0, window);
    // A move is one position of the window manager's drag: the card hears "dragWindow" once, when the
    // drag is over (finishwindowmanagerdrag).
    if (sized) {
        finishwindowmanagerdrag(1);
        sendtocard("resizeWindow", window);
    } else {
        windowmanagermove(window, previous);
    }
    if (saved.window != window) {
        WindRecord back;
        if (saved.window && getwind(saved.window, &back)) mainglobals.appshell.currwind = back;
    }
}

void placedwindow(WindowRef window) {
    WindRecord r;
    if (!getwind(window, &r)) return;
    const WindRecord saved = mainglobals.appshell.currwind;
    mainglobals.appshell.currwind = r;
    storewindrect(&mainglobals.appshell.currwind);
    putwind(window, &mainglobals.appshell.currwind);
    runmain(kStepResize, 1, window);
    if (saved.window != window) {
        WindRecord back;
        if (saved.window && getwind(saved.window, &back)) mainglobals.appshell.currwind = back;
    }
}

int16_t runmain(int16_t step, int32_t value, WindowRef window) {
    if (window && window == WindowRef(mainglobals.appshell.msgwindow))
        return 0;  // the message box has no window here
    return runedit(step, value, window);
}

int16_t dclick(Point where, uint32_t time) {
    Point& last = appshellown().lastclick;
    const bool near =
        where.v >= last.v - 2 && where.v < last.v + 2 && where.h >= last.h - 2 && where.h < last.h + 2;
    const bool soon = uint32_t(time - mainglobals.appshell.lastclicktime) <= kDoubleClickTicks;
    last = where;
    mainglobals.appshell.isdblclick = near && soon ? 1 : 0;
    mainglobals.appshell.lastclicktime = time;
    return mainglobals.appshell.isdblclick;
}

void oldHandleUpdate() {
    const WindowRef w = WindowRef(uint32_t(mainglobals.appshell.theevent.message));
    if (!IsValidWindowRef(w) || offer(w, kXUpdate)) return;
    if (externalwindow(w) || WindowKind(w) == kAboutBoxKind) {
        ValidWindow(w);  // nothing of the runtime's to draw there: the update is discarded
        return;
    }
    updatewindow(w, 1);
    offer(w, kXUpdateDone);
}

void redrawupdate(WindowRef window) {
    const WindRecord saved = mainglobals.appshell.currwind;
    BeginUpdate(window);
    runmain(kStepRedraw, 0, window);
    EndUpdate(window);
    mainglobals.appshell.currwind = saved;
}

void updatewindow(WindowRef window, int16_t askScripts) {
    WindRecord r;
    if (!getwind(window, &r)) {
        if (externalwindow(window)) return;  // left pending for the external
        if (WindowKind(window) == kBackdropKind && !drawbackdrop(window)) {
            // A backdrop without its record: black for the black brush's atom, else white.
            const uint32_t colour = GetWRefCon(window) == 11023 ? 0xFF000000u : kWhitePixel;
            if (std::vector<uint32_t>* s = WindowSurface(window)) std::fill(s->begin(), s->end(), colour);
        }
        ValidWindow(window);
        return;
    }
    Rect area;
    if (!GetWindowUpdateRect(window, &area)) return;
    redrawupdate(window);
    tellupdate(window, askScripts);
}

void tellupdate(WindowRef window, int16_t askScripts) {
    if (askScripts && !mainglobals.appshell.inbackground) {
        AppShellOwn& own = appshellown();
        const uint8_t outer = own.updatingwindow;
        own.updatingwindow = 1;
        mainglobals.appshell.resuming = 1;
        sendtocard("updateWindow", window);
        mainglobals.appshell.resuming = 0;
        own.updatingwindow = outer;
    }
}

void pollevents() {
    const MainGlobals& g = mainglobals;
    if (!appshellown().updatingwindow && !g.interpreter.receivingdrop) {
        EventRecord e{};
        if (getnextevent(uint16_t(1u << updateEvt), &e) && e.what == updateEvt) {
            const WindowRef w = WindowRef(e.message);
            const int16_t ask = g.recordstore.modaldialog ? 0 : 1;
            WindRecord r;
            Rect area;
            if (IsValidWindowRef(w) && toolbox().headless() && getwind(w, &r) &&
                GetWindowUpdateRect(w, &area)) {
                // No screen shows the card window: what the update asks for is left due, drawn once
                // something reads the window's pixels or draws over them, so that a running handler
                // pays no drawing (nor the text stack its fields would load) for a card no one looks
                // at. Its card is told as after a redraw.
                Rect portbounds;
                GetPortBounds(GetWindowPort(w), &portbounds);
                OffsetRect(&area, portbounds.left, portbounds.top);
                leavedue(w, area);
                ValidWindow(w);
                tellupdate(w, ask);
            } else if (IsValidWindowRef(w)) {
                updatewindow(w, ask);
            }
        }
    }
    if (!g.appshell.curdrag && !g.interpreter.receivingdrop) toolbox().presentnow();
}

int16_t updateBehind(WindowRef dialogwindow, const EventRecord* event) {
    const WindowRef w = WindowRef(event->message);
    if (!w || w == dialogwindow || !IsValidWindowRef(w)) return 0;
    GrafPtr saved = 0;
    GetPort(&saved);
    BeginUpdate(w);
    WindRecord r;
    if (getwind(w, &r)) {
        drawframe(w);
        drawedit(&r, nullptr);
    }
    EndUpdate(w);
    SetPort(saved);
    return 1;
}

void redrawbehind() {
    WindRecord r;
    for (int16_t i = 0; windat(i, &r); i++)
        if (IsValidWindowRef(r.window)) {
            drawedit(&r, nullptr);
            ValidWindow(r.window);
        }
    // The movie controllers of the current window, and the externals, are drawn again too.
    mediaseam().updatemovies(0);
    externalsseam().sendxrtnevent(0, kXUpdate, nullptr);
}

bool IsBugFixedShowContextualMenuClick(const EventRecord* event) {
    if (event->where.v > kMenuBarBand) return IsShowContextualMenuClick(event);
    EventRecord lower = *event;
    lower.where.v = int16_t(lower.where.v + kMenuBarBand);
    return IsShowContextualMenuClick(&lower);
}
