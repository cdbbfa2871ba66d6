// Measuring text for the styled-text engine: font metrics, the font designators, the text encoding of a
// family, and the widths of text in the current port font.
//
// Widths come from a cache of strikes (textengineown().strikes): for a font, size and face,
// the metrics and the whole-pixel width of each of the 256 single-byte characters, taken once from the
// drawing layer. A text's width is the sum of its characters' widths, as the drawing layer measures
// and draws it (it shapes without kerning or ligatures). A font of a two-byte script measures its
// single bytes as that script reads them and each two-byte character through its Unicode character.
// The slop of a justified segment is shared out among its spaces.
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/textengineown.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kSpace = 32;
constexpr int32_t kMaxStrikes = 48;  // past this the cache starts afresh

struct Strike {
    int16_t font, size;
    uint8_t face;
    uint8_t twobyte;
    int16_t script;
    FontInfo info;
    OSErr err;
    int16_t widths[256];
};

int32_t strikecount(Handle strikes) {
    return HandleIsLive(strikes) ? int32_t(GetHandleSize(strikes) / Size(sizeof(Strike))) : 0;
}

Strike* strikeat(Handle strikes, int32_t i) {
    return reinterpret_cast<Strike*>(HandlePtr(strikes)) + i;
}

void buildstrike(Strike* s, int16_t font, int16_t size, uint8_t face) {
    *s = Strike{};
    s->font = font;
    s->size = size;
    s->face = face;
    s->script = FontToScript(font);
    s->twobyte = ScriptIsTwoByte(s->script) ? 1 : 0;
    s->err = FetchFontInfo(font, size, face, &s->info);
    CharWidthsIn(font, size, face, s->widths);
    if (!s->twobyte) return;
    for (int b = 0; b < 256; b++) {
        const uint8_t byte = uint8_t(b);
        std::u16string u;
        if (ScriptIsLeadByte(s->script, byte) ||
            !TextDecodeToUTF16(ScriptTextEncoding(s->script), &byte, 1, &u) || u.empty())
            continue;
        s->widths[b] = UnicodeCharWidthIn(u[0], font, size, face);
    }
}

// The strike of a font, size and face (size 0 is 12), from the cache or made and kept.
const Strike* strikefor(int16_t font, int16_t size, uint8_t face) {
    font = _WEResolveFontDesignator(font);
    if (size <= 0) size = 12;
    TextEngineOwn& te = textengineown();
    const int32_t n = strikecount(te.strikes);
    auto same = [&](const Strike* s) { return s->font == font && s->size == size && s->face == face; };
    if (te.laststrike >= 0 && te.laststrike < n && same(strikeat(te.strikes, te.laststrike)))
        return strikeat(te.strikes, te.laststrike);
    for (int32_t i = 0; i < n; i++)
        if (same(strikeat(te.strikes, i))) {
            te.laststrike = i;
            return strikeat(te.strikes, i);
        }
    Strike made;
    buildstrike(&made, font, size, face);
    if (!HandleIsLive(te.strikes)) te.strikes = DebugNewHandle(0);
    const int32_t at = n >= kMaxStrikes ? 0 : n;
    DebugSetHandleSize(te.strikes, Size(at + 1) * Size(sizeof(Strike)));
    *strikeat(te.strikes, at) = made;
    te.laststrike = at;
    return strikeat(te.strikes, at);
}

const Strike* portstrike() {
    GrafPtr port;
    GetPort(&port);
    int16_t font, size;
    uint8_t face;
    GetPortTextStyle(port, &font, &size, &face);
    return strikefor(font, size, face);
}

// The byte length of the character at i and its width.
int32_t charat(const Strike* s, const uint8_t* text, int32_t length, int32_t i, int32_t* width) {
    const uint8_t b = text[i];
    if (s->twobyte && i + 1 < length && ScriptIsLeadByte(s->script, b)) {
        const uint8_t pair[2] = {b, text[i + 1]};
        std::u16string u;
        *width = TextDecodeToUTF16(ScriptTextEncoding(s->script), pair, 2, &u) && !u.empty()
                     ? UnicodeCharWidthIn(u[0], s->font, s->size, s->face)
                     : s->widths[b];
        return 2;
    }
    *width = s->widths[b];
    return 1;
}

