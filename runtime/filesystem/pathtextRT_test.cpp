// Path texts between their styles and encodings: tables of HFS, POSIX and file URL forms, the home
// folder, texts that convert to nothing, and the splitters.
#include "runtime/filesystem/pathtextRT.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Handle text(const std::string& s) {
    Handle h = nilhandle;
    EXPECT_EQ(PtrToHand(s.data(), &h, Size(s.size())), noErr);
    return h;
}

std::string take(Handle h) {
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return s;
}

// The text after the converter has rewritten a handle of it in place.
std::string converted(void (*convert)(Handle), const std::string& s) {
    Handle h = text(s);
    convert(h);
    return take(h);
}

TEST(PathText, HfsPosixAndUrlFormsOfTheSamePaths) {
    struct Case {
        const char* hfs;    // UTF-8
        const char* posix;  // UTF-8
        const char* url;
    } cases[] = {
        {"home:ann:Notes", "/home/ann/Notes", "file:///home/ann/Notes"},
        {"home:ann:My Notes.txt", "/home/ann/My Notes.txt", "file:///home/ann/My%20Notes.txt"},
        // A "/" in an HFS name is a ":" in the POSIX name, and the other way round.
        {"tmp:a/b", "/tmp/a:b", "file:///tmp/a:b"},
        {"tmp:Caf\xc3\xa9 \xe2\x82\xac", "/tmp/Caf\xc3\xa9 \xe2\x82\xac",
         "file:///tmp/Caf%C3%A9%20%E2%82%AC"},
        // A mounted volume's folder is a path like any other.
        {"media:ann:USB Stick:Report", "/media/ann/USB Stick/Report", "file:///media/ann/USB%20Stick/Report"},
        {"tmp:50% #1?", "/tmp/50% #1?", "file:///tmp/50%25%20%231%3F"},
    };
    for (const Case& c : cases) {
        std::string posix;
        ASSERT_EQ(hfsutf8toposix(c.hfs, "/", &posix), noErr) << c.hfs;
        EXPECT_EQ(posix, c.posix);
        EXPECT_EQ(posixtohfsutf8(c.posix), c.hfs);
        EXPECT_EQ(posixtofileurl(c.posix), c.url);
        std::string back;
        ASSERT_TRUE(fileurltoposix(c.url, &back)) << c.url;
        EXPECT_EQ(back, c.posix);
    }
}

// The long path of an item by folder and name, as the externals' table gives it: the file, the folder
// itself for no name, and 227 for a name the folder does not hold.
TEST(PathText, TheLongPathOfAnItemByFolderAndName) {
    char tmpl[] = "/tmp/tvlongpathXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::string leaf = "A rather long name of a file, past 31 characters.txt";
    std::system(("touch '" + dir + "/" + leaf + "'").c_str());
    int16_t vol = 0;
    int32_t folder = 0;
    ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &folder), noErr);
    Str255 name{};
    name[0] = uint8_t(leaf.size());
    std::memcpy(name + 1, leaf.data(), leaf.size());
    Handle out = nilhandle;
    CFStringRef url = nullptr;
    ASSERT_EQ(newgetlongpath(name, vol, folder, &out, 0, &url), 0);
    EXPECT_EQ(take(out), posixtohfsutf8(dir + "/" + leaf));
    ASSERT_NE(url, nullptr);
    char u[512] = {};
    CFStringGetCString(url, u, sizeof u, kCFStringEncodingUTF8);
    EXPECT_EQ(std::string(u), posixtofileurl(dir + "/" + leaf));
    CFRelease(url);
    const uint8_t none[1] = {0};
    ASSERT_EQ(newgetlongpath(none, vol, folder, &out, 0, nullptr), 0);
    EXPECT_EQ(take(out), posixtohfsutf8(dir));
    const uint8_t missing[] = {7, 'n', 'o', ' ', 's', 'u', 'c', 'h'};
    EXPECT_EQ(newgetlongpath(missing, vol, folder, &out, 0, nullptr), kErrNoSuchPath);
    EXPECT_EQ(out, nilhandle);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The short path of a folder for the externals' table: whole names from the volume down, as many as
