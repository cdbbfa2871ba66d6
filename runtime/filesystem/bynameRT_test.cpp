// Files by name on a scratch folder: links followed one step, colon paths, opening by name, and
// pictures found in the search places, from picture files and from 'PICT' resources.
#include "runtime/filesystem/bynameRT.h"

#include "platform/files/AppleDouble_testkit.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/ResourceFork_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/state/keepenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Tests the name functions against real files and symbolic links on disk. The ByName fixture
// builds a scratch folder for each test, moves the process into an empty working directory and
// resets the search globals, then puts the old state back. Tests write their files first, and most
// then walk a table of cases. Names go in as length-prefixed strings, copied anew for each case
// because the functions may rewrite them. Picture tests build their bytes with pict, so the frame
// put in can be compared with the frame that comes out.
std::string shortstr(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
// The length goes into one byte, so `t` must be at most 255 bytes. No terminating zero is written;
// shortstr reads back by the length alone.
void setstr(Str255 s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
}

// A picture's bytes: its size, its frame (top, left, bottom, right) and a little body.
std::string pict(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    // The size field stays zero. It takes bytes 0 and 1, so the frame starts at byte 2, which is
    // why the tests compare substr(2, 8).
    std::string b(2, '\0');
    for (int16_t v : {top, left, bottom, right}) {
        // High byte first whatever the machine's order: 20 is written as 00 14, and 300 as 01 2C.
        b.push_back(char(uint16_t(v) >> 8));
        b.push_back(char(v & 0xFF));
    }
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // at the first one.
    return b + std::string("\x00\x11\x02\xFF\x00\xFF", 6);
}

struct ByName : ::testing::Test {
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tvbynameXXXXXX";
        dir = mkdtemp(tmpl);
        mkdir((dir + "/sub").c_str(), 0755);
        ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &fold), noErr);
        ASSERT_EQ(FSFolderForPath((dir + "/sub").c_str(), &subvol, &subfold), noErr);
        // With a null buffer getcwd allocates the string, which TearDown frees after changing back
        // to it.
        keepcwd = getcwd(nullptr, 0);
        // The working directory is place 1 of the picture search: an empty folder of its own.
        mkdir((dir + "/cwd").c_str(), 0755);
        ASSERT_EQ(chdir((dir + "/cwd").c_str()), 0);
        // Saved before the overrides below, since these globals outlive the test.
        keepdefdir = mainglobals.appshell.defdir;
        keepdefvol = mainglobals.appshell.defvol;
        keepbundle = mainglobals.appshell.mainbundle;
        // With defdir zero the default folder adds nothing to the picture search, so a picture is
        // found there only when a test sets the folder itself.
        mainglobals.appshell.defdir = 0;
        mainglobals.appshell.mainbundle = nullptr;
    }
    void TearDown() override {
        // The process leaves the scratch folder before that folder is deleted.
        ASSERT_EQ(chdir(keepcwd), 0);
        std::free(keepcwd);
        mainglobals.appshell.defdir = keepdefdir;
        mainglobals.appshell.defvol = keepdefvol;
        mainglobals.appshell.mainbundle = keepbundle;
        std::system(("chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'").c_str());
    }
    // `rel` is relative to the scratch folder, and its parent folder must exist. The stream is a
    // temporary that closes at the end of its statement, so the bytes are on disk before the
    // file's type is set. Type 0 leaves the Finder information alone.
    void write(const std::string& rel, const std::string& bytes, OSType type = 0) {
        std::ofstream(dir + "/" + rel, std::ios::binary) << bytes;
        if (!type) return;
        FSRef r{};
        ASSERT_EQ(FSPathMakeRef((dir + "/" + rel).c_str(), &r, nullptr), noErr);
        FileInfo info{};
        info.fileType = type;
        ASSERT_EQ(FSSetFinderInfo(&r, &info), noErr);
    }
    void pictfile(const std::string& rel, const std::string& picture) {
        // An empty `picture` gives a file of exactly 512 bytes: a header with nothing after it.
        write(rel, std::string(size_t(kPictFileHeader), '\0') + picture, FourCC("PICT"));
    }
    std::string dir;
    int16_t vol = 0, subvol = 0;
    int32_t fold = 0, subfold = 0;
    char* keepcwd = nullptr;
    int16_t keepdefvol = 0;
    int32_t keepdefdir = 0;
    const char* keepbundle = nullptr;
};

