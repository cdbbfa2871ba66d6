// Creating, copying, renaming, deleting and the attributes, on a scratch folder that is the default
// folder while each test runs.
#include "runtime/filesystem/fileopsRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Exercises the file operations on real files in a new folder under /tmp, calling them as scripts
// do, with path handles, and through FSRefs. SetUp makes that folder the working folder, so
// partial paths such as "src.txt" and ":box" resolve inside it, while the helpers for writing,
// reading and probing go through its absolute path. Results are therefore checked on the disk
// itself and not through the operations under test. The handles built for paths collect in one
// list, which TearDown frees before it returns to the earlier folder and removes the scratch one.
struct FileOps : ::testing::Test {
    void SetUp() override {
        char tmpl[] = "/tmp/tvfileopsXXXXXX";
        dir = mkdtemp(tmpl);
        char buffer[4096];
        old = getcwd(buffer, sizeof buffer) ? buffer : "/";
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        for (Handle h : made) DebugDisposeHandle(h);
        // The process leaves the scratch folder before it is removed, so that later tests don't
        // start in a folder that no longer exists.
        EXPECT_EQ(chdir(old.c_str()), 0);
        // Write permission comes back first, because rm can't empty a folder that lacks it.
        std::system(("chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'").c_str());
    }
    // The handle holds the bare text, with no length byte or terminator. It goes into `made`, so a
    // test can pass path(...) straight into a call and never dispose of it.
    Handle path(const std::string& s) {
        Handle h = nilhandle;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which doesn't compile
        // in a function that returns a Handle.
        EXPECT_EQ(PtrToHand(s.data(), &h, Size(s.size())), noErr);
        made.push_back(h);
        return h;
    }
    // Replaces what the file held. The stream is a temporary, closed at the end of the statement,
    // so the bytes are in the file before the next line of the test runs.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    // A file that is missing reads as "", just like an empty one; where the difference matters,
    // ask exists() too.
    std::string read(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // lstat looks at the entry itself, so a link counts even when its target is gone. The name is
    // compared as the disk compares it: the checks on letter case need a file system that tells
    // "b" from "B".
    bool exists(const std::string& name) {
        struct stat st;
        return lstat((dir + "/" + name).c_str(), &st) == 0;
    }
    // The item has to exist already, so write the file or make the folder first.
    FSRef ref(const std::string& name) {
        FSRef r{};
        EXPECT_EQ(FSPathMakeRef((dir + "/" + name).c_str(), &r, nullptr), noErr) << name;
        return r;
    }
    std::string dir, old;
    std::vector<Handle> made;
};

TEST_F(FileOps, CreatingFilesAndFolders) {
    int16_t vol = 0;
    int32_t folder = 0;
    ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &folder), noErr);
    FSRef r{};
    ASSERT_EQ(fscreatefile(vol, folder, "new.dat", 0, 0, &r), noErr);
    FileInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&r, &info), noErr);
    // Unknown codes are "????", which the file layer keeps by recording none.
    EXPECT_EQ(info.fileType, 0u);
    // No type or creator was recorded, so no "._" sidecar appeared beside the file.
    EXPECT_FALSE(exists("._new.dat"));
    write("new.dat", "kept");
    // Plain creation refuses a name that is taken and leaves the old bytes alone; the overwriting
    // call below empties the file instead.
    EXPECT_EQ(fscreatefile(vol, folder, "new.dat", 0, 0, nullptr), dupFNErr);
    EXPECT_EQ(read("new.dat"), "kept");
    EXPECT_EQ(fsoverwritefile(vol, folder, "new.dat", FourCC("TEXT"), FourCC("ttxt"), nullptr), noErr);
    EXPECT_EQ(read("new.dat"), "");
    EXPECT_EQ(fscreatefile(vol, folder, "a/b", 0, 0, nullptr), bdNamErr);
    // Folders: a name ending in ":" is the folder of the name, an existing folder is no error, a file in
    // the way is.
    EXPECT_EQ(fscreatedir(path(":box:")), 0);
    // The folder exists from the line above, and the name without its closing ":" still finds it.
    EXPECT_EQ(fscreatedir(path(":box")), 0);
    EXPECT_EQ(fscreatedir(path("new.dat")), kErrNoSuchPath);
    EXPECT_EQ(fscreatedir(path(":missing:box")), kErrNoSuchPath);
    // The script-level result is the same kErrNoSuchPath for both failures above; the platform's
    // code for the latest one stays in lastsyserr.
    EXPECT_EQ(filesystemown().lastsyserr, fnfErr);
    uint32_t seed = 42;
    std::string name;
    ASSERT_EQ(GenerateUniqueHFSUniStr(&seed, &r, &name), dirNFErr);  // a file is no folder to look in
    FSRef box = ref("box");
    ASSERT_EQ(GenerateUniqueHFSUniStr(&seed, &box, &name), noErr);
    // The name is the seed as eight hexadecimal digits: 42 is 0x2A. The seed stays at the number
    // that was used.
    EXPECT_EQ(name, "0000002A");
    EXPECT_EQ(seed, 42u);
    // With 0000002A taken, the search goes on to 43, which is 0x2B, and leaves the seed there.
    write("box/0000002A", "");
    ASSERT_EQ(GenerateUniqueHFSUniStr(&seed, &box, &name), noErr);
    EXPECT_EQ(name, "0000002B");
    EXPECT_EQ(seed, 43u);
}

