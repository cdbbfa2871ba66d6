// Screen capture and the window list on a real X server: the test runs itself again under Xvfb
// with openbox as the window manager, and a second process shows a window filled with a known colour.
#include "platform/capture/ScreenCapture.h"

#include <gtest/gtest.h>

#include "platform/capture/ScreenCapture_testkit.h"

namespace {

using screentestkit::RedAndBlue;
using screentestkit::showredandblue;
using screentestkit::stop;
using screentestkit::withoutdisplay;

uint32_t at(const ScreenImage& image, int32_t x, int32_t y) {
    return image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
}

TEST(ScreenCapture, WindowsOfAnotherProgramAreListedAndTaken) {
    UNDER_XVFB("ScreenCapture.WindowsOfAnotherProgramAreListedAndTaken");
    // One after the other, so that the second is in front.
    RedAndBlue shown;
    ASSERT_NO_FATAL_FAILURE(showredandblue(&shown));
    const auto& [wm, red, blue, r, b] = shown;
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
    stop(red);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ScreenCaptureWindows({r.id}, true, &image), kScreenNoSuchWindow);
    EXPECT_EQ(ScreenCaptureWindows({12345}, false, &image), kScreenNoSuchWindow);
    EXPECT_EQ(ScreenCaptureDisplay(3, nullptr, &image), kScreenNoSuchDisplay);
    stop(blue);
    stop(wm, SIGTERM);
}

TEST(ScreenCapture, WithoutAnXDisplayNothingIsTaken) {
    if (std::getenv("TV_IN_XVFB")) GTEST_SKIP() << "runs outside Xvfb";
    EXPECT_TRUE(withoutdisplay([] {
        ScreenImage image;
        return ScreenDisplayCount() == 0 && ScreenWindows().empty() &&
               ScreenCaptureDisplay(0, nullptr, &image) == kScreenNoDisplay &&
               ScreenCaptureWindows({1}, true, &image) == kScreenNoDisplay;
    }));
}

}  // namespace
