// The style table, the headless toolbox (window parts, the event queues), the main loop's update
// handling and the double-click test.
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/getters/userpropRT.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/Processes.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(WindowStyles, TheTableGivesDefinitionAttributesAndClass) {
    struct Case {
        int16_t style;
        int32_t flags;
        int16_t procid;
        uint32_t want, notwant;
        int16_t windowclass;
    };
    const uint32_t zoom = kWindowFullZoomAttribute, collapse = kWindowCollapseBoxAttribute;
    const Case cases[] = {
        {kStyleScrolling, kWindResizable, 1025, kWindowResizableAttribute, zoom, kDocumentWindowClass},
        {kStyleScrolling, kWindResizable | kWindZoomBox, 8, zoom, 0, kDocumentWindowClass},
        {kStylePalette, kWindResizable | kWindZoomBox, 1071, zoom, collapse, kToolbarWindowClass},
        {kStyleMovable, kWindCloseBox | kWindZoomBox, 5, 0, zoom | collapse | kWindowCloseBoxAttribute,
         kMovableModalWindowClass},
        {kStyleStandard, kWindCloseBox | kWindNoCollapse, 1024, kWindowCloseBoxAttribute, collapse,
         kDocumentWindowClass},
        {kStyleDialog, kWindCloseBox, 1042, 0, kWindowCloseBoxAttribute, kModalWindowClass},
        {kStyleMetal, kWindResizable, 1024, kWindowMetalAttribute, kWindowResizableAttribute,
         kDocumentWindowClass},
        {kStylePalette, kWindTitleLeft | kWindTitleNone, 1057,
         kWindowSideTitlebarAttribute | kWindowNoTitleBarAttribute, 0, kToolbarWindowClass},
        {kStyleStandard, kWindTitleLeft | kWindTitleNone, 1024, kWindowNoTitleBarAttribute,
         kWindowSideTitlebarAttribute, kDocumentWindowClass},
        {42, kWindCloseBox, 1024, 0, kWindowCloseBoxAttribute, kDocumentWindowClass},
    };
    for (const Case& c : cases) {
        const WindowLook look = windowlook(c.style, c.flags, 0, 1);
        SCOPED_TRACE(testing::Message() << "style " << c.style << " flags " << c.flags);
        EXPECT_EQ(look.procid, c.procid);
        EXPECT_EQ(look.attributes & c.want, c.want);
        EXPECT_EQ(look.attributes & c.notwant, 0u);
        EXPECT_EQ(look.windowclass, c.windowclass);
    }
    EXPECT_TRUE(windowlook(kStyleScrolling, 0, 0, 0).scrollbars);
    EXPECT_FALSE(windowlook(kStyleStandard, 0, 0, 0).scrollbars);
    EXPECT_EQ(windowlook(kStylePalette, 0, 0, 0).kind, kPaletteWindowKind);
    EXPECT_TRUE(windowlook(kStyleDialog, 0, 0, 1).appmodal);
    EXPECT_FALSE(windowlook(kStyleDialog, 0, 0, 0).appmodal);
    EXPECT_STREQ(stylename(kStyleCustomPalette), "customPalette");
    EXPECT_STREQ(stylename(-1), "unknown");
}

TEST(WindowStyles, ThemeBackgroundReplacesTheBrush) {
    for (int16_t style : {kStyleStandard, kStyleDialog, kStylePalette, int16_t(42)})
        EXPECT_EQ(getheme(style, 0x0700), 7);
    EXPECT_EQ(getheme(kStyleDialog, 12), 1);  // 9 to 255 keep the style's brush
    EXPECT_EQ(getheme(kStylePalette, 0), 7);
    EXPECT_EQ(getheme(kStyleStandard, 5), 16);
    EXPECT_EQ(getheme(kStyleScrolling, 0), 15);
}

TEST(WindowStyles, DialogAndMetalTests) {
    const Rect r{100, 100, 200, 300};
    const WindowRef modal = CreateNewWindow(kMovableModalWindowClass, 0, 5, &r);
    const WindowRef metal = CreateNewWindow(kDocumentWindowClass, kWindowMetalAttribute, 1024, &r);
    const WindowRef plain = CreateNewWindow(kDocumentWindowClass, 0, 1024, &r);
    SetWindowKind(modal, kCardWindowKind);
    mainglobals.appshell.allowModal = 0;
    EXPECT_EQ(windowisdialog(modal), 0);
    mainglobals.appshell.allowModal = 1;
    EXPECT_EQ(windowisdialog(modal), 1);
    SetWindowKind(modal, kPaletteWindowKind);
    EXPECT_EQ(windowisdialog(modal), 0);
    EXPECT_EQ(IsGrowClickInMetalWindow(metal, Point{195, 295}), 1);
    EXPECT_EQ(IsGrowClickInMetalWindow(metal, Point{180, 295}), 0);
    EXPECT_EQ(IsGrowClickInMetalWindow(plain, Point{195, 295}), 0);
    mainglobals.appshell.allowModal = 0;
    for (WindowRef w : {modal, metal, plain}) DisposeWindow(w);
}

// A window record over a window object of the style, flags and stored rectangle, with its window.
struct StyledWindow {
    WindRecord r{};
    StyledWindow(int16_t style, int32_t flags, Rect rect) {
        r.windata = DebugNewHandleClear(Size(sizeof(WindObject)));
        uint8_t* p = HandlePtr(r.windata);
        poke16(p, offsetof(WindObject, style), style);
        poke32(p, offsetof(WindObject, flags), flags);
        setwindrect(r.windata, &rect);
        const Rect start{100, 100, 200, 200};
        r.window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &start);
    }
    ~StyledWindow() {
        DisposeWindow(r.window);
        DebugDisposeHandle(r.windata);
    }
    Rect stored() const { return getwindrect(r.windata); }
};

bool samerect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(WindowStyles, ResetprocPlacesTheWindowByItsFlags) {
    KeepState keep(mainglobals.rendering.offscreen.gLimitBounds);
    mainglobals.rendering.offscreen.gLimitBounds = Rect{0, 0, 600, 800};
    struct Case {
        const char* what;
        int16_t style;
        int32_t flags;
        Rect stored, want;
    };
    const Case cases[] = {
        // A collapsed palette turns with its title bar: from the top to the left side ...
        {"palette collapsed, title left",
         kStylePalette,
         kWindZoomBox | kWindTitleLeft,
         {50, 60, 50, 260},
         {50, 60, 250, 70}},
        // ... and from the left side back to the top.
        {"palette collapsed, title top", kStylePalette, kWindZoomBox, {50, 60, 250, 70}, {50, 60, 50, 260}},
        {"palette without zoom box keeps it",
         kStylePalette,
         kWindTitleLeft,
         {50, 60, 50, 260},
         {50, 60, 50, 260}},
        {"palette with no title bar keeps it",
         kStylePalette,
         kWindZoomBox | kWindTitleLeft | kWindTitleNone,
         {50, 60, 50, 260},
         {50, 60, 50, 260}},
        // Within the offscreen buffer, keeping the top-left corner.
        {"too large", kStyleStandard, 0, {10, 20, 1010, 2020}, {10, 20, 610, 820}},
        // Centred in the main screen's area below the menu bar (22..768 by 0..1024), as far as the
        // buffer reaches (22..622 by 0..800), moved down by half the title bar: centre (333, 400).
        {"auto centre", kStyleStandard, kWindAutoCenter, {0, 0, 200, 300}, {233, 250, 433, 550}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StyledWindow w(c.style, c.flags, c.stored);
        resetproc(&w.r);
        EXPECT_TRUE(samerect(w.stored(), c.want));
        EXPECT_TRUE(samerect(WindowBounds(w.r.window), c.want));
    }
}

TEST(WindowStyles, ResetprocGivesTheLookAndTheZoomStates) {
    const Rect rect{100, 100, 300, 400};
    StyledWindow w(kStyleScrolling, kWindZoomBox | kWindResizable | kWindCloseBox | kWindNoCollapse, rect);
    ChangeWindowAttributes(w.r.window, kWindowLiveResizeAttribute | kWindowCollapseBoxAttribute, 0);
    resetproc(&w.r);
    const uint32_t a = GetWindowAttributes(w.r.window);
    EXPECT_EQ(a & kWindowFullZoomAttribute, kWindowFullZoomAttribute);
    EXPECT_TRUE(a & kWindowResizableAttribute);
    EXPECT_TRUE(a & kWindowCloseBoxAttribute);
    EXPECT_FALSE(a & kWindowCollapseBoxAttribute);
    EXPECT_TRUE(a & kWindowLiveResizeAttribute);  // never removed here
    EXPECT_EQ(WindowKind(w.r.window), kCardWindowKind);
    EXPECT_EQ(GetThemeWindowBackground(w.r.window), 15);
    EXPECT_EQ(WindowTitle(w.r.window), "Untitled");
    // The window had no zoom boxes: its user state is its bounds then; the standard state is the screen
    // inset by 3 below the menu bar and a title bar.
    const Rect user = GetWindowUserState(w.r.window), standard = GetWindowStandardState(w.r.window);
    EXPECT_TRUE(samerect(user, Rect{100, 100, 200, 200}));
    EXPECT_GE(standard.top, 3 + 18);
    EXPECT_EQ(standard.left, 3);
    resetproc(&w.r);  // now it has them: the user state is the stored rectangle
    EXPECT_TRUE(samerect(GetWindowUserState(w.r.window), rect));
    // A palette goes to the front of the floating layer.
    StyledWindow palette(kStylePalette, kWindCloseBox, Rect{10, 10, 60, 110});
    ShowWindow(palette.r.window);
    ShowWindow(w.r.window);
    BringToFront(w.r.window);
    resetproc(&palette.r);
    EXPECT_EQ(FrontWindow(), palette.r.window);
    EXPECT_EQ(WindowKind(palette.r.window), kPaletteWindowKind);
    EXPECT_EQ(GetWindowClass(palette.r.window), kToolbarWindowClass);
    EXPECT_EQ(WindowTitle(palette.r.window), "");  // palettes keep an empty name
}

TEST(HeadlessToolbox, WindowPartsFollowTheLayering) {
    const Rect back{100, 100, 300, 400}, front{150, 150, 250, 250};
    const WindowRef a = CreateNewWindow(kDocumentWindowClass,
                                        kWindowCloseBoxAttribute | kWindowResizableAttribute, 1025, &back);
    const WindowRef b = CreateNewWindow(kDocumentWindowClass, 0, 1024, &front);
    ShowWindow(a);
    ShowWindow(b);
    BringToFront(b);
    WindowRef hit = 0;
    EXPECT_EQ(FindWindow(Point{200, 200}, &hit), inContent);
    EXPECT_EQ(hit, b);
    EXPECT_EQ(FindWindow(Point{120, 120}, &hit), inContent);
    EXPECT_EQ(hit, a);
    EXPECT_EQ(FindWindow(Point{90, 105}, &hit), inGoAway);
    EXPECT_EQ(FindWindow(Point{90, 300}, &hit), inDrag);
    EXPECT_EQ(FindWindow(Point{295, 395}, &hit), inGrow);
    EXPECT_EQ(FindWindow(Point{10, 10}, &hit), inDesk);
    EXPECT_EQ(hit, 0u);
    SendBehind(b, a);
    EXPECT_EQ(FrontWindow(), a);
    EXPECT_EQ(FindWindow(Point{200, 200}, &hit), inContent);
    EXPECT_EQ(hit, a);
    DisposeWindow(a);
    DisposeWindow(b);
}

TEST(HeadlessToolbox, QueuesAreFirstInFirstOutAndTheWaitHonoursTheMask) {
    FlushInternalQueue();
    EventRecord e{};
    EXPECT_FALSE(FetchEventFromInternalQueue(&e));
    for (uint32_t m : {1u, 2u}) {
        const EventRecord posted{keyDown, m, 0, Point{0, 0}, 0};
        PostEventToInternalQueue(&posted);
    }
    ASSERT_TRUE(FetchEventFromInternalQueue(&e));
    EXPECT_EQ(e.message, 1u);
    ASSERT_TRUE(FetchEventFromInternalQueue(&e));
    EXPECT_EQ(e.message, 2u);

    const EventRecord down{mouseDown, 0, 0, Point{5, 5}, 0}, key{keyDown, 'a', 0, Point{0, 0}, 0};
    PostHeadlessEvent(&down);
    PostHeadlessEvent(&key);
    ASSERT_TRUE(WaitNextEvent(uint16_t(1u << keyDown), &e, 0));  // the key, past the click
    EXPECT_EQ(e.what, keyDown);
    ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0));
    EXPECT_EQ(e.what, mouseDown);
    EXPECT_TRUE(Button());
    const EventRecord up{mouseUp, 0, 0, Point{5, 5}, 0};
    PostHeadlessEvent(&up);
    ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0));
    EXPECT_FALSE(Button());
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0));
    EXPECT_EQ(e.what, nullEvent);
}