TEST_F(ByName, ResolveNameFollowsOneLinkAndAnswersItsErrors) {
    write("sub/target", "t");
    ASSERT_EQ(symlink("sub/target", (dir + "/link").c_str()), 0);
    ASSERT_EQ(symlink("link", (dir + "/chain").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (dir + "/dangling").c_str()), 0);
    // FF and FE never occur in UTF-8. The target is created below, so this link fails on its name
    // and not because the target is absent.
    ASSERT_EQ(symlink("sub/\xFF\xFE", (dir + "/badname").c_str()), 0);
    write("sub/\xFF\xFE", "x");
    write("plain", "p");
    struct Case {
        const char* name;
        int16_t err;
        const char* outname;
        bool insub;
    } cases[] = {
        {"plain", 0, "plain", false},
        {"link", 0, "target", true},
        // One step only: the chain's name and place are those of the link it points to.
        {"chain", 0, "link", false},
        {"dangling", kErrNoSuchPath, "dangling", false},
        {"missing", kErrNoSuchPath, "missing", false},
        {"", kErrNoSuchPath, "", false},
        {"badname", kErrNotConvertible, "badname", false},
        // A "/" is a character of the name, never a way out of the folder.
        {"sub/target", kErrNoSuchPath, "sub/target", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Str255 name;
        setstr(name, c.name);
        // Fresh copies for each case: following "link" moves the folder to sub, and the next name
        // would otherwise be looked up there.
        int16_t v = vol;
        int32_t d = fold;
        FSRef ref{};
        EXPECT_EQ(resolvename(name, &v, &d, &ref), c.err);
        EXPECT_EQ(shortstr(name), c.outname);
        // The failing rows expect the original name and folder, so an error must leave both as
        // they were passed.
        EXPECT_EQ(d, c.insub ? subfold : fold);
    }
}

TEST_F(ByName, ResolveLongNameTakesPathsAndNames) {
    write("sub/target", "t");
    ASSERT_EQ(symlink("sub/target", (dir + "/link").c_str()), 0);
    write("here", "h");
    // A path of more than 255 bytes still resolves.
    const std::string deep(60, 'd');
    std::string deeppath = dir;
    // Each pass extends the path before making the folder, so the parent is always there. Four
    // levels add 4 * 61 = 244 bytes to the 19 of the scratch path, and "/far" brings it to 267.
    for (int i = 0; i < 4; i++) mkdir((deeppath += "/" + deep).c_str(), 0755);
    std::ofstream(deeppath + "/far") << "f";
    int16_t deepvol = 0;
    int32_t deepfold = 0;
    ASSERT_EQ(FSFolderForPath(deeppath.c_str(), &deepvol, &deepfold), noErr);
    // The leading slash has to go: turned into a colon it would make the path relative to the
    // given folder, as in ":sub:target".
    const std::string colon = dir.substr(1);  // "/tmp/x" as "tmp:x"
    std::string hfs = colon;
    for (char& c : hfs) c = c == '/' ? ':' : c;
    // The two deep rows lie on either side of the short string limit: the relative text has 248
    // bytes, the full one 266. The last two rows do the same for a text without a colon, at 256
    // and 255 bytes.
    struct Case {
        std::string text;
        int16_t err;
        const char* outname;
        int32_t folder;
    } cases[] = {
        {"here", 0, "here", fold},
        {hfs + ":sub:target", 0, "target", subfold},
        {hfs + ":link", 0, "target", subfold},
        {":sub:target", 0, "target", subfold},
        {":" + deep + ":" + deep + ":" + deep + ":" + deep + ":far", 0, "far", deepfold},
        {hfs + ":" + deep + ":" + deep + ":" + deep + ":" + deep + ":far", 0, "far", deepfold},
        // A colon path that does not resolve is not tried as a name of the given folder.
        {"nowhere:here", kErrNoSuchPath, "", 0},
        {std::string(256, 'a'), kErrNoSuchPath, "", 0},
        {std::string(255, 'a'), kErrNoSuchPath, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        Handle text = nilhandle;
        // The text travels in a handle because it may be longer than a short string can hold.
        ASSERT_EQ(PtrToHand(c.text.data(), &text, Size(c.text.size())), noErr);
        int16_t v = vol;
        int32_t d = fold;
        EXPECT_EQ(resolvelongname(text, &v, &d, nullptr), c.err);
        // After a failure nothing is checked about the text or the folder, so the name and folder
        // in those rows are mere fillers.
        if (c.err == 0) {
            // The handle itself is rewritten and resized: the path ending in ":link" comes back as
            // the 6 bytes of "target".
            EXPECT_EQ(
                std::string(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text))),
                c.outname);
            EXPECT_EQ(d, c.folder);
        }
        DisposeHandle(text);
    }
}

