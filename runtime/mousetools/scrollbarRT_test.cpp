// Field scroll bars through the headless event queue: a scrolling field of many lines clicked on its
// arrows, its page area and its thumb; what each moves the text by, the one "scrollField" a scrolling
// click sends and the clicks that scroll nothing; and the range arithmetic pulling a text back to the
// band.
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "runtime/appshell/mainRT_keys.h"

#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace playerkit;
using namespace mousekit;

const char kManifest[] = "project\n"
                         "window \"Scrolls\" rect 100,100,300,400\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "field \"Long\" rect 20,20,120,200 script long.script\n";
const char kScript[] = "on scrollField\n  global log\n  put \"scrolled,\" after log\nend scrollField\n"
                       "on mouseDown\n  global log\n  put \"down,\" after log\nend mouseDown\n"
                       "on clickInField\n  global log\n  put \"click,\" after log\nend clickInField\n";

class FieldScrollBars : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("put empty into L");
        for (int i = 1; i <= 40; i++) typed("put \"line " + std::to_string(i) + "\" & return after L");
        typed("put L into card field \"Long\"");
        typed("set the style of card field \"Long\" to scrolling");
        typed("set the lockText of card field \"Long\" to " + std::string(locked ? "true" : "false"));
        list = mainglobals.appshell.currwind.cardspots;
        // The field's text instance, as drawing the card makes it.
        ASSERT_TRUE(getspotat(list, 0, &spot));
        loadfield(spotbytes(&spot));
        putspotat(list, 0, &spot);
        ASSERT_EQ(spottype(&spot), spotscrollingfield);
        controlrect(spotbytes(&spot), &bar);
        LongRect d, v;
        ldestview(spotbytes(&spot), &d, &v);
        Rect m;
        fldmargins(spotbytes(&spot), &m);
        band = (v.bottom - v.top) - m.top - m.bottom;
        typed("put empty into log");
    }
    int32_t scroll() {
        getspotat(list, 0, &spot);
        return getfieldscroll(spotbytes(&spot));
    }
    // The field's range as its text gives it.
    int32_t maximum() {
        getspotat(list, 0, &spot);
        int32_t most = 0;
        recalcfldscroll(list, 0, spottextinstance(&spot), 0, 0, nullptr, nullptr, &most, nullptr);
        return most;
    }
    Point uparrow() const { return Point{int16_t(bar.top + 3), int16_t(bar.left + 7)}; }
    Point downarrow() const { return Point{int16_t(bar.bottom - 3), int16_t(bar.left + 7)}; }

    bool locked = false;
    const TempProject project{"fieldbars", kManifest, {{"long.script", kScript}}};
    const PlayerRun run;
    Handle list{};
    SpotRecord spot{};
    Rect bar{};
    int32_t band = 0;
};

TEST_F(FieldScrollBars, ArrowsStepByTheScrollStepAndSendOneScrollField) {
    ASSERT_GT(maximum(), 3 * band);
    // At the top the up arrow scrolls nothing and sends nothing.
    press(uparrow());
    EXPECT_EQ(scroll(), 0);
    EXPECT_EQ(typed("put log"), "");
    press(downarrow());
    EXPECT_EQ(scroll(), 10);
    EXPECT_EQ(typed("put log"), "scrolled,");
    // Held in the arrow: a step at the press and one on every turn while the mouse stays in it.
    typed("put empty into log");
    press(downarrow(), {downarrow(), downarrow()});
    EXPECT_EQ(scroll(), 40);
    EXPECT_EQ(typed("put log"), "scrolled,");
    typed("set the fieldScrollStep to 25");
    press(uparrow());
    EXPECT_EQ(scroll(), 15);
    // The text is drawn where the bar says: its top lies the scroll above the band's top.
    getspotat(list, 0, &spot);
    LongRect dest;
    textengine().WEGetDestRect(&dest, spottextinstance(&spot));
    EXPECT_EQ(dest.top, mousetoolsown().pintop - 15);
    // No field is left open by the bar, and no mouse message went to the field.
    EXPECT_LT(mainglobals.appshell.openfield, 0);
    EXPECT_EQ(typed("put log"), "scrolled,scrolled,");
}

