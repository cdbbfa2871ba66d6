// The open field's text clipboard (see mainRT_textclip.h).
#include "runtime/appshell/mainRT_textclip.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/MessageWindow.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/commands/clipRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The flavours a paste takes text from, in the order they are looked for.
constexpr OSType kPasteFlavours[] = {FourCC("TEXT"), FourCC("RTF "), FourCC("utxt"), FourCC("utf8")};

bool clipboardhastext() {
    for (OSType f : kPasteFlavours) {
        Handle h = nilhandle;
        const int16_t err = clipboardseam().GetScrapFlavor(f, &h);
        const bool some = err == 0 && validhandle(h) && GetHandleSize(h) > 0;
        if (validhandle(h)) DebugDisposeHandle(h);
        if (some) return true;
    }
    return false;
}

}  // namespace

namespace {

// The text graphic being edited takes the operation before any field: its height follows its text.
int16_t graphicedit(int16_t op, int16_t styled, WEReference we) {
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    const bool some = start != end;
    OSErr err = 1;
    switch (op) {
    case kTextCopy:
        return some && WECopy(we) == noErr ? 1 : 0;
    case kTextCut:
        if (some) err = WECut(we);
        break;
    case kTextClear:
        if (some) err = WEDelete(we);
        break;
    case kTextPaste:
    case kTextPasteUnicode:
        if (!clipboardhastext()) return 0;
        mainglobals.textengine.styledpaste = styled;
        if (op == kTextPasteUnicode) mainglobals.textengine.preferutxt = 1;
        err = WEPaste(we);
        mainglobals.textengine.styledpaste = 1;
        mainglobals.textengine.preferutxt = 0;
        break;
    case kTextUndo:
        err = WEUndo(we);
        break;
    case kTextRedo:
        err = WERedo(we);
        break;
    default:
        return 0;
    }
    if (err != noErr) return 0;
    SetWERecDirtyFlag(we, 1);
    // Its instance draws nothing itself: the graphic is refitted and drawn again, as after a key.
    calgraphrect();
    redrawgraph();
    return 1;
}

// The open field's text changes: the field closes as changed, and its instance is marked so that its
// text goes back into the record.
void changed(WEReference we) {
    mainglobals.appshell.openfieldchanged = 1;
    SetWERecDirtyFlag(we, 1);
}

// Whether the open field may hold embedded objects.
bool allowsobjects() {
    const AppShellState& a = mainglobals.appshell;
    SpotRecord spot{};
    if (a.openfield < 0 || !validhandle(a.openfieldlist) ||
        GetHandleSize(a.openfieldlist) < Size(sizeof(SpotRecord)) * (a.openfield + 1))
        return false;
    std::memcpy(&spot, HandlePtr(a.openfieldlist) + size_t(a.openfield) * sizeof spot, sizeof spot);
    return (spot.flags & spotflagallowobjects) != 0;
}

// The open field is (or stops being) the field embedded objects are inserted into.
void receiving(bool on) {
    AppShellState& a = mainglobals.appshell;
    a.receivinglist = on ? a.openfieldlist : nilhandle;
    a.receivingindex = on ? a.openfield : int16_t(-1);
    a.receivingwindow = on ? mainglobals.rendering.live.field.window : WindowRef(0);
}

}  // namespace

OSErr embedpicture(Handle picture, WEReference we) {
    receiving(true);
    const OSErr err = WEInsertObject(FourCC("PICT"), picture, Point{0, 0}, we);
    receiving(false);
    return err;
}

namespace {

// A picture alone on the clipboard goes into a field that allows objects as an embedded picture at
// the selection: 1 when it went in.
int16_t pastepicture(WEReference we) {
    Handle pic = nilhandle;
    if (clipboardseam().GetScrapFlavor(FourCC("PICT"), &pic) != 0 || !validhandle(pic)) return 0;
    if (GetHandleSize(pic) == 0) {
        DebugDisposeHandle(pic);
        return 0;
    }
    changed(we);
    const OSErr err = embedpicture(pic, we);
    // The engine owns the picture once it took it.
    if (err != noErr) {
        DebugDisposeHandle(pic);
        messageboxseam().TVBeep(1);
        return 0;
    }
    WESelView(we);
    return 1;
}

}  // namespace

