// The import dialogs show the files of their kind, folders, and aliases by what they lead to.
#include "editor/shell/importMP_filters.h"

#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace pellamy {
namespace {

TEST(ImportFilters, EachDialogShowsItsKindFoldersAndAliasesByTheirTargets) {
    ScratchFolder folder;
    for (const char* name : {"a.icns", "b.ICNS", "c.aif", "d.AIFF", "e.aifc", "plain", "f.icns.txt"})
        std::ofstream(folder.file(name)) << "x";
    ASSERT_EQ(mkdir(folder.file("Sort.bundle").c_str(), 0755), 0);
    ASSERT_EQ(symlink(folder.file("a.icns").c_str(), folder.file("link").c_str()), 0);
    ASSERT_EQ(symlink(folder.file("gone.icns").c_str(), folder.file("broken.icns").c_str()), 0);
    struct Case {
        const char* name;
        bool icns, aiff, bundles;
    };
    const Case cases[] = {{"a.icns", true, false, false},      {"b.ICNS", false, false, false},
                          {"c.aif", false, true, false},       {"d.AIFF", false, true, false},
                          {"e.aifc", false, false, false},     {"plain", false, false, false},
                          {"f.icns.txt", false, false, false}, {"Sort.bundle", true, true, true},
                          {"link", true, false, false},        {"broken.icns", false, false, false}};
    for (const Case& c : cases) {
        const std::string p = folder.file(c.name);
        EXPECT_EQ(icnsOnlyFilterProc(p), c.icns) << c.name;
        EXPECT_EQ(aiffOnlyFilterProc(p), c.aiff) << c.name;
        EXPECT_EQ(NavBundlesOnlyFilterProc(p), c.bundles) << c.name;
    }
}

}  // namespace
}  // namespace pellamy