TEST_F(FieldScrollBars, PageDownMovesByTheBand) {
    // Below the thumb: one band, the view's height between its margins.
    press(Point{int16_t(bar.bottom - 20), int16_t(bar.left + 7)});
    EXPECT_EQ(scroll(), band);
    EXPECT_EQ(mousetoolsown().pinbot - mousetoolsown().pintop, band);
    press(Point{int16_t(bar.bottom - 20), int16_t(bar.left + 7)});
    EXPECT_EQ(scroll(), 2 * band);
    EXPECT_EQ(typed("put log"), "scrolled,scrolled,");
}

TEST_F(FieldScrollBars, TheThumbDraggedPastTheEndScrollsToTheMaximum) {
    // The thumb lies just below the up arrow (an arrow is as long as the bar is wide).
    const Rect b = bar;
    press(Point{int16_t(b.top + 17), int16_t(b.left + 7)},
          {Point{int16_t(b.top + 60), int16_t(b.left + 7)},
           Point{int16_t(b.bottom + 200), int16_t(b.left + 7)}});
    EXPECT_EQ(scroll(), maximum());
    EXPECT_EQ(typed("put log"), "scrolled,");
    // At the end of the range the down arrow scrolls nothing and sends nothing.
    typed("put empty into log");
    press(downarrow());
    EXPECT_EQ(scroll(), maximum());
    EXPECT_EQ(typed("put log"), "");
    // A scroll set by a script moves the text too: the bar goes on from there.
    typed("set the scroll of card field \"Long\" to 20");
    press(uparrow());
    EXPECT_EQ(scroll(), 10);
    EXPECT_EQ(typed("put log"), "scrolled,");
}

TEST_F(FieldScrollBars, TheBarOfTheOpenFieldScrollsItWithoutClickInField) {
    press(Point{40, 60});
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    EXPECT_EQ(typed("put log"), "click,");
    typed("put empty into log");
    press(downarrow());
    EXPECT_EQ(scroll(), 10);
    EXPECT_EQ(typed("put log"), "scrolled,");
    // The field stays open with its text where the bar left it.
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    LongRect dest;
    textengine().WEGetDestRect(&dest, mainglobals.appshell.openfieldtext);
    EXPECT_EQ(dest.top, mousetoolsown().pintop - 10);
}

TEST_F(FieldScrollBars, TypingPastTheBottomBringsTheScrollAlong) {
    press(Point{40, 60});
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    typed("select after last char of card field \"Long\"");
    typed("type \"x\"");
    // The engine kept the caret in view, near the end of the range; the stored scroll (what the bar
    // shows) followed the text.
    EXPECT_GT(scroll(), maximum() - 10);
    LongRect dest;
    textengine().WEGetDestRect(&dest, mainglobals.appshell.openfieldtext);
    EXPECT_EQ(scroll(), mousetoolsown().pintop - dest.top);
    EXPECT_EQ(typed("put the scroll of card field \"Long\" > 0"), "true");
}

class LockedFieldScrollBars : public FieldScrollBars {
  protected:
    void SetUp() override {
        locked = true;
        FieldScrollBars::SetUp();
    }
};

TEST_F(LockedFieldScrollBars, TheBarOfALockedFieldStillScrollsWithoutMouseMessages) {
    press(downarrow());
    EXPECT_EQ(scroll(), 10);
    EXPECT_EQ(typed("put log"), "scrolled,");
    EXPECT_LT(mainglobals.appshell.openfield, 0);
}

