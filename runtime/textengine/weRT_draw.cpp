// The styled-text engine's drawing: lines drawn segment by segment through the segment loop
// (`_WEDrawLines`, `SLDraw`), the selection painted behind the text, paragraph borders, colours,
// baseline shift and strike-through, the horizontal start of a line (`_WECalcPenIndent`), the border
// line, and the selection region (`WEGetHiliteRgn`).
//
// The drawing layer can draw text over a painted background without disturbing its colours, so the
// selection is always shown as a background painted before each line's text; inverting it afterwards is
// never needed. The outline of an inactive instance's selection (featureOutlineInactive) is painted the
// same way, in black before the text, so that any redraw of a line shows it whole.
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/textengineown.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Regions.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The user data of SLDraw: one call of _WEDrawLines, one line's state from its first segment to its last.
struct WEDrawContext {
    LongRect lineBounds;
    LongRect drawBounds;
    bool useColor;
    bool eraseFirst;
    bool outline;  // hiliteRgn is the one-pixel outline of an inactive selection
    RgnHandle hiliteClipRgn;
};

int16_t Narrow(int32_t v) {
    return int16_t(std::clamp<int32_t>(v, -32767, 32767));
}

// The right edge of the painted selection on a line drawn in R: list fields with columns stop at their
// last column, others reach the view's (with a scroll bar) or the destination's right edge.
int32_t SelectionRight(const WERec* r, const Rect& lineRect) {
    if (!(r->refValue & kRefHorizontalScrollBar))
        return (r->refValue & kRefScrollBar) ? r->viewBounds.right : r->destBounds.right;
    // A list field with tab stops: its columns, the count (at least 1) times the column width (the
    // tab size).
    if (!_WEHasUserInfo(r, kTagTabSize)) return lineRect.right;
    const int32_t count = std::max<int32_t>(int32_t(_WEUserInfoOrZero(r, kWETagColumnCount)), 1);
    const int32_t width = int32_t(_WEUserInfoOrZero(r, kTagTabSize));
    if (width == 0) return lineRect.right;
    return int32_t(std::min<int64_t>(r->viewBounds.right, int64_t(lineRect.left) + int64_t(count) * width));
}

}  // namespace

int16_t _WECalcPenIndent(const LineRecord* line, const RulerRecord* ruler, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return 0;
    int64_t x = ruler->leftIndent;
    if (line->lineAscentBits & kLineParaStart) x += ruler->firstIndent;
    const int64_t slop = int64_t(line->lineSlop) * kFixedOne;
    // Script text is indented on screen by its block level; the text itself holds no indentation.
    const int64_t autoindent = int64_t(_WEScriptLineIndent(r, line)) * kFixedOne;
    const bool rtl = ruler->paraDirection == -1 || (ruler->paraDirection == 1 && kWESystemDirection == -1);
    switch (ruler->alignment) {
    case -1:
        x += slop;
        break;
    case 1:
        x += slop / 2;
        break;
    case -2:
        x += autoindent;
        break;
    case 2:
        if (line->lineJustRatio > 0) break;
        x += rtl ? slop : autoindent;
        break;
    default:
        x += rtl ? slop : autoindent;
        break;
    }
    return Narrow(int32_t((x + 0x8000) >> 16));
}

void _WEDrawBorder(int16_t length, uint8_t borderStyle) {
    PenState saved;
    GetPenState(&saved);
    PenNormal();
    if (borderStyle == 2) {
        Pattern gray;
        GetQDGlobalsGray(&gray);
        PenPat(&gray);
    } else if (borderStyle == 3) {
        PenSize(1, 2);
    }
    Line(length, 0);
    SetPenState(&saved);
}

