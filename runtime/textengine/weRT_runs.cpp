// Run tables and the low-level text changes: finding or adding a style or ruler, inserting, removing
// and changing style and paragraph runs, giving a range a style or its paragraphs a format, inserting
// and deleting bytes with every table kept in step, and the "styl" scrap of a range in and out.
//
// These routines keep the invariants of the tables: runs start at 0 and strictly increase, neighbours
// never share a style (ruler), each entry's count is the number of runs that use it, paragraph runs
// start at paragraph starts. None of them records undo or checks the read-only feature; their callers
// do both.
#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>

namespace {

// Scrap elements are copied to and from this struct as raw bytes, so its size must equal the
// stride used to walk the scrap.
static_assert(sizeof(StyleElement) == kStylElementSize);

// The fields two styles must share to be one entry; script text compares fewer.
bool samestyle(const RunStyle& a, const RunStyle& b, bool scripttext) {
    const bool base =
        a.fontFamily == b.fontFamily && a.faceBits == b.faceBits && a.pointSize == b.pointSize &&
        _WEBlockCmp(&a.textColor, &b.textColor, sizeof a.textColor) && a.languageRef == b.languageRef;
    // For script text, styles that differ just in the fields below share one entry, and the entry
    // found keeps its own values of them. The comparison leaves out runFlags and textEncoding in
    // both cases.
    if (!base || scripttext) return base;
    return a.embeddedObject == b.embeddedObject && a.inputHiliteStyle == b.inputHiliteStyle &&
           a.baselineShift == b.baselineShift &&
           _WEBlockCmp(&a.backColor, &b.backColor, sizeof a.backColor) && a.patternCode == b.patternCode &&
           a.extraFaceBits == b.extraFaceBits && a.underlineStyle == b.underlineStyle;
}

// The byte offset of run i of a run table.
int32_t runat(int32_t i) {
    return i * int32_t(sizeof(RunEntry));
}

// Both ends are inclusive. Callers pass the run total as last, so the closing entry after the last
// run moves too; the table's real size bounds the loop.
void bump(Handle table, int32_t first, int32_t last, int32_t delta) {
    RunEntry* runs = reinterpret_cast<RunEntry*>(HandlePtr(table));
    const int32_t n = int32_t(GetHandleSize(table) / Size(sizeof(RunEntry)));
    for (int32_t i = std::max(first, int32_t(0)); i <= last && i < n; i++) runs[i].runStart += delta;
}

// The offset just after the first carriage return at or after `from`, or the text's end.
int32_t paraendfrom(const WERec* r, int32_t from) {
    // In "ab\rcd" an offset of 0 gives 3, just past the return, and an offset of 3 gives 5, the
    // text's end.
    const uint8_t* t = _WEText(r);
    const int32_t n = r->textByteCount;
    if (!t || from >= n) return n;
    const void* cr =
        std::memchr(t + std::max(from, int32_t(0)), kCarriageReturn, size_t(n - std::max(from, int32_t(0))));
    return cr ? int32_t(static_cast<const uint8_t*>(cr) - t) + 1 : n;
}

// The start of the paragraph that holds the offset.
int32_t parastartof(const WERec* r, int32_t offset) {
    const uint8_t* t = _WEText(r);
    // In "ab\rcd" the offsets 3 and 4 both give 3: an offset just after a return already is a
    // paragraph start.
    offset = std::clamp(offset, int32_t(0), r->textByteCount);
    while (offset > 0 && t && t[offset - 1] != kCarriageReturn) offset--;
    return offset;
}

// A text link (an 'Iota' whose record says 'TLnk') takes its size from its text in the style it is given:
// as wide as the text with underline, as tall as the line, on the baseline.
void sizetextlink(RunStyle* ts, WERec* r) {
    WEObjectDesc* d = _WEObjectOf(ts->embeddedObject);
    if (!d || d->objectType != iotatype) return;
    const Handle data = d->objectData;
    // The size must match exactly before the bytes are read as an IotaHeader. An object that fails
    // one of these tests keeps the size it has.
    if (!HandleIsLive(data) || GetHandleSize(data) != Size(sizeof(IotaHeader))) return;
    if (!mainglobals.hooks.fieldext.linktype || mainglobals.hooks.fieldext.linktype(data) != kLinkText)
        return;
    IotaHeader rec;
    std::memcpy(&rec, HandlePtr(data), sizeof rec);
    StyleRecord style{};
    style.ts = *ts;
    _WECalcFontMetrics(&style, r);
    GrafPtr port = 0;
    GetPort(&port);
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    // TextWidth measures in the current port's font, so the port's text style is saved here and
    // put back after the measurement.
    GetPortTextStyle(port, &font, &size, &face);
    TextFont(ts->fontFamily);
    TextSize(ts->pointSize);
    TextFace(uint8_t(ts->faceBits | underline));
    const Handle text = Handle{rec.data};
    int32_t width = 0;
    // TextWidth takes a 16-bit count, so bytes past 32767 are not measured. Without live text the
    // width stays 0.
    if (HandleIsLive(text))
        width = TextWidth(HandlePtr(text), 0, int16_t(std::min<Size>(GetHandleSize(text), 32767)));
    TextFont(font);
    TextSize(size);
    TextFace(face);
    d = _WEObjectOf(ts->embeddedObject);
    if (!d) return;
    d->objectWidth = int16_t(std::clamp<int32_t>(width, 0, 32767));
    d->objectHeight = style.runHeight;
    // The baseline is the descent as a negative number: an ascent of 12 in a height of 15 gives
    // -3.
    d->objectBaseline = int16_t(style.runAscent - style.runHeight);
}

}  // namespace

