// The live controls of native-control spots in a player's card window: made when the spot is drawn,
// parked or left live by kind, refreshed from the spot when a script sets its value and range, rebuilt
// when its settings change, disposed with their values written back when the card is left.
#include "runtime/rendering/controlspotRT.h"

#include "platform/events/Events.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/toolbox/Controls.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/renderingown.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace playerkit;

const char kManifest[] = "project\n"
                         "window \"Live\" rect 100,100,300,400\n"
                         "background \"B\"\n"
                         "button \"BG\" rect 150,20,170,120\n"
                         "card \"C\" background \"B\"\n"
                         "button \"S\" rect 20,20,40,200\n"
                         "button \"T\" rect 60,20,80,200\n"
                         "card \"D\" background \"B\"\n";

struct LiveControls : ::testing::Test {
    TempProject project{"livecontrols", kManifest, {}};
    PlayerRun run;
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startbuilt(project)); }
    WindRecord& w() { return mainglobals.appshell.currwind; }
    SpotRecord spot(Handle list, int16_t index) {
        SpotRecord s{};
        getspotat(list, index, &s);
        return s;
    }
    ControlRef control(Handle list, int16_t index) {
        const SpotRecord s = spot(list, index);
        return ControlRef(uint32_t(peek32(&s, spotcontroloff)));
    }
    int16_t stored(int16_t index, size_t off) {
        const SpotRecord s = spot(w().cardspots, index);
        return peek16(&s, off);
    }
    bool IsVisibleLive(ControlRef c) {
        Rect b;
        GetControlBounds(c, &b);
        return IsValidControlHandle(c) && IsControlVisible(c) && !EqualRect(&b, &kEmptyControlRect);
    }
    bool parked(ControlRef c) {
        Rect b;
        GetControlBounds(c, &b);
        return EqualRect(&b, &kEmptyControlRect) && !IsControlVisible(c);
    }
};

TEST_F(LiveControls, AScriptsValueAndRangeReachTheControlAndTheSpot) {
    typed("set the style of button \"S\" to slider");
    ControlRef c = control(w().cardspots, 0);
    ASSERT_TRUE(IsValidControlHandle(c)) << "the redraw made the slider's control";
    EXPECT_EQ(GetControlProcID(c), kControlNativeKindProcBase + buttonslider);
    EXPECT_TRUE(parked(c)) << "a slider is parked between draws";
    EXPECT_EQ(GetControl32BitMaximum(c), 100);
    EXPECT_EQ(GetControl32BitValue(c), 50);
    typed("set the currentValue of button \"S\" to 30");
    typed("set the maximumValue of button \"S\" to 40");
    EXPECT_EQ(control(w().cardspots, 0), c) << "refreshed, not rebuilt";
    EXPECT_EQ(GetControl32BitValue(c), 30);
    EXPECT_EQ(GetControl32BitMaximum(c), 40);
    EXPECT_EQ(stored(0, spotcontrolvalueoff), 30);
    EXPECT_EQ(stored(0, spotcontrolmaxoff), 40);
    typed("set the minimumValue of button \"S\" to 35");
    EXPECT_EQ(GetControl32BitValue(c), 35) << "the value shown is clamped to the range";
    EXPECT_EQ(stored(0, spotcontrolvalueoff), 30) << "the spot keeps what the script set";

    // A change of the settings the control is built from gives a new control.
    typed("set the orientation of button \"S\" to upLeft");
    const ControlRef rebuilt = control(w().cardspots, 0);
    EXPECT_NE(rebuilt, c);
    EXPECT_FALSE(IsValidControlHandle(c));
    EXPECT_TRUE(IsValidControlHandle(rebuilt));
}

