// The main loop (see mainloopMP.h).
#include "editor/shell/mainloopMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/proxyMP.h"
#include "editor/shell/zoomMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/startMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/starMP.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/appshell/mainRT_loop.h"

#include <cctype>

namespace pellamy {

namespace {

// The keys a menu's key and the auto-key path also send to the window: the arrows, backspace, delete,
// '-' and '='.
bool iswindowkey(uint8_t c) {
    return (c >= kLeftArrowCharacter && c <= kDownArrowCharacter) || c == kBackspaceCharacter ||
           c == kForwardDeleteCharacter || c == '-' || c == '=';
}

// The command characters that go to the menus even with shift down.
bool ismenucharacter(uint8_t c) {
    switch (c) {
    case ';':
    case 'r':
    case 'i':
    case 't':
    case 'a':
    case 'w':
        return true;
    default:
        return false;
    }
}

// A window that may have moved from `before`: moving a window changes its project, and the window is
// told (message 4).
void windowmoved(WindowRef window, const Rect& before) {
    const Rect after = WindowBounds(window);
    if (before.top == after.top && before.left == after.left) return;
    DeskEntry e;
    if (getwind(window, &e) && e.project) e.project->changed = 1;
    runmain(kMsgResized, 0, window);
}

// A change the window manager made: a card layout window that changed its size while it resizes live
// is redrawn through the live-resize handler (callback table slot kLiveResizeSlot); a move is a move.
// The other windows take their size only from their own grow box: the window manager also sizes a
// window as it first shows it (its menu bar laid out), which is no change of the user's to keep. A
// change of size is no change of the project (as the grow box's is not), even where the window's
// corner moved with it (a window placed as it is first shown, a frame dragged by its top edge).
void boundschanged(WindowRef window, const Rect& before) {
    const Rect after = WindowBounds(window);
    const uint32_t attributes = GetWindowAttributes(window);
    const bool sized = after.bottom - after.top != before.bottom - before.top ||
                       after.right - after.left != before.right - before.left;
    if (sized && (attributes & kWindowLiveResizeAttribute) && iscardwd(window)) {
        reinterpret_cast<LiveResizeProc>(getproc(kLiveResizeSlot))(window);
        return;
    }
    windowmoved(window, before);
}

// A posted swipe's direction (the arrow character of the side swiped to) as the swipe's amounts: left
// +1 and right -1 across, up +1 and down -1 along.
void swipedirection(uint32_t direction, float* x, float* y) {
    switch (direction) {
    case kLeftArrowCharacter:
        *x = 1;
        break;
    case kRightArrowCharacter:
        *x = -1;
        break;
    case kUpArrowCharacter:
        *y = 1;
        break;
    case kDownArrowCharacter:
        *y = -1;
        break;
    default:
        break;
    }
}

// The key message of the T key with option (character 0xA0 and its key code), and the grave accent.
constexpr uint32_t kOptionTKey = 0x11A0;
constexpr uint8_t kGraveAccentCharacter = 0x60;

WindowRef frontwindow() {
    return FrontWindow();
}

// The front window's kind, or -1 when no editor window is in front.
int16_t frontkind() {
    DeskEntry e;
    return getwind(frontwindow(), &e) ? e.kind : int16_t(-1);
}

Point tolocal(WindowRef window, Point global) {
    SetPort(GetWindowPort(window));
    GlobalToLocal(GetWindowPort(window), &global);
    return global;
}

intptr_t pointparameter(Point p) {
    return intptr_t(uint32_t(uint16_t(p.v)) << 16 | uint16_t(p.h));
}

void plainkey(uint32_t message) {
    // Escape arrives as backspace, without its key code.
    if ((message & charCodeMask) == kEscapeCharacter) message = kBackspaceCharacter;
    runmain(kMsgKey, intptr_t(message), frontwindow());
}

// The window's path menu as a pop-up at the mouse; the choice acts as the File menu's path item's does.
void pathmenuatmouse(WindowRef front) {
    DeskEntry e;
    if (!getwind(front, &e)) return;
    proxymenu(front);
    const MenuRef menu = GetMenuHandle(kPathMenu);
    if (!menu || CountMenuItems(menu) == 0) return;
    Point mouse{};
    GetMouse(&mouse);
    const int32_t choice = PopUpMenuSelect(menu, mouse.v, mouse.h, 0);
    if (choice >> 16 == kPathMenu) proxychoice(int16_t(choice & 0xFFFF));
}

void keydown(const EventRecord* e) {
    const uint8_t c = uint8_t(e->message & charCodeMask);
    if (!(e->modifiers & cmdKey)) return plainkey(e->message);
    const WindowRef front = frontwindow();
    // The desktop gives a shifted letter in upper case; the menu characters and the windows' shortcuts
    // are the letters of the keys, in lower case.
    if (!ismenucharacter(uint8_t(std::tolower(c))) && (e->modifiers & shiftKey)) {
        runmain(kMsgCommandKey, intptr_t(int8_t(std::tolower(c))), front);
        return;
    }
    // Command-Option-grave accent: the front window's path menu at the mouse.
    if ((e->modifiers & optionKey) && c == kGraveAccentCharacter) {
        pathmenuatmouse(front);
        return;
    }
    const int32_t choice = menukey(c, e->modifiers);
    if (choice >> 16) {
        docommand(choice);
        if (iswindowkey(c)) runmain(kMsgKey, intptr_t(e->message), front);
        return;
    }
    switch (frontkind()) {
    case kLayoutEditor:
        if ((e->message & 0xFFFF) == kOptionTKey) {
            runmain(kMsgMenu7, 15, front);
        } else {
            SysBeep();
            if (c == '-' || c == '=') runmain(kMsgKey, intptr_t(e->message), front);
        }
        break;
    case kScriptEditor:
        if ((e->message & 0xFFFF) == kOptionTKey)
            runmain(kMsgMenu5, 1, front);
        else if (iswindowkey(c))
            runmain(kMsgKey, intptr_t(e->message), front);
        else
            SysBeep();
        break;
    default:
        SysBeep();
        if (iswindowkey(c)) runmain(kMsgKey, intptr_t(e->message), front);
        break;
    }
}

void mousedown(const EventRecord* e) {
    WindowRef window = 0;
    const int16_t part = FindWindow(e->where, &window);
    const WindowRef front = frontwindow();
    switch (part) {
    case inDesk:
        runmain(kMsgDeskClick, 0, front);
        break;
    case inMenuBar:
        break;  // the desktop's menu bar hands its choices to the loop
    case inContent:
        if (window == front)
            runmain(kMsgClick, pointparameter(tolocal(window, e->where)), window);
        else
            selectwind(window);
        break;
    case inDrag: {
        const Rect before = WindowBounds(window);
        DragWindow(window, e->where, &editorglobals.shell.dragbounds);
        windowmoved(window, before);
        break;
    }
    case inGrow: {
        const int32_t size = GrowWindow(window, e->where, &editorglobals.shell.growlimits);
        if (size) {
            disableupdates();
            const Rect& limits = editorglobals.shell.growlimits;
            const int16_t width = std::min<int16_t>(int16_t(size & 0xFFFF), int16_t(limits.right));
            const int16_t height = std::min<int16_t>(int16_t(size >> 16), int16_t(limits.bottom));
            SizeWindow(window, width, height, true);
            runmain(kMsgResized, 0, window);
            runmain(kMsgUpdate, 0, window);
            runmain(kMsgIdle, 1, window);
            enableupdates();
        }
        break;
    }
    case inGoAway:
        // The menus' own window closes as Quit does: with it the editor would show nothing.
        if (window == editorglobals.shell.barwindow) {
            if (TrackBox(window, e->where, part)) dofilemenu(kFileQuit, window);
            break;
        }
        // Close with the option key down closes the project, with shift its other windows, else the
        // window (File items 5, 6, 4).
        if (TrackBox(window, e->where, part))
            dofilemenu((e->modifiers & optionKey)  ? kFileCloseProject
                       : (e->modifiers & shiftKey) ? kFileCloseOthers
                                                   : kFileClose,
                       window);
        break;
    case inZoomIn:
    case inZoomOut:
        // The zoom box toggles the fitted size, with option the whole screen.
        if (TrackBox(window, e->where, part)) doZoomWindow(window, !(e->modifiers & optionKey), true);
        break;
    default:
        break;
    }
}

// The menus' own window: the bounds of its content below its bar, and its content: what a person can
// do while no project is open (open one, or make a new one), a line each, 18 pixels apart.
constexpr Rect kBarWindowBounds{60, 40, 140, 520};
constexpr int16_t kBarTextLeft = 16, kBarTextTop = 22, kBarTextStep = 18;

void drawbarwindow(WindowRef window) {
    SetPort(GetWindowPort(window));
    Rect r = kBarWindowBounds;
    OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
    EraseRect(&r);
    TextFont(0);
    TextSize(12);
    for (int16_t i = 1; i <= editorcount(kNoProjectTexts); i++) {
        Str255 line;
        editorstring(kNoProjectTexts, i, line);
        MoveTo(kBarTextLeft, int16_t(kBarTextTop + (i - 1) * kBarTextStep));
        DrawString(line);
    }
}

}  // namespace

void keepbarwindow() {
    EditorShellState& shell = editorglobals.shell;
    const bool wanted = shell.windcount == 0 && !shell.quitflag && !shell.splash && !toolbox().headless();
    if (wanted == (shell.barwindow != 0)) return;
    if (!wanted) {
        DisposeWindow(shell.barwindow);
        shell.barwindow = 0;
        return;
    }
    const WindowRef w =
        CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, -1, &kBarWindowBounds);
    if (!w) return;
    SetWindowTitle(w, "Pellamy");
    ShowWindow(w);
    drawbarwindow(w);
    QDFlushPortBuffer(GetWindowPort(w), nilhandle);
    shell.barwindow = w;
    // The new window's bar is built the next time the bar is drawn.
    shell.menubardrawn = 0;
}

