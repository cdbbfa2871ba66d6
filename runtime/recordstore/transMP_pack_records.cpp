// Whole records: unpacking, packing, flattening, releasing and measuring objects of every kind, and the
// menu items inside a menu.
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_pack_core.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/types/errors.h"

#include <cstring>

using namespace packcore;

namespace {

// Sizes the stack buffers that fixed parts are copied into. The copies use fixedpartsize(kind)
// without comparing it with this limit, so a kind with a larger fixed part needs this raised
// first.
constexpr int32_t kMaxFixed = 66;  // the largest fixed part (a window's, without its card list)

bool iscardorback(int16_t kind) {
    return kind == int16_t(RecordKind::card) || kind == int16_t(RecordKind::back);
}

// ---- menu items ----

int16_t releaseitem(uint8_t* item) {
    // Works on a copy of the entry, which the caller stores back if it keeps the list. Each slot
    // is set to nil as soon as its handle is gone, so after an error the slots show what is still
    // owned and nothing is disposed twice.
    for (const OrderedBlock& b : storeditemorder()) {
        Handle h = peekhandle(item, b.slot);
        if (!validhandle(h)) {
            pokehandle(item, b.slot, nilhandle);
            continue;
        }
        // A property list owns further handles. clearprop has to release those before the list's
        // own handle is disposed, or they could no longer be reached.
        if (b.form == BlockForm::userprops) {
            if (int16_t err = clearprop(h)) return err;
        }
        if (OSErr err = DebugDisposeHandle(h)) return err;
        pokehandle(item, b.slot, nilhandle);
    }
    return noErr;
}

// The list's own handle goes last, and only when all its entries were released; after an error it
// still exists.
int16_t releaseitems(Handle items) {
    if (int16_t err = releaseentries<kItem>(items, releaseitem)) return err;
    return DebugDisposeHandle(items);
}

// Turns a stored item list into live entries inside the same handle. Stored, the list is n
// entries, the blocks of item 0, those of item 1 and so on, and last the count, which takecount
// reads. Reading therefore starts at n * kItem.
int16_t unpackitems(Handle items) {
    int32_t n = 0;
    uint32_t size = 0;
    if (int16_t err = takecount(items, kItem, &n, &size)) return err;
    uint32_t pos = uint32_t(n) * kItem;
    uint8_t stored[kItem], work[kItem];
    for (int32_t i = 0; i < n; i++) {
        // The entry is copied out so that no pointer into items is held across readblock, which
        // makes new handles.
        std::memcpy(stored, HandlePtr(items) + size_t(i) * kItem, kItem);
        std::memcpy(work, stored, kItem);
        // In the stored form these slots hold presence marks, not handles. They are cleared in
        // work before anything can fail, because releaseitem would otherwise take a mark for a
        // handle.
        for (const OrderedBlock& b : storeditemorder()) pokehandle(work, b.slot, nilhandle);
        int16_t err = noErr;
        for (const OrderedBlock& b : storeditemorder()) {
            // An optional block with a zero mark has no bytes in the stream, so nothing is read. A
            // block that is not optional is read whatever its slot says, which keeps pos in step
            // with what flatitems writes.
            if (b.optional && peek32(stored, b.slot) == 0) continue;
            Handle h;
            if ((err = readblock(items, uint32_t(size), &pos, &h))) break;
            // The slot is filled before unpackprop runs, so that releaseitem finds and releases
            // the block if unpacking it fails.
            pokehandle(work, b.slot, h);
            if (h && b.form == BlockForm::userprops && (err = unpackprop(h))) break;
        }
        if (err) {
            releaseitem(work);
            // Cuts the list to the entries already finished, so that the caller can release it
            // like a complete one. A failure at item 2 of 5 leaves items 0 and 1, whose slots hold
            // real handles; the later entries still hold marks.
            SetHandleSize(items, i * kItem);
            return err;
        }
        std::memcpy(HandlePtr(items) + size_t(i) * kItem, work, kItem);
    }
    // Drops the stored blocks. This has to wait until the last item is done, because the blocks
    // are read from this same handle.
    SetHandleSize(items, n * kItem);
    return noErr;
}

// Writes what unpackitems reads: the entries, then their blocks item by item, then the count. A
// missing list becomes just a count of 0. The items themselves are not changed.
int16_t flatitems(Handle dest, int32_t* pos, int32_t* cap, Handle items, bool packing) {
    if (!validhandle(items)) return append16(dest, pos, cap, 0);
    int32_t n = GetHandleSize(items) / kItem;
    int32_t table = *pos;
    if (int16_t err = appendfrom(dest, pos, cap, items, 0, n * kItem)) return err;
    uint8_t e[kItem];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(e, HandlePtr(items) + size_t(i) * kItem, kItem);
        // The entries were copied with their live handles in them, which mean nothing in a stored
        // record. Each slot is overwritten with a mark; a block that is not optional is marked
        // even if its handle is missing, matching the empty block written for it below.
        for (const OrderedBlock& b : storeditemorder()) {
            bool present = validhandle(peekhandle(e, b.slot)) || !b.optional;
            // table is an offset, not a pointer, and HandlePtr(dest) is asked for afresh, since
            // appending can make dest grow and move.
            poke32(HandlePtr(dest) + table + i * kItem, b.slot, present ? kPresent : 0);
        }
    }
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(e, HandlePtr(items) + size_t(i) * kItem, kItem);
        for (const OrderedBlock& b : storeditemorder()) {
            Handle h = peekhandle(e, b.slot);
            int16_t err;
            if (!validhandle(h))
                err = b.optional ? noErr : emptyblock(dest, pos, cap);
            else if (b.form == BlockForm::userprops)
                err = flatpropblock(dest, pos, cap, h);
            else
                err = fastobj(dest, pos, cap, h);
            if (err) return err;
        }
    }
    return append16(dest, pos, cap, int16_t(n));
}

