// The screen lock, geometry helpers, screens, colour remapping, pen visibility and metal erasing.
#include "runtime/rendering/objRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Screen : fakes::BlankWindow {
    std::string log;
    bool metal = false;
    CGrafPtr port = 0;
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    Screen() { mainglobals.seams.window = this; }
    void DisableScreenUpdates() override { log += "off "; }
    void EnableScreenUpdates() override { log += "on "; }
    WindowRef currentcardwindow() override { return port ? 0x77 : 0; }
    GrafPtr GetWindowPort(WindowRef) override { return port; }
    bool IsMetalWindow(WindowRef) override { return metal; }
    bool IsWindowHilited(WindowRef) override { return true; }
};

// Makes a 40 by 40 world, the screen's window port, and a buffer of its size to draw into; the port
// current before is kept in *saved.
void metalports(Screen* s, GWorldPtr* window, GWorldPtr* buffer, GrafPtr* saved) {
    const Rect r{0, 0, 40, 40};
    ASSERT_EQ(NewGWorld(window, 32, &r, nilhandle, 0, 0), noErr);
    ASSERT_EQ(NewGWorld(buffer, 32, &r, nilhandle, 0, 0), noErr);
    s->port = *window;
    GetPort(saved);
}

TEST(ScreenLock, NestsAndRefusesExtraUnlocks) {
    Screen s;
    mainglobals.appshell.updatesoff = 0;
    EXPECT_EQ(lockscreen(), 1);
    EXPECT_EQ(lockscreen(), 2);
    EXPECT_EQ(unlockscreen(), 0);
    EXPECT_EQ(s.log, "off ");
    EXPECT_EQ(unlockscreen(), 1);
    EXPECT_EQ(s.log, "off on ");
    EXPECT_EQ(unlockscreen(), 1);
    EXPECT_EQ(mainglobals.appshell.updatesoff, 0);
    EXPECT_EQ(s.log, "off on ");
}

TEST(Geometry, Helpers) {
    Rect r{0, 0, 10, 10};
    EXPECT_FALSE(rectinrect(&r, &r));
    Rect inner{1, 1, 9, 9};
    EXPECT_TRUE(rectinrect(&inner, &r));
    Rect flat{10, 10, 10, 10}, bogus{10, 20, 30, 5};
    EXPECT_FALSE(BogusRect(&flat));
    EXPECT_TRUE(BogusRect(&bogus));
    int16_t w = 400, h = 200;
    MyProportionallyScale(&w, &h, 100, 100, true);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    w = 400, h = 200;
    MyProportionallyScale(&w, &h, 100, 100, false);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    Rect box{0, 0, 400, 100}, frame{0, 0, 50, 301};
    MyCenterRectInRect(&box, &frame);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.right, 200);
    EXPECT_EQ(box.top, 0);  // as high as the frame or higher: not centred, not clipped
    EXPECT_EQ(box.bottom, 400);
    Rect hundred{0, 0, 100, 50};
    Point p = InvertQDPoint(Point{10, 5}, &hundred);
    EXPECT_EQ(p.v, 90);
    EXPECT_EQ(p.h, 5);
    Handle pic = NewHandleClear(12);
    Rect frame2{1, 2, 0x1234, -2};
    QDSetPictureBounds(pic, &frame2);
    const uint8_t want[] = {0, 0, 0, 1, 0, 2, 0x12, 0x34, 0xFF, 0xFE, 0, 0};
    EXPECT_EQ(std::memcmp(HandlePtr(pic), want, 12), 0);
    DisposeHandle(pic);
}

TEST(Screens, ByNumberAndTheDesk) {
    const Rect two[2] = {{0, 0, 900, 1440}, {0, 1440, 1280, 2464}};
    QDConfigureScreens(two, 2, 32);
    GDHandle d = 0x1234;
    EXPECT_FALSE(indextodevice(0, &d));
    EXPECT_EQ(d, 0x1234u);
    EXPECT_TRUE(indextodevice(2, &d));
    Rect r;
    GetDeviceRect(d, &r);
    EXPECT_EQ(r.left, 1440);
    EXPECT_FALSE(indextodevice(3, &d));
    EXPECT_EQ(d, 0u);
    Rect desk;
    deskrect(&desk);
    EXPECT_EQ(desk.bottom, 1280);
    EXPECT_EQ(desk.right, 2464);
    Rect one{0, 0, 768, 1024};
    QDConfigureScreens(&one, 1, 32);
}

