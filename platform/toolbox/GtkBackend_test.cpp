// The gtk backend on a real X display: a move and resize made past the window (as a window manager or
// the user makes them) reaches the window registry as a bounds change, while the backend's own moves
// do not. The test runs itself again
// under Xvfb and is skipped when Xvfb is not installed; Xvfb has no window manager, so the outside
// change is made on the X window directly.
#include "platform/events/Events.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "platform/toolbox/Xvfb_testkit.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

bool same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Turns the main loop for about `ticks` ticks.
void pump(uint32_t ticks) {
    const uint32_t start = TickCount();
    EventRecord e{};
    while (TickCount() - start < ticks) WaitNextEvent(everyEvent, &e, 1);
}

// Waits up to two seconds for a bounds change of the window.
bool waitchange(WindowRef w, Rect* previous) {
    const uint32_t start = TickCount();
    WindowRef changed = 0;
    EventRecord e{};
    while (TickCount() - start < 120) {
        if (TakeWindowBoundsChange(&changed, previous) && changed == w) return true;
        WaitNextEvent(everyEvent, &e, 1);
    }
    return false;
}

// The GdkWindow of the shown window titled `title`, or null.
GdkWindow* toplevel(const std::string& title) {
    GList* toplevels = gtk_window_list_toplevels();
    GdkWindow* x = nullptr;
    for (GList* l = toplevels; l; l = l->next)
        if (std::string(gtk_window_get_title(GTK_WINDOW(l->data)) ?: "") == title)
            x = gtk_widget_get_window(GTK_WIDGET(l->data));
    g_list_free(toplevels);
    return x;
}

// Runs the shell command on a thread of its own while the main loop turns (the clipboard is served
// from it), for at most five seconds; what it wrote on its standard output.
std::string whileturning(const std::string& command) {
    char name[] = "/tmp/tvscrapXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return "(no file)";
    close(fd);
    std::atomic<bool> done{false};
    std::thread t([&] {
        std::system((command + " > " + name + " 2>/dev/null").c_str());
        done = true;
    });
    const uint32_t start = TickCount();
    EventRecord e{};
    while (!done && TickCount() - start < 300) WaitNextEvent(everyEvent, &e, 1);
    t.join();
    std::ifstream in(name, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    unlink(name);
    return out.str();
}

TEST(GtkBackend, TheClipboardGoesToOtherProgramsAndComesFromThem) {
    if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is not installed";
    if (!xvfbtest::gtkunderxvfb("GtkBackend.TheClipboardGoesToOtherProgramsAndComesFromThem")) return;
    ASSERT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef ours = 0;
    GetCurrentScrap(&ours);
    ASSERT_EQ(PutScrapFlavor(ours, kScrapFlavorTypeText, 0, 9, "caf\x8E\rnext"), noErr);
    ASSERT_EQ(PutScrapFlavor(ours, kScrapFlavorTypeRTF, 0, 9, "{\\rtf1 x}"), noErr);
    EXPECT_EQ(whileturning("xclip -selection clipboard -o -t UTF8_STRING"), "caf\xC3\xA9\nnext");
    EXPECT_EQ(whileturning("xclip -selection clipboard -o -t text/rtf"), "{\\rtf1 x}");
    const std::string targets = whileturning("xclip -selection clipboard -o -t TARGETS");
    EXPECT_NE(targets.find(ScrapPrivateTarget(kScrapFlavorTypeText)), std::string::npos) << targets;
    EXPECT_NE(targets.find("text/html"), std::string::npos) << targets;
    // Our own reading does not ask the display.
    std::string bytes;
    EXPECT_EQ(GetScrapFlavorBytes(ours, kScrapFlavorTypeText, &bytes), noErr);
    EXPECT_EQ(bytes, "caf\x8E\rnext");

    // xclip takes the clipboard with rich text: a new scrap of our flavour of it.
    whileturning("printf '{\\\\rtf1 theirs}' | xclip -selection clipboard -t text/rtf -i");
    const uint32_t start = TickCount();
    EventRecord e{};
    ScrapRef now = ours;
    while (now == ours && TickCount() - start < 300) {
        WaitNextEvent(everyEvent, &e, 1);
        GetCurrentScrap(&now);
    }
    EXPECT_NE(now, ours);
    uint32_t count = 4;
    ScrapFlavorInfo info[4];
    ASSERT_EQ(GetScrapFlavorInfoList(now, &count, info), noErr);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(info[0].flavorType, kScrapFlavorTypeRTF);
    EXPECT_EQ(GetScrapFlavorBytes(now, kScrapFlavorTypeRTF, &bytes), noErr);
    EXPECT_EQ(bytes, "{\\rtf1 theirs}");
}

// The main screen is the display's, whatever its size: an 800 × 600 display answers 800 × 600.
TEST(GtkBackend, TheScreensAreTheDisplaysMonitors) {
    if (!xvfbtest::gtkunderxvfb("GtkBackend.TheScreensAreTheDisplaysMonitors", "800x600x24")) return;
    Rect r;
    GetDeviceRect(GetMainDevice(), &r);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 600);
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(GetNextDevice(GetMainDevice()), 0) << "one monitor, one screen";
}

