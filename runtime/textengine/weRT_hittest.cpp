// The styled-text engine's hit testing and text positions: the offset under a point (`WEGetOffset`,
// `SLPixelToChar`), the point of an offset (`WEGetPoint`, `SLCharToPixel`), both walking one line's
// segments as drawing does, and the text units around an offset (line, paragraph, word, script context)
// with the byte and character types the hooks give.
#include "runtime/textengine/weRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/text/ScriptManager.h"

#include <algorithm>

namespace {

constexpr int16_t kTypeClassMask = 0x0F0F;

struct WEHitState {
    Fixed hitConsumed;
    Fixed hitRemaining;
    int32_t hitOffset;
    int8_t hitEdge;
};

struct WECaretRequest {
    LongPt* caretPoint;
    int32_t caretOffset;
    int16_t caretDirection;
    bool lineRightToLeft;
    bool atLineEnd;
};

bool Leftmost(int16_t p) {
    return p == kOnlySegment || p == kLeftSegment;
}
bool Rightmost(int16_t p) {
    return p == kOnlySegment || p == kRightSegment;
}

// An embedded object's width in pixels, the room it takes on its line.
int32_t ObjectWidth(WEObjectReference object) {
    return _WEObjectWidth(object);
}

// The slop a segment is measured with: a fully justified line's share, while a picture is being
// recorded from the port (its text is drawn there with the justification the line has), else none.
Fixed SegmentSlop(const uint8_t* text, int32_t length, const LineRecord* line, const RulerRecord* ruler) {
    if (ruler->alignment != 2 || !text || length <= 0) return 0;
    GrafPtr port = 0;
    GetPort(&port);
    if (!IsPortPictureBeingDefined(port)) return 0;
    return FixMul(PortionLine(text, length), line->lineJustRatio);
}

bool LineRightToLeft(const RulerRecord& ruler) {
    return ruler.paraDirection == -1 || (ruler.paraDirection == 1 && kWESystemDirection == -1);
}

}  // namespace

bool SLPixelToChar(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler, const uint8_t* text,
                   int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference we,
                   void* userData) {
    WERec* r = _WERecOf(we);
    WEHitState* hs = static_cast<WEHitState*>(userData);
    if (!r) return true;
    if (Leftmost(position)) hs->hitRemaining -= Fixed(_WECalcPenIndent(line, ruler, we)) * kFixedOne;
    if (hs->hitRemaining <= 0) {
        hs->hitEdge = kEdgeBefore;
        hs->hitOffset = segmentStart;
        return true;
    }
    const Fixed before = hs->hitRemaining;
    if (const WEObjectReference object = _WERunObject(r, style->ts)) {
        const Fixed w = ObjectWidth(object) * kFixedOne;
        const Fixed after = before - w;
        const Fixed zone = std::clamp<Fixed>(w / 16, 8, 16);
        if (after + zone < 0) {
            hs->hitOffset = segmentStart;
            hs->hitEdge = before < zone ? kEdgeAt : kEdgeObject;
        } else {
            hs->hitOffset = segmentStart + 1;
            hs->hitEdge = after < 0 ? kEdgeBefore : kEdgeAt;
        }
        hs->hitRemaining = after;
    } else {
        int32_t n = segmentLength;
        // A line's trailing blank or carriage return is not hit: a point past the text lands before it.
        if (Rightmost(position) && n > 0 && text &&
            (segmentStart + n < r->textByteCount || text[n - 1] == kCarriageReturn)) {
            const int16_t t = InvokeWECharTypeUPP(text, int16_t(std::min<int32_t>(n - 1, 32767)),
                                                  FontToScript(style->ts.fontFamily), we, r->charTypeHook);
            if ((t & kTypeClassMask) == smPunctBlank || text[n - 1] == kCarriageReturn)
                n = std::max<int32_t>(n - (t < 0 ? 2 : 1), 0);
        }
        bool leading = false;
        const Fixed slop = SegmentSlop(text, n, line, ruler);
        const int32_t k = InvokeWEPixelToCharUPP(text, n, slop, &hs->hitRemaining, &leading, position,
                                                 hs->hitConsumed, we, r->pixelToCharHook);
        hs->hitOffset = segmentStart + std::clamp<int32_t>(k, 0, n);
        hs->hitEdge = leading ? kEdgeAt : kEdgeBefore;
    }
    hs->hitConsumed += before - hs->hitRemaining;
    return hs->hitRemaining <= 0;
}

int32_t WEGetOffset(const LongPt* point, int8_t* edge, WEReference we) {
    WERec* r = _WERecOf(we);
    int8_t e = kEdgeBefore;
    int32_t offset = 0;
    if (r && point) {
        const int64_t v = int64_t(point->v) - r->destBounds.top;
        if (v < 0) {
            offset = 0;
        } else if (v >= WEGetHeight(0, r->lineTotal, we)) {
            offset = r->textByteCount;
            e = kEdgeAt;
        } else {
            const int32_t line = _WEPixelToLine(int32_t(v), we);
            WEHitState hs{};
            const int64_t h = (int64_t(point->h) - r->destBounds.left) * kFixedOne;
            hs.hitRemaining = Fixed(std::clamp<int64_t>(h, INT32_MIN / 2, INT32_MAX / 2));
            hs.hitOffset = _WELine(r, line)->lineStart;
            _WESegmentLoop(line, line, SLPixelToChar, &hs, we);
            offset = std::clamp(hs.hitOffset, int32_t(0), r->textByteCount);
            e = hs.hitEdge;
        }
    }
    if (edge) *edge = e;
    return offset;
}

