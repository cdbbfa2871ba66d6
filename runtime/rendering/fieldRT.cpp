// Field spots drawn with a card (see fieldRT.h).
#include "runtime/rendering/fieldRT.h"

#include "platform/process/SystemLog.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/renderingown.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstring>

namespace {

// The drawing modes that ask for the outline of a field without a frame, and the mode once the field
// has drawn something of its own.
constexpr int16_t kModeFields = 2, kModeNothing = 3, kModeAll = 4;
// The theme brush of a document window's background, which a themed field fill erases with.
constexpr int16_t kDocumentWindowBrush = 15;
// No ruled line is drawn this near the top of the view of a field with wide margins.
constexpr int32_t kWideRuleMargin = 4;
// The colour of the theme frame drawn around editable fields.
constexpr RGBColor kEditFrameColour{0x8000, 0x8000, 0x8000};

// The text colours: black on white, dimmed with autoDim.
void textcolours(const SpotRecord* spot) {
    spotforeback(spot, 255, 0, setextforeback);
}

bool highlighted() {
    const WindowRef w = mainglobals.appshell.currwind.window;
    return w && windowseam().IsWindowHilited(w);
}

// Whether the list is one that a card window shows now (its card's or its background's).
bool shownlist(Handle list) {
    WindowSeam& ws = windowseam();
    for (int16_t i = 0, n = ws.windowcount(); i < n; i++) {
        const WindRecord* r = ws.windowrecord(i);
        if (r && r->window && (r->cardspots == list || r->backspots == list)) return true;
    }
    return false;
}

// Whether the field's stored text has no characters.
bool storedempty(const SpotRecord* spot) {
    int32_t start = 0, end = 0;
    return packedtextrange(spotdata(spot), &start, &end) == 0 && end <= start;
}

// A plain or scrolling field with no characters, no ruled lines and no ruler shows nothing of an
// instance: it is drawn without one, so that a card of empty fields needs no fonts. (An empty text has
// nothing to scroll, so its bar needs no laid-out height either.)
bool showsnotext(const SpotRecord* spot) {
    const int16_t style = spottype(spot);
    if ((style != spotfield && style != spotscrollingfield) || spothasflag(spot, spotflagshowlines) ||
        (spotflags2(spot) & spotflag2showruler))
        return false;
    return storedempty(spot);
}

// The instance that draws the field's text: the open field's while it is being edited, the field's own
// when it keeps one, else a new one over the field's rectangles holding its stored text (made with
// messages locked). A text field of a card shown keeps the new one, laid out, until its text, style or
// rectangle changes or its card is left; *temporary when the caller disposes of it.
WEReference fieldinstance(SpotRecord* spot, Handle list, int16_t index, bool* temporary) {
    *temporary = false;
    TextEngineSeam& te = textengine();
    const bool textfield = spottype(spot) == spotfield || spottype(spot) == spotscrollingfield;
    const LiveObject& open = liveobjects().field;
    if (open.text && open.index >= 0 && open.list == list && open.index == index) {
        te.SetDontWrapFlag(open.text, spothasflag(spot, spotflagdontwrap));
        te.SetScrollBarFlag(open.text, fieldcanscroll(spotbytes(spot)) != 0);
        return open.text;
    }
    if (textfield && spottextinstance(spot)) {
        const WEReference we = spottextinstance(spot);
        te.SetScrollBarFlag(we, spottype(spot) == spotscrollingfield);
        return we;
    }
    if (showsnotext(spot)) return 0;
    const uint8_t saved = mainglobals.interpreter.lockmessages;
    mainglobals.interpreter.lockmessages = 1;
    if (textfield && shownlist(list)) {
        SpotRecord stored;
        const WEReference we = getspotat(list, index, &stored) ? makefieldinstance(spotbytes(&stored)) : 0;
        mainglobals.interpreter.lockmessages = saved;
        if (!we) return 0;
        putspotat(list, index, &stored);
        *spot = stored;
        te.SetScrollBarFlag(we, fieldcanscroll(spotbytes(spot)) != 0);
        te.SetFieldMargins(spotbytes(spot), we);
        return we;
    }
    LongRect dest, view;
    ldestview(spotbytes(spot), &dest, &view);
    const WEReference we = createwerec(spotbytes(spot), &dest, &view);
    mainglobals.interpreter.lockmessages = saved;
    if (!we) return 0;
    *temporary = true;
    // A list shows each line as it is: its lines never wrap. A field that does not wrap breaks its
    // lines only after returns, laid out again with that break.
    if (!textfield) te.SetDontWrapFlag(we, true);
    if (textfield && spothasflag(spot, spotflagdontwrap)) {
        te.SetDontWrapFlag(we, true);
        te.WEInstallCrOnlyHook(we);
        te.WECalText(we);
    }
    te.SetScrollBarFlag(we, fieldcanscroll(spotbytes(spot)) != 0);
    te.SetFieldMargins(spotbytes(spot), we);
    return we;
}

// Draws the instance's text into the port over what is there, clipped to its view.
void drawtext(WEReference we, CGrafPtr port) {
    TextEngineSeam& te = textengine();
    const GrafPtr oldport = te.WEGetPort(we);
    te.WESetPort(port, we);
    LongRect v;
    te.WEGetViewRect(&v, we);
    const Rect view{int16_t(v.top), int16_t(v.left), int16_t(v.bottom), int16_t(v.right)};
    RgnHandle oldclip = NewRgn(), clip = NewRgn();
    GetClip(oldclip);
    RectRgn(clip, &view);
    SectRgn(clip, oldclip, clip);
    SetClip(clip);
    ThemeDrawingState theme = 0;
    GetThemeDrawingState(&theme);
    NormalizeThemeDrawingState();
    const int16_t inhibited = te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    te.WESetErase(false, we);
    mainglobals.rendering.fieldtextdrawing = 1;
    te.WEUpdate(nilhandle, we);
    mainglobals.rendering.fieldtextdrawing = 0;
    te.WESetErase(true, we);
    if (inhibited) te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    SetThemeDrawingState(theme, true);
    SetClip(oldclip);
    DisposeRgn(oldclip);
    DisposeRgn(clip);
    te.WESetPort(oldport, we);
}

// The line of the line table that holds the offset.
int32_t lineof(WEReference we, int32_t offset) {
    TextEngineSeam& te = textengine();
    const int32_t n = te.WECountLines(we);
    for (int32_t i = 0; i < n; i++) {
        int32_t start = 0, end = 0;
        te.WEGetLineRange(i, &start, &end, we);
        if (offset < end || i == n - 1) return i;
    }
    return 0;
}

// The top of a line in the port, and its height.
int32_t linetop(WEReference we, int32_t line, int16_t* height) {
    int32_t start = 0, end = 0;
    textengine().WEGetLineRange(line, &start, &end, we);
    LongPt p{};
    textengine().WEGetPoint(start, 0, &p, height, we);
    return p.v;
}

// The dotted lines of a field that shows its lines: one at the top of every visible line after the
// first, then on at the last line's height down to the bottom of the view; none within the wide
// margin at the view's top.
void ruledlines(const SpotRecord* spot, WEReference we) {
    TextEngineSeam& te = textengine();
    Pattern dots;
    std::memset(dots.pat, 0xAA, 8);
    PenNormal();
    PenPat(&dots);
    PenMode(patOr);
    const int32_t m = spothasflag(spot, spotflagwidemargins) ? kWideRuleMargin : 0;
    LongRect v;
    te.WEGetViewRect(&v, we);
    const int32_t n = te.WECountLines(we);
    if (n <= 0) return;
    const LongPt probe{v.top - 3 + m, v.left};
    int8_t edge = 0;
    const int32_t first = lineof(we, te.WEGetOffset(&probe, &edge, we)) + 1;
    auto rule = [&](int32_t y) {
        if (y <= v.top + m) return;
        MoveTo(int16_t(v.left), int16_t(y));
        LineTo(int16_t(v.right), int16_t(y));
    };
    int16_t height = 0;
    int32_t y = linetop(we, 0, &height);
    for (int32_t line = first; line < n; line++) {
        const int32_t top = linetop(we, line, &height);
        if (top >= v.bottom) {
            PenNormal();
            return;
        }
        y = top;
        rule(y);
    }
    // Below the text the lines go on at the last line's height; a line of no height ends them.
    linetop(we, n - 1, &height);
    if (height > 0)
        for (y += height; y < v.bottom; y += height) rule(y);
    PenNormal();
}

}  // namespace