void dispatchevent(const EventRecord* e) {
    EditorShellState& shell = editorglobals.shell;
    shell.event = *e;
    switch (e->what) {
    case mouseDown:
        mousedown(e);
        break;
    case keyDown:
        keydown(e);
        break;
    case autoKey:
        if (!(e->modifiers & cmdKey))
            plainkey(e->message);
        else if (iswindowkey(uint8_t(e->message & charCodeMask)))
            runmain(kMsgKey, intptr_t(e->message), frontwindow());
        break;
    case updateEvt: {
        const WindowRef window = WindowRef(e->message);
        SetPort(GetWindowPort(window));
        disableupdates();
        BeginUpdate(window);
        if (window == shell.barwindow) drawbarwindow(window);
        runmain(kMsgUpdate, 0, window);
        EndUpdate(window);
        enableupdates();
        break;
    }
    case kPostedWheelEvent: {
        // The wheel over a window goes to the handler the window keeps; the desktop's own handling
        // takes what it leaves.
        const WindowRef window = WindowRef(e->when);
        WheelProc wheel = nullptr;
        if (GetWindowProperty(window, kRedrawCreator, kWheelTag, sizeof wheel, &wheel) == noErr && wheel)
            wheel(e);
        break;
    }
    case kPostedSwipeEvent: {
        // A swipe over a window goes to the swipe handler the window keeps, if any.
        const WindowRef window = WindowRef(e->when);
        SwipeProc swipe = nullptr;
        if (GetWindowProperty(window, kRedrawCreator, kSwipeTag, sizeof swipe, &swipe) == noErr && swipe) {
            float x = 0, y = 0;
            swipedirection(e->message, &x, &y);
            swipe(window, x, y);
        }
        break;
    }
    case activateEvt: {
        const WindowRef window = WindowRef(e->message);
        const bool active = e->modifiers & activeFlag;
        DeskEntry listed;
        if (getwind(window, &listed)) setwindowalpha(window, active);
        disableupdates();
        runmain(active ? kMsgActivate : kMsgDeactivate, 0, window);
        enableupdates();
        if (active)
            shell.activewindow = window;
        else if (shell.activewindow == window)
            shell.activewindow = 0;
        break;
    }
    case kHighLevelEvent:
        HandleHighLevelEvent();
        break;
    default:
        break;
    }
}

