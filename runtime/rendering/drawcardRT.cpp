// Drawing a card and its spots; see drawcardRT.h.
#include "runtime/rendering/drawcardRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/fieldRT.h"
#include "runtime/rendering/graphicRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/pdfspotRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/rendering/spotimageRT.h"
#include "runtime/rendering/shadowRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cstring>

namespace {

// ---- the drawing modes by tool ----

constexpr int16_t kModeGraphics = 0, kModeButtons = 1, kModeFields = 2, kModeNothing = 3, kModeAll = 4;

// One row per tool, giving the mode for the background's spots and the mode for the card's.
// `drawmodes` looks the tool up and `backspot` hands each mode to `drawlayer`. A tool without a
// row gets `kModeNothing` for both.
struct ToolModes {
    int16_t tool;
    int16_t backmode, cardmode;  // the pointer tool's background mode depends on `theback`
};
constexpr ToolModes kToolModes[] = {
    {600, kModeAll, kModeAll},           {kToolPointer, kModeNothing, kModeAll},
    {602, kModeFields, kModeFields},     {603, kModeButtons, kModeButtons},
    {604, kModeGraphics, kModeGraphics},
};

// ---- the window record ----

// ---- the dispatch by style ----

struct DrawCall {
    // Points at the working copy in `lowdrawspots`, not at the record in the list. A draw routine
    // that changes something lasting must write it back through `list` and `index`, as
    // `keepflags2` does.
    SpotRecord* spot;
    int16_t mode;
    Handle list;
    int16_t index;
    // Pixel depth of the port being drawn into, which can differ from the screen's.
    int16_t depth;
    CGrafPtr port;
};

void drawgraphic(const DrawCall& c) {
    LowDrawGraphicGrc(c.spot, c.mode, c.depth);
}
void drawpolygon(const DrawCall& c) {
    LowDrawPolygonGrc(c.spot, c.mode, c.depth);
}
void drawpaint(const DrawCall& c) {
    LowDrawPaintGrc(c.spot, c.mode, c.depth);
}
void drawtextgraphic(const DrawCall& c) {
    LowDrawTextGrc(c.spot, c.mode, c.depth);
}
void drawarc(const DrawCall& c) {
    LowDrawArcGrc(c.spot, c.mode, c.depth);
}
// Rectangle and polygon buttons draw themselves; the icon-family bit of their second flags byte goes
// back into the list.
void keepflags2(const DrawCall& c) {
    // The record is read afresh and only this byte is replaced, so other changes to the working
    // copy stay out of the list. When the bytes agree nothing is written.
    SpotRecord stored;
    if (getspotat(c.list, c.index, &stored) && spotflags2(&stored) != spotflags2(c.spot)) {
        setspotflags2(&stored, spotflags2(c.spot));
        putspotat(c.list, c.index, &stored);
    }
}
void drawrectbutton(const DrawCall& c) {
    LowDrawRectBtn(c.spot, c.mode);
    keepflags2(c);
}
void drawpolygonbutton(const DrawCall& c) {
    LowDrawPolygonBtn(c.spot, c.mode);
    keepflags2(c);
}
// The other button styles are theme controls.
void drawthemebutton(const DrawCall& c) {
    DrawNewControlSpot(c.spot, c.list, c.index, c.port);
}
void drawgroup(const DrawCall& c) {
    LowDrawGroupGrc(c.spot);
}
void drawnothing(const DrawCall&) {}
void drawfield(const DrawCall& c) {
    LowDrawField(c.spot, c.mode, c.list, c.index, c.depth, c.port);
}
// List fields load their list first.
void drawlistfield(const DrawCall& c) {
    // A spot that already has a text instance skips the load.
    if (!spottextinstance(c.spot)) listseam().forcelistload(spotbytes(c.spot), 1);
    drawfield(c);
}

struct StyleRow {
    // Both ends are included, so a row for one style repeats its code.
    int16_t first, last;  // the style codes of the row
    void (*draw)(const DrawCall&);
};
// Every style code, in order; codes outside the rows draw nothing.
constexpr StyleRow kStyleRows[] = {
    {spotrectangle, spotline, drawgraphic},   // 100 rectangle ... 103 line
    {spotpolygon, spotpolygon, drawpolygon},  // 104
    {spotbitmap, spotbitmap, drawpaint},      // 105
    {spottextgraphic, spottextgraphic, drawtextgraphic},
    {spotarc, spotarc, drawarc},        // 107
    {spotgroup, spotgroup, drawgroup},  // 108
    {spotrectbutton, spotrectbutton, drawrectbutton},
    {spotroundrectbutton, spotroundrectbutton, drawthemebutton},
    {spotpolygon2, spotpolygon2, drawpolygonbutton},
    {203, 207, drawthemebutton},  // radio button ... round
    {208, 208, drawnothing},
    {209, 223, drawthemebutton},  // slider ... placard
    {224, 224, drawnothing},
    {225, 226, drawthemebutton},  // window header, list header
    {227, 227, drawnothing},
    {228, 232, drawthemebutton},                 // separator ... search field
    {spotfield, spotscrollingfield, drawfield},  // 300, 301
    {302, 303, drawlistfield},                   // list and scrolling list fields
};

// Never answers null, so `lowdrawspots` can call the result at once. Style 215 falls in the row
// 209 to 223 and gets the theme drawing; 208 has a row of its own that draws nothing; 400 matches
// no row and also draws nothing.
void (*drawroutine(int16_t style))(const DrawCall&) {
    for (const StyleRow& row : kStyleRows)
        if (style >= row.first && style <= row.last) return row.draw;
    return drawnothing;
}

// While capturing, the port's rectangles go through the erase of the window's look: the textured
// erase in metal windows, else the standard procedures.
void captureprocs(CGrafPtr port) {
    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.rectProc = PdrawRTsanitycheckedrectproc;  // malformed rectangles are not drawn
    if (windowseam().IsMetalWindow(mainglobals.appshell.currwind.window))
        procs.rectProc = PobjRTmetaleraserectproc;
    SetPortGrafProcs(port, &procs);
}

// Without a current window the answer is false and the seam is not asked.
bool ishighlighted() {
    return mainglobals.appshell.currwind.window &&
           windowseam().IsWindowHilited(mainglobals.appshell.currwind.window);
}

// Both the list and the index must match, because the same index occurs in the background's list
// and the card's. A negative index means that there is no live object of that kind.
bool islive(const LiveObject& o, Handle list, int16_t index) {
    return o.index >= 0 && o.list == list && o.index == index;
}

// Draws a layer: every spot of the list but the objects drawn live on top.
void drawlayer(Handle list, int16_t mode, RgnHandle update, CGrafPtr port) {
    // The skipped objects are drawn by `backspot` after both layers. Drawing them here as well
    // would put their stored state beneath the live one. An empty or nil list has a count of 0 and
    // draws nothing.
    const LiveObjects& live = liveobjects();
    const int16_t n = spotcount(list);
    for (int16_t i = 0; i < n; i++) {
        if (islive(live.field, list, i) || islive(live.graphic, list, i) || islive(live.bitmap, list, i))
            continue;
        lowdrawspots(mode, list, i, update, 0, port);
    }
}

// Makes `record` the current window record for the length of a redraw of live text.
struct CurrentWindow {
    // Receives the record that was current before the swap; meaningful only while `swapped` is
    // true.
    WindRecord saved{};
    bool swapped = false;
    // Searches the open windows for the record of this window. When none matches, nothing is
    // swapped and the destructor does nothing.
    explicit CurrentWindow(WindowRef window) {
        WindowSeam& ws = windowseam();
        for (int16_t i = 0; i < ws.windowcount(); i++) {
            const WindRecord* r = ws.windowrecord(i);
            if (r && r->window == window) {
                ws.swapcurrentwindow(r, &saved);
                swapped = true;
                return;
            }
        }
    }
    ~CurrentWindow() {
        // Takes the record being swapped out, which is not used further.
        WindRecord replaced{};
        if (swapped) windowseam().swapcurrentwindow(&saved, &replaced);
    }
};

// Redraws the live text instance into the current port as the spot being drawn.
void redrawlive(const LiveObject& o, CGrafPtr port) {
    // The text instance is pointed at the port for one update, then its port and the pass's
    // current spot are put back. The caller must have made sure that `o.text` is set.
    TextEngineSeam& te = textengine();
    const GrafPtr oldport = te.WEGetPort(o.text);
    te.WESetPort(port, o.text);
    DrawPass& pass = drawpass();
    // Saved and put back rather than cleared, so a redraw in the middle of another spot's drawing
    // leaves that spot marked as the one being drawn.
    const Handle savedlist = pass.drawlist;
    const int16_t savedindex = pass.drawindex;
    setspotbeingdrawn(o.list, o.index);
    {
        // The inner block ends right after the update, so the window record is back before the
        // pass and the instance's port are restored.
        CurrentWindow current(o.window);
        te.WEUpdate(nilhandle, o.text);
    }
    setspotbeingdrawn(savedlist, savedindex);
    te.WESetPort(oldport, o.text);
}

// Pen pattern, size and colours of a frame from the spot's pen.
void framepen(const SpotRecord* spot) {
    // Leaves the pen and colours changed for the caller, which must reset them after framing.
    // Without autoDim and without colour only the pattern and size are set. The colour indexes are
    // looked up in `curclut`, so the caller must have chosen the right table first.
    const Pattern pat = spotpenpat(spot);
    PenPat(&pat);
    PenSize(spotpenwidth(spot), spotpenheight(spot));
    if (spothasflag(spot, spotflagautodim))
        setpenforeback(spotpenfore(spot), spotpenback(spot));
    else if (mainglobals.rendering.hascolor) {
        // Falls back to the standard 8-bit colour table when the window has no valid table of its
        // own.
        CTabHandle t =
            HandleValid(mainglobals.rendering.curclut) ? mainglobals.rendering.curclut : GetCTable(8);
        RGBColor f{0, 0, 0}, b{65535, 65535, 65535};
        CTabEntry(t, spotpenfore(spot), &f);
        CTabEntry(t, spotpenback(spot), &b);
        // Only the table fetched here is disposed of; `curclut` belongs to the window and must
        // survive.
        if (t != mainglobals.rendering.curclut) DisposeCTable(t);
        RGBForeColor(&f);
        RGBBackColor(&b);
    }
}

// The colours come from fixed entries, 255 for the text and 0 for the background, which are black
// and white in the standard 8-bit table; the spot's own colours are not used. The background set
// here is also what the erase in `drawgraph` fills with.
void textcolours(const SpotRecord* spot) {
    if (spothasflag(spot, spotflagautodim)) {
        setextforeback(255, 0);
        return;
    }
    if (!mainglobals.rendering.hascolor) return;
    CTabHandle t = HandleValid(mainglobals.rendering.curclut) ? mainglobals.rendering.curclut : GetCTable(8);
    RGBColor f{0, 0, 0}, b{65535, 65535, 65535};
    CTabEntry(t, 255, &f);
    CTabEntry(t, 0, &b);
    if (t != mainglobals.rendering.curclut) DisposeCTable(t);
    RGBForeColor(&f);
    RGBBackColor(&b);
}

}  // namespace

