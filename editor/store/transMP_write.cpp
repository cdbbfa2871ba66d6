// The stored-form writer of the editor's packer and the releases of unpacked records.
#include "editor/store/transMP_write.h"
#include "editor/core/memoryMP.h"
#include "editor/store/userpropsMP.h"

#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_pack_core.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace pellamy {

namespace {

using F = SlotForm;

using packcore::beginblock;
using packcore::emptyblock;
using packcore::endblock;
using packcore::kPresent;

int16_t style(const uint8_t* s) {
    return peek16(s, spottypeoff);
}

// Declared early because writeslots and writespotsat call each other.
int16_t writespotsat(Handle dest, int32_t* pos, int32_t* cap, Handle list, int32_t depth);

// The presence words of a record's slots in the copy just appended at `at`.
void markslots(Handle dest, int32_t at, const uint8_t* rec, std::span<const EditorSlot> slots) {
    // The copy in dest still holds handle values from memory, and each slot word becomes kPresent
    // or 0. The test must agree with the one in writeslots: a word marked present with no block
    // behind it would make a reader take the next block for this one.
    for (const EditorSlot& s : slots) {
        bool present = s.always || pellamy::ishandlevalid(peekhandle(rec, s.slot));
        poke32(HandlePtr(dest) + at, s.slot, present ? kPresent : 0);
    }
}

// The sub-blocks of a record's slots in table order. `depth` is the group depth of a spot list.
// Appends a list's table: its *n whole entries of `size` bytes (none for an invalid handle), each
// slot's word marked present or absent.
int16_t writetable(Handle dest, int32_t* pos, int32_t* cap, Handle list, int32_t size,
                   std::span<const EditorSlot> slots, int32_t* n) {
    *n = pellamy::ishandlevalid(list) ? int32_t(GetHandleSize(list) / size) : 0;
    // Kept as an offset, since pos moves on with the append and dest may grow, which can move its
    // memory.
    const int32_t table = *pos;
    // Bytes after the last whole entry are left out: a 200-byte list of 98-byte entries gives n =
    // 2 and 196 bytes.
    if (int16_t err = appendfrom(dest, pos, cap, list, 0, *n * size)) return err;
    for (int32_t i = 0; i < *n; i++)
        markslots(dest, table + i * size, HandlePtr(list) + size_t(i) * size, slots);
    return noErr;
}

int16_t writeslots(Handle dest, int32_t* pos, int32_t* cap, const uint8_t* rec,
                   std::span<const EditorSlot> slots, int32_t depth) {
    for (const EditorSlot& s : slots) {
        Handle h = peekhandle(rec, s.slot);
        const bool present = pellamy::ishandlevalid(h);
        // Nothing at all is written for such a slot, in step with the 0 that markslots puts in its
        // word. A slot marked always goes on without a handle and gets an empty block or an empty
        // list.
        if (!present && !s.always) continue;
        int16_t err = noErr;
        int32_t start;
        switch (s.form) {
        case F::block:
            err = present ? fastobj(dest, pos, cap, h) : emptyblock(dest, pos, cap);
            break;
        case F::props:
            err = writelistblock(dest, pos, cap, h, writeprops);
            break;
        case F::alt:
            err = writelistblock(dest, pos, cap, h, writealts);
            break;
        case F::spots:
            // The spot list can't go through writelistblock, because that function's callback has
            // no room for the depth.
            if ((err = beginblock(dest, pos, cap, &start))) break;
            if ((err = writespotsat(dest, pos, cap, h, depth))) break;
            err = endblock(dest, pos, cap, start);
            break;
        case F::items:
            err = writelistblock(dest, pos, cap, h, writeitems);
            break;
        }
        if (err) return err;
    }
    return noErr;
}

// Writes the table first, then for each spot its data and its remaining slots, and the count last.
// Handles are read from the source list, as the copy in dest already holds presence words in their
// place.
int16_t writespotsat(Handle dest, int32_t* pos, int32_t* cap, Handle list, int32_t depth) {
    // Tested before anything is appended. A list at exactly maxgroupdepth is still written; one
    // level deeper is refused, which also bounds the recursion.
    if (depth > maxgroupdepth) return kErrDamagedRecord;
    int32_t n = 0;
    if (int16_t err = writetable(dest, pos, cap, list, kSpotSize, editorspotslots(), &n)) return err;
    uint8_t s[kSpotSize];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(s, HandlePtr(list) + size_t(i) * kSpotSize, kSpotSize);
        Handle data = peekhandle(s, spotdataoff);
        if (pellamy::ishandlevalid(data)) {
            int16_t err;
            // A group's data is itself a spot list, so it becomes a block holding a complete
            // nested list with its own table and count.
            if (style(s) == spotgroup) {
                int32_t start;
                if ((err = beginblock(dest, pos, cap, &start))) return err;
                if ((err = writespotsat(dest, pos, cap, data, depth + 1))) return err;
                err = endblock(dest, pos, cap, start);
            } else if (style(s) == spotbitmap) {
                // A bitmap is held unpacked in memory and coded on the way out, using the spot's
                // bounds and colour bits. The coded copy is a separate handle, so the spot's own
                // data stays as it was.
                Rect r;
                std::memcpy(&r, s + spotboundsoff, sizeof r);
                Handle coded;
                if (::packbits(data, &r, peek16(s, spotcolorbitsoff), &coded)) return memFullErr;
                err = fastobj(dest, pos, cap, coded);
                // Released before err is looked at, so the coded copy is freed when the append
                // fails too.
                DebugDisposeHandle(coded);
            } else {
                err = fastobj(dest, pos, cap, data);
            }
            if (err) return err;
        }
        // The data is written: the other slots follow in the table's order.
        if (int16_t err = writeslots(dest, pos, cap, s, editorspotslots().subspan(1), depth)) return err;
    }
    // For an invalid or empty list this count is all that is written: two zero bytes.
    return append16(dest, pos, cap, int16_t(n));
}

