// The launch command: a program by its path with a document as its one argument (no shell reads it),
// an application by the name of its desktop entry, a document opened by the default application of
// its type, and the not-found answers.
#include "runtime/osservices/launchRT.h"

#include "runtime/appshell/mainRT_open.h"
#include "runtime/commands/comRT_testkit.h"
#include "platform/files/Files.h"
#include "platform/launch/Desktop_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "testing/state/keepstate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using comkit::CommandTest;
namespace fs = std::filesystem;

// The text the test program wrote once it ran (waited for), then removed.
std::string written(const fs::path& out) {
    std::string got;
    for (int i = 0; i < 300 && got.empty(); i++) {
        std::ifstream f(out);
        std::stringstream s;
        s << f.rdbuf();
        got = s.str();
        if (got.empty()) usleep(10000);
    }
    fs::remove(out);
    return got;
}

}  // namespace

TEST_F(CommandTest, LaunchStartsProgramsAndDesktopEntriesWithTheirDocuments) {
    const fs::path home = fs::path(testing::TempDir()) / "tvlaunch";
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path tool = home / "tool", out = home / "out";
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '"
                        << out.string() << ".tmp' '" << out.string() << "'\n";
    fs::permissions(tool, fs::perms::owner_all);
    ASSERT_NO_FATAL_FAILURE(
        launchtest::makedesktop(home, "tvlaunch", "Launch Test", tool, "text/x-tolvane-launch", ".tvlaunch"));

    // A document whose name a shell would read as commands reaches the program as one argument.
    const fs::path odd = home / "a b; rm -rf ~ $(x)";
    std::ofstream(odd) << "x";
    kit.setvar("app", tool.string());
    kit.setvar("doc", odd.string());
    EXPECT_EQ(kit.call("launch doc with app"), 0);
    EXPECT_EQ(written(out), "1|" + odd.string() + "|");
    // By the entry's name, without a document and with one.
    EXPECT_EQ(kit.call("launch \"launch test\""), 0);
    EXPECT_EQ(written(out), "0|");
    const fs::path notes = home / "notes.tvlaunch";
    std::ofstream(notes) << "x";
    kit.setvar("doc", notes.string());
    EXPECT_EQ(kit.call("launch doc with \"Launch Test\""), 0);
    EXPECT_EQ(written(out), "1|" + notes.string() + "|");
    // A document alone (an application that is installed nowhere, or none) opens with its type's default.
    EXPECT_EQ(kit.call("launch doc"), 0);
    EXPECT_EQ(written(out), "1|" + notes.string() + "|");
    EXPECT_EQ(kit.call("launch doc with \"no-such-program-of-ours\""), 0);
    EXPECT_EQ(written(out), "1|" + notes.string() + "|");

    // A bare document name: a standalone looks in its bundle's resources first; a runtime that is no
    // standalone does not look there.
    fs::create_directories(home / "bundle" / kBundleResources);
    std::ofstream(home / "bundle" / kBundleResources / "shipped.tvlaunch") << "x";
    {
        KeepState<Handle, const char*> keep{mainglobals.recordstore.settings,
                                            mainglobals.appshell.mainbundle};
        const std::string bundle = (home / "bundle").string();
        mainglobals.appshell.mainbundle = bundle.c_str();
        mainglobals.recordstore.settings = NewHandleClear(36);
        EXPECT_EQ(kit.call("launch \"shipped.tvlaunch\" with \"Launch Test\""), kErrNoSuchPath);
        const int16_t standalone = 1;
        std::memcpy(HandlePtr(mainglobals.recordstore.settings), &standalone, 2);
        EXPECT_EQ(kit.call("launch \"shipped.tvlaunch\" with \"Launch Test\""), 0);
        EXPECT_EQ(written(out),
                  "1|" + (home / "bundle" / kBundleResources / "shipped.tvlaunch").string() + "|");
        DisposeHandle(mainglobals.recordstore.settings);
    }

    // A bare document name lies in the default folder the program noted at start-up, whatever the
    // choosers' defaultFolder is.
    fs::create_directories(home / "desk");
    fs::create_directories(home / "elsewhere");
    std::ofstream(home / "desk" / "ondesk.tvlaunch") << "x";
    {
        KeepState<int16_t, int32_t, Handle> keep{mainglobals.appshell.defvol, mainglobals.appshell.defdir,
                                                 mainglobals.appshell.defaultfolder};
        ASSERT_EQ(FSFolderForPath((home / "desk").c_str(), &mainglobals.appshell.defvol,
                                  &mainglobals.appshell.defdir),
                  noErr);
        const std::string elsewhere = (home / "elsewhere").string();
        mainglobals.appshell.defaultfolder = nilhandle;
        ASSERT_EQ(PtrToHand(elsewhere.data(), &mainglobals.appshell.defaultfolder, Size(elsewhere.size())),
                  noErr);
        EXPECT_EQ(kit.call("launch \"ondesk.tvlaunch\" with \"Launch Test\""), 0);
        EXPECT_EQ(written(out), "1|" + (home / "desk" / "ondesk.tvlaunch").string() + "|");
        DisposeHandle(mainglobals.appshell.defaultfolder);
    }

    EXPECT_EQ(kit.call("launch \"no-such-program-of-ours\""), kErrNoSuchPath);
    kit.setvar("doc", (home / "missing.tvlaunch").string());
    EXPECT_EQ(kit.call("launch doc with \"Launch Test\""), kErrNoSuchPath);
    kit.setvar("doc", (home / "config/mimeapps.list").string());
    EXPECT_EQ(kit.call("launch doc with \"no-such-program-of-ours\""), kErrNoSuchPath);
    fs::remove_all(home);
}
