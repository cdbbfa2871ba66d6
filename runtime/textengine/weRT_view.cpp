// The styled-text engine's view of its state: the caret (its rectangle, drawing by inversion, blinking
// from the idle step), activation, setting the selection, redrawing after a change (`_WERedraw`),
// updating (`WEUpdate`), scrolling (`WEScroll`, `WEPinScroll`) and keeping the active end of the
// selection in view (`_WEScrollIntoView`, `WESelView`).
//
// The selection is painted behind the text whenever lines are drawn, so showing or removing it is a
// redraw of the lines it covers.
#include "runtime/core/mainglobals.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>

namespace {

// The block-caret property: one byte, non-zero for a caret as wide as its character.
constexpr OSType kWEPropBlockCaret = FourCC("blok");

// Saturates where a bare cast would wrap: 40000 gives 32767 here, not -25536.
int16_t Narrow(int32_t v) {
    return int16_t(std::clamp<int32_t>(v, -32767, 32767));
}

// The port made current for the engine's drawing, the clip narrowed to the view, both put back after.
struct ViewClip {
    GrafPtr saved = 0;
    RgnHandle savedclip = nilhandle, clip = nilhandle;
    OSErr err = noErr;
    explicit ViewClip(const WERec* r) {
        // The port is read before anything can fail, because the destructor puts it back on every
        // path. When a region cannot be made, err is set and neither the port nor the clip has
        // been changed, so users test err before they draw.
        GetPort(&saved);
        if ((err = _WECreateNewRgn(&savedclip)) != noErr || (err = _WECreateNewRgn(&clip)) != noErr) return;
        SetPort(r->hostPort);
        GetClip(savedclip);
        SectRgn(savedclip, r->viewRegion, clip);
        SetClip(clip);
    }
    ~ViewClip() {
        // SetClip acts on the current port, so the old clip goes back while hostPort is still
        // current, and before the region holding it is released.
        if (clip) SetClip(savedclip);
        _WEForgetRgn(&clip);
        _WEForgetRgn(&savedclip);
        SetPort(saved);
    }
    // A copy would release the same two regions a second time.
    ViewClip(const ViewClip&) = delete;
    ViewClip& operator=(const ViewClip&) = delete;
};

// Draws the lines that hold [start, end] again, erased first, with the selection as it now is.
void RedrawRange(int32_t start, int32_t end, WERec* r, WEReference we) {
    // Either bit stops the drawing. Under featureNoRecalc `_WERedraw` also leaves the line breaks
    // as they were, so the lines found here could be out of date.
    if (r->featureWord & ((1u << featureNoRedraw) | (1u << featureNoRecalc))) return;
    ViewClip vc(r);
    if (vc.err) return;
    _WEDrawLines(_WEOffsetToLine(r, start), _WEOffsetToLine(r, end), true, we);
}

// The field's left margin (the margins property the field code stores), 0 without one.
int32_t LeftMargin(const WERec* r) {
    Rect margins{};
    int32_t size = 0;
    // A stored value of any other size is treated as no margins, so a partly filled Rect is not
    // used.
    if (_WEPGetProperty(kWEPropertyCreator, kWEPropMargins, int32_t(sizeof margins), &size, &margins, r) !=
            noErr ||
        size != int32_t(sizeof margins))
        return 0;
    return margins.left;
}

}  // namespace

// ---- the caret ----

