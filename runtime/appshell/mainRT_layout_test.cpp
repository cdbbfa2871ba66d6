// Spot layout on window resize (the anchor codes and the reference sizes), window zooming (the two
// states, the size properties, a refused zoom) and window dragging (live messages, a window that may
// not move), through the headless player.
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/appshell/appshellown.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;

TEST(Anchors, FourCodesOrPiecesEachUsableForItsEdge) {
    struct Case {
        const char* text;
        bool usable;
        const char* codes;      // the four codes read
        int32_t first, second;  // the numbers of the first edge
    };
    const Case cases[] = {
        {"LTRB", true, "LTRB", 0, 0},
        {"ltlt", true, "LTLT", 0, 0},
        {"RTLB", true, "RTLB", 0, 0},
        {"C, T, C, T", true, "CTCT", 0, 0},
        {"C T,C,T", true, "CTCT", 0, 0},  // the first piece also ends at a blank
        {"-20:200,T,R,B", true, "-TRB", 20, 200},
        {"~7,~7,S,P", true, "~~SP", 7, 0},
        {"LT", false, "", 0, 0},    // only two codes
        {"TLRB", false, "", 0, 0},  // T is no code of a left edge
        {"X,T,R,B", false, "", 0, 0},
        {"L,T,R", false, "", 0, 0},  // a missing code at the end
    };
    for (const Case& c : cases) {
        SpotAnchor a[4];
        const std::string text = c.text;
        ASSERT_EQ(parseanchors(reinterpret_cast<const uint8_t*>(text.data()), text.size(), a), c.usable)
            << c.text;
        if (!c.usable) continue;
        EXPECT_EQ(std::string({a[0].code, a[1].code, a[2].code, a[3].code}), c.codes) << c.text;
        EXPECT_EQ(a[0].first, c.first) << c.text;
        EXPECT_EQ(a[0].second, c.second) << c.text;
    }
}

// A window 400 by 300 over a background of graphics, each 40 by 40 at (100, 100) unless said.
const char* kAnchored =
    "project\nwindow \"Anchored\" rect 100,100,400,500\nbackground \"B\" script back.script\n"
    "graphic rectangle ltlt rect 100,100,140,140\n"
    "graphic rectangle ltrb rect 100,100,140,140\n"
    "graphic rectangle rtrb rect 100,100,140,140\n"
    "graphic rectangle centre rect 100,100,140,140\n"
    "graphic rectangle held rect 100,10,140,50\n"
    "graphic rectangle two rect 100,100,140,140\n"
    "graphic rectangle scaled rect 100,100,140,140\n"
    "graphic rectangle follow rect 200,100,240,140\n"
    "graphic rectangle leader rect 150,100,190,140\n"
    "card \"C\" background \"B\"\n"
    "graphic rectangle cardspot rect 10,10,50,50\n";

// The rectangle of the background's (or card's) spot n (from 1) as "t,l,b,r".
std::string spotrect(Handle list, int16_t n) {
    SpotRecord s;
    if (!getspotat(list, int16_t(n - 1), &s)) return "none";
    const Rect r = spotbounds(&s);
    return printed("%d,%d,%d,%d", r.top, r.left, r.bottom, r.right);
}

// Sizes the window by the grow's road: the platform window, then the resize step.
void growto(int16_t width, int16_t height) {
    const WindowRef w = mainglobals.appshell.currwind.window;
    SizeWindow(w, width, height, true);
    runedit(kStepResize, 1, w);
}

