// User-property and alternate-data lists, and a handle's trailer.
#include "editor/store/userpropsMP.h"
#include "editor/core/memoryMP.h"

#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace pellamy {

namespace {

// Keeps two kinds of packed list in handles, kind-and-block entries and key-name-value entries,
// and reads the entry count from the handle's size. Alternate data is looked up, replaced and
// removed through findalt, so these act on the first match. Entries are read as copies and must be
// written back, and the releasing loops clear a handle in its entry once its block is gone. Copies
// go through duplicate, so source and destination share no block. Two more functions put raw bytes
// on a handle's end and take them off.
constexpr int16_t kAlt = sizeof(AltEntry);
constexpr int16_t kProp = sizeof(UserPropEntry);
// The index qadd clamps to the end of any list.
constexpr int32_t kAtEnd = 20000;

// Counts whole entries: at 8 bytes each, a 27-byte handle gives 3 and a 3-byte one gives 0. The
// caller tests the handle first.
int32_t altcount(Handle list) {
    return GetHandleSize(list) / kAlt;
}
// The first entry of the kind, or -1.
int32_t findalt(Handle list, int32_t kind) {
    if (!pellamy::ishandlevalid(list)) return -1;
    int32_t n = altcount(list);
    for (int32_t i = 0; i < n; i++)
        if (altentry(list, i).kind == kind) return i;
    return -1;
}

}  // namespace

int16_t duplicate(Handle h, Handle* out) {
    *out = nilhandle;
    if (!pellamy::ishandlevalid(h)) return noErr;
    Handle c = h;
    if (OSErr err = DebugHandToHand(&c)) return err;
    // A call that reports no error yet leaves c at the original must not pass as a copy, or two
    // owners would dispose one block.
    if (c == h || !pellamy::ishandlevalid(c)) return memFullErr;
    *out = c;
    return noErr;
}

bool propvaluevalid(Handle h) {
    return PointerPasses32(h.id);
}
bool propblockvalid(Handle h) {
    return PointerPasses32(h.id) && HandleValid(h);
}

// ---- alternate data ----

Handle getaltdata(Handle list, int32_t kind) {
    int32_t i = findalt(list, kind);
    return i < 0 ? nilhandle : altentry(list, i).block;
}

void setaltdata(Handle list, Handle block, int32_t kind) {
    if (!pellamy::ishandlevalid(list)) return;
    int32_t i = findalt(list, kind);
    if (i >= 0) {
        AltEntry e = altentry(list, i);
        // Putting back the block that the entry already holds must not dispose it, since the entry
        // would then name a dead handle.
        if (pellamy::ishandlevalid(e.block) && e.block != block) DebugDisposeHandle(e.block);
        setaltentry(list, i, AltEntry{kind, block});
        return;
    }
    int32_t at = kAtEnd;
    if (qadd(list, &at, kAlt) != noErr) return;
    setaltentry(list, at, AltEntry{kind, block});
}

int16_t deletealt(Handle list, int32_t kind) {
    int32_t i = findalt(list, kind);
    if (i < 0) return noErr;
    Handle b = altentry(list, i).block;
    if (pellamy::ishandlevalid(b)) DebugDisposeHandle(b);
    return qdelete(list, i, kAlt);
}

int16_t countalttype(Handle list, int32_t kind) {
    if (!pellamy::ishandlevalid(list)) return 0;
    int32_t n = altcount(list), count = 0;
    for (int32_t i = 0; i < n; i++)
        if (altentry(list, i).kind == kind) count++;
    return int16_t(count);
}

int16_t numberalthandles(Handle list) {
    return pellamy::ishandlevalid(list) ? int16_t(altcount(list)) : 0;
}

int16_t dumpalt(Handle list) {
    if (!pellamy::ishandlevalid(list)) return noErr;
    int32_t n = altcount(list);
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altentry(list, i);
        if (!pellamy::ishandlevalid(e.block)) continue;
        if (OSErr err = DebugDisposeHandle(e.block)) return err;
        // Cleared at once, so that if a later disposal fails the list names no block already gone
        // and dumpalt can be called again.
        setaltentry(list, i, AltEntry{e.kind, nilhandle});
    }
    return DebugDisposeHandle(list);
}