// The field being edited, drawn over the card's spots.
void drawlivefield(CGrafPtr port) {
    // Paints from back to front: shadow, frame, erased interior, text, then the scroll bar, ruler
    // and focus ring. The erase wipes whatever lies inside the frame, so anything belonging there
    // has to be drawn after it.
    const LiveObjects& live = liveobjects();
    const LiveObject& f = live.field;
    if (!port || !IsValidPort(port) || f.index < 0 || !f.text) return;
    // Must precede `framepen`, which looks its colours up in `curclut`.
    mainglobals.rendering.curclut = live.fieldclut;
    // Both start zeroed, so when the spot cannot be read the extent stays empty and, outside a
    // capture, the visibility test below ends the drawing.
    SpotRecord spot{};
    Rect extent{};
    if (getspotat(f.list, f.index, &spot)) lowcalc(&spot, &extent);
    if (!drawpass().capturing) {
        RgnHandle vis = NewRgn();
        GetPortVisibleRegion(port, vis);
        const bool meets = RectInRgn(&extent, vis);
        DisposeRgn(vis);
        if (!meets) return;
    }
    PenNormal();
    Rect r = spotbounds(&spot);
    if (spotshowfill(&spot) && spotshadow(&spot)) {
        shadowpat(spotmode(&spot));
        const int16_t s = spotshadow(&spot);
        // The shadow is the rectangle moved right and down by `s`, less the rectangle itself. With
        // `s` 4 and a field of 100 by 50, what remains is an L: a strip 4 wide at the right and
        // one 4 high at the bottom.
        RgnHandle shade = NewRgn(), own = NewRgn();
        Rect moved = r;
        OffsetRect(&moved, s, s);
        RectRgn(shade, &moved);
        RectRgn(own, &r);
        DiffRgn(shade, own, shade);
        PaintRgn(shade);
        DisposeRgn(shade);
        DisposeRgn(own);
        // Undoes the shadow's pattern and colours before the frame is drawn.
        restcolor();
        PenNormal();
    }
    if (spotshowpen(&spot)) {
        framepen(&spot);
        FrameRect(&r);
        // Shrinks the rectangle by the pen so that the erase below spares the frame. A pen 2 wide
        // and 1 high turns 0 to 100 by 0 to 50 into 2 to 98 by 1 to 49.
        InsetRect(&r, spotpenwidth(&spot), spotpenheight(&spot));
    }
    PenNormal();
    restcolor();
    Pattern white;
    // `EraseRect` fills with the background pattern, so a pattern left over from earlier drawing
    // would show through the text.
    GetQDGlobalsWhite(&white);
    BackPat(&white);
    EraseRect(&r);
    // Installed before the redraw so that the update already runs with it.
    if (spothasflag(&spot, spotflagdontwrap)) textengine().WEInstallCrOnlyHook(f.text);
    NormalizeThemeDrawingState();
    redrawlive(f, port);
    // A scrolling field shows its bar while it is open too, where its text's scroll puts the thumb.
    if (spothasflag(&spot, spotflagshowframe)) {
        Rect frame = spotbounds(&spot);
        if (spotshowpen(&spot)) InsetRect(&frame, 1, 1);
        editframe(frame, ishighlighted());
    }
    wefakecontrol(&spot, f.text);
    // The ruler strip lies inside the rectangle erased above: it is drawn again over the live text.
    mainglobals.hooks.fieldruler.drawruler(spotbytes(&spot), f.text, ishighlighted());
    if (mainglobals.appshell.showFocusRects) {
        const Rect b = spotbounds(&spot);
        DrawThemeFocusRect(&b, ishighlighted());
    }
}