// The initial feature word of an instance made from loose settings.
constexpr uint32_t kLooseInstanceOptions = 4096;

WEReference westupidtext(const LongRect* dest, const LongRect* view, Handle packed, Handle* userprops,
                         int16_t dontwrap, int16_t scrollbar, int16_t readonly, int16_t monostyled) {
    TextEngineSeam& te = textengine();
    WEReference we = 0;
    if (te.WENew(dest, view, kLooseInstanceOptions, &we) != 0 || !we) {
        WriteSystemLog(kSystemLogNotice, "Failed to create WERec!\n");
        return 0;
    }
    te.WEFeatureFlag(2, weBitClear, we);
    te.WEFeatureFlag(7, weBitSet, we);
    te.WEFeatureFlag(10, weBitSet, we);
    te.weconfigure(dontwrap != 0, scrollbar != 0, false, readonly != 0, monostyled != 0, we);
    if (scrollbar) te.WEInstallScrollCallbackHook(we);
    if (validhandle(packed)) weunpacktext(packed, userprops, we, 1);
    return we;
}

WEReference weoldstupidtext(const LongRect* dest, const LongRect* view, Handle packed, Handle* userprops,
                            int16_t dontwrap, int16_t scrollbar) {
    return westupidtext(dest, view, packed, userprops, dontwrap, scrollbar, 0, 0);
}

