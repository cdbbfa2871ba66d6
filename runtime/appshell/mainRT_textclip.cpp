// The open field's text clipboard (see mainRT_textclip.h).
#include "runtime/appshell/mainRT_textclip.h"

#include "runtime/appshell/mainRT_field.h"
#include "runtime/commands/clipRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_memory.h"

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
    calgraphrect();
    return 1;
}

// The open field's text changes: the field closes as changed, and its instance is marked so that its
// text goes back into the record.
void changed(WEReference we) {
    mainglobals.appshell.openfieldchanged = 1;
    SetWERecDirtyFlag(we, 1);
}

}  // namespace

int16_t textedit(int16_t op, int16_t styled) {
    const LiveObject& graphic = mainglobals.rendering.live.graphic;
    if (graphic.index >= 0 && graphic.text != 0) return graphicedit(op, styled, graphic.text);
    AppShellState& a = mainglobals.appshell;
    const WEReference we = a.openfieldtext;
    if (a.openfield < 0 || we == 0) return 0;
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
        if (locked || !clipboardhastext()) return 0;
        changed(we);
        mainglobals.textengine.styledpaste = styled;
        if (op == kTextPasteUnicode) mainglobals.textengine.preferutxt = 1;
        const OSErr err = WEPaste(we);
        mainglobals.textengine.styledpaste = 1;
        mainglobals.textengine.preferutxt = 0;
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
