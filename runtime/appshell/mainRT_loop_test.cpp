// The style table, the headless toolbox (window parts, the event queues), the main loop's update
// handling and the double-click test.
#include "runtime/appshell/mainRT_loop.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainglobals.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    mainglobals.allowModal = 0;
    EXPECT_EQ(windowisdialog(modal), 0);
    mainglobals.allowModal = 1;
    EXPECT_EQ(windowisdialog(modal), 1);
    SetWindowKind(modal, kPaletteWindowKind);
    EXPECT_EQ(windowisdialog(modal), 0);
    EXPECT_EQ(IsGrowClickInMetalWindow(metal, Point{195, 295}), 1);
    EXPECT_EQ(IsGrowClickInMetalWindow(metal, Point{180, 295}), 0);
    EXPECT_EQ(IsGrowClickInMetalWindow(plain, Point{195, 295}), 0);
    mainglobals.allowModal = 0;
    for (WindowRef w : {modal, metal, plain}) DisposeWindow(w);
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

TEST(MainLoop, NestedFetchSeesSuspendAndResumeOnlyOnceTheLoopStarted) {
    mainglobals.loopstarted = 0;
    mainglobals.inbackground = 0;
    const EventRecord suspend{osEvt, suspendResumeMessage, 0, Point{0, 0}, 0};
    PostHeadlessEvent(&suspend);
    EventRecord e{};
    EXPECT_EQ(getnextevent(everyEvent, &e), 0);
    EXPECT_EQ(HeadlessEventCount(), 1);  // left waiting
    mainglobals.loopstarted = 1;
    EXPECT_EQ(getnextevent(everyEvent, &e), 0);
    EXPECT_EQ(mainglobals.inbackground, 1);
    const EventRecord resume{osEvt, suspendResumeMessage | resumeFlag, 0, Point{0, 0}, 0};
    PostHeadlessEvent(&resume);
    EXPECT_EQ(getnextevent(everyEvent, &e), 0);
    EXPECT_EQ(mainglobals.inbackground, 0);
    mainglobals.loopstarted = 0;
}

TEST(MainLoop, AnUpdateRedrawsOnlyItsRectangle) {
    const Rect bounds{100, 100, 200, 300};
    WindRecord r{};
    r.window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &bounds);
    r.windflip = newflip();
    addwind(&r);
    ShowWindow(r.window);
    std::vector<uint32_t>* s = WindowSurface(r.window);
    ValidWindow(r.window);
    std::fill(s->begin(), s->end(), 0xFF000000u);  // black, so the redrawn part shows
    const Rect area{10, 20, 30, 60};
    InvalWindowRect(r.window, &area);
    const int32_t before = drawcount();
    mainglobals.loopstarted = 1;
    looppass();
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
    mainglobals.loopstarted = 0;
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
    mainglobals.lastclicktime = 0;
    dclick(Point{50, 50}, 1000);
    EXPECT_EQ(dclick(Point{51, 51}, 1010), 1);
    EXPECT_EQ(dclick(Point{51, 54}, 1020), 0);  // 3 pixels apart
    EXPECT_EQ(dclick(Point{51, 54}, 1050), 1);  // exactly the double-click time apart
    EXPECT_EQ(dclick(Point{51, 54}, 1081), 0);  // too late
    EXPECT_EQ(mainglobals.isdblclick, 0);
}

}  // namespace

// ---- through the player's start-up: scripted events reach the card's handlers ----

#include "runtime/appshell/mainRT_start.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/appshell/mainRT_terminal.h"
#include "testing/project/manifest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Types one line into the message box and answers what the terminal printed.
std::string typed(const std::string& line) {
    FILE* in = fmemopen(const_cast<char*>(line.data()), line.size(), "r");
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    runterminal(in, out);
    std::fclose(in);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Runs in a child process: the start-up is once per process. A click in the desk reaches no card.
TEST(DispatcherThroughThePlayerDeathTest, ClicksKeysAndIdleReachTheCard) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tv_dispatch_" + std::to_string(getpid()));
    fs::create_directories(dir / "src");
    std::ofstream(dir / "src" / "project.txt")
        << "project\nwindow \"Events\" rect 100,100,300,400\n"
           "background \"B\"\ncard \"C\" background \"B\" script card.script\n";
    std::ofstream(dir / "src" / "card.script")
        << "on mouseDown\n  global log\n  put \"down,\" after log\nend mouseDown\n"
           "on mouseUp\n  global log\n  put \"up,\" after log\nend mouseUp\n"
           "on keyDown k\n  global log\n  put \"key \" & k & \",\" after log\nend keyDown\n"
           "on idle\n  global idles\n  add 1 to idles\nend idle\n"
           "on updateWindow\n  global log\n  put \"update,\" after log\nend updateWindow\n";
    std::string error;
    const std::string file = (dir / "events.tv").string();
    ASSERT_EQ(tvproject::buildmanifestproject((dir / "src").string(), file, &error), 0) << error;
    auto run = [&file]() {
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        char p[] = "TolvanePlayer", h[] = "--headless";
        std::string f = file;
        char* argv[] = {p, h, f.data(), nullptr};
        if (tvstartup(3, argv) != 0 || !mainglobals.currwind.window) std::_Exit(3);
        ShowWindow(mainglobals.currwind.window);
        BringToFront(mainglobals.currwind.window);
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
            mainglobals.inbackground = behind;
            InvalWindowRect(mainglobals.currwind.window, &part);
            looppass();
        }
        mainglobals.inbackground = 0;
        const std::string log = typed("put log");
        // With idleTicks 60 "idle" goes at most once a second however often the loop passes.
        typed("put 0 into idles");
        mainglobals.idleTicks = 60;
        mainglobals.nextidle = 0;
        const uint32_t start = TickCount();
        while (TickCount() - start < 30) looppass();
        std::fprintf(stderr, "log <%s> idles <%s>\n", log.c_str(), typed("put idles").c_str());
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "log <down,up,key q,update,update,> idles <1>");
    fs::remove_all(dir);
}

}  // namespace
