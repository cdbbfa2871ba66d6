// Theme brushes as pen and background, saved and normalised drawing states, and the focus ring.
#include "platform/toolbox/Appearance.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/World_testkit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A 40 by 40 world of the depth, erased.
struct World : qdtest::World {
    // The erase lays the port's background over all 40 by 40 pixels, so tests that look for white,
    // or for anything that is not white, start from a known picture.
    explicit World(int16_t depth = 32) : qdtest::World(depth, 40, 40) {
        const Rect r{0, 0, 40, 40};
        EraseRect(&r);
    }
};

bool same(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(Appearance, BrushesBecomeThePenOrTheBackgroundAndMonochromeOnOneBit) {
    World w;
    SetThemePen(kThemeBrushFocusHighlight, 32, true);
    RGBColor c;
    GetForeColor(&c);
    EXPECT_TRUE(same(c, ThemeBrushColor(kThemeBrushFocusHighlight)));
    SetThemeBackground(kThemeBrushDialogBackgroundActive, 32, true);
    GetBackColor(&c);
    EXPECT_TRUE(same(c, ThemeBrushColor(kThemeBrushDialogBackgroundActive)));
    // Without colour the light background is white and the focus blue dark enough for black.
    SetThemeBackground(kThemeBrushDialogBackgroundActive, 1, false);
    GetBackColor(&c);
    EXPECT_TRUE(same(c, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
    // Eight bits deep but with the colour flag off: black must come out as black here as well.
    SetThemePen(kThemeBrushBlack, 8, false);
    GetForeColor(&c);
    EXPECT_TRUE(same(c, RGBColor{0, 0, 0}));
}

TEST(Appearance, DrawingStatesAreSavedNormalisedAndRestored) {
    World w;
    const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    RGBForeColor(&red);
    RGBBackColor(&blue);
    PenSize(3, 4);
    PenMode(patXor);
    TextMode(srcXor);
    ThemeDrawingState state = 0;
    // The state is taken while the red, the blue, the 3 by 4 pen and both xor modes are set. Taken
    // after the normalising call it would hold plain values, and the checks after the restore
    // would fail.
    ASSERT_EQ(GetThemeDrawingState(&state), 0);
    NormalizeThemeDrawingState();
    RGBColor c;
    GetForeColor(&c);
    EXPECT_TRUE(same(c, RGBColor{0, 0, 0}));
    PenState pen;
    GetPenState(&pen);
    EXPECT_EQ(pen.pnSize.h, 1);
    EXPECT_EQ(pen.pnMode, patCopy);
    EXPECT_EQ(GetPortTextMode(w.world), srcOr);
    ASSERT_EQ(SetThemeDrawingState(state, true), 0);
    GetForeColor(&c);
    EXPECT_TRUE(same(c, red));
    GetBackColor(&c);
    EXPECT_TRUE(same(c, blue));
    GetPenState(&pen);
    EXPECT_EQ(pen.pnSize.h, 3);
    EXPECT_EQ(pen.pnSize.v, 4);
    EXPECT_EQ(pen.pnMode, patXor);
    EXPECT_EQ(GetPortTextMode(w.world), srcXor);
    // A state disposed with the restore is gone.
    EXPECT_NE(SetThemeDrawingState(state, true), 0);
    EXPECT_NE(DisposeThemeDrawingState(state), 0);
}

TEST(Appearance, TheFocusRingLiesTwoPixelsOutsideAndLeavesThePen) {
    World w;
    const Rect r{10, 10, 30, 30};
    // A pen of five by five would make the ring too thick if it were used as it stands, and the
    // last pen check shows that it is put back.
    PenSize(5, 5);
    ASSERT_EQ(DrawThemeFocusRect(&r, true), 0);
    RGBColor c;
    const RGBColor focus = ThemeBrushColor(kThemeBrushFocusHighlight);
    // Row 20 crosses only the ring's two upright sides. The rectangle covers columns 10 to 29,
    // since its right edge of 30 is exclusive, so two pixels outside means 8 and 9 on the left and
    // 30 and 31 on the right.
    for (int16_t h : {8, 9, 30, 31}) {
        GetCPixel(h, 20, &c);
        EXPECT_TRUE(same(c, focus)) << h;
    }
    // Columns 7 and 32 lie just beyond the ring, 10 and 29 just within the rectangle; all four
    // must still be white.
    for (int16_t h : {7, 10, 29, 32}) {
        GetCPixel(h, 20, &c);
        EXPECT_TRUE(same(c, RGBColor{0xFFFF, 0xFFFF, 0xFFFF})) << h;
    }
    PenState pen;
    GetPenState(&pen);
    EXPECT_EQ(pen.pnSize.h, 5);
    // Inactive, the ring is grey.
    ASSERT_EQ(DrawThemeFocusRect(&r, false), 0);
    GetCPixel(8, 20, &c);
    EXPECT_FALSE(same(c, focus));
    EXPECT_EQ(c.red, c.blue);
}

}  // namespace

TEST(Appearance, ThemeBackgroundsAreTheGreysOfTheirControls) {
    World w;
    const Rect r{0, 0, 10, 10};
    struct Case {
        ThemeBackgroundKind kind;
        uint16_t grey;
    };
    const Case cases[] = {{kThemeBackgroundTabPane, kThemeGreyTabPane},
                          {kThemeBackgroundPlacard, kThemeGreyHeader},
                          {kThemeBackgroundWindowHeader, kThemeGreyHeader},
                          {kThemeBackgroundListViewWindowHeader, kThemeGreyListHeader},
                          {kThemeBackgroundSecondaryGroupBox, kThemeGreySecondaryGroup}};
    for (const Case& k : cases) {
        ASSERT_EQ(ApplyThemeBackground(k.kind, &r, true, 32, true), 0) << k.kind;
        RGBColor c;
        GetBackColor(&c);
        EXPECT_TRUE(same(c, RGBColor{k.grey, k.grey, k.grey})) << k.kind;
    }
    EXPECT_EQ(ApplyThemeBackground(6, &r, true, 32, true), paramErr);
    EXPECT_EQ(ApplyThemeBackground(kThemeBackgroundTabPane, nullptr, true, 32, true), paramErr);
}

namespace {

// The ink of the current world's rectangle: the box around the pixels that are not white, and the
// darkest red among them.
struct Ink {
    // The box starts inside out, so the first inked pixel sets all four edges. Without any ink it
    // stays inside out.
    Rect box{32767, 32767, -32767, -32767};
    uint16_t darkest = 0xFFFF;
};
Ink inkof(const Rect& area) {
    Ink ink;
    for (int16_t v = area.top; v < area.bottom; v++)
        for (int16_t h = area.left; h < area.right; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            if (same(c, RGBColor{0xFFFF, 0xFFFF, 0xFFFF})) continue;
            // Bottom and right are exclusive, hence the added one: a single pixel at h 5, v 7
            // gives top 7, left 5, bottom 8, right 6. The casts are needed because v + 1 is an int
            // and std::max wants two arguments of one type.
            ink.box = Rect{std::min(ink.box.top, v), std::min(ink.box.left, h),
                           std::max(ink.box.bottom, int16_t(v + 1)), std::max(ink.box.right, int16_t(h + 1))};
            ink.darkest = std::min(ink.darkest, c.red);
        }
    return ink;
}

}  // namespace

TEST(Appearance, ThemeTextIsMeasuredAndDrawnInItsBoxOnItsBaseline) {
    World w;
    // A Pascal string: the length byte 3, then the letters. The escape ends before the H, which is
    // no hex digit.
    const uint8_t text[] = "\x03HHH";
    Point size{};
    int16_t baseline = 0;
    ASSERT_EQ(GetThemeTextDimensions(text, kThemeSystemFont, &size, &baseline), 0);
    EXPECT_GT(size.h, 0);
    EXPECT_GT(size.v, 0);
    EXPECT_LT(baseline, 0);
    Point small{};
    GetThemeTextDimensions(text, kThemeSmallSystemFont, &small, nullptr);
    EXPECT_LT(small.h, size.h);
    // The box has exactly the measured size, so the checks on its left and right edges also prove
    // the measurement wide enough for the drawing.
    const Rect box{2, 4, int16_t(2 + size.v), int16_t(4 + size.h)};
    ASSERT_EQ(DrawThemeTextBox(text, kThemeSystemFont, true, &box, 0), 0);
    const Rect all{0, 0, 40, 40};
    Ink ink = inkof(all);
    // Capitals stand on the baseline, inside the box; active text is black.
    EXPECT_EQ(ink.box.bottom, box.bottom + baseline);
    EXPECT_GE(ink.box.left, box.left);
    EXPECT_LE(ink.box.right, box.right);
    // Smoothed edges may be lighter, so only the darkest pixel is held to being nearly black.
    EXPECT_LT(ink.darkest, 0x4000);
    // Inactive it is grey; a box narrower than the text cuts it.
    EraseRect(&all);
    const Rect narrow{box.top, box.left, box.bottom, int16_t(box.left + 5)};
    ASSERT_EQ(DrawThemeTextBox(text, kThemeSystemFont, false, &narrow, 0), 0);
    ink = inkof(all);
    EXPECT_LE(ink.box.right, narrow.right);
    EXPECT_GE(ink.darkest, kThemeTextInactive.red);
    EXPECT_EQ(DrawThemeTextBox(nullptr, kThemeSystemFont, true, &box, 0), paramErr);
    EXPECT_EQ(DrawThemeTextBox(text, 99, true, &box, 0), paramErr);
}
