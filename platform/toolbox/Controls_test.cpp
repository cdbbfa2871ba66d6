// Scroll bars as controls: parts under the mouse, value limits, tracking a press and the drawing into
// the window's port; window ports over the backing surfaces and their buffers.
#include "platform/toolbox/Controls.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window of 300 × 200 at (100, 100) for the controls to sit in.
struct InWindow : testing::Test {
    WindowRef w = 0;
    void SetUp() override {
        const Rect bounds{100, 100, 300, 400};
        w = CreateNewWindow(6, 0, 1024, &bounds);
    }
    void TearDown() override { DisposeWindow(w); }
};

// A live vertical scroll bar at the window's right edge.
struct BarFixture : InWindow {
    ControlRef bar = 0;
    void SetUp() override {
        InWindow::SetUp();
        const Rect vbar{-1, 285, 186, 301};  // 16 wide, 187 long
        bar = NewControl(w, &vbar, "", true, 0, 0, 300, kControlScrollBarLiveProc, 0);
        SetControlViewSize(bar, 186);
    }
};

// A window for the native controls to sit in.
struct NativeControls : InWindow {};

TEST_F(BarFixture, PartsFollowTheArrowsThumbAndPages) {
    const Rect thumb = ScrollBarThumb(bar);
    ASSERT_FALSE(EmptyRect(&thumb));
    EXPECT_EQ(thumb.top, 15);  // right below the up arrow at value 0
    struct Case {
        Point where;
        int16_t part;
    };
    const Case cases[] = {
        {{2, 290}, kControlUpButtonPart},
        {{180, 290}, kControlDownButtonPart},
        {{int16_t(thumb.top + 2), 290}, kControlIndicatorPart},
        {{int16_t(thumb.bottom + 2), 290}, kControlPageDownPart},
        {{2, 200}, kControlNoPart},
    };
    for (const Case& c : cases) EXPECT_EQ(TestControl(bar, c.where), c.part) << c.where.v << "," << c.where.h;
    SetControl32BitValue(bar, 300);
    const Rect end = ScrollBarThumb(bar);
    EXPECT_EQ(end.bottom, 186 - 16);  // right above the down arrow at the maximum
    EXPECT_EQ(TestControl(bar, Point{20, 290}), kControlPageUpPart);
    ControlRef found = 0;
    EXPECT_EQ(FindControl(Point{2, 290}, w, &found), kControlUpButtonPart);
    EXPECT_EQ(found, bar);
    HideControl(bar);
    EXPECT_EQ(FindControl(Point{2, 290}, w, &found), kControlNoPart);
    EXPECT_EQ(found, 0u);
}

TEST_F(BarFixture, ValuesStayWithinTheRangeAndAnEmptyRangeIsInactive) {
    SetControl32BitValue(bar, 500);
    EXPECT_EQ(GetControl32BitValue(bar), 300);
    SetControl32BitValue(bar, -5);
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    SetControl32BitValue(bar, 250);
    SetControl32BitMaximum(bar, 100);
    EXPECT_EQ(GetControl32BitValue(bar), 100);
    SetControl32BitMaximum(bar, 0);
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    const Rect none = ScrollBarThumb(bar);
    EXPECT_TRUE(EmptyRect(&none));
    EXPECT_EQ(TestControl(bar, Point{2, 290}), kControlNoPart);  // nothing of an inactive bar is hit
}

int gCalls = 0;
int16_t gLastPart = 0;
void countaction(ControlRef, int16_t part) {
    gCalls++;
    gLastPart = part;
}

TEST_F(BarFixture, TrackingCallsTheActionUntilTheMouseGoesUp) {
    const EventRecord down{mouseDown, 0, 0, Point{102, 390}, 0}, up{mouseUp, 0, 0, Point{102, 390}, 0};
    EventRecord e;
    PostHeadlessEvent(&down);
    ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0));
    PostHeadlessEvent(&up);
    gCalls = 0;
    EXPECT_EQ(TrackControl(bar, Point{2, 290}, countaction), kControlUpButtonPart);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gLastPart, kControlUpButtonPart);
    EXPECT_FALSE(Button());

    // The thumb follows the mouse: 40 pixels down the free track beside the arrows and the thumb.
    const Rect thumb = ScrollBarThumb(bar);
    const int32_t track = 187 - 32 - (thumb.bottom - thumb.top);  // the bar runs from -1 to 186
    const Point at{int16_t(thumb.top + 2), 290};
    const EventRecord press{mouseDown, 0, 0, Point{int16_t(100 + at.v), 390}, 0};
    const EventRecord release{mouseUp, 0, 0, Point{int16_t(100 + at.v + 40), 390}, 0};
    PostHeadlessEvent(&press);
    ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0));
    PostHeadlessEvent(&release);
    gCalls = 0;
    TrackControl(bar, at, countaction);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gLastPart, kControlIndicatorPart);
    EXPECT_EQ(GetControl32BitValue(bar), 40 * 300 / track);
}

std::vector<int32_t> gSeen;
void valueaction(ControlRef control, int16_t) {
    gSeen.push_back(GetControl32BitValue(control));
}