TEST_F(LiveControls, TheRicherKindsComeFromTheirBuildersAndTheOthersNameTheirWidget) {
    // A pop-up is its builder's: its menu from popupData, its best width on the control while the
    // spot keeps its own rectangle; its control and its menu go after the draw.
    typed("set the style of button \"T\" to popupMenu");
    typed("define popupData of button \"T\" as \"Red\" & return & \"Green\" & return & \"Blue\"");
    typed("set the autoWidth of button \"T\" to true");
    SpotRecord t = spot(w().cardspots, 1);
    const Rect stored = spotbounds(&t);
    mainglobals.rendering.pass.drawlist = w().cardspots;
    const ControlRef popup = docontrolup(&t, 0);
    mainglobals.rendering.pass.drawlist = Handle{};
    ASSERT_TRUE(IsValidControlHandle(popup));
    EXPECT_EQ(GetControlProcID(popup), kControlPopupButtonProc);
    EXPECT_EQ(int32_t(GetControlReference(popup)), spotid(&t));
    uint32_t menu = 0;
    int32_t n = 0;
    ASSERT_EQ(GetControlData(popup, 0, kControlBevelButtonMenuHandleTag, 4, &menu, &n), noErr);
    EXPECT_EQ(CountMenuItems(menu), 3);
    EXPECT_EQ(GetControl32BitMaximum(popup), 3);
    Rect b;
    GetControlBounds(popup, &b);
    EXPECT_EQ(b.left, stored.left);
    EXPECT_LT(b.right - b.left, stored.right - stored.left) << "the control at its best width";
    EXPECT_EQ(b.bottom - b.top, 20);
    const Rect kept = spotbounds(&t);
    EXPECT_TRUE(EqualRect(&stored, &kept)) << "the spot keeps its rectangle";
    EXPECT_EQ(docontrolup(&t, 0), popup) << "refreshed, not rebuilt";
    docontroldown(&t);
    EXPECT_FALSE(IsValidControlHandle(popup));
    EXPECT_FALSE(IsValidMenu(menu)) << "the menu went with its control";

    // Tabs take their names from tabData (the next draw builds them anew); the draws after it refresh
    // the same control.
    typed("set the style of button \"T\" to tabs");
    typed("define tabData of button \"T\" as \"One\" & return & \"Two\"");
    typed("set the currentValue of button \"T\" to 2");
    const ControlRef tabs = control(w().cardspots, 1);
    ASSERT_TRUE(IsValidControlHandle(tabs));
    EXPECT_EQ(CountControlItems(tabs), 2);
    EXPECT_EQ(GetControlDataText(tabs, 2, kControlItemTitleTag), "Two");
    EXPECT_EQ(GetControl32BitValue(tabs), 2);
    typed("set the currentValue of button \"T\" to 1");
    EXPECT_EQ(control(w().cardspots, 1), tabs);
    EXPECT_EQ(GetControl32BitValue(tabs), 1);

    // A segmented control sits where its builder centred it in the spot, and moves with the spot.
    typed("set the style of button \"T\" to segmented");
    typed("define segmentData of button \"T\" as \"A\" & return & \"B\"");
    typed("set the currentValue of button \"T\" to 1");
    const ControlRef seg = control(w().cardspots, 1);
    ASSERT_TRUE(IsValidControlHandle(seg));
    Rect at, tagged;
    uint32_t size = 0;
    ASSERT_EQ(GetControlProperty(seg, creatorDAVA, tagRect, sizeof tagged, &size, &tagged), noErr);
    at = tagged;
    EXPECT_LT(at.right - at.left, 180) << "its best width, not the spot's";
    EXPECT_EQ((at.left + at.right) / 2, 110);
    typed("set the rect of button \"T\" to 40,60,220,80");
    SpotRecord moved = spot(w().cardspots, 1);
    EXPECT_EQ(docontrolup(&moved, 0), seg) << "moved, not rebuilt";
    ASSERT_EQ(GetControlProperty(seg, creatorDAVA, tagRect, sizeof tagged, &size, &tagged), noErr);
    EXPECT_EQ(tagged.left, at.left + 20);
    EXPECT_EQ(tagged.top, at.top);

    // A kind without a builder keeps its kind in its definition and names the widget it shows as; the
    // kinds that live on the card between draws name none (the card draws them).
    struct Row {
        const char* style;
        int16_t look;
    } rows[] = {{"slider", kControlSliderProc},
                {"round", kControlRoundButtonProc},
                {"progressBar", 0},
                {"chasingArrows", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        typed(std::string("set the style of button \"S\" to ") + row.style);
        SpotRecord s = spot(w().cardspots, 0);
        const ControlRef c = docontrolup(&s, 0);
        ASSERT_TRUE(IsValidControlHandle(c));
        EXPECT_EQ(GetControlProcID(c), kControlNativeKindProcBase + spottype(&s));
        EXPECT_EQ(GetControlLook(c), row.look);
        docontroldown(&s);
        putspotat(w().cardspots, 0, &s);
    }
}

// A group box is made by its user properties: with "popupData" its title is a pop-up of those items
// (range 1 to their count, the item named by its title chosen), else with "checkbox" a check box
// showing its value (range 0 to 3), else its text (range 0 to 1, value 0); its menu goes with it.
TEST_F(LiveControls, AGroupBoxsTitleIsAPopupACheckBoxOrItsText) {
    struct Row {
        const char* style;
        const char* define;
        int16_t proc, minimum, maximum, value;
    } rows[] = {
        {"primaryGroup", "", kControlGroupBoxTextTitleProc, 0, 1, 0},
        {"secondaryGroup", "", kControlGroupBoxSecondaryTextTitleProc, 0, 1, 0},
        {"primaryGroup", "checkbox", kControlGroupBoxCheckBoxProc, 0, 3, 2},
        {"secondaryGroup", "checkbox", kControlGroupBoxSecondaryCheckBoxProc, 0, 3, 2},
        {"primaryGroup", "popupData", kControlGroupBoxPopupButtonProc, 1, 3, 2},
        {"secondaryGroup", "popupData", kControlGroupBoxSecondaryPopupButtonProc, 1, 3, 2},
    };
    typed("set the showName of button 1 to true");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.style) + " " + row.define);
        // Each property is defined once, on its primary row: "popupData" wins over "checkbox".
        typed(std::string("set the style of button 1 to ") + row.style);
        if (*row.define && row.proc < kControlGroupBoxSecondaryTextTitleProc)
            typed(std::string("define ") + row.define + " of button 1");
        if (row.minimum)
            typed("set the popupData of button 1 to \"Red\" & return & \"Green\" & return & \"Blue\"");
        typed("set the name of button 1 to \"Green\"");
        if (*row.define) typed("set the currentValue of button 1 to 2");
        SpotRecord s = spot(w().cardspots, 0);
        mainglobals.rendering.pass.drawlist = w().cardspots;
        const ControlRef c = docontrolup(&s, 0);
        mainglobals.rendering.pass.drawlist = Handle{};
        ASSERT_TRUE(IsValidControlHandle(c));
        EXPECT_EQ(GetControlProcID(c), row.proc);
        EXPECT_EQ(peek16(&s, spotcontrolminoff), row.minimum);
        EXPECT_EQ(peek16(&s, spotcontrolmaxoff), row.maximum);
        EXPECT_EQ(peek16(&s, spotcontrolvalueoff), row.value);
        EXPECT_EQ(GetControl32BitValue(c), row.value);
        uint32_t menu = 0;
        int32_t n = 0;
        const bool menued = GetControlData(c, 0, kControlBevelButtonMenuHandleTag, 4, &menu, &n) == noErr;
        EXPECT_EQ(menued, row.proc == kControlGroupBoxPopupButtonProc ||
                              row.proc == kControlGroupBoxSecondaryPopupButtonProc);
        dumpspotcontrol(&s);
        putspotat(w().cardspots, 0, &s);
        if (menued) {
            EXPECT_FALSE(IsValidMenu(menu)) << "the menu went with its control";
        }
    }
}