void post(uint16_t what, int16_t v, int16_t h, uint16_t modifiers = 0) {
    const EventRecord e{what, 0, TickCount(), Point{v, h}, modifiers};
    PostHeadlessEvent(&e);
}

// Takes the scripted mouse-down that starts a tracking, as the loop's wait would.
void pressat(int16_t v, int16_t h) {
    post(mouseDown, v, h);
    EventRecord e{};
    ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0));
}

bool same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(HeadlessToolbox, TitleBarBoxesAndTheMenuBar) {
    const Rect bounds{100, 100, 300, 400};
    const WindowRef w = CreateNewWindow(
        kDocumentWindowClass,
        kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute, 1030, &bounds);
    const WindowRef bare = CreateNewWindow(kDocumentWindowClass, kWindowCollapseBoxAttribute, 1024, &bounds);
    ShowWindow(w);
    BringToFront(w);
    struct Case {
        Point where;
        int16_t part;
    };
    const Case cases[] = {
        {{90, 105}, inGoAway}, {{90, 125}, inZoomOut}, {{90, 145}, inCollapseBox},
        {{90, 165}, inDrag},   {{10, 10}, inDesk},     {{150, 150}, inContent},
    };
    WindowRef hit = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where.v << "," << c.where.h);
        EXPECT_EQ(FindWindow(c.where, &hit), c.part);
    }
    // The boxes close up: without a close or zoom box the collapse box comes first.
    HideWindow(w);
    ShowWindow(bare);
    EXPECT_EQ(FindWindow(Point{90, 105}, &hit), inCollapseBox);
    EXPECT_EQ(FindWindow(Point{90, 125}, &hit), inDrag);
    HideWindow(bare);
    ShowWindow(w);
    // In the standard state the zoom box zooms in.
    const Rect standard = GetWindowStandardState(w);
    ZoomWindow(w, inZoomOut, false);
    EXPECT_TRUE(same(WindowBounds(w), standard));
    EXPECT_TRUE(IsWindowInStandardState(w));
    EXPECT_EQ(FindWindow(Point{int16_t(standard.top - 10), int16_t(standard.left + 25)}, &hit), inZoomIn);
    ZoomWindow(w, inZoomIn, false);
    EXPECT_TRUE(same(WindowBounds(w), bounds));
    ShowMenuBar(true);
    EXPECT_EQ(FindWindow(Point{10, 10}, &hit), inMenuBar);
    EXPECT_EQ(hit, 0u);
    ShowMenuBar(false);
    DisposeWindow(w);
    DisposeWindow(bare);
}

TEST(HeadlessToolbox, DragGrowAndBoxTrackingEndAtTheScriptedMouseUp) {
    const Rect bounds{100, 100, 300, 400};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, 1024, &bounds);
    ShowWindow(w);
    BringToFront(w);
    // A drag moves the content by the mouse's way, within the limit.
    pressat(90, 200);
    post(mouseUp, 110, 230);
    const Rect free{-32767, -32767, 32767, 32767};
    EXPECT_TRUE(DragWindow(w, Point{90, 200}, &free));
    EXPECT_TRUE(same(WindowBounds(w), Rect{120, 130, 320, 430}));
    pressat(90, 200);
    post(mouseUp, 400, 600);
    const Rect limit{0, 0, 150, 150};
    EXPECT_TRUE(DragWindow(w, Point{90, 200}, &limit));
    EXPECT_TRUE(same(WindowBounds(w), Rect{150, 150, 350, 450}));
    // A drag that ends where it began, or whose button is already up, moves nothing.
    pressat(140, 300);
    post(mouseUp, 140, 300);
    EXPECT_FALSE(DragWindow(w, Point{140, 300}, &free));
    EXPECT_FALSE(DragWindow(w, Point{140, 300}, &free));
    EXPECT_TRUE(same(WindowBounds(w), Rect{150, 150, 350, 450}));
    // Growing answers the new size within the limits, and does not size the window itself.
    const Rect sizes{20, 20, 250, 500};
    pressat(345, 445);
    post(mouseUp, 445, 345);
    EXPECT_EQ(GrowWindow(w, Point{345, 445}, &sizes), int32_t(250 << 16 | 200));
    EXPECT_TRUE(same(WindowBounds(w), Rect{150, 150, 350, 450}));
    pressat(345, 445);
    post(mouseUp, 345, 445);
    EXPECT_EQ(GrowWindow(w, Point{345, 445}, &sizes), 0);
    // A box click counts when the mouse goes up in the same box.
    pressat(140, 155);
    post(mouseUp, 140, 160);
    EXPECT_TRUE(TrackBox(w, Point{140, 155}, inGoAway));
    pressat(140, 155);
    post(mouseUp, 140, 300);
    EXPECT_FALSE(TrackBox(w, Point{140, 155}, inGoAway));
    EXPECT_FALSE(Button());
    DisposeWindow(w);
}

TEST(HeadlessToolbox, BoundsChangesOfThePlatformWaitForTheLoop) {
    const Rect bounds{100, 100, 300, 400}, moved{120, 140, 320, 440}, sized{120, 140, 220, 240};
    const WindowRef a = CreateNewWindow(kDocumentWindowClass, 0, 1024, &bounds);
    const WindowRef b = CreateNewWindow(kDocumentWindowClass, 0, 1024, &bounds);
    ShowWindow(a);
    ValidWindow(a);
    NoteWindowBoundsChanged(a, &bounds);  // no change: nothing waits
    NoteWindowBoundsChanged(b, &moved);
    NoteWindowBoundsChanged(a, &moved);
    NoteWindowBoundsChanged(a, &sized);
    EXPECT_TRUE(same(WindowBounds(a), sized));
    EXPECT_EQ(WindowSurface(a)->size(), size_t(100 * 100));
    Rect update;
    ASSERT_TRUE(GetWindowUpdateRect(a, &update));  // a new size needs drawing
    EXPECT_TRUE(same(update, Rect{0, 0, 100, 100}));
    DisposeWindow(b);  // its change is dropped
    WindowRef w = 0;
    Rect previous;
    ASSERT_TRUE(TakeWindowBoundsChange(&w, &previous));
    EXPECT_EQ(w, a);
    EXPECT_TRUE(same(previous, bounds));
    ASSERT_TRUE(TakeWindowBoundsChange(&w, &previous));
    EXPECT_TRUE(same(previous, moved));
    EXPECT_FALSE(TakeWindowBoundsChange(&w, &previous));
    DisposeWindow(a);
}

