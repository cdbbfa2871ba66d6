// Appends with the flattening growth rule, the list flatteners, user properties and alternate data in
// place, script trailers and the default spot.
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/transMP_layout.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack_core.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

using namespace packcore;

namespace {

// Builds stored forms by appending to a destination handle that may be larger than its contents:
// *pos is the end of what is written and *cap the handle's size, and both must be carried from one
// append to the next. A list is flattened as its entry table, then the nested blocks, then a
// 16-bit count. packprop and packalt hand such a writer to rewrite along with the function that
// releases the blocks the list owned; unpackprop goes the other way, using takecount to remove the
// count and readblock to take out each block.
UserPropEntry propat(Handle list, int32_t i) {
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(list) + size_t(i) * kProp, kProp);
    return e;
}
AltEntry altat(Handle list, int32_t i) {
    AltEntry e;
    std::memcpy(&e, HandlePtr(list) + size_t(i) * kAlt, kAlt);
    return e;
}

// Grows dest so that `need` more bytes fit at *pos: to *pos + need + extra when they do not.
int16_t makeroom(Handle dest, int32_t* pos, int32_t* cap, int64_t need, int64_t extra) {
    if (int64_t(*cap) - *pos >= need) return noErr;
    // Summed in 64 bits so that an overflow shows before the cast: at *pos 0x7FFFFFF0 a need of 32
    // gives 0x80000010 even without extra, and the answer is memFullErr.
    int64_t grown = int64_t(*pos) + need + extra;
    if (grown > 0x7FFFFFFF) return memFullErr;
    // *cap changes only after the resize has succeeded, so it keeps matching the handle's size.
    if (OSErr err = DebugSetHandleSize(dest, Size(grown))) return err;
    *cap = int32_t(grown);
    return noErr;
}

// Disposes the blocks that packalt copied in (entries of a kind with a block).
int16_t releasecopiedalts(Handle list) {
    int32_t n = GetHandleSize(list) / kAlt;
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altat(list, i);
        // The same test as flatalts makes when packing, so the blocks released are the ones that
        // were written.
        if (e.kind != 0 && validhandle(e.block)) DebugDisposeHandle(e.block);
    }
    return noErr;
}

}  // namespace

// ---- appends ----

namespace packcore {

// A missing dest or a count of zero or less is no error: nothing is written and *pos stays. p must
// not point into dest, which may move when it grows.
int16_t appendbytes(Handle dest, int32_t* pos, int32_t* cap, const void* p, int32_t n) {
    if (!validhandle(dest) || n <= 0) return noErr;
    if (int16_t err = makeroom(dest, pos, cap, n, fastgrowth)) return err;
    std::memcpy(HandlePtr(dest) + *pos, p, size_t(n));
    *pos += n;
    return noErr;
}

// Takes the source as a handle and an offset, so its address is looked up only after dest has
// grown. The caller keeps off + n within src; it is not checked here.
int16_t appendfrom(Handle dest, int32_t* pos, int32_t* cap, Handle src, int32_t off, int32_t n) {
    if (!validhandle(dest) || !validhandle(src) || n <= 0) return noErr;
    if (int16_t err = makeroom(dest, pos, cap, n, fastgrowth)) return err;
    std::memcpy(HandlePtr(dest) + *pos, HandlePtr(src) + off, size_t(n));
    *pos += n;
    return noErr;
}

int16_t append16(Handle dest, int32_t* pos, int32_t* cap, int16_t v) {
    return appendbytes(dest, pos, cap, &v, 2);
}
int16_t append32(Handle dest, int32_t* pos, int32_t* cap, int32_t v) {
    return appendbytes(dest, pos, cap, &v, 4);
}

// Writes a zero length word for endblock to fill in. *start is an offset and not a pointer,
// because the appends in between may move dest.
int16_t beginblock(Handle dest, int32_t* pos, int32_t* cap, int32_t* start) {
    *start = *pos;
    return append32(dest, pos, cap, 0);
}

int16_t endblock(Handle dest, int32_t* pos, int32_t* cap, int32_t start) {
    // The length leaves out its own word and the pad byte. With start 10 and 5 data bytes, *pos is
    // 19, the length is 5 and the pad brings *pos to 20.
    int32_t len = *pos - start - 4;
    poke32(HandlePtr(dest), size_t(start), len);
    if (len & 1) {
        uint8_t pad = 0;
        return appendbytes(dest, pos, cap, &pad, 1);
    }
    return noErr;
}

int16_t emptyblock(Handle dest, int32_t* pos, int32_t* cap) {
    return append32(dest, pos, cap, 0);
}

int16_t flatprops(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    if (!validhandle(list)) return noErr;
    // Incomplete entries go first, with what they hold, so that the table, the blocks and the count
    // written agree.
    int32_t n = GetHandleSize(list) / kProp;
    // Cuts off bytes that make no whole entry, so a 30-byte list becomes 24 bytes with two
    // entries.
    if (GetHandleSize(list) != n * kProp) SetHandleSize(list, n * kProp);
    for (int32_t i = 0; i < n;) {
        UserPropEntry e = propat(list, i);
        if (validhandle(e.name) && validhandle(e.value)) {
            i++;
            continue;
        }
        if (validhandle(e.name)) DebugDisposeHandle(e.name);
        if (validhandle(e.value)) DebugDisposeHandle(e.value);
        qdelete(list, i, kProp);
        n--;
    }
    int32_t table = *pos;
    // Copies the entries as they are, live handles included; the loop below overwrites the words
    // at 4 and 8 so that no handle value stays in the stored form.
    if (int16_t err = appendfrom(dest, pos, cap, list, 0, n * kProp)) return err;
    for (int32_t i = 0; i < n; i++) {
        poke32(HandlePtr(dest), size_t(table + i * kProp + 4), kPresent);
        poke32(HandlePtr(dest), size_t(table + i * kProp + 8), kPresent);
    }
    // Name before value, entry by entry, is the order in which unpackprop reads them back.
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e = propat(list, i);
        if (int16_t err = fastobj(dest, pos, cap, e.name)) return err;
        if (int16_t err = fastobj(dest, pos, cap, e.value)) return err;
    }
    return append16(dest, pos, cap, int16_t(n));
}

