// Tab stops and the tab hooks (see tabsRT.h).
//
// Every hook splits its run at the tab characters: the pieces between tabs go to the engine's own
// routine (drawn, measured or broken as plain text), and each tab moves the pen to the next stop, its
// advance found from where the tab begins relative to the destination's left edge.
#include "runtime/fieldext/tabsRT.h"

#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/underlineRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Regions.h"
#include "platform/text/ScriptManager.h"
#include "platform/toolbox/Appearance.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kTab = 9;
// The selectors under which the engine keeps its hooks. The trailing space in two of them is part
// of the four-character code.
constexpr OSType kSelDraw = FourCC("draw"), kSelPixelToChar = FourCC("p2c "),
                 kSelCharToPixel = FourCC("c2p "), kSelLineBreak = FourCC("lbrk");

// While this flag is set, the routines here leave the stored tab size of an instance as it is.
bool pasting() {
    return mainglobals.fieldext.pasting != 0;
}

int32_t globaldefault() {
    return mainglobals.appshell.tabSize;
}

// The offset of a hook's text in its instance's text.
int32_t textoffset(const WERec* r, const uint8_t* text) {
    // The hooks get a pointer into the text, but the line and paragraph lookups need an offset.
    // Without a base, or with a pointer before it, the offset is 0.
    const uint8_t* base = _WEText(r);
    return base && text >= base ? int32_t(text - base) : 0;
}

// P is named at each call, so the compiler checks the hook's signature, and a null routine can be
// passed with the right type.
template <class P> OSErr registerhook(OSType selector, P routine, WEReference we) {
    return WESetInfo(selector, &routine, we);
}

// The line break of the pieces between tabs: the no-wrap one for an instance that does not wrap, else
// the engine's standard one for the scripts enabled.
uint8_t plainbreak(const WERec* r, const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                   Fixed* width, int32_t* breakOffset, WEReference we) {
    // The no-wrap test comes first because it holds whatever scripts are enabled.
    if (r->refValue & kRefDontWrap)
        return _WENoWrapLineBreak(text, textLength, runStart, runEnd, width, breakOffset, we);
    // smEnabled is the number of enabled scripts; below 2 there is just the Roman one, and its
    // simpler break routine will do.
    if (GetScriptManagerVariable(smEnabled) < 2)
        return _WERomanLineBreak(text, textLength, runStart, runEnd, width, breakOffset, we);
    return _WEStdLineBreak(text, textLength, runStart, runEnd, width, breakOffset, we);
}

}  // namespace

// The result lies between 1 and the tab size. With stops every 50, x = 70 gives 30, and x = 100,
// already on a stop, gives a full 50, so a tab has some width wherever it begins.
int32_t TabAdvance(int32_t x, int32_t tabsize) {
    // Guards the remainder below against a division by zero.
    if (tabsize <= 0) tabsize = 1;
    int32_t m = x % tabsize;
    // In C++ the remainder takes the sign of x. For x = -20 and a size of 50 it is -20, becomes
    // 30, and the advance of 20 ends on the stop at 0.
    if (m < 0) m += tabsize;
    return tabsize - m;
}

// ---- the tab size ----

int32_t WEGetTabSize(WEReference we) {
    uint32_t v = 0;
    if (WEGetUserInfo(kTagTabSize, &v, we) != noErr) return kDefaultTabSize;
    // A stored 0 or a negative size reads as 1, so callers can count on a positive size.
    return std::max<int32_t>(int32_t(v), 1);
}

// WEGetTabSize gives the standard size when none is stored; this tells that case from a size that
// was really set.
bool WEHasTabSize(WEReference we) {
    uint32_t v = 0;
    return WEGetUserInfo(kTagTabSize, &v, we) == noErr;
}

OSErr WESetTabSize(int32_t tabsize, WEReference we) {
    // Reports success without storing anything, so a paste does not stop on it.
    if (pasting()) return noErr;
    // 0 is a request for the global setting, which is looked up now; a later change of the setting
    // reaches the instance through resetglobaltabs.
    if (tabsize == 0) tabsize = globaldefault();
    return WESetUserInfo(kTagTabSize, uint32_t(tabsize), we);
}

int16_t parsingRTF() {
    return mainglobals.fieldext.parsingrtf;
}

// One flag for the whole runtime and not a count: clearing it ends the state however often it was
// set.
void setParsingRTF(int16_t flag) {
    mainglobals.fieldext.parsingrtf = flag;
}

// ---- installing ----

