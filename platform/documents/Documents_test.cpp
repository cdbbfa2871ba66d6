// Document text: HTML pages as the text they show, and a small PDF's page text.
#include "platform/documents/Documents.h"
#include "platform/documents/Documents_testkit.h"
#include "platform/documents/WebArchive.h"
#include "platform/documents/ZipArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using doctest::zip;

// The expectation is non-fatal, so a refused page is reported with its source and the caller still
// gets whatever text was left.
std::string html(const std::string& page) {
    std::string text;
    EXPECT_TRUE(DocumentHTMLToText(reinterpret_cast<const uint8_t*>(page.data()), page.size(), &text))
        << page;
    return text;
}

// Line ends separate blocks and do not close the text: two paragraphs give "One\nTwo" with nothing
// after "Two". Cells in a row are parted by a tab. The byte E9 under a declared iso-8859-1 comes
// out as the UTF-8 pair C3 A9, and an empty page is a success with empty text.
TEST(DocumentText, HTMLShowsItsBodyText) {
    struct Case {
        const char* page;
        const char* text;
    } cases[] = {
        {"<p>One</p><p>Two</p>", "One\nTwo"},
        {"<html><head><title>T</title><style>p{}</style></head><body>Hi <b>there</b></body></html>",
         "Hi there"},
        {"<p>  lots   of\n\n space </p>", "lots of space"},
        {"a<br>b<br/>c", "a\nb\nc"},
        {"<ul><li>x</li><li>y</li></ul>", "x\ny"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a\tb\nc"},
        {"<pre>keep  this\n  too</pre>", "keep  this\n  too"},
        {"<script>alert(1)</script>shown", "shown"},
        {"caf&eacute; &amp; &lt;tea&gt;", "caf\xc3\xa9 & <tea>"},
        {"<meta charset=\"iso-8859-1\"><p>caf\xe9</p>", "caf\xc3\xa9"},
        {"", ""},
        {"<p>unclosed <b>bold", "unclosed bold"},
    };
    for (const Case& c : cases) EXPECT_EQ(html(c.page), c.text) << c.page;
}

// The spans are never closed, so the tree would be 5000 levels deep. Only the success is checked,
// because the text below the depth limit may be dropped.
TEST(DocumentText, DeepNestingIsCutNotOverflowed) {
    std::string page;
    for (int i = 0; i < 5000; i++) page += "<span>";
    page += "deep";
    std::string text;
    EXPECT_TRUE(DocumentHTMLToText(reinterpret_cast<const uint8_t*>(page.data()), page.size(), &text));
}

TEST(DocumentText, PDFPagesAndRefusals) {
    const std::string pdf = doctest::onepagepdf("Hello PDF");
    std::string text;
    ASSERT_TRUE(DocumentPDFToText(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size(), &text));
    EXPECT_EQ(text, "Hello PDF");
    // The header alone is not enough: these bytes start like a PDF but hold no objects, pages or
    // trailer.
    const std::string junk = "%PDF-1.4 nothing else";
    EXPECT_FALSE(DocumentPDFToText(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), &text));
    EXPECT_FALSE(DocumentPDFToText(nullptr, 0, &text));
    // A document cut short is refused or read for what is there, never a crash.
    for (size_t cut : {size_t(10), pdf.size() / 2, pdf.size() - 10})
        DocumentPDFToText(reinterpret_cast<const uint8_t*>(pdf.data()), cut, &text);
}

// The binary form of the one-string list "hi", written by hand: header, object, offset table, trailer.
std::string hilist() {
    std::string bin = "bplist00";
    // The marker byte 52 holds the type in its high half (5, ASCII string) and the length in its
    // low half (2). The escape ends before "h", which is no hex digit. The object starts at byte
    // 8, right after the header.
    bin += "\x52hi";  // an ASCII string of 2
    bin += '\x08';    // its offset
    // Six zero bytes, then the width of an offset (1) and of an object reference (1), then three
    // big-endian 64-bit numbers: one object, root object 0, and the offset table at byte 11, which
    // is 8 of header plus 3 of string.
    const char trailer[32] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11};
    // The length is given because the trailer begins with zero bytes, which would end a C string
    // at once.
    bin.append(trailer, sizeof trailer);
    return bin;
}

TEST(DocumentText, BinaryPropertyListsAsXML) {
    const std::string bin = hilist();
    std::string xml;
    ASSERT_TRUE(DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(bin.data()), bin.size(), &xml));
    EXPECT_NE(xml.find("<string>hi</string>"), std::string::npos) << xml;
    const std::string text = "<plist>no</plist>";
    EXPECT_FALSE(DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &xml));
    // Twelve bytes are the header, the string and its offset, so the whole trailer is missing.
    EXPECT_FALSE(DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(bin.data()), 12, &xml));
}

TEST(DocumentText, WebArchivesKeepTheirPage) {
    const std::string html = "<p>caf\xc3\xa9</p>";
    std::vector<uint8_t> archive;
    ASSERT_TRUE(DocumentWebArchive(html, &archive));
    std::string page;
    ASSERT_TRUE(DocumentWebArchivePage(archive.data(), archive.size(), &page));
    EXPECT_EQ(page, html);
    // Bytes cut short of the header, bytes of another header, and a property list that is no archive.
    EXPECT_FALSE(DocumentWebArchivePage(archive.data(), 7, &page));
    // The string still held the page from the successful read, so this shows that a refusal clears
    // it.
    EXPECT_EQ(page, "");
    archive[0] = 'B';
    EXPECT_FALSE(DocumentWebArchivePage(archive.data(), archive.size(), &page));
    const std::string bin = hilist();
    EXPECT_FALSE(DocumentWebArchivePage(reinterpret_cast<const uint8_t*>(bin.data()), bin.size(), &page));
}

