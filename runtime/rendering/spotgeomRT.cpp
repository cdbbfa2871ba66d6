// Spot extents, re-fitting spots to new rectangles, and the arc helpers.
#include "runtime/rendering/spotgeomRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t kFocusRoom = 4;  // a focus ring, and a field's frame, reach 4 pixels out
constexpr int16_t kInvalRoom = 4;  // invalspot's extra margin
constexpr double kDegree = 0.017453292519943295;
constexpr int32_t kArcRadius = 2000;  // arcpoint works on the square (-2000, -2000, 2000, 2000)

int16_t clamp16(int32_t v) {
    return int16_t(std::clamp<int32_t>(v, -32768, 32767));
}

// A rectangle in 32 bits while its extent is worked out, so that growing one near the coordinate limit
// stops at the limit instead of wrapping.
struct Box {
    int32_t top, left, bottom, right;
    explicit Box(const Rect& r) : top(r.top), left(r.left), bottom(r.bottom), right(r.right) {}
    void grow(int32_t n) { top -= n, left -= n, bottom += n, right += n; }
    Rect rect() const { return Rect{clamp16(top), clamp16(left), clamp16(bottom), clamp16(right)}; }
};

// Native-control margins by style: the room their theme drawing takes beside the bounds. The top moves
// up by 5 for every style; bevels take nothing more.
struct ControlMargin {
    int16_t style, left, right, bottom;
};
constexpr ControlMargin kControlMargins[] = {
    {buttonbevel, 0, 0, 0},
    {buttontabs, 16, 16, 16},
    {spotroundrectbutton, 6, 6, 5},
};
constexpr ControlMargin kOtherControlMargin{0, 2, 2, 3};
constexpr int16_t kControlTop = 5;

bool isnativecontrol(const SpotRecord* spot) {
    return isversion4spot(spotbytes(spot)) != 0;
}

// The window's Quartz shadow: the extent so far, grown by the blur and moved by the offset, is added.
void addwindowshadow(Box* b) {
    const WindRecord* w = &mainglobals.appshell.currwind;
    if (!windowHasShadows(w)) return;
    const float blur = windowShadowBlur(w);
    float x, y;
    windowShadowOffset(w, &x, &y);
    Box s = *b;
    s.grow(int32_t(std::ceil(std::fabs(blur))));
    const int32_t dh = int32_t(std::ceil(x)), dv = -int32_t(std::ceil(y));
    s.left += dh, s.right += dh, s.top += dv, s.bottom += dv;
    b->top = std::min(b->top, s.top), b->left = std::min(b->left, s.left);
    b->bottom = std::max(b->bottom, s.bottom), b->right = std::max(b->right, s.right);
}

// Reduces an angle of 360 or more below 360; negative angles stay.
int16_t below360(int32_t angle) {
    while (angle >= 360) angle -= 360;
    return int16_t(angle);
}

void addpoint(Rect* r, Point p) {
    r->top = std::min(r->top, p.v), r->left = std::min(r->left, p.h);
    r->bottom = std::max(r->bottom, p.v), r->right = std::max(r->right, p.h);
}

// The colour table an 8-bit bitmap of the current window is drawn with.
Handle bitmaptable() {
    const WindRecord& w = mainglobals.appshell.currwind;
    if (w.theback) return w.backclut;
    auto palettemode = [](Handle record) -> int16_t {
        constexpr size_t off = offsetof(CardObject, reserved14);
        return HandleValid(record) && GetHandleSize(record) >= Size(off + 2) ? peek16(HandlePtr(record), off)
                                                                             : 0;
    };
    return palettemode(w.backdata) < palettemode(w.cardata) ? w.backclut : w.cardclut;
}

// Re-fits a bitmap's pixels: a new pixel block for the new rectangle, the old pixels copied in
// stretched (scale 1) or at their place (scale 0), an 8-bit one through the table. On any failure the
// spot keeps its pixels and bounds.
void mapbitmap(SpotRecord* s, const Rect& newrect, int16_t scale, Handle clut) {
    const Rect old = spotbounds(s);
    if (newrect.right - newrect.left == old.right - old.left &&
        newrect.bottom - newrect.top == old.bottom - old.top) {
        setspotbounds(s, newrect);
        return;
    }
    const int16_t depth = spotcolorbits(s) ? 8 : 1;
    Handle table = depth == 8 ? clut : nilhandle;
    Handle pixels = spotdata(s);
    int32_t oldsize, newsize;
    int16_t oldrow, newrow;
    calcsizewidth(&old, &oldsize, &oldrow, depth);
    calcsizewidth(&newrect, &newsize, &newrow, depth);
    if (!HandleValid(pixels) || GetHandleSize(pixels) < oldsize || EmptyRect(&newrect)) return;
    Handle fresh = NewHandleClear(std::max<int32_t>(newsize, 1));
    if (!fresh) return;
    CGrafPtr saveport;
    GDHandle savedevice;
    GetGWorld(&saveport, &savedevice);
    GWorldPtr from = 0, to = 0;
    bool done = false;
    if (NewGWorldFromPtr(&from, depth, &old, table, 0, 0, HandlePtr(pixels), oldrow) == noErr &&
        NewGWorldFromPtr(&to, depth, &newrect, table, 0, 0, HandlePtr(fresh), newrow) == noErr &&
        LockPixels(GetGWorldPixMap(from)) && LockPixels(GetGWorldPixMap(to))) {
        Pattern white;
        GetQDGlobalsWhite(&white);
        SetGWorld(from, 0);
        BackPat(&white);
        SetGWorld(to, 0);
        ClipRect(&newrect);
        BackPat(&white);
        RGBColor black{0, 0, 0}, whitergb{65535, 65535, 65535};
        RGBForeColor(&black);
        RGBBackColor(&whitergb);
        EraseRect(&newrect);
        const Rect& dst = scale ? newrect : old;
        CopyBits(GetPortBitMapForCopyBits(from), GetPortBitMapForCopyBits(to), &old, &dst, srcCopy,
                 nilhandle);
        done = true;
    }
    SetGWorld(saveport, savedevice);
    if (from) {
        UnlockPixels(GetGWorldPixMap(from));
        DisposeGWorld(from);
    }
    if (to) {
        UnlockPixels(GetGWorldPixMap(to));
        DisposeGWorld(to);
    }
    if (!done) {
        DisposeHandle(fresh);
        return;
    }
    DisposeHandle(pixels);
    setspotdata(s, fresh);
    setspotbounds(s, newrect);
}

