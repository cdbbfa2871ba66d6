// The script editor window's handler (see wescriptMP.h): opening and closing, the per-window state,
// saving, keys, clicks, the Edit and Script menu items, idle re-colouring.
#include "editor/wescript/wescriptMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_system.h"
#include "editor/browsers/projMP_open.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "editor/store/starMP.h"
#include "editor/store/userpropsMP.h"
#include "editor/wescript/wescriptMP_color.h"
#include "editor/wescript/wescriptMP_dialogs.h"
#include "editor/wescript/wescriptMP_edit.h"
#include "editor/wescript/wescriptMP_field.h"
#include "editor/shell/screenMP.h"
#include "editor/wescript/wescriptMP_view.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/files/Files.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Drag.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "platform/text/ScriptManager.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/filesystem/dropRT.h"
#include "runtime/interpreter/checkRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_prefs.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace pellamy {

static_assert(offsetof(ScriptWindowData, ownerkind) == kScriptKindOffset &&
              offsetof(ScriptWindowData, holderid) == kScriptIdOffset &&
              offsetof(ScriptWindowData, secondkey) == kScriptSecondIdOffset);

namespace {

constexpr int16_t kNoErrorsItem = 15;  // of kMessageList: the note of a script checked without an error
constexpr int16_t kOpenBytes = 0;      // 70,000 bytes asked of nomemory
constexpr int32_t kOpenRequest = 70000;
constexpr uint16_t kCommandKey = 0x100, kOptionKey = 0x800;
constexpr int16_t kScriptMenuResource = 9, kScriptEditMenuResource = 28;
// The text's contextual menu: its id, and the item of its list that holds its items.
constexpr int16_t kScriptContextMenu = 8000, kContextList = 8000, kScriptContextItems = 12;

EditorScriptState& st() {
    return editorglobals.script;
}

WEReference we() {
    return st().templang.we;
}

// The first open in the process: colouring, line numbers and the colour table.
void readscriptprefs() {
    EditorScriptState& s = st();
    if (s.prefsread) return;
    CFStringRef runtime = CFStringCreateWithCString(nullptr, kRuntimePrefsDomain, kCFStringEncodingUTF8);
    const uint32_t e = _WEFontFamilyToTextEncoding(scriptfont());
    const bool twobyte = editorglobals.core.twobytescript || e == 1 || e == 2 || e == 3 || e == 25;
    s.usesyntaxcolor = !twobyte && GetPreferenceFlag("Use Syntax Coloring", runtime);
    s.showlinenumbers = GetPreferenceFlag("Show Line Numbers", runtime);
    std::memcpy(s.colors, defaultColors, sizeof s.colors);
    CFStringRef key = CFStringCreateWithCString(nullptr, "Syntax Group Colors", kCFStringEncodingUTF8);
    Handle table = CFPreferencesGetAppHandleValue(key, runtime);
    if (table && GetHandleSize(table) == Size(sizeof s.colors))
        std::memcpy(s.colors, HandlePtr(table), sizeof s.colors);
    if (table) DisposeHandle(table);
    CFRelease(key);
    CFRelease(runtime);
    s.prefsread = 1;
}

// The text's height, and whether it is taller than the view.
bool tallerthanview() {
    LongRect v{};
    WEGetViewRect(&v, we());
    return WEGetHeight(0, WECountLines(we()), we()) > v.bottom - v.top;
}

void setscroll(int32_t value) {
    SetControl32BitValue(st().templang.vbar, value);
    scrolltext();
}

void changed() {
    st().templang.changetime = TickCount();
}

void commontail(const char* routine, int16_t line) {
    markchanged(routine, line);
    const int16_t inhibited = WEFeatureFlag(featureNoRedraw, 1, we());
    fixbar();
    fixtop(true);
    viewinsert(true);
    WEFeatureFlag(featureNoRedraw, inhibited, we());
    drawLineNumbers();
}

// A dropped file goes into the text as its path (or, with command or control, its contents): the text
// engine asks this for an item that has no text of its own.
OSErr translatefiledrag(DragRef drag, DragItemRef item, OSType flavour, Handle data, int32_t, WEReference) {
    DragSeam& ds = dragseam();
    Handle path = NewHandle(0);
    if (!path) return memFullErr;
    if (ds.GetFlavorData(drag, item, kDragFlavorTypeHFS, path) != noErr || GetHandleSize(path) == 0) {
        DisposeHandle(path);
        return kErrBadFlavour;
    }
    DroppedFile file;
    file.posix.assign(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
    DisposeHandle(path);
    uint16_t count = 0;
    ds.CountDragItems(drag, &count);
    file.count = count;
    for (uint16_t i = 1; i <= count; i++) {
        DragItemRef ref = 0;
        if (ds.GetDragItemReferenceNumber(drag, i, &ref) == noErr && ref == item) file.index = i - 1;
    }
    uint16_t now = 0, down = 0, up = 0;
    ds.GetDragModifiers(drag, &now, &down, &up);
    file.keys = now;
    return translatehfsproc(file, flavour, data);
}

// Tab and option-Tab: the whole text indented again (stripped with auto-indentation on).
void reindent() {
    EditorScriptState& s = st();
    const WEReference w = we();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    Handle text = WEGetText(w);
    indent(text, &a, &b, s.doindent ? 0 : int16_t(scriptindent()), 1);
    int32_t n = GetHandleSize(text);
    while (n > 0 && HandlePtr(text)[n - 1] == 0) n--;
    SetHandleSize(text, n);
    WEUseText(text, w);
    WEReset(w);
    SetAutoIndentFlag(w, s.doindent != 0);
    WECalText(w);
    WESetSelection(std::min(a, n), std::min(b, n), w);
    colorize(-1, -1, w);
    drawLineNumbers();
    updateview();
}

}  // namespace

uint32_t currentinstance() {
    return we();
}

int16_t loadscriptwindow(WindowRef window) {
    DeskEntry e;
    if (!getwind(window, &e) || e.kind != kScriptEditor || !HandleIsLive(e.privatedata) ||
        GetHandleSize(e.privatedata) != Size(sizeof(ScriptWindowData)))
        return 0;
    EditorScriptState& s = st();
    s.window = window;
    s.project = e.project;
    std::memcpy(&s.templang, HandlePtr(e.privatedata), sizeof s.templang);
    ScriptTail t{};
    std::memcpy(&t, s.templang.tail, sizeof t);
    unpacktail(t, &s.longcode);
    SetPort(GetWindowPort(window));
    return 1;
}

void storescriptwindow() {
    EditorScriptState& s = st();
    DeskEntry e;
    if (!s.window || !getwind(s.window, &e) || !HandleIsLive(e.privatedata)) return;
    ScriptTail t{};
    packtail(s.longcode, &t);
    std::memcpy(s.templang.tail, &t, sizeof t);
    std::memcpy(HandlePtr(e.privatedata), &s.templang, sizeof s.templang);
}

void savecase() {
    EditorScriptState& s = st();
    const WEReference w = we();
    if (!_WERecOf(w) || !HandleIsLive(s.templang.script)) return;
    WEClearUndo(w);
    WEResetModCount(w);
    Handle script = s.templang.script;
    const int32_t n = WEGetTextLength(w);
    SetHandleSize(script, n);
    std::memcpy(HandlePtr(script), HandlePtr(WEGetText(w)), size_t(n));
    int32_t a = 0, b = 0;
    indent(script, &a, &b, 0, 1);
    ScriptTail t{};
    packtail(s.longcode, &t);
    std::memcpy(s.templang.tail, &t, sizeof t);
    SetHandleSize(script, GetHandleSize(script) + kScriptTailSize);
    std::memcpy(HandlePtr(script) + GetHandleSize(script) - kScriptTailSize, &t, sizeof t);
}

int16_t openscriptwindow(ProjectContext* project, const EditorObjectRequest* request) {
    if (!request) return 1;
    if (WindowRef open =
            haswind(kScriptEditor, project, request->record, request->windrecord, request->kind)) {
        selectwind(open);
        return 0;
    }
    ScriptOpenRequest r;
    r.ownerkind = request->kind;
    r.holderid = request->record;
    r.secondkey = request->windrecord;
    r.titlenumber = request->id;
    r.name = request->name;
    r.script = request->script;
    r.from = request->zoomfrom;
    return doOpen(project, &r);
}

int16_t doOpen(ProjectContext* project, const ScriptOpenRequest* request) {
    return doOpenWith(project, request, cacheholder());
}

int16_t doOpenWith(ProjectContext* project, const ScriptOpenRequest* request, const ScriptHolder& holder) {
    EditorScriptState& s = st();
    if (!request || !HandleIsLive(request->script) || GetHandleSize(request->script) < kScriptTailSize)
        return 1;
    if (nomemory(kOpenRequest)) {
        domessage(kMessageList, 10, kOpenBytes);
        return 1;
    }
    if (GetHandleSize(request->script) > 7 && securescript(request->script) != kScriptPlain) {
        domessage(kMessageList, 11, 0);
        return 1;
    }
    if (isabort()) return 1;
    readscriptprefs();
    s.doindent = 1;
    s.blockcursor = GetUseBlockCursor() ? 1 : 0;

    trimscriptend(request->script);
    Handle copy = request->script;
    if (HandToHand(&copy) != noErr) {
        PYBeep(0);
        return 1;
    }
    ScriptWindowData data{};
    data.ownerkind = request->ownerkind;
    data.holderid = request->holderid;
    data.secondkey = request->secondkey;
    data.script = request->script;
    data.holder = &holder;
    ScriptTail t{};
    getail(copy, &t, int16_t(kScriptTailSize));
    std::memcpy(data.tail, &t, sizeof t);
    unpacktail(t, &s.longcode);
    // A tail that keeps no window rectangle (the empty script of an object that never had one) opens
    // the window where a new script's opens.
    if (EmptyRect(&s.longcode.window)) s.longcode.window = ScriptSettings{}.window;
    if (int16_t err = holder.hold(project, request->holderid)) {
        DisposeHandle(copy);
        checkerr(err, "wescriptMP.ii", "doOpen", 1493);
        return 1;
    }

    // The window opens where its tail keeps it, on the screen, and at least as wide as its strip of
    // popup buttons: a script the player made keeps a rectangle too narrow for the last of them. The
    // tail's rectangle changes only when the window is moved or resized.
    Rect bounds = s.longcode.window;
    bounds.right = int16_t(std::max<int32_t>(bounds.right, bounds.left + kPopupStripWidth));
    WindowRef window = CreateNewWindow(kDocumentWindowClass,
                                       kWindowCloseBoxAttribute | kWindowFullZoomAttribute |
                                           kWindowCollapseBoxAttribute | kWindowResizableAttribute,
                                       -1, &bounds);
    const Rect placed = clampWindowToAvailablePositioningBounds(window, bounds);
    SetWindowBounds(window, &placed);
    SetPort(GetWindowPort(window));
    ControlRef root = 0;
    CreateRootControl(window, &root);
    DeskEntry e;
    e.kind = kScriptEditor;
    e.window = window;
    e.privatedata = NewHandleClear(Size(sizeof(ScriptWindowData)));
    e.project = project;
    addwind(&e);
    s.window = window;
    s.project = project;
    s.templang = data;
    // The proxy: the project's file; an untitled project has none to show.
    if (std::string path;
        project && !project->untitled && FSRefMakePath(&project->store.fsref, &path) == noErr)
        SetWindowProxyPath(window, path);
    // The wheel's handler, which the main loop finds on the window.
    const WheelProc wheel = PscriRThandlemousewheelproc;
    SetWindowProperty(window, kRedrawCreator, kWheelTag, sizeof wheel, &wheel);

    Rect port{};
    GetWindowPortBounds(window, &port);
    LongRect view{}, dest{};
    Rect vbar{}, hbar{};
    textrects(port, kScrollBarWidth, &view, &dest, &vbar, &hbar);
    view.top += 1;
    dest.top += 1;
    dest.right = dest.left + 4096;
    s.templang.vbar = NewControl(window, &vbar, "", true, 0, 0, 0, kControlScrollBarLiveProc, 0);
    s.templang.hbar = NewControl(window, &hbar, "", true, 0, 0, 2048, kControlScrollBarLiveProc, 0);
    EmbedControl(s.templang.vbar, root);
    EmbedControl(s.templang.hbar, root);

    TextFont(scriptfont());
    TextSize(scriptsize());
    TextFace(0);
    WEReference w = 0;
    WENew(&dest, &view, 1u << featureNoRedraw, &w);
    s.templang.we = w;
    SetScriptEditorFieldFlag(w, true);
    WEFeatureFlag(featureAutoScroll, 0, w);
    WEFeatureFlag(featureSmartCutPaste, 1, w);
    WEFeatureFlag(featureUndo, 1, w);
    WEFeatureFlag(featureMultiUndo, 1, w);
    WEFeatureFlag(featureDragDrop, 1, w);
    // Two-byte text: a two-byte script system, or a script font of a two-byte script.
    const ScriptCode fontscript = FontToScript(scriptfont());
    if (editorglobals.core.twobytescript || fontscript == smJapanese || fontscript == smTradChinese ||
        fontscript == smKorean || fontscript == smSimpChinese)
        _WERecOf(w)->statusWord |= statusManyScripts;
    if (s.blockcursor) {
        const uint8_t one = 1;
        WESetProperty(kWEPropertyCreator, kWEPropBlockCursor, 1, &one, w);
    }
    WEInstallCrOnlyHook(w);
    _WERecOf(w)->wordBreakHook = WEScriptWordBreak;
    _WERecOf(w)->clickLoopHook = PscriMPautotext;
    // Drags over the window and drops into it: the handlers load the window's state first.
    if (InstallTrackingHandler(MyTrackingHandler, window, nullptr) == noErr) {
        if (InstallReceiveHandler(MyReceiveHandler, window, nullptr) != noErr)
            RemoveTrackingHandler(MyTrackingHandler, window);
        else
            _WERecOf(w)->translateDragHook = translatefiledrag;
    }

    int32_t a = 0, b = 0;
    indent(copy, &a, &b, 0, 1);
    WEUseText(copy, w);
    SetAutoIndentSize(w, scriptindent());
    SetAutoIndentSpaceWidth(w);
    SetAutoIndentFlag(w, true);
    SetEditorFieldMaxWidth(w, 0);
    fixrecord();
    maketitle(request->name, kTitleScriptEditor, request->ownerkind, window, request->titlenumber);
    fixbar();
    fixtop(false);
    const int32_t at = std::clamp<int32_t>(s.longcode.selstart, 0, WEGetTextLength(w));
    WESetSelection(at, at, w);
    SetControl32BitValue(s.templang.vbar, s.longcode.scroll);
    viewinsert(false);
    scrolltext();
    colorize(-1, -1, w);
    WEFeatureFlag(featureNoRedraw, 0, w);
    WEResetModCount(w);
    WEActivate(w);
    ShowWindow(window);
    redrawcontents();
    storescriptwindow();
    // The old front window deactivated, this one activated with its menus (already in front once
    // shown: then only the activation).
    if (FrontWindow() == window)
        runscript(kMsgActivate, 0, window);
    else
        selectwind(window);
    return 0;
}

namespace {

void closewindow() {
    EditorScriptState& s = st();
    const WindowRef window = s.window;
    const WEReference w = we();
    // A window the tiling arranged goes back to the rectangle it had before.
    Rect tiled{};
    if (GetWindowProperty(window, kZoomCreator, kTileTag, sizeof tiled, &tiled) == noErr)
        s.longcode.window = tiled;
    s.longcode.scroll = int16_t(GetControl32BitValue(s.templang.vbar));
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    s.longcode.selstart = a;
    savecase();
    if (s.templang.holder)
        checkerr(s.templang.holder->release(s.project, s.templang.holderid), "wescriptMP.ii", "scriptclose",
                 1140);
    RemoveTrackingHandler(MyTrackingHandler, window);
    RemoveReceiveHandler(MyReceiveHandler, window);
    WEDispose(w);
    DeskEntry e;
    if (getwind(window, &e) && e.privatedata) DisposeHandle(e.privatedata);
    if (FrontWindow() == window) {
        for (int16_t m = kFirstWindowMenu; m <= kLastWindowMenu; m++) deletemenu(m);
        deletedummy();
        redrawmenubar();
    }
    dumpwind(window);
    DisposeWindow(window);
    buildwindmenu();
    s.window = 0;
    s.templang = ScriptWindowData{};
}

// After a Return (plain or continued) with auto-indentation on: the new line starts with no spaces of
// its own (the engine shows its indentation), and the lines around it are coloured again.
void afterreturn(WEReference w) {
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    int32_t e = a;
    const uint8_t* t = HandlePtr(WEGetText(w));
    while (e < WEGetTextLength(w) && t[e] == ' ') e++;
    if (e > a) {
        WESetSelection(a, e, w);
        WEDelete(w);
    }
    removeleadingblanks(&a, &b);
    WESetSelection(a, a, w);
    int32_t ls = 0, le = 0;
    WEGetLineRange(WEOffsetToLine(std::max(a - 1, 0), w), &ls, &le, w);
    colorize(ls, a, w);
    drawLineNumbers();
    updateview();
}

void doKey(uint16_t key) {
    EditorScriptState& s = st();
    const WEReference w = we();
    const uint16_t mods = editorglobals.shell.event.modifiers;
    if (key == 9 && (mods & kOptionKey)) {
        s.doindent = !s.doindent;
        WEClearUndo(w);
        reindent();
        commontail("doKey", 1835);
        return;
    }
    if (key == 13 && (mods & kOptionKey)) {
        const uint8_t cont[2] = {kContinuationChar, kCarriageReturn};
        const int16_t inhibited = WEFeatureFlag(featureNoRedraw, 1, w);
        WEInsert(cont, 2, Handle{}, Handle{}, w);
        WEFeatureFlag(featureNoRedraw, inhibited, w);
        changed();
        if (s.doindent) afterreturn(w);
        commontail("doKey", 1835);
        return;
    }
    if (key == 5 && (mods & kCommandKey)) {
        const bool front = editorglobals.shell.prefs.helpinbackground == 0;
        dosyntaxhelp((mods & 0x200) ? !front : front);
        return;
    }
    if (key == 5 || (key == ';' && (mods & kCommandKey))) {
        dohelptemplate();
        return;
    }
    if ((key == '-' || key == '=') && (mods & kCommandKey)) {
        commentit(key == '-');
        markchanged("doKey", 1835);
        return;
    }
    LongRect v{};
    WEGetViewRect(&v, w);
    const int32_t value = GetControl32BitValue(s.templang.vbar),
                  max = GetControl32BitMaximum(s.templang.vbar);
    if (key == 1 || key == 4 || key == 11 || key == 12) {
        if (!tallerthanview()) return;
        const int32_t page = std::min<int32_t>(v.bottom - v.top - lineheight(), max);
        if (key == 1) setscroll(0);
        if (key == 4) setscroll(max);
        if (key == 11) setscroll(value - std::min(page, value));
        if (key == 12) setscroll(value + std::min(page, max - value));
        return;
    }
    if (key == 9) {
        reindent();
        commontail("doKey", 1835);
        return;
    }
    if (!s.doindent) SetAutoIndentFlag(w, false);
    int32_t a0 = 0, b0 = 0;
    WEGetSelection(&a0, &b0, w);
    if (key == 8 || key == 127) {
        WEKey(key, mods, w);
        if (s.doindent) SetAutoIndentFlag(w, true);
        int32_t a = 0, b = 0;
        WEGetSelection(&a, &b, w);
        colorize(a, b, w);
        drawLineNumbers();
        changed();
        commontail("doKey", 1835);
        return;
    }
    const bool arrow = key >= 28 && key <= 31;
    int32_t before = 0;
    GetEditorFieldMaxWidth(w, &before);
    const int32_t line = WEOffsetToLine(a0, w);
    WEKey(key, mods, w);
    if (s.doindent) SetAutoIndentFlag(w, true);
    changed();
    if ((!arrow && s.doindent) || key == 13) {
        const int32_t last = std::min(WEOffsetToLine(a0, w) + 1, WECountLines(w) - 1);
        _WERecalSlops(line, std::max(line, last), w);
    }
    if (key == 13 && s.doindent) afterreturn(w);
    int32_t after = 0;
    GetEditorFieldMaxWidth(w, &after);
    if (after >= before) {
        // The widest line and 4 pixels, and room for a block caret after its last character.
        LongRect d{};
        WEGetDestRect(&d, w);
        d.right = d.left + after + 4 + (s.blockcursor ? CharWidthIn(' ', scriptfont(), scriptsize(), 0) : 0);
        WESetDestRect(&d, w);
    }
    if (!arrow) {
        int32_t a = 0, b = 0;
        WEGetSelection(&a, &b, w);
        colorize(std::min(a0, a), b, w);
    }
    commontail("doKey", 1835);
}

// A coloured copy of the indented text: a scratch instance over the window's rectangles in the script's
// font takes the text, colours it whole and copies the selection with its styles. False when the
// instance could not be made (the text handle is still the caller's then).
bool copycoloured(Handle text, int32_t a, int32_t b, WEReference w) {
    LongRect dest{}, view{};
    WEGetDestRect(&dest, w);
    WEGetViewRect(&view, w);
    WEReference scratch = 0;
    if (WENew(&dest, &view, 1u << featureNoRedraw, &scratch) != noErr || !scratch) return false;
    RunStyle style{};
    style.fontFamily = scriptfont();
    style.pointSize = scriptsize();
    WEUseText(text, scratch);  // the instance owns the text from here
    WESetSelection(0, WEGetTextLength(scratch), scratch);
    WESetStyle(weDoFontFamily | weDoPointSize, &style, scratch);
    colorize(-1, -1, scratch);
    WESetSelection(a, b, scratch);
    if (WECopy(scratch) != noErr) PYBeep(0);
    WEDispose(scratch);
    return true;
}

// Copy with indentation: the selection as the script indents it, on the clipboard coloured as the
// window shows it (as plain text without the colouring).
void copyindented() {
    const WEReference w = we();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    Handle copy = indent(WEGetText(w), &a, &b, GetAutoIndentSize(w), 0);
    if (!copy) return;
    if (st().usesyntaxcolor && copycoloured(copy, a, b, w)) return;
    ClipboardSeam& clip = clipboardseam();
    if (clip.ClearCurrentScrap() != 0)
        PYBeep(0);
    else
        clip.PutScrapFlavor(FourCC("TEXT"), HandlePtr(copy) + a, b - a);
    DisposeHandle(copy);
}

void doedit(int16_t item) {
    const WEReference w = we();
    int32_t a = 0, b = 0;
    switch (item) {
    case 1:
    case 2:
        if (item == 1)
            WEUndo(w);
        else
            WERedo(w);
        WEGetSelection(&a, &b, w);
        colorize(a, b, w);
        updateview();
        break;
    case 4:
        WECut(w);
        colorize(-1, -1, w);
        markchanged("doedit", 2282);
        break;
    case 5:
        WECopy(w);
        break;
    case 6:
        WEPasteTextMinusIndenting(w);
        colorize(-1, -1, w);
        markchanged("doedit", 2349);
        break;
    case 7:
        WEDelete(w);
        markchanged("doedit", 2354);
        WEGetSelection(&a, &b, w);
        colorize(a, b, w);
        break;
    case 9:
        WESetSelection(0, WEGetTextLength(w), w);
        updateview();
        break;
    case 11:
        copyindented();
        break;
    default:
        break;
    }
    fixbar();
    fixtop(false);
    viewinsert(true);
    drawLineNumbers();
    changed();
}

// Stores a switch as a 16-bit number under its key and writes the domain at once.
void writeswitch(const char* key, CFStringRef domain, int16_t value) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFNumberRef v = CFNumberCreate(nullptr, kCFNumberSInt16Type, &value);
    CFPreferencesSetAppValue(k, v, domain);
    CFPreferencesAppSynchronize(domain);
    CFRelease(v);
    CFRelease(k);
}

CFStringRef runtimedomain() {
    return CFStringCreateWithCString(nullptr, kRuntimePrefsDomain, kCFStringEncodingUTF8);
}

// Sends the message to every script window (the current one's state is stored first and loaded again
// after).
void everyscriptwindow(int16_t message, int16_t then) {
    const WindowRef current = st().window;
    storescriptwindow();
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++) {
        if (e.kind != kScriptEditor) continue;
        runscript(message, 0, e.window);
        if (then >= 0) runscript(then, 0, e.window);
    }
    loadscriptwindow(current);
}