// On the desktop, selected text is shown in the theme's selection colour: a port made after the display
// opens has it as its hilite colour.
TEST(GtkBackend, NewPortsHiliteInTheThemesSelectionColour) {
    if (!xvfbtest::gtkunderxvfb("GtkBackend.NewPortsHiliteInTheThemesSelectionColour")) return;
    GtkWidget* entry = gtk_entry_new();
    g_object_ref_sink(entry);
    GdkRGBA theme;
    ASSERT_TRUE(gtk_style_context_lookup_color(gtk_widget_get_style_context(entry), "theme_selected_bg_color",
                                               &theme));
    g_object_unref(entry);
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    const CGrafPtr port = CreateNewPort();
    SetGWorld(port, device);
    RGBColor c;
    GetHiliteColor(&c);
    SetGWorld(saved, device);
    DisposePort(port);
    EXPECT_NEAR(c.red / 65535.0, theme.red, 0.001);
    EXPECT_NEAR(c.green / 65535.0, theme.green, 0.001);
    EXPECT_NEAR(c.blue / 65535.0, theme.blue, 0.001);
}

TEST(GtkBackend, MovesMadePastTheWindowReachTheRegistry) {
    if (!xvfbtest::gtkunderxvfb("GtkBackend.MovesMadePastTheWindowReachTheRegistry")) return;
    ASSERT_FALSE(toolbox().headless());
    const Rect bounds{100, 100, 300, 400};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, kWindowResizableAttribute, 1025, &bounds);
    SetWindowTitle(w, "Moved");
    ShowWindow(w);
    pump(60);
    Rect previous{};
    WindowRef changed = 0;
    EXPECT_FALSE(TakeWindowBoundsChange(&changed, &previous));  // showing and placing it are our own
    EXPECT_TRUE(same(WindowBounds(w), bounds));
    const Rect moved{120, 150, 220, 350};
    MoveWindow(w, moved.left, moved.top, false);
    SizeWindow(w, 200, 100, true);
    pump(60);
    EXPECT_FALSE(TakeWindowBoundsChange(&changed, &previous));
    EXPECT_TRUE(same(WindowBounds(w), moved));

    GdkWindow* x = toplevel("Moved");
    ASSERT_NE(x, nullptr);
    gdk_window_move_resize(x, 200, 160, 240, 130);
    ASSERT_TRUE(waitchange(w, &previous));
    EXPECT_TRUE(same(previous, moved));
    EXPECT_TRUE(same(WindowBounds(w), Rect{160, 200, 290, 440}));
    EXPECT_EQ(WindowSurface(w)->size(), size_t(240 * 130));
    DisposeWindow(w);
}

