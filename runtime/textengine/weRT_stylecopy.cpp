// Style and ruler copy: the mode masks that choose the fields a style or paragraph change copies, the
// continuity queries over the selection, and the typing style kept in step with the text before the
// insertion point and the keyboard script.
#include "runtime/textengine/weRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMaxPointSize = 32767;
constexpr int32_t kMinShift = -8192, kMaxShift = 8191;
constexpr int16_t kDefaultPointSize = 12;

// A requested size of 0 stands for the default 12; other sizes, negative ones included, pass
// through for the caller to clamp.
int16_t requestsize(int16_t size) {
    return size == 0 ? kDefaultPointSize : size;
}

}  // namespace

// Keeps just font, face, size and text colour; filler starts at 0 and _WEContinuousStyleRange
// later puts a face union there.
WETextStyle _WETextStyleOf(const RunStyle& ts) {
    return WETextStyle{ts.fontFamily, ts.faceBits, 0, ts.pointSize, ts.textColor};
}

// Fields that WETextStyle lacks stay zero, so the result is good as a copy source only under a
// mode naming font, face, size or text colour.
RunStyle _WERunStyleOf(const WETextStyle& ts) {
    RunStyle s{};
    s.fontFamily = ts.tsFont;
    s.faceBits = ts.tsFace;
    s.pointSize = ts.tsSize;
    s.textColor = ts.tsColor;
    return s;
}

// Copies into d the fields that mode names. t is the face a toggle is measured against: bits set
// in both t and s go off, so with t and d both 3 and s 1 the result is 2. Passing d's own face as
// t, as _WESetNullStyle does, makes it a plain exclusive or.
void _WECopyStyle(const RunStyle* s, RunStyle* d, uint8_t t, uint32_t mode) {
    if (mode & weDoFontFamily) d->fontFamily = _WEResolveFontDesignator(s->fontFamily);
    if (mode & (weDoPointSize | weDoAddSize)) {
        int32_t size = requestsize(s->pointSize);
        if (mode & weDoAddSize) size += d->pointSize;
        // The sum is made in 32 bits and clamped before narrowing, so it cannot wrap: 12 with -20
        // added gives -8, stored as 1.
        d->pointSize = int16_t(std::clamp<int32_t>(size, 1, kMaxPointSize));
    }
    if (mode & (weDoFaceMerge | weDoMaskedFace)) {
        const uint8_t sf = s->faceBits, df = d->faceBits;
        if (mode & weDoMaskedFace) {
            // For a masked change the source's runFlags hold the mask: bits inside it come from s,
            // set or clear, and those outside it stay as d has them.
            const uint8_t m = s->runFlags;
            d->faceBits = uint8_t((sf & m) | (df & ~m));
        } else if (sf == 0 || (mode & weDoReplaceFace)) {
            d->faceBits = sf;
        } else if (mode & weDoToggleFace) {
            d->faceBits = uint8_t((t ^ sf) | (df & ~sf));
        } else {
            d->faceBits = uint8_t(df | sf);
        }
        // Condense and extend exclude each other, so the one being applied removes the other that
        // d may already carry.
        if (sf & kFaceCondense) d->faceBits = uint8_t(d->faceBits & ~kFaceExtend);
        if (sf & kFaceExtend) d->faceBits = uint8_t(d->faceBits & ~kFaceCondense);
    }
    if (mode & weDoTextColor) d->textColor = s->textColor;
    if (mode & weDoObject) d->embeddedObject = s->embeddedObject;
    // Unlike the other fields, this one is reset to 0 when its bit is absent, so any copy without
    // weDoInputHilite ends the highlight in d.
    d->inputHiliteStyle = (mode & weDoInputHilite) ? s->inputHiliteStyle : int16_t(0);
    if (mode & (weDoSetShift | weDoAddShift)) {
        int32_t shift = s->baselineShift;
        if (mode & weDoAddShift) shift += d->baselineShift;
        // When both shift bits are set the add wins; 8000 with 500 added is held at 8191.
        d->baselineShift = int16_t(std::clamp<int32_t>(shift, kMinShift, kMaxShift));
    }
    if (mode & weDoBackColor) d->backColor = s->backColor;
    if (mode & weDoPatternCode) d->patternCode = s->patternCode;
    if (mode & weDoExtraFace)
        d->extraFaceBits = s->extraFaceBits;
    else if (mode & weDoMaskedExtraFace)
        d->extraFaceBits =
            uint8_t((s->extraFaceBits & s->extraFaceMask) | (d->extraFaceBits & ~s->extraFaceMask));
    if (mode & weDoUnderlineStyle) d->underlineStyle = s->underlineStyle;
    if (mode & weDoLanguage) d->languageRef = s->languageRef;
}

