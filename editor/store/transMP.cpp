// The editor's record packer: the slot tables, unpacking records and lists in place, packing them back,
// and measuring unpacked objects.
//
// Packing writes the stored form into a new handle (transMP_write.cpp, shared with flattening) before
// the object gives up its handles, so a failed pack leaves the object whole.
#include "editor/store/transMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/store/transMP_write.h"
#include "editor/store/userpropsMP.h"

#include "runtime/recordstore/transMP_layout.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_pack_core.h"
#include "runtime/recordstore/transMP_pack_seams.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace pellamy {

namespace {

using F = SlotForm;

// The editor's slots are the stored orders, with each block in the form the editor holds it: user
// properties, spots, menu items and alternate data unpacked, everything else the bytes as stored. A
// window's alternate data and a spot's first alternate block stay the packed blocks they were read as.
constexpr EditorSlot editorslot(const OrderedBlock& b, uint8_t keptpacked) {
    F form = F::block;
    if (b.form == BlockForm::userprops) form = F::props;
    if (b.form == BlockForm::spots) form = F::spots;
    if (b.form == BlockForm::items) form = F::items;
    if (b.form == BlockForm::altdata && b.slot != keptpacked) form = F::alt;
    return EditorSlot{b.slot, form, !b.optional};
}
template <std::size_t N>
constexpr std::array<EditorSlot, N> editortable(const OrderedBlock (&order)[N], uint8_t keptpacked = 0) {
    std::array<EditorSlot, N> slots{};
    for (std::size_t i = 0; i < N; i++) slots[i] = editorslot(order[i], keptpacked);
    return slots;
}

constexpr auto kHead = editortable(storedorders::head);
constexpr auto kWind = editortable(storedorders::wind, offsetof(WindObject, altdata));
constexpr auto kMenu = editortable(storedorders::menu);
constexpr auto kXres = editortable(storedorders::xres);
constexpr auto kCard = editortable(storedorders::card);
constexpr auto kBack = editortable(storedorders::back);
constexpr auto kItem = editortable(storedorders::item);
constexpr auto kSpot = editortable(storedorders::spot, offsetof(SpotRecord, altdata));
constexpr auto kIota = editortable(storedorders::iota);
constexpr auto kLegacyIota = editortable(storedorders::legacyiota);

// A spot's script block shorter than this holds no text (only its trailer, or less): it is dropped.
constexpr int32_t kShortestScript = scriptailsize + 1;
// A packed alternate-data list of this many bytes or fewer holds no entry.
constexpr int32_t kEmptyAltList = 9;

int16_t style(const uint8_t* s) {
    return peek16(s, spottypeoff);
}

// Clears the slots of a table in a record.
void clearslots(uint8_t* rec, std::span<const EditorSlot> slots) {
    for (const EditorSlot& s : slots) pokehandle(rec, s.slot, nilhandle);
}

// After a failure, the lists read but not unpacked still hold stored bytes, not entries: they go as
// plain blocks, so that dump, which takes every entry's slots for handles, releases nothing that those
// bytes happen to name.
void droplists(uint8_t* work, std::span<const EditorSlot> slots) {
    for (const EditorSlot& s : slots) {
        Handle h = peekhandle(work, s.slot);
        if (s.form == F::block || !h) continue;
        DebugDisposeHandle(h);
        pokehandle(work, s.slot, nilhandle);
    }
}

// Reads the sub-blocks of one record's slots, in table order, from `buf` at *pos into `work` (whose
// slots are nil). Once a block does not fit, *ended is set and nothing more is read.
int16_t readslots(Handle buf, uint32_t size, uint32_t* pos, const uint8_t* stored, uint8_t* work,
                  std::span<const EditorSlot> slots, bool* ended) {
    for (const EditorSlot& s : slots) {
        if (*ended) return noErr;
        if (!s.always && peek32(stored, s.slot) == 0) continue;
        Handle h;
        if (int16_t err = unpackobj(buf, size, pos, &h)) return err;
        if (!h) {
            *ended = true;
            return noErr;
        }
        pokehandle(work, s.slot, h);
    }
    return noErr;
}

// Unpacks the lists held by a record's slots once their blocks are read. On a failure the lists after
// the one that failed are dropped.
int16_t unpackslots(uint8_t* work, std::span<const EditorSlot> slots, int32_t depth);
// Both, for a record outside a spot list: on a failed read every list read is dropped.
int16_t readandunpack(Handle buf, uint32_t size, uint32_t* pos, const uint8_t* stored, uint8_t* work,
                      std::span<const EditorSlot> slots, bool* ended);

int16_t unpackspotat(Handle list, int32_t depth);

// Unpacks a packed list of `entry`-byte records (a spot at the most) whose slots the table gives:
// `read(size, &pos, stored, work, &ended)` reads one record's blocks and unpacks what they hold. After
// a failure the records left keep no slot, so that the list can still be disposed.
template <typename Read>
int16_t unpacklist(Handle list, int32_t entry, std::span<const EditorSlot> slots, Read read) {
    static_assert(kItemSize <= kSpotSize);
    int32_t n;
    uint32_t size;
    if (int16_t err = takecount(list, entry, &n, &size)) return err;
    uint32_t pos = uint32_t(n) * uint32_t(entry);
    bool ended = false;
    int16_t err = noErr;
    uint8_t stored[kSpotSize], work[kSpotSize];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(stored, HandlePtr(list) + size_t(i) * size_t(entry), size_t(entry));
        std::memcpy(work, stored, size_t(entry));
        clearslots(work, slots);
        if (!err) err = read(size, &pos, stored, work, &ended);
        std::memcpy(HandlePtr(list) + size_t(i) * size_t(entry), work, size_t(entry));
    }
    SetHandleSize(list, Size(n) * entry);
    return err;
}

