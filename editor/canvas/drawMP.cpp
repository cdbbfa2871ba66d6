// The canvas's drawing of objects (drawMP.h).
#include "editor/canvas/drawMP.h"

#include "editor/canvas/appearMP.h"
#include "editor/canvas/drawMP_own.h"
#include "editor/core/fatalMP.h"
#include "editor/store/cacheMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/store/starMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/graphicRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/shadowRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotimageRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace pellamy {

namespace {

constexpr const char* kModule = "drawMP";

EditorCanvasState& canvas() {
    return editorglobals.canvas;
}

// The styles the canvas knows; every other code is drawn as a gray frame around its bounds.
bool knownstyle(int16_t style) {
    return (style >= spotrectangle && style <= spotgroup) || (style >= 200 && style <= 207) ||
           (style >= 209 && style <= 223) || style == 225 || style == 226 || (style >= 230 && style <= 232) ||
           (style >= spotfield && style <= 303);
}

bool shown(const SpotRecord* spot) {
    return spothasflag(spot, spotflagvisible) || editorglobals.layout.mirror.showhidden == kShowHidden;
}

bool imaging() {
    return canvas().printing || canvas().capturing;
}

void grayframe(const SpotRecord* spot) {
    PenNormal();
    restcolor();
    Pattern grey;
    GetQDGlobalsGray(&grey);
    PenPat(&grey);
    const Rect b = spotbounds(spot);
    FrameRect(&b);
    PenNormal();
}

// The index of the object of the array that is drawn last, from its live state: the open field's,
// else the open graphic's, else the open paint layer's; -1 when none belongs to the array.
int16_t skippedindex(Handle spots) {
    const EditorCanvasState& c = canvas();
    if (c.openfield.index >= 0 && c.openfield.spots == spots) return c.openfield.index;
    if (c.opengraph.index >= 0 && c.opengraph.spots == spots) return c.opengraph.index;
    if (c.openbmap.index >= 0 && c.openbmap.spots == spots) return c.openbmap.index;
    return -1;
}

// While the layout is printed the port's rectangles go through the sanity check (slot 65), for the length
// of one layer's drawing.
struct PrintProcs {
    CGrafPtr port;
    bool on;
    explicit PrintProcs(CGrafPtr p) : port(p), on(editorglobals.canvas.printing != 0) {
        if (!on) return;
        CQDProcs procs;
        SetStdCProcs(&procs);
        procs.rectProc = PdrawMPsanitycheckedrectproc;
        SetPortGrafProcs(port, &procs);
    }
    ~PrintProcs() {
        if (on) SetPortGrafProcs(port, nullptr);
    }
};

// The port's and the layout window's theme background: the layout window's brush.
void themebackground(CGrafPtr port) {
    if (!editorglobals.layout.window || !editorglobals.layout.project) return;
    const int16_t brush = getheme(nullptr);
    SetThemeBackground(brush, GetPixDepth(GetPortPixMap(port)), ::mainglobals.rendering.hascolor != 0);
    SetThemeWindowBackground(editorglobals.layout.window, brush);
}

// The runtime's record of its live object, the editor's open object in its place for one drawing.
struct LiveInPlace {
    LiveObject& live;
    LiveObject saved;
    LiveInPlace(LiveObject& l, const OpenObject& open) : live(l), saved(l) {
        live.list = open.spots;
        live.index = open.index;
        live.text = open.record;
        live.window = editorglobals.layout.window;
    }
    ~LiveInPlace() { live = saved; }
};

// A button object of a native-control style: its control drawn once (appearMP.h) between the steps
// every object's drawing takes: the pen and colours normal before and after (gray for a disabled
// object), the object published as the one being drawn, a record the drawing changed written back with
// the card and background marked changed, and the focus ring of an object that asks for one.
void drawcontrol(ControlDrawEntry entry, SpotRecord* spot, Handle spots, int16_t index, RgnHandle update) {
    Rect extent;
    pellamy::lowcalc(spot, &extent);
    if (update && !RectInRgn(&extent, update)) return;
    const CGrafPtr port = currport();
    const int16_t penlevel = GetPortPenVisibility(port);
    ::mainglobals.appshell.drawdirty = 0;
    PenNormal();
    restcolor();
    if (GetPixDepth(GetPortPixMap(port)) >= 8 && spothasflag(spot, spotflagdisabled)) {
        const RGBColor grey{35000, 35000, 35000};
        RGBForeColor(&grey);
    }
    setspotbeingdrawn(spots, index);
    entry(spot, spots, index);
    clearspotbeingdrawn();
    if (::mainglobals.appshell.drawdirty) {
        putspotat(spots, index, spot);
        const LayoutEditorData& d = editorglobals.layout.mirror;
        checkerr(changevir(editorglobals.layout.project, d.cardid), kModule, "lowdrawspots", __LINE__);
        checkerr(changevir(editorglobals.layout.project, d.backid), kModule, "lowdrawspots", __LINE__);
        ::mainglobals.appshell.drawdirty = 0;
    }
    if (spothasflag(spot, spotflagfocushilite) && !spothasflag(spot, spotflagversion4)) {
        RgnHandle outline{};
        pellamy::getrgnfromspot(spot, &outline);
        if (outline) {
            const WindowRef w = editorglobals.layout.window;
            DrawThemeFocusRegion(outline, w && ::mainglobals.seams.window->IsWindowHilited(w));
            DisposeRgn(outline);
        }
    }
    SetPortPenVisibility(port, penlevel);
    PenNormal();
    restcolor();
}

}  // namespace