void _WECopyRuler(const RulerRecord* s, RulerRecord* d, uint32_t mode) {
    if (mode & weDoDirection) d->paraDirection = s->paraDirection;
    if (mode & weDoAlignment) d->alignment = s->alignment;
    if (mode & weDoLeftIndent) d->leftIndent = s->leftIndent;
    if (mode & weDoRightIndent) d->rightIndent = s->rightIndent;
    if (mode & weDoFirstLineIndent) d->firstIndent = s->firstIndent;
    if (mode & weDoLineSpacing) d->lineSpacing = s->lineSpacing;
    if (mode & weDoSpaceBefore) d->spaceBefore = s->spaceBefore;
    if (mode & weDoSpaceAfter) d->spaceAfter = s->spaceAfter;
    if (mode & weDoSpareByte) d->rulerSpareByte = s->rulerSpareByte;
    if (mode & weDoBorderStyle) d->borderStyle = s->borderStyle;
    if (mode & weDoUserValue) d->rulerUserValue = s->rulerUserValue;
    if (mode & weDoParaFlags) {
        // The mode itself says which of the seven flags are given, and none given means all seven.
        // With given 2, s flags 3 and d flags 4, the result is 6. The eighth bit of d is never
        // touched.
        uint32_t given = (mode >> weParaFlagsGivenShift) & 0x7F;
        if (!given) given = 0x7F;
        d->paraFlags = uint8_t((s->paraFlags & given) | (d->paraFlags & ~given));
    }
}

// Takes the first run's values as reference, then walks the runs up to end and clears the mode bit
// of each field that differs. ts must not be null; with a bad reference neither output is written.
void _WEContinuousStyleRange(int32_t start, int32_t end, int16_t* mode, WETextStyle* ts, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return;
    uint32_t m = uint16_t(*mode);
    int32_t run = _WEOffsetToRun(r, start);
    WEExtRunInfo info{};
    _WEGetIndStyle(run, &info, we);
    RunStyle out{};
    _WECopyStyle(&info.style.ts, &out, 0, (m & 0xF) | weDoReplaceFace);
    uint8_t faceunion = 0;
    for (;;) {
        _WEGetIndStyle(run, &info, we);
        const RunStyle& s = info.style.ts;
        if ((m & weDoFontFamily) && s.fontFamily != out.fontFamily) m &= ~weDoFontFamily;
        if ((m & weDoFaceMerge) && s.faceBits != out.faceBits) {
            // Faces narrow to the bits shared so far instead of failing at the first difference: 3
            // then 1 leaves 1 with the bit kept, while 1 then 2 leaves nothing in common and
            // clears it.
            out.faceBits = uint8_t(out.faceBits & s.faceBits);
            if (out.faceBits == 0) m &= ~weDoFaceMerge;
        }
        if (m & weDoMaskedFace) faceunion = uint8_t(faceunion | s.faceBits);
        if ((m & weDoPointSize) && s.pointSize != out.pointSize) m &= ~weDoPointSize;
        if ((m & weDoTextColor) && !_WEBlockCmp(&s.textColor, &out.textColor, sizeof out.textColor))
            m &= ~weDoTextColor;
        if (m == 0) break;
        run++;
        // info still describes the run just compared, so a range ending exactly at its end stops
        // here and the next run has no say.
        if (end <= info.runEnd || run >= r->styleRunTotal) break;
    }
    *ts = _WETextStyleOf(out);
    ts->filler = faceunion;
    *mode = int16_t(m);
}

