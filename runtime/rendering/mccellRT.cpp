// Multi-column list cells by column type (see mccellRT.h).
#include "runtime/rendering/mccellRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/functions/datesRT.h"
#include "runtime/functions/numkindRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/rendering/mclistRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kEllipsis = 0xC9;  // MacRoman "…"
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr int16_t kOutlineIndent = 6, kOutlineGap = 6, kOutlineIconSlot = 16;
// The default text start when an outline item has no closed header: 6 indent + 6 gap + 16 icon
// slot = 28. Change it together with the three values above.
constexpr int16_t kNoHeaderStart = 28;

// An exact test: a very dark colour such as (1, 0, 0) does not count, so it is left alone by the
// callers that swap black text for white.
bool isblack(const RGBColor& c) {
    return c.red == 0 && c.green == 0 && c.blue == 0;
}

bool spaceat(uint8_t c) {
    return c == ' ' || c == '\t';
}

// Measured in the port's current font, size and style, so a caller must set these first. The count
// passed to TextWidth is 16 bits, so bytes past 32767 are not measured.
int16_t width(std::string_view s) {
    return s.empty() ? 0 : TextWidth(s.data(), 0, int16_t(std::min<size_t>(s.size(), INT16_MAX)));
}

// Callers read ps[0] without checking the size, so they rely on splitat giving at least one part,
// also for text without a colon. An empty part counts as a place: "5::3" has three parts, and the
// callers take the empty one as "use the default".
std::vector<std::string_view> headerparts(std::string_view s) {
    return splitat(s, ':');
}

// The item's leading whole number (0 when it has none).
int32_t leadingnumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && spaceat(uint8_t(s[i]))) i++;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // The total is 64 bits wide and the loop stops once it reaches INT32_MAX, so a long run of
    // digits cannot overflow it. "-9999999999" stops at 9999999999, is clamped to 2147483647 and
    // comes back as -2147483647. Digits followed by other text, as in "12abc", give 12.
    int64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < INT32_MAX) v = v * 10 + (s[i++] - '0');
    v = std::min<int64_t>(v, INT32_MAX);
    return int32_t(negative ? -v : v);
}

// The text cut to fit the width with an ellipsis, at the end or in the middle.
std::string truncated(std::string_view s, int16_t room, bool middle) {
    if (width(s) <= room) return std::string(s);
    const std::string e(1, char(kEllipsis));
    if (room <= 0) return std::string();
    if (!middle) {
        // n runs from one character less than the whole down to 0, so the first text that fits is
        // the longest one. Each try is measured as a whole, ellipsis included.
        for (size_t n = s.size(); n-- > 0;) {
            std::string t = std::string(s.substr(0, n)) + e;
            if (width(t) <= room) return t;
        }
        return width(e) <= room ? e : std::string();
    }
    for (size_t keep = s.size(); keep-- > 0;) {
        // An odd count gives its extra character to the head: "abcdefg" with 5 kept becomes "abc",
        // the ellipsis and "fg".
        const size_t head = (keep + 1) / 2, tail = keep - head;
        std::string t = std::string(s.substr(0, head)) + e + std::string(s.substr(s.size() - tail));
        if (width(t) <= room) return t;
    }
    return width(e) <= room ? e : std::string();
}

// The letters of a style part: B I U O S C E add their bits, M 0x80, P clears what came before.
uint8_t styleletters(std::string_view s, uint8_t style) {
    static constexpr struct {
        char letter;
        uint8_t bit;
    } kLetters[] = {{'B', bold},   {'I', italic},   {'U', underline}, {'O', outline},
                    {'S', shadow}, {'C', condense}, {'E', extend},    {'M', kCellFormatFlag}};
    // The letters work from left to right on the style passed in, in either case: "BPI" ends as
    // italic alone, because P drops both the B and the incoming style. Other characters are
    // ignored.
    for (const char ch : s) {
        const char c = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
        if (c == 'P') style = 0;
        for (const auto& l : kLetters)
            if (l.letter == c) style |= l.bit;
    }
    return style;
}

