// The open bitmap of the layout editor and the dispatch of the paint tools; see paintMP.h.
#include "editor/paint/paintMP.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_system.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_draw.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_geometry.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_panels.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/drawMP.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/bitsclipRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/painttoolsRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pellamy::paint {

namespace {

PaintState& ps() {
    return ::mainglobals.rendering.paint;
}
EditorPaintState& own() {
    return editorglobals.paint;
}

bool isopen() {
    return openbmap().index >= 0 && ps().paintspot >= 0;
}

// The layout window's port made current in card coordinates (the layout's origin, clipped to its card
// view) for the length of a call into the runtime's painting, which draws the open bitmap's steps and
// animations there (the paint state's ownview), magnified in fat bits. The port's origin and clip and
// the current port are given back after.
struct CardCoordinates {
    GrafPtr savedport = 0;
    CGrafPtr port = 0;
    Point origin{};
    RgnHandle clip{};
    CardCoordinates() {
        GetPort(&savedport);
        if (WindowRef w = pedit::layoutstate().window) port = GetWindowPort(w);
        ps().viewscale = own().fatbits ? kFatScale : 1;
        if (!port) return;
        SetPort(port);
        Rect bounds;
        GetPortBounds(port, &bounds);
        origin = Point{bounds.top, bounds.left};
        clip = NewRgn();
        if (clip) GetClip(clip);
        pedit::clipup();
    }
    ~CardCoordinates() {
        if (port) {
            SetPort(port);
            SetOrigin(origin.h, origin.v);
            if (clip) {
                SetClip(clip);
                DisposeRgn(clip);
            }
        }
        SetPort(savedport);
    }
    CardCoordinates(const CardCoordinates&) = delete;
    CardCoordinates& operator=(const CardCoordinates&) = delete;
};

// The colour table of the edited layer (the one its colour indexes name).
Handle layerclut() {
    const LayoutEditorData& d = pedit::mirror();
    return d.layer == kLayerBackground ? d.backclut : d.cardclut;
}

// What the layer shows after a tool: the open bitmap drawn at once, and the card's view invalidated so
// that what lies over it comes back too.
void showlayer(Handle list) {
    drawopenbmap(list);
    if (WindowRef w = pedit::layoutstate().window) {
        Rect view = pedit::cardview();
        InvalWindowRect(w, &view);
    }
}

// The runtime's painting state emptied as if nothing had ever been open.
void forgetstate() {
    PaintState& s = ps();
    for (Handle* h : {&s.selectbits, &s.workbits, &s.maskbits, &s.textbits}) {
        if (HandleValid(*h)) DisposeHandle(*h);
        *h = nilhandle;
    }
    s.paintspot = -1;
    s.sourcebits = nilhandle;
    s.paintlist = nilhandle;
    s.ownview = 0, s.viewscale = 1;
    s.selecting = s.lassoing = s.texting = s.newselect = 0;
    liveobjects().bitmap = LiveObject{};
}

// A new bitmap object dragged out from p: kPaintUsedUp always (the tool does not go on).
int16_t newbitmap(Handle list, Point p) {
    if (pedit::hitmemory(kNewBitmapBytes)) return kPaintUsedUp;
    pedit::spotdo(list);
    const int32_t limit = editorglobals.hooks.store.availmem() / 6 - kOpenSlack;
    const bool colour = ::mainglobals.rendering.hascolor != 0;
    Point last = p;
    const Rect r = pedit::trackband(
        p, spotbitmap, Rect{p.v, p.h, p.v, p.h},
        [&](Point now) {
            last = now;
            Rect n;
            Pt2Rect(p, now, &n);
            pedit::shiftrect(&n, p, now);
            // In colour the pixels must fit in the limit: the rectangle shrinks towards p.
            int32_t w = n.right - n.left, h = n.bottom - n.top;
            const auto bytes = [&] { return int64_t((w + 15) / 16) * 2 * h * 8; };
            while (colour && limit > 0 && bytes() >= limit && (w > 0 || h > 0)) {
                w = w * 99 / 100;
                h = h * 99 / 100;
            }
            if (now.h < p.h)
                n.left = int16_t(p.h - w), n.right = p.h;
            else
                n.left = p.h, n.right = int16_t(p.h + w);
            if (now.v < p.v)
                n.top = int16_t(p.v - h), n.bottom = p.v;
            else
                n.top = p.v, n.bottom = int16_t(p.v + h);
            return n;
        },
        [](const Rect& n) { FrameRect(&n); });
    // An empty drag, or one released near its start, makes nothing and leaves no undo.
    const int32_t dh = last.h - p.h, dv = last.v - p.v;
    if (EmptyRect(&r) ||
        (dh > -kNearRelease && dh < kNearRelease && dv > -kNearRelease && dv < kNearRelease)) {
        pedit::layoutstate().undostate = pedit::kUndoNone;
        return kPaintUsedUp;
    }
    int32_t size;
    int16_t rowbytes;
    calcsizewidth(&r, &size, &rowbytes, kPaintDepth);
    Handle pixels = NewHandleClear(size);
    if (!pixels) {
        PYBeep(0);
        return kPaintUsedUp;
    }
    SpotRecord spot{};
    pedit::newspot(list, &spot, spotbitmap, spotgraphic, 0, &r);
    Pattern gray;
    GetQDGlobalsGray(&gray);
    setspotfillpat(&spot, gray);
    setspotmode(&spot, -1);
    setspotcolorbits(&spot, int16_t(colour ? 1 : 0));
    setspotdata(&spot, pixels);
    if (PtrAndHand(&spot, list, Size(sizeof spot)) != noErr) {
        DisposeHandle(pixels);
        PYBeep(0);
        return kPaintUsedUp;
    }
    // With Option the new bitmap starts as a picture of what lies under it.
    if (pedit::clickmodifiers() & optionKey) {
        LayerPort port;
        ps().sourcerect = r;
        ps().sourcesize = size;
        ps().rowbytes = rowbytes;
        ps().paintclut = layerclut();
        if (portup(pixels, &port)) {
            backspot(list);
            portdown(&port);
        }
    }
    putupbits(list, int16_t(::spotcount(list) - 1));
    return kPaintUsedUp;
}

// The paint keys: the arrows that nudge the selection (left, right, up, down) and Backspace, which clears.
constexpr int16_t kNudgeLeft = 28, kNudgeRight = 29, kNudgeUp = 30, kNudgeDown = 31, kClearKey = 8;

// The runtime's tool behind each paint tool number.
using ToolRoutine = int16_t (*)(Handle list, Point p);
struct ToolRow {
    int16_t tool;
    ToolRoutine routine;
    bool stroke;  // a drawing tool: the bitmap is opened first and an undo copy saved
};
constexpr ToolRow kTools[] = {
    {kPaintSelect, ::doselect, false},
    {kPaintLasso, ::dolasso, false},
    {kPaintPencil,
     [](Handle l, Point p) {
         if (!(pedit::clickmodifiers() & optionKey)) return genericpen(l, p, kPenPencil);
         pickpencil(l, p);
         return int16_t(0);
     },
     true},
    {kPaintEraser,
     [](Handle l, Point p) {
         if (!own().fatbits) return genericpen(l, p, kPenEraser);
         fateraser(l, p);
         return int16_t(0);
     },
     true},
    {kPaintText, ::dotext, true},
    {kPaintBrush, [](Handle l, Point p) { return genericbrush(l, p, kBrushBrush); }, true},
    {kPaintSpray, [](Handle l, Point p) { return genericbrush(l, p, kBrushSpray); }, true},
    {kPaintBucket, ::dobucket, true},
    {kPaintLine, ::genericline, true},
    {kPaintRect, [](Handle l, Point p) { return genericrect(l, p, kShapeRect); }, true},
    {kPaintRoundRect, [](Handle l, Point p) { return genericrect(l, p, kShapeRoundRect); }, true},
    {kPaintOval, [](Handle l, Point p) { return genericrect(l, p, kShapeOval); }, true},
    {kPaintPolygon, ::genericpoly, true},
};

}  // namespace