bool SLDraw(LineRecord* line, const StyleRecord* style, const RulerRecord* ruler, const uint8_t* text,
            int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference we, void* userData) {
    WERec* r = _WERecOf(we);
    WEDrawContext* dc = static_cast<WEDrawContext*>(userData);
    if (!r) return true;
    const bool leftmost = position == kOnlySegment || position == kLeftSegment;
    if (leftmost) {
        const LineRecord* next = line + 1;
        WESetLongRect(&dc->lineBounds, r->destBounds.left, r->destBounds.top + line->lineTop,
                      r->destBounds.right, r->destBounds.top + next->lineTop);
        Rect viewbox;
        GetRegionBounds(r->viewRegion, &viewbox);
        LongRect view;
        WERectToLongRect(&viewbox, &view);
        if (!WESectLongRect(&dc->lineBounds, &view, &dc->drawBounds)) dc->drawBounds = LongRect{};
        Rect R;
        WELongRectToRect(&dc->drawBounds, &R);
        if (dc->eraseFirst) InvokeWEEraseUPP(&R, we, r->eraseHook);
        if (const TextEngineOwn* own = dc->hiliteClipRgn ? &textengineown() : nullptr;
            own && own->hiliteRgn) {
            Rect painted = R;
            painted.right = Narrow(SelectionRight(r, R));
            RectRgn(dc->hiliteClipRgn, &painted);
            SectRgn(dc->hiliteClipRgn, own->hiliteRgn, dc->hiliteClipRgn);
            if (!EmptyRgn(dc->hiliteClipRgn) && dc->outline) {
                RGBColor fore;
                GetForeColor(&fore);
                RGBForeColor(&kBlack);
                PaintRgn(dc->hiliteClipRgn);
                RGBForeColor(&fore);
            } else if (!EmptyRgn(dc->hiliteClipRgn)) {
                RGBColor back;
                GetBackColor(&back);
                RGBBackColor(&own->hiliteColor);
                EraseRgn(dc->hiliteClipRgn);
                RGBBackColor(&back);
            }
        }
        if (ruler->borderStyle != 0 && (next->lineAscentBits & kLineParaStart)) {
            if (dc->useColor) RGBForeColor(&kBlack);
            MoveTo(Narrow(dc->lineBounds.left + FixRound(ruler->leftIndent)),
                   Narrow(dc->lineBounds.bottom - FixRound(ruler->spaceAfter)));
            _WEDrawBorder(Narrow((r->destBounds.right - r->destBounds.left) -
                                 (FixRound(ruler->leftIndent) + FixRound(ruler->rightIndent)) - 1),
                          ruler->borderStyle);
        }
        MoveTo(Narrow(dc->lineBounds.left + _WECalcPenIndent(line, ruler, we)),
               Narrow(dc->lineBounds.top + (line->lineAscentBits & kLineAscentMask)));
    }
    const RunStyle& ts = style->ts;
    if (ts.baselineShift) Move(0, int16_t(-ts.baselineShift));
    Point p1;
    GetPen(&p1);
    RGBColor savedback{};
    const bool background = dc->useColor && ts.patternCode != 1;
    if (dc->useColor) {
        // The text of a field whose window is not active is dimmed.
        RGBColor fore = ts.textColor;
        mainglobals.hooks.textengine.dimtextcolour(&fore);
        RGBForeColor(&fore);
        if (background) {
            GetBackColor(&savedback);
            RGBColor back = ts.backColor;
            mainglobals.hooks.textengine.dimtextcolour(&back);
            RGBBackColor(&back);
            TextMode(ts.patternCode);
        }
    }
    const WEObjectReference object = _WERunObject(r, ts);
    if (object == 0 && text && segmentLength > 0) {
        int32_t length = segmentLength;
        Fixed slop = 0;
        const bool rightmost = position == kOnlySegment || position == kRightSegment;
        // A fully justified line shares its slop among its spaces; any line's last segment that ends its
        // paragraph is drawn without its trailing blanks and return, which the glyph layer would
        // otherwise draw as boxes.
        if (ruler->alignment == 2) {
            if (rightmost) length = VisibleLength(text, length);
            slop = FixMul(PortionLine(text, length), line->lineJustRatio);
        } else if (rightmost && text[length - 1] == kCarriageReturn) {
            length = VisibleLength(text, length);
        }
        InvokeWEDrawTextUPP(text, length, slop, position, we, r->drawTextHook);
    }
    // An embedded object's run is drawn by its handler (a frame without one), the pen then past it.
    if (object != 0) _WEDrawObject(object);
    if (background) {
        RGBBackColor(&savedback);
        TextMode(srcOr);
    }
    Point p2;
    GetPen(&p2);
    if ((ts.extraFaceBits & 0x3) && p2.h > p1.h) {
        PenState pen;
        GetPenState(&pen);
        MoveTo(p1.h, int16_t(p1.v - (2 * style->runAscent) / 5));
        PenSize(1, int16_t(ts.pointSize < 12 ? 1 : ts.pointSize / 12));
        Line(int16_t(p2.h - p1.h), 0);
        SetPenState(&pen);
        MoveTo(p2.h, p2.v);
    }
    if (ts.baselineShift) Move(0, ts.baselineShift);
    if (ts.inputHiliteStyle) {
        const Rect seg{p1.v, p1.h, Narrow(dc->lineBounds.bottom), p2.h};
        InvokeWEDrawTSMHiliteUPP(&seg, ts.inputHiliteStyle, we, r->drawTSMHiliteHook);
    }
    (void)segmentStart;
    return false;
}