// A group box's title check box or pop-up stands in the gap of its frame's top edge, which runs
// through the title's middle: the check box shows the value, the pop-up its blue arrows.
TEST_F(LiveControls, AGroupBoxsTitleControlIsDrawnInTheGapOfItsFrame) {
    typed("set the rect of button 1 to 20,20,200,120");
    typed("set the style of button 1 to primaryGroup");
    typed("set the showName of button 1 to true");
    typed("set the name of button 1 to \"Options\"");
    auto pixel = [](const golden::Image& im, int v, int h) {
        const size_t at = (size_t(v) * size_t(im.width) + size_t(h)) * 3;
        return RGBColor{uint16_t(im.rgb[at] * 257), uint16_t(im.rgb[at + 1] * 257),
                        uint16_t(im.rgb[at + 2] * 257)};
    };
    auto blue = [](RGBColor c) { return c.blue > 0xE000 && c.red < 0x6000; };
    // The blue pixels of the title's band, left of the frame's right edge.
    auto blues = [&](const golden::Image& im) {
        int n = 0;
        for (int v = 20; v < 40; v++)
            for (int h = 20; h < 190; h++) n += blue(pixel(im, v, h)) ? 1 : 0;
        return n;
    };
    SetPort(GetWindowPort(w().window));
    EXPECT_EQ(blues(golden::capture()), 0) << "a text title";
    typed("define checkbox of button 1");
    typed("set the currentValue of button 1 to 1");
    SetPort(GetWindowPort(w().window));
    golden::Image shot = golden::capture();
    // The check box's 12-pixel mark, on, at the left of the title's 18 rows (20 to 38).
    EXPECT_TRUE(blue(pixel(shot, 26, 30)));
    EXPECT_FALSE(blue(pixel(shot, 26, 60))) << "its title beside the mark";
    const RGBColor edge = pixel(shot, 29, 180), above = pixel(shot, 24, 180);
    EXPECT_LT(edge.red, 0xA000) << "the frame's top edge through the title's middle";
    EXPECT_GT(above.red, 0xE000);
    typed("set the currentValue of button 1 to 0");
    SetPort(GetWindowPort(w().window));
    EXPECT_EQ(blues(golden::capture()), 0) << "an empty check box";
    typed("undefine checkbox of button 1");
    typed("define popupData of button 1 as \"Red\" & return & \"Green\"");
    SetPort(GetWindowPort(w().window));
    shot = golden::capture();
    EXPECT_GT(blues(shot), 50) << "the pop-up's arrows";
    EXPECT_LT(pixel(shot, 30, 180).red, 0xA000) << "the top edge through the pop-up's middle";
    EXPECT_GT(pixel(shot, 26, 180).red, 0xE000);
}