// ---- fixed parts ----

// The fixed part's size with a window's card list, checked against the handle: 0 when it does not fit.
int32_t objectfixedsize(Handle obj, int16_t kind) {
    // With a fixed part of 66 bytes and 3 pages, a window needs 66 + 6 * 3 = 84 bytes; a handle of
    // 83 gives 0. A negative page count gives 0 too, so the later copies never work with a length
    // below the fixed part.
    Size size = GetHandleSize(obj);
    int32_t fixed = fixedpartsize(kind);
    if (size < fixed) return 0;
    if (kind == int16_t(RecordKind::wind)) {
        int16_t pages = peek16(HandlePtr(obj), offsetof(WindObject, pages));
        if (pages < 0 || int64_t(fixed) + 6 * int64_t(pages) > size) return 0;
        fixed += 6 * pages;
    }
    return fixed;
}

// Releases what the slots of a fixed part own and clears them; `packing` also gives up the spots'
// live lists. The first failed disposal's error.
int16_t releasefixed(uint8_t* fixed, int16_t kind, bool packing) {
    // Takes the fixed part as bytes, not as an object, because the live handles may be in a copy
    // alone: pack calls it when the object's own slots already hold presence marks. It stops at
    // the first error, leaving the failed slot and those after it filled.
    for (const OrderedBlock& b : storedorder(kind)) {
        Handle h = peekhandle(fixed, b.slot);
        if (!validhandle(h)) {
            pokehandle(fixed, b.slot, nilhandle);
            continue;
        }
        int16_t err = noErr;
        switch (b.form) {
        case BlockForm::userprops:
            err = clearprop(h);
            if (!err) err = DebugDisposeHandle(h);
            break;
        case BlockForm::altdata:
            err = dumpalt(h);
            break;
        case BlockForm::spots:
            // The live lists have to be given up while the spots still exist, so this comes before
            // dumpspot.
            if (packing) listmodesat(h, 0);
            err = dumpspot(h);
            break;
        case BlockForm::items:
            err = releaseitems(h);
            break;
        default:
            err = DebugDisposeHandle(h);
            break;
        }
        if (err) return err;
        pokehandle(fixed, b.slot, nilhandle);
    }
    return noErr;
}

