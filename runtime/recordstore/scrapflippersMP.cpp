// Byte order of the text engine's flavours, print records and the 'styl' scrap (see scrapflippersMP.h).
// Pure functions over byte blocks.
#include "runtime/recordstore/scrapflippersMP.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/endianswapMP_walk.h"

using namespace swapwalk;

namespace {

// Converts blocks in place between big-endian and host order, finding its way through
// variable-length layouts by the counts and lengths in the data itself. The public converters
// build a Walk, or have checkthenconvert supply one, for the walkers, which only measure while
// apply is off and flip when it is on. Each count or length is read before the bytes that hold it
// are flipped. The fixed-layout converters take neither size nor direction: a flip undoes itself,
// and the caller must provide the room.
constexpr uint32_t kStreamHeader = 24;
constexpr uint32_t kRecordHeader = 16;
constexpr uint32_t kItemHeader = 12;
constexpr uint32_t kFontTableHeader = 16;
constexpr uint32_t kFontTableEntry = 16;
constexpr uint32_t kSoupHeader = 24;

constexpr Run kFontEntryRuns[] = {{0, 2, 2}, {4, 3, 4}};
constexpr Run kSoupRuns[] = {{0, 4, 4}, {16, 4, 2}};
constexpr Run kJobRuns[] = {{0, 3, 2}, {8, 2, 4}, {16, 1, 2}};

uint8_t* bytes(void* p) {
    return static_cast<uint8_t*>(p);
}

// The records and items of a stream whose header has been found to be of the stream form.
int16_t walkstreambody(uint8_t* p, uint32_t size, const Walk& w) {
    // A zero or negative count skips the loop, so the header alone is converted.
    int32_t records = int32_t(host32(p + 16, w));
    if (w.apply) flip32s(p, 6);
    uint32_t off = kStreamHeader;
    for (int32_t r = 0; r < records; r++) {
        // off never passes size (it starts at 24, which walkstream has checked, and is clamped
        // after each item), so this subtraction cannot wrap.
        if (size - off < kRecordHeader) return kErrDamagedRecord;
        if (host32(p + off, w) != FourCC("reco")) return 1;
        int32_t items = int32_t(host32(p + off + 8, w));
        if (w.apply) flip32s(p + off, 4);
        off += kRecordHeader;
        for (int32_t i = 0; i < items; i++) {
            if (size - off < kItemHeader) return kErrDamagedRecord;
            OSType type = host32(p + off + 4, w);
            int32_t b = int32_t(host32(p + off + 8, w));
            // The sign is tested before the cast, and the header test above keeps the subtraction
            // from wrapping. With size 100 and off 80, at most 8 data bytes fit.
            if (b < 0 || uint32_t(b) > size - off - kItemHeader) return kErrDamagedRecord;
            uint32_t len = uint32_t(b);
            if (w.apply) flip32s(p + off, 3);
            uint8_t* d = p + off + kItemHeader;
            switch (type) {
            case FourCC("crec"):
                if (len < 8) return kErrDamagedRecord;
                if (w.apply) flip16s(d, 4);
                break;
            case FourCC("QDpt"):
                if (len < 4) return kErrDamagedRecord;
                if (w.apply) flip16s(d, 2);
                break;
            case FourCC("cRGB"):
                if (len < 6) return kErrDamagedRecord;
                if (w.apply) flip16s(d, 3);
                break;
            // The width comes from the data's length, not from the tag; a length other than 2 or 4
            // leaves the data as it is.
            case FourCC("long"):
            case FourCC("shor"):
            case FourCC("enum"):
            case FourCC("fixd"):
            case FourCC("bool"):
                if (!w.apply) break;
                if (len == 2)
                    flip16(d);
                else if (len == 4)
                    flip32(d);
                break;
            case FourCC("Iota"):
            case FourCC("iota"):
                if (int16_t err = walkiota(d, len, w.deeper(), type == FourCC("iota"))) return err;
                break;
            default:
                break;
            }
            // Odd data is followed by a pad byte: at off 40 with len 5 the next header is at 58.
            // The last pad byte may be missing, which would put next at size + 1, so it is
            // clamped.
            uint64_t next = uint64_t(off) + kItemHeader + len + (len & 1);
            off = next > size ? size : uint32_t(next);
        }
    }
    return 0;
}

}  // namespace

