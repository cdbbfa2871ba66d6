// Binary Word documents (see WordBinary.h): the compound file's sectors and chains, then the Word
// document's piece table and character formats.
#include "platform/documents/WordBinary.h"

#include "platform/documents/RichText.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---- the compound file ----

constexpr size_t kHeaderSize = 512;
constexpr size_t kDirectoryEntrySize = 128;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr int kHeaderFatSectors = 109;
constexpr uint8_t kEntryStream = 2;
constexpr uint8_t kEntryRoot = 5;

struct Compound {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    size_t sector = 0;      // bytes a sector
    size_t minisector = 0;  // bytes a sector of the mini stream
    uint32_t cutoff = 0;    // streams smaller than this live in the mini stream
    std::vector<uint32_t> fat, minifat;
    std::string directory, ministream;

    size_t sectorcount() const { return length <= kHeaderSize ? 0 : (length - kHeaderSize) / sector; }
    const uint8_t* sectorat(uint32_t n) const {
        return n < sectorcount() ? bytes + kHeaderSize + size_t(n) * sector : nullptr;
    }
    // The sectors of a chain from `first`, in the table `next`, at most `most` of them. False for a
    // sector out of range or a loop (a chain longer than the sectors there are).
    static bool chain(uint32_t first, const std::vector<uint32_t>& next, size_t most,
                      std::vector<uint32_t>* out) {
        out->clear();
        for (uint32_t n = first; n != kEndOfChain; n = next[n]) {
            if (n >= next.size() || out->size() >= most) return false;
            out->push_back(n);
        }
        return true;
    }
    bool read(uint32_t first, std::string* out) const {
        std::vector<uint32_t> sectors;
        if (!chain(first, fat, sectorcount(), &sectors)) return false;
        out->clear();
        for (const uint32_t n : sectors) {
            const uint8_t* p = sectorat(n);
            if (!p) return false;
            out->append(reinterpret_cast<const char*>(p), sector);
        }
        return true;
    }
    bool readmini(uint32_t first, std::string* out) const {
        std::vector<uint32_t> sectors;
        if (!chain(first, minifat, ministream.size() / minisector, &sectors)) return false;
        out->clear();
        for (const uint32_t n : sectors) {
            if ((size_t(n) + 1) * minisector > ministream.size()) return false;
            out->append(ministream, size_t(n) * minisector, minisector);
        }
        return true;
    }
    const uint8_t* entry(uint32_t n) const {
        return size_t(n) < directory.size() / kDirectoryEntrySize
                   ? reinterpret_cast<const uint8_t*>(directory.data()) + size_t(n) * kDirectoryEntrySize
                   : nullptr;
    }
    uint64_t entrysize(const uint8_t* e, uint16_t major) const {
        const uint64_t low = get32(e + 0x78);
        return major == 3 ? low : low | uint64_t(get32(e + 0x7C)) << 32;
    }
};

// The table of sectors of a compound file: its sector numbers from the header's list, then from the
// chain of further list sectors.
bool readfat(Compound* c, uint32_t fatsectors, uint32_t difat, uint32_t difatsectors) {
    std::vector<uint32_t> listed;
    for (int i = 0; i < kHeaderFatSectors && listed.size() < fatsectors; i++)
        listed.push_back(get32(c->bytes + 0x4C + 4 * i));
    const size_t perlist = c->sector / 4 - 1;
    for (uint32_t i = 0; i < difatsectors && listed.size() < fatsectors; i++) {
        const uint8_t* p = c->sectorat(difat);
        if (!p) return false;
        for (size_t k = 0; k < perlist && listed.size() < fatsectors; k++) listed.push_back(get32(p + 4 * k));
        difat = get32(p + 4 * perlist);
    }
    if (listed.size() < fatsectors) return false;
    c->fat.clear();
    for (const uint32_t n : listed) {
        const uint8_t* p = c->sectorat(n);
        if (!p) return false;
        for (size_t k = 0; k < c->sector / 4; k++) c->fat.push_back(get32(p + 4 * k));
    }
    return true;
}

