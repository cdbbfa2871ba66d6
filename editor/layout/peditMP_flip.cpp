// Flipping and quarter turns of objects, and the object options menu (see peditMP_flip.h).
#include "editor/layout/peditMP_flip.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/memoryMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_menu.h"
#include "editor/layout/peditMP_textattr.h"
#include "editor/layout/peditMP_view.h"
#include "editor/layout/peditMP_spotutil.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/drawMP.h"
#include "editor/shell/menusMP.h"
#include "editor/store/dupMP.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace pellamy::pedit {

namespace {

// The bytes of one object record, which is also the size of the stack copy that transform works
// on.
constexpr int32_t kSpot = int32_t(sizeof(SpotRecord));
constexpr int32_t kLockedFlag = 0x1000;
// A polygon's bytes: its size word and bounding box, then 4 bytes a point.
constexpr int32_t kPolyHeader = 10, kPolyPoint = 4;
constexpr size_t kPolyBoxOff = 2;
constexpr int16_t kFullTurn = 360, kHalfTurn = 180, kQuarterTurn = 90;
// The enabled items (bit 0 the menu, bit n item n): the editors of the layer, find, the transforms,
// the arc and polygon modes, the colour table.
constexpr uint32_t kOptAlways = 0xD001;
// While a bitmap is painted: the magnified view as well.
constexpr uint32_t kOptPainting = kOptAlways | 1u << kOptFatBits;
constexpr uint32_t kOptFind = 1u << kItemFindObjects;
constexpr uint32_t kOptTransforms =
    1u << kOptFlipHorizontal | 1u << kOptFlipVertical | 1u << kOptRotateLeft | 1u << kOptRotateRight;
// With a rectangular paint selection: invert and the transforms.
constexpr uint32_t kOptPaintSelection = 1u << kOptInvert | kOptTransforms;

bool selected(const uint8_t* s) {
    return peek16(s, spotselectoff) != 0;
}
bool lockedspot(const uint8_t* s) {
    return (peek32(s, spotflagsoff) & kLockedFlag) != 0;
}
int16_t styleof(const uint8_t* s) {
    return peek16(s, spottypeoff);
}
bool ispolygon(const uint8_t* s) {
    return styleof(s) == spotpolygon || styleof(s) == spotpolygon2;
}
// Rectangles and points are copied out and in with memcpy, so an offset needs no alignment, and
// the value read stays good when a later call moves the list it came from.
Rect getrect(const uint8_t* s, size_t off) {
    Rect r;
    std::memcpy(&r, s + off, sizeof r);
    return r;
}
void putrect(uint8_t* s, size_t off, const Rect& r) {
    std::memcpy(s + off, &r, sizeof r);
}
Point getpoint(const uint8_t* s, size_t off) {
    Point p;
    std::memcpy(&p, s + off, sizeof p);
    return p;
}
void putpoint(uint8_t* s, size_t off, Point p) {
    std::memcpy(s + off, &p, sizeof p);
}
// Brings an angle into 0 to 359 by whole turns: a start of 30 turned left gives -60, which becomes
// 300, and 360 itself becomes 0.
int16_t normalangle(int32_t a) {
    while (a < 0) a += kFullTurn;
    while (a >= kFullTurn) a -= kFullTurn;
    return int16_t(a);
}
// The direction is shared state, not a parameter: spotalt3 stores it before it calls flip, and
// flipone and flipgroup read it here at every level of nesting, so it must not change during a
// run.
bool fliphorizontal() {
    return editorglobals.store.flipdirection != 0;
}
// Zero means a turn to the right. rotpoint and rotrect are given no direction, so the stored value
// has to be set before rot starts and stay put until it ends.
bool clockwise() {
    return editorglobals.shell.rotatedirection == 0;
}

// The points of a polygon handle.
int32_t polypoints(Handle poly) {
    return HandleIsLive(poly) ? (GetHandleSize(poly) - kPolyHeader) / kPolyPoint : 0;
}
Point polypoint(Handle poly, int32_t i) {
    return getpoint(HandlePtr(poly), size_t(kPolyHeader + kPolyPoint * i));
}
void setpolypoint(Handle poly, int32_t i, Point p) {
    putpoint(HandlePtr(poly), size_t(kPolyHeader + kPolyPoint * i), p);
}

// An arc's new angles: its bounds recomputed from the oval, then oval and bounds moved together so
// that the bounds' top-left corner stays.
void refitarc(uint8_t* s, const Rect& oval, int16_t start) {
    const Rect before = getrect(s, spotboundsoff);
    Rect covered;
    arcbounds(&oval, start, peek16(s, spotarcangleoff), &covered);
    Rect o = oval;
    const int16_t dh = int16_t(before.left - covered.left), dv = int16_t(before.top - covered.top);
    OffsetRect(&o, dh, dv);
    OffsetRect(&covered, dh, dv);
    poke16(s, spotstartangleoff, start);
    putrect(s, spotarcovaloff, o);
    putrect(s, spotboundsoff, covered);
}

// Transforms a copy of object i and writes it back: the transforms allocate, which may move the list.
void transform(Handle list, int32_t i, void (*how)(uint8_t*)) {
    uint8_t copy[kSpot];
    std::memcpy(copy, spotat(list, i), kSpot);
    how(copy);
    std::memcpy(spotat(list, i), copy, kSpot);
}

// The select word doubles as the editing mode: any non-zero value counts as selected, so the
// objects that fit stay selected and only change mode. Selected objects of other kinds keep the
// mode they had.
void setmode(Handle list, bool (*fits)(const uint8_t*), int16_t mode) {
    for (int32_t i = 0; i < listcount(list); i++) {
        uint8_t* s = spotat(list, i);
        if (!selected(s) || !fits(s)) continue;
        poke16(s, spotselectoff, mode);
        invalone(list, i);
    }
}

}  // namespace