TEST_F(BarFixture, TheThumbFollowsTheMouseWhileTheButtonIsDownAndTheActionSeesEveryValue) {
    const Rect thumb = ScrollBarThumb(bar);
    const int32_t track = 187 - 32 - (thumb.bottom - thumb.top);
    const Point at{int16_t(thumb.top + 2), 290};
    const auto global = [&](int16_t dv) { return Point{int16_t(100 + at.v + dv), 390}; };
    EventRecord e;
    const EventRecord press{mouseDown, 0, 0, global(0), 0};
    PostHeadlessEvent(&press);
    ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0));
    // Moves of 10, 20, 20 again (no new value: no action), 40, then back to 30 with the release there.
    for (int16_t dv : {10, 20, 20, 40}) {
        const EventRecord move{osEvt, mouseMovedMessage, 0, global(dv), 0};
        PostHeadlessEvent(&move);
    }
    const EventRecord release{mouseUp, 0, 0, global(30), 0};
    PostHeadlessEvent(&release);
    gSeen.clear();
    EXPECT_EQ(TrackControl(bar, at, valueaction), kControlIndicatorPart);
    const std::vector<int32_t> want{10 * 300 / track, 20 * 300 / track, 40 * 300 / track, 30 * 300 / track};
    EXPECT_EQ(gSeen, want);
    EXPECT_EQ(GetControl32BitValue(bar), 30 * 300 / track);
    EXPECT_FALSE(Button());
    Point mouse;
    GetMouse(&mouse);
    EXPECT_EQ(mouse.v, global(30).v);
}

TEST_F(BarFixture, DrawingLandsInTheWindowSurfaceOnlyWhenShown) {
    std::vector<uint32_t>* s = WindowSurface(w);
    std::fill(s->begin(), s->end(), 0xFF123456u);
    HideControl(bar);
    Draw1Control(bar);
    EXPECT_EQ((*s)[size_t(50 * 300 + 290)], 0xFF123456u);
    ShowControl(bar);
    Draw1Control(bar);
    EXPECT_EQ((*s)[size_t(100 * 300 + 285)] & 0xFFFFFFu, 0u);  // the frame's left edge
    EXPECT_NE((*s)[size_t(100 * 300 + 290)], 0xFF123456u);     // the track
    EXPECT_EQ((*s)[size_t(100 * 300 + 280)], 0xFF123456u);     // left of the bar
    EXPECT_TRUE(QDIsPortBufferDirty(GetWindowPort(w)));        // waiting for the flush
    QDFlushPortBuffer(GetWindowPort(w), RgnHandle{});          // shown, what was drawn is opaque
    EXPECT_EQ((*s)[size_t(100 * 300 + 285)], 0xFF000000u);
}

TEST(WindowPorts, GlobalPointsBecomeLocalAtThePortsOrigin) {
    const Rect bounds{100, 120, 300, 420};
    const WindowRef w = CreateNewWindow(6, 0, 1024, &bounds);
    const CGrafPtr port = GetWindowPort(w);
    SetPort(port);
    struct Case {
        int16_t originh, originv;
        Point global, local;
    };
    const Case cases[] = {
        {0, 0, {150, 160}, {50, 40}},
        {40, 30, {150, 160}, {80, 80}},  // scrolled: the card point under it
        {0, 0, {90, 100}, {-10, -20}},   // above and left of the content
    };
    for (const Case& c : cases) {
        SetOrigin(c.originh, c.originv);
        Point p = c.global;
        GlobalToLocal(port, &p);
        EXPECT_EQ(p.v, c.local.v);
        EXPECT_EQ(p.h, c.local.h);
        LocalToGlobal(port, &p);
        EXPECT_EQ(p.v, c.global.v);
        EXPECT_EQ(p.h, c.global.h);
    }
    SetOrigin(0, 0);
    DisposeWindow(w);
    SetPort(0);
}

TEST(WindowPorts, PortsFollowTheSurfaceAndFlushTheirDirtyArea) {
    const Rect bounds{0, 0, 50, 80};
    const WindowRef w = CreateNewWindow(6, 0, 1024, &bounds);
    const CGrafPtr port = GetWindowPort(w);
    ASSERT_NE(port, 0u);
    EXPECT_EQ(GetWindowPort(w), port);
    EXPECT_EQ(GetWindowFromPort(port), w);
    EXPECT_TRUE(QDIsPortBuffered(port));
    SetPort(port);
    SetOrigin(10, 20);  // dirty areas are given in the port's coordinates
    const Rect r{20, 10, 30, 30};
    QDAddRectToDirtyRegion(port, &r);
    RgnHandle dirty = NewRgn();
    QDGetDirtyRegion(port, dirty);
    Rect b;
    GetRegionBounds(dirty, &b);
    EXPECT_TRUE(EqualRect(&b, &r));
    const int32_t flushes = QDFlushCount();
    QDFlushPortBuffer(port, RgnHandle{});
    EXPECT_EQ(QDFlushCount(), flushes + 1);
    EXPECT_FALSE(QDIsPortBufferDirty(port));
    QDFlushPortBuffer(port, RgnHandle{});  // nothing left to show
    EXPECT_EQ(QDFlushCount(), flushes + 1);
    DisposeRgn(dirty);

    const Rect bigger{0, 0, 60, 120};
    SetWindowBounds(w, &bigger);
    EXPECT_EQ(GetWindowPort(w), port);
    Rect pb;
    GetWindowPortBounds(w, &pb);
    EXPECT_EQ(pb.right, 120);
    EXPECT_EQ(pb.bottom, 60);
    const RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    const Rect last{59, 119, 60, 120};
    PaintRect(&last);
    EXPECT_EQ((*WindowSurface(w))[size_t(59 * 120 + 119)] & 0xFFFFFFu, 0xFF0000u);

    uint8_t stamp[2] = {1, 2}, back[2] = {};
    EXPECT_EQ(GetWindowProperty(w, FourCC("DAVA"), FourCC("Keep"), 2, back), errWindowPropertyNotFound);
    EXPECT_EQ(SetWindowProperty(w, FourCC("DAVA"), FourCC("Keep"), 2, stamp), 0);
    EXPECT_EQ(GetWindowProperty(w, FourCC("DAVA"), FourCC("Keep"), 1, back), paramErr);
    EXPECT_EQ(GetWindowProperty(w, FourCC("DAVA"), FourCC("Keep"), 2, back), 0);
    EXPECT_EQ(back[1], 2);
    DisposeWindow(w);
    EXPECT_EQ(GetWindowFromPort(port), 0u);
    EXPECT_EQ(GetWindowProperty(w, FourCC("DAVA"), FourCC("Keep"), 2, back), paramErr);
    SetPort(0);
}

