// The choosers on a real X display (the desktop's file chooser): several files taken at once, and an
// item the chooser's test refuses keeping the dialog up. The test runs itself again under xvfb-run;
// xdotool plays the user from a thread of its own while the dialog's loop turns.
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Xvfb_testkit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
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
        const std::string command =
            "xdotool search --sync --name '^" + title + "$' windowfocus sleep 1 " + does + " >/dev/null 2>&1";
        std::system(command.c_str());
    });
}

TEST(GtkChooser, SeveralFilesAtOnceAndARefusedItemKeepsTheDialogUp) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    if (const int rerun = xvfbtest::rerununderxvfb("GtkChooser.*"); rerun != xvfbtest::kRunsHere) {
        if (rerun == xvfbtest::kNoXvfb) GTEST_SKIP() << "xvfb-run is not installed";
        EXPECT_EQ(rerun, 0);
        return;
    }
    ASSERT_EQ(xvfbtest::startgtk(), 0);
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
    std::thread refuses = user("Pick a volume", "key ctrl+l type --delay 50 --args 1 " + base +
                                                    "/sub key Return sleep 1 key Escape sleep 1 key Escape");
    ChooserAnswer none;
    EXPECT_EQ(RunChooser(volume, &none), kDialogCancelled);
    refuses.join();
    EXPECT_TRUE(none.paths.empty());
    EXPECT_EQ(asked, (std::vector<std::string>{base + "/sub"}));
    for (const char* f : {"/a.txt", "/b.txt"}) std::remove((base + f).c_str());
    rmdir((base + "/sub").c_str());
    rmdir(folder);
}

}  // namespace
