// Building the projective matrices that pictures and movies are drawn through (Pictures.h): moves,
// scales, turns, the map of one rectangle onto another and of one quadrilateral onto another.
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <cmath>

namespace {

// The column product a · b: the point goes through b first.
PictMatrix product(const PictMatrix& a, const PictMatrix& b) {
    // The sums build up from zero in a separate matrix, so callers may assign the result to one of
    // the operands.
    PictMatrix out{};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            for (int k = 0; k < 3; k++) out.m[r][c] += a.m[r][k] * b.m[k][c];
    return out;
}

// The map of the unit square's corners (0,0), (1,0), (1,1), (0,1) onto the quadrilateral's; false when
// three of its corners lie on one line.
bool squaretoquad(const double q[8], PictMatrix* out) {
    const double x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5], x3 = q[6], y3 = q[7];
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    // Both sums are 0 for a parallelogram; g and h are then 0 and the map has no perspective.
    // Corners (0,0), (2,0), (2,2), (0,2) give det = -4 and a plain scale by 2.
    const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
    const double det = dx1 * dy2 - dx2 * dy1;
    if (std::fabs(det) < 1e-12) return false;
    const double g = (sx * dy2 - dx2 * sy) / det, h = (dx1 * sy - sx * dy1) / det;
    *out = PictMatrix{
        {{x1 - x0 + g * x1, x3 - x0 + h * x3, x0}, {y1 - y0 + g * y1, y3 - y0 + h * y3, y0}, {g, h, 1}}};
    // Three corners on one line leave the map flat.
    const PictMatrix& m = *out;
    // det above tests only the last three corners. The determinant of the whole matrix also
    // catches the other flat cases; *out has already been written by then, even when the answer is
    // false.
    const double flat = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
                        m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
                        m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
    return std::fabs(flat) > 1e-12;
}

// Divides the transposed cofactors by the determinant. The first row's cofactors serve both for
// det and as the first column of the result. A matrix too close to singular answers false and
// leaves *out alone.
bool invert(const PictMatrix& m, PictMatrix* out) {
    const auto& a = m.m;
    const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1], c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
                 c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (std::fabs(det) < 1e-12) return false;
    *out = PictMatrix{{{c00, a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][1] * a[1][2] - a[0][2] * a[1][1]},
                       {c01, a[0][0] * a[2][2] - a[0][2] * a[2][0], a[0][2] * a[1][0] - a[0][0] * a[1][2]},
                       {c02, a[0][1] * a[2][0] - a[0][0] * a[2][1], a[0][0] * a[1][1] - a[0][1] * a[1][0]}}};
    for (auto& row : out->m)
        for (double& v : row) v /= det;
    return true;
}

}  // namespace