// Finds an entry in use that equals the style, or else fills an unused slot, or else grows the
// table. The result is not yet counted: a new entry keeps a count of 0 until a run takes it, so
// give it to a run before asking for another style, which could overwrite it. ts is read after the
// table may have moved, so it must not point into the table.
OSErr _WENewStyle(const RunStyle* ts, int32_t* index, WERec* r) {
    const bool scripttext = !(r->statusWord & statusManyScripts) && (r->refValue & kRefAutoIndent);
    int32_t free = -1;
    bool hasencoding = false, hasmetrics = false;
    uint32_t encoding = 0;
    int16_t height = 0, ascent = 0;
    for (int32_t i = 0; i < r->styleTotal; i++) {
        const StyleTableEntry* e = _WEStyleEntry(r, i);
        // An entry with count 0 is a free slot and is not compared, even if it holds the very
        // style wanted.
        if (e->styleRefCount == 0) {
            free = i;
            continue;
        }
        const RunStyle& s = e->style.ts;
        // An entry of the same font lends its encoding, and one that also has the same face and
        // size lends its height and ascent, which saves working them out again.
        if (s.fontFamily == ts->fontFamily) {
            hasencoding = true;
            encoding = s.textEncoding;
            if (s.faceBits == ts->faceBits && s.pointSize == ts->pointSize) {
                hasmetrics = true;
                height = e->style.runHeight;
                ascent = e->style.runAscent;
            }
        }
        if (samestyle(s, *ts, scripttext)) {
            *index = i;
            return noErr;
        }
    }
    int32_t at = free;
    if (at < 0) {
        at = r->styleTotal;
        if (OSErr err = DebugSetHandleSize(r->styleTable, Size(at + 1) * Size(sizeof(StyleTableEntry))))
            return err;
        r->styleTotal++;
    }
    *index = at;
    StyleRecord made{};
    made.ts = *ts;
    made.ts.textEncoding = hasencoding ? encoding : _WEFontFamilyToTextEncoding(ts->fontFamily);
    OSErr err = noErr;
    if (hasmetrics) {
        made.runHeight = height;
        made.runAscent = ascent;
    } else {
        err = _WECalcFontMetrics(&made, r);
    }
    // The entry is filled in even if the metrics failed. Its count of 0 leaves the slot free for
    // the next call.
    StyleTableEntry* e = _WEStyleEntry(r, at);
    e->styleRefCount = 0;
    e->style = made;
    return err;
}