// Puts the stored script back into the window, after asking.
void revert() {
    EditorScriptState& sc = st();
    const WEReference w = we();
    if (doalert(kMessageList, 9, 14, 0, 75, 81, 0) != 1) return;
    const int16_t inhibited = WEFeatureFlag(featureNoRedraw, 1, w);
    WEReset(w);
    WEClearUndo(w);
    WEResetModCount(w);
    WESetSelection(0, WEGetTextLength(w), w);
    WEDelete(w);
    Handle copy = sc.templang.script;
    if (HandToHand(&copy) != noErr) {
        PYBeep(0);
    } else {
        ScriptTail t{};
        getail(copy, &t, int16_t(kScriptTailSize));
        std::memcpy(sc.templang.tail, &t, sizeof t);
        unpacktail(t, &sc.longcode);
        WEInsert(HandlePtr(copy), GetHandleSize(copy), Handle{}, Handle{}, w);
        DisposeHandle(copy);
    }
    fixrecord();
    WESetSelection(0, 0, w);
    WEClearUndo(w);
    WEResetModCount(w);
    WEFeatureFlag(featureNoRedraw, inhibited, w);
    weConsolidateStyles(w);
    WECalText(w);
    fixbar();
    fixtop(false);
    viewinsert(true);
    colorize(-1, -1, w);
    redrawcontents();
}