// Disposing a window drops its port at once: when that port was current the window manager's port (no
// pixels of its own) takes its place, so what is drawn next goes nowhere rather than into the freed
// surface; a port kept from before and set again draws into its own window; the dead port, set again
// from a saved copy, draws nothing.
TEST(WindowPorts, DisposingAWindowDropsItsPortAndNothingDrawsIntoItsPixels) {
    const Rect bounds{0, 0, 40, 60};
    const WindowRef kept = CreateNewWindow(6, 0, 1024, &bounds);
    const WindowRef gone = CreateNewWindow(6, 0, 1024, &bounds);
    const CGrafPtr keptport = GetWindowPort(kept), goneport = GetWindowPort(gone);
    ASSERT_NE(keptport, 0u);
    ASSERT_NE(goneport, 0u);
    SetPort(keptport);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(goneport);
    DisposeWindow(gone);
    EXPECT_FALSE(IsValidPort(goneport));
    GrafPtr now;
    GetPort(&now);
    EXPECT_EQ(now, GetWindowManagerPort());
    EXPECT_TRUE(IsValidPort(now));
    EXPECT_EQ(GetWindowFromPort(now), 0u);
    const RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    const Rect all{0, 0, 40, 60};
    PaintRect(&all);  // into the window manager's port: nowhere
    EXPECT_EQ((*WindowSurface(kept))[0], 0xFFFFFFFFu);

    SetPort(goneport);  // a copy of the dead port: no port at all, and nothing is drawn
    PaintRect(&all);
    EXPECT_EQ((*WindowSurface(kept))[0], 0xFFFFFFFFu);

    SetPort(saved);
    RGBForeColor(&red);
    PaintRect(&all);
    EXPECT_EQ((*WindowSurface(kept))[0] & 0xFFFFFFu, 0xFF0000u);
    DisposeWindow(kept);
    EXPECT_FALSE(IsValidPort(keptport));
    SetPort(0);
}

// A custom control's definition hears every message that concerns it; its properties are kept by
// creator and tag.
std::vector<std::string>& heard() {
    static std::vector<std::string> log;
    return log;
}
int32_t recorder(int16_t message, ControlRef, intptr_t param) {
    switch (message) {
    case kControlMsgTestCntl:
        heard().push_back("hit " + std::to_string(param >> 16) + "," + std::to_string(param & 0xFFFF));
        return 7;
    case kControlMsgHandleTracking: {
        const auto* rec = reinterpret_cast<const ControlTrackingRec*>(param);
        heard().push_back("track " + std::to_string(rec->startPt.v) + "," + std::to_string(rec->startPt.h));
        return 3;
    }
    case kControlMsgGetFeatures:
        return int32_t(kControlHandlesTracking);
    case kControlMsgSetData: {
        const auto* rec = reinterpret_cast<const ControlDataAccessRec*>(param);
        heard().push_back("set " + std::to_string(rec->size));
        return 0;
    }
    default:
        heard().push_back("message " + std::to_string(message) + " " + std::to_string(param));
        return message == kControlMsgInitCntl ? -108 : 0;
    }
}

