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
    const uint32_t textlength = get32(d + longsat + 4 * kLongTextLength);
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