// A window manager places a new window where it sees fit: here one pixel below the asked place, as
// one that holds its frame's title on the screen does, and a loaded machine hands the program that
// answer late. The place is the manager's, not a move of the user's; a move after it is one.
TEST(GtkBackend, AWindowManagersLateAnswerIsNoMove) {
    if (const int rerun = xvfbtest::rerununderxvfb("GtkBackend.AWindowManagersLateAnswerIsNoMove");
        rerun != xvfbtest::kRunsHere) {
        if (rerun == xvfbtest::kNoXvfb) GTEST_SKIP() << "Xvfb is not installed";
        EXPECT_EQ(rerun, 0);
        return;
    }
    // The window manager: its own connection, answering the program's requests in the test's loop.
    Display* manager = XOpenDisplay(nullptr);
    ASSERT_NE(manager, nullptr);
    XSelectInput(manager, DefaultRootWindow(manager), SubstructureRedirectMask);
    XSync(manager, False);
    ASSERT_EQ(xvfbtest::startgtk(), 0);
    const Rect bounds{100, 100, 300, 400};
    const WindowRef w = xvfbtest::shownwindow("Placed", bounds);
    Window placed = 0;
    const uint32_t start = TickCount();
    EventRecord e{};
    while (!placed && TickCount() - start < 600) {
        WaitNextEvent(everyEvent, &e, 1);
        while (XPending(manager)) {
            XEvent asked;
            XNextEvent(manager, &asked);
            if (asked.type == ConfigureRequest) {
                const XConfigureRequestEvent& c = asked.xconfigurerequest;
                XWindowChanges changes{c.x, c.y, c.width, c.height, c.border_width, c.above, c.detail};
                XConfigureWindow(manager, c.window, unsigned(c.value_mask), &changes);
            } else if (asked.type == MapRequest) {
                placed = asked.xmaprequest.window;
                Window root = 0;
                int x = 0, y = 0;
                unsigned width = 0, height = 0, border = 0, depth = 0;
                XGetGeometry(manager, placed, &root, &x, &y, &width, &height, &border, &depth);
                XMoveWindow(manager, placed, x, y + 1);
                XMapWindow(manager, placed);
            }
        }
        XFlush(manager);
    }
    ASSERT_NE(placed, Window(0));
    usleep(800000);  // the program is busy while the answer waits
    pump(60);
    Rect previous{};
    WindowRef changed = 0;
    EXPECT_FALSE(TakeWindowBoundsChange(&changed, &previous));

    // The program moves the shown window, and the manager again holds it a pixel lower, answering the
    // program late: still its answer, not the user's move.
    MoveWindow(w, 150, 150, false);
    bool answered = false;
    const uint32_t asked = TickCount();
    while (!answered && TickCount() - asked < 600) {
        WaitNextEvent(everyEvent, &e, 1);
        while (XPending(manager)) {
            XEvent request;
            XNextEvent(manager, &request);
            if (request.type != ConfigureRequest) continue;
            const XConfigureRequestEvent& c = request.xconfigurerequest;
            XWindowChanges changes{c.x, c.y + 1, c.width, c.height, c.border_width, c.above, c.detail};
            XConfigureWindow(manager, c.window, unsigned(c.value_mask), &changes);
            answered = true;
        }
        XFlush(manager);
    }
    ASSERT_TRUE(answered);
    usleep(800000);
    pump(60);
    EXPECT_FALSE(TakeWindowBoundsChange(&changed, &previous));

    XMoveWindow(manager, placed, 300, 200);
    XFlush(manager);
    ASSERT_TRUE(waitchange(w, &previous));
    EXPECT_EQ(WindowBounds(w).top, 200);
    EXPECT_EQ(WindowBounds(w).left, 300);
    DisposeWindow(w);
    XCloseDisplay(manager);
}