void _WEGetCaretRect(int32_t offset, int16_t direction, Rect* rect, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !rect) return;
    LongPt lp{};
    int16_t h = 0;
    WEGetPoint(offset, direction, &lp, &h, we);
    Point p;
    WELongPointToPoint(&lp, &p);
    rect->top = p.v;
    // The caret stands one pixel left of the insertion point, except at the destination's left
    // edge, where that pixel would fall outside. With that edge at 10, a point at 50 gives 49 to
    // 50, and a point at 10 gives 10 to 11.
    rect->left = int16_t(p.h > r->destBounds.left ? p.h - 1 : p.h);
    rect->bottom = Narrow(int32_t(rect->top) + h);
    rect->right = int16_t(rect->left + 1);
    uint8_t block = 0;
    int32_t size = 0;
    if (_WEPGetProperty(kWEPropertyCreator, kWEPropBlockCaret, 1, &size, &block, r) != noErr || size != 1)
        return;
    if (!block) {
        // A stored zero means the same as no property, so it is dropped and later calls end at the
        // lookup above.
        WERemoveProperty(kWEPropertyCreator, kWEPropBlockCaret, we);
        return;
    }
    WEExtRunInfo info{};
    // At the end of the text there is no character to ask, so the style comes from the last one;
    // in an empty text the offset is 0.
    _WEGetExtRunInfo(std::min(offset, std::max(r->textByteCount - 1, int32_t(0))), &info, we);
    int16_t font, sz;
    uint8_t face;
    GrafPtr port;
    GetPort(&port);
    GetPortTextStyle(port, &font, &sz, &face);
    // CharWidth measures with the current port's font, so the run's font and size are set for the
    // measuring and the port's own are put back below. `_WEDrawCaret` calls this with hostPort
    // already current.
    TextFont(info.style.ts.fontFamily);
    TextSize(info.style.ts.pointSize);
    int32_t w;
    if (offset >= r->textByteCount) {
        w = CharWidth(kNonBreakingSpace);
    } else {
        const uint8_t c = _WEByte(r, offset);
        // A carriage return is measured as a non-breaking space, and a width of zero is raised to
        // 1 so that the block covers something.
        w = std::max<int32_t>(CharWidth(c == kCarriageReturn ? kNonBreakingSpace : c), 1);
    }
    // The extra pixel makes up for the one taken off on the left: a point at 50 with a width of 7
    // gives 49 to 57.
    rect->right = Narrow(rect->left + w + 1);
    TextFont(font);
    TextSize(sz);
}

OSErr _WEDrawCaret(int32_t offset, int16_t direction, bool dual, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // Drawing is by inversion, so a second call with the same arguments takes the caret away
    // again. Whether it is on screen is recorded by `_WEBlinkCaret`, not here.
    ViewClip vc(r);
    if (vc.err) return vc.err;
    Rect rect;
    _WEGetCaretRect(offset, direction, &rect, we);
    if (dual) {
        // A dual caret is two halves, the upper one for the given direction and the lower one for
        // its complement (~0 is -1, ~-1 is 0). A caret from 10 to 30 is split at 20, and each half
        // may stand at its own horizontal place.
        rect.bottom = int16_t((rect.top + rect.bottom) >> 1);
        InvertRect(&rect);
        _WEGetCaretRect(offset, int16_t(~direction), &rect, we);
        rect.top = int16_t((rect.top + rect.bottom) >> 1);
    }
    InvertRect(&rect);
    return noErr;
}

void _WEBlinkCaret(WEReference we) {
    WERec* r = _WERecOf(we);
    // This toggles the caret at selFrom, whether or not the selection is empty, and does nothing
    // while inactive. A caller about to change selFrom, destBounds or the active bit must
    // therefore hide a shown caret first, or the inversion would miss the pixels it has to
    // restore.
    if (!r || !(r->statusWord & statusActive)) return;
    const bool shown = (r->statusWord & statusCaretShown) != 0;
    // A read-only text gets no new caret, but one already on screen can still be removed.
    if (_WEIsReadOnly(r) && !shown) return;
    // One writing direction: the caret takes the direction of the paragraph. With a bidirectional script
    // it takes the keyboard's direction, or shows both halves when the system asks for a dual caret.
    int16_t direction = 1;
    bool dual = false;
    if (r->statusWord & statusBidiScript) {
        if (!(GetScriptManagerVariable(smGenFlags) & (int32_t(1) << smfDualCaret))) {
            if (!shown) {
                // The keyboard is asked only when the caret appears, and the answer is kept in
                // statusCaretRightToLeft. Hiding reuses it, so a keyboard change between the two
                // does not move the rectangle to be inverted.
                const ScriptCode key = ScriptCode(GetScriptManagerVariable(smKeyScript));
                if (GetScriptVariable(key, smScriptRight) == 0) {
                    direction = 0;
                    r->statusWord &= ~statusCaretRightToLeft;
                } else {
                    direction = -1;
                    r->statusWord |= statusCaretRightToLeft;
                }
            } else {
                direction = (r->statusWord & statusCaretRightToLeft) ? -1 : 0;
            }
        } else {
            dual = true;
            const int8_t para = _WERulerEntry(r, _WEParaRun(r, _WEOffsetToParaRun(r, r->selFrom))->index)
                                    ->ruler.paraDirection;
            // A paragraph direction of 1 follows the system direction; -1 is right to left in
            // itself.
            direction = (para == -1 || (para == 1 && kWESystemDirection == -1)) ? -1 : 0;
        }
    }
    _WEDrawCaret(r->selFrom, direction, dual, we);
    r->statusWord ^= statusCaretShown;
    r->caretStamp = TickCount();
}