// Draws of a control, counted by a draw handler that passes the event on.
int32_t drawsseen = 0;
OSStatus countdraws(EventHandlerCallRef, EventRef, void*) {
    drawsseen++;
    return eventNotHandledErr;
}

// In the card window a control is drawn only where it meets the window's interior; into a picture or
// a capture it is drawn wherever it lies, and put down all the same.
TEST_F(LiveControls, AControlOutsideTheWindowsInteriorIsDrawnOnlyIntoPicturesAndCaptures) {
    typed("set the style of button 1 to slider");
    typed("set the rect of button 1 to 350,20,450,40");  // beyond the window's 300 pixels
    SpotRecord s = spot(w().cardspots, 0);
    const ControlRef c = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
    ASSERT_TRUE(IsValidControlHandle(c));
    InstallControlDrawHandler(c, countdraws, nullptr);
    const CGrafPtr port = GetWindowPort(w().window);
    SetPort(port);
    const auto draw = [&] {
        drawsseen = 0;
        DrawNewControlSpot(&s, w().cardspots, 0, port);
        getspotat(w().cardspots, 0, &s);
        return drawsseen;
    };
    EXPECT_EQ(draw(), 0) << "outside the interior";
    EXPECT_TRUE(parked(c)) << "put down all the same";
    const Rect frame{0, 0, 200, 500};
    ASSERT_EQ(OpenPicture(&frame), noErr);
    EXPECT_EQ(draw(), 1) << "into a picture";
    KillPicture(ClosePicture());
    mainglobals.rendering.pass.capturing = 1;
    EXPECT_EQ(draw(), 1) << "while capturing";
    mainglobals.rendering.pass.capturing = 0;
    typed("set the rect of button 1 to 250,20,350,40");  // half inside
    getspotat(w().cardspots, 0, &s);
    EXPECT_EQ(draw(), 1);
}

// A spot whose control cannot be made is not drawn at all.
TEST_F(LiveControls, ASpotWhoseControlCannotBeMadeIsNotDrawn) {
    const auto kept = mainglobals.hooks.spotlive.buildcontrol;
    mainglobals.hooks.spotlive.buildcontrol = [](SpotRecord*) { return uint32_t(0); };
    typed("set the rect of button 1 to 220,20,290,140");  // clear of the other buttons
    typed("set the style of button 1 to tabs");
    mainglobals.hooks.spotlive.buildcontrol = kept;
    SetPort(GetWindowPort(w().window));
    const golden::Image shot = golden::capture();
    int marked = 0;
    for (int v = 18; v < 142; v++)
        for (int h = 218; h < 292; h++) {
            const size_t k = (size_t(v) * size_t(shot.width) + size_t(h)) * 3;
            marked += shot.rgb[k] != 0xFF || shot.rgb[k + 1] != 0xFF || shot.rgb[k + 2] != 0xFF;
        }
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(control(w().cardspots, 0), 0u);
}

// In a scrolling window a control below the view is drawn once the window is scrolled to it (the card
// is drawn at the scroll position, and the control is cut to the interior there).
TEST(ScrolledControls, AControlComesIntoViewWithTheScroll) {
    TempProject project{"scrolledcontrols",
                        "project\n"
                        "window \"Tall\" rect 100,100,300,400\n"
                        "background \"B\" cardsize 300,800\n"
                        "card \"C\" background \"B\"\n"
                        "button \"S\" rect 400,20,424,200\n",
                        {}};
    ASSERT_TRUE(project.built) << project.error;
    PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    typed("set the style of window 1 to scrolling");
    typed("set the style of button 1 to slider");
    WindRecord& w = mainglobals.appshell.currwind;
    typed("set the scroll of window 1 to 0,300");
    EXPECT_EQ(typed("put the scroll of window 1"), "0,300");
    SpotRecord s{};
    ASSERT_TRUE(getspotat(w.cardspots, 0, &s));
    EXPECT_TRUE(IsValidControlHandle(ControlRef(uint32_t(peek32(&s, spotcontroloff)))));
    SetPort(GetWindowPort(w.window));
    const golden::Image shot = golden::capture();
    int marked = 0;
    for (int v = 100; v < 124; v++)  // the slider's rows in the window
        for (int h = 20; h < 200; h++) {
            const size_t k = (size_t(v) * size_t(shot.width) + size_t(h)) * 3;
            marked += shot.rgb[k] != 0xFF || shot.rgb[k + 1] != 0xFF || shot.rgb[k + 2] != 0xFF;
        }
    EXPECT_GT(marked, 0) << "the slider shows in the window";
    // A control that lives on the card comes back at its place in the window after a squash.
    typed("set the style of button 1 to progressBar");
    ASSERT_TRUE(getspotat(w.cardspots, 0, &s));
    const ControlRef bar = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
    ASSERT_TRUE(IsValidControlHandle(bar));
    SquashControls(w.window);
    mainglobals.appshell.activationredraw = 0;
    UnsquashDefaults(&w, false);
    Rect at;
    GetControlBounds(bar, &at);
    EXPECT_EQ(at.top, 100) << "card row 400 at the scroll of 300";
    EXPECT_EQ(at.left, 20);
    EXPECT_TRUE(IsControlVisible(bar));
    // A default push button stays live on the card where it is clear of the window's scroll bars:
    // whether it touches them is judged where it stands in the window, not on the card.
    typed("set the scroll of window 1 to 0,100");
    typed("set the rect of button 1 to 20,180,200,204");  // window rows 80 to 104, the bar at 185
    typed("set the style of button 1 to roundRect");
    typed("set the default of button 1 to true");
    EXPECT_EQ(typed("put the style of button 1 && the default of button 1"), "roundRect true");
    ASSERT_TRUE(getspotat(w.cardspots, 0, &s));
    const ControlRef push = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
    ASSERT_TRUE(IsValidControlHandle(push));
    GetControlBounds(push, &at);
    EXPECT_EQ(at.top, 80) << "left live at its window place";
    EXPECT_TRUE(IsControlVisible(push));
}

