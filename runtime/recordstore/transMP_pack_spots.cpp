// Spot lists and embedded objects: unpacking, flattening and packing, measuring, deep copies and
// releases; the bitmap codec wrappers.
#include "runtime/recordstore/endianswapMP.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_pack_core.h"
#include "runtime/recordstore/transMP_pack_seams.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/types/errors.h"

#include <cstring>
#include <iterator>
#include <utility>

using namespace packcore;

namespace {

constexpr size_t kStyle = offsetof(SpotRecord, style);
constexpr size_t kKind = offsetof(SpotRecord, kind);
constexpr size_t kFlags = offsetof(SpotRecord, flags);
constexpr size_t kBounds = offsetof(SpotRecord, bounds);
constexpr size_t kControl = offsetof(SpotRecord, control46);
constexpr size_t kDepth = offsetof(SpotRecord, depth70);
constexpr size_t kRuntime = offsetof(SpotRecord, runtime78);
constexpr size_t kName = offsetof(SpotRecord, name);
constexpr size_t kContents = offsetof(SpotRecord, contents);
constexpr size_t kScript = offsetof(SpotRecord, script);
constexpr size_t kObject = offsetof(SpotRecord, object);
constexpr size_t kProps = offsetof(SpotRecord, userprops);
constexpr size_t kAlt1 = offsetof(SpotRecord, altdata);
constexpr size_t kAlt2 = offsetof(SpotRecord, altdata2);
constexpr size_t kSlots[] = {kName, kContents, kScript, kObject, kProps, kAlt1, kAlt2};
// Where each slot is in kSlots.
constexpr size_t kNameAt = 0, kContentsAt = 1, kScriptAt = 2, kObjectAt = 3, kPropsAt = 4, kAlt1At = 5,
                 kAlt2At = 6;
static_assert(kSlots[kContentsAt] == kContents && kSlots[kAlt2At] == kAlt2 && kSlots[kPropsAt] == kProps);
// How many spots ahead a walk over a list fetches the table entries of the handles.
constexpr int32_t kFetchSpots = 4;
constexpr int16_t badspotindex = -50;  // an index outside the list

int16_t style(const uint8_t* s) {
    return peek16(s, kStyle);
}
Handle slot(const uint8_t* s, size_t off) {
    return peekhandle(s, off);
}
Rect boundsof(const uint8_t* s) {
    Rect r;
    std::memcpy(&r, s + kBounds, sizeof r);
    return r;
}
void getspot(Handle list, int32_t i, uint8_t* out) {
    std::memcpy(out, HandlePtr(list) + size_t(i) * kSpot, kSpot);
}
// getspot, with the slots and run-time references stored again one by one, so that reading them next
// takes each from a store of its own size (a load that straddles two of the copy's wider stores waits
// until they reach the cache).
void getspotfields(Handle list, int32_t i, uint8_t* out) {
    const uint8_t* src = HandlePtr(list) + size_t(i) * kSpot;
    std::memcpy(out, src, kSpot);
    for (size_t off : kSlots) std::memcpy(out + off, src + off, 4);
    std::memcpy(out + kRuntime, src + kRuntime, 4);
    std::memcpy(out + kControl, src + kControl, 4);
}
void putspot(Handle list, int32_t i, const uint8_t* in) {
    std::memcpy(HandlePtr(list) + size_t(i) * kSpot, in, kSpot);
}

// The run-time references of a spot are zeroed in every stored and copied record.
void zeroruntime(uint8_t* s) {
    int16_t st = style(s);
    if (isfieldref(s) || st == spotlegacylist || st == spotlegacyscrollinglist) poke32(s, kRuntime, 0);
    if (isv4button(s)) poke32(s, kControl, 0);
}

// Starts fetching the table entries of a spot's handles (see HandlePrefetch).
void prefetchslots(const uint8_t* s) {
    for (size_t off : kSlots) HandlePrefetch(slot(s, off));
}

int16_t disposeslot(uint8_t* s, size_t off) {
    Handle h = slot(s, off);
    if (!validhandle(h)) {
        pokehandle(s, off, nilhandle);
        return noErr;
    }
    if (OSErr err = DebugDisposeHandle(h)) return err;
    pokehandle(s, off, nilhandle);
    return noErr;
}

void releasealt(uint8_t* s, size_t off) {
    dumpalt(slot(s, off));
    pokehandle(s, off, nilhandle);
}

void releaseprops(uint8_t* s) {
    Handle p = slot(s, kProps);
    if (!validhandle(p)) {
        pokehandle(s, kProps, nilhandle);
        return;
    }
    if (clearprop(p) == noErr) {
        DebugDisposeHandle(p);
        pokehandle(s, kProps, nilhandle);
    }
}

// ---- unpacking one spot ----

// Which blocks of storedspotorder() a stored spot record holds: bit k for the k-th.
uint32_t storedpresence(const uint8_t* stored) {
    uint32_t present = 0, k = 0;
    for (const OrderedBlock& b : storedspotorder()) present |= uint32_t(peek32(stored, b.slot) != 0) << k++;
    return present;
}

// Reads the present blocks of a spot (`present` from storedpresence) into `work`, with the conversions
// made as each is read. Blocks read so far stay in `work` on a failure.
int16_t readspot(Handle list, uint32_t size, uint32_t* pos, uint32_t present, uint8_t* work, int32_t depth) {
    uint32_t bit = 1;
    for (const OrderedBlock& b : storedspotorder()) {
        const bool stored = present & bit;
        bit <<= 1;
        if (!stored) continue;
        Handle h;
        if (int16_t err = readblock(list, size, pos, &h)) return err;
        pokehandle(work, b.slot, h);
        if (!h) continue;
        switch (b.slot) {
        case kContents:
            if (style(work) == spotgroup) {
                if (int16_t err = unpackspotat(h, depth + 1)) return err;
            } else if (style(work) == spotbitmap) {
                Rect r = boundsof(work);
                Handle decoded;
                if (int16_t err = unpackbits(h, &r, peek16(work, kDepth), &decoded)) return err;
                DebugDisposeHandle(h);
                pokehandle(work, kContents, decoded);
            }
            break;
        case kScript:
            // A script of only its trailer has no text: the spot has no script.
            if (GetHandleSize(h) <= scriptailsize) {
                DebugDisposeHandle(h);
                pokehandle(work, kScript, nilhandle);
            }
            break;
        case kAlt1:
        case kAlt2:
            if (int16_t err = unpackalt(h)) return err;
            break;
        case kProps:
            if (int16_t err = unpackprop(h)) return err;
            break;
        default:
            break;
        }
    }
    uint32_t flags = uint32_t(peek32(work, kFlags));
    // An older file keeps a rectangle graphic's picture in its contents: it moves into the picture
    // information.
    if (style(work) == spotrectangle && validhandle(slot(work, kContents)) && !(flags & spotflagpictinfo)) {
        if (!New_PictInfoHandle(work)) return memFullErr;
        if (int16_t err = SetPictInfoHandle(work, slot(work, kContents), 1)) return err;
        pokehandle(work, kContents, nilhandle);
        poke32(work, kFlags, int32_t(flags | spotflagpictinfo));
    }
    if (style(work) == spotlegacylist || style(work) == spotlegacyscrollinglist) {
        poke16(work, kStyle,
               style(work) == spotlegacylist ? int16_t(spotlistfield) : int16_t(spotscrollinglist));
        poke32(work, kFlags, peek32(work, kFlags) | spotflaglistconverted);
    }
    return noErr;
}

// ---- embedded objects ----

constexpr size_t kIotaData = offsetof(IotaHeader, data);
constexpr size_t kIotaName = offsetof(IotaHeader, name);
constexpr size_t kIotaScript = offsetof(IotaHeader, script);
constexpr size_t kIotaAlt = offsetof(IotaHeader, altdata);
constexpr size_t kIotaProps = offsetof(IotaHeader, userprops);

void releaseiotaheader(uint8_t* hdr) {
    for (size_t off : {kIotaData, kIotaName, kIotaScript}) {
        DebugDisposeHandle(peekhandle(hdr, off));
        pokehandle(hdr, off, nilhandle);
    }
    dumpalt(peekhandle(hdr, kIotaAlt));
    pokehandle(hdr, kIotaAlt, nilhandle);
    dumprop(peekhandle(hdr, kIotaProps));
    pokehandle(hdr, kIotaProps, nilhandle);
}

int16_t releaseiota(Handle h) {
    uint8_t hdr[kIota];
    std::memcpy(hdr, HandlePtr(h), kIota);
    releaseiotaheader(hdr);
    std::memcpy(HandlePtr(h), hdr, kIota);
    return noErr;
}

int16_t unpackiotaform(Handle h, bool legacy) {
    if (!validhandle(h)) return noErr;
    Size size = GetHandleSize(h);
    if (size < kIota) return kErrDamagedRecord;
    uint8_t stored[kIota], work[kIota];
    std::memcpy(stored, HandlePtr(h), kIota);
    std::memcpy(work, stored, kIota);
    for (const OrderedBlock& b : storediotaorder(legacy)) pokehandle(work, b.slot, nilhandle);
    uint32_t pos = kIota;
    const int16_t err = readblocks(storediotaorder(legacy), stored, h, uint32_t(size), &pos,
                                   [&](const OrderedBlock& b, Handle blk) {
                                       pokehandle(work, b.slot, blk);
                                       if (!blk) return int16_t(noErr);
                                       if (b.form == BlockForm::altdata) return unpackalt(blk);
                                       if (b.form == BlockForm::userprops) return unpackprop(blk);
                                       return int16_t(noErr);
                                   });
    if (err) releaseiotaheader(work);
    SetHandleSize(h, kIota);
    std::memcpy(HandlePtr(h), work, kIota);
    return err;
}

int16_t packiotaform(Handle h, bool legacy) {
    if (!validhandle(h)) return noErr;
    if (GetHandleSize(h) < kIota) return kErrDamagedRecord;
    auto write = [legacy](Handle dest, int32_t* pos, int32_t* cap, Handle iota) {
        return flatiota(dest, pos, cap, iota, legacy, true);
    };
    return rewrite(h, write, releaseiota);
}

int16_t dupeiotaform(Handle* h) {
    if (!h || !validhandle(*h)) return noErr;
    if (GetHandleSize(*h) < kIota) return kErrDamagedRecord;
    Handle copy;
    if (int16_t err = duphandle(*h, &copy)) return err;
    uint8_t src[kIota], hdr[kIota];
    std::memcpy(src, HandlePtr(*h), kIota);
    std::memcpy(hdr, src, kIota);
    for (size_t off : {kIotaData, kIotaName, kIotaScript, kIotaAlt, kIotaProps})
        pokehandle(hdr, off, nilhandle);
    int16_t err = noErr;
    for (size_t off : {kIotaData, kIotaName, kIotaScript}) {
        Handle c;
        if ((err = duphandle(peekhandle(src, off), &c))) break;
        pokehandle(hdr, off, c);
    }
    if (!err) {
        Handle alt = peekhandle(src, kIotaAlt);
        if (validhandle(alt) && (err = dupealt(&alt)) == noErr) pokehandle(hdr, kIotaAlt, alt);
    }
    if (!err) {
        Handle props;
        if ((err = copyproplist(peekhandle(src, kIotaProps), &props)) == noErr)
            pokehandle(hdr, kIotaProps, props);
    }
    if (err) {
        releaseiotaheader(hdr);
        DebugDisposeHandle(copy);
        return err;
    }
    std::memcpy(HandlePtr(copy), hdr, kIota);
    *h = copy;
    return noErr;
}

}  // namespace