// Mirrors one object inside its own bounds. Kinds without a case, such as text, are left
// untouched. The bounds must already be at their final place, because the polygon and group axes
// are taken from them.
void flipone(uint8_t* s) {
    const Rect b = getrect(s, spotboundsoff);
    const bool across = fliphorizontal();
    switch (styleof(s)) {
    case spotline: {
        Point a = getpoint(s, spotlinestartoff), e = getpoint(s, spotlineendoff);
        // Swapping one coordinate of the two ends mirrors the line within its box: ends at h 10
        // and h 50 trade places while their v values stay, so the bounds need no update.
        if (across)
            std::swap(a.h, e.h);
        else
            std::swap(a.v, e.v);
        putpoint(s, spotlinestartoff, a);
        putpoint(s, spotlineendoff, e);
        return;
    }
    case spotpolygon:
    case spotpolygon2: {
        const Handle poly = peekhandle(s, spotdataoff);
        // The axis is the middle of the bounds. With left 10 and right 30, m is 20 and a point at
        // h 12 goes to 2 * 20 - 12 = 28.
        const int32_t m = across ? (b.left + b.right) >> 1 : (b.top + b.bottom) >> 1;
        for (int32_t i = 0; i < polypoints(poly); i++) {
            Point p = polypoint(poly, i);
            if (across)
                p.h = int16_t(2 * m - p.h);
            else
                p.v = int16_t(2 * m - p.v);
            setpolypoint(poly, i, p);
        }
        return;
    }
    case spotbitmap:
        flipbits(s);
        return;
    case spotarc: {
        const int32_t start = peek16(s, spotstartangleoff), arc = peek16(s, spotarcangleoff);
        // Mirroring reverses the sweep, so the old end becomes the new start. Angles run clockwise
        // from the top: start 30 with arc 60 ends at 90, and becomes 360 - 30 - 60 = 270 across,
        // or 180 - 30 - 60 = 90 top to bottom.
        refitarc(s, getrect(s, spotarcovaloff), normalangle((across ? kFullTurn : kHalfTurn) - start - arc));
        return;
    }
    case spotgroup:
        flipgroup(peekhandle(s, spotdataoff),
                  int16_t(across ? (b.left + b.right) >> 1 : (b.top + b.bottom) >> 1));
        return;
    default:
        return;
    }
}