// The scroll of a scrolling field stays within its text after a resize.
void clampfieldscroll(SpotRecord* s) {
    FieldSeam& fs = fieldseam();
    TextEngineSeam& te = textengine();
    uint8_t* b = spotbytes(s);
    Rect margins;
    fs.fldmargins(b, &margins);
    LongRect dest, view;
    const WEReference open = spottextinstance(s);
    if (open) {
        te.WEGetDestRect(&dest, open);
        te.WEGetViewRect(&view, open);
    } else {
        fs.ldestview(b, &dest, &view);
        const WEReference temp = createwerec(b, &dest, &view);
        if (temp) {
            te.WEGetDestRect(&dest, temp);
            te.WEGetViewRect(&view, temp);
            te.WEDispose(temp);
        }
    }
    const int64_t largest =
        int64_t(dest.bottom - dest.top) - (int64_t(view.bottom - view.top) - margins.top - margins.bottom);
    int64_t scroll = fs.getfieldscroll(b);
    scroll = std::max<int64_t>(std::min<int64_t>(scroll, largest), 0);
    fs.setfieldscroll(b, int32_t(std::min<int64_t>(scroll, INT32_MAX)));
}

// Re-fits a copy of a spot; the caller writes it back.
void mapone(SpotRecord* s, Rect* newrect, int16_t scale, Handle clut);

void mapgroup(SpotRecord* s, const Rect& newrect, Handle clut) {
    const Rect old = spotbounds(s);
    Handle members = spotdata(s);
    const int16_t n = spotcount(members);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord m;
        if (!getspotat(members, i, &m)) break;
        Rect r = spotbounds(&m);
        MapRect(&r, &old, &newrect);
        mapspotwith(members, i, &r, 1, clut);
    }
    Rect covered;
    calcbounds(members, &covered, 2);
    setspotbounds(s, covered);
}

// The picture rectangles of the spot's picture information follow it to the new rectangle, through
// the pictures subsystem; called while the spot still has its old bounds.
void movepicturerects(SpotRecord* s, const Rect* newrect) {
    mainglobals.hooks.spotpicture.offsetpicturerects(spotbytes(s), newrect);
}

void mapone(SpotRecord* s, Rect* newrect, int16_t scale, Handle clut) {
    const int16_t type = spottype(s);
    Rect old = spotbounds(s);
    switch (type) {
    case spotrectangle:
    case spotroundrect:
    case spotoval:
    case spottextgraphic:
        movepicturerects(s, newrect);
        setspotbounds(s, *newrect);
        return;
    case spotline: {
        auto follow = [&](Point p) {
            p.v = p.v == old.top ? newrect->top : newrect->bottom;
            p.h = p.h == old.left ? newrect->left : newrect->right;
            return p;
        };
        setspotlinestart(s, follow(spotlinestart(s)));
        setspotlineend(s, follow(spotlineend(s)));
        setspotbounds(s, *newrect);
        return;
    }
    case spotpolygon:
    case spotpolygon2:
        // A polygon cannot be mapped onto or from a line: such a side becomes one pixel.
        if (newrect->right == newrect->left) newrect->right = int16_t(newrect->left + 1);
        if (newrect->bottom == newrect->top) newrect->bottom = int16_t(newrect->top + 1);
        if (old.right == old.left) old.right = int16_t(old.left + 1);
        if (old.bottom == old.top) old.bottom = int16_t(old.top + 1);
        MapPoly(spotdata(s), &old, newrect);
        movepicturerects(s, newrect);
        setspotbounds(s, *newrect);
        return;
    case spotbitmap:
        mapbitmap(s, *newrect, scale, clut);
        return;
    case spotarc: {
        Rect oval = spotarcoval(s);
        MapRect(&oval, &old, newrect);
        setspotarcoval(s, oval);
        Rect covered;
        arcbounds(&oval, spotstartangle(s), spotarcangle(s), &covered);
        setspotbounds(s, covered);
        return;
    }
    case spotgroup:
        mapgroup(s, *newrect, clut);
        return;
    case spotlistfield:
    case spotscrollinglist:
        setspotbounds(s, *newrect);
        setcellsize(spotbytes(s));
        return;
    default:
        break;
    }
    const bool button = type >= spotrectbutton && type <= 232 && type != 208;
    if (button || type == spotfield || type == spotscrollingfield) {
        setspotbounds(s, *newrect);
        resyncwerects(spotbytes(s));
        if (type == spotscrollingfield) clampfieldscroll(s);
    }
}

}  // namespace

