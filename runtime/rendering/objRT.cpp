// The screen lock, metal erasing, colour remapping, screens and geometry.
#include "runtime/rendering/objRT.h"

#include "platform/quartz/Quartz.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/renderingown.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/layouts.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Offsets of the spot fields changecolor reads (the colour-index bytes lie in the record's
// byte block at 22).
constexpr size_t kFillFore = offsetof(SpotRecord, bytes22) + 5;  // 27
constexpr size_t kPenFore = offsetof(SpotRecord, bytes22) + 7;   // 29
constexpr size_t kFillBack = offsetof(SpotRecord, bytes22) + 9;  // 31
constexpr size_t kPenBack = offsetof(SpotRecord, bytes22) + 11;  // 33
// The four offsets rise in steps of two from the same base, so checking the first and the last
// pins all of them; a change to SpotRecord that moves these bytes stops the build here instead of
// remapping the wrong fields.
static_assert(kFillFore == 27 && kPenBack == 33);
constexpr size_t kSpotData = offsetof(SpotRecord, contents);  // 62: a bitmap's pixels, a group's members
constexpr size_t kColorBits = offsetof(SpotRecord, depth70);  // 70: 1 for 8-bit colour pixels
constexpr int16_t kBitmapStyle = 105, kGroupStyle = 108;
// A spots handle is a packed array of these records: its size divided by this gives the count, and
// record i starts at i * kSpotSize.
constexpr int32_t kSpotSize = sizeof(SpotRecord);
constexpr int32_t kFarDistance = 0x30001;  // above 3 × 65535: some entry always wins

// The boxes that cover a region, one for each run of rows whose spans are the same.
struct Box {
    // Bottom and right are exclusive, and the order differs from a Rect's: {3, 5, 10, 20} covers
    // rows 3 and 4, columns 10 to 19.
    int32_t top, bottom, left, right;
};
// Merges spans into boxes. Spans must arrive by rising row and, within a row, from left to right,
// because `at` only moves forward through the previous row's boxes. Example: 10..20 on rows 3 and
// 4 grows into {3, 5, 10, 20}; 10..25 on row 5 matches no box above, so the first box is finished
// and {5, 6, 10, 25} begins.
struct Boxes {
    std::vector<Box> done, prev, cur;
    std::vector<bool> taken;  // which boxes of the previous row this row carried on
    // No real row comes near this value, and row + 1 still cannot overflow when the first span is
    // compared with it.
    int32_t row = INT32_MIN;
    size_t at = 0;

    // Boxes the row just read did not extend are finished and go to `done`; the extended ones live
    // on as their taller copies in `cur`, which becomes the row to compare with next.
    void endrow() {
        for (size_t i = 0; i < prev.size(); i++)
            if (!taken[i]) done.push_back(prev[i]);
        prev.swap(cur);
        cur.clear();
        taken.assign(prev.size(), false);
        at = 0;
    }
    void span(int32_t v, int32_t left, int32_t right) {
        if (v != row) {
            endrow();
            // After row 5 a span on row 8 ends two rows: the first call makes row 5's boxes the
            // previous row, the second finishes them, so that none can be stretched across the
            // gap.
            if (v != row + 1) endrow();  // a gap of rows: nothing above carries on
            row = v;
        }
        while (at < prev.size() && prev[at].left < left) at++;
        // Both edges must agree. The new box keeps the old top and ends one row lower; marking the
        // old one taken stops endrow from adding it a second time.
        if (at < prev.size() && prev[at].left == left && prev[at].right == right) {
            taken[at] = true;
            cur.push_back({prev[at].top, v + 1, left, right});
            at++;
        } else {
            cur.push_back({v, v + 1, left, right});
        }
    }
};