// Mirrors the members about the group's axis m. Every member is treated, whatever its own
// selection or lock; those are tested only for the objects of the list that flip is given.
void flipgroup(Handle members, int16_t m) {
    for (int32_t i = 0; i < listcount(members); i++) {
        Rect r = getrect(spotat(members, i), spotboundsoff);
        const Rect o = r;
        if (fliphorizontal()) {
            // Left and right change roles, which keeps the rectangle in order: with m at 50, a
            // member from 10 to 30 goes to 70 to 90.
            r.left = int16_t(2 * m - o.right);
            r.right = int16_t(2 * m - o.left);
        } else {
            r.top = int16_t(2 * m - o.bottom);
            r.bottom = int16_t(2 * m - o.top);
        }
        // The member is first fitted to its mirrored place and then flipped there. The order
        // matters, since flipone takes its axis from the bounds in the record; a nested group
        // comes back here through it with its own new middle.
        mapspot(members, i, r, 0);
        transform(members, i, flipone);
    }
}

void flip(Handle list) {
    spotdo(list);
    for (int32_t i = 0; i < listcount(list); i++) {
        if (!selected(spotat(list, i)) || lockedspot(spotat(list, i))) continue;
        transform(list, i, flipone);
        invalone(list, i);
    }
}

// Builds the turned image in a new handle and swaps it in only once complete. When the allocation
// fails it answers false with the old bits and bounds unchanged.
bool rotbits(uint8_t* s) {
    const Rect old = getrect(s, spotboundsoff);
    // A non-zero word here means one byte a pixel, otherwise eight pixels share a byte. Row widths
    // are calculated separately for the old and the turned rectangle, as they differ.
    const int16_t depth = peek16(s, spotcolorbitsoff) ? 8 : 1;
    int32_t oldbytes = 0, newbytes = 0;
    int16_t oldrow = 0, newrow = 0;
    calcsizewidth(&old, &oldbytes, &oldrow, depth);
    Rect fresh = old;
    rotrect(&fresh);
    calcsizewidth(&fresh, &newbytes, &newrow, depth);
    const Handle bits = peekhandle(s, spotdataoff);
    Handle turned = myNewHandleClear(newbytes);
    if (!turned) return false;
    // With missing or short pixel data the copy loop is skipped, and the object gets a cleared
    // image of the turned size instead of a read past the old block.
    const bool readable = HandleIsLive(bits) && GetHandleSize(bits) >= oldbytes;
    for (int16_t v = old.top; readable && v < old.bottom; v++) {
        for (int16_t h = old.left; h < old.right; h++) {
            Point p{v, h};
            rotpoint(&old, &p);
            // rotpoint turns the pixel's top-left corner, not its cell. After a right turn that
            // corner is the cell's top-right, after a left turn its bottom-left, so one step back
            // finds the cell. In an image 3 wide and 2 high, the first pixel turned right has its
            // corner at column 2 and lands in column 1.
            if (clockwise())
                p.h--;
            else
                p.v--;
            const int32_t nv = p.v - fresh.top, nh = p.h - fresh.left;
            // Keeps every write inside the new block; a pixel that falls outside the turned
            // rectangle is dropped.
            if (nv < 0 || nh < 0 || nv >= fresh.bottom - fresh.top || nh >= fresh.right - fresh.left)
                continue;
            const int32_t ov = v - old.top, oh = h - old.left;
            const uint8_t* from = HandlePtr(bits) + ov * oldrow;
            uint8_t* to = HandlePtr(turned) + nv * newrow;
            if (depth == 8) {
                to[nh] = from[oh];
            } else if (from[oh >> 3] & (0x80 >> (oh & 7))) {
                to[nh >> 3] = uint8_t(to[nh >> 3] | (0x80 >> (nh & 7)));
            }
        }
    }
    if (HandleIsLive(bits)) DisposeHandle(bits);
    pokehandle(s, spotdataoff, turned);
    putrect(s, spotboundsoff, fresh);
    return true;
}