TEST(CustomControls, TheDefinitionAnswersForTheControl) {
    const Rect wb{100, 100, 200, 300};
    const WindowRef w = CreateNewWindow(6, 0, 1024, &wb);
    heard().clear();
    OSStatus status = 0;
    const Rect bounds{10, 10, 40, 110};
    const ControlRef c = CreateCustomControl(w, &bounds, recorder, true, &status);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(status, -108);  // the initialise message's answer
    Draw1Control(c);
    EXPECT_EQ(TestControl(c, Point{20, 30}), 7);
    EXPECT_EQ(TestControl(c, Point{50, 30}), 0);  // outside: the definition is not asked
    ControlRef found = 0;
    EXPECT_EQ(FindControl(Point{20, 30}, w, &found), 7);
    EXPECT_EQ(found, c);
    EXPECT_EQ(TrackControl(c, Point{20, 30}, nullptr), 3);
    const uint8_t data[5] = {};
    EXPECT_EQ(SetControlData(c, 0, FourCC("abcd"), 5, data), 0);
    HiliteControl(c, kControlInactivePart);
    EXPECT_EQ(TestControl(c, Point{20, 30}), 0);  // an inactive control has no parts
    HiliteControl(c, kControlInactivePart);       // no change: no message
    HiliteControl(c, 0);
    uint32_t value = 0x12345678, back = 0, size = 0;
    EXPECT_EQ(GetControlProperty(c, FourCC("crea"), FourCC("tagg"), 4, &size, &back),
              errControlPropertyNotFound);
    EXPECT_EQ(SetControlProperty(c, FourCC("crea"), FourCC("tagg"), 4, &value), 0);
    uint16_t small = 0;
    EXPECT_EQ(GetControlProperty(c, FourCC("crea"), FourCC("tagg"), 2, &size, &small),
              errControlPropertyNotFound);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(GetControlProperty(c, FourCC("crea"), FourCC("tagg"), 4, &size, &back), 0);
    EXPECT_EQ(back, value);
    EXPECT_EQ(RemoveControlProperty(c, FourCC("crea"), FourCC("tagg")), 0);
    EXPECT_EQ(RemoveControlProperty(c, FourCC("crea"), FourCC("tagg")), errControlPropertyNotFound);
    DisposeControl(c);
    const std::vector<std::string> expected = {"message 3 0",  "message 0 0",  "hit 20,30",
                                               "hit 20,30",    "track 20,30",  "set 5",
                                               "message 22 0", "message 22 1", "message 4 0"};
    EXPECT_EQ(heard(), expected);
    // A control without a definition has no data.
    const ControlRef bar = NewControl(w, &bounds, "", true, 0, 0, 10, kControlScrollBarLiveProc, 0);
    EXPECT_EQ(SetControlData(bar, 0, FourCC("abcd"), 5, data), errDataNotSupported);
    DisposeWindow(w);
}

// A backend that notes which native controls it was told about.
struct Watcher : ToolboxBackend {
    std::vector<std::string> heard;
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
    void controlchanged(uint32_t c) override { heard.push_back("changed " + std::to_string(c)); }
    void controldisposed(uint32_t c) override { heard.push_back("disposed " + std::to_string(c)); }
};

TEST_F(NativeControls, KeepDataByPartAndTellTheBackendWhatChanged) {
    Watcher watcher;
    ToolboxBackend* before = settoolboxbackend(&watcher);
    const Rect r{10, 10, 30, 110};
    const ControlRef tabs = NewControl(w, &r, "", false, 1, 1, 3, kControlTabLargeNorthProc, 0);
    const ControlRef bar = NewControl(w, &r, "", false, 0, 0, 10, kControlScrollBarLiveProc, 0);
    EXPECT_EQ(SetControlDataText(tabs, 1, kControlItemTitleTag, "One"), 0);
    EXPECT_EQ(SetControlDataText(tabs, 2, kControlItemTitleTag, ""), 0);  // an empty title counts
    EXPECT_EQ(SetControlDataText(tabs, 4, kControlItemTitleTag, "Four"), 0);
    EXPECT_EQ(CountControlItems(tabs), 2);  // the titles from 1 up without a gap
    EXPECT_EQ(GetControlDataText(tabs, 1, kControlItemTitleTag), "One");
    char small[2];
    int32_t size = 0;
    EXPECT_EQ(GetControlData(tabs, 1, kControlItemTitleTag, 2, small, &size), errDataSizeMismatch);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(GetControlData(tabs, 3, kControlItemTitleTag, 2, small, &size), errDataNotSupported);
    SetControl32BitValue(tabs, 2);
    SetControl32BitValue(bar, 2);  // no widget follows a scroll bar
    DisposeControl(tabs);
    const std::string t = std::to_string(tabs);
    const std::vector<std::string> expected = {"changed " + t, "changed " + t, "changed " + t,
                                               "changed " + t, "changed " + t, "disposed " + t};
    EXPECT_EQ(watcher.heard, expected);
    settoolboxbackend(before);
}