// The desktop may ask a window to draw itself again at any moment (it was covered, or mapped again),
// also between a drawing and the flush that shows it. What it then shows is the surface as drawn: the
// drawn pixels, whose top byte only a flush sets, show in their colours, and the area stays waiting for
// its flush.
TEST(GtkBackend, AnExposeBeforeTheFlushShowsWhatWasDrawn) {
    if (!xvfbtest::gtkunderxvfb("GtkBackend.AnExposeBeforeTheFlushShowsWhatWasDrawn")) return;
    const WindowRef w = xvfbtest::shownwindow("Exposed", Rect{100, 100, 200, 300});
    pump(30);
    const CGrafPtr port = GetWindowPort(w);
    GrafPtr saved;
    GetPort(&saved);
    SetPort(port);
    const RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    const Rect box{10, 20, 60, 120};
    PaintRect(&box);
    SetPort(saved);
    QDAddRectToDirtyRegion(port, &box);
    const uint32_t drawn = (*WindowSurface(w))[size_t(30 * 200 + 70)];
    ASSERT_EQ(drawn & 0xFFFFFFu, 0xFF0000u);
    ASSERT_EQ(drawn >> 24, 0u);  // not shown yet

    GdkWindow* x = toplevel("Exposed");
    ASSERT_NE(x, nullptr);
    gdk_window_hide(x);  // unmapped and mapped again: the X server exposes the whole window
    pump(10);
    gdk_window_show(x);
    pump(30);
    EXPECT_TRUE(QDIsPortBufferDirty(port));  // the expose flushed nothing
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(x, 0, 0, 200, 100);
    ASSERT_NE(shot, nullptr);
    auto at = [&](int h, int v) {
        const guchar* p = gdk_pixbuf_get_pixels(shot) + v * gdk_pixbuf_get_rowstride(shot) +
                          h * gdk_pixbuf_get_n_channels(shot);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(at(70, 30), 0xFF0000u);   // inside the painted box
    EXPECT_EQ(at(21, 11), 0xFF0000u);   // its top-left corner
    EXPECT_EQ(at(150, 80), 0xFFFFFFu);  // the white surface beside it
    g_object_unref(shot);
    DisposeWindow(w);
}

// The GdkWindow of the shown window's card (its drawing area) among the window titled `title`'s.
GdkWindow* cardwindow(const std::string& title) {
    std::vector<GdkWindow*> todo{toplevel(title)};
    while (!todo.empty() && todo.back()) {
        GdkWindow* w = todo.back();
        todo.pop_back();
        gpointer widget = nullptr;
        gdk_window_get_user_data(w, &widget);
        if (widget && GTK_IS_DRAWING_AREA(widget)) return w;
        GList* children = gdk_window_get_children(w);
        for (GList* c = children; c; c = c->next) todo.push_back(GDK_WINDOW(c->data));
        g_list_free(children);
    }
    return nullptr;
}

// Hands GTK a touchpad gesture's step over the card at (20, 30), as the desktop delivers one.
void gesturestep(GdkWindow* card, GdkEventType type, GdkTouchpadGesturePhase phase, double dx, double dy,
                 double scale = 1, double angle = 0) {
    GdkEvent* e = gdk_event_new(type);
    e->any.window = GDK_WINDOW(g_object_ref(card));
    gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    if (type == GDK_TOUCHPAD_SWIPE) {
        e->touchpad_swipe.phase = phase;
        e->touchpad_swipe.n_fingers = 3;
        e->touchpad_swipe.x = 20;
        e->touchpad_swipe.y = 30;
        e->touchpad_swipe.dx = dx;
        e->touchpad_swipe.dy = dy;
    } else {
        e->touchpad_pinch.phase = phase;
        e->touchpad_pinch.n_fingers = 2;
        e->touchpad_pinch.x = 20;
        e->touchpad_pinch.y = 30;
        e->touchpad_pinch.scale = scale;
        e->touchpad_pinch.angle_delta = angle;
    }
    gtk_main_do_event(e);
    gdk_event_free(e);
}

// The touchpad's gestures over a card become the posted gesture records: a swipe once it ends, toward
// the side it went furthest (a short one is none), a pinch's change of scale at each step and a turn's
// change of angle in degrees, counter-clockwise positive.
TEST(GtkBackend, TouchpadGesturesPostGestureRecords) {
    if (!xvfbtest::gtkunderxvfb("GtkBackend.TouchpadGesturesPostGestureRecords")) return;
    const Rect bounds{100, 100, 300, 400};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, 1025, &bounds);
    SetWindowTitle(w, "Gestures");
    ShowWindow(w);
    pump(30);
    FlushInternalQueue();
    GdkWindow* card = cardwindow("Gestures");
    ASSERT_NE(card, nullptr);
    struct Swipe {
        double dx, dy;
        uint32_t side;  // 0: none
    };
    for (const Swipe& s :
         {Swipe{-60, 4, kLeftArrowCharacter}, Swipe{50, -10, kRightArrowCharacter},
          Swipe{5, -45, kUpArrowCharacter}, Swipe{-8, 60, kDownArrowCharacter}, Swipe{10, 12, 0}}) {
        gesturestep(card, GDK_TOUCHPAD_SWIPE, GDK_TOUCHPAD_GESTURE_PHASE_BEGIN, 0, 0);
        gesturestep(card, GDK_TOUCHPAD_SWIPE, GDK_TOUCHPAD_GESTURE_PHASE_UPDATE, s.dx / 2, s.dy / 2);
        EventRecord e{};
        EXPECT_FALSE(FetchEventFromInternalQueue(&e));  // nothing before it ends
        gesturestep(card, GDK_TOUCHPAD_SWIPE, GDK_TOUCHPAD_GESTURE_PHASE_END, s.dx / 2, s.dy / 2);
        if (!s.side) {
            EXPECT_FALSE(FetchEventFromInternalQueue(&e)) << s.dx << ", " << s.dy;
            continue;
        }
        ASSERT_TRUE(FetchEventFromInternalQueue(&e)) << s.dx << ", " << s.dy;
        EXPECT_EQ(e.what, kPostedSwipeEvent);
        EXPECT_EQ(e.message, s.side);
        EXPECT_EQ(e.when, uint32_t(w));
        const Rect at = WindowBounds(w);
        EXPECT_EQ(e.where.h, at.left + 20);
        EXPECT_EQ(e.where.v, at.top + 30);
    }
    auto amount = [](const EventRecord& e) {
        float f;
        std::memcpy(&f, &e.message, sizeof f);
        return f;
    };
    gesturestep(card, GDK_TOUCHPAD_PINCH, GDK_TOUCHPAD_GESTURE_PHASE_BEGIN, 0, 0);
    gesturestep(card, GDK_TOUCHPAD_PINCH, GDK_TOUCHPAD_GESTURE_PHASE_UPDATE, 0, 0, 1.25, 0);
    gesturestep(card, GDK_TOUCHPAD_PINCH, GDK_TOUCHPAD_GESTURE_PHASE_UPDATE, 0, 0, 1.0, -M_PI / 2);
    gesturestep(card, GDK_TOUCHPAD_PINCH, GDK_TOUCHPAD_GESTURE_PHASE_END, 0, 0, 1.0, 0);
    EventRecord e{};
    ASSERT_TRUE(FetchEventFromInternalQueue(&e));
    EXPECT_EQ(e.what, kPostedMagnifyEvent);
    EXPECT_FLOAT_EQ(amount(e), 0.25f);
    ASSERT_TRUE(FetchEventFromInternalQueue(&e));
    EXPECT_EQ(e.what, kPostedMagnifyEvent);
    EXPECT_FLOAT_EQ(amount(e), -0.25f);
    ASSERT_TRUE(FetchEventFromInternalQueue(&e));
    EXPECT_EQ(e.what, kPostedRotateEvent);
    EXPECT_FLOAT_EQ(amount(e), 90.0f);
    EXPECT_FALSE(FetchEventFromInternalQueue(&e));
    DisposeWindow(w);
}

}  // namespace