// A font part of a header: the family of the name; false (the font unchanged) for a name no font has,
// except the system font's name.
bool headerfont(std::string_view name, int16_t* family) {
    if (name.empty()) return false;
    Str255 n;
    // A Str255 holds its length in byte 0 and at most 255 characters after it, so a longer name is
    // cut rather than written past the end.
    n[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(n + 1, name.data(), n[0]);
    int16_t f = 0;
    GetFNum(n, &f);
    Str255 sys;
    GetFontName(GetSysFont(), sys);
    // Font number 0 is what GetFNum gives for an unknown name, but it can also stand for the
    // system font. Comparing the bytes with the system font's name tells the two apart; the
    // comparison is case-sensitive.
    if (f == 0 && !(sys[0] == n[0] && std::memcmp(sys + 1, n + 1, n[0]) == 0)) return false;
    *family = f ? f : GetSysFont();
    return true;
}

// The baseline centred in the cell for the port's current font.
void centrebaseline(CellDraw* d) {
    FontInfo fi{};
    GetFontInfo(&fi);
    const int16_t h = int16_t(d->theRect.bottom - d->theRect.top);
    // Only penV is set, so this has to run after the font, size and style are chosen and before
    // the text is drawn. With top 10, height 20, ascent 9 and descent 3 the baseline is 10 + 9 +
    // (20 - 12) / 2 = 23.
    d->penV = int16_t(d->theRect.top + fi.ascent + (h - fi.ascent - fi.descent) / 2);
}

// Draws s at the pen with extra (16.16) added after every character.
void drawsqueezed(std::string_view s, int32_t extra) {
    Point pen;
    GetPen(&pen);
    // The position is kept in 16.16 so that fractions of a pixel add up over the text instead of
    // being lost at each character. With an extra of -0.5 pixel, two characters together move the
    // next one a whole pixel to the left.
    int32_t x = int32_t(pen.h) << 16;
    for (const char c : s) {
        // The pen is placed anew for each character, since DrawChar moves it by the full character
        // width and knows nothing of extra.
        MoveTo(int16_t(x >> 16), pen.v);
        DrawChar(uint8_t(c));
        x += (int32_t(CharWidth(uint8_t(c))) << 16) + extra;
    }
}

// The icon size of the cell and column, and the icon's rectangle by the alignment.
int16_t iconsize(const CellDraw* d) {
    // A 32-pixel icon needs at least 32 pixels both ways, and a 16-pixel one at least 16. A cell
    // 20 high in a column 40 wide takes 16; the same cell in a column 12 wide takes 12.
    const int16_t h = int16_t(d->theRect.bottom - d->theRect.top);
    if (h > 31 && d->colWidth > 31) return 32;
    if (h < 16) return 12;
    return d->colWidth > 15 ? 16 : 12;
}

Rect iconrect(const CellDraw* d, int16_t size) {
    Rect r;
    // The top is held inside the cell and the bottom cut at its edge, so an icon larger than the
    // row gets a shorter rectangle instead of running into the next row. A 16-pixel icon in a cell
    // from 0 to 20 goes from 2 to 18.
    r.top = std::max<int16_t>(d->theRect.top, int16_t((d->theRect.top + d->theRect.bottom - size) / 2));
    r.bottom = std::min<int16_t>(int16_t(r.top + size), d->theRect.bottom);
    if (d->justFlag == kJustRight) {
        r.right = int16_t(d->rightStop - 1);
        r.left = std::max<int16_t>(int16_t(r.right - size), d->leftStop);
    } else if (d->justFlag == kJustCenter) {
        r.left = std::max<int16_t>(d->leftStop, int16_t((d->leftStop + d->rightStop - size) / 2));
        r.right = std::min<int16_t>(int16_t(r.left + size), d->rightStop);
    } else {
        r.left = d->leftStop;
        r.right = std::min<int16_t>(int16_t(r.left + size), d->rightStop);
    }
    return r;
}

// Plots the icon of the type and id centred in r: an icon family ('icns'), else a colour icon, else a
// black-and-white icon. True when one was drawn.
bool ploticon(int16_t type, int32_t id, const Rect* r, int16_t transform) {
    // The type limits which sources are tried. kColIcon skips this one and the colour icon and
    // goes straight to the black-and-white icon; kColCicn tries the colour icon alone; other
    // types, such as kColIcxx, fall through all three in order.
    if (type != kColIcon && type != kColCicn) {
        IconFamilyRef fam = nilhandle;
        if (geticns(id, &fam)) {
            IconImage im;
            // The longer side picks the size to decode, so a rectangle cut short in one direction
            // still gets the image meant for its full size.
            const int16_t side = int16_t(std::max(r->right - r->left, r->bottom - r->top));
            DecodeIconFamily(HandlePtr(fam), GetHandleSize(fam), side, &im);
            DisposeHandle(fam);
            PlotIconImage(&im, r, transform);
            return true;
        }
    }
    if (type != kColIcon) {
        CIconHandle ci = nilhandle;
        if (getcicon(id, &ci)) {
            const IconImage im = ciconimage(ci);
            DisposeHandle(ci);
            PlotIconImage(&im, r, transform);
            return true;
        }
    }
    uint8_t bits[kBWIconBytes];
    if (type != kColCicn && geticon(id, bits)) {
        IconImage im;
        im.width = im.height = 32;
        im.argb.assign(32 * 32, 0);
        // Each row is 4 bytes with the leftmost pixel in the high bit: pixel x = 9, y = 2 is byte
        // 9, mask 0x40. Set bits become opaque black, while clear bits keep the 0 from assign and
        // so have zero alpha.
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (bits[y * 4 + x / 8] & (0x80 >> (x % 8))) im.argb[size_t(y * 32 + x)] = 0xFF000000;
        PlotIconImage(&im, r, transform);
        return true;
    }
    return false;
}

// The icon transform of an "icxx" item's state part (its label part has no colours here).
int16_t icxxtransform(std::string_view item) {
    const std::vector<std::string_view> ps = headerparts(item);
    // The state is the third part, so "128::4" draws icon 128 selected. An item with fewer parts
    // has no state.
    if (ps.size() < 3) return kTransformNone;
    static constexpr int16_t kStates[8] = {kTransformNone,     kTransformDisabled,
                                           kTransformNone,     kTransformNone,
                                           kTransformSelected, kTransformSelected | kTransformDisabled,
                                           kTransformSelected, kTransformSelected};
    const int32_t m = leadingnumber(ps[2]);
    // The remainder of a negative number is negative or zero in C++, so 8 is added before the
    // second remainder to keep the index within 0 to 7: -1 gives 7, and 12 gives 4.
    return kStates[((m % 8) + 8) % 8];
}

// The pattern swatch's rectangle.
Rect swatchrect(const CellDraw* d) {
    Rect r{d->theRect.top, d->leftStop, d->theRect.bottom, int16_t(d->rightStop - 1)};
    InsetRect(&r, 2, 2);
    // Where the list draws rule lines, the swatch gives up room for them: one pixel at the bottom
    // for the horizontal rule, and one on each side for the vertical rule.
    if (d->tab->flags & kTabHLine) r.bottom--;
    if (d->tab->flags & kTabVLine) InsetRect(&r, 1, 0);
    return r;
}

void drawswatch(CellDraw* d, std::string_view item) {
    const std::vector<std::string_view> ps = headerparts(item);
    Pattern pat;
    listpattern(leadingnumber(ps[0]), &pat);
    // The parts are pattern, foreground and background, and a missing or empty colour part takes
    // its default. "5::3" is pattern 5 with the default foreground kPaletteColors and background
    // 3.
    const RGBColor fore =
        palettecolor(d->hClut, ps.size() > 1 && !ps[1].empty() ? leadingnumber(ps[1]) : kPaletteColors);
    const RGBColor back = palettecolor(d->hClut, ps.size() > 2 && !ps[2].empty() ? leadingnumber(ps[2]) : 1);
    RGBColor oldfore, oldback;
    GetForeColor(&oldfore);
    GetBackColor(&oldback);
    Rect r = swatchrect(d);
    // The frame is drawn before the item's colours are set, so it keeps the port's foreground
    // colour; the fill then starts one pixel inside it.
    FrameRect(&r);
    InsetRect(&r, 1, 1);
    // Without a colour table the pattern is filled in the port's own two colours.
    if (validhandle(d->hClut)) {
        RGBForeColor(&fore);
        RGBBackColor(&back);
    }
    FillRect(&r, &pat);
    RGBForeColor(&oldfore);
    RGBBackColor(&oldback);
}

// The picture's place in the area: natural size centred when it fits, at the top left with "!", else
// scaled down keeping its proportions and centred.
Rect pictplace(const Rect& area, const Rect& bounds, bool natural) {
    // Both rectangles must be non-empty, since the scaling divides by the picture's sides;
    // drawThePICT checks this before the call.
    const int32_t aw = area.right - area.left, ah = area.bottom - area.top;
    const int32_t pw = bounds.right - bounds.left, ph = bounds.bottom - bounds.top;
    int32_t w = pw, h = ph;
    Rect r;
    if (pw <= aw && ph <= ah) {
        r.left = int16_t(area.left + (aw - pw) / 2);
        r.top = int16_t(area.top + (ah - ph) / 2);
    } else if (natural) {
        // At natural size the rectangle can reach beyond the area; the caller's clip cuts off what
        // sticks out.
        r.left = area.left;
        r.top = area.top;
    } else {
        // Scaled by 1 / max(pw / aw, ph / ah).
        if (int64_t(pw) * ah >= int64_t(ph) * aw) {
            // Cross-multiplying in 64 bits compares the two ratios without fractions. For an area
            // of 100 × 50 and a picture of 400 × 100, 400 × 50 is more than 100 × 100, so the
            // width decides: w = 100, h = 100 × 100 / 400 = 25, placed 12 below the top.
            w = aw;
            h = int32_t(int64_t(ph) * aw / pw);
        } else {
            h = ah;
            w = int32_t(int64_t(pw) * ah / ph);
        }
        r.left = int16_t(area.left + (aw - w) / 2);
        r.top = int16_t(area.top + (ah - h) / 2);
    }
    r.right = int16_t(r.left + w);
    r.bottom = int16_t(r.top + h);
    return r;
}

// One path both draws and measures: with draw false nothing is painted, and the width the picture
// would take is returned. measurecolumnitem relies on this, so placement changes reach both uses.
// A missing picture or an empty area or picture gives 0.
int32_t drawThePICT(CellDraw* d, std::string_view item, bool selected, bool draw) {
    Handle pic = nilhandle;
    if (!getresourcecopy(FourCC("PICT"), leadingnumber(item), &pic)) return 0;
    Rect area{d->theRect.top, d->leftStop, d->theRect.bottom, d->rightStop};
    InsetRect(&area, 1, 1);
    Rect bounds{};
    QDGetPictureBounds(pic, &bounds);
    int32_t placed = 0;
    if (!EmptyRect(&area) && !EmptyRect(&bounds)) {
        const Rect r = pictplace(area, bounds, item.find('!') != std::string_view::npos);
        placed = r.right - r.left;
        if (draw) {
            // The clip is narrowed while the picture and its highlight are drawn and then put
            // back, so later cells are not cut by this one.
            RgnHandle saved = NewRgn();
            GetClip(saved);
            Rect clip = area;
            SectRect(&clip, &d->theRect, &clip);
            ClipRect(&clip);
            DrawPicture(pic, &r);
            if (selected && !(d->tab->flags2 & kTab2NoHilite)) {
                // The whole area inverted: in highlight mode unless HILITE began with "!".
                if (d->tab->flags & kTabHiliteBang) {
                    InvertRect(&area);
                } else {
                    // The highlight colour outlives this cell, so the old one is saved and
                    // restored around the paint. The pen mode is reset by PenNormal for the same
                    // reason.
                    RGBColor old;
                    GetHiliteColor(&old);
                    const RGBColor h = selectioncolor(d);
                    HiliteColor(&h);
                    PenMode(hilite);
                    PaintRect(&area);
                    PenNormal();
                    HiliteColor(&old);
                }
            }
            SetClip(saved);
            DisposeRgn(saved);
        }
    }
    KillPicture(pic);
    return placed;
}

// A font name drawn in its font (the system font with the column's size and style).
void fontsetup(CellDraw* d, std::string_view item) {
    TextFont(GetSysFont());
    if (d->tab->flags & kTabSize) TextSize(d->cPtr->size);
    // kCellFormatFlag shares the style byte with the face bits but is not a face, so it is masked
    // off before TextFace.
    if (d->tab->flags & kTabStyle) TextFace(uint8_t(d->cPtr->style & ~kCellFormatFlag));
    Str255 n;
    n[0] = uint8_t(std::min<size_t>(item.size(), 255));
    std::memcpy(n + 1, item.data(), n[0]);
    int16_t f = 0;
    GetFNum(n, &f);
    TextFont(f ? f : GetSysFont());
}

// The outline header: indent, icon, gap, font, size, style, colour, selected colour.
struct OutlineHeader {
    int16_t indent = kOutlineIndent, icon = 0, gap = kOutlineGap;
    bool complete = false;
    std::string_view text;
};

// Sets the port's font, size, style and colours from header parts; true when a font was named.
bool applyheader(CellDraw* d, const std::vector<std::string_view>& ps, size_t font, size_t colour,
                 size_t selcolour, bool selected, bool* coloured) {
    // The callers lay out their headers differently and pass the positions: 0, 3, 5 for formatted
    // cells and 3, 6, 7 for outlines. Size and style follow the font in both. The result tells the
    // caller that the family changed and the baseline must be centred again.
    bool named = false;
    int16_t family = 0;
    if (ps.size() > font && headerfont(ps[font], &family)) {
        TextFont(family);
        named = true;
    }
    if (ps.size() > font + 1 && !ps[font + 1].empty())
        TextSize(int16_t(std::clamp(leadingnumber(ps[font + 1]), 0, 255)));
    if (ps.size() > font + 2 && !ps[font + 2].empty()) {
        int16_t f;
        int16_t s;
        uint8_t face;
        GrafPtr port;
        GetPort(&port);
        GetPortTextStyle(port, &f, &s, &face);
        // The letters start from the port's present face, so "B" adds bold to what the column
        // already has, and "PB" gives bold alone.
        TextFace(uint8_t(styleletters(ps[font + 2], face) & ~kCellFormatFlag));
    }
    const bool hascolour = ps.size() > colour && !ps[colour].empty();
    const bool hassel = ps.size() > selcolour && !ps[selcolour].empty();
    // A selected item prefers its selected colour and falls back to the plain colour when that
    // part is missing. The foreground is left changed here, and both callers restore it after
    // drawing.
    if (selected && hassel) {
        const RGBColor c = palettecolor(d->hClut, leadingnumber(ps[selcolour]));
        RGBForeColor(&c);
        *coloured = true;
    } else if (hascolour) {
        const RGBColor c = palettecolor(d->hClut, leadingnumber(ps[colour]));
        RGBForeColor(&c);
        *coloured = true;
    }
    return named;
}

}  // namespace