// Works like _WENewStyle, but compares whole records byte by byte. The count is again left for the
// run that takes the ruler, and the ruler must not lie in the table, which may move before it is
// read.
OSErr _WENewRuler(const RulerRecord* ruler, int32_t* index, WERec* r) {
    int32_t free = -1;
    for (int32_t i = 0; i < r->rulerTotal; i++) {
        const RulerTableEntry* e = _WERulerEntry(r, i);
        if (e->rulerRefCount == 0) {
            free = i;
            continue;
        }
        if (_WEBlockCmp(&e->ruler, ruler, sizeof *ruler)) {
            *index = i;
            return noErr;
        }
    }
    int32_t at = free;
    if (at < 0) {
        at = r->rulerTotal;
        if (OSErr err = DebugSetHandleSize(r->rulerTable, Size(at + 1) * Size(sizeof(RulerTableEntry))))
            return err;
        r->rulerTotal++;
        // The bytes gained by growing the table hold no count yet; a reused slot already has 0.
        _WERulerEntry(r, at)->rulerRefCount = 0;
    }
    _WERulerEntry(r, at)->ruler = *ruler;
    *index = at;
    return noErr;
}

// The new run goes after run i, hence the splice at i + 1. Callers that go on working with the new
// run therefore step their index by one.
OSErr _WEInsertStyleRun(int32_t i, int32_t start, int32_t styleIndex, WERec* r) {
    if (i < 0 || i > r->styleRunTotal) return kErrWEOutOfRange;
    const RunEntry run{start, styleIndex};
    if (OSErr err = _WESplice(r->styleRunTable, &run, int32_t(sizeof run), runat(i + 1))) return err;
    // The total and the count change after the splice has succeeded, so a failed insertion leaves
    // both as they were.
    r->styleRunTotal++;
    _WEStyleEntry(r, styleIndex)->styleRefCount++;
    return noErr;
}

OSErr _WERemoveStyleRun(int32_t i, WERec* r) {
    if (i < 0 || i >= r->styleRunTotal) return kErrWEOutOfRange;
    // The style's index is read first, since the splice takes the run away and the object check
    // below still needs the entry.
    const int32_t style = _WEStyleRun(r, i)->index;
    _WEStyleEntry(r, style)->styleRefCount--;
    if (OSErr err = _WESplice(r->styleRunTable, nullptr, -int32_t(sizeof(RunEntry)), runat(i))) return err;
    r->styleRunTotal--;
    // An embedded object goes with the last run that carried it.
    _WEReleaseStyleObject(_WEStyleEntry(r, style), r);
    return noErr;
}

// Gives run i another style in place, leaving its start alone. keepObject is for a caller about to
// insert the old style again for the rest of the run: the old count may touch 0 in between, and
// the object must outlive that moment.
OSErr _WEChangeStyleRun(int32_t i, int32_t styleIndex, bool keepObject, WERec* r) {
    if (i < 0 || i >= r->styleRunTotal) return kErrWEOutOfRange;
    RunEntry* run = _WEStyleRun(r, i);
    const int32_t old = run->index;
    _WEStyleEntry(r, old)->styleRefCount--;
    run->index = styleIndex;
    _WEStyleEntry(r, styleIndex)->styleRefCount++;
    // The old style's object goes when no run carries it any more and the new style does not carry it.
    StyleTableEntry* e = _WEStyleEntry(r, old);
    if (!keepObject && e->style.ts.embeddedObject != _WEStyleEntry(r, styleIndex)->style.ts.embeddedObject)
        _WEReleaseStyleObject(e, r);
    return noErr;
}

// As for styles, the run goes after run i, and the caller must pass a start that begins a
// paragraph.
OSErr _WEInsertParaRun(int32_t i, int32_t start, int32_t rulerIndex, WERec* r) {
    if (i < 0 || i > r->paraRunTotal) return kErrWEOutOfRange;
    const RunEntry run{start, rulerIndex};
    if (OSErr err = _WESplice(r->paraRunTable, &run, int32_t(sizeof run), runat(i + 1))) return err;
    r->paraRunTotal++;
    _WERulerEntry(r, rulerIndex)->rulerRefCount++;
    return noErr;
}

OSErr _WERemoveParaRun(int32_t i, WERec* r) {
    if (i < 0 || i >= r->paraRunTotal) return kErrWEOutOfRange;
    // The count is lowered through the run's index before the splice, while the run is still there
    // to read. Rulers carry no objects, so nothing else is let go.
    _WERulerEntry(r, _WEParaRun(r, i)->index)->rulerRefCount--;
    if (OSErr err = _WESplice(r->paraRunTable, nullptr, -int32_t(sizeof(RunEntry)), runat(i))) return err;
    r->paraRunTotal--;
    return noErr;
}