bool SLCharToPixel(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler, const uint8_t* text,
                   int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference we,
                   void* userData) {
    WERec* r = _WERecOf(we);
    WECaretRequest* rq = static_cast<WECaretRequest*>(userData);
    if (!r) return true;
    LongPt* pt = rq->caretPoint;
    if (Leftmost(position)) pt->h += _WECalcPenIndent(line, ruler, we);
    const int32_t rel = rq->caretOffset - segmentStart;
    const bool inside = rel >= 0 && rel < segmentLength;
    if (const WEObjectReference object = _WERunObject(r, style->ts)) {
        if (inside) return true;
        pt->h += ObjectWidth(object);
        return false;
    }
    int32_t m = rel;
    int16_t d = rq->caretDirection;
    bool stop = inside;
    if (r->statusWord & statusBidiScript) {
        const bool segrtl = (style->ts.runFlags & 0x80) != 0;
        if (rel < 0 || rel > segmentLength) {
            stop = false;
            m = segrtl ? 0 : segmentLength;
            d = segrtl ? -1 : 0;
        } else if (rq->atLineEnd) {
            stop = false;
            if (segrtl) m = 0, d = -1;
        } else if (rel > 0 && rel < segmentLength) {
        } else if ((rq->caretDirection == 0 && !segrtl) || (rq->caretDirection == -1 && segrtl)) {
            stop = true;
        } else {
            const bool before = WEGetRunDirection(segmentStart - 1, we) != 0;
            const bool after = WEGetRunDirection(segmentStart + segmentLength, we) != 0;
            if (rel == 0 && segrtl != before) {
                stop = false;
                if (rq->lineRightToLeft) {
                    if (segrtl)
                        m = 0, d = -1;
                    else
                        m = segmentLength, d = 0;
                }
            } else if (rel == segmentLength && segrtl != after) {
                stop = false;
                if (!rq->lineRightToLeft) {
                    if (segrtl)
                        m = 0, d = -1;
                    else
                        m = segmentLength, d = 0;
                }
            } else {
                stop = true;
                d = segrtl ? -1 : 0;
            }
        }
    }
    const Fixed slop = SegmentSlop(text, segmentLength, line, ruler);
    pt->h += InvokeWECharToPixelUPP(text, segmentLength, slop, std::clamp<int32_t>(m, 0, segmentLength), d,
                                    position, int16_t(std::clamp<int32_t>(pt->h, -32767, 32767)), we,
                                    r->charToPixelHook);
    return stop;
}

void WEGetPoint(int32_t offset, int16_t direction, LongPt* point, int16_t* lineHeight, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !point) return;
    offset = _WEPinInRange(offset, 0, r->textByteCount);
    WEParaInfo para{};
    _WEGetExtParaInfo(offset, &para, we);
    *point = LongPt{r->destBounds.top, r->destBounds.left};
    const int32_t line = _WEOffsetToLine(r, offset);
    point->v += _WELine(r, line)->lineTop;
    int32_t height = _WELine(r, line + 1)->lineTop - _WELine(r, line)->lineTop;
    if (offset == r->textByteCount && offset > 0 && _WEByte(r, offset - 1) == kCarriageReturn) {
        // The empty line after a final return: below the last line, at a paragraph start's indent.
        point->v += height;
        LineRecord fresh{};
        fresh.lineAscentBits = kLineParaStart;
        fresh.lineSlop =
            int16_t(std::clamp<int32_t>(r->destBounds.right - r->destBounds.left, -32767, 32767));
        point->h += _WECalcPenIndent(&fresh, &para.ruler, we);
    } else {
        const bool rtl = LineRightToLeft(para.ruler);
        if (direction != 0 && direction != -1) direction = rtl ? -1 : 0;
        int32_t start = 0, end = 0;
        WEGetLineRange(line, &start, &end, we);
        const int32_t lastChar =
            (end < r->textByteCount || (end > 0 && _WEByte(r, end - 1) == kCarriageReturn)) ? end - 1 : end;
        if (offset == start && direction == (rtl ? -1 : 0)) {
            point->h += _WECalcPenIndent(_WELine(r, line), &para.ruler, we);
        } else {
            WECaretRequest rq{point, offset, direction, rtl, !rtl && offset == lastChar && direction == 0};
            _WESegmentLoop(line, line, SLCharToPixel, &rq, we);
        }
    }
    point->h = std::clamp(point->h, r->destBounds.left, std::max(r->destBounds.left, r->destBounds.right));
    if (lineHeight) *lineHeight = int16_t(std::clamp<int32_t>(height, -32767, 32767));
}

