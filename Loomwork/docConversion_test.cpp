/*
 * Runs the document conversion members on small documents and checks what comes back. The
 * assertions at the top work at compile time: they compare the type of a member with that of the
 * field of the same name in CocoaProcs. The tests then feed the result of one conversion into
 * another, for example RTF to Word XML to RTF to plain text, so that writers and readers are
 * checked against each other. Results pass through bytes() or text(), which copy them and release
 * them, so a result can be read only once. Expected failures are compared with NULL directly,
 * without those helpers.
 */
#include "Loomwork/LoomworkExports.h"
#include "platform/documents/Documents_testkit.h"
#include "platform/documents/RTFDPackage.h"
#include "platform/documents/WebArchive.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <type_traits>

// Return type and parameter types must match exactly, since is_same_v allows no conversion:
// CFIndex against another integer type of a different kind stops the build, with the member's name
// as the message.
#define SAME_SLOT(name) static_assert(std::is_same_v<decltype(&::name), decltype(CocoaProcs::name)>, #name)
SAME_SLOT(CreateHTMLFromRTFData);
SAME_SLOT(CreateWordXMLFromRTFData);
SAME_SLOT(CreateRTFDataFromWordXMLData);
SAME_SLOT(CreateRawTextFromRTFData);
SAME_SLOT(CreateRawTextFromWordXMLData);
SAME_SLOT(CreateRawTextFromHTML);
SAME_SLOT(CreateRawTextFromWordData);
SAME_SLOT(CreateRTFDataFromWordData);
SAME_SLOT(CreateRTFDPackageFromWordData);
SAME_SLOT(CreateRTFDPackageFromWordXML);
SAME_SLOT(CreateRawTextFromPDFData);
SAME_SLOT(CreateRTFDataFromPDFData);
SAME_SLOT(CreateRTFDPackageFromPDF);
SAME_SLOT(CreateRTFDataFromHTML);
SAME_SLOT(CreateRTFDPackageFromHTML);
SAME_SLOT(CreateRTFDPackageFromHTMLAndBase);
SAME_SLOT(CreateRawTextFromWebArchive);
SAME_SLOT(CreateRTFDPackageFromWebArcData);
SAME_SLOT(CreateRTFDPackageFromWebArchive);
SAME_SLOT(CreateWebArchiveFromRTFData);
SAME_SLOT(CreateWordXMLFromRTFDPackage);
SAME_SLOT(CreateHTMLFromRTFDPackage);
SAME_SLOT(CreateWebArchiveFromRTFDPackage);
SAME_SLOT(TempRTFDPathName);
SAME_SLOT(CreateWordDataFromRTFData);
SAME_SLOT(CreateWordDataFromRTFDPackage);

namespace {

// Takes over the reference: the bytes are copied into the string before the release, as the
// pointer belongs to the data object. There is no check for NULL, so this is for calls that must
// succeed.
std::string bytes(CFDataRef d) {
    std::string s(reinterpret_cast<const char*>(CFDataGetBytePtr(d)), size_t(CFDataGetLength(d)));
    CFRelease(d);
    return s;
}

// Also takes over the reference. The buffer holds 255 bytes of UTF-8 and the closing zero; a
// longer text makes CFStringGetCString answer false, which fails the test. Keep sample texts below
// that, or enlarge the buffer.
std::string text(CFStringRef s) {
    char buffer[256];
    EXPECT_TRUE(CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8));
    CFRelease(s);
    return buffer;
}

