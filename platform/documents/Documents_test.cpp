// Document text: HTML pages as the text they show, and a small PDF's page text.
#include "platform/documents/Documents.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string html(const std::string& page) {
    std::string text;
    EXPECT_TRUE(DocumentHTMLToText(reinterpret_cast<const uint8_t*>(page.data()), page.size(), &text))
        << page;
    return text;
}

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

TEST(DocumentText, DeepNestingIsCutNotOverflowed) {
    std::string page;
    for (int i = 0; i < 5000; i++) page += "<span>";
    page += "deep";
    std::string text;
    EXPECT_TRUE(DocumentHTMLToText(reinterpret_cast<const uint8_t*>(page.data()), page.size(), &text));
}

// A one-page PDF that shows "Hello PDF" in a standard font, with a correct cross-reference table.
std::string onepagepdf() {
    const std::string stream = "BT /F1 24 Tf 72 700 Td (Hello PDF) Tj ET";
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::string xref = "xref\n0 6\n0000000000 65535 f \n";
    for (size_t i = 0; i < std::size(objects); i++) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", pdf.size());
        xref += line;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t at = pdf.size();
    pdf += xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    return pdf;
}

TEST(DocumentText, PDFPagesAndRefusals) {
    const std::string pdf = onepagepdf();
    std::string text;
    ASSERT_TRUE(DocumentPDFToText(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size(), &text));
    EXPECT_EQ(text, "Hello PDF");
    const std::string junk = "%PDF-1.4 nothing else";
    EXPECT_FALSE(DocumentPDFToText(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), &text));
    EXPECT_FALSE(DocumentPDFToText(nullptr, 0, &text));
    // A document cut short is refused or read for what is there, never a crash.
    for (size_t cut : {size_t(10), pdf.size() / 2, pdf.size() - 10})
        DocumentPDFToText(reinterpret_cast<const uint8_t*>(pdf.data()), cut, &text);
}

TEST(DocumentText, BinaryPropertyListsAsXML) {
    // The binary form of the one-string list "hi", written by hand: header, object, offset table, trailer.
    std::string bin = "bplist00";
    bin += "\x52hi";  // an ASCII string of 2
    bin += '\x08';    // its offset
    const char trailer[32] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11};
    bin.append(trailer, sizeof trailer);
    std::string xml;
    ASSERT_TRUE(DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(bin.data()), bin.size(), &xml));
    EXPECT_NE(xml.find("<string>hi</string>"), std::string::npos) << xml;
    const std::string text = "<plist>no</plist>";
    EXPECT_FALSE(DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &xml));
    EXPECT_FALSE(DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(bin.data()), 12, &xml));
}

}  // namespace
