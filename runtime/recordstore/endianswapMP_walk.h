// Shared machinery of the byte-order walkers (records, resources, flavours); not for other modules.
//
// A walk carries its direction (1 host to big-endian, 0 big-endian to host) and whether it converts or
// only checks. Every walker reads the counts, lengths, kinds and presence words it needs from the bytes
// as they lie before it converts them, taking their host-order value (as stored in direction 1,
// byte-reversed in direction 0), and checks each against the block it walks. The public converters run a
// checking walk first and convert only when it found the data sound, so a damaged block answers an error
// and is left exactly as it was; because both walks read the same values, they visit the same bytes.
//
// The host is little-endian: converting a number reverses its bytes.
#pragma once
#include "runtime/recordstore/transMP_layout.h"
#include "runtime/types/errors.h"

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the byte-order walkers assume a little-endian host");

namespace swapwalk {

// How deep structures may nest (groups in groups, objects in streams in alternate data ...) before the
// data is taken as damaged; real projects stay far below it.
inline constexpr int kMaxDepth = 48;

struct Walk {
    int16_t dir;  // 1 host to big-endian, 0 big-endian to host
    bool apply;   // false: only check
    int depth = 0;
    Walk deeper() const { return Walk{dir, apply, depth + 1}; }
};

inline uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// The host-order value of a number that the walk has not converted yet.
inline uint16_t host16(const uint8_t* p, const Walk& w) {
    uint16_t v = load16(p);
    return w.dir ? v : __builtin_bswap16(v);
}
inline uint32_t host32(const uint8_t* p, const Walk& w) {
    uint32_t v = load32(p);
    return w.dir ? v : __builtin_bswap32(v);
}

inline void flip16(uint8_t* p) {
    uint16_t v = __builtin_bswap16(load16(p));
    std::memcpy(p, &v, 2);
}
inline void flip32(uint8_t* p) {
    uint32_t v = __builtin_bswap32(load32(p));
    std::memcpy(p, &v, 4);
}
inline void flip16s(uint8_t* p, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) flip16(p + 2 * i);
}
inline void flip32s(uint8_t* p, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) flip32(p + 4 * i);
}

// A run of `count` numbers of `width` bytes at `offset`: fixed layouts are tables of runs.
struct Run {
    uint16_t offset;
    uint8_t count;
    uint8_t width;
};
template <size_t N> inline void fliprun(uint8_t* p, const Run (&runs)[N]) {
    for (const Run& r : runs) {
        if (r.width == 2)
            flip16s(p + r.offset, r.count);
        else
            flip32s(p + r.offset, r.count);
    }
}

inline void swap16(uint8_t* p, const Walk& w) {
    if (w.apply) flip16(p);
}
inline void swap32(uint8_t* p, const Walk& w) {
    if (w.apply) flip32(p);
}

// Checks, then converts: the shape of every public converter over a block.
template <class F> inline int16_t checkthenconvert(int16_t dir, F walk) {
    Walk check{int16_t(dir ? 1 : 0), false};
    if (int16_t err = walk(check)) return err;
    Walk convert{int16_t(dir ? 1 : 0), true};
    return walk(convert);
}

// Fixed layouts, converted unconditionally (the walkers call them only when converting).
void flipfixed(int16_t kind, uint8_t* p);  // head, menu, xres, card, back: the fixed part alone
void flipitem(uint8_t* p);                 // one 42-byte menu item
// A spot record, given its host-order style, kind and flags; flipbranch converts bytes 70 to 81 only.
void flipspot(uint8_t* p, int16_t style, int16_t kind, uint32_t flags);
void flipbranch(uint8_t* p, int16_t style, int16_t kind);
void flippictinfo(uint8_t* p);  // kPictInfoSize bytes

// Page entries: the first eight numbers of each; the first entry's hint once per entry.
void flipwords(uint8_t* p, uint32_t count);

// A sub-block at p with `avail` bytes before the end of what holds it: its data length and the bytes it
// takes (after the pad byte; up to the end when the pad byte would lie past it). Converts the length word.
int16_t subblock(uint8_t* p, uint32_t avail, const Walk& w, uint32_t* length, uint32_t* taken);

// The walkers by form. `len` is the data length (without the length word) unless said otherwise.
int16_t walkblock(BlockForm form, uint8_t* p, uint32_t avail, const Walk& w, uint32_t* taken, bool card);
int16_t walkscriptdata(uint8_t* data, uint32_t len, const Walk& w);
int16_t walktextdata(uint8_t* data, uint32_t len, const Walk& w);
int16_t walkbacktexts(uint8_t* data, uint32_t len, const Walk& w);
int16_t walkpropsdata(uint8_t* data, uint32_t len, const Walk& w);
int16_t walkaltsdata(uint8_t* data, uint32_t len, const Walk& w);
int16_t walkaltcontent(int32_t kind, uint8_t* data, uint32_t len, const Walk& w);
int16_t walkspotlist(uint8_t* data, uint32_t len, const Walk& w, bool card);
int16_t walkitemsdata(uint8_t* data, uint32_t len, const Walk& w);
int16_t walkiota(uint8_t* p, uint32_t avail, const Walk& w, bool legacy);
int16_t walkbacktextextras(uint8_t* data, uint32_t len, const Walk& w);
int16_t walkunsharedhilites(uint8_t* data, uint32_t len, const Walk& w);
int16_t walkpictrans(uint8_t* data, uint32_t len, const Walk& w);
int16_t walkrecord(uint8_t* rec, uint32_t size, const Walk& w);
// Whole-record walks of one kind, the kind not looked at.
int16_t walkobject(int16_t kind, uint8_t* rec, uint32_t size, const Walk& w);
int16_t walklib(uint8_t* rec, uint32_t size, const Walk& w);
int16_t walkpage(uint8_t* rec, uint32_t size, const Walk& w);
int16_t walkrack(uint8_t* rec, uint32_t size, const Walk& w);

// Resources.
int16_t walkclut(uint8_t* p, uint32_t size, const Walk& w);
int16_t walkpolygon(uint8_t* p, uint32_t size, const Walk& w);
int16_t walkcicon(uint8_t* p, uint32_t size, const Walk& w);
int16_t walksnd2(uint8_t* p, uint32_t size, const Walk& w);

// Flavours. walkstream answers 0, 1 for data that is not of the stream form, or kErrDamagedRecord.
int16_t walkstream(uint8_t* p, uint32_t size, const Walk& w);
int16_t walkfontable(uint8_t* p, uint32_t size, const Walk& w);
int16_t walksoup(uint8_t* p, uint32_t size, const Walk& w);
int16_t walkstyl(uint8_t* p, uint32_t size, const Walk& w);
void flipprint(uint8_t* p);  // the 120-byte print record
inline constexpr uint32_t kPrintRecordSize = 120;

}  // namespace swapwalk