OSErr WEInstallTabHooks(WEReference we, int16_t tabsize) {
    WERec* r = _WERecOf(we);
    if (!r) return weNoInstanceErr;
    // A size of 0 asks for the global setting, as in WESetTabSize.
    const int32_t size = tabsize == 0 ? globaldefault() : tabsize;
    if (!pasting())
        if (OSErr err = WESetUserInfo(kTagTabSize, uint32_t(size), we)) return err;
    // The property marks the instance as having tab hooks; WERemoveTabHooks takes it away again.
    const int32_t marker = 1;
    if (OSErr err = WESetProperty(kWEPropertyCreator, kPropTabs, int32_t(sizeof marker), &marker, we))
        return err;
    if (OSErr err = registerhook<WEDrawTextProcPtr>(kSelDraw, _WETabDrawText, we)) return err;
    if (OSErr err = registerhook<WEPixelToCharProcPtr>(kSelPixelToChar, _WETabPixelToChar, we)) return err;
    if (OSErr err = registerhook<WECharToPixelProcPtr>(kSelCharToPixel, _WETabCharToPixel, we)) return err;
    // An instance that does not wrap breaks at returns, so it gets that hook in place of the tab
    // line break. The other three hooks are the same for both kinds.
    if (r->refValue & kRefDontWrap) {
        if (OSErr err = WEInstallCrOnlyHook(we)) return err;
    } else if (OSErr err = registerhook<WELineBreakProcPtr>(kSelLineBreak, _WETabLineBreak, we)) {
        return err;
    }
    // Preset to a nonzero value, so an instance with no stored size, as can happen during a paste,
    // leaves at the test below.
    uint32_t stored = kDefaultTabSize;
    WEGetUserInfo(kTagTabSize, &stored, we);
    if (stored != 0) return noErr;
    // A global default of 0 would leave tabs one pixel wide: the instance takes the standard size,
    // without laying its text out for it.
    const int16_t inhibit = WEFeatureFlag(featureNoRecalc, 1, we);
    OSErr err = noErr;
    if (!pasting()) err = WESetUserInfo(kTagTabSize, uint32_t(kDefaultTabSize), we);
    // Puts back the setting found before, so a caller that had already switched recalculation off
    // keeps it off.
    WEFeatureFlag(featureNoRecalc, inhibit ? 1 : 0, we);
    return err;
}

OSErr WERemoveTabHooks(WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return weNoInstanceErr;
    WERemoveProperty(kWEPropertyCreator, kPropTabs, we);
    if (OSErr err = registerhook<WEDrawTextProcPtr>(kSelDraw, nullptr, we)) return err;
    if (OSErr err = registerhook<WEPixelToCharProcPtr>(kSelPixelToChar, nullptr, we)) return err;
    if (OSErr err = registerhook<WECharToPixelProcPtr>(kSelCharToPixel, nullptr, we)) return err;
    // An instance that does not wrap needs its return-only line break with or without tabs, so
    // that hook is installed again and not cleared.
    if (r->refValue & kRefDontWrap)
        WEInstallCrOnlyHook(we);
    else
        registerhook<WELineBreakProcPtr>(kSelLineBreak, nullptr, we);
    // With the stored size gone, WEHasTabSize answers false and WEGetTabSize falls back to the
    // standard size.
    WERemoveUserInfo(kTagTabSize, we);
    return noErr;
}

bool WEIsTabHooks(WEReference we) {
    WEPixelToCharProcPtr hook = nullptr;
    // The pixel-to-character hook stands for the whole set, since installing and removing handle
    // it together with the others.
    return WEGetInfo(kSelPixelToChar, &hook, we) == noErr && hook == _WETabPixelToChar;
}

int16_t installtabhooks(WEReference we, int16_t tabsize) {
    return WEInstallTabHooks(we, tabsize);
}

void resetglobaltabs() {
    for (int16_t i = int16_t(mainglobals.appshell.windcount - 1); i >= 0; i--) {
        WindRecord w{};
        // A window whose record cannot be fetched is passed over and the rest still get the new
        // size.
        if (!windat(i, &w)) continue;
        for (Handle list : {w.backspots, w.cardspots}) {
            if (!validhandle(list)) continue;
            const int32_t count = int32_t(GetHandleSize(list) / Size(sizeof(SpotRecord)));
            for (int32_t k = 0; k < count; k++) {
                // The address is taken from the handle again on each pass, because the calls below
                // can allocate and a handle's block may move.
                const uint8_t* spot = HandlePtr(list) + size_t(k) * sizeof(SpotRecord);
                int16_t kind = 0, style = 0;
                uint32_t we = 0;
                // The members are copied out by byte offset, which needs no alignment of the
                // record.
                std::memcpy(&kind, spot + spotkindoff, 2);
                std::memcpy(&style, spot + spottypeoff, 2);
                std::memcpy(&we, spot + spottextinstanceoff, 4);
                // The last test drops fields without a live instance; they have no layout to bring
                // up to date.
                if (kind != spotfieldkind || (style != spotfield && style != spotscrollingfield) ||
                    !_WERecOf(we))
                    continue;
                WESetTabSize(globaldefault(), we);
                // The size has to be stored first, because the layout calculated here reads it
                // through the tab hooks.
                WECalText(we);
            }
        }
    }
}