// A backend that records the sleep times of the loop's waits and gives one event of a kind when asked.
class SleepRecorder : public ToolboxBackend {
  public:
    std::vector<uint32_t> sleeps;
    uint16_t give = nullEvent;
    bool front = true;
    bool infront() const override { return front; }
    bool waitevent(uint16_t, EventRecord* event, uint32_t ticks) override {
        sleeps.push_back(ticks);
        if (give == nullEvent) return false;
        *event = EventRecord{give, 0, 0, Point{-30000, -30000}, 0};
        give = nullEvent;
        return true;
    }
};

// The main loop's services of the subsystems above the shell with nothing to serve: no menu bar,
// dialogs, tooltips, terminal lines, wheel, gestures, command keys or live controls. A test that
// watches one sets it over these; the loop's record and the menu bar come back afterwards.
struct QuietLoop {
    KeepState<LoopHooks> keep{mainglobals.hooks.loop};
    KeepState<MenuBarSeam*> keepbar{mainglobals.seams.menubar};
    QuietLoop() {
        mainglobals.seams.menubar = nullptr;
        mainglobals.hooks.loop = LoopHooks{
            .checkdialogs = [] {},
            .checktooltip = [](uint32_t) {},
            .terminalline = [] { return int16_t(0); },
            .activatefield = [](int16_t) {},
            .mousewheel = [](const EventRecord*) { return int16_t(0); },
            .mousegesture = [](const EventRecord*) { return int16_t(0); },
            .menukey = [](uint8_t) { return int32_t(0); },
            .docommand = [](int32_t) { return int16_t(0); },
            .controlevent = [](const ControlUserEvent*) { return int16_t(0); },
        };
    }
};

TEST(MainLoop, SleepTimesFollowTheFrontAndTheLastEvent) {
    QuietLoop quiet;
    MainGlobals& g = mainglobals;
    g.appshell.fgSleepTime = 0x10002;  // only the low 16 bits count
    g.appshell.bgSleepTime = 50;
    SleepRecorder recorder;
    ToolboxBackend* old = settoolboxbackend(&recorder);
    recorder.give = mouseDown;  // the button goes down (in the desk)
    looppass();
    struct Case {
        int16_t inbackground;
        int32_t curdrag;
        uint16_t give;  // the event the wait answers
        uint32_t sleep;
    };
    const Case cases[] = {
        {0, 0, nullEvent, 0},  // an event came on the pass before: bursts are drained at once
        {1, 1, mouseUp, 2},    // behind, but a drag is tracked while the button is down
        {1, 1, nullEvent, 0},  // the drag ends with the button
        {1, 0, nullEvent, 50}, {0, 0, nullEvent, 2},
    };
    for (const Case& c : cases) {
        g.appshell.inbackground = c.inbackground;
        recorder.front = !c.inbackground;  // the pass's front test sets the flag again
        g.appshell.curdrag = c.curdrag;
        recorder.give = c.give;
        looppass();
        EXPECT_EQ(recorder.sleeps.back(), c.sleep);
    }
    EXPECT_EQ(g.appshell.curdrag, 0);
    settoolboxbackend(old);
    g.appshell.inbackground = 0;
    g.appshell.loopstarted = 0;
}

int gDialogs = 0;
int gTooltipPolls = 0;

// Counts the menu bar's builds and draws.
struct BarCount : PendingMenuBar {
    int builds = 0, draws = 0;
    void buildmenubar() override { builds++; }
    void drawmenubar() override { draws++; }
};

TEST(MainLoop, EachPassResetsThePerEventStateAndPollsTheServices) {
    QuietLoop quiet;
    BarCount bar;
    mainglobals.seams.menubar = &bar;
    int &gBuilds = bar.builds, &gDraws = bar.draws;
    gDialogs = gTooltipPolls = 0;
    MainGlobals& g = mainglobals;
    LoopHooks hooks = mainglobals.hooks.loop;
    hooks.checkdialogs = [] { gDialogs++; };
    hooks.checktooltip = [](uint32_t) { gTooltipPolls++; };
    mainglobals.hooks.loop = hooks;
    g.interpreter.lockmessages = 1, g.appshell.lockRecent = 1, g.appshell.dragSpeed = 7,
    g.rendering.remapcolor = 0, g.interpreter.senddepth = 3;
    g.interpreter.exprdepth = 4, g.interpreter.repeatdepth = 2, g.interpreter.switchdepth = 2,
    g.appshell.isdblclick = 1;
    // lockMenus set by a handler stays while the program is behind; the first pass in front clears it
    // and rebuilds and redraws the menu bar.
    g.appshell.lockMenus = 1;
    g.appshell.inbackground = 1;
    SetHeadlessFrontProcess(false);  // the pass's front test sets the flag again
    g.appshell.bgSleepTime = 0;
    looppass();
    EXPECT_EQ(g.interpreter.lockmessages, 0);
    EXPECT_EQ(g.appshell.lockRecent, 0);
    EXPECT_EQ(g.appshell.dragSpeed, 0);
    EXPECT_EQ(g.rendering.remapcolor, 1);
    EXPECT_EQ(g.interpreter.senddepth, 0);
    EXPECT_EQ(g.interpreter.exprdepth, -1);
    EXPECT_EQ(g.interpreter.repeatdepth, -1);
    EXPECT_EQ(g.interpreter.switchdepth, -1);
    EXPECT_EQ(g.appshell.isdblclick, 0);
    EXPECT_EQ(g.appshell.lockMenus, 1);
    EXPECT_EQ(gBuilds, 0);
    g.appshell.inbackground = 0;
    SetHeadlessFrontProcess(true);
    g.appshell.fgSleepTime = 0;
    looppass();
    EXPECT_EQ(g.appshell.lockMenus, 0);
    EXPECT_EQ(gBuilds, 1);
    EXPECT_EQ(gDraws, 1);
    looppass();
    EXPECT_EQ(gBuilds, 1);
    EXPECT_EQ(gDialogs, 3);
    EXPECT_EQ(gTooltipPolls, 3);
    g.appshell.loopstarted = 0;
}

TEST(MainLoop, TheFrontProcessTestsFollowThePlatformAndTheProgramComesToTheFront) {
    QuietLoop quiet;
    MainGlobals& g = mainglobals;
    SetHeadlessFrontProcess(true);
    g.appshell.inbackground = 0;
    EXPECT_EQ(checkfront(), 0);
    EXPECT_EQ(weAreFrontApp(), 1);
    EXPECT_EQ(weAreFrontProcess(), 1);
    SetHeadlessFrontProcess(false);  // another program took the focus
    EXPECT_EQ(checkfront(), 1);
    EXPECT_EQ(g.appshell.inbackground, 1);
    EXPECT_EQ(checkfront(), 0);  // no change the second time
    EXPECT_EQ(weAreFrontApp(), 0);
    EXPECT_EQ(weAreFrontProcess(), 0);
    // Every pass of the loop makes the same test.
    g.appshell.inbackground = 0;
    g.appshell.bgSleepTime = 0;
    looppass();
    EXPECT_EQ(g.appshell.inbackground, 1);
    for (int16_t all : {0, 1}) {
        SetHeadlessFrontProcess(false);
        bringapptofront(all);
        EXPECT_EQ(weAreFrontApp(), 1) << all;
    }
    EXPECT_EQ(checkfront(), 1);
    EXPECT_EQ(g.appshell.inbackground, 0);
    g.appshell.sysversion = 0, g.rendering.hascolor = 0;
    EXPECT_EQ(getenviron(), kPlatformSystemVersion);
    EXPECT_EQ(g.appshell.sysversion, kPlatformSystemVersion);
    EXPECT_EQ(g.rendering.hascolor, 1);
    g.appshell.loopstarted = 0;
}

// A system clipboard whose reference the test changes, counting the reloads of the private ones.
class ScrapSeam : public fakes::BlankClipboard {
  public:
    uint32_t reference = 0;
    std::string calls;
    uint32_t scrapreference() override { return reference; }
    void killall() override { calls += "kill,"; }
    int16_t readesk() override {
        calls += "read,";
        return 0;
    }
};

TEST(MainLoop, AClipboardAnotherProgramChangedReloadsThePrivateClipboards) {
    KeepState keep(mainglobals.seams.clipboard, mainglobals.cocoabridge);
    ScrapSeam seam;
    mainglobals.seams.clipboard = &seam;
    static const int bundle = 0;
    struct Case {
        const char* what;
        bool bundles;  // all three bridge bundles loaded
        uint32_t reference;
        const char* calls;
        uint32_t remembered;
    };
    const Case cases[] = {
        {"changed", true, 7, "kill,read,", 7},
        {"unchanged since", true, 7, "", 7},
        {"changed without the bundles", false, 9, "", 7},
        {"changed again", true, 9, "kill,read,", 9},
    };
    mainglobals.appshell.scrapref = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const void*& b : mainglobals.cocoabridge.bridgebundles) b = c.bundles ? &bundle : nullptr;
        seam.reference = c.reference;
        seam.calls.clear();
        checkscrap();
        EXPECT_EQ(seam.calls, c.calls);
        EXPECT_EQ(mainglobals.appshell.scrapref, c.remembered);
    }
    // The program's own writes are remembered, so they are not taken for another program's.
    seam.reference = 11;
    EXPECT_EQ(ScrapSeedHasChanged(), 1);
    SaveScrapSeed();
    SaveDeskScrapSeed();
    EXPECT_EQ(ScrapSeedHasChanged(), 0);
    EXPECT_EQ(mainglobals.appshell.deskscrapref, 11u);
    // A copy in a text record of the message box or a dialog is noted the same way.
    seam.reference = 12;
    textoscrap();
    EXPECT_EQ(mainglobals.appshell.scrapref, 12u);
    EXPECT_EQ(ScrapSeedHasChanged(), 0);
    mainglobals.appshell.scrapref = mainglobals.appshell.deskscrapref = 0;
}

