// The import dialogs show the files of their kind, folders, and aliases by what they lead to.
#include "editor/shell/importMP_filters.h"

#include "platform/files/Files.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace pellamy {
namespace {

// Fills a scratch folder with items that each touch a rule of the four filters, and compares the
// answers with a table of one row an item. The names are chosen with care: b.ICNS is hidden where
// g.PNG is shown, because the regard to case differs, and f.icns.txt shows that the last dot
// decides. The files hold a single x, so the answers rest on name, kind and file type, not on
// content.
TEST(ImportFilters, EachDialogShowsItsKindFoldersAndAliasesByTheirTargets) {
    ScratchFolder folder;
    for (const char* name : {"a.icns", "b.ICNS", "c.aif", "d.AIFF", "e.aifc", "plain", "f.icns.txt", "g.PNG",
                             "h.jpeg", "i.pct", "typed"})
        std::ofstream(folder.file(name)) << "x";
    ASSERT_EQ(mkdir(folder.file("Sort.bundle").c_str(), 0755), 0);
    ASSERT_EQ(symlink(folder.file("a.icns").c_str(), folder.file("link").c_str()), 0);
    // The target is never made, so stat fails and the item counts as missing; the link's own
    // suffix does not help it.
    ASSERT_EQ(symlink(folder.file("gone.icns").c_str(), folder.file("broken.icns").c_str()), 0);
    // A picture file known by its type alone.
    FSRef typed{};
    FileInfo info{};
    ASSERT_EQ(FSPathMakeRef(folder.file("typed").c_str(), &typed, nullptr), noErr);
    // The name has no extension, so myImagesFilterProc can accept this file through kGraphicTypes
    // alone.
    info.fileType = FourCC("PICT");
    ASSERT_EQ(FSSetFinderInfo(&typed, &info), noErr);
    struct Case {
        const char* name;
        bool icns, aiff, bundles, images;
    };
    const Case cases[] = {
        {"a.icns", true, false, false, false},      {"b.ICNS", false, false, false, false},
        {"c.aif", false, true, false, false},       {"d.AIFF", false, true, false, false},
        {"e.aifc", false, false, false, false},     {"plain", false, false, false, false},
        {"f.icns.txt", false, false, false, false}, {"Sort.bundle", true, true, true, true},
        {"link", true, false, false, false},        {"broken.icns", false, false, false, false},
        {"g.PNG", false, false, false, true},       {"h.jpeg", false, false, false, true},
        {"i.pct", false, false, false, true},       {"typed", false, false, false, true}};
    for (const Case& c : cases) {
        const std::string p = folder.file(c.name);
        EXPECT_EQ(icnsOnlyFilterProc(p), c.icns) << c.name;
        EXPECT_EQ(aiffOnlyFilterProc(p), c.aiff) << c.name;
        EXPECT_EQ(NavBundlesOnlyFilterProc(p), c.bundles) << c.name;
        EXPECT_EQ(myImagesFilterProc(p), c.images) << c.name;
    }
}

}  // namespace
}  // namespace pellamy
