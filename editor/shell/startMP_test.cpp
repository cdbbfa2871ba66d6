// Start-up and shut-down: the hand-off test of the splash, the freedesktop folders, and a whole
// start-up against folders of the test's own.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/startMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_prefs.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"
#include "testing/state/keepenv.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pellamy {
namespace {

namespace fs = std::filesystem;

// A home folder of the test's own, with the freedesktop variables pointing into it.
class EditorStart : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("pellamystart" + std::to_string(getpid()));
        fs::create_directories(home_);
        env_.set("HOME", home_);
        // With this variable unset xdgfolder takes its fallback, home_/.config, while the cache
        // and data folders below go through the branch that uses an absolute variable as it
        // stands.
        env_.unset("XDG_CONFIG_HOME");
        env_.set("XDG_CACHE_HOME", home_ / "cache");
        env_.set("XDG_DATA_HOME", home_ / "data");
        CFPreferencesResetForTests();
    }
    void TearDown() override {
        // The reset runs while HOME still points into home_, so any path it takes from the
        // environment is the test's and not the user's.
        CFPreferencesResetForTests();
        env_.restore();
        fs::remove_all(home_);
    }
    static void settrantime(int32_t when) {
        // The number is stored as 32 signed bits; handedoff reads it as 64 bits and keeps the low
        // 32, so the bit pattern survives for negative values too.
        CFNumberRef v = CFNumberCreate(nullptr, kCFNumberSInt32Type, &when);
        CFPreferencesSetAppValue(CFSTR("trantime"), v, editorprefsdomain());
        CFRelease(v);
    }
    // A folder that does not resolve gives an empty string, so a comparison with an expected path
    // fails.
    static std::string folderpath(const EditorFolder& f) {
        std::string path;
        return FSFolderPath(f.vrefnum, f.dirid, &path) == noErr ? path : std::string();
    }
    fs::path home_;
    KeepEnv env_;
    // gtest builds a new fixture object for each test, so this member spans SetUp, the test body
    // and TearDown.
    KeepState<EditorGlobals> keep_{editorglobals};
};

TEST_F(EditorStart, TheSplashIsLeftOutOnlyJustAfterAHandOff) {
    const uint32_t now = 1000000;
    EXPECT_FALSE(handedoff(now)) << "no key";
    // The difference now - trantime is unsigned: 1000000 - 999995 is 5 and still counts, 999994
    // gives 6 and does not, and 1000001 wraps to 4294967295, so a time in the future is refused.
    // Zero is refused as a value as well as by its distance.
    const struct {
        int32_t trantime;
        bool quiet;
    } cases[] = {{int32_t(now), true},
                 {int32_t(now - 5), true},
                 {int32_t(now - 6), false},
                 {int32_t(now + 1), false},
                 {0, false}};
    for (const auto& c : cases) {
        settrantime(c.trantime);
        EXPECT_EQ(handedoff(now), c.quiet) << c.trantime;
    }
}

