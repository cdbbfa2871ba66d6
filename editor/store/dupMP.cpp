// Deep copies and disposal of unpacked objects, by the packer's slot tables; the bitmap flip.
#include "editor/store/dupMP.h"
#include "editor/core/memoryMP.h"
#include "editor/store/fieldtextMP.h"
#include "editor/store/transMP_write.h"
#include "editor/store/userpropsMP.h"

#include "editor/core/mainglobalsMP.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <climits>
#include <cstring>
#include <utility>

namespace pellamy {

namespace {

using F = SlotForm;

// Declared ahead because the copying is mutually recursive: a record's slots can hold a spot list,
// and each spot in that list is again a record with slots.
int16_t dupespotat(Handle* list, int32_t depth);
int16_t dupeitems(Handle items, Handle* out);

// A record whose slots still name the source's handles gets copies of them, in table order. On a
// failure the copies made are released and the slots are left nil.
int16_t dupeslots(uint8_t* rec, int32_t size, std::span<const EditorSlot> slots, int32_t depth) {
    // The callers pass either a spot or a fixed part of at most kMaxFixed bytes, so a buffer of
    // one spot's size holds any of them.
    static_assert(kSpotSize >= kMaxFixed);
    uint8_t src[kSpotSize];
    std::memcpy(src, rec, size_t(size));
    // All slots are cleared before the first copy is made. From here on the record names only
    // copies, so the release after a failure cannot reach a handle of the source, which stays
    // readable through src.
    for (const EditorSlot& s : slots) pokehandle(rec, s.slot, nilhandle);
    for (const EditorSlot& s : slots) {
        Handle h = peekhandle(src, s.slot), c = h;
        // A slot without a valid handle stays nil in the copy and is no error.
        if (!pellamy::ishandlevalid(h)) continue;
        int16_t err = noErr;
        switch (s.form) {
        case F::block:
            err = duplicate(h, &c);
            break;
        case F::props:
            // copyprop fills a handle that already exists, so an empty one is made first. It is
            // not in the record yet when copyprop fails, so the release of the slots would miss it
            // and it is disposed of here.
            c = DebugNewHandle(0);
            if (!c) {
                err = memFullErr;
                break;
            }
            if ((err = pellamy::copyprop(h, c))) {
                pellamy::dumprop(c);
                c = nilhandle;
            }
            break;
        case F::alt:
            err = pellamy::dupealt(&c);
            break;
        case F::spots:
            err = dupespotat(&c, depth);
            break;
        case F::items:
            err = dupeitems(h, &c);
            break;
        }
        if (err) {
            releaseslots(rec, slots);
            return err;
        }
        pokehandle(rec, s.slot, c);
    }
    return noErr;
}

// The data slot comes first in the spot table and is copied apart from the others, because its
// form depends on the spot: a group's data is a nested spot list, one level deeper, while other
// data is a plain block.
int16_t dupespotrecord(uint8_t* s, int32_t depth) {
    Handle data = peekhandle(s, spotdataoff), copy = data;
    int16_t err = peek16(s, spottypeoff) == spotgroup ? dupespotat(&copy, depth + 1) : duplicate(data, &copy);
    // Nothing has been copied yet and the slots still name the source's handles. They are cleared
    // so that no later release of this record can dispose of the source's blocks.
    if (err) {
        pokehandle(s, spotdataoff, nilhandle);
        for (const EditorSlot& e : editorspotslots()) pokehandle(s, e.slot, nilhandle);
        return err;
    }
    // On a failure dupeslots has released its own copies, but the data copy is known only to this
    // function until it is put into the record, so it is released here, a group's with its
    // members.
    if ((err = dupeslots(s, kSpotSize, editorspotslots().subspan(1), depth))) {
        if (peek16(s, spottypeoff) == spotgroup)
            dumpspotat(copy, depth + 1);
        else
            DebugDisposeHandle(copy);
        pokehandle(s, spotdataoff, nilhandle);
        return err;
    }
    pokehandle(s, spotdataoff, copy);
    if (peek16(s, spotkindoff) == spotbutton && (peek32(s, spotflagsoff) & spotflagversion4))
        poke32(s, spotcontroloff, 0);
    return noErr;
}

// Copies the entries of a list of records one by one; on a failure the records copied are released and
// the new list is disposed.
int16_t dupeentries(Handle list, int32_t entry, Handle* out, int16_t (*dupeone)(uint8_t*, int32_t),
                    int16_t (*releaseone)(uint8_t*, int32_t), int32_t depth) {
    *out = nilhandle;
    // The plain duplicate still names the source's handles in every entry. Each entry is worked on
    // in a local buffer and written back once it owns its copies; HandlePtr is taken anew each
    // time because an allocation can move a handle's block.
    Handle copy;
    if (int16_t err = duplicate(list, &copy)) return err;
    // Only whole entries are treated as records. With 98-byte spots a list of 200 bytes has two,
    // and its last 4 bytes are copied as they are.
    int32_t n = GetHandleSize(copy) / entry;
    uint8_t e[kSpotSize];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(e, HandlePtr(copy) + size_t(i) * entry, size_t(entry));
        if (int16_t err = dupeone(e, depth)) {
            // Only the entries before the failed one own copies. If entry 2 fails, entries 0 and 1
            // are released; entry 2 has cleaned up after itself and the later ones still name the
            // source's handles, so only the list's own block goes after that.
            for (int32_t j = 0; j < i; j++) {
                std::memcpy(e, HandlePtr(copy) + size_t(j) * entry, size_t(entry));
                releaseone(e, depth);
            }
            DebugDisposeHandle(copy);
            return err;
        }
        std::memcpy(HandlePtr(copy) + size_t(i) * entry, e, size_t(entry));
    }
    *out = copy;
    return noErr;
}

int16_t dupespotat(Handle* list, int32_t depth) {
    if (!list || !pellamy::ishandlevalid(*list)) return noErr;
    // Limits the recursion: a list nested deeper than maxgroupdepth is answered as damaged. The
    // outermost list has depth 0.
    if (depth > maxgroupdepth) return kErrDamagedRecord;
    Handle copy;
    if (int16_t err = dupeentries(*list, kSpotSize, &copy, dupespotrecord, releasespot, depth)) return err;
    // A text field being edited in a layout window goes into the copy with the text it shows; the
    // record stays marked as changed, so that its text still goes into the source when it is put down.
    const int32_t n = GetHandleSize(copy) / kSpotSize;
    // livetext takes a 16-bit index, so the loop ends at spot 32767 and later spots keep the text
    // stored in their record. The source list is the one asked, as *list is replaced only after
    // the loop.
    for (int32_t i = 0; i < n && i <= INT16_MAX; i++) {
        uint8_t* spot = HandlePtr(copy) + size_t(i) * kSpotSize;
        const int16_t style = peek16(spot, spottypeoff);
        if (peek16(spot, spotkindoff) != spotfieldkind || (style != spotfield && style != spotscrollingfield))
            continue;
        if (const uint32_t live = editorglobals.hooks.store.livetext(*list, int16_t(i))) {
            uint8_t s[kSpotSize];
            std::memcpy(s, spot, kSpotSize);
            const int16_t dirty = ::GetWERecDirtyFlag(live);
            pellamy::wenewpacktext(s, live);
            ::SetWERecDirtyFlag(live, dirty);
            std::memcpy(HandlePtr(copy) + size_t(i) * kSpotSize, s, kSpotSize);
        }
    }
    *list = copy;
    return noErr;
}

// The depth is not used: a spot list reached from an item would start again at depth 0.
int16_t dupeitem(uint8_t* item, int32_t) {
    return dupeslots(item, kItemSize, editoritemslots(), 0);
}
int16_t releaseitem(uint8_t* item, int32_t) {
    return releaseslots(item, editoritemslots());
}

int16_t dupeitems(Handle items, Handle* out) {
    return dupeentries(items, kItemSize, out, dupeitem, releaseitem, 0);
}

// The two layouts share one size and differ only in the slot table that legacy selects. The handle
// is replaced only after every slot has been copied.
int16_t dupeiotaform(Handle* iota, bool legacy) {
    if (!iota || !pellamy::ishandlevalid(*iota)) return noErr;
    if (GetHandleSize(*iota) < kIotaSize) return kErrDamagedRecord;
    Handle copy;
    if (int16_t err = duplicate(*iota, &copy)) return err;
    uint8_t hdr[kMaxFixed];
    std::memcpy(hdr, HandlePtr(copy), kIotaSize);
    if (int16_t err = dupeslots(hdr, kIotaSize, editoriotaslots(legacy), 0)) {
        // Disposing of the block alone is enough: dupeslots has released its copies, and since hdr
        // was not written back the block still names the source's handles, which must stay.
        DebugDisposeHandle(copy);
        return err;
    }
    std::memcpy(HandlePtr(copy), hdr, kIotaSize);
    *iota = copy;
    return noErr;
}

}  // namespace

