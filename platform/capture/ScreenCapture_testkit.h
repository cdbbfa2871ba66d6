// For tests of the screen on a real X server: the test runs itself again on a server of its own of
// 640 × 480, starts a window manager, and shows windows of known colours from second processes. Include
// it after gtest: Xlib's macros (None, Bool) would spoil gtest's names.
#pragma once
#include "platform/capture/ScreenCapture.h"
#include "testing/display/ownserver.h"
#include "testing/display/xwindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace screentestkit {

// Runs this test program again on an X server of its own of 640 × 480 (ownserver::rerun).
inline int rerun(const char* filter) {
    return ownserver::rerun(filter, "640x480x24");
}

inline pid_t spawn(const char* program) {
    const pid_t pid = fork();
    if (pid == 0) {
        execlp(program, program, "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// A second process's window, filled with the colour, at (x, y) and of that size, named `name`, of the
// class "TvWindow".
inline pid_t showwindow(const char* name, unsigned long rgb, int x, int y, int width, int height) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    Display* d = XOpenDisplay(nullptr);
    if (!d) _exit(1);
    const int screen = DefaultScreen(d);
    const Window w =
        XCreateSimpleWindow(d, RootWindow(d, screen), x, y, unsigned(width), unsigned(height), 0, 0, rgb);
    XStoreName(d, w, name);
    char instance[] = "tvwindow", wmclass[] = "TvWindow";
    XClassHint classes{instance, wmclass};
    XSetClassHint(d, w, &classes);
    const std::string title = std::string(name) + " \xc3\xa9";
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    xwindow::pidandplace(d, w, true, x, y);
    XMapWindow(d, w);
    XFlush(d);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

// The window of that title once it is on screen (and has been drawn), or none.
inline bool waitfor(const std::string& name, ScreenWindow* out) {
    for (int i = 0; i < 300; i++) {
        for (const ScreenWindow& w : ScreenWindows())
            if (w.name == name) {
                *out = w;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return true;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The window manager and the two windows the window tests show, each once it is on screen: red at
// (40, 60), 120 × 80, then blue at (300, 200), 100 × 50, in front of it.
struct RedAndBlue {
    pid_t wm = 0, red = 0, blue = 0;
    ScreenWindow r, b;
};
inline void showredandblue(RedAndBlue* shown) {
    shown->wm = spawn("openbox");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    shown->red = showwindow("Red", 0xFF0000, 40, 60, 120, 80);
    ASSERT_TRUE(waitfor("Red \xc3\xa9", &shown->r));
    shown->blue = showwindow("Blue", 0x0000FF, 300, 200, 100, 50);
    ASSERT_TRUE(waitfor("Blue \xc3\xa9", &shown->b));
}

// Ends the process and waits for it.
inline void stop(pid_t pid, int sig = SIGKILL) {
    kill(pid, sig);
    waitpid(pid, nullptr, 0);
}

// Whether `check` holds in a child process without an X display (DISPLAY unset).
template <typename Check> bool withoutdisplay(Check check) {
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace screentestkit

#define UNDER_XVFB(filter)                                                                                   \
    if (const int status = screentestkit::rerun(filter); status != -1) {                                     \
        if (status == -2) GTEST_SKIP() << "Xvfb is not installed";                                           \
        ASSERT_EQ(status, 0) << "the run under Xvfb failed";                                                 \
        return;                                                                                              \
    }
