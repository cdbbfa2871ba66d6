// The choosers on a real X display (the desktop's file chooser): several files taken at once, and an
// item the chooser's test refuses keeping the dialog up. The test runs itself again under Xvfb;
// xdotool plays the user from a thread of its own while the dialog's loop turns.
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Xvfb_testkit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits for the window of the title, gives it the focus and does what xdotool's words say.
std::thread user(const std::string& title, const std::string& does) {
    return std::thread([title, does] {
        const std::string command = "xdotool search --sync --onlyvisible --name '^" + title +
                                    "$' windowfocus sleep 1 " + does + " >/dev/null 2>&1";
        std::system(command.c_str());
    });
}

TEST(GtkChooser, SeveralFilesAtOnceAndARefusedItemKeepsTheDialogUp) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (!xvfbtest::gtkunderxvfb("GtkChooser.*")) return;
    char folder[] = "/tmp/tvchooserXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    char resolved[PATH_MAX];
    ASSERT_TRUE(realpath(folder, resolved));
    const std::string base = resolved;
    for (const char* f : {"/a.txt", "/b.txt"}) std::ofstream(base + f) << "x";

    Chooser several;
    several.title = "Pick several";
    several.startfolder = base;
    several.multiple = true;
    several.extensionbox = true;
    several.hideextension = true;
    std::thread picks = user("Pick several", "key --delay 150 ctrl+a Return");
    ChooserAnswer answer;
    EXPECT_EQ(RunChooser(several, &answer), 0);
    picks.join();
    std::vector<std::string> paths = answer.paths;
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{base + "/a.txt", base + "/b.txt"}));
    EXPECT_TRUE(answer.extensionhidden) << "the box as it was ticked";

    // The folder typed and confirmed is refused; Escape then cancels.
    ASSERT_EQ(mkdir((base + "/sub").c_str(), 0700), 0);
    Chooser volume;
    volume.kind = ChooserKind::volume;
    volume.title = "Pick a volume";
    volume.startfolder = base;
    std::vector<std::string> asked;
    volume.enable = [&asked](const std::string& path) {
        asked.push_back(path);
        return false;
    };
    // Pauses let a slow build's chooser show its location entry, and settle its completion, first.
    std::thread refuses =
        user("Pick a volume", "key ctrl+l sleep 1 type --delay 50 --args 1 " + base +
                                  "/sub sleep 1 key Return sleep 1 key Escape sleep 1 key Escape");
    ChooserAnswer none;
    EXPECT_EQ(RunChooser(volume, &none), kDialogCancelled);
    refuses.join();
    EXPECT_TRUE(none.paths.empty());
    EXPECT_EQ(asked, (std::vector<std::string>{base + "/sub"}));
    for (const char* f : {"/a.txt", "/b.txt"}) std::remove((base + f).c_str());
    rmdir((base + "/sub").c_str());
    rmdir(folder);
}

// A drawn dialog that takes its presses whole hears of a drag once, at the release, with both points;
// a click's two points are the same.
TEST(GtkDrawnDialog, APressIsTakenAtItsReleaseWithBothPoints) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (!xvfbtest::gtkunderxvfb("GtkDrawnDialog.*")) return;
    struct Heard {
        std::vector<std::vector<int>> presses;
        std::vector<std::vector<int>> way;  // the points the pointer passed while held
        int clicks = 0;
    } heard;
    DrawnDialog d;
    d.title = "Drag here";
    d.width = 200, d.height = 120;
    d.context = &heard;
    d.draw = [](void*, uint32_t*) {};
    d.click = [](void* p, int16_t, int16_t, bool) { return ++static_cast<Heard*>(p)->clicks, false; };
    d.press = [](void* p, int16_t h, int16_t v, int16_t uph, int16_t upv, bool twice, bool shift) {
        static_cast<Heard*>(p)->presses.push_back({h, v, uph, upv, twice, shift});
        return false;
    };
    d.drag = [](void* p, int16_t h, int16_t v) { static_cast<Heard*>(p)->way.push_back({h, v}); };
    d.key = [](void*, uint8_t c, bool) { return c == 13; };
    std::thread drags =
        user("Drag here",
             "mousemove --window %1 20 30 sleep 0.3 mousedown 1 sleep 0.3 mousemove --window %1 90 40 "
             "sleep 0.3 mousemove --window %1 150 60 sleep 0.3 mouseup 1 sleep 0.5 click 1 sleep 0.5 "
             "keydown shift sleep 0.3 click 1 sleep 0.3 keyup shift sleep 0.5 key Return");
    EXPECT_TRUE(RunDrawnDialog(d));
    drags.join();
    EXPECT_EQ(heard.clicks, 0);
    // The last press was made with Shift held.
    EXPECT_EQ(heard.presses,
              (std::vector<std::vector<int>>{
                  {20, 30, 150, 60, 0, 0}, {150, 60, 150, 60, 0, 0}, {150, 60, 150, 60, 0, 1}}));
    // The drag's way went through the point between its press and its release.
    EXPECT_NE(std::find(heard.way.begin(), heard.way.end(), std::vector<int>{90, 40}), heard.way.end());
}