TEST(MainLoop, NestedFetchSeesSuspendAndResumeOnlyOnceTheLoopStarted) {
    QuietLoop quiet;
    mainglobals.appshell.loopstarted = 0;
    mainglobals.appshell.inbackground = 0;
    const EventRecord suspend{osEvt, suspendResumeMessage, 0, Point{0, 0}, 0};
    PostHeadlessEvent(&suspend);
    EventRecord e{};
    EXPECT_EQ(getnextevent(everyEvent, &e), 0);
    EXPECT_EQ(HeadlessEventCount(), 1);  // left waiting
    mainglobals.appshell.loopstarted = 1;
    EXPECT_EQ(getnextevent(everyEvent, &e), 0);
    EXPECT_EQ(mainglobals.appshell.inbackground, 1);
    const EventRecord resume{osEvt, suspendResumeMessage | resumeFlag, 0, Point{0, 0}, 0};
    PostHeadlessEvent(&resume);
    EXPECT_EQ(getnextevent(everyEvent, &e), 0);
    EXPECT_EQ(mainglobals.appshell.inbackground, 0);
    mainglobals.appshell.loopstarted = 0;
}

// A shown document window of the kind (the platform's when 0) with a window-table record.
WindRecord tablewindow(const Rect& bounds, int16_t kind = 0) {
    WindRecord r{};
    r.window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &bounds);
    if (kind) SetWindowKind(r.window, kind);
    r.windflip = newflip();
    addwind(&r);
    ShowWindow(r.window);
    return r;
}

TEST(MainLoop, AnUpdateRedrawsOnlyItsRectangle) {
    QuietLoop quiet;
    const Rect bounds{100, 100, 200, 300};
    const WindRecord r = tablewindow(bounds);
    std::vector<uint32_t>* s = WindowSurface(r.window);
    ValidWindow(r.window);
    std::fill(s->begin(), s->end(), 0xFF000000u);  // black, so the redrawn part shows
    const Rect area{10, 20, 30, 60};
    InvalWindowRect(r.window, &area);
    const int32_t before = drawcount();
    mainglobals.appshell.loopstarted = 1;
    looppass();  // a window without a card: the erase alone
    EXPECT_EQ(drawcount(), before + 1);
    const Rect drawn = lastdrawnarea();
    EXPECT_EQ(drawn.top, 10);
    EXPECT_EQ(drawn.left, 20);
    EXPECT_EQ(drawn.bottom, 30);
    EXPECT_EQ(drawn.right, 60);
    const int32_t width = 200;
    EXPECT_EQ((*s)[size_t(10 * width + 20)], 0xFFFFFFFFu);
    EXPECT_EQ((*s)[size_t(29 * width + 59)], 0xFFFFFFFFu);
    EXPECT_EQ((*s)[size_t(30 * width + 59)], 0xFF000000u);
    EXPECT_EQ((*s)[size_t(10 * width + 60)], 0xFF000000u);
    Rect left;
    EXPECT_FALSE(GetWindowUpdateRect(r.window, &left));
    looppass();  // nothing left to draw
    EXPECT_EQ(drawcount(), before + 1);
    dumpwind(r.window);
    DisposeWindow(r.window);
    mainglobals.appshell.loopstarted = 0;
}

TEST(MainLoop, APenLeftHiddenIsGivenBackWithARedraw) {
    QuietLoop quiet;
    const Rect bounds{100, 100, 200, 300};
    const WindRecord r = tablewindow(bounds);
    ValidWindow(r.window);
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    looppass();
    const CGrafPtr port = GetWindowPort(r.window);
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(port);
    HidePen();
    HidePen();
    SetPort(saved);
    const int32_t before = drawcount();
    looppass();
    EXPECT_EQ(GetPortPenVisibility(port), 0);
    EXPECT_EQ(drawcount(), before + 1);  // the redraw step
    looppass();
    EXPECT_EQ(drawcount(), before + 1);
    dumpwind(r.window);
    DisposeWindow(r.window);
    mainglobals.appshell.loopstarted = 0;
}

// Releases the mouse button that a test's scripted presses left down, so that the next test starts
// with it up.
void releasebutton() {
    Point where;
    GetMouse(&where);
    const EventRecord up{mouseUp, 0, TickCount(), where, 0};
    PostHeadlessEvent(&up);
    EventRecord e;
    EXPECT_TRUE(WaitNextEvent(uint16_t(1u << mouseUp), &e, 0) && !Button());
}

std::vector<WindowRef> gClicksActed;  // the windows whose content clicks reached the tools

TEST(Dispatcher, AClickBringsAWindowForwardOrActsByItsLayer) {
    QuietLoop quiet;
    // Front to back: palette P1, palette P2, document D1, document D2 (all card windows).
    struct Made {
        Rect bounds;
        int16_t kind;
    };
    const Made made[] = {{{300, 100, 400, 200}, kCardWindowKind},
                         {{100, 300, 200, 400}, kCardWindowKind},
                         {{100, 500, 200, 600}, kPaletteWindowKind},
                         {{300, 500, 400, 600}, kPaletteWindowKind}};
    std::vector<WindowRef> w;
    for (const Made& m : made) {
        WindRecord r{};
        r.window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &m.bounds);
        SetWindowKind(r.window, m.kind);
        r.windflip = newflip();
        addwind(&r);
        ShowWindow(r.window);
        ValidWindow(r.window);
        BringToFront(r.window);
        w.push_back(r.window);
    }
    const WindowRef d2 = w[0], d1 = w[1], p2 = w[2], p1 = w[3];
    // The click step of a window hands the click to the current tool with that window current.
    KeepState keep(mainglobals.hooks.tools);
    mainglobals.hooks.tools.handletools = [](Point, Point, int16_t) {
        gClicksActed.push_back(mainglobals.appshell.currwind.window);
        return int16_t(0);
    };
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    struct Case {
        const char* what;
        Point where;
        WindowRef front;  // the front window of its layer after the click
        WindowRef acted;  // 0: the click only selected
    };
    const Case cases[] = {
        {"the front document acts though palettes float above it", {150, 350}, d1, d1},
        {"a document behind is only brought forward, behind the palettes", {350, 150}, d2, 0},
        {"the first palette acts without selection", {350, 550}, p1, p1},
        {"a palette behind is selected and acts at once", {150, 550}, p2, p2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gClicksActed.clear();
        const EventRecord down{mouseDown, 0, TickCount(), c.where, 0};
        PostHeadlessEvent(&down);
        looppass();
        looppass();
        WindowRef front = 0;
        for (WindowRef f : WindowsFrontToBack())
            if (WindowKind(f) == WindowKind(c.front)) {
                front = f;
                break;
            }
        EXPECT_EQ(front, c.front);
        EXPECT_EQ(WindowKind(FrontWindow()), kPaletteWindowKind);  // the floating layer stays in front
        if (c.acted) {
            ASSERT_EQ(gClicksActed.size(), 1u);
            EXPECT_EQ(gClicksActed[0], c.acted);
        } else {
            EXPECT_TRUE(gClicksActed.empty());
        }
    }
    for (WindowRef x : w) {
        dumpwind(x);
        DisposeWindow(x);
    }
    mainglobals.appshell.loopstarted = 0;
    releasebutton();
}

// A backend whose desktop has given one window the focus; a clock the test moves on.
class FocusBackend : public ToolboxBackend {
  public:
    WindowRef focus = 0;
    bool hasfocus(WindowRef window) const override { return window == focus; }
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
};
uint64_t gFocusClock = 0;
// The activate events offered to the externals: the window and whether it was activated.
struct ActivationWatch : PendingExternals {
    std::vector<std::pair<uint32_t, bool>> heard;
    int16_t sendxrtnevent(uint32_t window, int32_t code, void* data) override {
        const EventRecord* e = static_cast<const EventRecord*>(data);
        if (code == kXActivate && e->what == activateEvt && e->message == window)
            heard.emplace_back(window, (e->modifiers & activeFlag) != 0);
        return 0;
    }
};

TEST(Dispatcher, AWindowTheDesktopFocusesComesForwardAsAClickBringsIt) {
    QuietLoop quiet;
    SetMicrosecondsClock([] { return gFocusClock; });
    gFocusClock = 1000000000;
    std::vector<WindowRef> w;
    for (const Rect& b : {Rect{100, 100, 200, 200}, Rect{100, 300, 200, 400}}) {
        WindRecord r{};
        r.window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &b);
        SetWindowKind(r.window, kCardWindowKind);
        r.windflip = newflip();
        addwind(&r);
        ShowWindow(r.window);
        BringToFront(r.window);
        w.push_back(r.window);
    }
    const WindowRef behind = w[0], front = w[1];
    FocusBackend desktop;
    ToolboxBackend* old = settoolboxbackend(&desktop);
    KeepState<ExternalsSeam*> keepx{mainglobals.seams.externals};
    ActivationWatch externals;
    mainglobals.seams.externals = &externals;
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    // The desktop focuses the window well after the program's own ordering, and the loop takes the note.
    const auto focus = [&desktop](WindowRef window) {
        gFocusClock += 2000000;
        desktop.focus = window;
        NoteWindowFocused(window);
        looppass();
    };
    // A window of another kind, shown behind one of the card windows.
    const auto otherwindow = [](Rect b, int16_t kind, WindowRef under) {
        const WindowRef window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &b);
        SetWindowKind(window, kind);
        ShowWindow(window);
        SendBehind(window, under);
        return window;
    };
    ASSERT_EQ(FrontWindow(), front);
    focus(behind);
    EXPECT_EQ(FrontWindow(), behind);
    EXPECT_EQ(mainglobals.appshell.currwind.window, behind);
    const std::vector<std::pair<uint32_t, bool>> told{{uint32_t(front), false}, {uint32_t(behind), true}};
    EXPECT_EQ(externals.heard, told);
    looppass();  // nothing more waits: the order stays
    EXPECT_EQ(FrontWindow(), behind);
    EXPECT_EQ(externals.heard.size(), 2u);
    // The focus of an editing window of the authoring program is its own loop's: the card windows stay
    // as they are, and the note waits for that loop.
    const WindowRef editing = otherwindow(Rect{300, 300, 400, 400}, kScriptEditorKind, behind);
    focus(editing);
    EXPECT_EQ(FrontWindow(), behind);
    EXPECT_EQ(mainglobals.appshell.currwind.window, behind);
    EXPECT_EQ(externals.heard.size(), 2u);
    WindowRef waiting = 0;
    EXPECT_TRUE(TakeWindowFocused(&waiting));
    EXPECT_EQ(waiting, editing);
    // The front card window the desktop focuses while the editing window is in front comes in front
    // of it; the externals hear of its activation alone.
    BringToFront(editing);
    focus(behind);
    EXPECT_EQ(FrontWindow(), behind);
    ASSERT_EQ(externals.heard.size(), 3u);
    EXPECT_EQ(externals.heard[2], std::make_pair(uint32_t(behind), true));
    externals.heard.pop_back();
    DisposeWindow(editing);
    // An external's document window comes in front of the card windows the same way.
    const WindowRef theirs = otherwindow(Rect{300, 100, 400, 200}, 116, front);
    focus(theirs);
    EXPECT_EQ(FrontWindow(), theirs);
    ASSERT_EQ(externals.heard.size(), 4u);
    EXPECT_EQ(externals.heard[2], std::make_pair(uint32_t(behind), false));
    EXPECT_EQ(externals.heard[3], std::make_pair(uint32_t(theirs), true));
    DisposeWindow(theirs);
    settoolboxbackend(old);
    SetMicrosecondsClock(nullptr);
    for (WindowRef x : w) {
        dumpwind(x);
        DisposeWindow(x);
    }
    mainglobals.appshell.loopstarted = 0;
}