bool opencompound(const uint8_t* bytes, size_t length, Compound* c, uint16_t* major) {
    if (length < kHeaderSize || std::memcmp(bytes, kCompoundFileSignature, 8) != 0) return false;
    *major = get16(bytes + 0x1A);
    const uint16_t shift = get16(bytes + 0x1E), minishift = get16(bytes + 0x20);
    if (get16(bytes + 0x1C) != 0xFFFE || !((*major == 3 && shift == 9) || (*major == 4 && shift == 12)) ||
        minishift != 6)
        return false;
    c->bytes = bytes;
    c->length = length;
    c->sector = size_t(1) << shift;
    c->minisector = size_t(1) << minishift;
    c->cutoff = get32(bytes + 0x38);
    const uint32_t fatsectors = get32(bytes + 0x2C);
    if (fatsectors > c->sectorcount() ||
        !readfat(c, fatsectors, get32(bytes + 0x44), std::min<uint32_t>(get32(bytes + 0x48), fatsectors)))
        return false;
    if (!c->read(get32(bytes + 0x30), &c->directory)) return false;
    const uint8_t* root = c->entry(0);
    if (!root || root[0x42] != kEntryRoot) return false;
    // The mini stream is the root's stream; its table is a chain of ordinary sectors.
    std::string minifat;
    if (get32(bytes + 0x40) != 0 && !c->read(get32(bytes + 0x3C), &minifat)) return false;
    for (size_t k = 0; k + 4 <= minifat.size(); k += 4)
        c->minifat.push_back(get32(reinterpret_cast<const uint8_t*>(minifat.data()) + k));
    const uint64_t ministreamsize = c->entrysize(root, *major);
    if (ministreamsize > 0) {
        if (!c->read(get32(root + 0x74), &c->ministream) || ministreamsize > c->ministream.size())
            return false;
        c->ministream.resize(size_t(ministreamsize));
    }
    return true;
}

bool samename(const uint8_t* e, const char* name) {
    const size_t bytes = get16(e + 0x40);
    const size_t n = std::strlen(name);
    if (bytes != 2 * (n + 1) || bytes > 64) return false;
    for (size_t i = 0; i < n; i++)
        if (get16(e + 2 * i) != uint8_t(name[i])) return false;
    return true;
}

}  // namespace

bool CompoundReadStream(const uint8_t* bytes, size_t length, const char* name, std::string* out) {
    out->clear();
    Compound c;
    uint16_t major = 0;
    if (!opencompound(bytes, length, &c, &major)) return false;
    // The root's children are a tree of siblings; each entry is visited once at most.
    std::vector<uint32_t> pending{get32(c.entry(0) + 0x4C)};
    std::vector<bool> seen(c.directory.size() / kDirectoryEntrySize, false);
    while (!pending.empty()) {
        const uint32_t n = pending.back();
        pending.pop_back();
        const uint8_t* e = c.entry(n);
        if (n == kNoStream || !e || seen[n]) continue;
        seen[n] = true;
        if (e[0x42] == kEntryStream && samename(e, name)) {
            const uint64_t size = c.entrysize(e, major);
            const bool ok = size < c.cutoff ? c.readmini(get32(e + 0x74), out) : c.read(get32(e + 0x74), out);
            if (!ok || size > out->size()) return false;
            out->resize(size_t(size));
            return true;
        }
        pending.push_back(get32(e + 0x44));
        pending.push_back(get32(e + 0x48));
    }
    return false;
}