// There is no range check here, unlike in the style version, so i must name an existing run.
void _WEChangeParaRun(int32_t i, int32_t rulerIndex, WERec* r) {
    RunEntry* run = _WEParaRun(r, i);
    _WERulerEntry(r, run->index)->rulerRefCount--;
    run->index = rulerIndex;
    _WERulerEntry(r, rulerIndex)->rulerRefCount++;
}

// Moves run i and all later ones together with the closing entry. An i one past the last run is
// valid and moves the closing entry alone.
void _WEBumpStyleRunStart(int32_t i, int32_t delta, WERec* r) {
    if (i > r->styleRunTotal) return;
    bump(r->styleRunTable, i, r->styleRunTotal, delta);
}

void _WEBumpParaRunStart(int32_t i, int32_t delta, WERec* r) {
    if (i > r->paraRunTotal) return;
    bump(r->paraRunTable, i, r->paraRunTotal, delta);
}

void _WEBumpLineStart(int32_t i, int32_t delta, WERec* r) {
    // The loop includes entry lineTotal, which closes the last line.
    for (int32_t k = std::max(i, int32_t(0)); k <= r->lineTotal; k++) _WELine(r, k)->lineStart += delta;
}

void _WEBumpObjectOffsets(int32_t offset, int32_t delta, WERec* r) {
    const int32_t n = int32_t(GetHandleSize(r->objectTable) / Size(sizeof(WEObjectEntry)));
    WEObjectEntry* e = reinterpret_cast<WEObjectEntry*>(HandlePtr(r->objectTable));
    for (int32_t i = 0; i < n; i++)
        if (e[i].offset >= offset) {
            e[i].offset += delta;
            if (WEObjectDesc* d = _WEObjectOf(e[i].object)) d->objectOffset = e[i].offset;
        }
}

// Walks the runs that the range touches, gives each its own style with the fields chosen by mode
// replaced, and splits or joins runs as needed. The body runs once even for an empty range, which
// is how an empty text gets a style. An error stops the walk and leaves the runs already changed
// as they are.
OSErr _WESetStyleRange(int32_t start, int32_t end, uint32_t mode, const RunStyle* ts, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    uint8_t cface = 0;
    // The face common to the whole range is taken before any run changes, so every run toggles
    // against the same answer.
    if (mode & weDoToggleFace) {
        int16_t m = int16_t(weDoFaceMerge);
        WETextStyle common{};
        _WEContinuousStyleRange(start, end, &m, &common, we);
        cface = common.tsFace;
    }
    int32_t run = _WEOffsetToRun(r, start);
    int32_t pos = start;
    int32_t idx = 0;
    do {
        const int32_t old = _WEStyleRun(r, run)->index;
        WEExtRunInfo info{};
        if (OSErr err = _WEGetIndStyle(run, &info, we)) return err;
        // The run's end is capped at the text's length, so that a range reaching the end of the
        // text can match it exactly below.
        const int32_t runstart = info.runStart, runend = std::min(info.runEnd, r->textByteCount);
        RunStyle made = info.style.ts;
        _WECopyStyle(ts, &made, cface, mode);
        if (made.embeddedObject) sizetextlink(&made, r);
        if ((r->statusWord & statusBidiScript) &&
            GetScriptVariable(FontToScript(made.fontFamily), smScriptRight) != 0)
            made.runFlags |= kRunRightToLeft;
        if (OSErr err = _WENewStyle(&made, &idx, r)) return err;
        bool merged = false;
        // When the run before already has the new style, removing this run lets that one extend
        // over it. With A at 0, B at 5 and C at 10, giving 5 to 10 style A leaves A at 0 and C at
        // 10.
        if (run > 0 && pos == runstart && r->styleRunTotal > 1 && _WEStyleRun(r, run - 1)->index == idx) {
            if (OSErr err = _WERemoveStyleRun(run, r)) return err;
            run--;
            merged = true;
        }
        if (merged || idx != old) {
            if (!merged) {
                // A range that starts inside a run splits it. With A over 0 to 10, giving 3 to 6
                // style B inserts B at 3 and then A again at 6. A range that starts with the run
                // changes it in place and asks to keep the object if the rest of the run will need
                // it.
                if (runstart < pos) {
                    if (OSErr err = _WEInsertStyleRun(run, pos, idx, r)) return err;
                    run++;
                } else if (OSErr err = _WEChangeStyleRun(run, idx, end < runend, r)) {
                    return err;
                }
            }
            // A run merged into the one before that already had the new style keeps it to its end.
            if (end < runend && old != idx)
                if (OSErr err = _WEInsertStyleRun(run, end, old, r)) return err;
        }
        pos = runend;
        // The index moves on only while there is more to do, so after the loop run + 1 is the
        // neighbour behind the range.
        if (pos < end) run++;
    } while (pos < end && run < r->styleRunTotal);
    // If the range ended exactly on a run boundary, the next run may have the same style, and two
    // such neighbours must become one.
    if (pos == end && run + 1 < r->styleRunTotal && _WEStyleRun(r, run + 1)->index == idx)
        return _WERemoveStyleRun(run + 1, r);
    return noErr;
}