void WEIdle(uint32_t* sleep, WEReference we) {
    // The sleep value is the time until the next blink: ten ticks after one, it is kWECaretTicks
    // less 10. Without an active, empty selection nothing blinks, and the caller gets
    // kWENoSleepLimit.
    WERec* r = _WERecOf(we);
    uint32_t ticks = kWENoSleepLimit;
    if (r && (r->statusWord & statusActive) && r->selFrom == r->selTo) {
        const uint32_t due = r->caretStamp + kWECaretTicks, now = TickCount();
        if (now < due) {
            ticks = due - now;
        } else {
            _WEBlinkCaret(we);
            ticks = kWECaretTicks;
        }
    }
    if (sleep) *sleep = ticks;
}

// ---- activation and the selection ----

bool WEIsActive(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r && (r->statusWord & statusActive);
}

void WEActivate(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || (r->statusWord & statusActive)) return;
    // The bit is set before the redraw so that the lines are painted for the active state. An
    // empty selection draws nothing here; its caret comes with a later `WEIdle`.
    r->statusWord |= statusActive;
    if (r->selFrom != r->selTo) RedrawRange(r->selFrom, r->selTo, r, we);
}

void WEDeactivate(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !(r->statusWord & statusActive)) return;
    // This must come before the active bit is cleared, because `_WEBlinkCaret` ignores an inactive
    // text and the caret would stay on screen.
    if (r->statusWord & statusCaretShown) _WEBlinkCaret(we);
    r->statusWord &= ~statusActive;
    if (r->selFrom != r->selTo) RedrawRange(r->selFrom, r->selTo, r, we);
}

void WESetSelection(int32_t start, int32_t end, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    start = _WEPinInRange(start, 0, r->textByteCount);
    end = _WEPinInRange(end, 0, r->textByteCount);
    // Reversed offsets are allowed and record which end moves: (12, 5) is stored as 5 to 12 with
    // statusAnchorAtEnd, and the view then follows 5. The bit is updated even when the range
    // itself turns out unchanged.
    if (end < start) {
        r->statusWord |= statusAnchorAtEnd;
        std::swap(start, end);
    } else {
        r->statusWord &= ~statusAnchorAtEnd;
    }
    if (start == r->selFrom && end == r->selTo) return;
    r->statusWord &= ~statusTypingStyleValid;
    // The caret is inverted at selFrom, so it has to go before selFrom changes.
    if (r->statusWord & statusCaretShown) _WEBlinkCaret(we);
    const int32_t oldFrom = r->selFrom, oldTo = r->selTo;
    r->selFrom = start;
    r->selTo = end;
    if (r->featureWord & ((1u << featureNoRecalc) | (1u << featureNoRedraw))) return;
    if (r->statusWord & statusActive) {
        // Only the pieces whose painting changed are drawn again: between the two starts and between
        // the two ends.
        int32_t a1 = std::min(oldFrom, start), b2 = std::max(oldFrom, start);
        int32_t a2 = std::min(oldTo, end), b3 = std::max(oldTo, end);
        // Sorting the two middle values makes one rule serve overlapping and separate ranges. From
        // 5-12 to 8-20 the pieces are 5-8 and 12-20; from 2-4 to 10-15 they are 2-4 and 10-15.
        _WEReorder(&a2, &b2);
        if (oldFrom != oldTo || start != end) {
            if (a1 < a2) RedrawRange(a1, a2, r, we);
            if (b2 < b3) RedrawRange(b2, b3, r, we);
        }
    }
    if (!(r->statusWord & statusMouseTracking)) {
        // The old caret was hidden above, so this toggle shows the new one.
        if (r->selFrom == r->selTo) _WEBlinkCaret(we);
        r->clickTally = 0;
        _WEScrollIntoView((r->statusWord & statusAnchorAtEnd) ? r->selFrom : r->selTo, we);
    }
}

// ---- redrawing, updating and scrolling ----