// True when either the general highlight colour or the column's own one is black. The drawing code
// uses it to turn selected text white where black on black would be invisible.
bool blackhilite(const CellDraw* d) {
    return isblack(d->HiliteRGB) || ((d->tab->flags & kTabHilite) && isblack(d->tab->hiliteColor));
}

// The theme flag comes first, then the column's own colour, then the general highlight colour in
// d. A column with both the theme flag and its own colour therefore shows the theme's.
RGBColor selectioncolor(const CellDraw* d) {
    if (d->tab->flags2 & kTab2Theme) return d->rootActive ? kListSelectActive : kListSelectInactive;
    if (d->tab->flags & kTabHilite) return d->tab->hiliteColor;
    return d->HiliteRGB;
}

void drawTheText(CellDraw* d, std::string_view text, bool selected) {
    RGBColor fore;
    GetForeColor(&fore);
    const bool theme = (d->tab->flags2 & kTab2Theme) != 0;
    // Black text turns white on a black highlight, while text with a colour of its own keeps it
    // there. On the active theme selection the text is white whatever its colour.
    const bool white = selected && ((blackhilite(d) && isblack(fore)) || (theme && d->rootActive));
    std::string shown(text);
    if (d->theTrunc == kTruncSqueeze) {
        std::string_view s = text;
        while (!s.empty() && spaceat(uint8_t(s.back()))) s.remove_suffix(1);
        // Leading blanks are kept for left-aligned text, where they act as an indent, and dropped
        // for the other alignments, which they would push off place.
        if (d->justFlag == kJustRight || d->justFlag == kJustCenter)
            while (!s.empty() && spaceat(uint8_t(s.front()))) s.remove_prefix(1);
        shown = std::string(s);
        const int16_t w = width(s);
        if (w > d->workingWidth && !s.empty()) {
            // The overflow is shared equally between the characters as a negative 16.16 amount.
            // Text 110 wide in a room of 100 with 20 characters gets -10 × 65536 / 20 = -32768,
            // half a pixel less after each. The result fills the room, so it starts at the left
            // margin whatever the alignment.
            const int32_t extra = int32_t((int64_t(d->workingWidth - w) << 16) / int64_t(s.size()));
            MoveTo(int16_t(d->leftStop + d->margin), d->penV);
            if (selected && blackhilite(d)) RGBForeColor(&kWhite);
            drawsqueezed(s, extra);
            RGBForeColor(&fore);
            return;
        }
    } else {
        shown = truncated(text, d->workingWidth, d->theTrunc == kTruncMiddle);
    }
    // Alignment uses the width of the text after trimming or cutting, not that of the item.
    const int16_t w = width(shown);
    int16_t x = int16_t(d->leftStop + d->margin);
    if (d->justFlag == kJustRight)
        x = int16_t(d->rightStop - w - d->margin);
    else if (d->justFlag == kJustCenter)
        x = int16_t(d->leftStop + d->margin + (d->workingWidth - (w + 2 * d->margin)) / 2);
    MoveTo(x, d->penV);
    if (white) RGBForeColor(&kWhite);
    if (!shown.empty()) DrawText(shown.data(), 0, int16_t(shown.size()));
    RGBForeColor(&fore);
}