// A resizable drawn dialog is told each new size of its content and drawn at it, within its least and
// largest sizes, and told where it stands when it moves; Command-Control-Z (Control-Super-Z here) zooms it to
// its largest and back.
TEST(GtkResizableDialog, IsToldItsNewSizeAndPlaceAndDrawnAtIt) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (!xvfbtest::gtkunderxvfb("GtkResizableDialog.*")) return;
    struct Heard {
        std::vector<std::vector<int>> sizes;
        int width = 300, height = 200;
        std::atomic<int> last{0};    // the last size told, as width × 10000 + height
        std::atomic<int> placed{0};  // the last place told, as left × 10000 + top
        std::vector<std::vector<int>> places;
    } heard;
    DrawnDialog d;
    d.title = "Grow me";
    d.width = 300, d.height = 200;
    d.minwidth = 240, d.minheight = 150;
    d.maxwidth = 900, d.maxheight = 700;
    d.context = &heard;
    d.draw = [](void* p, uint32_t* pixels) {
        Heard* h = static_cast<Heard*>(p);
        // Fills exactly the size it was told: a buffer of any other size would be overrun (ASan).
        std::fill(pixels, pixels + size_t(h->width) * size_t(h->height), 0xFF336699u);
    };
    d.resize = [](void* p, int16_t w, int16_t h) {
        Heard* heard = static_cast<Heard*>(p);
        heard->sizes.push_back({w, h});
        heard->width = w, heard->height = h;
        heard->last = w * 10000 + h;
    };
    d.moved = [](void* p, int32_t left, int32_t top) {
        Heard* heard = static_cast<Heard*>(p);
        heard->places.push_back({left, top});
        heard->placed = left * 10000 + top;
    };
    d.click = [](void*, int16_t, int16_t, bool) { return false; };
    d.key = [](void*, uint8_t c, bool) { return c == 13; };
    // Each step is done again until the dialog heard of it (a loaded machine maps the window late, and a
    // key may reach it before it has the focus), for half a minute at most.
    std::atomic<bool> ended{false};
    std::thread grows([&heard, &ended] {
        const std::string window = "xdotool search --onlyvisible --name '^Grow me$' ";
        const auto until = [&](const std::string& does, auto heardit) {
            for (int i = 0; i < 60 && !heardit(heard.last.load()); i++) {
                std::system((window + "windowfocus " + does + " >/dev/null 2>&1").c_str());
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        };
        until("windowsize %1 420 330", [](int last) { return last == 420 * 10000 + 330; });
        for (int i = 0; i < 60 && heard.placed != 200 * 10000 + 150; i++) {
            std::system((window + "windowmove %1 200 150 >/dev/null 2>&1").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        until("key ctrl+super+z", [](int last) { return last / 10000 > 420; });
        until("key ctrl+super+z", [](int last) { return last == 420 * 10000 + 330; });
        for (int i = 0; i < 60 && !ended; i++) {
            std::system((window + "windowfocus key Return >/dev/null 2>&1").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    EXPECT_TRUE(RunDrawnDialog(d));
    ended = true;
    grows.join();
    ASSERT_FALSE(heard.sizes.empty());
    EXPECT_NE(std::find(heard.places.begin(), heard.places.end(), std::vector<int>{1, 1}), heard.places.end())
        << "zoomed out to the work area's corner";
    ASSERT_FALSE(heard.places.empty());
    EXPECT_EQ(heard.places.back(), (std::vector<int>{200, 150})) << "and back where it was moved to";
    EXPECT_NE(std::find(heard.sizes.begin(), heard.sizes.end(), std::vector<int>{420, 330}),
              heard.sizes.end());
    ASSERT_GE(heard.sizes.size(), 2u);
    EXPECT_EQ(heard.sizes[heard.sizes.size() - 2], (std::vector<int>{900, 700}))
        << "zoomed out to its largest";
    EXPECT_EQ(heard.sizes.back(), (std::vector<int>{420, 330})) << "and back";
    for (const auto& s : heard.sizes) {
        EXPECT_GE(s[0], 240);
        EXPECT_GE(s[1], 150);
        EXPECT_LE(s[0], 900);
        EXPECT_LE(s[1], 700);
    }
}

TEST(GtkButtonDialog, ThePromptAndItsExplanationStayAboveTheButtons) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (!xvfbtest::gtkunderxvfb("GtkButtonDialog.*")) return;
    ButtonDialog d;
    d.title = "Save test";
    d.prompt = "Save the changes to the project \"Front.tv\"?";
    d.explanation = "Your changes will be lost if you quit without saving them.";
    d.buttons[0] = "Don't Save", d.buttons[1] = "Cancel", d.buttons[2] = "Save";
    d.count = 3;
    char path[] = "/tmp/dialogheightXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::thread looks =
        user("Save test", std::string("getwindowgeometry --shell %1 > ") + path + " ; xdotool key Return");
    EXPECT_EQ(RunButtonDialog(d), 1);
    looks.join();
    std::ifstream in(path);
    int height = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
    std::remove(path);
    // One line of prompt over the buttons would be 92 pixels high: the prompt's second paragraph takes
    // its own room above them.
    EXPECT_GE(height, 92 + 30);
}

}  // namespace