int32_t spaces(const uint8_t* text, int32_t length) {
    return int32_t(std::count(text, text + length, kSpace));
}

// The 16.16 share of the slop the spaces before a character take.
Fixed slopshare(Fixed slop, int32_t before, int32_t total) {
    return total > 0 ? Fixed(int64_t(slop) * before / total) : 0;
}

}  // namespace

void _WESetPortStyle(const RunStyle& ts) {
    TextFont(ts.fontFamily);
    TextFace(ts.faceBits);
    TextSize(ts.pointSize);
}

int32_t _WETextWidth(const uint8_t* text, int32_t length) {
    if (!text || length <= 0) return 0;
    const Strike* s = portstrike();
    int32_t w = 0;
    if (!s->twobyte) {
        for (int32_t i = 0; i < length; i++) w += s->widths[text[i]];
        return w;
    }
    for (int32_t i = 0; i < length;) {
        int32_t cw;
        i += charat(s, text, length, i, &cw);
        w += cw;
    }
    return w;
}

int32_t _WEPixelToChar(const uint8_t* text, int32_t length, Fixed pixel, bool* leadingEdge, Fixed* width) {
    return _WEPixelToCharSlop(text, length, 0, pixel, leadingEdge, width);
}

int32_t _WEPixelToCharSlop(const uint8_t* text, int32_t length, Fixed slop, Fixed pixel, bool* leadingEdge,
                           Fixed* width) {
    *leadingEdge = true;
    if (!text || length <= 0) {
        *width = pixel;
        return 0;
    }
    const Strike* s = portstrike();
    const int32_t total = slop ? spaces(text, length) : 0;
    int64_t x = 0;  // 16.16, from the text's start
    int32_t before = 0;
    for (int32_t i = 0; i < length;) {
        int32_t cw;
        const int32_t n = charat(s, text, length, i, &cw);
        int64_t next = int64_t(cw) << 16;
        if (total && text[i] == kSpace) {
            next += slopshare(slop, before + 1, total) - slopshare(slop, before, total);
            before++;
        }
        if (pixel < x + next) {
            // The pixel falls in this character: its left half answers its offset, the right half the next.
            *width = Fixed(std::max<int64_t>(pixel - (x + next), INT32_MIN));
            if (pixel - x < next / 2) return i;
            *leadingEdge = false;
            return i + n;
        }
        x += next;
        i += n;
    }
    *width = Fixed(std::clamp<int64_t>(int64_t(pixel) - x, INT32_MIN, INT32_MAX));
    *leadingEdge = false;
    return length;
}