OSErr _WERedraw(int32_t start, int32_t end, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (r->featureWord & (1u << featureNoRecalc)) return noErr;
    _WEReorder(&start, &end);
    // Taken before the line breaks are recalculated, which can change destBounds; the two heights
    // are compared below.
    const int32_t oldHeight = r->destBounds.bottom - r->destBounds.top;
    int32_t first = _WEOffsetToLine(r, _WEPinInRange(start, 0, r->textByteCount));
    int32_t last = _WEOffsetToLine(r, _WEPinInRange(end, 0, r->textByteCount));
    if (OSErr err = _WERecalBreaks(&first, &last, we)) return err;
    _WERecalSlops(first, last, we);
    if (r->featureWord & (1u << featureNoRedraw)) return noErr;
    // The recalculation can leave fewer lines than before, so both indexes are pinned to the
    // present table.
    first = _WEPinInRange(first, 0, r->lineTotal - 1);
    last = _WEPinInRange(last, 0, r->lineTotal - 1);
    const int32_t newHeight = r->destBounds.bottom - r->destBounds.top;
    int32_t bottom;
    // With the height unchanged, drawing stops below the last affected line. Otherwise it reaches
    // the taller of the two heights: a text shrinking from 120 to 90 is handled down to 120, so
    // the strip it left is erased.
    if (oldHeight == newHeight)
        bottom = last < r->lineTotal - 1 ? _WELine(r, last + 1)->lineTop : newHeight;
    else
        bottom = std::max(oldHeight, newHeight);
    LongRect area;
    WESetLongRect(&area, -32767, r->destBounds.top + _WELine(r, first)->lineTop, 32767,
                  r->destBounds.top + bottom);
    LongRect cut;
    if (WESectLongRect(&area, &r->viewBounds, &cut)) {
        ViewClip vc(r);
        if (vc.err) return vc.err;
        const int32_t l1 = _WEPixelToLine(cut.top - r->destBounds.top, we);
        // The bottom edge is exclusive, hence the 1 taken off to get the last pixel row inside.
        const int32_t l2 = _WEPixelToLine(cut.bottom - r->destBounds.top - 1, we);
        if (OSErr err = _WEDrawLines(l1, l2, true, we)) return err;
        const int32_t textBottom = r->destBounds.top + _WELine(r, std::min(l2 + 1, r->lineTotal))->lineTop;
        if (textBottom < cut.bottom) {
            const Rect rest{Narrow(textBottom), Narrow(cut.left), Narrow(cut.bottom), Narrow(cut.right)};
            InvokeWEEraseUPP(&rest, we, r->eraseHook);
        }
        if (r->selFrom == r->selTo && r->selFrom >= _WELine(r, l1)->lineStart &&
            r->selFrom <= _WELine(r, l2 + 1)->lineStart) {
            // Redrawing these lines wiped the caret, so the bit is cleared first and the toggle
            // draws it instead of recording it as hidden.
            r->statusWord &= ~statusCaretShown;
            _WEBlinkCaret(we);
        }
    }
    if (!(r->statusWord & statusMouseTracking)) WESelView(we);
    return noErr;
}

void WEUpdate(RgnHandle updateRgn, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    ViewClip vc(r);
    if (vc.err) return;
    // Without a region the whole view is updated.
    if (updateRgn) SectRgn(vc.clip, updateRgn, vc.clip);
    // While printing, the port's clip is the printing code's.
    const bool printing = (r->statusWord & statusPrinting) != 0;
    SetClip(printing ? vc.savedclip : vc.clip);
    // The view counts as drawn in its window, whatever this update reaches of it.
    struct Drawn {
        const WERec* r;
        bool printing;
        int16_t drawing;
        ~Drawn() {
            mainglobals.rendering.fieldtextdrawing = drawing;
            if (printing) return;
            Rect view;
            GetRegionBounds(r->viewRegion, &view);
            if (const WindowRef window = windowseam().GetWindowFromPort(r->hostPort))
                ValidWindowRect(window, &view);
        }
    } drawn{r, printing, mainglobals.rendering.fieldtextdrawing};
    mainglobals.rendering.fieldtextdrawing = 1;
    if (EmptyRgn(vc.clip)) return;
    Rect b;
    GetRegionBounds(vc.clip, &b);
    const int32_t first = _WEPixelToLine(b.top - r->destBounds.top, we);
    const int32_t last = _WEPixelToLine(b.bottom - r->destBounds.top - 1, we);
    // Lines are erased first only in a full redraw. ScrollRect has already filled the area it
    // uncovers with the background, so the region from `WEScroll` needs no erasing.
    _WEDrawLines(first, last, updateRgn == nilhandle, we);
    // The entry at lineTotal, one past the last line, holds the lower edge of the text.
    const int32_t textBottom = r->destBounds.top + _WELine(r, r->lineTotal)->lineTop;
    if (textBottom < b.bottom) {
        const Rect rest{Narrow(textBottom), b.left, b.bottom, b.right};
        InvokeWEEraseUPP(&rest, we, r->eraseHook);
    }
    if (r->selFrom == r->selTo && (r->statusWord & statusCaretShown)) {
        // The drawing wiped the caret: draw it again, still shown.
        r->statusWord &= ~statusCaretShown;
        _WEBlinkCaret(we);
    }
}

