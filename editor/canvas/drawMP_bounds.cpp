// Drawing bounds, outlines and selection handles of the canvas (drawMP.h).
#include "editor/canvas/drawMP.h"

#include "editor/canvas/drawMP_own.h"
#include "editor/core/mainglobalsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>

namespace pellamy {

namespace {

// The handles of the layout editor: 5 pixels square.
constexpr KnobSize kLayoutKnobs{3, 2};
// The room a focus ring or a field's frame takes around the bounds, and what a native control's
// drawing reaches beyond them: above, then by style left, right and below.
constexpr int16_t kFocusRoom = 4, kControlTop = 5;
struct ControlRoom {
    int16_t style, left, right, bottom;
};
// Styles missing from this table take kOtherControlRoom; the room above, kControlTop, is the same
// for every style and so has no column.
constexpr ControlRoom kControlRooms[] = {
    {205, 0, 0, 0},
    {210, 16, 16, 16},
    {201, 9, 9, 12},
};
constexpr ControlRoom kOtherControlRoom{0, 2, 2, 5};
// invalspot's margin around the drawing bounds.
constexpr int16_t kInvalRoom = 3;
constexpr int16_t kSegmented = 230, kComboBox = 231, kSearchField = 232, kPushButton = 201;

// Select-all passes over what this rejects, so an object that is neither flagged visible nor shown
// by the layout's setting never gains handles there.
bool shownobject(const SpotRecord* spot) {
    return spothasflag(spot, spotflagvisible) || editorglobals.layout.mirror.showhidden == kShowHidden;
}

// The wedge of an arc as a closed outline: the centre, the oval's edge at every degree of the arc,
// back to the centre.
void recordarc(const Rect& oval, int16_t start, int16_t extent) {
    const int16_t ch = int16_t((oval.left + oval.right) / 2), cv = int16_t((oval.top + oval.bottom) / 2);
    MoveTo(ch, cv);
    // The step follows the sign of the extent and both ends are drawn: 90 gives the 91 points 0 to
    // 90, -90 gives 0 down to -90, and 0 gives a single point.
    const int16_t step = extent < 0 ? -1 : 1;
    for (int16_t a = 0; a != extent + step; a = int16_t(a + step)) {
        Point p;
        arcpoint(&oval, int16_t(start + a), &p);
        LineTo(p.h, p.v);
        if (a == extent) break;
    }
    LineTo(ch, cv);
}

}  // namespace

// The steps build on each other: shadow, then pen, then either the focus room or the control room,
// never both. A field at (10, 10, 50, 100) with a filled shadow of 2 becomes (10, 10, 52, 102) and
// then (6, 6, 56, 106).
void lowcalc(const SpotRecord* spot, Rect* out) {
    if (!spot) {
        *out = kNoRect;
        return;
    }
    Rect b = spotbounds(spot);
    const int16_t type = spottype(spot), kind = spotkind(spot);
    if (spotshowfill(spot) && (kind == spotbutton || kind == spotfieldkind) && type != buttonradio &&
        type != buttoncheckbox) {
        b.bottom = int16_t(b.bottom + spotshadow(spot));
        b.right = int16_t(b.right + spotshadow(spot));
    }
    // The QuickDraw pen hangs below and to the right of the points it follows, so only those two
    // edges grow.
    if (spotshowpen(spot) && (type == spotline || type == spotpolygon || type == spotpolygon2)) {
        b.bottom = int16_t(b.bottom + spotpenheight(spot));
        b.right = int16_t(b.right + spotpenwidth(spot));
    }
    // Returning here keeps the control room off: a focus-hilited button grows by 4 on each side
    // even when it also carries the version 4 flag.
    if (spothasflag(spot, spotflagfocushilite) || kind == spotfieldkind || type == kSegmented) {
        InsetRect(&b, int16_t(-kFocusRoom), int16_t(-kFocusRoom));
        *out = b;
        return;
    }
    // For style 201 at (20, 30, 40, 100) the result is (15, 21, 52, 109): 5 above, 9 at each side
    // and 12 below.
    if (spothasflag(spot, spotflagversion4)) {
        b.top = int16_t(b.top - kControlTop);
        ControlRoom room = kOtherControlRoom;
        for (const ControlRoom& r : kControlRooms)
            if (r.style == type) room = r;
        b.left = int16_t(b.left - room.left);
        b.right = int16_t(b.right + room.right);
        b.bottom = int16_t(b.bottom + room.bottom);
    }
    *out = b;
}

void calcspot(Handle spots, int16_t index, Rect* out) {
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) {
        *out = kNoRect;
        return;
    }
    pellamy::lowcalc(&spot, out);
}

void calcbounds(Handle spots, Rect* out, int16_t which) {
    *out = kInvertedRect;
    // The inverted start lets the first object set all four edges. Objects at (10, 10, 20, 20) and
    // (5, 30, 15, 60) give (5, 10, 20, 60).
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord spot;
        if (!getspotat(spots, i, &spot)) break;
        const bool selected = spotselect(&spot) != 0;
        // A `which` of 2 passes both tests, so no object is left out.
        if ((which == 0 && selected) || (which == 1 && !selected)) continue;
        Rect r;
        pellamy::lowcalc(&spot, &r);
        out->top = std::min(out->top, r.top);
        out->left = std::min(out->left, r.left);
        out->bottom = std::max(out->bottom, r.bottom);
        out->right = std::max(out->right, r.right);
    }
}