TEST(Colours, ChangecolorMapsToTheNearestEntry) {
    CTabHandle old = NewCTable(256), now = NewCTable(256);
    for (int16_t i = 0; i < 256; i++) {
        RGBColor o{uint16_t(i * 257), 0, 0}, n{uint16_t(65535 - i * 257), 0, 0};
        SetCTabEntry(old, i, &o);
        SetCTabEntry(now, i, &n);
    }
    RGBColor dup{65535 - 10 * 257, 0, 0};
    SetCTabEntry(now, 200, &dup);  // a second exact match: the first one wins
    mainglobals.rendering.curclut = now;
    Handle spots = NewHandleClear(2 * int32_t(sizeof(SpotRecord)));
    uint8_t* p = HandlePtr(spots);
    p[27] = 10, p[29] = 0, p[31] = 255, p[33] = 245;
    int16_t bitmap = 105, colorbits = 1;
    Handle pixels = NewHandle(3);
    const uint8_t px[3] = {0, 1, 255};
    std::memcpy(HandlePtr(pixels), px, 3);
    uint8_t* q = p + sizeof(SpotRecord);
    std::memcpy(q, &bitmap, 2);
    std::memcpy(q + 70, &colorbits, 2);
    std::memcpy(q + 62, &pixels.id, 4);
    mainglobals.rendering.remapcolor = 0;
    EXPECT_EQ(changecolor(spots, 0, 2, old), 2);
    EXPECT_EQ(HandlePtr(spots)[27], 10);
    mainglobals.rendering.remapcolor = 1;
    EXPECT_EQ(changecolor(spots, 0, 2, old), 2);
    p = HandlePtr(spots);
    EXPECT_EQ(p[27], 245);
    EXPECT_EQ(p[29], 255);
    EXPECT_EQ(p[31], 0);
    EXPECT_EQ(p[33], 10);  // entries 10 and 200 both match exactly
    EXPECT_EQ(HandlePtr(pixels)[0], 255);
    EXPECT_EQ(HandlePtr(pixels)[2], 0);
    EXPECT_EQ(changecolor(spots, 2, 1, old), 2);
    mainglobals.rendering.curclut = nilhandle;
    DisposeHandle(pixels);
    DisposeHandle(spots);
    DisposeCTable(old);
    DisposeCTable(now);
}

TEST(Pens, VisibilityLevels) {
    GWorldPtr world = 0;
    Rect r{0, 0, 4, 4};
    ASSERT_EQ(NewGWorld(&world, 1, &r, nilhandle, 0, 0), noErr);
    GrafPtr saved;
    GetPort(&saved);
    EXPECT_EQ(SetPortPenVisibility(world, -3), -3);  // not current: made current for the call
    SetPort(world);
    EXPECT_EQ(SetPortPenVisibility(world, 0), 0);
    SetPort(saved);
    EXPECT_EQ(SetPortPenVisibility(0, 5), 0);
    DisposeGWorld(world);
}

TEST(Metal, ErasePaintsTheTexturedBackground) {
    Screen s;
    GWorldPtr window = 0, buffer = 0;
    GrafPtr saved = 0;
    ASSERT_NO_FATAL_FAILURE(metalports(&s, &window, &buffer, &saved));
    SetPort(buffer);
    Rect part{5, 5, 15, 15};
    myEraseRect(&part);  // not metal: a plain erase, white
    EXPECT_EQ(GetCPixelValue(6, 6), 0xFFFFFFu);
    s.metal = true;
    myEraseRect(&part);
    uint32_t top = GetCPixelValue(6, 5), bottom = GetCPixelValue(6, 14);
    EXPECT_NE(top, 0xFFFFFFu);
    EXPECT_GT(top & 0xFF, bottom & 0xFF);  // lighter at the top
    EXPECT_EQ(GetCPixelValue(20, 20), 0xFFFFFFu);
    // The metal rectangle procedure: erasing draws the texture, other verbs draw as usual.
    CQDProcs procs{PobjRTmetaleraserectproc};
    SetPortGrafProcs(buffer, &procs);
    Rect other{20, 20, 30, 30};
    EraseRect(&other);
    EXPECT_NE(GetCPixelValue(25, 25), 0xFFFFFFu);
    PenNormal();
    PaintRect(&other);
    EXPECT_EQ(GetCPixelValue(25, 25), 0u);
    SetPortGrafProcs(buffer, nullptr);
    SetPort(saved);
    DisposeGWorld(window);
    DisposeGWorld(buffer);
}