OSErr _WESetRulerRange(int32_t start, int32_t end, uint32_t mode, const RulerRecord* ruler, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // Widening to whole paragraphs comes first, so that the runs inserted below start at paragraph
    // starts. After that the walk is the one of _WESetStyleRange.
    _WEExtendToParaBoundaries(&start, &end, r);
    int32_t run = _WEOffsetToParaRun(r, start);
    int32_t pos = start;
    int32_t idx = 0;
    do {
        const int32_t old = _WEParaRun(r, run)->index;
        WEParaInfo info{};
        _WEGetIndRuler(run, &info, we);
        const int32_t runstart = info.paraStart, runend = std::min(info.paraEnd, r->textByteCount);
        RulerRecord made = info.ruler;
        _WECopyRuler(ruler, &made, mode);
        if (OSErr err = _WENewRuler(&made, &idx, r)) return err;
        bool merged = false;
        // As with styles, a run whose new ruler equals that of the run before is removed, and the
        // earlier run covers its paragraphs.
        if (run > 0 && pos == runstart && _WEParaRun(r, run - 1)->index == idx) {
            if (OSErr err = _WERemoveParaRun(run, r)) return err;
            run--;
            merged = true;
        }
        if (merged || idx != old) {
            if (!merged) {
                if (runstart < pos) {
                    if (OSErr err = _WEInsertParaRun(run, pos, idx, r)) return err;
                    run++;
                } else {
                    _WEChangeParaRun(run, idx, r);
                }
            }
            // The paragraphs behind the range get their old ruler back as a run of their own.
            if (end < runend && old != idx)
                if (OSErr err = _WEInsertParaRun(run, end, old, r)) return err;
        }
        pos = runend;
        if (pos < end) run++;
    } while (pos < end && run < r->paraRunTotal);
    // A following run with the same ruler is joined, so neighbours keep differing.
    if (pos == end && run + 1 < r->paraRunTotal && _WEParaRun(r, run + 1)->index == idx)
        return _WERemoveParaRun(run + 1, r);
    return noErr;
}

OSErr _WEInsertText(int32_t offset, const void* text, int32_t length, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (length < 1) return noErr;
    offset = std::clamp(offset, int32_t(0), r->textByteCount);
    if (OSErr err = _WESplice(r->textH, text, length, offset)) return err;
    // The three lookups need the old starts, so each table is searched before it is shifted.
    _WEBumpLineStart(_WEOffsetToLine(r, offset) + 1, length, r);
    // New text joins the run of the character before it, or the first run at offset 0. With A at 0
    // and B at 5, two bytes inserted at 5 move B to 7 and belong to A. Lines and paragraphs are
    // looked up at the offset itself, so text put at a paragraph's start belongs to that
    // paragraph.
    _WEBumpStyleRunStart((offset > 0 ? _WEOffsetToRun(r, offset - 1) : 0) + 1, length, r);
    _WEBumpParaRunStart(_WEOffsetToParaRun(r, offset) + 1, length, r);
    r->textByteCount += length;
    // A script field leaves the object part alone, of the typing style and of the new text's style, and
    // has no object list to shift.
    const bool script = _WEIsScriptField(r);
    if (!script) r->typingStyle.ts.embeddedObject = 0;
    const bool typed = (r->statusWord & statusTypingStyleValid) != 0;
    const RunStyle typing = r->typingStyle.ts;
    // Without a typing style just the object part is set, to none, so that text inserted after an
    // object does not carry that object too. In a script field this leaves a mode of 0, and the
    // text keeps the style it joined.
    const uint32_t mode = (typed ? weModeTyping : weDoObject) & (script ? ~weDoObject : ~uint32_t(0));
    if (mode != 0)
        if (OSErr err = _WESetStyleRange(offset, offset + length, mode, &typing, we)) return err;
    if (!script) _WEBumpObjectOffsets(offset, length, r);
    if (r->fluxHook) r->fluxHook(offset, length, we);
    return noErr;
}

