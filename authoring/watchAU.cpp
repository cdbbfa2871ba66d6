// The editing windows in the runtime's main loop, and the debugger's watchers (see watchAU.h).
#include "authoring/watchAU.h"

#include "authoring/authoringown.h"
#include "authoring/debugAU.h"
#include "authoring/filtersAU.h"
#include "authoring/scriptAU.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_view.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int16_t kWatcherFont = 4;  // Monaco
constexpr int16_t kWatcherSize = 10;
constexpr int16_t kRowHeight = 14;
constexpr int16_t kStripHeight = 24;   // the buttons across the variable watcher's top
constexpr int16_t kHeaderHeight = 18;  // the line under the strip: where the debugger stopped
constexpr int16_t kButtonWidth = 56;
constexpr const char* kButtons[] = {"Step", "Into", "Out", "Run", "Stop"};
constexpr int16_t kButtonCount = int16_t(std::size(kButtons));
// The function keys' codes (ToolboxEvents.h) the debugger takes.
constexpr uint8_t kF5 = 0x60, kF7 = 0x62, kF8 = 0x64, kF9 = 0x65, kF10 = 0x6D, kF11 = 0x67;
constexpr uint8_t kBackspace = 8;

bool scriptwindow(WindowRef w) {
    pellamy::DeskEntry e;
    return w && WindowKind(w) == kScriptEditorKind && pellamy::getwind(w, &e);
}

bool watcher(WindowRef w) {
    const AuthoringOwn& own = authoringown();
    return w && (w == own.messagewatcher || w == own.variablewatcher);
}

void drawtext(int16_t h, int16_t v, const std::string& text) {
    Str255 s{};
    s[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(s + 1, text.data(), s[0]);
    MoveTo(h, v);
    DrawString(s);
}

Rect buttonrect(int16_t i) {
    const int16_t left = int16_t(6 + i * (kButtonWidth + 4));
    return Rect{4, left, int16_t(kStripHeight - 4), int16_t(left + kButtonWidth)};
}

// Erases the watcher's window and sets the watchers' text: the window's port rectangle.
Rect beginwatcher(WindowRef w) {
    Rect port{};
    GetWindowPortBounds(w, &port);
    EraseRect(&port);
    TextFont(kWatcherFont);
    TextSize(kWatcherSize);
    TextFace(0);
    return port;
}

void drawvariablewatcher(WindowRef w) {
    const AuthoringOwn& own = authoringown();
    const Rect port = beginwatcher(w);
    for (int16_t i = 0; i < kButtonCount; i++) {
        const Rect r = buttonrect(i);
        FrameRect(&r);
        drawtext(int16_t(r.left + 8), int16_t(r.bottom - 5), kButtons[i]);
    }
    const std::string where = own.stopped
                                  ? "Stopped at line " + std::to_string(own.stopline) + " of " + own.stopowner
                              : !own.failure.empty() ? "Failed at " + own.failure
                              : own.running          ? std::string("Running")
                                                     : std::string("Not running");
    drawtext(6, int16_t(kStripHeight + kHeaderHeight - 5), where);
    int16_t v = int16_t(kStripHeight + kHeaderHeight + kRowHeight - 3);
    bool globals = false;
    for (const WatchedVariable& var : own.variables) {
        if (var.global && !globals) {
            globals = true;
            drawtext(6, v, "-- globals --");
            v = int16_t(v + kRowHeight);
        }
        drawtext(6, v, var.name + " = " + var.value);
        v = int16_t(v + kRowHeight);
        if (v > port.bottom) break;
    }
    FlushWindowRect(w, &port);
}

void drawmessagewatcher(WindowRef w) {
    const AuthoringOwn& own = authoringown();
    const Rect port = beginwatcher(w);
    drawtext(6, int16_t(kHeaderHeight - 5), "Filter: " + own.filter);
    MoveTo(0, kHeaderHeight);
    LineTo(port.right, kHeaderHeight);
    const std::vector<WatchedMessage> shown = filteredmessages();
    // The latest messages that fit, the newest at the bottom.
    const int32_t fit = std::max<int32_t>((port.bottom - kHeaderHeight - 4) / kRowHeight, 1);
    const size_t first = shown.size() > size_t(fit) ? shown.size() - size_t(fit) : 0;
    int16_t v = int16_t(kHeaderHeight + kRowHeight);
    for (size_t i = first; i < shown.size(); i++) {
        const std::string times = shown[i].count > 1 ? " (" + std::to_string(shown[i].count) + " times)" : "";
        drawtext(6, v, shown[i].name + times + "  to  " + shown[i].target);
        v = int16_t(v + kRowHeight);
    }
    FlushWindowRect(w, &port);
}

void drawwatcher(WindowRef w) {
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(GetWindowPort(w));
    if (w == authoringown().variablewatcher)
        drawvariablewatcher(w);
    else
        drawmessagewatcher(w);
    SetPort(saved);
}

WindowRef newwatcher(int16_t kind, const Rect& bounds, const char* title) {
    WindowRef w = CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute | kWindowResizableAttribute,
                                  -1, &bounds);
    SetWindowKind(w, kind);
    SetWindowTitle(w, title);
    ShowWindow(w);
    BringToFront(w);
    return w;
}