// Balance: widens the selection one step (a bracketed or quoted part of a line, the line, the
// statement's continued lines, the whole lines, the enclosing block).
void balance() {
    const WEReference w = we();
    const uint8_t* t = HandlePtr(WEGetText(w));
    const int32_t n = WEGetTextLength(w);
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    int32_t ls = 0, le = 0, ls2 = 0, le2 = 0;
    WEGetLineRange(WEOffsetToLine(a, w), &ls, &le, w);
    WEGetLineRange(WEOffsetToLine(std::max(a, b - 1), w), &ls2, &le2, w);
    const bool oneline = ls == ls2;
    const int32_t lineend = le > ls && t[le - 1] == kCarriageReturn ? le - 1 : le;
    if (oneline) {
        static const uint8_t open[] = {'"', '[', '(', 0xC7}, close[] = {'"', ']', ')', 0xC8};
        for (int32_t i = a - 1; i >= ls; i--) {
            const uint8_t* o = std::find(open, open + 4, t[i]);
            if (o == open + 4) continue;
            const uint8_t partner = close[o - open];
            for (int32_t k = b; k < lineend; k++)
                if (t[k] == partner && !(i == a - 1 && k == b)) {
                    WESetSelection(i, k + 1, w);
                    return;
                }
            if (i < a - 1 || b == a) break;
        }
        if (!(a == ls && b >= lineend)) {
            WESetSelection(ls, le, w);
            return;
        }
    }
    // The statement's continued lines ("¬" outside quotes and comments).
    auto continues = [&](int32_t start, int32_t end) {
        bool inside = false;
        for (int32_t i = start; i < end; i++) {
            if (t[i] == '"') inside = !inside;
            if (!inside && t[i] == '-' && i + 1 < end && t[i + 1] == '-') return false;
            if (!inside && t[i] == kContinuationChar) return true;
        }
        return false;
    };
    int32_t first = WEOffsetToLine(a, w), last = WEOffsetToLine(std::max(a, b - 1), w);
    const int32_t lines = WECountLines(w);
    int32_t s0 = 0, e0 = 0;
    while (first > 0) {
        WEGetLineRange(first - 1, &s0, &e0, w);
        if (!continues(s0, e0)) break;
        first--;
    }
    while (last + 1 < lines) {
        WEGetLineRange(last, &s0, &e0, w);
        if (!continues(s0, e0)) break;
        last++;
    }
    int32_t fs = 0, fe = 0, ts = 0, te = 0;
    WEGetLineRange(first, &fs, &fe, w);
    WEGetLineRange(last, &ts, &te, w);
    if (fs != a || te != b) {
        WESetSelection(fs, te, w);
        return;
    }
    // The enclosing block: up to the nearest line of a smaller level, down to the line after of that level.
    const WERec* r = _WERecOf(w);
    const int16_t level = _WELine(r, first)->lineIndentCount;
    int32_t up = first - 1;
    while (up >= 0 && (_WELine(r, up)->lineIndentCount >= level ||
                       _WELine(r, up + 1)->lineStart - _WELine(r, up)->lineStart <= 1))
        up--;
    int32_t down = last + 1;
    while (down < lines &&
           _WELine(r, down)->lineIndentCount > _WELine(r, std::max<int32_t>(up, 0))->lineIndentCount)
        down++;
    if (up < 0 || down >= lines || level == 0) {
        PYBeep(0);
        return;
    }
    WEGetLineRange(up, &fs, &fe, w);
    WEGetLineRange(down, &ts, &te, w);
    WESetSelection(fs, te, w);
    (void)n;
}