// Turns one object a quarter and stores its new bounds. Points and members are turned against the
// old rectangle, so rotrect has to come after them.
void rotone(uint8_t* s) {
    Rect b = getrect(s, spotboundsoff);
    switch (styleof(s)) {
    case spotline: {
        Point a = getpoint(s, spotlinestartoff), e = getpoint(s, spotlineendoff);
        rotpoint(&b, &a);
        rotpoint(&b, &e);
        putpoint(s, spotlinestartoff, a);
        putpoint(s, spotlineendoff, e);
        rotrect(&b);
        putrect(s, spotboundsoff, b);
        return;
    }
    case spotpolygon:
    case spotpolygon2: {
        const Handle poly = peekhandle(s, spotdataoff);
        // The box lies in the header, so a handle too short to hold it is not read; only the
        // object's frame turns then.
        if (!HandleIsLive(poly) || GetHandleSize(poly) < kPolyHeader) {
            rotrect(&b);
            putrect(s, spotboundsoff, b);
            return;
        }
        // The points turn about the polygon's own box, and the object's bounds are then set from
        // that box, so the two agree afterwards.
        Rect box = getrect(HandlePtr(poly), kPolyBoxOff);
        for (int32_t i = 0; i < polypoints(poly); i++) {
            Point p = polypoint(poly, i);
            rotpoint(&box, &p);
            setpolypoint(poly, i, p);
        }
        rotrect(&box);
        putrect(HandlePtr(poly), kPolyBoxOff, box);
        putrect(s, spotboundsoff, box);
        return;
    }
    case spotbitmap:
        rotbits(s);
        return;
    case spotarc: {
        const int32_t start = peek16(s, spotstartangleoff);
        Rect oval = getrect(s, spotarcovaloff);
        rotrect(&oval);
        refitarc(s, oval, normalangle(start + (clockwise() ? kQuarterTurn : -kQuarterTurn)));
        return;
    }
    case spotgroup:
        rotgroup(peekhandle(s, spotdataoff), &b);
        rotrect(&b);
        putrect(s, spotboundsoff, b);
        return;
    default:
        // Other kinds, text fields among them, turn only their frame; their contents are not
        // touched.
        rotrect(&b);
        putrect(s, spotboundsoff, b);
        return;
    }
}

void rotgroup(Handle members, const Rect* r) {
    for (int32_t i = 0; i < listcount(members); i++) {
        const Rect b = getrect(spotat(members, i), spotboundsoff);
        const int16_t w = int16_t(b.right - b.left), h = int16_t(b.bottom - b.top);
        // Only the member's centre travels round the group; its width and height are kept here,
        // and rotone turns it in place afterwards. Right and bottom are built from left and top
        // plus the size, so an odd width of 15 is not lost to the halving.
        Point c{int16_t((b.top + b.bottom) >> 1), int16_t((b.left + b.right) >> 1)};
        rotpoint(r, &c);
        Rect moved;
        moved.left = int16_t(c.h - (w >> 1));
        moved.top = int16_t(c.v - (h >> 1));
        moved.right = int16_t(moved.left + w);
        moved.bottom = int16_t(moved.top + h);
        mapspot(members, i, moved, 0);
        transform(members, i, rotone);
    }
}

void rot(Handle list) {
    spotdo(list);
    for (int32_t i = 0; i < listcount(list); i++) {
        if (!selected(spotat(list, i)) || lockedspot(spotat(list, i))) continue;
        // Invalidated before and after, because a turn changes the bounds and both the old and the
        // new area need redrawing. flip gets by with one call since it mirrors within the bounds.
        invalone(list, i);
        transform(list, i, rotone);
        invalone(list, i);
    }
}