void drawColorizedText(CellDraw* d, std::string_view text, bool selected) {
    // A header stands between two line feeds at the very start of the text. Without the second
    // one, or without a colour table, the whole text is drawn plainly, header characters included.
    const size_t close =
        text.size() > 1 && uint8_t(text[0]) == kLF ? text.find(char(kLF), 1) : std::string_view::npos;
    if (!validhandle(d->hClut) || close == std::string_view::npos) {
        drawTheText(d, text, selected);
        return;
    }
    RGBColor fore;
    GetForeColor(&fore);
    // The parts are font, size, style, colour, alignment and selected colour. "::B:5:R" draws bold
    // in palette colour 5, aligned right, and keeps the font and size.
    const std::vector<std::string_view> ps = headerparts(text.substr(1, close - 1));
    bool coloured = false;
    const bool named = applyheader(d, ps, 0, 3, 5, selected, &coloured);
    if (ps.size() > 4) {
        std::string_view a = ps[4];
        while (!a.empty() && spaceat(uint8_t(a.front()))) a.remove_prefix(1);
        const char c = a.empty() ? 0 : char(a[0] >= 'a' && a[0] <= 'z' ? a[0] - 'a' + 'A' : a[0]);
        // The choice is written into d, where drawTheText reads it, and is still there on return.
        // Any other letter leaves the column's alignment as it was.
        if (c == 'D' || c == 'L') d->justFlag = kJustLeft;
        if (c == 'R') d->justFlag = kJustRight;
        if (c == 'C') d->justFlag = kJustCenter;
    }
    if (named) centrebaseline(d);
    drawTheText(d, text.substr(close + 1), selected);
    RGBForeColor(&fore);
}