namespace {

// ---- the Word document ----

constexpr uint16_t kWordIdent = 0xA5EC;
constexpr uint16_t kWord97 = 0xC1;
constexpr uint16_t kFibEncrypted = 0x0100, kFibWhichTable = 0x0200;
constexpr size_t kFibBaseSize = 32;
// Places in the file information block's lists: the main text's length among the longs, the piece
// table and the bin table of character formats among the (offset, length) pairs.
constexpr size_t kLongTextLength = 3;
constexpr size_t kPairCharFormats = 12;
constexpr size_t kPairPieceTable = 33;
constexpr uint8_t kClxPrc = 1, kClxPcdt = 2;
constexpr uint32_t kPieceCompressed = 0x40000000;
constexpr size_t kPage = 512;
// The character properties read (single-byte and half-point operands).
constexpr uint16_t kSprmBold = 0x0835, kSprmItalic = 0x0836, kSprmUnderline = 0x2A3E, kSprmSize = 0x4A43;
constexpr uint16_t kSprmTableDefine = 0xD608;

// The characters of the text that mean more than themselves.
constexpr uint32_t kCellEnd = 0x07, kLineBreak = 0x0B, kPageBreak = 0x0C, kParagraphEnd = 0x0D;
constexpr uint32_t kFieldBegin = 0x13, kFieldSeparator = 0x14, kFieldEnd = 0x15;
constexpr uint32_t kNonBreakingHyphen = 0x1E, kOptionalHyphen = 0x1F, kDelete = 0x7F;
constexpr int kFieldDepthMost = 64;

// One range of file offsets [from, to) in one character format.
struct FormatRange {
    uint32_t from, to;
    DocumentRun style;
};

// The operands of a property list: a format's bold, italic, underline and size.
void applysprms(const uint8_t* p, size_t n, DocumentRun* style) {
    size_t i = 0;
    while (i + 2 <= n) {
        const uint16_t sprm = get16(p + i);
        i += 2;
        size_t operand = 0;
        switch (sprm >> 13) {
        case 0:
        case 1:
            operand = 1;
            break;
        case 2:
        case 4:
        case 5:
            operand = 2;
            break;
        case 3:
            operand = 4;
            break;
        case 7:
            operand = 3;
            break;
        default:  // variable: a length byte, or two for the table's definition
            if (sprm == kSprmTableDefine) {
                if (i + 2 > n) return;
                operand = size_t(get16(p + i)) + 1;
            } else {
                if (i + 1 > n) return;
                operand = size_t(p[i]) + 1;
            }
        }
        if (i + operand > n) return;
        const uint8_t v = p[i];
        // 0x80 keeps the style's value, which is plain here; 0x81 turns it round, so on.
        const bool on = v == 1 || v == 0x81;
        if (sprm == kSprmBold) style->bold = on;
        if (sprm == kSprmItalic) style->italic = on;
        if (sprm == kSprmUnderline) style->underline = v != 0;
        if (sprm == kSprmSize) style->size = int32_t(get16(p + i)) / 2;
        i += operand;
    }
}

// The character formats of the bin table: each of its pages lists ranges and their property lists.
std::vector<FormatRange> readformats(const std::string& doc, const std::string& table, uint32_t fc,
                                     uint32_t lcb) {
    std::vector<FormatRange> out;
    if (lcb < 4 || size_t(fc) + lcb > table.size()) return out;
    const size_t pages = (lcb - 4) / 8;
    const uint8_t* plc = reinterpret_cast<const uint8_t*>(table.data()) + fc;
    const uint8_t* d = reinterpret_cast<const uint8_t*>(doc.data());
    for (size_t k = 0; k < pages; k++) {
        const size_t page = size_t(get32(plc + 4 * (pages + 1) + 4 * k) & 0x3FFFFF);
        if ((page + 1) * kPage > doc.size()) continue;
        const uint8_t* fkp = d + page * kPage;
        const size_t runs = fkp[kPage - 1];
        if (4 * (runs + 1) + runs > kPage - 1) continue;
        for (size_t r = 0; r < runs; r++) {
            FormatRange range{get32(fkp + 4 * r), get32(fkp + 4 * (r + 1)), DocumentRun{}};
            const size_t at = size_t(fkp[4 * (runs + 1) + r]) * 2;
            if (at != 0 && at < kPage - 1) {
                const size_t cb = fkp[at];
                if (at + 1 + cb <= kPage - 1) applysprms(fkp + at + 1, cb, &range.style);
            }
            if (range.to > range.from) out.push_back(range);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const FormatRange& a, const FormatRange& b) { return a.from < b.from; });
    return out;
}

DocumentRun formatat(const std::vector<FormatRange>& formats, uint32_t fc) {
    const DocumentRun kPlain{};
    auto it = std::upper_bound(formats.begin(), formats.end(), fc,
                               [](uint32_t v, const FormatRange& r) { return v < r.from; });
    if (it == formats.begin()) return kPlain;
    --it;
    return fc < it->to ? it->style : kPlain;
}

// Appends one character of the text to the runs as the reader shows it.
struct WordText {
    std::vector<DocumentRun>* runs;
    int fielddepth = 0;
    // At each open field: whether its result is reached (its instructions are left out before it).
    bool inresult[kFieldDepthMost] = {};

