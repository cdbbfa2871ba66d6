// Points, rectangles and quadrilaterals as text: the rectangle functions (`funrects`: insetRect,
// offsetRect, pinRect, pointIsWithinRect, rectHeight, rectLoc, rectQuad, rectWidth, scaleRect,
// rectsIntersect) and the quadrilateral functions (`funquads`: insetQuad, offsetQuad, polyQuad, quadRect,
// rotateQuad, skewQuad), and the outlines of spots as regions (`getrgnfromspot`) with the functions
// intersect and within over them (`fungraph`).
//
// A rectangle is "left,top,right,bottom", a point "h,v", a quadrilateral the h and v of its four corners;
// all arithmetic is on signed 16-bit coordinates. The rotations and skews are 16.16 fixed-point matrices
// with the vertical axis pointing down, as the screen has it. Main thread only.
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/convertRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The most numbers a rectangle or quadrilateral text is read for; more are an error of their own.
constexpr int kMostNumbers = 16;

// The state of one call: where the next argument starts and whether the call has parentheses.
struct Call {
    HierSlot* context;
    const uint8_t* text;
    Handle vars;
    Atom* at;
    bool paren;
};

// One argument: a whole expression inside parentheses, one factor after "of".
int16_t argument(Call* c, fred* value) {
    int32_t used = 0;
    const int16_t err = c->paren ? expression(c->context, c->at, c->text, c->vars, &used, value)
                                 : factor(c->context, c->at, c->text, c->vars, &used, value);
    if (err) {
        disposfred(value);
        return err;
    }
    c->at += used;
    return 0;
}

// One argument read by `convert` (fredtodouble, fredtolong, fredtobool ...).
template <class T> int16_t argumentas(Call* c, T* out, int16_t (*convert)(fred*, T*)) {
    fred f{};
    if (int16_t err = argument(c, &f)) return err;
    const int16_t err = convert(&f, out);
    disposfred(&f);
    return err;
}

int16_t comma(Call* c) {
    if (c->at->id != atom_comma) return kErrNoComma;
    c->at++;
    return 0;
}

// The integers of a value's text separated by commas (blanks around each allowed): 0 with *n of them,
// 13 for one that is not a whole number, 2 for more than kMostNumbers. The value is released.
int16_t numbers(fred* value, int32_t* out, int* n) {
    Str255 s;
    fredtostring(value, s);
    disposfred(value);
    const std::string t(reinterpret_cast<const char*>(s + 1), s[0]);
    *n = 0;
    if (t.find_first_not_of(" \t") == std::string::npos) return 0;
    size_t from = 0;
    for (;;) {
        const size_t to = std::min(t.find(',', from), t.size());
        if (*n == kMostNumbers) return kErrBadParameter;
        fred item{};
        if (int16_t err = charstonewfred(t.data() + from, int32_t(to - from), &item)) return err;
        const int16_t err = fredtolong(&item, &out[*n]);
        disposfred(&item);
        if (err) return err;
        ++*n;
        if (to == t.size()) return 0;
        from = to + 1;
    }
}

// Exactly `want` numbers of one argument's value: fewer is 39 (a comma and a number missing), more 2.
int16_t exactly(Call* c, int want, int32_t* out) {
    fred value{};
    if (int16_t err = argument(c, &value)) return err;
    int32_t all[kMostNumbers];
    int n = 0;
    const int16_t err = numbers(&value, all, &n);
    if (err) return err;
    if (n < want) return kErrNoComma;
    if (n > want) return kErrBadParameter;
    std::copy(all, all + want, out);
    return 0;
}

// Whether the number is a coordinate: a signed 16-bit number.
bool coordinate(int64_t x) {
    return x >= INT16_MIN && x <= INT16_MAX;
}

int16_t rectarg(Call* c, Rect* r) {
    int32_t v[4];
    if (int16_t err = exactly(c, 4, v)) return err;
    for (int32_t x : v)
        if (!coordinate(x)) return kErrOutOfRange;
    *r = Rect{int16_t(v[1]), int16_t(v[0]), int16_t(v[3]), int16_t(v[2])};
    return 0;
}

