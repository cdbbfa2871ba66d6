// Document conversion: each member on a small document whose RTF, read back by the RTF reader, shows the
// text and its styles; the package result's shape; empty handles; and damaged input refused with the
// handle as it was.
#include "runtime/cocoabridge/docconvertRT.h"
#include "runtime/cocoabridge/bridge_testkit.h"

#include "platform/documents/Documents_testkit.h"
#include "platform/documents/WebArchive.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using wetest::attr;
using wetest::text;

std::string bytesof(Handle h) {
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

struct DocConvert : wetest::EngineFixture {
    std::filesystem::path folder;
    void SetUp() override {
        EngineFixture::SetUp();
        folder = doctest::entertmpdir("tv_docconvert_");
    }
    void TearDown() override {
        doctest::leavetmpdir(folder);
        EngineFixture::TearDown();
    }
    // The package the handle names, checked for its shape (a folder "%8lu.rtfd" in the temporary
    // folder, the path zero-ended, the size its length plus 1): its RTF text.
    std::string packagertf(Handle h) {
        const std::string held = bytesof(h);
        EXPECT_FALSE(held.empty());
        if (held.empty()) return {};
        EXPECT_EQ(held.back(), '\0');
        const std::string path = held.substr(0, held.size() - 1);
        EXPECT_EQ(path.find('\0'), std::string::npos);
        const std::filesystem::path p(path);
        EXPECT_EQ(p.parent_path(), folder);
        EXPECT_GE(p.filename().string().size(), 13u) << path;
        EXPECT_EQ(p.extension(), ".rtfd");
        std::ifstream in(p / "TXT.rtf", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The RTF read into a new instance.
    WEReference read(const std::string& rtf) {
        WEReference we = make("");
        Handle h = tvhandles::hand(rtf);
        EXPECT_EQ(RTFReadHandleCrutch(0, 0, we, h), 0) << rtf;
        DisposeHandle(h);
        return we;
    }
};

// Each member on a document that says "Hello you" with "you" in bold (PDF has no styles to keep).
TEST_F(DocConvert, EachMemberGivesRTFWithTheTextAndItsBoldRun) {
    // The file system's rewrite of an HFS path into a POSIX one; the archive's path here is POSIX already.
    KeepState keep(mainglobals.hooks.bridge);
    static int rewrites = 0;
    mainglobals.hooks.bridge.hfs2posix = [](Handle) { rewrites++; };
    std::vector<uint8_t> archive;
    ASSERT_TRUE(DocumentWebArchive("<html><body><p>Hello <b>you</b></p></body></html>", &archive));
    const std::string archivefile = (folder / "page.webarchive").string();
    std::ofstream(archivefile, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    const struct {
        const char* what;
        std::string input;
        int16_t (*member)(Handle);
        bool package, bold;
    } cases[] = {
        {"word xml",
         doctest::worddocument("<w:p><w:r><w:t xml:space=\"preserve\">Hello </w:t></w:r>"
                               "<w:r><w:rPr><w:b/></w:rPr><w:t>you</w:t></w:r></w:p>"),
         convertwordxmltortf, false, true},
        {"html", "<html><body><p>Hello <b>you</b></p></body></html>",
         [](Handle h) { return converthtmlandbasetortfd(h, nilhandle); }, true, true},
        {"web archive file", archivefile, convertwebarchivefiletortfd, true, true},
        {"web archive, its path rewritten first", archivefile, convertwebarchivetortfd, true, true},
        {"pdf", doctest::onepagepdf("Hello you"), convertpdftortf, false, false},
    };
    for (const auto& c : cases) {
        Handle h = tvhandles::hand(c.input);
        ASSERT_EQ(c.member(h), 0) << c.what;
        const std::string rtf = c.package ? packagertf(h) : bytesof(h);
        const WEReference we = read(rtf);
        EXPECT_EQ(text(we), "Hello you") << c.what << "\n" << rtf;
        EXPECT_EQ(attr<uint8_t>(we, 0, "bold"), 0) << c.what;
        EXPECT_EQ(attr<uint8_t>(we, 6, "bold"), c.bold ? 1 : 0) << c.what;
        DisposeHandle(h);
    }
    EXPECT_EQ(rewrites, 1);
}

// The styles HTML and Word XML give besides bold, and characters past ASCII, as the reader sees them.
TEST_F(DocConvert, StylesSizesAndCharactersPastASCIISurviveTheRoundTrip) {
    Handle page = tvhandles::hand(
        "<h1>T</h1><p><i>i</i><u>u</u><em>e</em><font size=\"5\">f</font><font size=\"+9\">g</font>"
        "Caf\xc3\xa9 {\\}</p><ul><li>one</li></ul>");
    ASSERT_EQ(converthtmlandbasetortfd(page, nilhandle), 0);
    const WEReference we = read(packagertf(page));
    // "T" return "iuefg" "Café {\}" return bullet tab "one"
    EXPECT_EQ(text(we), "T\riuefgCaf\x8e {\\}\r\xa5\tone");
    EXPECT_EQ(attr<uint8_t>(we, 0, "bold"), 1);
    EXPECT_EQ(attr<int32_t>(we, 0, "ptsz"), 24 << 16);
    EXPECT_EQ(attr<uint8_t>(we, 2, "ital"), 1);
    EXPECT_EQ(attr<uint8_t>(we, 3, "undl"), 1);
    EXPECT_EQ(attr<uint8_t>(we, 4, "ital"), 1);
    EXPECT_EQ(attr<int32_t>(we, 5, "ptsz"), 18 << 16);
    EXPECT_EQ(attr<int32_t>(we, 6, "ptsz"), 36 << 16);  // +9 from 3 is past 7: the largest
    EXPECT_EQ(attr<int32_t>(we, 7, "ptsz"), 12 << 16);
    DisposeHandle(page);

    Handle word = tvhandles::hand(doctest::worddocument(
        "<w:p><w:r><w:rPr><w:i/><w:u w:val=\"single\"/><w:sz w:val=\"40\"/></w:rPr><w:t>a</w:t></w:r>"
        "<w:r><w:rPr><w:b w:val=\"0\"/><w:u w:val=\"none\"/></w:rPr><w:t>b</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>c</w:t></w:r></w:p>"));
    ASSERT_EQ(convertwordxmltortf(word), 0);
    const WEReference doc = read(bytesof(word));
    EXPECT_EQ(text(doc), "ab\rc");
    EXPECT_EQ(attr<uint8_t>(doc, 0, "ital"), 1);
    EXPECT_EQ(attr<uint8_t>(doc, 0, "undl"), 1);
    EXPECT_EQ(attr<int32_t>(doc, 0, "ptsz"), 20 << 16);
    EXPECT_EQ(attr<uint8_t>(doc, 1, "bold"), 0);
    EXPECT_EQ(attr<uint8_t>(doc, 1, "undl"), 0);
    EXPECT_EQ(attr<int32_t>(doc, 1, "ptsz"), 12 << 16);
    DisposeHandle(word);
}

// Damaged or unconvertible input answers kErrNotConvertible and leaves the handle's bytes as they were;
// an empty handle answers 0 and stays empty; nothing is left in the temporary folder.
TEST_F(DocConvert, DamagedInputIsRefusedWithTheHandleAsItWas) {
    const std::string notanarchive = (folder / "list.webarchive").string();
    std::ofstream(notanarchive) << "<html>not an archive</html>";
    const struct {
        const char* what;
        std::string input;
        int16_t (*member)(Handle);
    } cases[] = {
        {"binary word", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1 word", 13), convertwordtortfd},
        {"word xml: no zip", "PK\x03\x04 cut", convertwordxmltortf},
        {"word xml: no body member", doctest::storedzip({{"word/other.xml", "<x/>"}}), convertwordxmltortf},
        {"word xml: body no xml", doctest::storedzip({{"word/document.xml", "<w:document"}}),
         convertwordxmltortf},
        {"pdf: cut", doctest::onepagepdf("Hello").substr(0, 12), convertpdftortf},
        {"pdf: no pdf", "plain words", convertpdftortf},
        {"web archive: no archive", notanarchive, convertwebarchivefiletortfd},
        {"web archive: no file", (folder / "gone.webarchive").string(), convertwebarchivefiletortfd},
    };
    for (const auto& c : cases) {
        Handle h = tvhandles::hand(c.input);
        EXPECT_EQ(c.member(h), kErrNotConvertible) << c.what;
        EXPECT_EQ(bytesof(h), c.input) << c.what;
        DisposeHandle(h);
        Handle empty = NewHandle(0);
        EXPECT_EQ(c.member(empty), 0) << c.what;
        EXPECT_EQ(GetHandleSize(empty), 0) << c.what;
        DisposeHandle(empty);
    }
    Handle empty = NewHandle(0);
    EXPECT_EQ(converthtmlandbasetortfd(empty, nilhandle), 0);
    EXPECT_EQ(GetHandleSize(empty), 0);
    DisposeHandle(empty);
    size_t left = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) left += e.is_directory();
    EXPECT_EQ(left, 0u);
}

// The web archive member rewrites its HFS path through the bridge hook first; the path stays
// rewritten when the conversion then fails.
TEST_F(DocConvert, TheWebArchiveMemberRewritesItsPathFirst) {
    KeepState keep(mainglobals.hooks.bridge);
    mainglobals.hooks.bridge.hfs2posix = [](Handle path) { PtrToXHand("/no/such/file", path, 13); };
    Handle h = tvhandles::hand("Disk:no:such:file");
    EXPECT_EQ(convertwebarchivetortfd(h), kErrNotConvertible);
    EXPECT_EQ(bytesof(h), "/no/such/file");
    DisposeHandle(h);
}

// The members through the bundle: the data and text shapes, an empty handle, a document no reader
// takes and a slot that is not bound, each leaving the handle as its member's contract has it.
TEST_F(DocConvert, BundleMembersGiveDataAndSystemText) {
    ASSERT_EQ(bindbridgefortests(), 0);
    auto handle = [](const std::string& s) {
        Handle h = NewHandle(Size(s.size()));
        if (!s.empty()) std::memcpy(HandlePtr(h), s.data(), s.size());
        return h;
    };
    Handle h = handle("{\\rtf1\\ansi one {\\b two}\\par caf\\'e9}");
    ASSERT_EQ(convertrtftohtml(h), 0);
    EXPECT_NE(bytesof(h).find("<b>two</b>"), std::string::npos) << bytesof(h);
    ASSERT_EQ(converthtmltotext(h), 0);
    EXPECT_EQ(bytesof(h), "one two\rcaf\x8E");  // MacRoman, CR line ends
    DisposeHandle(h);
    h = handle("{\\rtf1 a\\line b}");
    ASSERT_EQ(convertrtftowordxml(h), 0);
    EXPECT_EQ(bytesof(h).compare(0, 2, "PK"), 0);
    ASSERT_EQ(convertwordxmltotext(h), 0);
    EXPECT_EQ(bytesof(h), "a\rb");
    DisposeHandle(h);
    // A character the system text encoding lacks becomes the lossy-conversion byte.
    h = handle("{\\rtf1 \\u8364?\\u1046?}");
    ASSERT_EQ(convertrtftotext(h), 0);
    EXPECT_EQ(bytesof(h), std::string("\xDB") + char(mainglobals.valuecore.lossychar));
    DisposeHandle(h);
    for (const std::string& in : {std::string(), std::string("not a document")}) {
        h = handle(in);
        EXPECT_EQ(convertrtftotext(h), 0);
        EXPECT_EQ(bytesof(h), in);
        DisposeHandle(h);
    }
    // Binary Word into RTF, text and a package; PDF and web archives into text.
    h = handle(
        doctest::wordbinary({{"Old ", true, ""}, {"Word\rtwo", true, std::string("\x35\x08\x01", 3)}}));
    const std::string doc = bytesof(h);
    ASSERT_EQ(convertwordtortfd(h), 0);
    const WEReference we = read(packagertf(h));
    EXPECT_EQ(text(we), "Old Word\rtwo");
    EXPECT_EQ(attr<uint8_t>(we, 4, "bold"), 1);
    ASSERT_EQ(PtrToXHand(doc.data(), h, Size(doc.size())), noErr);
    ASSERT_EQ(convertwordtotext(h), 0);
    EXPECT_EQ(bytesof(h), "Old Word\rtwo");
    ASSERT_EQ(PtrToXHand(doc.data(), h, Size(doc.size())), noErr);
    ASSERT_EQ(convertwordtortf(h), 0);
    EXPECT_EQ(text(read(bytesof(h))), "Old Word\rtwo");
    DisposeHandle(h);
    h = handle(doctest::onepagepdf("Page"));
    ASSERT_EQ(convertpdftotext(h), 0);
    EXPECT_EQ(bytesof(h), "Page");
    DisposeHandle(h);
    std::vector<uint8_t> archive;
    ASSERT_TRUE(DocumentWebArchive("<p>a</p><p>b</p>", &archive));
    h = handle(std::string(archive.begin(), archive.end()));
    ASSERT_EQ(convertwebarchivetotext(h), 0);
    EXPECT_EQ(bytesof(h), "a\rb");
    DisposeHandle(h);
    KeepState<DocumentData> keep{cocoaprocs()->CreateHTMLFromRTFData};
    cocoaprocs()->CreateHTMLFromRTFData = nullptr;
    h = handle("{\\rtf1 x}");
    EXPECT_EQ(convertrtftohtml(h), 0);
    EXPECT_EQ(bytesof(h), "{\\rtf1 x}");
    DisposeHandle(h);
}

// The package members through the bundle, and packages read back into documents.
TEST_F(DocConvert, PackagesThroughTheBundleAndBack) {
    ASSERT_EQ(bindbridgefortests(), 0);
    KeepState keep(mainglobals.hooks.bridge);
    mainglobals.hooks.bridge.hfs2posix = [](Handle) {};
    std::vector<uint8_t> archive;
    ASSERT_TRUE(DocumentWebArchive("<p>Hello <b>you</b></p>", &archive));
    const std::string pdffile = (folder / "page.pdf").string();
    std::ofstream(pdffile, std::ios::binary) << doctest::onepagepdf("Hello you");
    const struct {
        const char* what;
        std::string input;
        int16_t (*member)(Handle);
        bool bold;
    } cases[] = {
        {"word xml",
         doctest::worddocument("<w:p><w:r><w:t xml:space=\"preserve\">Hello </w:t></w:r>"
                               "<w:r><w:rPr><w:b/></w:rPr><w:t>you</w:t></w:r></w:p>"),
         convertwordxmltortfd, true},
        {"web archive data", std::string(archive.begin(), archive.end()), convertwebarchivedatatortfd, true},
        {"html", "<p>Hello <b>you</b></p>", converthtmltortfd, true},
        {"pdf file", pdffile, convertpdftortfd, false},
    };
    for (const auto& c : cases) {
        Handle h = tvhandles::hand(c.input);
        ASSERT_EQ(c.member(h), 0) << c.what;
        const WEReference we = read(packagertf(h));
        EXPECT_EQ(text(we), "Hello you") << c.what;
        EXPECT_EQ(attr<uint8_t>(we, 6, "bold"), c.bold ? 1 : 0) << c.what;
        DisposeHandle(h);
    }
    Handle bad = tvhandles::hand("<not a zip>");
    EXPECT_EQ(convertwordxmltortfd(bad), kErrNotConvertible);
    EXPECT_EQ(bytesof(bad), "<not a zip>");
    DisposeHandle(bad);

    // A package read into Word XML, HTML and a web archive: its path fills the handle.
    const std::string package = (folder / "made.rtfd").string();
    std::filesystem::create_directory(package);
    std::ofstream(package + "/TXT.rtf") << "{\\rtf1 Hello {\\b you}}";
    Handle h = tvhandles::hand(package);
    ASSERT_EQ(convertrtfdtohtml(h), 0);
    EXPECT_NE(bytesof(h).find("<b>you</b>"), std::string::npos) << bytesof(h);
    for (int16_t (*member)(Handle) : {convertrtfdtowordxml, convertrtfdtowebarchive, convertrtfdtoword}) {
        ASSERT_EQ(PtrToXHand(package.data(), h, Size(package.size())), noErr);
        ASSERT_EQ(member(h), 0);
        EXPECT_NE(bytesof(h), package);
    }
    ASSERT_EQ(convertwebarchivetotext(h), 0);
    EXPECT_EQ(bytesof(h), "Hello you");
    DisposeHandle(h);
    // RTF into Word and back.
    h = tvhandles::hand("{\\rtf1 Hello {\\b you}}");
    ASSERT_EQ(convertrtftoword(h), 0);
    ASSERT_EQ(convertwordtortf(h), 0);
    const WEReference word = read(bytesof(h));
    EXPECT_EQ(text(word), "Hello you");
    EXPECT_EQ(attr<uint8_t>(word, 6, "bold"), 1);
    DisposeHandle(h);
    // RTF into a web archive, and HTML into RTF in a new handle.
    h = tvhandles::hand("{\\rtf1 Hello {\\b you}}");
    ASSERT_EQ(convertrtftowebarchive(h), 0);
    EXPECT_EQ(bytesof(h).compare(0, 8, "bplist00"), 0);
    DisposeHandle(h);
    h = tvhandles::hand("<p>Hello <b>you</b></p>");
    const Handle before = h;
    ASSERT_EQ(converthtmltortf(&h), 0);
    EXPECT_FALSE(h == before);
    EXPECT_EQ(text(read(bytesof(h))), "Hello you");
    DisposeHandle(h);
}

}  // namespace