TEST_F(FileOps, CopyingKeepsTypeAndResourcesAndNeverLeavesHalfAFile) {
    // 3 << 20 is 3,145,728 bytes, enough that a copy which moved just one small buffer would show
    // in the comparison.
    write("src.txt", std::string(3 << 20, 'x'));
    FSRef s = ref("src.txt");
    FileInfo info{};
    info.fileType = FourCC("TEXT");
    info.fileCreator = FourCC("abcd");
    ASSERT_EQ(FSSetFinderInfo(&s, &info), noErr);
    // Names that differ only in letter case count as the same file: the call answers 0 and makes
    // no second file.
    EXPECT_EQ(fscopyfile(path("src.txt"), path("SRC.TXT")), 0);
    EXPECT_FALSE(exists("SRC.TXT"));
    ASSERT_EQ(fscopyfile(path("src.txt"), path("copy.txt")), 0);
    EXPECT_EQ(read("copy.txt"), read("src.txt"));
    FSRef c = ref("copy.txt");
    ASSERT_EQ(FSGetFinderInfo(&c, &info), noErr);
    EXPECT_EQ(info.fileCreator, FourCC("abcd"));
    // A locked destination stays as it was; a missing source copies nothing.
    write("locked.txt", "old");
    FSRef l = ref("locked.txt");
    ASSERT_EQ(FSSetLocked(&l, true), noErr);
    EXPECT_EQ(fscopyfile(path("src.txt"), path("locked.txt")), kErrNoSuchPath);
    EXPECT_EQ(read("locked.txt"), "old");
    EXPECT_EQ(fscopyfile(path("nothing"), path("copy2.txt")), kErrNoSuchPath);
    EXPECT_FALSE(exists("copy2.txt"));
    // Only the copies and their sidecars are there: no temporary file was left.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 5").c_str()), 0);
    // A file without a sidecar has the type its name gives: a copy whose name gives the same needs none,
    // one whose name gives none keeps the type in a sidecar of its own.
    write("plain.txt", "plain");
    ASSERT_EQ(fscopyfile(path("plain.txt"), path("plain2.txt")), 0);
    EXPECT_FALSE(exists("._plain2.txt"));
    ASSERT_EQ(fscopyfile(path("plain.txt"), path("plain3")), 0);
    // The name "plain3" has no extension to imply a type, so the TEXT read here has to come from
    // what the copy recorded.
    FSRef p3 = ref("plain3");
    ASSERT_EQ(FSGetFinderInfo(&p3, &info), noErr);
    EXPECT_EQ(info.fileType, FourCC("TEXT"));
}