// A new value for the variable of the row, asked of the user.
void editvariable(int32_t row) {
    AuthoringOwn& own = authoringown();
    if (row < 0 || size_t(row) >= own.variables.size()) return;
    AskDialog ask;
    ask.prompt = "New value of " + own.variables[size_t(row)].name + ":";
    ask.answer = own.variables[size_t(row)].value;
    int16_t item = 0;
    std::string answer;
    if (dialogseam().askdialog(ask, &item, &answer) != 0 || item != 1) return;
    setvariable(size_t(row), answer);
    refreshwatchers();
}

void buttonpressed(int16_t button) {
    // The buttons from the left go on in these ways; the one after them abandons the run.
    static constexpr DebugMode kGoes[] = {DebugMode::stepover, DebugMode::stepinto, DebugMode::stepout,
                                          DebugMode::run};
    if (button >= 0 && button < int16_t(std::size(kGoes)))
        debuggo(kGoes[button]);
    else if (button == int16_t(std::size(kGoes)))
        debugabandon();
}

Point localof(WindowRef w, Point global) {
    const Rect b = WindowBounds(w);
    return Point{int16_t(global.v - b.top), int16_t(global.h - b.left)};
}

// A click in the script window's line-number margin: the breakpoint of the line there set or cleared
// (true), or false for a click elsewhere.
bool marginclick(WindowRef w, Point local) {
    ScriptSession* session = sessionof(w);
    if (!session || !pellamy::loadscriptwindow(w)) return false;
    const WEReference we = pellamy::currentinstance();
    LongRect view{}, dest{};
    WEGetViewRect(&view, we);
    WEGetDestRect(&dest, we);
    const int16_t g = pellamy::gutterwidth();
    if (local.v < view.top || local.v >= view.bottom || local.h < view.left - g - 5 || local.h >= view.left)
        return false;
    const int32_t line = _WEPixelToLine(local.v - dest.top, we) + 1;
    if (line < 1 || line > WECountLines(we)) return true;
    togglebreakpoint(session->owner, line);
    pellamy::drawLineNumbers();
    return true;
}

// The window's port current, for the platform and for the window seam, whose mouse the text engine
// tracks a click with (in the seam's port's coordinates).
void useport(WindowRef w) {
    SetPort(GetWindowPort(w));
    windowseam().SetPort(GetWindowPort(w));
}

// The editor's dispatch of an event of a script window, with the window's port current (the editor's
// own loop keeps it so; here the runtime's is current).
void toscript(WindowRef w, const EventRecord* e) {
    useport(w);
    pellamy::dispatchevent(e);
}

int16_t offerevent(const EventRecord* e);

void closescript(WindowRef w) {
    useport(w);
    pellamy::runmain(pellamy::kMsgClose, 0, w);
}

// The debugger's function keys: true when taken.
bool debuggerkey(const EventRecord* e) {
    if ((e->message & charCodeMask) != kFunctionKeyCharacter) return false;
    AuthoringOwn& own = authoringown();
    const uint8_t code = uint8_t((e->message >> 8) & 0xFF);
    const WindowRef front = FrontWindow();
    const bool editing = scriptwindow(front) || watcher(front);
    if (own.stopped == 1) {
        switch (code) {
        case kF5:
            debuggo(DebugMode::run);
            return true;
        case kF10:
            debuggo(DebugMode::stepover);
            return true;
        case kF11:
            debuggo(e->modifiers & shiftKey ? DebugMode::stepout : DebugMode::stepinto);
            return true;
        default:
            break;
        }
    }
    if (!editing && !own.stopped) return false;
    switch (code) {
    case kF9:
        if (ScriptSession* s = sessionof(front)) {
            togglebreakpoint(s->owner, insertionline(front));
            if (pellamy::loadscriptwindow(front)) pellamy::drawLineNumbers();
        }
        return true;
    case kF7:
        openmessagewatcher();
        return true;
    case kF8:
        openvariablewatcher();
        return true;
    default:
        return false;
    }
}

