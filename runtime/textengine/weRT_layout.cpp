// Line layout: where each line breaks (asking the line-break hook run by run), each line's ascent and
// height from its styles and paragraph format, the running line tops, and each line's slop; the
// segment loop that walks the segments of lines (the runs of a line, left to right, as no
// bidirectional script is installed here); the two standard line-break routines; and the helpers of
// the engine's 32-bit points and rectangles.
//
// Re-breaking after an edit starts at the line before the edited one and stops as soon as a break
// falls where an old break was, past the edited range; the line tops after it are only shifted.
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/textengineown.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"
#include "platform/text/TextBreaks.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int32_t kMaxSegmentBytes = 32767;  // a line-break routine sees at most this much text
constexpr int32_t kBreakContext = 16;        // bytes after a position the break rules look at
constexpr int32_t kScriptViewPad = 4;        // the script view's destination grows this past its width
constexpr int32_t kMaxQDCoordinate = 32767;

bool white(uint8_t b) {
    return b <= 32;
}

// The carry of the slop pass from segment to segment of one line.
struct SlopState {
    Fixed portion;
    int32_t freewidth;
    int32_t scriptsum;  // a script line's width so far, its indentation added at its end
};

// From g, over the white space that hangs into the margin, up to `limit`; a return ends the stretch
// (the next paragraph's leading spaces stay with it).
int32_t skipwhite(const uint8_t* text, int32_t g, int32_t limit) {
    while (g < limit && white(text[g])) {
        g++;
        if (text[g - 1] == kCarriageReturn) break;
    }
    return g;
}

// The measured end of a run and the answer when it fits: the run end and 2, or just after its first
// return and 0.
int32_t measuredend(const uint8_t* text, int32_t runStart, int32_t runEnd, uint8_t* result) {
    *result = weBreakOverflow;
    if (runEnd <= runStart) return runEnd;
    const void* cr = std::memchr(text + runStart, kCarriageReturn, size_t(runEnd - runStart));
    if (!cr) return runEnd;
    *result = weBreakWord;
    return int32_t(static_cast<const uint8_t*>(cr) - text) + 1;
}

// The first step of a line break: the run, up to its first return, measured against *width, which is
// left with what remains. True when the break is decided, with *breakOffset and *result set (an empty
// text overflows at 0; a run that fits breaks at its measured end); else false, with *at the offset of
// the character the width ran out in.
bool measurerun(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd, Fixed* width,
                int32_t* breakOffset, uint8_t* result, int32_t* at) {
    if (textLength == 0 || !text) {
        *breakOffset = 0;
        *result = weBreakOverflow;
        return true;
    }
    const int32_t end = measuredend(text, runStart, runEnd, result);
    bool leading;
    Fixed remaining;
    const int32_t hit = _WEPixelToChar(text + runStart, end - runStart, *width, &leading, &remaining);
    *width = remaining;
    if (remaining >= 0) {
        *breakOffset = end;
        return true;
    }
    *at = runStart + hit - (leading ? 0 : 1);
    return false;
}

ScriptCode portscript() {
    GrafPtr port;
    GetPort(&port);
    int16_t font, size;
    uint8_t face;
    GetPortTextStyle(port, &font, &size, &face);
    return FontToScript(_WEResolveFontDesignator(font));
}

// The owner's indent routine: present when the user information holds "NDNT"; the routine itself is
// kept in the property of the same tag, since a routine does not fit the list's 32-bit values.
void callindent(WERec* r, int32_t first, int32_t last, WEReference we) {
    uint32_t present = 0;
    if (WEGetUserInfo(kWETagIndentProc, &present, we) != noErr || present == 0) return;
    WEIndentProcPtr proc = nullptr;
    int32_t size = 0;
    if (_WEPGetProperty(kWEPropertyCreator, kWETagIndentProc, int32_t(sizeof proc), &size, &proc, r) ==
            noErr &&
        size == int32_t(sizeof proc) && proc)
        proc(first, last, we);
}