// The object must hold at least fixedpartsize(kind) bytes, which dump checks first.
int16_t releaseparts(Handle obj) {
    int16_t kind = peek16(HandlePtr(obj), 0);
    uint8_t fixed[kMaxFixed];
    int32_t n = fixedpartsize(kind);
    std::memcpy(fixed, HandlePtr(obj), size_t(n));
    int16_t err = releasefixed(fixed, kind, false);
    // Copied back even after an error, so that the object's slots no longer name handles already
    // disposed.
    std::memcpy(HandlePtr(obj), fixed, size_t(n));
    return err;
}

// A background's field texts and per-card extras belong to its cards: packing leaves its field spots
// with empty contents and without second alternate data.
void emptybackfields(Handle obj) {
    Handle spots = peekhandle(HandlePtr(obj), offsetof(BackObject, spots));
    if (!validhandle(spots)) return;
    int32_t n = GetHandleSize(spots) / kSpot;
    uint8_t s[kSpot];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(s, HandlePtr(spots) + size_t(i) * kSpot, kSpot);
        if (peek16(s, offsetof(SpotRecord, kind)) != spotfieldkind) continue;
        Handle contents = peekhandle(s, offsetof(SpotRecord, contents));
        // The contents handle is emptied, not disposed: its slot stays valid, so flattening still
        // marks the block present and writes it with no bytes.
        if (validhandle(contents)) SetHandleSize(contents, 0);
        clearalt(s);
        // clearalt changed only the copy s, so the spot has to be stored back or the list would
        // keep the old slots.
        std::memcpy(HandlePtr(spots) + size_t(i) * kSpot, s, kSpot);
    }
}

// Unpacks in place: the blocks are read into handles of their own, the record is cut to its fixed
// part, and the new fixed part is written over the old. stored keeps the presence marks that
// readblocks goes by, while work collects the handles, starting from nil slots so that an early
// failure finds nothing false to release.
int16_t unpackobject(Handle rec, int16_t kind) {
    Size size = GetHandleSize(rec);
    uint32_t fixed;
    if (storedfixedsize(HandlePtr(rec), uint32_t(size), &fixed)) return kErrDamagedRecord;
    int32_t fp = fixedpartsize(kind);
    uint8_t stored[kMaxFixed], work[kMaxFixed];
    std::memcpy(stored, HandlePtr(rec), size_t(fp));
    std::memcpy(work, stored, size_t(fp));
    for (const OrderedBlock& b : storedorder(kind)) pokehandle(work, b.slot, nilhandle);

    // A card's and a background's spots and user properties stay in their stored form until the record
    // has been cut to its fixed part.
    bool defer = iscardorback(kind);
    Handle rawspots = nilhandle, rawprops = nilhandle;
    // Starts behind the whole stored fixed part, which for a window includes its card list. fp is
    // shorter in that case and covers just the bytes held in stored and work.
    uint32_t pos = fixed;
    int16_t err = readblocks(storedorder(kind), stored, rec, uint32_t(size), &pos,
                             [&](const OrderedBlock& b, Handle h) {
                                 if (!h) return int16_t(noErr);
                                 if (defer && b.form == BlockForm::spots) {
                                     rawspots = h;
                                     return int16_t(noErr);
                                 }
                                 if (defer && b.form == BlockForm::userprops) {
                                     rawprops = h;
                                     return int16_t(noErr);
                                 }
                                 // The handle goes into work before it is unpacked, so a failure
                                 // inside the unpacking still leaves it where releasefixed finds
                                 // it.
                                 pokehandle(work, b.slot, h);
                                 if (b.form == BlockForm::userprops) return unpackprop(h);
                                 if (b.form == BlockForm::altdata) return unpackalt(h);
                                 if (b.form == BlockForm::items) return unpackitems(h);
                                 return int16_t(noErr);
                             });
    if (!err) {
        // The blocks have been copied out by now, so their bytes can go; a window's card list lies
        // within fixed and stays. For cards and backgrounds this gives the memory back before the
        // spots are expanded.
        SetHandleSize(rec, Size(fixed));
        err = MemError();
    }
    if (!err && rawspots) {
        size_t at = offsetof(CardObject, spots);  // the same place in a background
        pokehandle(work, at, rawspots);
        // Ownership moves from rawspots to work. A handle is in one of the two, never in both, so
        // the error path below disposes it once.
        rawspots = nilhandle;
        err = unpackspot(peekhandle(work, at));
    }
    if (!err && rawprops) {
        size_t at = kind == int16_t(RecordKind::card) ? offsetof(CardObject, userprops)
                                                      : offsetof(BackObject, userprops);
        pokehandle(work, at, rawprops);
        rawprops = nilhandle;
        err = unpackprop(peekhandle(work, at));
    }
    if (err) {
        DebugDisposeHandle(rawspots);
        DebugDisposeHandle(rawprops);
        releasefixed(work, kind, false);
    }
    // Written on failure too. The record would otherwise keep its stored marks, which a later dump
    // would take for handles; with the released slots at nil, dump just disposes the record.
    std::memcpy(HandlePtr(rec), work, size_t(fp));
    return err;
}

}  // namespace