void mainpass() {
    EditorShellState& shell = editorglobals.shell;
    shell.doubleclick = 0;
    // The splash goes once its time has passed (start-up does not wait for it).
    if (shell.splash && int32_t(shell.stoptimer - TickCount()) <= 0) closesplash(true);
    keepbarwindow();
    const WindowRef front = frontwindow();
    runmain(kMsgIdle, 0, front);
    if (front) {
        Point mouse{};
        GetMouse(&mouse);
        runmain(kMsgCursor, pointparameter(tolocal(front, mouse)), front);
    }
    editorglobals.hooks.loop.checktooltip();
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    if (scrap != shell.scrapcount) {
        // Another program put something on the clipboard: the private clipboards give way to it.
        killall();
        editorglobals.hooks.clipboards.readdesk();
        shell.scrapcount = scrap;
    }
    // The layout editor in front is remembered; when another listed window comes in front the
    // remembered kind is forgotten. Every window draws in direct colour here, the card's colour table
    // only mapping its objects' indexes, so the screen has no colour table to restore then.
    if (const int16_t kind = frontkind(); kind == kLayoutEditor)
        shell.lastfrontkind = kLayoutEditor;
    else if (kind >= 0 && shell.lastfrontkind == kLayoutEditor)
        shell.lastfrontkind = 0;
    // A listed window that came in front without an activate event (one just opened: the desktop sends
    // none for a new window) is activated, and the one active before deactivated.
    if (DeskEntry listed; front && front != shell.activewindow && getwind(front, &listed)) {
        if (const WindowRef old = shell.activewindow; old && getwind(old, &listed)) {
            setwindowalpha(old, false);
            runmain(kMsgDeactivate, 0, old);
        }
        setwindowalpha(front, true);
        runmain(kMsgActivate, 0, front);
        shell.activewindow = front;
    }
    // The menus are set up for the front window before the user can open them.
    menustate();
    redrawmenubar();
    // What was drawn outside an update and held back by the economy flush reaches the screen before
    // the wait, so the last key's drawing does not wait for the next event.
    checkflush();
    // The events posted to the internal queue (the desktop's wheel turns among them) come first.
    EventRecord e{};
    const bool came = FetchEventFromInternalQueue(&e) || WaitNextEvent(everyEvent, &e, kMainLoopSleep);
    // Moves the user made through the window manager during the wait.
    WindowRef moved = 0;
    Rect previous{};
    while (TakeWindowBoundsChange(&moved, &previous)) boundschanged(moved, previous);
    // A window the desktop gave the focus (a click on its frame, the window manager's keys) comes in
    // front as a click in it brings it: its menus and its command keys are the ones in force.
    if (WindowRef focused = 0; TakeWindowFocused(&focused) && focused != frontwindow()) {
        DeskEntry listed;
        if (getwind(focused, &listed) && GetWindowClass(focused) == kDocumentWindowClass) selectwind(focused);
    }
    if (!came) {
        while (unlockscreen() != 0) {
        }
    } else {
        dispatchevent(&e);
    }
    // The choices made in a menu bar the desktop shows.
    for (int32_t choice = 0; TakeMenuChoice(&choice);) docommand(choice);
}