// Tests the bounding box first, which settles most of the work without building a region. For a
// rectangular region the box is the region, so meeting it is enough. Otherwise the common part is
// intersected with the region itself: a rectangle lying in the notch of an L-shaped region meets
// the box, yet the answer is false.
bool RectInRgn(const Rect* r, RgnHandle rgn) {
    Rect box, common;
    GetRegionBounds(rgn, &box);
    if (!SectRect(r, &box, &common)) return false;
    if (IsRegionRectangular(rgn)) return true;
    RgnHandle part = NewRgn();
    RectRgn(part, &common);
    SectRgn(part, rgn, part);
    const bool meets = !EmptyRgn(part);
    DisposeRgn(part);
    return meets;
}

// A reference to the shared state, not a copy: what `backspot` stores in `fieldclut` is what
// `drawlivefield` reads later in the same pass.
LiveObjects& liveobjects() {
    return mainglobals.rendering.live;
}

// The caller disposes of the region and must allow for none. A spot whose own outline is empty
// gets its bounding rectangle instead.
RgnHandle focusoutline(const SpotRecord* spot) {
    RgnHandle outline = getrgnfromspot(spotbytes(spot));
    if (outline && EmptyRgn(outline)) {
        const Rect b = spotbounds(spot);
        RectRgn(outline, &b);
    }
    return outline;
}