namespace packcore {

bool istextfield(const uint8_t* s) {
    return peek16(s, kKind) == spotfieldkind && (style(s) == spotfield || style(s) == spotscrollingfield);
}
bool islistfield(const uint8_t* s) {
    return style(s) == spotlistfield || style(s) == spotscrollinglist;
}
bool isfieldref(const uint8_t* s) {
    return istextfield(s) || islistfield(s);
}
bool isv4button(const uint8_t* s) {
    return endianspotisversion4(peek16(s, kKind), peek32(s, kFlags)) != 0;
}

int16_t flatspots(Handle dest, int32_t* pos, int32_t* cap, Handle list, bool packing, int32_t depth) {
    if (depth > maxgroupdepth) return kErrDamagedRecord;
    if (!validhandle(list)) return append16(dest, pos, cap, 0);
    int32_t n = GetHandleSize(list) / kSpot;
    int32_t table = *pos;
    if (int16_t err = appendfrom(dest, pos, cap, list, 0, n * kSpot)) return err;
    // The table's presence words. Nothing here allocates, so the slots are read where they lie; the
    // entries of the handles a few spots on are fetched while this spot's are tested.
    {
        const uint8_t* spots = HandlePtr(list);
        uint8_t* d = HandlePtr(dest) + table;
        for (int32_t i = 0; i < n && i < kFetchSpots; i++) prefetchslots(spots + size_t(i) * kSpot);
        for (int32_t i = 0; i < n; i++, d += kSpot) {
            if (i + kFetchSpots < n) prefetchslots(spots + size_t(i + kFetchSpots) * kSpot);
            const uint8_t* s = spots + size_t(i) * kSpot;
            for (size_t off : kSlots) poke32(d, off, validhandle(slot(s, off)) ? kPresent : 0);
            zeroruntime(d);
        }
    }
    for (int32_t i = 0; i < n; i++) {
        // What the spot's blocks need is read before anything is appended (an append may allocate).
        const uint8_t* s = HandlePtr(list) + size_t(i) * kSpot;
        const int16_t st = style(s);
        const Rect r = boundsof(s);
        const int16_t bitdepth = peek16(s, kDepth);
        Handle blocks[std::size(kSlots)];
        for (size_t k = 0; k < std::size(kSlots); k++) blocks[k] = slot(s, kSlots[k]);
        Handle contents = blocks[kContentsAt];
        if (validhandle(contents)) {
            int16_t err;
            if (st == spotgroup) {
                int32_t start;
                if ((err = beginblock(dest, pos, cap, &start))) return err;
                if ((err = flatspots(dest, pos, cap, contents, packing, depth + 1))) return err;
                err = endblock(dest, pos, cap, start);
            } else if (st == spotbitmap) {
                Handle coded;
                if ((err = packbits(contents, &r, bitdepth, &coded))) return err;
                err = fastobj(dest, pos, cap, coded);
                DebugDisposeHandle(coded);
            } else {
                err = fastobj(dest, pos, cap, contents);
            }
            if (err) return err;
        }
        for (size_t k : {kNameAt, kScriptAt, kObjectAt})
            if (int16_t err = fastobj(dest, pos, cap, blocks[k])) return err;
        for (size_t k : {kAlt1At, kAlt2At}) {
            if (!validhandle(blocks[k])) continue;
            if (int16_t err = flataltblock(dest, pos, cap, blocks[k], packing)) return err;
        }
        if (validhandle(blocks[kPropsAt]))
            if (int16_t err = flatpropblock(dest, pos, cap, blocks[kPropsAt])) return err;
    }
    return append16(dest, pos, cap, int16_t(n));
}

int16_t flatiota(Handle dest, int32_t* pos, int32_t* cap, Handle h, bool legacy, bool packing) {
    if (!validhandle(h)) return noErr;
    if (GetHandleSize(h) < kIota) return kErrDamagedRecord;
    uint8_t hdr[kIota];
    std::memcpy(hdr, HandlePtr(h), kIota);
    int32_t at = *pos;
    if (int16_t err = appendfrom(dest, pos, cap, h, 0, kIota)) return err;
    for (const OrderedBlock& b : storediotaorder(legacy)) {
        Handle blk = peekhandle(hdr, b.slot);
        poke32(HandlePtr(dest) + at, b.slot, (validhandle(blk) || !b.optional) ? kPresent : 0);
    }
    for (const OrderedBlock& b : storediotaorder(legacy)) {
        Handle blk = peekhandle(hdr, b.slot);
        int16_t err = noErr;
        if (!validhandle(blk))
            err = b.optional ? noErr : emptyblock(dest, pos, cap);
        else if (b.form == BlockForm::altdata)
            err = flataltblock(dest, pos, cap, blk, packing);
        else if (b.form == BlockForm::userprops)
            err = flatpropblock(dest, pos, cap, blk);
        else
            err = fastobj(dest, pos, cap, blk);
        if (err) return err;
    }
    return noErr;
}

int16_t releasespot(uint8_t* s, int32_t depth) {
    if (istextfield(s) && peek32(s, kRuntime) != 0) {
        disposespotlivetext(uint32_t(peek32(s, kRuntime)));
        poke32(s, kRuntime, 0);
    }
    Handle contents = slot(s, kContents);
    if (validhandle(contents)) {
        if (style(s) == spotgroup) {
            if (int16_t err = dumpspotat(contents, depth + 1)) return err;
        } else if (OSErr err = DebugDisposeHandle(contents)) {
            return err;
        }
    }
    pokehandle(s, kContents, nilhandle);
    for (size_t off : {kName, kScript, kObject})
        if (int16_t err = disposeslot(s, off)) return err;
    releasealt(s, kAlt1);
    releasealt(s, kAlt2);
    releaseprops(s);
    if (isv4button(s) && peek32(s, kControl) != 0) {
        disposespotcontrol(s);
        poke32(s, kControl, 0);
    }
    return noErr;
}

int16_t dumpspotat(Handle list, int32_t depth) {
    if (!validhandle(list)) return noErr;
    int32_t n = GetHandleSize(list) / kSpot;
    uint8_t s[kSpot];
    if (depth > maxgroupdepth) {
        // Too deep to walk further: only a list with no group to descend into is released.
        for (int32_t i = 0; i < n; i++) {
            getspot(list, i, s);
            if (style(s) == spotgroup && validhandle(slot(s, kContents))) return kErrDamagedRecord;
        }
    }
    // Each record is released in a copy and written back once the next one has been copied, when the
    // copy's last stores have long reached the cache (reading a copy while its stores are still on
    // their way waits for them).
    uint8_t other[kSpot];
    uint8_t* cur = s;
    uint8_t* prev = other;
    for (int32_t i = 0; i < n && i < kFetchSpots; i++) prefetchslots(HandlePtr(list) + size_t(i) * kSpot);
    for (int32_t i = 0; i < n; i++) {
        if (i + kFetchSpots < n) prefetchslots(HandlePtr(list) + size_t(i + kFetchSpots) * kSpot);
        getspotfields(list, i, cur);
        if (i > 0) putspot(list, i - 1, prev);
        if (int16_t err = releasespot(cur, depth)) {
            putspot(list, i, cur);
            return err;
        }
        std::swap(cur, prev);
    }
    if (n > 0) putspot(list, n - 1, prev);
    return DebugDisposeHandle(list);
}

int16_t unpackspotat(Handle list, int32_t depth) {
    if (!validhandle(list)) return noErr;
    if (depth > maxgroupdepth) {
        SetHandleSize(list, 0);
        return kErrDamagedRecord;
    }
    int32_t n = 0;
    uint32_t size = 0;
    if (int16_t err = takecount(list, kSpot, &n, &size)) return err;
    uint32_t pos = uint32_t(n) * kSpot;
    // Each unpacked record is written over its stored one once the next stored record has been read
    // (reading a copy while its stores are still on their way to the cache waits for them).
    uint8_t bufs[2][kSpot];
    uint8_t* work = bufs[0];
    uint8_t* done = bufs[1];
    for (int32_t i = 0; i < n; i++) {
        // The presence words are read where they lie, not from the copy just written; the records two
        // on are fetched meanwhile.
        const uint8_t* stored = HandlePtr(list) + size_t(i) * kSpot;
        if (i + 2 < n) {
            __builtin_prefetch(stored + 2 * kSpot);
            __builtin_prefetch(stored + 2 * kSpot + kSpot - 1);
        }
        const uint32_t present = storedpresence(stored);
        std::memcpy(work, stored, kSpot);
        for (size_t off : kSlots) pokehandle(work, off, nilhandle);
        zeroruntime(work);
        if (i > 0) putspot(list, i - 1, done);
        if (int16_t err = readspot(list, uint32_t(size), &pos, present, work, depth)) {
            releasespot(work, depth);
            SetHandleSize(list, i * kSpot);
            return err;
        }
        std::swap(work, done);
    }
    if (n > 0) putspot(list, n - 1, done);
    SetHandleSize(list, n * kSpot);
    return noErr;
}

int32_t spotblocksize(uint8_t* s, bool clearemptyprops, int32_t depth) {
    int64_t total = 0;
    Handle contents = slot(s, kContents);
    if (validhandle(contents)) {
        total += style(s) == spotgroup ? sizespotat(contents, 2, depth + 1) : GetHandleSize(contents);
    }
    for (size_t off : {kName, kScript, kObject}) total += DebugGetHandleSize(slot(s, off));
    total += sizealt(slot(s, kAlt1)) + sizealt(slot(s, kAlt2));
    Handle props = slot(s, kProps);
    int32_t p = sizeprop(props);
    if (p == 0 && clearemptyprops && props) {
        // Nothing left to measure: the list goes, with what it still held.
        dumprop(props);
        pokehandle(s, kProps, nilhandle);
    }
    return sizesum(total + p);
}

int32_t sizespotat(Handle list, int16_t mode, int32_t depth) {
    if (!validhandle(list)) return 0;
    int64_t total = GetHandleSize(list);
    if (depth > maxgroupdepth) return sizesum(total);
    int32_t n = total / kSpot;
    uint8_t s[kSpot];
    for (int32_t i = 0; i < n; i++) {
        getspot(list, i, s);
        bool selected = peek16(s, offsetof(SpotRecord, selected)) != 0;
        if ((mode == 0 && selected) || (mode == 1 && !selected)) continue;
        total += spotblocksize(s, true, depth);
        putspot(list, i, s);
    }
    return sizesum(total);
}

int16_t copyspot(uint8_t* s, int32_t depth) {
    uint8_t src[kSpot];
    std::memcpy(src, s, kSpot);
    for (size_t off : kSlots) pokehandle(s, off, nilhandle);
    zeroruntime(s);
    int16_t err = noErr;
    auto fail = [&](int16_t e) {
        releasespot(s, depth);
        return e;
    };

    Handle alt2 = slot(src, kAlt2);
    if (validhandle(alt2)) {
        if ((err = dupealt(&alt2))) return fail(err);
        pokehandle(s, kAlt2, alt2);
    }
    Handle props;
    if ((err = copyproplist(slot(src, kProps), &props))) return fail(err);
    pokehandle(s, kProps, props);

    Handle contents = slot(src, kContents);
    if (validhandle(contents)) {
        if (style(src) == spotgroup) {
            if ((err = dupespotat(&contents, depth + 1))) return fail(err);
        } else if ((err = duphandle(contents, &contents))) {
            return fail(err);
        }
        pokehandle(s, kContents, contents);
    }
    // A field shown in a live text instance that changed since it was packed carries the instance's
    // current text, not the stored one: the instance is packed into the copy (its text into the
    // contents, its streams into the second alternate data, both the copy's own by now). Packing clears
    // the instance's changed mark, which still speaks for the source, whose stored text is as old as
    // before: the mark is put back. An instance that did not change holds the stored text.
    if (istextfield(src) && peek32(src, kRuntime) != 0 &&
        GetWERecDirtyFlag(WEReference(peek32(src, kRuntime)))) {
        const WEReference live = WEReference(peek32(src, kRuntime));
        wenewpacktext(s, live);
        SetWERecDirtyFlag(live, 1);
    }
    for (size_t off : {kName, kScript, kObject}) {
        Handle c;
        if ((err = duphandle(slot(src, off), &c))) return fail(err);
        pokehandle(s, off, c);
    }
    Handle alt1 = slot(src, kAlt1);
    if (validhandle(alt1)) {
        if ((err = dupealt(&alt1))) return fail(err);
        pokehandle(s, kAlt1, alt1);
    }
    return noErr;
}

int16_t dupespotat(Handle* list, int32_t depth) {
    if (!list || !validhandle(*list)) return noErr;
    if (depth > maxgroupdepth) return kErrDamagedRecord;
    Handle copy;
    if (int16_t err = duphandle(*list, &copy)) return err;
    int32_t n = GetHandleSize(copy) / kSpot;
    uint8_t s[kSpot];
    for (int32_t i = 0; i < n; i++) {
        getspot(copy, i, s);
        if (int16_t err = copyspot(s, depth)) {
            // The records from i on still name the source's blocks: only those before are the copy's.
            for (int32_t j = 0; j < i; j++) {
                getspot(copy, j, s);
                releasespot(s, depth);
            }
            DebugDisposeHandle(copy);
            return err;
        }
        putspot(copy, i, s);
    }
    *list = copy;
    return noErr;
}

}  // namespace packcore