TEST_F(ByName, FsOpenItTriesReadWriteThenReadOnly) {
    write("open", "o");
    write("locked", "l");
    // Without write permission the read-write open fails and the read-only one is tried. This
    // needs a user bound by file permissions; root would get read-write and the flag 1.
    chmod((dir + "/locked").c_str(), 0444);
    struct Case {
        const char* name;
        bool flag;
        OSErr err;
        int16_t rw;
        bool writable;
    } cases[] = {
        {"open", true, noErr, 1, true},        {"locked", true, noErr, 0, false},
        {"open", false, noErr, -1, true},      {"missing", true, fnfErr, -1, false},
        {"missing", false, fnfErr, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Str255 name;
        setstr(name, c.name);
        // The -1 marks a flag that was never written. It must survive a call without the pointer
        // and a name that does not resolve.
        int16_t fork = 0, rw = -1;
        FSRef ref{};
        EXPECT_EQ(fsopenit(name, vol, fold, &fork, &ref, c.flag ? &rw : nullptr), c.err);
        EXPECT_EQ(rw, c.rw);
        if (c.err == noErr) {
            EXPECT_EQ(FSForkIsWritable(fork), c.writable);
            FSCloseFork(fork);
        }
    }
    EXPECT_EQ(FSCountOpenForks(), 0);
}

TEST_F(ByName, PicturesComeFromTheFirstPlaceThatHasTheName) {
    pictfile("sub/pic", pict(0, 0, 20, 30));
    pictfile("sub/header", "");
    write("sub/text", "plain text", FourCC("TEXT"));
    // A text file of the name in the first place ends the search, though a picture lies further on.
    write("cwd/shadow", "text", FourCC("TEXT"));
    pictfile("sub/shadow", pict(0, 0, 1, 1));
    // Bottom 5 lies above top 10, and right 20 lies left of left 50. The expected frame is 5, 20,
    // 5, 20: top and left are brought down to bottom and right, leaving an empty frame.
    pictfile("sub/inverted", pict(10, 50, 5, 20));
    struct Case {
        const char* name;
        int16_t err;
        std::string frame;
    } cases[] = {
        {"pic", 0, pict(0, 0, 20, 30).substr(2, 8)}, {"inverted", 0, pict(5, 20, 5, 20).substr(2, 8)},
        {"header", kErrPictFileEmpty, ""},           {"text", kErrPictFileEmpty, ""},
        {"shadow", kErrPictFileEmpty, ""},           {"missing", kErrPictFileEmpty, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Str255 name;
        setstr(name, c.name);
        Handle pic = NewHandle(1);  // a stale value that a failure must clear
        // getpicture overwrites `pic` without taking over the old handle, so this second copy is
        // what lets the test dispose of it.
        Handle stale = pic;
        Str255 none{};
        EXPECT_EQ(getpicture(name, subvol, subfold, 0, none, 0, &pic), c.err);
        DisposeHandle(stale);
        if (c.err) {
            EXPECT_EQ(pic, nilhandle);
            continue;
        }
        ASSERT_NE(pic, nilhandle);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(pic)) + 2, 8), c.frame);
        DisposeHandle(pic);
    }
    EXPECT_EQ(FSCountOpenForks(), 0);
}

