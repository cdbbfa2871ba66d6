#include "editor/shell/drawMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/files/Files.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <vector>

#include <fstream>

namespace pellamy {
namespace {

TEST(EditorPixels, OneBitPixelsCountFromTheMostSignificantBit) {
    uint8_t bits[2 * 4] = {};
    const BitMap map{bits, 4, Rect{10, 20, 12, 52}};
    setpixel(20, 10, &map);  // the left edge: bit 7 of the row's first byte
    setpixel(29, 11, &map);  // the second row's second byte, bit 6
    EXPECT_EQ(bits[0], 0x80);
    EXPECT_EQ(bits[5], 0x40);
    EXPECT_TRUE(getpixel(20, 10, &map));
    EXPECT_TRUE(getpixel(29, 11, &map));
    EXPECT_FALSE(getpixel(21, 10, &map));
}

TEST(EditorPixels, EightBitPixelsAreBytesOfPixelMaps) {
    uint8_t bits[3 * 8] = {};
    const BitMap map{bits, int16_t(0x8000 | 8), Rect{0, 5, 3, 13}};
    EXPECT_EQ(setcpixel(7, 2, &map, 0xAB), 0xAB);
    EXPECT_EQ(bits[2 * 8 + 2], 0xAB);
    EXPECT_EQ(getcpixel(7, 2, &map), 0xAB);
}

// An offscreen port made to draw into a caller's bytes: a 1-bit bitmap takes black as set bits, an
// 8-bit one the colour's index; nothing is drawn outside the bitmap's bounds.
TEST(EditorPixels, APortDrawsIntoTheBitmapItWasGiven) {
    for (const int16_t colour : {0, 1}) {
        const Rect bounds{0, 0, 16, 16};
        GWorldPtr world = 0;
        ASSERT_EQ(NewGWorld(&world, 8, &bounds, nilhandle, 0, 0), noErr);
        CGrafPtr saved = 0;
        GDHandle device = 0;
        GetGWorld(&saved, &device);
        SetGWorld(world, 0);
        const int16_t rowbytes = colour ? 16 : 2;
        std::vector<uint8_t> bytes(size_t(rowbytes) * 16 + 4, 0);
        BitMap map{bytes.data(), rowbytes, Rect{0, 0, 16, 16}};
        setportbits(&map, colour);
        const Rect box{2, 3, 6, 9};
        PaintRect(&box);  // black
        for (int16_t v = 0; v < 16; v++)
            for (int16_t h = 0; h < 16; h++) {
                const bool inside = v >= 2 && v < 6 && h >= 3 && h < 9;
                if (colour)
                    EXPECT_EQ(getcpixel(h, v, &map) != 0, inside) << h << "," << v;
                else
                    EXPECT_EQ(getpixel(h, v, &map), inside) << h << "," << v;
            }
        EXPECT_EQ(bytes.back(), 0);  // nothing past the rows
        SetGWorld(saved, device);
        DisposeGWorld(world);
    }
}

TEST(EditorQuarterTurns, RectanglesKeepTheirCentreAndSwapTheirSides) {
    KeepState keep(editorglobals.shell.rotatedirection);
    for (int16_t direction : {0, 1}) {
        editorglobals.shell.rotatedirection = direction;
        Rect r{100, 200, 120, 240};  // 40 wide, 20 high, centre (110, 220)
        rotrect(&r);
        EXPECT_EQ(r.right - r.left, 20) << direction;
        EXPECT_EQ(r.bottom - r.top, 40) << direction;
        EXPECT_EQ((r.top + r.bottom) / 2, 110) << direction;
        EXPECT_EQ((r.left + r.right) / 2, 220) << direction;
    }
    // A point right of the centre goes above it one way and below it the other.
    const Rect box{0, 0, 100, 100};
    const struct {
        int16_t direction;
        Point in, out;
    } cases[] = {{1, {50, 80}, {20, 50}}, {0, {50, 80}, {80, 50}}};
    for (const auto& c : cases) {
        editorglobals.shell.rotatedirection = c.direction;
        Point p = c.in;
        rotpoint(&box, &p);
        EXPECT_EQ(p.v, c.out.v) << c.direction;
        EXPECT_EQ(p.h, c.out.h) << c.direction;
    }
}

TEST(EditorCatalog, AFileAnswersItsFoldersIdAndAFolderItsOwn) {
    ScratchFolder folder;
    std::ofstream(folder.file("a.txt")) << "x";
    FSRef made;
    ASSERT_EQ(FSCreateDirectoryAt(folder.file("sub").c_str(), &made), 0);
    int32_t id = 0;
    bool isfolder = true;
    ASSERT_EQ(GetDirectoryID(folder.vrefnum, folder.dirid, PName("a.txt"), &id, &isfolder), 0);
    EXPECT_EQ(id, folder.dirid);
    EXPECT_FALSE(isfolder);
    ASSERT_EQ(GetDirectoryID(folder.vrefnum, folder.dirid, PName("sub"), &id, &isfolder), 0);
    EXPECT_TRUE(isfolder);
    int16_t v = 0;
    int32_t subid = 0;
    ASSERT_EQ(FSFolderForPath(folder.file("sub").c_str(), &v, &subid), 0);
    EXPECT_EQ(id, subid);
    ASSERT_EQ(GetDirectoryID(folder.vrefnum, folder.dirid, PName(""), &id, &isfolder), 0);
    EXPECT_EQ(id, folder.dirid);
    EXPECT_NE(GetDirectoryID(folder.vrefnum, folder.dirid, PName("none"), &id, &isfolder), 0);
}

// A click in a window at (50, 50) global (the window's content starts there): pressed inside the
// rectangle and released inside, outside, or begun outside it. The rectangle looks as before each time.
TEST(EditorTouch, AClickCountsOnlyWhenItIsReleasedInside) {
    const Rect bounds{50, 50, 250, 350};
    GrafPtr saved = 0;
    GetPort(&saved);
    const WindowRef w = NewHeadlessWindow(&bounds, 0, "Touch");
    ShowWindow(w);
    SetPort(GetWindowPort(w));
    const Rect box{10, 10, 40, 60};
    const uint32_t before = GetCPixelValue(20, 20);
    struct Case {
        Point down, up;
        bool answer;
    } cases[] = {
        {{20, 20}, {25, 30}, true},     // released inside
        {{20, 20}, {100, 200}, false},  // dragged out and released there
        {{100, 100}, {20, 20}, false},  // begun outside
    };
    for (const Case& c : cases) {
        EventRecord down{mouseDown, 0, TickCount(), Point{int16_t(c.down.v + 50), int16_t(c.down.h + 50)}, 0};
        PostHeadlessEvent(&down);
        EventRecord got{};
        ASSERT_TRUE(WaitNextEvent(mDownMask, &got, 0));
        EventRecord up{mouseUp, 0, TickCount(), Point{int16_t(c.up.v + 50), int16_t(c.up.h + 50)}, 0};
        PostHeadlessEvent(&up);
        EXPECT_EQ(tracktouch(c.down, &box), c.answer);
        EXPECT_EQ(GetCPixelValue(20, 20), before);
        // The release not taken (a click begun outside) is taken here: the button is up again.
        while (WaitNextEvent(mUpMask, &got, 0)) {
        }
        EXPECT_FALSE(Button());
    }
    SetPort(saved);
    DisposeWindow(w);
}

}  // namespace
}  // namespace pellamy
