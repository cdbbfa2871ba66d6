/*
 * Checks the RTF reader against hand-written RTF, then sends runs through each written format and
 * back, comparing them as short strings that show style, size and text. The runs are brought to a
 * common form first, since writers and readers may split the same text differently. Further tests
 * look inside the zip archives that the .odt and .docx writers make, and give the readers damaged
 * or oversized ones. Where pandoc, unzip or xmllint is installed, those programs check the results
 * too; otherwise that part is skipped.
 */
#include "platform/documents/RichText.h"
#include "platform/documents/ZipArchive.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads RTF that is expected to be accepted; on a refusal the message shows the RTF itself.
std::vector<DocumentRun> rtfruns(const std::string& rtf) {
    std::vector<DocumentRun> runs;
    EXPECT_TRUE(DocumentRTFToRuns(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), &runs)) << rtf;
    return runs;
}

// The runs with the default size made explicit and neighbours of one style joined, for comparing what
// different writers split differently.
std::vector<DocumentRun> normal(std::vector<DocumentRun> runs) {
    std::vector<DocumentRun> out;
    for (DocumentRun& r : runs) {
        // The RTF writer starts documents at 12 points, so a run of size 0 comes back as 12 and
        // the two must compare equal.
        if (r.size == 0) r.size = 12;
        if (!out.empty() && out.back().bold == r.bold && out.back().italic == r.italic &&
            out.back().underline == r.underline && out.back().size == r.size)
            out.back().text += r.text;
        else
            out.push_back(r);
    }
    return out;
}

// Writes a run as its style letters, size and text, so a bold 12-point "x" is "[b12:x]", and a
// failed comparison can be read directly.
std::string describe(const std::vector<DocumentRun>& runs) {
    std::string s;
    for (const DocumentRun& r : runs)
        s += "[" + std::string(r.bold ? "b" : "") + (r.italic ? "i" : "") + (r.underline ? "u" : "") +
             std::to_string(r.size) + ":" + r.text + "]";
    return s;
}

TEST(RichText, ReadsRTF) {
    const std::vector<DocumentRun> runs =
        rtfruns("{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}"
                "{\\*\\generator Someone;}\\f0\\fs24 Plain {\\b bold}\\par\n{\\i\\fs36 big "
                "caf\\'e9 \\u8364?}\\tab {\\ul under\\ulnone  not}\\line \\{x\\}\\\\}");
    EXPECT_EQ(
        describe(runs),
        "[12:Plain ][b12:bold][12:\n][i18:big caf\xC3\xA9 \xE2\x82\xAC][12:\t][u12:under][12: not\n{x}\\]");
    // A "\uN" beyond the first plane comes as two halves; "\ucN" says how many stand-ins follow.
    EXPECT_EQ(DocumentRunsText(rtfruns("{\\rtf1\\uc2 \\u-10179\\'3f\\'3f\\u-8704??x}")), "\xF0\x9F\x98\x80x");
    std::vector<DocumentRun> none;
    EXPECT_FALSE(DocumentRTFToRuns(reinterpret_cast<const uint8_t*>("plain"), 5, &none));
    std::string deep = "{\\rtf1";
    // Together with the outer group this opens 258 groups, and the reader refuses at the 257th.
    for (int i = 0; i < kRTFDepthMost + 1; i++) deep += "{";
    EXPECT_FALSE(DocumentRTFToRuns(reinterpret_cast<const uint8_t*>(deep.data()), deep.size(), &none));
    EXPECT_EQ(DocumentRunsText(rtfruns("{\\rtf1 a\x01\x7F\tb}")), "a\tb");  // raw control bytes are no text
    const std::string cut = "{\\rtf1 abc\\";  // ends inside a control word: the text so far
    EXPECT_TRUE(DocumentRTFToRuns(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), &none));
    EXPECT_EQ(DocumentRunsText(none), "abc");
}