// Adds the region's area to the context's path.
void addregion(CGContextRef c, RgnHandle area) {
    Boxes boxes;
    ForEachRgnSpan(
        area,
        [](void* b, int32_t v, int32_t left, int32_t right) {
            static_cast<Boxes*>(b)->span(v, left, right);
            return true;
        },
        &boxes);
    // The first call turns the last row into the previous one, the second finishes its boxes. With
    // one call only, the boxes that reach the last row would be missing from the path.
    boxes.endrow();
    boxes.endrow();
    for (const Box& b : boxes.done)
        CGContextAddRect(c, CGRectMake(b.left, b.top, b.right - b.left, b.bottom - b.top));
}

// Paints the window's textured background into the target port, clipped to what `clip` adds to the
// context's path (in the port's local coordinates).
template <typename Clip> void themearea(CGrafPtr target, WindowRef window, bool active, Clip clip) {
    WindowSeam& ws = windowseam();
    PixMapHandle pm = GetPortPixMap(target);
    // Only 32-bit pixels in memory can be drawn into by the context below; for any other port
    // nothing is painted, and no plain erase takes its place.
    if (!pm || pm->pixelSize != 32 || !pm->baseAddr) return;
    Rect portbounds, widths;
    // The bounds come from the window's port even when the target is another port, so the texture
    // has the same alignment in both.
    GetPortBounds(ws.GetWindowPort(window), &portbounds);
    ws.GetWindowStructureWidths(window, &widths);
    // The texture lines up with the whole window frame: from above the title bar down.
    Rect draw{int16_t(portbounds.top - widths.top), portbounds.left, portbounds.bottom, portbounds.right};
    int32_t w = pm->bounds.right - pm->bounds.left, h = pm->bounds.bottom - pm->bounds.top;
    CGColorSpaceRef rgb = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    // The context draws straight into the port's own pixels, so there is no image to copy back
    // afterwards.
    CGContextRef c = CGBitmapContextCreate(pm->baseAddr, size_t(w), size_t(h), 8, size_t(PixRowBytes(pm)),
                                           rgb, kCGImageAlphaNoneSkipFirst);
    CGColorSpaceRelease(rgb);
    if (!c) return;
    // Draw in the port's top-down local coordinates.
    CGContextTranslateCTM(c, 0, h);
    CGContextScaleCTM(c, 1, -1);
    // Applied last, this acts on the coordinates first: the local point at the top left of the
    // pixel map's bounds becomes 0,0, and the flip above then puts it on the top row of the
    // bitmap.
    CGContextTranslateCTM(c, -pm->bounds.left, -pm->bounds.top);
    CGContextSaveGState(c);
    CGContextBeginPath(c);
    clip(c);
    CGContextClip(c);
    // The shading runs downwards in these coordinates: hand it the flipped bounds.
    CGContextTranslateCTM(c, 0, draw.top + draw.bottom);
    // Together with the translation this mirrors y within the drawn area itself. With top -22 and
    // bottom 300, y becomes 278 - y, so -22 and 300 change places and the area stays where it was.
    // The clip was set before and is not mirrored.
    CGContextScaleCTM(c, 1, -1);
    DrawMetalBackground(c, CGRectMake(draw.left, draw.top, draw.right - draw.left, draw.bottom - draw.top),
                        active ? kThemeStateActive : kThemeStateInactive);
    CGContextRestoreGState(c);
    CGContextSynchronize(c);
    CGContextRelease(c);
}