namespace {

// The plain-text flavour controls and the message box copy and paste.
constexpr OSType kFlavourText = FourCC("TEXT");
// A control's selection: two 16-bit offsets, start then end.
constexpr OSType kControlEditTextSelectionTag = FourCC("sele");
// The message box takes at most this many characters.
constexpr int32_t kMessageBoxMost = 32000;

// Puts the bytes on the system clipboard as plain text alone and remembers the clipboard.
bool puttext(const std::string& text) {
    ClipboardSeam& clip = clipboardseam();
    if (clip.ClearCurrentScrap() != 0) return false;
    const int16_t err = clip.PutScrapFlavor(kFlavourText, text.data(), int32_t(text.size()));
    SaveScrapSeed();
    return err == 0;
}

// The system clipboard's plain text; false when it holds none.
bool gettext(std::string* out) {
    Handle h = nilhandle;
    const int16_t err = clipboardseam().GetScrapFlavor(kFlavourText, &h);
    const bool some = err == 0 && validhandle(h);
    if (some) out->assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    if (validhandle(h)) DebugDisposeHandle(h);
    return some;
}

// ---- the keyboard-focus control of the card window (an edit-text control such as a search field) ----

ControlRef focuscontrol() {
    const WindowRef window = mainglobals.appshell.currwind.window;
    ControlRef control = 0;
    if (!window || GetKeyboardFocus(window, &control) != noErr) return 0;
    return control;
}

// The control's selection and text: false when either cannot be read.
bool controlstate(ControlRef control, int16_t* start, int16_t* end, std::string* text) {
    int16_t sel[2] = {0, 0};
    int32_t actual = 0;
    if (GetControlData(control, kControlEditTextPart, kControlEditTextSelectionTag, sizeof sel, sel,
                       &actual) != noErr ||
        actual != int32_t(sizeof sel))
        return false;
    int32_t length = 0;
    if (GetControlData(control, kControlEditTextPart, kControlEditTextTextTag, 0, nullptr, &length) != noErr)
        return false;
    *text = GetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag);
    const int16_t n = int16_t(std::min<size_t>(text->size(), 32767));
    *start = std::clamp<int16_t>(sel[0], 0, n);
    *end = std::clamp<int16_t>(sel[1], *start, n);
    return true;
}

void setcontrolstate(ControlRef control, const std::string& text, int16_t start, int16_t end) {
    SetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag, text);
    const int16_t sel[2] = {start, end};
    SetControlData(control, kControlEditTextPart, kControlEditTextSelectionTag, sizeof sel, sel);
}

// Copy, paste and clear in the focus control; cut has no control target. 1 when it acted.
int16_t controledit(int16_t op, ControlRef control) {
    int16_t start = 0, end = 0;
    std::string text;
    if (!controlstate(control, &start, &end, &text)) return 0;
    switch (op) {
    case kTextCopy:
        if (text.empty()) return 0;
        // A caret copies the whole text.
        return puttext(start < end ? text.substr(size_t(start), size_t(end - start)) : text) ? 1 : 0;
    case kTextClear:
        if (text.empty() || start == end) return 0;
        text.erase(size_t(start), size_t(end - start));
        setcontrolstate(control, text, start, start);
        return 1;
    case kTextPaste:
    case kTextPasteUnicode: {
        std::string add;
        if (!gettext(&add)) return 0;
        const bool caret = start == end;
        text.replace(size_t(start), size_t(end - start), add);
        const int16_t after = int16_t(std::min<size_t>(size_t(start) + add.size(), 32767));
        setcontrolstate(control, text, caret ? after : start, after);
        return 1;
    }
    default:
        return 0;
    }
}

// ---- the message box: its text with the selection its select command set, while its line has the
// keyboard ----

std::string boxtext() {
    const Handle h = mainglobals.appshell.msgboxtext;
    return validhandle(h) ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)))
                          : std::string();
}

void boxselection(const std::string& text, int32_t* start, int32_t* end) {
    const AppShellState& a = mainglobals.appshell;
    const int32_t n = int32_t(text.size());
    *start = a.msgboxselstart < 0 ? n : std::min(a.msgboxselstart, n);
    *end = a.msgboxselend < 0 ? n : std::clamp(a.msgboxselend, *start, n);
}

