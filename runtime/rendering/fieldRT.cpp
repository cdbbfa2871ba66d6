// Field spots drawn with a card (see fieldRT.h).
#include "runtime/rendering/fieldRT.h"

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
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cstring>

namespace {

// The drawing modes that ask for the outline of a field without a frame, and the mode once the field
// has drawn something of its own.
constexpr int16_t kModeFields = 2, kModeNothing = 3, kModeAll = 4;
// The theme brush of a document window's background, which a themed field fill erases with.
constexpr int16_t kDocumentWindowBrush = 15;
// The colour of the theme frame drawn around editable fields.
constexpr RGBColor kEditFrameColour{0x8000, 0x8000, 0x8000};

RGBColor tablecolour(uint8_t index) {
    RGBColor c{0, 0, 0};
    if (HandleValid(mainglobals.rendering.curclut) && CTabEntry(mainglobals.rendering.curclut, index, &c))
        return c;
    CTabHandle standard = GetCTable(8);
    if (!CTabEntry(standard, index, &c)) c = RGBColor{0, 0, 0};
    DisposeCTable(standard);
    return c;
}

// With autoDim the dimming routine; otherwise, with colour, the table colours.
void foreback(const SpotRecord* spot, uint8_t fore, uint8_t back, void (*dimming)(uint8_t, uint8_t)) {
    if (spothasflag(spot, spotflagautodim)) {
        dimming(fore, back);
        return;
    }
    if (!mainglobals.rendering.hascolor) return;
    const RGBColor f = tablecolour(fore), b = tablecolour(back);
    RGBForeColor(&f);
    RGBBackColor(&b);
}

// The text colours: black on white, dimmed with autoDim.
void textcolours(const SpotRecord* spot) {
    foreback(spot, 255, 0, setextforeback);
}

bool highlighted() {
    const WindowRef w = mainglobals.appshell.currwind.window;
    return w && windowseam().IsWindowHilited(w);
}

// The theme frame of an editable field: a band one pixel wide around the rectangle, its inside
// untouched.
void editframe(const Rect& r, bool active) {
    PenNormal();
    const RGBColor c = active ? kEditFrameColour : RGBColor{0xB000, 0xB000, 0xB000};
    RGBForeColor(&c);
    FrameRect(&r);
    restcolor();
}

// The instance that draws the field's text: the field's own when it keeps one, else a new one over the
// field's rectangles holding its stored text (made with messages locked); *temporary when the caller
// disposes of it.
WEReference fieldinstance(SpotRecord* spot, bool* temporary) {
    *temporary = false;
    TextEngineSeam& te = textengine();
    const bool textfield = spottype(spot) == spotfield || spottype(spot) == spotscrollingfield;
    if (textfield && spottextinstance(spot)) {
        const WEReference we = spottextinstance(spot);
        te.SetScrollBarFlag(we, spottype(spot) == spotscrollingfield);
        return we;
    }
    LongRect dest, view;
    ldestview(spotbytes(spot), &dest, &view);
    const uint8_t saved = mainglobals.interpreter.lockmessages;
    mainglobals.interpreter.lockmessages = 1;
    const WEReference we = createwerec(spotbytes(spot), &dest, &view);
    mainglobals.interpreter.lockmessages = saved;
    if (!we) return 0;
    *temporary = true;
    // A list shows each line as it is: its lines never wrap.
    if (!textfield) te.SetDontWrapFlag(we, true);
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

}  // namespace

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
    const int32_t height = dest.bottom - dest.top;
    const int32_t visible = (view.bottom - view.top) - margins.top - margins.bottom;
    int32_t scroll = getfieldscroll(spotbytes(spot));
    if (visible >= height) {
        // Everything fits: the text sits at the top margin, unscrolled.
        if (we) {
            LongRect moved = dest;
            moved.top = view.top + margins.top;
            moved.bottom = moved.top + height;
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
        if (const int16_t s = spotshadow(spot)) {
            shadowpat(spotmode(spot));
            Rect shade = bounds;
            OffsetRect(&shade, s, s);
            PaintRect(&shade);
            PenNormal();
            restcolor();
        }
        const Pattern fill = spotfillpat(spot);
        PenPat(&fill);
        if (!aslist) foreback(spot, spotfillfore(spot), spotfillback(spot), setfillforeback);
        PaintRect(&bounds);
        mode = kModeNothing;
    }
    // The frame with the field's pen; a list's text colours.
    if (spotshowpen(spot)) {
        PenNormal();
        const Pattern pen = spotpenpat(spot);
        PenPat(&pen);
        PenSize(spotpenwidth(spot), spotpenheight(spot));
        foreback(spot, spotpenfore(spot), spotpenback(spot), setpenforeback);
        FrameRect(&bounds);
        if (aslist) textcolours(spot);
        mode = kModeNothing;
    } else if (mode == kModeFields || mode == kModeAll) {
        // The outline of a field that shows no frame, one pixel outside it.
        PenNormal();
        Pattern grey;
        std::memcpy(grey.pat, mainglobals.appshell.graypattern, 8);
        PenPat(&grey);
        Rect outline = bounds;
        InsetRect(&outline, -1, -1);
        FrameRect(&outline);
    }
    PenNormal();
    restcolor();
    textcolours(spot);
    lockscreen();
    bool temporary = false;
    const WEReference we = fieldinstance(spot, &temporary);
    if (we) {
        // The scroll bar first: it may move the text of a field that fits to its top.
        wefakecontrol(spot, we);
        drawtext(we, port);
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