// Removing an item moves the later items down with their titles, enabled states and content; the edit
// text, which a combo box keeps at a part of its own, stays.
TEST_F(NativeControls, RemovingAnItemMovesTheLaterOnesDown) {
    Watcher watcher;
    ToolboxBackend* before = settoolboxbackend(&watcher);
    const Rect r{10, 10, 30, 110};
    const ControlRef combo = NewControl(w, &r, "", true, 1, 0, 6, kControlComboBoxProc, 0);
    for (int16_t k = 1; k <= 6; k++)
        SetControlDataText(combo, k, kControlItemTitleTag, std::string(1, char('a' + k - 1)));
    const uint8_t off = 0;
    SetControlData(combo, 3, kControlItemEnabledTag, 1, &off);
    SetControlDataText(combo, kControlEditTextPart, kControlEditTextTextTag, "typed");
    const auto titles = [&] {
        std::string t;
        for (int16_t k = 1; k <= CountControlItems(combo); k++)
            t += GetControlDataText(combo, k, kControlItemTitleTag);
        return t;
    };
    watcher.heard.clear();
    EXPECT_EQ(RemoveControlItem(combo, 2), noErr);
    EXPECT_EQ(titles(), "acdef");
    EXPECT_EQ(watcher.heard, std::vector<std::string>{"changed " + std::to_string(combo)});
    uint8_t on = 1;
    int32_t size = 0;
    EXPECT_EQ(GetControlData(combo, 2, kControlItemEnabledTag, 1, &on, &size), noErr);  // c's, moved down
    EXPECT_EQ(on, 0);
    EXPECT_EQ(GetControlData(combo, 3, kControlItemEnabledTag, 1, &on, &size), errDataNotSupported);
    EXPECT_EQ(RemoveControlItem(combo, 5), noErr);  // the last
    EXPECT_EQ(titles(), "acde");
    for (const int16_t bad : {0, -1, 5}) EXPECT_EQ(RemoveControlItem(combo, bad), paramErr) << bad;
    EXPECT_EQ(RemoveControlItem(0, 1), errInvalidControl);
    while (CountControlItems(combo)) RemoveControlItem(combo, 1);
    EXPECT_EQ(GetControlDataText(combo, kControlEditTextPart, kControlEditTextTextTag), "typed");
    settoolboxbackend(before);
}

TEST_F(NativeControls, UserChangesSetTheValueAndWaitForTheRuntime) {
    const Rect r{10, 10, 30, 110};
    const ControlRef slider = NewControl(w, &r, "", true, 50, 0, 100, kControlSliderProc, 0);
    const ControlRef gone = NewControl(w, &r, "", true, 0, 0, 1, kControlCheckBoxProc, 0);
    NoteControlUserEvent(ControlUserEvent{slider, kControlUserValue, 129, 140});
    NoteControlUserEvent(ControlUserEvent{gone, kControlUserValue, 11, 1});
    NoteControlUserEvent(ControlUserEvent{slider, kControlUserKey, 5, 0, 'a'});
    EXPECT_EQ(GetControl32BitValue(slider), 100);  // kept in range
    EXPECT_EQ(ControlUserEventCount(), 3);
    DisposeControl(gone);
    ControlUserEvent e;
    ASSERT_TRUE(TakeControlUserEvent(&e));
    EXPECT_EQ(e.control, slider);
    EXPECT_EQ(e.kind, kControlUserValue);
    ASSERT_TRUE(TakeControlUserEvent(&e));  // the disposed control's event is dropped
    EXPECT_EQ(e.kind, kControlUserKey);
    EXPECT_EQ(e.character, 'a');
    EXPECT_FALSE(TakeControlUserEvent(&e));
}

TEST_F(NativeControls, PopUpsSlidersAndTabsTrackTheirPress) {
    const Rect r{10, 10, 30, 110};
    // A pop-up shows its menu: the item chosen is its value; without a menu nothing is chosen.
    const ControlRef popup = NewControl(w, &r, "", true, 1, 1, 3, kControlPopupButtonProc, 0);
    EXPECT_EQ(TrackControl(popup, Point{20, 20}, nullptr), kControlNoPart);
    const MenuRef menu = NewMenu(20000, reinterpret_cast<ConstStr255Param>("\x00"));
    for (const char* item : {"\x03Red", "\x05Green",
                             "\x04"
                             "Blue"})
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>(item));
    const uint32_t m = menu;
    SetControlData(popup, 0, kControlBevelButtonMenuHandleTag, sizeof m, &m);
    SetPopUpChoice(3);
    EXPECT_EQ(TrackControl(popup, Point{20, 20}, nullptr), kControlButtonPart);
    EXPECT_EQ(GetControl32BitValue(popup), 3);
    EXPECT_EQ(TestControl(popup, Point{40, 20}), kControlNoPart);  // below it
    // A slider's value is where the mouse is along it, the thumb's half kept in at each end.
    const ControlRef slider = NewControl(w, &r, "", true, 50, 0, 100, kControlSliderProc, 0);
    struct Case {
        int16_t h;
        int32_t value;
    } cases[] = {{10, 0}, {20, 0}, {60, 50}, {100, 100}, {109, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(TrackControl(slider, Point{20, c.h}, nullptr), kControlIndicatorPart);
        EXPECT_EQ(GetControl32BitValue(slider), c.value);
    }
    // A control of a button kind given the slider's look tracks as a slider; without a look, or with
    // the look of a button, its whole bounds is one part and a press leaves its value.
    const ControlRef kinded =
        NewControl(w, &r, "", true, 50, 0, 100, int16_t(kControlNativeKindProcBase + 209), 0);
    EXPECT_EQ(GetControlLook(kinded), 0);
    EXPECT_EQ(TrackControl(kinded, Point{20, 100}, nullptr), kControlButtonPart);
    EXPECT_EQ(GetControl32BitValue(kinded), 50);
    const int16_t look = kControlSliderProc;
    ASSERT_EQ(SetControlData(kinded, 0, kControlLookTag, sizeof look, &look), noErr);
    EXPECT_EQ(GetControlLook(kinded), kControlSliderProc);
    EXPECT_EQ(GetControlProcID(kinded), kControlNativeKindProcBase + 209) << "the definition keeps its kind";
    EXPECT_EQ(TrackControl(kinded, Point{20, 100}, nullptr), kControlIndicatorPart);
    EXPECT_EQ(GetControl32BitValue(kinded), 100);
    const int16_t round = kControlRoundButtonProc, none = 7;
    SetControlData(kinded, 0, kControlLookTag, sizeof round, &round);
    EXPECT_EQ(TrackControl(kinded, Point{20, 20}, nullptr), kControlButtonPart);
    EXPECT_EQ(GetControl32BitValue(kinded), 100);
    SetControlData(kinded, 0, kControlLookTag, sizeof none, &none);
    EXPECT_EQ(GetControlLook(kinded), 0) << "a look that names no native definition is none";
    EXPECT_EQ(GetControlLook(slider), kControlSliderProc) << "a native definition is its own look";
    // Tabs share the width: the press picks the tab under it; east-facing tabs share the height.
    const ControlRef tabs = NewControl(w, &r, "", true, 1, 1, 4, kControlTabLargeNorthProc, 0);
    EXPECT_EQ(TestControl(tabs, Point{20, 10}), 1);
    EXPECT_EQ(TestControl(tabs, Point{20, 60}), 3);
    EXPECT_EQ(TestControl(tabs, Point{20, 109}), 4);
    const ControlRef east = NewControl(w, &r, "", true, 1, 1, 2, kControlTabLargeEastProc, 0);
    EXPECT_EQ(TestControl(east, Point{25, 20}), 2);
    HiliteControl(tabs, kControlInactivePart);
    EXPECT_EQ(TestControl(tabs, Point{20, 60}), kControlNoPart);
    DisposeMenu(menu);
}