// A focused control's ring follows its shape: a group box's runs around its content (inside its
// frame, over the frame's edge) and then around its bounds; a search field's around its clickable
// bounds 1 pixel in at each side.
TEST_F(LiveControls, TheFocusRingFollowsTheControlsRegions) {
    typed("set the rect of button 1 to 40,40,200,140");
    for (const char* style : {"primaryGroup", "searchField"}) {
        SCOPED_TRACE(style);
        typed(std::string("set the style of button 1 to ") + style);
        const auto shot = [&](bool focus) {
            typed(std::string("set the focusHilite of button 1 to ") + (focus ? "true" : "false"));
            SetPort(GetWindowPort(w().window));
            return golden::capture();
        };
        const golden::Image plain = shot(false), ringed = shot(true);
        const auto at = [](const golden::Image& im, int v, int h) {
            const size_t k = (size_t(v) * size_t(im.width) + size_t(h)) * 3;
            return std::vector<uint8_t>(im.rgb.begin() + std::ptrdiff_t(k),
                                        im.rgb.begin() + std::ptrdiff_t(k + 3));
        };
        // Halfway down, the left edge at 40: the ring's 2 pixels reach the edge itself.
        EXPECT_EQ(at(ringed, 90, 40), at(ringed, 90, 39)) << "the ring covers the left edge";
        EXPECT_NE(at(ringed, 90, 40), at(plain, 90, 40));
    }
}

// The flat theme draws an empty image well white inside: the probe finds it so once and remembers
// it (an empty well's interior is then patched with the image well's own interior brush).
TEST_F(LiveControls, TheImageWellProbeFindsTheWhiteWellOnce) {
    EXPECT_TRUE(imagewellisbroken());
    EXPECT_EQ(renderingown().wellprobed, 1);
    renderingown().wellbroken = 0;
    EXPECT_FALSE(imagewellisbroken()) << "the remembered answer";
}

// A pop-up shows its selected item, the one its menu checks, not its name: with its hilite shared its
// name chooses the item, and one named after none of its items shows its first, as one named after
// that item does.
TEST_F(LiveControls, APopupShowsItsSelectedItemNotItsName) {
    for (const char* b : {"S", "T"}) {
        const std::string button = std::string("button \"") + b + "\"";
        typed("set the style of " + button + " to popupMenu");
        typed("set the sharedHilite of " + button + " to true");
        typed("define popupData of " + button + " as \"Red\" & return & \"Green\"");
    }
    typed("set the name of button \"S\" to \"Red\"");
    typed("set the name of button \"T\" to \"Pick\"");
    SetPort(GetWindowPort(w().window));
    const golden::Image shot = golden::capture();
    // The rows of each spot's rectangle, and a few around it for the control's own height.
    auto rows = [&](int top, int bottom) {
        const size_t row = size_t(shot.width) * 3;
        return std::vector<uint8_t>(shot.rgb.begin() + std::ptrdiff_t(row * size_t(top - 6)),
                                    shot.rgb.begin() + std::ptrdiff_t(row * size_t(bottom + 6)));
    };
    const std::vector<uint8_t> s = rows(20, 40), t = rows(60, 80);
    EXPECT_NE(s, std::vector<uint8_t>(s.size(), 0xFF));
    EXPECT_EQ(s, t);
}