// ---- the runtime's window record while the canvas draws ----

CanvasWindow::CanvasWindow() {
    EditorCanvasState& c = canvas();
    if (c.nesting++ > 0) return;
    const LayoutEditorData& d = editorglobals.layout.mirror;
    saved = ::mainglobals.appshell.currwind;
    WindRecord w{};
    if (editorglobals.layout.project) w.path = &editorglobals.layout.project->store;
    windata = NewHandleClear(Size(sizeof(WindObject)));
    if (windata && d.showhidden == kShowHidden) {
        const int32_t flags = windshowinvisibles;
        std::memcpy(HandlePtr(windata) + offsetof(WindObject, flags), &flags, sizeof flags);
    }
    w.windata = windata;
    w.cardata = d.cardrecord;
    w.backdata = d.backrecord;
    w.cardid = d.cardid;
    w.backid = d.backid;
    w.cardspots = d.cardspots;
    w.backspots = d.backspots;
    w.cardclut = d.cardclut;
    w.backclut = d.backclut;
    w.window = editorglobals.layout.window;
    w.thetool = kToolBrowse;
    w.theback = d.layer == kLayerBackground ? 1 : 0;
    ::mainglobals.appshell.currwind = w;
}

CanvasWindow::~CanvasWindow() {
    if (--canvas().nesting > 0) return;
    ::mainglobals.appshell.currwind = saved;
    if (windata) DisposeHandle(windata);
}

// ---- the entry points ----

OpenObject& openfield() {
    return canvas().openfield;
}
OpenObject& opengraph() {
    return canvas().opengraph;
}
OpenObject& openbmap() {
    return canvas().openbmap;
}
void setprinting(int16_t on) {
    canvas().printing = on;
}
void setpicturecapture(int16_t on) {
    canvas().capturing = on;
}

namespace {

// The objects of the list but the one at `skipped` (-1 none), each drawn or imaged into the port over the
// theme's background, the port's visible region kept.
void drawlist(Handle spots, int16_t skipped) {
    CanvasWindow window;
    const int16_t n = spotcount(spots);
    const CGrafPtr port = currport();
    const bool image = imaging();
    PrintProcs procs(port);
    NormalizeThemeDrawingState();
    themebackground(port);
    RgnHandle kept = NewRgn();
    GetPortVisibleRegion(port, kept);
    for (int16_t i = 0; i < n; i++) {
        if (i == skipped) continue;
        if (image)
            pellamy::lowimagespots(kOutlineNone, spots, i, kept);
        else
            drawobject(kOutlineNone, spots, i, kept);
    }
    SetPortVisibleRegion(port, kept);
    DisposeRgn(kept);
}

}  // namespace

void backspot(Handle spots) {
    if (spotcount(spots) == 0) return;
    drawlist(spots, -1);
}

void drawspot(Handle spots) {
    CanvasWindow window;
    drawlist(spots, skippedindex(spots));
    if (drawpass().groupflag) return;
    drawopenfield(spots);
    drawopengraph(spots);
    drawopenbmap(spots);
}

namespace {

// Reads the shown spot at the index: false when there is none, and when its style is one the canvas
// does not draw (framed in gray then, where the region takes it: everywhere with `whole` or no region).
bool drawable(Handle spots, int16_t index, SpotRecord* spot, RgnHandle region, bool whole) {
    if (!getspotat(spots, index, spot) || !shown(spot)) return false;
    if (knownstyle(spottype(spot))) return true;
    Rect b;
    pellamy::lowcalc(spot, &b);
    if (whole || !region || RectInRgn(&b, region)) grayframe(spot);
    return false;
}

}  // namespace

void lowdrawspots(int16_t mode, Handle spots, int16_t index) {
    drawobject(mode, spots, index, nilhandle);
}