bool blankbits(Handle bits) {
    if (!HandleValid(bits) || GetHandleSize(bits) < 2) return true;
    const uint8_t* p = HandlePtr(bits);
    const Size n = GetHandleSize(bits);
    for (Size i = 0; i + 1 < n; i += 2)
        if (p[i] || p[i + 1]) return false;
    return true;
}

bool paintstillheld() {
    return WaitMouseUp();
}

void paintpointer(Point* where) {
    // The tools ask while their layer's world is current: the point is the layout window's, whose
    // origin the click set to the card's.
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    const CGrafPtr port = GetWindowPort(pedit::layoutstate().window);
    SetPort(port);
    GetMouse(where);
    GlobalToLocal(port, where);
    if (isopen() && own().fatbits) *where = fattonormal(*where);
    where->v = int16_t(where->v + own().stampshift.v);
    where->h = int16_t(where->h + own().stampshift.h);
    // The runtime's tools show each step only in the runtime's card window; in the layout window what
    // the tool drew for the pointer it was given last is shown when it asks again.
    EditorPaintState& e = own();
    if (isopen() && e.toolmoved) {
        drawopenbmap(openbmap().spots);
        Rect drawn = ps().sourcerect;
        InsetRect(&drawn, -1, -1);  // with its frame
        fatview(&drawn);
        QDAddRectToDirtyRegion(port, &drawn);
        QDFlushPortBuffer(port, nilhandle);
    }
    e.toolmoved = where->h != e.toolpointer.h || where->v != e.toolpointer.v;
    e.toolpointer = *where;
    SetGWorld(saved, device);
}