// ---- spot lists ----

int16_t unpackspot(Handle list) {
    return unpackspotat(list, 0);
}

namespace packcore {

void listmodesat(Handle list, int32_t depth) {
    if (!validhandle(list) || depth > maxgroupdepth) return;
    int32_t n = GetHandleSize(list) / kSpot;
    uint8_t s[kSpot];
    for (int32_t i = 0; i < n; i++) {
        getspot(list, i, s);
        setlistmode(s, 0, 0);
        putspot(list, i, s);
        if (style(s) == spotgroup) listmodesat(slot(s, kContents), depth + 1);
    }
}

}  // namespace packcore

namespace {

// Packing gives up the spots' run-time objects too: list fields lose their live lists.
int16_t packreleasespots(Handle list) {
    listmodesat(list, 0);
    return releaseentries<kSpot>(list, [](uint8_t* s) { return releasespot(s, 0); });
}

}  // namespace

int16_t packspot(Handle list) {
    if (!validhandle(list)) return noErr;
    auto write = [](Handle dest, int32_t* pos, int32_t* cap, Handle spots) {
        return flatspots(dest, pos, cap, spots, true, 0);
    };
    return rewrite(list, write, packreleasespots);
}

int32_t sizespot(Handle list, int16_t mode) {
    return sizespotat(list, mode, 0);
}