// Answers false when the list is not live, when only the view changed, for the brush and pattern
// editors and when the text attributes are not confirmed. Every other item answers true, even if
// no object was affected.
bool spotalt3(Handle list, int16_t item) {
    if (!HandleIsLive(list)) return false;
    switch (item) {
    case kOptFreeRotate:
        setmode(list, ispolygon, kSelectFirstPoint);
        break;
    case kOptReshape:
        setmode(list, ispolygon, kSelectPoints);
        break;
    case kOptArcAngles:
        setmode(
            list, [](const uint8_t* s) { return styleof(s) == spotarc; }, kSelectArcEnds);
        break;
    case kOptInvert:
        if (openbmap().index >= 0) editorglobals.hooks.paint.invertbits();
        break;
    case kOptFlipHorizontal:
    case kOptFlipVertical:
        // Stored before either branch runs, as the flip code reads the direction from there. An
        // open bitmap takes the command for its paint; otherwise it goes to the selected objects.
        editorglobals.store.flipdirection = int16_t(item == kOptFlipHorizontal ? 1 : 0);
        mySetThemeCursor(kThemeWatchCursor);
        if (openbmap().index >= 0)
            editorglobals.hooks.paint.flipaint();
        else
            flip(list);
        break;
    case kOptRotateLeft:
    case kOptRotateRight:
        editorglobals.shell.rotatedirection = int16_t(item == kOptRotateLeft ? 1 : 0);
        mySetThemeCursor(kThemeWatchCursor);
        if (openbmap().index >= 0)
            editorglobals.hooks.paint.rotpaint(openbmap().spots);
        else
            rot(list);
        break;
    case kOptFatBits:
        // Only the view changes.
        editorglobals.hooks.paint.togglefats(list);
        return false;
    case kOptBrushes:
        // The brush and pattern editors mark the project's header themselves, on OK only.
        editorglobals.hooks.paint.editbrush();
        return false;
    case kOptPatterns:
        editorglobals.hooks.paint.editpat();
        return false;
    case kOptTextAttributes:
        // The attributes are loaded from the selection before the dialog and applied to it only
        // after a non-zero answer.
        getspotfont(list);
        if (!editorglobals.hooks.paint.editattrib()) return false;
        setspotfont(list);
        break;
    case kOptColourTable:
        editorglobals.hooks.paint.chooseclut(list);
        break;
    default:
        break;
    }
    return true;
}

void spotalt3flags(Handle list, MenuRef menu) {
    CheckMenuItem(menu, kOptFatBits, editorglobals.paint.fatbits != 0);
    const bool painting = openbmap().index >= 0;
    uint32_t flags = painting ? kOptPainting : kOptAlways;
    if (painting && ::mainglobals.rendering.paint.selecting) flags |= kOptPaintSelection;
    // The object commands are offered only when no bitmap, field or graph is open. The arc and
    // polygon modes need at least one selected object of that kind; a mixed selection can enable
    // both.
    if (!painting && openfield().index < 0 && opengraph().index < 0) {
        flags |= kOptFind;
        bool any = false, arc = false, poly = false;
        for (int32_t i = 0; i < listcount(list); i++) {
            const uint8_t* s = spotat(list, i);
            if (!selected(s)) continue;
            any = true;
            arc = arc || styleof(s) == spotarc;
            poly = poly || ispolygon(s);
        }
        if (any) flags |= kOptTransforms;
        if (arc) flags |= 1u << kOptArcAngles;
        if (poly) flags |= 1u << kOptFreeRotate | 1u << kOptReshape;
    }
    // Outside the test above, so the colour table stays available while a field or graph is open.
    if (::mainglobals.rendering.hascolor && !painting) flags |= 1u << kOptColourTable;
    applymenuflags(menu, flags);
}

}  // namespace pellamy::pedit