// A menu bar of one menu, and the beeps.
class OneMenuSeam : public fakes::BlankMessageBox {
  public:
    int beeps = 0;
    int16_t menulinecount() override { return 1; }
    void TVBeep(int16_t) override { beeps++; }
};
std::vector<int32_t> gCommands;

TEST(Dispatcher, AModalCardWindowKeepsTheMouseAndItsCommandKeys) {
    QuietLoop quiet;
    KeepState keep(mainglobals.seams.messagebox);
    OneMenuSeam seam;
    mainglobals.seams.messagebox = &seam;
    LoopHooks hooks = mainglobals.hooks.loop;
    hooks.menukey = [](uint8_t c) { return c == 'k' ? int32_t(5 << 16 | 2) : 0; };
    hooks.docommand = [](int32_t choice) {
        gCommands.push_back(choice);
        return int16_t(0);
    };
    mainglobals.hooks.loop = hooks;
    const Rect back{100, 100, 300, 400}, front{150, 500, 250, 700};
    WindRecord d{}, m{};
    d.window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &back);
    m.window = CreateNewWindow(kMovableModalWindowClass, 0, 5, &front);
    for (WindRecord* r : {&d, &m}) {
        SetWindowKind(r->window, kCardWindowKind);
        r->windflip = newflip();
        addwind(r);
        ShowWindow(r->window);
        ValidWindow(r->window);
        BringToFront(r->window);
    }
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    auto pass = [](uint16_t what, Point where, uint32_t message, uint16_t modifiers) {
        const EventRecord e{what, message, TickCount(), where, modifiers};
        PostHeadlessEvent(&e);
        looppass();
        looppass();
    };
    struct Case {
        int16_t allowmodal;
        bool command;  // the menu carries the command key out
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.allowmodal);
        mainglobals.appshell.allowModal = c.allowmodal;
        gCommands.clear();
        pass(keyDown, Point{0, 0}, 'k', cmdKey);
        EXPECT_EQ(gCommands.size(), c.command ? 1u : 0u);
        if (c.command) {
            EXPECT_EQ(gCommands[0], int32_t(5 << 16 | 2));
        }
    }
    // With allowModal the modal window keeps the mouse: a click in the window behind neither selects it
    // nor reaches it, a click on the desk beeps.
    mainglobals.appshell.allowModal = 1;
    pass(mouseDown, Point{200, 200}, 0, 0);
    EXPECT_EQ(FrontWindow(), m.window);
    pass(mouseDown, Point{700, 20}, 0, 0);
    EXPECT_EQ(seam.beeps, 2);
    mainglobals.appshell.allowModal = 0;
    pass(mouseDown, Point{200, 200}, 0, 0);
    EXPECT_EQ(FrontWindow(), d.window);
    for (WindRecord* r : {&d, &m}) {
        dumpwind(r->window);
        DisposeWindow(r->window);
    }
    mainglobals.appshell.loopstarted = 0;
    releasebutton();
}

TEST(Dispatcher, HandlersCountThemselvesAndModifiersFollowTheLastInput) {
    mainglobals.cocoabridge.bridgebusy = 0;
    enterCarbonEvent(1, 2, 3);
    enterCarbonEvent(4, 5, 6);
    EXPECT_EQ(mainglobals.appshell.carbonevent[1], 5u);
    EXPECT_EQ(exitCarbonEvent(), 1);
    EXPECT_EQ(mainglobals.appshell.carbonevent[0], 0u);
    EXPECT_EQ(exitCarbonEvent(), 0);
    EXPECT_EQ(exitCarbonEvent(), 0);  // never below 0
    struct Case {
        uint16_t modifiers;
        int16_t command, shift, option, control;
    };
    const Case cases[] = {{0, 0, 0, 0, 0},
                          {cmdKey, 1, 0, 0, 0},
                          {uint16_t(shiftKey | optionKey), 0, 1, 1, 0},
                          {uint16_t(controlKey | cmdKey), 1, 0, 0, 1}};
    for (const Case& c : cases) {
        const EventRecord key{keyDown, 'a', 0, Point{0, 0}, c.modifiers};
        PostHeadlessEvent(&key);
        EventRecord e{};
        ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0));
        EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0));  // no event: the keys held stay
        EXPECT_EQ(command(), c.command);
        EXPECT_EQ(shift(), c.shift);
        EXPECT_EQ(option(), c.option);
        EXPECT_EQ(control(), c.control);
    }
    const EventRecord none{keyUp, 'a', 0, Point{0, 0}, 0};
    PostHeadlessEvent(&none);
    EventRecord e{};
    WaitNextEvent(everyEvent, &e, 0);
}

TEST(MainLoop, UpdatesBehindAModalDialogRedrawTheCardButLeaveTheDialogsOwn) {
    const Rect bounds{100, 100, 200, 300}, dialogbounds{120, 120, 180, 280};
    const WindRecord r = tablewindow(bounds);
    const WindowRef dialog = CreateNewWindow(kModalWindowClass, 0, 1042, &dialogbounds);
    ShowWindow(dialog);
    const Rect part{0, 0, 20, 20};
    InvalWindowRect(r.window, &part);
    const int32_t before = drawcount();
    const EventRecord own{updateEvt, dialog, 0, Point{0, 0}, 0},
        behind{updateEvt, r.window, 0, Point{0, 0}, 0}, nowindow{updateEvt, 0, 0, Point{0, 0}, 0};
    EXPECT_EQ(updateBehind(dialog, &own), 0);
    EXPECT_EQ(updateBehind(dialog, &nowindow), 0);
    EXPECT_EQ(drawcount(), before);
    EXPECT_EQ(updateBehind(dialog, &behind), 1);
    EXPECT_GT(drawcount(), before);  // the frame and the card
    Rect left;
    EXPECT_FALSE(GetWindowUpdateRect(r.window, &left));
    EXPECT_TRUE(GetWindowUpdateRect(dialog, &left));  // the dialog draws its own
    dumpwind(r.window);
    DisposeWindow(r.window);
    DisposeWindow(dialog);
}

// The externals' and the movies' side of a redraw behind a moved dialog.
struct RedrawWatch : PendingExternals {
    std::vector<int32_t> codes;
    int16_t sendxrtnevent(uint32_t target, int32_t code, void*) override {
        if (!target) codes.push_back(code);
        return 0;
    }
};
struct MovieWatch : fakes::BlankMedia {
    int updates = 0;  // of the current window's movies (no window named)
    void updatemovies(WindowRef w) override { updates += w ? 0 : 1; }
};

TEST(MainLoop, ARedrawBehindADialogDrawsEveryCardThenTheMoviesAndTheExternals) {
    KeepState<ExternalsSeam*> keepx{mainglobals.seams.externals};
    KeepState<MediaSeam*> keepm{mainglobals.seams.media};
    RedrawWatch externals;
    MovieWatch media;
    mainglobals.seams.externals = &externals;
    mainglobals.seams.media = &media;
    const WindRecord a = tablewindow(Rect{100, 100, 200, 300}), b = tablewindow(Rect{300, 100, 400, 300});
    const int32_t before = drawcount();
    redrawbehind();
    EXPECT_EQ(drawcount(), before + 2);
    EXPECT_EQ(media.updates, 1);
    EXPECT_EQ(externals.codes, std::vector<int32_t>{kXUpdate});
    for (const WindRecord* r : {&a, &b}) {
        dumpwind(r->window);
        DisposeWindow(r->window);
    }
}

uint16_t gClickModifiers = 0;