std::string pstr(const uint8_t* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void setpstr(uint8_t* s, const std::string& text) {
    s[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(s + 1, text.data(), s[0]);
}

// The Find, Replace and Go to Line dialogs and their items.
constexpr int16_t kFindDialog = 2500, kReplaceDialog = 2510, kLineDialog = 302;
constexpr int16_t kNoWrapBox = 3, kSearchText = 4, kReplaceText = 5, kLineText = 3;

// Runs a search dialog (Find or Replace) until its first or cancel item: the search text (and the
// replacement) typed are kept at once and the no-wrap box turns over. The first item without a search
// text beeps and leaves the dialog up (on a display the dialog does not hand over each key typed, so
// it cannot follow the text with the button's state). The first item or the cancel item.
int16_t runsearchdialog(InfoDialog* d, bool replacing) {
    EditorScriptState& sc = st();
    // The search text last: the item set last (its text selected) has the keys.
    if (replacing) setinfotext(d, kReplaceText, pstr(sc.replacestring), true);
    setinfotext(d, kSearchText, pstr(sc.searchstring), true);
    setinfovalue(d, kNoWrapBox, sc.noautowrap ? 1 : 0);
    const uint32_t menus = DisableMenuBar();
    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(d, nullptr, nullptr);
        setpstr(sc.searchstring, infotext(d, kSearchText));
        if (replacing) setpstr(sc.replacestring, infotext(d, kReplaceText));
        if (item == kNoWrapBox) toggleinfo(d, kNoWrapBox);
        if (item == kInfoCancel || (item == kInfoOK && sc.searchstring[0])) break;
        if (item == kInfoOK) PYBeep(2);
    }
    ReEnableMenuBar(menus);
    if (item == kInfoOK) sc.noautowrap = infovalue(d, kNoWrapBox) ? 1 : 0;
    return item;
}

// The Find dialog: the search text and whether the search stops at the end of the text, then a search
// forwards from the selection's start; the selection comes back on failure or Cancel.
void findlog() {
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we());
    WESetSelection(a, a, we());
    InfoDialog d;
    if (!loadinfodialog(kFindDialog, &d) || runsearchdialog(&d, false) != kInfoOK || findagain(false) < 0)
        WESetSelection(a, b, we());
    redrawcontents();
}

