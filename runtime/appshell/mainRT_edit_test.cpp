// Card windows: the interior and the scroll bars, whole and partial redraws, scrolling by the bars'
// action procedure, the margins beside a small card, and a golden image of a scrolled view.
#include "runtime/appshell/mainRT_edit.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_styles.h"
#include "platform/toolbox/Appearance.h"
#include "runtime/commands/commandsown.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/startup/startupkit.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The card of these tests: a background of filled rectangles, cells of 50 by 50 pixels in 10 rows of
// 12, each in its own colour of the background's colour table, so that every part of the card shows
// where it came from. The rendering draws it as it draws any card.
constexpr int16_t kCellRows = 10, kCellColumns = 12, kCell = 50;

RGBColor cellcolour(int16_t row, int16_t col) {
    return RGBColor{uint16_t(col * 0x1500), uint16_t(row * 0x1900), uint16_t(0xFFFF - (row + col) * 0x0B00)};
}

// The cells as a spot list, their colours set in the table.
Handle cellspots(CTabHandle clut) {
    Handle list = NewHandle(0);
    for (int16_t row = 0; row < kCellRows; row++)
        for (int16_t col = 0; col < kCellColumns; col++) {
            const int16_t index = int16_t(row * kCellColumns + col);
            const RGBColor c = cellcolour(row, col);
            SetCTabEntry(clut, index, &c);
            const Rect cell{int16_t(row * kCell), int16_t(col * kCell), int16_t(row * kCell + kCell),
                            int16_t(col * kCell + kCell)};
            SpotRecord spot = cardkit::graphic(spotrectangle, index + 1, cell);
            setspotshowpen(&spot, 0);
            setspotshowfill(&spot, 1);
            setspotfillfore(&spot, uint8_t(index));
            cardkit::append(list, spot);
        }
    return list;
}

// How many cells meet the area (card coordinates): what a card drawn into that area draws.
int32_t cellsmeeting(const Rect& area) {
    int32_t n = 0;
    for (int16_t row = 0; row < kCellRows; row++)
        for (int16_t col = 0; col < kCellColumns; col++) {
            const Rect cell{int16_t(row * kCell), int16_t(col * kCell), int16_t(row * kCell + kCell),
                            int16_t(col * kCell + kCell)};
            Rect common;
            if (SectRect(&cell, &area, &common)) n++;
        }
    return n;
}

// A card window of the style over a card of the size, opened through setprocid into the table, its
// background the cells.
struct CardWindow {
    startupkit::DrawingHooks drawing;
    WindRecord r{};
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    // The drawing leaves the window's colour table current.
    KeepState<RenderingState> rendering{mainglobals.rendering};
    CardWindow(int16_t style, Rect content, int16_t cardheight, int16_t cardwidth) {
        mainglobals.seams.window = &shellwindows();
        mainglobals.rendering.hascolor = 1;
        mainglobals.appshell.scrollbarwidth = 15;
        mainglobals.appshell.cardScrollStep = 20;
        WindRecord& c = mainglobals.appshell.currwind;
        c = WindRecord{};
        c.windata = NewHandleClear(sizeof(WindObject));
        c.backdata = NewHandleClear(sizeof(BackObject));
        c.backclut = GetCTable(8);
        c.backspots = cellspots(c.backclut);
        c.cardspots = NewHandle(0);
        uint8_t* w = HandlePtr(c.windata);
        std::memcpy(w + offsetof(WindObject, style), &style, 2);
        const int16_t rect[4] = {content.top, content.left, content.bottom, content.right};
        std::memcpy(w + offsetof(WindObject, rect), rect, 8);
        uint8_t* b = HandlePtr(c.backdata);
        std::memcpy(b + offsetof(BackObject, height), &cardheight, 2);
        std::memcpy(b + offsetof(BackObject, width), &cardwidth, 2);
        c.windflip = newflip();
        EXPECT_EQ(setprocid(), 0);
        addwind(&c);
        ShowWindow(c.window);
        r = c;
        drawframe(r.window);
        EXPECT_TRUE(getwind(r.window, &mainglobals.appshell.currwind));
    }
    ~CardWindow() {
        dumpwind(r.window);
        DisposeWindow(r.window);
        DisposeHandle(r.windata);
        DisposeHandle(r.backdata);
        cardkit::disposelist(r.backspots);
        cardkit::disposelist(r.cardspots);
        DisposeCTable(r.backclut);
        mainglobals.appshell.currwind = WindRecord{};
    }
    // Takes the cells away: the card is drawn erased.
    void blank() const { SetHandleSize(r.backspots, 0); }
    std::vector<uint32_t> pixels() const { return *WindowSurface(r.window); }
    uint32_t at(int16_t v, int16_t h) const {
        const Rect b = WindowBounds(r.window);
        return (*WindowSurface(r.window))[size_t(v) * size_t(b.right - b.left) + size_t(h)] & 0xFFFFFFu;
    }
};

