// The ruler control: its data, its drawing (golden images), the limits and steps of a drag, and a
// marker dragged by scripted mouse events writing the paragraph's indents.
#include "runtime/fieldext/rulerRT.h"

#include "platform/toolbox/Feedback.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/types/layouts.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/textengine/weseamRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr Fixed pts(int32_t n) {
    return Fixed(uint32_t(n) << 16);
}

// A window at 100,100 (global) with a text instance whose text starts 20 pixels in, and a ruler over
// the top 31 pixels bound to it (the field's text margin 20 from the control's left edge).
struct RulerFixture : wetest::EngineFixture {
    WindowRef window = 0;
    WEReference we = 0;
    ControlRef ruler = 0;
    GrafPtr saved = 0;
    KeepState<TextEngineSeam*> keep{mainglobals.seams.textengine};
    void SetUp() override {
        wetest::EngineFixture::SetUp();
        // The field's text margin is kept through the engine seam.
        mainglobals.seams.textengine = &weengine();
        GetPort(&saved);
        const Rect bounds{100, 100, 260, 440};
        window = CreateNewWindow(6, 0, 1024, &bounds);
        SetPort(GetWindowPort(window));
        const LongRect dest{31, 20, 160, 320};
        ASSERT_EQ(WENew(&dest, &dest, 0, &we), noErr);
        ASSERT_EQ(WEUseText(tvhandles::hand("first paragraph\rsecond paragraph"), we), noErr);
        WECalText(we);
        SetWERecSpotMargin(we, 20 << 16);  // 20 across, 0 down
    }
    void TearDown() override {
        if (ruler) DisposeControl(ruler);
        if (we) WEDispose(we);
        DisposeWindow(window);
        SetPort(saved);
        wetest::EngineFixture::TearDown();
    }
    void make(int16_t units, Fixed left, Fixed right, Fixed first) {
        WESetSelection(0, 0, we);
        WESetOneAttribute(-1, -1, FourCC("lein"), &left, 4, we);
        WESetOneAttribute(-1, -1, FourCC("riin"), &right, 4, we);
        WESetOneAttribute(-1, -1, FourCC("fidt"), &first, 4, we);
        RulerOptions o{};
        o.flags = kRulerOptionsOfFields;
        o.we = we;
        o.minTextWidth = kRulerMinTextWidth;
        o.units = units;
        const Rect strip{0, 0, 31, 340};
        ASSERT_EQ(CreateRulerControl(window, &strip, &o, &ruler), 0);
        ASSERT_NE(GetRulerDataRec(ruler), nullptr);
        UpdateRulerIndents(GetRulerDataRec(ruler));
        UpdateRulerTabs(GetRulerDataRec(ruler));
        ShowControl(ruler);
    }
    Fixed attribute(OSType tag, int32_t offset) {
        Fixed v = 0;
        WEGetOneAttribute(offset, tag, &v, 4, we);
        return v;
    }
    // Presses at the point (window coordinates), moves through the points and releases at the last.
    int16_t drag(Point down, std::initializer_list<Point> moves) {
        const Point g{int16_t(down.v + 100), int16_t(down.h + 100)};
        const EventRecord press{mouseDown, 0, TickCount(), g, 0};
        PostHeadlessEvent(&press);
        EventRecord e;
        WaitNextEvent(uint16_t(1u << mouseDown), &e, 0);
        Point last = g;
        for (Point m : moves) {
            last = Point{int16_t(m.v + 100), int16_t(m.h + 100)};
            const EventRecord move{osEvt, mouseMovedMessage, TickCount(), last, btnState};
            PostHeadlessEvent(&move);
        }
        const EventRecord up{mouseUp, 0, TickCount(), last, 0};
        PostHeadlessEvent(&up);
        const int16_t part = TrackControl(ruler, down, nullptr);
        while (HeadlessEventCount()) WaitNextEvent(everyEvent, &e, 0);
        return part;
    }
};

TEST_F(RulerFixture, TheRulerDrawsItsScaleMarginsAndMarkers) {
    struct Case {
        const char* name;
        int16_t units;
        bool active;
    };
    const Case cases[] = {{"ruler_inches", kRulerInches, true},
                          {"ruler_centimetres_inactive", kRulerCentimetres, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.units, pts(36), pts(18), pts(-18));
        if (!c.active) HiliteControl(ruler, kControlInactivePart);
        Draw1Control(ruler);
        const Rect area{0, 0, 31, 340};
        GWorldPtr world{};
        ASSERT_EQ(NewGWorld(&world, 32, &area, nilhandle, GDHandle{}, 0), 0);
        CGrafPtr port;
        GDHandle device;
        GetGWorld(&port, &device);
        SetGWorld(world, GDHandle{});
        CopyBits(GetPortBitMapForCopyBits(GetWindowPort(window)), GetPortBitMapForCopyBits(world), &area,
                 &area, srcCopy, nilhandle);
        EXPECT_EQ(golden::compare(c.name), "");
        SetGWorld(port, device);
        DisposeGWorld(world);
        DisposeControl(ruler);
        ruler = 0;
    }
}