namespace {

int gFired = 0;

// The image of the pointer, which the test moves into the middle of the window first: its pixels (the
// server's, which takes the cursor from the window under the pointer), and its hot spot.
std::vector<unsigned long> cursorpixels(GdkWindow* w, int* hotx, int* hoty) {
    Display* x = gdk_x11_display_get_xdisplay(gdk_window_get_display(w));
    XWarpPointer(x, None, gdk_x11_window_get_xid(w), 0, 0, 0, 0, gdk_window_get_width(w) / 2,
                 gdk_window_get_height(w) / 2);
    XSync(x, False);
    pump(10);
    XSync(x, False);
    XFixesCursorImage* image = XFixesGetCursorImage(x);
    if (!image) return {};
    std::vector<unsigned long> pixels(image->pixels, image->pixels + image->width * image->height);
    *hotx = image->xhot, *hoty = image->yhot;
    XFree(image);
    return pixels;
}

}  // namespace

// The Time Manager tasks fire from the main context: while the loop sleeps in its wait and where a
// running script looks for a cancel. An animated cursor's frames are drawn on the windows, a frame an
// eighth of a turn from the one before, with the hot spot in the middle.
TEST(GtkBackend, TimeTasksFireFromTheLoopAndAnimatedCursorsTurn) {
    if (!xvfbtest::gtkunderxvfb("GtkBackend.TimeTasksFireFromTheLoopAndAnimatedCursorsTurn")) return;
    TMTask task;
    task.tmAddr = [](TMTask*) { gFired++; };
    InsTime(&task);
    PrimeTime(&task, 50);
    EventRecord e{};
    WaitNextEvent(everyEvent, &e, 30);
    EXPECT_EQ(gFired, 1);
    EXPECT_EQ(TimeTaskWait(), -1);  // it fired once, and waits to be armed again
    PrimeTime(&task, 0);
    CheckEventQueueForUserCancel();
    EXPECT_EQ(gFired, 2);
    RmvTime(&task);

    const Rect bounds{100, 100, 200, 200};
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, 1025, &bounds);
    SetWindowTitle(w, "Cursor");
    ShowWindow(w);
    pump(30);
    GdkWindow* frame = toplevel("Cursor");
    ASSERT_NE(frame, nullptr);
    int hx = 0, hy = 0;
    SetAnimatedThemeCursor(kThemeSpinningCursor, 2);
    const std::vector<unsigned long> two = cursorpixels(frame, &hx, &hy);
    ASSERT_EQ(two.size(), 32u * 32u);
    EXPECT_EQ(hx, 16);
    EXPECT_EQ(hy, 16);
    SetAnimatedThemeCursor(kThemeSpinningCursor, 3);
    EXPECT_NE(cursorpixels(frame, &hx, &hy), two);
    SetAnimatedThemeCursor(kThemeSpinningCursor, 2 + kAnimatedCursorFrames);
    EXPECT_EQ(cursorpixels(frame, &hx, &hy), two);
    SetThemeCursor(kThemeArrowCursor);
    DisposeWindow(w);
}
