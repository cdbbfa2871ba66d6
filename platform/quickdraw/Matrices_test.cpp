// The matrices pictures and movies are drawn through: turns, moves, the order in which maps follow each
// other, the bounds of a rectangle through a matrix, and quadrilaterals mapped onto quadrilaterals.
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

namespace {

void expectpoint(const PictMatrix& m, double h, double v, double wanth, double wantv) {
    ASSERT_TRUE(TransformPoint(&m, &h, &v));
    EXPECT_NEAR(h, wanth, 1e-9);
    EXPECT_NEAR(v, wantv, 1e-9);
}

TEST(Matrices, TurnsMovesAndScalesFollowOneAnother) {
    PictMatrix m;
    SetIdentityMatrix(&m);
    EXPECT_TRUE(IsIdentityMatrix(&m));
    // A quarter turn clockwise about 10,10: the point right of the centre goes below it, exactly.
    RotateMatrix(&m, 90, 10, 10);
    EXPECT_FALSE(IsIdentityMatrix(&m));
    EXPECT_EQ(m.m[0][0], 0.0);
    expectpoint(m, 20, 10, 10, 20);
    // Then a move: the turned point moves.
    TranslateMatrix(&m, 5, -5);
    expectpoint(m, 20, 10, 15, 15);
    // -270 and 450 degrees are the same quarter turn.
    PictMatrix a, b;
    SetIdentityMatrix(&a), SetIdentityMatrix(&b);
    RotateMatrix(&a, -270, 0, 0);
    RotateMatrix(&b, 450, 0, 0);
    expectpoint(a, 1, 0, 0, 1);
    expectpoint(b, 1, 0, 0, 1);
    // Concatenated, `a` (doubling about 0,0) comes first and the move of `b` second.
    SetIdentityMatrix(&a), SetIdentityMatrix(&b);
    ScaleMatrix(&a, 2, 2, 0, 0);
    TranslateMatrix(&b, 1, 0);
    ConcatMatrix(&a, &b);
    expectpoint(b, 3, 3, 7, 6);
    // A rectangle onto another, and a turned rectangle's bounds.
    const Rect from{0, 0, 24, 32}, to{40, 40, 88, 104};
    RectMatrix(&m, &from, &to);
    expectpoint(m, 32, 24, 104, 88);
    Rect r{0, 0, 24, 32};
    SetIdentityMatrix(&m);
    RotateMatrix(&m, 90, 16, 12);
    ASSERT_TRUE(TransformRect(&m, &r));
    EXPECT_TRUE((r.top == -4 && r.left == 4 && r.bottom == 28 && r.right == 28))
        << r.top << "," << r.left << "," << r.bottom << "," << r.right;
    SetIdentityMatrix(&m);
    RotateMatrix(&m, 45, 0, 0);
    r = Rect{0, 0, 10, 10};
    ASSERT_TRUE(TransformRect(&m, &r));
    EXPECT_TRUE((r.top == 0 && r.left == -8 && r.bottom == 15 && r.right == 8));
}

TEST(Matrices, QuadrilateralsMapCornerOntoCorner) {
    auto fixed = [](std::initializer_list<int> xy, Fixed* out) {
        int i = 0;
        for (int v : xy) out[i++] = v * 65536;
    };
    struct Case {
        const char* what;
        std::initializer_list<int> from, to;
    } cases[] = {
        {"a move", {0, 0, 10, 0, 10, 10, 0, 10}, {5, 5, 15, 5, 15, 15, 5, 15}},
        {"a parallelogram", {0, 0, 64, 0, 64, 48, 0, 48}, {10, 0, 74, 0, 64, 48, 0, 48}},
        {"a trapezoid", {0, 0, 64, 0, 64, 48, 0, 48}, {16, 0, 48, 0, 64, 48, 0, 48}},
        {"any quad onto any", {3, 1, 40, 7, 35, 30, 0, 22}, {100, 100, 140, 90, 160, 150, 90, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixed s[8], d[8];
        fixed(c.from, s);
        fixed(c.to, d);
        PictMatrix m;
        ASSERT_TRUE(QuadToQuadMatrix(s, d, &m));
        for (int k = 0; k < 4; k++)
            expectpoint(m, s[2 * k] / 65536.0, s[2 * k + 1] / 65536.0, d[2 * k] / 65536.0,
                        d[2 * k + 1] / 65536.0);
    }
    // A quadrilateral with three corners on one line maps nothing, and the matrix stays as it was.
    Fixed s[8], flat[8];
    fixed({0, 0, 10, 0, 10, 10, 0, 10}, s);
    fixed({0, 0, 5, 0, 10, 0, 0, 10}, flat);
    PictMatrix m;
    SetIdentityMatrix(&m);
    EXPECT_FALSE(QuadToQuadMatrix(s, flat, &m));
    EXPECT_FALSE(QuadToQuadMatrix(flat, s, &m));
    EXPECT_TRUE(IsIdentityMatrix(&m));
}

}  // namespace