int16_t releaseitems(Handle items) {
    // The entries' blocks go first and the table after them. If a release fails, the table's
    // handle is kept, and with it the blocks not yet released.
    auto release = [](uint8_t* e) { return releaseslots(e, editoritemslots()); };
    if (int16_t err = packcore::releaseentries<kItemSize>(items, release)) return err;
    return DebugDisposeHandle(items);
}

}  // namespace

// ---- lists ----

int16_t writeprops(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    if (!pellamy::ishandlevalid(list)) return append16(dest, pos, cap, 0);
    int32_t n = GetHandleSize(list) / kProp;
    int32_t table = *pos;
    // The table goes in with its handle values, which the loop below overwrites with presence
    // marks.
    if (int16_t err = appendfrom(dest, pos, cap, list, 0, n * kProp)) return err;
    // Name and value are always read back: a missing one is written empty.
    for (int32_t i = 0; i < n; i++) {
        poke32(HandlePtr(dest) + table + i * kProp, offsetof(UserPropEntry, name), kPresent);
        poke32(HandlePtr(dest) + table + i * kProp, offsetof(UserPropEntry, value), kPresent);
    }
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e;
        std::memcpy(&e, HandlePtr(list) + size_t(i) * kProp, kProp);
        // Blocks follow entry by entry, name before value.
        for (Handle h : {e.name, e.value}) {
            int16_t err = pellamy::ishandlevalid(h) ? fastobj(dest, pos, cap, h) : emptyblock(dest, pos, cap);
            if (err) return err;
        }
    }
    return append16(dest, pos, cap, int16_t(n));
}

int16_t writealts(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    if (!pellamy::ishandlevalid(list)) return append16(dest, pos, cap, 0);
    int32_t n = GetHandleSize(list) / kAlt;
    // Every entry is kept, and every block present is written and marked present, whatever its kind,
    // so that what is read comes back as it was.
    auto written = [](const AltEntry& e) { return pellamy::ishandlevalid(e.block); };
    // The whole table is written before the first block, so the entries are walked twice. With
    // three entries of which the second has no block, the words are present, 0, present; two
    // blocks follow, and the count is still 3.
    for (int32_t i = 0; i < n; i++) {
        AltEntry e;
        std::memcpy(&e, HandlePtr(list) + size_t(i) * kAlt, kAlt);
        int32_t stored[2] = {e.kind, written(e) ? kPresent : 0};
        if (int16_t err = appendbytes(dest, pos, cap, stored, kAlt)) return err;
    }
    for (int32_t i = 0; i < n; i++) {
        AltEntry e;
        std::memcpy(&e, HandlePtr(list) + size_t(i) * kAlt, kAlt);
        // Must be the same test that set the presence word, or the blocks and the table would
        // disagree.
        if (!written(e)) continue;
        if (int16_t err = fastobj(dest, pos, cap, e.block)) return err;
    }
    return append16(dest, pos, cap, int16_t(n));
}

int16_t writespots(Handle dest, int32_t* pos, int32_t* cap, Handle list) {
    return writespotsat(dest, pos, cap, list, 0);
}

int16_t writeitems(Handle dest, int32_t* pos, int32_t* cap, Handle items) {
    int32_t n = 0;
    // Items differ from spots in having no specially treated data slot: all their slots go through
    // writeslots, and a spot list inside an item starts again at depth 0.
    if (int16_t err = writetable(dest, pos, cap, items, kItemSize, editoritemslots(), &n)) return err;
    uint8_t e[kItemSize];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(e, HandlePtr(items) + size_t(i) * kItemSize, kItemSize);
        if (int16_t err = writeslots(dest, pos, cap, e, editoritemslots(), 0)) return err;
    }
    return append16(dest, pos, cap, int16_t(n));
}