int16_t unpackitems(Handle items) {
    return unpacklist(items, kItemSize, kItem,
                      [&](uint32_t size, uint32_t* pos, const uint8_t* stored, uint8_t* work, bool* ended) {
                          return readandunpack(items, size, pos, stored, work, kItem, ended);
                      });
}

int16_t unpackslots(uint8_t* work, std::span<const EditorSlot> slots, int32_t depth) {
    for (size_t i = 0; i < slots.size(); i++) {
        const EditorSlot& s = slots[i];
        Handle h = peekhandle(work, s.slot);
        if (!h) continue;
        int16_t err = noErr;
        switch (s.form) {
        case F::props:
            err = pellamy::unpackprop(h);
            break;
        case F::alt:
            err = pellamy::unpackalt(h);
            break;
        case F::spots:
            err = unpackspotat(h, depth);
            break;
        case F::items:
            err = unpackitems(h);
            break;
        case F::block:
            break;
        }
        if (err) {
            droplists(work, slots.subspan(i + 1));
            return err;
        }
    }
    return noErr;
}

int16_t readandunpack(Handle buf, uint32_t size, uint32_t* pos, const uint8_t* stored, uint8_t* work,
                      std::span<const EditorSlot> slots, bool* ended) {
    if (int16_t err = readslots(buf, size, pos, stored, work, slots, ended)) {
        droplists(work, slots);
        return err;
    }
    return unpackslots(work, slots, 0);
}