int16_t flatalts(Handle dest, int32_t* pos, int32_t* cap, Handle list, bool packing) {
    if (!validhandle(list)) return noErr;
    int32_t n = GetHandleSize(list) / kAlt;
    // When packing, only entries with a kind and a block are kept. Otherwise every entry is kept,
    // and one without a block gets presence word 0.
    auto kept = [&](const AltEntry& e) { return !packing || (e.kind != 0 && validhandle(e.block)); };
    int32_t written = 0;
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altat(list, i);
        if (!kept(e)) continue;
        int32_t stored[2] = {e.kind, validhandle(e.block) ? kPresent : 0};
        if (int16_t err = appendbytes(dest, pos, cap, stored, 8)) return err;
        written++;
    }
    // This pass must choose as the first one did, since a reader takes one block for each non-zero
    // presence word. For three entries of which the second has no block, it writes two blocks; the
    // count is 3 when not packing and 2 when packing.
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altat(list, i);
        if (!kept(e) || !validhandle(e.block)) continue;
        if (int16_t err = fastobj(dest, pos, cap, e.block)) return err;
    }
    return append16(dest, pos, cap, int16_t(written));
}

// For a missing list flatprops writes nothing, which leaves a block of length 0. fastprop tests
// the list first and then writes no block at all.
int16_t flatpropblock(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    int32_t start;
    if (int16_t err = beginblock(dest, pos, cap, &start)) return err;
    if (int16_t err = flatprops(dest, pos, cap, list)) return err;
    return endblock(dest, pos, cap, start);
}

int16_t flataltblock(Handle dest, int32_t* pos, int32_t* cap, Handle list, bool packing) {
    int32_t start;
    if (int16_t err = beginblock(dest, pos, cap, &start)) return err;
    if (int16_t err = flatalts(dest, pos, cap, list, packing)) return err;
    return endblock(dest, pos, cap, start);
}

int16_t replacewith(Handle h, Handle tmp, int32_t len, int16_t (*release)(Handle)) {
    // Growing comes before the release, while a failure can still leave the list whole. After the
    // release no step remains that needs more memory. tmp is disposed on every path, so the caller
    // must not use it again.
    if (GetHandleSize(h) < len) {
        if (OSErr err = DebugSetHandleSize(h, len)) {
            DebugDisposeHandle(tmp);
            return err;
        }
    }
    // The release has to run while h still holds its live entries, because the copy below
    // overwrites the handles in them.
    if (int16_t err = release(h)) {
        DebugDisposeHandle(tmp);
        return err;
    }
    if (len > 0) std::memcpy(HandlePtr(h), HandlePtr(tmp), size_t(len));
    SetHandleSize(h, len);
    DebugDisposeHandle(tmp);
    return noErr;
}

