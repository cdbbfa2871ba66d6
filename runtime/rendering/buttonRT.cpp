// Button spots: the rectangle and polygon buttons drawn here and the theme-control styles drawn
// through the theme layer; see buttonRT.h.
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/spotgeomRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ThemeControls.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/rendering/controlfontRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/crutchdrawRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/rendering/pdfspotRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/renderingown.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kModeButtons = 1, kModeNothing = 3, kModeAll = 4;
constexpr int16_t kAlignLeft = -2, kAlignRight = -1;
constexpr uint16_t kDisabledGrey = 35000, kDimmedFrame = 0x7FFF;
constexpr int16_t kIconSide = 32, kIconNameFontSize = 9;
constexpr int16_t kNameInset = 7;
constexpr size_t kSettingsIconFont = 6;  // the settings word of the font of names under icons
constexpr uint8_t kEllipsis = 0xC9;      // MacRoman's ellipsis character
constexpr int16_t kMinCheckWidth = 15, kMinCheckHeight = 12;

// ---- colours ----

void tablecolours(uint8_t fore, uint8_t back) {
    const RGBColor f = tablecolour(fore), b = tablecolour(back);
    RGBForeColor(&f);
    RGBBackColor(&b);
}

void penframe(const SpotRecord* spot) {
    const Pattern pat = spotpenpat(spot);
    PenPat(&pat);
    PenSize(spotpenwidth(spot), spotpenheight(spot));
    spotforeback(spot, spotpenfore(spot), spotpenback(spot), setpenforeback);
}

Pattern greypattern() {
    Pattern p;
    std::memcpy(p.pat, mainglobals.appshell.graypattern, 8);
    return p;
}

bool deep() {
    return getdepth() >= 8 && mainglobals.rendering.offscreen.gScreenDepth >= 8;
}

int16_t settingsword(size_t word) {
    const Handle s = mainglobals.recordstore.settings;
    if (!HandleValid(s) || GetHandleSize(s) < Size(2 * (word + 1))) return 0;
    int16_t v;
    std::memcpy(&v, HandlePtr(s) + 2 * word, 2);
    return v;
}

// ---- the name ----

// The spot's name as a short string (its first 255 bytes), empty without showName; a trailing ellipsis
// becomes three periods in two-byte mode.
void spotnametext(const SpotRecord* spot, Str255 out) {
    out[0] = 0;
    const Handle h = spotname(spot);
    if (!HandleValid(h) || !spothasflag(spot, spotflagshowname)) return;
    handtostring(h, out);
    if (mainglobals.appshell.twoByteMode && out[0] && out[out[0]] == kEllipsis && out[0] <= 253) {
        out[out[0]] = '.';
        out[++out[0]] = '.';
        out[++out[0]] = '.';
    }
}

// The greyed look of a name on a shallow device: the name box painted with the grey pattern in
// pattern-bit-clear mode (deep devices drew the name in grey already).
void greyname(const SpotRecord* spot, const Rect& box) {
    if (deep() || !spothasflag(spot, spotflagdisabled)) return;
    penstandard(GetQDGlobalsGray);
    PenMode(patBic);
    PaintRect(&box);
    PenNormal();
}

void paintriangle(Point a, Point b, Point c) {
    const Point p[3] = {a, b, c};
    PolyHandle poly = NewPolyFromPoints(p, 3);
    PaintPoly(poly);
    KillPoly(poly);
}

// ---- icons in classic buttons ----

// Tries the icon family of the id, then of the spot's "iconData"; true when one drew the button.
bool drawfamily(SpotRecord* spot, ConstStr255Param name, bool hasdata, int16_t dataindex) {
    IconFamilyRef icon{};
    bool got = false;
    if (spoticonid(spot)) {
        got = geticns(spoticonid(spot), &icon) != 0;
    } else if (hasdata) {
        UserPropEntry e;
        std::memcpy(&e, HandlePtr(spotuserprops(spot)) + size_t(dataindex) * sizeof e, sizeof e);
        if (HandleValid(e.value) && GetHandleSize(e.value) > 0) got = icnsfromdata(e.value, &icon) != 0;
    }
    if (!got) return false;
    drawicnsbtn(spot, name[0] ? name : nullptr, icon);
    setspotflags2(spot, uint8_t(spotflags2(spot) | spotflag2iconfamily));
    DisposeHandle(icon);
    return true;
}

// The colour icon of the id in the box (narrowed to the icon's own size); true when there was one. A
// highlighted button shows it selected, and gets no highlighted look afterwards.
bool drawcoloricon(const SpotRecord* spot, Rect box) {
    CIconHandle cicon{};
    if (!getcicon(spoticonid(spot), &cicon)) return false;
    const IconImage im = ciconimage(cicon);
    DisposeHandle(cicon);
    const int16_t dw = int16_t((kIconSide - im.width) >> 1), dh = int16_t((kIconSide - im.height) >> 1);
    InsetRect(&box, dw, dh);
    box.right = int16_t(box.left + im.width);
    box.bottom = int16_t(box.top + im.height);
    PlotIconImage(&im, &box, icontransform(spot, kTransformNone));
    return true;
}