// One stored spot record into `work`: its blocks read and decoded, its picture moved into picture
// information, a native control's reference cleared.
int16_t readspot(Handle list, uint32_t size, uint32_t* pos, const uint8_t* stored, uint8_t* work, bool* ended,
                 int32_t depth) {
    if (int16_t err = readslots(list, size, pos, stored, work, kSpot, ended)) {
        droplists(work, kSpot);
        return err;
    }
    Handle data = peekhandle(work, spotdataoff);
    if (data && style(work) == spotgroup) {
        if (int16_t err = unpackspotat(data, depth + 1)) {
            droplists(work, kSpot);
            return err;
        }
    } else if (data && style(work) == spotbitmap) {
        Rect r;
        std::memcpy(&r, work + spotboundsoff, sizeof r);
        Handle decoded;
        if (::unpackbits(data, &r, peek16(work, spotcolorbitsoff), &decoded)) {
            droplists(work, kSpot);
            return memFullErr;
        }
        DebugDisposeHandle(data);
        pokehandle(work, spotdataoff, decoded);
    }
    Handle script = peekhandle(work, spotscriptoff);
    if (script && GetHandleSize(script) < kShortestScript) {
        DebugDisposeHandle(script);
        pokehandle(work, spotscriptoff, nilhandle);
    }
    if (int16_t err = unpackslots(work, kSpot, depth)) return err;
    uint32_t flags = uint32_t(peek32(work, spotflagsoff));
    data = peekhandle(work, spotdataoff);
    if (style(work) == spotrectangle && data && !(flags & spotflagpictinfo)) {
        if (!New_PictInfoHandle(work)) return memFullErr;
        if (int16_t err = SetPictInfoHandle(work, data, 1)) return err;
        pokehandle(work, spotdataoff, nilhandle);
        poke32(work, spotflagsoff, int32_t(flags | spotflagpictinfo));
    }
    if (peek16(work, spotkindoff) == spotbutton && (flags & spotflagversion4))
        poke32(work, spotcontroloff, 0);
    return noErr;
}

int16_t unpackspotat(Handle list, int32_t depth) {
    if (!pellamy::ishandlevalid(list)) return noErr;
    if (depth > maxgroupdepth) {
        SetHandleSize(list, 0);
        return kErrDamagedRecord;
    }
    return unpacklist(list, kSpotSize, kSpot,
                      [&](uint32_t size, uint32_t* pos, const uint8_t* stored, uint8_t* work, bool* ended) {
                          return readspot(list, size, pos, stored, work, ended, depth);
                      });
}

int16_t unpackiotaform(Handle h, bool legacy) {
    if (!pellamy::ishandlevalid(h)) return noErr;
    Size size = GetHandleSize(h);
    if (size < kIotaSize) return kErrDamagedRecord;
    std::span<const EditorSlot> slots = editoriotaslots(legacy);
    uint8_t stored[kIotaSize], work[kIotaSize];
    std::memcpy(stored, HandlePtr(h), kIotaSize);
    std::memcpy(work, stored, kIotaSize);
    clearslots(work, slots);
    uint32_t pos = kIotaSize;
    bool ended = false;
    int16_t err = readandunpack(h, uint32_t(size), &pos, stored, work, slots, &ended);
    SetHandleSize(h, kIotaSize);
    std::memcpy(HandlePtr(h), work, kIotaSize);
    return err;
}

using packcore::rewrite;

template <int16_t (*write)(Handle, int32_t*, int32_t*, Handle), int16_t (*release)(Handle)>
int16_t packinplace(Handle list) {
    if (!pellamy::ishandlevalid(list)) return noErr;
    return rewrite(list, write, release);
}

int16_t releaseprops(Handle list) {
    int16_t err = pellamy::clearprop(list);
    return err == badproplisterr ? noErr : err;
}
int16_t releasealts(Handle list) {
    int32_t n = GetHandleSize(list) / int32_t(sizeof(AltEntry));
    for (int32_t i = 0; i < n; i++) {
        Handle b = peekhandle(HandlePtr(list), size_t(i) * sizeof(AltEntry) + offsetof(AltEntry, block));
        if (pellamy::ishandlevalid(b)) DebugDisposeHandle(b);
    }
    return noErr;
}
int16_t releasespots(Handle list) {
    return packcore::releaseentries<kSpotSize>(list, [](uint8_t* s) { return releasespot(s, 0); });
}
int16_t releaseiota(Handle h) {
    uint8_t hdr[kIotaSize];
    std::memcpy(hdr, HandlePtr(h), kIotaSize);
    int16_t err = releaseslots(hdr, kIota);
    std::memcpy(HandlePtr(h), hdr, kIotaSize);
    return err;
}
int16_t writeiotanew(Handle d, int32_t* p, int32_t* c, Handle h) {
    return writeiota(d, p, c, h, false);
}
int16_t writeiotalegacy(Handle d, int32_t* p, int32_t* c, Handle h) {
    return writeiota(d, p, c, h, true);
}