// The Replace dialog: the search text, the replacement and the no-wrap box, then one replacement of the
// next match. Whether the text was replaced (a cancelled dialog or no match changes nothing).
bool replacedlog() {
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we());
    WESetSelection(a, a, we());
    InfoDialog d;
    const bool replaced =
        loadinfodialog(kReplaceDialog, &d) && runsearchdialog(&d, true) == kInfoOK && findagain(false) >= 0;
    if (replaced)
        replaceone();
    else
        WESetSelection(a, b, we());
    redrawcontents();
    return replaced;
}

// Go to Line: the number typed (no number counts as 0); Go without any text beeps.
bool dlogline() {
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we());
    WESetSelection(a, a, we());
    InfoDialog d;
    bool ok = false;
    if (loadinfodialog(kLineDialog, &d)) {
        const uint32_t menus = DisableMenuBar();
        for (;;) {
            const int16_t item = modalinfodialog(&d, nullptr, nullptr);
            const bool typed = !infotext(&d, kLineText).empty();
            if (item == kInfoCancel || (item == kInfoOK && typed)) {
                ok = item == kInfoOK;
                break;
            }
            if (item == kInfoOK) PYBeep(2);
        }
        ReEnableMenuBar(menus);
    }
    if (ok) gotoline(int32_t(std::strtol(infotext(&d, kLineText).c_str(), nullptr, 10)));
    redrawcontents();
    return ok;
}

// Check Script: every handler of the text compiled without running it. The first error's line is
// selected and brought into view and its message shown as the error dialog shows a script error; a
// script without one says so in a note.
void checkit() {
    const WEReference w = we();
    const Handle text = WEGetText(w);
    const int32_t length = WEGetTextLength(w);
    ScriptCheck check;
    if (checkscript(text, length, &check) != 0) {
        PYBeep(0);
        return;
    }
    if (check.error == 0) {
        domessage(kMessageList, kNoErrorsItem, kNoteAlert);
        return;
    }
    const uint8_t* p = HandlePtr(text);
    int32_t from = std::clamp(check.offset, 0, length), to = from;
    while (from > 0 && p[from - 1] != '\r') from--;
    while (to < length && p[to] != '\r') to++;
    WESetSelection(from, to, w);
    fixbar();
    fixtop(false);
    viewinsert(true);
    drawLineNumbers();
    redrawcontents();
    char title[64];
    const int len = std::snprintf(title, sizeof title, kErrorDialogTitle, int(check.error));
    Str255 t, m;
    t[0] = uint8_t(std::clamp(len, 0, 255));
    std::memcpy(t + 1, title, t[0]);
    const std::string message = errormessage(check.error);
    m[0] = uint8_t(std::min<size_t>(message.size(), 255));
    std::memcpy(m + 1, message.data(), m[0]);
    // The words the check named go with its message.
    clearerrorwords();
    standardalert(kStopAlert, t, m, 1, nullptr, nullptr);
}

namespace {
// The Script menu's items that take the option key with their command keys (the previous of a pair
// shares the next's key), and the syntax lookup that goes the other way, which takes shift. Insert
// Template and Syntax Colouring keep no control modifier: this desktop's key events carry no such key,
// so Insert Template's key could never be typed.
constexpr int16_t kScriptOptionItems[] = {9, 10, 13, 25, 28, 30};
constexpr int16_t kLookUpOtherWayItem = 19;
}  // namespace

void setupmenus() {
    EditorScriptState& sc = st();
    const WEReference w = we();
    installmenu(kScriptEditMenuResource, kEditMenu);
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    const bool selection = a != b, search = sc.searchstring[0] != 0;
    bool redo = false;
    WEGetUndoInfo(&redo, w);
    uint32_t edit = 1u;
    if (_WEHasScrapFlavor(FourCC("TEXT"))) edit |= 1u << 6;
    if (WEGetModCount(w) != 0) edit |= 1u << 1;
    if (redo) edit |= 1u << 2;
    if (selection) edit |= (1u << 4) | (1u << 5) | (1u << 7) | (1u << 11);
    if (WEGetTextLength(w) > 0) edit |= 1u << 9;
    const MenuRef editmenu = GetMenuHandle(kEditMenu);
    applymenuflags(editmenu, edit);
    // Undo and Redo say whether there is one to do; Redo and Copy with Indentation take the option key.
    Str255 label{};
    editorstring(kMessageList, WEGetModCount(w) != 0 ? kUndoItemText : kCantUndoItemText, label);
    if (label[0]) SetMenuItemText(editmenu, 1, label);
    editorstring(kMessageList, redo ? kRedoItemText : kCantRedoItemText, label);
    if (label[0]) SetMenuItemText(editmenu, 2, label);
    SetMenuItemModifiers(editmenu, 2, kMenuOptionModifier);
    SetMenuItemModifiers(editmenu, 11, kMenuOptionModifier);
    uint32_t script = 1;
    // Check Script (33) takes the flag of item 1, which is always enabled: the flags word counts 31 items.
    for (int i : {1, 3, 4, 6, 7, 10, 15, 21, 22, 23, 24, 25, 30, 31}) script |= 1u << i;
    if (!editorglobals.core.twobytescript && !twobytefont(scriptfont())) script |= (1u << 27) | (1u << 28);
    if (!selection && search) script |= (1u << 8) | (1u << 9) | (1u << 11) | (1u << 13);
    if (selection) script |= (1u << 17) | (1u << 18) | (1u << 19);
    if (selection && search) script |= (1u << 8) | (1u << 9) | (1u << 11) | (1u << 12) | (1u << 13);
    MenuRef menu = GetMenuHandle(kFirstWindowMenu);
    applymenuflags(menu, script);
    checkwindow(sc.window);
    const MenuRef file = GetMenuHandle(kFileMenu);
    applymenuflags(file, kFileFlagsBrowser);
    setsaveitem(1);
    setsaveasitem(1);
    setrunitem();
    filemodifiers();
    for (int16_t item : kScriptOptionItems) SetMenuItemModifiers(menu, item, kMenuOptionModifier);
    SetMenuItemModifiers(menu, kLookUpOtherWayItem, kMenuShiftModifier);
    CheckMenuItem(menu, 21, sc.blockcursor != 0);
    CheckMenuItem(menu, 27, sc.usesyntaxcolor != 0);
    CheckMenuItem(menu, 30, sc.showlinenumbers != 0);
    CheckMenuItem(menu, 23, editorglobals.shell.prefs.helpinbackground != 0);
    if (const MenuRef windows = GetMenuHandle(kWindowMenu)) DisableMenuItem(windows, CountMenuItems(windows));
    for (const MenuRef m : {file, menu})
        if (m) asianizeMenuEllipses(m);
}