// The black-and-white icon: its mask cleared, then its bits or-ed in; a disabled button's icon is
// thinned on shallow devices. A highlighted button without fill shows its silhouette inverted (true:
// the highlighted look is taken).
bool drawbwicon(const SpotRecord* spot, const Rect& box) {
    uint8_t bits[kBWIconBytes], mask[kBWIconBytes];
    geticon(spoticonid(spot), bits);
    CalcMask(bits, mask, 4, 4, kIconSide, 2);
    if (!deep() && spothasflag(spot, spotflagdisabled))
        for (int32_t row = 0; row < kIconSide; row++) {
            const uint8_t thin = (row & 1) ? 0x55 : 0xAA;
            for (int32_t b = 0; b < 4; b++) bits[row * 4 + b] &= thin;
        }
    const Rect src{0, 0, kIconSide, kIconSide};
    auto stdbits = [&](uint8_t* p, int16_t mode) {
        BitMap bm{p, 4, src};
        StdBits(&bm, &src, &box, mode, nilhandle);
    };
    stdbits(mask, srcBic);
    stdbits(bits, srcOr);
    if (spothasflag(spot, spotflaghilite) && !spotshowfill(spot)) {
        stdbits(mask, srcXor);
        return true;
    }
    return false;
}

// The classic drawing of a rectangle or polygon button, without the outline.
void drawbody(SpotRecord* spot, bool polygon, int16_t dimmed) {
    if (spotshowfill(spot)) polygon ? LowFillPolygonBtn(spot) : LowFillRectBtn(spot);
    if (spotshowpen(spot)) {
        if (polygon) {
            LowStrokePolygonBtn(spot, dimmed);
        } else {
            penframe(spot);
            const Rect b = spotbounds(spot);
            FrameRect(&b);
        }
    }
    buttoname(spot);
}

// In a window that draws through Quartz the button is drawn from its crutch: four pictures of a copy
// with hilite, disabled and autoDim cleared, recorded once (normal; highlighted, its fill colours
// exchanged; disabled; the name alone) over its bounds grown by its shadow.
void drawquartzbutton(SpotRecord* spot, bool polygon, bool outlined) {
    SpotRecord copy = *spot;
    setspotflags(&copy, spotflags(&copy) & ~(spotflaghilite | spotflagdisabled | spotflagautodim));
    const uint8_t fore = spotfillfore(&copy), back = spotfillback(&copy);
    capturestate().capturing = 1;
    capturestate().spot = &copy;
    const CrutchPicture pictures[4] = {
        [&]() { drawbody(&copy, polygon, 0); },
        [&]() {
            setspotflags(&copy, spotflags(&copy) | spotflaghilite);
            setspotfillfore(&copy, back);
            setspotfillback(&copy, fore);
            drawbody(&copy, polygon, 0);
        },
        [&]() {
            setspotfillfore(&copy, fore);
            setspotfillback(&copy, back);
            setspotflags(&copy, (spotflags(&copy) & ~spotflaghilite) | spotflagdisabled);
            drawbody(&copy, polygon, 0);
        },
        [&]() {
            setspotflags(&copy, spotflags(&copy) & ~spotflagdisabled);
            buttoname(&copy);
        },
    };
    drawquartzspot(spot, drawpass().drawlist, outlined ? 1 : 0, pictures);
    capturestate().capturing = 0;
    capturestate().spot = nullptr;
    // The icon-family bit the recording found goes back with the spot.
    setspotflags2(spot, spotflags2(&copy));
}

void drawclassic(SpotRecord* spot, int16_t mode, bool polygon) {
    if (spotshowpen(spot) || spotshowfill(spot)) mode = kModeNothing;
    const bool outlined = mode == kModeButtons || mode == kModeAll;
    capturestate().capturing = 0;
    // Into a PDF page the button is drawn as in a QuickDraw window, so that its name stays text.
    if (drawpass().gWindowUsesQuartz && !pdfexportingto(currport())) {
        drawquartzbutton(spot, polygon, outlined);
        return;
    }
    drawbody(spot, polygon, 0);
    if (outlined) {
        PenNormal();
        const Pattern g = greypattern();
        PenPat(&g);
        if (polygon && HandleValid(spotdata(spot))) {
            FramePoly(spotdata(spot));
        } else {
            const Rect b = spotbounds(spot);
            FrameRect(&b);
        }
        PenNormal();
    }
}

// ---- theme controls ----