// A point as the script writes it: "h, v" written out (the first operand followed by a comma or an
// operator) or the text of one operand.
int16_t pointarg(Call* c, Point* p) {
    fred first{};
    int32_t used = 0;
    if (int16_t err = factor(c->context, c->at, c->text, c->vars, &used, &first)) {
        disposfred(&first);
        return err;
    }
    const int32_t next = c->at[used].id;
    if (next != atom_comma && !isatomoperator(next)) {
        c->at += used;
        int32_t v[kMostNumbers];
        int n = 0;
        const int16_t err = numbers(&first, v, &n);
        disposfred(&first);
        if (err) return err;
        if (n != 2) return n < 2 ? kErrNoComma : kErrBadParameter;
        if (!coordinate(v[0]) || !coordinate(v[1])) return kErrOutOfRange;
        *p = Point{int16_t(v[1]), int16_t(v[0])};
        return 0;
    }
    disposfred(&first);
    int32_t hv[2];
    for (int i = 0; i < 2; i++) {
        if (i && comma(c)) return kErrNoComma;
        fred cell{};
        if (int16_t err = expression(c->context, c->at, c->text, c->vars, &used, &cell)) {
            disposfred(&cell);
            return err;
        }
        c->at += used;
        const int16_t err = fredtolong(&cell, &hv[i]);
        disposfred(&cell);
        if (err) return err;
    }
    if (!coordinate(hv[0]) || !coordinate(hv[1])) return kErrOutOfRange;
    *p = Point{int16_t(hv[1]), int16_t(hv[0])};
    return 0;
}

// A point that is the text of one expression (the points of skewQuad).
int16_t pointvalue(Call* c, Point* p) {
    int32_t v[2];
    if (int16_t err = exactly(c, 2, v)) return err;
    *p = Point{int16_t(v[1]), int16_t(v[0])};
    return 0;
}

// A quadrilateral: a list of exactly four points, else kErrNotFourPoints.
int16_t quadarg(Call* c, Point q[4]) {
    fred value{};
    if (int16_t err = argument(c, &value)) return err;
    int32_t v[kMostNumbers];
    int n = 0;
    const int16_t err = numbers(&value, v, &n);
    if (err == kErrBadParameter || (!err && n != 8)) return kErrNotFourPoints;
    if (err) return err;
    for (int i = 0; i < 4; i++) q[i] = Point{int16_t(v[2 * i + 1]), int16_t(v[2 * i])};
    return 0;
}

// The call form: "F(...)", "F of ..." ("in" for "of"), and "the F of ..." for the one-argument
// functions that allow it. 0 with c->at on the first argument.
int16_t callform(Atom* atom, bool theallowed, Call* c, int32_t* fn) {
    const bool the = atom->id == atom_the;
    Atom* a = the ? atom + 1 : atom;
    *fn = a->id;
    a++;
    if (the && !theallowed) return kErrNoOpenParen;
    if (the && a->id != atom_of) return kErrChunkNoOf;
    c->paren = a->id == atom_leftparn;
    if (!c->paren && a->id != atom_of) return kErrNoOpenParen;
    c->at = a + 1;
    return 0;
}

// The end of the call: ")" in the parenthesised form (88 without); *count covers the call.
int16_t callend(Call* c, Atom* atom, int32_t* count) {
    if (c->paren) {
        if (c->at->id != atom_rightparn) return kErrNoCloseParen;
        c->at++;
    }
    *count = int32_t(c->at - atom);
    return 0;
}

// rectsIntersect's optional third argument: "@" and the name of a variable of the running handler,
// which receives the intersection.
int16_t intersectinto(Call* c, const Rect& r) {
    // "@" is lexed as a word of its own, its text the one character.
    const Atom* at = c->at;
    if (at->id != atom_unknown || at->length != 1 || c->text[at->offset] != '@') return kErrBadParameter;
    VarRecord rec{};
    if (findvars(at + 1, c->text, c->vars, &rec) != 0 || !HandleIsLive(rec.cell)) return kErrBadParameter;
    fred value{};
    if (int16_t err = rectonewfred(&r, &value)) return err;
    fredtofred(&value, handfred(rec.cell));
    disposfred(&value);
    c->at += 2;
    return 0;
}

}  // namespace