int16_t writeiota(Handle dest, int32_t* pos, int32_t* cap, Handle iota, bool legacy) {
    if (!pellamy::ishandlevalid(iota)) return noErr;
    // A missing iota writes nothing and is no error, but a short one is refused before the fixed
    // copy below could read past its end.
    if (GetHandleSize(iota) < kIotaSize) return kErrDamagedRecord;
    uint8_t hdr[kIotaSize];
    std::memcpy(hdr, HandlePtr(iota), kIotaSize);
    int32_t at = *pos;
    if (int16_t err = appendfrom(dest, pos, cap, iota, 0, kIotaSize)) return err;
    // Marking and writing must be given the same legacy choice, since it selects the slot table.
    // This is a single record, so no count follows.
    markslots(dest, at, hdr, editoriotaslots(legacy));
    return writeslots(dest, pos, cap, hdr, editoriotaslots(legacy), 0);
}

int16_t writelistblock(Handle dest, int32_t* pos, int32_t* cap, Handle list,
                       int16_t (*write)(Handle, int32_t*, int32_t*, Handle)) {
    // beginblock hands out start and endblock needs it back to finish the block. If write fails,
    // the unfinished block stays in dest and the error tells the caller to discard it.
    int32_t start;
    if (int16_t err = beginblock(dest, pos, cap, &start)) return err;
    if (int16_t err = write(dest, pos, cap, list)) return err;
    return endblock(dest, pos, cap, start);
}

int16_t writeobject(Handle dest, int32_t* pos, int32_t* cap, Handle obj) {
    if (!pellamy::ishandlevalid(obj)) return noErr;
    if (GetHandleSize(obj) < 2) return kErrDamagedRecord;
    int16_t kind = peek16(HandlePtr(obj), 0);
    if (!isrecordkind(kind)) return kErrDamagedRecord;
    // A directory has no slots to mark, so its bytes are copied as they are.
    if (isdirectorykind(kind)) return appendfrom(dest, pos, cap, obj, 0, GetHandleSize(obj));
    int32_t fixed = objectfixedsize(obj, kind);
    if (fixed == 0) return kErrDamagedRecord;
    uint8_t fp[kMaxFixed];
    // fp keeps the original handles for writeslots; the copy appended to dest loses them to
    // markslots.
    std::memcpy(fp, HandlePtr(obj), size_t(fixedpartsize(kind)));
    int32_t at = *pos;
    if (int16_t err = appendfrom(dest, pos, cap, obj, 0, fixed)) return err;
    markslots(dest, at, fp, editorslots(kind));
    return writeslots(dest, pos, cap, fp, editorslots(kind), 0);
}

// ---- releases ----

int16_t releaseslots(uint8_t* rec, std::span<const EditorSlot> slots) {
    for (const EditorSlot& s : slots) {
        Handle h = peekhandle(rec, s.slot);
        if (!pellamy::ishandlevalid(h)) {
            // An id that names no live handle is cleared, so it can't be mistaken later for a
            // block of this record.
            pokehandle(rec, s.slot, nilhandle);
            continue;
        }
        int16_t err = noErr;
        switch (s.form) {
        case F::block:
            err = DebugDisposeHandle(h);
            break;
        case F::props:
            err = pellamy::dumprop(h);
            break;
        case F::alt:
            err = pellamy::dumpalt(h);
            break;
        case F::spots:
            err = dumpspotat(h, 0);
            break;
        case F::items:
            err = releaseitems(h);
            break;
        }
        // On failure this slot and the later ones keep their handles, while the earlier ones are
        // already nil. A second call therefore releases nothing twice.
        if (err) return err;
        pokehandle(rec, s.slot, nilhandle);
    }
    return noErr;
}

int16_t releasespot(uint8_t* spot, int32_t depth) {
    Handle data = peekhandle(spot, spotdataoff);
    if (pellamy::ishandlevalid(data)) {
        // The style decides how to release the data, so it must still be intact here: a group's
        // members are released one level deeper, anything else is a single block.
        int16_t err = style(spot) == spotgroup ? dumpspotat(data, depth + 1) : DebugDisposeHandle(data);
        if (err) return err;
    }
    pokehandle(spot, spotdataoff, nilhandle);
    return releaseslots(spot, editorspotslots().subspan(1));
}

int16_t dumpspotat(Handle list, int32_t depth) {
    if (!pellamy::ishandlevalid(list)) return noErr;
    // A group nested past the deepest the unpacker reads is left empty by it: it goes with its group.
    if (depth > maxgroupdepth) return GetHandleSize(list) ? kErrDamagedRecord : DebugDisposeHandle(list);
    // Spots in one list share its depth; releasespot adds one when it enters a group. The list's
    // own handle goes last, and only if every entry was released.
    auto release = [depth](uint8_t* s) { return releasespot(s, depth); };
    if (int16_t err = packcore::releaseentries<kSpotSize>(list, release)) return err;
    return DebugDisposeHandle(list);
}

}  // namespace pellamy