struct ThemeRow {
    int16_t style;
    int16_t kind;
};
constexpr ThemeRow kThemeRows[] = {
    {spotroundrectbutton, kThemeControlPush},
    {buttonradio, kThemeControlRadio},
    {buttoncheckbox, kThemeControlCheckBox},
    {buttonbevel, kThemeControlBevel},
    {buttonpopupmenu, kThemeControlPopup},
    {buttonround, kThemeControlRound},
    {buttonslider, kThemeControlSlider},
    {buttontabs, kThemeControlTabs},
    {buttonimagewell, kThemeControlImageWell},
    {buttondisclosure, kThemeControlDisclosureButton},
    {buttonscrollbar, kThemeControlScrollBar},
    {buttonprogressbar, kThemeControlProgress},
    {buttonindeterminatebar, kThemeControlIndeterminate},
    {216, kThemeControlRelevance},
    {217, kThemeControlLittleArrows},
    {218, kThemeControlChasingArrows},
    {219, kThemeControlDisclosureTriangle},
    {buttonprimarygroup, kThemeControlPrimaryGroup},
    {buttonsecondarygroup, kThemeControlSecondaryGroup},
    {buttonpopuparrow, kThemeControlPopupArrow},
    {223, kThemeControlPlacard},
    {225, kThemeControlWindowHeader},
    {226, kThemeControlListHeader},
    {228, kThemeControlSeparator},
    {buttondatabrowser, kThemeControlDataBrowser},
    {buttonsegmented, kThemeControlSegmented},
    {buttoncombobox, kThemeControlComboBox},
    {buttonsearchfield, kThemeControlSearchField},
};

int16_t themekind(int16_t style) {
    for (const ThemeRow& r : kThemeRows)
        if (r.style == style) return r.kind;
    return 0;
}

int16_t peek16at(const SpotRecord* spot, size_t at) {
    int16_t v;
    std::memcpy(&v, spotbytes(spot) + at, 2);
    return v;
}

bool windowactive() {
    const WindowRef w = mainglobals.appshell.currwind.window;
    return !w || windowseam().IsWindowHilited(w);
}

// The styles whose face shows pressed while the button is highlighted.
bool pressable(int16_t style) {
    return style == spotroundrectbutton || style == buttonbevel || style == buttonround || style == 223 ||
           style == 226 || style == buttonimagewell;
}

// The values of the control a spot stands for: a check box or radio button is on (2: mixed) while
// highlighted; the others take the spot's control values, clamped to its range. A spot that has never
// carried control values shows its kind's empty state.
void controlvalues(const SpotRecord* spot, ThemeControlInfo* info) {
    const int16_t style = spottype(spot);
    const bool hilite = spothasflag(spot, spotflaghilite);
    if (style == buttonradio || style == buttoncheckbox) {
        info->maximum = 2;
        info->mixed = hilite && spothasflag(spot, spotflagmixedvalue);
        info->value = hilite ? (info->mixed ? 2 : 1) : 0;
        return;
    }
    if (!isversion4spot(spotbytes(spot))) {
        info->value = hilite ? 1 : 0;
        info->maximum = 1;
        return;
    }
    info->minimum = peek16at(spot, spotcontrolminoff);
    info->maximum = peek16at(spot, spotcontrolmaxoff);
    info->viewsize = peek16at(spot, spotviewsizeoff);
    int32_t v = std::max<int32_t>(info->minimum, peek16at(spot, spotcontrolvalueoff));
    if (info->maximum < v) v = info->maximum;
    info->value = v;
    info->tickmarks = spotbytes(spot)[spottickmarksoff];
    uint16_t word;
    std::memcpy(&word, spotbytes(spot) + spotcontrolstyleoff, 2);
    info->orientation = int16_t(word & 0x0F);
    if (style == buttonpopuparrow && !info->orientation) info->orientation = kThemeArrowSouth;
}

// The dash of a radio button or check box of mixed value: a line 2 pixels high across its box at v.
void mixeddash(int16_t left, int16_t v) {
    PenSize(1, 2);
    MoveTo(int16_t(left + 6), v);
    LineTo(int16_t(left + 11), v);
    PenNormal();
}

}  // namespace

// ---- the classic buttons ----

void LowDrawRectBtn(SpotRecord* spot, int16_t mode) {
    drawclassic(spot, mode, false);
}

void LowDrawPolygonBtn(SpotRecord* spot, int16_t mode) {
    drawclassic(spot, mode, true);
}

void LowFillRectBtn(const SpotRecord* spot) {
    const Rect b = spotbounds(spot);
    paintshadow(spot, b);
    const Pattern pat = spotfillpat(spot);
    PenPat(&pat);
    spotforeback(spot, spotfillfore(spot), spotfillback(spot), setfillforeback);
    PaintRect(&b);
}

void LowFillPolygonBtn(const SpotRecord* spot) {
    const Handle poly = spotdata(spot);
    if (!HandleValid(poly) || GetHandleSize(poly) < 10) return;
    if (const int16_t s = spotshadow(spot)) {
        shadowpat(spotmode(spot));
        Handle moved = poly;
        if (HandToHand(&moved) == noErr) {
            const Rect b = spotbounds(spot);
            Rect to = b;
            OffsetRect(&to, s, s);
            MapPoly(moved, &b, &to);
            PaintPoly(moved);
            DisposeHandle(moved);
        }
        PenNormal();
    }
    const Pattern pat = spotfillpat(spot);
    PenPat(&pat);
    spotforeback(spot, spotfillfore(spot), spotfillback(spot), setfillforeback);
    PaintPoly(poly);
}

