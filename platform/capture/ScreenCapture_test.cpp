// Screen capture and the window list on a real X server: the test runs itself again under xvfb-run
// with openbox as the window manager, and a second process shows a window filled with a known colour.
#include "platform/capture/ScreenCapture.h"

#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None, Bool) would spoil.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int rerun(const char* filter) {
    if (std::getenv("TV_IN_XVFB")) return -1;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return -2;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    const std::string command =
        std::string("TV_IN_XVFB=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 640x480x24' '") +
        self + "' --gtest_filter=" + filter;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

#define UNDER_XVFB(filter)                                                                                   \
    if (const int status = rerun(filter); status != -1) {                                                    \
        if (status == -2) GTEST_SKIP() << "xvfb-run is not installed";                                       \
        ASSERT_EQ(status, 0) << "the run under Xvfb failed";                                                 \
        return;                                                                                              \
    }

pid_t spawn(const char* program) {
    const pid_t pid = fork();
    if (pid == 0) {
        execlp(program, program, "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// A second process's window, filled with the colour, at (x, y) and of that size, named `name`.
pid_t showwindow(const char* name, unsigned long rgb, int x, int y, int width, int height) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    Display* d = XOpenDisplay(nullptr);
    if (!d) _exit(1);
    const int screen = DefaultScreen(d);
    const Window w =
        XCreateSimpleWindow(d, RootWindow(d, screen), x, y, unsigned(width), unsigned(height), 0, 0, rgb);
    XStoreName(d, w, name);
    const std::string title = std::string(name) + " \xc3\xa9";
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    long self = getpid();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&self), 1);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x, hints.y = y;
    XSetWMNormalHints(d, w, &hints);
    XMapWindow(d, w);
    XFlush(d);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

// The window of that title once it is on screen (and has been drawn), or none.
bool waitfor(const std::string& name, ScreenWindow* out) {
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

uint32_t at(const ScreenImage& image, int32_t x, int32_t y) {
    return image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
}

TEST(ScreenCapture, WindowsOfAnotherProgramAreListedAndTaken) {
    UNDER_XVFB("ScreenCapture.WindowsOfAnotherProgramAreListedAndTaken");
    const pid_t wm = spawn("openbox");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // One after the other, so that the second is in front.
    ScreenWindow r, b;
    const pid_t red = showwindow("Red", 0xFF0000, 40, 60, 120, 80);
    ASSERT_TRUE(waitfor("Red \xc3\xa9", &r));
    const pid_t blue = showwindow("Blue", 0x0000FF, 300, 200, 100, 50);
    ASSERT_TRUE(waitfor("Blue \xc3\xa9", &b));
    EXPECT_EQ(r.pid, red);
    EXPECT_EQ(b.pid, blue);
    EXPECT_FALSE(r.program.empty());
    EXPECT_EQ(r.content.right - r.content.left, 120);
    EXPECT_EQ(r.content.bottom - r.content.top, 80);
    // The manager's frame is around the content.
    EXPECT_LE(r.frame.left, r.content.left);
    EXPECT_LT(r.frame.top, r.content.top);
    // Front to back: the one shown last is in front.
    const std::vector<ScreenWindow> all = ScreenWindows();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].id, b.id);

    ScreenImage image;
    ASSERT_EQ(ScreenCaptureWindows({r.id}, true, &image), 0);
    EXPECT_EQ(image.width, 120);
    EXPECT_EQ(image.height, 80);
    EXPECT_EQ(at(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(image, 119, 79), 0xFFFF0000u);
    // With its frame the picture is larger, with the content where it is in the frame.
    ASSERT_EQ(ScreenCaptureWindows({r.id}, false, &image), 0);
    EXPECT_EQ(image.width, r.frame.right - r.frame.left);
    EXPECT_EQ(at(image, r.content.left - r.frame.left + 5, r.content.top - r.frame.top + 5), 0xFFFF0000u);
    // Both together: one picture of their bounds together, each where it is.
    ASSERT_EQ(ScreenCaptureWindows({r.id, b.id}, true, &image), 0);
    EXPECT_EQ(image.width, b.content.right - r.content.left);
    EXPECT_EQ(at(image, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(at(image, b.content.left - r.content.left + 10, b.content.top - r.content.top + 10),
              0xFF0000FFu);
    EXPECT_EQ(at(image, image.width - 1, 0), 0u) << "between them nothing was taken";

    // The display, whole and in part.
    EXPECT_EQ(ScreenDisplayCount(), 1);
    ASSERT_EQ(ScreenCaptureDisplay(0, nullptr, &image), 0);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    EXPECT_EQ(at(image, b.content.left + 3, b.content.top + 3), 0xFF0000FFu);
    const ScreenRect part{r.content.left, r.content.top, r.content.left + 10, r.content.top + 20};
    ASSERT_EQ(ScreenCaptureDisplay(0, &part, &image), 0);
    EXPECT_EQ(image.width, 10);
    EXPECT_EQ(image.height, 20);
    EXPECT_EQ(at(image, 9, 19), 0xFFFF0000u);

    // A window that went, and numbers that are none.
    kill(red, SIGKILL);
    waitpid(red, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ScreenCaptureWindows({r.id}, true, &image), kScreenNoSuchWindow);
    EXPECT_EQ(ScreenCaptureWindows({12345}, false, &image), kScreenNoSuchWindow);
    EXPECT_EQ(ScreenCaptureDisplay(3, nullptr, &image), kScreenNoSuchDisplay);
    kill(blue, SIGKILL);
    waitpid(blue, nullptr, 0);
    kill(wm, SIGTERM);
    waitpid(wm, nullptr, 0);
}

TEST(ScreenCapture, WithoutAnXDisplayNothingIsTaken) {
    if (std::getenv("TV_IN_XVFB")) GTEST_SKIP() << "runs outside Xvfb";
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        ScreenImage image;
        const bool ok = ScreenDisplayCount() == 0 && ScreenWindows().empty() &&
                        ScreenCaptureDisplay(0, nullptr, &image) == kScreenNoDisplay &&
                        ScreenCaptureWindows({1}, true, &image) == kScreenNoDisplay;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