// ---- the hooks ----

void _WETabDrawText(const uint8_t* text, int32_t length, Fixed, int16_t position, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !text || length <= 0) return;
    const int32_t tabsize = WEGetTabSize(we);
    Point start;
    // The run's starting point is kept because drawing moves the pen, and both the underline and
    // the group line need it.
    GetPen(&start);
    bool grouped = false;
    // Takes the group style off the port while the text is drawn, and keeps the face that is put
    // back at the end.
    const uint8_t face = _WEUngroupPortFace(&grouped);
    int32_t tabwidth = 0, tabextra = 0;
    // The width the font itself gives a tab. _WETextWidth counts tabs at this width, so the
    // difference to the real advance has to be added for the group line.
    if (grouped) tabwidth = CharWidth(kTab);
    auto draw = [&](int32_t a, int32_t b) {
        for (int32_t at = a; at < b;) {
            // DrawText takes a 16-bit count, so longer pieces are drawn in parts of at most 32767
            // bytes.
            const int16_t chunk = int16_t(std::min<int32_t>(b - at, 32767));
            DrawText(text + at, 0, chunk);
            at += chunk;
        }
    };
    int32_t from = 0;
    for (int32_t i = 0; i < length; i++) {
        if (text[i] != kTab) continue;
        draw(from, i);
        Point pen;
        GetPen(&pen);
        // With the destination's left edge at 10, the pen at 80 and stops every 50, the tab starts
        // at 70 and moves 30, to 100 from the edge.
        const int32_t advance = TabAdvance(int16_t(pen.h) - int16_t(r->destBounds.left), tabsize);
        Move(int16_t(advance), 0);
        // If the font's tab is 6 wide and the advance is 30, the group line needs 24 more than the
        // measured width.
        if (grouped && tabwidth < advance) tabextra += advance - tabwidth;
        from = i + 1;
    }
    // Draws what follows the last tab, or the whole run if it has none.
    draw(from, length);
    Point end;
    GetPen(&end);
    const OSType tag = RunUnderlineTag(text, we);
    if (tag != 0 && tag != FourCC("deft")) {
        DrawExtraUnderline(tag, start, end, text, length, position);
        // The extra underline may leave the pen elsewhere, and the next run continues from the end
        // of this one.
        MoveTo(end.h, end.v);
    }
    if (!grouped) return;
    TextFace(face);
    // The first test is the global switch for showing groups; a run that starts with a return gets
    // no line either.
    if (!mainglobals.rendering.showgroups || text[0] == kCarriageReturn) return;
    drawgroupline(start, int16_t(std::clamp<int32_t>(_WETextWidth(text, length) + tabextra, 0, 32767)));
}

int16_t _WETabPixelToChar(const uint8_t* text, int32_t length, Fixed slop, Fixed* width, bool* leadingEdge,
                          int16_t, int32_t callerValue, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !text || length <= 0) return 0;
    const int32_t tabsize = WEGetTabSize(we);
    // Where the run begins on its line: the line's pen indent, then what the earlier runs took.
    const int32_t first = textoffset(r, text);
    const int32_t line = _WEOffsetToLine(r, first);
    WEParaInfo para{};
    _WEGetExtParaInfo(first, &para, we);
    const int32_t indent = _WECalcPenIndent(_WELine(r, line), &para.ruler, we);
    // The same stops must be found as in drawing, so a tab is placed by its distance on the line
    // and not by its distance in the run.
    const int32_t origin = indent + FixRound(callerValue);
    // The width asked for stays fixed, while w holds what is still to be covered; their difference
    // is the distance already passed.
    const Fixed given = *width;
    Fixed w = given;
    int32_t count = 0, from = 0;
    bool leading = false;
    auto piece = [&](int32_t a, int32_t b) {
        Fixed rest = 0;
        bool edge = false;
        const int32_t k = _WEPixelToCharSlop(text + a, b - a, slop, w, &edge, &rest);
        // A negative rest means that the pixel fell inside this piece, so just its first k
        // characters count. Otherwise the whole piece is passed and the rest goes on to the next
        // one.
        if (rest < 0) {
            count += k;
            leading = edge;
        } else {
            count += b - a;
        }
        w = rest;
    };
    bool done = false;
    for (int32_t i = 0; i < length && !done; i++) {
        if (text[i] != kTab) continue;
        if (i > from) piece(from, i);
        from = i + 1;
        // The piece before this tab already held the pixel, so the tab must not be looked at.
        if (w < 0) {
            done = true;
            break;
        }
        // With the origin at 0 and 70 pixels passed, stops every 50 give an advance of 30.
        const int32_t x = origin + FixRound(given - w);
        const Fixed advance = Fixed(TabAdvance(x, tabsize)) * kFixedOne;
        if (w < advance) {
            // Inside the tab: its right half counts it as passed.
            if (w > advance / 2) {
                count++;
                leading = false;
            } else {
                leading = true;
            }
            // A negative width tells the caller that the position was found within this run, the
            // same sign that a piece gives.
            w = -kFixedOne;
            done = true;
            break;
        }
        count++;
        // A rest equal to the advance also gets here: the tab is passed and 0 is left over.
        w -= advance;
    }
    // Skipped when the run ends in a tab, as nothing follows it.
    if (!done && w >= 0 && from < length) piece(from, length);
    if (leadingEdge) *leadingEdge = leading;
    *width = Fixed((int64_t(w) + 0x8000) & ~int64_t(0xFFFF));
    return int16_t(std::min<int32_t>(count, 32767));
}