TEST_F(ByName, PicturesAreFoundInTheDefaultAndPicturesFolders) {
    pictfile("sub/indefault", pict(0, 0, 2, 2));
    // The call below passes the scratch folder as its location, which does not hold the file
    // directly, so only the default folder can supply it.
    mainglobals.appshell.defvol = subvol;
    mainglobals.appshell.defdir = subfold;
    Str255 name, none{};
    setstr(name, "indefault");
    Handle pic = nilhandle;
    EXPECT_EQ(getpicture(name, vol, fold, 0, none, 0, &pic), 0);
    DisposeHandle(pic);
    mainglobals.appshell.defdir = 0;
    // The same call now fails, which shows that the default folder supplied the picture before. It
    // also sets the disposed handle in `pic` to nil.
    EXPECT_EQ(getpicture(name, vol, fold, 0, none, 0, &pic), kErrPictFileEmpty);
    mkdir((dir + "/Pictures").c_str(), 0755);
    pictfile("Pictures/inpictures", pict(0, 0, 3, 3));
    KeepEnv env;
    // The Pictures folder is found through HOME, so this has to come before the call.
    env.set("HOME", dir);
    setstr(name, "inpictures");
    EXPECT_EQ(getpicture(name, subvol, subfold, 0, none, 0, &pic), 0);
    DisposeHandle(pic);
}

TEST_F(ByName, PictureResourcesByNameOrIdLeaveTheResourceFileAsItWas) {
    write("sub/rez", "data");
    // The resources go into a sidecar beside the data file. The two pictures differ in their
    // bottom edge, 4 and 6, so that one number tells which was loaded.
    appledoubletest::writeforksidecar(dir + "/sub/rez",
                                      resforktest::fork({{FourCC("PICT"), 128, pict(0, 0, 4, 8), "Logo"},
                                                         {FourCC("PICT"), 129, pict(0, 0, 6, 6)}}));
    write("sub/norez", "data");
    ResFileRefNum outer = -1;
    // Opened first so that there is a current resource file to preserve; the count below includes
    // it.
    ASSERT_EQ(OpenResourceBytes(resforktest::fork({{FourCC("STR "), 1, "x"}}), &outer), noErr);
    const int16_t files = CountResourceFiles();
    struct Case {
        const char* file;
        const char* resname;
        int16_t id;
        int16_t err;
        int16_t bottom;
    } cases[] = {
        {"rez", "Logo", 0, 0, 4},
        {"rez", "", 129, 0, 6},
        {"rez", "Nope", 0, kErrNoPicturePath, 0},
        {"rez", "", 200, kErrNoPicturePath, 0},
        {"norez", "", 128, kErrNoPicturePath, 0},
        {"missing", "", 128, kErrNoPicturePath, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + "/" + c.resname);
        Str255 name, resname;
        setstr(name, c.file);
        setstr(resname, c.resname);
        Handle pic = nilhandle;
        EXPECT_EQ(getpicture(name, subvol, subfold, 1, resname, c.id, &pic), c.err);
        // Checked before failing rows are skipped, so the current file and the count must be
        // restored on errors too.
        EXPECT_EQ(CurResFile(), outer);
        EXPECT_EQ(CountResourceFiles(), files);
        if (c.err) continue;
        ASSERT_NE(pic, nilhandle);
        // The bottom edge is at bytes 6 and 7, after the size, top and left of two bytes each: 00
        // 06 gives 6.
        EXPECT_EQ(int16_t(HandlePtr(pic)[6] << 8 | HandlePtr(pic)[7]), c.bottom);
        // The named file is closed by now, yet the picture is still readable and is the caller's
        // to dispose of.
        DisposeHandle(pic);
    }
    CloseResFile(outer);
}

}  // namespace