// Borrows the string's storage. With a literal as argument the temporary string lives until the
// end of the full expression, which covers the call it is passed to; do not keep the pointer in a
// variable there.
const uint8_t* at(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The escape \'e9 is one byte in the RTF and must come out as the two UTF-8 bytes C3 A9, and \par
// as one line feed. Plain text loses the styles, so bold is looked for in the HTML itself.
TEST(DocConversionExports, RTFThroughHTMLAndWordXML) {
    const std::string rtf = "{\\rtf1\\ansi Hello {\\b bold} caf\\'e9\\par second}";
    const std::string html = bytes(CreateHTMLFromRTFData(at(rtf), CFIndex(rtf.size())));
    EXPECT_NE(html.find("<b>bold</b>"), std::string::npos) << html;
    EXPECT_EQ(text(CreateRawTextFromHTML(at(html), CFIndex(html.size()))), "Hello bold caf\xC3\xA9\nsecond");
    const std::string docx = bytes(CreateWordXMLFromRTFData(at(rtf), CFIndex(rtf.size())));
    EXPECT_EQ(text(CreateRawTextFromWordXMLData(at(docx), CFIndex(docx.size()))),
              "Hello bold caf\xC3\xA9\nsecond");
    const std::string back = bytes(CreateRTFDataFromWordXMLData(at(docx), CFIndex(docx.size())));
    EXPECT_EQ(text(CreateRawTextFromRTFData(at(back), CFIndex(back.size()))),
              "Hello bold caf\xC3\xA9\nsecond");
}

TEST(DocConversionExports, NoBytesOrNoDocumentIsNull) {
    // The length is positive here, so only the pointer check can refuse it; the next call has a
    // good pointer and document, so only the length check can.
    EXPECT_EQ(CreateHTMLFromRTFData(nullptr, 5), nullptr);
    EXPECT_EQ(CreateHTMLFromRTFData(at("{\\rtf1}"), 0), nullptr);
    EXPECT_EQ(CreateRawTextFromRTFData(at("not rtf"), 7), nullptr);
    EXPECT_EQ(CreateRTFDataFromWordXMLData(at("PK\x03\x04broken"), 10), nullptr);
    EXPECT_EQ(CreateWordXMLFromRTFData(at("nothing"), 7), nullptr);
}

// Each test's packages go into a temporary folder of its own.
struct DocPackages : ::testing::Test {
    std::filesystem::path folder;
    // The folder must be both empty and the one where conversions make their packages:
    // packagetext() compares the parent path with it, and one test expects it to be still empty
    // after failures.
    void SetUp() override { folder = doctest::entertmpdir("tv_lwpackages_"); }
    void TearDown() override { doctest::leavetmpdir(folder); }
    // The package a member made: in the folder, named by "%8lu.rtfd"; its RTF's text.
    std::string packagetext(CFStringRef path) {
        EXPECT_NE(path, nullptr);
        // Ends here with a text no sample holds, so the caller's comparison fails too and text()
        // is not given NULL.
        if (!path) return "<none>";
        // text() releases the path, so only the copy in p may be used from here on.
        const std::filesystem::path p(text(path));
        EXPECT_EQ(p.parent_path(), folder);
        // Eight places and the five characters of ".rtfd" make 13: "42" needs six spaces before
        // it. Ten digits give 15 characters, which is why the size is a lower bound.
        EXPECT_TRUE(std::regex_match(p.filename().string(), std::regex(" *[0-9]{1,10}\\.rtfd")) &&
                    p.filename().string().size() >= 13)
            << p;
        std::string rtf;
        EXPECT_TRUE(DocumentReadPackage(p.string(), &rtf)) << p;
        return text(CreateRawTextFromRTFData(at(rtf), CFIndex(rtf.size())));
    }
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The stream is a temporary, closed at the end of this statement, so the whole content is
        // written before a conversion opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(DocPackages, WordDocumentsGiveTextRTFAndPackages) {
    const std::string doc =
        doctest::wordbinary({{"Old ", true, ""}, {"Word", true, std::string("\x35\x08\x01", 3)}});
    const CFIndex n = CFIndex(doc.size());
    EXPECT_EQ(text(CreateRawTextFromWordData(at(doc), n)), "Old Word");
    const std::string rtf = bytes(CreateRTFDataFromWordData(at(doc), n));
    EXPECT_NE(rtf.find("{\\b Word}"), std::string::npos) << rtf;
    const std::string damaged = doc.substr(0, doc.size() / 2);
    EXPECT_EQ(CreateRawTextFromWordData(at(damaged), CFIndex(damaged.size())), nullptr);
    EXPECT_EQ(CreateRTFDPackageFromWordData(at(damaged), CFIndex(damaged.size())), nullptr);
    // Must stand before the first successful package. It shows that a document that cannot be read
    // fails before anything is made on disk.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(packagetext(CreateRTFDPackageFromWordData(at(doc), n)), "Old Word");
    // And back: RTF into a Word document that reads as the RTF did.
    const std::string back = "{\\rtf1 Back {\\i to} Word\\par two}";
    const std::string word = bytes(CreateWordDataFromRTFData(at(back), CFIndex(back.size())));
    EXPECT_EQ(text(CreateRawTextFromWordData(at(word), CFIndex(word.size()))), "Back to Word\ntwo");
    const std::string docx = doctest::worddocument("<w:p><w:r><w:t>New Word</w:t></w:r></w:p>");
    EXPECT_EQ(packagetext(CreateRTFDPackageFromWordXML(at(docx), CFIndex(docx.size()))), "New Word");
}

TEST_F(DocPackages, PDFDataAndFilesInTheirPathEncoding) {
    const std::string pdf = doctest::onepagepdf("Page text");
    EXPECT_EQ(text(CreateRawTextFromPDFData(at(pdf), CFIndex(pdf.size()))), "Page text");
    const std::string rtf = bytes(CreateRTFDataFromPDFData(at(pdf), CFIndex(pdf.size())));
    EXPECT_EQ(text(CreateRawTextFromRTFData(at(rtf), CFIndex(rtf.size()))), "Page text");
    // Pages follow one another with nothing between them.
    const std::string two = doctest::pagespdf({"One", "Two"});
    EXPECT_EQ(text(CreateRawTextFromPDFData(at(two), CFIndex(two.size()))), "OneTwo");
    const std::string blank = doctest::onepagepdf("");
    // A page without text is still a document: pdfruns succeeds with no runs, which gives an empty
    // string and not NULL.
    EXPECT_EQ(text(CreateRawTextFromPDFData(at(blank), CFIndex(blank.size()))), "");
    // The file's path in Mac OS Roman: "\x8E" is the e with an acute accent.
    file("caf\xC3\xA9.pdf", pdf);
    const std::string roman = (folder / "caf\x8E.pdf").string(), utf8 = (folder / "caf\xC3\xA9.pdf").string();
    EXPECT_EQ(packagetext(CreateRTFDPackageFromPDF(at(roman), CFIndex(roman.size()))), "Page text");
    EXPECT_EQ(CreateRTFDPackageFromPDF(at(utf8), CFIndex(utf8.size())), nullptr);
    EXPECT_EQ(CreateRawTextFromPDFData(at("%PDF-1.4 broken"), 15), nullptr);
}

TEST_F(DocPackages, WebArchivesInAndOut) {
    std::vector<uint8_t> archive;
    ASSERT_TRUE(DocumentWebArchive("<p>Archived <b>page</b></p>", &archive));
    const std::string web(archive.begin(), archive.end());
    EXPECT_EQ(text(CreateRawTextFromWebArchive(at(web), CFIndex(web.size()))), "Archived page");
    // This member uses the web archive reader alone, while the one above chooses a reader by the
    // document's first bytes.
    EXPECT_EQ(packagetext(CreateRTFDPackageFromWebArcData(at(web), CFIndex(web.size()))), "Archived page");
    // The automatic reader takes other documents too, and nothing it does not know.
    const std::string rtf = "{\\rtf1 plain {\\i rtf}}";
    EXPECT_EQ(text(CreateRawTextFromWebArchive(at(rtf), CFIndex(rtf.size()))), "plain rtf");
    // Begins with no known signature and no "<", so no reader is tried.
    EXPECT_EQ(CreateRawTextFromWebArchive(at("just words"), 10), nullptr);
    // A file's path in UTF-8; a file of no known document still gives a package, of nothing.
    const std::string path = file("p\xC3\xA4ge.webarchive", web), junk = file("junk.webarchive", "junk");
    EXPECT_EQ(packagetext(CreateRTFDPackageFromWebArchive(at(path), CFIndex(path.size()))), "Archived page");
    EXPECT_EQ(packagetext(CreateRTFDPackageFromWebArchive(at(junk), CFIndex(junk.size()))), "");
    const std::string missing = (folder / "missing").string(),
                      roman = (folder / "p\x8Age.webarchive").string();
    EXPECT_EQ(CreateRTFDPackageFromWebArchive(at(missing), CFIndex(missing.size())), nullptr);
    // 8A is a continuation byte with no lead byte before it, so the path fails as UTF-8 before any
    // file is looked for; the missing file above has a valid path and fails on reading.
    EXPECT_EQ(CreateRTFDPackageFromWebArchive(at(roman), CFIndex(roman.size())), nullptr);
    // And back: RTF into a web archive whose page shows the text.
    const std::string out = bytes(CreateWebArchiveFromRTFData(at(rtf), CFIndex(rtf.size())));
    // This signature is what sends the bytes to the web archive reader in the next check.
    EXPECT_EQ(out.compare(0, 8, "bplist00"), 0);
    EXPECT_EQ(text(CreateRawTextFromWebArchive(at(out), CFIndex(out.size()))), "plain rtf");
}

TEST_F(DocPackages, HTMLIntoPackagesAndPackagesIntoDocuments) {
    const std::string html = "<p>Line <i>one</i></p><p>two</p>";
    EXPECT_EQ(packagetext(CreateRTFDPackageFromHTML(at(html), CFIndex(html.size()))), "Line one\ntwo");
    // The base changes nothing in the result, and below it does not make up for missing bytes.
    EXPECT_EQ(packagetext(CreateRTFDPackageFromHTMLAndBase(at(html), CFIndex(html.size()), at("/tmp"), 4)),
              "Line one\ntwo");
    EXPECT_EQ(CreateRTFDPackageFromHTMLAndBase(nullptr, 0, at("/tmp"), 4), nullptr);
    const std::string rtf = bytes(CreateRTFDataFromHTML(at(html), CFIndex(html.size())));
    EXPECT_EQ(text(CreateRawTextFromRTFData(at(rtf), CFIndex(rtf.size()))), "Line one\ntwo");

    // A package the caller writes at the path it was given.
    const std::string package = text(TempRTFDPathName());
    // The folder has to exist already, because the next line only creates a file in it.
    EXPECT_TRUE(std::filesystem::is_directory(package));
    std::ofstream(package + "/TXT.rtf") << "{\\rtf1 {\\b Packed} text}";
    // From here the members get the package's path and its length, not a document's bytes.
    const CFIndex n = CFIndex(package.size());
    const std::string docx = bytes(CreateWordXMLFromRTFDPackage(at(package), n));
    EXPECT_EQ(text(CreateRawTextFromWordXMLData(at(docx), CFIndex(docx.size()))), "Packed text");
    const std::string page = bytes(CreateHTMLFromRTFDPackage(at(package), n));
    EXPECT_NE(page.find("<b>Packed</b>"), std::string::npos) << page;
    const std::string word = bytes(CreateWordDataFromRTFDPackage(at(package), n));
    EXPECT_EQ(text(CreateRawTextFromWordData(at(word), CFIndex(word.size()))), "Packed text");
    const std::string web = bytes(CreateWebArchiveFromRTFDPackage(at(package), n));
    EXPECT_EQ(text(CreateRawTextFromWebArchive(at(web), CFIndex(web.size()))), "Packed text");
    const std::string none = (folder / "none.rtfd").string();
    EXPECT_EQ(CreateHTMLFromRTFDPackage(at(none), CFIndex(none.size())), nullptr);
}

TEST(DocPackageNames, TakeEightPlacesOrMore) {
    // The process id keeps runs at the same time out of each other's folder; this test has no
    // fixture to do it.
    const std::string folder =
        std::filesystem::temp_directory_path() / ("tv_names_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Earlier packages stay in place during the loop, so each new one has to be made beside them.
    for (int i = 0; i < 20; i++) {
        std::string path;
        ASSERT_TRUE(DocumentNewPackage(folder, &path));
        const std::string name = std::filesystem::path(path).filename();
        // Three forms: up to eight digits after at most seven spaces, nine or ten digits with no
        // space, or a lone zero after seven spaces. A longer number with a leading zero, such as
        // 00000042, matches none of them.
        EXPECT_TRUE(
            std::regex_match(name, std::regex("( {0,7}[1-9][0-9]{0,7}|[1-9][0-9]{8,9}| {7}0)\\.rtfd")))
            << "[" << name << "]";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
