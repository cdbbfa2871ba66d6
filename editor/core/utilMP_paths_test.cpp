// The editor's paths and encodings: HFS and POSIX paths both ways, a path split into its parts, the
// home folder's "~", line ends, folders, the type list and the order of names.
#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_paths.h"
#include "runtime/filesystem/fileopsRT.h"
#include "runtime/valuecore/pathformRT.h"
#include "testing/handles/handles.h"
#include "testing/state/keepenv.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace pellamy {
namespace {

// The copy runs for the handle's full size, so zeros inside or at the end of the data stay in the
// string and count in every comparison.
std::string bytes(Handle h) {
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

std::string str(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Each test gets a temporary folder of its own holding Folder/File.txt, built before the test body
// and removed with everything in it afterwards. A test may therefore delete or add items freely.
struct EditorPaths : ::testing::Test {
    KeepState<EditorCoreState> keep{editorglobals.core};
    std::string folder;
    void SetUp() override {
        // mkdtemp writes the real name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char templ[] = "/tmp/edpathsXXXXXX";
        folder = mkdtemp(templ);
        std::filesystem::create_directory(folder + "/Folder");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test looks at it.
        std::ofstream(folder + "/Folder/File.txt") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string hfs(const std::string& posix) { return posixtohfsutf8(posix); }
};

TEST_F(EditorPaths, ConvertsBetweenStylesWithATerminatingZero) {
    const std::string posix = folder + "/Folder/File.txt";
    Handle h = tvhandles::hand(hfs(posix));
    EXPECT_EQ(hfs2posixutf(h), 0);
    // The zero is added as a one-character string, because appending the literal "\0" would add
    // nothing.
    EXPECT_EQ(bytes(h), posix + std::string(1, '\0'));
    EXPECT_EQ(GetHandleSize(h), Size(posix.size() + 1));
    // And back, from UTF-8 POSIX to Mac Roman HFS.
    EXPECT_EQ(pellamy::convertPathTypeAndEncoding(h, kCFURLPOSIXPathStyle, kCFStringEncodingUTF8,
                                                  kCFURLHFSPathStyle, kCFStringEncodingMacRoman),
              0);
    // The handle went into the second conversion with the first one's zero still at its end, yet
    // the result ends in a single zero and not two.
    EXPECT_EQ(bytes(h), hfs(posix) + std::string(1, '\0'));
    DisposeHandle(h);
    // Text that can't be read in its encoding stays as it was.
    Handle bad = tvhandles::hand(std::string("a\xFF"));
    // The byte 0xFF can't occur in UTF-8. The call still answers 0, so its result doesn't tell a
    // caller that the text was left unconverted.
    EXPECT_EQ(pellamy::convertPathTypeAndEncoding(bad, kCFURLPOSIXPathStyle, kCFStringEncodingUTF8,
                                                  kCFURLHFSPathStyle, kCFStringEncodingMacRoman),
              0);
    // The length 3 is needed, as a string made from the literal alone would stop before the zero.
    // The zero is added even to text that wasn't converted.
    EXPECT_EQ(bytes(bad), std::string("a\xFF\0", 3));
    DisposeHandle(bad);
}

TEST_F(EditorPaths, DecomposesHfsPathsAndBareNames) {
    Handle h = tvhandles::hand(hfs(folder + "/Folder/File.txt"));
    Str255 name;
    int16_t v = 0;
    int32_t d = 0;
    FSRef ref{};
    ASSERT_EQ(decomposepath(h, name, &v, &d, &ref), 0);
    EXPECT_EQ(str(name), "File.txt");
    int16_t fv = 0;
    int32_t fd = 0;
    // The folder is looked up a second way, by its POSIX path, so the volume and folder numbers
    // are checked without relying on decomposepath.
    ASSERT_EQ(FSFolderForPath((folder + "/Folder").c_str(), &fv, &fd), noErr);
    EXPECT_EQ(v, fv);
    EXPECT_EQ(d, fd);
    DisposeHandle(h);

    KeepState keepfolder(editorglobals.shell.defaultfolder);
    // A bare name carries no folder, so the volume and folder must come from this default.
    editorglobals.shell.defaultfolder = EditorFolder{fv, fd};
    Handle bare = tvhandles::hand("Other.txt");
    // Both are cleared because the first half left the same folder's numbers in them, and the
    // checks below would otherwise pass on old values.
    v = 0;
    d = 0;
    EXPECT_EQ(decomposepath(bare, name, &v, &d, nullptr), 0);  // the item itself is not tested
    EXPECT_EQ(str(name), "Other.txt");
    EXPECT_EQ(v, fv);
    EXPECT_EQ(d, fd);
    DisposeHandle(bare);
    Handle missing = tvhandles::hand(hfs(folder + "/None/File.txt"));
    // A missing parent folder is an error, while the missing last item above was not.
    EXPECT_EQ(decomposepath(missing, name, &v, &d, nullptr), 1);
    DisposeHandle(missing);
}

TEST_F(EditorPaths, ExpandsTheHomeFolder) {
    KeepEnv env;
    env.set("HOME", "/Users/a");
    Handle h = tvhandles::hand("~/Documents");
    EXPECT_EQ(tildexpand(h), 0);
    EXPECT_EQ(bytes(h), "/Users/a/Documents");
    Handle plain = tvhandles::hand("/tmp/x");
    EXPECT_EQ(tildexpand(plain), 0);
    EXPECT_EQ(bytes(plain), "/tmp/x");
    // Without HOME there is nothing to put in place of "~": the call fails and the text keeps its
    // three bytes.
    env.unset("HOME");
    Handle again = tvhandles::hand("~/x");
    EXPECT_EQ(tildexpand(again), kErrUnreadable);
    EXPECT_EQ(bytes(again), "~/x");
    EXPECT_EQ(tildexpand(Handle{}), kErrUnreadable);
    for (Handle x : {h, plain, again}) DisposeHandle(x);
}

TEST_F(EditorPaths, TextsAndLineEnds) {
    Handle h = tvhandles::hand("a\r\nb\nc");
    EXPECT_EQ(cfconvertextencoding(h, kCFStringEncodingMacRoman, kCFStringEncodingUTF8), 0);
    // A return with a line feed becomes one return, and so does a lone line feed: the six bytes
    // given come back as five.
    EXPECT_EQ(bytes(h), "a\rb\rc");
    DisposeHandle(h);
    Handle bad = tvhandles::hand(std::string("\xFF\xFE\xFD"));
    EXPECT_EQ(cfconvertextencoding(bad, kCFStringEncodingUTF8, kCFStringEncodingMacRoman), kErrUnreadable);
    DisposeHandle(bad);

    HFSUniStr255 uni{};
    // 0x8E is the Mac Roman e acute. The way back yields UTF-8, so the four-byte name returns as
    // five bytes.
    const uint8_t name[] = {4, 'c', 'a', 'f', 0x8E};
    EXPECT_EQ(HFSNameGetUnicodeName(name, kTextEncodingMacRoman, &uni), 0);
    Str255 back;
    EXPECT_TRUE(pellamy::hfsunistr255tostring(&uni, back));
    EXPECT_EQ(str(back), "caf\xC3\xA9");
    EXPECT_EQ(HFSNameGetUnicodeName(name, kTextEncodingMacRoman, nullptr), kErrParameter);

    const uint8_t sjis[] = {2, 0x93, 0xFA};
    EXPECT_FALSE(stringismultibyte(sjis));
    // The same two bytes now give the other answer, so the result depends on the editor's script
    // and not on the bytes alone.
    editorglobals.core.scriptcode16 = kScriptJapanese;
    EXPECT_TRUE(stringismultibyte(sjis));
}

TEST_F(EditorPaths, FoldersAndFiles) {
    FSRef file{}, dir{};
    ASSERT_EQ(posixpath2fsref((folder + "/Folder/File.txt").c_str(), &file), 0);
    ASSERT_EQ(posixpath2fsref((folder + "/Folder").c_str(), &dir), 0);
    // The failed lookup is handed the ref of the existing file, and the next check still expects a
    // file there: a failure must leave the ref as it was.
    EXPECT_EQ(posixpath2fsref((folder + "/nothing").c_str(), &file), kErrNotFound);
    EXPECT_TRUE(fsisfile(&file));
    EXPECT_FALSE(fsisfolder(&file));
    EXPECT_TRUE(fsisfolder(&dir));
    std::string url;
    EXPECT_EQ(posixpath2url("/a b", &url), 0);
    EXPECT_EQ(url, "file:///a b");
    const std::string h = hfs(folder + "/Folder");
    Str255 p;
    // The length byte holds 255 at most, which the short temporary path stays well under.
    p[0] = uint8_t(h.size());
    std::memcpy(p + 1, h.data(), h.size());
    int32_t dirid = 0;
    int16_t vrefnum = 0;
    EXPECT_TRUE(dirthere(p, &dirid, &vrefnum));
    EXPECT_NE(dirid, 0);
    // Deleting a folder: a file is refused and stays.
    EXPECT_EQ(FSDeleteContainer(&file), kErrNotAFolder);
    EXPECT_TRUE(std::filesystem::exists(folder + "/Folder/File.txt"));
    // The folder still holds File.txt here, so its contents must go with it.
    EXPECT_EQ(FSDeleteContainer(&dir), noErr);
    EXPECT_FALSE(std::filesystem::exists(folder + "/Folder"));
    EXPECT_FALSE(myFSIsFSRefValid(&dir));
}

TEST(EditorNames, TypeListAndNameOrder) {
    const OSType types[] = {FourCC("ZIRi"), FourCC("MDPx")};
    Handle h = NavCreateOpenHandle(FourCC("DAVa"), 2, types);
    ASSERT_TRUE(HandleValid(h));
    // The 20 bytes are the 12-byte list record, which has room for one type, and 4 bytes for each
    // of the two types.
    EXPECT_EQ(GetHandleSize(h), 20);
    int16_t count = 0;
    std::memcpy(&count, HandlePtr(h) + 6, 2);
    EXPECT_EQ(count, 2);
    DisposeHandle(h);
    EXPECT_FALSE(HandleValid(NavCreateOpenHandle(FourCC("DAVa"), 0, types)));

    // Lengths are passed in UTF-16 units, not bytes. The answer is -1, 0 or 1 for before, equal or
    // after.
    auto order = [](std::u16string a, std::u16string b) {
        return FastUnicodeCompare(reinterpret_cast<const UniChar*>(a.data()), int32_t(a.size()),
                                  reinterpret_cast<const UniChar*>(b.data()), int32_t(b.size()));
    };
    EXPECT_EQ(order(u"abc", u"ABC"), 0);
    EXPECT_EQ(order(u"abc", u"abd"), -1);
    EXPECT_EQ(order(u"abc", u"abcd"), -1);
    EXPECT_EQ(order(u"abd", u"abc"), 1);
    // Case is ignored beyond ASCII too: the capital and small e acute compare as equal.
    EXPECT_EQ(order(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
    EXPECT_EQ(order(u"a\u200Db", u"ab"), 0);  // an ignorable character counts for nothing
}

}  // namespace
}  // namespace pellamy