namespace {
// The field's instance made with messages locked, stored as its `textinstance` unless it is a list.
WEReference keptinstance(const LongRect* dest, const LongRect* view, uint8_t* spot, int16_t readonly,
                         int16_t monostyled, bool features) {
    if (!spot) return 0;
    uint8_t& lock = mainglobals.interpreter.lockmessages;
    const uint8_t saved = lock;
    lock = 1;
    const WEReference we = createwerec(spot, dest, view);
    lock = saved;
    if (we && features) {
        TextEngineSeam& te = textengine();
        te.WEFeatureFlag(weFReadOnly, readonly ? weBitSet : weBitClear, we);
        te.WEFeatureFlag(weFMonoStyled, monostyled ? weBitSet : weBitClear, we);
    }
    const int16_t style = peek16(spot, spottypeoff);
    if (style != spotlistfield && style != spotscrollinglist) poke32(spot, spottextinstanceoff, int32_t(we));
    return we;
}
}  // namespace

WEReference westupidertext(const LongRect* dest, const LongRect* view, uint8_t* spot, void*, void*,
                           int16_t readonly, int16_t monostyled) {
    return keptinstance(dest, view, spot, readonly, monostyled, true);
}

WEReference weoldstupidertext(const LongRect* dest, const LongRect* view, uint8_t* spot) {
    return keptinstance(dest, view, spot, 0, 0, false);
}

void wefakecontrol(SpotRecord* spot, WEReference we) {
    const int16_t style = spottype(spot);
    if (style != spotscrollingfield && style != spotscrollinglist) return;
    TextEngineSeam& te = textengine();
    LongRect dest{}, view{};
    if (we) {
        te.WEGetDestRect(&dest, we);
        te.WEGetViewRect(&view, we);
    } else {
        ldestview(spotbytes(spot), &dest, &view);
    }
    Rect margins, bar;
    fldmargins(spotbytes(spot), &margins);
    controlrect(spotbytes(spot), &bar);
    // An empty text has nothing to scroll, however high its one empty line is: its height is none, with
    // an instance or without (the line's height would need the fonts' metrics).
    const bool empty = we ? te.WEGetTextLength(we) == 0 : storedempty(spot);
    const int32_t laidout = dest.bottom - dest.top, height = empty ? 0 : laidout;
    const int32_t visible = (view.bottom - view.top) - margins.top - margins.bottom;
    int32_t scroll = getfieldscroll(spotbytes(spot));
    if (visible >= height) {
        // Everything fits: the text sits at the top margin, unscrolled.
        if (we) {
            LongRect moved = dest;
            moved.top = view.top + margins.top;
            moved.bottom = moved.top + laidout;
            te.WESetDestRect(&moved, we);
        }
        setfieldscroll(spotbytes(spot), 0);
        scroll = 0;
    }
    const int32_t maximum = std::max<int32_t>(0, height - visible);
    DrawScrollBarInPort(&bar, std::clamp(scroll, int32_t(0), maximum), 0, maximum,
                        std::max<int32_t>(visible, 0),
                        highlighted() || !mainglobals.appshell.currwind.window);
}