void lowcalc(const SpotRecord* spot, Rect* out) {
    if (!spot) {
        *out = Rect{};
        return;
    }
    Box b(spotbounds(spot));
    const int16_t type = spottype(spot), kind = spotkind(spot);
    if ((kind == spotbutton || kind == spotfieldkind) && spotshowfill(spot) && type != buttonradio &&
        type != buttoncheckbox) {
        b.bottom += spotshadow(spot);
        b.right += spotshadow(spot);
    }
    if ((type == spotline || type == spotpolygon || type == spotpolygon2) && spotshowpen(spot)) {
        b.bottom += spotpenheight(spot);
        b.right += spotpenwidth(spot);
    }
    if (spothasflag(spot, spotflagfocushilite) || kind == spotfieldkind) {
        b.grow(kFocusRoom);
        *out = b.rect();
        return;
    }
    if (kind == spotbutton && isnativecontrol(spot)) {
        b.top -= kControlTop;
        ControlMargin m = kOtherControlMargin;
        for (const ControlMargin& c : kControlMargins)
            if (c.style == type) m = c;
        b.left -= m.left, b.right += m.right, b.bottom += m.bottom;
        *out = b.rect();
        return;
    }
    if (kind == spotbutton && type != spotrectbutton && type != spotpolygon2) {
        *out = b.rect();
        return;
    }
    addwindowshadow(&b);
    *out = b.rect();
}

void calcspot(Handle list, int16_t index, Rect* out) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) {
        *out = Rect{};
        return;
    }
    lowcalc(&s, out);
}

void invalspot(Handle list, int16_t index) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    Rect r;
    lowcalc(&s, &r);
    Box b(r);
    b.grow(kInvalRoom);
    r = b.rect();
    WindowSeam& ws = windowseam();
    const WindowRef window = ws.GetWindowFromPort(currport());
    if (window) ws.InvalWindowRect(window, &r);
}

void calcbounds(Handle list, Rect* out, int16_t which) {
    *out = kInvertedRect;
    const int16_t n = spotcount(list);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(list, i, &s)) break;
        const bool selected = spotselect(&s) != 0;
        if ((which == 0 && selected) || (which == 1 && !selected)) continue;
        Rect r;
        lowcalc(&s, &r);
        out->top = std::min(out->top, r.top), out->left = std::min(out->left, r.left);
        out->bottom = std::max(out->bottom, r.bottom), out->right = std::max(out->right, r.right);
    }
}

void mapspotwith(Handle list, int16_t index, Rect* newrect, int16_t scale, Handle clut) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return;
    mapone(&s, newrect, scale, clut);
    putspotat(list, index, &s);
}

void mapspot(Handle list, int16_t index, Rect* newrect, int16_t scale) {
    mapspotwith(list, index, newrect, scale, bitmaptable());
}

void arcpoint(const Rect* oval, int16_t angle, Point* out) {
    int32_t a = below360(angle);
    a = a >= 90 ? a - 90 : a + 270;
    const double radians = a * kDegree;
    Point p{int16_t(std::sin(radians) * kArcRadius), int16_t(std::cos(radians) * kArcRadius)};
    const Rect square{-kArcRadius, -kArcRadius, kArcRadius, kArcRadius};
    MapPt(&p, &square, oval);
    *out = p;
}

void arcbounds(const Rect* oval, int16_t start, int16_t arc, Rect* out) {
    const Point centre{int16_t((int32_t(oval->top) + oval->bottom) >> 1),
                       int16_t((int32_t(oval->left) + oval->right) >> 1)};
    *out = Rect{centre.v, centre.h, centre.v, centre.h};
    const int32_t end = int32_t(start) + arc;
    Point p;
    arcpoint(oval, start, &p);
    addpoint(out, p);
    arcpoint(oval, below360(end), &p);
    addpoint(out, p);
    // The oval's top, right, bottom and left points, at 0, 90, 180 and 270 degrees: each the arc passes
    // widens the bounds (m is a multiple of 90; a negative angle adds none).
    const Point quarters[4] = {Point{oval->top, centre.h}, Point{centre.v, oval->right},
                               Point{oval->bottom, centre.h}, Point{centre.v, oval->left}};
    for (int32_t m = (start / 90) * 90 + 90; m <= (end / 90) * 90; m += 90) {
        const int16_t at = below360(m);
        if (at >= 0) addpoint(out, quarters[at / 90]);
    }
}