void watcherkey(WindowRef w, const EventRecord* e) {
    AuthoringOwn& own = authoringown();
    const uint8_t c = uint8_t(e->message & charCodeMask);
    if (e->modifiers & cmdKey) {
        if (c == 'w' || c == 'W') closewatcher(w);
        return;
    }
    if (w == own.messagewatcher) {
        if (c == kBackspace) {
            if (!own.filter.empty()) own.filter.pop_back();
        } else if (c >= ' ') {
            own.filter.push_back(char(c));
        }
        drawwatcher(w);
        return;
    }
    // The buttons' keys, in the buttons' order.
    constexpr std::string_view kButtonKeys = "sior.";
    if (const size_t b = kButtonKeys.find(char(c)); b != std::string_view::npos) buttonpressed(int16_t(b));
}

// Control-Home and Control-End: the insertion point at the text's start or end, or with shift the
// selection widened from where it starts (or ends) to there; shown and kept in view.
void textend(WindowRef w, bool end, bool widen) {
    useport(w);
    if (!pellamy::loadscriptwindow(w)) return;
    const WEReference we = pellamy::currentinstance();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we);
    const int32_t to = end ? WEGetTextLength(we) : 0;
    if (!widen)
        WESetSelection(to, to, we);
    else if (end)
        WESetSelection(a, to, we);
    else
        WESetSelection(to, b, we);
    pellamy::viewinsert(true);
    pellamy::showdrawn();
    pellamy::storescriptwindow();
}

// The edit item of the script window's Edit menu that Select All is.
constexpr int16_t kSelectAllItem = 9;

void scriptkey(WindowRef w, const EventRecord* e) {
    const uint8_t c = uint8_t(e->message & charCodeMask);
    if (e->modifiers & cmdKey) {
        if (c == 's' || c == 'S') {
            savesession(sessionof(w));
            return;
        }
        if (c == 'w' || c == 'W') {
            closescript(w);
            return;
        }
        // The window has no menu bar of its own here: Select All, and the text's ends, are keys.
        if (c == 'a' || c == 'A') {
            useport(w);
            pellamy::runmain(pellamy::kMsgEditMenu, kSelectAllItem, w);
            return;
        }
        if (c == kHomeCharacter || c == kEndCharacter) {
            textend(w, c == kEndCharacter, (e->modifiers & shiftKey) != 0);
            return;
        }
        useport(w);
        pellamy::runmain(pellamy::kMsgCommandKey, c, w);
        return;
    }
    toscript(w, e);
}

int16_t mousedown(const EventRecord* e) {
    WindowRef w = 0;
    const int16_t part = FindWindow(e->where, &w);
    if (filtereditor(w)) return filterevent(w, e);
    if (!scriptwindow(w) && !watcher(w)) {
        // A click elsewhere (a card window's): the scripts changed are handed back first, so that the
        // click runs them.
        savesessions();
        return 0;
    }
    if (scriptwindow(w)) {
        if (part == inContent && FrontWindow() == w && marginclick(w, localof(w, e->where))) return 1;
        if (part == inGoAway) {
            if (TrackBox(w, e->where, inGoAway)) closescript(w);
            return 1;
        }
        toscript(w, e);
        return 1;
    }
    switch (part) {
    case inGoAway:
        if (TrackBox(w, e->where, inGoAway)) closewatcher(w);
        break;
    case inDrag:
        lowdrag(w, e->where, 0);
        break;
    case inContent: {
        if (FrontWindow() != w) BringToFront(w);
        if (w != authoringown().variablewatcher) break;
        const Point local = localof(w, e->where);
        if (const int16_t b = watcherbutton(local); b >= 0)
            buttonpressed(b);
        else
            editvariable(variablerow(local));
        break;
    }
    default:
        break;
    }
    return 1;
}

}  // namespace

int16_t watcherbutton(Point local) {
    for (int16_t i = 0; i < kButtonCount; i++) {
        const Rect r = buttonrect(i);
        if (PtInRect(local, &r)) return i;
    }
    return -1;
}

int32_t variablerow(Point local) {
    const AuthoringOwn& own = authoringown();
    int32_t v = kStripHeight + kHeaderHeight;
    if (local.v < v) return -1;
    bool globals = false;
    for (size_t i = 0; i < own.variables.size(); i++) {
        if (own.variables[i].global && !globals) {
            globals = true;
            v += kRowHeight;  // the globals' heading
        }
        if (local.v >= v && local.v < v + kRowHeight) return int32_t(i);
        v += kRowHeight;
    }
    return -1;
}

WindowRef openmessagewatcher() {
    AuthoringOwn& own = authoringown();
    if (!own.messagewatcher) {
        own.messages.clear();
        own.messagewatcher = newwatcher(kMessageWatcherKind, Rect{400, 20, 660, 500}, "Message Watcher");
        listen();
    }
    BringToFront(own.messagewatcher);
    drawwatcher(own.messagewatcher);
    return own.messagewatcher;
}