namespace packcore {

// Appends the stored form of obj at *pos: the fixed part with marks in its slots, then the blocks
// in stored order. With dest equal to obj it works in place, which pack uses. A missing object
// writes nothing and is no error.
int16_t flatobject(Handle dest, int32_t* pos, int32_t* cap, Handle obj, bool packing) {
    if (!validhandle(obj)) return noErr;
    if (GetHandleSize(obj) < 2) return kErrDamagedRecord;
    int16_t kind = peek16(HandlePtr(obj), 0);
    if (!isrecordkind(kind)) return kErrDamagedRecord;
    if (isdirectorykind(kind)) return fastone(dest, pos, cap, obj);
    int32_t fixed = objectfixedsize(obj, kind);
    if (fixed == 0) return kErrDamagedRecord;
    uint8_t fp[kMaxFixed];
    // The handles are saved first, because in place the marks written below overwrite the very
    // slots they are read from.
    std::memcpy(fp, HandlePtr(obj), size_t(fixedpartsize(kind)));
    int32_t at = *pos;
    // In place, the appended blocks overwrite whatever followed the fixed part, so the caller must
    // have kept a copy of it, as pack does with tail.
    if (dest == obj) {
        // Flattening in place: the fixed part stays where it is and the blocks follow it.
        if (*pos != 0 || *cap < fixed) return kErrDamagedRecord;
        *pos = fixed;
    } else if (int16_t err = appendfrom(dest, pos, cap, obj, 0, fixed)) {
        return err;
    }
    for (const OrderedBlock& b : storedorder(kind)) {
        bool present = validhandle(peekhandle(fp, b.slot)) || !b.optional;
        poke32(HandlePtr(dest) + at, b.slot, present ? kPresent : 0);
    }
    for (const OrderedBlock& b : storedorder(kind)) {
        Handle h = peekhandle(fp, b.slot);
        if (b.optional && !validhandle(h)) continue;
        int16_t err = noErr;
        int32_t start;
        switch (b.form) {
        case BlockForm::userprops:
            err = flatpropblock(dest, pos, cap, h);
            break;
        case BlockForm::altdata:
            err = flataltblock(dest, pos, cap, h, packing);
            break;
        case BlockForm::spots:
        case BlockForm::items:
            // The length of a list is not known until it is written, so the block is opened first
            // and closed from start afterwards. This break leaves the switch with err set, and the
            // check after the switch returns it.
            if ((err = beginblock(dest, pos, cap, &start))) break;
            err = b.form == BlockForm::spots ? flatspots(dest, pos, cap, h, packing, 0)
                                             : flatitems(dest, pos, cap, h, packing);
            if (!err) err = endblock(dest, pos, cap, start);
            break;
        default:
            // An always-present block that is missing keeps its place as an empty block, so the
            // record reads back in order.
            err = validhandle(h) ? fastobj(dest, pos, cap, h) : emptyblock(dest, pos, cap);
            break;
        }
        if (err) return err;
    }
    return noErr;
}

}  // namespace packcore