void LowStrokePolygonBtn(const SpotRecord* spot, int16_t dimmed) {
    const Handle poly = spotdata(spot);
    if (!HandleValid(poly) || GetHandleSize(poly) < 10) return;
    penframe(spot);
    if (dimmed) {
        const RGBColor mid{kDimmedFrame, kDimmedFrame, kDimmedFrame};
        RGBForeColor(&mid);
    }
    FramePoly(poly);
}

void buttoname(SpotRecord* spot) {
    const int16_t style = spottype(spot);
    const bool iconstyle = style <= spotpolygon2;
    bool hasdata = false;
    int16_t dataindex = 0;
    if (iconstyle && spoticonid(spot) == 0) {
        static constexpr uint8_t kIconData[] = "\x08iconData";
        hasdata = findprop(spotuserprops(spot), &dataindex, kIconData);
    }
    const bool hilite = spothasflag(spot, spotflaghilite);
    // A crutch picture cannot hold an inversion: a highlighted button's look there is its exchanged
    // fill colours and its white name.
    const bool invert = hilite && !capturestate().capturing;
    const bool showname = spothasflag(spot, spotflagshowname);
    if (!showname && !spoticonid(spot) && !hasdata) {
        if (invert) hilitespotcolor(spot);
        return;
    }
    // The name's colours: white on black for a highlighted button of an antialiased window, else black
    // on white (dimmed with autoDim); a disabled button's name is grey on deep devices.
    PenNormal();
    if (hilite && (windowflags(mainglobals.appshell.currwind) & windantialiased)) {
        if (mainglobals.rendering.hascolor) tablecolours(0, 255);
    } else if (spothasflag(spot, spotflagautodim)) {
        setextforeback(255, 0);
    } else if (mainglobals.rendering.hascolor) {
        tablecolours(255, 0);
    }
    if (deep() && spothasflag(spot, spotflagdisabled)) {
        const RGBColor grey{kDisabledGrey, kDisabledGrey, kDisabledGrey};
        RGBForeColor(&grey);
    }
    // The clip: the polygon, or the bounds inset by 1; within the capture rectangle while capturing.
    RgnHandle saved = NewRgn(), clip = nilhandle;
    GetClip(saved);
    const Rect b = spotbounds(spot);
    if (style == spotpolygon2 && HandleValid(spotdata(spot))) {
        clip = polytorgn(spotdata(spot));
    } else {
        clip = NewRgn();
        Rect in = b;
        InsetRect(&in, 1, 1);
        RectRgn(clip, &in);
    }
    SectRgn(clip, saved, clip);
    if (drawpass().capturing) {
        RgnHandle cap = NewRgn();
        RectRgn(cap, &drawpass().capturerect);
        SectRgn(clip, cap, clip);
        DisposeRgn(cap);
    }
    SetClip(clip);
    Str255 name;
    spotnametext(spot, name);
    const int16_t vc = int16_t((b.top + b.bottom) >> 1), hc = int16_t((b.left + b.right) >> 1);
    bool tookhilite = false;
    auto restore = [&]() {
        SetClip(saved);
        DisposeRgn(saved);
        DisposeRgn(clip);
    };
    if (iconstyle && (spoticonid(spot) || hasdata)) {
        setspotflags2(spot, uint8_t(spotflags2(spot) & ~spotflag2iconfamily));
        if (drawfamily(spot, name, hasdata, dataindex)) {
            restore();
            return;
        }
        Rect box{int16_t(vc - kIconSide / 2), int16_t(hc - kIconSide / 2), int16_t(vc + kIconSide / 2),
                 int16_t(hc + kIconSide / 2)};
        if (showname) {
            SavedTextStyle font;
            const int16_t f = settingsword(kSettingsIconFont);
            TextFont(f ? f : GetAppFont());
            TextSize(kIconNameFontSize);
            TextFace(0);
            OffsetRect(&box, 0, -6);
            const int16_t w = StringWidth(name);
            int16_t h = int16_t(hc - (w >> 1));
            if (spottextalign(spot) == kAlignLeft) h = int16_t(b.left + kNameInset);
            if (spottextalign(spot) == kAlignRight) h = int16_t(b.right - w - kNameInset);
            MoveTo(h, int16_t(vc + 19));
            DrawString(name);
            const Rect namebox{int16_t(vc + 10), int16_t(h - 2), int16_t(vc + 22), int16_t(h + w + 2)};
            if (!deep() && spothasflag(spot, spotflagdisabled)) {
                // The grey falls on a clean box: erased and drawn again first.
                EraseRect(&namebox);
                MoveTo(h, int16_t(vc + 19));
                DrawString(name);
                greyname(spot, namebox);
            }
            if (invert) InvertRect(&namebox);
        }
        if (drawcoloricon(spot, box))
            tookhilite = hilite;
        else
            tookhilite = drawbwicon(spot, box);
        if (style == spotrectbutton && spothasflag(spot, spotflagpoparrow)) {
            const int16_t v = std::max<int16_t>(b.top, int16_t(b.bottom - 12));
            const int16_t h = std::max<int16_t>(b.left, int16_t(b.right - 28));
            const int16_t x = std::max<int16_t>(int16_t(h + CharWidth(' ')), int16_t(b.right - 16));
            paintriangle(Point{v, x}, Point{v, int16_t(x + 12)}, Point{int16_t(v + 6), int16_t(x + 6)});
        }
    } else if (showname) {
        SavedTextStyle font;
        TextFont(spottextfont(spot));
        TextSize(spottextsize(spot));
        TextFace(uint8_t(spottextface(spot)));
        FontInfo fi;
        GetFontInfo(&fi);
        const bool arrow = style == spotrectbutton && spothasflag(spot, spotflagpoparrow);
        const int16_t a = CharWidth('m');
        int16_t w = StringWidth(name);
        if (arrow) w = int16_t(w + a + CharWidth(' '));
        int16_t h = int16_t(hc - (w >> 1));
        if (spottextalign(spot) == kAlignLeft) h = int16_t(b.left + kNameInset);
        if (spottextalign(spot) == kAlignRight) h = int16_t(b.right - w - kNameInset);
        const int16_t v = int16_t(vc + fi.ascent - ((fi.ascent + fi.descent) >> 1) - 1);
        MoveTo(h, v);
        DrawString(name);
        if (arrow) {
            GrafPtr port;
            GetPort(&port);
            PenState pen;
            GetPenState(&pen);
            const int16_t y = int16_t(v - (2 * fi.ascent) / 3 + 1);
            const int16_t x =
                std::max<int16_t>(int16_t(pen.pnLoc.h + CharWidth(' ')), int16_t(b.right - a - 7));
            paintriangle(Point{y, x}, Point{y, int16_t(x + a)},
                         Point{int16_t(y + fi.ascent / 2), int16_t(x + a / 2)});
        }
        greyname(spot, Rect{int16_t(v - fi.ascent - 2), int16_t(h - 2), int16_t(v + fi.descent + 2),
                            int16_t(h + w + 2)});
    }
    restore();
    if (invert && !tookhilite) hilitespotcolor(spot);
}

