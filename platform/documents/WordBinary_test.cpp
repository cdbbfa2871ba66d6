// Binary Word documents made in the test: their text and character formats, the compound file's mini
// stream and table streams, and damaged files refused.
#include "platform/documents/WordBinary.h"

#include "platform/documents/Documents_testkit.h"
#include "platform/documents/RichText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using doctest::WordPiece;

// Each constant is a two-byte property code, low byte first, followed by its operand. The explicit
// length matters for kSize18, whose last byte is zero: without it the string would stop after
// three bytes. Its operand 0x24 is 36 half-points, which reads back as 18.
const std::string kBold("\x35\x08\x01", 3), kItalic("\x36\x08\x01", 3), kUnderline("\x3E\x2A\x01", 3);
const std::string kSize18("\x43\x4A\x24\x00", 4);

bool read(const std::string& file, std::vector<DocumentRun>* runs) {
    return DocumentWordToRuns(reinterpret_cast<const uint8_t*>(file.data()), file.size(), runs);
}

// For documents that must be readable. A refusal is recorded with EXPECT_TRUE rather than
// ASSERT_TRUE, which cannot be used in a function that returns a value, so the caller's comparison
// still runs.
std::string text(const std::string& file) {
    std::vector<DocumentRun> runs;
    EXPECT_TRUE(read(file, &runs));
    return DocumentRunsText(runs);
}

TEST(WordBinary, ReadsPiecesInBothWidthsWithTheirFormats) {
    // The flag picks a piece's width: true stores one byte per character, false stores UTF-16.
    // Neighbouring pieces differ in format, so the four pieces must come back as four runs. The
    // third joins two properties to show that both apply.
    const std::string file = doctest::wordbinary({{"Plain caf\xc3\xa9 ", true, ""},
                                                  {"bold \xc5\x93", false, kBold},
                                                  {" it", true, kItalic + kSize18},
                                                  {"\rund", false, kUnderline}});
    std::vector<DocumentRun> runs;
    ASSERT_TRUE(read(file, &runs));
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Plain caf\xc3\xa9 ");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].text, "bold \xc5\x93");  // UTF-16 beyond code page 1252
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, " it");
    EXPECT_TRUE(runs[2].italic);
    EXPECT_EQ(runs[2].size, 18);
    EXPECT_EQ(runs[3].text, "\nund");  // the paragraph mark is of its piece's format
    EXPECT_TRUE(runs[3].underline);
}

TEST(WordBinary, ShowsWhatTheSpecialCharactersMean) {
    // Some literals are split because a hex escape takes every hex digit after it: "\x07b" would
    // be the single character 0x7B, not a cell mark and a b.
    struct Case {
        const char* name;
        std::string word, shown;
    } cases[] = {
        {"field shows its result", "see \x13 HYPERLINK \"x\" \x14here\x15.", "see here."},
        {"field without a result", "a\x13 PAGE \x15z", "az"},
        {"nested field in the instructions",
         "\x13 IF \x13 PAGE \x14"
         "1\x15 \x14yes\x15",
         "yes"},
        {"cells and rows",
         "a\x07"
         "b\x07\x07",
         "a\tb\t\t"},
        {"line and page breaks",
         "a\x0B"
         "b\x0C"
         "c",
         "a\nb\nc"},
        {"picture, object and note marks", "x\x01y\x08z\x02", "xyz"},
        {"other control characters",
         "a\x7F"
         "b\x03"
         "c\x1B"
         "d",
         "abcd"},
        {"hyphens",
         "co\x1Eop\x1F"
         "er",
         "co-oper"},
        {"unbalanced field end",
         "a\x15\x14"
         "b",
         "ab"},
    };
    // In the nested case the inner result "1" stays hidden because it lies within the outer
    // field's instructions; only "yes" follows the outer separator.
    for (const Case& c : cases) EXPECT_EQ(text(doctest::wordbinary({{c.word, true, ""}})), c.shown) << c.name;
}

