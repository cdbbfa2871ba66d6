// The card search hint and the project password's dialog filter.
#include "runtime/recordstore/transMP_hint.h"

#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/recordstoreown.h"
#include "runtime/types/layouts.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

constexpr uint8_t kBullet = 0xA5;

// The hash of the card search hint: it clears the mask and sets no bit, so that every card is read
// by a search (the name-key module that sets the hint's bits is not built yet).
int16_t clearinghash(uint32_t mask[8], const uint8_t*, int32_t) {
    std::memset(mask, 0, 32);
    return 0;
}

}  // namespace

void buildhash(uint32_t mask[8], Handle spots) {
    // Integer division drops a partial spot at the end of the list, so the loop reads whole
    // records only.
    const int32_t n = GetHandleSize(spots) / int32_t(sizeof(SpotRecord));
    for (int32_t i = 0; i < n; i++) {
        const uint8_t* spot = HandlePtr(spots) + size_t(i) * sizeof(SpotRecord);
        if (peek16(spot, offsetof(SpotRecord, kind)) != spotfieldkind) continue;
        const Handle text = peekhandle(spot, offsetof(SpotRecord, contents));
        const Size size = GetHandleSize(text);
        if (!validhandle(text) || size < 16) continue;
        const int32_t start = packedtextstart(text);
        // The characters lie between `start` and the last 14 bytes: with `start` at 2, a 21-byte
        // text holds 21 - 2 - 14 = 5. A `start` too far along for the handle's size makes this
        // negative, and the field is skipped.
        const int32_t length = size - start - 14;
        if (length < 0) continue;
        clearinghash(mask, HandlePtr(text) + start, length);
    }
}

int16_t checkpassword() {
    return 0;
}

void newpasste() {
    // A reference to the shared slot, so the assignment below is what the filter sees. A second
    // call keeps the existing record and its text.
    TEHandle& passte = recordstoreown().passte;
    if (!passte) passte = messageboxseam().TENew();
}

void disposepasste() {
    TEHandle& passte = recordstoreown().passte;
    if (!passte) return;
    MessageBoxSeam& m = messageboxseam();
    // The typed password must not outlive the dialog: overwrite it, then empty the record.
    const Handle text = m.TEGetText(passte);
    const Size n = GetHandleSize(text);
    if (validhandle(text) && n > 0) std::memset(HandlePtr(text), 0, size_t(n));
    m.TESetText("", 0, passte);
    m.TEDispose(passte);
    // Zero marks the record as gone: a repeated dispose returns early, and `newpasste` can make a
    // fresh one.
    passte = 0;
}

bool PtransMPpassfilter(DialogRef dialog, EventRecord* event, int16_t* itemhit) {
    const TEHandle passte = recordstoreown().passte;
    MessageBoxSeam& m = messageboxseam();
    m.dlogcursor(dialog);
    const WindowRef window = m.GetDialogWindow(dialog);
    if (event->what == updateEvt) {
        if (WindowRef(event->message) != window) return false;
        m.BeginUpdate(window);
        m.setdefault(dialog);
        m.DrawDialog(dialog);
        m.EndUpdate(window);
        return false;
    }
    if (event->what != keyDown && event->what != autoKey) return false;
    const uint8_t c = uint8_t(event->message & charCodeMask);
    // Return (13) or Enter (3) picks item 1, even when no text item has the focus.
    if (c == 13 || c == 3) {
        m.flashdefault(dialog);
        *itemhit = 1;
        return true;
    }
    if (m.GetDialogKeyboardFocusItem(dialog) <= 0 || !passte) return false;
    const TEHandle item = m.GetDialogTextEdit(dialog);
    int32_t start = 0, end = 0;
    m.TEGetSelection(item, &start, &end);
    // Both texts have one character per position, so the visible item's selection also fits the
    // hidden text. Copying it before each edit makes the edit replace the same characters in both.
    m.TESetSelect(start, end, passte);
    if ((event->modifiers & cmdKey) && (c == 'v' || c == 'V')) {
        if (m.ScrapHasFlavor(FourCC("TEXT")) > 0) m.TEFromScrap();
        const int32_t before = m.TEGetTextLength(passte);
        m.TEPaste(passte);
        // The paste also removed the selection, so its length is added back. Pasting 4 characters
        // over 2 of 5 gives 7 - 5 + 2 = 4 bullets; the first replaces the selected pair, leaving 7
        // in both.
        const int32_t added = m.TEGetTextLength(passte) - before + (end - start);
        for (int32_t i = 0; i < added; i++) m.TEKey(kBullet, item);
        // The bullets are already in the item; a null event keeps the dialog from handling the
        // keystroke again.
        event->what = nullEvent;
        event->message = 0;
        return false;
    }
    if (c == 8 || c >= 33) {
        m.TEKey(c, passte);
        // Only the character byte changes. Backspace passes through as it is, so the dialog
        // deletes from the bullets what was just deleted from `passte`.
        if (c != 8) event->message = (event->message & ~charCodeMask) | kBullet;
        return false;
    }
    if (c == 32) {
        event->what = nullEvent;
        event->message = 0;
        m.TVBeep(1);
    }
    return false;
}
