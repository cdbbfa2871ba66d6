// The styled-text engine's arrow keys: the step of each arrow with its modifiers (by character, word,
// line, page, line end and text end) and the selection they move or extend.
#include "runtime/textengine/weRT.h"

#include "platform/text/ScriptManager.h"

#include <algorithm>

namespace {

constexpr uint16_t kModCommand = 0x100, kModShift = 0x200, kModOption = 0x800;
constexpr int16_t kTypeMask = 0x000F, kPunctMask = 0x0F00;

// The offset under a point, without its edge.
int32_t OffsetAt(int32_t v, int32_t h, WEReference we) {
    const LongPt p{v, h};
    return WEGetOffset(&p, nullptr, we);
}

// The offset `steps` characters on (1) or back (-1), a two-byte character taken whole.
int32_t CharStep(int32_t offset, bool forward, const WERec* r, WEReference we) {
    if (forward) {
        if (offset >= r->textByteCount) return offset;
        return std::min(offset + (WECharByte(offset, we) != 0 ? 2 : 1), r->textByteCount);
    }
    if (offset <= 0) return offset;
    return std::max(offset - (WECharByte(offset - 1, we) != 0 ? 2 : 1), int32_t(0));
}

// Word steps: back to the start of the previous word, or on to the end of the next, passing over
// punctuation and blanks (a character of type 0 that is not a digit).
int32_t WordStep(int32_t offset, bool forward, WERec* r, WEReference we) {
    const uint8_t* text = _WEText(r);
    if (!text) return offset;
    const int8_t edge = forward ? kEdgeAt : kEdgeBefore;
    for (int32_t guard = 0; guard <= r->textByteCount; guard++) {
        int32_t cs = 0, ce = 0;
        const int16_t script = _WEGetContext(offset, edge, &cs, &ce, we);
        cs = std::max(cs, int32_t(0));
        ce = std::min(ce, r->textByteCount);
        if (ce <= cs) return offset;
        WEOffsetTable t{};
        InvokeWEWordBreakUPP(text + cs, int16_t(ce - cs), int16_t(offset - cs), uint8_t(edge), &t, script, we,
                             r->wordBreakHook);
        const int32_t first = cs + t.pairs[0].offFirst, second = cs + t.pairs[0].offSecond;
        const int32_t next = forward ? second : first;
        if ((forward ? first : second) == next || next == offset) return next;
        offset = next;
        const int16_t type = WECharType(forward ? offset - 1 : offset, we);
        if ((type & kTypeMask) != 0 || (type & kPunctMask) == smPunctNumber) return offset;
    }
    return offset;
}

int32_t PageStep(int32_t offset, bool down, const WERec* r, WEReference we) {
    const LongRect& v = r->viewBounds;
    const int32_t x = r->destBounds.left;
    LongPt p{};
    int16_t h = 0;
    if (!down) {
        int32_t o1 = OffsetAt(v.top, x, we);
        WEGetPoint(o1, 1, &p, &h, we);
        if (p.v < v.top) o1 = OffsetAt(p.v + h, x, we);
        if (offset != o1) return o1;
        const int32_t page = (v.bottom - v.top) - h;
        int32_t o2 = OffsetAt(v.top - page, x, we);
        WEGetPoint(o2, 1, &p, &h, we);
        if (p.v < v.top - page) o2 = OffsetAt(p.v + h, x, we);
        return o2;
    }
    int32_t o1 = OffsetAt(v.bottom, x, we);
    WEGetPoint(o1, 1, &p, &h, we);
    if (p.v + h > v.bottom) o1 = OffsetAt(p.v - h, x, we);
    if (offset != o1) return o1;
    const int32_t page = (v.bottom - v.top) - h;
    int32_t o2 = OffsetAt(v.bottom + page, x, we);
    WEGetPoint(o2, 1, &p, &h, we);
    if (p.v + h > v.bottom + page) o2 = OffsetAt(p.v - h, x, we);
    return o2;
}

// The user data of the boundary walk.
struct WEBoundaryCrossing {
    int32_t crossTarget;
    int32_t crossResult;
    bool crossForward;
    bool crossFound;
};

// Whether the direction of the text changes at the offset in a way the move must cross first: the run
// before the offset and the run at it differ, and the one before is not the move's own direction.
bool AtBoundary(int32_t offset, bool flag, WEReference we) {
    const int16_t before = WEGetRunDirection(offset - 1, we), at = WEGetRunDirection(offset, we);
    return before != at && before != int16_t(flag ? 1 : 0);
}

}  // namespace

bool SLCrossDirectionBoundary(LineRecord*, const StyleRecord*, const RulerRecord*, const uint8_t*,
                              int32_t segmentStart, int32_t segmentLength, int16_t position, WEReference,
                              void* userData) {
    WEBoundaryCrossing* c = static_cast<WEBoundaryCrossing*>(userData);
    const int32_t end = segmentStart + segmentLength;
    if (c->crossTarget == end) {
        if (c->crossForward) {
            c->crossFound = true;
            return false;
        }
        if (position == kOnlySegment || position == kLeftSegment) c->crossResult = segmentStart;
        return true;
    }
    c->crossResult = end;
    return c->crossFound;
}

