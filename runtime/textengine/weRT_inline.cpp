// Inline input: text an input method composes shown inside the instance as the active input area,
// hilited by its conversion state, and made ordinary text as the user confirms it. The input method
// talks to the instance through four events (update the active input area, position to offset, offset
// to position, get the selected text), each a `WETSMEvent` answered in a `WETSMReply`; the desktop's
// input-method bridge builds them from its preedit signals.
//
// A composition runs while inputFrom is not -1; the text typed in one composition is one typing action.
#include "platform/quickdraw/QuickDraw.h"
#include "platform/text/TextEncoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/textengineown.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The hilite style that places the caret (or selection) rather than hiliting.
constexpr int16_t kTSMCaretPosition = 1;

int16_t magnitude(int16_t v) {
    return int16_t(v < 0 ? -v : v);
}

// Applies hilite ranges relative to `base`: a caret-position range sets the selection, any other gives
// its characters the hilite style.
OSErr applyhilites(const WEHiliteRange* ranges, int32_t count, int32_t base, WEReference we) {
    for (int32_t i = 0; i < count; i++) {
        const WEHiliteRange& h = ranges[i];
        WERec* r = _WERecOf(we);
        const int32_t from = _WEPinInRange(base + h.start, 0, r->textByteCount);
        const int32_t to = _WEPinInRange(base + h.end, from, r->textByteCount);
        if (magnitude(h.style) == kTSMCaretPosition) {
            r->selFrom = from;
            r->selTo = to;
            r->clickTally = 0;
            continue;
        }
        RunStyle ts{};
        ts.inputHiliteStyle = magnitude(h.style);
        if (OSErr err = _WESetStyleRange(from, to, weDoInputHilite, &ts, we)) return err;
    }
    return noErr;
}

}  // namespace

OSErr _WERegisterWithTSM(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    // The instance is its own input-method document: the bridge addresses it by its reference.
    r->tsmDoc = we;
    return noErr;
}

OSErr WEInstallTSMHandlers() {
    textengineown().tsmhandlers = 1;
    return noErr;
}

OSErr WERemoveTSMHandlers() {
    int16_t& installed = textengineown().tsmhandlers;
    if (!installed) return kErrAEHandlerNotFound;
    installed = 0;
    return noErr;
}

void WEStopInlineSession(WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || r->inputFrom == -1 || r->inputTo < r->inputFrom) return;
    // The input method confirms everything: an update whose text is the area's, all of it fixed.
    std::string copy;
    if (r->inputTo > r->inputFrom)
        copy.assign(reinterpret_cast<const char*>(_WEText(r) + r->inputFrom),
                    size_t(r->inputTo - r->inputFrom));
    const WETSMEvent confirm =
        _WENewInputUpdate(we, reinterpret_cast<const uint8_t*>(copy.data()), int32_t(copy.size()), -1);
    _WEHandleUpdateActiveInputArea(&confirm);
}

WETSMEvent _WENewInputUpdate(WEReference we, const uint8_t* text, int32_t length, int32_t fixLength) {
    return WETSMEvent{.eventClass = kTSMEventClass,
                      .eventID = kTSMUpdateActiveInputArea,
                      .instance = we,
                      .text = text,
                      .textLength = length,
                      .fixLength = fixLength};
}

OSErr _WEHandleUpdateActiveInputArea(const WETSMEvent* event) {
    const WEReference we = event->instance;
    WERec* r = _WERecOf(we);
    if (!r) return kErrAEParamMissing;
    if (_WEIsReadOnly(r)) return kErrWEReadOnly;
    if (event->textLength < 0 || (event->textLength > 0 && !event->text)) return paramErr;
    if (r->tsmPreUpdateHook) r->tsmPreUpdateHook(we);
    if (r->statusWord & statusCaretShown) _WEBlinkCaret(we);
    const int32_t length = event->textLength;
    const int32_t fixed = event->fixLength == -1 ? length : _WEPinInRange(event->fixLength, 0, length);
    // Copied first: the event's text may lie in the instance's own text, which the update changes.
    std::string text;
    if (length > 0) text.assign(reinterpret_cast<const char*>(event->text), size_t(length));
    r = _WERecOf(we);
    if (r->inputFrom == -1) {
        r->inputFrom = r->selFrom;
        r->inputTo = r->selTo;
        if (!WEIsTyping(we)) _WEModify(r->selFrom, r->selTo, 0, weAKTyping, kUndoTextChange, we);
    }
    r = _WERecOf(we);
    const int32_t area = r->inputFrom, oldTo = r->inputTo;
    if (OSErr err = _WEDeleteRange(area, oldTo, we)) return err;
    _WESynchNullStyle(we);
    if (OSErr err = _WEInsertText(area, text.data(), length, we)) return err;
    int32_t pinFrom = area, pinTo = oldTo;
    if (event->hasPinRange) {
        pinFrom = area + event->pinRange.start;
        pinTo = area + event->pinRange.end;
    }
    r = _WERecOf(we);
    if (fixed != length) {
        r->inputFrom = area + fixed;
        if (event->hiliteCount > 0 && event->hiliteRanges) {
            r->inputTo = area + length;
            if (OSErr err = applyhilites(event->hiliteRanges, event->hiliteCount, r->inputFrom, we))
                return err;
        } else if (!event->hiliteRanges) {
            r->selFrom = r->selTo = area + length;
            r->clickTally = 0;
        }
    } else {
        r->selFrom = r->selTo = area + fixed;
        r->clickTally = 0;
    }
    r = _WERecOf(we);
    const uint32_t features = r->featureWord;
    r->featureWord &= ~(1u << featureAutoScroll);
    const OSErr drawn = _WERedraw(area, area + length, we);
    r = _WERecOf(we);
    r->featureWord = features;
    if (features & (1u << featureAutoScroll))
        if (!_WEScrollIntoView(pinFrom, we) && pinTo != pinFrom) _WEScrollIntoView(pinTo, we);
    r = _WERecOf(we);
    if (fixed == length) {
        r->inputFrom = r->inputTo = -1;
        _WEAdjustUndoRange(fixed, we);
    } else {
        r->inputFrom = area + fixed;
        r->inputTo = area + length;
    }
    if (r->tsmPostUpdateHook) r->tsmPostUpdateHook(we, fixed, r->inputFrom, r->inputTo, pinFrom, pinTo);
    return drawn;
}

OSErr _WEHandlePositionToOffset(const WETSMEvent* event, WETSMReply* reply) {
    const WERec* r = _WERecOf(event->instance);
    if (!r) return kErrAEParamMissing;
    Point local = event->position;
    windowseam().GlobalToLocal(r->hostPort, &local);
    LongPt lp{};
    WEPointToLongPoint(local, &lp);
    int8_t edge = 0;
    int32_t offset = WEGetOffset(&lp, &edge, event->instance);
    r = _WERecOf(event->instance);
    int16_t where = kTSMInText;
    if (lp.v < r->viewBounds.top || lp.v >= r->viewBounds.bottom || lp.h < r->viewBounds.left ||
        lp.h >= r->viewBounds.right)
        where = kTSMOutsideView;
    else if (r->inputFrom >= 0 && _WEOffsetInRange(offset, edge, r->inputFrom, r->inputTo)) {
        where = kTSMInInputArea;
        offset -= r->inputFrom;
    }
    reply->regionClass = where;
    reply->offset = offset;
    reply->leadingEdge = uint8_t(edge);
    return noErr;
}

OSErr _WEHandleOffsetToPosition(const WETSMEvent* event, WETSMReply* reply) {
    const WERec* r = _WERecOf(event->instance);
    if (!r) return kErrAEParamMissing;
    if (r->inputFrom < 0) return kErrTSMOffsetInvalid;
    const int64_t at = int64_t(r->inputFrom) + event->offset;
    if (at < r->inputFrom || at >= r->inputTo) return kErrTSMOffsetInvalid;
    LongPt p{};
    int16_t height = 0;
    WEGetPoint(int32_t(at), 1, &p, &height, event->instance);
    r = _WERecOf(event->instance);
    p.v += height;
    if (p.v < r->viewBounds.top || p.v > r->viewBounds.bottom || p.h < r->viewBounds.left ||
        p.h > r->viewBounds.right)
        return kErrTSMOffsetNotVisible;
    Point global;
    WELongPointToPoint(&p, &global);
    // The port's translation from global to local coordinates, taken at the global origin, undone.
    Point origin{0, 0};
    windowseam().GlobalToLocal(r->hostPort, &origin);
    global.v = int16_t(global.v - origin.v);
    global.h = int16_t(global.h - origin.h);
    reply->position = global;
    reply->font = r->typingStyle.ts.fontFamily;
    reply->pointSize = r->typingStyle.ts.pointSize;
    reply->ascent = r->typingStyle.runAscent;
    reply->lineHeight = r->typingStyle.runHeight;
    return noErr;
}

OSErr _WEHandleGetSelectedText(const WETSMEvent* event, WETSMReply* reply) {
    const WERec* r = _WERecOf(event->instance);
    if (!r) return kErrAEParamMissing;
    if (!HandleIsLive(reply->text)) return nilHandleErr;
    return WEStreamRange(r->selFrom, r->selTo, FourCC("TEXT"), 0, reply->text, event->instance);
}

OSErr WEHandleTSMEvent(const WETSMEvent* event, WETSMReply* reply) {
    if (event->eventClass != kTSMEventClass) return kErrAEEventNotHandled;
    switch (event->eventID) {
    case kTSMUpdateActiveInputArea:
        return _WEHandleUpdateActiveInputArea(event);
    case kTSMPositionToOffset:
        return _WEHandlePositionToOffset(event, reply);
    case kTSMOffsetToPosition:
        return _WEHandleOffsetToPosition(event, reply);
    case kTSMGetSelectedText:
        return _WEHandleGetSelectedText(event, reply);
    default:
        return noErr;
    }
}

OSErr WEHandlePreedit(const char* utf8, int32_t length, int32_t confirmed, int32_t caret,
                      const WEHiliteRange* segments, int32_t count, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (length < 0 || (length > 0 && !utf8)) return paramErr;
    // An empty update while nothing is composed has nothing to do.
    if (length == 0 && r->inputFrom == -1) return noErr;
    // Each character becomes the bytes of the font where the composition goes; `at` maps every UTF-8
    // offset of a character's start (and the end) to the engine offset of its bytes.
    const int32_t where = r->inputFrom != -1 ? r->inputFrom : r->selFrom;
    const StyleRecord& style =
        _WEStyleEntry(r, _WEStyleRun(r, _WEOffsetToRun(r, where > 0 ? where - 1 : 0))->index)->style;
    TextEncoding encoding = style.ts.textEncoding;
    if (!TextEncodingIsSupported(encoding)) encoding = kTextEncodingMacRoman;
    std::string text;
    std::vector<int32_t> at(size_t(length) + 1, 0);
    for (int32_t i = 0; i < length;) {
        int32_t n = 1;
        const uint8_t lead = uint8_t(utf8[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        n = std::min(n, length - i);
        std::u16string units;
        if (!TextDecodeToUTF16(kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(utf8 + i), size_t(n),
                               &units))
            units = u"?";
        uint8_t bytes[16];
        const TextEncodeResult made =
            TextEncodeFromUTF16(encoding, units.data(), units.size(), '?', false, bytes, sizeof bytes);
        for (int32_t k = 0; k < n; k++) at[size_t(i + k)] = int32_t(text.size());
        text.append(reinterpret_cast<const char*>(bytes), made.bytesWritten);
        i += n;
    }
    at[size_t(length)] = int32_t(text.size());
    auto mapped = [&](int32_t o) { return at[size_t(std::clamp(o, int32_t(0), length))]; };
    WETSMEvent e = _WENewInputUpdate(we, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()),
                                     confirmed == -1 ? -1 : mapped(confirmed));
    std::vector<WEHiliteRange> ranges;
    if (confirmed != -1) {
        const int32_t fixed = e.fixLength;
        for (int32_t i = 0; i < count && segments; i++)
            ranges.push_back(WEHiliteRange{mapped(segments[i].start) - fixed, mapped(segments[i].end) - fixed,
                                           segments[i].style});
        const int32_t c = mapped(caret) - fixed;
        ranges.push_back(WEHiliteRange{c, c, kTSMCaretPosition});
        e.hiliteRanges = ranges.data();
        e.hiliteCount = int32_t(ranges.size());
    }
    return _WEHandleUpdateActiveInputArea(&e);
}
