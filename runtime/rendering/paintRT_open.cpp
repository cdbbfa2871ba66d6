// The bitmap open for painting: choosing, opening and putting it down, its layers, the pen and fill
// set-up of the paint properties, and the mouse the tools track; see paintRT.h.
#include "runtime/rendering/paintRT.h"

#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/painttoolsRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cstring>

namespace {

PaintState& ps() {
    return mainglobals.rendering.paint;
}

// A new drag must leave this many pixels between its ends (in both directions) to make a bitmap.
constexpr int16_t kMinimumDrag = 16;
// Opening needs room for this many copies of the pixels, and this much more.
constexpr int32_t kOpenCopies = 6, kOpenSlack = 5000;

// The caller owns the copy. An empty handle gives an empty copy, and nil comes back when memory is
// short, which putupbits tests for all its layers at once.
Handle copyof(Handle h) {
    const Size n = GetHandleSize(h);
    Handle c = NewHandle(n);
    if (c && n) std::memcpy(HandlePtr(c), HandlePtr(h), size_t(n));
    return c;
}

// Leaves nil behind, so it can be called again or on a layer that was never made, as the unwinding
// in putupbits does.
void forget(Handle* h) {
    if (HandleValid(*h)) DisposeHandle(*h);
    *h = nilhandle;
}

// A message that nothing handles counts as success, so a spot without a handler for it can still
// be opened and put down.
int16_t messageresult(int16_t err) {
    return err == kErrNotHandled ? int16_t(0) : err;
}

// Addresses the spot through paintlist, paintspot and paintwind, so it must run while these still
// name the open bitmap: after putupbits fills them in and before putdownbmap resets paintspot.
int16_t sendtospot(const char* message) {
    PaintState& s = ps();
    Str255 m;
    m[0] = uint8_t(std::strlen(message));
    std::memcpy(m + 1, message, m[0]);
    return messageresult(spotsend(kSendPlain, s.paintlist, s.paintspot, m, s.paintwind));
}

// Zero bytes are what NewHandleClear leaves, so a bitmap nobody drew on is blank. The scan goes in
// pairs and stops at the first nonzero one; fewer than two bytes count as blank.
bool blank(Handle h) {
    const Size n = GetHandleSize(h);
    if (n < 2) return true;
    const uint8_t* p = HandlePtr(h);
    for (Size i = 0; i + 1 < n; i += 2)
        if (p[i] || p[i + 1]) return false;
    return true;
}

// The next id for a spot of the list: one more than the largest there.
int32_t nextspotid(Handle list) {
    // Starting from 0 gives the first spot of an empty list id 1. Ids 3, 7 and 5 give 8; gaps are
    // not filled.
    int32_t id = 0;
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        getspotat(list, i, &s);
        id = std::max(id, spotid(&s));
    }
    return id + 1;
}

}  // namespace

// With a track set, the button counts as down while points remain unread. Asking does not use up a
// point; only paintmouse does, so a tracking loop has to call it on each pass or it will not end.
bool paintstilldown() {
    const PaintState& s = ps();
    if (s.trackcount > 0) return s.tracknext < s.trackcount;
    return mainglobals.hooks.tools.stilldown();
}

Point paintmouse() {
    PaintState& s = ps();
    if (s.trackcount > 0) {
        // The index is held at the last point: a track of three gives points 0, 1 and 2, then 2
        // again for later calls. Once point 2 is read tracknext is 3 and paintstilldown turns
        // false.
        const Point p = s.track[std::min(s.tracknext, s.trackcount - 1)];
        if (s.tracknext < s.trackcount) s.tracknext++;
        return p;
    }
    Point p{};
    mainglobals.hooks.tools.getmouse(&p);
    return p;
}

uint16_t paintmodifiers() {
    const PaintState& s = ps();
    return s.trackcount > 0 ? s.trackmodifiers : GetCurrentKeyModifiers();
}

Rect paintdragrect(Point p, Point m) {
    Rect r;
    Pt2Rect(p, m, &r);
    if (paintmodifiers() & shiftKey) {
        // The anchor stays a corner of the square. From an anchor at h 100, v 50 to a mouse at h
        // 130, v 40 the drag is 30 by 10, so side is 30 and the square runs from 100 to 130 across
        // and, the mouse being above, from 20 to 50 down.
        const int16_t side = std::max<int16_t>(int16_t(r.right - r.left), int16_t(r.bottom - r.top));
        r.right = m.h < p.h ? p.h : int16_t(p.h + side);
        r.left = m.h < p.h ? int16_t(p.h - side) : p.h;
        r.bottom = m.v < p.v ? p.v : int16_t(p.v + side);
        r.top = m.v < p.v ? int16_t(p.v - side) : p.v;
    }
    return r;
}

