// The bundle's window queries and captures on a real X server (Xvfb with openbox): two windows of a
// second program, filled with known colours, named by program and title, counted front to back.
#include "Loomwork/Loomwork106/Exports106.h"

#include <gtest/gtest.h>

#include "platform/capture/ScreenCapture_testkit.h"

#include <cstring>
#include <string>

namespace {

using screentestkit::RedAndBlue;
using screentestkit::showredandblue;
using screentestkit::stop;
using screentestkit::withoutdisplay;

// Takes over the caller's reference and releases it, so a query's result can be passed straight
// in, but a string still needed afterwards must not be. A null string reads as "(none)", which
// keeps it distinct from an empty one.
std::string text(CFStringRef s) {
    if (!s) return "(none)";
    char buffer[4096];
    const bool ok = CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(s);
    return ok ? buffer : "(unreadable)";
}

// The caller owns the new string and releases it.
CFStringRef str(const std::string& s) {
    return CFStringCreateWithCString(nullptr, s.c_str(), kCFStringEncodingUTF8);
}

std::string bounds(const ScreenWindow& w) {
    return std::to_string(w.frame.left) + "," + std::to_string(w.frame.top) + "," +
           std::to_string(w.frame.right) + "," + std::to_string(w.frame.bottom);
}

// The picture's size and its pixel at (x, y); the picture is released.
struct Taken {
    int32_t width = 0, height = 0;
    uint32_t corner = 0, centre = 0;
};
// No picture gives all zeros, so a size check fails instead of reading through null.
Taken taken(CaptureImageRef image) {
    Taken t;
    if (!image) return t;
    CaptureImageHeader h;
    std::memcpy(&h, CFDataGetBytePtr(image), sizeof h);
    auto at = [&](int32_t x, int32_t y) {
        uint32_t v;
        // Pixels follow the header row by row, four bytes each: the centre (60, 40) of a 120 by 80
        // picture is pixel 40 * 120 + 60 = 4860, 19440 bytes past the header.
        std::memcpy(&v, CFDataGetBytePtr(image) + sizeof h + (size_t(y) * size_t(h.width) + size_t(x)) * 4,
                    4);
        return v;
    };
    // The pixels are read out of the image's own bytes, so this must come before the release.
    t = Taken{h.width, h.height, at(0, 0), at(h.width / 2, h.height / 2)};
    CFRelease(image);
    return t;
}

TEST(WindowQueries, AnotherProgramsWindowsAreFoundByTitleAndPlace) {
    UNDER_XVFB("WindowQueries.AnotherProgramsWindowsAreFoundByTitleAndPlace");
    RedAndBlue shown;
    // A fatal failure inside the helper returns only from the helper; this wrapper ends the test
    // too.
    ASSERT_NO_FATAL_FAILURE(showredandblue(&shown));
    const auto& [wm, red, blue, r, b] = shown;
    const std::string program = r.program;
    CFStringRef app = str(program), wrongcase = str(program + "X"), redtitle = str(r.name);

    // Front to back, the blue window shown last first; positions count the program's windows.
    const std::string blueline =
        "\t" + program + "\t" + b.name + "\t" + std::to_string(b.id) + "\t" + bounds(b);
    // The position is left out because it depends on the list: a window has one number among its
    // program's windows and may have another among all windows.
    const std::string redline =
        "\t" + program + "\t" + r.name + "\t" + std::to_string(r.id) + "\t" + bounds(r);
    // A list drops its last return, while the line of a single window keeps it.
    EXPECT_EQ(text(listAppWindows(app)), "1" + blueline + "\r2" + redline);
    EXPECT_NE(text(listAllWindows()).find(redline), std::string::npos);
    EXPECT_EQ(text(getWindowInfoByName(app, redtitle)), "2" + redline + "\r");
    EXPECT_EQ(text(getWindowInfoByIndex(app, 0)), "1" + blueline + "\r");
    EXPECT_EQ(text(getWindowRectByIndex(app, 1)), bounds(r));
    EXPECT_EQ(text(getWindowNameByIndex(app, 1)), r.name);
    EXPECT_EQ(getWindowIDByName(app, redtitle), r.id);
    EXPECT_EQ(getWindowIDByIndex(app, 0), b.id);
    EXPECT_EQ(getWindowIndexByName(app, redtitle), 2);
    // Index 2 is past the program's two windows and gives 0, which no real position uses, as they
    // start at 1.
    struct {
        int32_t index, position;
    } const indexes[] = {{0, 1}, {1, 2}, {2, 0}};
    for (auto c : indexes) EXPECT_EQ(getWindowIndexByIndex(app, c.index), c.position) << c.index;
    // A program named by its windows' class: one window's line names it so, the list by its owner.
    CFStringRef byclass = str("TvWindow");
    // The substr skips the leading tab and the program name, leaving the line from the tab before
    // the title.
    EXPECT_EQ(text(getWindowInfoByIndex(byclass, 1)),
              "2\tTvWindow" + redline.substr(1 + program.size()) + "\r");
    EXPECT_EQ(text(getWindowInfoByName(byclass, redtitle)).substr(0, 10), "2\tTvWindow");
    EXPECT_EQ(text(listAppWindows(byclass)), "1" + blueline + "\r2" + redline);
    CFRelease(byclass);
    // Names are matched exactly.
    EXPECT_EQ(text(listAppWindows(wrongcase)), "");
    EXPECT_EQ(text(getWindowInfoByName(wrongcase, redtitle)), "(none)");
    EXPECT_EQ(getWindowIDByName(wrongcase, redtitle), 0u);

    // Captures: by title without the frame, the program's front window, a list of ids, and none.
    CaptureImageRef image = nullptr;
    ASSERT_EQ(captureWindowByAppAndName(app, redtitle, kCaptureIgnoreFraming, &image), 0);
    Taken t = taken(image);
    EXPECT_EQ(t.width, 120);
    EXPECT_EQ(t.height, 80);
    EXPECT_EQ(t.corner, 0xFFFF0000u);
    // A capture that takes no picture leaves the pointer as it was, and taken() has already
    // released the old one, so without this reset it could be released twice.
    image = nullptr;
    // This capture ignores its index and takes the front window, whereas the index queries find
    // nothing past the end.
    ASSERT_EQ(captureWindowByAppAndIndex(app, 5, 0, &image), 0);
    t = taken(image);
    EXPECT_EQ(t.width, b.frame.right - b.frame.left) << "the front window with its frame";
    EXPECT_EQ(t.centre, 0xFF0000FFu);
    const void* ids[] = {reinterpret_cast<const void*>(uintptr_t(r.id)),
                         reinterpret_cast<const void*>(uintptr_t(b.id))};
    // The ids are stored as the pointer values themselves; null callbacks keep the array from
    // retaining or releasing them.
    CFArrayRef list = CFArrayCreate(nullptr, ids, 2, nullptr);
    image = nullptr;
    ASSERT_EQ(captureWindowsByID(list, kCaptureIgnoreFraming, &image), 0);
    CFRelease(list);
    t = taken(image);
    // One picture spans both windows, from red's left edge to blue's right.
    EXPECT_EQ(t.width, b.content.right - r.content.left);
    image = nullptr;
    // Finding no window while a display exists is still 0, just without a picture.
    ASSERT_EQ(captureWindowByAppAndName(wrongcase, redtitle, 0, &image), 0);
    EXPECT_EQ(image, nullptr);
    ASSERT_EQ(captureDisplay(-3, &image), 0);
    t = taken(image);
    EXPECT_EQ(t.width, 640) << "a display below the first is the first";
    image = nullptr;
    ASSERT_EQ(captureDisplay(20, &image), 0);
    EXPECT_EQ(image, nullptr) << "the last of 16 displays, which is not there";
    // The fields run top, left, bottom, right: 220 - 20 = 200 wide and 110 - 10 = 100 high.
    const Rect part{10, 20, 110, 220};
    ASSERT_EQ(captureDisplayRect(0, &part, &image), 0);
    t = taken(image);
    EXPECT_EQ(t.width, 200);
    EXPECT_EQ(t.height, 100);

    CFRelease(app);
    CFRelease(wrongcase);
    CFRelease(redtitle);
    for (pid_t p : {red, blue}) stop(p);
    stop(wm, SIGTERM);
}

TEST(WindowQueries, WithoutAnXDisplayThereIsNoScreen) {
    if (std::getenv("TV_IN_XVFB")) GTEST_SKIP() << "runs outside Xvfb";
    EXPECT_TRUE(withoutdisplay([] {
        CaptureImageRef image = nullptr;
        CFStringRef all = listAllWindows();
        // The list is an empty string rather than null, and as a program name it owns no window,
        // so the id is 0.
        return captureDisplay(0, &image) == kCaptureNoScreen &&
               captureAllWindows(0, &image) == kCaptureNoScreen && !image && all &&
               CFStringGetLength(all) == 0 && getWindowIDByIndex(all, 0) == 0;
    }));
}

}  // namespace