// A group box whose title is a check box toggles on a press of its title, and one whose title is a
// pop-up shows its menu there; a press anywhere else in the box is the button part and leaves the value.
TEST_F(NativeControls, GroupBoxTitlesTrackAsTheirCheckBoxOrPopup) {
    const Rect r{10, 10, 110, 200};
    const Point title{19, 22}, body{60, 100};
    for (const int16_t proc : {kControlGroupBoxCheckBoxProc, kControlGroupBoxSecondaryCheckBoxProc}) {
        SCOPED_TRACE(proc);
        const ControlRef box = NewControl(w, &r, "Options", true, 0, 0, 3, proc, 0);
        Rect t;
        ASSERT_TRUE(GetGroupBoxTitleRect(box, &t));
        EXPECT_EQ(t.top, r.top);
        EXPECT_EQ(t.left, r.left + 8);
        EXPECT_EQ(t.bottom - t.top, 18);
        EXPECT_GT(t.right - t.left, 21) << "the mark and the title";
        EXPECT_EQ(TestControl(box, title), kControlCheckBoxPart);
        EXPECT_EQ(TestControl(box, body), kControlButtonPart);
        EXPECT_EQ(TrackControl(box, title, nullptr), kControlCheckBoxPart);
        EXPECT_EQ(GetControl32BitValue(box), 1);
        EXPECT_EQ(TrackControl(box, body, nullptr), kControlButtonPart);
        EXPECT_EQ(GetControl32BitValue(box), 1) << "the box's body toggles nothing";
        EXPECT_EQ(TrackControl(box, title, nullptr), kControlCheckBoxPart);
        EXPECT_EQ(GetControl32BitValue(box), 0);
        HiliteControl(box, kControlInactivePart);
        EXPECT_EQ(TestControl(box, title), kControlNoPart);
        DisposeControl(box);
    }
    const MenuRef menu = NewMenu(20000, reinterpret_cast<ConstStr255Param>("\x00"));
    for (const char* item : {"\x03Red", "\x05Green"})
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>(item));
    const ControlRef popup = NewControl(w, &r, "", true, 1, 1, 2, kControlGroupBoxPopupButtonProc, 0);
    const uint32_t m = menu;
    SetControlData(popup, 0, kControlBevelButtonMenuHandleTag, sizeof m, &m);
    Rect t;
    ASSERT_TRUE(GetGroupBoxTitleRect(popup, &t));
    EXPECT_EQ(t.bottom - t.top, 20);
    SetPopUpChoice(2);
    EXPECT_EQ(TrackControl(popup, body, nullptr), kControlButtonPart);
    EXPECT_EQ(GetControl32BitValue(popup), 1) << "no menu shown on the box's body";
    EXPECT_EQ(TrackControl(popup, title, nullptr), kControlButtonPart);
    EXPECT_EQ(GetControl32BitValue(popup), 2);
    EXPECT_TRUE(IsGroupBoxProc(kControlGroupBoxTextTitleProc));
    const ControlRef plain = NewControl(w, &r, "Plain", true, 0, 0, 1, kControlGroupBoxTextTitleProc, 0);
    EXPECT_FALSE(GetGroupBoxTitleRect(plain, &t)) << "a text title is no control";
    DisposeMenu(menu);
}

