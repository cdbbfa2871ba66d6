// Changing how the selection looks without changing its characters: character style fields (at an
// insertion point, the typing style), paragraph formats of the selected paragraphs, letter case, and a
// "styl" scrap laid over the selection.
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"

#include "platform/text/ScriptManager.h"
#include "platform/text/TextCase.h"

#include <algorithm>

namespace {

// A script field (the owner's auto-indent flag) keeps no undo of its style changes.
bool scriptfield(const WERec* r) {
    return (r->refValue & kRefAutoIndent) != 0;
}

// Letter case of one byte of two-byte text: only the ASCII letters have cases there.
uint8_t changecase(uint8_t c, bool upper) {
    if (upper && c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 'a');
    return c;
}

// The case conversion takes at most this many bytes at a time.
constexpr int32_t kCasePiece = 32767;

}  // namespace

OSErr _WESmartSetFont(int32_t start, int32_t end, bool, const RunStyle* style, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // Inside runs of other scripts the stretches of the font's script would take it too (the extend
    // flag); that needs the script-run walk of the text services, so only whole runs change.
    const ScriptCode script = FontToScript(style->fontFamily);
    int32_t run = _WEOffsetToRun(r, start);
    while (run < r->styleRunTotal && _WEStyleRun(r, run)->runStart < end) {
        WEExtRunInfo info{};
        _WEGetIndStyle(run, &info, we);
        const int32_t a = std::max(info.runStart, start), b = std::min(info.runEnd, end);
        if (FontToScript(info.style.ts.fontFamily) == script && a < b) {
            if (OSErr err = _WESetStyleRange(a, b, weDoFontFamily, style, we)) return err;
            run = _WEOffsetToRun(r, b);
            if (_WEStyleRun(r, run)->runStart < b) run++;
        } else {
            run++;
        }
    }
    return noErr;
}

OSErr _WESetNullStyle(uint32_t mode, const RunStyle* style, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    _WESynchNullStyle(we);
    RunStyle ts = r->typingStyle.ts;
    _WECopyStyle(style, &ts, ts.faceBits, mode);
    r->typingStyle.ts = ts;
    // The metrics go with the font, face and size, which the change may have moved.
    _WECalcFontMetrics(&r->typingStyle, r);
    if (r->textByteCount == 0)
        if (OSErr err = _WESetStyleRange(0, 0, weModeFormatted, &r->typingStyle.ts, we)) return err;
    return noErr;
}

void _WECollapseStyles(const StyleRecord& style, WERec* r) {
    if (!r || !HandleIsLive(r->styleTable) || !HandleIsLive(r->styleRunTable)) return;
    SetHandleSize(r->styleTable, Size(sizeof(StyleTableEntry)));
    StyleTableEntry* entry = _WEStyleEntry(r, 0);
    entry->styleRefCount = 1;
    entry->style = style;
    r->styleTotal = 1;
    SetHandleSize(r->styleRunTable, 2 * Size(sizeof(RunEntry)));
    *_WEStyleRun(r, 0) = RunEntry{0, 0};
    *_WEStyleRun(r, 1) = RunEntry{r->textByteCount + 1, -1};
    r->styleRunTotal = 1;
}

