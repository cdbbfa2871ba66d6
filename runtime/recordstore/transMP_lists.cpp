// User-property and alternate-data lists: lookups, stores, measures, copies, releases and the reader of
// the packed alternate-data form.
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/transMP_layout.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace {

// Keeps property and alternate-data lists as flat arrays of entries inside a handle, each entry
// owning the handles it names. Entries are copied out, changed and stored back by index, so no
// pointer into a list is held across a call that may move it. Loops that remove an entry lower the
// count and leave the index alone, counting on qdelete to close the gap. Copying a list gives each
// new entry its own duplicate block, and unpackalt turns the stored form into a live list within
// the same handle.
constexpr int16_t kPropSize = sizeof(UserPropEntry);
constexpr int16_t kAltSize = sizeof(AltEntry);

// Counts whole entries only: a 20-byte list answers 2.
int32_t altcount(Handle list) {
    return validhandle(list) ? GetHandleSize(list) / kAltSize : 0;
}

// A copy of a block in a new handle; nil when it cannot be made.
Handle copyblock(Handle h) {
    Handle c = h;
    // DebugHandToHand puts the copy's handle in c. If c still equals h there is no copy, and
    // answering it would give one block two owners.
    if (DebugHandToHand(&c) != noErr || c == h) return nilhandle;
    return c;
}

// Disposes the blocks of the first n entries of a list that owns them, and the list.
void releasepartial(Handle list, int32_t n) {
    for (int32_t i = 0; i < n; i++) DebugDisposeHandle(altentry(list, i).block);
    DebugDisposeHandle(list);
}

}  // namespace

// ---- user properties ----

int32_t sizeprop(Handle list) {
    if (!validhandle(list)) return 0;
    Size listsize = GetHandleSize(list);
    if (listsize == 0 || listsize % kPropSize != 0) return 0;
    int64_t total = listsize;
    int32_t n = listsize / kPropSize;
    for (int32_t i = 0; i < n;) {
        UserPropEntry e = propentry(list, i);
        if (!validhandle(e.name)) {
            // The entry goes; a value it still held would be lost with it.
            if (validhandle(e.value)) DebugDisposeHandle(e.value);
            qdelete(list, i, kPropSize);
            n--;
            continue;
        }
        total += GetHandleSize(e.name);
        if (!validhandle(e.value)) {
            DebugDisposeHandle(e.name);
            qdelete(list, i, kPropSize);
            n--;
            continue;
        }
        total += GetHandleSize(e.value);
        i++;
    }
    return sizesum(total);
}

int16_t clearprop(Handle list) {
    if (!validhandle(list)) return nopropslisterr;
    int32_t n = GetHandleSize(list) / kPropSize;
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e = propentry(list, i);
        // Only handles that are there are disposed: an entry that lacks one is not a failure.
        if (validhandle(e.name)) {
            if (OSErr err = DebugDisposeHandle(e.name)) return err;
            e.name = nilhandle;
        }
        if (validhandle(e.value)) {
            if (OSErr err = DebugDisposeHandle(e.value)) {
                // The name is already disposed, so its nil is stored before leaving; otherwise a
                // later call would dispose it again.
                setpropentry(list, i, e);
                return err;
            }
            e.value = nilhandle;
        }
        setpropentry(list, i, e);
    }
    return noErr;
}

int16_t dumprop(Handle list) {
    if (!validhandle(list)) return noErr;
    // When an entry cannot be cleared the list itself stays, so the handles it still holds remain
    // reachable.
    if (int16_t err = clearprop(list)) return err;
    return DebugDisposeHandle(list);
}

void copyprop(Handle source, Handle dest) {
    // The test for source == dest matters because clearing dest would destroy the blocks about to
    // be copied.
    if (!validhandle(source) || !validhandle(dest) || source == dest) return;
    clearprop(dest);
    int32_t n = GetHandleSize(source) / kPropSize;
    // Sized for every source entry and trimmed at the end: three entries, one without a value,
    // take 36 bytes here and finish at 24.
    if (DebugSetHandleSize(dest, n * kPropSize) != noErr) return;
    int32_t placed = 0;
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e = propentry(source, i);
        if (!validhandle(e.name) || !validhandle(e.value)) continue;
        Handle name = copyblock(e.name);
        // The value is copied only once the name has been, so on failure the name is the one
        // handle that may need disposal.
        Handle value = name ? copyblock(e.value) : nilhandle;
        if (!name || !value) {
            DebugDisposeHandle(name);
            continue;
        }
        setpropentry(dest, placed++, UserPropEntry{e.key, name, value});
    }
    DebugSetHandleSize(dest, placed * kPropSize);
}

// ---- alternate data ----

Handle getaltdata(Handle list, int32_t kind) {
    int32_t n = altcount(list);
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altentry(list, i);
        if (e.kind == kind) return e.block;
    }
    return nilhandle;
}

int16_t setaltdata(Handle list, Handle block, int32_t kind) {
    if (!validhandle(list)) return nilHandleErr;
    int32_t n = altcount(list);
    bool stored = false;
    for (int32_t i = 0; i < n;) {
        AltEntry e = altentry(list, i);
        if (e.kind != kind) {
            i++;
            continue;
        }
        // Storing the block an entry already holds must not free it, since the list goes on using
        // it.
        if (e.block != block) DebugDisposeHandle(e.block);
        if (!stored) {
            // The first entry of the kind takes the block; giving it to later entries as well would
            // leave two owners of one handle.
            setaltentry(list, i, AltEntry{kind, block});
            stored = true;
            i++;
        } else {
            qdelete(list, i, kAltSize);
            n--;
        }
    }
    if (stored) return noErr;
    // Reached only when no entry had the kind, so nothing has been disposed if the append fails.
    int32_t index = n;
    if (OSErr err = qadd(list, &index, kAltSize)) return err;
    setaltentry(list, index, AltEntry{kind, block});
    return noErr;
}