TEST(Dispatcher, ASecondButtonClickArrivesAsAControlClick) {
    QuietLoop quiet;
    const Rect bounds{100, 100, 200, 300};
    const WindRecord r = tablewindow(bounds, kCardWindowKind);
    ValidWindow(r.window);
    BringToFront(r.window);
    // The modifiers of the event as the current tool gets the click.
    KeepState keep(mainglobals.hooks.tools);
    mainglobals.hooks.tools.handletools = [](Point, Point, int16_t) {
        gClickModifiers = uint16_t(mainglobals.appshell.theevent.modifiers);
        return int16_t(0);
    };
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    for (uint32_t message : {0x63747874u, 0u}) {  // 'ctxt', then a plain click
        gClickModifiers = 0xFFFF;
        const EventRecord down{mouseDown, message, TickCount(), Point{150, 150}, shiftKey};
        PostHeadlessEvent(&down);
        looppass();
        EXPECT_EQ(gClickModifiers, message ? uint16_t(shiftKey | controlKey) : shiftKey);
        EXPECT_EQ(mainglobals.appshell.contextclick, 0);  // over with the event
        const EventRecord up{mouseUp, 0, TickCount(), Point{150, 150}, 0};
        PostHeadlessEvent(&up);
        looppass();
    }
    dumpwind(r.window);
    DisposeWindow(r.window);
    mainglobals.appshell.loopstarted = 0;
}

std::vector<std::string> gSwitchLog;

TEST(MainLoop, SuspendAndResumeDeactivateTheOpenField) {
    QuietLoop quiet;
    const Rect bounds{100, 100, 200, 300};
    const WindRecord r = tablewindow(bounds);
    LoopHooks hooks = mainglobals.hooks.loop;
    hooks.activatefield = [](int16_t active) { gSwitchLog.push_back(active ? "activate" : "deactivate"); };
    mainglobals.hooks.loop = hooks;
    struct Case {
        int16_t donthide, openfield;
        const char* log;
    };
    const Case cases[] = {{0, 3, "deactivate | activate"}, {1, 3, "deactivate | activate"}, {0, -1, "|"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        gSwitchLog.clear();
        mainglobals.appshell.dontHidePalettes = c.donthide;
        mainglobals.appshell.openfield = c.openfield;
        mfswitch(0);
        EXPECT_EQ(mainglobals.appshell.inbackground, 1);
        gSwitchLog.push_back("|");
        const int32_t before = drawcount();
        mfswitch(1);
        EXPECT_EQ(mainglobals.appshell.inbackground, 0);
        EXPECT_EQ(mainglobals.appshell.resuming, 0);
        EXPECT_GT(drawcount(), before);  // every card window is redrawn
        std::string log;
        for (const std::string& s : gSwitchLog) log += (log.empty() ? "" : " ") + s;
        EXPECT_EQ(log, c.log);
    }
    mainglobals.appshell.dontHidePalettes = 0;
    mainglobals.appshell.openfield = -1;
    dumpwind(r.window);
    DisposeWindow(r.window);
}

// Suspend hides the palettes (unless dontHidePalettes) and draws the card windows inactive; resume
// brings back the palettes whose latent visibility is set.
TEST(MainLoop, SuspendHidesThePalettesAndResumeBringsBackTheLatentOnes) {
    QuietLoop quiet;
    KeepState<WindowSeam*> keepwindows{mainglobals.seams.window};
    mainglobals.seams.window = &shellwindows();
    const WindRecord doc = tablewindow(Rect{100, 100, 200, 300});
    const WindRecord kept = tablewindow(Rect{100, 400, 200, 500}, kPaletteWindowKind);
    const WindRecord hidden = tablewindow(Rect{300, 400, 400, 500}, kPaletteWindowKind);
    for (WindowRef w : {kept.window, hidden.window}) SetWindowClass(w, kToolbarWindowClass);
    setwindowlatentvis(kept.window, 1);
    setwindowlatentvis(hidden.window, 0);
    // Whether the document window is drawn active, as its current window.
    auto hilited = [&] {
        mainglobals.appshell.currwind = doc;
        const bool on = windowseam().IsWindowHilited(doc.window);
        mainglobals.appshell.currwind = WindRecord{};
        return on;
    };
    struct Case {
        int16_t donthide;
        bool keptbehind, hiddenafter;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(c.donthide);
        mainglobals.appshell.dontHidePalettes = c.donthide;
        const int32_t before = drawcount();
        mfswitch(0);
        EXPECT_GT(drawcount(), before);  // the windows drawn inactive
        EXPECT_FALSE(hilited());
        EXPECT_EQ(IsWindowShown(kept.window), c.keptbehind);
        mfswitch(1);
        EXPECT_TRUE(hilited());
        EXPECT_TRUE(IsWindowShown(kept.window));
        EXPECT_EQ(IsWindowShown(hidden.window), c.hiddenafter);  // its latent visibility is off
        ShowWindow(hidden.window);
    }
    mainglobals.appshell.dontHidePalettes = 0;
    for (const WindRecord* r : {&doc, &kept, &hidden}) {
        dumpwind(r->window);
        DisposeWindow(r->window);
    }
}

// Counts the Font menu's updates.
struct FontMenuCount : PendingMenuBar {
    int32_t updates = 0;
    void updatefontmenu() override { updates++; }
};

// On resume the floating layer comes back on top in its order (the message box first when it shows),
// and the Font menu is brought up to date; a modal dialog in front keeps the order.
TEST(MainLoop, ResumeOrdersTheLayersAndUpdatesTheFontMenu) {
    QuietLoop quiet;
    KeepState keep(mainglobals.appshell.msgwindow, mainglobals.appshell.allowModal);
    FontMenuCount fonts;
    mainglobals.seams.menubar = &fonts;
    int32_t& gFontMenuUpdates = fonts.updates;
    const WindRecord palette = tablewindow(Rect{100, 400, 200, 500}, kPaletteWindowKind);
    const WindRecord tool = tablewindow(Rect{300, 400, 400, 500}, kPaletteWindowKind);
    const WindRecord doc = tablewindow(Rect{100, 100, 200, 300});
    const Rect boxbounds{400, 100, 450, 300};
    const WindowRef box = CreateNewWindow(kDocumentWindowClass, 0, 1024, &boxbounds);
    SetWindowKind(box, kMessageBoxKind);
    ShowWindow(box);
    mainglobals.appshell.msgwindow = box;
    auto order = [&] {
        std::string out;
        for (WindowRef w : WindowsFrontToBack())
            out += w == box              ? "box "
                   : w == palette.window ? "palette "
                   : w == tool.window    ? "tool "
                   : w == doc.window     ? "doc "
                                         : "";
        return out;
    };
    BringToFront(tool.window);
    BringToFront(palette.window);
    BringToFront(doc.window);
    gFontMenuUpdates = 0;
    mfswitch(1);
    EXPECT_EQ(order(), "box palette tool doc ");
    EXPECT_EQ(gFontMenuUpdates, 1);
    // Without the message box the frontmost floating window leads.
    HideWindow(box);
    BringToFront(doc.window);
    BringToFront(tool.window);
    orderwindows();
    EXPECT_EQ(order(), "tool palette doc ");
    // A modal dialog in front keeps every window where it is.
    const Rect dialogbounds{150, 150, 250, 350};
    const WindowRef dialog = CreateNewWindow(kMovableModalWindowClass, 0, 1024, &dialogbounds);
    ShowWindow(dialog);
    BringToFront(doc.window);
    BringToFront(dialog);
    mainglobals.appshell.allowModal = 1;
    orderwindows();
    EXPECT_EQ(order(), "doc tool palette ");
    DisposeWindow(dialog);
    DisposeWindow(box);
    for (const WindRecord* r : {&palette, &tool, &doc}) {
        dumpwind(r->window);
        DisposeWindow(r->window);
    }
}

TEST(MainLoop, BackdropFillsBlackForTheBlackAtomElseWhite) {
    const Rect bounds{0, 0, 10, 10};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, 1024, &bounds);
    SetWindowKind(w, kBackdropKind);
    SetWRefCon(w, 11023);
    updatewindow(w, 1);
    EXPECT_EQ((*WindowSurface(w))[55], 0xFF000000u);
    SetWRefCon(w, 0);
    updatewindow(w, 1);
    EXPECT_EQ((*WindowSurface(w))[55], 0xFFFFFFFFu);
    DisposeWindow(w);
}

TEST(Dispatcher, DoubleClicks) {
    mainglobals.appshell.lastclicktime = 0;
    dclick(Point{50, 50}, 1000);
    EXPECT_EQ(dclick(Point{51, 51}, 1010), 1);
    EXPECT_EQ(dclick(Point{51, 54}, 1020), 0);  // 3 pixels apart
    EXPECT_EQ(dclick(Point{51, 54}, 1050), 1);  // exactly the double-click time apart
    EXPECT_EQ(dclick(Point{51, 54}, 1081), 0);  // too late
    EXPECT_EQ(mainglobals.appshell.isdblclick, 0);
}

}  // namespace

// ---- through the player's start-up: scripted events reach the card's handlers ----

#include "runtime/player/mainRT_player_testkit.h"