TEST_F(LiveControls, KindsThatStayLiveAndKindsThatGo) {
    typed("set the style of button \"S\" to progressBar");
    typed("set the style of button \"T\" to popupMenu");
    const ControlRef bar = control(w().cardspots, 0);
    ASSERT_TRUE(IsValidControlHandle(bar));
    EXPECT_TRUE(IsControlVisible(bar)) << "a progress bar wants idle time and stays on the card";
    Rect b;
    GetControlBounds(bar, &b);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.left, 20);
    uint8_t anim = 0;
    uint32_t size = 0;
    typed("set the currentValue of button \"S\" to 60");
    EXPECT_EQ(GetControlProperty(bar, creatorDAVA, tagAnim, 1, &size, &anim), noErr);
    EXPECT_EQ(anim, 1) << "may animate in the browse tool";
    // While the card is printed (or copied as a picture) a refreshed control may not animate.
    renderingown().printing = 1;
    typed("set the currentValue of button \"S\" to 61");
    renderingown().printing = 0;
    EXPECT_EQ(GetControlProperty(bar, creatorDAVA, tagAnim, 1, &size, &anim), noErr);
    EXPECT_EQ(anim, 0) << "not while printing";
    typed("set the currentValue of button \"S\" to 60");
    EXPECT_EQ(GetControl32BitValue(bar), 60);
    EXPECT_EQ(control(w().cardspots, 1), 0u) << "a pop-up menu's control goes after every draw";

    // A background spot's control, put up as the card drawing puts it up.
    SpotRecord s = spot(w().backspots, 0);
    setspottype(&s, buttoncheckbox);
    setspotflags(&s, spotflags(&s) | spotflaghilite);
    mainglobals.rendering.pass.drawlist = w().backspots;
    const ControlRef check = docontrolup(&s, 1);
    mainglobals.rendering.pass.drawlist = Handle{};
    ASSERT_TRUE(IsValidControlHandle(check));
    EXPECT_TRUE(isversion4spot(spotbytes(&s))) << "a legacy button becomes a native control";
    EXPECT_EQ(int32_t(GetControlReference(check)), -spotid(&s)) << "a background spot's negated id";
    Handle list{};
    uint32_t got = 0;
    EXPECT_EQ(GetControlProperty(check, creatorDAVA, tagSHnd, sizeof list, &got, &list), noErr);
    EXPECT_EQ(list, w().backspots);
    EXPECT_EQ(GetControl32BitValue(check), 1) << "a check box shows its hilite";
    w().theback = 1;
    EXPECT_EQ(docontrolup(&s, 1), check);
    EXPECT_TRUE(IsControlVisible(check)) << "background controls show while the background is edited";
    SpotRecord t = spot(w().cardspots, 0);
    EXPECT_FALSE(IsControlVisible(docontrolup(&t, 0))) << "card controls do not";
    w().theback = 0;
    dumpspotcontrol(&s);
    EXPECT_FALSE(IsValidControlHandle(check));
    EXPECT_EQ(peek32(&s, spotcontroloff), 0);
}

TEST_F(LiveControls, LeavingTheCardWritesTheValuesBackAndDisposes) {
    typed("set the style of button \"S\" to scrollBar");
    const ControlRef bar = control(w().cardspots, 0);
    ASSERT_TRUE(IsValidControlHandle(bar));
    SetControl32BitValue(bar, 77);  // as a drag of the thumb would
    typed("go next card");
    EXPECT_FALSE(IsValidControlHandle(bar));
    typed("go previous card");
    EXPECT_EQ(typed("put the currentValue of button \"S\""), "77");
}

TEST(ControlValues, PreparedByKind) {
    struct Case {
        const char* what;
        int16_t kind;
        int32_t flags;
        int16_t minimum, maximum, value;
        int32_t icon;
        PreparedValues want;
    };
    const int32_t v4 = spotflagversion4;
    const Case cases[] = {
        {"min above max shows the max", buttonslider, v4, 60, 40, 10, 0, {60, 40, 40, 10}},
        {"push button: hilite part, icon's low half",
         buttonpush,
         v4 | spotflaghilite,
         0,
         1,
         0,
         0x10007,
         {0, 7, 10, 10}},
        {"mixed check box",
         buttoncheckbox,
         v4 | spotflaghilite | spotflagmixedvalue,
         0,
         1,
         0,
         0,
         {0, 2, 2, 10}},
        {"radio without hilite", buttonradio, v4, 0, 1, 1, 0, {0, 2, 0, 10}},
        {"tabs count from 1", buttontabs, v4, 0, 3, 0, 0, {1, 3, 1, 10}},
        {"round button", buttonround, v4 | spotflaghilite, 0, 1, 0, 0, {0, 10, 10, 10}},
        {"pop-up menu", buttonpopupmenu, v4, 1, 3, 2, 0, {1, 3, 2, 0}},
    };
    for (const Case& c : cases) {
        SpotRecord s{};
        setspottype(&s, c.kind);
        setspotkind(&s, spotbutton);
        setspotflags(&s, c.flags);
        poke16(&s, spotcontrolminoff, c.minimum);
        poke16(&s, spotcontrolmaxoff, c.maximum);
        poke16(&s, spotcontrolvalueoff, c.value);
        setspoticonid(&s, c.icon);
        const PreparedValues p = preparedvalues(&s);
        EXPECT_EQ(p.minimum, c.want.minimum) << c.what;
        EXPECT_EQ(p.maximum, c.want.maximum) << c.what;
        EXPECT_EQ(p.value, c.want.value) << c.what;
        EXPECT_EQ(p.hilitepart, c.want.hilitepart) << c.what;
    }
    EXPECT_EQ(controlprocfor(buttonnone224, false), 0);
    EXPECT_EQ(controlprocfor(buttonnone227, true), 0);
}

}  // namespace

