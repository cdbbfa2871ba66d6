// Byte order of the fixed parts and elements of stored records (see endianswapMP.h).
#include "runtime/recordstore/endianswapMP.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/endianswapMP_walk.h"

using namespace swapwalk;

namespace {

// Each run is {byte offset, how many numbers, bytes per number}. The head has one 16-bit number at
// 0, four from 2 and eight 32-bit ones from 10, so its runs end at 10 + 8 * 4 = 42.
constexpr Run kHeadRuns[] = {{0, 1, 2}, {2, 4, 2}, {10, 8, 4}};
constexpr Run kMenuRuns[] = {{0, 1, 2}, {2, 1, 4}, {6, 4, 2}, {14, 8, 4}};
constexpr Run kItemRuns[] = {{0, 1, 2}, {2, 10, 4}};
constexpr Run kXresRuns[] = {{0, 1, 2}, {2, 3, 4}};
constexpr Run kCardRuns[] = {{0, 1, 2}, {2, 1, 4}, {6, 4, 2}, {14, 1, 2}, {16, 10, 4}};
constexpr Run kBackRuns[] = {{0, 1, 2}, {2, 1, 4}, {6, 5, 2}, {16, 9, 4}};
// The last run of a window (offset 64) and of a directory (offset 14) is the entry count that
// fixedwithrefs reads before converting.
constexpr Run kWindRuns[] = {{0, 2, 2}, {4, 4, 4}, {20, 2, 2}, {24, 8, 2}, {40, 6, 4}, {64, 1, 2}};
constexpr Run kLibRuns[] = {{0, 1, 2}, {2, 3, 4}, {14, 1, 2}};
constexpr Run kPictInfoRuns[] = {{0, 1, 4},  {4, 12, 2}, {28, 3, 4}, {40, 1, 2}, {42, 3, 2},
                                 {48, 1, 4}, {52, 1, 2}, {54, 1, 4}, {58, 1, 2}, {60, 2, 2},
                                 {64, 3, 2}, {70, 8, 2}, {86, 8, 2}};

uint8_t* bytes(void* p) {
    return static_cast<uint8_t*>(p);
}

// Entries are packed, so the 32-bit number sits at 6 * i + 2, often not on a multiple of 4.
void fliprefs(uint8_t* p, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        flip16(p + 6 * i);
        flip32(p + 6 * i + 2);
    }
}

// A directory or window: fixed part, then `count` 6-byte entries. Checked before anything is converted.
int16_t fixedwithrefs(uint8_t* p, uint32_t size, int16_t dir, uint32_t fixed, bool window) {
    Walk w{int16_t(dir ? 1 : 0), true};
    // This test comes first because the count is the last word of the fixed part and may be read
    // only if that part is present.
    if (size < fixed) return kErrDamagedRecord;
    int16_t count = int16_t(host16(p + fixed - 2, w));
    if (count < 0) return kErrDamagedRecord;
    // Three entries after a 66-byte fixed part need 66 + 18 = 84 bytes; spare bytes after the
    // entries are accepted and left alone.
    if (uint64_t(fixed) + 6ull * uint32_t(count) > size) return kErrDamagedRecord;
    if (window)
        fliprun(p, kWindRuns);
    else
        fliprun(p, kLibRuns);
    fliprefs(p + fixed, uint32_t(count));
    return 0;
}

}  // namespace

namespace swapwalk {

void flipfixed(int16_t kind, uint8_t* p) {
    switch (RecordKind(kind)) {
    case RecordKind::head:
        fliprun(p, kHeadRuns);
        break;
    case RecordKind::menu:
        fliprun(p, kMenuRuns);
        break;
    case RecordKind::xres:
        fliprun(p, kXresRuns);
        break;
    case RecordKind::card:
        fliprun(p, kCardRuns);
        break;
    case RecordKind::back:
        fliprun(p, kBackRuns);
        break;
    // Windows and directories land here and stay unconverted; their fixed parts go through
    // fixedwithrefs, which also checks the entries.
    default:
        break;
    }
}

void flipitem(uint8_t* p) {
    fliprun(p, kItemRuns);
}

void flipbranch(uint8_t* p, int16_t style, int16_t kind) {
    switch (kind) {
    case spotbutton:
        flip16s(p + 70, 4);
        flip32(p + 78);
        break;
    case spotfieldkind:
        // The two list styles hold four 16-bit numbers at 70 to 77, where other fields have a
        // 32-bit number at 72 between two 16-bit ones. Both leave 78 to 81 alone.
        if (style == spotlistfield || style == spotscrollinglist) {
            flip16s(p + 70, 4);
        } else {
            flip16(p + 70);
            flip32(p + 72);
            flip16(p + 76);
        }
        break;
    case spotgraphic:
        flip16s(p + 70, 2);
        flip16s(p + 74, 2);  // a point
        flip16s(p + 78, 2);  // a point
        break;
    default:
        break;
    }
}

// Style, kind and flags come in as values in host order, since the first two flips already reverse
// the places they were read from (0, 2 and 10).
void flipspot(uint8_t* p, int16_t style, int16_t kind, uint32_t flags) {
    flip16s(p, 3);
    flip32s(p + 6, 2);
    flip16s(p + 14, 4);
    if (endianspotisversion4(kind, int32_t(flags))) {
        flip16s(p + 34, 4);
        flip16(p + 44);
    }
    flip16s(p + 50, 4);
    flipbranch(p, style, kind);
    flip32s(p + 82, 4);
}

void flippictinfo(uint8_t* p) {
    fliprun(p, kPictInfoRuns);
}

void flipwords(uint8_t* p, uint32_t count) {
    // Reversing twice restores the bytes, so only the parity of the count matters for the hint.
    // With 3 entries, bytes 0 to 31 of each are converted and, of the second halves, only bytes 32
    // to 63 of the first entry.
    for (uint32_t i = 0; i < count; i++) flip32s(p + 64 * i, 8);
    // The first entry's hint is converted once per entry walked: it ends up converted for an odd count
    // and as it was for an even one.
    if (count & 1) flip32s(p + 32, 8);
}

}  // namespace swapwalk

