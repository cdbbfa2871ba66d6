// The callback procedures of live controls: the colour procedure of autoBackground controls over each
// kind of spot it knows (and over what it does not), its answers for bad calls, the window record it
// swaps in, and the two draw handlers with the erase procedures they give the port; golden images of
// autoBackground controls on a tab and on coloured rectangles, and of controls in a metal window.
#include "runtime/rendering/controlprocsRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tp = tvproject;

namespace {

using cardkit::Card;

// The window seam of one open card window, highlighted, whose record is the one the test keeps.
struct OneWindow : fakes::BlankWindow {
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    WindRecord record{};
    bool hilited = true;
    bool metal = false;
    OneWindow() { mainglobals.seams.window = this; }
    const WindRecord* windowrecord(int16_t index) override { return index == 0 ? &record : nullptr; }
    int16_t windowcount() override { return 1; }
    bool IsWindowHilited(WindowRef) override { return hilited; }
    bool IsMetalWindow(WindowRef) override { return metal; }
    WindowRef currentcardwindow() override { return mainglobals.appshell.currwind.window; }
    GrafPtr GetWindowPort(WindowRef window) override { return ::GetWindowPort(window); }
};

// A native button of the kind, visible, with its name shown and a range of 0 to 100.
SpotRecord control(int16_t kind, int32_t id, Rect r, uint32_t flags = 0) {
    tp::Spot s(kind, spotbutton, id);
    s.flags(uint32_t(spotflagvisible | spotflagversion4) | flags).bounds(r.top, r.left, r.bottom, r.right);
    SpotRecord spot;
    std::memcpy(&spot, s.rec.data(), sizeof spot);
    setspottextfont(&spot, 3);
    setspottextsize(&spot, 12);
    const int16_t values[3] = {1, 0, 100};  // value, minimum, maximum
    std::memcpy(spotbytes(&spot) + spotcontrolvalueoff, values, sizeof values);
    return spot;
}

// A rectangle graphic that shows its fill in the pattern (8 bytes of `bits`) and colours.
SpotRecord rectangle(int32_t id, Rect r, uint8_t bits, uint8_t fore, uint8_t back, int8_t themefill = 0) {
    SpotRecord g = cardkit::graphic(spotrectangle, id, r);
    Pattern p;
    std::memset(p.pat, bits, sizeof p.pat);
    setspotfillpat(&g, p);
    setspotshowfill(&g, 1);
    setspotfillfore(&g, fore);
    setspotfillback(&g, back);
    setspotthemefill(&g, themefill);
    return g;
}

bool same(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

RGBColor grey(uint16_t g) {
    return RGBColor{g, g, g};
}

// A card world with a headless card window of the same size made the current window.
struct ControlCard {
    Card card;
    OneWindow seam;
    // The callbacks mark their event handlers through the shell, as the player installs.
    KeepState<RenderShellHooks> keephooks{mainglobals.hooks.rendershell};
    WindowRef window = 0;
    ControlCard(int16_t width, int16_t height, uint32_t attributes = 0) : card(width, height, 32) {
        startupkit::install({"rendershellhooks"});
        const Rect wb{40, 40, int16_t(40 + height), int16_t(40 + width)};
        window = CreateNewWindow(6, attributes, 1024, &wb);
        mainglobals.appshell.currwind.window = window;
        seam.metal = (attributes & kWindowMetalAttribute) != 0;
    }
    ~ControlCard() {
        putdowncontrols(card.card());
        putdowncontrols(card.back());
        mainglobals.appshell.currwind.window = 0;
        DisposeWindow(window);
    }
    // The control of the list's spot at the index, put up.
    ControlRef up(Handle list, int16_t index) {
        SpotRecord s;
        getspotat(list, index, &s);
        const ControlRef c = docontrolup(&s, list == card.back());
        putspotat(list, index, &s);
        return c;
    }
};

// The brush of no window record, or of one without its window's data, is the dialog background.
TEST(ThemeHelpers, NoWindowRecordTakesTheDialogBackground) {
    EXPECT_EQ(windowbrush(nullptr), kThemeBrushDialogBackgroundActive);
    const WindRecord bare{};
    EXPECT_EQ(windowbrush(&bare), kThemeBrushDialogBackgroundActive);
}

TEST(ControlColourProc, AutoBackgroundTakesWhatLiesBehindTheControl) {
    const Rect under{10, 10, 90, 190}, check{40, 30, 60, 130};
    struct Case {
        const char* what;
        SpotRecord spot;
        OSStatus answer;
        RGBColor colour;
    };
    const Case cases[] = {
        {"tab pane", control(buttontabs, 1, under), 0, grey(kThemeGreyTabPane)},
        {"placard", control(buttonplacard, 1, under), 0, grey(kThemeGreyHeader)},
        {"list header", control(buttonlistheader, 1, under), 0, grey(kThemeGreyListHeader)},
        {"secondary group", control(buttonsecondarygroup, 1, under), 0, grey(kThemeGreySecondaryGroup)},
        {"image well", control(buttonimagewell, 1, under), 0, ThemeBrushColor(kThemeBrushImageWellInterior)},
        {"solid fill", rectangle(1, under, 0xFF, 35, 70), 0, tablecolour(35)},
        {"empty pattern", rectangle(1, under, 0x00, 35, 70), 0, tablecolour(70)},
        {"grey pattern", rectangle(1, under, 0xAA, 35, 70), 0, tablecolour(70)},
        {"theme fill", rectangle(1, under, 0xFF, 35, 70, kThemeBrushDialogBackgroundActive), 0,
         ThemeBrushColor(kThemeBrushDialogBackgroundActive)},
        // A push button holds no control: the window's brush stands in.
        {"push button", control(buttonpush, 1, under), 1, {}},
        {"nothing", control(buttontabs, 1, Rect{100, 10, 140, 190}), 1, {}},
    };
    ASSERT_FALSE(same(tablecolour(35), tablecolour(70)));
    for (const Case& k : cases) {
        ControlCard cc(200, 150);
        cardkit::append(cc.card.card(), k.spot);
        cardkit::append(cc.card.card(), control(buttoncheckbox, 2, check, uint32_t(spotflagautobackground)));
        const ControlRef c = cc.up(cc.card.card(), 1);
        ASSERT_TRUE(IsValidControlHandle(c)) << k.what;
        ASSERT_EQ(GetControlColorProc(c), Pfindbehindcolor) << k.what;
        const RGBColor black{0, 0, 0};
        RGBBackColor(&black);
        EXPECT_EQ(Pfindbehindcolor(c, kControlMsgSetUpBackground, 32, true), k.answer) << k.what;
        RGBColor got;
        GetBackColor(&got);
        const RGBColor want =
            k.answer ? ThemeBrushColor(windowbrush(&mainglobals.appshell.currwind)) : k.colour;
        EXPECT_TRUE(same(got, want)) << k.what << ": " << got.red << " " << got.green << " " << got.blue;
        EXPECT_EQ(SetUpControlBackground(c, 32, true), k.answer == 0) << k.what;
    }
}

TEST(ControlColourProc, FindsBackgroundSpotsDimsAndAnswersBadCalls) {
    ControlCard cc(200, 150);
    const Rect under{10, 10, 90, 190};
    // autoDim dims the fill of a graphic while the window is not highlighted.
    SpotRecord fill = rectangle(5, under, 0xFF, 35, 70);
    setspotflags(&fill, int32_t(uint32_t(spotflags(&fill)) | uint32_t(spotflagautodim)));
    cardkit::append(cc.card.back(), fill);
    // A background control (its reference is the negated id) and a card control both lie on it.
    cardkit::append(cc.card.back(),
                    control(buttonradio, 6, Rect{20, 20, 40, 120}, uint32_t(spotflagautobackground)));
    cardkit::append(cc.card.card(),
                    control(buttoncheckbox, 7, Rect{50, 20, 70, 120}, uint32_t(spotflagautobackground)));
    cardkit::append(cc.card.card(), control(buttoncheckbox, 8, Rect{50, 130, 70, 180}));
    const ControlRef back = cc.up(cc.card.back(), 1), card = cc.up(cc.card.card(), 0);
    ASSERT_TRUE(IsValidControlHandle(back) && IsValidControlHandle(card));
    EXPECT_EQ(int32_t(GetControlReference(back)), -6);
    RGBColor got;
    for (const ControlRef c : {back, card}) {
        EXPECT_EQ(Pfindbehindcolor(c, kControlMsgSetUpBackground, 32, true), 0);
        GetBackColor(&got);
        EXPECT_TRUE(same(got, tablecolour(35)));
    }
    cc.seam.hilited = false;
    RGBColor dimmed = tablecolour(35);
    grayFillRGB(&dimmed);
    EXPECT_EQ(Pfindbehindcolor(card, kControlMsgSetUpBackground, 32, true), 0);
    GetBackColor(&got);
    EXPECT_TRUE(same(got, dimmed));
    // Only the set-up message is answered; a control that is gone answers its own error; a spot
    // without autoBackground has no colour procedure.
    EXPECT_EQ(Pfindbehindcolor(card, kControlMsgDrawCntl, 32, true), 1);
    EXPECT_EQ(Pfindbehindcolor(0, kControlMsgSetUpBackground, 32, true), kErrBadControlColorProc);
    EXPECT_EQ(GetControlColorProc(cc.up(cc.card.card(), 1)), nullptr);
}

TEST(ControlColourProc, WorksInTheControlsOwnWindowRecord) {
    ControlCard cc(200, 150);
    cardkit::append(cc.card.card(), control(buttontabs, 1, Rect{10, 10, 90, 190}));
    cardkit::append(cc.card.card(),
                    control(buttoncheckbox, 2, Rect{40, 30, 60, 130}, uint32_t(spotflagautobackground)));
    const ControlRef c = cc.up(cc.card.card(), 1);
    ASSERT_TRUE(IsValidControlHandle(c));
    // Another window is current: the owner's record is swapped in for the call and put back.
    cc.seam.record = mainglobals.appshell.currwind;
    KeepState keep(mainglobals.appshell.currwind);
    mainglobals.appshell.currwind.window = 0;
    mainglobals.appshell.currwind.cardspots = nilhandle;
    EXPECT_EQ(Pfindbehindcolor(c, kControlMsgSetUpBackground, 32, true), 0);
    RGBColor got;
    GetBackColor(&got);
    EXPECT_TRUE(same(got, grey(kThemeGreyTabPane)));
    EXPECT_EQ(mainglobals.appshell.currwind.window, 0u);
    EXPECT_FALSE(HandleValid(mainglobals.appshell.currwind.cardspots));
}

// ---- the draw handlers ----

struct Drawn {
    int32_t own = 0;
    bool metalprocs = false;  // the port erased with the metal procedures during the own drawing
};
void owndraw(ControlRef, void* data) {
    auto* d = static_cast<Drawn*>(data);
    d->own++;
    GrafPtr port;
    GetPort(&port);
    CQDProcs procs;
    GetPortGrafProcs(port, &procs);
    d->metalprocs = procs.rectProc == PobjRTmetaleraserectproc;
}

TEST(ControlDrawHandlers, ChasingArrowsDrawOverTheWindowsThemeBackground) {
    ControlCard cc(200, 150);
    cardkit::append(cc.card.card(), control(buttonchasingarrows, 1, Rect{10, 10, 26, 26}));
    cardkit::append(cc.card.card(), control(buttoncheckbox, 2, Rect{40, 10, 60, 110}));
    const ControlRef arrows = cc.up(cc.card.card(), 0), check = cc.up(cc.card.card(), 1);
    ASSERT_TRUE(IsValidControlHandle(arrows));
    EXPECT_EQ(CountControlDrawHandlers(arrows), 1);
    EXPECT_EQ(CountControlDrawHandlers(check), 0);  // no metal window: no handler
    SetThemeWindowBackground(cc.window, kThemeBrushBlack);
    Drawn d;
    EXPECT_EQ(SendControlDrawEvent(arrows, 0, owndraw, &d), noErr);
    EXPECT_EQ(d.own, 1);
    EXPECT_EQ(GetThemeWindowBackground(cc.window), windowbrush(&mainglobals.appshell.currwind));
    // A hidden control, or one whose window is not a card window, is drawn the default way.
    OpaqueEventRef event;
    SetEventParameter(&event, kEventParamDirectObject, typeControlRef, sizeof arrows, &arrows);
    HideControl(arrows);
    EXPECT_EQ(PdrawRTsetidlerBGproc(nullptr, &event, nullptr), eventNotHandledErr);
    ShowControl(arrows);
    mainglobals.appshell.currwind.window = 0;  // another window is current, and this one is in no table
    cc.seam.record.window = 0;
    EXPECT_EQ(PdrawRTsetidlerBGproc(nullptr, &event, nullptr), eventNotHandledErr);
    mainglobals.appshell.currwind.window = cc.window;
}

TEST(ControlDrawHandlers, MetalWindowControlsEraseAsTheirMetlPropertySays) {
    ControlCard cc(200, 150, kWindowMetalAttribute);
    cardkit::append(cc.card.card(), control(buttontabs, 1, Rect{10, 10, 90, 190}));
    cardkit::append(cc.card.card(),
                    control(buttoncheckbox, 2, Rect{40, 30, 60, 130}, uint32_t(spotflagautobackground)));
    cardkit::append(cc.card.card(), control(buttoncheckbox, 3, Rect{100, 30, 120, 130}));
    const ControlRef onpane = cc.up(cc.card.card(), 1), plain = cc.up(cc.card.card(), 2);
    ASSERT_TRUE(IsValidControlHandle(onpane) && IsValidControlHandle(plain));
    // Each control carries the handler once, with 'Metl' 1; putting it up again adds none.
    EXPECT_EQ(CountControlDrawHandlers(plain), 1);
    cc.up(cc.card.card(), 2);
    EXPECT_EQ(CountControlDrawHandlers(plain), 1);
    int16_t metl = 0;
    uint32_t size = 0;
    ASSERT_EQ(GetControlProperty(plain, creatorDAVA, tagMetl, sizeof metl, &size, &metl), noErr);
    EXPECT_EQ(metl, 1);
    GrafPtr port;
    GetPort(&port);
    CQDProcs procs;
    // A control on nothing draws with the metal erase, and the port has the standard one afterwards.
    Drawn d;
    EXPECT_EQ(SendControlDrawEvent(plain, 0, owndraw, &d), noErr);
    EXPECT_EQ(d.own, 1);
    EXPECT_TRUE(d.metalprocs);
    GetPortGrafProcs(port, &procs);
    EXPECT_NE(procs.rectProc, PobjRTmetaleraserectproc);
    // The colour procedure found the tab pane: 'Metl' 0, so the next draw erases the standard way.
    EXPECT_EQ(Pfindbehindcolor(onpane, kControlMsgSetUpBackground, 32, true), 0);
    ASSERT_EQ(GetControlProperty(onpane, creatorDAVA, tagMetl, sizeof metl, &size, &metl), noErr);
    EXPECT_EQ(metl, 0);
    d = Drawn{};
    SendControlDrawEvent(onpane, 0, owndraw, &d);
    EXPECT_EQ(d.own, 1);
    EXPECT_FALSE(d.metalprocs);
    // A part's draw is not the handler's: the control is drawn the default way, procedures untouched.
    d = Drawn{};
    SendControlDrawEvent(plain, kControlCheckBoxPart, owndraw, &d);
    EXPECT_EQ(d.own, 1);
    EXPECT_FALSE(d.metalprocs);
    // While a click on a spot is tracked the port gets back the procedures it had.
    setmetaleraseprocs(port);
    mainglobals.mousetools.trackread.spotlist = cc.card.card();
    SendControlDrawEvent(plain, 0, owndraw, &d);
    GetPortGrafProcs(port, &procs);
    EXPECT_EQ(procs.rectProc, PobjRTmetaleraserectproc);
    EXPECT_EQ(procs.rgnProc, PobjRTmetalerasergnproc);
    mainglobals.mousetools.trackread = ObjectDescriptor{};
    SetPortGrafProcs(port, nullptr);
}

// ---- golden images ----

SpotRecord titled(SpotRecord s, Handle* names, const char* name) {
    const size_t n = std::strlen(name);
    *names = NewHandle(Size(n));
    std::memcpy(HandlePtr(*names), name, n);
    setspotname(&s, *names);
    setspotflags(&s, int32_t(uint32_t(spotflags(&s)) | uint32_t(spotflagshowname)));
    return s;
}

// AutoBackground controls on a tab pane and on rectangles filled solid red, solid blue and in a grey
// pattern (where the control's background is the pattern's back colour), each beside the same control
// without autoBackground.
TEST(ControlGolden, AutoBackgroundOnATabAndOnColouredRectangles) {
    ControlCard cc(420, 220);
    Handle names[8];
    const uint32_t autobg = uint32_t(spotflagautobackground);
    Handle list = cc.card.card();
    SpotRecord tabs = titled(control(buttontabs, 1, Rect{10, 10, 110, 410}), &names[0], "Pane");
    poke16(&tabs, spotcontrolmaxoff, 1);
    cardkit::append(list, tabs);
    cardkit::append(list,
                    titled(control(buttoncheckbox, 2, Rect{45, 20, 65, 200}, autobg), &names[1], "Auto"));
    cardkit::append(list, titled(control(buttoncheckbox, 3, Rect{45, 210, 65, 390}), &names[2], "Plain"));
    cardkit::append(list, rectangle(4, Rect{120, 10, 210, 140}, 0xFF, 35, 0));
    cardkit::append(list, rectangle(5, Rect{120, 145, 210, 275}, 0xFF, 210, 0));
    cardkit::append(list, rectangle(6, Rect{120, 280, 210, 410}, 0xAA, 255, 35));
    int32_t id = 7;
    for (const int16_t left : {20, 155, 290}) {
        cardkit::append(
            list, titled(control(buttoncheckbox, id++, Rect{130, left, 150, int16_t(left + 110)}, autobg),
                         &names[3], "Auto"));
        cardkit::append(list, titled(control(buttonradio, id++, Rect{170, left, 190, int16_t(left + 110)}),
                                     &names[4], "Plain"));
    }
    cc.card.draw();
    EXPECT_EQ(golden::compare("autobackground32"), "");
    putdowncontrols(list);
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        getspotat(list, i, &s);
        if (HandleValid(spotname(&s))) DisposeHandle(spotname(&s));
        setspotname(&s, nilhandle);
        putspotat(list, i, &s);
    }
}

// Controls in a metal window over its textured background: one on a tab pane with autoBackground (the
// pane's grey behind it), the others on the metal.
TEST(ControlGolden, ControlsInAMetalWindow) {
    ControlCard cc(320, 160, kWindowMetalAttribute);
    Handle list = cc.card.card();
    Handle name = nilhandle;
    cardkit::append(list, titled(control(buttontabs, 1, Rect{10, 10, 80, 310}), &name, "Tab"));
    Handle n2, n3, n4;
    cardkit::append(
        list, titled(control(buttoncheckbox, 2, Rect{40, 20, 60, 150}, uint32_t(spotflagautobackground)), &n2,
                     "On the pane"));
    cardkit::append(list, titled(control(buttoncheckbox, 3, Rect{95, 20, 115, 150}), &n3, "On metal"));
    cardkit::append(list, titled(control(buttonpush, 4, Rect{95, 170, 115, 300}), &n4, "Push"));
    cardkit::append(list, control(buttonslider, 5, Rect{125, 20, 145, 150}));
    cardkit::append(list, control(buttonchasingarrows, 6, Rect{125, 170, 141, 186}));
    GrafPtr port;
    GetPort(&port);
    setmetaleraseprocs(port);
    cc.card.draw();
    SetPortGrafProcs(port, nullptr);
    EXPECT_EQ(golden::compare("metalcontrols32"), "");
    putdowncontrols(list);
    for (Handle h : {name, n2, n3, n4}) DisposeHandle(h);
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        getspotat(list, i, &s);
        setspotname(&s, nilhandle);
        putspotat(list, i, &s);
    }
}

}  // namespace