constexpr Rect kContent{100, 100, 300, 400};  // 200 high, 300 wide: an interior of 185 by 285

TEST(CardWindowDrawing, TheInteriorAndTheBarsFollowTheStyleAndTheCard) {
    {
        CardWindow w(kStyleScrolling, kContent, 500, 600);
        Rect interior;
        getinterior(&interior);
        EXPECT_EQ(interior.bottom - interior.top, 185);
        EXPECT_EQ(interior.right - interior.left, 285);
        EXPECT_TRUE(IsControlVisible(w.r.horcontrol));
        EXPECT_EQ(GetControl32BitMaximum(w.r.horcontrol), 600 - 285);
        EXPECT_EQ(GetControl32BitMaximum(w.r.vercontrol), 500 - 185);
        EXPECT_EQ(GetControlViewSize(w.r.vercontrol), 186);
        Rect vb, hb;
        GetControlBounds(w.r.vercontrol, &vb);
        GetControlBounds(w.r.horcontrol, &hb);
        const Rect wantv{-1, 285, 186, 301}, wanth{185, -1, 201, 286};
        EXPECT_TRUE(EqualRect(&vb, &wantv));
        EXPECT_TRUE(EqualRect(&hb, &wanth));
        // Card coordinates: the origin is the scroll position and the clip the interior.
        SetControl32BitValue(w.r.horcontrol, 40);
        SetControl32BitValue(w.r.vercontrol, 30);
        clipup();
        Rect bounds;
        GetPortBounds(GetWindowPort(w.r.window), &bounds);
        EXPECT_EQ(bounds.left, 40);
        EXPECT_EQ(bounds.top, 30);
        clipdown();
        GetPortBounds(GetWindowPort(w.r.window), &bounds);
        EXPECT_EQ(bounds.left, 0);
        clipup();
    }
    {
        // A card narrower than the interior: no horizontal scrolling, its value goes back to 0.
        CardWindow w(kStyleScrolling, kContent, 500, 200);
        SetControl32BitValue(w.r.horcontrol, 10);
        EXPECT_EQ(GetControl32BitMaximum(w.r.horcontrol), 0);
        lowrectbar();
        EXPECT_EQ(GetControl32BitValue(w.r.horcontrol), 0);
    }
    {
        // Any other style: the interior is the whole port and the bars stay hidden.
        CardWindow w(kStyleStandard, kContent, 200, 300);
        Rect interior;
        getinterior(&interior);
        EXPECT_EQ(interior.bottom, 200);
        EXPECT_EQ(interior.right, 300);
        EXPECT_FALSE(IsControlVisible(w.r.horcontrol));
        EXPECT_FALSE(IsControlVisible(w.r.vercontrol));
        EXPECT_EQ(GetControl32BitMaximum(w.r.vercontrol), 0);  // exactly as high: nothing to scroll
    }
}

// What externals get through the table: the card drawn into the shared offscreen buffer, its world,
// and the visible part of the interior; nothing without a current card window.
TEST(CardWindowDrawing, ImageditAnswersTheOffscreenWorldAndTheInteriorDrawn) {
    {
        CardWindow w(kStyleScrolling, kContent, 500, 600);
        GWorldPtr world = 0;
        RgnHandle region = nilhandle;
        ASSERT_EQ(imagedit(&world, &region), 0);
        EXPECT_EQ(world, GetOffScreenWorld());
        ASSERT_TRUE(HandleIsLive(region));
        Rect bounds, interior;
        GetRegionBounds(region, &bounds);
        getinterior(&interior);
        EXPECT_TRUE(EqualRect(&bounds, &interior));
        DisposeRgn(region);
    }
    GWorldPtr world = GWorldPtr(1);
    RgnHandle region = nilhandle;
    EXPECT_EQ(imagedit(&world, &region), 0);
    EXPECT_EQ(world, GWorldPtr(0));
    EXPECT_FALSE(HandleIsLive(region));
}

