// The text dropped files insert into script text, on a scratch folder of small files: paths by default,
// contents with the command and control keys.
#include "runtime/filesystem/dropRT.h"

#include "platform/files/Files.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct DropText : ::testing::Test {
    void SetUp() override {
        char tmpl[] = "/tmp/tvdropXXXXXX";
        dir = mkdtemp(tmpl);
        hfsdir = dir.substr(1) + ":";
        for (char& c : hfsdir)
            if (c == '/') c = ':';
        write("note.txt", "plain\nlines\n");
        write("page.html", "<p>Hello <b>there</b></p>");
        write("doc.rtf", "{\\rtf1 hi}");
        write("data.bin", std::string("\x00\x01\xff", 3));
        // UTF-16 little-endian with its mark: "é" and two lines.
        write("wide.txt", std::string("\xff\xfe\xe9\x00\n\x00x\x00", 8));
        write("bad.txtn", "no header here at all");
        write("clip.txtn", std::string("\0\0\0\0utxt\0\0\0\x03"
                                       "abcdef",
                                       18));
        mkdir((dir + "/Box").c_str(), 0700);
        mkdir((dir + "/Tool.app").c_str(), 0700);
        symlink((dir + "/note.txt").c_str(), (dir + "/link.txt").c_str());
        fill = NewHandle(0);
    }
    void TearDown() override {
        DisposeHandle(fill);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    // The text the item inserts, or "error N".
    std::string drop(const std::string& name, uint16_t keys, int32_t index = 0, int32_t count = 1) {
        DroppedFile item;
        item.posix = dir + "/" + name;
        item.keys = keys, item.index = index, item.count = count;
        const OSErr err = translatehfsproc(item, FourCC("TEXT"), fill);
        if (err) return "error " + std::to_string(err);
        return std::string(reinterpret_cast<const char*>(HandlePtr(fill)), size_t(GetHandleSize(fill)));
    }
    std::string dir, hfsdir;
    Handle fill = nilhandle;
};

TEST_F(DropText, PlainDropsInsertPaths) {
    struct Case {
        const char* name;
        uint16_t keys;
        std::string text;
    } cases[] = {
        {"note.txt", 0, hfsdir + "note.txt"},
        {"Box", 0, hfsdir + "Box:"},
        {"Tool.app", 0, hfsdir + "Tool.app"},
        {"note.txt", optionKey, dir + "/note.txt"},
        // A symbolic link stands for an alias: its own path, even with the command key.
        {"link.txt", cmdKey, hfsdir + "link.txt"},
        // A folder has no contents to insert.
        {"Box", cmdKey, hfsdir + "Box:"},
        // A package that is no RTFD document goes in by its path.
        {"Tool.app", cmdKey, hfsdir + "Tool.app"},
    };
    for (const Case& c : cases) EXPECT_EQ(drop(c.name, c.keys), c.text) << c.name << " " << c.keys;
}

TEST_F(DropText, SeveralItemsComeOnePerLine) {
    std::string all;
    for (int32_t i = 0; i < 3; i++) all += drop(i == 1 ? "page.html" : "note.txt", 0, i, 3);
    EXPECT_EQ(all, hfsdir + "note.txt\r" + hfsdir + "page.html\r" + hfsdir + "note.txt");
    // Several items never insert contents.
    EXPECT_EQ(drop("note.txt", cmdKey, 0, 2), hfsdir + "note.txt");
}

TEST_F(DropText, ContentsWithTheCommandAndControlKeys) {
    ASSERT_EQ(bindbridgefortests(), 0);  // the document conversions
    struct Case {
        const char* name;
        uint16_t keys;
        std::string text;
    } cases[] = {
        // Command: text in the encoding found, returns for line ends.
        {"note.txt", cmdKey, "plain\rlines\r"},
        {"wide.txt", cmdKey, "\x8e\rx"},
        // Command alone reads an HTML or RTF document's source; with shift, the text it shows.
        {"page.html", cmdKey, "<p>Hello <b>there</b></p>"},
        {"page.html", cmdKey | shiftKey, "Hello there"},
        {"doc.rtf", cmdKey, "{\\rtf1 hi}"},
        {"doc.rtf", cmdKey | shiftKey, "hi"},
        // Control: the raw bytes of any single file, text or not.
        {"data.bin", controlKey, std::string("\x00\x01\xff", 3)},
        {"note.txt", controlKey, "plain\nlines\n"},
        // A text clipping's header gives the length of its text; a file without one is read whole.
        {"clip.txtn", cmdKey, "abc"},
        {"bad.txtn", cmdKey, "no header here at all"},
    };
    for (const Case& c : cases) EXPECT_EQ(drop(c.name, c.keys), c.text) << c.name << " " << c.keys;
}

TEST_F(DropText, WrongFlavourMissingItemAndNoHandle) {
    DroppedFile item;
    item.posix = dir + "/note.txt";
    EXPECT_EQ(translatehfsproc(item, FourCC("PICT"), fill), kErrBadFlavour);
    EXPECT_EQ(translatehfsproc(item, FourCC("TEXT"), nilhandle), noErr);
    item.posix = dir + "/gone";
    EXPECT_EQ(translatehfsproc(item, FourCC("TEXT"), fill), fnfErr);
}

}  // namespace