void hilitespotcolor(const SpotRecord* spot) {
    const int16_t hc = mainglobals.appshell.currwind.hilitecolor;
    const bool coloured = mainglobals.rendering.hascolor && hc != 0;
    RGBColor oldhilite{}, oldback{};
    if (coloured) {
        GetHiliteColor(&oldhilite);
        GetBackColor(&oldback);
        const RGBColor back = tablecolour(spotfillback(spot)), high = tablecolour(uint8_t(hc - 1));
        RGBBackColor(&back);
        HiliteColor(&high);
    }
    // With a highlight colour the inversion exchanges the background colour with it (hilite mode);
    // without, it inverts.
    auto invertrect = [&](const Rect& r) {
        if (!coloured) return InvertRect(&r);
        PenMode(hilite);
        PaintRect(&r);
        PenNormal();
    };
    const Rect b = spotbounds(spot);
    const int16_t mid = int16_t((b.top + b.bottom) / 2), left = b.left;
    switch (spottype(spot)) {
    case spotrectbutton: {
        Rect in = b;
        InsetRect(&in, 1, 1);
        invertrect(in);
        break;
    }
    case spotroundrectbutton: {
        const int16_t corner = int16_t((b.bottom - b.top) / 2);
        if (coloured) {
            PenMode(hilite);
            PaintRoundRect(&b, corner, corner);
            PenNormal();
        } else {
            InvertRoundRect(&b, corner, corner);
        }
        FrameRoundRect(&b, corner, corner);
        break;
    }
    case spotpolygon2:
        if (HandleValid(spotdata(spot))) {
            if (coloured) {
                PenMode(hilite);
                PaintPoly(spotdata(spot));
                PenNormal();
            } else {
                InvertPoly(spotdata(spot));
            }
        }
        break;
    case buttonradio:
        if (!spothasflag(spot, spotflagmixedvalue)) {
            const Rect dot{int16_t(mid - 3), int16_t(left + 6), int16_t(mid + 3), int16_t(left + 12)};
            PaintOval(&dot);
        } else {
            mixeddash(left, int16_t((mid - 4 + mid + 3) / 2));
        }
        break;
    case buttoncheckbox:
        if (!spothasflag(spot, spotflagmixedvalue)) {
            MoveTo(int16_t(left + 4), int16_t(mid - 5));
            LineTo(int16_t(left + 13), int16_t(mid + 4));
            MoveTo(int16_t(left + 13), int16_t(mid - 5));
            LineTo(int16_t(left + 4), int16_t(mid + 4));
        } else {
            mixeddash(left, int16_t((mid - 5 + mid + 3) / 2));
        }
        break;
    default:
        break;
    }
    if (coloured) {
        HiliteColor(&oldhilite);
        RGBBackColor(&oldback);
    }
}

