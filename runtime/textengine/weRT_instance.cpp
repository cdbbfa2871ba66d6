// The styled-text engine's instances: creating, resetting, adopting a text and disposing, the read-only
// accessors over the line, run and paragraph tables, the table entries and their search, and the small
// block, handle and region helpers the whole engine uses.
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/textengineown.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kAllocCleared = 1;  // kind bit 0: a cleared block
constexpr int16_t kAllocHinted = 2;   // kind bit 1: the allocation hint (no effect)
constexpr int32_t kScriptCount = 33;  // scripts 0 to 32

// A table entry, bounds-checked: a broken invariant must not read or write past the table.
template <class T> T* entryof(Handle table, int32_t i, const char* what) {
    const Size size = GetHandleSize(table);
    if (i < 0 || int64_t(i + 1) * int64_t(sizeof(T)) > size) {
        checkerr(kErrWEOutOfRange, "weRT_instance", what, __LINE__);
        return nullptr;
    }
    // This points into the table's block, so fetch it again after anything that resizes the table.
    return reinterpret_cast<T*>(HandlePtr(table)) + i;
}

// Sets every style entry's count to 0, freeing the embedded object of each entry in use (a script
// field's are dropped, not freed).
void releasestyles(WERec* r) {
    // Entries stay in the table with the rest of their style, which lets WEUseText take one back
    // by setting its count to 1.
    for (int32_t i = 0; i < r->styleTotal; i++) {
        StyleTableEntry* e = _WEStyleEntry(r, i);
        const bool used = e->styleRefCount > 0;
        e->styleRefCount = 0;
        if (used)
            _WEReleaseStyleObject(_WEStyleEntry(r, i), r);
        else
            _WEStyleEntry(r, i)->style.ts.embeddedObject = 0;
    }
}

// Sets an offset-ordered table of runs to one run {0, index} and its sentinel.
void onerun(Handle table, int32_t index, int32_t sentinel) {
    // The table must already hold two entries, as nothing is checked or resized here.
    RunEntry* runs = reinterpret_cast<RunEntry*>(HandlePtr(table));
    runs[0] = RunEntry{0, index};
    // The sentinel's start closes the last run, and its index of -1 names no table entry. Callers
    // pass the text length plus 1, so the offset at the very end of the text still falls in the
    // last run: for 10 bytes the sentinel is 11, and 10 is below it.
    runs[1] = RunEntry{sentinel, -1};
}

// The script-dependent status bits of a new instance.
uint32_t scriptstatus() {
    uint32_t status = statusColorQD | statusPortFreeMetrics;
    if (GetScriptManagerVariable(smEnabled) > 1) {
        status |= statusManyScripts;
        // One enabled two-byte script is enough to set the bit, so the loop stops at the first it
        // finds. _WETypeChar holds back lead bytes only when this bit is set.
        if (GetScriptManagerVariable(smDoubleByte) != 0)
            for (int32_t s = 0; s < kScriptCount; s++)
                if (ScriptIsEnabled(ScriptCode(s)) && ScriptIsTwoByte(ScriptCode(s))) {
                    status |= statusTwoByteScript;
                    break;
                }
        // No bidirectional script is installed on this system, so statusBidiScript stays clear.
    }
    return status;
}

// Disposes everything an instance record holds and the record.
void destroy(Handle rh) {
    // Also used by WENew on a half-built record: the record was allocated cleared, so slots not
    // yet filled are nil and the forget helpers pass over them.
    WERec* r = reinterpret_cast<WERec*>(HandlePtr(rh));
    _WEForgetAction(&r->undoChain);
    _WEForgetAction(&r->redoChain);
    r->tsmDoc = 0;
    r->offscreenWorld = 0;
    // The styles must go before their table does, since the embedded objects are reached through
    // its entries. If WENew failed while allocating tables, styleTotal is still 0 and nothing is
    // visited.
    if (validhandle(r->styleTable)) releasestyles(r);
    _WEForgetHandle(&r->objectHandlerTable);
    _WEForgetHandle(&r->propertyBag);
    _WEForgetHandle(&r->textH);
    _WEForgetHandle(&r->lineTable);
    _WEForgetHandle(&r->styleTable);
    _WEForgetHandle(&r->styleRunTable);
    _WEForgetHandle(&r->rulerTable);
    _WEForgetHandle(&r->paraRunTable);
    _WEForgetHandle(&r->userInfoList);
    _WEForgetHandle(&r->objectTable);
    _WEForgetRgn(&r->viewRegion);
    r->signature = 0;
    // The record goes last because every slot above is read through r, which points into this
    // block.
    DebugDisposeHandle(rh);
}

