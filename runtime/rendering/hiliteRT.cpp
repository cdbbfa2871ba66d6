// Selecting spots and their knobs (see hiliteRT.h).
#include "runtime/rendering/hiliteRT.h"

#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <cstring>

namespace {

constexpr int16_t kObjectToolFirst = 600;
constexpr int32_t kShowInvisibles = 0x80;  // the window object's showInvisibles flag

// Read from the current card window, whichever list the spot is in.
bool showsinvisibles() {
    return (windowflags(mainglobals.appshell.currwind) & kShowInvisibles) != 0;
}

bool visibleorshown(const SpotRecord* spot) {
    return spothasflag(spot, spotflagvisible) || showsinvisibles();
}

// Sets the pen's pattern to gray or to black.
void penpattern(bool gray) {
    // Only the pattern is chosen here; the transfer mode stays the caller's, which is how drawhand
    // gets exclusive-or knobs from the same painting code.
    penstandard(gray ? GetQDGlobalsGray : GetQDGlobalsBlack);
}

// Whether knobs show for this entry of the list now.
bool knobsshown(Handle list, const SpotRecord* spot) {
    // drawhand asks this both to paint and to remove knobs, so the tool, the background state and
    // visibility must not change between the two calls: the second would return early and leave
    // the knobs on screen.
    const WindRecord& w = mainglobals.appshell.currwind;
    if (w.thetool < kObjectToolFirst) return false;
    if (w.theback && list == w.cardspots) return false;
    if (drawpass().groupflag) return false;
    return visibleorshown(spot);
}

// The points of a QuickDraw polygon: a 16-bit size, the 8-byte box, then (v, h) pairs.
int16_t polygonpoints(Handle poly, Point* at, int16_t n) {
    // The count comes from the handle's real size, not from the polygon's own size word, so a
    // damaged word cannot cause a read past the end. A handle of 26 bytes holds (26 - 10) / 4 = 4
    // points, n 0 to 3. On 0 the output point is untouched, and n must not be negative.
    if (!HandleIsLive(poly) || GetHandleSize(poly) < 10) return 0;
    const int32_t count = int32_t((GetHandleSize(poly) - 10) / 4);
    if (n >= count) return 0;
    std::memcpy(at, HandlePtr(poly) + 10 + size_t(n) * 4, sizeof *at);
    return 1;
}

// With out 4 and in 3, a corner at top 10, left 20 gives the square 6 to 13 by 16 to 23, 7 pixels
// each way. In bounds narrower or lower than twice `in`, neighbouring knobs overlap and under
// exclusive-or the shared part cancels; a second painting still restores everything.
void cornerknobs(const Rect& b, int16_t gray, KnobSize k) {
    const Rect knobs[4] = {
        {int16_t(b.top - k.out), int16_t(b.left - k.out), int16_t(b.top + k.in), int16_t(b.left + k.in)},
        {int16_t(b.top - k.out), int16_t(b.right - k.in), int16_t(b.top + k.in), int16_t(b.right + k.out)},
        {int16_t(b.bottom - k.in), int16_t(b.right - k.in), int16_t(b.bottom + k.out),
         int16_t(b.right + k.out)},
        {int16_t(b.bottom - k.in), int16_t(b.left - k.out), int16_t(b.bottom + k.out),
         int16_t(b.left + k.in)},
    };
    penpattern(gray);
    for (const Rect& r : knobs) PaintRect(&r);
    penpattern(false);
}

}  // namespace

void selone(Handle list, int16_t index) {
    SpotRecord spot;
    if (!getspotat(list, index, &spot) || !visibleorshown(&spot)) return;
    // Works on a copy of the record, so nothing is selected until putspotat stores it. Polygons
    // and arcs get corner knobs here too.
    setspotselect(&spot, spottype(&spot) == spotline ? kSelectLine : kSelectCorners);
    putspotat(list, index, &spot);
}

void drawknob(Point where, int16_t gray) {
    drawsizedknob(where, gray, kCardKnobs);
}

void drawsizedknob(Point where, int16_t gray, KnobSize size) {
    // Shifts the corner reach by one so the square is centred: out 4, in 3 become 3 before and 4
    // after, and a point at 20 covers pixels 17 to 23, as a rectangle's far edge is exclusive.
    const int16_t before = int16_t(size.out - 1), after = int16_t(size.in + 1);
    const Rect k{int16_t(where.v - before), int16_t(where.h - before), int16_t(where.v + after),
                 int16_t(where.h + after)};
    penpattern(gray);
    PaintRect(&k);
    penpattern(false);
}

