// Recent files: the alias files in the recent folder and the Open Recent submenu built from them.
#include "editor/shell/recentMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/menusMP.h"
#include "editor/pellamy/startupMP.h"
#include "platform/files/Files.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace pellamy {
namespace {

class EditorRecent : public ::testing::Test {
  protected:
    void SetUp() override {
        editorglobals.shell = EditorShellState{};
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
        // The editor makes the recent folder with a plain mkdir, one level deep, so the
        // preferences folder must exist first.
        const std::string prefs = folder.file("prefs");
        mkdir(prefs.c_str(), 0700);
        ASSERT_EQ(FSFolderForPath(prefs.c_str(), &editorglobals.shell.prefsfolder.vrefnum,
                                  &editorglobals.shell.prefsfolder.dirid),
                  noErr);
        ASSERT_EQ(initmenus(), 0);
    }
    void TearDown() override {
        ClearMenuBar();
        // TearDown runs before the fixture's members are destroyed, so this test's handles are
        // still in the shell state here.
        DisposeHandle(editorglobals.shell.recentlist);
        DisposeHandle(editorglobals.shell.wmenhand);
    }
    // A project file in folder `sub` of the scratch folder; its path.
    std::string project(const std::string& sub, const std::string& name) {
        mkdir(folder.file(sub).c_str(), 0700);
        const std::string path = folder.file(sub) + "/" + name;
        std::ofstream(path) << "project";
        return path;
    }
    int16_t add(const std::string& path) {
        const size_t slash = path.rfind('/');
        int16_t v = 0;
        int32_t d = 0;
        EXPECT_EQ(FSFolderForPath(path.substr(0, slash).c_str(), &v, &d), noErr);
        // A buffer of its own, because addToRecentsMenus may write a numbered name into it.
        Str255 name;
        name[0] = uint8_t(path.size() - slash - 1);
        std::memcpy(name + 1, path.data() + slash + 1, name[0]);
        return addToRecentsMenus(v, d, name);
    }
    std::string recentfolder() { return folder.file("prefs") + "/Recent Projects"; }
    // The names in the recent folder that are not sidecars.
    std::vector<std::string> aliasfiles() {
        std::vector<std::string> v;
        if (DIR* d = opendir(recentfolder().c_str())) {
            while (const dirent* e = readdir(d))
                if (e->d_name[0] != '.') v.push_back(e->d_name);
            closedir(d);
        }
        // readdir promises no order, so the names are sorted for comparing with a fixed list.
        std::sort(v.begin(), v.end());
        return v;
    }
    std::vector<std::string> menuitems() {
        std::vector<std::string> v;
        const MenuRef m = GetMenuHandle(kRecentMenu);
        for (int16_t i = 1; i <= CountMenuItems(m); i++) {
            Str255 s;
            GetMenuItemText(m, i, s);
            v.push_back(IsMenuItemSeparator(m, i) ? "-" : std::string(reinterpret_cast<char*>(s + 1), s[0]));
        }
        return v;
    }
    void age(const std::string& aliasname, time_t when) {
        const timeval times[2] = {{when, 0}, {when, 0}};
        utimes((recentfolder() + "/" + aliasname).c_str(), times);
    }
    ScratchFolder folder;
    KeepState<EditorShellState> keep_{editorglobals.shell};
};

TEST_F(EditorRecent, OneAliasAProjectAndNumberedNamesForNamesakes) {
    const std::string a = project("A", "N.tv45"), b = project("B", "N.tv45");
    EXPECT_EQ(add(a), 0);
    // The second add finds N.tv45 resolving to the same project, deletes it and writes it anew, so
    // no numbered file appears.
    EXPECT_EQ(add(a), 0);
    EXPECT_EQ(aliasfiles(), (std::vector<std::string>{"N.tv45"}));
    EXPECT_EQ(menuitems(), (std::vector<std::string>{"N.tv45", "-", "Clear Menu"}));
    EXPECT_EQ(add(b), 0);
    EXPECT_EQ(aliasfiles(), (std::vector<std::string>{"N.tv45", "N.tv45.1"}));
    const std::vector<std::string> items = menuitems();
    ASSERT_EQ(items.size(), 4u);
    // Both show paths because their names are equal. Their order depends on whether the two alias
    // files got the same second and, if so, on the folder ids, so either is accepted.
    EXPECT_TRUE((items[0] == a && items[1] == b) || (items[0] == b && items[1] == a));
    EXPECT_EQ(recentcount(), 2);
    // An alias file is an alias: the Finder flag and the resource.
    FSRef ref{};
    Boolean isfolder = false;
    ASSERT_EQ(FSPathMakeRef((recentfolder() + "/N.tv45").c_str(), &ref, &isfolder), noErr);
    FileInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_TRUE(info.finderFlags & kIsAliasFlag);
}

TEST_F(EditorRecent, TheMaximumDeletesTheOldestAndNamesSortAlphabetically) {
    editorglobals.shell.prefs.maxrecentfiles = 5;
    const char* names[] = {"g", "f", "e", "d", "c", "b", "a"};  // g is the oldest
    for (int i = 0; i < 7; i++) {
        add(project("P", names[i]));
        // Dated right after its add, before the next fill: the adds of b and a each bring the list
        // to six and delete the oldest, g and then f.
        age(names[i], 1000000 + i * 100);
    }
    fillrecentmenu();
    EXPECT_EQ(aliasfiles(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(menuitems(), (std::vector<std::string>{"a", "b", "c", "d", "e", "-", "Clear Menu"}));
    // By date, a (1000600) down to e (1000200) is also alphabetical; moving e to the front tells
    // the two orders apart.
    age("e", 2000000);
    fillrecentmenu();
    EXPECT_EQ(menuitems().front(), "e");  // the newest first
    editorglobals.shell.prefs.sortrecentby = kSortRecentByName;
    fillrecentmenu();
    EXPECT_EQ(menuitems().front(), "a");
}

TEST_F(EditorRecent, AGoneProjectLeavesTheMenuAndTheFolder) {
    const std::string a = project("A", "Gone"), b = project("A", "Stays");
    add(a);
    add(b);
    std::remove(a.c_str());
    fillrecentmenu();
    EXPECT_EQ(menuitems(), (std::vector<std::string>{"Stays", "-", "Clear Menu"}));
    EXPECT_EQ(aliasfiles(), (std::vector<std::string>{"Stays"}));
    // A project renamed in its folder is followed.
    std::rename(b.c_str(), (folder.file("A") + "/Renamed").c_str());
    // The old path is gone, so the alias finds the file by its inode in folder A. The item shows
    // the new name although the alias file is still called Stays.
    fillrecentmenu();
    EXPECT_EQ(menuitems(), (std::vector<std::string>{"Renamed", "-", "Clear Menu"}));
    // Clear deletes the alias files, not the projects.
    ClearRecentItems(GetMenuHandle(kRecentMenu));
    EXPECT_TRUE(menuitems().empty());
    EXPECT_TRUE(aliasfiles().empty());
    EXPECT_EQ(recentcount(), 0);
    struct stat st {};
    EXPECT_EQ(stat((folder.file("A") + "/Renamed").c_str(), &st), 0);
}

TEST_F(EditorRecent, AnEmptyFolderGivesAnEmptyMenu) {
    fillrecentmenu();
    // With no entries the fill returns before the separator and the clear item are added.
    EXPECT_TRUE(menuitems().empty());
}

TEST(EditorRecentPaths, ALongPathLosesItsMiddle) {
    std::string path(300, 'a');
    // The change of letter at 150 lies in the removed part, bytes 127 to 172, so the side before
    // the ellipsis is all a and the side after it all z.
    for (size_t i = 150; i < 300; i++) path[i] = 'z';
    Str255 out;
    shortenpath(path, out);
    ASSERT_EQ(out[0], 255);
    const std::string s(reinterpret_cast<char*>(out + 1), 255);
    EXPECT_EQ(s.find('\xC9'), 127u);
    EXPECT_EQ(s.substr(0, 127), path.substr(0, 127));
    EXPECT_EQ(s.substr(128), path.substr(300 - 127));
    shortenpath("short", out);
    EXPECT_EQ(out[0], 5);
}

}  // namespace
}  // namespace pellamy