// A control's structure and what takes a click are its bounds; only the controls that hold others
// have a content region, inside their frame.
TEST_F(NativeControls, TheMetaPartsRegionsFollowTheBounds) {
    const Rect r{10, 10, 110, 200};
    const ControlRef group = NewControl(w, &r, "", true, 0, 0, 1, kControlGroupBoxTextTitleProc, 0);
    const ControlRef push = NewControl(w, &r, "", true, 0, 0, 1, kControlPushButtonProc, 0);
    RgnHandle rgn = NewRgn();
    Rect got;
    struct Case {
        ControlRef control;
        int16_t part;
        OSStatus answer;
        Rect want;
    } cases[] = {{group, kControlStructureMetaPart, noErr, r},
                 {group, kControlClickableMetaPart, noErr, r},
                 {group, kControlContentMetaPart, noErr, Rect{11, 11, 109, 199}},
                 {push, kControlContentMetaPart, errInvalidPartCode, Rect{}},
                 {push, 5, errInvalidPartCode, Rect{}},
                 {0, kControlStructureMetaPart, errInvalidControl, Rect{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(GetControlRegion(c.control, c.part, rgn), c.answer);
        GetRegionBounds(rgn, &got);
        EXPECT_TRUE(EqualRect(&got, &c.want));
    }
    DisposeRgn(rgn);
}

}  // namespace

// ---- colour procedures and draw handlers ----

struct DrawLog {
    std::vector<std::string> steps;
};

// A handler that records itself around the rest of the chain, or passes the event on.
template <int N, bool Pass> OSStatus loghandler(EventHandlerCallRef call, EventRef event, void* data) {
    auto* log = static_cast<DrawLog*>(data);
    if (Pass) {
        log->steps.push_back("pass" + std::to_string(N));
        return eventNotHandledErr;
    }
    ControlRef c = 0;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof c, &c);
    int16_t part = 0;
    const bool haspart =
        GetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part) == noErr;
    log->steps.push_back("before" + std::to_string(N) + (c ? "" : " no control") +
                         (haspart ? " part " + std::to_string(part) : ""));
    const OSStatus next = CallNextEventHandler(call, event);
    log->steps.push_back("after" + std::to_string(N) + (next == noErr ? "" : " failed"));
    return noErr;
}

void owndraw(ControlRef, void* data) {
    static_cast<DrawLog*>(data)->steps.push_back("own");
}

TEST_F(BarFixture, DrawEventsGoThroughTheHandlersNewestFirstAndDrawOnce) {
    DrawLog log;
    // Without handlers the control's own drawing answers the event.
    EXPECT_EQ(SendControlDrawEvent(bar, 0, owndraw, &log), noErr);
    EXPECT_EQ(log.steps, std::vector<std::string>{"own"});
    EXPECT_EQ(InstallControlDrawHandler(bar, loghandler<1, false>, &log), noErr);
    EXPECT_EQ(InstallControlDrawHandler(bar, loghandler<2, true>, &log), noErr);
    EXPECT_EQ(InstallControlDrawHandler(bar, loghandler<3, false>, &log), noErr);
    EXPECT_EQ(CountControlDrawHandlers(bar), 3);
    log.steps.clear();
    EXPECT_EQ(SendControlDrawEvent(bar, 0, owndraw, &log), noErr);
    const std::vector<std::string> whole{"before3", "pass2", "before1", "own", "after1", "after3"};
    EXPECT_EQ(log.steps, whole);
    // A part's draw carries the part.
    log.steps.clear();
    SendControlDrawEvent(bar, kControlUpButtonPart, owndraw, &log);
    EXPECT_EQ(log.steps.front(), "before3 part 20");
    EXPECT_EQ(InstallControlDrawHandler(bar, nullptr, nullptr), paramErr);
    EXPECT_EQ(InstallControlDrawHandler(0, loghandler<1, false>, &log), errInvalidControl);
    EXPECT_EQ(SendControlDrawEvent(0, 0, owndraw, &log), errInvalidControl);
}

// A colour procedure that sets up a red background for the set-up message, and nothing for a control
// it is told to refuse.
ControlRef refused = 0;
OSStatus redbehind(ControlRef control, int16_t message, int16_t, bool) {
    if (message != kControlMsgSetUpBackground || control == refused) return 1;
    const RGBColor red{0xFFFF, 0, 0};
    RGBBackColor(&red);
    return noErr;
}

TEST_F(BarFixture, TheColourProcedureSetsUpTheBackgroundTheControlKeeps) {
    RGBColor c{};
    EXPECT_FALSE(SetUpControlBackground(bar, 32, true));  // no procedure: no background of its own
    EXPECT_FALSE(GetControlBackgroundColor(bar, &c));
    EXPECT_EQ(SetControlColorProc(bar, redbehind), noErr);
    EXPECT_EQ(GetControlColorProc(bar), redbehind);
    ASSERT_TRUE(SetUpControlBackground(bar, 32, true));
    ASSERT_TRUE(GetControlBackgroundColor(bar, &c));
    EXPECT_EQ(c.red, 0xFFFF);
    EXPECT_EQ(c.green, 0);
    // A procedure that sets up none drops the kept colour, and so does taking the procedure away.
    refused = bar;
    EXPECT_FALSE(SetUpControlBackground(bar, 32, true));
    EXPECT_FALSE(GetControlBackgroundColor(bar, &c));
    refused = 0;
    SetUpControlBackground(bar, 32, true);
    SetControlColorProc(bar, nullptr);
    EXPECT_FALSE(GetControlBackgroundColor(bar, &c));
    EXPECT_EQ(SetControlColorProc(0, redbehind), errInvalidControl);
    EXPECT_FALSE(SetUpControlBackground(0, 32, true));
}