void paintknobs(const SpotRecord* spot, KnobSize size) {
    const int16_t gray = spothasflag(spot, spotflaglocked) ? 1 : 0;
    Point p;
    switch (spotselect(spot)) {
    case kSelectCorners:
        cornerknobs(spotbounds(spot), gray, size);
        break;
    case kSelectPoints:
        for (int16_t n = 0; polygonpoints(spotdata(spot), &p, n); n++) drawsizedknob(p, gray, size);
        break;
    case kSelectFirstPoint:
        if (polygonpoints(spotdata(spot), &p, 0)) drawsizedknob(p, gray, size);
        break;
    case kSelectLine:
        drawsizedknob(spotlinestart(spot), gray, size);
        drawsizedknob(spotlineend(spot), gray, size);
        break;
    case kSelectArcEnds: {
        const Rect oval = spotarcoval(spot);
        arcpoint(&oval, spotstartangle(spot), &p);
        drawsizedknob(p, gray, size);
        // The second end is the start plus the sweep: 45 and 200 give 245.
        arcpoint(&oval, int16_t(spotstartangle(spot) + spotarcangle(spot)), &p);
        drawsizedknob(p, gray, size);
        break;
    }
    default:
        break;
    }
}

void drawhand(Handle list, int16_t index) {
    SpotRecord spot;
    if (!getspotat(list, index, &spot) || !knobsshown(list, &spot)) return;
    RgnHandle clip = NewRgn();
    // The port's clip is saved and put back below, as knobs near the edge must not paint outside
    // the card's interior.
    GetClip(clip);
    Rect interior;
    getinterior(&interior);
    ClipRect(&interior);
    PenNormal();
    PenMode(patXor);
    const int16_t select = spotselect(&spot);
    Point p;
    // A polygon without readable points would show no knobs at all, so it falls back to corners.
    // The new word is stored as well, so the next call removes the same knobs it painted.
    if ((select == kSelectPoints || select == kSelectFirstPoint) && !polygonpoints(spotdata(&spot), &p, 0)) {
        setspotselect(&spot, kSelectCorners);
        putspotat(list, index, &spot);
    }
    paintknobs(&spot, kCardKnobs);
    PenNormal();
    SetClip(clip);
    DisposeRgn(clip);
    // A window shows only what is marked changed when its buffer is flushed: the knobs are painted
    // outside any redraw, so they are marked here (within the interior they are clipped to).
    GrafPtr port = 0;
    GetPort(&port);
    QDAddRectToDirtyRegion(port, &interior);
    EconomyFlush(port, RgnHandle{});
}

void hilitespot(Handle list, int16_t mode, int16_t paint) {
    // Counted once: the loop changes select words but never adds or removes entries.
    const int16_t n = spotcount(list);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord spot;
        if (!getspotat(list, i, &spot)) break;
        const int16_t select = spotselect(&spot);
        switch (mode) {
        case kHiliteDeselect:
            if (!select) break;
            // Must come before the word is cleared, because paintknobs reads it to know which
            // knobs to remove.
            if (paint) drawhand(list, i);
            setspotselect(&spot, kSelectNone);
            putspotat(list, i, &spot);
            break;
        case kHiliteRepaint:
            if (paint && select) drawhand(list, i);
            break;
        case kHiliteSelect:
            if (select) break;
            // Here the word is set first, since drawhand paints nothing for an unselected spot. If
            // selone refuses an invisible spot, drawhand skips it too.
            selone(list, i);
            if (paint) drawhand(list, i);
            break;
        default:
            return;
        }
    }
}

void unhiliteall() {
    const WindRecord& w = mainglobals.appshell.currwind;
    // The knobs are removed in the current port, so that must be the card window's when this is
    // called.
    if (!w.theback) hilitespot(w.cardspots, kHiliteDeselect, 1);
    hilitespot(w.backspots, kHiliteDeselect, 1);
}

void drawactone(Handle list, int16_t index) {
    const WindRecord& w = mainglobals.appshell.currwind;
    if (w.thetool < kObjectToolFirst || (w.theback && list == w.cardspots)) return;
    drawhand(list, index);
}

void drawact(Handle list) {
    const WindRecord& w = mainglobals.appshell.currwind;
    if (w.thetool < kObjectToolFirst || (w.theback && list == w.cardspots)) return;
    const int16_t n = spotcount(list);
    // Paints by exclusive-or, so call it only once the redraw has wiped the old knobs; otherwise
    // it would remove them.
    for (int16_t i = 0; i < n; i++) drawhand(list, i);
}

void hiliteall() {
    const WindRecord& w = mainglobals.appshell.currwind;
    // Unlike unhiliteall, this clears the card's list even while the background is edited. No
    // knobs are unpainted, as the full redraw below covers them.
    hilitespot(w.cardspots, kHiliteDeselect, 0);
    hilitespot(w.backspots, kHiliteDeselect, 0);
    if (!w.window) return;
    const Rect b = WindowBounds(w.window);
    // The window's bounds moved to a zero origin: top 40 and bottom 382 become 0 and 342.
    const Rect whole{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    InvalWindowRect(w.window, &whole);
    drawseam().drawedit(&w, nullptr);
}