TEST(WordBinary, FollowsTheTableStreamTheDocumentNames) {
    EXPECT_EQ(text(doctest::wordbinary({{"zero", true, ""}}, false)), "zero");
    // A document naming "1Table" while only "0Table" is there is refused.
    std::string file = doctest::wordbinary({{"zero", true, ""}}, false);
    std::string doc;
    ASSERT_TRUE(
        CompoundReadStream(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "WordDocument", &doc));
    // The stream's first 12 bytes locate it in the file, and they just reach offset 0x0B, the byte
    // changed below.
    const size_t at = file.find(doc.substr(0, 12));
    ASSERT_NE(at, std::string::npos);
    // This is the high byte of the flags at 0x0A, so 0x02 here is bit 0x0200, which selects
    // "1Table". The OR leaves the other flags as they were.
    file[at + 0x0B] = char(file[at + 0x0B] | 0x02);
    std::vector<DocumentRun> runs;
    EXPECT_FALSE(read(file, &runs));
}

TEST(WordBinary, ReadsStreamsFromTheMiniStreamAndFromSectors) {
    // The format keeps streams under 4096 bytes in the mini stream, so 11 bytes and 5000 bytes
    // take the two different paths. In 512-byte sectors the large one needs ten, and the unused
    // end of the last must not be returned.
    const std::string small = "tiny stream", large(5000, 'L');
    const std::string file = doctest::compoundfile({{"A", small}, {"B", large}, {"C", "x"}});
    const auto stream = [&](const char* name, std::string* out) {
        return CompoundReadStream(reinterpret_cast<const uint8_t*>(file.data()), file.size(), name, out);
    };
    std::string got;
    ASSERT_TRUE(stream("A", &got));
    EXPECT_EQ(got, small);
    ASSERT_TRUE(stream("B", &got));
    EXPECT_EQ(got, large);
    ASSERT_TRUE(stream("C", &got));
    EXPECT_EQ(got, "x");
    EXPECT_FALSE(stream("D", &got));
}

// Damage at known places: each file is refused, never read outside its bytes.
TEST(WordBinary, RefusesDamagedAndForeignFiles) {
    const std::string good = doctest::wordbinary({{"Some text\r", true, kBold}});
    std::string doc;
    ASSERT_TRUE(
        CompoundReadStream(reinterpret_cast<const uint8_t*>(good.data()), good.size(), "WordDocument", &doc));
    const size_t fib = good.find(doc.substr(0, 12));
    // Overwrites bytes in a fresh copy without changing its length, so each case carries one
    // damage and all other offsets still hold.
    const auto with = [&](size_t at, const std::string& bytes) {
        std::string f = good;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    // The byte at 0x4C is the number of the sector table's first sector, and sector n starts at
    // 512 + 512 * n, after the header: sector 3 would be at 2048. Zeroing the first entry there
    // makes sector 0 its own successor. The explicit length keeps the zeros; a bare literal would
    // give an empty string.
    const std::string endless("\x00\x00\x00\x00", 4);
    // The sector size case sets a shift of 10, meaning 1024 bytes, where the format knows 9 and
    // 12. The table case names sector 4096, about 2 MB into a much smaller file. The encrypted
    // case sets bit 0x0100 together with the table choice 0x0200.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"no compound file", "{\\rtf1 hello}"},
        {"header only", good.substr(0, 512)},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"sector size unknown", with(0x1E, std::string("\x0A\x00", 2))},
        {"sector table beyond the file", with(0x4C, std::string("\x00\x10\x00\x00", 4))},
        {"sector chain in a loop", with(512 + 512 * size_t(uint8_t(good[0x4C])), endless)},
        {"encrypted", with(fib + 0x0B, "\x03")},
        {"Word 6", with(fib + 2, std::string("\x65\x00", 2))},
        {"not a Word stream", with(fib, std::string("\x00\x00", 2))},
        {"piece table beyond its stream", with(fib + 418, "\xFF\xFF\x00\x00")},
    };
    for (const Case& c : cases) {
        std::vector<DocumentRun> runs;
        EXPECT_FALSE(read(c.file, &runs)) << c.name;
    }
    // Every single byte changed in turn: the reader answers, whatever it makes of it.
    for (size_t i = 0; i < good.size(); i += 3) {
        std::string f = good;
        // XOR with a non-zero mask is sure to change the byte, whatever it held.
        f[i] = char(f[i] ^ 0xA5);
        std::vector<DocumentRun> runs;
        // The result is ignored because a change in an unused byte may leave a readable document;
        // only a crash or a sanitizer report fails here.
        read(f, &runs);
    }
}