// Counts the spots that got past the visibility and clipping tests in `lowdrawspots`, including
// those whose style draws nothing.
int32_t drawdispatchcount() {
    return renderingown().dispatches;
}

void drawmodes(int16_t tool, int16_t theback, int16_t* backmode, int16_t* cardmode) {
    *backmode = *cardmode = kModeNothing;
    for (const ToolModes& t : kToolModes)
        if (t.tool == tool) {
            *backmode = t.backmode;
            *cardmode = t.cardmode;
        }
    // Comes after the lookup because it overrides the table. With the pointer tool and `theback` 0
    // the modes are 3 and 4; with `theback` set both are 4, though `backspot` then leaves the card
    // layer out.
    if (tool == kToolPointer && theback) *backmode = kModeAll;
}

void backspot(int16_t drawtheme) {
    mainglobals.appshell.activationredraw = 0;
    // Draws the current window's background spots, then the card's, then the live objects on top.
    // Port, pass and theme are prepared in that order, and an invalid port ends the call before
    // any of them is touched.
    const CGrafPtr port = currport();
    if (!IsValidPort(port)) return;
    DrawPass& pass = drawpass();
    WindRecord& w = mainglobals.appshell.currwind;
    if (pass.capturing) captureprocs(port);
    // Has to run before the pass's Quartz flag is read on the next line; `cleardrawpassquartz`
    // ends the setting after the drawing.
    setdrawpassquartz(&w);
    if (pass.gWindowUsesQuartz) drawtheme = 1;
    // The port's top-left must be the scroll position: move it there when it is not. The Quartz
    // drawing works in the same port coordinates, flipped about the port's bottom edge.
    {
        // Port coordinates have 16 bits and the controls 32, so the values are narrowed before
        // comparing: a scroll value of 65546 counts as 10. Without the casts such a window would
        // look out of place on each redraw.
        Rect bounds;
        GetPortBounds(port, &bounds);
        if (bounds.left != int16_t(GetControl32BitValue(w.horcontrol)) ||
            bounds.top != int16_t(GetControl32BitValue(w.vercontrol)))
            lowclipup();
    }
    // This region belongs to the pass and is not disposed of here. It first holds the visible
    // region, against which the spots are tested; when there is none, `lowdrawspots` skips that
    // test.
    RgnHandle kept = drawpassregion();
    if (kept) GetPortVisibleRegion(port, kept);
    PixMapHandle pm = GetPortPixMap(port);
    // Keeps the pixels in place while they are drawn into; paired with the unlock at the end.
    LockPixels(pm);
    const int16_t depth = GetPixDepth(pm);
    int16_t backmode, cardmode;
    drawmodes(w.thetool, w.theback, &backmode, &cardmode);
    NormalizeThemeDrawingState();
    if (drawtheme) {
        const int16_t brush = windowbrush(&w);
        SetThemeBackground(brush, depth, mainglobals.rendering.hascolor != 0);
        if (w.window) SetThemeWindowBackground(w.window, brush);
    }
    LiveObjects& live = liveobjects();
    // Each layer has its own colour table, and the pen and text colours are looked up in
    // `curclut`, so it is switched before the layer is drawn.
    mainglobals.rendering.curclut = w.backclut;
    live.fieldclut = w.backclut;
    drawlayer(w.backspots, backmode, kept, port);
    // While the background is being worked on, the card's spots are left out and `fieldclut` stays
    // the background's table.
    if (!w.theback) {
        mainglobals.rendering.curclut = w.cardclut;
        live.fieldclut = w.cardclut;
        drawlayer(w.cardspots, cardmode, kept, port);
    }
    // The live objects may belong to another window, so each is drawn only when its window is the
    // current one.
    if (live.field.index >= 0 && live.field.window == w.window) drawlivefield(port);
    if (live.bitmap.index >= 0 && live.bitmap.window == w.window) drawbmap();
    if (live.graphic.index >= 0 && live.graphic.window == w.window) drawgraph();
    if (kept) {
        Rect bounds;
        GetPortBounds(port, &bounds);
        // The region is reused here: it becomes the whole port, so the visible region is opened to
        // the port's full bounds instead of going back to what it was on entry.
        RectRgn(kept, &bounds);
        SetPortVisibleRegion(port, kept);
    }
    cleardrawpassquartz();
    // Null procedures bring back QuickDraw's standard drawing and end what `captureprocs` set.
    if (pass.capturing) SetPortGrafProcs(port, nullptr);
    UnlockPixels(pm);
}