void SetIdentityMatrix(PictMatrix* m) {
    *m = PictMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

// The comparison is exact, so a matrix that rounding has moved slightly off the identity doesn't
// count as one.
bool IsIdentityMatrix(const PictMatrix* m) {
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            if (m->m[r][c] != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

// The move goes on the left of the product, so it acts after what m already does: with m scaling
// by 2, a move of 10 takes 3 to 16, not 26.
void TranslateMatrix(PictMatrix* m, double dh, double dv) {
    *m = product(PictMatrix{{{1, 0, dh}, {0, 1, dv}, {0, 0, 1}}}, *m);
}

// The offset keeps the given point still: doubling about 10 adds 10 - 20 = -10, so 10 stays at 10
// and 12 goes to 14.
void ScaleMatrix(PictMatrix* m, double sh, double sv, double abouth, double aboutv) {
    *m = product(PictMatrix{{{sh, 0, abouth - sh * abouth}, {0, sv, aboutv - sv * aboutv}, {0, 0, 1}}}, *m);
}

void RotateMatrix(PictMatrix* m, double degrees, double abouth, double aboutv) {
    // Whole quarter turns are exact, so that a turned frame lands on whole pixels.
    const double turns = degrees / 90.0;
    double c = 0, s = 0;
    if (turns == std::floor(turns)) {
        // Adding 4 before the second remainder brings negative turns into 0..3: -90 degrees is -1,
        // then 3, the same as 270.
        const int q = int(((long long)(turns) % 4 + 4) % 4);
        c = q == 0 ? 1 : q == 2 ? -1 : 0;
        s = q == 1 ? 1 : q == 3 ? -1 : 0;
    } else {
        c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    }
    *m = product(
        PictMatrix{
            {{c, -s, abouth - c * abouth + s * aboutv}, {s, c, aboutv - s * abouth - c * aboutv}, {0, 0, 1}}},
        *m);
}

// Here a acts first and the old b after it, the reverse of the order in which TranslateMatrix,
// ScaleMatrix and RotateMatrix add their step. The result replaces b.
void ConcatMatrix(const PictMatrix* a, PictMatrix* b) {
    *b = product(*b, *a);
}

void RectMatrix(PictMatrix* m, const Rect* from, const Rect* to) {
    // A source side that is empty or reversed counts as 1, so the divisions below never meet zero.
    const double fw = std::max(1, from->right - from->left), fh = std::max(1, from->bottom - from->top);
    const double sh = (to->right - to->left) / fw, sv = (to->bottom - to->top) / fh;
    *m = PictMatrix{{{sh, 0, to->left - sh * from->left}, {0, sv, to->top - sv * from->top}, {0, 0, 1}}};
}

bool QuadToQuadMatrix(const Fixed source[8], const Fixed dest[8], PictMatrix* map) {
    double s[8], d[8];
    for (int i = 0; i < 8; i++) s[i] = source[i] / 65536.0, d[i] = dest[i] / 65536.0;
    PictMatrix from{}, to{}, back{};
    // The route is source quadrilateral to unit square to destination, so both must list their
    // corners in the same order. On failure *map isn't written.
    if (!squaretoquad(s, &from) || !squaretoquad(d, &to) || !invert(from, &back)) return false;
    *map = product(to, back);
    return true;
}

// All three sums are taken before *h and *v are overwritten, as each needs both old values. A w
// near 0 has no finite image: the answer is false and the point is kept.
bool TransformPoint(const PictMatrix* m, double* h, double* v) {
    const double x = m->m[0][0] * *h + m->m[0][1] * *v + m->m[0][2];
    const double y = m->m[1][0] * *h + m->m[1][1] * *v + m->m[1][2];
    const double w = m->m[2][0] * *h + m->m[2][1] * *v + m->m[2][2];
    if (std::fabs(w) < 1e-12) return false;
    *h = x / w, *v = y / w;
    return true;
}

// Gives the upright box around the four mapped corners, since a turn or perspective can put any of
// them at an extreme. *r is written only once all corners have mapped.
bool TransformRect(const PictMatrix* m, Rect* r) {
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    const double corners[4][2] = {{double(r->left), double(r->top)},
                                  {double(r->right), double(r->top)},
                                  {double(r->right), double(r->bottom)},
                                  {double(r->left), double(r->bottom)}};
    for (const auto& k : corners) {
        double h = k[0], v = k[1];
        if (!TransformPoint(m, &h, &v)) return false;
        left = std::min(left, h), top = std::min(top, v), right = std::max(right, h),
        bottom = std::max(bottom, v);
    }
    // A millionth of a pixel off a line is taken as on it.
    auto out = [](double x, bool down) {
        const double near = std::round(x);
        // Top and left round down, bottom and right round up, so the box covers the whole shape: a
        // right edge of 10.2 becomes 11, but 10.0000003 stays 10.
        const double c = std::fabs(x - near) < 1e-6 ? near : down ? std::floor(x) : std::ceil(x);
        // The clamp comes before the cast, because converting an out-of-range double to int16_t is
        // undefined.
        return int16_t(std::clamp(c, -32768.0, 32767.0));
    };
    *r = Rect{out(top, true), out(left, true), out(bottom, false), out(right, false)};
    return true;
}
