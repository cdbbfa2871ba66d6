// The installed applications: sorted absolute paths of desktop entries, the same at every call.
#include "platform/launch/Applications.h"
#include "platform/launch/Desktop_testkit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(Applications, SortedDesktopEntries) {
    const std::vector<std::string> a = InstalledApplicationPaths();
    EXPECT_EQ(InstalledApplicationPaths(), a);
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
    for (const std::string& path : a) {
        EXPECT_EQ(path.front(), '/') << path;
        EXPECT_EQ(path.substr(path.size() - 8), ".desktop") << path;
    }
}

// Launching through the desktop entries of a data folder of the test's own: a small program's entry,
// found by its name or id and started (its pid seen in what it writes), with a document, and as the
// default application of the document's type; unknown names and entries are not found.
TEST(Applications, FindAndLaunchDesktopEntries) {
    namespace fs = std::filesystem;
    const fs::path home = fs::path(testing::TempDir()) / "launchhome";
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path program = home / "tvprogram";
    const fs::path out = home / "started.txt";
    std::ofstream(program) << "#!/bin/sh\necho \"$$ $1\" > '" << out.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_NO_FATAL_FAILURE(launchtest::makedesktop(home, "tvtest", "Tolvane Test Program", program,
                                                    "text/x-tolvane-test", ".tvtest"));

    EXPECT_EQ(FindApplicationId("tolvane test PROGRAM"), "tvtest.desktop");
    EXPECT_EQ(FindApplicationId("tvtest"), "tvtest.desktop");
    EXPECT_EQ(FindApplicationId("tvtest.desktop"), "tvtest.desktop");
    EXPECT_EQ(FindApplicationId("No Such Program Here"), "");
    const std::string document = (home / "notes.tvtest").string();
    std::ofstream(document) << "text";
    EXPECT_EQ(DefaultApplicationFor(document), "tvtest.desktop");

    // What the program wrote once it ran: its pid and its argument.
    auto started = [&] {
        std::string line;
        for (int i = 0; i < 500 && line.empty(); i++) {
            std::ifstream f(out);
            std::getline(f, line);
            if (line.empty()) usleep(10000);
        }
        fs::remove(out);
        return line;
    };
    int32_t pid = 0;
    std::string message;
    ASSERT_EQ(LaunchApplicationEntry("tvtest.desktop", "", &pid, &message), 0) << message;
    EXPECT_GT(pid, 0);
    EXPECT_EQ(started(), std::to_string(pid) + " ");
    ASSERT_EQ(LaunchApplicationEntry((home / "data/applications/tvtest.desktop").string(), document, &pid,
                                     &message),
              0);
    EXPECT_EQ(started(), std::to_string(pid) + " " + document);
    EXPECT_EQ(LaunchApplicationEntry("nothere.desktop", "", &pid, &message), kLaunchNotFound);
    EXPECT_EQ(LaunchApplicationEntry((home / "nothere.desktop").string(), "", &pid, &message),
              kLaunchNotFound);
    fs::remove_all(home);
}