int16_t _WETabCharToPixel(const uint8_t* text, int32_t length, Fixed slop, int32_t offset, int16_t direction,
                          int16_t position, int16_t callerValue, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !text || length <= 0) return 0;
    const int32_t tabsize = WEGetTabSize(we);
    offset = std::clamp<int32_t>(offset, 0, length);
    // sum is the distance within the run, which is the result; h is the position that the stops
    // are measured from and starts where the run starts.
    int32_t sum = 0, h = callerValue, from = 0;
    for (int32_t i = 0; i < offset; i++) {
        if (text[i] != kTab) continue;
        const int32_t w = _WETextWidth(text + from, i - from);
        // The tab begins after the piece before it. With h at the left edge, a piece 70 wide and
        // stops every 50, the step is 70 + 30 = 100.
        const int32_t step = w + TabAdvance(h + w - r->destBounds.left, tabsize);
        sum += step;
        h += step;
        from = i + 1;
    }
    // The last piece goes to the standard routine with the offset counted from the piece's own
    // start, and with h advanced past the tabs before it.
    sum += _WEStdCharToPixel(text + from, length - from, slop, offset - from, direction, position,
                             int16_t(std::clamp<int32_t>(h, -32767, 32767)), we);
    return int16_t(std::clamp<int32_t>(sum, -32767, 32767));
}

uint8_t _WETabLineBreak(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                        Fixed* width, int32_t* breakOffset, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r || !text || runStart >= runEnd) {
        // Without an instance there is nothing to measure with, so the run is reported as fitting.
        // An empty run is left to the plain routine.
        if (!r) return weBreakOverflow;
        return plainbreak(r, text, textLength, runStart, runEnd, width, breakOffset, we);
    }
    const int32_t tabsize = WEGetTabSize(we);
    const int32_t destwidth = r->destBounds.right - r->destBounds.left;
    int32_t segstart = runStart;
    for (int32_t i = runStart; i < runEnd; i++) {
        // Tabs after a return belong to the next line; the final call handles the return itself.
        if (text[i] == kCarriageReturn) break;
        if (text[i] != kTab) continue;
        const uint8_t answer = plainbreak(r, text, textLength, segstart, i, width, breakOffset, we);
        // Overflow means that the whole piece fitted and *width now holds what is left. Another
        // answer has already set the break.
        if (answer != weBreakOverflow) return answer;
        // What has been used of the line gives the tab's position: with a width of 300 and 230
        // left, the tab starts at 70, advances 30 and leaves 200.
        const int32_t x = destwidth - FixRound(*width);
        const Fixed advance = Fixed(TabAdvance(x, tabsize)) * kFixedOne;
        if (*width < advance) {
            // The tab does not fit: it stays on this line, which breaks after it.
            *breakOffset = i + 1;
            return weBreakWord;
        }
        *width -= advance;
        *breakOffset = 0;
        segstart = i + 1;
    }
    // Covers the text after the last tab, or the whole run when it has none, and gives the final
    // answer.
    return plainbreak(r, text, textLength, segstart, runEnd, width, breakOffset, we);
}

OSErr WEInstallEraseHook(WEReference we) {
    return _WESetInfoProc(FourCC("eras"), WEEraseProcPtr(_WEColorizedErase), we);
}

OSErr WERemoveEraseHook(WEReference we) {
    // Registers a null routine under the selector that WEInstallEraseHook uses.
    return _WESetInfoProc(FourCC("eras"), WEEraseProcPtr(nullptr), we);
}

void _WEColorizedErase(const Rect* r, WEReference) {
    // Brings the port's pen, pattern and colours to a plain state first, since EraseRect fills
    // with whatever background is set.
    NormalizeThemeDrawingState();
    if (r) EraseRect(r);
    // Runs without a rectangle too, because the drawing state has been changed by then.
    restcolor();
}