void WEScroll(int32_t dh, int32_t dv, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || (dh == 0 && dv == 0)) return;
    const AppShellState& shell = mainglobals.appshell;
    if ((r->statusWord & statusMouseTracking) && !shell.proportionalScrolling) {
        const int32_t step = shell.fieldScrollStep;
        // During mouse tracking only the sign of the distance counts, unless scrolling is
        // proportional: with a step of 16, -37 becomes -16.
        if (dh) dh = dh < 0 ? -step : step;
        if (dv) dv = dv < 0 ? -step : step;
    }
    // Hidden before destBounds moves, as its rectangle is worked out afresh each time. It stays
    // hidden through the update and returns with a later blink.
    if (r->statusWord & statusCaretShown) _WEBlinkCaret(we);
    WEOffsetLongRect(&r->destBounds, dh, dv);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(r->hostPort);
    Rect v;
    GetRegionBounds(r->viewRegion, &v);
    // Pixels can be reused only if both distances are smaller than the view; a view 100 high
    // scrolled by 100 keeps nothing and is drawn whole. The 64-bit value lets abs take the lowest
    // 32-bit number.
    if (std::abs(int64_t(dh)) < v.right - v.left && std::abs(int64_t(dv)) < v.bottom - v.top) {
        RgnHandle uncovered = nilhandle;
        if (_WECreateNewRgn(&uncovered) == noErr) {
            ScrollRect(&v, int16_t(dh), int16_t(dv), uncovered);
            WEUpdate(uncovered, we);
            _WEForgetRgn(&uncovered);
        }
    } else {
        WEUpdate(nilhandle, we);
    }
    SetPort(saved);
}

void WEPinScroll(int32_t dh, int32_t dv, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    // Only vertical movement is limited; dh passes as given. With the view's top at 0 and the
    // text's at -30, a dv of 50 becomes 30.
    if (dv > 0) dv = std::min(dv, r->viewBounds.top - r->destBounds.top);
    if (dv < 0) dv = std::max(dv, r->viewBounds.bottom - r->destBounds.bottom);
    WEScroll(dh, dv, we);
}

bool _WEScrollIntoView(int32_t offset, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return false;
    bool scrolled = false;
    if (r->featureWord & (1u << featureAutoScroll)) {
        LongPt p{};
        int16_t h = 0;
        WEGetPoint(offset, 1, &p, &h, we);
        const LongRect& v = r->viewBounds;
        const LongRect& d = r->destBounds;
        int32_t dv = std::max(v.top - p.v, int32_t(0));
        // The lower edge is tested last, so it wins when the line is taller than the view. In a
        // view from 0 to 100, a line at 120 of height 15 gives -35.
        if (p.v + h > v.bottom) dv = v.bottom - (p.v + h);
        // Keeps the scroll within the text; the limit at the top is applied last and wins when the
        // text is shorter than the view.
        if (dv) dv = std::min(std::max(dv, v.bottom - d.bottom), v.top - d.top);
        int32_t dh = 0;
        if (p.h - 1 < v.left || p.h >= v.right) {
            // Sideways the point is brought to the middle of the view, as far as the text's edges
            // allow. In a view from 0 to 200, a point at 260 asks for -160, but a text ending at
            // 300 limits that to -100.
            dh = ((v.left + v.right) >> 1) - p.h;
            dh = std::max(dh, v.right - d.right);
            if (dh > v.left - d.left) {
                dh = v.left - d.left;
                // Unwrapped right-aligned text goes on to the field's left margin.
                OSType align = 0;
                if (WEIsCrOnly(we) &&
                    WEGetOneAttribute(-1, FourCC("pjst"), &align, int32_t(sizeof align), we) == noErr &&
                    align == FourCC("rght"))
                    dh += LeftMargin(r);
            }
        }
        if (dh || dv) {
            WEScroll(dh, dv, we);
            r->statusWord |= statusDestMoved;
            scrolled = true;
        }
    }
    // Tested outside the auto-scroll branch, so a move already marked on entry reaches the hook
    // even if nothing scrolls here. The result reports only scrolling done by this call.
    if (r->statusWord & statusDestMoved) {
        if (r->scrollHook) InvokeWEScrollUPP(we, r->scrollHook);
        r->statusWord &= ~statusDestMoved;
    }
    return scrolled;
}

void WESelView(WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    // The end that moves is the one kept in view: selFrom when the anchor is at the end, otherwise
    // selTo.
    _WEScrollIntoView((r->statusWord & statusAnchorAtEnd) ? r->selFrom : r->selTo, we);
}