void editframe(const Rect& r, bool active) {
    PenNormal();
    const RGBColor c = active ? kEditFrameColour : RGBColor{0xB000, 0xB000, 0xB000};
    RGBForeColor(&c);
    FrameRect(&r);
    restcolor();
}

void LowDrawField(SpotRecord* spot, int16_t mode, Handle list, int16_t index, int16_t depth, CGrafPtr port) {
    (void)depth;
    const Rect bounds = spotbounds(spot);
    const bool aslist = islist(spotbytes(spot)) != 0;
    // The background: a theme fill erases with the document background; a fill paints the pattern
    // over the shadow.
    if (spotthemefill(spot)) {
        NormalizeThemeDrawingState();
        const int16_t screendepth = GetPixDepth(GetPortPixMap(port));
        SetThemeBackground(kDocumentWindowBrush, screendepth, mainglobals.rendering.hascolor != 0);
        EraseRect(&bounds);
        SetThemeBackground(windowbrush(&mainglobals.appshell.currwind), screendepth,
                           mainglobals.rendering.hascolor != 0);
    } else if (spotshowfill(spot)) {
        if (paintshadow(spot, bounds)) restcolor();
        const Pattern fill = spotfillpat(spot);
        PenPat(&fill);
        if (!aslist) spotforeback(spot, spotfillfore(spot), spotfillback(spot), setfillforeback);
        PaintRect(&bounds);
        mode = kModeNothing;
    }
    // The frame with the field's pen; a list's text colours.
    if (spotshowpen(spot)) {
        PenNormal();
        const Pattern pen = spotpenpat(spot);
        PenPat(&pen);
        PenSize(spotpenwidth(spot), spotpenheight(spot));
        spotforeback(spot, spotpenfore(spot), spotpenback(spot), setpenforeback);
        FrameRect(&bounds);
        if (aslist) textcolours(spot);
        mode = kModeNothing;
    } else if (mode == kModeFields || mode == kModeAll) {
        // The outline of a field that shows no frame, one pixel outside it.
        PenNormal();
        grayoutline(bounds);
    }
    PenNormal();
    restcolor();
    textcolours(spot);
    // A list field with a card window to show it in draws through its list.
    if (aslist && mainglobals.appshell.currwind.window) {
        drawthelist(spot, list, index);
        restcolor();
        return;
    }
    lockscreen();
    bool temporary = false;
    const WEReference we = fieldinstance(spot, list, index, &temporary);
    if (we) {
        // The scroll bar first: it may move the text of a field that fits to its top.
        wefakecontrol(spot, we);
        drawtext(we, port);
        if (spothasflag(spot, spotflagshowlines)) ruledlines(spot, we);
        // The ruler strip shows the image of a ruler for the text's selection.
        mainglobals.hooks.fieldruler.drawruler(spotbytes(spot), we,
                                               highlighted() || !mainglobals.appshell.currwind.window);
    } else {
        wefakecontrol(spot, 0);
    }
    // The field's scroll may have been put back to 0: the list entry keeps it.
    SpotRecord stored;
    if (getspotat(list, index, &stored) &&
        getfieldscroll(spotbytes(&stored)) != getfieldscroll(spotbytes(spot))) {
        setfieldscroll(spotbytes(&stored), getfieldscroll(spotbytes(spot)));
        putspotat(list, index, &stored);
    }
    if (spothasflag(spot, spotflagshowframe)) {
        Rect frame = bounds;
        if (spotshowpen(spot)) InsetRect(&frame, 1, 1);
        editframe(frame, highlighted() || !mainglobals.appshell.currwind.window);
    }
    if (temporary) textengine().WEDispose(we);
    unlockscreen();
    restcolor();
}