void scriptmenu(int16_t item) {
    EditorScriptState& s = st();
    const WEReference w = we();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    switch (item) {
    case 1: {
        bool everywindow = false;
        if (dlogtext(&everywindow)) {
            // The window's own settings go into its private data before the windows apply them.
            storescriptwindow();
            markchanged("scriptmenu", __LINE__);
            if (everywindow)
                everyscriptwindow(kMsgTextAttrs, -1);
            else
                runscript(kMsgTextAttrs, 0, s.window);
            loadscriptwindow(s.window);
            lockscreen();
            colorize(-1, -1, we());
            scriptrect();
            drawLineNumbers();
            unlockscreen();
        }
        redrawcontents();
        break;
    }
    case 3:
    case 4:
        commentit(item == 3);
        markchanged("scriptmenu", 0);
        break;
    case 6:
        if (a == b) break;
        if (b - a >= 256) {
            PYBeep(0);
            break;
        }
        s.searchstring[0] = uint8_t(b - a);
        std::memcpy(s.searchstring + 1, HandlePtr(WEGetText(w)) + a, size_t(b - a));
        break;
    case 7:
        findlog();
        break;
    case 10:
        // A cancelled dialog leaves the script as it was: no mark.
        if (replacedlog()) markchanged("scriptmenu", 0);
        break;
    case 31:
        dlogline();
        break;
    case 33:
        checkit();
        break;
    case 8:
    case 9:
        findagain(item == 9);
        drawLineNumbers();
        break;
    case 11:
        replaceall();
        markchanged("scriptmenu", 0);
        break;
    case 12:
    case 13:
        replaceone();
        findagain(item == 13);
        drawLineNumbers();
        markchanged("scriptmenu", 0);
        break;
    case 17:
        if (dohelptemplate()) markchanged("scriptmenu", 0);
        break;
    case 18:
    case 19: {
        const bool front = editorglobals.shell.prefs.helpinbackground == 0;
        dosyntaxhelp(item == 18 ? front : !front);
        break;
    }
    case 23:
        editorglobals.shell.prefs.helpinbackground = !editorglobals.shell.prefs.helpinbackground;
        break;
    case 24:
    case 25:
        findproxy(item == 25);
        break;
    case 15:
        revert();
        drawLineNumbers();
        markchanged("scriptmenu", 0);
        break;
    case 21: {
        s.blockcursor = !s.blockcursor;
        writeswitch("Use Block Cursor in Script Editor", editorprefsdomain(), s.blockcursor);
        if (s.blockcursor) {
            const uint8_t one = 1;
            WESetProperty(kWEPropertyCreator, kWEPropBlockCursor, 1, &one, w);
        } else {
            WERemoveProperty(kWEPropertyCreator, kWEPropBlockCursor, w);
        }
        redrawcontents();
        break;
    }
    case 22:
        balance();
        viewinsert(true);
        break;
    case 27: {
        if (editorglobals.core.twobytescript) {
            PYBeep(0);
            break;
        }
        s.usesyntaxcolor = !s.usesyntaxcolor;
        CFStringRef domain = runtimedomain();
        writeswitch("Use Syntax Coloring", domain, s.usesyntaxcolor);
        CFRelease(domain);
        everyscriptwindow(kMsgRecolour, kMsgUpdate);
        break;
    }
    case 28:
        if (editorglobals.core.twobytescript) {
            PYBeep(0);
            break;
        }
        if (dlogcolors()) everyscriptwindow(kMsgRecolour, kMsgUpdate);
        redrawcontents();
        break;
    case 30: {
        s.showlinenumbers = !s.showlinenumbers;
        CFStringRef domain = runtimedomain();
        writeswitch("Show Line Numbers", domain, s.showlinenumbers);
        CFRelease(domain);
        SetControl32BitValue(s.templang.hbar, 0);
        everyscriptwindow(kMsgResized, kMsgUpdate);
        break;
    }
    default:
        break;
    }
}

void idle() {
    EditorScriptState& s = st();
    if (s.templang.changetime && TickCount() >= s.templang.changetime + kRecolourDelay) {
        s.templang.changetime = 0;
        colorize(-1, -1, we());
        redrawcontents();
    }
    // The caret's blink, and what the last pass's drawing left for the next frame, are shown.
    const WERec* r = _WERecOf(we());
    const uint32_t caret = r ? r->statusWord & statusCaretShown : 0;
    uint32_t sleep = 0;
    WEIdle(&sleep, we());
    r = _WERecOf(we());
    if ((r && (r->statusWord & statusCaretShown) != caret) || QDIsPortBufferDirty(GetWindowPort(s.window)))
        showdrawn();
}

// A popup button's menu at the button's left edge, 26 pixels down: the item chosen, 0 for none. The
// button looks pressed while its menu is down.
int16_t popup(MenuRef menu, const Rect& button, int16_t index) {
    Point at{int16_t(button.top + 26), button.left};
    LocalToGlobal(GetWindowPort(st().window), &at);
    GrafPtr saved{};
    GetPort(&saved);
    SetPort(GetWindowPort(st().window));
    Str255 title{};
    popuptitle(index, title);
    droprect(button, kDropPressed);
    droptitle(title, button, true);
    InsertMenu(menu, kInsertHierarchicalMenu);
    const int32_t choice = PopUpMenuSelect(menu, at.v, at.h, 0);
    DeleteMenu(GetMenuID(menu));
    drawpopups();
    SetPort(saved);
    return int16_t(choice & 0xFFFF);
}

// Insertion popup i: its list's labels; the chosen item's text inserted.
void insertionpopup(int16_t i) {
    const int16_t list = int16_t(5000 + i);
    MenuRef menu = NewMenu(MenuID(list), reinterpret_cast<const uint8_t*>("\0"));
    const int16_t count = editorcount(list);
    for (int16_t k = 1; k <= count; k++) {
        Str255 item{};
        editorstring(list, k, item);
        std::string label = insertiontext(std::string(reinterpret_cast<const char*>(item + 1), item[0]));
        const std::string whole(reinterpret_cast<const char*>(item + 1), item[0]);
        label = whole.substr(0, whole.find('='));
        if (i == 3 && label.size() > 3) label = label.substr(3);
        Str255 text{};
        setpstr(text, label);
        AppendMenu(menu, reinterpret_cast<const uint8_t*>("\1x"));
        SetMenuItemText(menu, k, text);
    }
    const int16_t chosen = popup(menu, st().templang.popups[i], int16_t(1 + i));
    if (chosen > 0) {
        Str255 item{};
        editorstring(list, chosen, item);
        inserttemplate(insertiontext(std::string(reinterpret_cast<const char*>(item + 1), item[0])));
        markchanged("inpopup", 4899);
    }
    DisposeMenu(menu);
}