// The focus ring of a native control, by its kind's shape: a push button's pill reaching 2 pixels
// below it; a combo box's clickable shape (without its control, its bounds rounded by 4); a search
// field's clickable bounds 1 in at each side and 2 above its bottom, rounded by 20 (without its
// control, its bounds 2 above their bottom); any other control's content, then its structure (grown
// by 1 for a relevance bar; without its control, its bounds). The control's regions are in window
// coordinates: they are moved by the window's scroll into the card's.
constexpr int16_t kRelevanceBarStyle = 216;
constexpr int16_t kPushRingDrop = 2, kComboRingCorner = 4, kSearchRingCorner = 20, kSearchRingRise = 2;
void drawfocusring(int16_t style, Rect b, ControlRef control) {
    const bool active = windowactive();
    const WindRecord& w = mainglobals.appshell.currwind;
    RgnHandle ring = NewRgn();
    Rect at{};
    const bool placed = IsValidControlHandle(control) && (GetControlBounds(control, &at), true) &&
                        !EqualRect(&at, &kEmptyControlRect);
    // The control's region of the part, in card coordinates; false when it has none.
    const auto shape = [&](int16_t part) {
        if (!placed || GetControlRegion(control, part, ring) != noErr || EmptyRgn(ring)) return false;
        OffsetRgn(ring, int16_t(GetControl32BitValue(w.horcontrol)),
                  int16_t(GetControl32BitValue(w.vercontrol)));
        return true;
    };
    if (style == buttonpush) {
        b.bottom = int16_t(b.bottom + kPushRingDrop);
        const int16_t d = int16_t(b.bottom - b.top);
        RoundRectRgn(ring, &b, d, d);
        DrawThemeFocusRegion(ring, active);
    } else if (style == buttoncombobox) {
        if (!shape(kControlClickableMetaPart)) RoundRectRgn(ring, &b, kComboRingCorner, kComboRingCorner);
        DrawThemeFocusRegion(ring, active);
    } else if (style == buttonsearchfield) {
        Rect r = b;
        if (shape(kControlClickableMetaPart)) {
            GetRegionBounds(ring, &r);
            r.left = int16_t(r.left + 1), r.right = int16_t(r.right - 1);
        }
        r.bottom = int16_t(r.bottom - kSearchRingRise);
        RoundRectRgn(ring, &r, kSearchRingCorner, kSearchRingCorner);
        DrawThemeFocusRegion(ring, active);
    } else {
        if (shape(kControlContentMetaPart)) DrawThemeFocusRegion(ring, active);
        if (!shape(kControlStructureMetaPart)) RectRgn(ring, &b);
        if (style == kRelevanceBarStyle) InsetRgn(ring, -1, -1);
        DrawThemeFocusRegion(ring, active);
    }
    DisposeRgn(ring);
}

// What the theme drawing of a control spot draws: the spot, its theme kind and rectangle, the values
// and state, and the port's depth.
struct ThemeDraw {
    const SpotRecord* spot;
    int16_t kind;
    Rect bounds;
    const ThemeControlInfo* info;
    int16_t depth;
};

// The own drawing of a control spot's control (none: a spot drawn without one): the background its
// colour procedure sets up, then the theme control; a radio group draws its buttons where they are
// laid out.
void drawtheme(ControlRef control, void* context) {
    const ThemeDraw& d = *static_cast<const ThemeDraw*>(context);
    if (control && SetUpControlBackground(control, d.depth, mainglobals.rendering.hascolor != 0)) {
        EraseRect(&d.bounds);
        NormalizeThemeDrawingState();
    }
    if (!(spottype(d.spot) == buttonradio && control && drawradiogroup(d.spot, d.info)))
        DrawThemeControl(d.kind, &d.bounds, d.info);
}

// The text of the item a pop-up control has selected (its value, the item its menu checks); false when
// it has no menu or no such item.
bool popupitem(ControlRef control, Str255 text) {
    uint32_t menu = 0;
    int32_t size = 0;
    if (!IsValidControlHandle(control) ||
        GetControlData(control, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &size) != noErr ||
        size != sizeof menu || !IsValidMenu(menu))
        return false;
    const int32_t item = GetControl32BitValue(control);
    if (item < 1 || item > CountMenuItems(menu)) return false;
    GetMenuItemText(menu, int16_t(item), text);
    return true;
}

// The most columns of a data browser drawn in its header, and tabs or segments of a control.
constexpr int16_t kMaxDrawnColumns = 32, kMaxDrawnItems = 32;
// The room a focused pop-up's ring takes on every side of its bounds.
constexpr int16_t kPopupRingRoom = 4;