    void put(uint32_t c, const DocumentRun& style) {
        if (c == kFieldBegin) {
            if (fielddepth < kFieldDepthMost) inresult[fielddepth] = false;
            fielddepth++;
            return;
        }
        if (c == kFieldSeparator || c == kFieldEnd) {
            if (fielddepth == 0) return;
            if (c == kFieldEnd)
                fielddepth--;
            else if (fielddepth <= kFieldDepthMost)
                inresult[fielddepth - 1] = true;
            return;
        }
        for (int i = 0; i < std::min(fielddepth, kFieldDepthMost); i++)
            if (!inresult[i]) return;
        if (c == kParagraphEnd || c == kLineBreak || c == kPageBreak)
            c = '\n';
        else if (c == kCellEnd)
            c = '\t';
        else if (c == kNonBreakingHyphen)
            c = '-';
        else if (c == kOptionalHyphen || c == kDelete || (c < 0x20 && c != '\t'))
            return;
        if (runs->empty() ||
            !(runs->back().bold == style.bold && runs->back().italic == style.italic &&
              runs->back().underline == style.underline && runs->back().size == style.size)) {
            runs->push_back(style);
            runs->back().text.clear();
        }
        DocumentPutUTF8(c, &runs->back().text);
    }
};

// The character at the text position, or 0 when no piece holds it.
uint32_t lastcharacter(const uint8_t* d, size_t size, const uint8_t* plc, size_t pieces, uint32_t cp) {
    for (size_t k = 0; k < pieces; k++) {
        const uint32_t from = get32(plc + 4 * k), to = get32(plc + 4 * (k + 1));
        if (cp < from || cp >= to) continue;
        const uint32_t fcvalue = get32(plc + 4 * (pieces + 1) + 8 * k + 2);
        const bool compressed = (fcvalue & kPieceCompressed) != 0;
        const size_t at = compressed ? (fcvalue & 0x3FFFFFFF) / 2 + (cp - from)
                                     : (fcvalue & 0x3FFFFFFF) + 2 * size_t(cp - from);
        if (at + (compressed ? 1 : 2) > size) return 0;
        return compressed ? d[at] : get16(d + at);
    }
    return 0;
}

}  // namespace