// A background's field texts and the streams of its text fields belong to its cards.
void emptybackfields(Handle obj) {
    Handle spots = peekhandle(HandlePtr(obj), offsetof(BackObject, spots));
    if (!pellamy::ishandlevalid(spots)) return;
    int32_t n = GetHandleSize(spots) / kSpotSize;
    uint8_t s[kSpotSize];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(s, HandlePtr(spots) + size_t(i) * kSpotSize, kSpotSize);
        if (peek16(s, spotkindoff) != spotfieldkind) continue;
        // A damaged field laid out as a group holds its members, not a text: they stay, and are released
        // with it.
        Handle data = peekhandle(s, spotdataoff);
        if (pellamy::ishandlevalid(data) && style(s) != spotgroup) SetHandleSize(data, 0);
        if (style(s) == spotfield || style(s) == spotscrollingfield) pellamy::clearalt(s);
        std::memcpy(HandlePtr(spots) + size_t(i) * kSpotSize, s, kSpotSize);
    }
}

int64_t blocksize(Handle h) {
    return pellamy::ishandlevalid(h) ? GetHandleSize(h) : 0;
}

int64_t sizespotat(Handle list, int16_t selector, int32_t depth);

int64_t sizeslots(const uint8_t* rec, std::span<const EditorSlot> slots, int32_t depth) {
    int64_t total = 0;
    for (const EditorSlot& s : slots) {
        Handle h = peekhandle(rec, s.slot);
        if (!pellamy::ishandlevalid(h)) continue;
        switch (s.form) {
        case F::block:
            total += GetHandleSize(h);
            break;
        case F::props:
            total += pellamy::sizeprop(h);
            break;
        case F::alt:
            total += pellamy::sizealt(h);
            break;
        case F::spots:
            total += sizespotat(h, 2, depth);
            break;
        case F::items: {
            total += GetHandleSize(h);
            int32_t n = GetHandleSize(h) / kItemSize;
            uint8_t e[kItemSize];
            for (int32_t i = 0; i < n; i++) {
                std::memcpy(e, HandlePtr(h) + size_t(i) * kItemSize, kItemSize);
                total += sizeslots(e, kItem, depth);
            }
            break;
        }
        }
    }
    return total;
}

int64_t sizespotat(Handle list, int16_t selector, int32_t depth) {
    if (!pellamy::ishandlevalid(list)) return 0;
    int64_t total = GetHandleSize(list);
    if (depth > maxgroupdepth) return total;
    int32_t n = GetHandleSize(list) / kSpotSize;
    uint8_t s[kSpotSize];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(s, HandlePtr(list) + size_t(i) * kSpotSize, kSpotSize);
        bool selected = peek16(s, spotselectoff) != 0;
        if ((selector == 0 && selected) || (selector == 1 && !selected)) continue;
        Handle data = peekhandle(s, spotdataoff);
        if (style(s) == spotgroup && pellamy::ishandlevalid(data)) {
            total += sizespotat(data, 2, depth + 1);
            pokehandle(s, spotdataoff, nilhandle);
        }
        total += sizeslots(s, kSpot, depth);
    }
    return total;
}

}  // namespace

// ---- the slot tables ----

std::span<const EditorSlot> editorslots(int16_t kind) {
    // By kind: the directories (kinds 1 to 3) have none.
    static const std::span<const EditorSlot> kByKind[] = {kHead, {},    {},    {},   kWind,
                                                          kMenu, kXres, kCard, kBack};
    if (!isrecordkind(kind)) return {};
    return kByKind[kind];
}
std::span<const EditorSlot> editoritemslots() {
    return kItem;
}
std::span<const EditorSlot> editorspotslots() {
    return kSpot;
}
std::span<const EditorSlot> editoriotaslots(bool legacy) {
    if (legacy) return kLegacyIota;
    return kIota;
}

int32_t objectfixedsize(Handle obj, int16_t kind) {
    Size size = GetHandleSize(obj);
    int32_t fixed = fixedpartsize(kind);
    if (fixed == 0 || size < fixed) return 0;
    if (kind == int16_t(RecordKind::wind)) {
        int16_t pages = peek16(HandlePtr(obj), offsetof(WindObject, pages));
        if (pages < 0 || int64_t(fixed) + 6 * int64_t(pages) > size) return 0;
        fixed += 6 * pages;
    }
    return fixed;
}