// Each format that shares the runs' styles keeps the text and the styles through a round trip from RTF.
TEST(RichText, RoundTripsKeepTextAndStyles) {
    // Covers single styles, all three at once, sizes given and not given, characters that XML must
    // escape, characters of two and three bytes, a tab and doubled spaces.
    const std::vector<DocumentRun> original = {
        {"Plain text,  two spaces\ta tab, ", false, false, false, 0},
        {"bold", true, false, false, 0},
        {" and ", false, false, false, 0},
        {"italic", false, true, false, 0},
        {"\n", false, false, false, 0},
        {"underlined", false, false, true, 14},
        {" b&i<u> \xC3\xA9t\xC3\xA9 \xE2\x82\xAC", true, true, true, 18},
        {"\n", false, false, false, 0},  // the readers give line ends the plain style
        {"last line", false, false, false, 10},
    };
    // RTF is checked by itself first, because the runs read from it are what the other writers are
    // given below.
    const std::string rtf = DocumentRunsToRTF(original);
    const std::vector<DocumentRun> fromrtf = rtfruns(rtf);
    EXPECT_EQ(describe(normal(fromrtf)), describe(normal(original)));
    struct Format {
        const char* name;
        std::string (*write)(const std::vector<DocumentRun>&);
        bool (*read)(const uint8_t*, size_t, std::vector<DocumentRun>*);
        bool spaces;  // keeps runs of spaces and tabs (HTML makes them one space)
    } kFormats[] = {
        {"html", DocumentRunsToHTML, DocumentHTMLToRuns, false},
        {"docx", DocumentRunsToWordXML, DocumentWordXMLToRuns, true},
        {"odt", DocumentRunsToOpenDocument, DocumentOpenDocumentToRuns, true},
    };
    // What HTML is expected to give back: a tab becomes a space, and a space or tab after a space
    // is dropped. "text,  two spaces\ta tab" becomes "text, two spaces a tab". This is done within
    // one run at a time, which is enough because no run here starts with a space after one that
    // ends with a space.
    std::vector<DocumentRun> collapsed = original;
    for (DocumentRun& r : collapsed) {
        std::string t;
        for (char c : r.text)
            if (!((c == ' ' || c == '\t') && !t.empty() && t.back() == ' ')) t += c == '\t' ? ' ' : c;
        r.text = t;
    }
    for (const Format& f : kFormats) {
        const std::string doc = f.write(fromrtf);
        std::vector<DocumentRun> back;
        ASSERT_TRUE(f.read(reinterpret_cast<const uint8_t*>(doc.data()), doc.size(), &back)) << f.name;
        // Another pass through RTF gives a size of 12 to runs the format's reader left at 0, and
        // shows that those runs can be written again.
        const std::vector<DocumentRun> again = rtfruns(DocumentRunsToRTF(back));
        EXPECT_EQ(describe(normal(again)), describe(normal(f.spaces ? original : collapsed))) << f.name;
    }
}