void drawOutlineColumn(CellDraw* d, std::string_view text, bool selected) {
    if (!validhandle(d->hClut) || text.empty() || uint8_t(text[0]) != kLF) {
        drawTheText(d, text, selected);
        return;
    }
    RGBColor fore;
    GetForeColor(&fore);
    const size_t close = text.find(char(kLF), 1);
    // These defaults hold when the header is unclosed: the text after the first line feed is then
    // drawn from 28 with no icon.
    int16_t indent = kOutlineIndent, gap = kOutlineGap, icon = 0, start = kNoHeaderStart;
    std::string_view shown = text.substr(1);
    const bool complete = close != std::string_view::npos;
    if (complete) {
        const std::vector<std::string_view> ps = headerparts(text.substr(1, close - 1));
        // Indent and gap are each held to 8191, so the start computed below is at most 8191 + 8191
        // + 16 = 16398 and fits in 16 bits.
        if (!ps[0].empty()) indent = int16_t(std::clamp(leadingnumber(ps[0]), 0, int32_t(INT16_MAX / 4)));
        if (ps.size() > 1)
            icon = int16_t(std::clamp(leadingnumber(ps[1]), int32_t(INT16_MIN), int32_t(INT16_MAX)));
        if (ps.size() > 2 && !ps[2].empty())
            gap = int16_t(std::clamp(leadingnumber(ps[2]), 0, int32_t(INT16_MAX / 4)));
        bool coloured = false;
        if (applyheader(d, ps, 3, 6, 7, selected, &coloured)) centrebaseline(d);
        shown = text.substr(close + 1);
        // The icon slot is counted even when there is no icon, so texts of the same indent line
        // up. "20:128:4" starts its text at 20 + 4 + 16 = 40.
        start = int16_t(indent + gap + kOutlineIconSlot);
    }
    if (icon) {
        const int16_t h = int16_t(d->theRect.bottom - d->theRect.top);
        Rect r;
        r.left = int16_t(d->leftStop + indent);
        r.right = int16_t(r.left + kOutlineIconSlot);
        // A row 20 high puts the icon (20 - 16) / 2 + 1 = 3 pixels below its top. A row of 16 or
        // less starts it one pixel down, and the bottom is cut at the cell's edge.
        r.top = int16_t(h > kOutlineIconSlot ? d->theRect.top + (h - kOutlineIconSlot) / 2 + 1
                                             : d->theRect.top + 1);
        r.bottom = std::min<int16_t>(int16_t(r.top + kOutlineIconSlot), d->theRect.bottom);
        ploticon(kColIcxx, icon, &r, kTransformNone);
    }
    // The room shrinks by the start before any fitting is done. When a deep indent uses it up,
    // truncated returns no text for a room of 0 or less.
    d->workingWidth = int16_t(d->workingWidth - start);
    std::string out;
    if (complete && d->theTrunc == kTruncSqueeze) {
        std::string_view s = shown;
        while (!s.empty() && spaceat(uint8_t(s.back()))) s.remove_suffix(1);
        out = std::string(s);
    } else {
        out = truncated(shown, d->workingWidth, d->theTrunc == kTruncMiddle);
    }
    MoveTo(int16_t(d->leftStop + start), d->penV);
    RGBColor now;
    GetForeColor(&now);
    // This reads the colour after the header was applied, so a header colour other than black
    // survives on a black highlight.
    if (selected && blackhilite(d) && isblack(now)) RGBForeColor(&kWhite);
    const int16_t w = width(out);
    if (complete && d->theTrunc == kTruncSqueeze && w > d->workingWidth && !out.empty())
        drawsqueezed(out, int32_t((int64_t(d->workingWidth - w) << 16) / int64_t(out.size())));
    else if (!out.empty())
        DrawText(out.data(), 0, int16_t(out.size()));
    RGBForeColor(&fore);
}