// ---- sub-blocks ----

int16_t packobj(Handle buf, int32_t* pos, int32_t* cap, Handle block) {
    return ::packobj(buf, pos, cap, block);
}

int16_t unpackobj(Handle buf, uint32_t size, uint32_t* pos, Handle* block) {
    return packcore::readblock(buf, size, pos, block);
}

// ---- records ----

int16_t unpack(Handle rec) {
    if (!pellamy::ishandlevalid(rec)) return noErr;
    Size size = GetHandleSize(rec);
    if (size < 2) return kErrDamagedRecord;
    int16_t kind = peek16(HandlePtr(rec), 0);
    if (!isrecordkind(kind)) return kErrDamagedRecord;
    if (isdirectorykind(kind)) return noErr;
    int32_t fixed = objectfixedsize(rec, kind);
    std::span<const EditorSlot> slots = editorslots(kind);
    if (fixed == 0) {
        // Nothing was read, and the slots still hold stored bytes: they go, so that dump, which takes
        // every slot for a handle, gives up nothing that is not the object's.
        if (size >= fixedpartsize(kind)) clearslots(HandlePtr(rec), slots);
        return kErrDamagedRecord;
    }
    const int32_t fp = fixedpartsize(kind);
    uint8_t stored[kMaxFixed], work[kMaxFixed];
    std::memcpy(stored, HandlePtr(rec), size_t(fp));
    std::memcpy(work, stored, size_t(fp));
    clearslots(work, slots);
    uint32_t pos = uint32_t(fixed);
    bool ended = false;
    int16_t err = readandunpack(rec, uint32_t(size), &pos, stored, work, slots, &ended);
    // What was read stays with the object, so that dump releases it after a failure.
    SetHandleSize(rec, fixed);
    std::memcpy(HandlePtr(rec), work, size_t(fp));
    return err;
}

int16_t pack(Handle obj) {
    if (!pellamy::ishandlevalid(obj)) return noErr;
    if (GetHandleSize(obj) < 2) return kErrDamagedRecord;
    int16_t kind = peek16(HandlePtr(obj), 0);
    if (!isrecordkind(kind)) return kErrDamagedRecord;
    if (isdirectorykind(kind)) return noErr;
    if (objectfixedsize(obj, kind) == 0) return kErrDamagedRecord;
    if (kind == int16_t(RecordKind::back)) emptybackfields(obj);
    return rewrite(obj, writeobject, [](Handle h) -> int16_t {
        int16_t k = peek16(HandlePtr(h), 0);
        uint8_t fp[kMaxFixed];
        std::memcpy(fp, HandlePtr(h), size_t(fixedpartsize(k)));
        int16_t err = releaseslots(fp, editorslots(k));
        std::memcpy(HandlePtr(h), fp, size_t(fixedpartsize(k)));
        return err;
    });
}

// ---- lists in place ----

int16_t unpackprop(Handle list) {
    if (!pellamy::ishandlevalid(list)) return noErr;
    int32_t n;
    uint32_t size;
    if (int16_t err = takecount(list, sizeof(UserPropEntry), &n, &size)) return err;
    uint32_t pos = uint32_t(n) * sizeof(UserPropEntry);
    bool ended = false;
    int16_t err = noErr;
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e{peek32(HandlePtr(list), size_t(i) * sizeof(UserPropEntry)), nilhandle, nilhandle};
        for (Handle* h : {&e.name, &e.value}) {
            if (err || ended) break;
            err = unpackobj(list, size, &pos, h);
            if (!*h) ended = true;
        }
        std::memcpy(HandlePtr(list) + size_t(i) * sizeof(UserPropEntry), &e, sizeof e);
    }
    SetHandleSize(list, Size(n) * Size(sizeof(UserPropEntry)));
    return err;
}

int16_t packprop(Handle list) {
    return packinplace<writeprops, releaseprops>(list);
}