// The region form: an L-shaped region with a block beside it is textured where it lies within the window's
// clip, nowhere else; other verbs, and a window without a port, draw as usual.
TEST(Metal, RegionErasePaintsWithinTheRegionAndTheWindowsClip) {
    Screen s;
    s.metal = true;
    GWorldPtr window = 0, buffer = 0;
    GrafPtr saved = 0;
    ASSERT_NO_FATAL_FAILURE(metalports(&s, &window, &buffer, &saved));
    SetPort(window);
    Rect clip{0, 0, 30, 40};  // the window draws only above row 30
    ClipRect(&clip);
    SetPort(buffer);
    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.rgnProc = PobjRTmetalerasergnproc;
    SetPortGrafProcs(buffer, &procs);
    RgnHandle l = NewRgn(), foot = NewRgn();
    SetRectRgn(l, 5, 5, 15, 35);       // the upright, past the clip at its bottom
    SetRectRgn(foot, 15, 20, 35, 35);  // the foot
    UnionRgn(l, foot, l);
    SetRectRgn(foot, 25, 5, 35, 12);  // and a block beside the upright's top: two spans a row
    UnionRgn(l, foot, l);
    EraseRgn(l);
    EXPECT_NE(GetCPixelValue(8, 8), 0xFFFFFFu);    // upright
    EXPECT_NE(GetCPixelValue(30, 8), 0xFFFFFFu);   // block
    EXPECT_NE(GetCPixelValue(30, 25), 0xFFFFFFu);  // foot
    EXPECT_EQ(GetCPixelValue(20, 8), 0xFFFFFFu);   // between the upright and the block
    EXPECT_EQ(GetCPixelValue(30, 15), 0xFFFFFFu);  // the notch of the L below the block
    EXPECT_EQ(GetCPixelValue(8, 32), 0xFFFFFFu);   // beyond the window's clip
    EXPECT_EQ(GetCPixelValue(2, 2), 0xFFFFFFu);
    // The same texture as the rectangle form draws on the same row.
    CQDProcs rects{PobjRTmetaleraserectproc};
    SetPortGrafProcs(buffer, &rects);
    Rect spot{20, 0, 30, 40};
    EraseRect(&spot);
    EXPECT_EQ(GetCPixelValue(8, 25), GetCPixelValue(30, 25));
    SetPortGrafProcs(buffer, &procs);
    PenNormal();
    PaintRgn(l);
    EXPECT_EQ(GetCPixelValue(30, 25), 0u);
    EXPECT_EQ(GetCPixelValue(8, 32), 0u);  // other verbs are not held to the window's clip
    // For an explicit window the region is painted in that window's own port.
    myMetalEraseRgn(l, 0x77);
    SetPort(window);
    EXPECT_NE(GetCPixelValue(30, 25), 0xFFFFFFu);
    EXPECT_EQ(GetCPixelValue(30, 15), 0xFFFFFFu);
    EXPECT_EQ(GetCPixelValue(8, 32), 0xFFFFFFu);
    SetPort(buffer);
    s.port = 0;  // no metal window: the standard erase
    EraseRgn(l);
    EXPECT_EQ(GetCPixelValue(30, 25), 0xFFFFFFu);
    SetPortGrafProcs(buffer, nullptr);
    DisposeRgn(l);
    DisposeRgn(foot);
    SetPort(saved);
    DisposeGWorld(window);
    DisposeGWorld(buffer);
}

}  // namespace