namespace {

using namespace playerkit;

// A click in the desk reaches no card.
TEST(DispatcherThroughThePlayer, ClicksKeysAndIdleReachTheCard) {
    const ProjectPlayer run(
        "dispatch", onecardmanifest("Events"),
        {{"card.script", "on mouseDown\n  global log\n  put \"down,\" after log\nend mouseDown\n"
                         "on mouseUp\n  global log\n  put \"up,\" after log\nend mouseUp\n"
                         "on keyDown k\n  global log\n  put \"key \" & k & \",\" after log\nend keyDown\n"
                         "on idle\n  global idles\n  add 1 to idles\nend idle\n"
                         "on updateWindow\n  global log\n  put \"update,\" after log\nend updateWindow\n"}});
    ASSERT_TRUE(run.started) << run.project.error;
    ShowWindow(mainglobals.appshell.currwind.window);
    BringToFront(mainglobals.appshell.currwind.window);
    const EventRecord down{mouseDown, 0, TickCount(), Point{150, 150}, 0};
    const EventRecord up{mouseUp, 0, TickCount(), Point{152, 151}, 0};
    const EventRecord key{keyDown, 'q', TickCount(), Point{0, 0}, 0};
    const EventRecord desk{mouseDown, 0, TickCount(), Point{20, 20}, 0};  // reaches no card
    for (const EventRecord* e : {&down, &up, &key, &desk}) PostHeadlessEvent(e);
    for (int i = 0; i < 6; i++) looppass();
    // An update in front tells the card; behind, the card is redrawn without the notice. (The first
    // "update" of the log is the shown window's own, after the scripted events.)
    const Rect part{0, 0, 10, 10};
    for (int16_t behind : {0, 1}) {
        mainglobals.appshell.inbackground = behind;
        SetHeadlessFrontProcess(!behind);  // the pass's front test sets the flag again
        InvalWindowRect(mainglobals.appshell.currwind.window, &part);
        looppass();
    }
    mainglobals.appshell.inbackground = 0;
    SetHeadlessFrontProcess(true);
    const std::string log = typed("put log");
    // With idleTicks 60 "idle" goes at most once a second however often the loop passes.
    typed("put 0 into idles");
    mainglobals.appshell.idleTicks = 60;
    mainglobals.appshell.nextidle = 0;
    const uint32_t start = TickCount();
    while (TickCount() - start < 30) looppass();
    EXPECT_EQ(printed("log <%s> idles <%s>", log.c_str(), typed("put idles").c_str()),
              "log <down,up,key q,update,update,> idles <1>");
    releasebutton();  // the desk press
}

// The first click in a document window behind only brings it forward, and ends what the window in
// front was doing: the field being edited and the painting of a bitmap.
TEST(DispatcherThroughThePlayer, AClickThatSelectsAWindowBehindEndsThePaintingInProgress) {
    const ProjectPlayer run = whitebitmapplayer("selectpaint", "100,100,400,500", Rect{20, 20, 60, 100});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef front = mainglobals.appshell.currwind.window;
    ShowWindow(front);
    BringToFront(front);
    KeepState keep(mainglobals.appshell.fillfore);
    mainglobals.appshell.fillfore = 255;  // black: a bitmap left all white would go
    typed("choose pencil tool");
    ASSERT_EQ(simulateclick(Point{40, 30}, Point{40, 70}, 2, 0), 0);
    ASSERT_GE(mainglobals.rendering.paint.paintspot, 0);
    WindRecord behind{};
    const Rect bounds{450, 100, 550, 300};
    behind.window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &bounds);
    SetWindowKind(behind.window, kCardWindowKind);
    behind.windflip = newflip();
    addwind(&behind);
    ShowWindow(behind.window);
    SendBehind(behind.window, front);
    const EventRecord down{mouseDown, 0, TickCount(), Point{500, 200}, 0};
    const EventRecord up{mouseUp, 0, TickCount(), Point{500, 200}, 0};
    PostHeadlessEvent(&down);
    PostHeadlessEvent(&up);
    while (HeadlessEventCount() > 0) looppass();
    EXPECT_EQ(FrontWindow(), behind.window);
    EXPECT_EQ(mainglobals.rendering.paint.paintspot, -1);
    dumpwind(behind.window);
    DisposeWindow(behind.window);
    releasebutton();
}

// The animated cursor a script set ends at the next idle or cursor turn, not while lockCursor is true.
TEST(DispatcherThroughThePlayer, TheBusyCursorEndsAtTheNextTurnUnlessTheCursorIsLocked) {
    const ProjectPlayer run("busy", onecardmanifest("Busy"), {{"card.script", ""}});
    ASSERT_TRUE(run.started) << run.project.error;
    ShowWindow(mainglobals.appshell.currwind.window);
    BringToFront(mainglobals.appshell.currwind.window);
    NoteMousePosition(Point{150, 150});
    for (const bool locked : {true, false}) {
        typed(locked ? "set the lockCursor to true" : "set the lockCursor to false");
        typed("set the cursor to busy");
        EXPECT_EQ(mainglobals.appshell.timerinstalled, 1);
        mainglobals.appshell.nextidle = 0;
        for (int i = 0; i < 3; i++) looppass();
        EXPECT_EQ(mainglobals.appshell.timerinstalled, locked ? 1 : 0) << locked;
        EXPECT_EQ(interpreterown().busy, locked ? 1 : 0) << locked;
    }
}

