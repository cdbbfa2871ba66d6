// The field ruler strip: a click into the open field's strip tracked by a live ruler made for it, the
// marker dragged by scripted events through the headless event queue changing the paragraph's indents;
// and the units of a field's ruler.
#include "runtime/mousetools/rulerstripRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/fieldext/rulerRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/textengine/weRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace playerkit;

// The window is at 100,100 (global): the field's strip runs along its top from 40 down.
const char kManifest[] = "project\n"
                         "window \"Strip\" rect 100,100,300,460\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "field \"Text\" rect 40,20,160,340 text \"words\"\n";

using mousekit::global;

void post(uint16_t what, Point local) {
    const EventRecord e{what, what == osEvt ? mouseMovedMessage : 0, TickCount(), global(local),
                        uint16_t(what == osEvt ? btnState : 0)};
    PostHeadlessEvent(&e);
}

// The main loop ready to run, and the field showing its ruler over two paragraphs.
void showruler() {
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    typed("set the showRuler of card field 1 to true");
    typed("put \"alpha\" & return & \"beta\" into card field 1");
}

TEST(RulerStrip, DraggingTheHangingMarkerIndentsTheOpenFieldsParagraph) {
    const ProjectPlayer run("rulerstrip", kManifest);
    ASSERT_TRUE(run.started) << run.project.error;
    showruler();
    // The window is drawn first, as the main loop draws a window just shown: what is left to update
    // at the end is the ruler's.
    for (int i = 0; i < 20 && NextUpdateWindow(); i++) looppass();
    // A click under the strip opens the field for typing.
    post(mouseDown, Point{120, 60});
    post(mouseUp, Point{120, 60});
    looppass();
    while (HeadlessEventCount()) looppass();
    const Handle list = mainglobals.appshell.currwind.cardspots;
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    ASSERT_NE(mainglobals.appshell.openfieldtext, 0u);
    // Where the hanging marker is: the ruler is made and put down again, leaving nothing up.
    rulerup(list);
    const ControlRef ruler = mousetoolsown().globruler;
    ASSERT_NE(ruler, 0u);
    EXPECT_TRUE(IsControlVisible(ruler));
    Rect strip;
    GetControlBounds(ruler, &strip);
    SpotRecord spot;
    ASSERT_TRUE(getspotat(list, 0, &spot));
    Rect expected;
    rulercontrolrect(reinterpret_cast<const uint8_t*>(&spot), &expected);
    EXPECT_EQ(strip.top, expected.top);
    EXPECT_EQ(strip.bottom - strip.top, kRulerStripHeight);
    Rect marker = GetIndicatorRect(kRulerHangingPart, GetRulerDataRec(ruler));
    OffsetRect(&marker, strip.left, strip.top);
    rulerdown();
    EXPECT_EQ(mousetoolsown().globruler, 0u);
    EXPECT_FALSE(IsValidControlHandle(ruler));
    // Pressed on the marker, dragged 18 points right, released.
    const Point press{int16_t(marker.top + 5), int16_t(marker.left + 5)};
    post(mouseDown, press);
    EventRecord e;
    ASSERT_TRUE(WaitNextEvent(uint16_t(1u << mouseDown), &e, 0));
    post(osEvt, Point{press.v, int16_t(press.h + 9)});
    post(osEvt, Point{press.v, int16_t(press.h + 18)});
    post(mouseUp, Point{press.v, int16_t(press.h + 18)});
    mainglobals.appshell.openfieldchanged = 0;
    EXPECT_EQ(runrulercontrol(list, press), kRulerHangingPart);
    EXPECT_EQ(mousetoolsown().globruler, 0u);
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 1);
    EXPECT_EQ(typed("put the leftIndent of card field 1 && the firstLineIndent of card field 1"), "18 -18");
    // A click in the strip away from the markers changes nothing.
    const Point away{int16_t(strip.top + 2), int16_t(strip.right - 40)};
    post(mouseDown, away);
    ASSERT_TRUE(WaitNextEvent(uint16_t(1u << mouseDown), &e, 0));
    post(mouseUp, away);
    EXPECT_EQ(runrulercontrol(list, away), 0);
    EXPECT_EQ(typed("put the leftIndent of card field 1"), "18");
    // No update is left over the strip.
    Rect update;
    if (GetWindowUpdateRect(mainglobals.appshell.currwind.window, &update)) {
        Rect common;
        EXPECT_FALSE(SectRect(&update, &strip, &common));
    }
}