void paintguides(const Rect* r) {
    if (pedit::mirror().crosshair != kCrosshairOn) return;
    Rect shown = *r;
    if (isopen() && own().fatbits) fatonormalrect(&shown);
    // A pen's point has the crosshair; a rectangle, the guides along its edges.
    if (EmptyRect(r))
        pedit::ovlcrosshair(shown, true);
    else
        pedit::ovlguides(nilhandle, spotbitmap, shown);
}

void paintsettings() {
    const LayoutPenState& pen = pedit::layoutstate().pen;
    AppShellState& a = ::mainglobals.appshell;
    a.penpat = pen.penpattern;
    a.fillpat = pen.fillpattern;
    a.showpen = pen.penpattern == kNoPattern ? 0 : 1;
    a.filled = pen.fillpattern == kNoPattern ? 0 : 1;
    a.penfore = pen.penfore;
    a.penback = pen.penback;
    a.fillfore = pen.fillfore;
    a.fillback = pen.fillback;
    a.penwidth = a.penheight = pen.pensize;
    a.brush = pen.brush;
    // New bitmaps are the editor's own (firstbits), never the runtime's.
    a.createPaint = 0;
    a.allowEmptyPaint = 1;
    ps().patterns = pen.patterns;
    ps().brushes = pen.brushes;
    ps().paintclut = layerclut();
    // The typed paint text takes the layout window's text attributes.
    const TextAttributeState& t = pedit::layoutstate().textattrs;
    RenderingState& r = ::mainglobals.rendering;
    r.textfont = t.font;
    r.textsize = t.size;
    r.textstyle = t.style;
    a.textalign = t.align;
}

int16_t putupbits(Handle list, int16_t n) {
    if (isopen()) return kPaintGoOn;
    SpotRecord spot;
    if (!::getspotat(list, n, &spot) || spottype(&spot) != spotbitmap) return kPaintUsedUp;
    if (!::mainglobals.rendering.hascolor && spotcolorbits(&spot)) {
        domessage(kPaintMessages, kColourOffMessage, 0);
        return kPaintUsedUp;
    }
    const Handle pixels = spotdata(&spot);
    const int32_t held = HandleValid(pixels) ? GetHandleSize(pixels) : 0;
    if (nomemory(kOpenCopies * held + kOpenSlack)) {
        domessage(kPaintMessages, kOpenMemoryMessage, 0);
        return kPaintUsedUp;
    }
    hilitespot(list, kHiliteDeselectAll, 1);
    paintsettings();
    // A one-bit object becomes an 8-bit one of the layer's colour table for good.
    if (!spotcolorbits(&spot)) {
        if (convertocolor(&spot) != 0) return kPaintUsedUp;
        ::putspotat(list, n, &spot);
    }
    {
        CanvasWindow window;
        if (::putupbits(list, n, 0) != 0) {
            forgetstate();
            PYBeep(0);
            return kPaintUsedUp;
        }
    }
    // The runtime's tools and animations draw in the layout window, which the editor keeps in card
    // coordinates around each call (CardCoordinates); the editor shows the layer after each tool.
    PaintState& s = ps();
    s.paintwind = pedit::layoutstate().window;
    s.ownview = 1;
    s.viewscale = own().fatbits ? kFatScale : 1;
    s.paintpath = nullptr;
    liveobjects().bitmap = LiveObject{};
    ::getspotat(list, n, &spot);
    own().sourcelock = (uint32_t(spotflags(&spot)) & kKeepBlankFlag) ? 1 : 0;
    openbmap() = OpenObject{list, n, 0};
    pedit::layoutstate().undostate = pedit::kUndoNone;
    showlayer(list);
    return kPaintGoOn;
}