namespace {

TEST_F(LiveControls, WindowWideHidingAndTheControlsThatComeBack) {
    typed("set the style of button \"S\" to progressBar");
    typed("set the style of button \"T\" to slider");
    const ControlRef bar = control(w().cardspots, 0);
    ASSERT_TRUE(IsVisibleLive(bar));
    // A pop-up's control, as a click puts it up, squashed to a strip of its width.
    SpotRecord pop = spot(w().backspots, 0);
    setspottype(&pop, buttonpopupmenu);
    const ControlRef popup = docontrolup(&pop, 1);
    putspotat(w().backspots, 0, &pop);
    ASSERT_TRUE(IsValidControlHandle(popup));
    SquashControls(w().window);
    EXPECT_TRUE(parked(bar));
    Rect b;
    GetControlBounds(popup, &b);
    EXPECT_EQ(b.top, -30000);
    EXPECT_EQ(b.left, -30000);
    EXPECT_EQ(b.bottom - b.top, 20);
    EXPECT_EQ(b.right - b.left, 100) << "the pop-up keeps its width";
    EXPECT_FALSE(IsControlVisible(popup));

    UnsquashDefaults(&w(), false);
    EXPECT_TRUE(IsVisibleLive(bar)) << "the progress bar lives on the card";
    EXPECT_TRUE(parked(control(w().cardspots, 1))) << "a slider does not come back";
    mainglobals.appshell.activationredraw = 1;
    SquashControls(w().window);
    UnsquashDefaults(&w(), false);
    EXPECT_TRUE(parked(bar)) << "nothing comes back while a redraw is pending";
    mainglobals.appshell.activationredraw = 0;

    UnsquashDefaults(&w(), false);
    SquashThrobbers(&w());
    EXPECT_TRUE(parked(bar));
    renderingown().printing = 1;
    setcontrolidle(w().cardspots, true);
    uint8_t anim = 9;
    int32_t size = 0;
    EXPECT_NE(GetControlData(bar, 0, kControlAnimatingTag, 1, &anim, &size), noErr) << "not while printing";
    renderingown().printing = 0;
    setcontrolidle(w().cardspots, true);
    EXPECT_EQ(GetControlData(bar, 0, kControlAnimatingTag, 1, &anim, &size), noErr);
    EXPECT_EQ(anim, 1);
}

}  // namespace