// Returns the text to show for a numeric column. An item that cannot be read or formatted comes
// back as it stands, so plain words in a number column still appear.
std::string numbertext(const ColumnTable* t, int16_t type, std::string_view item) {
    const std::string same(item);
    Str255 us = {5, 'e', 'n', '_', 'U', 'S'};
    if (type == kColNumbers || type == kColMoney) {
        if (!validhandle(t->formatRec)) return same;
        NSDecimal value{};
        if (GuessFormattedStringToNSDecimal(reinterpret_cast<const uint8_t*>(item.data()),
                                            int32_t(item.size()), &value, us) != 0)
            return same;
        const uint8_t* rec = HandlePtr(t->formatRec);
        // Both formats live in one record as length-prefixed strings: the number format at its
        // start, the money format at kMoneyFormatOffset.
        const uint8_t* stored = type == kColMoney ? rec + kMoneyFormatOffset : rec;
        // A format is positive;zero;negative: a zero takes the zero part, the others the formatter's
        // positive;negative pattern.
        const std::vector<std::string_view> sections =
            splitat(std::string_view(reinterpret_cast<const char*>(stored + 1), stored[0]), ';');
        std::string pattern(sections[0]);
        // With "0.00;nil;(0.00)" a zero uses "nil", and other values use "0.00;(0.00)". A format
        // of two parts is passed on as positive;negative, also for zero, and one of a single part
        // is passed on alone.
        if (sections.size() > 2 && NSDecimalIsZero(&value)) {
            pattern = std::string(sections[1]);
        } else if (sections.size() > 1) {
            pattern += ";" + std::string(sections.back());
        }
        Str255 format, out = {0}, empty = {0};
        format[0] = uint8_t(std::min<size_t>(pattern.size(), 255));
        std::memcpy(format + 1, pattern.data(), format[0]);
        if (NSDecimalToStringWithFormat(&value, type == kColMoney ? 2 : 1, 0, 1000, empty, format, out) !=
                0 ||
            out[0] == 0)
            return same;
        return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
    }
    // The first byte of each literal is its length, as the Pascal string parameter needs, so it
    // must change with the word.
    const char* kind = type == kColPercent      ? "\x07percent"
                       : type == kColScientific ? "\x0Ascientific"
                                                : "\x05words";
    Handle h = NewHandle(Size(item.size()));
    if (!validhandle(h)) return same;
    if (!item.empty()) std::memcpy(HandlePtr(h), item.data(), item.size());
    Str255 empty = {0};
    // The result starts as the item and is replaced only when formatnumber, which rewrites the
    // handle in place, succeeds. The text is copied out before the handle is disposed of.
    std::string out = same;
    if (formatnumber(h, reinterpret_cast<const uint8_t*>(kind), empty) == 0)
        out.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return out;
}