bool DocumentWordToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs) {
    runs->clear();
    std::string doc, table;
    if (!CompoundReadStream(bytes, length, "WordDocument", &doc) || doc.size() < kFibBaseSize + 2)
        return false;
    const uint8_t* d = reinterpret_cast<const uint8_t*>(doc.data());
    const uint16_t flags = get16(d + 0x0A);
    if (get16(d) != kWordIdent || get16(d + 2) < kWord97 || (flags & kFibEncrypted)) return false;
    // The block's lists, each after its count: shorts, longs, then (offset, length) pairs.
    size_t at = kFibBaseSize;
    const size_t shorts = get16(d + at);
    at += 2 + 2 * shorts;
    if (at + 2 > doc.size()) return false;
    const size_t longs = get16(d + at);
    const size_t longsat = at + 2;
    at = longsat + 4 * longs;
    if (longs <= kLongTextLength || at + 2 > doc.size()) return false;
    const size_t pairs = get16(d + at);
    const size_t pairsat = at + 2;
    if (pairs <= kPairPieceTable || pairsat + 8 * pairs > doc.size()) return false;
    uint32_t textlength = get32(d + longsat + 4 * kLongTextLength);
    const uint32_t fcclx = get32(d + pairsat + 8 * kPairPieceTable);
    const uint32_t lcbclx = get32(d + pairsat + 8 * kPairPieceTable + 4);
    if (!CompoundReadStream(bytes, length, (flags & kFibWhichTable) ? "1Table" : "0Table", &table))
        return false;
    if (lcbclx == 0 || size_t(fcclx) + lcbclx > table.size()) return false;
    const std::vector<FormatRange> formats = readformats(
        doc, table, get32(d + pairsat + 8 * kPairCharFormats), get32(d + pairsat + 8 * kPairCharFormats + 4));
    // The piece table: property groups first, each skipped, then the pieces.
    const uint8_t* clx = reinterpret_cast<const uint8_t*>(table.data()) + fcclx;
    size_t i = 0;
    while (i < lcbclx && clx[i] == kClxPrc) {
        if (i + 3 > lcbclx) return false;
        i += 3 + get16(clx + i + 1);
    }
    if (i + 5 > lcbclx || clx[i] != kClxPcdt) return false;
    const size_t plclength = get32(clx + i + 1);
    const uint8_t* plc = clx + i + 5;
    if (plclength > lcbclx - i - 5 || plclength < 4 || (plclength - 4) % 12 != 0) return false;
    const size_t pieces = (plclength - 4) / 12;
    WordText out{runs};
    // The document's last paragraph mark ends it; it is no line of its own.
    if (textlength > 0 && lastcharacter(d, doc.size(), plc, pieces, textlength - 1) == kParagraphEnd)
        textlength--;
    // Each character of the text has its own place in the stream: pieces that claim more characters
    // than the stream holds are refused, so overlapping pieces cannot multiply the text.
    size_t claimed = 0;
    for (size_t k = 0; k < pieces; k++) {
        const uint32_t cpfrom = get32(plc + 4 * k), cpto = get32(plc + 4 * (k + 1));
        if (cpto < cpfrom) return false;
        if (cpfrom >= textlength) break;
        const size_t count = std::min(cpto, textlength) - cpfrom;
        const uint32_t fcvalue = get32(plc + 4 * (pieces + 1) + 8 * k + 2);
        const bool compressed = (fcvalue & kPieceCompressed) != 0;
        const size_t fc = compressed ? (fcvalue & ~kPieceCompressed & 0x3FFFFFFF) / 2 : fcvalue & 0x3FFFFFFF;
        const size_t width = compressed ? 1 : 2;
        if (fc > doc.size() || count > (doc.size() - fc) / width) return false;
        claimed += count * width;
        if (claimed > doc.size()) return false;
        for (size_t c = 0; c < count; c++) {
            const size_t place = fc + c * width;
            uint32_t ch = compressed ? DocumentCP1252Char(d[place]) : get16(d + place);
            if (compressed && ch == 0 && d[place] != 0) ch = 0xFFFD;
            if (!compressed && ch >= 0xD800 && ch < 0xDC00 && c + 1 < count) {
                const uint32_t low = get16(d + place + 2);
                if (low >= 0xDC00 && low < 0xE000) {
                    ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
                    c++;
                }
            }
            if (ch >= 0xD800 && ch < 0xE000) ch = 0xFFFD;
            out.put(ch, formatat(formats, uint32_t(place)));
        }
    }
    return true;
}

