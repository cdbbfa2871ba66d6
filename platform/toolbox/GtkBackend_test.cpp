// The gtk backend on a real X display: a move and resize made past the window (as a window manager or
// the user makes them) reaches the window registry as a bounds change, while the backend's own moves
// do not. The test runs itself again
// under xvfb-run and is skipped when xvfb-run is not installed; Xvfb has no window manager, so the outside
// change is made on the X window directly.
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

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

TEST(GtkBackend, MovesMadePastTheWindowReachTheRegistry) {
    if (!std::getenv("TV_IN_XVFB")) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        self[n] = 0;
        // GTK and its libraries keep caches for the life of the process: no leak check in the child.
        const std::string command = std::string("TV_IN_XVFB=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "
                                                "'-screen 0 1024x768x24' '") +
                                    self +
                                    "' --gtest_filter=GtkBackend.MovesMadePastTheWindowReachTheRegistry";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        return;
    }
    int argc = 0;
    char** argv = nullptr;
    ASSERT_EQ(initgtkbackendfrom(TV_GTK_MODULE_PATH, &argc, &argv), 0);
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

    GList* toplevels = gtk_window_list_toplevels();
    GdkWindow* x = nullptr;
    for (GList* l = toplevels; l; l = l->next)
        if (std::string(gtk_window_get_title(GTK_WINDOW(l->data)) ?: "") == "Moved")
            x = gtk_widget_get_window(GTK_WIDGET(l->data));
    g_list_free(toplevels);
    ASSERT_NE(x, nullptr);
    gdk_window_move_resize(x, 200, 160, 240, 130);
    ASSERT_TRUE(waitchange(w, &previous));
    EXPECT_TRUE(same(previous, moved));
    EXPECT_TRUE(same(WindowBounds(w), Rect{160, 200, 290, 440}));
    EXPECT_EQ(WindowSurface(w)->size(), size_t(240 * 130));
    DisposeWindow(w);
}

}  // namespace