std::string datetext(int16_t type, std::string_view item) {
    // The "abbr" literal is split because a hex escape takes in every hex digit that follows:
    // joined, "\x04abb" would be read as one escape. The other words begin with letters that are
    // not hex digits.
    const char* form = type == kColLongDate   ? "\x04long"
                       : type == kColAbbrDate ? "\x04"
                                                "abbr"
                       : type == kColIntlDate ? "\x0Dinternational"
                                              : "\x05short";
    const std::string same(item);
    Handle h = NewHandle(Size(item.size()));
    if (!validhandle(h)) return same;
    if (!item.empty()) std::memcpy(HandlePtr(h), item.data(), item.size());
    std::string out = same;
    // A conversion that fails, or leaves nothing, shows the item as it stands.
    if (convertdate(h, reinterpret_cast<const uint8_t*>(form)) == 0 && GetHandleSize(h) > 0)
        out.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return out;
}

void drawcolumnitem(CellDraw* d, int16_t type, std::string_view item, bool selected) {
    switch (type) {
    case kColIcxx:
    case kColIcon:
    case kColCicn: {
        const Rect r = iconrect(d, iconsize(d));
        ploticon(type, leadingnumber(item), &r, type == kColIcxx ? icxxtransform(item) : kTransformNone);
        return;
    }
    case kColPattern:
        drawswatch(d, item);
        return;
    case kColPicture:
        drawThePICT(d, item, selected, true);
        return;
    case kColFont:
        fontsetup(d, item);
        // The item's own font has its own ascent and descent, so the baseline is centred again
        // after fontsetup and before drawing.
        centrebaseline(d);
        drawTheText(d, item, selected);
        return;
    case kColShortDate:
    case kColLongDate:
    case kColAbbrDate:
    case kColIntlDate:
        drawTheText(d, datetext(type, item), selected);
        return;
    case kColNumbers:
    case kColMoney:
    case kColPercent:
    case kColScientific:
    case kColWords:
        drawTheText(d, numbertext(d->tab, type, item), selected);
        return;
    case kColOutline:
        drawOutlineColumn(d, item, selected);
        return;
    default:
        // Only columns with cellFormat set look for a header between line feeds; in others the
        // same bytes are drawn as text.
        if (d->cPtr->cellFormat)
            drawColorizedText(d, item, selected);
        else
            drawTheText(d, item, selected);
        return;
    }
}