int16_t deletealt(Handle list, int32_t kind) {
    int32_t n = altcount(list);
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altentry(list, i);
        if (e.kind != kind) continue;
        DebugDisposeHandle(e.block);
        return qdelete(list, i, kAltSize);
    }
    return 1;
}

int32_t countalttype(Handle list, int32_t kind) {
    int32_t n = altcount(list), count = 0;
    for (int32_t i = 0; i < n; i++)
        if (altentry(list, i).kind == kind) count++;
    return count;
}

int32_t numberalthandles(Handle list) {
    return altcount(list);
}

int32_t sizealt(Handle list) {
    int32_t n = altcount(list);
    int64_t total = int64_t(n) * kAltSize;
    for (int32_t i = 0; i < n; i++) total += DebugGetHandleSize(altentry(list, i).block);
    return sizesum(total);
}

int16_t dumpalt(Handle list) {
    if (!validhandle(list)) return noErr;
    int32_t n = altcount(list);
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altentry(list, i);
        if (isaltkind(e.kind) && e.block) DebugDisposeHandle(e.block);
    }
    return DebugDisposeHandle(list);
}

void clearalt(uint8_t* spot) {
    dumpalt(peekhandle(spot, offsetof(SpotRecord, altdata2)));
    pokehandle(spot, offsetof(SpotRecord, altdata2), nilhandle);
}

void copyalt(Handle source, Handle dest) {
    if (!validhandle(source) || !validhandle(dest) || source == dest) return;
    int32_t n = altcount(source);
    if (DebugSetHandleSize(dest, n * kAltSize) != noErr) return;
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altentry(source, i);
        if (validhandle(e.block))
            e.block = copyblock(e.block);
        else
            e.block = nilhandle;
        setaltentry(dest, i, e);
    }
}

int16_t dupealt(Handle* list) {
    if (!list || !validhandle(*list)) return noErr;
    // The copy at first names the source's own blocks, and the loop replaces them one by one. A
    // failure at entry i may therefore release only entries 0 to i - 1: the later ones still
    // belong to the source.
    Handle copy = copyblock(*list);
    if (!copy) return memFullErr;
    int32_t n = altcount(copy);
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altentry(copy, i);
        if (!validhandle(e.block)) {
            setaltentry(copy, i, AltEntry{e.kind, nilhandle});
            continue;
        }
        Handle b = copyblock(e.block);
        if (!b) {
            releasepartial(copy, i);
            return memFullErr;
        }
        setaltentry(copy, i, AltEntry{e.kind, b});
    }
    *list = copy;
    return noErr;
}

int16_t unpackalt(Handle h) {
    if (!validhandle(h)) return noErr;
    Size size = GetHandleSize(h);
    int32_t n = 0;
    // One 8-byte entry and the 2-byte count need 10 bytes. Anything shorter keeps n at 0 and ends
    // as an empty list.
    if (size > 9) {
        // The count is the last word of the data. 0x0200 is taken as 2, while 0x0102 stands
        // because its low byte is not zero.
        uint16_t count = uint16_t(peek16(HandlePtr(h), size_t(size - 2)));
        // A count written in the other byte order by an older writer (256, 512 ...) reads exchanged.
        if ((count & 0xFF00) && !(count & 0x00FF)) count = uint16_t(count >> 8);
        n = int16_t(count) > 0 ? int16_t(count) : 0;
        size -= 2;
        SetHandleSize(h, size);
    }
    if (int64_t(n) * kAltSize > size) {
        SetHandleSize(h, 0);
        return kErrDamagedRecord;
    }
    // The nested blocks begin right after the table of n entries, and pos moves on only past a
    // block that fits.
    uint32_t pos = uint32_t(n) * kAltSize;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t* p = HandlePtr(h);
        int32_t kind = peek32(p, size_t(i) * kAltSize);
        int32_t presence = peek32(p, size_t(i) * kAltSize + 4);
        if (presence == 0) continue;
        uint32_t len = 0, next = pos;
        // When a block does not fit, pos stays, so each later entry with a presence word fails at
        // the same place; those of an accepted kind get a nil block.
        bool fits = readsubblock(p, uint32_t(size), pos, &len, &next) == 0;
        if (kind == 0 || !isaltkind(kind)) {
            // A refused entry still has its block in the data. Without this step the next entry
            // would be given that block.
            if (fits) pos = next;
            continue;
        }
        Handle block = nilhandle;
        if (fits) {
            block = DebugNewHandle(Size(len));
            if (!block) {
                SetHandleSize(h, kept * kAltSize);
                return memFullErr;
            }
            // Both pointers are taken afresh because the allocation above may have moved h.
            std::memcpy(HandlePtr(block), HandlePtr(h) + pos + 4, len);
            pos = next;
        }
        // kept never passes i, and entry i has already been read, so this cannot overwrite an
        // entry still to come.
        setaltentry(h, kept++, AltEntry{kind, block});
    }
    SetHandleSize(h, kept * kAltSize);
    return noErr;
}