// The box shows the new text, the caret or selection where the operation left it.
void setboxtext(const std::string& text, int32_t start, int32_t end) {
    AppShellState& a = mainglobals.appshell;
    Handle h = nilhandle;
    if (PtrToHand(text.data(), &h, Size(text.size())) != noErr) return;
    fred cell{};
    if (handtonewfred(h, &cell) == 0) {
        mainglobals.hooks.sender.drawmessage(&cell, 0);
        disposfred(&cell);
    }
    DisposeHandle(h);
    a.msgboxselstart = start;
    a.msgboxselend = end;
}

int16_t boxedit(int16_t op) {
    std::string text = boxtext();
    int32_t start = 0, end = 0;
    boxselection(text, &start, &end);
    const bool some = start < end;
    switch (op) {
    case kTextCopy:
        return some && puttext(text.substr(size_t(start), size_t(end - start))) ? 1 : 0;
    case kTextCut:
        if (!some || !puttext(text.substr(size_t(start), size_t(end - start)))) return 0;
        text.erase(size_t(start), size_t(end - start));
        setboxtext(text, start, start);
        return 1;
    case kTextClear:
        if (!some) return 0;
        text.erase(size_t(start), size_t(end - start));
        setboxtext(text, start, start);
        return 1;
    case kTextPaste:
    case kTextPasteUnicode: {
        std::string add;
        if (!gettext(&add)) return 0;
        if (int64_t(text.size()) - (end - start) + int64_t(add.size()) > kMessageBoxMost) {
            messageboxseam().TVBeep(1);
            return 1;
        }
        text.replace(size_t(start), size_t(end - start), add);
        const int32_t after = start + int32_t(add.size());
        setboxtext(text, after, after);
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace

int16_t textedit(int16_t op, int16_t styled) {
    const LiveObject& graphic = mainglobals.rendering.live.graphic;
    if (graphic.index >= 0 && graphic.text != 0) return graphicedit(op, styled, graphic.text);
    AppShellState& a = mainglobals.appshell;
    const WEReference we = a.openfieldtext;
    if (a.openfield < 0 || we == 0) {
        // Without an open field: the keyboard-focus control of the card window, else the message box.
        if (op == kTextUndo || op == kTextRedo) return 0;
        if (const ControlRef control = focuscontrol()) return op == kTextCut ? 0 : controledit(op, control);
        // A paste into the shown message box whose line does not have the keyboard replaces all its
        // text, and gives its line the keyboard.
        if (op == kTextPaste && !a.msgboxactive && MessageWindowVisible() && clipboardhastext()) {
            a.msgboxselstart = 0;
            a.msgboxselend = -1;
            a.msgboxactive = 1;
            a.msgtextinactive = 0;
        }
        return a.msgboxactive ? boxedit(op) : int16_t(0);
    }
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    const bool some = start != end;
    const bool locked = a.openfieldlocked != 0;
    switch (op) {
    case kTextCopy:
        return some && WECopy(we) == noErr ? 1 : 0;
    case kTextCut:
        if (!some || locked) return 0;
        changed(we);
        return WECut(we) == noErr ? 1 : 0;
    case kTextClear:
        if (!some || locked) return 0;
        changed(we);
        return WEDelete(we) == noErr ? 1 : 0;
    case kTextPaste:
    case kTextPasteUnicode: {
        if (locked) return 0;
        const bool objects = allowsobjects();
        if (!clipboardhastext()) return objects && op == kTextPaste ? pastepicture(we) : int16_t(0);
        changed(we);
        // Embedded objects the pasted text carries go to this field.
        if (objects) receiving(true);
        mainglobals.textengine.styledpaste = styled;
        if (op == kTextPasteUnicode) mainglobals.textengine.preferutxt = 1;
        const OSErr err = WEPaste(we);
        mainglobals.textengine.styledpaste = 1;
        mainglobals.textengine.preferutxt = 0;
        receiving(false);
        if (op == kTextPaste) WESelView(we);
        return err == noErr ? 1 : 0;
    }
    case kTextUndo:
    case kTextRedo: {
        if (locked) return 0;
        const OSErr err = op == kTextUndo ? WEUndo(we) : WERedo(we);
        if (err == noErr) changed(we);
        return err == noErr ? 1 : 0;
    }
    default:
        return 0;
    }
}