void drawspot(Handle spots) {
    // Draws the whole of one list, live objects included, into the current port. It uses the
    // stored records, so the text of a live object in a spot that is not a plain or scrolling
    // field is packed into its record first.
    const LiveObjects& live = liveobjects();
    TextEngineSeam& te = textengine();
    WEReference instance = 0;
    if (live.field.index >= 0)
        instance = live.field.text;
    else if (live.graphic.index >= 0)
        instance = live.graphic.text;
    // Noted now because drawing may point the instance at another port.
    const GrafPtr instanceport = instance ? te.WEGetPort(instance) : GrafPtr(0);
    const CGrafPtr port = currport();
    RgnHandle update = NewRgn();  // none when memory is short: every spot is drawn
    if (update) GetPortVisibleRegion(port, update);
    ThemeDrawingState theme = 0;
    GetThemeDrawingState(&theme);
    if (drawpass().capturing) captureprocs(port);
    if (live.field.index >= 0 && live.field.list == spots) {
        SpotRecord f;
        if (getspotat(spots, live.field.index, &f) && spottype(&f) != spotfield &&
            spottype(&f) != spotscrollingfield && HandleValid(spotdata(&f))) {
            // Packing may replace the user properties handle. The record is written back only
            // then, since the list would otherwise keep the old handle.
            Handle userprops = spotuserprops(&f);
            wepacktext(spotdata(&f), &userprops, live.field.text, 1);
            if (userprops != spotuserprops(&f)) {
                setspotuserprops(&f, userprops);
                putspotat(spots, live.field.index, &f);
            }
        }
    }
    setdrawpassquartz(&mainglobals.appshell.currwind);
    // While capturing (a print, an export, a capture into a picture) each spot goes through the output
    // imaging, which draws directly what it can and images the rest.
    const int16_t n = spotcount(spots);
    // The PDF test goes first in the loop, so a PDF export takes that path even when the capturing
    // flag is set too.
    const bool pdf = pdfexportingto(port);
    for (int16_t i = 0; i < n; i++) {
        if (pdf)
            pdfdrawspot(kModeNothing, spots, i, update, port);
        else if (drawpass().capturing)
            lowimagespots(kModeNothing, spots, i, update, port);
        else
            lowdrawspots(kModeNothing, spots, i, update, 0, port);
    }
    // The true argument also disposes of the saved state, so it must not be used again.
    SetThemeDrawingState(theme, true);
    if (update) {
        SetPortVisibleRegion(port, update);
        DisposeRgn(update);
    }
    if (drawpass().capturing) SetPortGrafProcs(port, nullptr);
    // Looked up again after the drawing: if the live text was closed or replaced meanwhile, the
    // old instance may be gone and its port is left alone.
    if (instance && (instance == liveobjects().field.text || instance == liveobjects().graphic.text))
        te.WESetPort(instanceport, instance);
    cleardrawpassquartz();
}