void endianswaphead(void* p) {
    flipfixed(int16_t(RecordKind::head), bytes(p));
}
void endianswapmenu(void* p) {
    flipfixed(int16_t(RecordKind::menu), bytes(p));
}
void endianswapitem(void* p) {
    flipitem(bytes(p));
}
void endianswapcard(void* p) {
    flipfixed(int16_t(RecordKind::card), bytes(p));
}
void endianswapback(void* p) {
    flipfixed(int16_t(RecordKind::back), bytes(p));
}
void endianswapxres(void* p) {
    flipfixed(int16_t(RecordKind::xres), bytes(p));
}

void endianswapwords(void* p, int32_t count) {
    // A negative count must stop here: cast to unsigned it would become a huge one and run far
    // past the block.
    if (count > 0) flipwords(bytes(p), uint32_t(count));
}
void endianswapbook(void* p) {
    flip32s(bytes(p), 4);
}
void endianswapbooks(void* p, int32_t count) {
    if (count > 0) flip32s(bytes(p), 4 * uint32_t(count));
}
void endianswapshorts(void* p, int32_t count) {
    if (count > 0) flip16s(bytes(p), uint32_t(count));
}
void endianswapiota(void* p) {
    flip32s(bytes(p), 8);
}
void endianswapuprop(void* p) {
    flip32s(bytes(p), 3);
}
void endianswapalt(void* p) {
    flip32s(bytes(p), 2);
}
void endianswapshare(void* p) {
    flip16s(bytes(p), 4);
}
void endianswapthemespot(void* p) {
    flip16s(bytes(p), 4);
    flip16(bytes(p) + 10);
}
void endianswapscrapelement(void* p) {
    flip32(bytes(p));
    flip16s(bytes(p) + 4, 3);
    flip16s(bytes(p) + 12, 4);
}
void endianswaprect(void* p) {
    flip16s(bytes(p), 4);
}
void endianswapoint(void* p) {
    flip16s(bytes(p), 2);
}
void endianswaprgb(void* p) {
    flip16s(bytes(p), 3);
}

int16_t endianswaplib(void* p, uint32_t size, int16_t dir) {
    return fixedwithrefs(bytes(p), size, dir, sizeof(LibRecord), false);
}

int16_t endianswapwind(void* p, uint32_t size, int16_t dir) {
    return fixedwithrefs(bytes(p), size, dir, sizeof(WindObject), true);
}

void endianswapspot(void* p, int16_t dir) {
    uint8_t* b = bytes(p);
    Walk w{int16_t(dir ? 1 : 0), true};
    // All three deciding values are read before flipspot changes a byte. With dir 0, the bytes 00
    // 01 at offset 2 are read as kind 1; with dir 1 they are taken as they already stand in host
    // order.
    flipspot(b, int16_t(host16(b, w)), int16_t(host16(b + 2, w)), host32(b + 10, w));
}

void endianswapspotLtoB(void* p) {
    endianswapspot(p, 1);
}
void endianswapspotBtoL(void* p) {
    endianswapspot(p, 0);
}

void endianswapbranch(void* p, int16_t kind) {
    flipbranch(bytes(p), int16_t(load16(bytes(p))), kind);
}

int16_t endianspotisversion4(int16_t kind, int32_t flags) {
    // The flag counts for buttons alone, so any other kind with 0x200000 set still answers 0.
    return kind == spotbutton && (uint32_t(flags) & uint32_t(spotflagversion4)) ? 1 : 0;
}

void endianswapscriptail(void* p) {
    flip16s(bytes(p), 12);
}

void endianswapictinfo(void* p) {
    flippictinfo(bytes(p));
}

// Unlike endianswapwords, this always converts bytes 32 to 63 as well, so the two do not undo each
// other on every entry.
void endianswapword(void* p) {
    flip32s(bytes(p), 16);
}

void endianswaprefs(void* p, int32_t count) {
    if (count > 0) fliprefs(bytes(p), uint32_t(count));
}

void endianswapvirname(void* p, int16_t n) {
    uint8_t* b = bytes(p);
    for (int16_t u = n; u >= 1; u--) {
        // Zero reads the same in both byte orders, so the search needs no direction.
        if (load16(b + 2 * u) != 0) continue;
        // With the zero at unit 100, bytes 198 to 201 are reversed as one number, which moves the
        // zero into unit 99. The loop ends at 1, so unit u - 1 always exists.
        if (u != 129) flip32(b + 2 * (u - 1));
        return;
    }
}