// While a script field without two-byte text lays out, its style runs are one run over the whole text
// in the style of its first run (its runs differ in colour only; the first entry of the style table may
// be a free one left behind by a change of font); the run table and its count are put back afterwards.
// Without the memory for the one run the layout walks the real runs.
class ScriptLayoutRuns {
  public:
    explicit ScriptLayoutRuns(WEReference we) : we_(we) {
        WERec* r = _WERecOf(we);
        if (!_WEIsScriptLayout(r) || r->styleRunTotal < 2) return;
        Handle one = DebugNewHandle(2 * Size(sizeof(RunEntry)));
        if (!HandleIsLive(one)) return;
        r = _WERecOf(we);
        const RunEntry runs[2] = {{0, _WEStyleRun(r, 0)->index}, {r->textByteCount + 1, -1}};
        std::memcpy(HandlePtr(one), runs, sizeof runs);
        saved_ = r->styleRunTable;
        count_ = r->styleRunTotal;
        r->styleRunTable = one;
        r->styleRunTotal = 1;
    }
    ~ScriptLayoutRuns() {
        WERec* r = _WERecOf(we_);
        if (!r || !HandleIsLive(saved_)) return;
        Handle one = r->styleRunTable;
        r->styleRunTable = saved_;
        r->styleRunTotal = count_;
        DebugDisposeHandle(one);
    }
    ScriptLayoutRuns(const ScriptLayoutRuns&) = delete;
    ScriptLayoutRuns& operator=(const ScriptLayoutRuns&) = delete;

  private:
    WEReference we_;
    Handle saved_ = nilhandle;
    int32_t count_ = 0;
};

}  // namespace

// ---- drawing state ----

void _WESaveQDEnvironment(GrafPtr port, WEDrawingEnvironment* env) {
    GetPort(&env->previousPort);
    SetPort(port);
    GrafPtr now;
    GetPort(&now);
    GetPenState(&env->portPenState);
    GetPortTextStyle(now, &env->portFont, &env->portSize, &env->portFace);
    GetForeColor(&env->portForeColor);
    env->portTextMode = GetPortTextMode(now);
    PenNormal();
    TextMode(srcOr);
}

void _WERestoreQDEnvironment(const WEDrawingEnvironment* env) {
    SetPenState(&env->portPenState);
    TextFont(env->portFont);
    TextFace(env->portFace);
    TextSize(env->portSize);
    TextMode(env->portTextMode);
    RGBForeColor(&env->portForeColor);
    SetPort(env->previousPort);
}

// ---- the segment loop ----

void _WESegmentLoop(int32_t firstLine, int32_t lastLine, WESegmentProc proc, void* userData, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    WEDrawingEnvironment env;
    _WESaveQDEnvironment(r->hostPort, &env);
    firstLine = _WEPinInRange(firstLine, 0, r->lineTotal - 1);
    lastLine = _WEPinInRange(lastLine, 0, r->lineTotal - 1);
    int32_t fontrun = -1;
    WEExtRunInfo info{};
    const uint8_t* base = HandlePtr(r->textH);
    for (int32_t line = firstLine; line <= lastLine; line++) {
        const int32_t ls = _WELine(r, line)->lineStart, le = _WELine(r, line + 1)->lineStart;
        WEParaInfo para{};
        _WEGetExtParaInfo(ls, &para, we);
        const int32_t first = _WEOffsetToRun(r, ls);
        const int32_t n = std::max(_WEOffsetToRun(r, le - 1) - first + 1, int32_t(1));
        for (int32_t i = 0; i < n; i++) {
            const int32_t run = first + i;
            if (run != fontrun) {
                if (_WEGetIndStyle(run, &info, we) != noErr) break;
                _WESetPortStyle(info.style.ts);
                fontrun = run;
            }
            const int32_t s = std::max(ls, info.runStart);
            const int32_t e = std::min(std::max(std::min(le, info.runEnd), s), r->textByteCount);
            const int16_t position = int16_t((i < n - 1 ? kLeftSegment : 0) | (i > 0 ? kRightSegment : 0));
            if (proc(_WELine(r, line), &info.style, &para.ruler, base ? base + s : base, s,
                     std::max(e - s, int32_t(0)), position, we, userData))
                break;
        }
    }
    _WERestoreQDEnvironment(&env);
}

// ---- layout ----

