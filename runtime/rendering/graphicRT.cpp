// Graphic spots: fills, pens, the composite drawing, text graphics and groups; see graphicRT.h.
#include "runtime/rendering/graphicRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/columnlayoutRT.h"
#include "runtime/rendering/crutchdrawRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cstring>

namespace {

// ---- colours: the idiom every spot routine shares ----

bool colourdevice(int16_t depth) {
    return depth > 1 && mainglobals.rendering.hascolor;
}

// ---- pen and fill setup ----

void fillsetup(const SpotRecord* spot, int16_t depth) {
    if (int8_t brush = spotthemefill(spot)) {
        NormalizeThemeDrawingState();
        SetThemePen(brush, depth, colourdevice(depth));
        return;
    }
    penmode(spotmode(spot));
    const Pattern pat = spotfillpat(spot);
    PenPat(&pat);
    spotforeback(spot, spotfillfore(spot), spotfillback(spot), setfillforeback);
}

void pensetup(const SpotRecord* spot, int16_t depth) {
    if (int8_t brush = spotthemepen(spot)) {
        NormalizeThemeDrawingState();
        SetThemePen(brush, depth, colourdevice(depth));
        PenSize(spotpenwidth(spot), spotpenheight(spot));
        return;
    }
    penmode(spotmode(spot));
    const Pattern pat = spotpenpat(spot);
    PenPat(&pat);
    PenSize(spotpenwidth(spot), spotpenheight(spot));
    spotforeback(spot, spotpenfore(spot), spotpenback(spot), setpenforeback);
}

// The rectangle inset by the pen size when the pen shows; false when that leaves nothing.
bool fillrect(const SpotRecord* spot, const Rect& r, Rect* out) {
    *out = r;
    if (spotshowpen(spot)) InsetRect(out, spotpenwidth(spot), spotpenheight(spot));
    return !EmptyRect(out);
}

// ---- the table of styles: fill, pen and grey outline ----

enum class Outline { rect, oval, textrect };

struct GraphicStyle {
    int16_t style;
    void (*fill)(SpotRecord*, int16_t);  // none for a line
    void (*stroke)(SpotRecord*, int16_t);
    Outline outline;
    bool pictureinfo;  // the picture information is drawn between fill and pen
};

const GraphicStyle kGraphicStyles[] = {
    {spotrectangle, LowFillRectangleGrc, LowStrokeRectangleGrc, Outline::rect, true},
    {spotroundrect, LowFillRoundRectGrc, LowStrokeRoundRectGrc, Outline::rect, true},
    {spotoval, LowFillOvalGrc, LowStrokeOvalGrc, Outline::oval, true},
    {spotline, nullptr, LowStrokeLineGrc, Outline::rect, false},
    {spotpolygon, LowFillPolygonGrc, LowStrokePolygonGrc, Outline::rect, true},
    {spottextgraphic, LowFillTextGrc, LowStrokeTextGrc, Outline::textrect, true},
    {spotarc, LowFillArcGrc, LowStrokeArcGrc, Outline::rect, true},
};

const GraphicStyle* graphicstyle(int16_t style) {
    for (const GraphicStyle& g : kGraphicStyles)
        if (g.style == style) return &g;
    return nullptr;
}

void greyoutline(const SpotRecord* spot, Outline outline) {
    PenNormal();
    Pattern grey;
    std::copy(std::begin(mainglobals.appshell.graypattern), std::end(mainglobals.appshell.graypattern),
              grey.pat);
    PenPat(&grey);
    Rect r = spotbounds(spot);
    switch (outline) {
    case Outline::rect:
        FrameRect(&r);
        break;
    case Outline::oval:
        FrameOval(&r);
        break;
    case Outline::textrect:
        if (spotshowpen(spot)) InsetRect(&r, spotpenwidth(spot), spotpenheight(spot));
        InsetRect(&r, -1, -1);
        FrameRect(&r);
        break;
    }
}

// The composite drawing: fill, picture information, pen, a text graphic's text, the grey outline.
void composite(SpotRecord* spot, const GraphicStyle& g, int16_t mode, int16_t depth) {
    const bool showpen = spotshowpen(spot) != 0, showfill = spotshowfill(spot) != 0;
    if (g.fill ? (showpen || showfill) : showpen) mode = 3;
    const bool outline = mode == 0 || mode == 4;
    capturestate().capturing = 0;
    // A window that draws through Quartz draws the shapes from their recorded crutch, antialiased;
    // the outline page stands for a spot that shows neither pen nor fill.
    if (drawpass().gWindowUsesQuartz && crutchable(spot)) {
        // A text graphic's text is recorded as the crutch's last page, limited to its view.
        SpotRecord copy = *spot;
        const CrutchPicture text = [&copy]() { LowDrawTextGrcText(&copy, 1); };
        drawquartzspot(spot, drawpass().drawlist, outline ? 1 : 0,
                       g.style == spottextgraphic ? std::span<const CrutchPicture>(&text, 1)
                                                  : std::span<const CrutchPicture>());
        return;
    }
    if (g.fill && showfill) g.fill(spot, depth);
    // An image graphic's picture lies over its fill and under its pen.
    if (g.pictureinfo) mainglobals.hooks.spotpicture.drawpictureinfo(spotbytes(spot));
    if (showpen) g.stroke(spot, depth);
    if (g.style == spottextgraphic && HandleValid(spotdata(spot))) LowDrawTextGrcText(spot, 1);
    if (outline) greyoutline(spot, g.outline);
}

// The round rectangle's fill: corners shrink with the inset, each at least 0.
void fillroundrect(const SpotRecord* spot) {
    const Rect b = spotbounds(spot);
    int16_t cw = spotcornerwidth(spot), ch = spotcornerheight(spot);
    Rect r = b;
    if (spotshowpen(spot)) {
        if (!fillrect(spot, b, &r)) return;
        cw = int16_t(std::max(0, cw - 2 * spotpenwidth(spot)));
        ch = int16_t(std::max(0, ch - 2 * spotpenheight(spot)));
        if (cw == 0 && ch == 0) {
            PaintRect(&r);
            return;
        }
    }
    PaintRoundRect(&r, cw, ch);
}

// The text begin comment, its data the justification of the text graphic's trailer, or the text end.
void textcomment(int16_t kind, const SpotRecord* spot) {
    if (kind != kPicTextBegin) return PicComment(kind, 0, nilhandle);
    const Handle data = spotdata(spot);
    int16_t just = kJustLeft;
    if (GetHandleSize(data) >= Size(sizeof(TextTrailer)) + 2)
        std::memcpy(&just, HandlePtr(data) + GetHandleSize(data) - sizeof(TextTrailer), 2);
    uint8_t begin[kPicTextBeginSize] = {just == kJustCenter  ? kPicTextJustCentre
                                        : just == kJustRight ? kPicTextJustRight
                                                             : kPicTextJustLeft};
    Handle h = nilhandle;
    if (PtrToHand(begin, &h, kPicTextBeginSize) != noErr) return;
    PicComment(kind, kPicTextBeginSize, h);
    DisposeHandle(h);
}

// The text rectangle of a text graphic: bounds, inset by the pen with showpen, one pixel more at the
// bottom and right.
Rect textrect(const SpotRecord* spot) {
    Rect r = spotbounds(spot);
    if (spotshowpen(spot)) InsetRect(&r, spotpenwidth(spot), spotpenheight(spot));
    r.bottom = int16_t(r.bottom + 1);
    r.right = int16_t(r.right + 1);
    return r;
}

LongRect longrect(const Rect& r) {
    return LongRect{r.top, r.left, r.bottom, r.right};
}

}  // namespace