namespace {

// A flush disposes of the controls it names so that the redraw builds them anew: with `all` false only
// tabs and pop-ups, with `all` every control; a spot's descriptor flushes that spot alone. With the
// window's pen hidden the answer is the pen level and nothing is redrawn.
uint64_t gThrobberNow = 0;

// Indeterminate bars and chasing arrows turn on the animation's timer while their window idles its
// controls: each turn draws their next frame into the card. Once nothing animates (idleControls false,
// or the controls' 'anim' data false) a turn draws nothing and the timer is no longer armed; the redraw
// that idleControls true brings arms it again.
TEST_F(LiveControls, IndeterminateBarsAndChasingArrowsTurnOnTheirTimer) {
    gThrobberNow = 10'000'000;
    SetMicrosecondsClock([] { return gThrobberNow; });
    typed("set the style of button \"S\" to indeterminateBar");
    typed("set the style of button \"T\" to chasingArrows");
    ASSERT_TRUE(IsVisibleLive(control(w().cardspots, 0))) << "the bar lives on the card";
    ASSERT_TRUE(IsVisibleLive(control(w().cardspots, 1)));
    EXPECT_EQ(TimeTaskWait(), int64_t(kThrobberStepMs) * 1000);
    SetPort(GetWindowPort(w().window));
    struct Look {
        std::vector<uint8_t> bar, arrows;
        bool operator==(const Look&) const = default;
    };
    auto look = [] {
        const golden::Image shot = golden::capture();
        auto rows = [&](int top, int bottom) {
            const size_t row = size_t(shot.width) * 3;
            return std::vector<uint8_t>(shot.rgb.begin() + std::ptrdiff_t(row * size_t(top)),
                                        shot.rgb.begin() + std::ptrdiff_t(row * size_t(bottom)));
        };
        return Look{rows(20, 40), rows(60, 80)};
    };
    auto turn = [] {
        gThrobberNow += uint64_t(kThrobberStepMs) * 1000;
        RunTimeTasks();
    };
    const Look first = look();
    const uint16_t frame = throbberframe();
    turn();
    EXPECT_EQ(throbberframe(), frame + 1);
    const Look second = look();
    EXPECT_NE(second.bar, first.bar);
    EXPECT_NE(second.arrows, first.arrows);
    turn();
    turn();
    EXPECT_EQ(look().bar, first.bar) << "a stripe moves on in three frames";
    EXPECT_NE(look().arrows, first.arrows) << "the arrows turn in eight";

    struct Stop {
        const char* name;
        std::function<void()> stop, start;
    };
    const uint8_t off = 0, on = 1;
    auto anim = [&](const uint8_t* flag) {
        for (int16_t k : {0, 1}) SetControlData(control(w().cardspots, k), 0, kControlAnimatingTag, 1, flag);
    };
    const Stop stops[] = {
        {"idleControls", [] { typed("set the idleControls to false"); },
         [] { typed("set the idleControls to true"); }},
        {"anim data", [&] { anim(&off); },
         [&] {
             anim(&on);
             setcontrolidle(w().cardspots, true);
         }},
    };
    for (const Stop& s : stops) {
        s.stop();
        turn();
        const Look still = look();
        EXPECT_EQ(TimeTaskWait(), -1) << s.name;
        turn();
        EXPECT_EQ(look(), still) << s.name;
        s.start();
        EXPECT_EQ(TimeTaskWait(), int64_t(kThrobberStepMs) * 1000) << s.name;
        turn();
        EXPECT_NE(look(), still) << s.name;
    }
    SetMicrosecondsClock(nullptr);
}

// The idle settings switch the animation of the live controls: idleControls for every window, a
// window's dontIdleControls and its showInvisibles for that window's own ('anim' data 0 or 1).
TEST_F(LiveControls, TheIdleSettingsSwitchTheControlsAnimation) {
    typed("set the style of button \"S\" to indeterminateBar");
    const ControlRef bar = control(w().cardspots, 0);
    ASSERT_TRUE(IsVisibleLive(bar));
    auto anim = [&] {
        uint8_t flag = 9;
        int32_t size = 0;
        return GetControlData(bar, 0, kControlAnimatingTag, 1, &flag, &size) == noErr ? int(flag) : -1;
    };
    const struct {
        const char* line;
        int anim;
    } steps[] = {
        {"set the idleControls to false", 0},
        {"set the idleControls to true", 1},
        {"set the dontIdleControls of this window to true", 0},
        {"set the idleControls to true", 0},
        {"set the showInvisibles of this window to true", 0},
        {"set the dontIdleControls of this window to false", 1},
        {"set the showInvisibles of this window to false", 1},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(typed(step.line), "") << step.line;
        EXPECT_EQ(anim(), step.anim) << step.line;
    }
}

TEST_F(LiveControls, FlushDisposesAndTheRedrawRebuilds) {
    typed("set the style of button \"S\" to slider");
    typed("set the style of button \"T\" to tabs");
    const ControlRef slider = control(w().cardspots, 0), tabs = control(w().cardspots, 1);
    ASSERT_TRUE(IsValidControlHandle(slider));
    ASSERT_TRUE(IsValidControlHandle(tabs));
    ObjectDescriptor d{};
    d.kind = kObjectWindow;
    d.wind = w();
    EXPECT_EQ(lowflush(&d, false), 0);
    EXPECT_FALSE(IsValidControlHandle(tabs)) << "tabs are rebuilt from their items";
    EXPECT_EQ(control(w().cardspots, 0), slider) << "the slider is kept";
    const ControlRef newtabs = control(w().cardspots, 1);
    EXPECT_TRUE(IsValidControlHandle(newtabs)) << "the redraw made the tabs again";

    ObjectDescriptor one{};
    one.kind = kObjectSpot;
    one.wind = w();
    one.spotlist = w().cardspots;
    one.spotindex = 0;
    EXPECT_EQ(lowflush(&one, true), 0);
    EXPECT_FALSE(IsValidControlHandle(slider));
    EXPECT_TRUE(IsValidControlHandle(control(w().cardspots, 0)));
    EXPECT_EQ(control(w().cardspots, 1), newtabs) << "the other spot is left alone";

    const CGrafPtr port = GetWindowPort(w().window);
    CGrafPtr saved = 0;
    GDHandle device{};
    GetGWorld(&saved, &device);
    SetPort(port);
    HidePen();
    d.wind = w();
    d.kind = kObjectCard;
    EXPECT_EQ(lowflush(&d, true), GetPortPenVisibility(port));
    EXPECT_LT(GetPortPenVisibility(port), 0);
    EXPECT_EQ(control(w().cardspots, 0), 0u) << "flushed, not redrawn";
    ShowPen();
    SetGWorld(saved, device);
    ObjectDescriptor none{};
    none.kind = kObjectSpot;
    EXPECT_EQ(lowflush(&none, true), 0);
}

}  // namespace
