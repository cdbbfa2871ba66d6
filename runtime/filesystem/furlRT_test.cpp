// File URLs on a scratch folder (the working directory while each test runs): resolving, URLs of paths and
// names, creating by URL, and the descriptor coercions.
#include "runtime/filesystem/furlRT.h"

#include "runtime/filesystem/pathtextRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct FileURL : ::testing::Test {
    void SetUp() override {
        // A folder with a space in its name, so that every URL here carries escapes.
        char tmpl[] = "/tmp/tvfurlXXXXXX";
        dir = mkdtemp(tmpl);
        dir += "/a b";
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        char buffer[4096];
        old = getcwd(buffer, sizeof buffer) ? buffer : "/";
        ASSERT_EQ(chdir(dir.c_str()), 0);
        std::ofstream(dir + "/note.txt") << "x";
    }
    void TearDown() override {
        for (Handle h : made) DebugDisposeHandle(h);
        EXPECT_EQ(chdir(old.c_str()), 0);
        std::system(("rm -rf '" + dir.substr(0, dir.rfind('/')) + "'").c_str());
    }
    Handle text(const std::string& s) {
        Handle h = nilhandle;
        EXPECT_EQ(PtrToHand(s.data(), &h, Size(s.size())), noErr);
        made.push_back(h);
        return h;
    }
    std::string url(const std::string& leaf) { return posixtofileurl(dir + "/" + leaf); }
    std::string dir, old;
    std::vector<Handle> made;
};

TEST_F(FileURL, RelativeURLsResolveAgainstTheirBase) {
    const std::string base = posixtofileurl(dir + "/");
    struct Case {
        const char* relative;
        std::string expected;
    } cases[] = {
        {"note.txt", url("note.txt")},
        {"sub/x%20y", url("sub/x y")},
        {"../c", posixtofileurl(dir.substr(0, dir.rfind('/')) + "/c")},
        {"./note.txt", url("note.txt")},
        {"/etc/hosts", "file:///etc/hosts"},
        {"http://example/x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(furlresolve(c.relative, base), c.expected) << c.relative;
    // An absolute file URL stands as it is; a relative one makes a reference of the item it names.
    EXPECT_EQ(furlresolve("file:///tmp", base), "file:///tmp");
    FSRef ref{};
    EXPECT_EQ(furltofsref("note.txt", base, &ref), noErr);
    std::string path;
    EXPECT_EQ(FSRefMakePath(&ref, &path), noErr);
    EXPECT_EQ(path, dir + "/note.txt");
    EXPECT_EQ(furltofsref("gone.txt", base, &ref), fnfErr);
    EXPECT_EQ(furltofsref("note.txt", "", &ref), kErrFURLBadParameter);
}

TEST_F(FileURL, URLsOfPathsNamesAndReferences) {
    std::string u;
    // A name in a folder need not exist.
    int16_t vol = 0;
    int32_t folder = 0;
    ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &folder), noErr);
    EXPECT_EQ(FURLCreateFromComponents(text("new file"), vol, folder, &u), noErr);
    EXPECT_EQ(u, url("new file"));
    // A text that holds a colon is a path: "Box:" is the top folder Box.
    EXPECT_EQ(FURLCreateFromComponents(text("Box:"), vol, folder, &u), noErr);
    EXPECT_EQ(u, "file:///Box/");
    // A partial path counts from the default folder (here the working directory).
    EXPECT_EQ(FURLCreateFromComponents(text(":sub:note"), 0, 0, &u), noErr);
    EXPECT_EQ(u, url("sub/note"));
    EXPECT_EQ(FURLCreateFromComponents(text("x"), vol, 999999, &u), fnfErr);
    EXPECT_EQ(FURLCreateFromComponents(text(""), vol, folder, &u), fnfErr);
    FSRef ref{};
    ASSERT_EQ(FSPathMakeRef(dir.c_str(), &ref, nullptr), noErr);
    EXPECT_EQ(FURLCreateFromFSRef(&ref, &u), noErr);
    EXPECT_EQ(u, posixtofileurl(dir) + "/");
}