// A copy onto a file that exists takes the source's bytes, type and creator; the destination keeps the
// rest of its Finder information, and its resource fork while the source has none.
TEST_F(FileOps, CopyingOntoAFileKeepsWhatTheSourceDoesNotHave) {
    write("dest.dat", "old bytes");
    FSRef d = ref("dest.dat");
    FileInfo info{};
    info.fileType = FourCC("OLDT");
    info.fileCreator = FourCC("oldc");
    info.finderFlags = 0x0400;
    ASSERT_EQ(FSSetFinderInfo(&d, &info), noErr);
    const std::vector<uint8_t> resources = {1, 2, 3, 4};
    ASSERT_EQ(FSWriteResourceFork(&d, resources), noErr);
    write("src.dat", "new");
    FSRef s = ref("src.dat");
    // Clearing the record gives the source finderFlags of 0, so the 0x0400 found after the copy
    // can only be the destination's own.
    info = FileInfo{};
    info.fileType = FourCC("NEWT");
    info.fileCreator = FourCC("newc");
    ASSERT_EQ(FSSetFinderInfo(&s, &info), noErr);

    ASSERT_EQ(fscopyfile(path("src.dat"), path("dest.dat")), 0);
    EXPECT_EQ(read("dest.dat"), "new");
    // The ref is taken again after the copy, so the checks look at whatever file now bears the
    // name.
    d = ref("dest.dat");
    ASSERT_EQ(FSGetFinderInfo(&d, &info), noErr);
    EXPECT_EQ(info.fileType, FourCC("NEWT"));
    EXPECT_EQ(info.fileCreator, FourCC("newc"));
    EXPECT_EQ(info.finderFlags, 0x0400);
    std::vector<uint8_t> got;
    ASSERT_EQ(FSReadResourceFork(&d, &got), noErr);
    EXPECT_EQ(got, resources);

    // A source with a resource fork gives the copy its own.
    const std::vector<uint8_t> theirs = {9, 8};
    // `s` still refers to src.dat, which the first copy only read. Its two bytes must replace the
    // four kept until now, not be added to them.
    ASSERT_EQ(FSWriteResourceFork(&s, theirs), noErr);
    ASSERT_EQ(fscopyfile(path("src.dat"), path("dest.dat")), 0);
    d = ref("dest.dat");
    ASSERT_EQ(FSReadResourceFork(&d, &got), noErr);
    EXPECT_EQ(got, theirs);
    // Two files and their two sidecars make four; a leftover temporary file would make five.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 4").c_str()), 0);
}

TEST_F(FileOps, RenamingOnlyChangesLetterCase) {
    write("b", "1");
    EXPECT_EQ(fsrenamefile(path("b"), path("B")), 0);
    EXPECT_TRUE(exists("B"));
    EXPECT_FALSE(exists("b"));
    // A new name that differs in more than letter case is ignored without an error: the result is
    // 0 and the file stays "B".
    EXPECT_EQ(fsrenamefile(path("B"), path("c")), 0);
    EXPECT_TRUE(exists("B"));
    EXPECT_FALSE(exists("c"));
    // The missing file is reported even though the two names differ in case alone.
    EXPECT_EQ(fsrenamefile(path("x"), path("X")), kErrNoSuchPath);
}

