// The screen entries before binding, and bound with no X display to look at.
#include "runtime/cocoabridge/screencaptureRT.h"

#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TEST(ScreenEntries, UnboundTheyAreNotAvailable) {
    CocoaBridgeOwn& own = cocoabridgeown();
    CocoaProcs* const bound = own.cocoaprocs;
    own.cocoaprocs = nullptr;
    CaptureImageRef image = nullptr;
    EXPECT_EQ(captureDisplay(0, &image), kErrNotSupported);
    EXPECT_EQ(captureAllWindows(0, &image), kErrNotSupported);
    EXPECT_EQ(captureWindowByID(1, 0, &image), kErrNotSupported);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(listAllWindows(), nilhandle);
    EXPECT_EQ(getWindowIDByIndex(nullptr, 0), 0u);
    EXPECT_EQ(getWindowIndexByIndex(nullptr, 0), 0);
    own.cocoaprocs = bound;
}

// Bound, in a child without $DISPLAY: captures answer 124 and need their image out; the list is an
// empty text and the queries find nothing.
TEST(ScreenEntries, WithoutAScreenCapturesAre124) {
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        if (InitCocoaBundles() != 0) _exit(2);
        CaptureImageRef image = nullptr;
        const Rect r{0, 0, 10, 10};
        const Handle list = listAllWindows();
        const bool ok =
            captureDisplay(0, nullptr) == kErrBadParameter && captureDisplay(0, &image) == kErrNotSupported &&
            captureDisplayRect(0, &r, &image) == kErrNotSupported && !image && HandleIsLive(list) &&
            GetHandleSize(list) == 0 && getWindowNameByIndex(nullptr, 0) == nilhandle;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
