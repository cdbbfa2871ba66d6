// What the toolbox's tests on a real X display share: each runs its test program again under
// xvfb-run, limited to itself by a gtest filter, and there starts the gtk backend from the built module.
#pragma once
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace xvfbtest {

inline constexpr int kRunsHere = -1;  // the program runs under its own X server already: the test goes on
inline constexpr int kNoXvfb = -2;    // xvfb-run is not installed: the test is skipped

// Runs this test program again under xvfb-run with the gtest filter, unless it runs there already
// (TV_IN_XVFB): kRunsHere, kNoXvfb, or the run's exit status (1 when it did not exit). GTK and its
// libraries keep caches for the life of the process: no leak check in the run. `screen` is the X
// screen's size and depth.
inline int rerununderxvfb(const char* filter, const char* screen = "1024x768x24") {
    if (std::getenv("TV_IN_XVFB")) return kRunsHere;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return kNoXvfb;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    const std::string command = std::string("TV_IN_XVFB=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "
                                            "'-screen 0 ") +
                                screen + "' '" + self + "' --gtest_filter=" + filter;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The gtk backend started from the module the build made: 0 when it started.
inline int16_t startgtk() {
    int argc = 0;
    char** argv = nullptr;
    return initgtkbackendfrom(TV_GTK_MODULE_PATH, &argc, &argv);
}

// A document window of the title at the global bounds, shown.
inline WindowRef shownwindow(const char* title, const Rect& bounds) {
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, 1025, &bounds);
    SetWindowTitle(w, title);
    ShowWindow(w);
    return w;
}

}  // namespace xvfbtest