// Positive values go to the nearest step (a half down), negative ones toward zero; unknown units keep it.
TEST(RulerSnap, DiscreteDragsSnapToTheUnitsStep) {
    struct Case {
        int16_t units;
        Fixed value, snapped;
    };
    const Case cases[] = {
        {kRulerInches, pts(13), pts(9)},       {kRulerInches, pts(14), pts(18)},
        {kRulerInches, pts(-14), pts(-9)},     {kRulerInches, pts(9) / 2, 0},
        {kRulerCentimetres, pts(11), pts(14)}, {kRulerPoints, pts(104), pts(100)},
        {kRulerPicas, pts(19), pts(24)},       {7, pts(13), pts(13)},
    };
    for (const Case& c : cases) {
        Fixed v = c.value;
        MakeIndicatorDragDiscrete(c.units, &v);
        EXPECT_EQ(v, c.snapped) << c.units << " " << (c.value >> 16);
    }
}

TEST_F(RulerFixture, DataByTagAndTheValueText) {
    make(kRulerInches, pts(36), 0, 0);
    RulerOptions o{};
    EXPECT_EQ(SetControlData(ruler, 0, FourCC("RUod"), 23, &o), errDataSizeMismatch);
    int32_t size = 0;
    uint8_t buf[24];
    EXPECT_EQ(GetControlData(ruler, 0, FourCC("RUod"), 24, buf, &size), errDataNotSupported);
    const int16_t picas = kRulerPicas;
    EXPECT_EQ(SetControlData(ruler, 0, FourCC("RUrt"), 1, &picas), errDataSizeMismatch);
    EXPECT_EQ(SetControlData(ruler, 0, FourCC("RUrt"), 2, &picas), 0);
    int16_t units = -1;
    EXPECT_EQ(GetControlData(ruler, 0, FourCC("RUrt"), 2, &units, &size), 0);
    EXPECT_EQ(units, kRulerPicas);
    EXPECT_EQ(size, 2);
    WEReference bound = 0;
    EXPECT_EQ(GetControlData(ruler, 0, FourCC("RUwe"), 4, &bound, &size), 0);
    EXPECT_EQ(bound, we);
    struct Case {
        int16_t units;
        Fixed value;
        const char* text;
    };
    const Case cases[] = {{kRulerInches, pts(36), "0.500 in"},
                          {kRulerCentimetres, pts(-14), "-0.500 cm"},
                          {kRulerPoints, pts(36), "36 pt"},
                          {kRulerPicas, pts(18), "1.50 pi"},
                          {kRulerInches, 0, "0.000 in"}};
    RulerDataRec r = *GetRulerDataRec(ruler);
    for (const Case& c : cases) {
        r.units = c.units;
        Str255 s;
        ASSERT_EQ(GetPascalStringFromFixedValue(c.value, &r, s), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 1), s[0]), c.text);
        Fixed back = 1;
        GetFixedValueFromPascalString(&back, &r, s);
        EXPECT_EQ(back, c.value) << c.text;
    }
    r.units = 9;
    Str255 s;
    EXPECT_NE(GetPascalStringFromFixedValue(pts(1), &r, s), 0);
}

// The limits keep the minimum text width (72) between the left markers and the right indent.
TEST_F(RulerFixture, DragLimitsKeepTheMinimumTextWidth) {
    make(kRulerInches, pts(10), pts(30), pts(20));
    Rect c;
    ASSERT_TRUE(GetIndicatorDragCostraintRect(kRulerHangingPart, ruler, &c));
    EXPECT_EQ(c.left, 20);
    EXPECT_EQ(c.right, 320 - 72 - 30);
    ASSERT_TRUE(GetIndicatorDragCostraintRect(kRulerRightPart, ruler, &c));
    EXPECT_EQ(c.left, 20 + 72 + 10 + 20);
    ASSERT_TRUE(GetIndicatorDragCostraintRect(kRulerLeftBoxPart, ruler, &c));
    EXPECT_EQ(c.right, 320 - 72 - 30 - 20);
    EXPECT_FALSE(GetIndicatorDragCostraintRect(5, ruler, &c));
}