namespace swapwalk {

int16_t walkstream(uint8_t* p, uint32_t size, const Walk& w) {
    if (w.depth > kMaxDepth) return kErrDamagedRecord;
    if (size < kStreamHeader) return 0;
    if (host32(p, w) != 0 || host32(p + 4, w) != 0) return 1;
    if (host32(p + 12, w) != FourCC("list")) return 1;
    // Walk the whole stream before converting it, so that one that turns out not to be of the stream
    // form is left as it was in both directions.
    if (w.apply) {
        Walk check = w;
        check.apply = false;
        if (int16_t r = walkstreambody(p, size, check)) return r;
    }
    return walkstreambody(p, size, w);
}

int16_t walkfontable(uint8_t* p, uint32_t size, const Walk& w) {
    if (size < kFontTableHeader) return kErrDamagedRecord;
    int32_t m = int32_t(host32(p + 8, w));
    uint32_t entries = m > 0 ? uint32_t(m) : 0;
    // Summed in 64 bits, so a huge count cannot wrap past the test. Three entries need 16 + 48 =
    // 64 bytes; a negative count was taken as none.
    if (kFontTableHeader + uint64_t(kFontTableEntry) * entries > size) return kErrDamagedRecord;
    if (!w.apply) return 0;
    flip32s(p, 4);
    for (uint32_t i = 0; i < entries; i++)
        fliprun(p + kFontTableHeader + kFontTableEntry * i, kFontEntryRuns);
    return 0;
}

// An empty block answers 0, and a remainder of 1 to 23 bytes is damaged. With apply on, a bad
// record would be met only after the earlier ones had been flipped, hence the separate check pass
// in endianswapsoupscrap.
int16_t walksoup(uint8_t* p, uint32_t size, const Walk& w) {
    for (uint32_t off = 0; off < size;) {
        if (size - off < kSoupHeader) return kErrDamagedRecord;
        int32_t d = int32_t(host32(p + off + 12, w));
        if (d < 0 || uint32_t(d) > size - off - kSoupHeader) return kErrDamagedRecord;
        if (w.apply) fliprun(p + off, kSoupRuns);
        off += kSoupHeader + uint32_t(d);  // no padding between records
    }
    return 0;
}

int16_t walkstyl(uint8_t* p, uint32_t size, const Walk& w) {
    if (size < 2) return kErrDamagedRecord;
    int16_t n = int16_t(host16(p, w));
    uint32_t elements = n > 0 ? uint32_t(n) : 0;
    if (2 + 20ull * elements > size) return kErrDamagedRecord;
    if (!w.apply) return 0;
    flip16(p);
    for (uint32_t i = 0; i < elements; i++) {
        uint8_t* e = p + 2 + 20 * i;
        // Bytes 10 and 11 of the element are single bytes and are skipped; 0 to 9 and 12 to 19
        // hold numbers.
        flip32(e);
        flip16s(e + 4, 3);
        flip16s(e + 12, 4);
    }
    return 0;
}

// Needs 120 bytes and does not check. Some bytes between the parts keep their order: 30 and 31
// after the style, 56 to 61 after the band information.
void flipprint(uint8_t* p) {
    flip16(p);                   // version
    endianswapTPrInfo(p + 2);    // printer information
    flip16s(p + 16, 4);          // paper rect
    endianswapTPrStyl(p + 24);   // style
    endianswapTPrInfo(p + 32);   // printer information again
    endianswapTPrXInfo(p + 46);  // band information
    endianswapTPrJob(p + 62);    // job
    flip16s(p + 82, 19);
}

}  // namespace swapwalk

OSStatus flipourscrapformats(OSType domain, OSType type, int16_t id, void* data, uint32_t size,
                             bool currentlynative, void* refcon) {
    int16_t dir = currentlynative ? 1 : 0;
    switch (type) {
    case FourCC("WEcf"):
    case FourCC("WEpf"):
        endianswapwecharacterformat(data, size);
        return 0;
    case FourCC("FISH"):
        return endianswapwefontable(data, size, dir);
    case FourCC("SOUP"):
        return endianswapsoupscrap(data, size, dir);
    case FourCC("WEst"):
    case FourCC("WEru"): {
        int16_t r = endianswapwestreamscrap(data, size, dir);
        return r == kErrDamagedRecord ? r : 0;
    }
    default:
        return 0;
    }
}

int16_t endianswapwestreamscrap(void* p, uint32_t size, int16_t dir) {
    // apply can be on from the start because walkstream makes its own check pass. Any nonzero dir
    // counts as 1.
    Walk w{int16_t(dir ? 1 : 0), true};
    return walkstream(bytes(p), size, w);
}

int16_t endianswapwefontable(void* p, uint32_t size, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkfontable(bytes(p), size, w); });
}

int16_t endianswapsoupscrap(void* p, uint32_t size, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walksoup(bytes(p), size, w); });
}

void endianswapwecharacterformat(void* p, uint32_t size) {
    // Whole units only: 20 bytes give 20 / 8 * 2 = 4 numbers, where size / 4 would also flip the
    // trailing 4 bytes.
    flip32s(bytes(p), size / 8 * 2);
}
void endianswapweparagraphformat(void* p, uint32_t size) {
    flip32s(bytes(p), size / 8 * 2);
}

int16_t endianswaptestylscrap(void* p, uint32_t size, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkstyl(bytes(p), size, w); });
}

void endianswapTHPrint(void* p) {
    flipprint(bytes(p));
}
void endianswapTPrInfo(void* p) {
    flip16s(bytes(p), 7);
}
void endianswapTPrStyl(void* p) {
    flip16s(bytes(p), 3);
}
void endianswapTPrXInfo(void* p) {
    flip16s(bytes(p), 5);
}
// Bytes 6 and 7 lie between the runs and keep their order, as does everything from 18 on.
void endianswapTPrJob(void* p) {
    fliprun(bytes(p), kJobRuns);
}
void endianswapTPrXInfo_wrap(void* p) {
    endianswapTPrXInfo(p);
}

void endianswapwestreamheader(void* p) {
    flip32s(bytes(p), kStreamHeader / 4);
}
void endianswapwerecordheader(void* p) {
    flip32s(bytes(p), kRecordHeader / 4);
}
void endianswapwelistheader(void* p) {
    flip32s(bytes(p), kRecordHeader / 4);
}
void endianswapwefontableheader(void* p) {
    flip32s(bytes(p), kFontTableHeader / 4);
}
void endianswapwekeyitemheader(void* p) {
    flip32s(bytes(p), kItemHeader / 4);
}
void endianswapwefontablentry(void* p) {
    fliprun(bytes(p), kFontEntryRuns);
}
void endianswapsoup(void* p) {
    fliprun(bytes(p), kSoupRuns);
}
void endianswapobjectplacement(void* p) {
    flip16s(bytes(p), 3);
}
