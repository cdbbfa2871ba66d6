// Small documents made in memory for tests: a zip archive of stored or deflated members (a Word XML document
// is one whose member "word/document.xml" holds the body), and a one-page PDF that shows a line of text.
#pragma once
#include "platform/documents/WordBinary.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// A member of a zip archive: stored, or deflated (raw deflate).
struct ZipMember {
    std::string name, bytes;
    bool deflate = true;
};

inline std::string deflated(const std::string& bytes) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Each member with its local header, then the central directory and the end record.
inline std::string zip(const std::vector<ZipMember>& members) {
    std::string out, dir;
    for (const ZipMember& m : members) {
        const std::string data = m.deflate ? deflated(m.bytes) : m.bytes;
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(m.bytes.data()), uInt(m.bytes.size())));
        const uint32_t offset = uint32_t(out.size());
        const uint16_t method = m.deflate ? 8 : 0;
        put32(&out, 0x04034b50), put16(&out, 20), put16(&out, 0), put16(&out, method), put32(&out, 0);
        put32(&out, crc), put32(&out, uint32_t(data.size())), put32(&out, uint32_t(m.bytes.size()));
        put16(&out, uint16_t(m.name.size())), put16(&out, 0);
        out += m.name + data;
        put32(&dir, 0x02014b50), put16(&dir, 20), put16(&dir, 20), put16(&dir, 0), put16(&dir, method);
        put32(&dir, 0), put32(&dir, crc), put32(&dir, uint32_t(data.size())),
            put32(&dir, uint32_t(m.bytes.size()));
        put16(&dir, uint16_t(m.name.size())), put16(&dir, 0), put16(&dir, 0), put16(&dir, 0), put16(&dir, 0);
        put32(&dir, 0), put32(&dir, offset);
        dir += m.name;
    }
    const uint32_t diroffset = uint32_t(out.size());
    out += dir;
    put32(&out, 0x06054b50), put16(&out, 0), put16(&out, 0), put16(&out, uint16_t(members.size()));
    put16(&out, uint16_t(members.size())), put32(&out, uint32_t(dir.size())), put32(&out, diroffset),
        put16(&out, 0);
    return out;
}

// Each member stored.
inline std::string storedzip(const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<ZipMember> stored;
    for (const auto& [name, bytes] : members) stored.push_back({name, bytes, false});
    return zip(stored);
}