TEST(SpotLayout, AnchoredSpotsFollowTheWindowAsTheirCodesSay) {
    const ProjectPlayer run("anchors", kAnchored, {{"back.script", ""}});
    ASSERT_TRUE(run.started) << run.project.error;
    // The follower keeps its distance from the bottom of the leader, which comes after it in the list
    // (so is laid out before it) and moves with the window's bottom.
    const std::string follow = "L,~" + typed("put the id of background graphic 9") + ",L,B";
    const char* anchors[] = {"LTLT", "LTRB",    "RTRB",         "C,T,C,T", "-20:60,T,P,B",
                             "LT",   "S,S,S,S", follow.c_str(), "L,B,L,B"};
    typed("set autoResize of background 1 to true");
    for (int k = 0; k < 9; k++)
        typed(printed("define anchorData of background graphic %d as \"%s\"", k + 1, anchors[k]));
    typed("define anchorData of graphic 1 as \"RTRB\"");
    EXPECT_EQ(typed("put the referenceSize of background 1"), "400,300");
    growto(500, 300);
    const Handle back = mainglobals.appshell.currwind.backspots,
                 card = mainglobals.appshell.currwind.cardspots;
    std::string seen;
    for (int16_t n = 1; n <= 8; n++) seen += spotrect(back, n) + " ";
    EXPECT_EQ(seen,
              "100,100,140,140 "    // LTLT stays
              "100,100,140,240 "    // LTRB stretches with the right edge
              "100,200,140,240 "    // RTRB moves with it, its width kept
              "100,150,140,190 "    // C keeps its distance from the centre
              "100,20,140,60 "      // "-": proportional (left 12), raised to at least 20
              "100,100,140,140 "    // two codes: left where it is
              "100,125,140,175 "    // S scales
              "200,100,240,140 ");  // the leader did not move down
    EXPECT_EQ(typed("put the referenceSize of background 1"), "500,300");
    // The card's spot: RTRB as well, its list laid out after the background's.
    EXPECT_EQ(spotrect(card, 1), "10,110,50,150");
    EXPECT_EQ(typed("put the referenceSize of card 1"), "500,300");
    // The same size again lays nothing out; taller, the bottom anchors follow.
    growto(500, 300);
    EXPECT_EQ(spotrect(back, 2), "100,100,140,240");
    growto(500, 360);
    EXPECT_EQ(spotrect(back, 3), "100,200,200,240");  // RTRB: its height follows the bottom
    EXPECT_EQ(spotrect(back, 9), "210,100,250,140");
    EXPECT_EQ(spotrect(back, 8), "260,100,300,140");
}

TEST(SpotLayout, WithoutAutoResizeNothingMovesAndAMissingReferenceSizeIsMadeWithoutMoving) {
    const ProjectPlayer run("noresize", kAnchored, {{"back.script", ""}});
    ASSERT_TRUE(run.started) << run.project.error;
    typed("define anchorData of background graphic 2 as \"LTRB\"");
    growto(500, 300);
    const Handle back = mainglobals.appshell.currwind.backspots;
    EXPECT_EQ(spotrect(back, 2), "100,100,140,140");
    // Without a reference size, with autoResize set behind the setter's back: the first layout only
    // defines the reference size.
    typed("undefine referenceSize of background 1");
    Handle backdata = mainglobals.appshell.currwind.backdata;
    poke32(HandlePtr(backdata), offsetof(BackObject, flags),
           peek32(HandlePtr(backdata), offsetof(BackObject, flags)) | backautoresize);
    growto(520, 300);
    EXPECT_EQ(spotrect(back, 2), "100,100,140,140");
    EXPECT_EQ(typed("put the referenceSize of background 1"), "520,300");
    // The force bit lays a list out even at its own size: the "-" edge goes to its least.
    typed("define anchorData of background graphic 5 as \"-50:0,T,P,B\"");
    WindRecord& c = mainglobals.appshell.currwind;
    resizespots(&c, kLayoutBoth, 0, 0);
    EXPECT_EQ(spotrect(back, 5), "100,10,140,50");
    resizespots(&c, kLayoutBoth, 0, kForceBackground);
    EXPECT_EQ(spotrect(back, 5), "100,50,140,90");
}

// A layout that moves the spots ends the painting of a bitmap first: its layer would no longer lie
// over the spot.
TEST(SpotLayout, ALayoutEndsThePaintingInProgress) {
    const ProjectPlayer run = whitebitmapplayer("layoutpaint", "100,100,400,500", Rect{20, 20, 60, 100});
    ASSERT_TRUE(run.started) << run.project.error;
    typed("set autoResize of background 1 to true");
    typed("define anchorData of graphic 1 as \"RTRB\"");
    typed("choose pencil tool");
    KeepState keep(mainglobals.appshell.fillfore);
    mainglobals.appshell.fillfore = 255;  // black: a bitmap left all white would go
    ASSERT_EQ(simulateclick(Point{40, 30}, Point{40, 70}, 2, 0), 0);
    ASSERT_GE(mainglobals.rendering.paint.paintspot, 0);
    growto(500, 300);
    EXPECT_EQ(mainglobals.rendering.paint.paintspot, -1);
    EXPECT_EQ(spotrect(mainglobals.appshell.currwind.cardspots, 1), "20,120,60,200");
    typed("choose browse tool");
}