namespace {

// ---- writing ----

void put16(std::string* s, uint32_t v) {
    s->push_back(char(v & 0xFF));
    s->push_back(char(v >> 8 & 0xFF));
}
void put32(std::string* s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void set32(std::string* s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) (*s)[at + k] = char(v >> (8 * k) & 0xFF);
}

constexpr size_t kSectorSize = 512;
constexpr uint32_t kFreeSector = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
// The document stream is at least this long, so that it is kept in sectors of its own.
constexpr size_t kMiniCutoff = 4096;
constexpr size_t kTextAt = 1024;
// Runs a page of character formats holds (each takes at most 4 + 1 + 14 bytes of its 511).
constexpr size_t kRunsPerPage = 24;
constexpr size_t kFibShorts = 14, kFibLongs = 22, kFibPairs = 93;
// The style sheet's header and the fixed part of each style, in bytes (Word 97's sizes).
constexpr uint16_t kStyleSheetInfoSize = 18, kStyleBaseSize = 10;

// A compound file of the streams in its root storage, every stream in sectors of its own (each is made
// at least the mini stream's cutoff long).
std::string compoundwrite(const std::vector<std::pair<std::string, std::string>>& streams) {
    std::vector<uint32_t> fat, starts;
    const auto allot = [&](size_t bytes) {
        const size_t count = (bytes + kSectorSize - 1) / kSectorSize;
        const uint32_t first = uint32_t(fat.size());
        for (size_t k = 0; k < count; k++)
            fat.push_back(k + 1 < count ? first + uint32_t(k) + 1 : kEndOfChain);
        return count ? first : kEndOfChain;
    };
    const uint32_t directory = allot((streams.size() + 1) * kDirectoryEntrySize);
    for (const auto& s : streams) starts.push_back(allot(s.second.size()));
    size_t fatsectors = 1;
    while (fatsectors * (kSectorSize / 4) < fat.size() + fatsectors) fatsectors++;
    const uint32_t fatfirst = uint32_t(fat.size());
    for (size_t k = 0; k < fatsectors; k++) fat.push_back(kFatSector);
    fat.resize(fatsectors * (kSectorSize / 4), kFreeSector);
    std::string out(reinterpret_cast<const char*>(kCompoundFileSignature), 8);
    out.append(16, '\0');
    put16(&out, 0x3E), put16(&out, 3), put16(&out, 0xFFFE), put16(&out, 9), put16(&out, 6);
    out.append(6, '\0');
    put32(&out, 0), put32(&out, uint32_t(fatsectors)), put32(&out, directory), put32(&out, 0);
    put32(&out, uint32_t(kMiniCutoff)), put32(&out, kEndOfChain), put32(&out, 0), put32(&out, kEndOfChain);
    put32(&out, 0);
    for (int k = 0; k < kHeaderFatSectors; k++)
        put32(&out, size_t(k) < fatsectors ? fatfirst + uint32_t(k) : kFreeSector);
    const auto pad = [&] {
        out.resize(kHeaderSize + (out.size() - kHeaderSize + kSectorSize - 1) / kSectorSize * kSectorSize,
                   '\0');
    };
    CompoundPutEntry(&out, "Root Entry", kEntryRoot, kNoStream, streams.empty() ? kNoStream : 1, kEndOfChain,
                     0);
    for (size_t i = 0; i < streams.size(); i++)
        CompoundPutEntry(&out, streams[i].first, kEntryStream,
                         i + 1 < streams.size() ? uint32_t(i + 2) : kNoStream, kNoStream, starts[i],
                         streams[i].second.size());
    pad();
    for (const auto& s : streams) out += s.second, pad();
    for (const uint32_t v : fat) put32(&out, v);
    return out;
}

std::string sprmsof(const DocumentRun& r) {
    std::string g;
    if (r.bold) put16(&g, kSprmBold), g += char(1);
    if (r.italic) put16(&g, kSprmItalic), g += char(1);
    if (r.underline) put16(&g, kSprmUnderline), g += char(1);
    if (r.size > 0) put16(&g, kSprmSize), put16(&g, uint32_t(std::min<int32_t>(r.size, 1638)) * 2);
    return g;
}

}  // namespace

void CompoundPutEntry(std::string* out, const std::string& name, uint8_t type, uint32_t right, uint32_t child,
                      uint32_t start, size_t size) {
    std::string e;
    for (const char c : name) put16(&e, uint8_t(c));
    e.resize(64, '\0');
    put16(&e, uint16_t(2 * (name.size() + 1)));
    e += char(type), e += char(1);  // black
    put32(&e, kNoStream), put32(&e, right), put32(&e, child);
    e.append(36, '\0');
    put32(&e, start), put32(&e, uint32_t(size)), put32(&e, 0);
    *out += e;
}