RGBColor paintcolor(int16_t index) {
    RGBColor c{0, 0, 0};
    CTabHandle clut = ps().paintclut;
    // The open bitmap's own table comes first; the standard 8-bit table stands in when there is
    // none or it lacks the index.
    if (HandleValid(clut) && CTabEntry(clut, index, &c)) return c;
    CTabHandle standard = GetCTable(kPaintDepth);
    CTabEntry(standard, index, &c);
    DisposeCTable(standard);
    return c;
}

void paintpattern(int16_t index, Pattern* out) {
    std::memset(out->pat, 0xFF, sizeof out->pat);
    const Handle list = ps().patterns;
    if (!HandleValid(list) || index < 0) return;
    // Two bytes lead the list and each pattern takes 8: pattern 3 starts at byte 26 and needs a
    // list of at least 34 bytes. A shorter list leaves the solid pattern set above.
    const Size at = 2 + 8 * Size(index);
    if (GetHandleSize(list) < at + 8) return;
    std::memcpy(out->pat, HandlePtr(list) + at, 8);
}

namespace {

// The pen's pattern and colours: the paint's pattern and the colours of its table of those numbers.
void paintpenup(int16_t pattern, int16_t fore, int16_t back) {
    Pattern p;
    paintpattern(pattern, &p);
    PenPat(&p);
    const RGBColor f = paintcolor(fore), b = paintcolor(back);
    RGBForeColor(&f);
    RGBBackColor(&b);
}

}  // namespace

// Acts on whatever port is current, so the layer's port has to be up first. It also sets the pen
// size, which fillcolorup leaves as it is.
void pencolorup() {
    const AppShellState& a = mainglobals.appshell;
    PenSize(a.penwidth, a.penheight);
    paintpenup(a.penpat, a.penfore, a.penback);
}

void fillcolorup() {
    const AppShellState& a = mainglobals.appshell;
    paintpenup(a.fillpat, a.fillfore, a.fillback);
}

namespace {

bool pointat(uint8_t* pixels, int16_t depth, int16_t rowbytes, LayerPort* port) {
    const PaintState& s = ps();
    // The current port is saved before anything can fail, so portdown may be called whether or not
    // the world was made.
    GetGWorld(&port->savedport, &port->saveddevice);
    port->world = 0;
    if (!pixels) return false;
    const CTabHandle clut = depth == kPaintDepth ? CTabHandle(s.paintclut) : CTabHandle(nilhandle);
    // The world draws straight into the bytes passed in and does not own them; the handle behind
    // them must be neither disposed nor resized until portdown.
    if (NewGWorldFromPtr(&port->world, depth, &s.sourcerect, clut, 0, 0, pixels, rowbytes) != noErr) {
        port->world = 0;
        return false;
    }
    SetGWorld(port->world, 0);
    PenNormal();
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    return true;
}

}  // namespace

bool portup(Handle layer, LayerPort* port) {
    const PaintState& s = ps();
    // A world spans the whole of sourcerect, so drawing into a handle smaller than sourcesize
    // would run past its end. The port is recorded even on refusal, which keeps a later portdown
    // harmless.
    if (!HandleValid(layer) || GetHandleSize(layer) < s.sourcesize) {
        GetGWorld(&port->savedport, &port->saveddevice);
        port->world = 0;
        return false;
    }
    return pointat(HandlePtr(layer), kPaintDepth, s.rowbytes, port);
}

bool maskup(LayerPort* port) {
    const PaintState& s = ps();
    if (!HandleValid(s.maskbits)) {
        GetGWorld(&port->savedport, &port->saveddevice);
        port->world = 0;
        return false;
    }
    return pointat(HandlePtr(s.maskbits), kMaskDepth, s.maskrowbytes, port);
}

void portdown(LayerPort* port) {
    // The saved port goes back first, so the world being disposed is no longer the current one.
    SetGWorld(port->savedport, port->saveddevice);
    if (port->world) DisposeGWorld(port->world);
    port->world = 0;
}

