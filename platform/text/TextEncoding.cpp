// Text encodings: the Unicode forms converted directly, the two-byte script encodings and the Windows
// code pages through ICU converters kept open per thread, MacRoman and the other single-byte Mac
// encodings through tables of their own (so that a program that only reads and writes MacRoman never
// loads ICU).
#include "platform/text/TextEncoding.h"
#include "platform/text/LayerState.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <bit>
#include <cstring>
#include <vector>

// Holds the opened ICU converters and the scratch buffers. A converter carries state between
// calls, so each thread has its own set and no lock is needed.
thread_local PlatTextThreadState plattextthread;

namespace {

// Selects the branch taken by the decoder and the encoder. ICU and Table also need the index in
// Desc::icu; the other forms are computed directly.
enum class Form { Unsupported, UTF8, UTF16, UTF32, ASCII, Latin1, ICU, Table };

// One byte of a single-byte table: up to two UTF-16 units, 0 ending them.
struct SingleByteEntry {
    // A zero first unit means that the byte has no character, except for byte 0, which is U+0000
    // itself.
    char16_t units[2];
};

#include "platform/text/TextEncodingTables.inc"

// A table's characters in the order of their units, each with the lowest byte that stands for it
// alone: what encoding looks up, the units below 0x100 straight from `low` (the byte, or -1 for none).
// `pairs` tells whether some byte stands for two units.
struct ByteOfUnit {
    char16_t unit;
    uint8_t byte;
};
struct ReverseTable {
    // The first `count` entries are sorted by unit without duplicates, which the binary search in
    // encodeTableChar relies on.
    ByteOfUnit entries[256] = {};
    int count = 0;
    bool pairs = false;
    // Wider than a byte so that -1 fits beside the values 0 to 255.
    int16_t low[256] = {};
};

// Builds the reverse table at compile time by insertion sort. Bytes are visited in ascending
// order, so when two bytes stand for the same unit the lower one is already in place and the
// higher one is dropped.
constexpr ReverseTable reverseOf(const SingleByteEntry* table) {
    ReverseTable r;
    for (int b = 0; b < 256; b++) {
        const SingleByteEntry& e = table[b];
        // A byte for two units gets no entry here; encodeTableChar finds it by scanning the
        // forward table when `pairs` is set.
        if (e.units[1]) {
            r.pairs = true;
            continue;
        }
        if (e.units[0] == 0 && b != 0) continue;  // no character
        int at = r.count;
        while (at > 0 && r.entries[at - 1].unit > e.units[0]) at--;
        // The search above stopped at the first entry not greater than the unit, so an equal one
        // can only be right before `at`.
        if (at > 0 && r.entries[at - 1].unit == e.units[0]) continue;  // a lower byte has it
        // Moves from the end downwards, so no entry is overwritten before it has been copied.
        for (int k = r.count; k > at; k--) r.entries[k] = r.entries[k - 1];
        r.entries[at] = {e.units[0], uint8_t(b)};
        r.count++;
    }
    for (int16_t& byte : r.low) byte = -1;
    // Runs after the sort, when each unit has its final byte. Units without one keep the -1 set
    // above.
    for (int i = 0; i < r.count; i++)
        if (r.entries[i].unit < 0x100) r.low[r.entries[i].unit] = r.entries[i].byte;
    return r;
}

// Both directions of one encoding: `bytes` is indexed by byte to decode, `units` is searched to
// encode.
struct SingleByteTable {
    const SingleByteEntry* bytes;
    ReverseTable units;
};

// The order matters: the Table rows of kDescs name a table by its position here, such as 0 for
// Symbol and 7 for Roman. Moving an entry means renumbering those rows.
constexpr SingleByteTable kTables[] = {
    {kSymbolTable, reverseOf(kSymbolTable)},     {kDingbatsTable, reverseOf(kDingbatsTable)},
    {kGreekTable, reverseOf(kGreekTable)},       {kTurkishTable, reverseOf(kTurkishTable)},
    {kCroatianTable, reverseOf(kCroatianTable)}, {kIcelandicTable, reverseOf(kIcelandicTable)},
    {kRomanianTable, reverseOf(kRomanianTable)}, {kRomanTable, reverseOf(kRomanTable)}};

struct Desc {
    // The default makes an empty Desc mean "unsupported", which is what describe answers for an
    // unknown encoding.
    Form form = Form::Unsupported;
    bool bigEndian = false;  // UTF-16 and UTF-32
    bool unmarked = false;   // host order; a byte-order mark is honoured and written when external
    int icu = -1;            // index into kICUNames, or into kTables for a table
};

constexpr bool kHostBig = std::endian::native == std::endian::big;

// The position of a name is its index in kDescs and also its slot in the per-thread converter
// cache. A new name therefore needs a larger kTextConverterCount, which the assertion below
// enforces.
const char* const kICUNames[] = {"Shift_JIS",      "EUC-KR",       "GB2312",       "Big5",
                                 "windows-1252",   "windows-1250", "windows-1251", "windows-1257",
                                 "macos-7_3-10.2", "macos-29-10.2"};
static_assert(int(sizeof kICUNames / sizeof kICUNames[0]) == kTextConverterCount);

// One row an encoding the converters understand; any other is Unsupported.
struct DescRow {
    TextEncoding encoding;
    Desc desc;
};

// The last number is read according to the form: 7 is windows-1257 in an ICU row but the Roman
// table in a Table row. Encodings may share a converter, as MacJapanese and ShiftJIS do. The order
// of the rows is free because describe compares encodings one by one.
constexpr DescRow kDescs[] = {
    {kTextEncodingUTF8, {Form::UTF8}},
    {kTextEncodingUnicodeDefault, {Form::UTF16, kHostBig, true}},
    {kTextEncodingUTF16BE, {Form::UTF16, true}},
    {kTextEncodingUTF16LE, {Form::UTF16}},
    {kTextEncodingUTF32Default, {Form::UTF32, kHostBig, true}},
    {kTextEncodingUTF32BE, {Form::UTF32, true}},
    {kTextEncodingUTF32LE, {Form::UTF32}},
    {kTextEncodingASCII, {Form::ASCII}},
    {kTextEncodingISOLatin1, {Form::Latin1}},
    {kTextEncodingMacRoman, {Form::Table, false, false, 7}},
    {kTextEncodingMacJapanese, {Form::ICU, false, false, 0}},
    {kTextEncodingShiftJIS, {Form::ICU, false, false, 0}},
    {kTextEncodingMacKorean, {Form::ICU, false, false, 1}},
    {kTextEncodingEUC_KR, {Form::ICU, false, false, 1}},
    {kTextEncodingMacChineseSimp, {Form::ICU, false, false, 2}},
    {kTextEncodingGB2312, {Form::ICU, false, false, 2}},
    {kTextEncodingEUC_CN, {Form::ICU, false, false, 2}},
    {kTextEncodingMacChineseTrad, {Form::ICU, false, false, 3}},
    {kTextEncodingBig5, {Form::ICU, false, false, 3}},
    {kTextEncodingWindowsLatin1, {Form::ICU, false, false, 4}},
    {kTextEncodingWindowsLatin2, {Form::ICU, false, false, 5}},
    {kTextEncodingWindowsCyrillic, {Form::ICU, false, false, 6}},
    {kTextEncodingWindowsBalticRim, {Form::ICU, false, false, 7}},
    {kTextEncodingMacCyrillic, {Form::ICU, false, false, 8}},
    {kTextEncodingMacCentralEurRoman, {Form::ICU, false, false, 9}},
    {kTextEncodingMacSymbol, {Form::Table, false, false, 0}},
    {kTextEncodingMacDingbats, {Form::Table, false, false, 1}},
    {kTextEncodingMacGreek, {Form::Table, false, false, 2}},
    {kTextEncodingMacTurkish, {Form::Table, false, false, 3}},
    {kTextEncodingMacCroatian, {Form::Table, false, false, 4}},
    {kTextEncodingMacIcelandic, {Form::Table, false, false, 5}},
    {kTextEncodingMacRomanian, {Form::Table, false, false, 6}},
};

// Appends the characters of the bytes to `out` and gives up at the first byte that has none. What
// was appended by then stays; TextDecodeToUTF16 clears it.
bool decodeTable(const SingleByteTable& table, const uint8_t* b, size_t n, std::u16string* out) {
    const size_t at = out->size();
    // With no two-unit bytes the output length is known beforehand, so the units are stored by
    // index instead of being pushed one at a time.
    if (!table.units.pairs) {  // a unit a byte
        out->resize(at + n);
        char16_t* o = out->data() + at;
        for (size_t i = 0; i < n; i++) {
            const SingleByteEntry& e = table.bytes[b[i]];
            // Byte 0 is exempt because its unit really is 0.
            if (e.units[0] == 0 && b[i] != 0) return false;
            o[i] = e.units[0];
        }
        return true;
    }
    out->reserve(at + n);
    for (size_t i = 0; i < n; i++) {
        const SingleByteEntry& e = table.bytes[b[i]];
        if (e.units[0] == 0 && b[i] != 0) return false;
        out->push_back(e.units[0]);
        if (e.units[1]) out->push_back(e.units[1]);
    }
    return true;
}

// The byte of the character at units[0], preferring a byte that stands for two units; *k receives the
// units it takes. False when the table has no byte for it.
bool encodeTableChar(const SingleByteTable& table, const char16_t* units, size_t left, uint8_t* byte,
                     size_t* k) {
    // The pair is tried first; otherwise its first unit would be encoded alone and the second left
    // over. Only tables with pairs pay for this scan.
    if (table.units.pairs && left >= 2 && units[1] != 0) {
        for (int b = 0; b < 256; b++) {
            const SingleByteEntry& e = table.bytes[b];
            if (e.units[1] && e.units[0] == units[0] && e.units[1] == units[1]) {
                *byte = uint8_t(b);
                *k = 2;
                return true;
            }
        }
    }
    *k = 1;
    if (units[0] < 0x100) {
        const int16_t b = table.units.low[units[0]];
        // A failure leaves *byte as the caller set it. TextEncodeFromUTF16 presets the loss byte
        // there and writes it when nothing was mapped.
        if (b < 0) return false;
        *byte = uint8_t(b);
        return true;
    }
    // Finds the first entry whose unit is not below the wanted one. That can be `count`, so the
    // bound is tested before the entry is read.
    int lo = 0, hi = table.units.count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (table.units.entries[mid].unit < units[0])
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == table.units.count || table.units.entries[lo].unit != units[0]) return false;
    *byte = table.units.entries[lo].byte;
    return true;
}