Fixed _WECharToPixel(const uint8_t* text, int32_t length, Fixed slop, int32_t offset) {
    if (!text || length <= 0 || offset <= 0) return 0;
    offset = std::min(offset, length);
    const Strike* s = portstrike();
    int64_t x = 0;
    for (int32_t i = 0; i < offset;) {
        int32_t cw;
        i += charat(s, text, length, i, &cw);
        x += int64_t(cw) << 16;
    }
    const int32_t total = slop ? spaces(text, length) : 0;
    x += slopshare(slop, spaces(text, offset), total);
    return Fixed(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

int32_t VisibleLength(const uint8_t* text, int32_t length) {
    while (length > 0 && text[length - 1] <= kSpace) length--;
    return length;
}

Fixed PortionLine(const uint8_t* text, int32_t length) {
    return text && length > 0 ? Fixed(spaces(text, length)) << 16 : 0;
}

OSErr myFetchFontInfo(int16_t font, int16_t size, int16_t face, FontInfo* info) {
    const Strike* s = strikefor(font, size, uint8_t(face));
    *info = s->info;
    if (s->err == noErr) return noErr;
    // A face the font cannot give is dropped a bit at a time, italic first; bold is kept.
    uint8_t f = uint8_t(face);
    OSErr err = s->err;
    for (int bit = 1; bit < 8 && err != noErr; bit++) {
        if (!(f & (1 << bit))) continue;
        f = uint8_t(f & ~(1 << bit));
        const Strike* t = strikefor(font, size, f);
        *info = t->info;
        err = t->err;
    }
    return err;
}

OSErr _WECalcFontMetrics(StyleRecord* style, WERec*) {
    if (style->ts.pointSize == 0) style->ts.pointSize = 12;
    FontInfo fi{};
    if (OSErr err = myFetchFontInfo(style->ts.fontFamily, style->ts.pointSize, style->ts.faceBits, &fi))
        return err;
    style->runAscent = fi.ascent;
    style->runHeight = int16_t(fi.ascent + fi.descent + fi.leading);
    return noErr;
}

int16_t _WEResolveFontDesignator(int16_t font) {
    if (font == systemFont) return GetSysFont();
    if (font == applFont) return GetAppFont();
    return font;
}

namespace {

// Fonts whose characters are not their script's: the name, compared ignoring case, picks the encoding.
struct NamedFontEncoding {
    ScriptCode script;
    const char* name;
    TextEncoding encoding;
};
constexpr NamedFontEncoding kNamedFontEncodings[] = {
    {smRoman, "Symbol", kTextEncodingMacSymbol},
    {smRoman, "Zapf Dingbats", kTextEncodingMacDingbats},
    {32, "VT100", kTextEncodingMacVT100},
};

// The encoding of a script and region when nothing else gives one.
struct RegionEncoding {
    ScriptCode script;
    int16_t region;
    TextEncoding encoding;
};
constexpr RegionEncoding kRegionEncodings[] = {
    {0, 20, kTextEncodingMacGreek},     {0, 21, kTextEncodingMacIcelandic},
    {0, 47, kTextEncodingMacIcelandic}, {0, 24, kTextEncodingMacTurkish},
    {0, 25, kTextEncodingMacCroatian},  {0, 66, kTextEncodingMacCroatian},
    {0, 68, kTextEncodingMacCroatian},  {0, 39, kTextEncodingMacRomanian},
    {0, 50, kTextEncodingMacCeltic},    {0, 75, kTextEncodingMacCeltic},
    {0, 76, kTextEncodingMacCeltic},    {0, 77, kTextEncodingMacCeltic},
    {0, 79, kTextEncodingMacCeltic},    {0, 81, kTextEncodingMacGaelic},
    {4, 48, kTextEncodingMacFarsi},     {7, 62, kTextEncodingMacUkrainian},
    {28, 78, kTextEncodingMacInuit},
};
constexpr int16_t kAnyRegion = -128;

}  // namespace

int16_t _WEFontFamilyToScript(int16_t family) {
    const int32_t id = uint16_t(_WEResolveFontDesignator(family));
    return id < 0x4000 ? smRoman : ScriptCode((id - 0x3E00) >> 9);
}

uint32_t _WERegionTextEncoding(int16_t script, int16_t region) {
    for (const RegionEncoding& row : kRegionEncodings)
        if (row.script == script && row.region == region) return row.encoding;
    return kTextEncodingMacRoman;
}

uint32_t _WEFontFamilyToTextEncoding(int16_t family) {
    const int16_t resolved = _WEResolveFontDesignator(family);
    const int16_t script = _WEFontFamilyToScript(resolved);
    Str255 name{};
    GetFontName(resolved, name);
    for (const NamedFontEncoding& row : kNamedFontEncodings) {
        Str255 want{};
        want[0] = uint8_t(std::strlen(row.name));
        std::memcpy(want + 1, row.name, want[0]);
        if (row.script == script && DebugEqualString(name, want, false, true)) return row.encoding;
    }
    // The font manager knows the encoding of a family of an installed script; this system converts
    // no text of a script it has not installed, so the rest fall to the region table.
    if (ScriptIsEnabled(script)) return ScriptTextEncoding(script);
    const bool system = script == GetScriptManagerVariable(smSysScript);
    return _WERegionTextEncoding(script,
                                 system ? int16_t(GetScriptManagerVariable(smRegionCode)) : kAnyRegion);
}
