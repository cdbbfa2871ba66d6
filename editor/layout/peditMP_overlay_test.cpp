#include "editor/layout/peditMP_overlay.h"

#include "editor/layout/peditMP_events.h"

#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_view.h"
#include "platform/toolbox/Processes.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pellamy {
namespace {

using namespace pedit;

struct Guides : LayoutFixture {
    WindowRef w = 0;
    void SetUp() override {
        LayoutFixture::SetUp();
        w = openlayout(0);
        ASSERT_NE(w, 0u);
    }
    static Rect bounds(Handle list, int i) {
        Rect r;
        std::memcpy(&r, HandlePtr(list) + size_t(i) * sizeof(SpotRecord) + offsetof(SpotRecord, bounds),
                    sizeof r);
        return r;
    }
    static void setflags(Handle list, int i, int32_t flags) {
        std::memcpy(HandlePtr(list) + size_t(i) * sizeof(SpotRecord) + offsetof(SpotRecord, flags), &flags,
                    4);
    }
    Handle card() const { return mirror().cardspots; }
    Handle back() const { return mirror().backspots; }
};

TEST_F(Guides, MatchEdgesAndCentresExactly) {
    const Rect frame = bounds(card(), 0);  // the rectangle graphic
    const int16_t graphic = 100;
    struct Case {
        const char* what;
        Rect moving;
        int16_t mask;
    } cases[] = {
        {"far from everything", {900, 900, 910, 915}, 0},
        {"sharing the left edge", {500, frame.left, 510, 700}, kGuideLeft},
        {"left edge on the other's right edge", {500, frame.right, 510, 700}, kGuideLeft},
        {"right edge on the other's left edge", {500, 600, 510, frame.left}, kGuideRight},
        {"top and bottom on the other's", {frame.top, 600, frame.bottom, 700}, kGuideTop | kGuideBottom},
        // Odd widths: both centres round down before they are compared.
        {"centre x of an odd width",
         {500, int16_t(((frame.left + frame.right) >> 1) - 3), 510,
          int16_t(((frame.left + frame.right) >> 1) + 4)},
         kGuideCentreH},
    };
    for (const Case& c : cases) {
        const int16_t mask = guidemask(nilhandle, graphic, c.moving, true);
        // The moving rectangle may meet other objects of the card too; what this case is about must show
        // and nothing beyond the mask of the case when it lies far away.
        if (c.mask == 0)
            EXPECT_EQ(mask, 0) << c.what;
        else
            EXPECT_EQ(mask & c.mask, c.mask) << c.what;
        EXPECT_EQ(mask & kGuideBaseline, 0) << c.what << ": a graphic has no baseline";
    }
}

TEST_F(Guides, APointLightsTheCentreLinesOnEdgesOnly) {
    const Rect frame = bounds(card(), 0);
    EXPECT_EQ(guidemask(nilhandle, 0, Rect{900, frame.left, 900, frame.left}, false) & kGuideCentreH,
              kGuideCentreH);
    EXPECT_EQ(guidemask(nilhandle, 0, Rect{900, frame.right, 900, frame.right}, false) & kGuideCentreH,
              kGuideCentreH);
    EXPECT_EQ(guidemask(nilhandle, 0, Rect{frame.top, 900, frame.top, 900}, false), kGuideCentreV);
    EXPECT_EQ(guidemask(nilhandle, 0, Rect{901, 901, 901, 901}, false), 0);
}

TEST_F(Guides, SkipTheMovingObjectHiddenOnesAndTheCardWhileTheBackgroundIsEdited) {
    const Rect frame = bounds(card(), 0);
    const Rect moving{frame.top, 700, 600, 800};  // meets only the frame's top, and the frame itself
    ASSERT_EQ(guidemask(nilhandle, 100, moving, true) & kGuideTop, kGuideTop);
    // Compared with itself every edge and centre would match.
    constexpr int16_t kEdgesAndCentres = kGuideAll & ~kGuideBaseline;
    ASSERT_EQ(guidemask(nilhandle, 100, frame, true) & kEdgesAndCentres, kEdgesAndCentres);
    EXPECT_NE(guidemask(card(), 0, frame, true) & kEdgesAndCentres, kEdgesAndCentres)
        << "the moving object is not compared";

    setflags(card(), 0, 0);  // not visible
    EXPECT_EQ(guidemask(nilhandle, 100, moving, true) & kGuideTop, 0);
    mirror().showhidden = kShowHidden;
    EXPECT_EQ(guidemask(nilhandle, 100, moving, true) & kGuideTop, kGuideTop);
    setflags(card(), 0, 1);

    mirror().layer = kLayerBackground;
    EXPECT_EQ(guidemask(nilhandle, 100, moving, true) & kGuideTop, 0) << "card objects are not compared";
    const Rect notes = bounds(back(), 0);
    EXPECT_EQ(guidemask(nilhandle, 100, Rect{notes.top, 700, 600, 800}, true) & kGuideTop, kGuideTop);
    mirror().layer = kLayerCard;
}

TEST_F(Guides, ANewFieldLinesUpWithTheBaselineOfAnotherObjectsText) {
    const Rect notes = bounds(back(), 0);
    int16_t theirs = 0, mine = 0;
    ASSERT_EQ(baselineoffset(back(), 0, &theirs, notes), 0);
    ASSERT_EQ(baselineoffset(nilhandle, 300, &mine, Rect{0, 0, 40, 100}), 0);
    EXPECT_EQ(baselineoffset(card(), 0, &mine, bounds(card(), 0)), 1) << "a rectangle graphic has no text";
    ASSERT_EQ(baselineoffset(nilhandle, 300, &mine, Rect{0, 0, 40, 100}), 0);
    const int16_t top = int16_t(notes.top + theirs - mine);
    EXPECT_EQ(guidemask(nilhandle, 300, Rect{top, 700, int16_t(top + 40), 800}, true) & kGuideBaseline,
              kGuideBaseline);
    EXPECT_EQ(guidemask(nilhandle, 300, Rect{int16_t(top + 1), 700, int16_t(top + 41), 800}, true) &
                  kGuideBaseline,
              0);
}

TEST_F(Guides, DrawOnTheOverlayOnlyWhileTheCrosshairIsOn) {
    const LayoutEditorData& d = mirror();
    ASSERT_NE(d.overlay, 0u);
    ASSERT_NE(d.overlayctx, nullptr);
    const std::vector<uint32_t>& px = *WindowSurface(d.overlay);
    auto drawn = [&] {
        size_t n = 0;
        for (uint32_t p : px) n += (p >> 24) != 0;
        return n;
    };
    clipup();
    const Rect frame = bounds(card(), 0);
    EXPECT_EQ(ovlshowguides(nilhandle, 100, frame, true), 0) << "the crosshair is off";
    EXPECT_EQ(drawn(), 0u);
    mirror().crosshair = kCrosshairOn;
    ovlshow(true);
    EXPECT_NE(ovlshowguides(nilhandle, 100, frame, true), 0);
    EXPECT_GT(drawn(), 0u);
    // The rulers are opaque white with black ticks, the rest of the overlay stays clear where no line runs.
    const Rect port = WindowBounds(d.overlay);
    const int32_t width = port.right - port.left;
    EXPECT_EQ(px[size_t(5) * size_t(width) + 200] >> 24, 0xFFu) << "the top ruler";
    EXPECT_EQ(px[size_t(100) * size_t(width) + 5] >> 24, 0xFFu) << "the left ruler";
    // Each hundred is labelled: "100" centred under its tick on the top ruler, beside the tick itself.
    ASSERT_EQ(GetControl32BitValue(d.hbar), 0);
    size_t inked = 0;
    for (int32_t y = 3; y <= 10; y++)
        for (int32_t x = 102; x <= 120; x++)
            if ((x < 110 || x > 112) && px[size_t(y) * size_t(width) + size_t(x)] != 0xFFFFFFFFu) inked++;
    EXPECT_GT(inked, 10u) << "the label of 100";
    // Behind another program only the rulers show: no guide lights up and no line crosses the card.
    const size_t front = drawn();
    SetHeadlessFrontProcess(false);
    EXPECT_EQ(ovlshowguides(nilhandle, 100, frame, true), 0);
    const size_t behind = drawn();
    EXPECT_GT(behind, 0u);
    EXPECT_LT(behind, front);
    EXPECT_EQ(px[size_t(100) * size_t(width) + 200] >> 24, 0u) << "nothing past the rulers";
    ovlshowcrosshair(frame, true, true);
    EXPECT_EQ(drawn(), behind);
    SetHeadlessFrontProcess(true);
    ovlerase();
    EXPECT_EQ(drawn(), 0u);
    clipdown();
    mirror().crosshair = kFlagOff;
    storelayoutwindow();  // as the end of a message does: the window's data takes the new context
}

// Scrolling the card redraws the overlay's rulers (the thumb) or the guides at the pointer (arrows and
// pages) while the crosshair is on, and leaves the overlay alone while it is off.
TEST_F(Guides, ScrollingRedrawsTheOverlayWhileTheCrosshairIsOn) {
    const LayoutEditorData& d = mirror();
    ASSERT_NE(d.overlay, 0u);
    const std::vector<uint32_t>& px = *WindowSurface(d.overlay);
    auto drawn = [&] {
        size_t n = 0;
        for (uint32_t p : px) n += (p >> 24) != 0;
        return n;
    };
    for (const int16_t part : {kPartThumb, kPartDown}) {
        mirror().crosshair = kFlagOff;
        scrollcard(d.hbar, part);
        EXPECT_EQ(drawn(), 0u) << part;
        mirror().crosshair = kCrosshairOn;
        ovlshow(true);
        ovlerase();
        scrollcard(d.hbar, part);
        EXPECT_GT(drawn(), 0u) << part;
        ovlerase();
    }
    mirror().crosshair = kFlagOff;
    storelayoutwindow();
}

TEST_F(Guides, TheOverlayLiesOverTheCardViewAndGoesWithTheWindow) {
    Rect b{};
    ASSERT_EQ(ovlcalcbounds(&b), 0);
    const Rect content = WindowBounds(w);
    EXPECT_EQ(b.left, content.left + kOverlayInset);
    EXPECT_EQ(b.top, content.top);
    EXPECT_EQ(b.right, content.right - 15 + 1);
    EXPECT_EQ(b.bottom, content.bottom - 15 + 1);
    EXPECT_EQ(ovlcalcbounds(nullptr), 1);
    const WindowRef overlay = mirror().overlay;
    runedit(kMsgClose, 0, w);
    EXPECT_FALSE(IsValidWindowRef(overlay));
}

}  // namespace
}  // namespace pellamy