namespace {
// The kind of a record to pack or unpack: 0 with *kind, which is -1 when there is nothing to do (no
// handle, or a directory, used as stored); kErrDamagedRecord when it holds no record kind.
int16_t objectkindof(Handle h, int16_t* kind) {
    *kind = -1;
    if (!validhandle(h)) return noErr;
    if (GetHandleSize(h) < 2) return kErrDamagedRecord;
    const int16_t k = peek16(HandlePtr(h), 0);
    if (!isrecordkind(k)) return kErrDamagedRecord;
    if (!isdirectorykind(k)) *kind = k;
    return noErr;
}
}  // namespace

// ---- unpacking ----

int16_t unpack(Handle rec) {
    int16_t kind;
    if (int16_t err = objectkindof(rec, &kind)) return err;
    return kind < 0 ? noErr : unpackobject(rec, kind);
}

namespace {
// A record of another kind is refused and left as it was: a card given to unpackwind answers
// kErrDamagedRecord even though unpack would accept it.
int16_t unpackkind(Handle rec, RecordKind kind) {
    if (!validhandle(rec)) return noErr;
    if (GetHandleSize(rec) < 2 || peek16(HandlePtr(rec), 0) != int16_t(kind)) return kErrDamagedRecord;
    return unpackobject(rec, int16_t(kind));
}
}  // namespace

int16_t unpackwind(Handle rec) {
    return unpackkind(rec, RecordKind::wind);
}
int16_t unpackcard(Handle rec) {
    return unpackkind(rec, RecordKind::card);
}
int16_t unpackback(Handle rec) {
    return unpackkind(rec, RecordKind::back);
}

// ---- packing and flattening ----

int16_t pack(Handle obj) {
    int16_t kind;
    if (int16_t err = objectkindof(obj, &kind)) return err;
    if (kind < 0) return noErr;
    // Has to come before emptybackfields, which reads the spots slot without checking the object's
    // size.
    if (objectfixedsize(obj, kind) == 0) return kErrDamagedRecord;
    if (kind == int16_t(RecordKind::back)) emptybackfields(obj);
    // The object is flattened into its own block, after its fixed part: no second block is made, filled
    // and copied back. The fixed part's handles are kept aside, and so is whatever follows the fixed
    // part, so that a failure puts the object back as it was.
    const Size size = GetHandleSize(obj);
    const int32_t fixed = objectfixedsize(obj, kind);
    const int32_t n = fixedpartsize(kind);
    uint8_t fp[kMaxFixed];
    std::memcpy(fp, HandlePtr(obj), size_t(n));
    Handle tail = nilhandle;
    // An object fresh from unpack was cut to its fixed part, so it has nothing after it and needs
    // no tail.
    if (size > fixed) {
        tail = DebugNewHandle(size - fixed);
        if (!tail) return memFullErr;
        std::memcpy(HandlePtr(tail), HandlePtr(obj) + fixed, size_t(size - fixed));
    }
    int32_t pos = 0, cap = int32_t(size);
    // No handle named in fp has been released at this point, which is why a failure can be undone.
    // The size is restored first, since flattening may have changed it, then the slots, then the
    // bytes behind the fixed part.
    if (int16_t err = flatobject(obj, &pos, &cap, obj, true)) {
        SetHandleSize(obj, size);
        std::memcpy(HandlePtr(obj), fp, size_t(n));
        if (tail) {
            std::memcpy(HandlePtr(obj) + fixed, HandlePtr(tail), size_t(size - fixed));
            DebugDisposeHandle(tail);
        }
        return err;
    }
    if (tail) DebugDisposeHandle(tail);
    // The growth room the flattening took is not kept with the packed object.
    SetHandleSize(obj, pos);
    CompactHandle(obj);
    // Releases through fp, because the object's own slots now hold marks. It runs last, when the
    // packed form is complete; an error from here reports a failed disposal, while obj is already
    // packed.
    return releasefixed(fp, kind, true);
}