void clearalt(uint8_t* spot) {
    pellamy::dumpalt(peekhandle(spot, spotpictaltoff));
    pokehandle(spot, spotpictaltoff, nilhandle);
}

int16_t copyalt(Handle source, Handle dest) {
    if (!pellamy::ishandlevalid(source) || !pellamy::ishandlevalid(dest)) return noErr;
    int32_t n = altcount(source);
    if (OSErr err = DebugSetHandleSize(dest, Size(n) * kAlt)) return err;
    for (int32_t i = 0; i < n; i++) {
        AltEntry e = altentry(source, i);
        Handle copy;
        int16_t err = duplicate(e.block, &copy);
        // Stored even on failure: duplicate sets its result to none first, so the entry does not
        // keep stray bytes from the resize.
        setaltentry(dest, i, AltEntry{e.kind, copy});
        if (err) {
            // The entries not reached hold no block of their own.
            for (int32_t j = i + 1; j < n; j++)
                setaltentry(dest, j, AltEntry{altentry(source, j).kind, nilhandle});
            return err;
        }
    }
    return noErr;
}

// ---- user properties ----

int16_t clearprop(Handle list) {
    if (!propblockvalid(list)) return badproplisterr;
    int32_t n = GetHandleSize(list) / kProp;
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e = propentry(list, i);
        for (Handle* h : {&e.name, &e.value}) {
            if (!pellamy::ishandlevalid(*h)) continue;
            if (OSErr err = DebugDisposeHandle(*h)) {
                // The name may already be gone when the value fails, so the entry is written back
                // before answering.
                setpropentry(list, i, e);
                return err;
            }
            *h = nilhandle;
        }
        setpropentry(list, i, e);
    }
    return noErr;
}

int16_t dumprop(Handle list) {
    if (int16_t err = pellamy::clearprop(list)) return err;
    return DebugDisposeHandle(list);
}

int16_t copyprop(Handle source, Handle dest) {
    if (!source) {
        if (pellamy::ishandlevalid(dest)) SetHandleSize(dest, 0);
        return noErr;
    }
    if (!propblockvalid(source) || !propvaluevalid(dest)) return noErr;
    if (!propblockvalid(dest)) return badproplisterr;
    // Must come before clearprop, which would dispose the very names and values about to be
    // copied.
    if (source == dest) return noErr;
    if (int16_t err = pellamy::clearprop(dest)) return err;
    int32_t n = GetHandleSize(source) / kProp;
    if (OSErr err = DebugSetHandleSize(dest, Size(n) * kProp)) return err;
    // Every entry gets its key and no handles before any duplication, so a stop partway leaves a
    // list that clearprop can walk.
    for (int32_t i = 0; i < n; i++)
        setpropentry(dest, i, UserPropEntry{propentry(source, i).key, nilhandle, nilhandle});
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e = propentry(source, i), copy{e.key, nilhandle, nilhandle};
        int16_t err = duplicate(e.name, &copy.name);
        if (!err) err = duplicate(e.value, &copy.value);
        // Written before the error test, so a name duplicated before its value failed belongs to
        // dest and goes with it.
        setpropentry(dest, i, copy);
        if (err) return err;
    }
    return noErr;
}

// ---- the end of a handle ----

void putail(Handle h, const void* bytes, int16_t length) {
    if (!pellamy::ishandlevalid(h) || length <= 0) return;
    Size size = GetHandleSize(h);
    if (DebugSetHandleSize(h, size + length) != noErr) return;
    // The block may move when resized, so its address is taken only now; `size` is still the old
    // end.
    std::memcpy(HandlePtr(h) + size, bytes, size_t(length));
}

int16_t getail(Handle h, void* bytes, int16_t length) {
    if (!pellamy::ishandlevalid(h)) return length;
    Size size = GetHandleSize(h);
    if (length <= 0) return noErr;
    if (size < length) return length;
    // Copied before the shrink cuts it off: with 10 bytes and a length of 4, bytes 6 to 9 are
    // taken and 6 bytes remain.
    std::memcpy(bytes, HandlePtr(h) + size - length, size_t(length));
    return DebugSetHandleSize(h, size - length);
}

}  // namespace pellamy