// Checks the kind word and the size before anything is allocated. A directory is finished after
// the plain duplicate, as it has no slots; other kinds have their fixed part copied slot by slot
// in a local buffer and written back at the end.
int16_t dupe(Handle* obj) {
    if (!obj || !pellamy::ishandlevalid(*obj)) return noErr;
    if (GetHandleSize(*obj) < 2) return kErrDamagedRecord;
    int16_t kind = peek16(HandlePtr(*obj), 0);
    if (!isrecordkind(kind)) return kErrDamagedRecord;
    if (!isdirectorykind(kind) && objectfixedsize(*obj, kind) == 0) return kErrDamagedRecord;
    Handle copy;
    if (int16_t err = duplicate(*obj, &copy)) return err;
    if (!isdirectorykind(kind)) {
        uint8_t fp[kMaxFixed];
        std::memcpy(fp, HandlePtr(copy), size_t(fixedpartsize(kind)));
        if (int16_t err = dupeslots(fp, fixedpartsize(kind), editorslots(kind), 0)) {
            DebugDisposeHandle(copy);
            return err;
        }
        std::memcpy(HandlePtr(copy), fp, size_t(fixedpartsize(kind)));
    }
    *obj = copy;
    return noErr;
}

int16_t dupespot(Handle* list) {
    return dupespotat(list, 0);
}