TEST_F(RulerFixture, DraggingTheHangingMarkerKeepsTheFirstLineInPlace) {
    make(kRulerInches, 0, 0, 0);
    // The hanging marker at the text's left edge (x 20), its triangle in rows 14 to 24.
    ASSERT_EQ(GetPartPointedTo(Point{19, 20}, ruler), kRulerHangingPart);
    EXPECT_EQ(drag(Point{19, 20}, {{19, 25}, {19, 29}}), kRulerHangingPart);
    EXPECT_EQ(attribute(FourCC("lein"), 0), pts(9));
    EXPECT_EQ(attribute(FourCC("fidt"), 0), pts(-9));
    EXPECT_EQ(attribute(FourCC("lein"), 20), 0);  // the second paragraph keeps its indents
    EXPECT_EQ(GetRulerDataRec(ruler)->draggedPart, 0);
}

TEST_F(RulerFixture, TheRightMarkerAndTheLeftBoxWriteTheirIndentOnRelease) {
    make(kRulerPoints, pts(40), 0, pts(-20));
    // The right marker at 320: dragged 31 points in, snapped to 30.
    EXPECT_EQ(drag(Point{19, 320}, {{19, 289}}), kRulerRightPart);
    EXPECT_EQ(attribute(FourCC("riin"), 0), pts(30));
    // The box under the hanging marker (x 60, rows 23 to 30) moves the left indent alone: dragged left
    // it stops 20 points from the text's edge because the first line hangs 20 points out.
    EXPECT_EQ(drag(Point{27, 60}, {{27, 21}}), kRulerLeftBoxPart);
    EXPECT_EQ(attribute(FourCC("lein"), 0), pts(20));
    EXPECT_EQ(attribute(FourCC("fidt"), 0), pts(-20));
}

// The help tag of a marker: its rectangle on the screen and its two texts; none away from the markers,
// nothing for another request, an error for a control without ruler data. Every ruler installs the
// procedure, and its help-tags option switches the program's tags.
TEST_F(RulerFixture, HelpTagsNameTheMarkerUnderTheMouse) {
    make(kRulerInches, pts(18), 0, 0);
    auto text = [](const HMHelpContent& c) {
        EXPECT_EQ(c.contentType, kHMStrResContent);
        Str255 s;
        GetIndString(s, c.tagStringRes.hmmResID, c.tagStringRes.hmmIndex);
        return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
    };
    HMHelpContentRec tag{};
    int16_t provided = -1;
    ASSERT_EQ(RulerIndicatorHelpContentProc(ruler, Point{119, 138}, kHMSupplyContent, &provided, &tag),
              noErr);
    EXPECT_EQ(provided, kHMContentProvided);
    EXPECT_EQ(tag.version, kMacHelpVersion);
    EXPECT_EQ(tag.absHotRect.top, 114);
    EXPECT_EQ(tag.absHotRect.left, 133);
    EXPECT_EQ(tag.tagSide, kRulerHelpTagSide);
    EXPECT_EQ(text(tag.content[kHMMinimumContentIndex]), "Left indent");
    EXPECT_GT(text(tag.content[kHMMaximumContentIndex]).size(), std::string("Left indent").size());
    EXPECT_EQ(RulerIndicatorHelpContentProc(ruler, Point{103, 300}, kHMSupplyContent, &provided, &tag),
              noErr);
    EXPECT_EQ(provided, kHMContentNotProvided);
    provided = -1;
    EXPECT_EQ(RulerIndicatorHelpContentProc(ruler, Point{119, 138}, kHMDisposeContent, &provided, &tag),
              noErr);
    EXPECT_EQ(provided, -1);
    const Rect elsewhere{40, 0, 60, 20};
    const ControlRef plain = NewControl(window, &elsewhere, "", true, 0, 0, 1, kControlPushButtonProc, 0);
    EXPECT_EQ(RulerIndicatorHelpContentProc(plain, Point{150, 110}, kHMSupplyContent, &provided, &tag),
              kRulerNoDataHelpErr);
    DisposeControl(plain);

    // The window shows the tag the installed procedure gives, in its own coordinates.
    std::string shown;
    Rect hot{};
    ASSERT_TRUE(HMTagAtPoint(window, Point{19, 38}, &shown, &hot));
    EXPECT_EQ(shown, "Left indent");
    EXPECT_EQ(hot.top, 14);
    EXPECT_EQ(hot.left, 33);
    EXPECT_EQ(HMGetTagDelay(), 800u);
    EXPECT_FALSE(HMTagAtPoint(window, Point{3, 200}, &shown, &hot));
    RulerOptions off{};
    off.flags = kRulerOptionHelpTags;
    off.helpTags = 0;
    SetRulerOptions(ruler, &off);
    EXPECT_FALSE(HMTagAtPoint(window, Point{19, 38}, &shown, &hot));
    off.helpTags = 1;
    SetRulerOptions(ruler, &off);
    EXPECT_TRUE(HMTagAtPoint(window, Point{19, 38}, &shown, &hot));
}