// The characters invisible by definition (Unicode's Default_Ignorable_Code_Point) that an encoding has
// no byte for are left out of its text, not lost, as ICU's converters leave them out.
bool ignorable(uint32_t c) {
    // Both ends of a range belong to it. The last three ranges lie above 0xFFFF, so the caller
    // must join a surrogate pair into its code point before asking.
    constexpr struct {
        uint32_t first, last;
    } kRanges[] = {{0x00AD, 0x00AD},  {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
                   {0x17B4, 0x17B5},  {0x180B, 0x180F}, {0x200B, 0x200F},   {0x202A, 0x202E},
                   {0x2060, 0x206F},  {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
                   {0xFFA0, 0xFFA0},  {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
                   {0xE0000, 0xE0FFF}};
    for (const auto& r : kRanges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

// Finds the row of an encoding by linear search. An unknown encoding yields a default Desc, so
// callers test the form and need no separate error path.
Desc describe(TextEncoding e) {
    for (const DescRow& row : kDescs)
        if (row.encoding == e) return row.desc;
    return Desc{};
}

using ConverterCache = PlatTextThreadState::ConverterCache;

// Opens a converter on its first use in this thread and keeps it in the cache. Answers null when
// ICU cannot open it; callers must check.
UConverter* converter(int index) {
    // A reference to the cache slot, so the assignment below also stores the converter for later
    // calls.
    UConverter*& c = plattextthread.converters.cnv[index];
    if (!c) {
        UErrorCode err = U_ZERO_ERROR;
        c = ucnv_open(kICUNames[index], &err);
        if (U_FAILURE(err)) {
            // An empty slot makes the next call try again.
            c = nullptr;
            return nullptr;
        }
        // Unmappable or invalid input stops the conversion; the callers decide what takes its place.
        err = U_ZERO_ERROR;
        ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        // Keeps ICU's one-way fallback mappings out of encoding, except those from private use
        // characters, which ICU applies regardless. A character with merely a similar counterpart
        // is then reported as unmappable.
        ucnv_setFallback(c, false);
    }
    return c;
}

bool isHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
// Takes 32 bits so that a larger code point is not cut down to a surrogate: 0x1D800 must not be
// mistaken for 0xD800.
bool isSurrogate(uint32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Expects at most 0x10FFFF, which both decoders check first; a larger value would push the first
// unit out of the high surrogate range.
void appendCodePoint(std::u16string* out, uint32_t c) {
    if (c < 0x10000) {
        out->push_back(char16_t(c));
    } else {
        // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten bits 0x200 give
        // 0xDE00.
        c -= 0x10000;
        out->push_back(char16_t(0xD800 + (c >> 10)));
        out->push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

// Strict decoding: a stray, missing or out-of-range byte fails the whole text instead of being
// replaced.
bool decodeUTF8(const uint8_t* b, size_t n, std::u16string* out) {
    size_t i = 0;
    while (i < n) {
        uint8_t c = b[i];
        if (c < 0x80) {
            out->push_back(c);
            i++;
            continue;
        }
        int len;
        uint32_t cp, min;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. Bytes
        // 0x80 to 0xBF are continuations and cannot start a character.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            min = 0x10000;
        } else
            return false;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it.
        if (n - i < size_t(len)) return false;
        for (int k = 1; k < len; k++) {
            uint8_t t = b[i + size_t(k)];
            if ((t & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (t & 0x3F);
        }
        // `min` rejects a character written longer than necessary: E0 80 80 decodes to 0, below
        // 0x800. The upper bound is needed because F4 90 80 80 would give 0x110000.
        if (cp < min || cp > 0x10FFFF || isSurrogate(cp)) return false;
        appendCodePoint(out, cp);
        i += size_t(len);
    }
    return true;
}

// Assembles a unit byte by byte, so the input needs no alignment and the host's order does not
// matter. The bytes FE FF give 0xFEFF when read big-endian and 0xFFFE otherwise.
uint32_t readUnit(const uint8_t* p, int width, bool big) {
    uint32_t v = 0;
    for (int k = 0; k < width; k++) {
        int shift = big ? 8 * (width - 1 - k) : 8 * k;
        v |= uint32_t(p[k]) << shift;
    }
    return v;
}

// The inverse of readUnit; bits above `width` bytes are dropped.
void writeUnit(uint8_t* p, uint32_t v, int width, bool big) {
    for (int k = 0; k < width; k++) {
        int shift = big ? 8 * (width - 1 - k) : 8 * k;
        p[k] = uint8_t(v >> shift);
    }
}

bool decodeICU(UConverter* cnv, const uint8_t* b, size_t n, std::u16string* out) {
    if (n == 0) return true;
    if (n > 0x3FFFFFFF) return false;
    std::vector<UChar> buf(2 * n + 2);
    UErrorCode err = U_ZERO_ERROR;
    int32_t got = ucnv_toUChars(cnv, buf.data(), int32_t(buf.size()), reinterpret_cast<const char*>(b),
                                int32_t(n), &err);
    // The converter is reused for later texts, so it goes back to its start state whether or not
    // this one decoded.
    ucnv_resetToUnicode(cnv);
    if (U_FAILURE(err) || got < 0) return false;
    // Replaces the contents of `out`, where the other decoders append; the caller has already
    // emptied it.
    out->assign(reinterpret_cast<const char16_t*>(buf.data()), size_t(got));
    return true;
}

// The units of the character the converter could not map (1 where it cannot say), and the converter
// made ready to go on after it.
int8_t takeunmappable(UConverter* cnv) {
    UChar bad[8];
    // On entry the capacity of `bad`, on return the number of units ICU put there.
    int8_t badLen = 8;
    UErrorCode e2 = U_ZERO_ERROR;
    ucnv_getInvalidUChars(cnv, bad, &badLen, &e2);
    if (U_FAILURE(e2)) badLen = 1;
    // Drops the pending error state; the next ucnv_fromUnicode call then resumes at the source
    // position it was left at.
    ucnv_resetFromUnicode(cnv);
    return badLen;
}

// Encodes through a converter into `out`, with `offs[i]` the index of the unit that byte i came from.
// Stops before an unmappable character when lossByte is 0; answers the units consumed.
size_t encodeICU(UConverter* cnv, const char16_t* units, size_t count, uint8_t lossByte, std::string* out,
                 std::vector<int32_t>* offs, bool* lost, size_t* firstLoss) {
    ucnv_resetFromUnicode(cnv);
    const int32_t maxPer = ucnv_getMaxCharSize(cnv);
    constexpr size_t kChunk = 256;
    std::vector<char>& tmp = plattextthread.encodebytes;
    std::vector<int32_t>& toff = plattextthread.encodeoffsets;
    // Room for twice the largest output of a chunk. At two bytes a unit that is 1040 bytes, while
    // the longest chunk, 257 units, needs 514, so the conversion does not run out of space.
    tmp.resize(kChunk * size_t(maxPer) * 2 + 16);
    toff.resize(tmp.size());
    size_t pos = 0;
    while (pos < count) {
        // A chunk of whole characters, so every output byte gets the offset of its own character.
        size_t end = pos + kChunk < count ? pos + kChunk : count;
        // Takes in the low half of a pair that the chunk limit would split, since ICU would see
        // the high half alone as truncated.
        if (end < count && isHigh(units[end - 1])) end++;
        const UChar* src = reinterpret_cast<const UChar*>(units + pos);
        const UChar* srcEnd = reinterpret_cast<const UChar*>(units + end);
        // A pass ends at the end of the chunk or after one unmappable character; in the second
        // case the next pass carries on behind it.
        while (src < srcEnd) {
            const UChar* start = src;
            char* t = tmp.data();
            UErrorCode err = U_ZERO_ERROR;
            ucnv_fromUnicode(cnv, &t, tmp.data() + tmp.size(), &src, srcEnd, toff.data(), true, &err);
            // ICU counts offsets from the start of each call, so the call's own position is added:
            // offset 3 in a call begun at unit 256 becomes 259. A negative offset, where ICU names
            // no source, counts as 0.
            size_t base = size_t(start - reinterpret_cast<const UChar*>(units));
            size_t wrote = size_t(t - tmp.data());
            size_t at = out->size();
            out->append(tmp.data(), wrote);
            offs->resize(at + wrote);
            for (size_t k = 0; k < wrote; k++)
                (*offs)[at + k] = int32_t(base + size_t(toff[k] < 0 ? 0 : toff[k]));
            if (!U_FAILURE(err)) continue;
            // Any other error ends the conversion, and the caller keeps what was encoded up to
            // here.
            if (err != U_INVALID_CHAR_FOUND && err != U_ILLEGAL_CHAR_FOUND && err != U_TRUNCATED_CHAR_FOUND) {
                ucnv_resetFromUnicode(cnv);
                return size_t(src - reinterpret_cast<const UChar*>(units));
            }
            const int8_t badLen = takeunmappable(cnv);
            // ICU has already moved `src` past the bad character. For a pair at units 10 and 11 it
            // stands at 12, and taking off two gives 10.
            size_t badAt = size_t(src - reinterpret_cast<const UChar*>(units)) - size_t(badLen);
            if (lossByte == 0) return badAt;
            // Remembers where the first replacement lies in the output, so the caller can tell
            // whether it survives a cut.
            if (!*lost) *firstLoss = out->size();
            *lost = true;
            out->push_back(char(lossByte));
            // The replacement also gets an offset; `offs` must stay as long as `out`.
            offs->push_back(int32_t(badAt));
        }
        pos = end;
    }
    return count;
}

// Converts straight into `buffer` when the whole text is sure to fit in it (or, with no buffer, into a
// scratch block that is only counted): no offsets are needed, since no cut can fall inside a character.
// Unmappable characters become `lossByte`, or end the conversion when it is 0. Answers the units
// consumed; *written receives the bytes.
size_t encodeICUWhole(UConverter* cnv, const char16_t* units, size_t count, uint8_t lossByte, uint8_t* buffer,
                      size_t* written, bool* lost) {
    ucnv_resetFromUnicode(cnv);
    char scratch[4096];
    const UChar* const base = reinterpret_cast<const UChar*>(units);
    const UChar* src = base;
    const UChar* const end = base + count;
    size_t w = 0;
    for (;;) {
        char* const t0 = buffer ? reinterpret_cast<char*>(buffer) + w : scratch;
        // The limit covers the remaining units at their largest size. The caller has checked that
        // this fits, and a loss byte takes no more room than the unit it replaces.
        char* const limit = buffer ? t0 + (end - src) * ucnv_getMaxCharSize(cnv) : scratch + sizeof scratch;
        char* t = t0;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_fromUnicode(cnv, &t, limit, &src, end, nullptr, true, &err);
        w += size_t(t - t0);
        if (!U_FAILURE(err)) break;
        // When only counting, a full scratch block is simply used again. The converter must not be
        // reset here, as it still holds output bytes that did not fit and delivers them first on
        // the next call.
        if (err == U_BUFFER_OVERFLOW_ERROR && !buffer) continue;
        if (err != U_INVALID_CHAR_FOUND && err != U_ILLEGAL_CHAR_FOUND && err != U_TRUNCATED_CHAR_FOUND) {
            ucnv_resetFromUnicode(cnv);
            *written = w;
            return size_t(src - base);
        }
        const int8_t badLen = takeunmappable(cnv);
        if (lossByte == 0) {
            *written = w;
            // `src` is past the unmappable character, so its units are taken off to answer the
            // position before it.
            return size_t(src - base) - size_t(badLen);
        }
        *lost = true;
        if (buffer) buffer[w] = lossByte;
        w++;
    }
    *written = w;
    return count;
}

// UTF-8 of a text known to fit: at most three bytes a unit (a pair's four bytes stand for two units).
// Answers the units consumed, which is short of `count` only at an unpaired surrogate with no loss byte.
size_t encodeUTF8Whole(const char16_t* units, size_t count, uint8_t lossByte, uint8_t* out, size_t* written,
                       bool* lost) {
    // No write below checks for space: the caller must provide three bytes for each unit.
    size_t i = 0, w = 0;
    while (i < count) {
        uint32_t cp = units[i];
        if (cp < 0x80) {
            out[w++] = uint8_t(cp);
            i++;
        } else if (cp < 0x800) {
            // U+00E9 becomes C3 A9: the upper bits, 3, go into the first byte and the lower six,
            // 0x29, into the second.
            out[w] = uint8_t(0xC0 | (cp >> 6));
            out[w + 1] = uint8_t(0x80 | (cp & 0x3F));
            w += 2;
            i++;
        } else if (!isSurrogate(cp)) {
            out[w] = uint8_t(0xE0 | (cp >> 12));
            out[w + 1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
            out[w + 2] = uint8_t(0x80 | (cp & 0x3F));
            w += 3;
            i++;
        } else if (isHigh(char16_t(cp)) && i + 1 < count && isLow(units[i + 1])) {
            // Joins a pair, undoing appendCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written as F0 9F 98 80.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
            out[w] = uint8_t(0xF0 | (cp >> 18));
            out[w + 1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
            out[w + 2] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
            out[w + 3] = uint8_t(0x80 | (cp & 0x3F));
            w += 4;
            i += 2;
        } else {
            // Leaves `i` on the surrogate, so the answer tells the caller where the conversion
            // stopped.
            if (lossByte == 0) break;
            out[w++] = lossByte;
            *lost = true;
            i++;
        }
    }
    *written = w;
    return i;
}

}  // namespace

bool TextEncodingIsSupported(TextEncoding encoding) {
    Desc d = describe(encoding);
    if (d.form == Form::Unsupported) return false;
    // An ICU encoding counts as supported only if its converter opens, so asking may load it. The
    // other forms answer without touching ICU.
    return d.form != Form::ICU || converter(d.icu) != nullptr;
}

// Counts bytes for one UTF-16 unit, not for one character, and leaves out any byte-order mark.
// Answers 0 for an unsupported encoding or a converter that cannot be opened.
int32_t TextEncodingMaxBytesPerUnit(TextEncoding encoding) {
    Desc d = describe(encoding);
    switch (d.form) {
    case Form::UTF8:
        // A four-byte character comes from two units, so three bytes is the most that one unit can
        // need.
        return 3;
    case Form::UTF16:
        return 2;
    case Form::UTF32:
        return 4;
    case Form::ASCII:
    case Form::Latin1:
    case Form::Table:
        return 1;
    case Form::ICU: {
        UConverter* c = converter(d.icu);
        return c ? ucnv_getMaxCharSize(c) : 0;
    }
    default:
        return 0;
    }
}

// Decodes the whole text or nothing: on false, `out` is empty. An empty text succeeds in a
// supported encoding even when `bytes` is null, except that an ICU encoding also needs its
// converter to open.
bool TextDecodeToUTF16(TextEncoding encoding, const uint8_t* bytes, size_t length, std::u16string* out) {
    out->clear();
    if (length && !bytes) return false;
    Desc d = describe(encoding);
    bool ok = false;
    switch (d.form) {
    case Form::UTF8:
        ok = decodeUTF8(bytes, length, out);
        break;
    case Form::UTF16:
    case Form::UTF32: {
        int w = d.form == Form::UTF16 ? 2 : 4;
        bool big = d.bigEndian;
        // A byte-order mark is looked for only in the unmarked encodings, where it overrides the
        // host's order and is removed. With a fixed order, a leading U+FEFF stays in the text as a
        // character.
        if (d.unmarked && length >= size_t(w)) {
            if (readUnit(bytes, w, true) == 0xFEFF) {
                big = true;
                bytes += w;
                length -= size_t(w);
            } else if (readUnit(bytes, w, false) == 0xFEFF) {
                big = false;
                bytes += w;
                length -= size_t(w);
            }
        }
        // Leftover bytes that make no whole unit fail the text, since `ok` is still false here.
        if (length % size_t(w)) break;
        ok = true;
        for (size_t i = 0; i < length; i += size_t(w)) {
            uint32_t v = readUnit(bytes + i, w, big);
            // UTF-16 units are copied unchecked, lone surrogates included, whereas UTF-32 values
            // must be valid code points.
            if (w == 2) {
                out->push_back(char16_t(v));
            } else if (v > 0x10FFFF || isSurrogate(v)) {
                ok = false;
                break;
            } else {
                appendCodePoint(out, v);
            }
        }
        break;
    }
    case Form::ASCII:
        ok = true;
        for (size_t i = 0; i < length && ok; i++) {
            if (bytes[i] >= 0x80)
                ok = false;
            else
                out->push_back(bytes[i]);
        }
        break;
    case Form::Latin1:
        ok = true;
        // Latin-1 bytes equal their code points, so no byte can fail.
        for (size_t i = 0; i < length; i++) out->push_back(bytes[i]);
        break;
    case Form::ICU: {
        UConverter* c = converter(d.icu);
        ok = c && decodeICU(c, bytes, length, out);
        break;
    }
    case Form::Table:
        ok = decodeTable(kTables[d.icu], bytes, length, out);
        break;
    default:
        break;
    }
    // Removes what a decoder had appended before it met the bad input.
    if (!ok) out->clear();
    return ok;
}

TextEncodeResult TextEncodeFromUTF16(TextEncoding encoding, const char16_t* units, size_t count,
                                     uint8_t lossByte, bool external, uint8_t* buffer, size_t capacity) {
    TextEncodeResult r;
    Desc d = describe(encoding);
    // An unsupported encoding, or units announced but not given, returns the result as it was
    // constructed.
    if (d.form == Form::Unsupported || (count && !units)) return r;
    // Without a buffer the limit is out of reach, so the same code measures the encoded length
    // without cutting or storing anything.
    const size_t cap = buffer ? capacity : SIZE_MAX;

    if (d.form == Form::ICU) {
        UConverter* c = converter(d.icu);
        if (!c) return r;
        // Dividing avoids an overflow in count times size. At two bytes a unit, a capacity of 10
        // takes 5 units on this direct path; 6 units go through the offsets below, which show
        // where to cut.
        if (!buffer || cap / size_t(ucnv_getMaxCharSize(c)) >= count) {
            r.unitsConverted = encodeICUWhole(c, units, count, lossByte, buffer, &r.bytesWritten, &r.lost);
            return r;
        }
        // Scratch kept per thread: conversions of one character at a time allocate nothing.
        std::string& out = plattextthread.unitout;
        std::vector<int32_t>& offs = plattextthread.unitoffsets;
        out.clear();
        offs.clear();
        bool lost = false;
        size_t firstLoss = 0;
        size_t consumed = encodeICU(c, units, count, lossByte, &out, &offs, &lost, &firstLoss);
        size_t m = out.size();
        if (m > cap) {
            // Cut at the last character boundary that fits.
            m = cap;
            while (m > 0 && offs[m] == offs[m - 1]) m--;
            consumed = size_t(offs[m]);
        }
        if (buffer && m) std::memcpy(buffer, out.data(), m);
        r.unitsConverted = consumed;
        r.bytesWritten = m;
        // A replacement that fell behind the cut does not count as a loss in the text returned.
        r.lost = lost && firstLoss < m;
        if (out.capacity() > (size_t(1) << 20)) {  // a large text's scratch is not kept
            // Swapping with an empty string frees the memory, which clear would keep.
            std::string().swap(out);
            std::vector<int32_t>().swap(offs);
        }
        return r;
    }

    if (d.form == Form::Table) {
        const SingleByteTable& table = kTables[d.icu];
        size_t i = 0, w = 0;
        while (i < count && w < cap) {
            // Preset for the unmapped case, in which encodeTableChar does not write it.
            uint8_t byte = lossByte;
            size_t k = 1;
            const bool mapped = encodeTableChar(table, units + i, count - i, &byte, &k);
            if (!mapped) {
                // A pair stands for one character and is left out or lost as one.
                uint32_t c = units[i];
                if (isHigh(units[i]) && i + 1 < count && isLow(units[i + 1])) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
                    k = 2;
                }
                if (ignorable(c)) {
                    // Consumed without output and without reporting a loss.
                    i += k;
                    continue;
                }
                // Stops before the character, leaving `i` on it as the count of converted units.
                if (lossByte == 0) break;
                r.lost = true;
            }
            if (buffer) buffer[w] = byte;
            w++;
            i += k;
        }
        r.unitsConverted = i;
        r.bytesWritten = w;
        return r;
    }

    size_t w = 0;
    // Stores all bytes of a character or none. Comparing with the remaining room, as `w` never
    // exceeds `cap`, avoids an overflow in w + n.
    auto put = [&](const uint8_t* bytes, size_t n) {
        if (n > cap - w) return false;
        if (buffer) std::memcpy(buffer + w, bytes, n);
        w += n;
        return true;
    };
    if (external && d.unmarked) {
        uint8_t bom[4];
        int width = d.form == Form::UTF16 ? 2 : 4;
        writeUnit(bom, 0xFEFF, width, d.bigEndian);
        // If not even the mark fits, nothing is converted.
        if (!put(bom, size_t(width))) return r;
    }
    // The check guarantees the three bytes a unit that encodeUTF8Whole needs. UTF-8 gets no mark
    // above, so the output starts at the beginning of the buffer. Measuring without a buffer takes
    // the loop below.
    if (d.form == Form::UTF8 && buffer && cap / 3 >= count) {
        r.unitsConverted = encodeUTF8Whole(units, count, lossByte, buffer, &r.bytesWritten, &r.lost);
        return r;
    }
    size_t i = 0;
    while (i < count) {
        uint32_t cp = units[i];
        size_t k = 1;
        bool valid = true;
        if (isHigh(units[i]) && i + 1 < count && isLow(units[i + 1])) {
            cp = 0x10000 + ((uint32_t(units[i]) - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
            k = 2;
        } else if (isSurrogate(cp)) {
            valid = d.form == Form::UTF16;  // UTF-16 carries a lone surrogate as it is
        }
        uint8_t bytes[8];
        size_t n = 0;
        if (valid) {
            switch (d.form) {
            case Form::UTF8:
                if (cp < 0x80) {
                    bytes[0] = uint8_t(cp);
                    n = 1;
                } else if (cp < 0x800) {
                    bytes[0] = uint8_t(0xC0 | (cp >> 6));
                    bytes[1] = uint8_t(0x80 | (cp & 0x3F));
                    n = 2;
                } else if (cp < 0x10000) {
                    bytes[0] = uint8_t(0xE0 | (cp >> 12));
                    bytes[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
                    bytes[2] = uint8_t(0x80 | (cp & 0x3F));
                    n = 3;
                } else {
                    bytes[0] = uint8_t(0xF0 | (cp >> 18));
                    bytes[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
                    bytes[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
                    bytes[3] = uint8_t(0x80 | (cp & 0x3F));
                    n = 4;
                }
                break;
            case Form::UTF16:
                // Writes the original units rather than the joined code point, so pairs and lone
                // surrogates pass through unchanged.
                writeUnit(bytes, units[i], 2, d.bigEndian);
                if (k == 2) writeUnit(bytes + 2, units[i + 1], 2, d.bigEndian);
                n = 2 * k;
                break;
            case Form::UTF32:
                writeUnit(bytes, cp, 4, d.bigEndian);
                n = 4;
                break;
            case Form::ASCII:
                // The byte stored for an invalid character is overwritten with the loss byte
                // below.
                valid = cp < 0x80;
                bytes[0] = uint8_t(cp);
                n = 1;
                break;
            case Form::Latin1:
                valid = cp < 0x100;
                bytes[0] = uint8_t(cp);
                n = 1;
                break;
            default:
                valid = false;
                break;
            }
        }
        if (!valid) {
            if (lossByte == 0) break;
            bytes[0] = lossByte;
            n = 1;
        }
        // Comes before the loss is noted and `i` advances, so a character that does not fit is
        // neither reported lost nor counted as converted.
        if (!put(bytes, n)) break;
        if (!valid) r.lost = true;
        i += k;
    }
    r.unitsConverted = i;
    r.bytesWritten = w;
    return r;
}

// Converts by way of UTF-16 without a byte-order mark. If the input cannot be decoded, its bytes
// are returned unchanged; characters the target lacks become question marks.
std::string TextConvert(TextEncoding from, TextEncoding to, const uint8_t* bytes, size_t length) {
    std::u16string units;
    if (!TextDecodeToUTF16(from, bytes, length, &units))
        return std::string(reinterpret_cast<const char*>(bytes), length);
    // Reserves more than the largest size for each unit, so the encoder has no reason to cut the
    // text; the string is trimmed to the bytes written afterwards.
    std::string out(units.size() * size_t(TextEncodingMaxBytesPerUnit(to) + 1), '\0');
    const TextEncodeResult r = TextEncodeFromUTF16(to, units.data(), units.size(), '?', false,
                                                   reinterpret_cast<uint8_t*>(out.data()), out.size());
    out.resize(r.bytesWritten);
    return out;
}