namespace {

OSStatus takeseven(ControlRef, uint32_t item, OSType, void*, bool set) {
    return set && item == 7 ? OSStatus(0) : errDataBrowserPropertyNotSupported;
}
bool acceptsodd(ControlRef, uint32_t item) {
    return item % 2 == 1;
}

}  // namespace

// A data browser asks its owner through the record it was given: a set property, a drop; only a data
// browser takes a record, and only one of the latest version.
TEST_F(BarFixture, ADataBrowserAsksItsOwnerThroughItsCallbacks) {
    const Rect r{10, 10, 100, 200};
    const ControlRef browser = NewControl(w, &r, "", true, 0, 0, 0, kControlDataBrowserProc, 0);
    char data[] = "x";
    EXPECT_EQ(SetDataBrowserItemData(browser, 7, FourCC("0001"), data), errDataBrowserPropertyNotSupported);
    EXPECT_FALSE(DataBrowserAcceptsDrag(browser, 1));
    DataBrowserCallbacks callbacks;
    ASSERT_EQ(InitDataBrowserCallbacks(&callbacks), noErr);
    callbacks.itemData = takeseven;
    callbacks.acceptDrag = acceptsodd;
    EXPECT_EQ(SetDataBrowserCallbacks(bar, &callbacks), errInvalidControl);
    DataBrowserCallbacks old = callbacks;
    old.version = 0;
    EXPECT_EQ(SetDataBrowserCallbacks(browser, &old), paramErr);
    ASSERT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
    EXPECT_EQ(SetDataBrowserItemData(browser, 7, FourCC("0001"), data), noErr);
    EXPECT_EQ(SetDataBrowserItemData(browser, 8, FourCC("0001"), data), errDataBrowserPropertyNotSupported);
    EXPECT_TRUE(DataBrowserAcceptsDrag(browser, 3));
    EXPECT_FALSE(DataBrowserAcceptsDrag(browser, 4));
    EXPECT_FALSE(IsAutomaticControlDragTrackingEnabledForWindow(w));
    EXPECT_EQ(SetAutomaticControlDragTrackingEnabledForWindow(w, true), noErr);
    EXPECT_TRUE(IsAutomaticControlDragTrackingEnabledForWindow(w));
    EXPECT_EQ(SetAutomaticControlDragTrackingEnabledForWindow(0, true), paramErr);
}

// Columns sized automatically: each its minimum, the rest shared evenly below the maximums, never past
// them; when the minimums do not fit each keeps its minimum. Before, each shows at its maximum.
TEST_F(BarFixture, ADataBrowsersColumnsShareItsWidthBetweenTheirLimits) {
    const Rect r{10, 10, 100, 260};
    const ControlRef browser = NewControl(w, &r, "", true, 0, 0, 0, kControlDataBrowserProc, 0);
    // title, property, type, flags, minimum, maximum, justification
    SetControlDataText(browser, 1, kControlDataBrowserColumnTag, "Name\t0001\ttext\t0\t80\t200\t0");
    SetControlDataText(browser, 2, kControlDataBrowserColumnTag, "Size\t0002\ttext\t0\t20\t100\t0");
    SetControlDataText(browser, 3, kControlDataBrowserColumnTag, "Kind\t0003\ttext\t0\t30\t30\t0");
    auto widths = [&] {
        std::vector<int16_t> out;
        for (int16_t k = 1; k <= 3; k++) {
            int16_t w = -1;
            EXPECT_EQ(GetDataBrowserListViewColumnWidth(browser, k, &w), noErr);
            out.push_back(w);
        }
        return out;
    };
    EXPECT_EQ(widths(), (std::vector<int16_t>{200, 100, 30}));
    EXPECT_FALSE(IsDataBrowserAutoSizing(browser));
    ASSERT_EQ(AutoSizeDataBrowserListViewColumns(browser), noErr);
    EXPECT_TRUE(IsDataBrowserAutoSizing(browser));
    // 250 wide: 120 left after the minimums, 60 each for the two that can grow.
    EXPECT_EQ(widths(), (std::vector<int16_t>{140, 80, 30}));
    // 400 wide: the second stops at 100 and the first takes the rest up to 200.
    const Rect wide{10, 10, 100, 410};
    SetControlBounds(browser, &wide);
    EXPECT_EQ(widths(), (std::vector<int16_t>{200, 100, 30}));
    const Rect narrow{10, 10, 100, 60};
    SetControlBounds(browser, &narrow);
    EXPECT_EQ(widths(), (std::vector<int16_t>{80, 20, 30}));
    int16_t w = 0;
    EXPECT_EQ(GetDataBrowserListViewColumnWidth(browser, 4, &w), paramErr);
    EXPECT_EQ(GetDataBrowserListViewColumnWidth(bar, 1, &w), errInvalidControl);
    EXPECT_EQ(AutoSizeDataBrowserListViewColumns(bar), errInvalidControl);
}