// the room holds, and nothing for a folder that is not there.
TEST(PathText, TheShortPathOfAFolderKeepsWholeNamesWithinTheRoom) {
    char tmpl[] = "/tmp/tvgetpathXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::system(("mkdir -p '" + dir + "/Inner Folder'").c_str());
    int16_t vol = 0;
    int32_t folder = 0;
    ASSERT_EQ(FSFolderForPath((dir + "/Inner Folder").c_str(), &vol, &folder), noErr);
    const std::string whole = posixtohfsutf8(dir + "/Inner Folder") + ":";
    const std::string outer = posixtohfsutf8(dir) + ":";
    const std::string top = whole.substr(0, whole.find(':') + 1);
    struct Case {
        int16_t room;
        std::string want;
    } cases[] = {
        {256, whole},
        {int16_t(whole.size() + 1), whole},
        {int16_t(whole.size()), outer},  // one byte short of the last name: it is left out whole
        {int16_t(top.size() + 1), top},
        {int16_t(top.size()), ""},
        {1, ""},
    };
    for (const Case& c : cases) {
        Str255 out{};
        std::memset(out, 0x55, sizeof out);
        EXPECT_EQ(getpath(out, c.room, vol, folder), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), c.want) << c.room;
        EXPECT_LT(out[0], c.room);
    }
    Str255 out{};
    out[0] = 9;
    EXPECT_EQ(getpath(out, 256, vol, folder + 100000), 0);
    EXPECT_EQ(out[0], 0);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(PathText, RelativeAndFolderPathsAndOnesThatNameNothing) {
    struct Case {
        const char* hfs;
        const char* posix;  // nullptr: names nothing
    } cases[] = {
        {":Media:Intro", "/work/proj/Media/Intro"},
        {"::Other", "/work/Other"},
        {":a::b", "/work/proj/b"},
        {"home:ann:", "/home/ann"},
        {"home:..:etc", nullptr},
        {":.:x", nullptr},
        {":::::", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string posix;
        const OSErr err = hfsutf8toposix(c.hfs, "/work/proj", &posix);
        if (c.posix) {
            EXPECT_EQ(err, noErr) << c.hfs;
            EXPECT_EQ(posix, c.posix);
        } else {
            EXPECT_EQ(err, bdNamErr) << c.hfs;
        }
    }
    std::string posix;
    EXPECT_EQ(hfsutf8toposix("tmp:" + std::string(256, 'x'), "/", &posix), bdNamErr);
    EXPECT_EQ(hfsutf8toposix("tmp:" + std::string(255, 'x'), "/", &posix), noErr);
    EXPECT_EQ(posixtohfsutf8("/home/ann/"), "home:ann:");
    // The root, which has no name, is "/" both ways.
    for (const char* root : {"/", "//", "/tmp/.."}) EXPECT_EQ(posixtohfsutf8(root), "/") << root;
    ASSERT_EQ(hfsutf8toposix("/", "/work/proj", &posix), noErr);
    EXPECT_EQ(posix, "/");
    EXPECT_EQ(posixtohfsutf8("/home/./ann/../bob"), "home:bob");
    for (const char* bad :
         {"http://host/x", "file://otherhost/x", "file:///a%2", "file:///a%00b", "file:///a%zz"})
        EXPECT_FALSE(fileurltoposix(bad, &posix)) << bad;
}

TEST(PathText, TheConvertersRewriteTheHandleOrLeaveIt) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(converted(posix2posixutf, "~/Documents/a"), std::string(home) + "/Documents/a");
    EXPECT_EQ(converted(posix2posixutf, "~joe/x"), std::string(home) + "joe/x");
    // MacRoman in, UTF-8 out, and back.
    EXPECT_EQ(converted(hfs2posixutf, "tmp:Caf\x8e"), "/tmp/Caf\xc3\xa9");
    EXPECT_EQ(converted(posixutf2hfs, "/tmp/Caf\xc3\xa9"), "tmp:Caf\x8e");
    // Bytes that are no UTF-8, and a name MacRoman cannot spell, leave the text as it was.
    EXPECT_EQ(converted(posixutf2hfs, "/tmp/\xff\xfe"), "/tmp/\xff\xfe");
    EXPECT_EQ(converted(posixutf2posix, "/tmp/\xe2\x82\xac\xe4\xb8\xad"), "/tmp/\xe2\x82\xac\xe4\xb8\xad");
    // An HFS text is never expanded; an empty handle and none are left alone.
    EXPECT_EQ(converted(hfs2posix, "~x:y"), "/~x/y");
    EXPECT_EQ(converted(hfs2posix, ""), "");
    hfs2posix(nilhandle);
    EXPECT_EQ(tildexpand(nilhandle), 37);
}