int16_t funrects(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 fred* value) {
    const int32_t word = atom->id == atom_the ? atom[1].id : atom->id;
    const bool one =
        word == atom_rectheight || word == atom_rectwidth || word == atom_rectloc || word == atom_rectquad;
    Call c{context, text, vars, nullptr, false};
    int32_t fn = 0;
    if (int16_t err = callform(atom, one, &c, &fn)) return err;
    Rect r{};
    if (int16_t err = rectarg(&c, &r)) return err;
    if (one) {
        if (int16_t err = callend(&c, atom, count)) return err;
        switch (fn) {
        case atom_rectheight:
            return longtonewfred(r.bottom - r.top, value);
        case atom_rectwidth:
            return longtonewfred(r.right - r.left, value);
        case atom_rectloc:
            // Half the width and half the height, by an arithmetic shift: odd and negative sizes round down.
            return loctonewfred(int16_t((r.right - r.left) >> 1), int16_t((r.bottom - r.top) >> 1), value);
        default: {
            const Point q[4] = {{r.top, r.left}, {r.top, r.right}, {r.bottom, r.right}, {r.bottom, r.left}};
            return quadtonewfred(q, value);
        }
        }
    }
    if (int16_t err = comma(&c)) return err;
    if (fn == atom_rectsintersect) {
        Rect b{};
        if (int16_t err = rectarg(&c, &b)) return err;
        // The intersection as the platform computes it: empty (all zero) when the two do not meet.
        Rect s{std::max(r.top, b.top), std::max(r.left, b.left), std::min(r.bottom, b.bottom),
               std::min(r.right, b.right)};
        const bool meet = s.left < s.right && s.top < s.bottom;
        if (!meet) s = Rect{};
        if (c.at->id == atom_comma) {
            c.at++;
            if (int16_t err = intersectinto(&c, s)) return err;
        }
        if (int16_t err = callend(&c, atom, count)) return err;
        return booltonewfred(meet, value);
    }
    if (fn == atom_scalerect) {
        double factor = 0;
        if (int16_t err = argumentas(&c, &factor, fredtodouble)) return err;
        if (!(factor > 0)) return kErrBadParameter;
        if (int16_t e = callend(&c, atom, count)) return e;
        return rectonewfred(scalerect(&r, factor), value);
    }
    Point p{};
    if (int16_t err = pointarg(&c, &p)) return err;
    if (int16_t err = callend(&c, atom, count)) return err;
    switch (fn) {
    case atom_insetrect:
    case atom_offsetrect: {
        // A coordinate moved past the 16 bits of a rectangle is out of range, never cut to them.
        const int32_t far = fn == atom_insetrect ? -1 : 1;
        const int32_t e[4] = {r.top + p.v, r.left + p.h, r.bottom + far * p.v, r.right + far * p.h};
        for (int32_t x : e)
            if (!coordinate(x)) return kErrOutOfRange;
        r = Rect{int16_t(e[0]), int16_t(e[1]), int16_t(e[2]), int16_t(e[3])};
        return rectonewfred(&r, value);
    }
    case atom_pinrect: {
        const int16_t h = std::max<int16_t>(r.left, std::min<int16_t>(p.h, int16_t(r.right - 1)));
        const int16_t v = std::max<int16_t>(r.top, std::min<int16_t>(p.v, int16_t(r.bottom - 1)));
        return loctonewfred(h, v, value);
    }
    default:
        return booltonewfred(p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom, value);
    }
}