OSErr _WEDeleteRange(int32_t start, int32_t end, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // The end is limited before the start, so a reversed range collapses: 8 to 3 becomes 3 to 3
    // and nothing is deleted.
    end = std::min(end, r->textByteCount);
    start = std::clamp(start, int32_t(0), end);
    if (start == end) return noErr;
    // The style of the first deleted character becomes the typing style, so text typed next
    // continues in it. It must be read before the runs change.
    WEExtRunInfo info{};
    _WEGetExtRunInfo(start, &info, we);
    r->typingStyle = info.style;
    const bool script = _WEIsScriptField(r);
    if (!script) r->typingStyle.ts.embeddedObject = 0;  // the object goes with its character
    r->statusWord |= statusTypingStyleValid;
    // An object that is the text's last character is let go before its bytes: its run keeps the style
    // without it, so no style in use still names it.
    if (!script && end == r->textByteCount) {
        WEExtRunInfo last{};
        _WEGetExtRunInfo(end - 1, &last, we);
        if (last.style.ts.embeddedObject) {
            RunStyle plain = last.style.ts;
            plain.embeddedObject = 0;
            if (OSErr err = _WESetStyleRange(end - 1, end, weDoObject, &plain, we)) return err;
        }
    }
    // The lines are looked up while the table and the text still agree; after the splice these
    // offsets would mean other characters.
    const int32_t a = _WEOffsetToLine(r, start), b = _WEOffsetToLine(r, end);
    if (OSErr err = _WESplice(r->textH, nullptr, -(end - start), start)) return err;
    r->textByteCount -= end - start;
    _WERemoveLineEntries(a, b, -(end - start), r);
    if (OSErr err = _WERemoveStyleRunRange(start, end, r)) return err;
    if (OSErr err = _WERemoveParaRunRange(start, end, r)) return err;
    if (!script) _WEBumpObjectOffsets(start, -(end - start), r);
    // The hook gets a negative length for a deletion, where _WEInsertText passes a positive one.
    if (r->fluxHook) r->fluxHook(start, start - end, we);
    return noErr;
}

// Takes the offsets as they were before the deletion. With A at 0, B at 4 and C at 8, deleting 2
// to 9 removes B, moves C to 1 with the shift and then sets it to 2, where its remaining text
// begins.
OSErr _WERemoveStyleRunRange(int32_t start, int32_t end, WERec* r) {
    int32_t d = _WEOffsetToRun(r, start);
    const int32_t i = _WEOffsetToRun(r, end);
    // Going downwards keeps the indexes of the runs still to be removed valid.
    for (int32_t k = i - 1; k > d; k--)
        if (OSErr err = _WERemoveStyleRun(k, r)) return err;
    _WEBumpStyleRunStart(d + 1, -(end - start), r);
    if (i > d && d + 1 < r->styleRunTotal) _WEStyleRun(r, d + 1)->runStart = start;
    // If the run of start began exactly there, it has no text left and goes. The last remaining
    // run is kept, since even an empty text needs one.
    if (d + 1 <= r->styleRunTotal && _WEStyleRun(r, d)->runStart == _WEStyleRun(r, d + 1)->runStart &&
        r->styleRunTotal > 1) {
        if (OSErr err = _WERemoveStyleRun(d, r)) return err;
        d--;
    }
    // The deletion may have brought two runs of one style together.
    if (d >= 0 && d + 1 < r->styleRunTotal && _WEStyleRun(r, d + 1)->index == _WEStyleRun(r, d)->index)
        return _WERemoveStyleRun(d + 1, r);
    // The first run itself was removed, so the run that took its place must start at 0.
    if (d < 0) _WEStyleRun(r, 0)->runStart = 0;
    return noErr;
}