int16_t readblock(Handle src, uint32_t size, uint32_t* pos, Handle* out) {
    *out = nilhandle;
    uint32_t n, next;
    // A block that does not fit is answered as noErr with a nil *out and *pos unchanged, so
    // callers must test the handle too. A block of length 0 gives an empty handle, not nil.
    if (readsubblock(HandlePtr(src), size, *pos, &n, &next) != 0) return noErr;
    Handle h = DebugNewHandle(Size(n));
    if (!h) return memFullErr;
    if (n) std::memcpy(HandlePtr(h), HandlePtr(src) + *pos + 4, n);
    *out = h;
    *pos = next;
    return noErr;
}

int16_t duphandle(Handle h, Handle* out) {
    *out = nilhandle;
    if (!validhandle(h)) return noErr;
    Handle c = h;
    if (DebugHandToHand(&c) != noErr || c == h || !validhandle(c)) return memFullErr;
    *out = c;
    return noErr;
}

int16_t copyproplist(Handle source, Handle* out) {
    *out = nilhandle;
    if (!validhandle(source)) return noErr;
    int32_t n = GetHandleSize(source) / kProp, complete = 0;
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e = propat(source, i);
        // The same test as in copyprop, so that the two counts can be compared.
        if (validhandle(e.name) && validhandle(e.value)) complete++;
    }
    Handle copy = DebugNewHandle(0);
    if (!copy) return memFullErr;
    copyprop(source, copy);
    // copyprop leaves out an entry whose copy failed: fewer entries than complete ones is a memory error.
    if (GetHandleSize(copy) / kProp != complete) {
        dumprop(copy);
        return memFullErr;
    }
    *out = copy;
    return noErr;
}

}  // namespace packcore

// Appends the bare bytes, with no length word and no pad byte, unlike fastobj.
int16_t fastone(Handle dest, int32_t* pos, int32_t* cap, Handle src) {
    if (!validhandle(src)) return noErr;
    return appendfrom(dest, pos, cap, src, 0, GetHandleSize(src));
}

int16_t fastobj(Handle dest, int32_t* pos, int32_t* cap, Handle src) {
    if (!validhandle(src) || !validhandle(dest)) return noErr;
    int32_t n = GetHandleSize(src);
    int32_t padded = n + (n & 1);
    if (uint32_t(*cap - *pos) < uint32_t(padded) + 4) {
        if (int16_t err = makeroom(dest, pos, cap, int64_t(padded) + 4, fastgrowth)) return err;
    }
    // Taken after makeroom, which may move dest. Room for the length word, data and pad was made
    // at once, so d stays good for all three writes. With 5 data bytes padded is 6 and *pos
    // advances by 10.
    uint8_t* d = HandlePtr(dest) + *pos;
    poke32(d, 0, n);
    if (n) std::memcpy(d + 4, HandlePtr(src), size_t(n));
    if (n & 1) d[4 + n] = 0;
    *pos += padded + 4;
    return noErr;
}

int16_t packobj(Handle dest, int32_t* pos, int32_t* cap, Handle src) {
    // src is disposed only after the append has succeeded; on an error it stays with the caller.
    if (int16_t err = fastobj(dest, pos, cap, src)) return err;
    return validhandle(src) ? DebugDisposeHandle(src) : noErr;
}

int16_t fastprop(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    if (!validhandle(list) || !validhandle(dest)) return noErr;
    return flatpropblock(dest, pos, cap, list);
}

int16_t fastalt(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    if (!validhandle(list) || !validhandle(dest)) return noErr;
    // Passing false keeps entries without a block, and the live list is not changed. fastprop, by
    // contrast, removes incomplete entries from the list it is given.
    return flataltblock(dest, pos, cap, list, false);
}

// ---- user properties and alternate data in place ----