int16_t unpackalt(Handle list) {
    if (!pellamy::ishandlevalid(list)) return noErr;
    Size total = GetHandleSize(list);
    if (total <= kEmptyAltList) {
        SetHandleSize(list, 0);
        return noErr;
    }
    uint16_t count = uint16_t(peek16(HandlePtr(list), size_t(total - 2)));
    if (count >= 0x100 && (count & 0xFF) == 0) {
        WriteToConsole("WARNING! Bogus althandle detected in unpackalt -> alt count appears to be improperly "
                       "endian-swapped.");
        PYBeep(0);
        count = uint16_t(count >> 8);
    }
    total -= 2;
    SetHandleSize(list, total);
    if (int64_t(count) * kAlt > total) {
        SetHandleSize(list, 0);
        return kErrDamagedRecord;
    }
    int32_t n = count;
    uint32_t pos = uint32_t(n) * kAlt;
    bool ended = false;
    int16_t err = noErr;
    for (int32_t i = 0; i < n; i++) {
        const size_t at = size_t(i) * kAlt;
        AltEntry e{peek32(HandlePtr(list), at), nilhandle};
        // The presence word alone says whether a block follows, whatever the kind: a kind-0 entry's block
        // is read too, or every later block would be read out of place.
        if (!err && !ended && peek32(HandlePtr(list), at + offsetof(AltEntry, block)) != 0) {
            err = unpackobj(list, uint32_t(total), &pos, &e.block);
            if (!e.block) ended = true;
        }
        std::memcpy(HandlePtr(list) + at, &e, kAlt);
    }
    SetHandleSize(list, Size(n) * kAlt);
    return err;
}

int16_t packalt(Handle list) {
    return packinplace<writealts, releasealts>(list);
}

int16_t unpackspot(Handle list) {
    return unpackspotat(list, 0);
}

int16_t packspot(Handle list) {
    return packinplace<writespots, releasespots>(list);
}

int16_t unpackiota(Handle iota) {
    return unpackiotaform(iota, false);
}
int16_t unpacklegacyiota(Handle iota) {
    return unpackiotaform(iota, true);
}
int16_t packiota(Handle iota) {
    if (pellamy::ishandlevalid(iota) && GetHandleSize(iota) < kIotaSize) return kErrDamagedRecord;
    return packinplace<writeiotanew, releaseiota>(iota);
}
int16_t packlegacyiota(Handle iota) {
    if (pellamy::ishandlevalid(iota) && GetHandleSize(iota) < kIotaSize) return kErrDamagedRecord;
    return packinplace<writeiotalegacy, releaseiota>(iota);
}

// ---- measures ----

int32_t getsize(Handle obj) {
    if (!pellamy::ishandlevalid(obj) || GetHandleSize(obj) < 2) return 0;
    int16_t kind = peek16(HandlePtr(obj), 0);
    if (!isrecordkind(kind)) return 0;
    int64_t total = GetHandleSize(obj);
    if (isdirectorykind(kind) || total < fixedpartsize(kind)) return int32_t(total);
    return sizesum(total + sizeslots(HandlePtr(obj), editorslots(kind), 0));
}

int32_t sizespot(Handle list, int16_t selector) {
    return sizesum(sizespotat(list, selector, 0));
}

int32_t sizealt(Handle list) {
    if (!pellamy::ishandlevalid(list)) return 0;
    int64_t total = GetHandleSize(list);
    int32_t n = GetHandleSize(list) / int32_t(sizeof(AltEntry));
    for (int32_t i = 0; i < n; i++)
        total +=
            blocksize(peekhandle(HandlePtr(list), size_t(i) * sizeof(AltEntry) + offsetof(AltEntry, block)));
    return sizesum(total);
}

int32_t sizeprop(Handle list) {
    if (!propblockvalid(list)) return 0;
    int64_t total = GetHandleSize(list);
    int32_t n = GetHandleSize(list) / int32_t(sizeof(UserPropEntry));
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e;
        std::memcpy(&e, HandlePtr(list) + size_t(i) * sizeof e, sizeof e);
        if (propblockvalid(e.name)) total += GetHandleSize(e.name);
        if (propblockvalid(e.value)) total += GetHandleSize(e.value);
    }
    return sizesum(total);
}

}  // namespace pellamy