void drawobject(int16_t mode, Handle spots, int16_t index, RgnHandle update) {
    CanvasWindow window;
    SpotRecord spot;
    if (!drawable(spots, index, &spot, update, false)) return;
    if (spotkind(&spot) == spotbutton)
        if (const ControlDrawEntry entry = controldrawentry(spottype(&spot))) {
            drawcontrol(entry, &spot, spots, index, update);
            return;
        }
    // A plain or scrolling field and a text graphic draw from their cached records, lent to the runtime's
    // drawing as the object's own instance for this call; one the update misses needs none.
    const bool textfield = spotkind(&spot) == spotfieldkind &&
                           (spottype(&spot) == spotfield || spottype(&spot) == spotscrollingfield);
    const bool textgraphic = spotkind(&spot) == spotgraphic && spottype(&spot) == spottextgraphic;
    WERecHandle lent = 0;
    if ((textfield || textgraphic) && !(openfield().index == index && openfield().spots == spots) &&
        !(opengraph().index == index && opengraph().spots == spots)) {
        Rect b;
        pellamy::lowcalc(&spot, &b);
        if (!update || RectInRgn(&b, update))
            lent = textfield ? pellamy::westupidestext(spots, index) : westupidatext(spots, index);
    }
    if (lent) {
        SpotRecord stored = spot;
        setspottextinstance(&stored, lent);
        putspotat(spots, index, &stored);
    }
    ::lowdrawspots(mode, spots, index, update, 1, currport());
    if (lent) {
        SpotRecord stored;
        if (getspotat(spots, index, &stored)) {
            setspottextinstance(&stored, spottextinstance(&spot));
            putspotat(spots, index, &stored);
        }
    }
    PenNormal();
    restcolor();
}

void lowimagespots(int16_t mode, Handle spots, int16_t index, RgnHandle region) {
    CanvasWindow window;
    SpotRecord spot;
    if (!drawable(spots, index, &spot, region, canvas().printing != 0)) return;
    ::lowimagespots(mode, spots, index, canvas().printing ? nilhandle : region, currport());
}

void drawopenfield(Handle spots) {
    const OpenObject& f = canvas().openfield;
    const CGrafPtr port = currport();
    if (!port || !IsValidPort(port) || f.index < 0 || !f.record || f.spots != spots) return;
    CanvasWindow window;
    LiveObjects& live = liveobjects();
    LiveInPlace in(live.field, f);
    const Handle savedclut = live.fieldclut;
    live.fieldclut = ::mainglobals.rendering.curclut;
    const uint8_t savedfocus = ::mainglobals.appshell.showFocusRects;
    ::mainglobals.appshell.showFocusRects = 1;
    drawlivefield(port);
    ::mainglobals.appshell.showFocusRects = savedfocus;
    live.fieldclut = savedclut;
}

void drawopengraph(Handle spots) {
    const OpenObject& g = canvas().opengraph;
    if (g.index < 0 || !g.record || g.spots != spots) return;
    CanvasWindow window;
    LiveInPlace in(liveobjects().graphic, g);
    drawgraph();
}

bool fatview(Rect* view, Rect* source) {
    const PaintState& s = ::mainglobals.rendering.paint;
    if (!editorglobals.paint.fatbits || canvas().openbmap.index < 0 || s.paintspot < 0) return false;
    *view = Rect{0, 0, int16_t((s.sourcerect.bottom - s.sourcerect.top) * kFatScale),
                 int16_t((s.sourcerect.right - s.sourcerect.left) * kFatScale)};
    if (source) *source = s.sourcerect;
    return true;
}

void drawopenbmap(Handle spots) {
    const OpenObject& b = canvas().openbmap;
    if (b.index < 0 || b.spots != spots) return;
    Rect fat;
    if (fatview(&fat)) {
        // The painted pixels, stretched over the magnified view without the frame.
        const PaintState& s = ::mainglobals.rendering.paint;
        CGrafPtr port;
        GDHandle device;
        GetGWorld(&port, &device);
        GWorldPtr pixels = 0;
        if (!HandleValid(s.sourcebits) ||
            NewGWorldFromPtr(&pixels, kPaintDepth, &s.sourcerect, ::mainglobals.rendering.curclut, 0, 0,
                             HandlePtr(s.sourcebits), s.rowbytes) != noErr)
            return;
        SetGWorld(port, device);
        const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&black);
        RGBBackColor(&white);
        CopyBits(GetPortBitMapForCopyBits(pixels), GetPortBitMapForCopyBits(port), &s.sourcerect, &fat,
                 srcCopy, nilhandle);
        DisposeGWorld(pixels);
        ::drawselection(kFatScale);
        return;
    }
    CanvasWindow window;
    LiveInPlace in(liveobjects().bitmap, b);
    drawbmap();
}

void penmode(int16_t mode) {
    ::penmode(mode);
}

void setforeback(int16_t fore, int16_t back) {
    if (!::mainglobals.rendering.hascolor) return;
    const RGBColor f = tablecolour(uint8_t(fore)), b = tablecolour(uint8_t(back));
    RGBForeColor(&f);
    RGBBackColor(&b);
}

void PdrawMPsanitycheckedrectproc(GrafVerb verb, const Rect* r) {
    PdrawRTsanitycheckedrectproc(verb, r);
}

bool matchproc(const RGBColor* colour, int32_t* index) {
    return PdrawRTmatchproc(colour, index);
}

void LowDrawPaintGrc(SpotRecord* spot) {
    CanvasWindow window;
    ::LowDrawPaintGrc(spot, kOutlineNone, GetPixDepth(GetPortPixMap(currport())));
}

}  // namespace pellamy