OSErr WESetStyle(uint32_t mode, const RunStyle* style, WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    WEStopInlineSession(we);
    r = _WERecOf(we);
    // A script editor's whole text takes a style over one plain style: its colouring runs are
    // collapsed first (the colouring paints them again), so that the style table does not keep them.
    if (_WEIsScriptLayout(r) && r->selFrom == 0 && r->selTo >= r->textByteCount && r->styleRunTotal >= 2) {
        const StyleRecord& first = _WEStyleEntry(r, _WEStyleRun(r, 0)->index)->style;
        StyleRecord plain{};
        plain.runHeight = first.runHeight;
        plain.runAscent = first.runAscent;
        plain.ts.fontFamily = first.ts.fontFamily;
        plain.ts.pointSize = first.ts.pointSize;
        plain.ts.backColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
        plain.ts.patternCode = 1;
        _WECollapseStyles(plain, r);
    }
    uint32_t m = mode & 0xFFFF;
    if (r->featureWord & (1u << featureMonoStyled)) {
        if (OSErr err = _WESetStyleRange(0, r->textByteCount, m, style, we)) return err;
        r->statusWord &= ~statusTypingStyleValid;
        return _WERedraw(0, r->textByteCount, we);
    }
    if (r->selFrom == r->selTo) {
        _WESetNullStyle(m, style, we);
        return noErr;
    }
    if (!scriptfield(r))
        _WEModify(r->selFrom, r->selTo, r->selTo - r->selFrom, weAKSetStyle, kUndoStyles, we);
    // The smart font change (only runs of the font's script take it) needs more than one script
    // enabled; with one, every run is of the font's script and the plain change is the same.
    if ((r->statusWord & statusManyScripts) && (m & weDoFontFamily) && (m & kWEModeSmartFont)) {
        if (OSErr err = _WESmartSetFont(r->selFrom, r->selTo, (m & kWEModeSmartFontExtend) != 0, style, we))
            return err;
        m &= ~weDoFontFamily;
    }
    if (OSErr err = _WESetStyleRange(r->selFrom, r->selTo, m, style, we)) return err;
    return _WERedraw(r->selFrom, r->selTo, we);
}

OSErr WESetRuler(uint32_t mode, const RulerRecord* ruler, WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    WEStopInlineSession(we);
    r = _WERecOf(we);
    int32_t s = r->selFrom, e = r->selTo;
    _WEExtendToParaBoundaries(&s, &e, r);
    _WEModify(s, e, e - s, weAKSetRuler, kUndoRulers, we);
    if (OSErr err = _WESetRulerRange(s, e, mode, ruler, we)) return err;
    return _WERedraw(s, e, we);
}

OSErr WESetAlignment(int8_t alignment, WEReference we) {
    RulerRecord ruler{};
    ruler.alignment = alignment;
    return WESetRuler(weDoAlignment, &ruler, we);
}

OSErr WESetDirection(int8_t direction, WEReference we) {
    RulerRecord ruler{};
    ruler.paraDirection = direction;
    return WESetRuler(weDoDirection, &ruler, we);
}

OSErr WEChangeCase(int16_t upper, WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    WEStopInlineSession(we);
    r = _WERecOf(we);
    _WEModify(r->selFrom, r->selTo, r->selTo - r->selFrom, weAKCaseChange, kUndoTextChange, we);
    uint8_t* t = HandlePtr(r->textH);
    for (int32_t run = _WEOffsetToRun(r, r->selFrom);
         run < r->styleRunTotal && _WEStyleRun(r, run)->runStart < r->selTo; run++) {
        WEExtRunInfo info{};
        _WEGetIndStyle(run, &info, we);
        const int32_t a = std::max(info.runStart, r->selFrom), b = std::min(info.runEnd, r->selTo);
        if (r->statusWord & statusTwoByteScript) {
            for (int32_t i = a; i < b; i++) {
                // The bytes of a two-byte character are never letters of their own.
                if (WECharByte(i, we) != 0) continue;
                t[i] = changecase(t[i], upper != 0);
            }
            continue;
        }
        // One-byte text changes case as the script of the run's font has it, accented letters too.
        const ScriptCode script = FontToScript(info.style.ts.fontFamily);
        for (int32_t at = a; at < b; at += kCasePiece) {
            const int32_t n = std::min(kCasePiece, b - at);
            if (upper)
                UppercaseText(t + at, n, script);
            else
                LowercaseText(t + at, n, script);
        }
    }
    return _WERedraw(r->selFrom, r->selTo, we);
}

OSErr WEUseSoup(Handle soup, WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    // The objects go to the placeholders from the selection's start on.
    if (OSErr err = _WEApplySoup(r->selFrom, r->textByteCount, soup, we)) return err;
    r = _WERecOf(we);
    return _WERedraw(r->selFrom, r->selTo, we);
}

OSErr WEUseStyleScrap(Handle styl, WEReference we) {
    WERec* r = nullptr;
    if (OSErr err = _WEChangeableRec(we, &r)) return err;
    if (OSErr err = _WEApplyTextEditStyleScrap(r->selFrom, r->selTo, styl, we)) return err;
    return _WERedraw(r->selFrom, r->selTo, we);
}