// The first paragraph splits its text over two runs, the second mixes a tab and a break with
// deleted text and a field instruction that must not show, and the third sits in a table cell.
const char kWordBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
    "<w:p><w:r><w:t>Caf\xc3\xa9 </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>bold</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r>"
    "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
    "<w:r><w:instrText>HYPERLINK x</w:instrText></w:r></w:p>"
    "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
    "</w:body></w:document>";

bool wordtext(const std::string& docx, std::string* text) {
    return DocumentWordXMLToText(reinterpret_cast<const uint8_t*>(docx.data()), docx.size(), text);
}

TEST(DocumentText, WordXMLShowsItsParagraphs) {
    // The same body must read alike whether its member is deflated or stored.
    for (bool deflate : {true, false}) {
        const std::string docx =
            zip({{"[Content_Types].xml", "<Types/>", deflate}, {"word/document.xml", kWordBody, deflate}});
        std::string text;
        ASSERT_TRUE(wordtext(docx, &text)) << deflate;
        EXPECT_EQ(text, "Caf\xc3\xa9 bold\na\tb\nc\ncell");
    }
}

// Every way an archive can be damaged answers false, without reading outside its bytes (the sanitizers
// watch) and without expanding a member beyond what it claims.
TEST(DocumentText, DamagedWordXMLIsRefused) {
    const std::string good = zip({{"word/document.xml", kWordBody}});
    // The last match is the member's central directory record, as the directory follows the member
    // data. The edits below count from it: flags at 8, method at 10, CRC at 16, expanded size at
    // 24, local header offset at 42.
    const size_t dir = good.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(dir, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"no archive", "<w:document/>"},
        {"empty", ""},
        {"no body member", zip({{"word/other.xml", kWordBody}})},
        {"body no XML", zip({{"word/document.xml", "not < xml & at all"}})},
        {"cut short", good.substr(0, good.size() / 2)},
        {"end record only", good.substr(good.size() - 22)},
    };
    std::string crc = good;
    crc[dir + 16] = char(crc[dir + 16] ^ 0x55);
    cases.push_back({"wrong CRC", crc});
    std::string huge = good;
    huge[dir + 24] = huge[dir + 25] = huge[dir + 26] = '\x7f';  // claims far more than it holds
    cases.push_back({"size claim", huge});
    std::string method = good;
    method[dir + 10] = 12;  // bzip2: not read here
    cases.push_back({"method", method});
    std::string local = good;
    // The low half of the offset becomes FFF0, or 65520, far beyond this small archive.
    local[dir + 42] = char(0xF0), local[dir + 43] = char(0xFF);  // local header past the archive
    cases.push_back({"local offset", local});
    std::string encrypted = good;
    encrypted[dir + 8] = 1;
    cases.push_back({"encrypted", encrypted});
    std::string data = good;
    // The local header takes 30 bytes and the name 17, so the data starts at byte 47 and this
    // range falls inside it. The bound keeps the directory untouched.
    for (size_t i = 60; i < 80 && i < dir; i++) data[i] = char(data[i] ^ 0xA5);
    cases.push_back({"deflate data", data});
    std::string directory = good;
    directory[good.size() - 4] = char(0xF0);  // the directory claimed past the end record
    cases.push_back({"directory offset", directory});
    std::string entries = zip({{"word/other.xml", "x"}, {"word/document.xml", kWordBody}});
    entries[entries.size() - 12] = char(0xFF);  // more entries than the directory holds, the body absent
    entries[entries.size() - 11] = char(0xFF);
    // The last occurrence of the name is the one in the directory; the local header keeps its own.
    // With no match there, the search goes on toward the 65535 entries claimed and must stop where
    // the directory's two end.
    const size_t second = entries.rfind("word/document.xml");
    entries[second] = 'W';
    cases.push_back({"entry count", entries});
    std::string text;
    for (const Case& c : cases) {
        EXPECT_FALSE(wordtext(c.bytes, &text)) << c.what;
        EXPECT_TRUE(text.empty()) << c.what;
    }
    // The results are ignored: these cuts, starting with no bytes, only have to be read without a
    // fault.
    for (size_t cut = 0; cut < good.size(); cut += 7) wordtext(good.substr(0, cut), &text);
}

TEST(DocumentText, ZipMembersByExactName) {
    const std::string archive = zip({{"a.txt", "alpha", false}, {"b.txt", "", true}, {"b.txt.bak", "x"}});
    std::string out;
    const auto* p = reinterpret_cast<const uint8_t*>(archive.data());
    EXPECT_TRUE(ZipReadMember(p, archive.size(), "a.txt", &out));
    EXPECT_EQ(out, "alpha");
    // The string holds "alpha" from the read before, so an empty member must succeed and also
    // replace it.
    EXPECT_TRUE(ZipReadMember(p, archive.size(), "b.txt", &out));
    EXPECT_EQ(out, "");
    // "b" begins two of the names but equals neither.
    EXPECT_FALSE(ZipReadMember(p, archive.size(), "b", &out));
    // An archive with a comment after its end record is still found.
    std::string commented = archive;
    // The end record's last two bytes are the comment length. Setting it to 3 matches the "hi!"
    // added next, so the record starts 25 bytes from the end instead of 22.
    commented[commented.size() - 2] = 3;
    commented += "hi!";
    EXPECT_TRUE(
        ZipReadMember(reinterpret_cast<const uint8_t*>(commented.data()), commented.size(), "a.txt", &out));
}

}  // namespace
