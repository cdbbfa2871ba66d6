// Fill, pen and text colours with the dimmed looks, pen modes and shadow pens.
#include "runtime/rendering/colorRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Tests the colour and pen routines by drawing state: a test calls a setter and then reads the
// colours, pen mode or pattern back from a real offscreen port. CardWindow puts itself in place as
// the window seam when constructed, and a test flips its two booleans to make the window look
// inactive. The Port fixture makes its world current and puts the shared colour and capture
// settings back afterwards, so a test may change them freely. The grey rules and PutBytes need no
// port and run without the fixture.
struct CardWindow : fakes::BlankWindow {
    bool hilited = true, rootactive = true;
    WindowRef window = 0x42;
    // Members are initialised before the constructor body runs, so this is built from the seam
    // pointer that was there before the fake replaced it.
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    CardWindow() { mainglobals.seams.window = this; }
    WindowRef currentcardwindow() override { return window; }
    bool IsWindowHilited(WindowRef) override { return hilited; }
    bool IsRootControlActive(WindowRef) override { return rootactive; }
};

struct Port : ::testing::Test {
    GWorldPtr world = 0;
    GrafPtr saved = 0;
    void SetUp() override {
        Rect r{0, 0, 2, 2};
        ASSERT_EQ(NewGWorld(&world, 32, &r, nilhandle, 0, 0), noErr);
        // The current port is noted before the switch, because TearDown has to return to it.
        GetPort(&saved);
        SetPort(world);
    }
    void TearDown() override {
        // The old port comes back first, so that the world is not the current port when it is
        // disposed.
        SetPort(saved);
        DisposeGWorld(world);
        // TearDown also runs after a failed assertion, so these shared settings do not leak into
        // the next test.
        mainglobals.rendering.hascolor = 1;
        capturestate() = CaptureState{0, nullptr};
    }
    RGBColor fore() {
        RGBColor c;
        GetForeColor(&c);
        return c;
    }
    RGBColor back() {
        RGBColor c;
        GetBackColor(&c);
        return c;
    }
};

// Black as text is raised to 6000, and half of the remaining 59535 is 29767, which gives 35767.
// For the mixed pen colour, half of 65535 - 36666 is 14434, which gives 51100. Red and blue are
// compared to show that the colour itself is replaced as well.
TEST(Greys, TheThreeRules) {
    struct Case {
        uint16_t (*rule)(RGBColor*);
        RGBColor in;
        uint16_t want;
    } cases[] = {
        {grayFillRGB, {0, 0, 0}, 53690},        {grayPenRGB, {0, 0, 0}, 42767},
        {grayTextRGB, {0, 0, 0}, 35767},        {grayFillRGB, {65535, 65535, 65535}, 65535},
        {grayPenRGB, {60000, 0, 30000}, 51100},  // raised to 60000, 20000, 30000: avg 36666
    };
    for (const Case& c : cases) {
        RGBColor x = c.in;
        EXPECT_EQ(c.rule(&x), c.want);
        EXPECT_EQ(x.red, c.want);
        EXPECT_EQ(x.blue, c.want);
    }
}

TEST_F(Port, InactiveWindowsDim) {
    CardWindow w;
    w.hilited = false;
    setfillforeback(255, 0);  // black on white in the standard table
    EXPECT_EQ(fore().red, 53690);
    EXPECT_EQ(back().red, 65535);  // white stays white
    setpenforeback(255, 0);
    EXPECT_EQ(fore().red, 42767);
    setextforeback(255, 0);
    EXPECT_EQ(fore().red, 35767);
    w.hilited = true;
    setfillforeback(255, 0);
    EXPECT_EQ(fore().red, 0);
    // A highlighted window still dims when its root control is inactive, so this covers the second
    // of the two tests.
    w.rootactive = false;
    setfillforeback(255, 0);
    EXPECT_EQ(fore().red, 53690);
}