TEST_F(EditorStart, UserFoldersComeFromXdgUserDirs) {
    fs::create_directories(home_ / ".config");
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before userdirfolder opens it.
    std::ofstream(home_ / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
           "XDG_DOCUMENTS_DIR=\"/srv/docs\"\nXDG_PICTURES_DIR=\"relative\"\n";
    // The five characters of $HOME are replaced by the home folder, leaving home_ + "/Bureau". The
    // folder need not exist, as userdirfolder only builds the path.
    EXPECT_EQ(userdirfolder("XDG_DESKTOP_DIR", ""), (home_ / "Bureau").string());
    EXPECT_EQ(userdirfolder("XDG_DOCUMENTS_DIR", "Documents"), "/srv/docs");
    // A relative value ends the search at once, and the fallback below the home folder is used.
    EXPECT_EQ(userdirfolder("XDG_PICTURES_DIR", "Pictures"), (home_ / "Pictures").string());
    EXPECT_EQ(userdirfolder("XDG_MUSIC_DIR", ""), home_.string()) << "the desktop's fallback is home";
    EXPECT_EQ(xdgfolder("XDG_CACHE_HOME", ".cache"), (home_ / "cache").string());
    EXPECT_EQ(xdgfolder("XDG_CONFIG_HOME", ".config"), (home_ / ".config").string());
}

TEST_F(EditorStart, StartUpMakesTheFoldersMenusAndWorkFileAndQuitCleansUp) {
    // Zero is never a fresh hand-off, so this start goes through the splash.
    settrantime(0);
    // An old work file a crash left behind, whatever it holds; its name is the editor's text.
    const fs::path work = home_ / "cache" / kEditorFolderName / "Pellamy Work File";
    fs::create_directories(work.parent_path());
    std::ofstream(work) << "left by a crash";
    ASSERT_EQ(DoInitialize(startupinstalls()), 1);
    ASSERT_NE(editorglobals.store.workfile, nullptr);
    EXPECT_TRUE(fs::exists(work));
    // The old file has the same name, so its existence alone proves nothing; a size above its 15
    // bytes shows that initwork deleted it and made a store.
    EXPECT_GT(fs::file_size(work), std::string("left by a crash").size()) << "a new store replaced it";
    const EditorShellState& shell = editorglobals.shell;
    EXPECT_EQ(std::memcmp(editorglobals.mark, "MANx", 4), 0);
    EXPECT_EQ(folderpath(shell.workfolder), (home_ / "cache" / kEditorFolderName).string());
    EXPECT_EQ(folderpath(shell.prefsfolder), (home_ / ".config" / kEditorFolderName).string());
    // This home has no user-dirs.dirs, so the desktop falls back to the home folder itself.
    EXPECT_EQ(folderpath(shell.defaultfolder), home_.string());
    EXPECT_TRUE(fs::is_directory(home_ / "Documents"));
    EXPECT_TRUE(fs::is_directory(home_ / "Pictures"));
    for (const int16_t id : {kApplicationMenu, kFileMenu, kEditMenu, kWindowMenu, kRecentMenu})
        EXPECT_NE(GetMenuHandle(id), 0u) << id;
    EXPECT_EQ(GetMenuItemHierarchicalID(GetMenuHandle(kFileMenu), kFileRecent), kRecentMenu);
    // This needs a headless toolbox, where DoInitialize waits out the splash time itself. With a
    // display the window would still be open here, left for the main loop.
    EXPECT_EQ(shell.splash, 0u) << "the splash is closed";
    // The rectangle holds limits, not a position: top and left are the least height and width,
    // bottom and right the greatest.
    EXPECT_EQ(shell.growlimits.top, 140);
    EXPECT_EQ(shell.windcount, 0);
    EXPECT_EQ(editorglobals.shell.prefs.cardwidth, 420);
    // The result is that of dumphome; an error of dumpwork goes to checkerr only, so the work file
    // is checked separately below.
    EXPECT_EQ(dumpglobs(), 0);
    EXPECT_FALSE(fs::exists(work)) << "the work file is deleted at quit";
    // dumpwork clears the pointer only after both the close and the delete succeeded.
    EXPECT_EQ(editorglobals.store.workfile, nullptr);
    ClearMenuBar();
}

// The shared project is made once in the editor's data folder, found again where the runtime's
// preference says, and a file there that is no project is left as it is for a temporary one.
TEST_F(EditorStart, TheSharedProjectIsMadeOnceAndFoundWhereTheRuntimeSays) {
    const fs::path made = home_ / "data" / "Tolvane" / "Pellamy" / "SharedFile";
    // The fresh time, set anew before each start, skips the splash and its wait. A failed ASSERT
    // leaves only the lambda, and the test body goes on.
    auto start = [&] {
        settrantime(int32_t(std::time(nullptr)));
        ASSERT_EQ(DoInitialize(startupinstalls()), 1);
        ASSERT_NE(editorglobals.shell.sharedproject, nullptr);
        EXPECT_NE(editorglobals.shell.sharedresfile, 0);
    };
    auto stop = [&] {
        EXPECT_EQ(dumpglobs(), 0);
        EXPECT_EQ(editorglobals.shell.sharedproject, nullptr);
        ClearMenuBar();
    };
    // "AutoNew" on: the shared project still starts with an empty script.
    const int32_t on = 1;
    CFNumberRef v = CFNumberCreate(nullptr, kCFNumberSInt32Type, &on);
    CFPreferencesSetAppValue(CFSTR("AutoNew"), v, editorprefsdomain());
    CFRelease(v);
    start();
    EXPECT_EQ(folderpath(editorglobals.shell.sharedfolder), made.parent_path().string());
    // makeshared sets autonew to 0 around addnew and then puts the old value back, so the
    // preference must read 1 again.
    EXPECT_EQ(editorglobals.shell.prefs.autonew, 1);
    {
        Handle head{};
        ASSERT_EQ(getvir(editorglobals.shell.sharedproject, 0, &head), 0);
        // An empty script is a ScriptTail and nothing before it.
        EXPECT_EQ(GetHandleSize(peekhandle(HandlePtr(head), offsetof(HeadObject, script))),
                  Size(sizeof(ScriptTail)));
        putvir(editorglobals.shell.sharedproject, 0);
    }
    stop();
    ASSERT_TRUE(fs::exists(made));
    const Str255 name = {10, 'S', 'h', 'a', 'r', 'e', 'd', 'F', 'i', 'l', 'e'};
    EditorFolder folder;
    ASSERT_EQ(FSFolderForPath(made.parent_path().c_str(), &folder.vrefnum, &folder.dirid), noErr);
    EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK) << "a project the store opens";

    // Elsewhere, named by the runtime's preference.
    const fs::path moved = home_ / "elsewhere" / "SharedFile";
    fs::create_directories(moved.parent_path());
    fs::rename(made, moved);
    // The two files must move together: when the store opens, inithome skips makeshared, which
    // would create the resource file, and goes straight to opening it.
    fs::rename(FSSidecarPath(made), FSSidecarPath(moved));  // its resource fork
    CFStringRef domain = CFStringCreateWithCString(nullptr, kRuntimePrefsDomain, kCFStringEncodingUTF8);
    CFStringRef where = CFStringCreateWithCString(nullptr, moved.c_str(), kCFStringEncodingUTF8);
    // The value names the file, but sharedfolder uses only its parent folder, and only when a
    // regular file is there; the name to open still comes from the editor's list.
    CFPreferencesSetAppValue(CFSTR("Last SharedFile Location"), where, domain);
    CFRelease(where);
    CFRelease(domain);
    const auto size = fs::file_size(moved);
    start();
    EXPECT_EQ(folderpath(editorglobals.shell.sharedfolder), moved.parent_path().string());
    stop();
    EXPECT_FALSE(fs::exists(made)) << "none made where the preference does not point";
    EXPECT_EQ(fs::file_size(moved), size);

    // A file there that is no project stays as it was; a temporary project takes its place.
    std::ofstream(moved, std::ios::trunc) << "not a project";
    // openstar fails with something other than kVerifyNotFound, so inithome switches to the
    // temporary name before makeshared runs; otherwise the new store would be made under this
    // file's own name.
    start();
    stop();
    std::ifstream in(moved);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a project");
    // dumphome closes the shared project without deleting it, so the temporary file is still there
    // after stop.
    EXPECT_TRUE(fs::exists(moved.parent_path() / "Temporary SharedFile"));
}

}  // namespace
}  // namespace pellamy