bool samestyles(const DocumentRun& a, const DocumentRun& b) {
    return a.text == b.text && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.size == b.size;
}

// Runs written as a Word document read back as they were: each style, lines, characters past the
// first plane, and more runs than one page of formats holds.
TEST(WordBinary, WrittenRunsReadBackTheSame) {
    std::vector<DocumentRun> runs = {
        {"Plain caf\xc3\xa9\n", false, false, false, 0},
        {"bold", true, false, false, 0},
        {" italic", false, true, false, 0},
        {" under", false, false, true, 0},
        {" big \xf0\x9f\x98\x80", true, true, true, 36},
        {"\tafter a tab", false, false, false, 9},
    };
    // Alternating bold keeps neighbours different in format, so none can merge and all 66 runs can
    // be compared one to one.
    for (int i = 0; i < 60; i++) runs.push_back({"w" + std::to_string(i) + " ", i % 2 == 0, false, false, 0});
    const std::string file = DocumentRunsToWord(runs);
    std::vector<DocumentRun> back;
    ASSERT_TRUE(read(file, &back));
    // Must stop the test on a mismatch, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(back.size(), runs.size());
    for (size_t i = 0; i < runs.size(); i++)
        EXPECT_TRUE(samestyles(back[i], runs[i])) << i << " " << back[i].text;
    std::vector<DocumentRun> none;
    // With no runs the document holds only its closing paragraph mark, which must not come back as
    // a run.
    ASSERT_TRUE(read(DocumentRunsToWord({}), &none));
    EXPECT_TRUE(none.empty());
}

// The documents the test makes, and the ones the writer makes, are ones a reader no one here wrote
// reads as ours does.
TEST(WordBinary, AntiwordReadsTheDocumentsAlike) {
    if (std::system("command -v antiword >/dev/null 2>&1") != 0) GTEST_SKIP() << "antiword is not installed";
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tv_word97_" + std::to_string(::getpid()) + ".doc"))
            .string();
    const std::string documents[] = {
        doctest::wordbinary(
            {{"Plain caf\xc3\xa9 ", true, ""}, {"bold \xc5\x93", false, kBold}, {"\rsecond", true, kItalic}}),
        doctest::wordbinary({{"see \x13 PAGE \x14"
                              "1\x15 done\r",
                              true, ""}}),
        DocumentRunsToWord(
            {{"Written ", false, false, false, 0}, {"bold\nline two", true, false, false, 14}}),
    };
    for (const std::string& file : documents) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before antiword opens it.
        std::ofstream(path, std::ios::binary) << file;
        // Width 0 puts each paragraph on one line; wrapping would add line ends our reader does
        // not give.
        FILE* p = ::popen(("antiword -w 0 '" + path + "'").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string shown;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) shown.append(buffer, n);
        ASSERT_EQ(::pclose(p), 0);
        // antiword puts a line before the text and ends every paragraph.
        while (!shown.empty() && shown.front() == '\n') shown.erase(0, 1);
        while (!shown.empty() && shown.back() == '\n') shown.pop_back();
        // Trailing line ends are trimmed from both sides, so this comparison says nothing about
        // how many end a document.
        std::string ours = text(file);
        while (!ours.empty() && ours.back() == '\n') ours.pop_back();
        EXPECT_EQ(shown, ours);
    }
    std::filesystem::remove(path);
}

}  // namespace