void themerect(CGrafPtr target, const Rect& clip, WindowRef window, bool active) {
    themearea(target, window, active, [&](CGContextRef c) {
        CGContextAddRect(c, CGRectMake(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    });
}

}  // namespace

int16_t lockscreen() {
    // Calls nest: after two locks the first unlockscreen answers 0 and leaves updates off, the
    // second answers 1 and turns them on.
    if (mainglobals.appshell.updatesoff == 0) windowseam().DisableScreenUpdates();
    mainglobals.appshell.updatesoff++;
    return int16_t(mainglobals.appshell.updatesoff);
}

int16_t unlockscreen() {
    // A surplus release resets the count and answers 1 without calling EnableScreenUpdates, so the
    // seam sees one enable for each disable made here.
    if (mainglobals.appshell.updatesoff <= 0) {
        mainglobals.appshell.updatesoff = 0;
        return 1;
    }
    if (--mainglobals.appshell.updatesoff == 0) windowseam().EnableScreenUpdates();
    return mainglobals.appshell.updatesoff == 0 ? 1 : 0;
}

// The texture is painted into the window's port first, whatever port is current, and then copied
// to the current port if that is a different one.
void myEraseRect(const Rect* r) {
    WindowSeam& ws = windowseam();
    WindowRef window = ws.currentcardwindow();
    CGrafPtr wport = ws.GetWindowPort(window);
    if (mainglobals.rendering.fieldtextdrawing || !window || !ws.IsMetalWindow(window) ||
        !IsValidPort(wport)) {
        EraseRect(r);
        return;
    }
    Rect R = *r, interior;
    ws.getinterior(window, &interior);
    // An erase of exactly the whole interior is widened by one pixel on each side; any other
    // rectangle keeps its edges.
    if (EqualRect(&R, &interior)) R.left--, R.top--, R.right++, R.bottom++;
    if (const WindRecord* w = ws.currentwindowrecord()) {
        BackObject back{};
        if (GetHandleSize(w->backdata) >= int32_t(sizeof back))
            std::memcpy(&back, HandlePtr(w->backdata), sizeof back);
        // Limits the painting to one pixel past the background's width and height; without a
        // window record there is no such limit.
        R.right = std::min<int16_t>(R.right, int16_t(back.width + 1));
        R.bottom = std::min<int16_t>(R.bottom, int16_t(back.height + 1));
    }
    themerect(wport, R, window, ws.IsWindowHilited(window));
    CGrafPtr current = currport();
    restcolor();
    // Copies the caller's rectangle, not the adjusted R, from and to the same local coordinates.
    if (current != wport)
        CopyBits(GetPortBitMapForCopyBits(wport), GetPortBitMapForCopyBits(current), r, r, srcCopy,
                 nilhandle);
}

// Paints directly into the current port, with no copy from the window's port as in myEraseRect. An
// inverted rectangle draws nothing for any verb; an empty one passes this test.
void PobjRTmetaleraserectproc(GrafVerb verb, const Rect* r) {
    if (r->right < r->left || r->bottom < r->top) return;
    if (verb != kQDGrafVerbErase) {
        // StdRect draws without going through the port's procedures. EraseRect and its relatives
        // would call the installed rectangle procedure, this one, again.
        StdRect(verb, r);
        return;
    }
    WindowSeam& ws = windowseam();
    WindowRef window = ws.currentcardwindow();
    if (!IsValidPort(ws.GetWindowPort(window))) {
        StdRect(kQDGrafVerbErase, r);
        return;
    }
    // Later systems draw an unhighlighted window's background in its inactive state.
    themerect(currport(), *r, window, ws.IsWindowHilited(window));
}

namespace {

// Paints the window's background into the target over the region within the window's clip; the
// standard erase when the window has no valid port.
void metalregion(CGrafPtr target, RgnHandle rgn, WindowRef window) {
    WindowSeam& ws = windowseam();
    CGrafPtr wport = ws.GetWindowPort(window);
    if (!IsValidPort(wport)) {
        StdRgn(kQDGrafVerbErase, rgn);
        return;
    }
    RgnHandle area = NewRgn();
    GetPortClipRegion(wport, area);
    // The result goes into the local region, so the caller's stays unchanged. The clip is the
    // window port's, even when the target is another port.
    SectRgn(area, rgn, area);
    themearea(target ? target : wport, window, ws.IsWindowHilited(window),
              [&](CGContextRef c) { addregion(c, area); });
    DisposeRgn(area);
}

}  // namespace

void PobjRTmetalerasergnproc(GrafVerb verb, RgnHandle rgn) {
    if (verb != kQDGrafVerbErase) {
        StdRgn(verb, rgn);
        return;
    }
    metalregion(currport(), rgn, windowseam().currentcardwindow());
}

void myMetalEraseRgn(RgnHandle rgn, WindowRef window) {
    // A target of 0 selects the window's own port in metalregion.
    metalregion(0, rgn, window);
}

// Builds one map from each of the 256 old indexes to the nearest entry of the target table, then
// rewrites the spots in place through it.
int16_t changecolor(Handle spots, int16_t first, int16_t end, CTabHandle old) {
    if (first >= end) return first;
    // With remapping off the spots stay as they are, yet the answer is `end`, as if they had been
    // done.
    if (!mainglobals.rendering.remapcolor) return end;
    CTabHandle target = mainglobals.rendering.curclut;
    if (!HandleValid(target)) {
        PixMapHandle pm = GetPortPixMap(currport());
        // The tables are tried in order: the runtime's current one, the current port's, then a new
        // 8-bit one. Only the last is held in `owned`, so that the other two are not disposed of
        // below.
        target = pm ? pm->pmTable : nilhandle;
    }
    CTabHandle owned = nilhandle;
    if (!HandleValid(target)) target = owned = GetCTable(8);
    uint8_t map[256];
    int16_t tcount = CTabCount(target);
    for (int16_t e = 0; e < 256; e++) {
        RGBColor from{0, 0, 0};
        CTabEntry(old, e, &from);
        int32_t best = kFarDistance;
        int16_t pick = 0;
        // Distance is the sum of the three channel differences. For old red FFFF,0,0, white is
        // 131070 away and DDDD,0,0 is 8738, so the latter wins. On a tie the lower index stays, an
        // exact match ends the search, and an empty target table maps everything to 0.
        for (int16_t t = 0; t < tcount && best; t++) {
            RGBColor c;
            CTabEntry(target, t, &c);
            int32_t d = std::abs(int32_t(c.red) - from.red) + std::abs(int32_t(c.green) - from.green) +
                        std::abs(int32_t(c.blue) - from.blue);
            if (d < best) best = d, pick = t;
        }
        map[e] = uint8_t(pick);
    }
    DisposeCTable(owned);
    int32_t count = GetHandleSize(spots) / kSpotSize;
    // An `end` past the last record is cut to the count, though the answer remains `end`.
    for (int16_t i = first; i < end && i < count; i++) {
        uint8_t rec[kSpotSize];
        // The record is worked on as a copy and the handle's pointer is fetched again for the
        // write, so no pointer into `spots` is held across the recursive call.
        std::memcpy(rec, HandlePtr(spots) + i * kSpotSize, kSpotSize);
        int16_t style, colorbits;
        uint32_t data;
        std::memcpy(&style, rec, 2);
        std::memcpy(&colorbits, rec + kColorBits, 2);
        std::memcpy(&data, rec + kSpotData, 4);
        Handle h{data};
        // Such a bitmap has its pixels remapped and its four colour bytes left alone; a bitmap
        // whose colour field is 0 takes the last branch like other spots.
        if (style == kBitmapStyle && colorbits) {
            uint8_t* px = HandlePtr(h);
            for (Size k = 0, n = GetHandleSize(h); px && k < n; k++) px[k] = map[px[k]];
        } else if (style == kGroupStyle) {
            // A group's contents are a handle of spot records too, so its members, and groups
            // among them, are remapped the same way. The count is capped at what the int16_t
            // parameter can hold.
            changecolor(h, 0, int16_t(std::min<int32_t>(GetHandleSize(h) / kSpotSize, 32767)), old);
        } else {
            for (size_t at : {kFillFore, kPenFore, kFillBack, kPenBack}) rec[at] = map[rec[at]];
        }
        std::memcpy(HandlePtr(spots) + i * kSpotSize, rec, kSpotSize);
    }
    return end;
}

bool indextodevice(int16_t n, GDHandle* out) {
    if (n <= 0) return false;
    GDHandle d = GetDeviceList();
    for (int16_t i = 1; d; i++, d = GetNextDevice(d))
        if (i == n) {
            *out = d;
            return true;
        }
    *out = 0;
    return false;
}

Rect deskrect(Rect* out) {
    // With no screens in the list the answer is this zero rectangle.
    Rect u{};
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        Rect r;
        GetDeviceRect(d, &r);
        UnionRect(&u, &r, &u);
    }
    *out = u;
    return u;
}