void killall() {
    editorglobals.hooks.clipboards.killall();
}

void mainloop() {
    while (!editorglobals.shell.quitflag) mainpass();
}

void selectwind(WindowRef window) {
    const WindowRef front = frontwindow();
    if (window == front) return;
    DeskEntry listed;
    if (front) {
        if (getwind(front, &listed)) setwindowalpha(front, false);
        runmain(kMsgDeactivate, 0, front);
    }
    BringToFront(window);
    if (getwind(window, &listed)) setwindowalpha(window, true);
    runmain(kMsgActivate, 0, window);
    editorglobals.shell.activewindow = window;
}

void showinfront(WindowRef window, WindowRef before) {
    ShowWindow(window);
    BringToFront(window);
    DeskEntry listed;
    if (before && before != window) {
        if (getwind(before, &listed)) setwindowalpha(before, false);
        runmain(kMsgDeactivate, 0, before);
    }
    setwindowalpha(window, true);
    runmain(kMsgActivate, 0, window);
    editorglobals.shell.activewindow = window;
}

void quitall() {
    DeskEntry e;
    while (editorglobals.shell.windcount > 0 && windat(int16_t(editorglobals.shell.windcount - 1), &e)) {
        const int16_t before = editorglobals.shell.windcount;
        runmain(kMsgClose, 0, e.window);
        // A handler that left its entry is taken off the list, so that quitting always ends.
        if (editorglobals.shell.windcount == before) dumpwind(e.window);
    }
    editorglobals.shell.quitflag = 1;
}

}  // namespace pellamy