namespace {

// A 3-by-3 matrix over points (h, v, 1): a row vector times the matrix, as the platform's matrices.
struct Matrix {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

Matrix times(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            r.m[i][j] = 0;
            for (int k = 0; k < 3; k++) r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    return r;
}

Matrix translation(double h, double v) {
    Matrix t;
    t.m[2][0] = h, t.m[2][1] = v;
    return t;
}

// The 16.16 fixed-point value nearest x, as the platform's matrices keep their entries.
double fixed(double x) {
    return std::nearbyint(x * 65536.0) / 65536.0;
}

// Rotates by degrees about (ch, cv); a positive angle turns clockwise on the screen.
Matrix rotation(double degrees, double ch, double cv) {
    const double a = degrees * M_PI / 180.0;
    Matrix r;
    r.m[0][0] = fixed(std::cos(a)), r.m[0][1] = fixed(std::sin(a));
    r.m[1][0] = fixed(-std::sin(a)), r.m[1][1] = fixed(std::cos(a));
    return times(times(translation(-ch, -cv), r), translation(ch, cv));
}

// Skews by sh horizontally and sv vertically about (ch, cv).
Matrix skew(double sh, double sv, double ch, double cv) {
    Matrix s;
    s.m[1][0] = fixed(sh), s.m[0][1] = fixed(sv);
    return times(times(translation(-ch, -cv), s), translation(ch, cv));
}

void transform(const Matrix& m, Point q[4]) {
    for (int i = 0; i < 4; i++) {
        const double h = q[i].h * m.m[0][0] + q[i].v * m.m[1][0] + m.m[2][0];
        const double v = q[i].h * m.m[0][1] + q[i].v * m.m[1][1] + m.m[2][1];
        q[i] = Point{int16_t(std::lround(v)), int16_t(std::lround(h))};
    }
}

// Fits the transformed corners into R: their bounds are scaled proportionally to fit R, centred in it
// on each axis where they come out smaller, and moved by the difference of the two centres.
void fit(const Rect& R, Point q[4]) {
    Rect B{};
    getquadbounds(q, &B);
    int16_t rw = 0, rh = 0, rch = 0, rcv = 0, bw = 0, bh = 0, bch = 0, bcv = 0;
    getrectinfo(&R, &rw, &rh, &rch, &rcv);
    getrectinfo(&B, &bw, &bh, &bch, &bcv);
    if (rw <= 0 || rh <= 0 || bw <= 0 || bh <= 0) return;
    const float scale = 1.0f / std::max(float(bw) / float(rw), float(bh) / float(rh));
    const int16_t w = int16_t(float(bw) * scale), h = int16_t(float(bh) * scale);
    Rect r{0, 0, h, w};
    if (w < rw) r.left = int16_t(R.left + (rw - w) / 2), r.right = int16_t(r.left + w);
    if (h < rh) r.top = int16_t(R.top + (rh - h) / 2), r.bottom = int16_t(r.top + h);
    Matrix map = translation(-B.left, -B.top);
    Matrix scaling;
    scaling.m[0][0] = double(r.right - r.left) / bw, scaling.m[1][1] = double(r.bottom - r.top) / bh;
    map = times(times(map, scaling), translation(r.left, r.top));
    map = times(map, translation(bch - rch, bcv - rcv));
    transform(map, q);
}

// polyQuad: the first four points of a polygon graphic relative to its top-left corner; the corners a
// polygon of fewer points lacks stay 0,0.
int16_t polyquad(Call* c, Point q[4]) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(c->context, c->at, c->text, c->vars, &used, &desc)) return err;
    c->at += used;
    int16_t err = kErrNotAPolygon;
    const Size at = Size(desc.spotindex) * Size(sizeof(SpotRecord));
    if (desc.kind == kObjectSpot && desc.spotlist && desc.spotindex >= 0 &&
        at + Size(sizeof(SpotRecord)) <= GetHandleSize(desc.spotlist)) {
        const uint8_t* spot = HandlePtr(desc.spotlist) + at;
        uint32_t data = 0;
        std::memcpy(&data, spot + spotdataoff, sizeof data);
        Rect bounds{};
        std::memcpy(&bounds, spot + offsetof(SpotRecord, bounds), sizeof bounds);
        const Handle poly = Handle{data};
        if (peek16(spot, offsetof(SpotRecord, style)) == spotpolygon && HandleIsLive(poly)) {
            const Size have = GetHandleSize(poly);
            int16_t size = 0;
            if (have >= 2) std::memcpy(&size, HandlePtr(poly), 2);
            const int32_t points = std::min<int32_t>({(size - 10) / 4, 4, int32_t((have - 10) / 4)});
            for (int32_t i = 0; i < points; i++) {
                Point p{};
                std::memcpy(&p, HandlePtr(poly) + 10 + 4 * i, 4);
                q[i] = Point{int16_t(p.v - bounds.top), int16_t(p.h - bounds.left)};
            }
            err = 0;
        }
    }
    fieldseam().writeobj(&desc);
    return err;
}

}  // namespace