void MyProportionallyScale(int16_t* width, int16_t* height, int16_t targetWidth, int16_t targetHeight,
                           bool fit) {
    if (targetWidth == 0 || targetHeight == 0) return;  // no proportion to keep
    float rw = float(*width) / float(targetWidth), rh = float(*height) / float(targetHeight);
    // For 200 × 100 and a target of 50 × 50 the ratios are 4 and 2. Fitting divides by the larger
    // and gives 50 × 25, inside the target; otherwise the smaller gives 100 × 50, which covers it.
    // Results are truncated, and smaller sizes are scaled up as well.
    float m = fit ? std::max(rw, rh) : std::min(rw, rh);
    // A zero ratio comes from a zero width or height; leaving the sizes unchanged avoids dividing
    // by it.
    if (m == 0) return;
    float factor = 1.0f / m;
    *width = int16_t(float(*width) * factor);
    *height = int16_t(float(*height) * factor);
}

void MyCenterRectInRect(Rect* r, const Rect* frame) {
    int16_t w = int16_t(r->right - r->left), h = int16_t(r->bottom - r->top);
    // Each axis is centred by itself, and one that is as large as the frame or larger keeps its
    // position. A width of 25 in a frame from 0 to 100 gives 50 - 12 = 38, so 38 to 63.
    if (w < frame->right - frame->left) {
        r->left = int16_t((frame->left + frame->right) / 2 - w / 2);
        r->right = int16_t(r->left + w);
    }
    if (h < frame->bottom - frame->top) {
        r->top = int16_t((frame->top + frame->bottom) / 2 - h / 2);
        r->bottom = int16_t(r->top + h);
    }
}