int16_t firstbits(Handle list, Point p) {
    if (isopen()) {
        if (own().fatbits) return kPaintGoOn;
        if (openbmap().spots == list && pedit::ptinspot(list, openbmap().index, p)) return kPaintGoOn;
        putdownbits(openbmap().spots);
    }
    for (int32_t i = ::spotcount(list) - 1; i >= 0; i--) {
        SpotRecord spot;
        if (::getspotat(list, int16_t(i), &spot) && spottype(&spot) == spotbitmap &&
            pedit::ptinspot(list, i, p))
            return putupbits(list, int16_t(i));
    }
    return newbitmap(list, p);
}

void putdownbits(Handle list) {
    if (!isopen()) return;
    const OpenObject b = openbmap();
    const Rect& r = ps().sourcerect;
    putdownfats(list, Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)});
    paintsettings();
    killtext();
    killasso();
    killselect();
    invalspot(b.spots, b.index);
    const bool blank = blankbits(ps().sourcebits);
    forgetstate();
    openbmap() = OpenObject{};
    if (!own().sourcelock && blank) pedit::squashutil(b.spots, b.index);
    own().sourcelock = 0;
    pedit::layoutstate().undostate = pedit::kUndoNone;
}

void handlepaint(Handle list, Point p, int16_t tool) {
    Pattern gray;
    GetQDGlobalsGray(&gray);
    PenNormal();
    PenPat(&gray);
    PenMode(patXor);
    if (isopen() && own().fatbits) {
        p = fattonormal(p);
        // The runtime's tools close the open bitmap for a point outside it: a click beside the
        // magnified bitmap paints nothing (the pencil with Command still leaves fat bits).
        if (!PtInRect(p, &ps().sourcerect) && !(tool == kPaintPencil && (pedit::clickmodifiers() & cmdKey)))
            return;
    }
    for (const ToolRow& row : kTools) {
        if (row.tool != tool) continue;
        paintsettings();
        // A tool whose pattern is none does nothing, not even saving an undo copy: the brush, the
        // spray and the bucket without a fill, the line and the polygon without a pen.
        const AppShellState& a = ::mainglobals.appshell;
        const bool fills = tool == kPaintBrush || tool == kPaintSpray || tool == kPaintBucket;
        const bool pens = tool == kPaintLine || tool == kPaintPolygon;
        if ((fills && !a.filled) || (pens && !a.showpen)) return;
        const PaintState& s = ps();
        // A click on the selection drags it; any other click with a tool goes to the open bitmap.
        const bool onselection =
            isopen() && ((tool == kPaintSelect && s.selecting && PtInRect(p, &s.selectrect)) ||
                         (tool == kPaintLasso && ::ptinlasso(list, p)));
        if (!onselection && paint::firstbits(list, p) != kPaintGoOn) return;
        // The pencil with Command goes into fat bits around the point or out of them, drawing nothing.
        if (tool == kPaintPencil && (pedit::clickmodifiers() & cmdKey)) {
            if (own().fatbits)
                putdownfats(list, p);
            else
                putupfats(list, p);
            return;
        }
        // A fresh selection is about to be lifted by its drag: the undo copy is the bitmap before.
        if (row.stroke || (onselection && s.newselect)) pedit::spotdo(list);
        // In fat bits the brush's and the spray's shape is centred on the pointer; the press keeps
        // within the open bitmap, so that the tool paints it rather than closing it.
        own().stampshift = Point{0, 0};
        if (own().fatbits && (tool == kPaintBrush || tool == kPaintSpray)) {
            own().stampshift = Point{int16_t(-kFatStampShift), int16_t(-kFatStampShift)};
            const Rect& r = ps().sourcerect;
            p.v = std::max<int16_t>(int16_t(p.v - kFatStampShift), r.top);
            p.h = std::max<int16_t>(int16_t(p.h - kFatStampShift), r.left);
        }
        own().toolpointer = p;
        own().toolmoved = 1;  // the press is drawn first
        {
            CardCoordinates here;
            row.routine(list, p);
            // The guides that followed a drag go back to the pointer's.
            pedit::ovlreset();
        }
        // A new marquee or lasso selection saves the undo copy of the bitmap as it was selected.
        if (!row.stroke && !onselection && (s.selecting || s.lassoing) && s.newselect) pedit::spotdo(list);
        own().stampshift = Point{0, 0};
        PenNormal();
        showlayer(list);
        return;
    }
}

