// Field text files: the formats' bytes, the package, a refused format and an empty range.
#include "runtime/picturesio/textfileRT.h"

#include "platform/documents/Documents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/rtfreadRT.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The member keep is built before SetUp runs, so it holds the text engine seam as it was before
// startupkit::install put another in. Every file of a test goes into dir, which SetUp empties
// first and TearDown removes.
struct TextFiles : wetest::EngineFixture {
    std::filesystem::path dir;
    KeepState<TextEngineSeam*> keep{mainglobals.seams.textengine};
    void SetUp() override {
        wetest::EngineFixture::SetUp();
        startupkit::install({"textengineseam"});
        // The process id keeps test processes that run side by side out of each other's folders.
        dir = std::filesystem::temp_directory_path() / ("tvtextfiles" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        wetest::EngineFixture::TearDown();
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // Reads in binary, so that returns and zero bytes come back as written. A file that cannot be
    // opened reads as an empty string, so a test of an empty file has to ask for its existence
    // separately.
    static std::string read(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST_F(TextFiles, EachFormatWritesItsBytes) {
    // "Caf" then MacRoman e-acute (0x8E), a paragraph end, "ok".
    WEReference we = make(std::string("Caf\x8E\rok"));
    // The seven characters become eight bytes: 0x8E turns into C3 A9, and the return stays a
    // return.
    ASSERT_EQ(FSWESave(0, 7, path("a.txt"), kTextFileUTF8, 0, we, nullptr), 0);
    EXPECT_EQ(read(path("a.txt")), "Caf\xC3\xA9\rok");
    // The range ends before the return: two bytes of byte order mark and four characters of two
    // bytes make 10. The length is given because the text holds zero bytes, and the literal is
    // split because a C right after \xFE would be read as another hex digit.
    ASSERT_EQ(FSWESave(0, 4, path("a.utxt"), kTextFileUTF16, 0, we, nullptr), 0);
    EXPECT_EQ(read(path("a.utxt")), std::string("\xFF\xFE"
                                                "C\0a\0f\0\xE9\0",
                                                10));
    // Swapped, the mark and the character both turn round: FE FF, then 00 43.
    ASSERT_EQ(FSWESave(0, 1, path("b.utxt"), kTextFileUTF16, kTextFileSwapped, we, nullptr), 0);
    EXPECT_EQ(read(path("b.utxt")), std::string("\xFE\xFF\0C", 4));
    ASSERT_EQ(FSWESave(0, 7, path("a.text"), kTextFileText, 0, we, nullptr), 0);
    EXPECT_EQ(read(path("a.text")), "Caf\x8E\rok");
    // RTF writes the whole text whatever the range; the package holds the same RTF as TXT.rtf.
    ASSERT_EQ(FSWESave(2, 3, path("a.rtf"), kTextFileRTF, 0, we, nullptr), 0);
    const std::string rtf = read(path("a.rtf"));
    WEReference back = make("");
    Handle h = NewHandle(Size(rtf.size()));
    std::memcpy(HandlePtr(h), rtf.data(), rtf.size());
    ASSERT_EQ(RTFReadHandleCrutch(0, 0, back, h), 0);
    DisposeHandle(h);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(HandlePtr(WEGetText(back))), size_t(WEGetTextLength(back))),
        "Caf\x8E\rok\r");  // the RTF's last paragraph mark read back
    ASSERT_EQ(FSWESave(0, 7, path("a.rtfd"), kTextFileRTFD, 0, we, nullptr), 0);
    EXPECT_EQ(read(path("a.rtfd") + "/" + kRTFDText), rtf);
    // HTML over a longer file leaves only the page; its text is the field's.
    { std::ofstream(path("a.html")) << std::string(10000, 'x'); }
    ASSERT_EQ(FSWESave(0, 7, path("a.html"), kTextFileHTML, 0, we, nullptr), 0);
    const std::string page = read(path("a.html"));
    // Looks for a run of 21 x's, which only the old content can have; a single x may well stand in
    // the markup.
    EXPECT_EQ(page.find('x' + std::string(20, 'x')), std::string::npos);
    std::string shown;
    ASSERT_TRUE(DocumentHTMLToText(reinterpret_cast<const uint8_t*>(page.data()), page.size(), &shown));
    // The paragraph's return comes back from the page as a newline.
    EXPECT_EQ(shown, "Caf\xC3\xA9\nok");
    ASSERT_EQ(FSWESave(0, 7, path("a.webarchive"), kTextFileWebArchive, 0, we, nullptr), 0);
    const std::string archive = read(path("a.webarchive"));
    std::string xml;
    // The archive must parse as a binary property list; as XML its keys can be searched for as
    // plain text.
    ASSERT_TRUE(
        DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), &xml));
    EXPECT_NE(xml.find("WebMainResource"), std::string::npos);
    EXPECT_NE(xml.find("text/html"), std::string::npos);
}

TEST_F(TextFiles, AnEmptyRangeMakesAnEmptyFileAndAnUnknownFormatMakesNone) {
    WEReference we = make("text");
    ASSERT_EQ(FSWESave(2, 2, path("empty"), kTextFileText, 0, we, nullptr), 0);
    // Asked first, since read() would answer the same for a missing file.
    EXPECT_TRUE(std::filesystem::exists(path("empty")));
    EXPECT_EQ(std::filesystem::file_size(path("empty")), 0u);
    EXPECT_EQ(FSWESave(0, 4, path("none"), FourCC("????"), 0, we, nullptr), kErrNoImageImporter);
    EXPECT_FALSE(std::filesystem::exists(path("none")));
    // A folder in the way of the file: the file cannot be made.
    std::filesystem::create_directories(dir / "busy");
    // The range and the format are good here, so the error can come only from the folder.
    EXPECT_EQ(FSWESave(0, 4, path("busy"), kTextFileUTF8, 0, we, nullptr), kErrFileNotMade);
}