// ---- fills ----

void LowFillRectangleGrc(SpotRecord* spot, int16_t depth) {
    fillsetup(spot, depth);
    Rect r;
    if (fillrect(spot, spotbounds(spot), &r)) PaintRect(&r);
}

void LowFillRoundRectGrc(SpotRecord* spot, int16_t depth) {
    fillsetup(spot, depth);
    fillroundrect(spot);
}

void LowFillOvalGrc(SpotRecord* spot, int16_t depth) {
    fillsetup(spot, depth);
    Rect r;
    if (fillrect(spot, spotbounds(spot), &r)) PaintOval(&r);
}

void LowFillPolygonGrc(SpotRecord* spot, int16_t depth) {
    fillsetup(spot, depth);
    const PolyHandle poly = spotdata(spot);
    if (HandleValid(poly)) PaintPoly(poly);
}

void LowFillArcGrc(SpotRecord* spot, int16_t depth) {
    fillsetup(spot, depth);
    Rect r;
    if (fillrect(spot, spotarcoval(spot), &r)) PaintArc(&r, spotstartangle(spot), spotarcangle(spot));
}

void LowFillTextGrc(SpotRecord* spot, int16_t depth) {
    fillsetup(spot, depth);
    const Rect r = spotbounds(spot);
    PaintRect(&r);
}

// ---- pens ----

void LowStrokeRectangleGrc(SpotRecord* spot, int16_t depth) {
    pensetup(spot, depth);
    const Rect r = spotbounds(spot);
    FrameRect(&r);
}

void LowStrokeRoundRectGrc(SpotRecord* spot, int16_t depth) {
    pensetup(spot, depth);
    const Rect r = spotbounds(spot);
    FrameRoundRect(&r, spotcornerwidth(spot), spotcornerheight(spot));
}

void LowStrokeOvalGrc(SpotRecord* spot, int16_t depth) {
    pensetup(spot, depth);
    const Rect r = spotbounds(spot);
    FrameOval(&r);
}

void LowStrokeLineGrc(SpotRecord* spot, int16_t depth) {
    pensetup(spot, depth);
    const Point a = spotlinestart(spot), b = spotlineend(spot);
    MoveTo(a.h, a.v);
    LineTo(b.h, b.v);
}