void redrawbmap() {
    PaintState& s = ps();
    if (s.paintspot < 0 || !mainglobals.seams.draw) return;
    // The draw call works on the current window, so nothing is drawn when that is not the window
    // the bitmap was opened in.
    if (mainglobals.appshell.currwind.window != s.paintwind) return;
    const Rect r = s.sourcerect;
    mainglobals.seams.draw->drawedit(&mainglobals.appshell.currwind, &r);
}

// Changes only the record passed in. On success its old pixel handle has been disposed, so a
// caller holding a copy from a list must write it back at once, as putupbits does. On failure the
// record and its pixels are untouched. Colours are matched to paintclut, which must be set
// beforehand.
int16_t convertocolor(SpotRecord* spot) {
    if (spotcolorbits(spot)) return 0;
    const Rect r = spotbounds(spot);
    int32_t oldsize, newsize;
    int16_t oldrow, newrow;
    calcsizewidth(&r, &oldsize, &oldrow, kMaskDepth);
    calcsizewidth(&r, &newsize, &newrow, kPaintDepth);
    Handle old = spotdata(spot);
    Handle made = NewHandleClear(newsize);
    if (!made) {
        SysBeep();
        return kErrNoMemory;
    }
    // Old pixels too short for the bounds are not read; the new ones then stay all zero.
    if (HandleValid(old) && GetHandleSize(old) >= oldsize && !EmptyRect(&r)) {
        CGrafPtr savedport;
        GDHandle saveddevice;
        GetGWorld(&savedport, &saveddevice);
        GWorldPtr from = 0, to = 0;
        if (NewGWorldFromPtr(&from, kMaskDepth, &r, nilhandle, 0, 0, HandlePtr(old), oldrow) != noErr ||
            NewGWorldFromPtr(&to, kPaintDepth, &r, CTabHandle(ps().paintclut), 0, 0, HandlePtr(made),
                             newrow) != noErr) {
            if (from) DisposeGWorld(from);
            DisposeHandle(made);
            SysBeep();
            return kErrNoMemory;
        }
        SetGWorld(to, 0);
        // CopyBits colours a one-bit source with the port's foreground and background, so black on
        // white keeps set bits black and clear bits white.
        const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&black);
        RGBBackColor(&white);
        CopyBits(GetPortBitMapForCopyBits(from), GetPortBitMapForCopyBits(to), &r, &r, srcCopy, nilhandle);
        SetGWorld(savedport, saveddevice);
        DisposeGWorld(from);
        DisposeGWorld(to);
    }
    if (HandleValid(old)) DisposeHandle(old);
    setspotdata(spot, made);
    setspotcolorbits(spot, 1);
    return 0;
}