// The values window follows the mouse but stays on the desktop (one 1024-pixel screen).
TEST_F(RulerFixture, TheValuesWindowStaysOnTheDesktop) {
    make(kRulerInches, 0, 0, 0);
    struct Case {
        int16_t mouse, width, left;
    };
    const Case cases[] = {{50, 80, 160}, {330, 80, 440}, {330, 900, 124}, {330, 1500, 0}};
    for (const Case& c : cases) {
        const Point at = PlaceValuesWindow(Point{20, c.mouse}, ruler, c.width);
        EXPECT_EQ(at.h, c.left) << c.mouse << " " << c.width;
        EXPECT_EQ(at.v, 112);
    }
}

// A click away from the markers, and a marker released where it was pressed, write nothing.
TEST_F(RulerFixture, AClickThatChangesNothingWritesNothing) {
    make(kRulerInches, pts(18), 0, 0);
    mainglobals.appshell.openfieldtext = we;
    mainglobals.appshell.openfieldchanged = 0;
    EXPECT_EQ(drag(Point{3, 200}, {}), 0);
    // Out and back: the value at the release is the one of the press.
    EXPECT_EQ(drag(Point{19, 38}, {{19, 60}, {19, 38}}), 0);
    EXPECT_EQ(attribute(FourCC("lein"), 0), pts(18));
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 0);
    // A change marks the open field changed.
    EXPECT_EQ(drag(Point{19, 38}, {{19, 47}}), kRulerHangingPart);
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 1);
    mainglobals.appshell.openfieldtext = 0;
    mainglobals.appshell.openfieldchanged = 0;
}

// A marker drag is heard as the theme's slider drag while the ruler's drag sounds are on; a click away
// from the markers and a ruler without drag sounds make none.
TEST_F(RulerFixture, AMarkerDragPlaysTheDragSoundWhenTheRulerHasDragSounds) {
    make(kRulerInches, pts(18), 0, 0);
    for (uint8_t sounds : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(sounds));
        RulerOptions o{};
        o.flags = kRulerOptionDragSounds;
        o.dragSounds = sounds;
        SetRulerOptions(ruler, &o);
        const uint32_t before = ThemeDragSoundCount();
        EXPECT_EQ(drag(Point{3, 200}, {}), 0);
        EXPECT_EQ(ThemeDragSoundCount(), before);
        drag(Point{19, 38}, {{19, 47}});
        EXPECT_EQ(ThemeDragSoundCount(), before + sounds);
        EXPECT_EQ(ThemeDragSoundPlaying(), 0u);
    }
}

// A field lower than the ruler strip shows only the part of the ruler image inside it: nothing is drawn
// below the field.
TEST_F(RulerFixture, TheRulerImageStaysWithinALowField) {
    KeepState<WindowRef> keepwindow{mainglobals.appshell.currwind.window};
    mainglobals.appshell.currwind.window = window;
    SpotRecord spot{};
    uint8_t* b = reinterpret_cast<uint8_t*>(&spot);
    const int16_t style = 300, kind = 2;
    std::memcpy(b + spottypeoff, &style, 2);
    std::memcpy(b + spotkindoff, &kind, 2);
    b[spotflags2off] = spotflag2showruler;
    const Rect bounds{10, 10, 30, 300};
    std::memcpy(b + spotboundsoff, &bounds, sizeof bounds);
    const Rect all{0, 0, 160, 340};
    EraseRect(&all);
    wefakerulercontrol(b, we, true);
    auto drawn = [](int16_t h, int16_t v) {
        RGBColor c{};
        GetCPixel(h, v, &c);
        return !(c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF);
    };
    EXPECT_TRUE(drawn(150, 15)) << "the ruler inside the field";
    for (int16_t v : {int16_t(30), int16_t(35), int16_t(40)}) EXPECT_FALSE(drawn(150, v)) << v;
}

}  // namespace
