// Laying the formatting that came with inserted text over it: character runs with their styles and
// paragraph runs with their formats, each run given to the part of the inserted range it covers. (The
// "styl" scrap is laid by _WEApplyTextEditStyleScrap beside the run tables.)
//
// The runs are 8-byte entries {offset from the range's start, index into the array of styles or
// formats}; entry k covers from its offset to the next entry's, the last to the range's end.
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cstring>

namespace {

RunEntry runat(Handle runs, int32_t k) {
    RunEntry e;
    std::memcpy(&e, HandlePtr(runs) + size_t(k) * sizeof e, sizeof e);
    return e;
}

}  // namespace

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
        // An empty run would leave an empty style run behind; it has no characters to style.
        if (s < start || s >= to) continue;
        RunStyle ts;
        std::memcpy(&ts, HandlePtr(styles) + size_t(e.index) * sizeof ts, sizeof ts);
        // No embedded object can be made yet: a style that carries one gives the text its style only.
        ts.embeddedObject = 0;
        if (OSErr err = _WESetStyleRange(int32_t(s), int32_t(to), mode & ~weDoObject, &ts, we)) return err;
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