int32_t size1spot(Handle list, int32_t index) {
    if (!validhandle(list)) return 0;
    int32_t n = GetHandleSize(list) / kSpot;
    if (index < 0 || index >= n) return 0;
    uint8_t s[kSpot];
    getspot(list, index, s);
    return sizesum(int64_t(GetHandleSize(list)) + spotblocksize(s, false, 0));
}

int16_t fastspot(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    if (!validhandle(list) || !validhandle(dest)) return noErr;
    int32_t start;
    if (int16_t err = beginblock(dest, pos, cap, &start)) return err;
    if (int16_t err = flatspots(dest, pos, cap, list, false, 0)) return err;
    return endblock(dest, pos, cap, start);
}

int16_t dumpspot(Handle list) {
    return dumpspotat(list, 0);
}

int16_t dupespot(Handle* list) {
    return dupespotat(list, 0);
}

int16_t clonespot(Handle list, int32_t index, Handle dest) {
    if (!validhandle(list) || !validhandle(dest)) return noErr;
    int32_t n = GetHandleSize(list) / kSpot;
    if (index < 0 || index >= n) return badspotindex;
    uint8_t s[kSpot];
    getspot(list, index, s);
    if (int16_t err = copyspot(s, 0)) return err;
    if (OSErr err = DebugPtrAndHand(s, dest, kSpot)) {
        releasespot(s, 0);
        return err;
    }
    return noErr;
}

// ---- embedded objects ----

int16_t unpackiota(Handle h) {
    return unpackiotaform(h, false);
}
int16_t unpacklegacyiota(Handle h) {
    return unpackiotaform(h, true);
}
int16_t packiota(Handle h) {
    return packiotaform(h, false);
}
int16_t packlegacyiota(Handle h) {
    return packiotaform(h, true);
}
int16_t dupeiota(Handle* h) {
    return dupeiotaform(h);
}
int16_t dupelegacyiota(Handle* h) {
    return dupeiotaform(h);
}

// ---- the bitmap codec ----

int16_t packbits(Handle data, const Rect* bounds, int16_t colour, Handle* result) {
    *result = colour ? packcolor(bounds, data) : packimage(bounds, data);
    return validhandle(*result) ? noErr : memFullErr;
}

int16_t unpackbits(Handle packed, const Rect* bounds, int16_t colour, Handle* result) {
    *result = colour ? unpackcolor(bounds, packed) : unpackimage(bounds, packed);
    return validhandle(*result) ? noErr : memFullErr;
}