TEST_F(Port, CrutchRecordingDimsDisabledSpotsOnly) {
    CardWindow w;
    w.hilited = false;
    uint8_t spot[sizeof(SpotRecord)] = {};
    // The zeroed spot has its disabled bit clear, which outweighs the inactive window for fill and
    // pen.
    capturestate() = CaptureState{1, spot};
    setpenforeback(255, 0);  // recorded undimmed even in an inactive window
    EXPECT_EQ(fore().red, 0);
    int32_t disabled = 1 << 7;
    std::memcpy(spot + offsetof(SpotRecord, flags), &disabled, 4);
    w.hilited = true;
    setpenforeback(255, 0);  // by the fill rule, whatever the window
    EXPECT_EQ(fore().red, 53690);
    setextforeback(255, 0);  // text follows the window
    EXPECT_EQ(fore().red, 0);
}

TEST_F(Port, NoColourSetsNothing) {
    mainglobals.rendering.hascolor = 0;
    RGBColor red{65535, 0, 0};
    RGBForeColor(&red);
    setfillforeback(0, 255);
    EXPECT_EQ(fore().red, 65535);
    penmode(34);
    EXPECT_EQ(GetPortPenMode(world), patCopy);
    // Code 3 becomes mode 11, patBic, on the path that comes before the colour test.
    penmode(3);
    EXPECT_EQ(GetPortPenMode(world), patBic);
}

TEST_F(Port, PenModes) {
    struct Case {
        int16_t code, mode;
    } cases[] = {{0, patCopy}, {2, patXor}, {7, notPatBic}, {300, transparent}, {33, addPin}, {50, hilite}};
    for (const Case& c : cases) {
        penmode(c.code);
        EXPECT_EQ(GetPortPenMode(world), c.mode) << c.code;
    }
    RGBColor op, marker{1, 2, 3};
    penmode(33);
    GetOpColor(&op);
    EXPECT_EQ(op.red, 65535);
    penmode(35);
    GetOpColor(&op);
    EXPECT_EQ(op.green, 0);
    penmode(32);
    GetOpColor(&op);
    EXPECT_EQ(op.blue, 32767);
    // The marker's components match none of the op colours that penmode sets, so an overwrite
    // would show.
    OpColor(&marker);
    penmode(34);  // the op colour unchanged
    GetOpColor(&op);
    EXPECT_EQ(op.green, 2);
    EXPECT_EQ(GetPortPenMode(world), addOver);
}

TEST_F(Port, ShadowPens) {
    shadowpat(0);
    Pattern p;
    GetPortPenPat(world, &p);
    EXPECT_EQ(GetPortPenMode(world), patOr);
    EXPECT_EQ(p.pat[3], 0xFF);
    // Style 7 has unlike halves, so it also proves that they are stored in the right order.
    shadowpat(7);
    GetPortPenPat(world, &p);
    const uint8_t seven[8] = {0x08, 0x04, 0x02, 0x01, 0x80, 0x40, 0x20, 0x10};
    EXPECT_EQ(std::memcmp(p.pat, seven, 8), 0);
    // 12 - 10 picks the third grey, 0xAAAA.
    shadowpat(12);
    EXPECT_EQ(GetPortPenMode(world), blend);
    EXPECT_EQ(fore().red, 0xAAAA);
    RGBColor op;
    GetOpColor(&op);
    EXPECT_EQ(op.red, 49151);
    shadowpat(0x100 + 2);  // the low byte counts
    GetPortPenPat(world, &p);
    EXPECT_EQ(p.pat[0], 0x55);
    mainglobals.rendering.hascolor = 0;
    shadowpat(12);  // without colour: style 0
    GetPortPenPat(world, &p);
    EXPECT_EQ(GetPortPenMode(world), patOr);
    EXPECT_EQ(p.pat[0], 0xFF);
}

TEST(Consumer, PutBytesAppends) {
    // The handle starts out nil, so the first call has to create it; a size of 5 after the second
    // shows that the bytes were added and not replaced.
    Handle data{};
    EXPECT_EQ(PutBytes(&data, "abc", 3), 3u);
    EXPECT_EQ(PutBytes(&data, "de", 2), 2u);
    ASSERT_EQ(GetHandleSize(data), 5);
    EXPECT_EQ(std::memcmp(HandlePtr(data), "abcde", 5), 0);
    DisposeHandle(data);
}

}  // namespace