TEST_F(FieldScrollBars, AdjustPullsATextThatRoseAboveTheBandDownToIt) {
    getspotat(list, 0, &spot);
    const WEReference we = spottextinstance(&spot);
    ASSERT_NE(we, 0u);
    TextEngineSeam& te = textengine();
    // The text's bottom 30 pixels above the band's bottom, as after its last lines were deleted.
    recalcfldscroll(list, 0, we, 0, 1, nullptr, nullptr, nullptr, nullptr);
    LongRect d;
    te.WEGetDestRect(&d, we);
    const int32_t height = d.bottom - d.top;
    const int32_t bottom = mousetoolsown().pinbot;
    d.bottom = bottom - 30;
    d.top = d.bottom - height;
    te.WESetDestRect(&d, we);
    int32_t value = -1, most = -1, size = -1;
    EXPECT_EQ(recalcfldscroll(list, 0, we, 0, 1, &value, nullptr, &most, &size), 1);
    te.WEGetDestRect(&d, we);
    EXPECT_EQ(d.bottom, bottom);
    EXPECT_EQ(value, most);
    EXPECT_EQ(size, band);
    EXPECT_EQ(scroll(), most);
    // Without adjust the same text only reports where it is, clamped to the range.
    d.top -= 50, d.bottom -= 50;
    te.WESetDestRect(&d, we);
    EXPECT_EQ(recalcfldscroll(list, 0, we, 0, 0, &value, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(value, most);
}

// With textArrows the navigation keys scroll the open scrolling field instead of being typed: a page
// is the view's height less 15, Home and End go to the ends; without textArrows they are typed.
TEST_F(FieldScrollBars, NavigationKeysScrollTheOpenFieldWithTextArrows) {
    press(Point{40, 60});
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    const int32_t length = textengine().WEGetTextLength(mainglobals.appshell.openfieldtext);
    typed("set the textArrows to true");
    LongRect view;
    textengine().WEGetViewRect(&view, mainglobals.appshell.openfieldtext);
    const int32_t page = (view.bottom - view.top) - 15;
    constexpr int16_t kHome = 1, kEnd = 4, kPageUp = 11, kPageDown = 12;
    EXPECT_EQ(charcase(kPageDown), 0);
    EXPECT_EQ(scroll(), page);
    EXPECT_EQ(charcase(kPageDown), 0);
    EXPECT_EQ(scroll(), 2 * page);
    EXPECT_EQ(charcase(kPageUp), 0);
    EXPECT_EQ(scroll(), page);
    EXPECT_EQ(charcase(kEnd), 0);
    EXPECT_EQ(scroll(), maximum());
    EXPECT_EQ(charcase(kHome), 0);
    EXPECT_EQ(scroll(), 0);
    EXPECT_EQ(textengine().WEGetTextLength(mainglobals.appshell.openfieldtext), length);
    typed("set the textArrows to false");
    EXPECT_EQ(charcase(kPageDown), 0);
    EXPECT_EQ(scroll(), 0);
    // Without textArrows the key scrolls nothing, and it types nothing either.
    EXPECT_EQ(textengine().WEGetTextLength(mainglobals.appshell.openfieldtext), length);
}

// A text ending with a return shows an empty line after its last: a page down near the end moves by
// the lines' height and that line less the view's height.
TEST_F(FieldScrollBars, PageDownNearTheEndCountsTheLineAfterAFinalReturn) {
    typed("put empty into card field \"Long\"");
    for (int lines = 0; lines < 40 && maximum() == 0; lines++) {
        typed("put \"more\" & return after card field \"Long\"");
        getspotat(list, 0, &spot);
        loadfield(spotbytes(&spot));
        putspotat(list, 0, &spot);
    }
    press(Point{40, 60});
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    const WEReference we = mainglobals.appshell.openfieldtext;
    const int32_t n = WECountLines(we);
    LongRect view{};
    textengine().WEGetViewRect(&view, we);
    const int32_t step = WEGetHeight(0, n, we) + WEGetHeight(n - 1, n, we) - (view.bottom - view.top);
    ASSERT_GT(step, 0);
    typed("set the textArrows to true");
    constexpr int16_t kPageDown = 12;
    EXPECT_EQ(charcase(kPageDown), 0);
    EXPECT_EQ(scroll(), std::min(step, maximum()));
    typed("set the textArrows to false");
}

// Closing the field leaves its text where it was shown, at the scroll it keeps: the end of the text
// is not scrolled into view.
TEST_F(FieldScrollBars, ClosingTheFieldLeavesItsTextAtItsScroll) {
    press(Point{40, 60});
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    const WEReference we = mainglobals.appshell.openfieldtext;
    LongRect open{}, closed{};
    textengine().WEGetDestRect(&open, we);
    typed("click at 300,150");
    ASSERT_EQ(mainglobals.appshell.openfield, -1);
    textengine().WEGetDestRect(&closed, we);
    EXPECT_EQ(closed.top, open.top);
    EXPECT_EQ(scroll(), 0);
}

// The bar column of the field as the card window's port holds it (window and card coordinates agree:
// the card is not scrolled).
std::vector<uint32_t> barcolumn(const Rect& bar) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(windowport());
    std::vector<uint32_t> out;
    for (int16_t v = bar.top; v < bar.bottom; v++) out.push_back(GetCPixelValue(int16_t(bar.left + 7), v));
    SetPort(saved);
    return out;
}

// While the engine tracks a selection drag its auto-scroll draws only the bar, at the text's new
// scroll; the field keeps that scroll.
TEST_F(FieldScrollBars, AnAutoScrollWhileTrackingDrawsTheBarOnly) {
    press(Point{40, 60});
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    const WEReference we = mainglobals.appshell.openfieldtext;
    lookedat();
    const std::vector<uint32_t> before = barcolumn(bar);
    _WERecOf(we)->statusWord |= statusMouseTracking;
    WEScroll(0, -60, we);
    PobjRTwescrollcallbackproc(we);
    _WERecOf(we)->statusWord &= ~statusMouseTracking;
    EXPECT_EQ(scroll(), 60);
    EXPECT_NE(barcolumn(bar), before);
    // The bar is down again: parked out of the way, nothing left over the field.
    EXPECT_EQ(mousetoolsown().globcontrol, 0u);
}

// calfieldrect: the open field's bar is active while the text does not fit, inactive with the value 0
// when it does; the field's scroll is where the text is.
TEST_F(FieldScrollBars, TheBarAfterAScrollIsActiveOnlyForATextThatDoesNotFit) {
    press(Point{40, 60});
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    const WEReference we = mainglobals.appshell.openfieldtext;
    const ControlRef shared = sharedbar_v(mainglobals.appshell.currwind.window, nullptr);
    ASSERT_NE(shared, 0u);
    WEScroll(0, -25, we);
    calfieldrect(list);
    EXPECT_TRUE(IsControlActive(shared));
    EXPECT_FALSE(IsControlVisible(shared));
    LongRect dest;
    textengine().WEGetDestRect(&dest, we);
    EXPECT_EQ(scroll(), mousetoolsown().pintop - dest.top);
    typed("put \"short\" into card field \"Long\"");
    press(Point{40, 60});
    calfieldrect(list);
    EXPECT_FALSE(IsControlActive(shared));
    EXPECT_EQ(scroll(), 0);
}

// updatewescrollbar draws the field's bar from its text and keeps its scroll within the range.
TEST_F(FieldScrollBars, UpdatingTheBarFromTheTextKeepsTheScrollInItsRange) {
    getspotat(list, 0, &spot);
    const WEReference we = spottextinstance(&spot);
    ASSERT_NE(we, 0u);
    recalcfldscroll(list, 0, we, 0, 1, nullptr, nullptr, nullptr, nullptr);
    WEScroll(0, -70, we);
    lookedat();
    const std::vector<uint32_t> before = barcolumn(bar);
    int32_t value = -1, minimum = -1, most = -1;
    updatewescrollbar(list, 0, &value, &minimum, &most, 0);
    EXPECT_EQ(value, 70);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(most, maximum());
    EXPECT_EQ(scroll(), 70);
    EXPECT_NE(barcolumn(bar), before);
    const ControlRef shared = sharedbar_v(mainglobals.appshell.currwind.window, nullptr);
    EXPECT_EQ(sharedbar_h(mainglobals.appshell.currwind.window, nullptr), shared);
    Rect parked;
    GetControlBounds(shared, &parked);
    EXPECT_FALSE(IsControlVisible(shared));
    EXPECT_EQ(parked.top, kParkedBar.top);
}

}  // namespace