int32_t measurecolumnitem(CellDraw* d, int16_t type, std::string_view item) {
    switch (type) {
    case kColIcxx:
    case kColIcon:
    case kColCicn:
        return iconsize(d);
    case kColPattern:
        // The width of the filled pattern: 1 at the right edge, 2 on each side and 1 on each side
        // for the frame make 7, and the vertical rule's inset adds 2. Keep it in step with
        // swatchrect and drawswatch.
        return d->rightStop - d->leftStop - ((d->tab->flags & kTabVLine) ? 9 : 7);
    case kColPicture:
        return drawThePICT(d, item, false, false);
    case kColFont: {
        // Measuring must leave the port as it was, so font, size and face are saved here and set
        // back before the return.
        int16_t font, size;
        uint8_t face;
        GrafPtr port;
        GetPort(&port);
        GetPortTextStyle(port, &font, &size, &face);
        TextFont(GetSysFont());
        if (d->tab->flags & kTabSize) TextSize(d->cPtr->size);
        if (d->tab->flags & kTabStyle) TextFace(uint8_t(d->cPtr->style & ~kCellFormatFlag));
        const int32_t w = width(item);
        TextFont(font);
        TextSize(size);
        TextFace(face);
        return w;
    }
    case kColShortDate:
    case kColLongDate:
    case kColAbbrDate:
    case kColIntlDate:
        return width(datetext(type, item));
    case kColNumbers:
    case kColMoney:
    case kColPercent:
    case kColScientific:
    case kColWords:
        return width(numbertext(d->tab, type, item));
    default:
        return width(item);
    }
}