void LowStrokePolygonGrc(SpotRecord* spot, int16_t depth) {
    pensetup(spot, depth);
    const PolyHandle poly = spotdata(spot);
    if (HandleValid(poly)) FramePoly(poly);
}

void LowStrokeArcGrc(SpotRecord* spot, int16_t depth) {
    pensetup(spot, depth);
    const Rect r = spotarcoval(spot);
    FrameArc(&r, spotstartangle(spot), spotarcangle(spot));
}

void LowStrokeTextGrc(SpotRecord* spot, int16_t depth) {
    pensetup(spot, depth);
    const Rect r = spotbounds(spot);
    FrameRect(&r);
}

// ---- whole drawings ----

void LowDrawGraphicGrc(SpotRecord* spot, int16_t mode, int16_t depth) {
    if (const GraphicStyle* g = graphicstyle(spottype(spot))) composite(spot, *g, mode, depth);
}

void LowDrawPolygonGrc(SpotRecord* spot, int16_t mode, int16_t depth) {
    composite(spot, *graphicstyle(spotpolygon), mode, depth);
}

void LowDrawArcGrc(SpotRecord* spot, int16_t mode, int16_t depth) {
    composite(spot, *graphicstyle(spotarc), mode, depth);
}

void LowDrawTextGrc(SpotRecord* spot, int16_t mode, int16_t depth) {
    composite(spot, *graphicstyle(spottextgraphic), mode, depth);
}

Rect TextGrcRect(const SpotRecord* spot) {
    return textrect(spot);
}

void destview(const SpotRecord* spot, LongRect* dest, LongRect* view) {
    const LongRect lr = longrect(textrect(spot));
    if (dest) *dest = lr;
    if (view) *view = lr;
}

WEReference NewTextGrcInstance(const SpotRecord* spot) {
    const Handle data = spotdata(spot);
    if (!HandleValid(data)) return 0;
    const LongRect lr = longrect(textrect(spot));
    TextEngineSeam& te = textengine();
    WEReference we = 0;
    if (te.WENew(&lr, &lr, 0, &we) != 0 || !we) return 0;
    GrafPtr port;
    GetPort(&port);
    te.WESetPort(port, we);
    const uint8_t* bytes = spotbytes(spot);
    te.weconfigure(spothasflag(spot, spotflagdontwrap), false, false, fieldseam().fieldisreadonly(bytes),
                   fieldseam().fieldismonostyle(bytes), we);
    Handle userprops = spotuserprops(spot);
    weunpacktext(data, &userprops, we, 1);
    return we;
}

void LowDrawTextGrcText(SpotRecord* spot, int16_t limittoview) {
    const Handle data = spotdata(spot);
    if (!HandleValid(data)) return;
    PenNormal();
    if (spothasflag(spot, spotflagautodim))
        setextforeback(255, 0);
    else if (mainglobals.rendering.hascolor) {
        const RGBColor f = tablecolour(255), b = tablecolour(0);
        RGBForeColor(&f);
        RGBBackColor(&b);
    }
    const Rect r = textrect(spot);
    TextEngineSeam& te = textengine();
    // The instance the graphic keeps draws it when it has one; else one is made for this drawing.
    const WEReference kept = spottextinstance(spot);
    const bool own = kept && HandleValid(Handle{kept});
    const WEReference we = own ? kept : NewTextGrcInstance(spot);
    if (!we) return;
    GrafPtr port;
    GetPort(&port);
    const GrafPtr oldport = te.WEGetPort(we);
    te.WESetPort(port, we);
    // The text is drawn over the fill: the instance must not erase, nor hold its drawing back.
    te.WESetErase(false, we);
    te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    // A picture being recorded is told that the runs drawn now are one text block.
    textcomment(kPicTextBegin, spot);
    if (limittoview) {
        // The text graphic's view is its text rectangle.
        Rect view = r;
        InsetRect(&view, -2, -2);
        RgnHandle rgn = NewRgn();
        RectRgn(rgn, &view);
        te.WEUpdate(rgn, we);
        DisposeRgn(rgn);
    } else {
        te.WEUpdate(nilhandle, we);
    }
    textcomment(kPicTextEnd, spot);
    te.WESetErase(true, we);
    te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    if (own)
        te.WESetPort(oldport, we);
    else
        te.WEDispose(we);
}

void LowDrawGroupGrc(SpotRecord* spot) {
    DrawPass& pass = drawpass();
    const int16_t shadows = pass.gWindowHasShadows, quartz = pass.gWindowUsesQuartz;
    const float blur = pass.gWindowBlur;
    const float offset[2] = {pass.gWindowShadowOffset[0], pass.gWindowShadowOffset[1]};
    // Picture comments of a recording are written by the pictures subsystem once it exists.
    pass.groupflag = 1;
    drawspot(spotdata(spot));
    pass.groupflag = 0;
    pass.gWindowHasShadows = shadows;
    pass.gWindowUsesQuartz = quartz;
    pass.gWindowBlur = blur;
    pass.gWindowShadowOffset[0] = offset[0];
    pass.gWindowShadowOffset[1] = offset[1];
}