Fixed _WEAvailableWidth(const WERec* r, const RulerRecord* ruler, int32_t lineStart) {
    int64_t w = (int64_t(r->destBounds.right) - r->destBounds.left) * kFixedOne;
    w -= int64_t(ruler->leftIndent) + ruler->rightIndent;
    if (_WEIsParaStart(r, lineStart)) w -= ruler->firstIndent;
    return Fixed(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
}

uint32_t _WEUserInfoOrZero(const WERec* r, OSType tag) {
    if (!r || !HandleIsLive(r->userInfoList)) return 0;
    const int32_t count = int32_t(GetHandleSize(r->userInfoList) / Size(sizeof(WEUserInfoPair)));
    for (int32_t i = 0; i < count; i++) {
        WEUserInfoPair p{};
        std::memcpy(&p, HandlePtr(r->userInfoList) + size_t(i) * sizeof p, sizeof p);
        if (p.tag == 0) break;
        if (p.tag == tag) return p.value;
    }
    return 0;
}

bool _WEHasUserInfo(const WERec* r, OSType tag) {
    if (!r || !HandleIsLive(r->userInfoList)) return false;
    const int32_t count = int32_t(GetHandleSize(r->userInfoList) / Size(sizeof(WEUserInfoPair)));
    for (int32_t i = 0; i < count; i++) {
        WEUserInfoPair p{};
        std::memcpy(&p, HandlePtr(r->userInfoList) + size_t(i) * sizeof p, sizeof p);
        if (p.tag == 0) break;
        if (p.tag == tag) return true;
    }
    return false;
}

bool _WEAutoIndents(const WERec* r) {
    return r && (r->refValue & kRefAutoIndent) && _WEUserInfoOrZero(r, kWETagIndentSize) != 0;
}

int32_t _WEScriptLineIndent(const WERec* r, const LineRecord* line) {
    if (!r || !(r->refValue & kRefAutoIndent) || line->lineIndentCount <= 0 || !HandleIsLive(r->userInfoList))
        return 0;
    uint32_t size = 0, space = 0;
    const int32_t count = int32_t(GetHandleSize(r->userInfoList) / Size(sizeof(WEUserInfoPair)));
    for (int32_t i = 0; i < count; i++) {
        WEUserInfoPair p{};
        std::memcpy(&p, HandlePtr(r->userInfoList) + size_t(i) * sizeof p, sizeof p);
        if (p.tag == 0) break;
        if (p.tag == kWETagIndentSize) size = p.value;
        if (p.tag == kWETagSpaceWidth) space = p.value;
    }
    return int32_t(std::min<uint32_t>(size, kWEMaxIndentSize) * uint32_t(line->lineIndentCount) * space);
}

OSErr WECalText(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (OSErr err = DebugSetHandleSize(r->lineTable, 2 * Size(sizeof(LineRecord)))) return err;
    std::memset(HandlePtr(r->lineTable), 0, 2 * sizeof(LineRecord));
    r->lineTotal = 1;
    _WELine(r, 1)->lineStart = r->textByteCount;
    int32_t start = 0, end = INT32_MAX;
    OSErr err = noErr;
    {
        const ScriptLayoutRuns single(we);
        err = _WERecalBreaks(&start, &end, we);
        if (err == noErr) _WERecalSlops(start, end, we);
    }
    r = _WERecOf(we);
    int32_t width = 0, size = 0;
    if (_WEPGetProperty(kWEPropertyCreator, kWEPropScriptWidth, int32_t(sizeof width), &size, &width, r) ==
            noErr &&
        size == int32_t(sizeof width)) {
        LongRect dest = r->destBounds;
        const LongRect& view = r->viewBounds;
        if (int64_t(view.right) - view.left - width > 0) dest.left = view.left;
        dest.right = int32_t(std::min<int64_t>(
            std::max<int64_t>(view.right, int64_t(dest.left) + width) + kScriptViewPad, INT32_MAX));
        r->destBounds = dest;
    }
    return err;
}

OSErr _WERecalBreaks(int32_t* startLine, int32_t* endLine, WEReference we) {
    const ScriptLayoutRuns single(we);
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    const int32_t n = r->textByteCount;
    *endLine = _WEPinInRange(*endLine, 0, r->lineTotal - 1);
    const int32_t oldend = _WELine(r, *endLine + 1)->lineStart;
    int32_t i = _WEPinInRange(*startLine - 1, 0, r->lineTotal - 1);
    LineRecord work = *_WELine(r, i);
    WEDrawingEnvironment env;
    _WESaveQDEnvironment(r->hostPort, &env);
    OSErr err = noErr;
    for (;;) {
        int32_t length = _WEFindLineBreak(work.lineStart, we);
        if (length <= 0 && work.lineStart < n) length = 1;
        int16_t ascent, descent;
        _WECalcHeights(work.lineStart, work.lineStart + length, &ascent, &descent, we);
        LineRecord* line = _WELine(r, i);
        line->lineAscentBits =
            uint16_t((line->lineAscentBits & kLineParaStart) | (uint16_t(ascent) & kLineAscentMask));
        work.lineStart += length;
        work.lineTop += ascent + descent;
        if (i + 1 > r->lineTotal || work.lineStart < _WELine(r, i + 1)->lineStart) {
            if ((err = _WEInsertLine(i + 1, &work, r))) break;
            if (i + 1 == *startLine) *startLine = i;
        } else {
            LineRecord* next = _WELine(r, i + 1);
            const int32_t oldstart = next->lineStart, oldtop = next->lineTop;
            next->lineStart = work.lineStart;
            next->lineTop = work.lineTop;
            while (i + 1 < r->lineTotal && _WELine(r, i + 2)->lineStart <= work.lineStart)
                _WERemoveLine(i + 2, r);
            if (work.lineStart == oldstart && work.lineStart >= oldend) {
                const int32_t delta = work.lineTop - oldtop;
                if (delta) _WEBumpOrigin(i + 2, delta, r);
                break;
            }
            if (work.lineStart != oldstart && i + 1 == *startLine) *startLine = i;
        }
        if (work.lineStart >= n) break;
        i++;
    }
    LineRecord* sentinel = _WELine(r, r->lineTotal);
    sentinel->lineAscentBits |= kLineParaStart;
    int32_t height = WEGetHeight(0, r->lineTotal, we);
    if (n > 0 && _WEByte(r, n - 1) == kCarriageReturn)
        height += WEGetHeight(r->lineTotal - 1, r->lineTotal, we);
    if (int64_t(height) != int64_t(r->destBounds.bottom) - r->destBounds.top)
        r->statusWord |= statusDestMoved;
    r->destBounds.bottom = int32_t(std::min<int64_t>(int64_t(r->destBounds.top) + height, INT32_MAX));
    *endLine = i;
    *startLine = std::min(*startLine, i);
    _WERestoreQDEnvironment(&env);
    return err;
}

void _WERecalSlops(int32_t startLine, int32_t endLine, WEReference we) {
    const ScriptLayoutRuns single(we);
    WERec* r = _WERecOf(we);
    if (!r) return;
    callindent(r, startLine, endLine, we);
    SlopState state{};
    _WESegmentLoop(startLine, endLine, SLCalcSlop, &state, we);
}

int32_t _WEFindLineBreak(int32_t lineStart, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return 0;
    const int32_t n = r->textByteCount;
    WEParaInfo para{};
    _WEGetExtParaInfo(lineStart, &para, we);
    Fixed width = _WEAvailableWidth(r, &para.ruler, lineStart);
    const uint8_t* text = HandlePtr(r->textH);
    int32_t segstart = lineStart, breakoffset = 0;
    // A script field without two-byte text measures the line as one run in the style where it starts,
    // over the rest of the text, whatever styles follow.
    if (_WEIsScriptLayout(r)) {
        WEExtRunInfo info{};
        if (_WEGetIndStyle(_WEOffsetToRun(r, lineStart), &info, we) == noErr) _WESetPortStyle(info.style.ts);
        const int32_t textlength = _WEPinInRange(n - lineStart, 0, kMaxSegmentBytes);
        breakoffset = 1;
        r->lineBreakHook(text ? text + lineStart : text, textlength, 0, textlength, &width, &breakoffset, we);
        return breakoffset;
    }
    ScriptCode lastscript = smRoman;
    const bool manyscripts = (r->statusWord & statusManyScripts) != 0;
    for (int32_t run = _WEOffsetToRun(r, lineStart);; run++) {
        WEExtRunInfo info{};
        if (_WEGetIndStyle(run, &info, we) != noErr) break;
        _WESetPortStyle(info.style.ts);
        if (manyscripts) {
            const ScriptCode script = FontToScript(_WEResolveFontDesignator(info.style.ts.fontFamily));
            if (info.runStart > segstart && script != lastscript) segstart = info.runStart;
            lastscript = script;
        }
        const int32_t textlength = _WEPinInRange(n - segstart, 0, kMaxSegmentBytes);
        const int32_t runfrom = _WEPinInRange(info.runStart - segstart, 0, textlength);
        const int32_t runto = _WEPinInRange(info.runEnd - segstart, 0, textlength);
        breakoffset = segstart == lineStart ? 1 : 0;
        // An embedded object's run is as wide as its object: it ends the line before it when it does not
        // fit, unless it is the line's first character.
        if (info.style.ts.embeddedObject != 0) {
            width = Fixed(std::max<int64_t>(
                int64_t(width) - int64_t(_WEObjectWidth(info.style.ts.embeddedObject)) * kFixedOne,
                INT32_MIN));
            if (width < 0 && info.runStart > lineStart) {
                breakoffset = runfrom;
                break;
            }
            if (width < 0 || runto >= textlength) {
                breakoffset = runto;
                break;
            }
            continue;
        }
        const uint8_t answer = r->lineBreakHook(text ? text + segstart : text, textlength, runfrom, runto,
                                                &width, &breakoffset, we);
        if (answer != weBreakOverflow || runto >= textlength) break;
    }
    return segstart - lineStart + breakoffset;
}

void _WECalcHeights(int32_t start, int32_t end, int16_t* ascent, int16_t* descent, WEReference we) {
    const WERec* r = _WERecOf(we);
    *ascent = 1;
    *descent = 0;
    if (!r) return;
    // Every line of a script field without two-byte text is as high as the style of its first run: no
    // run is taller and no paragraph spacing applies.
    if (_WEIsScriptLayout(r) && r->styleRunTotal > 0) {
        const StyleRecord& s = _WEStyleEntry(r, _WEStyleRun(r, 0)->index)->style;
        *ascent = int16_t(std::clamp<int32_t>(s.runAscent, 0, kLineAscentMask));
        *descent = int16_t(std::clamp<int32_t>(s.runHeight - s.runAscent, -32767, 32767));
        return;
    }
    WEParaInfo para{};
    _WEGetExtParaInfo(start, &para, we);
    int32_t a = 1, d = 0;
    for (int32_t run = _WEOffsetToRun(r, start); run < r->styleRunTotal; run++) {
        WEExtRunInfo info{};
        if (_WEGetIndStyle(run, &info, we) != noErr) break;
        int32_t ra = info.style.runAscent, rd = info.style.runHeight - info.style.runAscent;
        // An object stands on the baseline raised by its own baseline: its top above, its bottom below.
        if (const WEObjectDesc* d = _WEObjectOf(info.style.ts.embeddedObject)) {
            ra = d->objectHeight + d->objectBaseline;
            rd = -d->objectBaseline;
        }
        ra += info.style.ts.baselineShift;
        rd -= info.style.ts.baselineShift;
        a = std::max(a, ra);
        d = std::max(d, rd);
        if (info.runEnd >= end) break;
    }
    const RulerRecord& ruler = para.ruler;
    if (ruler.lineSpacing > 0) d += FixRound(FixMul(Fixed((a + d) * kFixedOne), ruler.lineSpacing));
    if (_WEIsParaStart(r, start)) a += FixRound(ruler.spaceBefore);
    if (end >= r->textByteCount || _WEByte(r, end - 1) == kCarriageReturn) d += FixRound(ruler.spaceAfter);
    *ascent = int16_t(std::clamp<int32_t>(a, 0, kLineAscentMask));
    *descent = int16_t(std::clamp<int32_t>(d, -32767, 32767));
}

bool SLCalcSlop(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler, const uint8_t* text,
                int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference we,
                void* userData) {
    WERec* r = _WERecOf(we);
    SlopState* state = static_cast<SlopState*>(userData);
    if (!r) return true;
    const bool endsparagraph = segmentStart + segmentLength >= r->textByteCount ||
                               (segmentLength > 0 && text[segmentLength - 1] == kCarriageReturn);
    // A script instance ("DAVA"/"scri") keeps the widest line with its indentation; the property only
    // grows here.
    int32_t widest = 0, widestsize = 0;
    if (_WEPGetProperty(kWEPropertyCreator, kWEPropScriptWidth, int32_t(sizeof widest), &widestsize, &widest,
                        r) == noErr &&
        widestsize == int32_t(sizeof widest)) {
        if (segmentStart == 0) state->scriptsum = 0;
        state->scriptsum += _WETextWidth(text, segmentLength);
        if (endsparagraph) {
            const int32_t sum = state->scriptsum + _WEScriptLineIndent(r, line);
            if (sum > widest) _WEBagSetItem(&r->propertyBag, kWEPropertyCreator, kWEPropScriptWidth, 4, &sum);
            state->scriptsum = 0;
        }
    }
    if (r->statusWord & statusMeasureWidest) {
        int32_t& running = textengineown().runningwidth;
        if (segmentStart == 0) r->widestLine = running = 0;
        running += _WETextWidth(text, segmentLength);
        if (endsparagraph) {
            if (uint32_t(running) > uint32_t(r->widestLine)) r->widestLine = running;
            running = 0;
        }
    }
    const bool first = position == kOnlySegment || position == kLeftSegment;
    const bool last = position == kOnlySegment || position == kRightSegment;
    if (first) {
        state->portion = 0;
        state->freewidth = FixRound(_WEAvailableWidth(r, ruler, line->lineStart));
        if (_WEIsParaStart(r, line->lineStart))
            line->lineAscentBits |= kLineParaStart;
        else
            line->lineAscentBits &= kLineAscentMask;
    }
    if (style->ts.embeddedObject != 0) {
        state->freewidth -= _WEObjectWidth(style->ts.embeddedObject);
    } else {
        int32_t length = segmentLength;
        if (last && text) length = VisibleLength(text, length);
        state->freewidth -= _WETextWidth(text, length);
        state->portion += PortionLine(text, length);
    }
    if (!last) return false;
    const int32_t slop = std::clamp<int32_t>(state->freewidth, 0, kMaxQDCoordinate);
    line->lineSlop = int16_t(slop);
    // A line without spaces cannot be justified: its ratio is 0, as on a paragraph's last line.
    line->lineJustRatio = endsparagraph || state->portion == 0 ? 0 : FixDiv(slop * kFixedOne, state->portion);
    return false;
}

OSErr _WEInsertLine(int32_t index, const LineRecord* line, WERec* r) {
    const int32_t bytes = int32_t(sizeof(LineRecord));
    if (OSErr err = _WESplice(r->lineTable, line, bytes, index * bytes)) return err;
    r->lineTotal++;
    return noErr;
}

OSErr _WERemoveLine(int32_t index, WERec* r) {
    const int32_t bytes = int32_t(sizeof(LineRecord));
    if (OSErr err = _WESplice(r->lineTable, nullptr, -bytes, index * bytes)) return err;
    r->lineTotal--;
    return noErr;
}

void _WEBumpOrigin(int32_t firstLine, int32_t delta, WERec* r) {
    for (int32_t i = std::max(firstLine, int32_t(0)); i <= r->lineTotal; i++) _WELine(r, i)->lineTop += delta;
}

// ---- the standard line breaks ----

uint8_t _WERomanLineBreak(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                          Fixed* width, int32_t* breakOffset, WEReference) {
    uint8_t result = 0;
    int32_t f = 0;
    if (measurerun(text, textLength, runStart, runEnd, width, breakOffset, &result, &f)) return result;
    if (f <= 0) {
        *breakOffset = f;
        return weBreakChar;
    }
    int32_t g = f;
    if (!(white(text[f]) && f != runEnd)) {
        if (f == 1) {
            *breakOffset = 1;
            return weBreakChar;
        }
        g = f - 1;
        while (g >= 0 && !(g != runEnd && white(text[g]))) g--;
        if (g < 0) {
            *breakOffset = f;  // a word longer than the line is broken inside it
            return weBreakChar;
        }
    }
    *breakOffset = skipwhite(text, g, runEnd);
    return weBreakWord;
}

uint8_t _WENoWrapLineBreak(const uint8_t* text, int32_t, int32_t runStart, int32_t runEnd, Fixed*,
                           int32_t* breakOffset, WEReference) {
    if (runStart >= runEnd) {
        *breakOffset = runStart;
        return weBreakOverflow;
    }
    const void* cr =
        text ? std::memchr(text + runStart, kCarriageReturn, size_t(runEnd - runStart)) : nullptr;
    if (cr) {
        *breakOffset = int32_t(static_cast<const uint8_t*>(cr) - text) + 1;
        return weBreakWord;
    }
    *breakOffset = runEnd;
    return weBreakOverflow;
}

OSErr WEInstallCrOnlyHook(WEReference we) {
    return _WESetInfoProc(FourCC("lbrk"), WELineBreakProcPtr(_WENoWrapLineBreak), we);
}

OSErr WERemoveCrOnlyHook(WEReference we) {
    return _WESetInfoProc(FourCC("lbrk"), WELineBreakProcPtr(nullptr), we);
}

bool WEIsCrOnly(WEReference we) {
    WELineBreakProcPtr hook = nullptr;
    return WEGetInfo(FourCC("lbrk"), &hook, we) == noErr && hook == _WENoWrapLineBreak;
}

uint8_t _WEStdLineBreak(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                        Fixed* width, int32_t* breakOffset, WEReference) {
    const bool beginsline = *breakOffset != 0;
    uint8_t result = 0;
    int32_t f = 0;
    if (measurerun(text, textLength, runStart, runEnd, width, breakOffset, &result, &f)) return result;
    const ScriptCode script = portscript();
    // The character the width ran out in begins at f: a two-byte character's second byte steps back.
    if (f > 0 && CharacterByteType(text, int16_t(std::min(f, kMaxSegmentBytes)), script) == smLastByte) f--;
    if (f <= 0) {
        *breakOffset = beginsline ? f : 0;
        return beginsline ? weBreakChar : weBreakWord;
    }
    if (white(text[f])) {
        *breakOffset = skipwhite(text, f, runEnd);
        return weBreakWord;
    }
    const int32_t window = std::min(textLength, f + kBreakContext);
    const int32_t b = TextLineBreakBefore(text, window, ScriptTextEncoding(script), f);
    if (b > 0) {
        *breakOffset = b;
        return weBreakWord;
    }
    *breakOffset = beginsline ? f : 0;
    return beginsline ? weBreakChar : weBreakWord;
}

// ---- 32-bit points and rectangles ----

namespace {
int16_t narrow(int32_t v) {
    return int16_t(std::clamp(v, -kMaxQDCoordinate, kMaxQDCoordinate));
}
}  // namespace

void WEPointToLongPoint(Point p, LongPt* lp) {
    *lp = LongPt{p.v, p.h};
}
void WERectToLongRect(const Rect* r, LongRect* lr) {
    *lr = LongRect{r->top, r->left, r->bottom, r->right};
}
void WELongPointToPoint(const LongPt* lp, Point* p) {
    *p = Point{narrow(lp->v), narrow(lp->h)};
}
void WELongRectToRect(const LongRect* lr, Rect* r) {
    *r = Rect{narrow(lr->top), narrow(lr->left), narrow(lr->bottom), narrow(lr->right)};
}
void WESetLongRect(LongRect* lr, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    *lr = LongRect{top, left, bottom, right};
}
void WEOffsetLongRect(LongRect* lr, int32_t dh, int32_t dv) {
    lr->left += dh;
    lr->right += dh;
    lr->top += dv;
    lr->bottom += dv;
}
void WEInsetLongRect(LongRect* lr, int32_t dh, int32_t dv) {
    lr->left += dh;
    lr->right -= dh;
    lr->top += dv;
    lr->bottom -= dv;
}
bool WESectLongRect(const LongRect* a, const LongRect* b, LongRect* result) {
    const LongRect s{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
                     std::min(a->right, b->right)};
    *result = s;
    return !WEIsEmptyLongRect(&s);
}
bool WEIsEmptyLongRect(const LongRect* lr) {
    return !(lr->left < lr->right && lr->top < lr->bottom);
}
bool WELongPointInLongRect(const LongPt* lp, const LongRect* lr) {
    return lr->top <= lp->v && lp->v < lr->bottom && lr->left <= lp->h && lp->h < lr->right;
}