TEST(RichText, OpenDocumentIsAZipOfItsParts) {
    const std::string odt = DocumentRunsToOpenDocument({{"x", false, true, false, 0}});
    // The media type comes first and stored, so that a reader finds it at a fixed place.
    EXPECT_EQ(odt.compare(30, 8, "mimetype"), 0);
    // A zip member's local header is 30 bytes, followed by its name. The name has 8 characters, so
    // the data starts at 38, and finding the 39 characters of the type there unchanged shows that
    // they are not compressed.
    EXPECT_EQ(odt.compare(38, 39, "application/vnd.oasis.opendocument.text"), 0);
    std::string part;
    // content.xml is last in the list so that `part` still holds it for the check of the italic
    // style after the loop.
    for (const char* name : {"mimetype", "META-INF/manifest.xml", "styles.xml", "content.xml"})
        EXPECT_TRUE(ZipReadMember(reinterpret_cast<const uint8_t*>(odt.data()), odt.size(), name, &part))
            << name;
    EXPECT_NE(part.find("fo:font-style=\"italic\""), std::string::npos);
    // A damaged archive, or one whose content is no XML, reads as nothing.
    std::vector<DocumentRun> runs;
    // A zip archive keeps its directory at the end, so the first half of one has none.
    const std::string cut = odt.substr(0, odt.size() / 2);
    EXPECT_FALSE(DocumentOpenDocumentToRuns(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), &runs));
    // The archive itself is sound here; the refusal has to come from the unfinished tag in its
    // content.
    const std::string notxml = ZipWrite({{"content.xml", "<office:document"}});
    EXPECT_FALSE(
        DocumentOpenDocumentToRuns(reinterpret_cast<const uint8_t*>(notxml.data()), notxml.size(), &runs));
    // A small archive whose content expands past the limit (a zip bomb) is refused, as for Word XML.
    const std::string bomb = ZipWrite({{"content.xml", std::string(kZipMemberMost + 1, ' ')},
                                       {"word/document.xml", std::string(kZipMemberMost + 1, ' ')}});
    // Makes sure that the archive is small in itself, so that the refusals below come from the
    // expanded size, one byte over the limit.
    ASSERT_LT(bomb.size(), kZipMemberMost / 100);
    const auto* b = reinterpret_cast<const uint8_t*>(bomb.data());
    EXPECT_FALSE(DocumentOpenDocumentToRuns(b, bomb.size(), &runs));
    EXPECT_FALSE(DocumentWordXMLToRuns(b, bomb.size(), &runs));
}

TEST(RichText, PandocReadsTheOpenDocument) {
    if (std::system("command -v pandoc >/dev/null") != 0) GTEST_SKIP() << "pandoc is not installed";
    const std::string odt = DocumentRunsToOpenDocument(
        {{"bold", true, false, false, 0}, {" ", false, false, false, 0}, {"slanted", false, true, false, 0}});
    // The process number in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tvodt-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before pandoc opens it.
    std::ofstream(dir / "a.odt", std::ios::binary) << odt;
    const std::string d = dir.string();
    ASSERT_EQ(std::system(("pandoc " + d + "/a.odt -t markdown -o " + d + "/a.md 2>" + d + "/err").c_str()),
              0);
    std::ifstream f(dir / "a.md");
    std::string md((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The space between the words is a run by itself and is written as a text:s element; pandoc's
    // output shows that it counts as a space.
    EXPECT_EQ(md, "**bold** *slanted*\n");
    std::filesystem::remove_all(dir);
}

TEST(RichText, WordDocumentIsAZipOfItsParts) {
    const std::string docx = DocumentRunsToWordXML({{"a\tb", true, false, false, 0}});
    const auto* p = reinterpret_cast<const uint8_t*>(docx.data());
    std::string part;
    // word/document.xml comes last, so `part` holds the body for the two checks that follow.
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml"})
        EXPECT_TRUE(ZipReadMember(p, docx.size(), name, &part)) << name;
    EXPECT_NE(part.find("<w:b/>"), std::string::npos);
    EXPECT_NE(part.find("<w:tab/>"), std::string::npos);
    std::string text;
    EXPECT_TRUE(DocumentWordXMLToText(p, docx.size(), &text));
    // The tab was written as an element between two texts and must come back as a character in its
    // place.
    EXPECT_EQ(text, "a\tb");
    // Other programs' readers take it: unzip tests the archive, xmllint the XML of each part.
    if (std::system("command -v unzip >/dev/null && command -v xmllint >/dev/null") != 0)
        GTEST_SKIP() << "unzip or xmllint is not installed";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tvdocx-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.docx", std::ios::binary) << docx;
    const std::string d = dir.string();
    EXPECT_EQ(std::system(("unzip -tq " + d + "/a.docx >/dev/null").c_str()), 0);
    // The quotes keep the shell from reading the brackets in the name as a pattern. With --noout
    // xmllint prints no document and answers through its exit status whether the parts are
    // well-formed.
    EXPECT_EQ(
        std::system(("cd " + d + " && unzip -q a.docx && xmllint --noout '[Content_Types].xml' _rels/.rels " +
                     "word/document.xml")
                        .c_str()),
        0);
    std::filesystem::remove_all(dir);
}

}  // namespace