// The handler list: the handlers' names (in script order, alphabetical with the option key or a
// contextual click); the one chosen selected.
void handlerpopup() {
    const WEReference w = we();
    const uint8_t* t = HandlePtr(WEGetText(w));
    std::vector<HandlerEntry> list = handlerlist(t, WEGetTextLength(w));
    if ((editorglobals.shell.event.modifiers & kOptionKey) ||
        IsShowContextualMenuClick(&editorglobals.shell.event))
        std::stable_sort(list.begin(), list.end(), [t](const HandlerEntry& a, const HandlerEntry& b) {
            return popcomp(t + a.start, a.end - a.start, t + b.start, b.end - b.start) < 0;
        });
    MenuRef menu = NewMenu(7000, reinterpret_cast<const uint8_t*>("\0"));
    std::vector<HandlerEntry> shown;
    for (const HandlerEntry& e : list) {
        if (t[e.start] == '-') continue;
        Str255 name{};
        setpstr(name, std::string(reinterpret_cast<const char*>(t) + e.start, size_t(e.end - e.start)));
        AppendMenu(menu, reinterpret_cast<const uint8_t*>("\1x"));
        SetMenuItemText(menu, int16_t(shown.size() + 1), name);
        SetItemStyle(menu, int16_t(shown.size() + 1), e.style);
        shown.push_back(e);
    }
    const int16_t chosen = popup(menu, kHandlerRect, 0);
    if (chosen > 0 && size_t(chosen) <= shown.size()) {
        const HandlerEntry& e = shown[size_t(chosen - 1)];
        WESetSelection(e.start, e.start, w);
        fixbar();
        fixtop(false);
        viewinsert(true);
        WESetSelection(e.start, e.end, w);
    }
    DisposeMenu(menu);
}

// The Window menu's last item, off while a script window is in front.
void windowmenulast(bool on) {
    const MenuRef windows = GetMenuHandle(kWindowMenu);
    if (!windows) return;
    if (on)
        EnableMenuItem(windows, CountMenuItems(windows));
    else
        DisableMenuItem(windows, CountMenuItems(windows));
}

bool inrect(Point p, const Rect& r) {
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// The text area: the port less the strip at the top and the scroll bars.
Rect textarea() {
    Rect port{};
    GetWindowPortBounds(st().window, &port);
    return Rect{kScriptStripHeight, port.left, int16_t(port.bottom - kScrollBarWidth),
                int16_t(port.right - kScrollBarWidth)};
}

// Outside the text area the arrow. Inside it the instance chooses (the arrow over a selection it can
// drag, say) unless a drag is being tracked over it; when it chooses none, the I-beam.
void cursor(intptr_t value) {
    const Point p{int16_t(value >> 16), int16_t(value & 0xFFFF)};
    if (!inrect(p, textarea())) {
        mySetThemeCursor(kThemeArrowCursor);
        return;
    }
    const WEReference w = we();
    uint8_t tracking = 0;
    bool chosen = false;
    if (WEGetProperty(kWEPropertyCreator, kWEPropDragTracking, 1, nullptr, &tracking, w) != noErr) {
        // The engine maps the mouse through the window seam, which in the editor leaves points as
        // they are: the point goes in local, as the port's.
        RgnHandle everything = NewRgn();
        SetRectRgn(everything, -32767, -32767, 32767, 32767);
        chosen = WEAdjustCursor(p, everything, w);
        DisposeRgn(everything);
    }
    if (!chosen) mySetThemeCursor(kThemeIBeamCursor);
}

// Prints the selected lines (all of them with none selected), indented as the script says.
void printscript() {
    const WEReference w = we();
    Str255 title{};
    const std::string name = WindowTitle(st().window);
    setpstr(title, name);
    if (printline(kReportStart, title) != 0) return;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    if (a == b) a = 0, b = WEGetTextLength(w);
    Handle copy = indent(WEGetText(w), &a, &b, scriptindent(), 0);
    if (!copy) {
        PYBeep(0);
        return;
    }
    const uint8_t* t = HandlePtr(copy);
    int32_t from = a;
    for (int32_t i = a; i < std::min<int32_t>(b, GetHandleSize(copy)); i++) {
        if (t[i] != kCarriageReturn) continue;
        Str255 line{};
        line[0] = uint8_t(std::min<int32_t>(i - from, 255));
        std::memcpy(line + 1, t + from, line[0]);
        if (printline(kReportLine, line) != 0) {
            DisposeHandle(copy);
            return;
        }
        from = i + 1;
        t = HandlePtr(copy);
    }
    Str255 last{};
    last[0] = uint8_t(std::min<int32_t>(std::max<int32_t>(b - from, 0), 255));
    std::memcpy(last + 1, HandlePtr(copy) + from, last[0]);
    printline(kReportLastLine, last);
    DisposeHandle(copy);
}

// The selection as the search string: false when it is empty, with a beep when it is 256 bytes or more.
bool selectionforsearch() {
    const WEReference w = we();
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    if (a == b) return false;
    if (b - a >= 256) {
        PYBeep(0);
        return false;
    }
    EditorScriptState& s = st();
    s.searchstring[0] = uint8_t(b - a);
    std::memcpy(s.searchstring + 1, HandlePtr(WEGetText(w)) + a, size_t(b - a));
    return true;
}

// The text's contextual menu: a click outside the selection selects the word there first (nothing
// happens on no word); the chosen item is done.
void contextclick(Point p) {
    const WEReference w = we();
    LongPt at{};
    WEPointToLongPoint(p, &at);
    int8_t edge = 0;
    const int32_t offset = WEGetOffset(&at, &edge, w);
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    if (a == b || offset < a || offset >= b) {
        int32_t ws = 0, wend = 0;
        WEFindWord(offset, edge, &ws, &wend, w);
        if (ws == wend) return;
        WESetSelection(ws, wend, w);
    }
    MenuRef menu = NewMenu(kScriptContextMenu, reinterpret_cast<const uint8_t*>("\0"));
    if (!menu) return;
    Str255 items{};
    editorstring(kContextList, kScriptContextItems, items);
    const std::string all = pstr(items);
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(';', start);
        if (end == std::string::npos) end = all.size();
        Str255 text{};
        setpstr(text, all.substr(start, end - start));
        AppendMenu(menu, text);
        start = end + 1;
    }
    Point global = p;
    LocalToGlobal(GetWindowPort(st().window), &global);
    InsertMenu(menu, kInsertHierarchicalMenu);
    const int32_t choice = PopUpMenuSelect(menu, global.v, global.h, 0);
    DeleteMenu(kScriptContextMenu);
    DisposeMenu(menu);
    if (choice >> 16 != kScriptContextMenu) return;
    EditorScriptState& s = st();
    switch (int16_t(choice & 0xFFFF)) {
    case 1:
    case 2: {
        if (!selectionforsearch()) break;
        const int16_t wrap = s.noautowrap;
        s.noautowrap = 0;  // this search wraps around
        findagain((choice & 0xFFFF) == 2);
        s.noautowrap = wrap;
        drawLineNumbers();
        break;
    }
    case 4:
        if (selectionforsearch()) findlog();
        break;
    case 5:
        if (selectionforsearch() && replacedlog()) markchanged("contscript", __LINE__);
        break;
    case 7:
        dosyntaxhelp(editorglobals.shell.prefs.helpinbackground == 0);
        break;
    case 8:
        if (dohelptemplate()) markchanged("contscript", __LINE__);
        break;
    case 10:
    case 11:
        commentit((choice & 0xFFFF) == 10);
        markchanged("contscript", __LINE__);
        break;
    default:
        break;
    }
}