// A running script's sends poll for updates: a card window invalidated before a long handler has its
// update taken and its card hears updateWindow before the handler ends, once foregroundScriptTime has
// passed. Without a screen the update draws nothing then: it is left due, drawn once the window's pixels
// are read. Under a modal dialog the card hears no message; while a drop is received no update is taken
// and the window waits for the loop. The handler goes on for 200 passes after its fourth tick, so
// that its sends pace at least once after that time even where the machine held the process back.
TEST(DispatcherThroughThePlayer, ARunningScriptRedrawsTheWindowsThatWaitForAnUpdate) {
    const ProjectPlayer run(
        "updates", onecardmanifest("Updates"),
        {{"card.script",
          "on updateWindow\n  global log\n  put \"update,\" after log\nend updateWindow\n"
          "on spin\n  global log\n  put \"spin,\" after log\n  put the ticks into began\n  put 0 into n\n"
          "  put 0 into late\n  repeat until late > 200\n    add 1 to n\n"
          "    if the ticks > began + 3 then add 1 to late\n  end repeat\n"
          "  put \"done,\" after log\nend spin\n"}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    ShowWindow(w);
    BringToFront(w);
    for (int i = 0; i < 3; i++) looppass();
    KeepState keep(mainglobals.interpreter.foregroundscripttime, mainglobals.recordstore.modaldialog,
                   mainglobals.interpreter.receivingdrop);
    mainglobals.interpreter.foregroundscripttime = 1;
    struct Case {
        int16_t modal;
        uint8_t drop;
        const char* log;
        bool waits;  // the update is still waiting after the handler
    } cases[] = {
        {0, 0, "spin,update,done,", false},
        {1, 0, "spin,done,", false},
        {0, 1, "spin,done,", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        typed("put empty into log");
        const Rect part{0, 0, 10, 10};
        InvalWindowRect(w, &part);
        mainglobals.recordstore.modaldialog = c.modal;
        mainglobals.interpreter.receivingdrop = c.drop;
        const int32_t drawn = drawcount();
        typed("spin");
        mainglobals.recordstore.modaldialog = 0;
        mainglobals.interpreter.receivingdrop = 0;
        Rect left;
        EXPECT_EQ(GetWindowUpdateRect(w, &left), c.waits);
        EXPECT_EQ(typed("put log"), c.log);
        EXPECT_EQ(drawcount(), drawn);
        EXPECT_EQ(mainglobals.appshell.drawdue == w, !c.waits);
        lookedat();  // draws what was left due, or the update still waiting
        EXPECT_GT(drawcount(), drawn);
        EXPECT_EQ(mainglobals.appshell.drawdue, 0u);
        EXPECT_FALSE(GetWindowUpdateRect(w, &left));
        looppass();  // the loop takes what is left
    }
}

// The dispatcher hands the click step card coordinates: in a window scrolled by (40, 30) a click in
// the content reaches the card 40 and 30 further on, and a click on a scroll bar still reaches the bar.
TEST(DispatcherThroughThePlayer, ClicksInAScrolledWindowReachTheCardPointAndTheBars) {
    const TempProject project(
        "scrolledclick", onecardmanifest("Scrolled", "100,100,300,400", "400,300"),
        {{"card.script", "on mouseDown\n  global log\n  put \"down \" & the clickLoc & \";\" after log\nend "
                         "mouseDown\n"
                         "on scrollWindow\n  global log\n  put \"scroll;\" after log\nend scrollWindow\n"}});
    ASSERT_TRUE(project.built) << project.error;
    const PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    const WindRecord w = mainglobals.appshell.currwind;
    makescrolling(w);
    runedit(kStepResize, 0, w.window);
    ShowWindow(w.window);
    BringToFront(w.window);
    mainglobals.appshell.loopstarted = 1;
    struct Case {
        const char* what;
        Point where;  // global; the window's content starts at (100, 100)
    };
    const Case cases[] = {
        {"content", {150, 160}},          // window (50, 60): card (80, 100)
        {"card's top left", {100, 100}},  // card (30, 40)
        {"down arrow", {280, 390}},       // window (180, 290): the vertical bar's down arrow
        {"content again", {150, 160}},    // the bar moved the view 20 further down: card (100, 100)
    };
    std::string out;
    for (const Case& c : cases) {
        SetControl32BitValue(w.horcontrol, 40);
        if (std::strcmp(c.what, "content again") != 0) SetControl32BitValue(w.vercontrol, 30);
        const EventRecord down{mouseDown, 0, TickCount(), c.where, 0};
        const EventRecord up{mouseUp, 0, TickCount(), c.where, 0};
        PostHeadlessEvent(&down);
        PostHeadlessEvent(&up);
        for (int i = 0; i < 3; i++) looppass();
        out += std::string(c.what) + " <" + typed("put log") + "> ";
        typed("put empty into log");
    }
    EXPECT_EQ(printed("%svalue <%d>", out.c_str(), int(GetControl32BitValue(w.vercontrol))),
              "content <down 100,80;> card's top left <down 40,30;> down arrow <scroll;> "
              "content again <down 100,100;> value <50>");
}

// The window frame's clicks, keys with the command key, a click in the content, the platform's own
// moves and finished background tasks, each through the loop to the card's handlers.
int gWheels = 0, gGestures = 0;
std::vector<std::pair<int32_t, int32_t>> gFinished;  // process id, status
int32_t gDequeued = 0;

TEST(DispatcherThroughThePlayer, TheFrameKeysAndTasksReachTheCard) {
    gWheels = gGestures = 0, gDequeued = 0;
    const char* notes[][2] = {{"mouseDown", "down"},          {"mouseUp", "up"},
                              {"dragWindow", "drag"},         {"resizeWindow", "resize"},
                              {"collapseWindow", "collapse"}, {"expandWindow", "expand"},
                              {"returnKey", "return"},        {"menuBarClick", "menubar"}};
    std::string script;
    for (const auto& n : notes)
        script += std::string("on ") + n[0] + "\n  global log\n  put \"" + n[1] + ",\" after log\nend " +
                  n[0] + "\n";
    script += "on zoomWindow direction\n  global log, refusezoom\n  put \"zoom \" & direction & \",\" after "
              "log\n"
              "  if refusezoom is \"yes\" then exit to Tolvane\nend zoomWindow\n"
              "on menuKey k\n  global log\n  put \"menukey \" & k & \",\" after log\nend menuKey\n"
              "on bkgndTask pid, status, path\n  global log\n"
              "  put \"task \" & pid & \" \" & status & \" \" & path & \",\" after log\nend bkgndTask\n";
    const ProjectPlayer run("frame", onecardmanifest("Frame"), {{"card.script", script}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    const Handle windata = mainglobals.appshell.currwind.windata;
    auto setflags = [&](int32_t flags) {
        poke32(HandlePtr(windata), offsetof(WindObject, flags), flags);
        WindRecord r;
        getwind(w, &r);
        resetproc(&r);
    };
    setflags(kWindDraggable | kWindResizable | kWindZoomBox | kWindCloseBox);
    ShowWindow(w);
    BringToFront(w);
    auto post = [](uint16_t what, int16_t v, int16_t h, uint32_t message = 0, uint16_t modifiers = 0) {
        const EventRecord e{what, message, TickCount(), Point{v, h}, modifiers};
        PostHeadlessEvent(&e);
    };
    auto click = [&](int16_t v, int16_t h, int16_t upv, int16_t uph) {
        post(mouseDown, v, h);
        post(mouseUp, upv, uph);
    };
    std::string out;
    // Each step: the events, a few passes, then the log and the window's place (stored and shown).
    auto step = [&](const char* name) {
        for (int i = 0; i < 4; i++) looppass();
        const Rect b = WindowBounds(w), s = getwindrect(windata);
        char line[200];
        std::snprintf(line, sizeof line, "%s <%s> %d,%d,%d,%d %s\n", name, typed("put log").c_str(), b.top,
                      b.left, b.bottom, b.right,
                      b.top == s.top && b.left == s.left && b.bottom == s.bottom && b.right == s.right
                          ? "stored"
                          : "not stored");
        out += line;
        typed("put empty into log");
    };
    click(90, 250, 100, 270);  // the title bar: dragged by (10, 20)
    step("drag");
    click(305, 415, 325, 445);  // the grow box: 20 taller, 30 wider
    step("grow");
    click(100, 150, 100, 150);  // the zoom box (after the close box) zooms out ...
    step("zoomout");
    const Rect standard = WindowBounds(w);
    click(int16_t(standard.top - 10), int16_t(standard.left + 30), int16_t(standard.top - 10),
          int16_t(standard.left + 30));  // ... and in again
    step("zoomin");
    typed("put \"yes\" into refusezoom");
    click(100, 150, 100, 150);  // the card refuses the zoom
    step("refused");
    click(100, 170, 100, 170);  // the collapse box collapses and expands
    const bool collapsed = (looppass(), IsWindowCollapsed(w));
    click(100, 170, 100, 170);
    for (int i = 0; i < 2; i++) looppass();
    step(collapsed && !IsWindowCollapsed(w) ? "collapse" : "collapse failed");
    setflags(kWindResizable | kWindZoomBox | kWindCloseBox);  // no longer draggable
    click(90, 250, 150, 350);
    step("locked");
    post(keyDown, 0, 0, 'k', cmdKey);
    post(keyDown, 0, 0, 13, cmdKey);
    step("keys");
    ShowMenuBar(true);
    click(5, 300, 5, 300);
    step("menubar");
    ShowMenuBar(false);
    // A click in the content reaches the card's handlers.
    click(200, 200, 200, 200);
    step("content");
    const LoopHooks started = mainglobals.hooks.loop;
    LoopHooks hooks = started;
    hooks.mousewheel = [](const EventRecord*) { return int16_t(++gWheels); };
    hooks.mousegesture = [](const EventRecord*) { return int16_t(++gGestures); };
    mainglobals.hooks.loop = hooks;
    // The runtime's own wheel and gesture events come through the internal queue.
    for (uint16_t what : {kMouseWheelEvent, uint16_t(125)}) {
        const EventRecord e{what, 0, TickCount(), Point{200, 200}, 0};
        PostEventToInternalQueue(&e);
    }
    looppass();
    looppass();
    step(gWheels == 1 && gGestures == 1 ? "wheel" : "wheel lost");
    mainglobals.hooks.loop = started;
    // The window manager moves the window, then sizes it.
    const Rect b = WindowBounds(w);
    const Rect moved{int16_t(b.top + 5), int16_t(b.left + 5), int16_t(b.bottom + 5), int16_t(b.right + 5)};
    NoteWindowBoundsChanged(w, &moved);
    step("moved");
    const Rect sized{moved.top, moved.left, int16_t(moved.bottom - 50), int16_t(moved.right - 50)};
    NoteWindowBoundsChanged(w, &sized);
    step("sized");
    // Two background tasks end together: one message a pass.
    using Count = int32_t (*)();
    using Next = int16_t (*)(int32_t*, int32_t*, CFStringRef*);
    using Deque = void (*)(int32_t);
    gFinished = {{12, 0}, {13, 1}};
    Count count = [] { return int32_t(gFinished.size()); };
    Next next = [](int32_t* pid, int32_t* status, CFStringRef* path) {
        *path = nullptr;
        if (gFinished.empty()) return int16_t(0);
        *pid = gFinished.front().first;
        *status = gFinished.front().second;
        *path =
            CFStringCreateWithCString(nullptr, *pid == 12 ? "/bin/ls" : "/bin/true", kCFStringEncodingUTF8);
        return int16_t(1);
    };
    Deque deque = [](int32_t pid) {
        gDequeued++;
        std::erase_if(gFinished, [pid](const auto& t) { return t.first == pid; });
    };
    const NSDProcs bound = *nsd();
    nsd()->completed_task_count = count;
    nsd()->next_completed_task = next;
    nsd()->deque_task_by_pid = deque;
    looppass();
    out += "one pass <" + typed("put log") + ">\n";
    // A line typed on the terminal stands for a pass too: the next task came after it.
    out += "a line later <" + typed("put log") + ">\n";
    typed("put empty into log");
    step("tasks");
    *nsd() = bound;  // the bridge's own task slots again
    // Zoomed out to the usable screen, no wider than the growing limit (the screen less 4).
    EXPECT_EQ(out, "drag <drag,> 110,120,310,420 stored\n"
                   "grow <resize,> 110,120,330,450 stored\n"
                   "zoomout <zoom zoomout,resize,> 44,0,768,1020 stored\n"
                   "zoomin <zoom zoomin,resize,> 110,120,330,450 stored\n"
                   "refused <zoom zoomout,> 110,120,330,450 stored\n"
                   "collapse <collapse,expand,> 110,120,330,450 stored\n"
                   "locked <> 110,120,330,450 stored\n"
                   "keys <menukey k,return,> 110,120,330,450 stored\n"
                   "menubar <menubar,> 110,120,330,450 stored\n"
                   "content <down,up,> 110,120,330,450 stored\n"
                   "wheel <> 110,120,330,450 stored\n"
                   "moved <drag,> 115,125,335,455 stored\n"
                   "sized <resize,> 115,125,285,405 stored\n"
                   "one pass <task 12 0 /bin/ls,>\n"
                   "a line later <task 12 0 /bin/ls,task 13 1 /bin/true,>\n"
                   "tasks <> 115,125,285,405 stored\n");
}

}  // namespace

// A contextual-menu click is the second button's or a Control-click, whatever its height on the screen.
TEST(ContextualClick, TheSecondButtonOrControlAsksForTheMenu) {
    struct Case {
        uint16_t what;
        uint32_t message;
        int16_t v;
        uint16_t modifiers;
        bool contextual;
    };
    const Case cases[] = {
        {mouseDown, kContextClickMessage, 200, 0, true},
        {mouseDown, kContextClickMessage, 3, 0, true},
        {mouseDown, 0, 25, controlKey, true},
        {mouseDown, 0, 200, 0, false},
        {mouseUp, kContextClickMessage, 200, 0, false},
    };
    for (const Case& c : cases) {
        const EventRecord e{c.what, c.message, 0, Point{c.v, 10}, c.modifiers};
        EXPECT_EQ(IsBugFixedShowContextualMenuClick(&e), c.contextual) << c.v;
    }
}

// The locale-change record reaches the current card as "localeChange" with the new and the old
// identifier, quoted (an absent one empty), and its texts are disposed of.
TEST(MainLoop, TheLocaleChangeRecordIsSentToTheCard) {
    const playerkit::ProjectPlayer run(
        "localechange", playerkit::onecardmanifest("Locale"),
        {{"card.script",
          "on localeChange now, was\n  global log\n  put now & \"<\" & was & \"|\" after log\nend "
          "localeChange\n"}});
    ASSERT_TRUE(run.started) << run.project.error;
    auto text = [](const char* s) {
        Handle h = DebugNewHandle(Size(std::strlen(s)));
        std::memcpy(HandlePtr(h), s, std::strlen(s));
        return h;
    };
    const Handle now = text("de_DE"), was = text("en_US");
    const EventRecord changes[] = {{kLocaleChangeEvent, now.id, was.id, Point{0, 0}, 0},
                                   {kLocaleChangeEvent, 0, 0, Point{0, 0}, 0}};
    for (const EventRecord& e : changes) PostEventToInternalQueue(&e);
    looppass();
    looppass();
    EXPECT_FALSE(HandleIsLive(now));
    EXPECT_FALSE(HandleIsLive(was));
    EXPECT_EQ(playerkit::typedfresh("put log"), "de_DE<en_US|<|");
}