WindowRef openvariablewatcher() {
    AuthoringOwn& own = authoringown();
    if (!own.variablewatcher) {
        own.variablewatcher = newwatcher(kVariableWatcherKind, Rect{370, 520, 660, 1000}, "Variable Watcher");
        listen();
    }
    readvariables();
    BringToFront(own.variablewatcher);
    drawwatcher(own.variablewatcher);
    return own.variablewatcher;
}

void closewatcher(WindowRef window) {
    AuthoringOwn& own = authoringown();
    if (window == own.messagewatcher) {
        own.messagewatcher = 0;
        own.messages.clear();
    } else if (window == own.variablewatcher) {
        own.variablewatcher = 0;
    } else {
        return;
    }
    DisposeWindow(window);
    listen();
}

void refreshwatchers() {
    const AuthoringOwn& own = authoringown();
    if (own.messagewatcher) drawwatcher(own.messagewatcher);
    if (own.variablewatcher) drawwatcher(own.variablewatcher);
}

void showstop() {
    const AuthoringOwn& own = authoringown();
    openscriptof(own.stopowner, own.stopline);
    openvariablewatcher();
}

void waitatstop() {
    AuthoringOwn& own = authoringown();
    while (own.stopped == 1) {
        EventRecord e{};
        bool came = FetchEventFromInternalQueue(&e);
        if (!came && toolbox().headless()) {
            // Nobody can answer the stop: the script runs on.
            debuggo(DebugMode::run);
            break;
        }
        if (!came) came = WaitNextEvent(everyEvent, &e, 3);
        editingevent(came ? &e : nullptr);
    }
}

int16_t editingevent(const EventRecord* e) {
    // The editing windows draw in their own ports: the runtime's current ports come back after them.
    GrafPtr port = 0;
    GetPort(&port);
    const GrafPtr seamport = windowseam().GetPort();
    const int16_t taken = offerevent(e);
    SetPort(port);
    windowseam().SetPort(seamport);
    return taken;
}

namespace {

// The script windows the window manager moved or sized since the last pass hear of it, as the
// editor's own loop tells them (the runtime's loop tells only its card windows).
void checkmoves() {
    for (ScriptSession& s : authoringown().sessions) {
        if (!s.window) continue;
        const Rect now = WindowBounds(s.window);
        if (now.top == s.bounds.top && now.left == s.bounds.left && now.bottom == s.bounds.bottom &&
            now.right == s.bounds.right)
            continue;
        s.bounds = now;
        useport(s.window);
        pellamy::runmain(pellamy::kMsgResized, 0, s.window);
    }
}

// The window the desktop gave the focus (a click on its frame, the window manager's keys) comes in
// front, as a click in it brings it, so that the keys typed next go to it: a script window is selected
// with its activation, a watcher or the filter editor brought in front, and a window of the runtime's
// brought in front of the editing window that had the keys.
void takefocus() {
    WindowRef w = 0;
    if (!TakeWindowFocused(&w) || w == FrontWindow() || GetWindowClass(w) != kDocumentWindowClass) return;
    const WindowRef front = FrontWindow();
    if (scriptwindow(w)) {
        useport(w);
        pellamy::selectwind(w);
    } else if (watcher(w) || filtereditor(w) || scriptwindow(front) || watcher(front) ||
               filtereditor(front)) {
        BringToFront(w);
    }
}

int16_t offerevent(const EventRecord* e) {
    checkmoves();
    takefocus();
    if (!e) {
        if (const WindowRef front = FrontWindow(); scriptwindow(front)) {
            useport(front);
            pellamy::runmain(pellamy::kMsgIdle, 0, front);
        }
        return 0;
    }
    switch (e->what) {
    case keyDown:
    case autoKey: {
        if (e->what == keyDown && debuggerkey(e)) return 1;
        const WindowRef front = FrontWindow();
        if (filtereditor(front)) return e->what == keyDown ? filterevent(front, e) : 1;
        if (watcher(front)) {
            if (e->what == keyDown) watcherkey(front, e);
            return 1;
        }
        if (scriptwindow(front)) {
            scriptkey(front, e);
            return 1;
        }
        return 0;
    }
    case mouseDown:
        return mousedown(e);
    case updateEvt:
    case activateEvt: {
        const WindowRef w = WindowRef(e->message);
        if (filtereditor(w)) return e->what == updateEvt ? filterevent(w, e) : 1;
        if (scriptwindow(w)) {
            toscript(w, e);
            return 1;
        }
        if (watcher(w)) {
            if (e->what == updateEvt) {
                BeginUpdate(w);
                drawwatcher(w);
                EndUpdate(w);
            }
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace
