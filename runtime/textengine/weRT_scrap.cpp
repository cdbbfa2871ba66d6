// Laying the formatting that came with inserted text over it: character runs with their styles and
// paragraph runs with their formats, each run given to the part of the inserted range it covers. (The
// "styl" scrap is laid by _WEApplyTextEditStyleScrap beside the run tables.)
//
// The runs are 8-byte entries {offset from the range's start, index into the array of styles or
// formats}; entry k covers from its offset to the next entry's, the last to the range's end.
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

RunEntry runat(Handle runs, int32_t k) {
    RunEntry e;
    std::memcpy(&e, HandlePtr(runs) + size_t(k) * sizeof e, sizeof e);
    return e;
}

// Makes an object of the instance at the offset from a loose one (a parsed style's, or a "SOUP"
// element's): its type, a copy of its data, its size and baseline; the character takes it. Only the
// object is laid on the character: the rest of its style, its underline style among it, came with the
// formatting already applied and stays.
OSErr newobjectat(int32_t offset, OSType type, const uint8_t* data, int32_t n, int16_t height, int16_t width,
                  int16_t baseline, WEReference we) {
    Handle copy{};
    if (OSErr err = _WEAllocate(n, 0, &copy)) return err;
    if (n > 0) std::memcpy(HandlePtr(copy), data, size_t(n));
    WEObjectReference object = 0;
    if (OSErr err = _WENewObject(type, copy, offset, we, &object)) {
        DebugDisposeHandle(copy);
        return err;
    }
    // A size from outside that is negative is damage: the object takes no room then.
    WEObjectDesc* d = _WEObjectOf(object);
    d->objectHeight = std::max<int16_t>(height, 0);
    d->objectWidth = std::max<int16_t>(width, 0);
    d->objectBaseline = baseline;
    RunStyle ts{};
    ts.embeddedObject = object;
    return _WESetStyleRange(offset, offset + 1, weDoObject, &ts, we);
}

OSErr adoptobject(int32_t offset, WEObjectReference loose, WEReference we) {
    const WEObjectDesc* d = _WEObjectOf(loose);
    if (!d) return noErr;
    const Handle data = d->objectData;
    const int32_t n = HandleIsLive(data) ? int32_t(GetHandleSize(data)) : 0;
    return newobjectat(offset, d->objectType, n > 0 ? HandlePtr(data) : nullptr, n, d->objectHeight,
                       d->objectWidth, d->objectBaseline, we);
}

// One "SOUP" element, read from the handle.
struct SoupElement {
    int32_t offset;
    OSType type;
    int32_t length;
    int16_t height, width, baseline;
    int32_t data;  // where the data begins in the handle
};

// The elements of a "SOUP", every length checked against the handle; false when it is damaged.
bool soupelements(Handle soup, std::vector<SoupElement>* out) {
    out->clear();
    const int64_t size = GetHandleSize(soup);
    for (int64_t at = 0; at < size;) {
        if (size - at < kSoupHeaderSize) return false;
        const uint8_t* p = HandlePtr(soup) + at;
        SoupElement e{};
        std::memcpy(&e.offset, p, 4);
        std::memcpy(&e.type, p + 4, 4);
        std::memcpy(&e.length, p + 12, 4);
        std::memcpy(&e.height, p + 16, 2);
        std::memcpy(&e.width, p + 18, 2);
        std::memcpy(&e.baseline, p + 20, 2);
        if (e.length < 0 || e.length > size - at - kSoupHeaderSize) return false;
        e.data = int32_t(at + kSoupHeaderSize);
        out->push_back(e);
        at += kSoupHeaderSize + e.length;
    }
    return true;
}

}  // namespace

OSErr _WECheckSoup(Handle soup) {
    if (!HandleIsLive(soup)) return nilHandleErr;
    std::vector<SoupElement> elements;
    return soupelements(soup, &elements) ? noErr : kErrAECorruptData;
}

OSErr _WEApplySoup(int32_t start, int32_t end, Handle soup, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(soup)) return nilHandleErr;
    std::vector<SoupElement> elements;
    if (!soupelements(soup, &elements)) return kErrAECorruptData;
    for (const SoupElement& e : elements) {
        const int64_t at = int64_t(start) + e.offset;
        // Only a placeholder inside the range takes an object.
        if (e.offset < 0 || at >= end || _WEByte(_WERecOf(we), int32_t(at)) != kWEObjectCharacter) continue;
        if (OSErr err = newobjectat(int32_t(at), e.type, HandlePtr(soup) + e.data, e.length, e.height,
                                    e.width, e.baseline, we))
            return err;
    }
    return noErr;
}

OSErr _WECheckRunArray(Handle runs, int32_t count) {
    if (!HandleIsLive(runs)) return nilHandleErr;
    const Size size = GetHandleSize(runs);
    if (size % Size(sizeof(RunEntry)) != 0) return kErrAECorruptData;
    const int32_t n = int32_t(size / Size(sizeof(RunEntry)));
    int32_t last = -1;
    for (int32_t k = 0; k < n; k++) {
        const RunEntry e = runat(runs, k);
        if (e.index < 0 || e.index >= count || e.runStart < last || (k == 0 && e.runStart != 0))
            return kErrAECorruptData;
        last = e.runStart;
    }
    return noErr;
}

OSErr _WEApplyCharacterFormatting(int32_t start, int32_t end, Handle runs, Handle styles, uint32_t mode,
                                  WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(runs) || !HandleIsLive(styles)) return nilHandleErr;
    start = _WEPinInRange(start, 0, r->textByteCount);
    end = _WEPinInRange(end, start, r->textByteCount);
    const int32_t n = int32_t(GetHandleSize(runs) / Size(sizeof(RunEntry)));
    const int32_t nstyles = int32_t(GetHandleSize(styles) / Size(sizeof(RunStyle)));
    for (int32_t k = 0; k < n; k++) {
        const RunEntry e = runat(runs, k);
        if (e.index < 0 || e.index >= nstyles) continue;
        const int64_t s = int64_t(start) + e.runStart;
        const int64_t next = k + 1 < n ? int64_t(start) + runat(runs, k + 1).runStart : int64_t(end);
        const int64_t to = std::min<int64_t>(end, next);
        // An empty run would leave an empty style run behind in a text; it has no characters to style.
        // An empty text is the exception: its one run is the style its text starts in (the typing style
        // of an empty text), which the runs of an empty range carry.
        if (s < start || s > to || (s == to && _WERecOf(we)->textByteCount > 0)) continue;
        RunStyle ts;
        std::memcpy(&ts, HandlePtr(styles) + size_t(e.index) * sizeof ts, sizeof ts);
        const WEObjectReference loose = ts.embeddedObject;
        ts.embeddedObject = 0;
        if (OSErr err = _WESetStyleRange(int32_t(s), int32_t(to), mode & ~weDoObject, &ts, we)) return err;
        // A style that carries an object makes the instance's own object of it on the run's placeholder,
        // when the field allows objects.
        const WERec* now = _WERecOf(we);
        if (loose && (now->refValue & kRefObjectsAllowed) && _WEByte(now, int32_t(s)) == kWEObjectCharacter)
            if (OSErr err = adoptobject(int32_t(s), loose, we)) return err;
    }
    return noErr;
}

OSErr _WEApplyParagraphFormatting(int32_t start, int32_t end, Handle runs, Handle rulers, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (!HandleIsLive(runs) || !HandleIsLive(rulers)) return nilHandleErr;
    start = _WEPinInRange(start, 0, r->textByteCount);
    end = _WEPinInRange(end, start, r->textByteCount);
    int32_t ps = start, pe = end;
    _WEExtendToParaBoundaries(&ps, &pe, r);
    const int32_t n = int32_t(GetHandleSize(runs) / Size(sizeof(RunEntry)));
    if (n < 1) return noErr;
    const int32_t nrulers = int32_t(GetHandleSize(rulers) / Size(sizeof(RulerRecord)));
    for (int32_t k = 0; k < n; k++) {
        // A range that begins or ends inside a paragraph leaves that paragraph its own format.
        if (k == 0 && ps < start) continue;
        if (k == n - 1 && end < pe) continue;
        const RunEntry e = runat(runs, k);
        if (e.index < 0 || e.index >= nrulers) continue;
        const int64_t s = int64_t(start) + e.runStart;
        const int64_t to =
            k + 1 < n ? std::min<int64_t>(end, int64_t(start) + runat(runs, k + 1).runStart) : int64_t(end);
        if (s < start || s > end || to < s) continue;
        RulerRecord ruler;
        std::memcpy(&ruler, HandlePtr(rulers) + size_t(e.index) * sizeof ruler, sizeof ruler);
        if (OSErr err = _WESetRulerRange(int32_t(s), int32_t(to), weDoAllRuler, &ruler, we)) return err;
    }
    return noErr;
}