int16_t putupbits(Handle list, int16_t index, int16_t sendopen) {
    PaintState& s = ps();
    if (s.paintspot >= 0) return 0;
    SpotRecord spot;
    if (!getspotat(list, index, &spot) || spottype(&spot) != spotbitmap) return kPaintNoBitmap;
    const Rect r = spotbounds(&spot);
    if (EmptyRect(&r)) return kPaintNoBitmap;
    int32_t size;
    int16_t rowbytes;
    calcsizewidth(&r, &size, &rowbytes, kPaintDepth);
    // Keeps seven times the size, plus the slack, within 32 bits: 2147483647 / 7 - 5000 allows at
    // most 306778378 bytes.
    if (size > INT32_MAX / (kOpenCopies + 1) - kOpenSlack) return kErrNoMemory;
    const WindRecord& w = mainglobals.appshell.currwind;
    const bool card = list == w.cardspots;
    // Chosen before the conversion below, which maps the pixels through this table.
    s.paintclut = card ? w.cardclut : w.backclut;
    if (!spotcolorbits(&spot)) {
        if (int16_t err = convertocolor(&spot)) return err;
        putspotat(list, index, &spot);
    }
    // Pixels short of the bounds (a damaged record) are made whole, white.
    Handle pixels = spotdata(&spot);
    if (!HandleValid(pixels)) {
        pixels = NewHandleClear(size);
        if (!pixels) return kErrNoMemory;
        setspotdata(&spot, pixels);
        putspotat(list, index, &spot);
    } else if (GetHandleSize(pixels) < size) {
        // The old size is taken before growing, so only the added bytes are cleared: with 100 held
        // and 160 needed, the last 60. The handle itself stays the same, so the list's record
        // needs no rewriting.
        const Size had = GetHandleSize(pixels);
        SetHandleSize(pixels, size);
        if (GetHandleSize(pixels) < size) return kErrNoMemory;
        std::memset(HandlePtr(pixels) + had, 0, size_t(size - had));
    }
    s.bitsdirty = 0;
    // A paintspot of 0 or more is what marks a bitmap as open throughout this code, so the failure
    // path below has to set it back to -1.
    s.paintspot = index;
    s.paintlist = list;
    s.paintwind = w.window;
    s.ownview = 0, s.viewscale = 1;  // a card window of its own
    s.paintid = card ? w.cardid : w.backid;
    s.paintpath = w.path;
    // This is the spot's own handle, not a copy: what is painted into it changes the spot
    // directly, and it is not disposed with the layers. selectbits and workbits are separate
    // copies.
    s.sourcebits = pixels;
    s.sourcerect = r;
    s.sourcesize = size;
    s.rowbytes = rowbytes;
    s.selectbits = copyof(pixels);
    s.workbits = copyof(pixels);
    int32_t masksize;
    calcsizewidth(&r, &masksize, &s.maskrowbytes, kMaskDepth);
    s.maskbits = NewHandleClear(masksize);
    s.textbits = NewHandle(0);
    if (!s.selectbits || !s.workbits || !s.maskbits || !s.textbits) {
        // What this opening made goes; the spot and its pixels stay as they were, and no message is
        // sent for a bitmap that never opened.
        forget(&s.selectbits);
        forget(&s.workbits);
        forget(&s.maskbits);
        forget(&s.textbits);
        s.paintspot = -1;
        s.sourcebits = nilhandle;
        return kErrNoMemory;
    }
    // Painting one bitmap leaves no object of its list selected.
    hilitespot(list, 1, 1);
    s.selecting = s.lassoing = s.texting = 0;
    advanceglide();
    // The card drawing shows the open bitmap framed, over the rest, as the bitmap being painted.
    liveobjects().bitmap = LiveObject{list, index, 0, w.window};
    redrawbmap();
    if (sendopen) {
        // Sent last, when the state and layers are complete. An error from the handler is returned
        // with the bitmap still open.
        if (int16_t err = sendtospot("openPaint")) return err;
    }
    return 0;
}

int16_t putdownbmap() {
    PaintState& s = ps();
    if (s.paintspot < 0) return 0;
    // Pending text and selections are finished while the layers still exist, and before the pixels
    // are tested for being blank.
    killtext();
    killasso();
    killselect();
    forget(&s.selectbits);
    forget(&s.workbits);
    forget(&s.maskbits);
    forget(&s.textbits);
    Rect drawn{};
    // Worked out before the record can be deleted, after which the index would name another spot
    // or none.
    calcspot(s.paintlist, s.paintspot, &drawn);
    const int16_t result = sendtospot("closePaint");
    if (!mainglobals.appshell.allowEmptyPaint && blank(s.sourcebits)) {
        // A bitmap left all white goes: its record and its pixels.
        const Size at = Size(s.paintspot) * Size(sizeof(SpotRecord));
        if (GetHandleSize(s.paintlist) >= at + Size(sizeof(SpotRecord))) {
            SpotRecord spot;
            getspotat(s.paintlist, s.paintspot, &spot);
            if (HandleValid(spotdata(&spot))) DisposeHandle(spotdata(&spot));
            // Replacing the record's bytes with nothing closes the gap, so each later spot of the
            // list moves down one index.
            Munger(s.paintlist, at, nullptr, Size(sizeof(SpotRecord)), "", 0);
            // Losing the spot is itself a change to the card or background, even if nothing was
            // painted.
            s.bitsdirty = 1;
        }
    }
    // Cleared before the redraw, so the drawing no longer finds an open bitmap.
    s.paintspot = -1;
    s.sourcebits = nilhandle;
    liveobjects().bitmap = LiveObject{};
    if (mainglobals.seams.draw && mainglobals.appshell.currwind.window == s.paintwind && !EmptyRect(&drawn))
        mainglobals.seams.draw->drawedit(&mainglobals.appshell.currwind, &drawn);
    if (s.bitsdirty && s.paintpath)
        checkerr(changevir(s.paintpath, s.paintid), "paintRT", "putdownbmap", __LINE__);
    s.bitsdirty = 0;
    // An error from "closePaint" is reported only after the bitmap is fully down; firstbits then
    // stops instead of opening another.
    return result;
}