TEST_F(FileOps, DeletingFilesAndWholeFolders) {
    write("locked", "x");
    FSRef l = ref("locked");
    ASSERT_EQ(FSSetLocked(&l, true), noErr);
    // A lock doesn't stop deletion, though it does stop a copy onto the file.
    EXPECT_EQ(fsdeletefile(path("locked")), 0);
    EXPECT_FALSE(exists("locked"));
    EXPECT_EQ(fsdeletefile(path("locked")), kErrNoSuchPath);
    EXPECT_EQ(filesystemown().lastsyserr, fnfErr);
    // A tree of folders and locked files, with a link that points outside it.
    ASSERT_EQ(mkdir((dir + "/tree").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/tree/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/outside").c_str(), 0755), 0);
    write("outside/keep", "k");
    write("tree/sub/f", "f");
    FSRef f = ref("tree/sub/f");
    ASSERT_EQ(FSSetLocked(&f, true), noErr);
    ASSERT_EQ(symlink((dir + "/outside").c_str(), (dir + "/tree/link").c_str()), 0);
    // fsdeletedir refuses a folder that still has something in it; FSDeleteContainer below takes
    // the whole tree.
    EXPECT_EQ(fsdeletedir(path(":tree")), kErrNoSuchPath);
    FSRef file = ref("outside/keep");
    EXPECT_EQ(FSDeleteContainer(&file), dirNFErr);
    FSRef tree = ref("tree");
    EXPECT_EQ(FSDeleteContainer(&tree), noErr);
    EXPECT_FALSE(exists("tree"));
    // The link inside the tree was removed as a link, without following it, so the file in the
    // folder it pointed to is still there.
    EXPECT_EQ(read("outside/keep"), "k");
    FSRef outside = ref("outside");
    // This empties the folder but keeps it, which is why the fsdeletedir at the end succeeds.
    EXPECT_EQ(FSDeleteContainerContents(&outside), noErr);
    EXPECT_TRUE(exists("outside"));
    EXPECT_FALSE(exists("outside/keep"));
    EXPECT_EQ(fsdeletedir(path(":outside")), 0);
}

TEST_F(FileOps, AttributesOfFilesAndFolders) {
    write("f", std::string(10, 'd'));
    int16_t was = 0;
    EXPECT_EQ(fslockfile(path("f")), 0);
    // Locking a file that is already locked is no error.
    EXPECT_EQ(fslockfile(path("f")), 0);
    int16_t inuse = 0, locked = 0;
    EXPECT_EQ(fsgetfileinfo(path("f"), &inuse, &locked), 0);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(fsunlockfile(path("f")), 0);
    EXPECT_EQ(fsgetfileinfo(path("f"), &inuse, &locked), 0);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(inuse, 0);
    EXPECT_EQ(fsgetfolderinfo(path("f"), &was), kErrNoSuchPath);
    // ":" alone is the default folder itself; the file "f" above is refused because it is no
    // folder.
    EXPECT_EQ(fsgetfolderinfo(path(":"), &was), 0);
    // Both forks: the data and the resource fork the sidecar holds, not the Finder information beside it.
    int32_t size = 0;
    EXPECT_EQ(fsgetfilesize(path("f"), &size), 0);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(fshidefile(path("f")), 0);
    FSRef r = ref("f");
    FileInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&r, &info), noErr);
    EXPECT_TRUE(info.finderFlags & 0x4000);
    // Hiding the file recorded Finder information, and that must not count: the size is still the
    // 10 data bytes.
    EXPECT_EQ(fsgetfilesize(path("f"), &size), 0);
    EXPECT_EQ(size, 10);
    ASSERT_EQ(FSWriteResourceFork(&r, std::vector<uint8_t>(286, 7)), noErr);
    EXPECT_EQ(fsgetfilesize(path("f"), &size), 0);
    // 10 data bytes and 286 resource bytes make 296.
    EXPECT_EQ(size, 296);
    int32_t free = 0;
    EXPECT_EQ(fsgetdiskfreespace(path("f"), &free), 0);
    EXPECT_GT(free, 0);
    EXPECT_TRUE(FSRefValid(&r));
    ASSERT_EQ(unlink((dir + "/f").c_str()), 0);
    // The ref outlives the file, but it stops being valid once nothing is there.
    EXPECT_FALSE(FSRefValid(&r));
    EXPECT_EQ(fsgetfilesize(path("f"), &size), kErrNoSuchPath);
}

TEST_F(FileOps, PackagesAreFoldersWithTheirExtensions) {
    for (const char* name : {"A.app", "B.APP", "c.rtfd", "d.txt"})
        ASSERT_EQ(mkdir((dir + "/" + name).c_str(), 0755), 0);
    write("e.app", "");
    struct Case {
        const char* name;
        bool package;
    } cases[] = {{"A.app", true}, {"B.APP", false}, {"c.rtfd", true}, {"d.txt", false}, {"e.app", false}};
    for (const Case& c : cases) {
        const FSRef r = ref(c.name);
        EXPECT_EQ(FSRefIsPackage(&r), c.package) << c.name;
    }
}

TEST_F(FileOps, WritingAHandleToATextFile) {
    write("log.txt", "an older, longer log");
    Handle h = path("new log");
    // The string's first byte, 3, is its length. The name carries no extension: the text goes to
    // log.txt.
    EXPECT_EQ(writehandtofile(h, reinterpret_cast<ConstStr255Param>("\x03log")), noErr);
    // The new text is shorter than the old, so a write that didn't cut the file would leave the
    // old ending behind it.
    EXPECT_EQ(read("log.txt"), "new log");
    FSRef r = ref("log.txt");
    FileInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&r, &info), noErr);
    EXPECT_EQ(info.fileCreator, FourCC("CWIE"));
}

}  // namespace