namespace {

// Strokes from the press at p, and from each place of the mouse to the next while the button is down;
// with Shift the strokes keep to the line across or down from p that the mouse is nearer.
template <class Stroke> void dragstrokes(Point p, const Stroke& stroke) {
    stroke(p, p);
    Point last = p;
    while (paintstilldown()) {
        Point m = paintmouse();
        if (paintmodifiers() & shiftKey) {
            if (std::abs(m.h - p.h) >= std::abs(m.v - p.v))
                m.v = p.v;
            else
                m.h = p.h;
        }
        if (m.h == last.h && m.v == last.v) continue;
        stroke(last, m);
        last = m;
    }
}

}  // namespace

// The pencil with Option: the colour under the point becomes the fill foreground colour (the swatch
// shows it), and the pencil draws with it from there, never erasing.
void pickpencil(Handle list, Point p) {
    PaintState& s = ps();
    if (!PtInRect(p, &s.sourcerect) || !HandleValid(s.sourcebits)) return;
    const uint8_t picked = HandlePtr(
        s.sourcebits)[size_t(p.v - s.sourcerect.top) * size_t(s.rowbytes) + size_t(p.h - s.sourcerect.left)];
    LayoutPenState& pen = pedit::layoutstate().pen;
    pen.fillfore = picked;
    paintsettings();
    pedit::invalpopup();
    s.bitsdirty = 1;
    LayerPort src;
    if (!portup(s.sourcebits, &src)) return;
    const RGBColor ink = paintcolor(picked);
    const auto stroke = [&](Point a, Point b) {
        PenNormal();
        RGBForeColor(&ink);
        MoveTo(a.h, a.v);
        LineTo(b.h, b.v);
        const RGBColor black{0, 0, 0};
        RGBForeColor(&black);
    };
    dragstrokes(p, stroke);
    portdown(&src);
    showlayer(list);
}

void fateraser(Handle list, Point p) {
    PaintState& s = ps();
    s.bitsdirty = 1;
    LayerPort src;
    if (!portup(s.sourcebits, &src)) return;
    const auto stroke = [](Point a, Point b) {
        PenNormal();
        Pattern white;
        GetQDGlobalsWhite(&white);
        PenPat(&white);
        PenSize(kFatEraserSide, kFatEraserSide);
        MoveTo(a.h, a.v);
        LineTo(b.h, b.v);
        PenNormal();
    };
    dragstrokes(p, stroke);
    portdown(&src);
    showlayer(list);
}

void paintcurs(int16_t tool, Point p) {
    if (isopen() && own().fatbits) p = fattonormal(p);
    ::paintcurs(tool, p);
}

Point fattonormal(Point q) {
    const Rect& s = ps().sourcerect;
    return Point{int16_t((q.v >> kFatShift) + s.top), int16_t((q.h >> kFatShift) + s.left)};
}

void fatonormalrect(Rect* r) {
    const Rect& s = ps().sourcerect;
    *r = Rect{int16_t((r->top - s.top) * kFatScale), int16_t((r->left - s.left) * kFatScale),
              int16_t((r->bottom - s.top) * kFatScale), int16_t((r->right - s.left) * kFatScale)};
}

namespace {

// Scrolls the layout window so that the view point `from` (window scroll values before) lies under
// the same place of the window as the view point `to` does after.
void scrollkeeping(Point from, Point to) {
    const LayoutEditorData& d = pedit::mirror();
    const int32_t h = GetControl32BitValue(d.hbar) + to.h - from.h;
    const int32_t v = GetControl32BitValue(d.vbar) + to.v - from.v;
    pedit::fatutil(int16_t(std::max<int32_t>(0, h)), int16_t(std::max<int32_t>(0, v)));
}

}  // namespace

