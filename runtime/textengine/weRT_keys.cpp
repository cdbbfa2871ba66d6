// The keyboard: arrows move, backspace and forward delete remove (option to the word, command to the
// line), every other code is typed over the selection. A two-byte character's first byte waits in the
// instance until its second arrives. Keys of one kind that follow each other at the moving insertion
// point grow one undo action.
#include "platform/quickdraw/Cursors.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"

#include "platform/text/ScriptManager.h"

namespace {

constexpr uint16_t kKeyBackspace = 8, kKeyForwardDelete = 127;
constexpr uint16_t kModCommand = 0x100, kModOption = 0x800;

// The open action of the kind when the key continues it, else nullptr.
UndoAction* openaction(WEReference we, int16_t kind) {
    // An action marked as a redo or as part of a composite is not extended, even if its kind
    // matches.
    UndoAction* a = _WETopAction(we);
    return a && a->kind == kind && !(a->flags & kUndoRedo) && !(a->flags & kUndoComposite) ? a : nullptr;
}

// The style and the paragraph format at an offset.
void styleandruler(int32_t offset, RunStyle* style, RulerRecord* ruler, WEReference we) {
    WEExtRunInfo info{};
    _WEGetExtRunInfo(offset, &info, we);
    *style = info.style.ts;
    WEParaInfo para{};
    _WEGetExtParaInfo(offset, &para, we);
    *ruler = para.ruler;
}

}  // namespace

// Inserts one byte at the selection, or a whole two-byte character once both halves are in. WEKey
// must have opened or continued the undo action before this runs.
OSErr _WETypeChar(uint8_t byte, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // The selection goes first, even if the byte turns out to be a lead byte and nothing is
    // inserted yet.
    if (OSErr err = _WEDeleteRange(r->selFrom, r->selTo, we)) return err;
    const int32_t p = r->selFrom;
    r->selTo = p;
    _WESynchNullStyle(we);
    uint8_t bytes[2] = {byte, 0};
    int32_t n = 1;
    if (r->statusWord & statusTwoByteScript) {
        // A waiting lead byte takes the next byte as its partner without classifying it, and is
        // cleared so that the following byte starts afresh.
        if (r->leadByte != 0) {
            bytes[0] = r->leadByte;
            bytes[1] = byte;
            n = 2;
            r->leadByte = 0;
        } else if (InvokeWECharByteUPP(&byte, 0, FontToScript(r->typingStyle.ts.fontFamily), we,
                                       r->charByteHook) == smFirstByte) {
            r->leadByte = byte;
            // The caret stays where it is, and the undo range is not extended until the pair is
            // complete.
            return noErr;
        }
    }
    if (OSErr err = _WEInsertText(p, bytes, n, we)) return err;
    // The action grows by the bytes really inserted, 1 or 2.
    _WEAdjustUndoRange(n, we);
    r->statusWord &= ~statusTypingStyleValid;
    r->selFrom = r->selTo = p + n;
    r->clickTally = 0;
    return _WERedraw(p, p + n, we);
}

OSErr _WEBackspace(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    int32_t p = r->selFrom;
    const int32_t q = r->selTo;
    if (p == q) {
        if (q == 0) return noErr;
        // A nonzero WECharByte marks the byte before the caret as half of a pair, so both go: with
        // the caret at 6, p becomes 4 instead of 5.
        const int32_t k = WECharByte(q - 1, we) != 0 && q >= 2 ? 2 : 1;
        p = q - k;
        if (UndoAction* a = openaction(we, weAKBackspace)) {
            // With no new text in the action, the bytes about to go are older text and must be
            // saved for undo.
            if (a->newLength <= 0) {
                // The bytes lie before what the action covers: it grows at its front.
                RunStyle style;
                RulerRecord ruler;
                styleandruler(p, &style, &ruler, we);
                // The handles are copied out first, so the calls below do not depend on a staying
                // valid while blocks are resized.
                const Handle text = a->text, styles = a->styles, soup = a->objects, rulers = a->rulers;
                // Saved before _WEDeleteRange, while the bytes are still in the text.
                if (OSErr err = _WESplice(text, _WEText(r) + p, k, 0)) return err;
                if (OSErr err = _WEPrependStyleToPrivateStyleScrap(styles, &style, k)) return err;
                if (OSErr err = _WEPrependObjectToSoup(soup, style.embeddedObject, k)) return err;
                if (OSErr err = _WEPrependRulerToPrivateRulerScrap(rulers, &ruler, k)) return err;
                a = _WETopAction(we);
                // Length and start move together: an action at 10 with 3 saved bytes becomes one
                // at 9 with 4.
                a->savedLength += k;
                a->rangeStart -= k;
            } else {
                // Here the bytes belong to the action's own new text, so undo has less to remove
                // and nothing is saved.
                a->newLength -= k;
            }
        }
    }
    if (OSErr err = _WEDeleteRange(p, q, we)) return err;
    r->selFrom = r->selTo = p;
    r->clickTally = 0;
    return _WERedraw(p, p, we);
}