TEST(PathText, TheTwoByteScriptDecidesTheEncodings) {
    mainglobals.appshell.twoByteMode = 0;
    mainglobals.appshell.twobytescriptcode = 1;
    EXPECT_EQ(current_text_encoding(), kCFStringEncodingMacRoman);
    EXPECT_EQ(two_byte_script(), 1);
    EXPECT_EQ(current_path_encoding(), kCFStringEncodingMacRoman);
    mainglobals.appshell.twoByteMode = 1;
    EXPECT_EQ(current_text_encoding(), CFStringEncoding(1));
    EXPECT_EQ(current_path_encoding(), kCFStringEncodingUTF8);
    // A Shift_JIS path under the Japanese script.
    EXPECT_EQ(converted(hfs2posixutf, "tmp:\x93\xfa\x96\x7b"), "/tmp/\xe6\x97\xa5\xe6\x9c\xac");
    mainglobals.appshell.twoByteMode = 0;
    mainglobals.appshell.twobytescriptcode = 0;
}

TEST(PathText, SplittersAndTests) {
    struct Case {
        const char* text;
        int16_t ispath;
        const char* folder;  // nullptr: none
        const char* leaf;
    } cases[] = {
        {":", 1, ":", ""},
        {"A:B", 1, "A:", "B"},
        {"AB", 0, nullptr, "AB"},
        {"Disk:Work:", 1, "Disk:Work:", ""},
    };
    for (const Case& c : cases) {
        Handle h = text(c.text), folder = nilhandle, leaf = nilhandle;
        EXPECT_EQ(handispath(h), c.ispath) << c.text;
        ASSERT_EQ(splitnames(h, &folder, &leaf), noErr);
        if (c.folder)
            EXPECT_EQ(take(folder), c.folder);
        else
            EXPECT_EQ(folder, nilhandle);
        EXPECT_EQ(take(leaf), c.leaf);
        DebugDisposeHandle(h);
    }
    Handle empty = text("");
    EXPECT_EQ(handispath(empty), 0);
    EXPECT_EQ(handispath(nilhandle), 0);
    DebugDisposeHandle(empty);
    Str255 folder, leaf;
    EXPECT_EQ(shortsplitnames(reinterpret_cast<ConstStr255Param>("\x0c"
                                                                 "Disk:a:b\rxyz"),
                              folder, leaf),
              1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(folder + 1), folder[0]), "Disk:a:");
    EXPECT_EQ(pathHasLongComponent(std::string(31, 'a').c_str()), 0);
    EXPECT_EQ(pathHasLongComponent(std::string(32, 'a').c_str()), 1);
    EXPECT_EQ(pathHasLongComponent(("Disk:" + std::string(32, 'a')).c_str()), 1);
    const std::string twenty(20, 'b');
    EXPECT_EQ(pathHasLongComponent((twenty + ":" + twenty + ":" + twenty).c_str()), 0);
}

}  // namespace