// On return mode holds the bits that stayed continuous, and the answer is true only if none was
// cleared. An insertion point is always continuous and reports the typing style.
bool WEContinuousStyle(int16_t* mode, WETextStyle* ts, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return false;
    const int16_t m = int16_t(*mode & 0x20F);
    *mode = m;
    WETextStyle out{};
    bool continuous;
    if (r->selFrom == r->selTo) {
        _WESynchNullStyle(we);
        RunStyle q{};
        _WECopyStyle(&r->typingStyle.ts, &q, 0, (uint32_t(m) & 0xF) | weDoReplaceFace);
        out = _WETextStyleOf(q);
        continuous = true;
    } else {
        int16_t back = m;
        _WEContinuousStyleRange(r->selFrom, r->selTo, &back, &out, we);
        *mode = back;
        continuous = back == m;
    }
    if (ts) *ts = out;
    return continuous;
}

// A null ruler is allowed. Fields not named in mode keep what the caller's record held, and bits
// outside weDoAllRuler are dropped from the returned mode.
bool WEContinuousRuler(uint32_t* mode, RulerRecord* ruler, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r) return false;
    RulerRecord local{};
    RulerRecord* out = ruler ? ruler : &local;
    const uint32_t m = *mode;
    int32_t p = _WEOffsetToParaRun(r, r->selFrom);
    WEParaInfo info{};
    _WEGetIndRuler(p, &info, we);
    _WECopyRuler(&info.ruler, out, m);
    uint32_t q = m & weDoAllRuler;
    while (q != 0) {
        _WEGetIndRuler(p, &info, we);
        const RulerRecord& x = info.ruler;
        const struct {
            uint32_t bit;
            bool differs;
        } fields[] = {
            {weDoDirection, x.paraDirection != out->paraDirection},
            {weDoAlignment, x.alignment != out->alignment},
            {weDoLeftIndent, x.leftIndent != out->leftIndent},
            {weDoRightIndent, x.rightIndent != out->rightIndent},
            {weDoFirstLineIndent, x.firstIndent != out->firstIndent},
            {weDoLineSpacing, x.lineSpacing != out->lineSpacing},
            {weDoSpaceBefore, x.spaceBefore != out->spaceBefore},
            {weDoSpaceAfter, x.spaceAfter != out->spaceAfter},
            {weDoSpareByte, x.rulerSpareByte != out->rulerSpareByte},
            {weDoBorderStyle, x.borderStyle != out->borderStyle},
        };
        for (const auto& f : fields)
            if ((q & f.bit) && f.differs) q &= ~f.bit;
        p++;
        // At an insertion point the first paragraph run already satisfies this, so the loop makes
        // one pass.
        if (info.paraEnd >= r->selTo || p >= r->paraRunTotal) break;
    }
    *mode = q;
    return q == (m & weDoAllRuler);
}

void _WESynchNullStyle(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    // The character before the insertion point decides: between runs 0-3 and 3-6, offset 3 looks
    // up 2 and typing continues the first run.
    const int32_t run = _WEOffsetToRun(r, r->selFrom - 1);
    // The style is reloaded only while the valid bit is clear, so fields set by _WESetNullStyle
    // survive repeated calls.
    if (!(r->statusWord & statusTypingStyleValid)) {
        r->typingStyle = _WEStyleEntry(r, _WEStyleRun(r, run)->index)->style;
        r->statusWord |= statusTypingStyleValid;
    }
    if (!(r->statusWord & statusManyScripts) || (r->featureWord & (1u << featureNoKeyboardSync))) return;
    const ScriptCode key = ScriptCode(GetScriptManagerVariable(smKeyScript));
    if (FontToScript(r->typingStyle.ts.fontFamily) == key) return;
    // The nearest earlier run in the keyboard's script lends its font family alone; size, face and
    // colour stay as they were.
    for (int32_t i = run; i >= 0; i--) {
        const int16_t family = _WEStyleEntry(r, _WEStyleRun(r, i)->index)->style.ts.fontFamily;
        if (FontToScript(family) == key) {
            r->typingStyle.ts.fontFamily = family;
            return;
        }
    }
    // No run of the keyboard's script: that script's application font (Geneva for Roman, the first
    // font of a two-byte script's block).
    r->typingStyle.ts.fontFamily = key == smRoman ? GetAppFont() : ScriptFirstFont(key);
}
