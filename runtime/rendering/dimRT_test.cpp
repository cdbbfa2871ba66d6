// The dimmed look: which spots are dimmed, and dimming on deep and one-bit ports.
#include "runtime/rendering/dimRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Installs itself as the window seam in its constructor body; `keep` is initialised before that
// body runs, so it is set up while the earlier seam is still in place. A test changes `hilited`
// and `rootactive` directly to move the window between its states.
struct CardWindow : fakes::BlankWindow {
    bool hilited = true, rootactive = true;
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    CardWindow() { mainglobals.seams.window = this; }
    WindowRef currentcardwindow() override { return 0x42; }
    // Both answers insist on the handle that `currentcardwindow` gives. Code that asked about
    // another window would be told it is inactive, and the row expecting an undimmed spot in an
    // active window would fail.
    bool IsWindowHilited(WindowRef w) override { return w == 0x42 && hilited; }
    bool IsRootControlActive(WindowRef w) override { return w == 0x42 && rootactive; }
};

TEST(Dim, AutoDimSpotsOfInactiveWindows) {
    CardWindow w;
    SpotRecord s;
    std::memset(&s, 0, sizeof s);
    // The first two rows fail one window condition each, the third fails neither, the fourth lets
    // the clipboard flag overrule an inactive window, and the last shows that without autoDim the
    // window's state does not matter.
    struct Case {
        int32_t flags;
        bool hilited, rootactive;
        int16_t clipboardimage, want;
    } cases[] = {
        {spotflagautodim, false, true, 0, 1},
        {spotflagautodim, true, false, 0, 1},
        {spotflagautodim, true, true, 0, 0},
        {spotflagautodim, false, true, 1, 0},
        {0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        setspotflags(&s, c.flags);
        w.hilited = c.hilited, w.rootactive = c.rootactive;
        drawpass().clipboardimage = c.clipboardimage;
        EXPECT_EQ(bgShouldBeGrayed(&s), c.want) << c.flags << c.hilited << c.rootactive << c.clipboardimage;
    }
    // The flag lives in the shared pass record, not in the fixture, so it is left at 0 for
    // whatever runs next.
    drawpass().clipboardimage = 0;
    EXPECT_EQ(bgShouldBeGrayed(nullptr), 0);
}

TEST(Dim, DeepPortsLightenToGreyAndOneBitPortsLoseEveryOtherPixel) {
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    Rect r{0, 0, 4, 4};
    GWorldPtr deep, flat;
    ASSERT_EQ(NewGWorld(&deep, 32, &r, nilhandle, 0, 0), noErr);
    SetGWorld(deep, 0);
    // One component lies above 0x7FFF and two below, so a single pixel shows both outcomes of the
    // per-component maximum. Only columns 0 and 1 are painted, which leaves column 3 for the white
    // check.
    const RGBColor dark{0x1000, 0x9000, 0x1000};
    Rect left{0, 0, 4, 2};
    RGBForeColor(&dark);
    PaintRect(&left);
    // A size other than the 1 by 1 of a normal pen, so that the check below can tell a restored
    // pen from a reset one.
    PenSize(3, 2);
    GrayOutBox(&r);
    RGBColor c;
    GetCPixel(0, 0, &c);
    EXPECT_EQ(c.red >> 8, 0x7F);    // raised to the grey
    EXPECT_EQ(c.green >> 8, 0x90);  // lighter than the grey: kept
    GetCPixel(3, 3, &c);
    EXPECT_EQ(c.red, 0xFFFF);  // white stays
    GetForeColor(&c);
    EXPECT_EQ(c.green, dark.green);  // colours and pen put back
    Point pen;
    GetPortPenSize(deep, &pen);
    EXPECT_TRUE(pen.h == 3 && pen.v == 2);

    // A one-bit screen has no grey: every other pixel of the rectangle goes to the background.
    const Rect screen{0, 0, 768, 1024};
    // `GrayOutBox` chooses its branch by the main device's depth, not the port's, so a one-bit
    // port alone would not reach the pattern branch.
    QDConfigureScreens(&screen, 1, 1);
    ASSERT_EQ(NewGWorld(&flat, 1, &r, nilhandle, 0, 0), noErr);
    SetGWorld(flat, 0);
    PaintRect(&r);
    GrayOutBox(&r);
    int black = 0;
    for (int16_t v = 0; v < 4; v++)
        for (int16_t h = 0; h < 4; h++) black += GetCPixelValue(h, v) ? 1 : 0;
    // All 16 pixels were painted black, so half of them remain.
    EXPECT_EQ(black, 8);
    QDConfigureScreens(&screen, 1, 32);
    // The saved port becomes current before the two worlds go, since one of them is the current
    // port until then.
    SetGWorld(saved, dev);
    DisposeGWorld(deep);
    DisposeGWorld(flat);
}

TEST(DrawPass, MatchProcSortsWhiteFromTheRest) {
    // The middle row is one step short of white in a single component: only exact white answers 0.
    struct Case {
        RGBColor c;
        int32_t want;
    } cases[] = {{{65535, 65535, 65535}, 0}, {{65535, 65535, 65534}, 1}, {{0, 0, 0}, 1}};
    for (const Case& c : cases) {
        int32_t position = -1;
        EXPECT_TRUE(PdrawRTmatchproc(&c.c, &position));
        EXPECT_EQ(position, c.want);
    }
}

TEST(DrawPass, SpotListEntriesAreCheckedCopies) {
    Handle list = NewHandleClear(2 * sizeof(SpotRecord) + 10);  // two whole records and a stray tail
    EXPECT_EQ(spotcount(list), 2);
    SpotRecord s;
    std::memset(&s, 0xAB, sizeof s);
    setspotid(&s, 77);
    EXPECT_TRUE(putspotat(list, 1, &s));
    EXPECT_FALSE(putspotat(list, 2, &s));
    EXPECT_FALSE(putspotat(list, -1, &s));
    SpotRecord out;
    EXPECT_TRUE(getspotat(list, 1, &out));
    EXPECT_EQ(spotid(&out), 77);
    // `out` still holds id 77 from the read before, so the 0 checked next proves that a failed
    // read clears it.
    EXPECT_FALSE(getspotat(list, 2, &out));
    EXPECT_EQ(spotid(&out), 0);  // zeroed
    EXPECT_FALSE(getspotat(nilhandle, 0, &out));
    EXPECT_EQ(spotcount(nilhandle), 0);
    DisposeHandle(list);
    // Between passes the spot being drawn is none.
    setspotbeingdrawn(list, 3);
    clearspotbeingdrawn();
    EXPECT_EQ(drawpass().drawindex, -1);
    EXPECT_FALSE(drawpass().drawlist);
}

}  // namespace
