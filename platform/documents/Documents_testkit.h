// Small documents made in memory for tests: a zip archive of stored members (a Word XML document is one
// whose member "word/document.xml" holds the body), and a one-page PDF that shows a line of text.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace doctest {

inline void put16(std::string* s, uint32_t v) {
    s->push_back(char(v & 0xFF));
    s->push_back(char(v >> 8 & 0xFF));
}
inline void put32(std::string* s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Each member stored, with its local header, then the central directory and the end record.
inline std::string storedzip(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out, dir;
    for (const auto& [name, bytes] : members) {
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        const uint32_t offset = uint32_t(out.size());
        put32(&out, 0x04034b50), put16(&out, 20), put16(&out, 0), put16(&out, 0), put32(&out, 0);
        put32(&out, crc), put32(&out, uint32_t(bytes.size())), put32(&out, uint32_t(bytes.size()));
        put16(&out, uint16_t(name.size())), put16(&out, 0);
        out += name + bytes;
        put32(&dir, 0x02014b50), put16(&dir, 20), put16(&dir, 20), put16(&dir, 0), put16(&dir, 0);
        put32(&dir, 0), put32(&dir, crc), put32(&dir, uint32_t(bytes.size())),
            put32(&dir, uint32_t(bytes.size()));
        put16(&dir, uint16_t(name.size())), put16(&dir, 0), put16(&dir, 0), put16(&dir, 0), put16(&dir, 0);
        put32(&dir, 0), put32(&dir, offset);
        dir += name;
    }
    const uint32_t diroffset = uint32_t(out.size());
    out += dir;
    put32(&out, 0x06054b50), put16(&out, 0), put16(&out, 0), put16(&out, uint16_t(members.size()));
    put16(&out, uint16_t(members.size())), put32(&out, uint32_t(dir.size())), put32(&out, diroffset),
        put16(&out, 0);
    return out;
}

// A Word XML document of the body's paragraphs (the XML inside w:body).
inline std::string worddocument(const std::string& body) {
    return storedzip(
        {{"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\""
                               "http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                                   body + "</w:body></w:document>"}});
}

// A one-page PDF showing the line (ASCII without parentheses or backslashes) in a standard font.
inline std::string onepagepdf(const std::string& line) {
    const std::string stream = "BT /F1 24 Tf 72 700 Td (" + line + ") Tj ET";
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
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        xref += entry;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t at = pdf.size();
    pdf += xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    return pdf;
}

}  // namespace doctest