TEST(CardWindowDrawing, AScrolledViewShowsThePartOfTheCardAtTheScrollPosition) {
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    SetControl32BitValue(w.r.horcontrol, 130);
    SetControl32BitValue(w.r.vercontrol, 75);
    putwind(w.r.window, &w.r);
    drawedit(&w.r, nullptr);
    // Window pixel (10, 10) shows card point (85, 140): row 1, column 2 of the cells.
    EXPECT_EQ(w.at(10, 10), 0x2A19DEu);
    SetPort(GetWindowPort(w.r.window));
    clipdown();
    EXPECT_EQ(golden::compare("scrolledcard"), "");
    clipup();
}

TEST(CardWindowDrawing, APartialRedrawCoversItsRectangleGrownByFourWithinTheInterior) {
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    struct Case {
        Rect area, drawn;
    };
    const Case cases[] = {
        {{50, 60, 70, 90}, {46, 56, 74, 94}},
        {{0, 0, 10, 10}, {0, 0, 14, 14}},              // cut at the interior's top left
        {{180, 280, 200, 300}, {176, 276, 185, 285}},  // and where the scroll bars begin
    };
    for (const Case& c : cases) {
        const int32_t before = drawcount(), spots = drawdispatchcount();
        drawedit(&w.r, &c.area);
        EXPECT_EQ(drawcount(), before + 1);
        EXPECT_EQ(drawdispatchcount() - spots, cellsmeeting(c.drawn));  // the card within the area
        const Rect d = lastdrawnarea();
        EXPECT_TRUE(EqualRect(&d, &c.drawn)) << d.top << "," << d.left << "," << d.bottom << "," << d.right;
    }
    // With the pen hidden nothing is drawn.
    SetPort(GetWindowPort(w.r.window));
    HidePen();
    const int32_t before = drawcount();
    drawedit(&w.r, nullptr);
    EXPECT_EQ(drawcount(), before);
    ShowPen();
}