void putupfats(Handle list, Point p) {
    (void)list;
    if (!isopen() || own().fatbits) return;
    Rect at{p.v, p.h, p.v, p.h};
    fatonormalrect(&at);
    own().fatbits = 1;
    ps().viewscale = kFatScale;
    scrollkeeping(p, Point{at.top, at.left});
}

void putdownfats(Handle list, Point p) {
    (void)list;
    if (!own().fatbits) return;
    Rect at{p.v, p.h, p.v, p.h};
    fatonormalrect(&at);
    own().fatbits = 0;
    ps().viewscale = 1;
    if (WindowRef w = pedit::layoutstate().window) {
        Rect view = pedit::cardview();
        InsetRect(&view, -1, -1);
        InvalWindowRect(w, &view);
    }
    scrollkeeping(Point{at.top, at.left}, p);
}

void togglefats(Handle list) {
    if (!isopen()) return;
    const Rect& r = ps().sourcerect;
    const Point centre{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    if (own().fatbits)
        putdownfats(list, centre);
    else
        putupfats(list, centre);
    pedit::clipdown();  // the menu's caller draws with the window's own origin
}

void bmapidle(int16_t force) {
    if (!isopen()) return;
    // A forced step draws at once, without waiting for the ants' next tick.
    if (force) ps().nextime = 0;
    paintsettings();
    CardCoordinates here;
    ::bmapidle();
}

void dropselection(Handle list) {
    if (!isopen()) return;
    paintsettings();
    {
        CardCoordinates here;
        killtext();
        killasso();
        killselect();
    }
    showlayer(list);
}

int16_t bmapkey(Handle list, int16_t key) {
    if (!isopen()) return key;
    paintsettings();
    const PaintState& s = ps();
    int16_t left = key;
    bool nudged = false;
    {
        CardCoordinates here;
        if (!s.texting && key >= kNudgeLeft && key <= kNudgeDown) {
            // The arrows nudge the selection a pixel; the nudge that lifts a fresh selection saves the
            // undo copy, so that Undo after a run of nudges gives back the bitmap as it was selected.
            const int16_t dh = key == kNudgeLeft ? -1 : key == kNudgeRight ? 1 : 0;
            const int16_t dv = key == kNudgeUp ? -1 : key == kNudgeDown ? 1 : 0;
            if ((s.selecting || s.lassoing) && s.newselect) pedit::spotdo(list);
            nudged = ::nudgebits(dh, dv) != 0;
            left = 0;
        } else {
            // Typed text is saved for undo by its click; Backspace clears the selection.
            if (!s.texting && key == kClearKey) pedit::spotdo(list);
            left = ::bmapkey(key);
        }
    }
    showlayer(list);
    if (nudged) bmapidle(0);
    return left;
}

void paintedit(Handle list, int16_t item) {
    if (!isopen()) return;
    switch (item) {
    case pedit::kEditCut:
        ::copybits();
        pedit::spotdo(list);
        ::clearbits();
        break;
    case pedit::kEditCopy:
        ::copybits();
        break;
    case pedit::kEditPaste:
        pedit::spotdo(list);
        ::pastebits();
        break;
    case pedit::kEditClear:
        pedit::spotdo(list);
        ::clearbits();
        break;
    case pedit::kEditSelectAll:
        ::selallbits();
        break;
    default:
        return;
    }
    showlayer(list);
}

namespace {

// Pixel (v, h) of an 8-bit layer over the open bitmap, in card coordinates.
uint8_t* layerpixel(Handle layer, int16_t v, int16_t h) {
    const PaintState& s = ps();
    return HandlePtr(layer) + size_t(v - s.sourcerect.top) * size_t(s.rowbytes) +
           size_t(h - s.sourcerect.left);
}

// Whether the lasso mask selects pixel (v, h).
bool maskset(int16_t v, int16_t h) {
    const PaintState& s = ps();
    const int32_t y = v - s.sourcerect.top, x = h - s.sourcerect.left;
    return (HandlePtr(s.maskbits)[size_t(y) * size_t(s.maskrowbytes) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

// Each pixel of the layer in the selection's rectangle complemented, through the mask for a lasso.
void invertlayer(Handle layer, bool lasso) {
    const Rect& r = ps().selectrect;
    for (int16_t v = r.top; v < r.bottom; v++)
        for (int16_t h = r.left; h < r.right; h++)
            if (!lasso || maskset(v, h)) {
                uint8_t* px = layerpixel(layer, v, h);
                *px = uint8_t(~*px);
            }
}

// Whether the layers are those of the open bitmap (sizes as the bitmap's rectangle asks).
bool layersready(bool lasso) {
    const PaintState& s = ps();
    const Size need = Size(s.rowbytes) * (s.sourcerect.bottom - s.sourcerect.top);
    for (Handle h : {s.sourcebits, s.selectbits, s.workbits})
        if (!HandleValid(h) || GetHandleSize(h) < need) return false;
    Rect inside;
    if (!SectRect(&s.selectrect, &s.sourcerect, &inside) || !EqualRect(&inside, &s.selectrect)) return false;
    return !lasso ||
           (HandleValid(s.maskbits) &&
            GetHandleSize(s.maskbits) >= Size(s.maskrowbytes) * (s.sourcerect.bottom - s.sourcerect.top));
}

}  // namespace

void flipaint() {
    PaintState& s = ps();
    if (!isopen() || !s.selecting || !layersready(false)) return;
    const Rect r = s.selectrect;
    if (editorglobals.store.flipdirection) {
        for (int16_t v = r.top; v < r.bottom; v++)
            for (int16_t h = r.left; h < (r.left + r.right) / 2; h++)
                std::swap(*layerpixel(s.selectbits, v, h),
                          *layerpixel(s.selectbits, v, int16_t(r.left + r.right - h - 1)));
    } else {
        for (int16_t v = r.top; v < (r.top + r.bottom) / 2; v++)
            for (int16_t h = r.left; h < r.right; h++)
                std::swap(*layerpixel(s.selectbits, v, h),
                          *layerpixel(s.selectbits, int16_t(r.top + r.bottom - v - 1), h));
    }
    // The bitmap keeps its pixels until the selection is committed; the next idle step shows these.
}

void rotpaint(Handle list) {
    PaintState& s = ps();
    if (!isopen() || !s.selecting || !layersready(false)) return;
    const Rect old = s.selectrect;
    Rect turned = old;
    rotrect(&turned);
    Rect inside;
    if (!SectRect(&turned, &s.sourcerect, &inside) || !EqualRect(&inside, &turned)) {
        PYBeep(5);
        return;
    }
    if (s.newselect) {
        s.newselect = 0;
        for (int16_t v = old.top; v < old.bottom; v++)
            std::memset(layerpixel(s.sourcebits, v, old.left), 0, size_t(old.right - old.left));
    }
    // Pixels of the turned rectangle that no source pixel reaches stay white.
    for (int16_t v = turned.top; v < turned.bottom; v++)
        std::memset(layerpixel(s.workbits, v, turned.left), 0, size_t(turned.right - turned.left));
    for (int16_t v = old.top; v < old.bottom; v++)
        for (int16_t h = old.left; h < old.right; h++) {
            Point t{v, h};
            rotpoint(&old, &t);
            if (editorglobals.shell.rotatedirection)
                t.v--;
            else
                t.h--;
            if (!PtInRect(t, &turned)) continue;
            *layerpixel(s.workbits, t.v, t.h) = *layerpixel(s.selectbits, v, h);
        }
    std::memcpy(HandlePtr(s.selectbits), HandlePtr(s.workbits), size_t(GetHandleSize(s.selectbits)));
    s.selectrect = turned;
    s.bitsdirty = 1;
    showlayer(list);
    bmapidle(1);
}

void invertbits() {
    PaintState& s = ps();
    if (!isopen()) return;
    const bool lasso = s.lassoing != 0;
    if (!(lasso || s.selecting) || !layersready(lasso)) return;
    if (s.newselect) {
        invertlayer(s.sourcebits, lasso);
        s.bitsdirty = 1;
    }
    invertlayer(s.selectbits, lasso);
    bmapidle(0);
}

void getpaintsourcerect(Rect* out) {
    *out = isopen() ? ps().sourcerect : Rect{};
}

}  // namespace pellamy::paint
