// What the toolbox's tests on a real X display share: each runs its test program again under an X
// server of its own (Xvfb), limited to itself by a gtest filter, and there starts the gtk backend from
// the built module.
#pragma once
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"
#include "testing/display/ownserver.h"

#include <gtest/gtest.h>

namespace xvfbtest {

inline constexpr int kRunsHere = ownserver::kRunsHere;  // the program runs under its own X server already
inline constexpr int kNoXvfb = ownserver::kNoXvfb;      // Xvfb is not installed: the test is skipped

// Runs this test program again on an X server of its own with the gtest filter (ownserver::rerun).
inline int rerununderxvfb(const char* filter, const char* screen = "1024x768x24") {
    return ownserver::rerun(filter, screen);
}

// The gtk backend started from the module the build made: 0 when it started.
inline int16_t startgtk() {
    int argc = 0;
    char** argv = nullptr;
    return initgtkbackendfrom(TV_GTK_MODULE_PATH, &argc, &argv);
}

// Whether this run is the one on the X server of its own with the gtk backend started, and the test
// goes on. Otherwise the test ends: the outer run has given the verdict of the run under the server (or
// skipped the test where there is no Xvfb), or the backend did not start (a failure).
inline bool gtkunderxvfb(const char* filter, const char* screen = "1024x768x24") {
    const int rerun = rerununderxvfb(filter, screen);
    if (rerun == kNoXvfb) {
        [] { GTEST_SKIP() << "Xvfb is not installed"; }();
        return false;
    }
    if (rerun != kRunsHere) {
        EXPECT_EQ(rerun, 0);
        return false;
    }
    const int16_t started = startgtk();
    EXPECT_EQ(started, 0);
    return started == 0;
}

// A document window of the title at the global bounds, shown.
inline WindowRef shownwindow(const char* title, const Rect& bounds) {
    const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, 1025, &bounds);
    SetWindowTitle(w, title);
    ShowWindow(w);
    return w;
}

}  // namespace xvfbtest