// A Word XML document of the body's paragraphs (the XML inside w:body).
inline std::string worddocument(const std::string& body) {
    return storedzip(
        {{"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\""
                               "http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                                   body + "</w:body></w:document>"}});
}

// A compound file (version 3, 512-byte sectors) of the streams (name, bytes) in its root storage: each
// stream under 4096 bytes in the mini stream, the others in sectors of their own. Sectors follow the
// header in this order: directory, mini stream table, mini stream, the large streams, the sector table.
inline std::string compoundfile(const std::vector<std::pair<std::string, std::string>>& streams) {
    constexpr size_t kSector = 512, kMini = 64, kCutoff = 4096;
    constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    const auto sectorsfor = [](size_t bytes, size_t unit) { return (bytes + unit - 1) / unit; };
    std::string ministream;
    std::vector<uint32_t> minifat, starts;
    for (const auto& s : streams) {
        if (s.second.size() >= kCutoff) {
            starts.push_back(0);
            continue;
        }
        const uint32_t first = uint32_t(ministream.size() / kMini);
        const size_t count = sectorsfor(s.second.size(), kMini);
        for (size_t k = 0; k < count; k++) minifat.push_back(k + 1 < count ? first + uint32_t(k) + 1 : kEnd);
        starts.push_back(count ? first : kEnd);
        ministream += s.second;
        ministream.resize(sectorsfor(ministream.size(), kMini) * kMini, '\0');
    }
    std::vector<uint32_t> fat;
    const auto allot = [&](size_t count) {
        const uint32_t first = uint32_t(fat.size());
        for (size_t k = 0; k < count; k++) fat.push_back(k + 1 < count ? first + uint32_t(k) + 1 : kEnd);
        return count ? first : kEnd;
    };
    const uint32_t dirfirst = uint32_t(allot(sectorsfor((streams.size() + 1) * 128, kSector)));
    const size_t minifatsectors = sectorsfor(minifat.size() * 4, kSector);
    const uint32_t minifatfirst = allot(minifatsectors);
    const uint32_t ministart = allot(sectorsfor(ministream.size(), kSector));
    for (size_t i = 0; i < streams.size(); i++)
        if (streams[i].second.size() >= kCutoff)
            starts[i] = allot(sectorsfor(streams[i].second.size(), kSector));
    size_t fatsectors = 1;
    while (fatsectors * (kSector / 4) < fat.size() + fatsectors) fatsectors++;
    const uint32_t fatfirst = uint32_t(fat.size());
    for (size_t k = 0; k < fatsectors; k++) fat.push_back(kFatSector);
    fat.resize(fatsectors * (kSector / 4), kFree);

    std::string out;
    out.append(reinterpret_cast<const char*>(kCompoundFileSignature), sizeof kCompoundFileSignature);
    out.append(16, '\0');
    put16(&out, 0x3E), put16(&out, 3), put16(&out, 0xFFFE), put16(&out, 9), put16(&out, 6);
    out.append(6, '\0');
    put32(&out, 0), put32(&out, uint32_t(fatsectors)), put32(&out, dirfirst), put32(&out, 0);
    put32(&out, uint32_t(kCutoff)), put32(&out, minifatsectors ? minifatfirst : kEnd);
    put32(&out, uint32_t(minifatsectors)), put32(&out, kEnd), put32(&out, 0);
    for (size_t k = 0; k < 109; k++) put32(&out, k < fatsectors ? fatfirst + uint32_t(k) : kFree);
    const auto pad = [&] { out.resize(kSector + sectorsfor(out.size() - kSector, kSector) * kSector, '\0'); };
    // The directory: the root, then each stream the right sibling of the one before.
    CompoundPutEntry(&out, "Root Entry", 5, kFree, streams.empty() ? kFree : 1,
                     ministream.empty() ? kEnd : ministart, ministream.size());
    for (size_t i = 0; i < streams.size(); i++)
        CompoundPutEntry(&out, streams[i].first, 2, i + 1 < streams.size() ? uint32_t(i + 2) : kFree, kFree,
                         starts[i], streams[i].second.size());
    pad();
    for (const uint32_t v : minifat) put32(&out, v);
    pad();
    out += ministream;
    pad();
    for (const auto& s : streams)
        if (s.second.size() >= kCutoff) out += s.second, pad();
    for (const uint32_t v : fat) put32(&out, v);
    return out;
}

// One piece of a Word document's text: its characters in UTF-8 (written one byte each in code page
// 1252 when `compressed`, else in UTF-16; characters below U+0800 only), and the character properties
// that format all of it.
struct WordPiece {
    std::string text;
    bool compressed = true;
    std::string sprms;
};

// A Word 97 document of the pieces, in order, with its table stream named "1Table" (or "0Table"), the
// WordDocument stream padded to 4096 bytes so that it lives in sectors of its own and the table stream
// in the mini stream.
inline std::string wordbinary(const std::vector<WordPiece>& pieces, bool table1 = true) {
    constexpr size_t kTextAt = 1024, kPage = 512;
    std::string doc(kTextAt, '\0');
    std::vector<uint32_t> cps{0}, fcs, bounds;
    std::vector<bool> compressed;
    for (const WordPiece& p : pieces) {
        std::vector<uint32_t> units;
        for (size_t i = 0; i < p.text.size(); i++) {
            const uint8_t c = uint8_t(p.text[i]);
            if (c < 0x80)
                units.push_back(c);
            else
                units.push_back(uint32_t(c & 0x1F) << 6 | (uint8_t(p.text[++i]) & 0x3F));
        }
        fcs.push_back(uint32_t(doc.size()));
        bounds.push_back(uint32_t(doc.size()));
        for (const uint32_t u : units) {
            if (p.compressed)
                doc += char(u);
            else
                put16(&doc, u);
        }
        compressed.push_back(p.compressed);
        cps.push_back(cps.back() + uint32_t(units.size()));
    }
    bounds.push_back(uint32_t(doc.size()));
    // One page of character formats: a range a piece, each piece's properties at the page's end.
    doc.resize((doc.size() + kPage - 1) / kPage * kPage, '\0');
    const size_t pagenumber = doc.size() / kPage;
    std::string page(kPage, '\0');
    const auto set32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; k++) page[at + k] = char(v >> (8 * k) & 0xFF);
    };
    size_t top = kPage - 1;
    for (size_t i = 0; i < bounds.size(); i++) set32(4 * i, bounds[i]);
    for (size_t i = 0; i < pieces.size(); i++) {
        const std::string& g = pieces[i].sprms;
        if (g.empty()) continue;
        top = (top - g.size() - 1) & ~size_t(1);
        page[top] = char(g.size());
        page.replace(top + 1, g.size(), g);
        page[4 * bounds.size() + i] = char(top / 2);
    }
    page[kPage - 1] = char(pieces.size());
    doc += page;
    std::string table;
    const uint32_t fcbte = uint32_t(table.size());
    put32(&table, bounds.front()), put32(&table, bounds.back()), put32(&table, uint32_t(pagenumber));
    const uint32_t fcclx = uint32_t(table.size());
    table += char(2);
    put32(&table, uint32_t(4 * cps.size() + 8 * pieces.size()));
    for (const uint32_t cp : cps) put32(&table, cp);
    for (size_t i = 0; i < pieces.size(); i++) {
        put16(&table, 0);
        put32(&table, compressed[i] ? (fcs[i] * 2) | 0x40000000u : fcs[i]);
        put16(&table, 0);
    }
    // A style sheet of no styles (its 18-byte header) and a font table of no fonts.
    const uint32_t fcstyles = uint32_t(table.size());
    put16(&table, 18), put16(&table, 0), put16(&table, 10), table.append(14, '\0');
    const uint32_t fcfonts = uint32_t(table.size());
    put32(&table, 0);
    // The file information block: its base, then 14 shorts, 22 longs and 93 (offset, length) pairs.
    std::string fib;
    put16(&fib, 0xA5EC), put16(&fib, 0xC1), put16(&fib, 0), put16(&fib, 0), put16(&fib, 0);
    put16(&fib, table1 ? 0x0204 : 0x0004);
    fib.resize(32, '\0');
    put16(&fib, 14), fib.append(28, '\0');
    put16(&fib, 22);
    for (int i = 0; i < 22; i++) put32(&fib, i == 3 ? cps.back() : 0);
    put16(&fib, 93);
    for (int i = 0; i < 93; i++) {
        put32(&fib, i == 1 ? fcstyles : i == 12 ? fcbte : i == 15 ? fcfonts : i == 33 ? fcclx : 0);
        put32(&fib, i == 1 ? 20 : i == 12 ? 12 : i == 15 ? 4 : i == 33 ? fcstyles - fcclx : 0);
    }
    doc.replace(0, fib.size(), fib);
    if (doc.size() < 4096) doc.resize(4096, '\0');
    return compoundfile({{"WordDocument", doc}, {table1 ? "1Table" : "0Table", table}});
}

// A PDF of a page for each line, showing it (ASCII without parentheses or backslashes) in a standard
// font.
inline std::string pagespdf(const std::vector<std::string>& lines) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string kids;
    for (const std::string& line : lines) {
        const std::string stream = "BT /F1 24 Tf 72 700 Td (" + line + ") Tj ET";
        const size_t page = objects.size() + 1;
        kids += std::to_string(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(page + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
        objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
                          "\nendstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(lines.size()) + " >>";
    std::string pdf = "%PDF-1.4\n";
    std::string xref = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); i++) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        xref += entry;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t at = pdf.size();
    pdf += xref + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(at) + "\n%%EOF\n";
    return pdf;
}

// A one-page PDF showing the line.
inline std::string onepagepdf(const std::string& line) {
    return pagespdf({line});
}

// A temporary folder of the running test's own, named by the prefix, the process and the test, made and
// set as TMPDIR (where the conversions write their packages); leavetmpdir unsets TMPDIR and removes it.
inline std::filesystem::path entertmpdir(const std::string& prefix) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         (prefix + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
    return folder;
}
inline void leavetmpdir(const std::filesystem::path& folder) {
    ::unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
}

}  // namespace doctest