int16_t funquads(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 fred* value) {
    const int32_t word = atom->id == atom_the ? atom[1].id : atom->id;
    const bool one = word == atom_polyquad || word == atom_quadrect;
    Call c{context, text, vars, nullptr, false};
    int32_t fn = 0;
    if (int16_t err = callform(atom, one, &c, &fn)) return err;
    Point q[4] = {};
    if (fn == atom_polyquad) {
        if (int16_t err = polyquad(&c, q)) return err;
        if (int16_t err = callend(&c, atom, count)) return err;
        return quadtonewfred(q, value);
    }
    if (int16_t err = quadarg(&c, q)) return err;
    if (fn == atom_quadrect) {
        if (int16_t err = callend(&c, atom, count)) return err;
        Rect r{};
        getquadbounds(q, &r);
        return rectonewfred(&r, value);
    }
    if (int16_t err = comma(&c)) return err;
    if (fn == atom_offsetquad || fn == atom_insetquad) {
        Point p{};
        if (int16_t err = pointarg(&c, &p)) return err;
        // These take their ")" in the "of" form too.
        c.paren = true;
        if (int16_t err = callend(&c, atom, count)) return err;
        // Inset moves each corner of a quadrilateral in rectQuad's order towards the inside.
        const int16_t sh[4] = {1, -1, -1, 1}, sv[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; i++) {
            const int16_t dh = fn == atom_offsetquad ? 1 : sh[i], dv = fn == atom_offsetquad ? 1 : sv[i];
            q[i] = Point{int16_t(q[i].v + dv * p.v), int16_t(q[i].h + dh * p.h)};
        }
        return quadtonewfred(q, value);
    }
    Rect R{};
    if (int16_t err = rectarg(&c, &R)) return err;
    if (int16_t err = comma(&c)) return err;
    Matrix m;
    if (fn == atom_rotatequad) {
        int32_t angle = 0;
        if (int16_t err = argumentas(&c, &angle, fredtolong)) return err;
        m = rotation(angle % 360, (R.right - R.left) / 2.0, (R.bottom - R.top) / 2.0);
    } else {
        Point s{}, centre{};
        if (int16_t err = pointvalue(&c, &s)) return err;
        if (int16_t err = comma(&c)) return err;
        if (int16_t err = pointvalue(&c, &centre)) return err;
        m = skew(s.h / 360.0, s.v / 360.0, centre.h, centre.v);
    }
    int16_t fitted = 0;
    if (c.at->id == atom_comma) {
        c.at++;
        if (int16_t err = argumentas(&c, &fitted, fredtobool)) return err;
    }
    c.paren = true;
    if (int16_t err = callend(&c, atom, count)) return err;
    transform(m, q);
    if (fitted) fit(R, q);
    return quadtonewfred(q, value);
}

namespace {

// The region kinds of the spot styles.
enum class Outline : uint8_t { none, bounds, corners, round4, oval, polygon, arc, search };

struct StyleOutline {
    int16_t first, last;  // a range of styles
    Outline outline;
};

constexpr StyleOutline kOutlines[] = {
    {spotrectangle, spotrectangle, Outline::bounds},
    {spotroundrect, spotroundrect, Outline::corners},
    {spotoval, spotoval, Outline::oval},
    {spotline, spotline, Outline::bounds},
    {spotpolygon, spotpolygon, Outline::polygon},
    {spotbitmap, spotgroup, Outline::bounds},  // bitmap, text and group; the arc is taken first below
    {spotrectbutton, spotrectbutton, Outline::bounds},
    {spotroundrectbutton, spotroundrectbutton, Outline::round4},
    {spotpolygon2, spotpolygon2, Outline::polygon},
    {203, 206, Outline::bounds},  // radio button, check box, bevel, popup menu
    {207, 207, Outline::oval},    // round
    {209, 226, Outline::bounds},  // slider to list header
    {228, 230, Outline::bounds},  // separator, data browser, segmented
    {231, 231, Outline::round4},  // combo box without its live control's shape
    {232, 232, Outline::search},
    {spotfield, spotscrollinglist, Outline::bounds},
};

Outline outlineof(int16_t style) {
    if (style == spotarc) return Outline::arc;
    for (const StyleOutline& o : kOutlines)
        if (style >= o.first && style <= o.last) return o.outline;
    return Outline::none;
}

Rect rectat(const uint8_t* spot, size_t off) {
    Rect r{};
    std::memcpy(&r, spot + off, sizeof r);
    return r;
}

}  // namespace