TEST(CardWindowDrawing, APartialRedrawTakesItsAreaOutOfTheUpdateSoTheUpdateDrawsNothingMore) {
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    SetControl32BitValue(w.r.horcontrol, 40);
    SetControl32BitValue(w.r.vercontrol, 30);
    putwind(w.r.window, &w.r);
    const Rect invalid{50, 60, 70, 90};  // window coordinates
    struct Case {
        const char* what;
        Rect redrawn;  // card coordinates
        bool updatedraws;
    };
    const Case cases[] = {
        {"the same area, scrolled into card coordinates", {80, 100, 100, 130}, false},
        {"the area left unscrolled, elsewhere on the card", {50, 60, 70, 90}, true},
        {"half of it", {80, 100, 90, 130}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValidWindow(w.r.window);
        InvalWindowRect(w.r.window, &invalid);
        drawedit(&w.r, &c.redrawn);
        const int32_t before = drawcount();
        updatewindow(w.r.window, 0);
        EXPECT_EQ(drawcount() > before, c.updatedraws);
        Rect left;
        EXPECT_FALSE(GetWindowUpdateRect(w.r.window, &left));  // the update itself leaves nothing
    }
}

TEST(CardWindowDrawing, ArrowScrollingMovesThePixelsAndRedrawsOnlyTheUncoveredStrip) {
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    drawedit(&w.r, nullptr);
    const std::vector<uint32_t> before = w.pixels();
    const int32_t spots = drawdispatchcount();
    SetPort(GetWindowPort(w.r.window));
    clipdown();
    PeditRTscrollcard(w.r.vercontrol, kControlDownButtonPart);
    clipup();
    EXPECT_EQ(GetControl32BitValue(w.r.vercontrol), 20);
    // The card was drawn into the strip that came into view only: card rows 185 to 205.
    EXPECT_EQ(drawdispatchcount() - spots, cellsmeeting(Rect{185, 0, 205, 285}));
    // Everything else moved up by 20 and the result is the view a whole redraw gives.
    const std::vector<uint32_t> scrolled = w.pixels();
    for (int16_t v = 0; v < 165; v += 7)
        for (int16_t h = 0; h < 285; h += 11)
            ASSERT_EQ(scrolled[size_t(v) * 300 + size_t(h)] & 0xFFFFFFu,
                      before[size_t(v + 20) * 300 + size_t(h)] & 0xFFFFFFu);
    drawedit(&w.r, nullptr);
    const std::vector<uint32_t> whole = w.pixels();
    for (int16_t v = 0; v < 185; v++)
        for (int16_t h = 0; h < 285; h++)
            ASSERT_EQ(scrolled[size_t(v) * 300 + size_t(h)] & 0xFFFFFFu,
                      whole[size_t(v) * 300 + size_t(h)] & 0xFFFFFFu)
                << v << "," << h;
}

TEST(CardWindowDrawing, TheActionProcedureScrollsByStepPageAndThumb) {
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    struct Case {
        int16_t part;
        int32_t from, to;
        bool redraws;
        Rect visible;  // what the card was drawn into (card coordinates after the scroll)
    };
    const Case cases[] = {
        {kControlUpButtonPart, 15, 0, true, {0, 0, 15, 285}},  // a step of 15 where 15 remain
        {kControlUpButtonPart, 0, 0, false, {}},
        {kControlDownButtonPart, 315, 315, false, {}},  // at the maximum: nothing, not even a redraw
        {kControlPageDownPart, 100, 285, true, {285, 0, 470, 285}},
        {kControlPageUpPart, 100, 0, true, {0, 0, 185, 285}},
        {kControlIndicatorPart, 120, 120, true, {120, 0, 305, 285}},
    };
    for (const Case& c : cases) {
        SetControl32BitValue(w.r.vercontrol, c.from);
        const int32_t spots = drawdispatchcount();
        SetPort(GetWindowPort(w.r.window));
        clipdown();
        PeditRTscrollcard(w.r.vercontrol, c.part);
        clipup();
        SCOPED_TRACE(testing::Message() << "part " << c.part << " from " << c.from);
        EXPECT_EQ(GetControl32BitValue(w.r.vercontrol), c.to);
        EXPECT_EQ(drawdispatchcount() - spots, c.redraws ? cellsmeeting(c.visible) : 0);
    }
}

TEST(CardWindowDrawing, ACardSmallerThanTheInteriorHasGrayMarginsWithABlackEdge) {
    CardWindow w(kStyleStandard, kContent, 150, 250);
    w.blank();  // the erased card only
    drawedit(&w.r, nullptr);
    EXPECT_EQ(w.at(10, 260), 0xA0A0A0u);   // right of the card
    EXPECT_EQ(w.at(170, 100), 0xA0A0A0u);  // below it
    EXPECT_EQ(w.at(10, 250), 0x000000u);   // the edge line in column 250
    EXPECT_EQ(w.at(150, 100), 0x000000u);  // and in row 150
    EXPECT_EQ(w.at(10, 249), 0xFFFFFFu);   // the card itself
    EXPECT_EQ(w.at(149, 249), 0xFFFFFFu);
}

TEST(CardWindowDrawing, AClickOnAScrollBarScrollsWhileTheMouseIsDown) {
    // The scroll sends its message to the card through the sends the start-up installs.
    KeepState keep(mainglobals.hooks.interp, mainglobals.hooks.interpreter, commandsown().procs);
    ASSERT_EQ(startupkit::install({"commandtable", "interphooks", "interpreterhooks"}), 0);
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    drawedit(&w.r, nullptr);
    // The press on the down arrow of the vertical bar (window point 180, 290).
    const EventRecord down{mouseDown, 0, 0, Point{280, 390}, 0}, up{mouseUp, 0, 0, Point{280, 390}, 0};
    EventRecord e;
    PostHeadlessEvent(&down);
    ASSERT_TRUE(WaitNextEvent(uint16_t(1u << mouseDown), &e, 0));
    ASSERT_TRUE(Button());
    PostHeadlessEvent(&up);
    const int32_t flushes = QDFlushCount();
    runedit(kStepClick, int32_t(uint32_t(180) << 16 | 290u), w.r.window);
    EXPECT_EQ(GetControl32BitValue(w.r.vercontrol), 20);
    EXPECT_EQ(mainglobals.functions.trackedcontrol, 0u);
    EXPECT_GT(QDFlushCount(), flushes);  // shown at once while the mouse was down
    // A click on an inactive bar does nothing.
    SetControl32BitMaximum(w.r.horcontrol, 0);
    const int32_t spots = drawdispatchcount();
    runedit(kStepClick, int32_t(uint32_t(20 + 190) << 16 | 100u), w.r.window);
    EXPECT_EQ(drawdispatchcount(), spots);
}

TEST(CardWindowDrawing, StepsOfWindowsWithoutARecordAndUnknownStepsDoNothing) {
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    const int32_t before = drawcount();
    EXPECT_EQ(runedit(6, 0, w.r.window), 0);
    EXPECT_EQ(runedit(kStepRedraw, 0, 0x7FFF), 0);
    EXPECT_EQ(drawcount(), before);
    EXPECT_EQ(runedit(kStepRedraw, 0, w.r.window), 0);
    EXPECT_EQ(drawcount(), before + 1);
}

TEST(CardWindowDrawing, TheTimedFlushShowsAWindowOnceItsDrawingIsOldEnough) {
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    const OSType dava = FourCC("DAVA"), ftim = FourCC("FTIM"), keep = FourCC("Keep");
    drawedit(&w.r, nullptr);  // stamps the window's first unflushed drawing
    uint64_t stamp = 0;
    ASSERT_EQ(GetWindowProperty(w.r.window, dava, ftim, 8, &stamp), 0);
    EXPECT_NE(stamp, 0u);
    EXPECT_EQ(mainglobals.appshell.flushpending, 1);
    const CGrafPtr port = GetWindowPort(w.r.window);
    ASSERT_TRUE(QDIsPortBufferDirty(port));
    uint32_t tick = TickCount() + 10;
    const int32_t flushes = QDFlushCount();
    // Too young: nothing is shown and the flush stays pending.
    stamp = windowseam().UpTime();
    SetWindowProperty(w.r.window, dava, ftim, 8, &stamp);
    checkflush(tick++);
    EXPECT_EQ(QDFlushCount(), flushes);
    EXPECT_EQ(mainglobals.appshell.flushpending, 1);
    // A window that keeps a picture is left alone.
    stamp -= 2 * kFlushIntervalNanoseconds;
    SetWindowProperty(w.r.window, dava, ftim, 8, &stamp);
    const int16_t one = 1, none = 0;
    SetWindowProperty(w.r.window, dava, keep, 2, &one);
    checkflush(tick++);
    EXPECT_EQ(QDFlushCount(), flushes);
    SetWindowProperty(w.r.window, dava, keep, 2, &none);
    // Old enough: shown once, the stamp zeroed, nothing pending; the same tick again does nothing.
    mainglobals.appshell.flushpending = 1;
    checkflush(tick);
    EXPECT_EQ(QDFlushCount(), flushes + 1);
    EXPECT_FALSE(QDIsPortBufferDirty(port));
    ASSERT_EQ(GetWindowProperty(w.r.window, dava, ftim, 8, &stamp), 0);
    EXPECT_EQ(stamp, 0u);
    EXPECT_EQ(mainglobals.appshell.flushpending, 0);
    mainglobals.appshell.flushpending = 1;
    checkflush(tick);
    EXPECT_EQ(mainglobals.appshell.flushpending, 1);
    mainglobals.appshell.flushpending = 0;
}

// The start-up's theme hook: the card drawing paints the theme background with the brush of the
// window's own window object (its style, or its themeBackground when set).
TEST(CardWindowDrawing, TheCardDrawingsThemeIsTheWindowsOwnBrush) {
    struct Case {
        int16_t style;
        uint16_t themebackground;
        int16_t brush;
    };
    const Case cases[] = {
        {kStyleDialog, 0, kThemeBrushDialogBackgroundActive},
        {kStylePalette, 0, kThemeBrushUtilityWindowBackgroundActive},
        {kStyleScrolling, 0, kThemeBrushDocumentWindowBackground},
        {kStyleStandard, 5, kThemeBrushFinderWindowBackground},
        {kStyleStandard, 0x0300, kThemeBrushAlertBackgroundActive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " theme " << c.themebackground);
        CardWindow w(c.style, kContent, 200, 300);
        w.blank();  // the spots' own colours would follow the brush's
        poke16(HandlePtr(w.r.windata), offsetof(WindObject, themebackground), int16_t(c.themebackground));
        EXPECT_EQ(windowbrush(&w.r), c.brush);
        ASSERT_TRUE(getwind(w.r.window, &mainglobals.appshell.currwind));
        SetPort(GetWindowPort(w.r.window));
        clipup();
        SetThemeWindowBackground(w.r.window, 0);
        backspot(1);
        RGBColor back;
        GetBackColor(&back);
        const RGBColor want = ThemeBrushColor(c.brush);
        EXPECT_TRUE(back.red == want.red && back.green == want.green && back.blue == want.blue);
        EXPECT_EQ(GetThemeWindowBackground(w.r.window), c.brush);
        // The card window's own redraw gives the window the same brush.
        SetThemeWindowBackground(w.r.window, 0);
        drawedit(&w.r, nullptr);
        EXPECT_EQ(GetThemeWindowBackground(w.r.window), c.brush);
    }
}

// The card drawing finds the port in window coordinates and moves it to the scroll position itself,
// through the shell's clipup; a port already there is left as it is.
TEST(CardWindowDrawing, TheCardDrawingPutsAPortInWindowCoordinatesAtTheScrollPosition) {
    CardWindow w(kStyleScrolling, kContent, 500, 600);
    SetControl32BitValue(w.r.horcontrol, 40);
    SetControl32BitValue(w.r.vercontrol, 30);
    ASSERT_TRUE(getwind(w.r.window, &mainglobals.appshell.currwind));
    const CGrafPtr port = GetWindowPort(w.r.window);
    SetPort(port);
    clipdown();
    backspot(0);
    Rect bounds;
    GetPortBounds(port, &bounds);
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.top, 30);
    // Already at the scroll position: nothing moves.
    SetControl32BitValue(w.r.vercontrol, 30);
    backspot(0);
    GetPortBounds(port, &bounds);
    EXPECT_EQ(bounds.top, 30);
    clipdown();
}