// The search of the line, run or paragraph-run table by a 32-bit key (an offset or a pixel).
int32_t searchlines(const WERec* r, int32_t key, size_t field) {
    // The field's byte offset moves the base, while the stride stays a whole LineRecord; so one
    // search serves both lineStart and lineTop.
    const uint8_t* base = HandlePtr(r->lineTable);
    if (!base) return 0;
    return _WESearch(base + field, sizeof(LineRecord), r->lineTotal, key);
}

}  // namespace

// ---- the arithmetic of 16.16 values ----

Fixed FixMul(Fixed a, Fixed b) {
    // Adding 0x8000, half of the last place, before the shift rounds to nearest: 1 times 0x8000
    // (one half) gives 1, where a plain shift would give 0. The 64-bit product cannot overflow.
    const int64_t p = (int64_t(a) * int64_t(b) + 0x8000) >> 16;
    // Results out of range stick at the limits instead of wrapping to the other sign.
    return Fixed(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

// Division by zero gives the limit with the sign of a, and 0 / 0 gives the positive one. Unlike
// FixMul this truncates toward zero: 1.0 / 3.0 is 0x10000 / 0x30000 and yields 0x5555.
Fixed FixDiv(Fixed a, Fixed b) {
    if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;
    const int64_t q = (int64_t(a) << 16) / int64_t(b);
    return Fixed(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// ---- instances ----

OSErr WENew(const LongRect* destRect, const LongRect* viewRect, uint32_t features, WEReference* we) {
    *we = 0;
    Handle rh{};
    if (OSErr err = _WEAllocate(Size(sizeof(WERec)), kAllocCleared, &rh)) return err;
    WERec* r = reinterpret_cast<WERec*>(HandlePtr(rh));
    // The port current at the time of the call becomes the instance's own, so the caller sets it
    // beforehand; the first style is read from it below.
    GetPort(&r->hostPort);
    const int16_t kind = (features & (1u << featureAllocHint)) ? kAllocCleared | kAllocHinted : kAllocCleared;
    r->signature = kWERecSignature;
    // The line and run tables start with room for two entries, one live and one sentinel. The user
    // information starts with one cleared pair, whose zero tag ends a search of the list. The
    // object table does not take the allocation hint.
    const struct {
        Handle* slot;
        Size size;
        int16_t kind;
    } tables[] = {
        {&r->textH, 0, kind},
        {&r->lineTable, 2 * Size(sizeof(LineRecord)), kind},
        {&r->styleTable, Size(sizeof(StyleTableEntry)), kind},
        {&r->styleRunTable, 2 * Size(sizeof(RunEntry)), kind},
        {&r->rulerTable, Size(sizeof(RulerTableEntry)), kind},
        {&r->paraRunTable, 2 * Size(sizeof(RunEntry)), kind},
        {&r->userInfoList, Size(sizeof(WEUserInfoPair)), kind},
        {&r->objectTable, Size(sizeof(WEObjectEntry)), kAllocCleared},
    };
    for (const auto& t : tables)
        if (OSErr err = _WEAllocate(t.size, t.kind, t.slot)) {
            // Tables already made are disposed with the record. The instance count has not been
            // raised yet, so it needs no correction.
            destroy(rh);
            return err;
        }
    r->statusWord = scriptstatus();
    // The counts leave out the sentinels, which sit at index lineTotal, styleRunTotal and
    // paraRunTotal.
    r->lineTotal = r->styleTotal = r->styleRunTotal = r->rulerTotal = r->paraRunTotal = 1;
    r->viewBounds = viewRect ? *viewRect : LongRect{};
    r->destBounds = destRect ? *destRect : LongRect{};
    // Offset 0 is a real position, so -1 marks these as unset.
    r->inputFrom = r->inputTo = r->dragCaretAt = -1;
    r->featureWord = features;
    _WESetStandardHooks(r);
    if (OSErr err = _WECreateNewRgn(&r->viewRegion)) {
        destroy(rh);
        return err;
    }
    Rect view;
    // The 32-bit rectangle is narrowed to QuickDraw's 16-bit coordinates, each clamped to between
    // -32767 and 32767.
    WELongRectToRect(&r->viewBounds, &view);
    RectRgn(r->viewRegion, &view);

    // The text is empty, so the sentinel is 0 + 1. Both runs name entry 0 of their tables, hence
    // the counts of 1 set next.
    onerun(r->styleRunTable, 0, 1);
    onerun(r->paraRunTable, 0, 1);
    _WEStyleEntry(r, 0)->styleRefCount = 1;
    RulerTableEntry* ruler = _WERulerEntry(r, 0);
    ruler->rulerRefCount = 1;
    ruler->ruler.alignment = 0;
    ruler->ruler.paraDirection = 1;
    reinterpret_cast<WEObjectEntry*>(HandlePtr(r->objectTable))[0] = WEObjectEntry{1, 0};

    // The first style: the port's font, size, face and foreground colour, white behind, the background
    // left alone; copied with the new-instance mode so that the font designators and size 0 resolve.
    RunStyle port{};
    uint8_t face = 0;
    GetPortTextStyle(r->hostPort, &port.fontFamily, &port.pointSize, &face);
    port.faceBits = face;
    GetForeColor(&port.textColor);
    port.backColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    port.patternCode = 1;
    StyleRecord first{};
    first.ts.backColor = port.backColor;
    first.ts.patternCode = port.patternCode;
    _WECopyStyle(&port, &first.ts, 0, weModeNewInstance);
    // The encoding is looked up from the copied family, so this must follow _WECopyStyle, which
    // resolves the font designators.
    first.ts.textEncoding = _WEFontFamilyToTextEncoding(first.ts.fontFamily);
    _WECalcFontMetrics(&first, r);
    _WEStyleEntry(r, 0)->style = first;

    *we = rh.id;
    // The layout works from the reference, so *we has to be filled in before this call. On failure
    // it goes back to 0, and the caller is not left holding a disposed instance.
    if (OSErr err = WECalText(*we)) {
        *we = 0;
        destroy(rh);
        return err;
    }
    // The instance answers the input method's events for itself.
    _WERegisterWithTSM(*we);
    // Counted only once everything has succeeded, which keeps the total in step with the decrement
    // in WEDispose.
    textengineown().instances++;
    return noErr;
}

// A reference that does not resolve is ignored and leaves the count alone. The handle is rebuilt
// from the id that WENew gave out.
void WEDispose(WEReference we) {
    if (!_WERecOf(we)) return;
    destroy(Handle{we});
    textengineown().instances--;
}

int32_t WECountInstances() {
    return textengineown().instances;
}

// Afterwards no style entry is counted although the runs still name them, so the caller must set
// the counts again, as WEUseText does.
void _WEResetStyleTable(WERec* r) {
    releasestyles(r);
}

// The handle is adopted, not copied: the instance now owns it and disposes it when the text is
// replaced or the instance destroyed. The line table is left as a single line without heights, so
// WECalText has to follow before lines or heights are used.
OSErr WEUseText(Handle text, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    r->editCount = 0;
    // The actions recorded over the old text cannot be replayed over the new one.
    _WEForgetAction(&r->undoChain);
    _WEForgetAction(&r->redoChain);
    releasestyles(r);
    // Passing the instance's own handle back, for instance after changing its bytes in place, must
    // not dispose it.
    if (!(text == r->textH)) _WEForgetHandle(&r->textH);
    r->textH = text;
    // A nil or dead handle counts as empty text.
    r->textByteCount = HandleIsLive(text) ? GetHandleSize(text) : 0;
    const int32_t n = r->textByteCount;
    // Read before the run table is cut down: the whole new text takes the style of the old first
    // run. The paragraph format below is carried over in the same way.
    const int32_t style = _WEStyleRun(r, 0)->index;
    r->styleRunTotal = 1;
    DebugSetHandleSize(r->styleRunTable, 2 * Size(sizeof(RunEntry)));
    // For 10 bytes the table becomes {0, style} and {11, -1}.
    onerun(r->styleRunTable, style, n + 1);
    // releasestyles has zeroed every count, and the one remaining run is the only user of this
    // entry.
    _WEStyleEntry(r, style)->styleRefCount = 1;
    const int32_t ruler = _WEParaRun(r, 0)->index;
    r->paraRunTotal = 1;
    DebugSetHandleSize(r->paraRunTable, 2 * Size(sizeof(RunEntry)));
    onerun(r->paraRunTable, ruler, n + 1);
    for (int32_t i = 0; i < r->rulerTotal; i++) _WERulerEntry(r, i)->rulerRefCount = 0;
    _WERulerEntry(r, ruler)->rulerRefCount = 1;
    Handle objects = r->objectTable;
    // The record keeps no count for this table, so the last entry is worked out from the block's
    // size. Its offset is placed past the text, like the run sentinels.
    const int32_t last = int32_t(GetHandleSize(objects) / Size(sizeof(WEObjectEntry))) - 1;
    if (last >= 0) reinterpret_cast<WEObjectEntry*>(HandlePtr(objects))[last].offset = n + 1;
    DebugSetHandleSize(r->lineTable, 2 * Size(sizeof(LineRecord)));
    std::memset(HandlePtr(r->lineTable), 0, 2 * sizeof(LineRecord));
    r->lineTotal = 1;
    _WELine(r, 1)->lineStart = n;
    r->selFrom = r->selTo = 0;
    r->leadByte = 0;
    r->clickTally = 0;
    r->inputFrom = r->inputTo = r->dragCaretAt = -1;
    return noErr;
}

// Keeps the text but puts all of it back into one style run and one paragraph run, both naming
// entry 0, then lays it out again.
OSErr WEReset(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    const int32_t n = r->textByteCount;
    r->styleRunTotal = 1;
    DebugSetHandleSize(r->styleRunTable, 2 * Size(sizeof(RunEntry)));
    onerun(r->styleRunTable, 0, n + 1);
    // This must come before the table shrinks to one entry, or the embedded objects of the later
    // entries could no longer be reached.
    releasestyles(r);
    r->styleTotal = 1;
    DebugSetHandleSize(r->styleTable, Size(sizeof(StyleTableEntry)));
    StyleTableEntry* s = _WEStyleEntry(r, 0);
    s->styleRefCount = 1;
    s->style.ts.fontFamily = 0;
    s->style.ts.pointSize = 0;
    FontInfo fi{};
    myFetchFontInfo(0, 0, 0, &fi);
    s->style.runAscent = fi.ascent;
    // The height includes the leading: ascent 12, descent 3 and leading 1 give 16. _WECalcHeights
    // takes the part below the baseline as height minus ascent, here 4.
    s->style.runHeight = int16_t(fi.ascent + fi.descent + fi.leading);
    s->style.ts.textColor = RGBColor{0, 0, 0};
    s->style.ts.textEncoding = 0;
    r->paraRunTotal = 1;
    DebugSetHandleSize(r->paraRunTable, 2 * Size(sizeof(RunEntry)));
    onerun(r->paraRunTable, 0, n + 1);
    r->rulerTotal = 1;
    DebugSetHandleSize(r->rulerTable, Size(sizeof(RulerTableEntry)));
    _WERulerEntry(r, 0)->rulerRefCount = 1;
    r->clickTally = 0;
    r->leadByte = 0;
    r->inputFrom = r->inputTo = r->dragCaretAt = -1;
    // Last, because the layout reads the run, style and ruler tables rebuilt above.
    return WECalText(we);
}

int32_t WEVersion() {
    return kWEVersion;
}

int16_t WEFeatureFlag(int16_t feature, int16_t action, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return 0;
    // The number is taken modulo 32, so the shift stays within the word: feature 33 addresses bit
    // 1.
    const uint32_t bit = uint32_t(1) << (uint16_t(feature) % 32);
    const int16_t old = (r->featureWord & bit) ? 1 : 0;
    // An action other than these three changes nothing, which makes the call a plain query of the
    // old state.
    if (action == 1)
        r->featureWord |= bit;
    else if (action == 0)
        r->featureWord &= ~bit;
    else if (action == weBitInvert)
        r->featureWord ^= bit;
    return old;
}

// ---- accessors ----

Handle WEGetText(WEReference we) {
    // This is the instance's own handle, not a copy, so the caller must not dispose it.
    const WERec* r = _WERecOf(we);
    return r ? r->textH : nilhandle;
}

int32_t WEGetTextLength(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? r->textByteCount : 0;
}

// An offset outside the text gives 0, which cannot be told from a zero byte in the text.
int16_t WEGetChar(int32_t offset, WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? int16_t(_WEByte(r, offset)) : 0;
}

void WEGetSelection(int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (start) *start = r ? r->selFrom : 0;
    if (end) *end = r ? r->selTo : 0;
}

int32_t WECountLines(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? r->lineTotal : 0;
}

int32_t WEOffsetToLine(int32_t offset, WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? _WEOffsetToLine(r, offset) : 0;
}

void WEGetLineRange(int32_t line, int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    line = _WEPinInRange(line, 0, r->lineTotal - 1);
    if (start) *start = _WELine(r, line)->lineStart;
    if (end) *end = _WELine(r, line + 1)->lineStart;
}

// Here v counts from the top of the text, not of the view; values above or below the text give the
// first or last line.
int32_t _WEPixelToLine(int32_t v, WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? searchlines(r, v, offsetof(LineRecord, lineTop)) : 0;
}

int32_t WEGetHeight(int32_t startLine, int32_t endLine, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return 0;
    // Pinned to lineTotal rather than lineTotal - 1, because the sentinel's top is the bottom of
    // the last line: 0 to lineTotal gives the full height.
    startLine = _WEPinInRange(startLine, 0, r->lineTotal);
    endLine = _WEPinInRange(endLine, 0, r->lineTotal);
    _WEReorder(&startLine, &endLine);
    return _WELine(r, endLine)->lineTop - _WELine(r, startLine)->lineTop;
}

int32_t WECountRuns(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? r->styleRunTotal : 0;
}

int32_t WEOffsetToRun(int32_t offset, WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? _WEOffsetToRun(r, offset) : 0;
}

void WEGetRunRange(int32_t run, int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    run = _WEPinInRange(run, 0, r->styleRunTotal - 1);
    if (start) *start = _WEStyleRun(r, run)->runStart;
    // The last run's sentinel lies one past the text, so the end is cut back: 10 bytes give 10,
    // not 11.
    if (end) *end = std::min(_WEStyleRun(r, run + 1)->runStart, r->textByteCount);
}

OSErr _WEGetIndStyle(int32_t run, WEExtRunInfo* info, WEReference we) {
    *info = WEExtRunInfo{};
    const WERec* r = _WERecOf(we);
    // A run out of range is refused here, not pinned, with info already cleared.
    if (!r || run < 0 || run >= r->styleRunTotal) return kErrWENoSuchRun;
    const RunEntry* e = _WEStyleRun(r, run);
    info->runStart = e->runStart;
    // Not cut to the text length: for the last run this is the length plus 1, and callers such as
    // _WESegmentLoop clamp it themselves.
    info->runEnd = _WEStyleRun(r, run + 1)->runStart;
    info->style = _WEStyleEntry(r, e->index)->style;
    return noErr;
}

int16_t _WEGetIndDirection(int32_t run, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return 0;
    return (_WEStyleEntry(r, _WEStyleRun(r, run)->index)->style.ts.runFlags & 0x80) ? 1 : 0;
}

// The format number counts from the line's first run: with firstrun 5, format 2 asks about run 7.
// Without a line the answer is false.
bool GetSegmentDirection(int16_t format, const SegmentDirectionContext* line) {
    return line && _WEGetIndDirection(line->firstrun + format, line->we) != 0;
}

int16_t WEGetRunDirection(int32_t offset, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return 0;
    // The system direction is left to right: no bidirectional script is installed here.
    if (offset < 0 || offset >= r->textByteCount) return 0;
    return _WEGetIndDirection(_WEOffsetToRun(r, offset), we);
}

// Offsets outside the text are not refused: the search settles on the first or last run.
void _WEGetExtRunInfo(int32_t offset, WEExtRunInfo* info, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || _WEGetIndStyle(_WEOffsetToRun(r, offset), info, we) != noErr) *info = WEExtRunInfo{};
}

namespace {
void shortinfo(const WEExtRunInfo& x, WERunInfo* info) {
    info->runStart = x.runStart;
    info->runEnd = x.runEnd;
    info->runHeight = x.style.runHeight;
    info->runAscent = x.style.runAscent;
    info->fontFamily = x.style.ts.fontFamily;
    info->faceBits = x.style.ts.faceBits;
    info->runFlags = x.style.ts.runFlags;
    info->pointSize = x.style.ts.pointSize;
    info->textColor = x.style.ts.textColor;
    info->embeddedObject = x.style.ts.embeddedObject;
}
}  // namespace

void WEGetRunInfo(int32_t offset, WERunInfo* info, WEReference we) {
    const WERec* r = _WERecOf(we);
    WEExtRunInfo x{};
    // An offset of -1 means the start of the selection.
    if (r && offset == -1) offset = r->selFrom;
    _WEGetExtRunInfo(offset, &x, we);
    shortinfo(x, info);
}

void WEGetIndRunInfo(int32_t run, WERunInfo* info, WEReference we) {
    const WERec* r = _WERecOf(we);
    WEExtRunInfo x{};
    // With a bad reference x stays zeroed, so the caller still gets a filled record.
    if (r) _WEGetIndStyle(_WEPinInRange(run, 0, r->styleRunTotal - 1), &x, we);
    shortinfo(x, info);
}

int32_t WECountParaRuns(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? r->paraRunTotal : 0;
}

int32_t WEOffsetToParaRun(int32_t offset, WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? _WEOffsetToParaRun(r, offset) : 0;
}

void WEGetParaRunRange(int32_t paraRun, int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    paraRun = _WEPinInRange(paraRun, 0, r->paraRunTotal - 1);
    if (start) *start = _WEParaRun(r, paraRun)->runStart;
    if (end) *end = std::min(_WEParaRun(r, paraRun + 1)->runStart, r->textByteCount);
}

// The run must already be in range, since nothing is pinned here. As with styles, the last run's
// end is the text length plus 1.
void _WEGetIndRuler(int32_t paraRun, WEParaInfo* info, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    const RunEntry* e = _WEParaRun(r, paraRun);
    info->paraStart = e->runStart;
    info->paraEnd = _WEParaRun(r, paraRun + 1)->runStart;
    info->ruler = _WERulerEntry(r, e->index)->ruler;
}

void WEGetIndParaInfo(int32_t paraRun, WEParaInfo* info, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (r) _WEGetIndRuler(_WEPinInRange(paraRun, 0, r->paraRunTotal - 1), info, we);
}

void WEGetParaInfo(int32_t offset, WEParaInfo* info, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (r && offset == -1) offset = r->selFrom;
    _WEGetExtParaInfo(offset, info, we);
}

void _WEGetExtParaInfo(int32_t offset, WEParaInfo* info, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (r) _WEGetIndRuler(_WEOffsetToParaRun(r, offset), info, we);
}

int16_t WEGetAlignment(WEReference we) {
    // Zeroed first because WEGetParaInfo writes nothing for a bad reference; the answer is then 0.
    WEParaInfo p{};
    WEGetParaInfo(-1, &p, we);
    return p.ruler.alignment;
}

int16_t WEGetDirection(WEReference we) {
    WEParaInfo p{};
    WEGetParaInfo(-1, &p, we);
    return p.ruler.paraDirection;
}

void WEGetDestRect(LongRect* lr, WEReference we) {
    const WERec* r = _WERecOf(we);
    *lr = r ? r->destBounds : LongRect{};
}

// Only the rectangle is stored. Line breaks depend on its width, so they stay as they were until
// the text is laid out again.
void WESetDestRect(const LongRect* lr, WEReference we) {
    if (WERec* r = _WERecOf(we)) r->destBounds = *lr;
}

void WEGetViewRect(LongRect* lr, WEReference we) {
    const WERec* r = _WERecOf(we);
    *lr = r ? r->viewBounds : LongRect{};
}

void WESetViewRect(const LongRect* lr, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    r->viewBounds = *lr;
    Rect view;
    WELongRectToRect(lr, &view);
    // The region WENew built is kept equal to the new view rectangle.
    if (validregion(r->viewRegion)) RectRgn(r->viewRegion, &view);
}

// ---- helpers ----

OSErr _WEAllocate(Size size, int16_t kind, Handle* h) {
    // DebugNewHandle ends the program when memory is exhausted, so a failure here is a refusal of the
    // size itself.
    if (size < 0) return memFullErr;
    const Handle made = (kind & kAllocCleared) ? DebugNewHandleClear(size) : DebugNewHandle(size);
    if (!HandleIsLive(made)) return memFullErr;
    *h = made;
    return noErr;
}

void _WEForgetHandle(Handle* h) {
    if (!*h) return;
    // The slot is emptied before the block is disposed, so it does not hold a dead handle at any
    // point.
    const Handle old = *h;
    *h = nilhandle;
    if (HandleIsLive(old)) DisposeHandle(old);
}

OSErr _WECreateNewRgn(RgnHandle* rgn) {
    *rgn = nilhandle;
    const RgnHandle made = DebugNewRgn();
    if (!validregion(made)) return memFullErr;
    *rgn = made;
    return noErr;
}

void _WEForgetRgn(RgnHandle* rgn) {
    if (*rgn) DebugDisposeRgn(*rgn);
    *rgn = nilhandle;
}

// A positive delta opens a gap at position and fills it from source; a negative one removes that
// many bytes there. Position -1 means the end. The source must not lie inside h, since growing the
// block may move it.
OSErr _WESplice(Handle h, const void* source, int32_t delta, int32_t position) {
    if (!HandleIsLive(h)) return nilHandleErr;
    const Size size = GetHandleSize(h);
    if (position == -1) position = size;
    if (delta < 0) {
        if (position < 0 || int64_t(position) - delta > size) return paramErr;
        uint8_t* p = HandlePtr(h);
        // The tail moves down before the block shrinks, or it would be cut off. With size 10,
        // position 2 and delta -3, the 5 bytes from 5 on move to 2 and the size becomes 7.
        std::memmove(p + position, p + position - delta, size_t(size - position + delta));
        return DebugSetHandleSize(h, size + delta);
    }
    if (delta == 0) return (position < 0 || position > size) ? paramErr : noErr;
    if (int64_t(size) + delta > kMaxHandleSize) return memFullErr;
    if (OSErr err = DebugSetHandleSize(h, size + delta)) return err;
    if (position < 0 || position > size) return paramErr;
    // The pointer is taken only after the resize, which may have moved the block.
    uint8_t* p = HandlePtr(h);
    std::memmove(p + position + delta, p + position, size_t(size - position));
    // Without a source the gap keeps whatever bytes were there, for the caller to fill.
    if (source) std::memcpy(p + position, source, size_t(delta));
    return noErr;
}

void _WEReorder(int32_t* a, int32_t* b) {
    if (*b < *a) std::swap(*a, *b);
}

int32_t _WEPinInRange(int32_t value, int32_t low, int32_t high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

// An end of -1 stands for the selection's own, and the rest is pinned to the text. A reversed pair
// is an error here, not swapped as in _WEReorder. With 10 bytes and selFrom 4, (-1, 50) becomes 4
// to 10.
OSErr _WEPinRange(const WERec* r, int32_t* start, int32_t* end) {
    if (*start == -1) *start = r->selFrom;
    if (*end == -1) *end = r->selTo;
    *start = _WEPinInRange(*start, 0, r->textByteCount);
    *end = _WEPinInRange(*end, 0, r->textByteCount);
    return *end < *start ? OSErr(paramErr) : OSErr(noErr);
}

bool _WEBlockCmp(const void* a, const void* b, size_t length) {
    return std::memcmp(a, b, length) == 0;
}

// The buffer must have room for 256 bytes; number 7 gives picture7.tiff.
void maketiffname(uint8_t* buffer, uint32_t number) {
    std::snprintf(reinterpret_cast<char*>(buffer), 256, "picture%lu.tiff",
                  static_cast<unsigned long>(number));
}

// ---- table entries and their search ----

LineRecord* _WELine(const WERec* r, int32_t i) {
    return entryof<LineRecord>(r->lineTable, i, "_WELine");
}
StyleTableEntry* _WEStyleEntry(const WERec* r, int32_t i) {
    return entryof<StyleTableEntry>(r->styleTable, i, "_WEStyleEntry");
}
RunEntry* _WEStyleRun(const WERec* r, int32_t i) {
    return entryof<RunEntry>(r->styleRunTable, i, "_WEStyleRun");
}
RulerTableEntry* _WERulerEntry(const WERec* r, int32_t i) {
    return entryof<RulerTableEntry>(r->rulerTable, i, "_WERulerEntry");
}
RunEntry* _WEParaRun(const WERec* r, int32_t i) {
    return entryof<RunEntry>(r->paraRunTable, i, "_WEParaRun");
}

const uint8_t* _WEText(const WERec* r) {
    return r->textByteCount > 0 ? HandlePtr(r->textH) : nullptr;
}

uint8_t _WEByte(const WERec* r, int32_t offset) {
    // The offset is checked against the recorded length and the block's real size, so a block
    // shorter than the count is not read past its end.
    if (offset < 0 || offset >= r->textByteCount || offset >= GetHandleSize(r->textH)) return 0;
    const uint8_t* t = HandlePtr(r->textH);
    return t ? t[offset] : 0;
}

// Finds the entry with at(i) <= key < at(i + 1). Entries must ascend and a sentinel must follow
// the last, as at(index + 1) reads it. With starts 0, 10, 20 and sentinel 30, key 10 gives 1, key
// 50 gives 2 and key -1 gives 0. A count of 0 gives 0 without reading anything.
int32_t _WESearch(const uint8_t* entries, size_t stride, int32_t count, int32_t key) {
    auto at = [&](int32_t i) {
        int32_t v;
        // Copied bytewise because the field's address need not be aligned for a 32-bit read.
        std::memcpy(&v, entries + size_t(i) * stride, 4);
        return v;
    };
    int32_t low = 0, high = count, index = 0;
    while (low < high) {
        index = int32_t((uint32_t(low) + uint32_t(high)) >> 1);
        if (key < at(index))
            high = index;
        else if (key < at(index + 1))
            break;
        else
            low = index + 1;
    }
    return index;
}

int32_t _WEOffsetToLine(const WERec* r, int32_t offset) {
    return searchlines(r, offset, offsetof(LineRecord, lineStart));
}

int32_t _WEOffsetToRun(const WERec* r, int32_t offset) {
    const uint8_t* base = HandlePtr(r->styleRunTable);
    return base ? _WESearch(base, sizeof(RunEntry), r->styleRunTotal, offset) : 0;
}

int32_t _WEOffsetToParaRun(const WERec* r, int32_t offset) {
    const uint8_t* base = HandlePtr(r->paraRunTable);
    return base ? _WESearch(base, sizeof(RunEntry), r->paraRunTotal, offset) : 0;
}

// The position just after a final return also counts as a paragraph start, even with no text
// behind it.
bool _WEIsParaStart(const WERec* r, int32_t offset) {
    return offset <= 0 || _WEByte(r, offset - 1) == kCarriageReturn;
}

OSErr _WEChangeableRec(WEReference we, WERec** r) {
    *r = _WERecOf(we);
    if (!*r) return paramErr;
    // On a read-only instance *r is filled in all the same, so callers must go by the error and
    // not by the pointer.
    return _WEIsReadOnly(*r) ? kErrWEReadOnly : noErr;
}