RgnHandle getrgnfromspot(const uint8_t* spot) {
    const Rect bounds = rectat(spot, offsetof(SpotRecord, bounds));
    const int16_t style = peek16(spot, offsetof(SpotRecord, style));
    switch (outlineof(style)) {
    case Outline::none:
        return NewRgn();
    case Outline::polygon: {
        uint32_t data = 0;
        std::memcpy(&data, spot + spotdataoff, sizeof data);
        return HandleIsLive(Handle{data}) ? polytorgn(Handle{data}) : NewRgn();
    }
    default:
        break;
    }
    RgnHandle rgn = NewRgn();
    switch (outlineof(style)) {
    case Outline::corners:
        RoundRectRgn(rgn, &bounds, peek16(spot, spotcornerwidthoff), peek16(spot, spotcornerheightoff));
        break;
    case Outline::round4:
        RoundRectRgn(rgn, &bounds, 4, 4);
        break;
    case Outline::oval:
        OvalRgn(rgn, &bounds);
        break;
    case Outline::arc: {
        // The wedge of the arc's oval (its bounds when it keeps none), as the arc is painted.
        Rect oval = rectat(spot, spotarcovaloff);
        if (oval.right <= oval.left || oval.bottom <= oval.top) oval = bounds;
        ArcRgn(rgn, &oval, peek16(spot, spotstartangleoff), peek16(spot, spotarcangleoff));
        break;
    }
    case Outline::search: {
        Rect r = bounds;
        r.left = int16_t(r.left + 1), r.right = int16_t(r.right - 1), r.bottom = int16_t(r.bottom - 2);
        RoundRectRgn(rgn, &r, 20, 20);
        break;
    }
    default:
        RectRgn(rgn, &bounds);
        break;
    }
    return rgn;
}

namespace {

// The spot a descriptor names, as its region; nil (11) for another kind.
int16_t spotorgn(const ObjectDescriptor& desc, RgnHandle* rgn) {
    const Size at = Size(desc.spotindex) * Size(sizeof(SpotRecord));
    if (desc.kind != kObjectSpot || !desc.spotlist || desc.spotindex < 0 ||
        at + Size(sizeof(SpotRecord)) > GetHandleSize(desc.spotlist))
        return kErrNotASpot;
    uint8_t spot[sizeof(SpotRecord)];
    std::memcpy(spot, HandlePtr(desc.spotlist) + at, sizeof spot);
    *rgn = getrgnfromspot(spot);
    return 0;
}

// The objects of one call, released on every path.
struct Objects {
    ObjectDescriptor a{}, b{};
    bool hasa = false, hasb = false;
    ~Objects() {
        if (hasa) fieldseam().writeobj(&a);
        if (hasb) fieldseam().writeobj(&b);
    }
};

int16_t object(Call* c, ObjectDescriptor* desc, bool* held) {
    int32_t used = 0;
    if (int16_t err = scanobj(c->context, c->at, c->text, c->vars, &used, desc)) return err;
    *held = true;
    c->at += used;
    return 0;
}

}  // namespace

int16_t fungraph(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                 fred* value) {
    const int32_t fn = atom->id;
    if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
    Call c{context, text, vars, atom + 2, true};
    Objects o;
    if (int16_t err = object(&c, &o.a, &o.hasa)) return err;
    if (int16_t err = comma(&c)) return err;
    RgnHandle first = nilhandle;
    bool hit = false;
    if (fn == atom_intersect) {
        if (int16_t err = object(&c, &o.b, &o.hasb)) return err;
        if (c.at->id != atom_rightparn) return kErrNoCloseParen;
        if (int16_t err = spotorgn(o.a, &first)) return err;
        RgnHandle second = nilhandle;
        if (int16_t err = spotorgn(o.b, &second)) {
            DisposeRgn(first);
            return err;
        }
        RgnHandle both = NewRgn();
        SectRgn(first, second, both);
        hit = !EmptyRgn(both);
        DisposeRgn(both);
        DisposeRgn(second);
    } else {
        Point p{};
        if (int16_t err = pointarg(&c, &p)) return err;
        if (c.at->id != atom_rightparn) return kErrNoCloseParen;
        if (int16_t err = spotorgn(o.a, &first)) return err;
        // The card window's own click test decides, with its tolerance around frames and lines.
        hit = drawseam().spothit(o.a.spotlist, o.a.spotindex, p) != 0;
    }
    DisposeRgn(first);
    *count = int32_t(c.at + 1 - atom);
    return booltonewfred(hit, value);
}

int16_t funlocs(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    Call c{context, text, vars, nullptr, false};
    int32_t fn = 0;
    if (int16_t err = callform(atom, true, &c, &fn)) return err;
    Point p{};
    if (int16_t err = pointarg(&c, &p)) return err;
    if (int16_t err = callend(&c, atom, count)) return err;
    // In the port of the current card window; with none open the point stays as it is.
    if (const WindowRef w = mainglobals.appshell.currwind.window) {
        if (fn == atom_globalloc)
            LocalToGlobal(GetWindowPort(w), &p);
        else
            GlobalToLocal(GetWindowPort(w), &p);
    }
    return loctonewfred(p.h, p.v, value);
}