TEST(CardWindowDrawing, MarkingSpotScriptsTakesCardsAndBackgroundsOnly) {
    ObjectDescriptor d{};
    d.wind.cardspots = NewHandleClear(2 * sizeof(SpotRecord));
    for (uint16_t kind : {kObjectSpot, kObjectWindow, kObjectProject}) {
        d.kind = kind;
        EXPECT_EQ(markspotscripts(&d), 1) << kind;
    }
    d.kind = kObjectCard;
    EXPECT_EQ(markspotscripts(&d), 0);
    d.kind = kObjectBackground;  // no background spots: nothing to mark
    EXPECT_EQ(markspotscripts(&d), 0);
    DisposeHandle(d.wind.cardspots);
}

}  // namespace

// ---- through the player's start-up: the steps' messages reach the card's handlers ----

#include "runtime/player/mainRT_player_testkit.h"

namespace {

using namespace playerkit;

TEST(CardWindowSteps, ResizeAndScrollBarClicksSendTheirMessages) {
    const ProjectPlayer run(
        "cardsteps", onecardmanifest("Steps", "100,100,300,400", "400,300"),
        {{"card.script", "on presizeWindow\n  global log\n  put \"presize,\" after log\nend presizeWindow\n"
                         "on scrollWindow\n  global log\n  put \"scroll,\" after log\nend scrollWindow\n"
                         "on mouseDown\n  global log\n  put \"down,\" after log\nend mouseDown\n"}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindRecord w = mainglobals.appshell.currwind;
    makescrolling(w);
    // Resize with 0 and 2 sends nothing, with 1 "presizeWindow"; every one writes the rectangle.
    for (int32_t value : {0, 2, 1}) runedit(kStepResize, value, w.window);
    int16_t stored[4];
    std::memcpy(stored, HandlePtr(w.windata) + offsetof(WindObject, rect), 8);
    // The card (300 by 400) is taller and wider than the interior (185 by 285).
    const int32_t vmax = GetControl32BitMaximum(w.vercontrol), hmax = GetControl32BitMaximum(w.horcontrol);
    // A press on the down arrow of the vertical bar: it scrolls, then "scrollWindow", no "mouseDown".
    const EventRecord down{mouseDown, 0, TickCount(), Point{280, 390}, 0};
    const EventRecord up{mouseUp, 0, TickCount(), Point{280, 390}, 0};
    EventRecord e;
    PostHeadlessEvent(&down);
    WaitNextEvent(uint16_t(1u << mouseDown), &e, 0);
    PostHeadlessEvent(&up);
    runedit(kStepClick, int32_t(uint32_t(180) << 16 | 290u), w.window);
    EXPECT_EQ(printed("log <%s> rect <%d,%d,%d,%d> max <%d,%d> value <%d>", typed("put log").c_str(),
                      stored[0], stored[1], stored[2], stored[3], int(vmax), int(hmax),
                      int(GetControl32BitValue(w.vercontrol))),
              "log <presize,scroll,> rect <100,100,300,400> max <115,115> value <20>");
}

// A real card drawn by the rendering: graphics on the background and the card, the card larger than
// the interior, the view scrolled to the bottom right by the bars' action.
TEST(CardWindowSteps, AScrolledRealCardMatchesItsGoldenImage) {
    const ProjectPlayer run("scrolledcard",
                            "project\nwindow \"Scrolled\" rect 100,100,250,300\n"
                            "background \"B\" cardsize 400,300\n"
                            "graphic rectangle Frame rect 10,10,290,390 pensize 3,3\n"
                            "card \"C\" background \"B\"\n"
                            "graphic oval Ball rect 150,200,280,380 fill on fillfore 5 pensize 2,2\n"
                            "graphic line Cross from 0,0,300,400\n"
                            "graphic rectangle Corner rect 260,340,300,400 fill on fillfore 216 pen off\n");
    ASSERT_TRUE(run.started) << run.project.error;
    const WindRecord w = mainglobals.appshell.currwind;
    makescrolling(w);
    runedit(kStepResize, 0, w.window);
    drawedit(&w, nullptr);
    SetPort(GetWindowPort(w.window));
    clipdown();
    for (ControlRef bar : {w.horcontrol, w.vercontrol}) PeditRTscrollcard(bar, kControlPageDownPart);
    clipup();
    drawgrow(&w);
    SetPort(GetWindowPort(w.window));
    clipdown();
    // The card is 300 by 400 and the interior 135 by 185: a page each way.
    EXPECT_EQ(printed("scrolled <%d,%d> golden <%s>", int(GetControl32BitValue(w.vercontrol)),
                      int(GetControl32BitValue(w.horcontrol)), golden::compare("scrolledrealcard").c_str()),
              "scrolled <135,185> golden <>");
}

}  // namespace

namespace {

using namespace playerkit;

// The redraw step shows the live controls again; the resize step hides them while the spots are laid
// out and shows them at their spots' places afterwards.
TEST(CardWindowSteps, RedrawAndResizeBringTheLiveControlsBackAtTheirSpots) {
    const ProjectPlayer run("cardlive",
                            "project\nwindow \"Live\" rect 100,100,300,400\nbackground \"B\"\n"
                            "card \"C\" background \"B\"\nbutton \"S\" rect 20,20,40,200\n",
                            {});
    ASSERT_TRUE(run.started) << run.project.error;
    typed("set the style of button \"S\" to progressBar");
    const WindRecord w = mainglobals.appshell.currwind;
    SpotRecord s{};
    ASSERT_TRUE(getspotat(w.cardspots, 0, &s));
    const ControlRef bar = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
    ASSERT_TRUE(IsValidControlHandle(bar));
    Rect before;
    GetControlBounds(bar, &before);
    SquashControls(w.window);
    ASSERT_FALSE(IsControlVisible(bar));
    runedit(kStepRedraw, 0, w.window);
    EXPECT_TRUE(IsControlVisible(bar));
    // The spot moves 40 down and 10 right without its control being told.
    Rect r = spotbounds(&s);
    OffsetRect(&r, 10, 40);
    setspotbounds(&s, r);
    putspotat(w.cardspots, 0, &s);
    runedit(kStepResize, 0, w.window);
    Rect after;
    GetControlBounds(bar, &after);
    EXPECT_TRUE(IsControlVisible(bar));
    EXPECT_EQ(printed("%d,%d", after.top - before.top, after.left - before.left), "40,10");
}

}  // namespace