// The image-well probe's world, its pixel read, the document window's brush it is drawn over; the
// button face a broken well's interior is patched with, and the patch's place in the drawn area.
constexpr int16_t kProbeSide = 64, kProbeDepth = 16, kProbePixel = 32;
constexpr ThemeBrush kProbeBrush = 15, kWellFaceBrush = 29;
constexpr int16_t kWellInset = 8, kWellTopDrop = 3, kWellCorner = 8;

bool emptywelldrawswhite(const RGBColor* erase) {
    const Rect area{0, 0, kProbeSide, kProbeSide};
    GWorldPtr world = 0;
    if (NewGWorld(&world, kProbeDepth, &area, nilhandle, 0, 0) != noErr || !world) return false;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    GetGWorld(&savedport, &saveddevice);
    SetGWorld(world, 0);
    ClipRect(&area);
    ThemeDrawingState state = 0;
    GetThemeDrawingState(&state);
    NormalizeThemeDrawingState();
    SetThemeBackground(kProbeBrush, kProbeDepth, true);
    if (erase) RGBBackColor(erase);
    EraseRect(&area);
    const ThemeControlInfo empty{};
    DrawThemeControl(kThemeControlImageWell, &area, &empty);
    RGBColor middle{};
    GetCPixel(kProbePixel, kProbePixel, &middle);
    SetThemeDrawingState(state, true);
    SetGWorld(savedport, saveddevice);
    DisposeGWorld(world);
    return middle.red == 0xFFFF && middle.green == 0xFFFF && middle.blue == 0xFFFF;
}

bool imagewellisbroken() {
    RenderingOwn& own = renderingown();
    if (own.wellprobed) return own.wellbroken != 0;
    own.wellprobed = 1;
    own.wellbroken = emptywelldrawswhite(nullptr) ? 1 : 0;
    return own.wellbroken != 0;
}