// Takes offsets from before the deletion, but reads the text as it is afterwards, so the bytes and
// textByteCount must already have changed. The removal and shift are as for styles; the rest keeps
// runs on paragraph starts.
OSErr _WERemoveParaRunRange(int32_t start, int32_t end, WERec* r) {
    int32_t d = _WEOffsetToParaRun(r, start);
    const int32_t e = _WEOffsetToParaRun(r, end);
    for (int32_t k = e - 1; k > d; k--)
        if (OSErr err = _WERemoveParaRun(k, r)) return err;
    _WEBumpParaRunStart(d + 1, -(end - start), r);
    // Only the run that held end (when it is not the run of start) moves to the joined paragraph's end.
    if (e > d && d + 1 < r->paraRunTotal) {
        const int32_t n = r->textByteCount;
        // Text joined in mid-paragraph keeps the ruler of its beginning, so the other ruler waits
        // for the next paragraph. With "ab\rcd\ref" and rulers X at 0, Y at 3 and Z at 6, deleting
        // 1 to 4 leaves "ad\ref". The joined paragraph ends at 3, where Z now starts, so Y covers
        // nothing and is removed.
        const int32_t p = (start == 0 || start == n || _WEByte(r, start - 1) == kCarriageReturn)
                              ? start
                              : paraendfrom(r, start);
        if (p == _WEParaRun(r, d + 2)->runStart) {
            if (OSErr err = _WERemoveParaRun(d + 1, r)) return err;
        } else {
            _WEParaRun(r, d + 1)->runStart = p;
        }
    }
    // The run of start has lost all its paragraphs when the next entry starts at the same place.
    if (r->paraRunTotal > 1 && _WEParaRun(r, d)->runStart == _WEParaRun(r, d + 1)->runStart) {
        if (OSErr err = _WERemoveParaRun(d, r)) return err;
        d--;
    }
    if (d >= 0 && d + 1 < r->paraRunTotal && _WEParaRun(r, d + 1)->index == _WEParaRun(r, d)->index)
        if (OSErr err = _WERemoveParaRun(d + 1, r)) return err;
    if (d < 0) _WEParaRun(r, 0)->runStart = 0;
    const int32_t n = r->textByteCount;
    // A run may start at the text's end only after a return, where an empty last paragraph exists.
    // Otherwise it has no paragraph and goes.
    if (n > 0 && r->paraRunTotal > 1 && _WEParaRun(r, r->paraRunTotal - 1)->runStart == n &&
        _WEByte(r, n - 1) != kCarriageReturn)
        return _WERemoveParaRun(r->paraRunTotal - 1, r);
    return noErr;
}

// Drops the lines after a up to and including b, and shifts the rest; it does not break lines
// again. With starts 0, 10, 20 and a closing 30, deleting 5 to 12 removes the entry 10 and leaves
// 0, 13 and 23.
void _WERemoveLineEntries(int32_t a, int32_t b, int32_t delta, WERec* r) {
    if (b > a) {
        const int32_t bytes = int32_t(sizeof(LineRecord));
        _WESplice(r->lineTable, nullptr, -(b - a) * bytes, (a + 1) * bytes);
        r->lineTotal -= b - a;
    }
    _WEBumpLineStart(a + 1, delta, r);
}

// The offsets must be those from before the deletion, as the lines are looked up here.
void _WERemoveLineRange(int32_t start, int32_t end, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || end < start) return;
    _WERemoveLineEntries(_WEOffsetToLine(r, start), _WEOffsetToLine(r, end), -(end - start), r);
}

// The end becomes one less than the next line's start. With lines at 0, 10 and 20, the range 3 to
// 12 becomes 0 to 19.
void _WEExtendToLineBoundaries(int32_t* start, int32_t* end, const WERec* r) {
    *start = _WELine(r, _WEOffsetToLine(r, *start))->lineStart;
    *end = _WELine(r, _WEOffsetToLine(r, *end) + 1)->lineStart - 1;
}

void _WEExtendToParaBoundaries(int32_t* start, int32_t* end, const WERec* r) {
    *start = parastartof(r, *start);
    // An insertion point at a paragraph's start would otherwise meet the return before it and stay
    // empty. In "ab\rcd\r" the range 3 to 3 becomes 3 to 4 here, and then 3 to 6.
    if (*end == *start && *end < r->textByteCount) *end = *start + 1;
    if (*end >= r->textByteCount) {
        *end = std::max(*end, *start);
        return;
    }
    // An end just after a return is already a boundary; searching on from it would take in the
    // next paragraph.
    if (*end > 0 && _WEByte(r, *end - 1) == kCarriageReturn) return;
    *end = paraendfrom(r, *end);
}