// PtInRect leaves out the right and bottom edges, so an inner rectangle that touches either of
// them does not count as inside; a rectangle is not inside itself.
bool rectinrect(const Rect* inner, const Rect* outer) {
    const Point corners[4] = {{inner->top, inner->left},
                              {inner->top, inner->right},
                              {inner->bottom, inner->right},
                              {inner->bottom, inner->left}};
    for (Point p : corners)
        if (!PtInRect(p, outer)) return false;
    return true;
}

bool BogusRect(const Rect* r) {
    // An empty rectangle, with equal edges, is not bogus; only inverted edges are.
    return r->right < r->left || r->bottom < r->top;
}

Point InvertQDPoint(Point p, const Rect* r) {
    // Only the height of r matters, not its position: with a height of 100, v 30 becomes 70, and h
    // is kept.
    return Point{int16_t((r->bottom - r->top) - p.v), p.h};
}

void QDSetPictureBounds(PicHandle picture, const Rect* r) {
    // The frame is the four words after the two-byte size field, so 2 + 8 bytes must exist;
    // anything shorter is left untouched.
    if (GetHandleSize(picture) < 10) return;
    uint8_t* p = HandlePtr(picture) + 2;
    const int16_t words[4] = {r->top, r->left, r->bottom, r->right};
    for (int i = 0; i < 4; i++) {
        // High byte first, whatever the processor's order: 300 is stored as 01 2C.
        p[2 * i] = uint8_t(uint16_t(words[i]) >> 8);
        p[2 * i + 1] = uint8_t(words[i]);
    }
}

// An invalid port answers 0, which can also be a genuine level, so the answer alone does not
// reveal the failure.
int16_t SetPortPenVisibility(CGrafPtr port, int16_t level) {
    // ShowPen and HidePen act on the current port: make the port current for the length of the call,
    // so that a caller who forgot cannot loop for ever.
    if (!IsValidPort(port)) return 0;
    CGrafPtr saved = currport();
    if (saved != port) SetPort(port);
    while (GetPortPenVisibility(port) < level) ShowPen();
    while (GetPortPenVisibility(port) > level) HidePen();
    if (saved != port) SetPort(saved);
    return GetPortPenVisibility(port);
}

void UpdateWatchCursor() {}