void click(intptr_t value) {
    const Point p{int16_t(value >> 16), int16_t(value & 0xFFFF)};
    EditorScriptState& s = st();
    for (int16_t i = 0; i < 5; i++)
        if (inrect(p, s.templang.popups[i])) return insertionpopup(i);
    if (inrect(p, kHandlerRect)) {
        if (WEGetTextLength(we()) > 0) handlerpopup();
        return;
    }
    ControlRef control = 0;
    if (const int16_t part = FindControl(p, s.window, &control);
        part && (control == s.templang.vbar || control == s.templang.hbar)) {
        Rect port{};
        GetWindowPortBounds(s.window, &port);
        const int32_t step = scrollstep(part, control == s.templang.hbar,
                                        (editorglobals.shell.event.modifiers & kOptionKey) != 0, port);
        SetControlProperty(control, kStepCreator, kStepTag, sizeof step, &step);
        TrackControl(control, p, ScrollProc);
        return;
    }
    if (!inrect(p, textarea())) return;
    if (IsShowContextualMenuClick(&editorglobals.shell.event)) return contextclick(p);
    SetScriptClickFlag(we(), 1);
    WEClick(p, editorglobals.shell.event.modifiers, editorglobals.shell.event.when, we());
    SetScriptClickFlag(we(), 0);
}

}  // namespace

OSErr MyTrackingHandler(DragTrackingMessage message, WindowRef window, void* refcon, DragRef drag) {
    (void)refcon;
    const WindowRef current = st().window;
    if (current) storescriptwindow();
    OSErr err = noErr;
    if (loadscriptwindow(window) && we()) {
        if (message == kDragTrackingEnterHandler) initdragvars(uint32_t(drag), window);
        if (message == kDragTrackingEnterWindow) {
            initdragvars(uint32_t(drag), window);
            Rect port{};
            GetWindowPortBounds(window, &port);
            const int16_t bar = kScrollBarWidth;
            const Rect hilite{kScriptStripHeight, port.left, int16_t(port.bottom - (bar - 1)),
                              int16_t(port.right - (bar - 1))};
            WESetProperty(kWEPropertyCreator, kWEPropDragHilite, int32_t(sizeof hilite), &hilite, we());
        }
        err = WETrackDrag(message, drag, we());
        if (message == kDragTrackingLeaveWindow) disposedragvars();
        if (message == kDragTrackingLeaveHandler) {
            SetEditorFieldMaxWidth(we(), 0);
            WECalText(we());
            fixbar();
            fixtop(true);
            viewinsert(true);
            redrawcontents();
            disposedragvars();
        }
        storescriptwindow();
    }
    if (current) loadscriptwindow(current);
    return err;
}

OSErr MyReceiveHandler(WindowRef window, void* refcon, DragRef drag) {
    (void)refcon;
    const WindowRef current = st().window;
    if (current) storescriptwindow();
    OSErr err = noErr;
    if (loadscriptwindow(window) && we()) {
        const WEReference w = we();
        err = WEReceiveDrag(drag, w);
        if (err == noErr) {
            markchanged("MyReceiveHandler", 475);
            SetEditorFieldMaxWidth(w, 0);
            WEFeatureFlag(featureNoRedraw, 1, w);
            weConsolidateStyles(w);
            WECalText(w);
            fixrecord();
            fixbar();
            fixtop(false);
            viewinsert(true);
            colorize(-1, -1, w);
            WEFeatureFlag(featureNoRedraw, 0, w);
            redrawcontents();
        }
        storescriptwindow();
    }
    if (current && current != window) loadscriptwindow(current);
    return err;
}

int16_t scriptwindowhelp(WindowRef window, bool tofront) {
    const WindowRef current = st().window;
    if (current) storescriptwindow();
    int16_t result = 0;
    if (loadscriptwindow(window) && we()) {
        result = dosyntaxhelp(tofront);
        storescriptwindow();
    }
    if (current && current != window) loadscriptwindow(current);
    return result;
}

int32_t runscript(int16_t message, intptr_t value, WindowRef window) {
    EditorScriptState& s = st();
    if (message == kMsgOpen) {
        // Message 0's parameter is a BrowserOpenRequest of the project and the object's EditorTarget.
        const auto* open = reinterpret_cast<const BrowserOpenRequest*>(value);
        const auto* target = open ? static_cast<const EditorTarget*>(open->request) : nullptr;
        if (!target) return 1;
        ScriptOpenRequest r;
        r.ownerkind = target->kind;
        r.holderid = target->firstid;
        r.secondkey = target->secondid;
        r.titlenumber = target->thirdid;
        r.name = target->name;
        r.script = target->script;
        r.from = target->zoomfrom;
        if (WindowRef shown = haswind(kScriptEditor, open->project, r.holderid, r.secondkey, r.ownerkind)) {
            selectwind(shown);
            return 0;
        }
        return doOpen(open->project, &r);
    }
    if (message > kMsgRecolour || !loadscriptwindow(window)) return 0;
    GrafPtr saved = 0;
    GetPort(&saved);
    if (message == kMsgClose || (message == kMsgKey && value == 3)) {
        closewindow();
        return 0;
    }
    switch (message) {
    case kMsgUpdate:
        redrawcontents();
        break;
    case kMsgClick:
        click(value);
        break;
    case kMsgResized:
        scriptrect();
        break;
    case kMsgEditMenu:
        doedit(int16_t(value));
        break;
    case kMsgMenu5:
        scriptmenu(int16_t(value));
        break;
    case kMsgSave:
        savecase();
        break;
    case kMsgIdle:
        idle();
        break;
    case kMsgKey:
        doKey(uint16_t(value & 0xFF));
        break;
    case kMsgActivate:
        TextFont(1);
        TextSize(9);
        installmenu(kScriptMenuResource, kFirstWindowMenu);
        deletemenu(kFirstWindowMenu + 1);
        deletemenu(kLastWindowMenu);
        deletedummy();
        windowmenulast(false);
        redrawmenubar();
        WEActivate(we());
        fixbar();
        drawpopups();
        break;
    case kMsgDeactivate:
        for (int16_t m = kFirstWindowMenu; m <= kLastWindowMenu; m++) deletemenu(m);
        deletedummy();
        windowmenulast(true);
        redrawmenubar();
        WEDeactivate(we());
        fixbar();
        drawpopups();
        break;
    case kMsgMenuSetup:
        setupmenus();
        break;
    case kMsgCursor:
        cursor(value);
        break;
    case kMsgPrint:
        printscript();
        break;
    case kMsgCommandKey:
        if ((value >= 28 && value <= 31) || value == 0xC0) doKey(uint16_t(value));
        break;
    case kMsgTextAttrs: {
        WEReset(we());
        fixrecord();
        fixbar();
        fixtop(false);
        int32_t a = 0, b = 0;
        WEGetSelection(&a, &b, we());
        WESetSelection(a, a, we());
        viewinsert(false);
        SetAutoIndentSpaceWidth(we());
        removeleadingblanks(&a, &b);
        SetAutoIndentSize(we(), scriptindent());
        WESetSelection(a, b, we());
        colorize(-1, -1, we());
        break;
    }
    case kMsgRecolour:
        if (s.usesyntaxcolor)
            colorize(-1, -1, we());
        else
            WEReset(we());
        break;
    default:
        break;
    }
    // The messages that draw outside an update show what they drew (a redraw flushes its own).
    switch (message) {
    case kMsgClick:
    case kMsgEditMenu:
    case kMsgMenu5:
    case kMsgKey:
    case kMsgActivate:
    case kMsgDeactivate:
    case kMsgCommandKey:
    case kMsgTextAttrs:
        showdrawn();
        break;
    default:
        break;
    }
    storescriptwindow();
    return 0;
}

}  // namespace pellamy