// A scrap is a 16-bit count followed by whole elements, so a bare count of 0 is valid.
OSErr _WECheckTextEditStyleScrap(Handle styl) {
    if (!HandleIsLive(styl)) return nilHandleErr;
    const Size size = GetHandleSize(styl);
    if (size < 2 || (size - 2) % kStylElementSize != 0) return kErrAECorruptData;
    const int32_t n = int32_t((size - 2) / kStylElementSize);
    int16_t count;
    std::memcpy(&count, HandlePtr(styl), 2);
    // _WEBuildTextEditStyleScrap caps the count it writes, so from kStylMaxCount elements on the
    // size alone decides.
    if (n <= kStylMaxCount - 1 && count != n) return kErrAECorruptData;
    return noErr;
}

OSErr _WEApplyTextEditStyleScrap(int32_t start, int32_t end, Handle styl, WEReference we) {
    if (OSErr err = _WECheckTextEditStyleScrap(styl)) return err;
    // The number of elements comes from the size, because the count word may be capped.
    const int32_t n = int32_t((GetHandleSize(styl) - 2) / kStylElementSize);
    for (int32_t k = 0; k < n; k++) {
        StyleElement e, next{};
        std::memcpy(&e, HandlePtr(styl) + 2 + size_t(k) * kStylElementSize, sizeof e);
        if (k + 1 < n)
            std::memcpy(&next, HandlePtr(styl) + 2 + size_t(k + 1) * kStylElementSize, sizeof next);
        // The sums are made in 64 bits, so a large start in the scrap cannot overflow. An element
        // reaches to the start of the next, or to the range's end: for the range 10 to 16,
        // elements at 0 and 4 cover 10 to 14 and 14 to 16.
        const int64_t s = int64_t(start) + e.start;
        const int64_t e2 =
            (k + 1 == n || end < int64_t(start) + next.start) ? end : int64_t(start) + next.start;
        // This skips elements that start at or past the range's end, that do not start before
        // their successor, or that would begin before the text.
        if (s >= e2 || s < 0) continue;
        RunStyle ts{};
        ts.fontFamily = e.font;
        ts.faceBits = e.face;
        ts.runFlags = e.filler;
        ts.pointSize = e.size;
        ts.textColor = RGBColor{e.red, e.green, e.blue};
        // An error ends the loop, and the elements applied before it stay applied.
        if (OSErr err = _WESetStyleRange(int32_t(s), int32_t(e2), weModeStylElement, &ts, we)) return err;
    }
    return noErr;
}

OSErr _WEBuildTextEditStyleScrap(int32_t start, int32_t end, Handle out, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(out)) return nilHandleErr;
    if (end < start) return paramErr;
    // The last run is looked up at end - 1, so a run that starts exactly at the end is left out.
    const int32_t first = _WEOffsetToRun(r, start), last = _WEOffsetToRun(r, end - 1);
    const int32_t n = last - first + 1;
    if (OSErr err = DebugSetHandleSize(out, Size(kStylElementSize) * (last - first) + 2 + kStylElementSize))
        return err;
    // The count word is capped, yet all n elements are written.
    const int16_t count = int16_t(std::min<int32_t>(n, kStylMaxCount));
    std::memcpy(HandlePtr(out), &count, 2);
    for (int32_t i = 0; i < n; i++) {
        WEExtRunInfo info{};
        _WEGetIndStyle(first + i, &info, we);
        uint8_t element[kStylElementSize];
        // Starts are relative to the range, and a run that began earlier is cut to 0. For a range
        // from 12 with runs at 8 and 20, the elements start at 0 and 8.
        const int32_t at = std::max(info.runStart - start, int32_t(0));
        std::memcpy(element, &at, 4);
        // The first bytes of a StyleRecord are copied as the rest of the element, so the order of
        // its leading fields is part of the scrap's format.
        std::memcpy(element + 4, &info.style, kStylElementStyleBytes);
        // The run flags are cleared, so marks such as kRunRightToLeft do not leave with the scrap.
        element[4 + offsetof(StyleRecord, ts) + offsetof(RunStyle, runFlags)] = 0;
        std::memcpy(HandlePtr(out) + 2 + size_t(i) * kStylElementSize, element, sizeof element);
    }
    return noErr;
}