void DrawNewControlSpot(const SpotRecord* spot, Handle list, int16_t index, CGrafPtr port) {
    const int16_t style = spottype(spot);
    const int16_t kind = themekind(style);
    if (!kind || !IsValidPort(port)) return;
    setspotbeingdrawn(list, index);
    const Rect b = spotbounds(spot);
    if ((style == buttonradio || style == buttoncheckbox) &&
        (b.right - b.left < kMinCheckWidth || b.bottom - b.top < kMinCheckHeight)) {
        clearspotbeingdrawn();
        return;
    }
    ThemeDrawingState state = 0;
    GetThemeDrawingState(&state);
    NormalizeThemeDrawingState();
    // In a card window the spot's live control is put up (made or refreshed from the record) for the
    // draw and put down again afterwards; the record in the list keeps the control.
    const WindRecord& w = mainglobals.appshell.currwind;
    SpotRecord live;
    const bool withcontrol = w.window && getspotat(list, index, &live);
    if (withcontrol) {
        const ControlRef up = docontrolup(&live, list == w.backspots);
        putspotat(list, index, &live);
        // A spot whose control cannot be made is not drawn (and has nothing to put down).
        if (!up) {
            SetThemeDrawingState(state, true);
            clearspotbeingdrawn();
            return;
        }
        spot = &live;
    }
    ThemeControlInfo info;
    controlvalues(spot, &info);
    // Indeterminate bars and chasing arrows show the frame their animation is at.
    if (style == buttonindeterminatebar || style == buttonchasingarrows) info.frame = throbberframe();
    const bool inactive =
        spothasflag(spot, spotflagdisabled) || (spothasflag(spot, spotflagautodim) && !windowactive());
    if (inactive)
        info.state = kThemeStateInactive;
    else if (spothasflag(spot, spotflaghilite) && pressable(style))
        info.state = kThemeStatePressed;
    // A group box's title is its text, or the check box or pop-up its control has there.
    const ControlRef made = withcontrol ? ControlRef(uint32_t(peek32(spot, spotcontroloff))) : 0;
    const int16_t proc = IsValidControlHandle(made) ? GetControlProcID(made) : int16_t(0);
    if (proc == kControlGroupBoxCheckBoxProc || proc == kControlGroupBoxSecondaryCheckBoxProc)
        info.grouptitle = kThemeGroupTitleCheckBox;
    if (proc == kControlGroupBoxPopupButtonProc || proc == kControlGroupBoxSecondaryPopupButtonProc)
        info.grouptitle = kThemeGroupTitlePopup;
    // A pop-up shows its selected item, not its name (its control has no title width); without a
    // menu, its name.
    Str255 title;
    if (!((style == buttonpopupmenu || info.grouptitle == kThemeGroupTitlePopup) && withcontrol &&
          popupitem(made, title)))
        spotnametext(spot, title);
    info.title = title;
    info.font = spottextfont(spot);
    info.size = spottextsize(spot);
    info.face = uint8_t(spottextface(spot));
    info.align = spottextalign(spot);
    // A live control draws its text in its control font.
    if (withcontrol)
        controlfontfor(ControlRef(uint32_t(peek32(spot, spotcontroloff))), &info.font, &info.size,
                       &info.face);
    // The control draws within its drawn bounds (its focus ring's room included) grown by 1, a pop-up
    // menu's joined with its frame's overhang, or with its focus ring all round.
    RgnHandle saved = NewRgn(), clip = NewRgn();
    GetClip(saved);
    Rect area;
    lowcalc(spot, &area);
    if (style == buttonpopupmenu) {
        Rect u = b;
        if (spothasflag(spot, spotflagfocushilite)) {
            InsetRect(&u, -kPopupRingRoom, -kPopupRingRoom);
        } else {
            u.left = int16_t(u.left - 2), u.right = int16_t(u.right + 2);
            u.bottom = int16_t(u.bottom + 5);
        }
        UnionRect(&area, &u, &area);
    }
    InsetRect(&area, -1, -1);
    // In the card window a control draws only within the window's interior (less its scroll bars);
    // into a picture, a capture or a port of its own (a graphics world, a page) wherever it lies.
    const bool onscreen =
        w.window && port == windowport() && !drawpass().capturing && !IsPortPictureBeingDefined(port);
    Rect inside{};
    if (onscreen) getinterior(&inside);
    const bool shown = !onscreen || SectRect(&area, &inside, &area);
    RectRgn(clip, &area);
    SectRgn(clip, saved, clip);
    SetClip(clip);
    // A data browser shows its columns in its header.
    ThemeBrowserColumn columns[kMaxDrawnColumns];
    Str255 columntitles[kMaxDrawnColumns];
    if (style == buttondatabrowser && withcontrol) {
        info.columncount = browsercolumns(spot, columns, columntitles, kMaxDrawnColumns);
        info.columns = columns;
    }
    // Tabs and segmented controls show their control's items.
    Str255 itemtitles[kMaxDrawnItems];
    const uint8_t* items[kMaxDrawnItems];
    if (withcontrol && (style == buttontabs || style == buttonsegmented)) {
        const ControlRef c = ControlRef(uint32_t(peek32(spot, spotcontroloff)));
        const int16_t n =
            IsValidControlHandle(c) ? std::min<int16_t>(CountControlItems(c), kMaxDrawnItems) : 0;
        for (int16_t k = 0; k < n; k++) {
            const std::string t = GetControlDataText(c, int16_t(k + 1), kControlItemTitleTag);
            itemtitles[k][0] = uint8_t(std::min<size_t>(t.size(), 255));
            std::memcpy(itemtitles[k] + 1, t.data(), itemtitles[k][0]);
            items[k] = itemtitles[k];
            uint8_t on = 1;
            int32_t size = 0;
            GetControlData(c, int16_t(k + 1), kControlItemEnabledTag, 1, &on, &size);
            if (!on) info.itemsoff |= 1u << k;
        }
        info.items = items;
        info.itemcount = n;
    }
    // A push button, bevel button, round button or image well shows its control's content.
    IconImage graphic;
    if (withcontrol &&
        (style == buttonpush || style == buttonbevel || style == buttonround || style == buttonimagewell)) {
        PicHandle picture = nilhandle;
        if (contentgraphic(ControlRef(uint32_t(peek32(spot, spotcontroloff))), &graphic, &picture)) {
            if (picture)
                info.picture = picture;
            else
                info.image = &graphic;
        }
    }
    // A live control is drawn through its draw handlers; its own drawing first erases its rectangle
    // with the background its colour procedure sets up, when it sets one up.
    ThemeDraw draw{spot, kind, b, &info, GetPixDepth(GetPortPixMap(port))};
    const ControlRef control = withcontrol ? ControlRef(uint32_t(peek32(spot, spotcontroloff))) : 0;
    if (shown) {
        if (IsValidControlHandle(control))
            SendControlDrawEvent(control, 0, drawtheme, &draw);
        else
            drawtheme(0, &draw);
        // An empty image well the theme draws white shows the button face inside; an image well
        // shows its picture inside its frame.
        if (style == buttonimagewell && !spoticonid(spot) && imagewellisbroken()) {
            Rect well = area;
            InsetRect(&well, kWellInset, kWellInset);
            well.top = int16_t(well.top + kWellTopDrop);
            well.bottom = int16_t(well.bottom - 1);
            well.right = int16_t(well.right + 1);
            if (well.top < well.bottom && well.left < well.right) {
                NormalizeThemeDrawingState();
                SetThemePen(kWellFaceBrush, draw.depth, mainglobals.rendering.hascolor != 0);
                PaintRoundRect(&well, kWellCorner, kWellCorner);
            }
        }
        if (style == buttonimagewell) mainglobals.hooks.spotpicture.drawpictureinfo(spotbytes(spot));
        // The card drawing rings the spots that are not native controls itself.
        if (spothasflag(spot, spotflagfocushilite) && isversion4spot(spotbytes(spot)))
            drawfocusring(style, b, control);
    }
    SetClip(saved);
    DisposeRgn(clip);
    DisposeRgn(saved);
    if (withcontrol) {
        docontroldown(&live);
        putspotat(list, index, &live);
    }
    SetThemeDrawingState(state, true);
    clearspotbeingdrawn();
}