// ---- zooming ----

const char* kZoomLog = "on zoomWindow how\n  global log, nozoom\n  put \"zoom \" & how & \",\" after log\n"
                       "  if nozoom is \"yes\" then exit to Tolvane\nend zoomWindow\n"
                       "on resizeWindow\n  global log\n  put \"resize,\" after log\nend resizeWindow\n"
                       "on dragWindow\n  global log\n  put \"drag,\" after log\nend dragWindow\n";

std::string bounds(WindowRef w) {
    const Rect b = WindowBounds(w);
    return printed("%d,%d,%d,%d", b.top, b.left, b.bottom, b.right);
}

TEST(Zoom, OutAndBackInToTheSameRectangleUnderTheSizeProperties) {
    const ProjectPlayer run("zoom", onecardmanifest("Zoom", "100,100,300,400", "1000,700"),
                            {{"card.script", kZoomLog}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    doCustomZoom(w);
    EXPECT_EQ(typed("put log"), "zoom zoomout,resize,");  // "resizeWindow" once, after the zoom
    const Rect out = WindowBounds(w);
    EXPECT_TRUE(IsWindowInStandardState(w));
    EXPECT_EQ(out.top, kMenuBarHeight + kTitleBarHeight);  // the top-left of the usable screen
    typed("put empty into log");
    doCustomZoom(w);
    EXPECT_EQ(typed("put log"), "zoom zoomin,resize,");
    EXPECT_EQ(bounds(w), "100,100,300,400");
    // At most the maximumSize, at the usable area's top-left.
    typed("define maximumSize of this background as \"500,400\"");
    doCustomZoom(w);
    EXPECT_EQ(bounds(w), printed("%d,0,%d,500", out.top, out.top + 400));
    doCustomZoom(w);
    EXPECT_EQ(bounds(w), "100,100,300,400");
    // A handler that exits to Tolvane nozooms the zoom: nothing moves.
    typed("put \"yes\" into nozoom");
    typed("put empty into log");
    doCustomZoom(w);
    EXPECT_EQ(typed("put log"), "zoom zoomout,");
    EXPECT_EQ(bounds(w), "100,100,300,400");
}

TEST(Zoom, ZoomingInAtTheStandardSizeGoesToTheMinimumSize) {
    const ProjectPlayer run("zoomin", onecardmanifest("Zoom", "100,100,300,400", "1000,700"),
                            {{"card.script", kZoomLog}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    typed("define maximumSize of this background as \"500,400\"");
    doCustomZoom(w);  // out: 500 by 400
    const Rect standard = WindowBounds(w);
    SetWindowUserState(w, &standard);  // the user state has the standard state's size
    typed("define minimumSize of this background as \"250,150\"");
    doCustomZoom(w);
    EXPECT_EQ(bounds(w),
              printed("%d,%d,%d,%d", standard.top, standard.left, standard.top + 150, standard.left + 250));
}

// ---- activation ----

// The card of the window that was in front hears "deselectWindow" before the new front window's
// hears "selectWindow"; a window that is not shown hears nothing.
TEST(Activation, TheWindowLeftBehindIsToldBeforeTheNewOne) {
    const char* log =
        "on selectWindow\n  global log\n  put \"select \" & the short name of this window & \",\" after log\n"
        "end selectWindow\n"
        "on deselectWindow\n  global log\n  put \"deselect \" & the short name of this window & \",\" after "
        "log\n"
        "end deselectWindow\n";
    const ProjectPlayer run("activate",
                            "project\nwindow \"A\" rect 100,100,300,400\nbackground \"B\"\n"
                            "card \"C\" background \"B\" script card.script\n"
                            "window \"Z\" rect 150,450,350,750\nbackground \"Y\"\n"
                            "card \"D\" background \"Y\" script card.script\n",
                            {{"card.script", log}});
    ASSERT_TRUE(run.started) << run.project.error;
    auto passes = [] {
        for (int i = 0; i < 8; i++) looppass();  // the updates first, then idle passes
    };
    const WindowRef first = mainglobals.appshell.currwind.window;
    typed("open window \"Z\"");
    WindRecord second;
    ASSERT_TRUE(windat(1, &second));
    ASSERT_NE(second.window, first);
    ShowWindow(first);
    ShowWindow(second.window);
    BringToFront(second.window);
    passes();
    typed("put empty into log");
    BringToFront(first);
    passes();
    EXPECT_EQ(typed("put log"), "deselect Z,select A,");
    typed("put empty into log");
    HideWindow(first);
    passes();
    EXPECT_EQ(typed("put log"), "select Z,");  // A is hidden: it hears nothing
}

// The desktop's minimize and the window shown again reach the card after the fact; the program's own
// collapse is not heard twice.
TEST(Activation, TheDesktopsCollapseAndExpandReachTheCard) {
    const char* log = "on collapseWindow\n  global log\n  put \"collapse,\" after log\nend collapseWindow\n"
                      "on expandWindow\n  global log\n  put \"expand,\" after log\nend expandWindow\n";
    const ProjectPlayer run("collapse", onecardmanifest("Collapse"), {{"card.script", log}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    typed("put empty into log");
    NoteWindowCollapsed(w, true);
    NoteWindowCollapsed(w, true);  // already so: one change
    looppass();
    EXPECT_TRUE(IsWindowCollapsed(w));
    EXPECT_EQ(typed("the collapsed of this window"), "true");
    CollapseWindow(w, false);       // the program's own expansion ...
    NoteWindowCollapsed(w, false);  // ... which the desktop then reports
    NoteWindowCollapsed(w, true);
    NoteWindowCollapsed(w, false);
    looppass();
    EXPECT_EQ(typed("put log"), "collapse,collapse,expand,");
}

// A volume the system mounts or unmounts reaches the current card with its name, and the volume list
// follows; an unmount of a mount point never named tells nothing.
TEST(Activation, MountedAndUnmountedVolumesReachTheCard) {
    const char* log =
        "on volumeMount what\n  global log\n  put \"mount \" & what & \",\" after log\nend volumeMount\n"
        "on volumeUnmount what\n  global log\n  put \"unmount \" & what & \",\" after log\n"
        "end volumeUnmount\n";
    const ProjectPlayer run("volumes", onecardmanifest("Volumes"), {{"card.script", log}});
    ASSERT_TRUE(run.started) << run.project.error;
    auto listed = [] { return GetHandleSize(volumelist()) / Size(sizeof(VolumeEntry)); };
    const Size before = listed();
    typed("put empty into log");
    PeditRTHandleDiskEvent("/", true);
    looppass();
    const std::string mountlog = typed("put log");
    ASSERT_EQ(mountlog.rfind("mount ", 0), 0u) << mountlog;
    const std::string name = mountlog.substr(6, mountlog.size() - 7);
    EXPECT_EQ(listed(), before + 1);
    typed("put empty into log");
    PeditRTHandleDiskEvent("/", false);
    looppass();
    EXPECT_EQ(typed("put log"), "unmount " + name + ",");
    EXPECT_EQ(listed(), before);
    typed("put empty into log");
    PeditRTHandleDiskEvent("/no/such/mount/point", false);
    looppass();
    EXPECT_EQ(typed("put log"), "");
}

// ---- growing ----

const char* kGrowLog = "on presizeWindow\n  global log\n  put \"presize,\" after log\nend presizeWindow\n"
                       "on resizeWindow\n  global log\n  put \"resize,\" after log\nend resizeWindow\n";

// A grow from the window's bottom-right corner by (dv, dh), through the moves given, with the window's
// flags and the limit of the windows: the log and the window's size.
struct Grower {
    WindowRef w;
    Handle windata;
    std::string operator()(int32_t flags, int16_t dv, int16_t dh, std::initializer_list<Point> moves = {}) {
        poke32(HandlePtr(windata), offsetof(WindObject, flags), flags);
        const Rect b{100, 100, 300, 400};
        SetWindowBounds(w, &b);
        typed("put empty into log");
        const Point corner{b.bottom, b.right};
        auto post = [](uint16_t what, Point at, uint32_t message = 0) {
            const EventRecord e{what, message, TickCount(), at, 0};
            PostHeadlessEvent(&e);
        };
        post(mouseDown, corner);
        EventRecord e;
        WaitNextEvent(uint16_t(1u << mouseDown), &e, 0);
        mainglobals.appshell.theevent.where = e.where;
        for (Point m : moves)
            post(osEvt, Point{int16_t(corner.v + m.v), int16_t(corner.h + m.h)}, mouseMovedMessage);
        post(mouseUp, Point{int16_t(corner.v + dv), int16_t(corner.h + dh)});
        HandleGrowClick(w);
        FlushEvents(everyEvent);
        const Rect now = WindowBounds(w);
        return typed("put log") + " " + printed("%d,%d", now.right - now.left, now.bottom - now.top);
    }
};

TEST(Grow, WithinTheSizePropertiesAndTheBackground) {
    const ProjectPlayer run("grow", onecardmanifest("Grow", "100,100,300,400", "400,300"),
                            {{"card.script", kGrowLog}});
    ASSERT_TRUE(run.started) << run.project.error;
    Grower grow{mainglobals.appshell.currwind.window, mainglobals.appshell.currwind.windata};
    mainglobals.appshell.dontLimitWindows = 0;
    EXPECT_EQ(grow(0, 50, 50), " 300,200");  // not resizable: no grow, no message
    EXPECT_EQ(grow(kWindResizable, 50, 50), "presize,resize, 350,250");
    // The background (400 by 300) caps a limited window; its autoBackgroundSize lifts the cap.
    EXPECT_EQ(grow(kWindResizable, 300, 300), "presize,resize, 400,300");
    const Handle back = mainglobals.appshell.currwind.backdata;
    const int32_t backflags = peek32(HandlePtr(back), offsetof(BackObject, flags));
    poke32(HandlePtr(back), offsetof(BackObject, flags), backflags | backautosize);
    EXPECT_EQ(grow(kWindResizable, 300, 300), "presize,resize, 600,500");
    // The background's maximumSize and minimumSize come before the window's.
    typed("define maximumSize of this window as \"500,450\"");
    EXPECT_EQ(grow(kWindResizable, 300, 300), "presize,resize, 500,450");
    typed("define maximumSize of this background as \"320,260\"");
    EXPECT_EQ(grow(kWindResizable, 300, 300), "presize,resize, 320,260");
    typed("define minimumSize of this background as \"250,150\"");
    EXPECT_EQ(grow(kWindResizable, -150, -150), "presize,resize, 250,150");
    poke32(HandlePtr(back), offsetof(BackObject, flags), backflags);
    // The window manager's grow is held to the same limits (the background followed the window while
    // it sized itself: it is 400 by 300 again).
    poke16(HandlePtr(back), offsetof(BackObject, width), 400);
    poke16(HandlePtr(back), offsetof(BackObject, height), 300);
    const WindowRef w = mainglobals.appshell.currwind.window;
    Rect big = WindowBounds(w);
    big.right = int16_t(big.left + 600), big.bottom = int16_t(big.top + 500);
    NoteWindowBoundsChanged(w, &big);
    looppass();
    const Rect held = WindowBounds(w);
    EXPECT_EQ(held.right - held.left, 320);
    EXPECT_EQ(held.bottom - held.top, 260);
}

TEST(Grow, ALiveResizeRedrawsAndTellsTheCardOnTheWay) {
    const ProjectPlayer run("livegrow", onecardmanifest("Grow", "100,100,300,400", "800,600"),
                            {{"card.script", kGrowLog}});
    ASSERT_TRUE(run.started) << run.project.error;
    Grower grow{mainglobals.appshell.currwind.window, mainglobals.appshell.currwind.windata};
    const int32_t drawn = drawcount();
    EXPECT_EQ(grow(kWindResizable | windliveresize | windliveresizemessages, 40, 40, {{10, 10}, {20, 20}}),
              "resize,resize,presize,resize, 340,240");
    EXPECT_GE(drawcount() - drawn, 3);  // each size on the way and the last
    const Rect stored = getwindrect(mainglobals.appshell.currwind.windata);
    EXPECT_EQ(stored.right - stored.left, 340);
    // Without liveResizeMsg the card hears of the grow once, at its end.
    EXPECT_EQ(grow(kWindResizable | windliveresize, 40, 40, {{10, 10}, {20, 20}}), "presize,resize, 340,240");
}

// ---- dragging ----

TEST(Drag, ALiveDragHearsEveryPositionAndAWindowThatMayNotMoveStays) {
    const ProjectPlayer run("drag", onecardmanifest("Drag"), {{"card.script", kZoomLog}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    const Handle windata = mainglobals.appshell.currwind.windata;
    auto post = [](uint16_t what, int16_t v, int16_t h, uint32_t message = 0) {
        const EventRecord e{what, message, TickCount(), Point{v, h}, 0};
        PostHeadlessEvent(&e);
    };
    auto drag = [&](int32_t flags, Point to) {
        poke32(HandlePtr(windata), offsetof(WindObject, flags), flags);
        typed("put empty into log");
        post(mouseDown, 90, 200);
        EventRecord e;
        WaitNextEvent(uint16_t(1u << mouseDown), &e, 0);
        mainglobals.appshell.theevent.where = e.where;
        post(osEvt, 95, 210, mouseMovedMessage);
        post(osEvt, 100, 220, mouseMovedMessage);
        post(mouseUp, to.v, to.h);
        HandleDragClick(w);
        return typed("put log") + " " + bounds(w) + " " +
               printed("%d,%d", peek16(HandlePtr(windata), offsetof(WindObject, rect)),
                       peek16(HandlePtr(windata), offsetof(WindObject, rect) + 2));
    };
    EXPECT_EQ(drag(kWindDraggable | windlivedragmessages, Point{110, 230}),
              "resize,resize,drag, 120,130,320,430 120,130");
    EXPECT_EQ(drag(kWindDraggable, Point{90, 200}), " 120,130,320,430 120,130");  // back where it began
    EXPECT_EQ(drag(kWindDraggable, Point{100, 200}), "drag, 130,130,330,430 130,130");
    EXPECT_EQ(drag(0, Point{150, 250}), " 130,130,330,430 130,130");  // not draggable: stays, stored
    // A kept picture is dropped and the card drawn again before the window moves.
    FlushEvents(everyEvent);  // what the locked drag left
    SetKeepPicture(w, 1, 0);
    const int32_t drawn = drawcount();
    EXPECT_EQ(drag(kWindDraggable, Point{110, 200}), "drag, 150,130,350,430 150,130");
    EXPECT_EQ(GetKeepPicture(w), 0);
    EXPECT_GT(drawcount(), drawn);
    // With the button already up there is no drag and no message; the release is left in the queue.
    poke32(HandlePtr(windata), offsetof(WindObject, flags), kWindDraggable);
    typed("put empty into log");
    ASSERT_FALSE(Button());
    post(mouseUp, 200, 300);
    HandleDragClick(w);
    EXPECT_EQ(typed("put log") + " " + bounds(w), " 150,130,350,430");
    EventRecord left;
    EXPECT_TRUE(WaitNextEvent(uint16_t(1u << mouseUp), &left, 0));
}

// The window manager reports its drag as a run of moves: the card hears "resizeWindow" at each with
// liveDragMsg, and one "dragWindow" when the run is over, none when it ends where it began.
TEST(Drag, TheWindowManagersMovesAreOneDrag) {
    const ProjectPlayer run("wmdrag", onecardmanifest("Drag"), {{"card.script", kZoomLog}});
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef w = mainglobals.appshell.currwind.window;
    const Handle windata = mainglobals.appshell.currwind.windata;
    auto moves = [&](int32_t flags, std::initializer_list<int16_t> steps) {
        poke32(HandlePtr(windata), offsetof(WindObject, flags), flags);
        typed("put empty into log");
        for (int16_t by : steps) {
            Rect b = WindowBounds(w);
            OffsetRect(&b, by, by);
            NoteWindowBoundsChanged(w, &b);
        }
        looppass();
        return typed("put log") + " " +
               printed("%d,%d", peek16(HandlePtr(windata), offsetof(WindObject, rect)),
                       peek16(HandlePtr(windata), offsetof(WindObject, rect) + 2));
    };
    const Rect start = WindowBounds(w);
    EXPECT_EQ(moves(kWindDraggable, {5, 5, 5}), printed("drag, %d,%d", start.top + 15, start.left + 15));
    EXPECT_EQ(moves(kWindDraggable | windlivedragmessages, {5, 5}),
              printed("resize,resize,drag, %d,%d", start.top + 25, start.left + 25));
    EXPECT_EQ(moves(kWindDraggable, {5, -5}), printed(" %d,%d", start.top + 25, start.left + 25));
    EXPECT_EQ(appshellown().wmdrag.window, WindowRef(0));
}

}  // namespace
