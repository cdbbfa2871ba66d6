// The styled-text engine's mouse clicks: a caret at the click, shift-extension from the fixed end of
// the selection, words on a double click and paragraphs on a triple click, and the selection followed
// while the button is held (the click-loop hook scrolls past the view's edges).
#include "runtime/core/mainglobals.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"

#include <algorithm>

namespace {

constexpr uint16_t kModShift = 0x200;

// The offset and edge under a point of the port. In auto-indented text a point in a line's indentation
// is taken just after it, on the line's first character.
int32_t OffsetUnder(Point pt, int8_t* edge, WEReference we) {
    LongPt lp;
    WEPointToLongPoint(pt, &lp);
    const int32_t offset = WEGetOffset(&lp, edge, we);
    const WERec* r = _WERecOf(we);
    if (!_WEAutoIndents(r)) return offset;
    const int64_t indent = _WEScriptLineIndent(r, _WELine(r, _WEOffsetToLine(r, offset)));
    if (lp.h >= r->destBounds.left + indent) return offset;
    lp.h = int32_t(r->destBounds.left + indent + 1);
    return WEGetOffset(&lp, edge, we);
}

}  // namespace

uint16_t WEGetClickCount(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? uint16_t(r->clickTally) : 0;
}

bool _WETrackMouse(Point* where) {
    WindowSeam& ws = windowseam();
    ws.GetMouse(where);
    return ws.WaitMouseUp();
}

namespace {

// The tracking loop's test for an object under the mouse: the range from the anchor to the current
// offset (on the current edge) covering exactly one character that is an embedded object, the mouse
// in its frame. True when its click handler took the click.
bool objectclick(int32_t anchor, int32_t current, int8_t edge, uint16_t modifiers, uint32_t clickTime,
                 WEReference we) {
    constexpr uint16_t kHitOnDown = 2;
    const WERec* r = _WERecOf(we);
    const int32_t start = edge == kEdgeBefore ? anchor - 1 : anchor;
    const int32_t end = edge == kEdgeAt ? current + 1 : current;
    if (start < 0 || end > r->textByteCount || end - start != 1) return false;
    WERunInfo run{};
    WEGetRunInfo(start, &run, we);
    if (!run.embeddedObject) return false;
    const WEObjectReference object = run.embeddedObject;
    LongRect frame{};
    if (WEGetObjectFrame(object, &frame) != noErr) return false;
    Rect box;
    WELongRectToRect(&frame, &box);
    Point mouse{0, 0};
    windowseam().GetMouse(&mouse);
    if (!PtInRect(mouse, &box)) return false;
    const uint16_t hit = anchor + 1 == current ? kHitOnDown : 0;
    return _WEClickObject(mouse, uint16_t(modifiers | hit), clickTime, object);
}

}  // namespace

void WEClick(Point hitPt, uint16_t modifiers, uint32_t clickTime, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    WEStopInlineSession(we);
    r = _WERecOf(we);
    if (r->statusWord & statusCaretShown) _WEBlinkCaret(we);
    int8_t edge = 0;
    const int32_t offset = OffsetUnder(hitPt, &edge, we);
    WindowSeam& ws = windowseam();
    const bool multi = clickTime < r->clickStamp + ws.GetDblTime() && offset == r->clickOffset;
    // A click on the one selected object (a link excepted) goes to its click handler first (bit 0 of
    // the modifiers marks a multi-click); a click it takes is not recorded.
    WEObjectReference selected = 0;
    if (WEGetSelectedObject(&selected, we) == noErr && WEGetObjectType(selected) != kWELinkObjectType &&
        _WEOffsetInRange(offset, edge, r->selFrom, r->selTo) &&
        _WEClickObject(hitPt, uint16_t(modifiers + (multi ? 1 : 0)), clickTime, selected))
        return;
    r = _WERecOf(we);
    r->clickOffset = offset;
    r->clickStamp = clickTime;
    r->clickSide = uint8_t(edge);
    int32_t anchor;
    const bool shift = (modifiers & kModShift) != 0;
    if (shift) {
        anchor = (r->statusWord & statusAnchorAtEnd) ? r->selTo : r->selFrom;
    } else if (multi) {
        r->clickTally = int16_t(r->clickTally + 1);
        if (r->clickTally == 1)
            WEFindWord(offset, edge, &r->anchorFrom, &r->anchorTo, we);
        else
            WEFindParagraph(offset, edge, &r->anchorFrom, &r->anchorTo, we);
        anchor = r->anchorFrom;
    } else {
        // A click inside the selection of a drag-enabled instance starts a drag of it; a drag released
        // where it began is an ordinary click.
        if ((r->featureWord & (1u << featureDragDrop)) && r->selFrom < r->selTo &&
            _WEOffsetInRange(offset, edge, r->selFrom, r->selTo)) {
            const OSErr dragged = _WEDrag(hitPt, modifiers, clickTime, we);
            if (dragged != kWENoDrag) return;
            r = _WERecOf(we);
        }
        anchor = offset;
        r->clickTally = 0;
    }
    r->statusWord |= statusMouseTracking;
    const bool plain = !shift && !multi;
    Point pt = hitPt;
    int32_t current = offset;
    for (;;) {
        int8_t e = 0;
        current = OffsetUnder(pt, &e, we);
        if (r->clickTally != 0) {
            int32_t us = 0, ue = 0;
            if (r->clickTally == 1)
                WEFindWord(current, e, &us, &ue, we);
            else
                WEFindParagraph(current, e, &us, &ue, we);
            if (current > r->anchorFrom) {
                anchor = r->anchorFrom;
                current = ue;
            } else {
                anchor = r->anchorTo;
                current = us;
            }
        } else if (e == kEdgeObject) {
            current++;
        }
        // A plain click that covers one embedded object while the mouse is over its frame goes to the
        // object's click handler (bit 1 of the modifiers: the mouse-down itself hit it); one it takes
        // leaves the selection as it was and is not recorded.
        if (plain && objectclick(anchor, current, e, modifiers, clickTime, we)) {
            r = _WERecOf(we);
            r->clickOffset = -1;
            break;
        }
        r = _WERecOf(we);
        if (_WEUserInfoOrZero(r, kWETagScriptClick) != 0) {
            // The script click mode stores the selection itself and draws the whole view again.
            int32_t from = anchor, to = current;
            _WEReorder(&from, &to);
            if (from != r->selFrom || to != r->selTo) {
                r->selFrom = from;
                r->selTo = to;
                WEUpdate(nilhandle, we);
                r = _WERecOf(we);
            }
        } else {
            WESetSelection(anchor, current, we);
        }
        if (r->clickLoopHook && !InvokeWEClickLoopUPP(we, r->clickLoopHook)) break;
        if (!_WETrackMouse(&pt)) break;
    }
    r->statusWord &= ~statusMouseTracking;
    if (current == anchor) _WEBlinkCaret(we);
}
