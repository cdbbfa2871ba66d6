// The record packer's internals, shared by its files and by the editor's packer: appends with the
// flattening growth rule, the flatteners of each structure (data only, no length word), block reads for
// the unpackers, and the depth-counted spot-list walks.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/recordstore/transMP_layout.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace packcore {

inline constexpr int32_t kSpot = sizeof(SpotRecord);
inline constexpr int32_t kItem = sizeof(MenuItemEntry);
inline constexpr int32_t kIota = sizeof(IotaHeader);
inline constexpr int16_t kProp = 12;
inline constexpr int16_t kAlt = 8;

// The 32-bit word a present slot is stored with.
inline constexpr int32_t kPresent = 1;

// Appends n bytes (fastone's growth rule). From a pointer that no allocation can move, or from a
// handle at an offset (its address is taken after the destination has grown).
int16_t appendbytes(Handle dest, int32_t* pos, int32_t* cap, const void* p, int32_t n);
int16_t appendfrom(Handle dest, int32_t* pos, int32_t* cap, Handle src, int32_t off, int32_t n);
int16_t append16(Handle dest, int32_t* pos, int32_t* cap, int16_t v);
int16_t append32(Handle dest, int32_t* pos, int32_t* cap, int32_t v);
// A sub-block around what is appended between the two calls (length written at the end, pad when odd).
int16_t beginblock(Handle dest, int32_t* pos, int32_t* cap, int32_t* start);
int16_t endblock(Handle dest, int32_t* pos, int32_t* cap, int32_t start);
// An empty sub-block (a missing block whose place must be kept).
int16_t emptyblock(Handle dest, int32_t* pos, int32_t* cap);

// Flatteners. `packing`: alternate data as packalt writes it (entries without a block left out).
int16_t flatprops(Handle dest, int32_t* pos, int32_t* cap, Handle list);
int16_t flatalts(Handle dest, int32_t* pos, int32_t* cap, Handle list, bool packing);
int16_t flatspots(Handle dest, int32_t* pos, int32_t* cap, Handle list, bool packing, int32_t depth);
int16_t flatiota(Handle dest, int32_t* pos, int32_t* cap, Handle iota, bool legacy, bool packing);
int16_t flatobject(Handle dest, int32_t* pos, int32_t* cap, Handle obj, bool packing);
// The sub-block form of a structured slot (user properties, alternate data, spot list); plain blocks
// with fastobj.
int16_t flatpropblock(Handle dest, int32_t* pos, int32_t* cap, Handle list);
int16_t flataltblock(Handle dest, int32_t* pos, int32_t* cap, Handle list, bool packing);

// Takes the `len` bytes of tmp into h in place of its contents: h is grown first (a failure leaves it
// as it was), then `release` gives up what h owned, then the bytes are copied. tmp is disposed.
int16_t replacewith(Handle h, Handle tmp, int32_t len, int16_t (*release)(Handle));
// Replaces h's contents by the stored form that `write` (dest, pos, cap, h) writes into a new handle,
// once `release` has given up what h owned (replacewith). A failed write leaves h as it was.
template <class Write> int16_t rewrite(Handle h, Write write, int16_t (*release)(Handle)) {
    Handle tmp = DebugNewHandle(0);
    if (!tmp) return memFullErr;
    int32_t len = 0, cap = 0;
    if (int16_t err = write(tmp, &len, &cap, h)) {
        DebugDisposeHandle(tmp);
        return err;
    }
    return replacewith(h, tmp, len, release);
}

// Reads the sub-block at *pos of the first `size` bytes of src into a new handle. When it does not fit,
// *out is nil and *pos unchanged; -108 when the handle cannot be made.
int16_t readblock(Handle src, uint32_t size, uint32_t* pos, Handle* out);
// The blocks of `order` read in turn (readblock) from *pos on, an optional one the stored fixed part marks
// absent passed over: `take` is given each block and its copy (nil past the data's end) and answers an
// error, which ends the reading, as an error of a read does.
template <class Take>
int16_t readblocks(std::span<const OrderedBlock> order, const uint8_t* stored, Handle src, uint32_t size,
                   uint32_t* pos, Take take) {
    for (const OrderedBlock& b : order) {
        if (b.optional && peek32(stored, b.slot) == 0) continue;
        Handle h;
        if (int16_t err = readblock(src, size, pos, &h)) return err;
        if (int16_t err = take(b, h)) return err;
    }
    return noErr;
}

// Spots.
bool istextfield(const uint8_t* spot);  // kind 2, style 300 or 301
bool islistfield(const uint8_t* spot);  // style 302 or 303
bool isfieldref(const uint8_t* spot);   // a spot whose byte 78 is a run-time reference
bool isv4button(const uint8_t* spot);
// Gives a copy of each whole `Size`-byte entry of the list to `release` (which gives up what the entry
// owns and clears its slots) and writes the copy back; the first error ends the walk and is answered.
template <int32_t Size, class Release> int16_t releaseentries(Handle list, Release release) {
    const int32_t n = GetHandleSize(list) / Size;
    uint8_t e[Size];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(e, HandlePtr(list) + size_t(i) * Size, Size);
        int16_t err = release(e);
        std::memcpy(HandlePtr(list) + size_t(i) * Size, e, Size);
        if (err) return err;
    }
    return noErr;
}
// Releases what one spot record owns and clears its slots; the first failed disposal's error.
int16_t releasespot(uint8_t* spot, int32_t depth);
int16_t dumpspotat(Handle list, int32_t depth);
// setlistmode on every spot of a list and of its groups.
void listmodesat(Handle list, int32_t depth);
int16_t unpackspotat(Handle list, int32_t depth);
int32_t sizespotat(Handle list, int16_t mode, int32_t depth);
int32_t spotblocksize(uint8_t* spot, bool clearemptyprops, int32_t depth);
// A deep copy of one spot's blocks into `spot` (which starts as a copy of the source record); on a
// failure what was made is released and the slots are left nil.
int16_t copyspot(uint8_t* spot, int32_t depth);
int16_t dupespotat(Handle* list, int32_t depth);
// User properties: a new list holding copies of the complete entries of `source`; nil source gives nil.
int16_t copyproplist(Handle source, Handle* out);
// A copy of a handle (nil for nil); -108 when it cannot be made.
int16_t duphandle(Handle h, Handle* out);

}  // namespace packcore