void WEFindLine(int32_t offset, int8_t edge, int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    int32_t line = _WEOffsetToLine(r, _WEPinInRange(offset, 0, r->textByteCount));
    if (edge == kEdgeBefore && offset > 0 && line > 0 && _WELine(r, line)->lineStart == offset) line--;
    if (start) *start = _WELine(r, line)->lineStart;
    if (end) *end = _WELine(r, line + 1)->lineStart;
}

void WEFindParagraph(int32_t offset, int8_t edge, int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    int32_t s = 0, e = 0;
    WEFindLine(offset, edge, &s, &e, we);
    while (s > 0 && _WEByte(r, s - 1) != kCarriageReturn)
        s = _WELine(r, _WEOffsetToLine(r, s - 1))->lineStart;
    while (e < r->textByteCount && _WEByte(r, e - 1) != kCarriageReturn)
        e = _WELine(r, _WEOffsetToLine(r, e) + 1)->lineStart;
    if (start) *start = s;
    if (end) *end = e;
}

int16_t _WEGetContext(int32_t offset, int8_t edge, int32_t* start, int32_t* end, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return 0;
    int32_t s = 0, e = r->textByteCount;
    int16_t script = 0;
    if (r->statusWord & statusManyScripts) {
        WEFindParagraph(offset, edge, &s, &e, we);
        const int32_t run = _WEOffsetToRun(r, _WEPinInRange(offset, 0, r->textByteCount));
        auto scriptof = [&](int32_t i) {
            WEExtRunInfo info{};
            _WEGetIndStyle(i, &info, we);
            return int16_t(FontToScript(info.style.ts.fontFamily));
        };
        script = scriptof(run);
        for (int32_t i = run; _WEStyleRun(r, i)->runStart > s;) {
            i--;
            if (scriptof(i) != script) {
                s = _WEStyleRun(r, i + 1)->runStart;
                break;
            }
        }
        for (int32_t i = run; _WEStyleRun(r, i + 1)->runStart < e;) {
            i++;
            if (scriptof(i) != script) {
                e = _WEStyleRun(r, i)->runStart;
                break;
            }
        }
    }
    if (start) *start = std::clamp(s, offset - kWEContextLimit, offset);
    if (end) *end = std::clamp(e, offset, offset + kWEContextLimit);
    return script;
}

int16_t _WEGetRestrictedContext(int32_t offset, int32_t* start, int32_t* end, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return 0;
    WEExtRunInfo info{};
    _WEGetExtRunInfo(_WEPinInRange(offset, 0, r->textByteCount), &info, we);
    if (start) *start = std::clamp(info.runStart, offset - kWEContextLimit, offset);
    if (end) *end = std::clamp(std::min(info.runEnd, r->textByteCount), offset, offset + kWEContextLimit);
    return int16_t(FontToScript(info.style.ts.fontFamily));
}

void WEFindWord(int32_t offset, int8_t edge, int32_t* start, int32_t* end, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    offset = _WEPinInRange(offset, 0, r->textByteCount);
    int32_t cs = 0, ce = 0;
    const int16_t script = _WEGetContext(offset, edge, &cs, &ce, we);
    cs = std::max(cs, int32_t(0));
    ce = std::min(ce, r->textByteCount);
    WEOffsetTable breaks{};
    const uint8_t* text = _WEText(r);
    if (text && ce > cs)
        InvokeWEWordBreakUPP(text + cs, int16_t(ce - cs), int16_t(offset - cs), uint8_t(edge), &breaks,
                             script, we, r->wordBreakHook);
    else
        breaks.pairs[0] = WEOffsetPair{int16_t(offset - cs), int16_t(offset - cs)};
    if (start) *start = cs + breaks.pairs[0].offFirst;
    if (end) *end = cs + breaks.pairs[0].offSecond;
}

int16_t WECharByte(int32_t offset, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !(r->statusWord & statusTwoByteScript) || offset < 0 || offset >= r->textByteCount) return 0;
    WEExtRunInfo info{};
    _WEGetExtRunInfo(offset, &info, we);
    const int32_t s = std::clamp(info.runStart, offset - kWEContextLimit, offset);
    return InvokeWECharByteUPP(_WEText(r) + s, int16_t(offset - s), FontToScript(info.style.ts.fontFamily),
                               we, r->charByteHook);
}

int16_t WECharType(int32_t offset, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || offset < 0 || offset >= r->textByteCount) return 0;
    WEExtRunInfo info{};
    _WEGetExtRunInfo(offset, &info, we);
    const int32_t s = std::clamp(info.runStart, offset - kWEContextLimit, offset);
    return InvokeWECharTypeUPP(_WEText(r) + s, int16_t(offset - s), FontToScript(info.style.ts.fontFamily),
                               we, r->charTypeHook);
}

bool _WEOffsetInRange(int32_t offset, int8_t edge, int32_t start, int32_t end) {
    if (edge == kEdgeBefore) offset--;
    return start <= offset && offset < end;
}