OSErr _WEForwardDelete(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    const int32_t p = r->selFrom;
    int32_t q = r->selTo;
    if (p == q) {
        if (p >= r->textByteCount) return noErr;
        // The second byte is taken only if the text still holds it, so the range does not run past
        // the end.
        const int32_t k = WECharByte(p, we) != 0 && p + 2 <= r->textByteCount ? 2 : 1;
        q = p + k;
        if (UndoAction* a = openaction(we, weAKFwdDelete)) {
            RunStyle style;
            RulerRecord ruler;
            styleandruler(p, &style, &ruler, we);
            // Deleting a return joins two paragraphs, so the format of the following one has to be
            // saved too.
            const bool paragraph = _WEByte(r, p) == kCarriageReturn;
            RulerRecord next{};
            if (paragraph) {
                RunStyle unused;
                styleandruler(q, &unused, &next, we);
            }
            const Handle text = a->text, styles = a->styles, soup = a->objects, rulers = a->rulers;
            // The old saved length is where the new piece begins in the saved text, so it is read
            // before anything is appended.
            const int32_t saved = a->savedLength;
            // Added at the end, unlike backspace: the text removed lies after what is already
            // saved, and rangeStart stays put.
            if (OSErr err = _WESplice(text, _WEText(r) + p, k, int32_t(GetHandleSize(text)))) return err;
            if (OSErr err = _WEAppendStyleToPrivateStyleScrap(styles, &style, saved)) return err;
            if (OSErr err = _WEAppendObjectToSoup(soup, style.embeddedObject, kObjectDestCopy, saved))
                return err;
            if (paragraph)
                if (OSErr err = _WEAppendRulerToPrivateRulerScrap(rulers, &next, saved + k)) return err;
            _WETopAction(we)->savedLength += k;
        }
    }
    if (OSErr err = _WEDeleteRange(p, q, we)) return err;
    r->selFrom = r->selTo = p;
    r->clickTally = 0;
    return _WERedraw(p, p, we);
}

void WEKey(uint16_t key, uint16_t modifiers, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    if (r->statusWord & statusCaretShown) _WEBlinkCaret(we);
    // Arrows are handled before the read-only test below, so they still work in a read-only
    // instance. The range test relies on the arrow codes being consecutive.
    if (key >= kWEKeyLeft && key <= kWEKeyDown) {
        _WEDoArrowKey(key, modifiers, we);
        return;
    }
    Point mouse{};
    windowseam().GetMouse(&mouse);
    LongPt lp;
    WEPointToLongPoint(mouse, &lp);
    if (WELongPointInLongRect(&lp, &r->viewBounds)) ObscureCursor();
    if (_WEIsReadOnly(r)) return;
    // A selection that ends inside a two-byte character is taken with the whole character.
    _WEPinToCharacters(&r->selFrom, &r->selTo, we);
    int16_t kind = weAKTyping;
    // A script editor's instance deletes words and line parts only while it indents automatically.
    const bool empty = r->selFrom == r->selTo &&
                       (!(r->statusWord & statusScriptEditor) || (r->refValue & kRefAutoIndent) != 0);
    if (key == kKeyBackspace) {
        kind = weAKBackspace;
        if (empty && modifiers != 0) {
            // Starts as the caret itself, so modifiers other than option and command leave the
            // selection empty and one character is deleted. Option wins when both are held.
            int32_t s = r->selFrom;
            if (modifiers & kModOption)
                WEFindWord(r->selFrom, kEdgeBefore, &s, nullptr, we);
            else if (modifiers & kModCommand)
                WEFindLine(r->selFrom, kEdgeAt, &s, nullptr, we);
            // The widened selection makes _WEBackspace take its plain range path instead of the
            // single-character one.
            r->selFrom = s;
        }
    } else if (key == kKeyForwardDelete) {
        kind = weAKFwdDelete;
        if (empty && modifiers != 0) {
            int32_t e = r->selTo;
            if (modifiers & kModOption) {
                WEFindWord(r->selFrom, kEdgeAt, nullptr, &e, we);
            } else if (modifiers & kModCommand) {
                WEFindLine(r->selFrom, kEdgeAt, nullptr, &e, we);
                // The line's own return stays.
                if (e > r->selFrom && _WEByte(r, e - 1) == kCarriageReturn) e--;
            }
            r->selTo = e;
        }
    }
    // Decided after the selection was widened, so a new action covers the full range. A key of the
    // same kind adds to the open action, and the redo chain is dropped because it no longer fits
    // the changed text.
    if (kind == _WEGetTypingActionKind(we)) {
        if (r->featureWord & (1u << featureUndo)) _WEForgetAction(&r->redoChain);
    } else {
        // Must come before the edit, while the old text of the range is still there to record.
        _WEModify(r->selFrom, r->selTo, 0, kind, kUndoTextChange, we);
    }
    if (kind == weAKBackspace)
        _WEBackspace(we);
    else if (kind == weAKFwdDelete)
        _WEForwardDelete(we);
    else
        _WETypeChar(uint8_t(key & 0xFF), we);
}