TEST(RulerStrip, TheUnitsComeFromTheFieldOrTheLocale) {
    SpotRecord spot{};
    uint8_t* b = reinterpret_cast<uint8_t*>(&spot);
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    struct Case {
        uint8_t units;
        const char* locale;
        int16_t code;
    };
    const Case cases[] = {
        {0, "de_DE.UTF-8", kRulerCentimetres}, {0, "en_US.UTF-8", kRulerInches},
        {3, "de_DE.UTF-8", kRulerPoints},      {4, "en_US.UTF-8", kRulerPicas},
        {1, "de_DE.UTF-8", kRulerInches},
    };
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        b[spotrulerunitsoff] = c.units;
        EXPECT_EQ(rulerunits(b), c.code) << int(c.units) << " " << c.locale;
    }
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// A press on the marker that reaches the card window through the main loop goes from the tool
// dispatcher to the open field's strip: the ruler tracks it and the paragraph takes the indent.
TEST(RulerStrip, APressInTheStripThroughTheLoopDragsTheMarker) {
    const ProjectPlayer run("rulerstrip", kManifest);
    ASSERT_TRUE(run.started) << run.project.error;
    showruler();
    post(mouseDown, Point{120, 60});
    post(mouseUp, Point{120, 60});
    while (HeadlessEventCount()) looppass();
    const Handle list = mainglobals.appshell.currwind.cardspots;
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    rulerup(list);
    const ControlRef ruler = mousetoolsown().globruler;
    ASSERT_NE(ruler, 0u);
    Rect strip;
    GetControlBounds(ruler, &strip);
    Rect marker = GetIndicatorRect(kRulerHangingPart, GetRulerDataRec(ruler));
    OffsetRect(&marker, strip.left, strip.top);
    rulerdown();
    const Point press{int16_t(marker.top + 5), int16_t(marker.left + 5)};
    post(mouseDown, press);
    post(osEvt, Point{press.v, int16_t(press.h + 9)});
    post(osEvt, Point{press.v, int16_t(press.h + 18)});
    post(mouseUp, Point{press.v, int16_t(press.h + 18)});
    while (HeadlessEventCount()) looppass();
    EXPECT_EQ(mousetoolsown().globruler, 0u);
    EXPECT_EQ(typed("put the leftIndent of card field 1 && the firstLineIndent of card field 1"), "18 -18");
}

// The click that opens a field puts the caret in the paragraph under it: the ruler image is drawn again
// for that paragraph, not left showing the format of the selection the field opened with.
TEST(RulerStrip, TheOpeningClickShowsTheClickedParagraphsIndents) {
    const ProjectPlayer run("rulerstrip", kManifest);
    ASSERT_TRUE(run.started) << run.project.error;
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    typed("set the allowObjects of card field 1 to true");
    typed("set the showRuler of card field 1 to true");
    typed("put \"alpha\" & return & \"beta\" into card field 1");
    EXPECT_EQ(typed("set the leftIndent of line 2 of card field 1 to 36"), "");
    for (int i = 0; i < 20 && NextUpdateWindow(); i++) looppass();
    KeepState keep(mainglobals.hooks.fieldruler);
    static void (*drawn)(const uint8_t*, uint32_t, bool);
    static int32_t shownleft;
    drawn = mainglobals.hooks.fieldruler.drawruler;
    shownleft = -1;
    mainglobals.hooks.fieldruler.drawruler = [](const uint8_t* spot, uint32_t text, bool active) {
        uint32_t mode = weDoLeftIndent;
        RulerRecord ruler{};
        WEContinuousRuler(&mode, &ruler, WEReference(text));
        shownleft = FixRound(ruler.leftIndent);
        drawn(spot, text, active);
    };
    // The field opens with its selection in the indented paragraph; the click is on the first line.
    post(mouseDown, Point{78, 60});
    post(mouseUp, Point{78, 60});
    while (HeadlessEventCount()) looppass();
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    int32_t start = 0, end = 0;
    textengine().WEGetSelection(&start, &end, mainglobals.appshell.openfieldtext);
    EXPECT_LT(end, 6) << "the caret is in the first paragraph";
    EXPECT_EQ(shownleft, 0) << "the last ruler drawn is the clicked paragraph's";
}

}  // namespace