int32_t _WECrossDirectionBoundary(int32_t offset, bool forward, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return offset;
    WEBoundaryCrossing c{offset, offset, forward, false};
    const int32_t line = _WEOffsetToLine(r, offset);
    _WESegmentLoop(line, line, SLCrossDirectionBoundary, &c, we);
    return c.crossResult;
}

int16_t _WEArrowAction(uint16_t key, uint16_t modifiers) {
    int16_t action = int16_t(key - ((modifiers & kModOption) ? 24 : 28));
    if (modifiers & kModCommand) action = int16_t(action + 8);
    return action;
}

int32_t _WEArrowOffset(int16_t action, int32_t offset, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return offset;
    offset = _WEPinInRange(offset, 0, r->textByteCount);
    // In mixed directions a left or right move first crosses a direction boundary at the offset, and in
    // right-to-left text its sense is turned round (a left arrow moves forward, command-left goes to the
    // line's end); after the move a boundary at the new offset is crossed too.
    const bool bidi = (r->statusWord & statusBidiScript) && (action & 3) < 2;
    if (bidi) {
        const bool right = (action & 3) == 1;
        const int16_t entered = WEGetRunDirection(right ? offset : offset - 1, we);
        if (AtBoundary(offset, right, we)) offset = _WECrossDirectionBoundary(offset, right, we);
        if (entered != 0) action = int16_t(action ^ 1);
        const int32_t moved = _WEArrowMove(action, offset, r, we);
        const bool left = (action & 3) == 0;
        if (AtBoundary(moved, left, we)) return _WECrossDirectionBoundary(moved, left, we);
        return moved;
    }
    return _WEArrowMove(action, offset, r, we);
}

int32_t _WEArrowMove(int16_t action, int32_t offset, WERec* r, WEReference we) {
    LongPt p{};
    int16_t h = 0;
    switch (action) {
    case 0:
        return CharStep(offset, false, r, we);
    case 1:
        return CharStep(offset, true, r, we);
    case 2:
        WEGetPoint(offset, 1, &p, &h, we);
        return OffsetAt(p.v - 1, p.h, we);
    case 3:
        WEGetPoint(offset, 1, &p, &h, we);
        return OffsetAt(p.v + h, p.h, we);
    case 4:
        return WordStep(offset, false, r, we);
    case 5:
        return WordStep(offset, true, r, we);
    case 6:
        return PageStep(offset, false, r, we);
    case 7:
        return PageStep(offset, true, r, we);
    case 8:
        return _WELine(r, _WEOffsetToLine(r, offset))->lineStart;
    case 9: {
        const int32_t n = _WELine(r, _WEOffsetToLine(r, offset) + 1)->lineStart;
        if (n >= r->textByteCount) return r->textByteCount;
        return std::max(n - (WECharByte(n - 1, we) != 0 ? 2 : 1), int32_t(0));
    }
    case 10:
        return 0;
    case 11:
        return r->textByteCount;
    default:
        return offset;
    }
}

void _WEDoArrowKey(uint16_t key, uint16_t modifiers, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    const int16_t action = _WEArrowAction(key, modifiers);
    int32_t anchor, active;
    if (!(modifiers & kModShift)) {
        if (r->selFrom != r->selTo)
            anchor = active = (key == kWEKeyLeft || key == kWEKeyUp) ? r->selFrom : r->selTo;
        else
            anchor = active = _WEArrowOffset(action, r->selFrom, we);
    } else {
        const bool atEnd = (r->statusWord & statusAnchorAtEnd) != 0;
        anchor = atEnd ? r->selTo : r->selFrom;
        active = _WEArrowOffset(action, atEnd ? r->selFrom : r->selTo, we);
    }
    // A script field that had a selection takes the new one without drawing the pieces that changed,
    // then draws its visible lines again in one pass, the caret on.
    r = _WERecOf(we);
    if (_WEIsScriptField(r) && r->selFrom != r->selTo && !(r->featureWord & (1u << featureNoRedraw))) {
        r->featureWord |= 1u << featureNoRedraw;
        WESetSelection(anchor, active, we);
        _WERecOf(we)->featureWord &= ~(1u << featureNoRedraw);
        WEUpdate(nilhandle, we);
        r = _WERecOf(we);
        if (r->selFrom == r->selTo && !(r->statusWord & statusCaretShown)) _WEBlinkCaret(we);
        r = _WERecOf(we);
        _WEScrollIntoView((r->statusWord & statusAnchorAtEnd) ? r->selFrom : r->selTo, we);
        return;
    }
    WESetSelection(anchor, active, we);
}