void invalspot(Handle spots, int16_t index) {
    SpotRecord spot;
    const CGrafPtr port = currport();
    // A port that belongs to no window has nothing to invalidate, so the call then ends without
    // effect.
    if (!getspotat(spots, index, &spot) || !port) return;
    const WindowRef window = GetWindowFromPort(port);
    if (!window) return;
    Rect r;
    pellamy::lowcalc(&spot, &r);
    // A 5-pixel handle centred on an edge of the bounds reaches 2 pixels beyond it, which the
    // margin of 3 covers.
    InsetRect(&r, int16_t(-kInvalRoom), int16_t(-kInvalRoom));
    // The window's update region is in window coordinates; the canvas draws in the port's.
    Rect bounds;
    GetPortBounds(port, &bounds);
    // With port bounds starting at top -10 and left -20, the card's point (0, 0) becomes (10, 20)
    // in the window.
    OffsetRect(&r, int16_t(-bounds.left), int16_t(-bounds.top));
    InvalWindowRect(window, &r);
}

void getrgnfromspot(const SpotRecord* spot, RgnHandle* out) {
    *out = nilhandle;
    const int16_t type = spottype(spot);
    Rect b = spotbounds(spot);
    RgnHandle rgn = NewRgn();
    if (!rgn) return;
    // A polygon's region is the polygon's own.
    if (type == spotpolygon || type == spotpolygon2) {
        // The region allocated above is not used for polygons and must be released, since the
        // result comes from polytorgn instead.
        DisposeRgn(rgn);
        *out = polytorgn(spotdata(spot));
        return;
    }
    const bool rect = type == spotrectangle || type == spotline || type == spotbitmap ||
                      type == spottextgraphic || type == spotgroup || type == spotrectbutton ||
                      (type >= 203 && type <= 206) || (type >= 209 && type <= 226) || type == kSegmented ||
                      (type >= spotfield && type <= 303);
    // From here to CloseRgn the framing calls are recorded into the outline and nothing is drawn
    // on the card. Each path out must therefore close the recording.
    OpenRgn();
    if (rect) {
        FrameRect(&b);
    } else if (type == spotroundrect) {
        FrameRoundRect(&b, spotcornerwidth(spot), spotcornerheight(spot));
    } else if (type == spotoval || type == 207) {
        FrameOval(&b);
    } else if (type == spotarc) {
        recordarc(spotarcoval(spot), spotstartangle(spot), spotarcangle(spot));
    } else if (type == kPushButton || type == kComboBox) {
        FrameRoundRect(&b, 4, 4);
    } else if (type == kSearchField) {
        InsetRect(&b, 1, 0);
        b.bottom = int16_t(b.bottom - 2);
        FrameRoundRect(&b, 20, 20);
    } else {
        // Closing comes before disposing, even for a style without an outline, or the port would
        // go on recording later drawing. The caller gets the null handle set at the start.
        CloseRgn(rgn);
        DisposeRgn(rgn);
        return;
    }
    CloseRgn(rgn);
    *out = rgn;
}

void drawknob(Point where, int16_t gray) {
    // The whole pen state is put back afterwards, so the exclusive-or mode does not leak into the
    // next drawing.
    PenState saved;
    GetPenState(&saved);
    PenMode(patXor);
    drawsizedknob(where, gray, kLayoutKnobs);
    SetPenState(&saved);
}

void drawhand(Handle spots, int16_t index) {
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) return;
    PenState saved;
    GetPenState(&saved);
    // Exclusive-or erases handles only if the second drawing covers the same pixels, so the pen's
    // size and pattern are reset first, whatever the caller left in them.
    PenNormal();
    PenMode(patXor);
    paintknobs(&spot, kLayoutKnobs);
    SetPenState(&saved);
}

void drawuact(Handle spots) {
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord spot;
        if (getspotat(spots, i, &spot) && !spothasflag(&spot, spotflaglocked)) pellamy::drawhand(spots, i);
    }
}

void hilitespot(Handle spots, int16_t mode, int16_t inval) {
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord spot;
        if (!getspotat(spots, i, &spot)) break;
        const int16_t select = spotselect(&spot);
        // Both branches go back to the array by index and do not see the local copy, so what is
        // stored there at the time of the call decides what is marked.
        auto mark = [&] {
            if (inval)
                pellamy::invalspot(spots, i);
            else
                pellamy::drawhand(spots, i);
        };
        switch (mode) {
        case kHiliteSelectAll:
            // An object already selected is skipped because drawing its handles a second time
            // would erase them.
            if (select || !shownobject(&spot)) break;
            setspotselect(&spot, spottype(&spot) == spotline ? kSelectLine : kSelectCorners);
            // The new select word is stored before marking, since drawhand reads the object from
            // the array again.
            putspotat(spots, i, &spot);
            mark();
            break;
        case kHiliteDeselectAll:
            if (!select) break;
            // Here the order is reversed: the handles are drawn once more to erase them while the
            // array still holds the old select word. Clearing it first would leave them on screen.
            mark();
            setspotselect(&spot, kSelectNone);
            putspotat(spots, i, &spot);
            break;
        case kHiliteRedraw:
            if (select) mark();
            break;
        default:
            return;
        }
    }
}

void myDrawThemeEditTextFrame(const Rect* r, bool active) {
    RgnHandle saved = NewRgn(), clip = NewRgn(), inner = NewRgn();
    GetClip(saved);
    Rect in = *r;
    InsetRect(&in, 1, 1);
    RectRgn(inner, &in);
    // The old clip less the inner rectangle becomes the clip, so pixels inside the frame stay as
    // they are. For (10, 10, 30, 110) the protected part is (11, 11, 29, 109).
    DiffRgn(saved, inner, clip);
    SetClip(clip);
    DrawThemeEditTextFrame(r, active);
    SetClip(saved);
    DisposeRgn(saved);
    DisposeRgn(clip);
    DisposeRgn(inner);
}

}  // namespace pellamy
