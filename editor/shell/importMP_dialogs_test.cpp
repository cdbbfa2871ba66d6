// The graphic import: a chosen picture file on the clipboard as a picture and as objects, or the
// message of what went wrong; the private clipboards emptied once a file is chosen.
#include "editor/shell/importMP_dialogs.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/import_testkit.h"
#include "editor/store/store_testkit.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/toolbox/Scrap.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace pellamy {
namespace {

// These sit at namespace scope so that the captureless hook lambdas set in SetUp can change them.
int kills = 0, reads = 0;

// Drives the graphic import with scripted dialog answers and real files in a scratch folder, then
// checks the current scrap and how often the clipboard hooks ran.
struct GraphicImport : EditorStoreFixture {
    ScratchFolder folder;
    DialogAnswers answer;
    std::string picture;  // the bytes of a small picture
    void SetUp() override {
        EditorStoreFixture::SetUp();
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
        editorglobals.hooks.clipboards.killall = [] { kills++; };
        editorglobals.hooks.clipboards.readdesk = [] { reads++; };
        kills = reads = 0;
        // Four pixels of 4 bytes make the 16 bytes per row passed below, for 3 rows.
        std::vector<uint32_t> pixels(4 * 3, 0x00FF8000);
        PicHandle pic{};
        ASSERT_EQ(PictFromPixels(reinterpret_cast<const uint8_t*>(pixels.data()), 4, 3, 16, &pic), noErr);
        // The bytes are copied out before KillPicture releases the handle, so each test can build
        // its own files from them.
        picture.assign(reinterpret_cast<const char*>(HandlePtr(pic)), size_t(GetHandleSize(pic)));
        KillPicture(pic);
        ClearCurrentScrap();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
        return folder.file(name);
    }
    // The size of a flavor on the current scrap; a missing flavor and an empty one both give 0.
    Size flavor(ScrapFlavorType type) {
        ScrapRef scrap = 0;
        Size size = 0;
        GetCurrentScrap(&scrap);
        return GetScrapFlavorSize(scrap, type, &size) == noErr ? size : 0;
    }
};

TEST_F(GraphicImport, AnImageOrAPictureFileGoesOnTheClipboardAsPICTAndTIFF) {
    PicHandle pic{};
    Handle h = NewHandle(Size(picture.size()));
    std::memcpy(HandlePtr(h), picture.data(), picture.size());
    pic = h;
    std::string png;
    ASSERT_EQ(PictureToPNG(pic, &png), noErr);
    KillPicture(pic);
    const std::string files[] = {write("Dot.png", png), write("Dot.pict", std::string(512, '\0') + picture)};
    for (const std::string& f : files) {
        // Without this, flavors left by the first file could satisfy the checks for the second.
        ClearCurrentScrap();
        answer(f + "\n\n");
        importgraphic();
        EXPECT_NE(answer.written().find("The picture is on the clipboard."), std::string::npos) << f;
        EXPECT_GT(flavor(kScrapFlavorTypePicture), 0) << f;
        EXPECT_GT(flavor(kScrapFlavorTypeTIFF), 0) << f;
    }
    // The picture file's picture is the file after its header.
    EXPECT_EQ(flavor(kScrapFlavorTypePicture), Size(picture.size()));
    // The counters run on through the loop: two files, one call of each hook per file.
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(reads, 2);
}

TEST_F(GraphicImport, FilesThatGiveNoPictureAnswerTheirMessagesAndLeaveTheClipboard) {
    // A PNG signature with no image behind it, plain text under a picture's extension, and a
    // 512-byte header with no picture after it.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"Bad.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not an image", "can't be imported"},
        {"Words.gif", "plain words", "can't read pictures of this kind"},
        {"Short.pict", std::string(512, '\0'), "can't be read"},
    };
    for (const Case& c : cases) {
        ClearCurrentScrap();
        kills = reads = 0;
        answer(write(c.name, c.bytes) + "\n\n");
        importgraphic();
        EXPECT_NE(answer.written().find(c.message), std::string::npos) << c.name;
        EXPECT_EQ(flavor(kScrapFlavorTypePicture), 0) << c.name;
        // The private clipboards are emptied even when the import then fails, but the desk scrap
        // is read back only after a success.
        EXPECT_EQ(kills, 1) << c.name;
        EXPECT_EQ(reads, 0) << c.name;
    }
    // No file chosen: nothing is emptied.
    kills = 0;
    answer("");
    EXPECT_EQ(importgraphic(), 0);
    EXPECT_EQ(kills, 0);
}

TEST_F(GraphicImport, TheChosenFileCanBeAskedForAsAnHFSPath) {
    // One byte that is no picture is enough, since choosing a file does not decode it.
    const std::string f = write("Leaf.png", "x");
    answer(f + "\n");
    FSRef ref{};
    Handle path{};
    ASSERT_EQ(askuserforgraphicfile(&ref, &path), 1);
    const std::string hfs(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
    // ":Leaf.png" is 9 characters; a path shorter than that would make substr throw.
    EXPECT_EQ(hfs.substr(hfs.size() - 9), ":Leaf.png");
    EXPECT_EQ(hfs.find('/'), std::string::npos);
    // The path handle belongs to the caller.
    DisposeHandle(path);
    // A file of another kind is not offered.
    answer(write("Notes.txt", "x") + "\n");
    EXPECT_EQ(askuserforgraphicfile(&ref, nullptr), 0);
}

}  // namespace
}  // namespace pellamy