OSErr _WEDrawLines(int32_t firstLine, int32_t lastLine, bool eraseFirst, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    WEDrawContext dc{};
    dc.useColor = (r->statusWord & statusColorQD) && !(r->featureWord & (1u << featureNoColor));
    dc.eraseFirst = eraseFirst;
    TextEngineOwn& g = textengineown();
    _WEForgetRgn(&g.hiliteRgn);
    if (r->selFrom != r->selTo && (r->statusWord & statusActive)) {
        g.hiliteRgn = WEGetHiliteRgn(r->selFrom, r->selTo, we);
        GrafPtr saved;
        GetPort(&saved);
        SetPort(r->hostPort);
        GetHiliteColor(&g.hiliteColor);
        SetPort(saved);
    } else if (r->selFrom != r->selTo && (r->featureWord & (1u << featureOutlineInactive))) {
        if (RgnHandle hilite = WEGetHiliteRgn(r->selFrom, r->selTo, we)) {
            if (_WEOutlineRgn(hilite, &g.hiliteRgn) != noErr) g.hiliteRgn = nilhandle;
            _WEForgetRgn(&hilite);
            dc.outline = g.hiliteRgn != nilhandle;
        }
    }
    if (g.hiliteRgn)
        if (OSErr err = _WECreateNewRgn(&dc.hiliteClipRgn)) return err;
    // The lines are drawn inside the view only, whatever the port's clip lets through beyond it.
    RgnHandle savedclip = nilhandle, clip = nilhandle;
    if (OSErr err = _WECreateNewRgn(&savedclip)) {
        _WEForgetRgn(&dc.hiliteClipRgn);
        return err;
    }
    if (OSErr err = _WECreateNewRgn(&clip)) {
        _WEForgetRgn(&savedclip);
        _WEForgetRgn(&dc.hiliteClipRgn);
        return err;
    }
    GrafPtr saved;
    GetPort(&saved);
    SetPort(r->hostPort);
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
    GetClip(savedclip);
    SectRgn(savedclip, r->viewRegion, clip);
    SetClip(clip);
    _WESegmentLoop(firstLine, lastLine, SLDraw, &dc, we);
    SetPort(r->hostPort);
    SetClip(savedclip);
    SetPort(saved);
    _WEForgetRgn(&clip);
    _WEForgetRgn(&savedclip);
    _WEForgetRgn(&dc.hiliteClipRgn);
    return noErr;
}

RgnHandle WEGetHiliteRgn(int32_t start, int32_t end, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return nilhandle;
    RgnHandle result = nilhandle, piece = nilhandle;
    if (_WECreateNewRgn(&result) != noErr) return nilhandle;
    if (_WECreateNewRgn(&piece) != noErr) {
        _WEForgetRgn(&result);
        return nilhandle;
    }
    if (start == -1) start = r->selFrom;
    if (end == -1) end = r->selTo;
    _WEReorder(&start, &end);
    LongPt p1{}, p2{};
    int16_t h1 = 0, h2 = 0;
    WEGetPoint(start, 1, &p1, &h1, we);
    WEGetPoint(end, 1, &p2, &h2, we);
    // In auto-indented text a selection that begins (or ends) at a line's start covers the line's
    // indentation too.
    if (start != end && _WEAutoIndents(r)) {
        for (auto [offset, p] : {std::pair{start, &p1}, std::pair{end, &p2}}) {
            const LineRecord* line = _WELine(r, _WEOffsetToLine(r, offset));
            if (line->lineStart != offset) continue;
            WEParaInfo para{};
            _WEGetExtParaInfo(offset, &para, we);
            p->h -= _WECalcPenIndent(line, &para.ruler, we);
        }
    }
    const LongRect& d = r->destBounds;
    auto frame = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        LongRect box, cut;
        WESetLongRect(&box, left, top, right, bottom);
        if (!WESectLongRect(&box, &r->viewBounds, &cut)) return;
        Rect q;
        WELongRectToRect(&cut, &q);
        RectRgn(piece, &q);
        UnionRgn(result, piece, result);
    };
    if (p1.v == p2.v) {
        frame(p1.h, p1.v, p2.h, p1.v + h2);
    } else {
        frame(p1.h, p1.v, d.right, p1.v + h1);
        if (p1.v + h1 < p2.v) frame(d.left, p1.v + h1, d.right, p2.v);
        frame(d.left, p2.v, p2.h, p2.v + h2);
    }
    SectRgn(result, r->viewRegion, result);
    _WEForgetRgn(&piece);
    return result;
}