// Copies the list entry by entry into a new block. An entry without a block is kept without one,
// so the count and order of the entries stay the same.
int16_t dupealt(Handle* list) {
    if (!list || !pellamy::ishandlevalid(*list)) return noErr;
    Size size = GetHandleSize(*list);
    Handle copy = DebugNewHandle(size);
    if (!copy) return memFullErr;
    int32_t n = size / kAlt;
    for (int32_t i = 0; i < n; i++) {
        AltEntry e;
        std::memcpy(&e, HandlePtr(*list) + size_t(i) * kAlt, kAlt);
        if (int16_t err = duplicate(e.block, &e.block)) {
            // Only the entries before i have been written to the new list; the rest of its block
            // holds no handles that could be read. Entries without a block are skipped.
            for (int32_t j = 0; j < i; j++) {
                Handle b = peekhandle(HandlePtr(copy), size_t(j) * kAlt + offsetof(AltEntry, block));
                if (pellamy::ishandlevalid(b)) DebugDisposeHandle(b);
            }
            DebugDisposeHandle(copy);
            return err;
        }
        std::memcpy(HandlePtr(copy) + size_t(i) * kAlt, &e, kAlt);
    }
    *list = copy;
    return noErr;
}

int16_t dupeiota(Handle* iota) {
    return dupeiotaform(iota, false);
}
int16_t dupelegacyiota(Handle* iota) {
    return dupeiotaform(iota, true);
}

// The slots are released through a local copy of the fixed part. That copy is written back before
// the error is looked at, so an object left allocated by a failed release has its slots as
// releaseslots left them.
int16_t dump(Handle obj) {
    if (!pellamy::ishandlevalid(obj)) return noErr;
    if (GetHandleSize(obj) < 2) return kErrDamagedRecord;
    int16_t kind = peek16(HandlePtr(obj), 0);
    if (!isrecordkind(kind)) return kErrDamagedRecord;
    if (!isdirectorykind(kind)) {
        if (GetHandleSize(obj) < fixedpartsize(kind)) return kErrDamagedRecord;
        uint8_t fp[kMaxFixed];
        std::memcpy(fp, HandlePtr(obj), size_t(fixedpartsize(kind)));
        int16_t err = releaseslots(fp, editorslots(kind));
        std::memcpy(HandlePtr(obj), fp, size_t(fixedpartsize(kind)));
        if (err) return err;
    }
    return DebugDisposeHandle(obj);
}

int16_t dumpspot(Handle list) {
    return dumpspotat(list, 0);
}

void flipbits(uint8_t* spot) {
    Handle data = peekhandle(spot, spotdataoff);
    if (!pellamy::ishandlevalid(data)) return;
    Rect r;
    std::memcpy(&r, spot + spotboundsoff, sizeof r);
    const bool colour = peek16(spot, spotcolorbitsoff) != 0;
    int32_t bytes;
    int16_t rowbytes;
    calcsizewidth(&r, &bytes, &rowbytes, colour ? 8 : 1);
    const int32_t width = int32_t(r.right) - r.left, height = int32_t(r.bottom) - r.top;
    // Empty or inverted bounds and a data block too short for its rows leave the spot unchanged.
    // The product is taken in 64 bits so that it cannot overflow before the comparison.
    if (width <= 0 || height <= 0 || int64_t(rowbytes) * height > GetHandleSize(data)) return;
    uint8_t* p = HandlePtr(data);
    // Pixels by their place in the bitmap, counted from its top left corner.
    auto get = [&](int32_t x, int32_t y) -> uint8_t {
        const uint8_t* row = p + size_t(y) * size_t(rowbytes);
        // The leftmost pixel is the high bit of its byte. Pixel 10 lies in byte 1 and is shifted
        // down by 5, which matches the mask 0x80 >> 2 = 0x20 in set.
        return colour ? row[x] : uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1);
    };
    auto set = [&](int32_t x, int32_t y, uint8_t v) {
        uint8_t* row = p + size_t(y) * size_t(rowbytes);
        if (colour) {
            row[x] = v;
            return;
        }
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = v ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
    };
    auto swap = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // Both pixels are read before either is written, or the first write would lose one of
        // them.
        uint8_t a = get(x1, y1), b = get(x2, y2);
        set(x1, y1, b);
        set(x2, y2, a);
    };
    // Each loop covers only half of its direction, as going all the way would swap every pair
    // back. For a width of 5, columns 0 and 1 change places with 4 and 3.
    if (editorglobals.store.flipdirection) {
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width / 2; x++) swap(x, y, width - 1 - x, y);
    } else {
        for (int32_t y = 0; y < height / 2; y++)
            for (int32_t x = 0; x < width; x++) swap(x, y, x, height - 1 - y);
    }
}

}  // namespace pellamy