TEST_F(FileURL, CreatingAFileByURL) {
    FSRef ref{};
    EXPECT_EQ(FURLCreateFileWithCFURL(url("made here"), FourCC("TEXT"), FourCC("ttxt"), &ref), noErr);
    struct stat st;
    EXPECT_EQ(stat((dir + "/made here").c_str(), &st), 0);
    FileInfo info{};
    EXPECT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_EQ(info.fileType, FourCC("TEXT"));
    EXPECT_EQ(FURLCreateFileWithCFURL(url("note.txt"), 0, 0, nullptr), dupFNErr);
    // A folder that is not there: nothing is made.
    EXPECT_EQ(FURLCreateFileWithCFURL(url("nowhere/x"), 0, 0, nullptr), fnfErr);
    EXPECT_NE(stat((dir + "/nowhere").c_str(), &st), 0);
    EXPECT_EQ(FURLCreateFileWithCFURL("", 0, 0, nullptr), kErrFURLBadParameter);
    EXPECT_EQ(FURLCreateFileWithCFURL("http://host/x", 0, 0, nullptr), kErrFURLBadParameter);
}

TEST_F(FileURL, DescriptorsInAndOut) {
    FileDesc d;
    EXPECT_EQ(FURLCreateDescFromCFURL(url("note.txt"), &d), noErr);
    EXPECT_EQ(d.type, FourCC("furl"));
    EXPECT_EQ(d.data, url("note.txt"));
    EXPECT_EQ(FURLCreateDescFromCFURL("", &d), kErrFURLBadParameter);
    std::string u;
    EXPECT_EQ(FURLCreateFromAEDesc(d, &u), noErr);
    EXPECT_EQ(u, url("note.txt"));
    // A UTF-16 text of a path with spaces is no URL as it stands: it is taken escaped.
    const std::u16string path = u"/tmp/a b";
    FileDesc utxt{FourCC("utxt"), std::string(reinterpret_cast<const char*>(path.data()), path.size() * 2)};
    EXPECT_EQ(FURLCreateFromAEDesc(utxt, &u), noErr);
    EXPECT_EQ(u, "/tmp/a%20b");
    EXPECT_EQ(FURLCreateFromAEDesc(FileDesc{FourCC("TEXT"), "file:///tmp/x"}, &u), noErr);
    EXPECT_EQ(u, "file:///tmp/x");
    EXPECT_EQ(FURLCreateFromAEDesc(FileDesc{FourCC("long"), "1234"}, &u), kErrFURLCoercion);
    EXPECT_EQ(FURLCreateFromAEDesc(FileDesc{FourCC("furl"), ""}, &u), kErrFURLObjectNotMade);
}

TEST_F(FileURL, Coercions) {
    FileDesc out;
    // To text and to a reference of an existing item; the designators this file system has no form of
    // are refused.
    EXPECT_EQ(FURLCoerceFURLPtrToDesc(url("note.txt"), FourCC("TEXT"), &out), noErr);
    EXPECT_EQ(out.type, FourCC("TEXT"));
    EXPECT_EQ(out.data, url("note.txt"));
    EXPECT_EQ(FURLCoerceFURLPtrToDesc(url("note.txt"), FourCC("utxt"), &out), noErr);
    EXPECT_EQ(out.data.size(), url("note.txt").size() * 2);
    EXPECT_EQ(FURLCoerceFURLPtrToDesc(url("note.txt"), FourCC("fsrf"), &out), noErr);
    ASSERT_EQ(out.data.size(), sizeof(FSRef));
    FileDesc back;
    EXPECT_EQ(FURLCoerceDescToFURL(out, &back), noErr);
    EXPECT_EQ(back.type, FourCC("furl"));
    EXPECT_EQ(back.data, url("note.txt"));
    EXPECT_EQ(FURLCoerceFURLPtrToDesc(url("gone"), FourCC("fsrf"), &out), fnfErr);
    for (const char* t : {"fss ", "file", "alis", "obj ", "long"}) {
        const OSType type = OSType(uint8_t(t[0])) << 24 | OSType(uint8_t(t[1])) << 16 |
                            OSType(uint8_t(t[2])) << 8 | OSType(uint8_t(t[3]));
        EXPECT_EQ(FURLCoerceFURLPtrToDesc(url("note.txt"), type, &out), kErrFURLCoercion) << t;
        EXPECT_EQ(FURLCoerceDescToFURL(FileDesc{type, std::string(70, '\0')}, &back), kErrFURLCoercion) << t;
    }
    EXPECT_EQ(FURLCoerceFURLPtrToDesc("not a url", FourCC("TEXT"), &out), kErrFURLObjectNotMade);
    EXPECT_EQ(FURLCoerceDescToFURL(FileDesc{FourCC("TEXT"), "/tmp/a b"}, &back), noErr);
    EXPECT_EQ(back.data, "/tmp/a%20b");
}

}  // namespace