int16_t firstbits(Handle list, Point p) {
    PaintState& s = ps();
    if (s.paintspot >= 0 && list == s.paintlist) {
        killtext();
        killasso();
        killselect();
        if (PtInRect(p, &s.sourcerect)) return 0;
        if (int16_t err = putdownbmap()) return err;
    }
    // Runs from the end of the list, where the frontmost spots are, so the topmost bitmap under
    // the point wins.
    for (int16_t i = int16_t(spotcount(list) - 1); i >= 0; i--) {
        SpotRecord spot;
        getspotat(list, i, &spot);
        if (spottype(&spot) == spotbitmap && lowinspot(&spot, p)) return putupbits(list, i, 1);
    }
    if (!mainglobals.appshell.createPaint) return kPaintNoBitmap;
    // The new bitmap's rectangle is dragged out from the point, square while Shift is down. Its outline
    // follows the mouse in the window: grey in exclusive-or mode, so that framing it again takes it away.
    if (!mainglobals.appshell.lockCursor) SetThemeCursor(kThemeCrossCursor);
    Pattern gray;
    GetQDGlobalsGray(&gray);
    auto outline = [&gray](const Rect& r) {
        const CGrafPtr port = windowport();
        if (!port) return;
        CGrafPtr saved;
        GDHandle device;
        GetGWorld(&saved, &device);
        SetPort(port);
        clipup();
        PenState pen;
        GetPenState(&pen);
        PenNormal();
        PenMode(patXor);
        PenPat(&gray);
        FrameRect(&r);
        SetPenState(&pen);
        QDAddRectToDirtyRegion(port, &r);
        clipdown();
        QDFlushPortBuffer(port, nilhandle);
        SetGWorld(saved, device);
    };
    Point m = p;
    Rect r{p.v, p.h, p.v, p.h};
    bool shown = false;
    while (paintstilldown()) {
        m = paintmouse();
        const Rect next = paintdragrect(p, m);
        // While shown is true exactly one outline, that of r, is on the screen. An unchanged
        // rectangle is skipped, since drawing it again would erase it.
        if (shown && EqualRect(&next, &r)) continue;
        if (shown) outline(r);
        outline(next);
        r = next;
        shown = true;
    }
    if (shown) outline(r);
    // Refused only when both distances are from -16 to 15: 15 across and 16 up is too small, 20
    // across and 3 down is enough. A click without movement leaves r empty and is refused too.
    const bool near = m.h - p.h >= -kMinimumDrag && m.h - p.h < kMinimumDrag && m.v - p.v >= -kMinimumDrag &&
                      m.v - p.v < kMinimumDrag;
    if (EmptyRect(&r) || near) return kPaintNoBitmap;
    int32_t size;
    int16_t rowbytes;
    calcsizewidth(&r, &size, &rowbytes, kPaintDepth);
    Handle pixels = NewHandleClear(size);
    if (!pixels) return kErrNoMemory;
    SpotRecord spot{};
    uint8_t* b = spotbytes(&spot);
    setspottype(&spot, spotbitmap);
    defaultspot(b);
    setspotkind(&spot, spotgraphic);
    setspotselect(&spot, 0);
    setspotid(&spot, nextspotid(list));
    setspotbounds(&spot, r);
    setspotfillpat(&spot, gray);
    setspotmode(&spot, -1);
    setspotdata(&spot, pixels);
    setspotcolorbits(&spot, 1);
    // The record is appended as a copy and its pixel handle then belongs to the list; until that
    // succeeds the handle has to be disposed here.
    if (PtrAndHand(&spot, list, Size(sizeof spot)) != noErr) {
        DisposeHandle(pixels);
        return kErrNoMemory;
    }
    if (int16_t err = putupbits(list, int16_t(spotcount(list) - 1), 0)) return err;
    // Set after putupbits, which clears the flag, so the new bitmap is saved even if nothing is
    // painted on it.
    s.bitsdirty = 1;
    return kPaintNewBitmap;
}

int16_t bmapkey(int16_t key) {
    PaintState& s = ps();
    if (s.paintspot < 0) return key;
    s.bitsdirty = 1;
    constexpr int16_t kBackspace = 8, kFirstArrow = 28, kLastArrow = 31;
    if (s.texting) {
        // Arrow keys go back to the caller unused even while text is being typed.
        if (key >= kFirstArrow && key <= kLastArrow) return key;
        textkey(key);
        showpainttext(1, key == kBackspace);
        return 0;
    }
    if (key == kBackspace) {
        clearbits();
        return 0;
    }
    return key;
}