// dest is overwritten from its start, and its present size serves as the first capacity. It must
// be a different handle from obj: in place, the marks would replace the live handles without
// anything releasing them.
int16_t fast(Handle obj, Handle dest) {
    if (!validhandle(obj) || !validhandle(dest)) return noErr;
    // An object with no data has nothing to flatten.
    if (GetHandleSize(obj) == 0) return noErr;
    if (GetHandleSize(obj) < 2 || !isrecordkind(peek16(HandlePtr(obj), 0))) return kErrDamagedRecord;
    int32_t pos = 0, cap = GetHandleSize(dest);
    int16_t err = flatobject(dest, &pos, &cap, obj, false);
    // Trims unused capacity. After an error dest is left with the part written so far, so its
    // contents count only when the result is 0.
    SetHandleSize(dest, pos);
    return err;
}

// ---- releasing and measuring ----

int16_t dump(Handle obj) {
    if (!validhandle(obj)) return noErr;
    if (GetHandleSize(obj) < 2) return kErrDamagedRecord;
    int16_t kind = peek16(HandlePtr(obj), 0);
    if (!isrecordkind(kind)) return kErrDamagedRecord;
    if (kind == int16_t(RecordKind::xres)) return dumpxres(obj);
    if (!isdirectorykind(kind)) {
        // releaseparts copies this many bytes, so a shorter object is refused before anything is
        // released. A window's card list is not checked, since it holds no handles to release.
        if (GetHandleSize(obj) < fixedpartsize(kind)) return kErrDamagedRecord;
        if (int16_t err = releaseparts(obj)) return err;
    }
    return DebugDisposeHandle(obj);
}

int16_t dumpxres(Handle obj) {
    if (!validhandle(obj)) return noErr;
    if (GetHandleSize(obj) < int32_t(sizeof(XresObject))) return kErrDamagedRecord;
    for (size_t off : {offsetof(XresObject, name), offsetof(XresObject, data)}) {
        Handle h = peekhandle(HandlePtr(obj), off);
        if (validhandle(h)) {
            if (OSErr err = DebugDisposeHandle(h)) return err;
        }
        // Cleared one at a time, so that if the second disposal fails, obj no longer names the
        // first handle and dump can be tried again.
        pokehandle(HandlePtr(obj), off, nilhandle);
    }
    return DebugDisposeHandle(obj);
}

// Adds the object's own handle to the sizes of what its slots own, without changing anything. No
// handle, or no known kind, gives 0; an object too short for its fixed part counts as its own
// bytes alone, since its slots cannot be read.
int32_t getsize(Handle obj) {
    if (!validhandle(obj) || GetHandleSize(obj) < 2) return 0;
    int16_t kind = peek16(HandlePtr(obj), 0);
    if (!isrecordkind(kind)) return 0;
    // Summed in 64 bits, so that many large blocks cannot wrap the total before sizesum turns it
    // into the result.
    int64_t total = GetHandleSize(obj);
    if (isdirectorykind(kind) || total < fixedpartsize(kind)) return int32_t(total);
    for (const OrderedBlock& b : storedorder(kind)) {
        Handle h = peekhandle(HandlePtr(obj), b.slot);
        if (!validhandle(h)) continue;
        switch (b.form) {
        case BlockForm::userprops:
            total += sizeprop(h);
            break;
        case BlockForm::altdata:
            total += sizealt(h);
            break;
        case BlockForm::spots:
            total += sizespot(h, 2);
            break;
        case BlockForm::items: {
            // The list counts twice over: its own entries, n * kItem bytes, and then the blocks
            // that the slots of each entry point to.
            total += GetHandleSize(h);
            int32_t n = GetHandleSize(h) / kItem;
            for (int32_t i = 0; i < n; i++) {
                uint8_t e[kItem];
                std::memcpy(e, HandlePtr(h) + size_t(i) * kItem, kItem);
                for (const OrderedBlock& ib : storeditemorder()) {
                    Handle x = peekhandle(e, ib.slot);
                    total += ib.form == BlockForm::userprops ? sizeprop(x) : DebugGetHandleSize(x);
                }
            }
            break;
        }
        default:
            total += GetHandleSize(h);
            break;
        }
    }
    return sizesum(total);
}