int16_t takecount(Handle list, int32_t entry, int32_t* n, uint32_t* size) {
    *n = 0;
    *size = 0;
    Size total = GetHandleSize(list);
    // Too short to hold a count: the list becomes empty and this is no error.
    if (total < 2) {
        SetHandleSize(list, 0);
        return noErr;
    }
    int16_t count = peek16(HandlePtr(list), size_t(total - 2));
    total -= 2;
    SetHandleSize(list, total);
    if (count < 0) count = 0;
    // The table must fit in what is left without the count. Three 12-byte entries need 36 bytes,
    // so with 30 left the list is emptied and the record is reported damaged.
    if (int64_t(count) * entry > total) {
        SetHandleSize(list, 0);
        return kErrDamagedRecord;
    }
    *n = count;
    *size = uint32_t(total);
    return noErr;
}

int16_t unpackprop(Handle h) {
    if (!validhandle(h)) return noErr;
    int32_t n = 0;
    uint32_t size = 0;
    if (int16_t err = takecount(h, kProp, &n, &size)) return err;
    uint32_t pos = uint32_t(n) * kProp;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; i++) {
        int32_t key = peek32(HandlePtr(h), size_t(i) * kProp);
        Handle name, value = nilhandle;
        int16_t err = readblock(h, uint32_t(size), &pos, &name);
        // Without a name the value is not tried. A block that does not fit leaves pos where it is,
        // so all later entries are dropped too and the complete properties before it survive.
        if (!err && name) err = readblock(h, uint32_t(size), &pos, &value);
        if (err) {
            DebugDisposeHandle(name);
            // The properties already rebuilt stay, so the handle is a valid shorter list even on
            // an error.
            SetHandleSize(h, kept * kProp);
            return err;
        }
        if (!name || !value) {
            // A property missing a block cannot be used: it is dropped.
            DebugDisposeHandle(name);
            DebugDisposeHandle(value);
            continue;
        }
        UserPropEntry e{key, name, value};
        // kept is never greater than i and this entry's key has been read, so the table can be
        // compacted in place.
        std::memcpy(HandlePtr(h) + size_t(kept++) * kProp, &e, kProp);
    }
    SetHandleSize(h, kept * kProp);
    return noErr;
}

int16_t packprop(Handle list) {
    if (!validhandle(list)) return noErr;
    // flatprops first removes incomplete entries from the list; clearprop then serves as the
    // release of the names and values.
    return rewrite(list, flatprops, clearprop);
}

int16_t packalt(Handle list) {
    if (!validhandle(list)) return noErr;
    // Fixes packing to true, which gives the writer the same parameters as flatprops.
    auto write = [](Handle dest, int32_t* pos, int32_t* cap, Handle h) {
        return flatalts(dest, pos, cap, h, true);
    };
    return rewrite(list, write, releasecopiedalts);
}

// ---- script trailers ----

void getail(Handle h, void* dest, int32_t len) {
    if (!validhandle(h) || len <= 0) return;
    Size size = GetHandleSize(h);
    // A handle shorter than the trailer is left whole and dest is not written, so a caller that
    // goes on to read dest must have filled it beforehand.
    if (size < len) return;
    // The copy comes before the cut, since the bytes past the new end are no longer the handle's.
    std::memcpy(dest, HandlePtr(h) + size - len, size_t(len));
    SetHandleSize(h, size - len);
}

int16_t putail(Handle h, const void* src, int32_t len) {
    if (!validhandle(h) || len <= 0) return noErr;
    // Appends the bytes at the very end, where getail with the same length finds them.
    return DebugPtrAndHand(src, h, len);
}

// ---- the default spot ----

void defaultspot(uint8_t* spot) {
    static constexpr uint8_t kBytes22[12] = {0, 1, 0, 1, 0, 255, 0, 255, 0, 0, 0, 0};
    poke16(spot, offsetof(SpotRecord, selected), 1);
    poke32(spot, offsetof(SpotRecord, flags), 0x08000007);
    // Fills bytes 22 to 33, ending where the 8 bytes at 34 begin.
    std::memcpy(spot + 22, kBytes22, sizeof kBytes22);
    std::memset(spot + 34, 0x00, 8);  // white
    std::memset(spot + 42, 0xFF, 8);  // black
    poke16(spot, 50, 1);
    poke16(spot, 52, 1);
    poke16(spot, 54, 0);
    poke16(spot, 56, 0);
    // All of these but 78 are slots in storedorders::spot. Zero marks their blocks as absent, so
    // clearalt on a new spot finds nil at 94 and has nothing to dispose.
    for (size_t off : {58, 62, 66, 78, 82, 86, 90, 94}) poke32(spot, off, 0);
}