// Draws one spot from a copy of its record: tests whether it shows, sets a neutral pen and
// colours, calls the routine for its style, then adds the focus ring. An index outside the list
// draws nothing.
void lowdrawspots(int16_t mode, Handle spots, int16_t index, RgnHandle update, int16_t keeptheme,
                  CGrafPtr port) {
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) return;
    WindRecord& w = mainglobals.appshell.currwind;
    // Hidden spots are still drawn in a window set to show invisibles.
    if (!spothasflag(&spot, spotflagvisible) && !(windowflags(w) & windshowinvisibles)) return;
    // Cleared before the routine runs and tested after it, so that only a change made by this
    // spot's drawing marks the records.
    mainglobals.appshell.drawdirty = 0;  // the store-changed flag (setdirtyflag)
    Rect extent;
    lowcalc(&spot, &extent);
    DrawPass& pass = drawpass();
    RenderingOwn& own = renderingown();
    if (!pass.capturing) {
        // No update region means no clipping test. A capture tests against its own rectangle
        // instead, since what is visible on screen does not limit it.
        if (update && !RectInRgn(&extent, update)) return;
    } else {
        Rect common;
        if (!SectRect(&extent, &pass.capturerect, &common)) return;
    }
    // The early returns all lie above this line, so from here on the pen level, the spot being
    // drawn and the theme state are put back at the end.
    const int16_t penlevel = GetPortPenVisibility(port);
    PenNormal();
    restcolor();
    const int16_t screendepth = GetPixDepth(GetDevicePixMap(GetMainDevice()));
    // Must follow `restcolor`, which would undo it. Both the screen and the offscreen buffer need
    // 8 bits or more for the grey.
    if (screendepth > 7 && mainglobals.rendering.offscreen.gScreenDepth > 7 &&
        spothasflag(&spot, spotflagdisabled)) {
        const RGBColor grey{35000, 35000, 35000};
        RGBForeColor(&grey);
    }
    // Tells code called during the drawing which spot it serves; cleared as the last step.
    setspotbeingdrawn(spots, index);
    const int16_t depth = GetPixDepth(GetPortPixMap(port));
    ThemeDrawingState theme = 0;
    // The callers in this code pass 0: `backspot` normalises the theme state before its layers,
    // and `drawspot` saves and restores it around the whole list.
    if (keeptheme) {
        GetThemeDrawingState(&theme);
        NormalizeThemeDrawingState();
    }
    drawscratchregion();
    if (windowseam().IsMetalWindow(w.window)) setstandarderaseprocs(port);
    own.dispatches++;
    drawroutine(spottype(&spot))(DrawCall{&spot, mode, spots, index, depth, port});
    // Drawing can change stored data. The card and the background are then both marked, whichever
    // of them the spot belongs to.
    if (mainglobals.appshell.drawdirty) {
        checkerr(changevir(w.path, w.cardid), "source/c/draw2RT", "lowdrawspots", 1857);
        checkerr(changevir(w.path, w.backid), "source/c/draw2RT", "lowdrawspots", 1858);
    }
    const LiveObjects& live = liveobjects();
    const bool isfield = spotkind(&spot) == spotfieldkind;
    // Into a PDF page the ring was stroked already (pdfspotRT.h).
    if (spothasflag(&spot, spotflagfocushilite) && !fieldseam().isversion4spot(spotbytes(&spot)) &&
        !islive(live.field, spots, index) && !(isfield && pass.capturing) && !own.pdfringstroked) {
        // The ring goes round the spot's own outline: an oval's oval, a polygon's sides.
        if (RgnHandle outline = focusoutline(&spot)) {
            DrawThemeFocusRegion(outline, ishighlighted());
            DisposeRgn(outline);
        }
    }
    SetPortPenVisibility(port, penlevel);
    restcolor();
    if (keeptheme) SetThemeDrawingState(theme, true);
    clearspotbeingdrawn();
}

void drawgraph() {
    // The live text graphic gets its frame first, then the erased interior, then its text.
    // `curclut` is taken as the layer drawn last left it.
    const LiveObject& g = liveobjects().graphic;
    if (g.index < 0 || !g.text) return;
    SpotRecord spot;
    if (!getspotat(g.list, g.index, &spot)) return;
    PenNormal();
    Rect r = spotbounds(&spot);
    if (!spotshowpen(&spot)) {
        grayoutline(r);
    } else {
        penmode(spotmode(&spot));
        framepen(&spot);
        FrameRect(&r);
        // Keeps the erase below from wiping the frame just drawn.
        InsetRect(&r, spotpenwidth(&spot), spotpenheight(&spot));
    }
    textcolours(&spot);
    // Clears the frame's pattern, size and mode; the colours from `textcolours` stay for the erase
    // and the text.
    PenNormal();
    EraseRect(&r);
    redrawlive(g, currport());
}