std::string DocumentRunsToWord(const std::vector<DocumentRun>& runs) {
    // The text in UTF-16 after the block, each run's range of the stream kept.
    std::string doc(kTextAt, '\0');
    std::vector<std::pair<uint32_t, std::string>> ranges;  // (start, properties)
    uint32_t characters = 0;
    const auto unit = [&](uint32_t u) {
        put16(&doc, u);
        characters++;
    };
    for (const DocumentRun& r : runs) {
        ranges.emplace_back(uint32_t(doc.size()), sprmsof(r));
        const std::string& t = r.text;
        for (size_t i = 0; i < t.size();) {
            const uint8_t c = uint8_t(t[i]);
            uint32_t cp = c;
            size_t n = 1;
            if (c >= 0xF0 && i + 3 < t.size())
                cp = (c & 0x07u) << 18 | (uint8_t(t[i + 1]) & 0x3Fu) << 12 |
                     (uint8_t(t[i + 2]) & 0x3Fu) << 6 | (uint8_t(t[i + 3]) & 0x3Fu),
                n = 4;
            else if (c >= 0xE0 && i + 2 < t.size())
                cp = (c & 0x0Fu) << 12 | (uint8_t(t[i + 1]) & 0x3Fu) << 6 | (uint8_t(t[i + 2]) & 0x3Fu),
                n = 3;
            else if (c >= 0xC0 && i + 1 < t.size())
                cp = (c & 0x1Fu) << 6 | (uint8_t(t[i + 1]) & 0x3Fu), n = 2;
            i += n;
            if (cp == '\n') cp = kParagraphEnd;
            if (cp >= 0x10000) {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
    ranges.emplace_back(uint32_t(doc.size()), std::string());
    unit(kParagraphEnd);
    const uint32_t textend = uint32_t(doc.size());
    // The pages of character formats, each run a range.
    doc.resize((doc.size() + kPage - 1) / kPage * kPage, '\0');
    std::string bintable;
    std::vector<uint32_t> pagefcs, pagenumbers;
    for (size_t first = 0; first < ranges.size(); first += kRunsPerPage) {
        const size_t count = std::min(kRunsPerPage, ranges.size() - first);
        std::string page(kPage, '\0');
        size_t top = kPage - 1;
        for (size_t i = 0; i < count; i++) {
            set32(&page, 4 * i, ranges[first + i].first);
            const std::string& g = ranges[first + i].second;
            if (g.empty()) continue;
            top = (top - g.size() - 1) & ~size_t(1);
            page[top] = char(g.size());
            page.replace(top + 1, g.size(), g);
            page[4 * (count + 1) + i] = char(top / 2);
        }
        set32(&page, 4 * count, first + count < ranges.size() ? ranges[first + count].first : textend);
        page[kPage - 1] = char(count);
        pagefcs.push_back(ranges[first].first);
        pagenumbers.push_back(uint32_t(doc.size() / kPage));
        doc += page;
    }
    std::string table;
    const uint32_t fcbte = 0;
    for (const uint32_t fc : pagefcs) put32(&table, fc);
    put32(&table, textend);
    for (const uint32_t pn : pagenumbers) put32(&table, pn);
    const uint32_t lcbbte = uint32_t(table.size());
    const uint32_t fcclx = uint32_t(table.size());
    table += char(kClxPcdt);
    put32(&table, 4 * 2 + 8);
    put32(&table, 0), put32(&table, characters);
    put16(&table, 0), put32(&table, uint32_t(kTextAt)), put16(&table, 0);
    const uint32_t lcbclx = uint32_t(table.size()) - fcclx;
    // A style sheet of no styles and a font table of no fonts: readers expect both to be there.
    const uint32_t fcstyles = uint32_t(table.size());
    put16(&table, kStyleSheetInfoSize);
    put16(&table, 0), put16(&table, kStyleBaseSize), table.append(kStyleSheetInfoSize - 4, '\0');
    const uint32_t lcbstyles = uint32_t(table.size()) - fcstyles;
    const uint32_t fcfonts = uint32_t(table.size());
    put16(&table, 0), put16(&table, 0);
    const uint32_t lcbfonts = uint32_t(table.size()) - fcfonts;
    // The file information block: its base, then its shorts, longs and (offset, length) pairs.
    std::string fib;
    put16(&fib, kWordIdent), put16(&fib, kWord97), put16(&fib, 0), put16(&fib, 0), put16(&fib, 0);
    put16(&fib, kFibWhichTable | 0x0004);  // the table stream "1Table"; the text in pieces
    fib.resize(kFibBaseSize, '\0');
    put16(&fib, kFibShorts), fib.append(2 * kFibShorts, '\0');
    put16(&fib, kFibLongs);
    for (size_t i = 0; i < kFibLongs; i++)
        put32(&fib, i == 0 ? uint32_t(doc.size()) : i == kLongTextLength ? characters : 0);
    put16(&fib, kFibPairs);
    const std::pair<uint32_t, uint32_t> pairs[kFibPairs] = {
        {}, {fcstyles, lcbstyles}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {fcbte, lcbbte}, {},
        {}, {fcfonts, lcbfonts}};
    for (size_t i = 0; i < kFibPairs; i++) {
        const auto [fc, lcb] = i == kPairPieceTable ? std::pair(fcclx, lcbclx) : pairs[i];
        put32(&fib, fc), put32(&fib, lcb);
    }
    doc.replace(0, fib.size(), fib);
    if (doc.size() < kMiniCutoff) doc.resize(kMiniCutoff, '\0');
    if (table.size() < kMiniCutoff) table.resize(kMiniCutoff, '\0');
    return compoundwrite({{"WordDocument", doc}, {"1Table", table}});
}
